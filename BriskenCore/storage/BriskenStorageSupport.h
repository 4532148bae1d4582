#pragma once

#include <QDateTime>
#include <QList>
#include <QMap>
#include <QStringList>
#include <QString>

#include <functional>
#include <memory>
#include <vector>

class BriskenMapImage;
class BriskenSqliteDatabase;
class BriskenSqliteStatement;
class WSPath;

// Small shared steps of the project files: how texts and dates are stored, where work folders
// go, and how they are cleared away.
class BriskenStorageSupport {
public:
    // Paths of a snapshot are allocated up to the highest number a row names; a damaged or
    // crafted file must not make that number ask for millions of empty paths. A real file numbers
    // its paths densely, so anything this far past the row count is damage.
    static constexpr qint64 kPathNumberSlack = 64;
    // What a planning file's level row means by a thickness or height of 0, and how much of a
    // slab name it keeps.
    static constexpr double kDefaultSlabThickness = 0.2;
    static constexpr double kDefaultLevelHeight = 2.5;
    static constexpr int kMaxSlabNameLength = 32;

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

    // --- reading project databases
    // Prepares the first statement of `candidates` that the database accepts (newest column set
    // first). The index of the accepted set, or -1 with the database's message left on it.
    static int prepareFirstAccepted(BriskenSqliteDatabase& db, const std::vector<const char*>& candidates,
                                    std::unique_ptr<BriskenSqliteStatement>& statement);
    // prepareFirstAccepted when `set` is still kNotPrepared; later calls give the first answer
    // again, so a statement kept across rows is prepared once.
    static constexpr int kNotPrepared = -2;
    static int prepareOnFirstUse(BriskenSqliteDatabase& db, const std::vector<const char*>& candidates,
                                 std::unique_ptr<BriskenSqliteStatement>& statement, int& set);
    // The map file as an image: page 0 of a ".pdf" file, else the file's bitmap; none when the
    // path is empty, not a file or not an image.
    static std::shared_ptr<BriskenMapImage> imageFromMapFile(const QString& path);
    // One stored point of a numbered outline (crop paths, slab cut-outs).
    struct NumberedPoint {
        qint64 number;
        double x;
        double y;
    };
    // The closed outlines the points form, ordered by number, empty numbers dropped. Numbers are
    // never allocated: a number below 0 or past what the rows could fill (damage) is skipped
    // and logged under `caller`.
    static QList<std::shared_ptr<WSPath>> closedPathsFromNumberedPoints(const std::vector<NumberedPoint>& points,
                                                                       const char* caller);

    // --- writing project databases
    // The stored channel-width text of a width in MHz ("MHZ_20" for any width without one).
    static QString channelWidthText(quint64 width);
    // A zone name as a map file stem: characters that file systems or shells treat specially
    // become "-", control characters go (the Maps row stores the name without them).
    static QString mapFileBaseName(const QString& zoneName);
    // "<base>.<extension>", or "<base> 1.<extension>", "<base> 2...." when taken in the folder.
    static QString freeFileName(const QString& folder, const QString& base, const QString& extension);

    // The custom groups of one snapshot, from the Groups and GroupsItems tables that survey and
    // planning files share. A group row without a name and a member without a BSSID are left out:
    // a group is known by its name, and an unnamed one could only collide with a real one. Failed
    // item statements are reported through `error` and skip their group. Nothing when `cancelled`
    // says so between rows (the answer is then false).
    using NamedGroups = QMap<QString, QStringList>;
    static bool readSnapshotGroups(BriskenSqliteStatement& groups, BriskenSqliteStatement& items, qint64 snapId,
                                   const std::function<bool()>& cancelled,
                                   const std::function<void(const QString&)>& error, NamedGroups* out);
};
