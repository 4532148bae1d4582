#pragma once

#include <QDateTime>
#include <QString>

// Dates in project databases: "yyyy-MM-dd HH:mm:ss" in UTC with ASCII digits, whatever the user's
// time zone and locale, for example 2024-01-05 14:03:09. Parsing is strict and builds the instant
// directly in UTC, so a time that does not exist in the local zone (a daylight-saving gap) still
// reads back exactly.
class BriskenDatabaseDateFormatter {
public:
    static QString format() { return QStringLiteral("yyyy-MM-dd HH:mm:ss"); }

    // Null for an invalid date.
    QString stringFromDate(const QDateTime& date) const;
    // Invalid for a null, empty or malformed text, or one naming no real date or time.
    QDateTime dateFromString(const QString& text) const;
};
