#pragma once

#include <QDateTime>
#include <QString>
#include <QStringList>
#include <QtGlobal>

// Names the user gives to projects, buildings, levels, snapshots, walls, groups and models: they
// must be unique among their siblings and short enough for lists and tabs. Lengths are counted in
// UTF-16 units; a cut name ends with the ellipsis "…" and never splits a surrogate pair.
//
// Everything but the two alerts is pure and runs on any thread. An absent name is a null QString.

// The longest name and description a stored file may hold. Typed names stop at 32 units and
// typed texts at 255, but names and descriptions read from older project databases come uncut, so
// the reader's bounds leave room for them while still refusing a damaged file's runaway text.
constexpr qsizetype kMaxStoredNameLength = 255;
constexpr qsizetype kMaxStoredDescriptionLength = 65536;

// The first `count` units of `text`, one fewer when the cut would separate a surrogate pair.
// Negative counts give the empty text.
QString leftWithoutSplittingSurrogates(const QString& text, qsizetype count);

bool isNameUsed(const QString& name, const QStringList& names, bool ignoreCase);

// -1, 0 or 1: names as a person reads them, ignoring case, and runs of digits by their value
// ("pin9" before "pin10"), whatever collation the platform's locale offers.
int compareNamesAsRead(const QString& a, const QString& b);

// A numbered variant of `name` that no entry of `names` uses: "Level (2)", "Level (3)", ... with
// `parentheses`, "Custom model 2" without. Numbers start at 2; names are kept within 32 units.
QString uniqueNameForNameWithNamesArray(const QString& name, const QStringList& names, bool ignoreCase,
                                        bool parentheses);

// The same with a chosen first number (-1: no numbering, so a taken name gives a null result) and
// a chosen limit (0: none). Null too when the limit leaves no room for the number.
QString uniqueNameForNameWithNamesArrayStartWithMaxLen(const QString& name, const QStringList& names,
                                                       bool ignoreCase, bool parentheses, qint64 start,
                                                       quint64 maxLen);

// The name of a copy: the name itself when it is free, else "Name (copy)", "Name (copy) (2)", ...,
// within 32 units. The first form compares ignoring case.
QString duplicateNameForNameWithUsedNames(const QString& name, const QStringList& usedNames);
QString duplicateNameForNameWithUsedNamesIgnoreCase(const QString& name, const QStringList& usedNames,
                                                    bool ignoreCase);

// The name of a new wall of a zone: "Wall", "Wall 2", ... A name conflicts with a candidate when it
// equals it or continues it after a space ("Wall 2 a" blocks both "Wall" and "Wall 2"), ignoring case.
QString uniqueWallNameForNameWithNamesArray(const QString& name, const QStringList& names);

// The default name of a new snapshot: "#3 Jan 5, 2024" (the date in the local time zone, always in
// US English so names sort and read the same everywhere; an invalid date means now). Characters
// that file systems or lists choke on become "-".
QString nameForSurveyWithNumberAndDate(quint64 number, const QDateTime& date = QDateTime());

// Modal warnings after a rename to a taken name. They go through the shared alert presenter, which
// moves them to the main thread.
void showNameIsTakenAlert();
// With a suggestion, asks whether to use it instead: true only when the user accepts. Without
// one (null), shows the plain alert and answers false.
bool showNameIsTakenAlertChangeWithName(const QString& suggestedName);
