/*
 * Reads and writes catalogue files as bytes and turns JSON values into checked C++ values. Bytes
 * become a JSON object by a plain parse first and an unscrambled one second. The functions for
 * single values share one rule: a value of the wrong type or range gives none and is not
 * converted, so the caller picks the default, as ORAntennaModels::initWithData() does with
 * value_or(). Nothing here keeps state between calls.
 */
#include "ORCatalogueSupport.h"

#include "BriskenFormatting.h"
#include "BriskenLocalization.h"

#include <QFile>
#include <QJsonDocument>
#include <QJsonParseError>
#include <QSaveFile>

#include <cmath>
#include <cstdio>

namespace ORCatalogueSupport {

std::optional<QJsonObject> objectFromCatalogueData(const QByteArray& data, const char* caller, bool* wasPlain)
{
    if (data.isEmpty())
        return std::nullopt;
    QJsonParseError plainError;
    const QJsonDocument plain = QJsonDocument::fromJson(data, &plainError);
    if (plain.isObject()) {
        if (wasPlain)
            *wasPlain = true;
        return plain.object();
    }
    QJsonParseError scrambledError;
    // A plain JSON array gets here too, since only an object counts. When this parse gives no
    // object either, wasPlain is left as the caller set it.
    const QJsonDocument unscrambled = QJsonDocument::fromJson(encryptData(data, catalogueScramblerKey()), &scrambledError);
    if (unscrambled.isObject()) {
        if (wasPlain)
            *wasPlain = false;
        return unscrambled.object();
    }
    const QString message = scrambledError.error != QJsonParseError::NoError
        ? scrambledError.errorString()
        : QStringLiteral("the catalogue is not a JSON object");
    std::fprintf(stderr, "%s: %s\n", caller, qPrintable(message));
    return std::nullopt;
}

std::optional<QByteArray> readFile(const QString& path, const char* caller)
{
    QFile file(path);
    // A missing file gives none without a message; an empty one gives present but empty bytes,
    // which objectFromCatalogueData() answers with none.
    if (!file.exists())
        return std::nullopt;
    if (!file.open(QIODevice::ReadOnly)) {
        std::fprintf(stderr, "%s: cannot read %s: %s\n", caller, qPrintable(path), qPrintable(file.errorString()));
        return std::nullopt;
    }
    return file.readAll();
}

bool writeFileAtomically(const QString& path, const QByteArray& bytes, BriskenError* error)
{
    QSaveFile file(path);
    // The old file stays in place until commit() succeeds. Comparing the count also catches a
    // short write.
    if (!file.open(QIODevice::WriteOnly) || file.write(bytes) != bytes.size() || !file.commit()) {
        // Taken before cancelWriting(), which puts an error of its own in place of the cause.
        BriskenError::set(error, kBriskenErrorDomain, qint64(file.error()),
                          localized("CATALOGUE_FILE_NOT_WRITTEN_ERROR_TEMPLATE", "The file \"%1\" could not be written: %2").arg(path, file.errorString()));
        file.cancelWriting();
        return false;
    }
    return true;
}

std::optional<quint64> unsignedValue(const QJsonValue& value)
{
    if (!value.isDouble())
        return std::nullopt;
    const double number = value.toDouble();
    // Qt keeps integers of JSON texts exactly up to 2^53; anything beyond is not a catalogue id.
    if (!std::isfinite(number) || number < 0 || number > 9007199254740992.0 || std::floor(number) != number)
        return std::nullopt;
    return quint64(number);
}

std::optional<qint64> integerValue(const QJsonValue& value)
{
    if (!value.isDouble())
        return std::nullopt;
    const double number = value.toDouble();
    // Checked before the cast, because converting a double outside the range of qint64 is
    // undefined. So -3.0 gives -3, while 2.5 gives none.
    if (!std::isfinite(number) || std::fabs(number) > 9007199254740992.0 || std::floor(number) != number)
        return std::nullopt;
    return qint64(number);
}

std::optional<double> doubleValue(const QJsonValue& value)
{
    if (!value.isDouble() || !std::isfinite(value.toDouble()))
        return std::nullopt;
    return value.toDouble();
}

std::optional<QString> stringValue(const QJsonValue& value)
{
    if (!value.isString())
        return std::nullopt;
    return value.toString();
}

std::optional<QList<QString>> stringList(const QJsonValue& value)
{
    if (!value.isArray())
        return std::nullopt;
    QList<QString> result;
    // Skipping leaves no gap, so positions can shift: ["a", 5, "b"] gives "a" and "b", with "b" at
    // index 1 instead of 2.
    for (const QJsonValue& item : value.toArray()) {
        if (item.isString())
            result.append(item.toString());
    }
    return result;
}

std::optional<QList<qint64>> integerList(const QJsonValue& value)
{
    if (!value.isArray())
        return std::nullopt;
    QList<qint64> result;
    for (const QJsonValue& item : value.toArray()) {
        if (const auto number = integerValue(item))
            result.append(*number);
    }
    return result;
}

} // namespace ORCatalogueSupport
