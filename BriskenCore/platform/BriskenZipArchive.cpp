/*
 * Packs a folder into a zip file and unpacks one again, using libzip. Packing lists the folder,
 * writes a hidden temporary archive beside the target, flushes it and renames it over the target,
 * so a failure before the rename leaves an existing target as it was. Unpacking makes two passes:
 * the first checks names, links and recorded sizes of all entries, the second writes them while
 * checking paths and counting the real bytes. Failures are reported through the error argument
 * together with a false answer.
 */
#include "BriskenZipArchive.h"
#include "BriskenPlatformText.h"

#include <QDir>
#include <QDirIterator>
#include <QFile>
#include <QFileInfo>
#include <QUuid>

#include <zip.h>

#include <algorithm>
#include <cerrno>
#include <cstdio>
#include <cstring>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>
#include <vector>

namespace {

void fail(BriskenError* error, qint64 code, const QString& message)
{
    BriskenError::set(error, kBriskenErrorDomain, code, message);
}

QString zipErrorText(int code)
{
    // A failed zip_open leaves no archive to ask for a message, so the bare code is wrapped in a
    // temporary error object. The text is copied before zip_error_fini frees it.
    zip_error_t err;
    zip_error_init_with_code(&err, code);
    const QString text = QString::fromUtf8(zip_error_strerror(&err));
    zip_error_fini(&err);
    return text;
}

// Flushes a file (or folder) to the disk; a rename is only as durable as what it points to.
bool syncPath(const QString& path, bool directory)
{
    // A read-only descriptor is enough for fsync, and a folder cannot be opened for writing at
    // all. O_DIRECTORY makes the open fail when the path is something other than a folder.
    const int fd = ::open(QFile::encodeName(path).constData(), directory ? (O_RDONLY | O_DIRECTORY) : O_RDONLY);
    if (fd < 0)
        return false;
    const bool ok = ::fsync(fd) == 0;
    ::close(fd);
    return ok;
}

bool isStoredUncompressed(const QString& name)
{
    // Images are compressed already; deflating them again only costs time.
    const QString suffix = QFileInfo(name).suffix().toLower();
    return suffix == QLatin1String("png") || suffix == QLatin1String("pdf") || suffix == QLatin1String("jpg")
        || suffix == QLatin1String("jpeg");
}

} // namespace

bool BriskenZipArchive::isSafeEntryName(const QString& entryName)
{
    if (entryName.isEmpty() || entryName.contains(QChar(0)))
        return false;
    if (entryName.startsWith(QLatin1Char('/')) || entryName.startsWith(QLatin1Char('\\')))
        return false;
    // A drive letter ("C:...") means an absolute path to archivers on other systems.
    if (entryName.size() >= 2 && entryName.at(1) == QLatin1Char(':') && entryName.at(0).isLetter())
        return false;
    // Backslashes count as separators too, so "a\..\b" is refused like "a/../b". Only a whole part
    // equal to ".." is refused: "a..b" passes, as do empty parts and ".", which unzipToFolder
    // resolves with cleanPath.
    QString normalized = entryName;
    normalized.replace(QLatin1Char('\\'), QLatin1Char('/'));
    const QStringList parts = normalized.split(QLatin1Char('/'));
    for (const QString& part : parts) {
        if (part == QLatin1String(".."))
            return false;
    }
    return true;
}

bool BriskenZipArchive::zipFolder(const QString& folder, const QString& zipPath, BriskenError* error)
{
    const QFileInfo folderInfo(folder);
    if (!folderInfo.isDir()) {
        fail(error, kErrorOpen, platformText("FOLDER_MISSING_ERROR_TEMPLATE", "The folder \"%1\" does not exist.").arg(folder));
        return false;
    }
    const QFileInfo targetInfo(zipPath);
    const QString targetDir = targetInfo.absolutePath();
    // The temporary file lies in the target's own folder because rename cannot cross file systems.
    // The random part of its name keeps two runs for the same target from meeting.
    const QString tempPath = QDir(targetDir).filePath(
        QStringLiteral(".%1.%2.tmp").arg(targetInfo.fileName(), QUuid::createUuid().toString(QUuid::Id128)));

    // Collect the entries first, in a stable order, so archives of equal folders are equal.
    struct Entry {
        QString relative;
        QString absolute;
        bool isDir;
    };
    std::vector<Entry> entries;
    const QDir base(folderInfo.absoluteFilePath());
    QDirIterator it(base.absolutePath(), QDir::Files | QDir::Dirs | QDir::NoDotAndDotDot | QDir::Hidden | QDir::System,
                    QDirIterator::Subdirectories);
    while (it.hasNext()) {
        it.next();
        const QFileInfo info = it.fileInfo();
        // Links are left out, and unzipToFolder refuses an archive that holds one. The iterator
        // does not follow links to folders either, so it cannot run in a circle or leave the
        // folder.
        if (info.isSymLink())
            continue;
        entries.push_back({ base.relativeFilePath(info.absoluteFilePath()), info.absoluteFilePath(), info.isDir() });
    }
    // QString compares by character code and not by locale, so the order is the same on every
    // machine. A folder comes before its contents, as "a" is less than "a/b".
    std::sort(entries.begin(), entries.end(), [](const Entry& a, const Entry& b) { return a.relative < b.relative; });

    int zipErr = 0;
    // ZIP_EXCL makes this fail if the temporary name is already taken instead of adding to that
    // file.
    zip_t* archive = zip_open(QFile::encodeName(tempPath).constData(), ZIP_CREATE | ZIP_EXCL, &zipErr);
    if (!archive) {
        fail(error, kErrorWrite, platformText("CONTAINER_CREATE_ERROR_TEMPLATE", "Could not create \"%1\": %2").arg(tempPath, zipErrorText(zipErr)));
        return false;
    }
    // Serves the failures while the archive is open, including a failed zip_close, which leaves
    // the archive to be discarded. The message is built before the call because zip_discard frees
    // the archive whose error text it comes from. After a successful zip_close the archive is
    // gone, so the later steps clean up by themselves.
    auto abandon = [&](const QString& message) {
        std::fprintf(stderr, "BriskenZipArchive::zipFolder: %s\n", qPrintable(message));
        fail(error, kErrorWrite, message);
        zip_discard(archive);
        QFile::remove(tempPath);
        return false;
    };
    for (const Entry& entry : entries) {
        const QByteArray name = entry.relative.toUtf8();
        if (entry.isDir) {
            // libzip stores the name with a slash at its end, and that slash is how unzipToFolder
            // knows a folder. Empty folders survive a round trip this way.
            if (zip_dir_add(archive, name.constData(), ZIP_FL_ENC_UTF_8) < 0)
                return abandon(QString::fromUtf8(zip_strerror(archive)));
            continue;
        }
        // This only notes the path; the contents are read and compressed in zip_close. A file that
        // vanishes or cannot be read in between therefore makes zip_close fail, not this call. The
        // 0 and -1 take the file from its start to its end.
        zip_source_t* source = zip_source_file(archive, QFile::encodeName(entry.absolute).constData(), 0, -1);
        if (!source)
            return abandon(platformText("CONTAINER_READ_FILE_ERROR_TEMPLATE", "Could not read \"%1\": %2").arg(entry.absolute, QString::fromUtf8(zip_strerror(archive))));
        const zip_int64_t index = zip_file_add(archive, name.constData(), source, ZIP_FL_ENC_UTF_8 | ZIP_FL_OVERWRITE);
        if (index < 0) {
            // Once added, the source belongs to the archive; only after a failed add must it be
            // freed here.
            zip_source_free(source);
            return abandon(QString::fromUtf8(zip_strerror(archive)));
        }
        if (isStoredUncompressed(entry.relative))
            zip_set_file_compression(archive, zip_uint64_t(index), ZIP_CM_STORE, 0);
        else
            // The zip library deflates at its strongest level by default; on a survey database
            // that is about four times slower than the usual level 6 for 6 % smaller files.
            zip_set_file_compression(archive, zip_uint64_t(index), ZIP_CM_DEFLATE, 6);
    }
    if (zip_close(archive) < 0)
        return abandon(platformText("FILE_WRITE_ERROR_TEMPLATE", "Could not write \"%1\": %2").arg(zipPath, QString::fromUtf8(zip_strerror(archive))));

    // An empty folder gives no file at all from the zip library; an empty archive is still a container.
    if (!QFileInfo::exists(tempPath)) {
        // Only the first four of the 22 bytes are given; the language fills the rest with zeros.
        static const char emptyArchive[22] = { 'P', 'K', 5, 6 };
        QFile empty(tempPath);
        if (!empty.open(QIODevice::WriteOnly) || empty.write(emptyArchive, sizeof emptyArchive) != sizeof emptyArchive) {
            fail(error, kErrorWrite, platformText("FILE_WRITE_PLAIN_ERROR_TEMPLATE", "Could not write \"%1\".").arg(tempPath));
            QFile::remove(tempPath);
            return false;
        }
    }
    // The contents must be on the disk before the rename. In the other order a power cut could
    // leave the final name pointing at a file whose data was never written.
    if (!syncPath(tempPath, false)) {
        const QString message = platformText("FILE_FLUSH_ERROR_TEMPLATE", "Could not flush \"%1\": %2").arg(tempPath, QString::fromLocal8Bit(std::strerror(errno)));
        std::fprintf(stderr, "BriskenZipArchive::zipFolder: %s\n", qPrintable(message));
        fail(error, kErrorWrite, message);
        QFile::remove(tempPath);
        return false;
    }
    // rename swaps the file in one step: a reader finds either the old archive or the complete new
    // one under zipPath.
    if (::rename(QFile::encodeName(tempPath).constData(), QFile::encodeName(zipPath).constData()) != 0) {
        const QString message = platformText("FILE_REPLACE_ERROR_TEMPLATE", "Could not replace \"%1\": %2").arg(zipPath, QString::fromLocal8Bit(std::strerror(errno)));
        std::fprintf(stderr, "BriskenZipArchive::zipFolder: %s\n", qPrintable(message));
        fail(error, kErrorWrite, message);
        QFile::remove(tempPath);
        return false;
    }
    // The rename itself is a change to the folder, so the folder is flushed as well. The answer
    // does not depend on it, since the new file is already in place.
    syncPath(targetDir, true);
    return true;
}

bool BriskenZipArchive::unzipToFolder(const QString& zipPath, const QString& folder, BriskenError* error,
                                      const CancelCheck& isCanceled, qint64 maxUncompressedBytes)
{
    int zipErr = 0;
    zip_t* archive = zip_open(QFile::encodeName(zipPath).constData(), ZIP_RDONLY, &zipErr);
    if (!archive) {
        fail(error, kErrorOpen, platformText("CONTAINER_OPEN_ERROR_TEMPLATE", "The file \"%1\" could not be opened as a project container: %2")
                                    .arg(QFileInfo(zipPath).fileName(), zipErrorText(zipErr)));
        return false;
    }
    // Discards the archive on every return below. The archive is only read, so there is nothing to
    // save. Open entry handles are not covered: each return while one is open has to close it
    // first.
    struct Closer {
        zip_t* archive;
        ~Closer() { zip_discard(archive); }
    } closer { archive };

    const zip_int64_t count = zip_get_num_entries(archive, 0);
    struct Entry {
        zip_uint64_t index;
        QString name;
        bool isDir;
        zip_uint64_t size;
    };
    std::vector<Entry> entries;
    entries.reserve(size_t(std::max<zip_int64_t>(count, 0)));
    qint64 total = 0;
    // Check every entry before anything is written, so a refused archive leaves nothing behind.
    for (zip_int64_t i = 0; i < count; ++i) {
        zip_stat_t st;
        zip_stat_init(&st);
        if (zip_stat_index(archive, zip_uint64_t(i), 0, &st) != 0 || !(st.valid & ZIP_STAT_NAME)) {
            fail(error, kErrorRead, platformText("CONTAINER_DAMAGED_ERROR", "The project container is damaged."));
            return false;
        }
        const QString name = QString::fromUtf8(st.name);
        if (!isSafeEntryName(name)) {
            fail(error, kErrorUnsafeEntry,
                 platformText("CONTAINER_ENTRY_OUTSIDE_ERROR_TEMPLATE", "The project container holds an entry outside its folder (\"%1\").").arg(name));
            return false;
        }
        zip_uint8_t opsys = 0;
        zip_uint32_t attributes = 0;
        if (zip_file_get_external_attributes(archive, zip_uint64_t(i), 0, &opsys, &attributes) == 0
            && opsys == ZIP_OPSYS_UNIX) {
            // Archives made on Unix keep the file mode in the upper 16 bits. A link has for
            // example the attributes 0xA1FF0000; shifted down that is 0xA1FF, octal 120777, whose
            // type bits mark a link. For other systems these bits have no such meaning, hence the
            // check of opsys.
            const mode_t mode = mode_t(attributes >> 16);
            if (S_ISLNK(mode)) {
                fail(error, kErrorUnsafeEntry,
                     platformText("CONTAINER_LINK_ERROR_TEMPLATE", "The project container holds a link (\"%1\").").arg(name));
                return false;
            }
        }
        const bool isDir = name.endsWith(QLatin1Char('/'));
        // An entry without a recorded size counts as zero here; the count of written bytes in the
        // second pass still limits it.
        const zip_uint64_t size = (st.valid & ZIP_STAT_SIZE) ? st.size : 0;
        // The first comparison is made unsigned, before the cast, because a huge recorded size
        // would turn negative as qint64 and slip past the sum. With a limit of 100 and 60 already
        // counted, an entry of 50 passes the first test but is refused by the second, as 110
        // exceeds 100.
        if (size > zip_uint64_t(maxUncompressedBytes) || total + qint64(size) > maxUncompressedBytes) {
            fail(error, kErrorTooLarge, platformText("CONTAINER_TOO_LARGE_ERROR", "The project container is too large to unpack."));
            return false;
        }
        total += qint64(size);
        entries.push_back({ zip_uint64_t(i), name, isDir, size });
    }

    QDir target(folder);
    if (!target.exists() && !QDir().mkpath(folder)) {
        fail(error, kErrorWrite, platformText("CONTAINER_FOLDER_CREATE_ERROR_TEMPLATE", "Could not create the folder \"%1\".").arg(folder));
        return false;
    }
    // The slash at the end matters for the prefix test below: with the root "/a/b/" the path
    // "/a/bc" does not pass as lying inside "/a/b".
    const QString root = QFileInfo(folder).absoluteFilePath() + QLatin1Char('/');
    std::vector<char> buffer(1 << 16);
    qint64 written = 0;
    for (const Entry& entry : entries) {
        if (isCanceled && isCanceled()) {
            fail(error, kErrorCanceled, platformText("CONTAINER_CANCELLED_ERROR", "Cancelled."));
            return false;
        }
        const QString path = QDir::cleanPath(root + entry.name);
        // Checks the path really used, after cleanPath has resolved it, as a second guard behind
        // isSafeEntryName.
        if (!(path + QLatin1Char('/')).startsWith(root) || path + QLatin1Char('/') == root) {
            // A folder entry such as "./" resolves to the target folder itself, which exists
            // already, so it is skipped. A file entry that resolves there is refused.
            if (entry.isDir && path + QLatin1Char('/') == root)
                continue;
            fail(error, kErrorUnsafeEntry, platformText("CONTAINER_ENTRY_OUTSIDE_ERROR_TEMPLATE", "The project container holds an entry outside its folder (\"%1\").").arg(entry.name));
            return false;
        }
        if (entry.isDir) {
            if (!QDir().mkpath(path)) {
                fail(error, kErrorWrite, platformText("CONTAINER_FOLDER_CREATE_ERROR_TEMPLATE", "Could not create the folder \"%1\".").arg(path));
                return false;
            }
            continue;
        }
        // An archive need not list its folders, or may list them after their files, so the parent
        // is made for each file; mkpath also succeeds when it exists.
        if (!QDir().mkpath(QFileInfo(path).absolutePath())) {
            fail(error, kErrorWrite, platformText("CONTAINER_FOLDER_CREATE_ERROR_TEMPLATE", "Could not create the folder \"%1\".").arg(QFileInfo(path).absolutePath()));
            return false;
        }
        zip_file_t* source = zip_fopen_index(archive, entry.index, 0);
        if (!source) {
            fail(error, kErrorRead, platformText("CONTAINER_READ_ENTRY_ERROR_TEMPLATE", "Could not read \"%1\" from the project container: %2")
                                        .arg(entry.name, QString::fromUtf8(zip_strerror(archive))));
            return false;
        }
        QFile out(path);
        // A file already at this path is overwritten.
        if (!out.open(QIODevice::WriteOnly | QIODevice::Truncate)) {
            zip_fclose(source);
            fail(error, kErrorWrite, platformText("FILE_WRITE_ERROR_TEMPLATE", "Could not write \"%1\": %2").arg(path, out.errorString()));
            return false;
        }
        for (;;) {
            const zip_int64_t n = zip_fread(source, buffer.data(), buffer.size());
            if (n < 0) {
                // The error text belongs to the open entry, so it is copied before zip_fclose
                // frees it.
                const QString message = QString::fromUtf8(zip_error_strerror(zip_file_get_error(source)));
                zip_fclose(source);
                fail(error, kErrorRead, platformText("CONTAINER_READ_ENTRY_ERROR_TEMPLATE", "Could not read \"%1\" from the project container: %2").arg(entry.name, message));
                return false;
            }
            if (n == 0)
                break;
            // Counts over all entries, not per entry, and is compared before the write. The piece
            // of at most 65536 bytes that crosses the limit is thus never written.
            written += n;
            // The sizes in the directory were checked; the data itself must not exceed them either.
            if (written > maxUncompressedBytes) {
                zip_fclose(source);
                fail(error, kErrorTooLarge, platformText("CONTAINER_TOO_LARGE_ERROR", "The project container is too large to unpack."));
                return false;
            }
            if (out.write(buffer.data(), n) != n) {
                zip_fclose(source);
                fail(error, kErrorWrite, platformText("FILE_WRITE_ERROR_TEMPLATE", "Could not write \"%1\": %2").arg(path, out.errorString()));
                return false;
            }
            // Asked after each piece as well as before each entry, so a single large file can be
            // interrupted. Files written up to then stay in the folder.
            if (isCanceled && isCanceled()) {
                zip_fclose(source);
                fail(error, kErrorCanceled, platformText("CONTAINER_CANCELLED_ERROR", "Cancelled."));
                return false;
            }
        }
        zip_fclose(source);
        // QFile buffers its writes, so a full disk may show only now. The destructor would flush
        // too, but could not report the failure.
        if (!out.flush()) {
            fail(error, kErrorWrite, platformText("FILE_WRITE_ERROR_TEMPLATE", "Could not write \"%1\": %2").arg(path, out.errorString()));
            return false;
        }
    }
    return true;
}
