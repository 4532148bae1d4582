/*
 * Converts between stored values and in-memory ones for the project readers and writers: text,
 * dates, file names, map images, crop paths and groups. The functions share no changing state;
 * statements, results and callbacks belong to the caller. Text and dates bound for the database
 * pass through cleanedText().
 */
#include "BriskenStorageSupport.h"

#include "BriskenFormatting.h"
#include "BriskenLocalization.h"
#include "BriskenMapImage.h"
#include "BriskenPdfPageImage.h"
#include "BriskenSqliteDatabase.h"
#include "BriskenSqliteStatement.h"
#include "WSPath.h"
#include "WSPoint.h"

#include <QDir>
#include <QFileInfo>
#include <cstdio>
#include <map>

// Never returns a null string: null and empty input, and text that cleaning reduces to null, all
// come back as an empty one.
QString BriskenStorageSupport::cleanedText(const QString& text)
{
    if (text.isEmpty())
        return QStringLiteral("");
    QString cleaned = removeControlCharacters(text);
    return cleaned.isNull() ? QStringLiteral("") : cleaned;
}

QString BriskenStorageSupport::dateText(const QDateTime& date)
{
    if (!date.isValid())
        return QStringLiteral("");
    return cleanedText(stringFromDate(date));
}

QDateTime BriskenStorageSupport::dateFromText(const QString& text)
{
    if (text.isEmpty())
        return QDateTime();
    return dateFromString(text);
}

// An empty path or a folder that is already gone counts as success.
bool BriskenStorageSupport::removeFolder(const QString& path, const char* caller)
{
    if (path.isEmpty() || !QFileInfo::exists(path))
        return true;
    if (!QDir(path).removeRecursively()) {
        std::fprintf(stderr, "%s: could not remove the folder %s\n", caller, qPrintable(path));
        return false;
    }
    return true;
}

// Accepts only a bare name, so a stored name cannot point outside the maps folder: "plan.png"
// gives a path inside it, while "../plan.png" gives an empty string that callers treat as no file.
QString BriskenStorageSupport::mapFilePath(const QString& mapsFolder, const QString& fileName)
{
    if (fileName.isEmpty() || fileName == QLatin1String(".") || fileName == QLatin1String("..")
        || fileName.contains(QLatin1Char('/')) || fileName.contains(QLatin1Char('\\')) || fileName.contains(QChar(0)))
        return QString();
    return QDir(mapsFolder).filePath(fileName);
}

QString BriskenStorageSupport::unsupportedProjectFileText()
{
    return localizedString(QStringLiteral("UNSUPPORTED_PROJECT_FILE"), QStringLiteral("Unsupported or incorrect project file"));
}

// Returns the index of the first query the database accepts, so list the fullest one first. After
// -1, `statement` holds the last refused candidate and must not be run.
int BriskenStorageSupport::prepareFirstAccepted(BriskenSqliteDatabase& db, const std::vector<const char*>& candidates,
                                                std::unique_ptr<BriskenSqliteStatement>& statement)
{
    for (size_t i = 0; i < candidates.size(); ++i) {
        statement = std::make_unique<BriskenSqliteStatement>(db, candidates[i]);
        if (statement->isValid())
            return int(i);
    }
    return -1;
}

// The caller keeps `set` and `statement` together between calls, starting with kNotPrepared. Any
// other value is returned as it is, without preparing again.
int BriskenStorageSupport::prepareOnFirstUse(BriskenSqliteDatabase& db, const std::vector<const char*>& candidates,
                                             std::unique_ptr<BriskenSqliteStatement>& statement, int& set)
{
    if (set == kNotPrepared)
        set = prepareFirstAccepted(db, candidates, statement);
    return set;
}

std::shared_ptr<BriskenMapImage> BriskenStorageSupport::imageFromMapFile(const QString& path)
{
    if (path.isEmpty() || !QFileInfo(path).isFile())
        return nullptr;
    // Only the suffix decides, in either case, so "Plan.PDF" is read as a PDF.
    if (QFileInfo(path).suffix().toLower() == QLatin1String("pdf"))
        return imageFromPdfWithPageNumber(path, 0);
    auto image = BriskenMapImage::imageWithContentsOfFile(path);
    return image && image->isValid() ? image : nullptr;
}

QList<std::shared_ptr<WSPath>> BriskenStorageSupport::closedPathsFromNumberedPoints(const std::vector<NumberedPoint>& points,
                                                                                   const char* caller)
{
    const qint64 rows = qint64(points.size());
    // Sorted by path number, which sets the order of the result and closes gaps: paths numbered 0
    // and 2 become list entries 0 and 1.
    std::map<qint64, std::shared_ptr<WSPath>> byNumber;
    for (const NumberedPoint& point : points) {
        // The limit grows with the number of rows, rejected ones included. With 3 rows, numbers
        // from 0 to 3 plus the slack are kept.
        if (point.number < 0 || point.number > rows + kPathNumberSlack) {
            std::fprintf(stderr, "%s: ignored a point with path number %lld\n", caller, static_cast<long long>(point.number));
            continue;
        }
        auto& path = byNumber[point.number];
        if (!path)
            path = std::make_shared<WSPath>();
        path->addPoint(WSPoint::pointWithXY(point.x, point.y));
    }
    QList<std::shared_ptr<WSPath>> result;
    for (auto& [number, path] : byNumber) {
        path->closePath();
        if (path->pointsCount() > 0)
            result.append(path);
    }
    return result;
}

// Any width not listed, 0 included, is stored as 20 MHz.
QString BriskenStorageSupport::channelWidthText(quint64 width)
{
    switch (width) {
    case 40:
        return QStringLiteral("MHZ_40");
    case 80:
        return QStringLiteral("MHZ_80");
    case 160:
        return QStringLiteral("MHZ_160");
    case 320:
        return QStringLiteral("MHZ_320");
    default:
        return QStringLiteral("MHZ_20");
    }
}

QString BriskenStorageSupport::mapFileBaseName(const QString& zoneName)
{
    // Vertical tab and form feed survive the cleaning as line breaks but the zip layer refuses
    // them in entry names, so they go like CR and LF.
    static const QString special = QStringLiteral("/\\?*|\"<>:\r\n\v\f");
    QString base = zoneName;
    // Replaced one for one before cleaning, so "Floor 1/2" becomes "Floor 1-2".
    for (QChar& c : base) {
        if (special.contains(c))
            c = QLatin1Char('-');
    }
    return cleanedText(base);
}

// With "Plan.png" and "Plan 1.png" taken, the result is "Plan 2.png". Nothing is created here, so
// the file must be written before the next name is asked for, or the same name comes back.
QString BriskenStorageSupport::freeFileName(const QString& folder, const QString& base, const QString& extension)
{
    QString name = base + QLatin1Char('.') + extension;
    for (qint64 n = 1; QFileInfo::exists(QDir(folder).filePath(name)); ++n)
        name = QStringLiteral("%1 %2.%3").arg(base).arg(n).arg(extension);
    return name;
}

// False means cancelled, and `out` may then hold some of the groups.
bool BriskenStorageSupport::readSnapshotGroups(BriskenSqliteStatement& groups, BriskenSqliteStatement& items,
                                               qint64 snapId, const std::function<bool()>& cancelled,
                                               const std::function<void(const QString&)>& error, NamedGroups* out)
{
    groups.reset();
    groups.bindInt64(1, snapId);
    while (groups.step() == BriskenSqliteStatement::StepResult::Row) {
        if (cancelled())
            return false;
        // Checked inside the loop, so a snapshot without groups reports no error for an unusable
        // items statement.
        if (!items.isValid()) {
            error(items.errorMessage());
            continue;
        }
        if (groups.isNull(1))
            continue;
        QStringList members;
        // One items statement serves all groups, so it is reset and bound to the current group's
        // id each time.
        items.reset();
        items.bindInt64(1, groups.columnInt64(0));
        while (items.step() == BriskenSqliteStatement::StepResult::Row) {
            if (cancelled())
                return false;
            if (!items.isNull(0))
                members.append(items.columnText(0));
        }
        out->insert(groups.columnText(1), members);
    }
    return true;
}
