// Saving and opening project containers, refusals of damaged or hostile files, and autosave.
#include "StorageTestSupport.h"

#include "BriskenKeyedArchiver.h"
#include "BriskenKeyedUnarchiver.h"
#include "BriskenPredictiveProjectData.h"
#include "BriskenLocalization.h"
#include "BriskenStorageSupport.h"

#include "TestWait.h"

#include <gtest/gtest.h>

#include <QDir>
#include <QFileInfo>
#include <atomic>
#include <future>
#include <cerrno>
#include <cmath>
#include <cstring>
#include <limits>
#include <thread>
#include <unistd.h>

using namespace storagetest;

namespace {

struct ContainerFixture : ::testing::Test {
    QTemporaryDir dir;
    QString container;

    void SetUp() override
    {
        container = dir.filePath("survey.brisku");
        auto project = trickyProject();
        ASSERT_TRUE(project->saveProjectToPath(container)) << project->lastErrStr().toStdString();
    }

    // Unpacks the container, lets `edit` change the folder, and packs it again.
    void rewrite(const std::function<void(const QString& folder, BriskenSqliteDatabase& db)>& edit)
    {
        const QString folder = unpack(container, dir.path());
        ASSERT_FALSE(folder.isEmpty());
        {
            BriskenSqliteDatabase db;
            ASSERT_TRUE(db.open(folder + "/database.db3"));
            edit(folder, db);
        }
        BriskenError error;
        ASSERT_TRUE(BriskenZipArchive::zipFolder(folder, container, &error));
        QDir(folder).removeRecursively();
    }

    void execute(BriskenSqliteDatabase& db, const char* sql)
    {
        ASSERT_TRUE(db.exec(sql)) << db.errorMessage().toStdString();
    }

    // Folders a load or save may leave in the application-support folder.
    static QStringList workFolders()
    {
        return QDir(appSupportPath()).entryList(QDir::Dirs | QDir::NoDotAndDotDot);
    }
};

} // namespace

TEST_F(ContainerFixture, OpenReadsBackWhatWasSavedAndCleansUp)
{
    auto project = BriskenSurveyProjectData::create();
    ASSERT_TRUE(project->loadProjectFromFileOnPath(container)) << project->lastErrStr().toStdString();
    EXPECT_EQ(project->projectName(), "Office'North'");
    EXPECT_EQ(project->projectDescription(), "two\nlines");
    EXPECT_EQ(project->projectGuid(), "PROJECT-GUID");
    EXPECT_EQ(project->timeCreated(), utc(2024, 3, 1, 8, 0, 0));
    EXPECT_EQ(project->projectPath(), container);
    EXPECT_EQ(project->savedName(), project->projectName());
    EXPECT_EQ(project->aliasForBSSID("AA:BB:CC:00:00:01"), "Lobby AP");
    EXPECT_FALSE(project->needResave());

    const auto zone = project->zoneWithName("Ground");
    ASSERT_TRUE(zone);
    EXPECT_DOUBLE_EQ(zone->scale(), 25.0);
    EXPECT_EQ(zone->mapGuid(), "MAP-Ground");
    ASSERT_TRUE(zone->cropPaths());
    ASSERT_EQ(zone->cropPaths()->size(), 1);
    EXPECT_EQ(zone->cropPaths()->first()->pointsCount(), 3);
    EXPECT_TRUE(zone->cropPaths()->first()->isClosed());

    const auto snapshot = zone->snapshotWithName("Walk");
    ASSERT_TRUE(snapshot);
    EXPECT_TRUE(snapshot->isActiveScanOnlyConnected());
    EXPECT_EQ(snapshot->pointsCount(), 3u);
    const auto first = snapshot->dataPointsForPathWithNum(0)->front();
    const auto scan = std::dynamic_pointer_cast<WSWlanScanResult>(first->value());
    ASSERT_TRUE(scan);
    ASSERT_EQ(scan->scanResultArray().size(), 2u);
    EXPECT_EQ(scan->scanResultArray()[0]->downloadSpeed(), 12500000.0);
    EXPECT_EQ(scan->scanResultArray()[0]->uploadSpeed(), std::nullopt);
    EXPECT_EQ(scan->scanResultArray()[0]->frequencyWidth(), 320u);
    EXPECT_EQ(scan->scanResultArray()[1]->rssi(), -96.0);
    EXPECT_EQ(scan->scanResultArray()[1]->ssid(), "Quote's");
    EXPECT_EQ(scan->scanDate(), utc(2024, 3, 1, 10, 0, 0));

    // The reader stamps nothing: the stored modification time survives the rebuilding.
    auto again = BriskenSurveyProjectData::create();
    ASSERT_TRUE(again->loadProjectFromFileOnPath(container));
    EXPECT_EQ(again->timeModified(), project->timeModified());
    EXPECT_EQ(workFolders(), QStringList());
}

TEST_F(ContainerFixture, ExtensionDecidesAndIsComparedInLowerCase)
{
    const QString upper = dir.filePath("SURVEY.BRISKU");
    ASSERT_TRUE(QFile::copy(container, upper));
    auto project = BriskenSurveyProjectData::create();
    EXPECT_TRUE(project->loadProjectFromFileOnPath(upper)) << project->lastErrStr().toStdString();

    const QString zip = dir.filePath("survey.zip");
    ASSERT_TRUE(QFile::copy(container, zip));
    auto other = BriskenSurveyProjectData::create();
    other->setLastErrStr("before");
    EXPECT_FALSE(other->loadProjectFromFileOnPath(zip));
    EXPECT_EQ(other->lastErrStr(), "before");
    EXPECT_TRUE(other->lastOpenedDate().isValid());
}

TEST_F(ContainerFixture, UnreadableOldDocumentsSayWhyAndAreNeverWritten)
{
    // An old document goes to the old-document import, whose own reason is shown, not the
    // container's "incorrect project file".
    const QString old = dir.filePath("survey.BRISKD");
    ASSERT_TRUE(writeAll(old, "older document bytes"));
    auto project = BriskenSurveyProjectData::create();
    EXPECT_FALSE(project->loadProjectFromFileOnPath(old));
    EXPECT_TRUE(project->lastErrStr().contains("old survey document")) << project->lastErrStr().toStdString();
    EXPECT_FALSE(project->lastErrStr().contains(BriskenStorageSupport::unsupportedProjectFileText()));
    EXPECT_TRUE(QFileInfo::exists(old));
}

TEST_F(ContainerFixture, ACancelledLoadReportsNothingAndLeavesNoFolder)
{
    auto project = BriskenSurveyProjectData::create();
    project->setLastErrStr("stale");
    project->cancelLoadProject();
    EXPECT_FALSE(project->loadUniversalProjectFromPath(container));
    EXPECT_TRUE(project->lastErrStr().isNull());
    EXPECT_EQ(workFolders(), QStringList());

    // Cancelled while the database is read (the unpacked folder is read directly).
    const QString folder = unpack(container, dir.path());
    auto reading = BriskenSurveyProjectData::create();
    reading->cancelLoadProject();
    EXPECT_FALSE(reading->loadProjectFromPath(folder));
    EXPECT_TRUE(reading->lastErrStr().isNull());
}

TEST_F(ContainerFixture, RefusedDatabasesSayWhy)
{
    struct Case {
        const char* label;
        std::function<void(ContainerFixture&, const QString&, BriskenSqliteDatabase&)> edit;
        QString expected;
    };
    const QString scaleText = BriskenStorageSupport::unsupportedProjectFileText();
    const std::vector<Case> cases = {
        { "newer version", [](auto& f, auto&, auto& db) { f.execute(db, "UPDATE SurveyData SET Version = 7"); },
          "Unsupported project version" },
        { "scale 0", [](auto& f, auto&, auto& db) { f.execute(db, "UPDATE Zones SET Scale = 0"); }, scaleText + "\n(scale = 0)" },
        { "negative scale", [](auto& f, auto&, auto& db) { f.execute(db, "UPDATE Zones SET Scale = -2.5"); },
          scaleText + "\n(scale = -2.5)" },
        { "infinite scale", [](auto& f, auto&, auto& db) { f.execute(db, "UPDATE Zones SET Scale = 1e999"); },
          scaleText + "\n(scale = inf)" },
        { "missing map", [](auto&, const QString& folder, auto&) { QFile::remove(folder + "/Maps/Ground.png"); },
          "No zone map image for zone Ground" },
        { "map outside the container folder",
          [](auto& f, const QString& folder, auto& db) {
              // A real image waits two levels up; the name must not reach it.
              QFile::copy(folder + "/Maps/Ground.png", QFileInfo(folder).absolutePath() + "/x.png");
              QFile::remove(folder + "/Maps/Ground.png");
              f.execute(db, "UPDATE Maps SET OriginalName = '../../x.png', PngName = '../x.png'");
          },
          "No zone map image for zone Ground" },
        { "absolute map path",
          [](auto& f, const QString& folder, auto& db) {
              QFile::copy(folder + "/Maps/Ground.png", "/tmp/brisken-storage-absolute.png");
              QFile::remove(folder + "/Maps/Ground.png");
              f.execute(db, "UPDATE Maps SET OriginalName = '/tmp/brisken-storage-absolute.png', PngName = NULL");
          },
          "No zone map image for zone Ground" },
    };
    const QByteArray pristine = readAll(container);
    for (const Case& c : cases) {
        ASSERT_TRUE(writeAll(container, pristine));
        rewrite([&](const QString& folder, BriskenSqliteDatabase& db) { c.edit(*this, folder, db); });
        auto project = BriskenSurveyProjectData::create();
        EXPECT_FALSE(project->loadProjectFromFileOnPath(container)) << c.label;
        EXPECT_EQ(project->lastErrStr(), c.expected) << c.label;
        if (QString(c.label) == "newer version") {
            EXPECT_EQ(project->projectVersion(), 7u);
        }
    }
    QFile::remove("/tmp/brisken-storage-absolute.png");
    EXPECT_EQ(workFolders(), QStringList());
}

TEST_F(ContainerFixture, ContainersWithEntriesOutsideTheirFolderAreRefused)
{
    const QString hostile = dir.filePath("hostile.brisku");
    ASSERT_TRUE(writeAll(hostile, rawZip({ { "database.db3", readAll(unpack(container, dir.path()) + "/database.db3") },
                                           { "../../escaped.txt", "evil" } })));
    auto project = BriskenSurveyProjectData::create();
    EXPECT_FALSE(project->loadProjectFromFileOnPath(hostile));
    EXPECT_FALSE(project->lastErrStr().isEmpty());
    EXPECT_FALSE(QFileInfo::exists(QDir(appSupportPath()).filePath("../escaped.txt")));
    EXPECT_FALSE(QFileInfo::exists(QDir(appSupportPath()).filePath("../../escaped.txt")));
    EXPECT_EQ(workFolders(), QStringList());
}

TEST_F(ContainerFixture, CraftedPathNumbersCannotAskForMillionsOfPaths)
{
    rewrite([this](const QString&, BriskenSqliteDatabase& db) {
        execute(db, "UPDATE ScanPoints SET SnapPathNum = 2000000000 WHERE _id = 2");
        execute(db, "UPDATE ScanPoints SET SnapPathNum = -1 WHERE _id = 3");
        execute(db, "INSERT INTO PathPoints (x, y, ZoneId, PathNum) VALUES (1, 1, 1, 1099511627776), (2, 2, 1, -4)");
    });
    auto project = BriskenSurveyProjectData::create();
    ASSERT_TRUE(project->loadProjectFromFileOnPath(container)) << project->lastErrStr().toStdString();
    const auto zone = project->zoneWithName("Ground");
    const auto snapshot = zone->snapshotWithName("Walk");
    EXPECT_EQ(snapshot->pathsCount(), 1u);
    EXPECT_EQ(snapshot->pointsCount(), 1u);
    // Crop rows numbered past anything the file's rows could fill are damage, like the negative
    // one: both are dropped, and only the saved outline comes back.
    ASSERT_TRUE(zone->cropPaths());
    EXPECT_EQ(zone->cropPaths()->size(), 1);
}

TEST_F(ContainerFixture, AFailedSaveLeavesTheOldFileByteForByte)
{
    const QByteArray before = readAll(container);
    auto project = trickyProject();
    auto broken = zone("Broken");
    broken->setMapImage(nullptr);
    project->buildings().first()->addZone(broken);
    EXPECT_FALSE(project->saveProjectToPath(container));
    EXPECT_FALSE(project->lastErrStr().isEmpty());
    EXPECT_EQ(readAll(container), before);
    EXPECT_EQ(QDir(dir.path()).entryList(QDir::Files | QDir::Hidden), QStringList { "survey.brisku" });
    EXPECT_EQ(workFolders(), QStringList());
}

TEST_F(ContainerFixture, SavingIntoAFolderThatCannotBeWrittenFailsFirst)
{
    auto missing = trickyProject();
    EXPECT_FALSE(missing->saveProjectToPath(dir.filePath("no/such/folder/p.brisku")));
    EXPECT_EQ(missing->lastErrStr(), QString::fromLocal8Bit(std::strerror(ENOENT)));
    EXPECT_EQ(workFolders(), QStringList());

    // A folder without write permission binds every user but the superuser (CI machines often run
    // as root), for whom the kernel's own folder, where nothing can be made, stands in; a file
    // standing where the folder should be binds everyone.
    const bool superuser = ::geteuid() == 0;
    const QString locked = dir.filePath("locked");
    ASSERT_TRUE(QDir().mkdir(locked));
    QFile::setPermissions(locked, QFileDevice::ReadOwner | QFileDevice::ExeOwner);
    const QString aFile = dir.filePath("a-file");
    {
        QFile file(aFile);
        ASSERT_TRUE(file.open(QIODevice::WriteOnly));
    }
    const struct {
        const char* what;
        QString path;
    } cases[] = {
        {"a folder without write permission", superuser ? QStringLiteral("/proc/p.brisku") : locked + "/p.brisku"},
        {"a file in place of the folder", aFile + "/p.brisku"},
    };
    for (const auto& c : cases) {
        auto project = trickyProject();
        EXPECT_FALSE(project->saveProjectToPath(c.path)) << c.what;
        EXPECT_FALSE(project->lastErrStr().isEmpty()) << c.what;
        EXPECT_FALSE(QFileInfo::exists(c.path)) << c.what;
        EXPECT_EQ(workFolders(), QStringList()) << c.what;
    }
    QFile::setPermissions(locked, QFileDevice::ReadOwner | QFileDevice::WriteOwner | QFileDevice::ExeOwner);
}

TEST_F(ContainerFixture, SavesOfOneFileFromSeveralThreadsNeverMix)
{
    std::vector<std::thread> threads;
    std::atomic<int> failures { 0 };
    for (int i = 0; i < 4; ++i) {
        threads.emplace_back([&, i] {
            auto project = trickyProject();
            project->setProjectName(QStringLiteral("Writer %1").arg(i));
            if (!project->saveProjectToPath(container))
                ++failures;
        });
    }
    for (auto& thread : threads)
        thread.join();
    EXPECT_EQ(failures.load(), 0);
    auto project = BriskenSurveyProjectData::create();
    ASSERT_TRUE(project->loadProjectFromFileOnPath(container)) << project->lastErrStr().toStdString();
    EXPECT_TRUE(project->projectName().startsWith("Writer "));
    EXPECT_EQ(project->zoneWithName("Ground")->snapshotWithName("Walk")->pointsCount(), 3u);
    EXPECT_EQ(workFolders(), QStringList());
}

TEST(ProjectAutosave, RestoresWhatWasSavedAndNothingElse)
{
    BriskenSurveyProjectData::removeAutosaveFile();
    EXPECT_EQ(BriskenSurveyProjectData::restoreTempProject(), nullptr);

    auto project = trickyProject();
    ASSERT_TRUE(project->saveCurrentState());
    auto restored = BriskenSurveyProjectData::restoreTempProject();
    ASSERT_TRUE(restored);
    EXPECT_EQ(restored->projectName(), project->projectName());
    EXPECT_EQ(restored->timeCreated(), project->timeCreated());
    EXPECT_EQ(restored->zonesNames(), project->zonesNames());
    EXPECT_EQ(restored->zoneWithName("Ground")->snapshotWithName("Walk")->pointsCount(), 3u);

    // The background form: encoded and written on the writer, complete when read.
    project->setProjectName("Renamed later");
    project->saveCurrentStateInBackground(true);
    EXPECT_EQ(BriskenSurveyProjectData::restoreTempProject()->projectName(), "Renamed later");

    ASSERT_TRUE(writeAll(BriskenSurveyProjectData::autosaveProjectPath(), "not an archive"));
    EXPECT_EQ(BriskenSurveyProjectData::restoreTempProject(), nullptr);

    BriskenSurveyProjectData::removeAutosaveFile();
    EXPECT_FALSE(QFileInfo::exists(BriskenSurveyProjectData::autosaveProjectPath()));
    EXPECT_EQ(BriskenSurveyProjectData::restoreTempProject(), nullptr);
}

// Writes and removals queue behind each other on one writer: while the writer is held, two
// writes and a removal wait; released, the removal comes last and no file is left, and of two
// later writes the later state is the one on disk.
TEST(ProjectAutosave, WritesAndRemovalsLandInTheOrderAsked)
{
    BriskenSurveyProjectData::removeAutosaveFile();
    std::promise<void> gate;
    std::shared_future<void> opened = gate.get_future().share();
    std::atomic<int> held { 0 };
    BriskenSurveyProjectData::setAutosaveWriterHookForTesting([opened, &held] {
        held++;
        opened.wait();
    });

    auto project = trickyProject();
    project->setProjectName("First");
    const std::shared_future<bool> first = project->saveCurrentStateInBackground();
    project->setProjectName("Second");
    const std::shared_future<bool> second = project->saveCurrentStateInBackground();
    const std::shared_future<bool> removal = BriskenSurveyProjectData::removeAutosaveFileInBackground();
    ASSERT_TRUE(brisken_test::waitUntil([&] { return held.load() == 1; }));
    EXPECT_NE(removal.wait_for(std::chrono::seconds(0)), std::future_status::ready);
    gate.set_value();

    EXPECT_TRUE(first.get());
    EXPECT_TRUE(second.get());
    EXPECT_TRUE(removal.get());
    EXPECT_FALSE(QFileInfo::exists(BriskenSurveyProjectData::autosaveProjectPath()));
    BriskenSurveyProjectData::setAutosaveWriterHookForTesting({});

    project->setProjectName("Third");
    project->saveCurrentStateInBackground();
    project->setProjectName("Fourth");
    ASSERT_TRUE(project->saveCurrentStateInBackground().get());
    EXPECT_EQ(BriskenSurveyProjectData::restoreTempProject()->projectName(), "Fourth");
    BriskenSurveyProjectData::removeAutosaveFile();
}

// The caller hands the writer the project, not an archive of it: the archive is made when the
// writer gets to it (the main thread does not pause for it), so it holds what the project holds
// then, and a project its owner dropped meanwhile is still written whole.
TEST(ProjectAutosave, TheWriterEncodesTheProjectWhenItGetsToIt)
{
    BriskenSurveyProjectData::removeAutosaveFile();
    std::promise<void> gate;
    std::shared_future<void> opened = gate.get_future().share();
    std::atomic<int> held { 0 };
    BriskenSurveyProjectData::setAutosaveWriterHookForTesting([opened, &held] {
        held++;
        opened.wait();
    });
    auto project = trickyProject();
    project->setProjectName("Asked");
    const std::shared_future<bool> answer = project->saveCurrentStateInBackground();
    ASSERT_TRUE(brisken_test::waitUntil([&] { return held.load() == 1; }));
    project->setProjectName("Edited while queued");
    project.reset();
    gate.set_value();
    EXPECT_TRUE(answer.get());
    BriskenSurveyProjectData::setAutosaveWriterHookForTesting({});
    const auto restored = BriskenSurveyProjectData::restoreTempProject();
    ASSERT_TRUE(restored);
    EXPECT_EQ(restored->projectName(), "Edited while queued");
    EXPECT_EQ(restored->zoneWithName("Ground")->snapshotWithName("Walk")->pointsCount(), 3u);
    BriskenSurveyProjectData::removeAutosaveFile();
}

// A write that cannot reach the disk says so, and the next one does not carry the failure.
TEST(ProjectAutosave, AFailedWriteAnswersFalse)
{
    BriskenSurveyProjectData::removeAutosaveFile();
    const QString path = BriskenSurveyProjectData::autosaveProjectPath();
    // A folder where the file should be: the rename over it fails.
    ASSERT_TRUE(QDir().mkpath(path + "/in-the-way"));
    auto project = trickyProject();
    EXPECT_FALSE(project->saveCurrentStateInBackground().get());
    EXPECT_FALSE(project->saveCurrentState());
    ASSERT_TRUE(QDir(path).removeRecursively());
    EXPECT_TRUE(project->saveCurrentStateInBackground().get());
    EXPECT_TRUE(QFileInfo(path).isFile());
    BriskenSurveyProjectData::removeAutosaveFile();
}

// An autosave whose SSIDs, BSSIDs and level name all refer to one shared long text: each entry
// has a known largest size, so the file is refused at the first one instead of the text being
// carried into every network. Texts at their bound still restore.
TEST(ProjectAutosave, TextsPastTheirBoundRefuseTheFile)
{
    const QString shared(1 << 20, QLatin1Char('A'));
    struct Case {
        const char* name;
        QString ssid, bssid, zoneName;
        const char* refusedKey; // nullptr: restores
    };
    const Case cases[] = {
        { "all shared", shared, shared, shared, "" },
        { "long SSID", shared, "AA:BB:CC:00:00:01", "Ground", "\"ssid\"" },
        { "long BSSID", "Guest", shared, "Ground", "\"bssid\"" },
        { "long level name", "Guest", "AA:BB:CC:00:00:01", shared, "\"name\"" },
        { "BSSID one past", "Guest", "AA:BB:CC:00:00:01:", "Ground", "\"bssid\"" },
        { "at every bound", QString(128, QLatin1Char('s')), "AA:BB:CC:00:00:01", QString(255, QLatin1Char('n')), nullptr },
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        auto project = BriskenSurveyProjectData::create();
        project->setProjectName(QStringLiteral("Generated"));
        auto level = zone(c.zoneName);
        project->addZone(level);
        auto snapshot = BriskenSurveyZoneSnapshot::create();
        snapshot->setName(QStringLiteral("Walk"));
        level->addSnapshot(snapshot);
        for (int i = 0; i < 20; ++i) {
            auto n = network(QStringLiteral("AA:BB:CC:00:00:01"), QStringLiteral("x"), -50.0, 6);
            n->setSsid(c.ssid);
            n->setBssid(c.bssid);
            snapshot->addScanPointToPathWithNum(scanPoint(0.5 + 0.1 * i, 0.5, { n }, utc(2024, 3, 1, 10, i, 0)), 0, false);
        }
        ASSERT_TRUE(project->saveCurrentState());
        const auto restored = BriskenSurveyProjectData::restoreTempProject();
        if (!c.refusedKey) {
            ASSERT_TRUE(restored);
            EXPECT_EQ(restored->zonesNames(), QStringList { c.zoneName });
            continue;
        }
        EXPECT_EQ(restored, nullptr);
        // The reader says which entry is too long.
        QFile file(BriskenSurveyProjectData::autosaveProjectPath());
        ASSERT_TRUE(file.open(QIODevice::ReadOnly));
        BriskenError error;
        EXPECT_FALSE(BriskenKeyedUnarchiver::unarchiveRootObject(file.readAll(), BriskenPredictiveProjectData::archiveAllowList(), &error));
        EXPECT_TRUE(error.message.contains(QLatin1String(c.refusedKey))) << error.message.toStdString();
        EXPECT_TRUE(error.message.contains(QLatin1String("the file is damaged"))) << error.message.toStdString();
    }
    BriskenSurveyProjectData::removeAutosaveFile();
}

TEST(ProjectAutosave, ArchiveWhoseRootIsNotAListIsIgnored)
{
    auto project = trickyProject();
    ASSERT_TRUE(writeAll(BriskenSurveyProjectData::autosaveProjectPath(), BriskenKeyedArchiver::archivedDataWithRootObject(project)));
    EXPECT_EQ(BriskenSurveyProjectData::restoreTempProject(), nullptr);
    BriskenSurveyProjectData::removeAutosaveFile();
}

TEST(ProjectPaths, FoldersLiveUnderApplicationSupport)
{
    const QString base = appSupportPath();
    EXPECT_EQ(BriskenSurveyProjectData::tempProjectPath(), QDir(base).filePath("tmpProj"));
    EXPECT_EQ(BriskenSurveyProjectData::autosaveProjectPath(), QDir(base).filePath("autoProj"));
    EXPECT_EQ(BriskenSurveyProjectData::surveyProjectsFolder(), QDir(base).filePath("SurveyProjects"));
    const QString unique = BriskenSurveyProjectData::uniqueProjectPath();
    EXPECT_TRUE(unique.startsWith(QDir(base).filePath("SurveyProjects/")));
    EXPECT_TRUE(unique.endsWith(".brisku"));
    EXPECT_TRUE(QFileInfo(BriskenSurveyProjectData::surveyProjectsFolder()).isDir());
    EXPECT_NE(BriskenSurveyProjectData::uniqueTempProjectPath(), BriskenSurveyProjectData::uniqueTempProjectPath());
}

TEST(ProjectMapImages, ZoneMapCopiesAreLookedUpByName)
{
    auto project = trickyProject();
    EXPECT_EQ(project->mapImageForZoneWithName(QString()), nullptr);
    EXPECT_EQ(project->mapImageForZoneWithName("Nowhere"), nullptr);
    const auto copy = project->mapImageForZoneWithName("Ground");
    ASSERT_TRUE(copy);
    EXPECT_NE(copy, project->zoneWithName("Ground")->mapImage());
    EXPECT_EQ(copy->pixelSize(), QSize(64, 48));
}
