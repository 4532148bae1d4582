/*
 * Keeps model presets in a single table keyed by name and converts them to and from a JSON file.
 * Loading reads the file, parses it and feeds usable entries to addPreset(); saving writes the
 * table back under the same two keys. Lookups work in both directions, by name or by the contents
 * of a preset.
 */
#include "ORModelPresets.h"

#include "BriskenFormatting.h"
#include "ORCatalogueSupport.h"

#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>

#include <cstdio>

ORModelPresetsPtr ORModelPresets::initWithData(const QByteArray& data)
{
    if (data.isNull())
        return nullptr;
    const QJsonDocument document = QJsonDocument::fromJson(data);
    if (!document.isObject())
        return nullptr;
    const QJsonObject root = document.object();
    auto presets = create();
    const QString required =
        ORCatalogueSupport::stringValue(root.value(QStringLiteral("AppVersionRequired"))).value_or(QString());
    // An unsupported version yields an empty set and not nullptr, which is kept for null data and
    // for JSON that is not an object.
    if (!isRequiredVersion(required))
        return presets;
    for (const QJsonValue& entry : root.value(QStringLiteral("Presets")).toArray()) {
        const auto preset = ORModelPreset::initWithInfo(entry);
        if (preset && !preset->name.isEmpty())
            presets->addPreset(preset);
    }
    return presets;
}

ORModelPresetsPtr ORModelPresets::initWithContestOfFile(const QString& path)
{
    const auto data = ORCatalogueSupport::readFile(path, "ORModelPresets::initWithContestOfFile");
    return data ? initWithData(*data) : nullptr;
}

bool ORModelPresets::writeToFileAtPath(const QString& path, BriskenError* error) const
{
    QJsonArray list;
    for (const ORModelPresetPtr& preset : presetsDictionary_)
        list.append(preset->presetInfo());
    const QJsonObject root {{QStringLiteral("AppVersionRequired"), kAppVersionRequired}, {QStringLiteral("Presets"), list}};
    // The failure is caught locally so that it can be logged even when the caller passes no error
    // object.
    BriskenError failure;
    if (ORCatalogueSupport::writeFileAtomically(path, QJsonDocument(root).toJson(QJsonDocument::Indented), &failure))
        return true;
    std::fprintf(stderr, "ORModelPresets::writeToFileAtPath: %s\n", qPrintable(failure.message));
    if (error)
        *error = failure;
    return false;
}

void ORModelPresets::addPreset(const ORModelPresetPtr& preset)
{
    // Nameless presets are refused because the name is the key; null ones because saving
    // dereferences each entry.
    if (!preset || preset->name.isEmpty())
        return;
    // A preset already stored under this name is replaced.
    presetsDictionary_.insert(preset->name, preset);
}

ORModelPresetPtr ORModelPresets::presetForName(const QString& name) const
{
    if (name.isNull())
        return nullptr;
    // An unknown name gives a null pointer, the default value of the pointer type.
    return presetsDictionary_.value(name);
}

void ORModelPresets::removePresetForName(const QString& name)
{
    if (!name.isNull())
        presetsDictionary_.remove(name);
}

QString ORModelPresets::nameForPreset(const ORModelPreset& preset) const
{
    // The table is indexed by name, so finding a preset by contents means walking it. If several
    // entries are equal, the first one met gives the name; without a match the result is a null
    // string.
    for (auto it = presetsDictionary_.constBegin(); it != presetsDictionary_.constEnd(); ++it)
        if (it.value() && it.value()->isEqual(preset))
            return it.key();
    return QString();
}
