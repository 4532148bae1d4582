#pragma once

#include <QJsonObject>
#include <QJsonValue>
#include <QList>
#include <QString>
#include <QtGlobal>

#include <memory>
#include <optional>

class ORWallMaterial;
using ORWallMaterialPtr = std::shared_ptr<ORWallMaterial>;

// One material of the wall-material catalogue: its id (what walls store as their material), its
// absorption in the stored unit walls and slabs use, its reflection (0 to 1), its names and the
// wall kinds it suits (1 wall, 2 door, 3 window, 4 rack). Immutable once read.
class ORWallMaterial {
public:
    // None unless the value is a JSON object. Missing or wrongly typed "Id", "Absorption",
    // "Reflection" read as 0, a missing "Type" as no kinds.
    static ORWallMaterialPtr initWithDictionary(const QJsonValue& dictionary);

    quint64 materialId() const { return materialId_; }
    double absorption() const { return absorption_; }
    double reflection() const { return reflection_; }
    // The language -> text object, when "Name" was one.
    std::optional<QJsonObject> names() const { return names_; }
    // The English name: "Name" when it is a text, else its "en" entry; null when there is none.
    QString nameKey() const { return nameKey_; }
    QList<qint64> types() const { return types_; }

    // Display name in the user's language: null without an English name; the ids 1 to 22 use
    // their fixed string-table keys, other ids the English name as key; the English name is the
    // fallback text.
    QString name() const;
    // The fixed string-table key of a material id, or null outside 1 to 22.
    static QString localizationKeyForId(quint64 materialId);

private:
    quint64 materialId_ = 0;
    double absorption_ = 0;
    double reflection_ = 0;
    std::optional<QJsonObject> names_;
    QString nameKey_;
    QList<qint64> types_;
};
