#pragma once

#include <QJsonObject>
#include <QJsonValue>
#include <QString>
#include <QtGlobal>

#include <memory>

class ORMaterialPreset;
using ORMaterialPresetPtr = std::shared_ptr<ORMaterialPreset>;

// One of the user's own materials: a name, the wall kind it is for (1 wall, 2 door, 3 window,
// 4 rack), an absorption in the stored unit of walls and a reflection from 0 to 1.
class ORMaterialPreset {
public:
    static ORMaterialPresetPtr create(const QString& name, quint64 type, double absorption, double reflection);
    // None for a value that is not an object; absent or mistyped members read as 0 (no name).
    static ORMaterialPresetPtr initWithInfo(const QJsonValue& info);
    QJsonObject presetInfo() const;

    QString name;
    quint64 type = 0;
    double absorption = 0.0;
    double reflection = 0.0;
};
