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

// How the encoding of a file without a byte-order mark is guessed. The program-wide store reads
// a file as UTF-8 only when all of it is. A project's aliases also honour the ISO-2022-KR escape
// signature and judge UTF-8 on the first 512 bytes (a character cut by that window is allowed),
// so one stray byte deep in a long file does not turn the whole file into Mac OS Roman.
enum class Guess { WholeFile, ProjectWindow };

QByteArray write(const QList<QPair<QString, QString>>& records);
// The records of the file; none for bytes that are not text in any of the encodings (a NUL in
// what should be 8-bit text) or a quoted field left open at the end.
std::optional<QList<QStringList>> read(const QByteArray& bytes, Guess guess = Guess::WholeFile);
// The text of the bytes by the rules above.
std::optional<QString> decode(const QByteArray& bytes, Guess guess = Guess::WholeFile);
QString fromMacRoman(const QByteArray& bytes);

}
