#pragma once

#include <QByteArray>
#include <QList>
#include <QPair>
#include <QString>
#include <QStringList>

#include <optional>

// The aliases CSV: one record per alias, BSSID then alias, no header; written as UTF-8 without a
// byte-order mark, every field quoted with inner quotes doubled, every record ended by a line
// feed. Reading takes the encoding from a byte-order mark (UTF-8, UTF-16, UTF-32), else UTF-8,
// else Mac OS Roman; unquoted blanks around a field are dropped; quoted fields may hold commas,
// quotes and line breaks.
namespace ORAliasesCsv {

QByteArray write(const QList<QPair<QString, QString>>& records);
// The records of the file; none for bytes that are not text in any of the encodings (a NUL in
// what should be 8-bit text) or a quoted field left open at the end.
std::optional<QList<QStringList>> read(const QByteArray& bytes);
// The text of the bytes by the rules above.
std::optional<QString> decode(const QByteArray& bytes);
QString fromMacRoman(const QByteArray& bytes);

}
