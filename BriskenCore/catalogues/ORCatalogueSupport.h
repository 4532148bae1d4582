#pragma once

#include "BriskenError.h"

#include <QByteArray>
#include <QJsonArray>
#include <QJsonObject>
#include <QJsonValue>
#include <QList>
#include <QString>
#include <QtGlobal>

#include <optional>

// Steps the catalogue files share: reading plain or scrambled JSON, writing bytes atomically,
// and reading typed values from catalogue objects. Catalogues come from files, project
// containers and the update service, so every value is type-checked before it is used.
namespace ORCatalogueSupport {

// The JSON object of the bytes: parsed plain, or, when that gives no object, unscrambled with
// the catalogue key and parsed again. None (logged under `caller`) when neither gives an object.
// `wasPlain` tells which form the bytes had.
std::optional<QJsonObject> objectFromCatalogueData(const QByteArray& data, const char* caller, bool* wasPlain = nullptr);

// The file's bytes; none when it cannot be read (a missing file is not logged).
std::optional<QByteArray> readFile(const QString& path, const char* caller);

// Replaces the file by the bytes through a temporary file in the same folder; false with the
// file system's message when that fails.
bool writeFileAtomically(const QString& path, const QByteArray& bytes, BriskenError* error);

// A whole number that fits an unsigned 64-bit value (integral doubles up to 2^53 too).
std::optional<quint64> unsignedValue(const QJsonValue& value);
std::optional<qint64> integerValue(const QJsonValue& value);
// A finite number.
std::optional<double> doubleValue(const QJsonValue& value);
std::optional<QString> stringValue(const QJsonValue& value);
// The texts of an array; entries that are not texts are skipped. None when not an array.
std::optional<QList<QString>> stringList(const QJsonValue& value);
// The whole numbers of an array; entries that are not are skipped. None when not an array.
std::optional<QList<qint64>> integerList(const QJsonValue& value);

} // namespace ORCatalogueSupport
