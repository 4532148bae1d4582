#pragma once

#include "BriskenError.h"
#include "ORMaterialPreset.h"

#include <QByteArray>
#include <QMap>
#include <QString>

#include <memory>
#include <optional>

class ORMaterialPresets;
using ORMaterialPresetsPtr = std::shared_ptr<ORMaterialPresets>;

// The user's material presets of every wall kind, kept in "WallMaterialPresets.json" in the
// application-support folder. Names are unique within a wall kind.
class ORMaterialPresets {
public:
    static inline const QString kFileName = QStringLiteral("WallMaterialPresets.json");
    // The lowest program version that reads the files this class writes.
    static inline const QString kAppVersionRequired = QStringLiteral("4");

    static ORMaterialPresetsPtr create() { return std::make_shared<ORMaterialPresets>(); }
    // None for null or unparsable data or a root that is not an object. A file that needs a newer
    // program gives an empty set.
    static ORMaterialPresetsPtr initWithData(const QByteArray& data);
    static ORMaterialPresetsPtr initWithContestOfFile(const QString& path);
    // Writes every preset atomically, pretty-printed; false (logged, error filled) on failure.
    bool writeToFileAtPath(const QString& path, BriskenError* error) const;

    using PresetTable = QMap<QString, ORMaterialPresetPtr>;
    // Name to preset for the kind; none when the kind has no preset.
    std::optional<PresetTable> presetsForType(quint64 type) const;
    // Filed under `type` and the preset's name, replacing one of that name; a null preset or one
    // without name is ignored.
    void addPreset(const ORMaterialPresetPtr& preset, quint64 type);
    void removePresetWithName(const QString& name, quint64 type);

private:
    static QString keyForType(quint64 type) { return QString::number(type); }
    QMap<QString, PresetTable> presetsDictionary_;
};
