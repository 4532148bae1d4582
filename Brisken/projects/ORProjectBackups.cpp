/*
 * Chooses a file for a listed project's backup, writes the copy and clears away the one it
 * replaces. backupItem runs the whole chain: backupPathFor picks the target, writeBackupCopy fills
 * it, and removeBackupOfItem then deletes a previous copy stored elsewhere. The link between
 * project and copy is the path kept in the item's map. backupItem returns a changed map and leaves
 * the caller's alone, so the caller has to store the result, or later calls will work from the old
 * path.
 */
#include "ORProjectBackups.h"

#include "BriskenDefaults.h"
#include "BriskenLocalization.h"
#include "BriskenNames.h"
#include "ORStartItems.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QSaveFile>

#include <cstdio>

namespace ORProjectBackups {

namespace {

// Items are told apart by project path, so the item's own entry in the list does not count as
// another owner. Both backup paths are made absolute first, so that a relative and an absolute
// spelling of one file match.
bool namedByAnother(const QString& backup, const QVariantMap& item, const QVariantList& items)
{
    const QString own = ORStartItem::path(item);
    for (const QVariant& v : items) {
        const QVariantMap other = v.toMap();
        if (ORStartItem::path(other) == own)
            continue;
        const QString theirs = other.value(ORStartItem::kBackupPath).toString();
        if (!theirs.isEmpty() && QFileInfo(theirs).absoluteFilePath() == QFileInfo(backup).absoluteFilePath())
            return true;
    }
    return false;
}

// Both folders are tried whatever the item's kind. This keeps removeBackupOfItem from deleting a
// file elsewhere on the disk that an item's map happens to name.
bool insideBackupFolders(const QString& path)
{
    return ORStartItem::isInsideFolder(path, folderForKind(0)) || ORStartItem::isInsideFolder(path, folderForKind(1));
}

} // namespace

bool isEnabled()
{
    return BriskenDefaults::standard().boolForKey(kSettingKey, true);
}

QString folderForKind(int kind)
{
    const QString root = projectsBackupPath();
    // An empty root must not reach QDir, which would take it for the current directory.
    if (root.isEmpty())
        return QString();
    return QDir(root).filePath(kind == 1 ? QStringLiteral("PredictiveProjects") : QStringLiteral("SurveyProjects"));
}

QString cleanedName(const QString& name)
{
    // Characters are replaced one for one, so different names can become equal; backupPathFor
    // sorts those out.
    QString cleaned = name;
    for (QChar& c : cleaned)
        if (QStringView(u"/\\?*|\"<>:\r\n").contains(c))
            c = QLatin1Char('-');
    return cleaned;
}

bool isStale(const QVariantMap& item)
{
    const QString backup = item.value(ORStartItem::kBackupPath).toString();
    if (backup.isEmpty())
        return true;
    const QFileInfo copy(backup);
    const QFileInfo project(ORStartItem::path(item));
    if (!copy.isFile())
        return true;
    // The size test also catches a project replaced by a file with an older time. A project file
    // that is gone has size 0 and so differs from a copy with content; the new backup then fails
    // on opening it, and the old copy stays.
    return project.lastModified() > copy.lastModified() || project.size() != copy.size();
}

// An item's own present backup is not among the taken names, so a project can go on using the same
// file name from one backup to the next.
QString backupPathFor(const QVariantMap& item, const QVariantList& items, bool isSample)
{
    static const char* const kCaller = "backupProjectWithProjectInfo";
    const QString projectPath = ORStartItem::path(item);
    if (projectPath.isEmpty() || isSample || !isEnabled())
        return QString();
    const int kind = ORStartItem::kind(item);
    const QString folder = folderForKind(kind);
    if (folder.isEmpty())
        return QString();
    const QFileInfo folderInfo(folder);
    if (folderInfo.exists() && !folderInfo.isDir()) {
        std::fprintf(stderr, "%s Backup directory used by file\n", kCaller);
        return QString();
    }
    if (!folderInfo.exists() && !QDir().mkpath(folder)) {
        std::fprintf(stderr, "%s - cannot create %s\n", kCaller, qPrintable(folder));
        return QString();
    }

    // File names the other projects' backups hold in this folder.
    const QString extension = kind == 1 ? QStringLiteral("briskp") : QStringLiteral("brisku");
    QStringList taken;
    for (const QVariant& v : items) {
        const QVariantMap other = v.toMap();
        if (ORStartItem::path(other) == projectPath)
            continue;
        const QFileInfo theirs(other.value(ORStartItem::kBackupPath).toString());
        // completeBaseName cuts off only the last suffix: "Site 1.2.brisku" gives "Site 1.2", the
        // form compared below, where baseName would give "Site 1".
        if (theirs.absolutePath() == folderInfo.absoluteFilePath())
            taken << theirs.completeBaseName();
    }
    QString base = cleanedName(ORStartItem::name(item));
    // Without a base the file would be called just ".brisku", which is a hidden file on Unix
    // systems.
    if (base.isEmpty())
        base = QStringLiteral("-");
    base = uniqueNameForNameWithNamesArrayStartWithMaxLen(base, taken, false, true, 2, 0);
    return QDir(folder).filePath(base + QLatin1Char('.') + extension);
}

namespace {
std::function<void()>& chunkObserver()
{
    // Local to the function, so it is constructed on first use, whatever the order in which other
    // statics are initialised.
    static std::function<void()> observer;
    return observer;
}
} // namespace

void setCopyChunkObserver(std::function<void()> observer)
{
    chunkObserver() = std::move(observer);
}

bool writeBackupCopy(const QString& projectPath, const QString& target)
{
    static const char* const kCaller = "backupProjectWithProjectInfo";
    QFile source(projectPath);
    // QSaveFile leaves the existing target as it was until commit, so a failure at any earlier
    // point keeps the last good backup.
    QSaveFile copy(target);
    if (!source.open(QIODevice::ReadOnly) || !copy.open(QIODevice::WriteOnly)) {
        // The copy is not opened when the source fails, so an open source means that the error
        // came from the copy.
        std::fprintf(stderr, "%s - %s\n", kCaller, qPrintable(source.isOpen() ? copy.errorString() : source.errorString()));
        return false;
    }
    while (!source.atEnd()) {
        // Pieces of 1 MiB bound the memory used: a project of 2.5 MiB takes three rounds, and the
        // observer runs three times.
        const QByteArray chunk = source.read(1 << 20);
        // An empty piece before the end is a read failure; going on would loop or keep a truncated
        // copy.
        if (chunk.isEmpty() || copy.write(chunk) != chunk.size()) {
            std::fprintf(stderr, "%s - %s\n", kCaller, qPrintable(copy.errorString()));
            copy.cancelWriting();
            return false;
        }
        if (const auto& observer = chunkObserver())
            observer();
    }
    if (!copy.commit()) {
        std::fprintf(stderr, "%s - %s\n", kCaller, qPrintable(copy.errorString()));
        return false;
    }
    return true;
}

std::optional<QVariantMap> backupItem(const QVariantMap& item, const QVariantList& items, bool isSample)
{
    const QString target = backupPathFor(item, items, isSample);
    if (target.isEmpty() || !writeBackupCopy(ORStartItem::path(item), target))
        return std::nullopt;
    QVariantMap updated = item;
    updated.insert(ORStartItem::kBackupPath, target);
    // The old copy goes only now that the new one is complete, and only when it is ours alone.
    const QString old = item.value(ORStartItem::kBackupPath).toString();
    // With an unchanged path the commit has already replaced the old file, and removing it would
    // delete the fresh backup. The call passes item and not updated, because only item still names
    // the old copy. A failed removal does not undo the new backup.
    if (!old.isEmpty() && QFileInfo(old).absoluteFilePath() != QFileInfo(target).absoluteFilePath())
        removeBackupOfItem(item, items);
    return updated;
}

bool removeBackupOfItem(const QVariantMap& item, const QVariantList& items)
{
    const QString backup = item.value(ORStartItem::kBackupPath).toString();
    if (backup.isEmpty() || !QFileInfo(backup).isFile() || !insideBackupFolders(backup) || namedByAnother(backup, item, items))
        return false;
    if (!QFile::remove(backup)) {
        std::fprintf(stderr, "Error removing file at path: %s\n", qPrintable(backup));
        return false;
    }
    return true;
}

} // namespace ORProjectBackups
