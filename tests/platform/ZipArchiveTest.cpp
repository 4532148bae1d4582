/*
 * Packs folders into archives and unpacks archives again, checking the files on disk as well as
 * the result and the error reported. Archives from zipFolder serve the round trip, and rawZip
 * builds by hand the ones whose entries must be chosen freely, such as names that climb out of the
 * target. Refusals are told apart by their error code, so that an archive refused for the wrong
 * reason fails the test.
 */
#include "BriskenZipArchive.h"

#include "../storage/StorageTestSupport.h"

#include <gtest/gtest.h>

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QTemporaryDir>

using namespace storagetest;

namespace {

// GoogleTest makes a new fixture object for each test, so every test starts with an empty folder
// and names such as ok.zip can be used again. path only joins names and creates nothing.
struct ZipFixture : ::testing::Test {
    QTemporaryDir dir;
    QString path(const QString& name) const { return dir.filePath(name); }
};

} // namespace

TEST_F(ZipFixture, FolderRoundTripKeepsNamesBytesAndEmptyFolders)
{
    const QString source = path("src");
    // No file lies in Maps/empty, so it can reappear only if the archive records the folder
    // itself.
    ASSERT_TRUE(QDir().mkpath(source + "/Maps/empty"));
    // 70,004 bytes with a different ending: a copy that lost or repeated a part would not compare
    // equal.
    ASSERT_TRUE(writeAll(source + "/database.db3", QByteArray(70000, 'x') + QByteArray("tail")));
    ASSERT_TRUE(writeAll(source + "/Maps/Plan 1.png", QByteArray::fromHex("89504e470d0a1a0a")));
    // The two escaped bytes are the UTF-8 form of ä, so a name outside ASCII has to survive both
    // directions.
    ASSERT_TRUE(writeAll(source + "/Maps/Zone \xc3\xa4.pdf", QByteArray("%PDF-1.4")));

    BriskenError error;
    ASSERT_TRUE(BriskenZipArchive::zipFolder(source, path("out.brisku"), &error)) << error.message.toStdString();
    const QString target = path("unpacked");
    ASSERT_TRUE(BriskenZipArchive::unzipToFolder(path("out.brisku"), target, &error)) << error.message.toStdString();

    EXPECT_EQ(readAll(target + "/database.db3"), readAll(source + "/database.db3"));
    EXPECT_EQ(readAll(target + "/Maps/Plan 1.png"), readAll(source + "/Maps/Plan 1.png"));
    EXPECT_EQ(readAll(target + "/Maps/Zone \xc3\xa4.pdf"), QByteArray("%PDF-1.4"));
    EXPECT_TRUE(QFileInfo(target + "/Maps/empty").isDir());
    // Nothing but the archive is left beside the target.
    EXPECT_EQ(QDir(dir.path()).entryList(QDir::Files | QDir::Hidden), QStringList { "out.brisku" });
}

TEST_F(ZipFixture, EmptyFolderGivesAnEmptyArchive)
{
    // Having nothing to pack is a success, and the archive without entries must open again, unlike
    // the junk file in the last test.
    ASSERT_TRUE(QDir().mkpath(path("nothing")));
    BriskenError error;
    ASSERT_TRUE(BriskenZipArchive::zipFolder(path("nothing"), path("empty.zip"), &error));
    EXPECT_TRUE(BriskenZipArchive::unzipToFolder(path("empty.zip"), path("out"), &error)) << error.message.toStdString();
}

TEST_F(ZipFixture, FailedZipLeavesTheOldTargetUntouched)
{
    ASSERT_TRUE(writeAll(path("project.brisku"), "old content"));
    BriskenError error;
    EXPECT_FALSE(BriskenZipArchive::zipFolder(path("missing-folder"), path("project.brisku"), &error));
    EXPECT_FALSE(error.message.isEmpty());
    EXPECT_EQ(readAll(path("project.brisku")), QByteArray("old content"));

    // A folder with a file that cannot be read fails while archiving: the target stays as well.
    ASSERT_TRUE(QDir().mkpath(path("src")));
    ASSERT_TRUE(writeAll(path("src/secret"), "data"));
    // With all permissions gone the file is still listed in its folder but cannot be opened, so
    // zipping fails after it has begun.
    QFile::setPermissions(path("src/secret"), QFileDevice::Permissions());
    // A privileged user such as root can open the file regardless; the failure cannot be brought
    // about then, and the checks are skipped.
    if (!QFile(path("src/secret")).open(QIODevice::ReadOnly)) {
        EXPECT_FALSE(BriskenZipArchive::zipFolder(path("src"), path("project.brisku"), &error));
        EXPECT_EQ(readAll(path("project.brisku")), QByteArray("old content"));
        // The names start with a dot, so QDir::Hidden is needed for a temporary file left behind
        // to be listed at all.
        EXPECT_EQ(QDir(dir.path()).entryList({ ".*.tmp" }, QDir::Files | QDir::Hidden), QStringList());
    }
}

TEST(ZipArchive, EntryNamesThatLeaveTheFolderAreUnsafe)
{
    struct Case {
        const char* name;
        bool safe;
    };
    // Two dots count only as a whole part of the path: a..b is an ordinary name, while
    // Maps/../../x goes down one folder and up two, ending above the target. Backslashes separate
    // parts as slashes do, and a drive letter or an empty name is refused.
    const Case cases[] = {
        { "database.db3", true }, { "Maps/Plan.png", true }, { "Maps/", true }, { "a..b/c", true },
        { "../x", false }, { "Maps/../../x", false }, { "/etc/passwd", false }, { "..", false },
        { "Maps\\..\\..\\x", false }, { "C:/x", false }, { "", false },
    };
    for (const Case& c : cases)
        EXPECT_EQ(BriskenZipArchive::isSafeEntryName(QString::fromUtf8(c.name)), c.safe) << c.name;
}

TEST_F(ZipFixture, CraftedArchivesAreRefusedBeforeAnythingIsWritten)
{
    struct Case {
        const char* label;
        std::vector<RawZipEntry> entries;
        qint64 code;
    };
    // The last case holds a single byte but declares 0x7fffffff, about 2 GiB, against the cap of 1
    // MiB passed below, so the declared size alone must be enough for a refusal.
    const std::vector<Case> cases = {
        { "climbing entry", { { "database.db3", "db" }, { "../escaped.txt", "evil" } }, BriskenZipArchive::kErrorUnsafeEntry },
        { "absolute entry", { { "/tmp/brisken-absolute.txt", "evil" } }, BriskenZipArchive::kErrorUnsafeEntry },
        { "link entry", { { "Maps/link", "/etc/passwd", true } }, BriskenZipArchive::kErrorUnsafeEntry },
        { "declared size over the cap", { { "database.db3", "db" }, { "big", "x", false, 0x7fffffff } }, BriskenZipArchive::kErrorTooLarge },
    };
    for (const Case& c : cases) {
        const QString zip = path(QString::fromUtf8(c.label) + ".zip");
        ASSERT_TRUE(writeAll(zip, rawZip(c.entries)));
        const QString target = path(QString::fromUtf8(c.label) + "-out");
        BriskenError error;
        EXPECT_FALSE(BriskenZipArchive::unzipToFolder(zip, target, &error, {}, 1024 * 1024)) << c.label;
        EXPECT_EQ(error.code, c.code) << c.label;
        EXPECT_FALSE(error.message.isEmpty()) << c.label;
        // In two of the cases this harmless entry comes before the bad one. Its absence shows that
        // the entries are all checked before the first is written.
        EXPECT_FALSE(QFileInfo::exists(target + "/database.db3")) << c.label;
        // The target lies directly in the test's folder, so ../escaped.txt would land here.
        EXPECT_FALSE(QFileInfo::exists(path("escaped.txt"))) << c.label;
    }
    EXPECT_FALSE(QFileInfo::exists("/tmp/brisken-absolute.txt"));
}

TEST_F(ZipFixture, AHandMadeArchiveOfSafeEntriesUnpacks)
{
    // Guards the fixture builder itself: the refusals above must be refusals of the entries.
    ASSERT_TRUE(writeAll(path("ok.zip"), rawZip({ { "database.db3", "db" }, { "Maps/a.png", "png" } })));
    BriskenError error;
    ASSERT_TRUE(BriskenZipArchive::unzipToFolder(path("ok.zip"), path("ok"), &error)) << error.message.toStdString();
    // No entry is given for Maps/ itself, so unpacking has to create the parent folder of a file.
    EXPECT_EQ(readAll(path("ok/Maps/a.png")), QByteArray("png"));
}

TEST_F(ZipFixture, NotAZipAndCancelAreErrors)
{
    ASSERT_TRUE(writeAll(path("junk.brisku"), "this is not a zip file at all"));
    BriskenError error;
    EXPECT_FALSE(BriskenZipArchive::unzipToFolder(path("junk.brisku"), path("junk"), &error));
    EXPECT_EQ(error.code, BriskenZipArchive::kErrorOpen);

    ASSERT_TRUE(writeAll(path("ok.zip"), rawZip({ { "database.db3", "db" } })));
    // The callback asks to stop whenever it is called. The archive itself is sound, so the failure
    // can come only from the cancelling.
    EXPECT_FALSE(BriskenZipArchive::unzipToFolder(path("ok.zip"), path("cancelled"), &error, [] { return true; }));
    // The same error object still held kErrorOpen from the junk file, so the second failure must
    // replace the code.
    EXPECT_EQ(error.code, BriskenZipArchive::kErrorCanceled);
}
