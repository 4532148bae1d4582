/*
 * Keeps material presets in one table per type, each table keyed by preset name, and converts them
 * to and from a JSON file. Loading goes from file to bytes to JSON object, then passes each usable
 * entry through addPreset(), so loaded and added presets obey the same rules. Saving flattens the
 * tables into one list, and the type held in each preset sorts them again on load.
 */
#include "ORMaterialPresets.h"

#include "BriskenFormatting.h"
#include "ORCatalogueSupport.h"

#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>

#include <cstdio>

ORMaterialPresetsPtr ORMaterialPresets::initWithData(const QByteArray& data)
{
    if (data.isNull())
        return nullptr;
    const QJsonDocument document = QJsonDocument::fromJson(data);
    // Empty or broken JSON ends here too, because parsing then gives a document that is not an
    // object.
    if (!document.isObject())
        return nullptr;
    const QJsonObject root = document.object();
    auto presets = create();
    const QString required =
        ORCatalogueSupport::stringValue(root.value(QStringLiteral("AppVersionRequired"))).value_or(QString());
    // A refused version gives an empty set, while nullptr means the data could not be read as an
    // object.
    if (!isRequiredVersion(required))
        return presets;
    for (const QJsonValue& entry : root.value(QStringLiteral("Presets")).toArray()) {
        const auto preset = ORMaterialPreset::initWithInfo(entry);
        if (preset && !preset->name.isEmpty())
            presets->addPreset(preset, preset->type);
    }
    return presets;
}

ORMaterialPresetsPtr ORMaterialPresets::initWithContestOfFile(const QString& path)
{
    const auto data = ORCatalogueSupport::readFile(path, "ORMaterialPresets::initWithContestOfFile");
    return data ? initWithData(*data) : nullptr;
}

bool ORMaterialPresets::writeToFileAtPath(const QString& path, BriskenError* error) const
{
    QJsonArray list;
    for (const PresetTable& table : presetsDictionary_)
        for (const ORMaterialPresetPtr& preset : table)
            list.append(preset->presetInfo());
    const QJsonObject root {{QStringLiteral("AppVersionRequired"), kAppVersionRequired}, {QStringLiteral("Presets"), list}};
    BriskenError failure;
    if (ORCatalogueSupport::writeFileAtomically(path, QJsonDocument(root).toJson(QJsonDocument::Indented), &failure))
        return true;
    std::fprintf(stderr, "ORMaterialPresets::writeToFileAtPath: %s\n", qPrintable(failure.message));
    if (error)
        *error = failure;
    return false;
}

std::optional<ORMaterialPresets::PresetTable> ORMaterialPresets::presetsForType(quint64 type) const
{
    const auto it = presetsDictionary_.constFind(keyForType(type));
    // A table without entries is reported like a type that was never added.
    if (it == presetsDictionary_.constEnd() || it->isEmpty())
        return std::nullopt;
    return *it;
}

void ORMaterialPresets::addPreset(const ORMaterialPresetPtr& preset, quint64 type)
{
    // Refusing null here lets writeToFileAtPath() dereference the stored presets without a check.
    if (!preset || preset->name.isEmpty())
        return;
    // The table of a new type is created by the lookup itself; a preset with the same name in it
    // is replaced.
    presetsDictionary_[keyForType(type)].insert(preset->name, preset);
}

void ORMaterialPresets::removePresetWithName(const QString& name, quint64 type)
{
    if (name.isNull())
        return;
    const auto it = presetsDictionary_.find(keyForType(type));
    if (it == presetsDictionary_.end())
        return;
    it->remove(name);
    // The table goes with its last preset, so no empty tables pile up.
    if (it->isEmpty())
        presetsDictionary_.erase(it);
}
