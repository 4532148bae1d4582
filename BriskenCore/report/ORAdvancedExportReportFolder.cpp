/*
 * Builds a report in a staging folder beside its destination and puts it in place by renaming.
 * prepare() checks the destination and creates the staging folder, the export fills it, and then
 * commit() swaps it in or discard() deletes it. These calls share stagingPath_, where an empty
 * value means there is nothing to commit or discard. Both prepare() and commit() go through
 * canReplaceDestination(), which decides from the folder's contents whether it may be replaced.
 * Each refusal sets its own message and a code from 10 to 18 in the caller's error.
 */
#include "ORAdvancedExportReportFolder.h"
#include "BriskenLocalization.h"

#include <QDir>
#include <QDirIterator>
#include <QFile>
#include <QFileInfo>
#include <QTemporaryDir>

#include <cerrno>
#include <cstdio>
#include <cstring>

#include <sys/stat.h>
#include <unistd.h>

namespace {

// Also drops a trailing slash, so that QFileInfo::fileName() later gives the folder's own name:
// "/data//out/" becomes "/data/out". An empty path stays empty.
QString cleanPath(const QString& path)
{
    return QDir::cleanPath(QDir::fromNativeSeparators(path));
}

void refuse(BriskenError* error, qint64 code, const QString& message)
{
    BriskenError::set(error, kBriskenErrorDomain, code, message);
}

// An "images" tree of the report's own: folders and PNG files only, no link.
bool isImagesTree(const QString& path)
{
    // Hidden and System make the listing include dot files and broken links, which would otherwise
    // go unnoticed and be deleted with the folder.
    QDirIterator it(path, QDir::AllEntries | QDir::Hidden | QDir::System | QDir::NoDotAndDotDot,
                    QDirIterator::Subdirectories);
    while (it.hasNext()) {
        it.next();
        const QFileInfo info = it.fileInfo();
        // Tested first, because isDir() and isFile() answer for a link's target.
        if (info.isSymLink())
            return false;
        if (info.isDir())
            continue;
        // Only the last suffix counts, in either case: "plan.PNG" passes, "plan.png.txt" does not.
        if (!info.isFile() || info.suffix().compare(QStringLiteral("png"), Qt::CaseInsensitive) != 0)
            return false;
    }
    // An empty tree passes too.
    return true;
}

}

ORAdvancedExportReportFolder::ORAdvancedExportReportFolder(const QString& destinationPath)
    : destinationPath_(cleanPath(destinationPath))
{
}

ORAdvancedExportReportFolder::~ORAdvancedExportReportFolder() = default;

bool ORAdvancedExportReportFolder::canReplaceDestination(const QString& destinationPath, BriskenError* error)
{
    const QString path = cleanPath(destinationPath);
    const QString shown = QDir::toNativeSeparators(path);
    // The root has no parent to hold a staging folder and no name to build one from.
    if (path.isEmpty() || path == QStringLiteral("/")) {
        refuse(error, 10, localized("EXPORT_NO_FOLDER", "No folder was chosen for the report."));
        return false;
    }
    const QFileInfo info(path);
    // Must come before exists(), which follows links: a dangling link would look like a free path
    // and be accepted.
    if (info.isSymLink()) {
        refuse(error, 11, localized("EXPORT_FOLDER_IS_LINK_TEMPLATE", "The report was not exported: \"%1\" is a link. Choose a folder.").arg(shown));
        return false;
    }
    if (!info.exists())
        return true;
    if (!info.isDir()) {
        refuse(error, 12, localized("EXPORT_FOLDER_IS_FILE_TEMPLATE", "The report was not exported: \"%1\" is a file, not a folder.").arg(shown));
        return false;
    }
    const QFileInfoList entries =
        QDir(path).entryInfoList(QDir::AllEntries | QDir::Hidden | QDir::System | QDir::NoDotAndDotDot);
    int pdfs = 0;
    bool acceptable = true;
    for (const QFileInfo& entry : entries) {
        if (entry.isSymLink()) {
            acceptable = false;
        } else if (entry.isFile() && entry.suffix().compare(QStringLiteral("pdf"), Qt::CaseInsensitive) == 0) {
            ++pdfs;
        } else if (entry.isDir() && entry.fileName() == QStringLiteral("images")) {
            // Keeps an earlier refusal: once acceptable is false, a good images tree cannot turn
            // it back to true.
            acceptable = acceptable && isImagesTree(entry.filePath());
        } else {
            acceptable = false;
        }
    }
    // No PDF is fine as well, so an empty folder or one with only "images" passes; two PDFs are
    // refused even when nothing else is there.
    if (acceptable && pdfs <= 1)
        return true;
    refuse(error, 13,
           localized("REPORT_FOLDER_HOLDS_OTHER_FILES_ERROR_TEMPLATE",
                     "The report was not exported: the folder \"%1\" holds other files. Choose an empty folder or the "
                     "folder of an earlier report.")
               .arg(shown));
    return false;
}

namespace {

// The permission bits of a folder there is (0755 when it cannot be read).
mode_t existingFolderMode(const QString& path)
{
    struct stat status {};
    if (::stat(QFile::encodeName(path).constData(), &status) != 0)
        return 0755;
    // Drops the file type but keeps the set-id and sticky bits: 040755 gives 0755, 042775 gives
    // 02775.
    return status.st_mode & 07777;
}

// What a folder made now in `inside` gets: everything the user's file-creation mask allows. A
// probe folder asks the system rather than changing the process-wide mask, which other threads
// may be using.
mode_t newFolderMode(const QString& inside)
{
    const QByteArray probe = QFile::encodeName(inside + QStringLiteral("/.mode-probe"));
    // With a mask of 022 the system makes the probe 0755, and that is the mode read back. The
    // probe is removed again before the staging folder is renamed, so it does not end up in the
    // report.
    if (::mkdir(probe.constData(), 0777) != 0)
        return 0755;
    struct stat status {};
    const bool read = ::stat(probe.constData(), &status) == 0;
    ::rmdir(probe.constData());
    return read ? (status.st_mode & 0777) : 0755;
}

}

bool ORAdvancedExportReportFolder::prepare(BriskenError* error)
{
    if (!canReplaceDestination(destinationPath_, error))
        return false;
    const QFileInfo info(destinationPath_);
    const QString parent = info.absolutePath();
    // The parent is not created: only the last folder of the path may be new.
    if (!QFileInfo(parent).isDir()) {
        refuse(error, 14, localized("EXPORT_FOLDER_MISSING_PARENT_TEMPLATE", "The report was not exported: the folder \"%1\" does not exist.")
                              .arg(QDir::toNativeSeparators(parent)));
        return false;
    }
    // A sibling of the destination, so that commit() can rename within one parent folder instead
    // of copying. For "/data/Report" the path is "/data/.Report.export-" and six characters that
    // QTemporaryDir picks.
    QTemporaryDir staging(parent + QStringLiteral("/.") + info.fileName() + QStringLiteral(".export-XXXXXX"));
    if (!staging.isValid()) {
        refuse(error, 15, localized("EXPORT_FOLDER_NOT_CREATED_TEMPLATE", "The report was not exported: no folder could be created in \"%1\": %2")
                              .arg(QDir::toNativeSeparators(parent), staging.errorString()));
        return false;
    }
    // Without this the local object would delete the folder when prepare() returns. From here on
    // the folder is removed only by discard() or moved by commit().
    staging.setAutoRemove(false);
    stagingPath_ = staging.path();
    return true;
}

// On every failure stagingPath_ is kept, so the caller can still call discard() to remove the
// folder.
bool ORAdvancedExportReportFolder::commit(BriskenError* error)
{
    if (stagingPath_.isEmpty()) {
        refuse(error, 16, localized("EXPORT_NOTHING_PREPARED", "The report was not exported: nothing was prepared."));
        return false;
    }
    // The export may have taken long, and the user may have put files into the destination since
    // prepare().
    if (!canReplaceDestination(destinationPath_, error))
        return false;
    const QFileInfo info(destinationPath_);
    // The staging folder was made private; the report's folder takes the mode of the folder it
    // replaces, or a new folder's usual mode.
    const mode_t mode = info.exists() ? existingFolderMode(destinationPath_) : newFolderMode(stagingPath_);
    // A failure is only logged: the report is complete, just readable by fewer users.
    if (::chmod(QFile::encodeName(stagingPath_).constData(), mode) != 0)
        std::fprintf(stderr, "%s: the report folder keeps its private mode: %s\n", __func__, std::strerror(errno));
    QString oldPath;
    if (info.exists()) {
        // Used to obtain a unique unused name next to the destination; the existing report is
        // moved to that name.
        QTemporaryDir old(info.absolutePath() + QStringLiteral("/.") + info.fileName() + QStringLiteral(".old-XXXXXX"));
        if (!old.isValid()) {
            refuse(error, 17, localized("EXPORT_NOT_REPLACED_TEMPLATE", "The report was not exported: \"%1\" could not be replaced.")
                                  .arg(QDir::toNativeSeparators(destinationPath_)));
            return false;
        }
        // Otherwise the destructor at the end of this block would delete the old report just moved
        // there, while it is still needed for putting it back.
        old.setAutoRemove(false);
        oldPath = old.path();
        // rename() replaces an empty folder: the temporary one is empty by construction.
        if (!QDir().rmdir(oldPath) || !QDir().rename(destinationPath_, oldPath)) {
            refuse(error, 17, localized("EXPORT_NOT_REPLACED_TEMPLATE", "The report was not exported: \"%1\" could not be replaced.")
                                  .arg(QDir::toNativeSeparators(destinationPath_)));
            return false;
        }
    }
    // The destination is vacant at this point. If the move fails, the old report goes back to its
    // place.
    if (!QDir().rename(stagingPath_, destinationPath_)) {
        if (!oldPath.isEmpty())
            QDir().rename(oldPath, destinationPath_);
        refuse(error, 18, localized("EXPORT_NOT_MOVED_TEMPLATE", "The report was not exported: it could not be moved to \"%1\".")
                              .arg(QDir::toNativeSeparators(destinationPath_)));
        return false;
    }
    // The folder now lives at the destination, so a later discard() must find nothing to remove.
    stagingPath_.clear();
    // Checked above to be empty or a previous report without links.
    if (!oldPath.isEmpty())
        QDir(oldPath).removeRecursively();
    return true;
}

void ORAdvancedExportReportFolder::discard()
{
    if (!stagingPath_.isEmpty())
        QDir(stagingPath_).removeRecursively();
    stagingPath_.clear();
}
