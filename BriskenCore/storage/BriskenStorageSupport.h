#pragma once

#include <QDateTime>
#include <QString>

// Small shared steps of the project files: how texts and dates are stored, where work folders
// go, and how they are cleared away.
class BriskenStorageSupport {
public:
    // The stored form of a text from the user or from the air: control characters other than
    // line breaks removed; an absent text becomes the empty text (never NULL).
    static QString cleanedText(const QString& text);
    // The database date text, or the empty text for an absent date.
    static QString dateText(const QDateTime& date);
    // Absent (invalid) for NULL, empty or unparsable texts.
    static QDateTime dateFromText(const QString& text);
    // Removes a folder and everything in it; logs a failure under the caller's name.
    static bool removeFolder(const QString& path, const char* caller);
    // A file name read from a project database names a file inside `Maps` only when it is a
    // bare file name: no folder part, not "." or "..", no NUL. Null otherwise.
    static QString mapFilePath(const QString& mapsFolder, const QString& fileName);
    // "Unsupported or incorrect project file" in the user's language.
    static QString unsupportedProjectFileText();
};
