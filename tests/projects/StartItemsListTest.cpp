/*
 * Exercises the stored list of projects at two levels: the plain reader and writer of the list
 * file, then the live list on top of it. The live tests write project files to disk, load a list,
 * change it, and compare the list in memory, the file behind it and the project files. A second
 * ORStartItemsFile on the same path plays another process, and a second ORStartItemsList plays a
 * restart. Each test calls load() before it changes a list, and that step prunes missing projects,
 * cleans old entries and picks up samples.
 */
#include "ProjectsTestSupport.h"

#include "projects/ORProjectBackups.h"
#include "projects/ORStartItemsFile.h"
#include "projects/ORStartItemsList.h"
#include "OptionalInputs.h"

#include <QProcess>
#include <QSaveFile>
#include <QStandardPaths>

#include <atomic>
#include <future>
#include <thread>

using namespace projects_test;
namespace K = ORStartItem;

namespace {

// Whole seconds, so a date comes back from the list file exactly as written; a fraction would be
// rounded there. The 30 seconds make a loss of the seconds visible.
QDateTime listDate(int y, int mo, int d, int h = 12)
{
    return QDateTime(QDate(y, mo, d), QTime(h, 0, 30), Qt::UTC);
}

// Builds an item whose values are awkward to store: curly quotes, a line break, an ampersand and
// angle brackets that XML must escape, dates before and after 2001, one flag that is false, and
// nested lists and a nested map. The paths need not exist, since only the file layer sees this
// item.
QVariantMap fullItem()
{
    QVariantMap item;
    item[K::kProjectPath] = QStringLiteral("/data/Office.brisku");
    item[K::kProjectName] = QStringLiteral("Office “North”");
    item[K::kProjectDescription] = QStringLiteral("two\nlines & <tags>");
    item[K::kProjectDate] = listDate(2001, 1, 1, 0);
    item[K::kProjectModifiedDate] = listDate(2024, 3, 2);
    item[K::kProjectLastOpenDate] = listDate(1999, 12, 31);
    item[K::kProjectZonesNames] = QVariantList {QStringLiteral("Lobby"), QStringLiteral("Roof")};
    item[K::kProjectBuildingsNames] = QVariantList {QStringLiteral("Main")};
    item[K::kProjectThumbnailPath] = QStringLiteral("/data/T.png");
    item[K::kProjectType] = qint64(1);
    item[K::kProjectFavorites] = true;
    item[K::kProjectHasMapGuid] = false;
    item[K::kProjectSkipUpdateVersion] = qint64(12);
    item[K::kProjectSkipShowAddBandHint] = true;
    item[K::kProjectLastActiveZoneName] = QStringLiteral("Roof");
    item[K::kProjectActiveSnapshotsByZoneName] = QVariantMap {{QStringLiteral("Roof"), QStringLiteral("#2")}};
    item[K::kBackupPath] = QStringLiteral("/docs/Office.briskp");
    return item;
}

// The path the live list itself uses, so a test can read or replace the file behind the list's
// back.
QString listFile()
{
    return appSupportPath() + QStringLiteral("/startItems.plist");
}

} // namespace

TEST(StartItemsFile, RoundTripOfAllKeysAlsoThroughPlistutil)
{
    const QString folder = brisken_test::makeTempFolder(QStringLiteral("list"));
    ORStartItemsFile file(folder + QStringLiteral("/startItems.plist"));
    const QVariantList items {fullItem()};
    // Equal key strings would overwrite each other in the map, so a count of 17 proves that the 17
    // assignments use distinct keys.
    ASSERT_EQ(fullItem().size(), 17);
    // The XML form keeps dates to the second.
    ORStartItemsFile rounded(folder + QStringLiteral("/rounded.plist"));
    QVariantMap fine = fullItem();
    // The fraction is rounded, not cut off: 10:00:00.700 must come back as 10:00:01.
    fine[K::kProjectDate] = QDateTime(QDate(2000, 6, 1), QTime(10, 0, 0, 700), Qt::UTC);
    ASSERT_TRUE(rounded.write({fine}));
    EXPECT_EQ(rounded.read()->first().toMap().value(K::kProjectDate).toDateTime(),
              QDateTime(QDate(2000, 6, 1), QTime(10, 0, 1), Qt::UTC));
    ASSERT_TRUE(file.write(items));
    auto back = file.read();
    ASSERT_TRUE(back);
    // Compares the whole nested value, so a lost key or a changed entry in an inner list fails
    // here too.
    EXPECT_EQ(*back, items);

    // The tool is optional. The direct round trip above has already been checked when it is
    // absent.
    const QString tool = QStandardPaths::findExecutable(QStringLiteral("plistutil"));
    if (tool.isEmpty())
        BRISKEN_SKIP_WITHOUT_INPUT("plistutil is not installed");
    // Another reader's view: binary and back to XML, then read again.
    const QString binary = folder + QStringLiteral("/binary.plist");
    const QString again = folder + QStringLiteral("/again.plist");
    // QProcess::execute waits for the tool to finish and gives a negative result if it cannot
    // start or crashes, so asserting 0 stops the test before it reads an output that was not
    // produced.
    ASSERT_EQ(QProcess::execute(tool, {QStringLiteral("-i"), file.path(), QStringLiteral("-o"), binary}), 0);
    ASSERT_EQ(QProcess::execute(tool, {QStringLiteral("-i"), binary, QStringLiteral("-o"), again}), 0);
    ORStartItemsFile other(again);
    auto viaTool = other.read();
    ASSERT_TRUE(viaTool);
    EXPECT_EQ(*viaTool, items);
}

// Separates two outcomes of read(): a file that is no list at all gives no value, while a list
// with foreign entries is still read and only those entries are dropped. In the last case the
// string goes and the dictionary stays, which leaves a count of 1.
TEST(StartItemsFile, RefusesWhatIsNotAListOfItems)
{
    const QString folder = brisken_test::makeTempFolder(QStringLiteral("hostile"));
    struct Case {
        const char* what;
        QByteArray bytes;
        bool readable;
        qsizetype count;
    };
    // Padding of kMaxFileSize spaces plus the tags puts the file over the limit. Spaces between
    // tags are harmless in XML, so the size is the only reason to refuse it.
    QByteArray huge = "<?xml version=\"1.0\"?><plist version=\"1.0\"><array>";
    huge += QByteArray(ORStartItemsFile::kMaxFileSize, ' ');
    huge += "</array></plist>";
    const Case cases[] = {
        {"oversized", huge, false, 0},
        {"garbage", "not a list", false, 0},
        {"a dictionary", "<?xml version=\"1.0\"?><plist version=\"1.0\"><dict/></plist>", false, 0},
        {"strings among items",
         "<?xml version=\"1.0\"?><plist version=\"1.0\"><array><string>x</string><dict><key>ProjectName</key>"
         "<string>A</string></dict></array></plist>",
         true, 1},
    };
    for (const Case& c : cases) {
        // The case's description doubles as its file name, so each case gets a file of its own.
        const QString path = folder + QStringLiteral("/") + QLatin1String(c.what) + QStringLiteral(".plist");
        QFile out(path);
        ASSERT_TRUE(out.open(QIODevice::WriteOnly));
        out.write(c.bytes);
        // Closing flushes the buffered bytes; the reader opens the path separately and could
        // otherwise find the file incomplete.
        out.close();
        ORStartItemsFile file(path);
        auto items = file.read();
        // The optional is tested before the count, because a refused file and a readable empty
        // list would both show zero items.
        EXPECT_EQ(bool(items), c.readable) << c.what;
        if (items) {
            EXPECT_EQ(items->size(), c.count) << c.what;
        }
    }
}

class StartItemsListTest : public ProjectsFixture {};

// Covers two ways of losing an entry. load() prunes projects that have vanished, along with
// thumbnails the application made, and removeItems() deletes on request. In both, paths taken from
// the list file must not lead to the deletion of a file elsewhere.
TEST_F(StartItemsListTest, VanishedProjectsArePrunedAndHostileEntriesDeleteNothingOutside)
{
    ORStartItemsList list;
    const QString kept = writeProject(file(QStringLiteral("kept.brisku")), QStringLiteral("Kept"), {QStringLiteral("A")});
    const QString gone = writeProject(file(QStringLiteral("gone.brisku")), QStringLiteral("Gone"), {QStringLiteral("B")});
    list.load();
    ASSERT_TRUE(list.addProjectFile(kept));
    ASSERT_TRUE(list.addProjectFile(gone));
    const QString goneThumbnail = list.itemForPath(gone)->value(K::kProjectThumbnailPath).toString();
    // Without this check, the later test that the thumbnail is gone would also pass if it had
    // never been made.
    ASSERT_TRUE(QFileInfo::exists(goneThumbnail));
    ASSERT_TRUE(QFile::remove(gone));

    // Another process lists a missing project whose thumbnail and backup are somebody's files.
    const QString victim = file(QStringLiteral("victim.txt"));
    QFile v(victim);
    ASSERT_TRUE(v.open(QIODevice::WriteOnly));
    v.write("precious");
    v.close();
    ORStartItemsFile other(listFile());
    // Appends to what is on disk, so the file holds three entries: the kept project, the removed
    // one and the foreign one. Only the first has a project file, hence the single item expected
    // after the reload.
    QVariantList onDisk = *other.read();
    onDisk.append(QVariantMap {{K::kProjectPath, file(QStringLiteral("missing.brisku"))},
                               {K::kProjectName, QStringLiteral("Evil")},
                               {K::kProjectThumbnailPath, victim},
                               {K::kBackupPath, victim}});
    ASSERT_TRUE(other.write(onDisk));

    // A fresh list has nothing in memory, so what it shows comes from load() reading the altered
    // file.
    ORStartItemsList restarted;
    restarted.load();
    ASSERT_EQ(restarted.items().size(), 1);
    EXPECT_EQ(K::path(restarted.items().first().toMap()), kept);
    EXPECT_FALSE(QFileInfo::exists(goneThumbnail));
    EXPECT_TRUE(QFileInfo::exists(victim));
    // Rewritten without the pruned items.
    EXPECT_EQ(ORStartItemsFile(listFile()).read()->size(), 1);

    // A removal confirmed by the user deletes the project, its thumbnail and backup, but never a
    // backup path pointing outside the backup folder.
    QVariantList withHostileBackup = restarted.items();
    // QVariantMap and QVariantList are values, so the changed copy has to be put back into the
    // list and handed over with setItems().
    QVariantMap item = withHostileBackup.first().toMap();
    const QString ownBackup = item.value(K::kBackupPath).toString();
    // Shows that a real backup was recorded before its path is swapped for the victim's.
    ASSERT_TRUE(QFileInfo::exists(ownBackup));
    item[K::kBackupPath] = victim;
    withHostileBackup[0] = item;
    restarted.setItems(withHostileBackup);
    // The result counts removed projects. The foreign backup path does not stop the removal; that
    // file is merely left alone.
    EXPECT_EQ(restarted.removeItems({kept}), 1);
    EXPECT_FALSE(QFileInfo::exists(kept));
    EXPECT_TRUE(QFileInfo::exists(victim));
}

// A project in the samples folder appears after load() without being added, and starts as a
// favourite. The calls that change or remove an ordinary project are then made on it, and its file
// must stay as it was.
TEST_F(StartItemsListTest, SamplesAreListedButNeverWrittenAndTheirPinsLiveInDefaults)
{
    const QString sample = writeProject(samples + QStringLiteral("/Tour.brisku"), QStringLiteral("Tour"), {QStringLiteral("Hall")});
    // Taken before the list sees the file, so that any later write to it shows up as a difference.
    const QByteArray sampleBytes = brisken_test::readAll(sample);
    ORStartItemsList list;
    list.load();
    ASSERT_EQ(list.items().size(), 1);
    QVariantMap item = list.items().first().toMap();
    EXPECT_TRUE(K::isFavorite(item));
    // The item is a copy made before this call, so the rename below asks the list for the current
    // entry. Its callback agrees to any suggestion, which rules out a declined prompt as the
    // reason the file stays the same.
    list.setFavorite(item, false);
    list.rename(*list.itemForPath(sample), QStringLiteral("Renamed"), [](const QString&) { return true; });
    // Neither in the list file nor changed on disk, and no backup.
    EXPECT_TRUE(ORStartItemsFile(listFile()).read()->isEmpty());
    EXPECT_EQ(brisken_test::readAll(sample), sampleBytes);
    // Not even the backup folder for this kind is created.
    EXPECT_FALSE(QFileInfo::exists(ORProjectBackups::folderForKind(0)));
    // Samples cannot be removed: the count is 0 and the file stays.
    EXPECT_EQ(list.removeItems({sample}), 0);
    EXPECT_TRUE(QFileInfo::exists(sample));

    ORStartItemsList restarted;
    restarted.load();
    ASSERT_EQ(restarted.items().size(), 1);
    // The list file has no entry for the sample, so the cleared pin must have been remembered
    // outside it.
    EXPECT_FALSE(K::isFavorite(restarted.items().first().toMap()));
}

// Covers entries whose building names are absent or of mixed types. load() must give both a proper
// list of names and save the result.
TEST_F(StartItemsListTest, OldItemsGetCleanBuildingNames)
{
    const QString project = writeProject(file(QStringLiteral("p.brisku")), QStringLiteral("P"), {QStringLiteral("Z")});
    ORStartItemsFile other(listFile());
    // No list has been loaded in this test yet, so the folder is made here before the file is
    // written.
    QDir().mkpath(appSupportPath());
    ASSERT_TRUE(other.write({QVariantMap {{K::kProjectPath, project}, {K::kProjectName, QStringLiteral("Without")}},
                             QVariantMap {{K::kProjectPath, project + QStringLiteral("x")}}}));
    // The second entry needs a real project file as well, or load() would prune it as missing.
    QFile::copy(project, project + QStringLiteral("x"));
    QVariantList onDisk = *other.read();
    QVariantMap dirty = onDisk[1].toMap();
    // Of these three, the empty string and the number are to be dropped and only "Main" kept.
    dirty[K::kProjectBuildingsNames] = QVariantList {QString(), qint64(3), QStringLiteral("Main")};
    onDisk[1] = dirty;
    ASSERT_TRUE(other.write(onDisk));

    ORStartItemsList list;
    list.load();
    // Reads the file rather than list.items(), because the cleaned names must reach the disk.
    const QVariantList items = *ORStartItemsFile(listFile()).read();
    ASSERT_EQ(items.size(), 2);
    EXPECT_EQ(items[0].toMap().value(K::kProjectBuildingsNames).toList(), QVariantList());
    // value() gives an empty list for an absent key too, so only contains() shows that the key was
    // added.
    EXPECT_TRUE(items[0].toMap().contains(K::kProjectBuildingsNames));
    EXPECT_EQ(items[1].toMap().value(K::kProjectBuildingsNames).toList(), QVariantList {QStringLiteral("Main")});
}

TEST_F(StartItemsListTest, WatcherReloadsOnceForAnotherWriterAndNeverForItsOwn)
{
    ORStartItemsList list;
    list.load();
    const QString a = writeProject(file(QStringLiteral("a.brisku")), QStringLiteral("A"), {QStringLiteral("Z")});
    list.addProjectFile(a);
    list.setFavorite(*list.itemForPath(a), true);
    // Change notices arrive through the event loop, so pending events must run before the count
    // says anything about the list's own writes.
    QCoreApplication::processEvents();
    EXPECT_EQ(list.externalReloadCount(), 0);

    // Three atomic replaces by another process: each is seen, so the watch survives replaces.
    for (int round = 1; round <= 3; ++round) {
        const QString name = QStringLiteral("Other %1").arg(round);
        // Starts from the list's current items, so the name is the only thing the other writer
        // changes.
        QVariantList items = list.items();
        QVariantMap item = items.first().toMap();
        item[K::kProjectName] = name;
        items[0] = item;
        // QSaveFile writes a temporary file and renames it over the target on commit. The path
        // then names a new file, which a watch tied to the old one would miss.
        QSaveFile out(listFile());
        ASSERT_TRUE(out.open(QIODevice::WriteOnly));
        out.write(ORStartItemsFile::toXml(items));
        ASSERT_TRUE(out.commit());
        ASSERT_TRUE(brisken_test::turnEventsUntil([&] { return K::name(list.items().first().toMap()) == name; })) << round;
        // An exact count: one replace may cause one reload, so after round 2 it is 2.
        EXPECT_EQ(list.externalReloadCount(), round);
        // Own writes after it cause nothing.
        list.setFavorite(list.items().first().toMap(), round % 2 == 0);
        // The pin starts out true and is set to false, true and false over the three rounds, so
        // each call is a real change that has to be written.
        QCoreApplication::processEvents();
        EXPECT_EQ(list.externalReloadCount(), round);
    }
}

TEST_F(StartItemsListTest, RenameChecksNamesOfTheKindAndWritesTheFile)
{
    ORStartItemsList list;
    list.load();
    const QString a = writeProject(file(QStringLiteral("a.brisku")), QStringLiteral("Office"), {});
    const QString b = writeProject(file(QStringLiteral("b.brisku")), QStringLiteral("Lab"), {});
    // Has the same name as the project above but is of kind 1, while the other two are of kind 0.
    const QString p = writeProject(file(QStringLiteral("p.briskp")), QStringLiteral("Lab"), {}, 1);
    list.addProjectFile(a);
    list.addProjectFile(b);
    list.addProjectFile(p);

    QStringList asked;
    // Records each suggestion and refuses it, so the list shows both what was offered and how
    // often the question came up.
    auto decline = [&](const QString& suggestion) {
        asked << suggestion;
        return false;
    };
    // Taken by another survey project: declined, nothing changes.
    QVariantMap item = list.rename(*list.itemForPath(a), QStringLiteral("lab"), decline);
    // "lab" collides with "Lab" although the case differs, and the suggestion keeps the spelling
    // as typed, with a number added.
    EXPECT_EQ(asked, QStringList {QStringLiteral("lab (2)")});
    EXPECT_EQ(K::name(item), QStringLiteral("Office"));
    // Reads the name from the project file, since a rename has to change or spare the file and the
    // list entry alike.
    EXPECT_EQ(BriskenSurveyProjectData::infoForProjectAtPath(a)->projectName(), QStringLiteral("Office"));
    // Its own name in other case, and spaces around: taken as typed.
    item = list.rename(item, QStringLiteral("  OFFICE\t"), decline);
    EXPECT_EQ(K::name(item), QStringLiteral("OFFICE"));
    EXPECT_EQ(BriskenSurveyProjectData::infoForProjectAtPath(a)->projectName(), QStringLiteral("OFFICE"));
    // Still the one earlier question: a project does not collide with its own name.
    EXPECT_EQ(asked.size(), 1);
    // Only spaces: unchanged.
    EXPECT_EQ(K::name(list.rename(item, QStringLiteral("   "), decline)), QStringLiteral("OFFICE"));
    // The backup followed the name.
    EXPECT_TRUE(item.value(K::kBackupPath).toString().endsWith(QStringLiteral("/SurveyProjects/OFFICE.brisku")));
    // The backup under the former name must go, or the project would have two.
    EXPECT_FALSE(QFileInfo::exists(ORProjectBackups::folderForKind(0) + QStringLiteral("/Office.brisku")));

    item = list.changeDescription(item, QStringLiteral("North wing"));
    EXPECT_EQ(item.value(K::kProjectDescription).toString(), QStringLiteral("North wing"));
    EXPECT_EQ(BriskenSurveyProjectData::infoForProjectAtPath(a)->projectDescription(), QStringLiteral("North wing"));
    // Equal bytes show that the backup was renewed after the description was written to the
    // project.
    EXPECT_EQ(brisken_test::readAll(item.value(K::kBackupPath).toString()), brisken_test::readAll(a));
}


// A start-up backup of a large project copies for a while; the window reads the list meanwhile
// (its project counts, its cards) and must not wait for the copy.
TEST_F(StartItemsListTest, ABackupBeingCopiedLeavesTheListFreeForReaders)
{
    ORStartItemsList list;
    list.load();
    const QString project = writeProject(file(QStringLiteral("stale.brisku")), QStringLiteral("Stale"), {QStringLiteral("Hall")});
    ASSERT_TRUE(list.addProjectFile(project));
    // Rewritten since its backup: the backup is stale.
    writeProject(project, QStringLiteral("Stale"), {QStringLiteral("Hall"), QStringLiteral("Yard")});
    // Makes sure there is work to do, as backupAll() is expected to report one backup below.
    ASSERT_TRUE(ORProjectBackups::isStale(*list.itemForPath(project)));

    // Two gates hold the copy half-way: the first tells the test that copying has begun, the
    // second keeps the copying thread waiting until the test lets it go.
    std::promise<void> copying;
    std::promise<void> release;
    std::shared_future<void> released = release.get_future().share();
    std::atomic<bool> first {true};
    ORProjectBackups::setCopyChunkObserver([&] {
        // The observer may be called again for later chunks, and a promise can be set only once.
        // The exchange lets just the first call signal and wait; the others pass straight through.
        if (first.exchange(false)) {
            copying.set_value();
            released.wait();
        }
    });
    std::thread backups([&] { EXPECT_EQ(list.backupAll(), 1); });
    const auto ceiling = std::chrono::duration_cast<std::chrono::milliseconds>(brisken_test::kEventCeiling);
    ASSERT_EQ(copying.get_future().wait_for(ceiling), std::future_status::ready);
    // Read from another thread, so that a reader left waiting is reported instead of hanging.
    auto reader = std::async(std::launch::async, [&] { return list.items().size(); });
    // The copy is still held at this point, so a reader that needs a lock kept during copying
    // would run into the time limit.
    EXPECT_EQ(reader.wait_for(ceiling), std::future_status::ready);
    // Must come before join(), because the backup thread is waiting for it and would never end.
    release.set_value();
    backups.join();
    // The observer refers to locals of this test, so it is taken out before they go, and only
    // after the thread using it has ended.
    ORProjectBackups::setCopyChunkObserver({});
    EXPECT_EQ(reader.get(), 1);

    const QVariantMap item = *list.itemForPath(project);
    EXPECT_FALSE(ORProjectBackups::isStale(item));
    auto info = BriskenSurveyProjectData::infoForProjectAtPath(item.value(K::kBackupPath).toString());
    ASSERT_TRUE(info);
    // The first version had one zone and the rewritten one has two, so 2 proves the backup holds
    // the new contents. Missing zone information counts as 0 and fails.
    EXPECT_EQ(info->zonesInfo().value_or(BriskenSurveyProjectInfo::ZoneInfoList{}).size(), 2);
}
