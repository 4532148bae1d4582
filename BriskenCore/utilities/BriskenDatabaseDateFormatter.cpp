/*
 * Converts between instants and the fixed-width UTC text of the project databases, keeping no
 * state between calls. Fractions of a second are not written, so 14:03:09.750 reads back as
 * 14:03:09.
 */
#include "BriskenDatabaseDateFormatter.h"

#include <QRegularExpression>
#include <QTimeZone>

QString BriskenDatabaseDateFormatter::stringFromDate(const QDateTime& date) const
{
    if (!date.isValid())
        return QString();
    // Convert before taking the date and time apart, since the shift can change the day: 00:30 on
    // 5 January at UTC+2 is 22:30 on 4 January.
    const QDateTime utc = date.toUTC();
    const QDate d = utc.date();
    const QTime t = utc.time();
    // Built by hand rather than through a locale so that no locale's digits or calendar leak in.
    return QStringLiteral("%1-%2-%3 %4:%5:%6")
        .arg(d.year(), 4, 10, QLatin1Char('0'))
        .arg(d.month(), 2, 10, QLatin1Char('0'))
        .arg(d.day(), 2, 10, QLatin1Char('0'))
        .arg(t.hour(), 2, 10, QLatin1Char('0'))
        .arg(t.minute(), 2, 10, QLatin1Char('0'))
        .arg(t.second(), 2, 10, QLatin1Char('0'));
}

QDateTime BriskenDatabaseDateFormatter::dateFromString(const QString& text) const
{
    if (text.isEmpty())
        return QDateTime();
    static const QRegularExpression pattern(
        QStringLiteral("^([0-9]{4})-([0-9]{2})-([0-9]{2}) ([0-9]{2}):([0-9]{2}):([0-9]{2})$"));
    const auto match = pattern.match(text);
    if (!match.hasMatch())
        return QDateTime();
    const QDate date(match.captured(1).toInt(), match.captured(2).toInt(), match.captured(3).toInt());
    const QTime time(match.captured(4).toInt(), match.captured(5).toInt(), match.captured(6).toInt());
    // The pattern checks only digit counts, so 2024-02-30 or an hour of 24 gets this far and is
    // rejected here.
    if (!date.isValid() || !time.isValid())
        return QDateTime();
    return QDateTime(date, time, QTimeZone::utc());
}
