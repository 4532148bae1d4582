#include "ORMaterialPresets.h"

#include "ORCatalogueSupport.h"
#include "ORPresetFile.h"

#include <QJsonArray>
#include <QJsonObject>

ORMaterialPresetsPtr ORMaterialPresets::initWithData(const QByteArray& data)
{
    const auto entries = ORPresetFile::presetEntries(data, kAppVersionRequired);
    if (!entries)
        return nullptr;
    auto presets = create();
    for (const QJsonValue& entry : *entries) {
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
    return ORPresetFile::write(path, kAppVersionRequired, list, error, "ORMaterialPresets::writeToFileAtPath");
}

std::optional<ORMaterialPresets::PresetTable> ORMaterialPresets::presetsForType(quint64 type) const
{
    const auto it = presetsDictionary_.constFind(keyForType(type));
    if (it == presetsDictionary_.constEnd() || it->isEmpty())
        return std::nullopt;
    return *it;
}

void ORMaterialPresets::addPreset(const ORMaterialPresetPtr& preset, quint64 type)
{
    if (!preset || preset->name.isEmpty())
        return;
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
    if (it->isEmpty())
        presetsDictionary_.erase(it);
}
