#pragma once

#include <QRectF>
#include <QString>

// Texts the user sees, the folders the program keeps for the user, and two small helpers that
// both the program and the core library use. None of these functions creates a folder, holds
// state the caller can see or takes a lock the caller could wait on; they run on the caller's
// thread (the report builder calls localizedString from its export thread).
//
// Absent paths are null QStrings (QString::isNull()).

// The text for `key` in the current language (QLocale().name(), then its language part), else
// in English, else `defaultText` unchanged (a null default gives a null result). An entry whose
// text is empty or equal to its key counts as missing. One line goes to standard error when no
// string table could be read at all, or when the current language's table holds an empty text
// and English has none either; a key that is simply absent is not worth a line.
QString localizedString(const QString& key, const QString& defaultText);

// The same for a key and an English default written as literals in the code.
inline QString localized(const char* key, const char* text)
{
    return localizedString(QString::fromLatin1(key), QString::fromUtf8(text));
}

// The folder the string tables are read from, "<folder>/<language>.json" (JSON objects key ->
// text). The compiled-in tables under ":/strings" are the default; tests point this at tables
// they wrote. An empty folder restores the default. Clears the cached tables.
void setStringTablesFolder(const QString& folder);
QString stringTablesFolder();

// The application-support folder: the user's data folder with the application's name as last
// component (~/.local/share/Brisken). Null when the system names no such folder.
QString appSupportPath();

// The log file "Brisken.log" in the application-support folder. Null when that folder is.
QString logFilePath();

// The backup folder "Brisken Backups" in the user's documents folder. Null when the system names
// no documents folder.
QString projectsBackupPath();

// "Linux <major>.<minor>.<patch>" from the running kernel's release (first three numbers; missing
// ones are 0, all three are 0 when the release cannot be read).
QString osVersionString();

// Scales `rect` (keeping its aspect) until it touches `bounds` on one axis and centres it there;
// the old origin is ignored. A rectangle with no area becomes an empty rectangle at the centre of
// the bounds.
void fitRectInRect(QRectF& rect, QRectF bounds);
