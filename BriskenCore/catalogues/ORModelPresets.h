#pragma once

#include "BriskenError.h"
#include "ORModelPreset.h"

#include <QByteArray>
#include <QMap>
#include <QString>
#include <QStringList>

#include <memory>

class ORModelPresets;
using ORModelPresetsPtr = std::shared_ptr<ORModelPresets>;

// The user's router-model presets, kept in "RouterModelPresets.json" in the application-support
// folder; names are unique.
class ORModelPresets {
public:
    static inline const QString kFileName = QStringLiteral("RouterModelPresets.json");
    // The lowest program version that reads the files this class writes.
    static inline const QString kAppVersionRequired = QStringLiteral("5.0");

    static ORModelPresetsPtr create() { return std::make_shared<ORModelPresets>(); }
    // None for null or unparsable data or a root that is not an object. A file that needs a newer
    // program gives an empty list.
    static ORModelPresetsPtr initWithData(const QByteArray& data);
    static ORModelPresetsPtr initWithContestOfFile(const QString& path);
    bool writeToFileAtPath(const QString& path, BriskenError* error) const;

    // Replaces a preset of the same name; a preset without name is ignored.
    void addPreset(const ORModelPresetPtr& preset);
    QStringList allPresetNames() const { return presetsDictionary_.keys(); }
    ORModelPresetPtr presetForName(const QString& name) const;
    void removePresetForName(const QString& name);
    // The name of the first stored preset with the same radios; null when none.
    QString nameForPreset(const ORModelPreset& preset) const;

private:
    QMap<QString, ORModelPresetPtr> presetsDictionary_;
};
