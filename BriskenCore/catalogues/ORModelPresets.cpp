#include "ORModelPresets.h"

#include "ORCatalogueSupport.h"
#include "ORPresetFile.h"

#include <QJsonArray>
#include <QJsonObject>

ORModelPresetsPtr ORModelPresets::initWithData(const QByteArray& data)
{
    const auto entries = ORPresetFile::presetEntries(data, kAppVersionRequired);
    if (!entries)
        return nullptr;
    auto presets = create();
    for (const QJsonValue& entry : *entries) {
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
    return ORPresetFile::write(path, kAppVersionRequired, list, error, "ORModelPresets::writeToFileAtPath");
}

void ORModelPresets::addPreset(const ORModelPresetPtr& preset)
{
    if (!preset || preset->name.isEmpty())
        return;
    presetsDictionary_.insert(preset->name, preset);
}

ORModelPresetPtr ORModelPresets::presetForName(const QString& name) const
{
    if (name.isNull())
        return nullptr;
    return presetsDictionary_.value(name);
}

void ORModelPresets::removePresetForName(const QString& name)
{
    if (!name.isNull())
        presetsDictionary_.remove(name);
}

QString ORModelPresets::nameForPreset(const ORModelPreset& preset) const
{
    for (auto it = presetsDictionary_.constBegin(); it != presetsDictionary_.constEnd(); ++it)
        if (it.value() && it.value()->isEqual(preset))
            return it.key();
    return QString();
}
