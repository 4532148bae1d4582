#pragma once

#include "BriskenDatabaseDateFormatter.h"

#include <QByteArray>
#include <QColor>
#include <QDateTime>
#include <QImage>
#include <QString>
#include <QTimeZone>
#include <QtGlobal>

// One fixed textual form for dates, durations, numbers, colours and versions across the program,
// the check-mark image of selection tiles, and the catalogue scrambler. Plain computations on the
// caller's thread; the colour cache is shared and locked.
//
// Absent texts are null QStrings, absent dates invalid QDateTimes.

// ---- Database dates and texts

BriskenDatabaseDateFormatter databaseDateFormatter();
// Null in, null out.
QString stringFromDate(const QDateTime& date);
QDateTime dateFromString(const QString& text);

// Removes control and format characters except line breaks (tab goes, line feed and carriage
// return stay) and doubles every single quote. The empty text for a null one.
QString prepareDbSting(const QString& text);
// The first step alone, for values bound as statement parameters.
QString removeControlCharacters(const QString& text);

// ---- Display dates and durations

// The date in the current locale, medium date and short time; dates of the current year leave the
// year out. The empty text for an invalid date.
QString stringForDate(const QDateTime& date);

// The system's time zone, looked up once per run: each look-up reads the zone file, which views
// refreshed several times a second cannot afford. Dates shown to the user are converted into
// it; dates the program computes with stay in UTC.
const QTimeZone& briskenLocalTimeZone();
// A Unix time (seconds) as a date and time in briskenLocalTimeZone().
QDateTime localDateFromUnixTime(double seconds);
// "3 weeks ago", "1 year ago", or "today" for less than a day (future dates included). An invalid
// date means now.
QString timeAgoStringFromDate(const QDateTime& date);
// "1d 2h 3m 4s" from seconds rounded to whole ones; null when that gives 0 (negative intervals
// included).
QString timeStringFromTimeInterval(double seconds);
// "2 h 5 min" in whole minutes between the dates, 0 min when the end is before the start.
QString durationStringFromDateToDate(const QDateTime& start, const QDateTime& end);

// ---- Numbers

// 0, 1 or 2 decimals with the current locale's decimal separator: 3.004 -> "3", 2.5 -> "2.5".
QString stringForDouble(double value);
// Absorption of a wall material or slab in dB, kept within 0 ... 15.
double validatedAbsorbtion(double value);
// Reflection coefficient kept within 0 ... 1 in steps of 0.001.
double validatedReflection(double value);

// ---- Colours

inline const QString kDefaultColorString = QStringLiteral("#FF5C5C5C");

// "#AARRGGBB" (the first character is not examined) as an sRGB colour. A text that is not 9 units
// long reads as the default grey; a group that is not hexadecimal reads as 0.
QColor NSColorFromString(const QString& text);
// The same through a program-wide cache; a null text means the default grey.
QColor colorFromString(const QString& text);

// ---- Versions

// Stores the integer values of the first three dot-separated parts into the out-values given;
// missing parts and null out-pointers leave the values alone.
void splitVersionFromString(const QString& version, qint64* major, qint64* minor, qint64* patch);
// Whether this program (QCoreApplication::applicationVersion) is at least `required`, comparing
// major, then minor, then patch as unsigned numbers.
bool isRequiredVersion(const QString& required);

// ---- Images

// A 16 x 16 check mark stroked in the palette's highlight colour, so it follows the user's theme.
QImage checkboxImage();

// ---- Catalogue scrambler

// The user-defaults key of the scrambler's one-byte key, and its value when the key is not set.
// Shipped catalogue files are scrambled with the default, so it must stay as it is.
inline const QString kCatalogueScramblerKeyDefaultsKey = QStringLiteral("BriskenCatalogueScramblerKey");
constexpr quint8 kDefaultCatalogueScramblerKey = 0x5B;
// The key in use. Only keys below 0x80 undo themselves, so a stored value outside 0 ... 127 is
// refused (logged) in favour of the default.
quint8 catalogueScramblerKey();

// A scrambled copy of the data: bytes with the top bit clear are XORed with the key; a byte with
// the top bit set is kept and the byte after it is XORed whatever its value. With a key below
// 0x80 the top bits, and so the walk, stay the same, and a second pass restores the data.
QByteArray encryptData(const QByteArray& data, quint8 key);
