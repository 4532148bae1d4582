/*
 * Exercises the settings store, which answers reads from memory and keeps an INI file up to date
 * behind them, and at the end the alert presenter that replaces real dialogs in tests. The
 * settings cases all work on the one object from BriskenDefaults::standard(): they change it with
 * setValue or remove, then read it back, read the file's bytes, or reopen it so that the values
 * come from text again. synchronize() only asks for a write, so a case that looks for its change
 * in the file first calls synchronizeAndWait() or finishWriting(). Several cases compare against
 * QSettings, whose INI format the file has to match.
 */
#include "BriskenAlert.h"
#include "BriskenDefaults.h"
#include "TestSupport.h"

#include <gtest/gtest.h>

#include <QDir>
#include <QDateTime>
#include <QFile>
#include <QLockFile>
#include <QSettings>
#include <memory>
#include <thread>
#include <vector>

// Follows values through a full trip: set in memory, written to disk, dropped and parsed again
// with reload(), then removed.
TEST(BriskenDefaults, KeepsValuesInTheFileUnderTheTestHome)
{
    auto& defaults = BriskenDefaults::standard();
    defaults.setValue(QStringLiteral("scanSamplesCount"), 5);
    // Stored as text on purpose: integerForKey has to convert "2" to 2 below, just as it must for
    // numbers that come back from the file as text.
    defaults.setValue(QStringLiteral("BriskenLastState"), QStringLiteral("2"));
    // The wait matters, because the check for the file's existence looks at the disk and a write
    // still under way would make it fail by chance.
    defaults.synchronizeAndWait();

    // Qt takes the configuration folder from XDG_CONFIG_HOME on Unix, so this prefix shows that a
    // test run stays out of the settings of the user who starts it.
    EXPECT_TRUE(defaults.fileName().startsWith(QString::fromLocal8Bit(qgetenv("XDG_CONFIG_HOME"))));
    EXPECT_TRUE(QFile::exists(defaults.fileName()));

    defaults.reload();
    EXPECT_EQ(defaults.integerForKey(QStringLiteral("scanSamplesCount")), 5);
    EXPECT_EQ(defaults.integerForKey(QStringLiteral("BriskenLastState")), 2);
    // The second argument answers only for a key with no value; the two keys above must not fall
    // back to it.
    EXPECT_EQ(defaults.integerForKey(QStringLiteral("missingKey"), 7), 7);

    defaults.remove(QStringLiteral("scanSamplesCount"));
    EXPECT_FALSE(defaults.contains(QStringLiteral("scanSamplesCount")));
}

// Reads look first for a stored value and then for a registered one. Here the answers go 5201
// (registered), 5300 (stored), and 5201 again once the stored value is removed, so remove()
// uncovers the registered default instead of deleting it.
TEST(BriskenDefaults, RegisteredDefaultsAnswerUntilAValueIsWritten)
{
    auto& defaults = BriskenDefaults::standard();
    defaults.registerDefaults({{QStringLiteral("IperfServerPort3"), 5201}});
    EXPECT_EQ(defaults.integerForKey(QStringLiteral("IperfServerPort3")), 5201);
    defaults.setValue(QStringLiteral("IperfServerPort3"), 5300);
    EXPECT_EQ(defaults.integerForKey(QStringLiteral("IperfServerPort3")), 5300);
    defaults.remove(QStringLiteral("IperfServerPort3"));
    EXPECT_EQ(defaults.integerForKey(QStringLiteral("IperfServerPort3")), 5201);
}

// An INI file holds only text, so after the reload the flags are the words "true" and "false" and
// have to be turned back into booleans.
TEST(BriskenDefaults, BooleansSurviveTheTextFile)
{
    auto& defaults = BriskenDefaults::standard();
    defaults.setValue(QStringLiteral("flagOn"), true);
    defaults.setValue(QStringLiteral("flagOff"), false);
    defaults.synchronize();
    defaults.reload();
    EXPECT_TRUE(defaults.boolForKey(QStringLiteral("flagOn")));
    // The fallback is true here so that a lost key shows up: if flagOff were missing from the
    // file, the answer would be true and the check would fail.
    EXPECT_FALSE(defaults.boolForKey(QStringLiteral("flagOff"), true));
    EXPECT_TRUE(defaults.boolForKey(QStringLiteral("flagMissing"), true));
}

// Four threads write 200 values each without any locking of their own, so the store itself has to
// guard its shared state.
TEST(BriskenDefaults, ConcurrentWritersDoNotLoseTheFile)
{
    auto& defaults = BriskenDefaults::standard();
    std::vector<std::thread> threads;
    for (int t = 0; t < 4; ++t)
        threads.emplace_back([t, &defaults] {
            // Each thread keeps to its own key, concurrent0 to concurrent3. The last value per key
            // is therefore known to be 199, whatever order the threads run in.
            for (int i = 0; i < 200; ++i)
                defaults.setValue(QStringLiteral("concurrent%1").arg(t), i);
        });
    // Joining first makes the final writes of the threads visible to the reads below.
    for (auto& th : threads)
        th.join();
    for (int t = 0; t < 4; ++t)
        EXPECT_EQ(defaults.integerForKey(QStringLiteral("concurrent%1").arg(t)), 199);
}

// Lengths zero and one are the hard ones: in plain INI text a list of one string looks like the
// string itself, so the store needs a form that keeps the two apart.
TEST(BriskenDefaults, ListsOfEveryLengthSurviveARestart)
{
    const QVariantMap one{{QStringLiteral("identifier"), QStringLiteral("SSID")}, {QStringLiteral("width"), 200}};
    const QVariantMap two{{QStringLiteral("identifier"), QStringLiteral("BSSID")}, {QStringLiteral("isHidden"), false}};
    // `stored` may be a string list or a variant list, while `expected` is a variant list in both
    // cases, because that is what arrayForKey answers.
    struct Case {
        const char* name;
        QVariant stored;
        QVariantList expected;
    };
    // The text "@Invalid()" is included because QSettings uses the same characters as its marker
    // for an invalid value; as list content it must come back as ordinary text.
    const std::vector<Case> cases = {
        {"no strings", QStringList{}, {}},
        {"no items", QVariantList{}, {}},
        {"one string", QStringList{QStringLiteral("60:D0:2C:00:10:A1")}, {QStringLiteral("60:D0:2C:00:10:A1")}},
        {"one string as variants", QVariantList{QStringLiteral("Omni 5 dBi")}, {QStringLiteral("Omni 5 dBi")}},
        // Texts the file format quotes or escapes.
        {"one string with a comma", QStringList{QStringLiteral("Patch, 9 dBi")}, {QStringLiteral("Patch, 9 dBi")}},
        {"one empty string", QStringList{QString()}, {QString()}},
        {"one marker-like string", QStringList{QStringLiteral("@Invalid()")}, {QStringLiteral("@Invalid()")}},
        {"many strings", QStringList{QStringLiteral("a, b"), QStringLiteral(" lead"), QStringLiteral("@at"), QString()},
         {QStringLiteral("a, b"), QStringLiteral(" lead"), QStringLiteral("@at"), QString()}},
        {"one dictionary", QVariantList{one}, {one}},
        {"many dictionaries", QVariantList{one, two}, {one, two}},
    };
    auto& defaults = BriskenDefaults::standard();
    // Keys are numbered by position, list0 to list9, and the reading loop below rebuilds them the
    // same way, so both loops must run over the same unchanged table.
    for (size_t i = 0; i < cases.size(); ++i)
        defaults.setValue(QStringLiteral("list%1").arg(i), cases[i].stored);
    // Reopened once, after the last write. Without this step the checks would see the variants
    // still held in memory and say nothing about the text form.
    brisken_test::reopenDefaultsFromDisk();
    for (size_t i = 0; i < cases.size(); ++i) {
        const QString key = QStringLiteral("list%1").arg(i);
        EXPECT_EQ(defaults.arrayForKey(key), cases[i].expected) << cases[i].name;
        // What was stored as a list reads as one through the plain value too.
        if (!cases[i].expected.isEmpty()) {
            EXPECT_EQ(defaults.value(key).toList(), cases[i].expected) << cases[i].name;
        }
    }
    // A key without a value also reads as an empty list, so arrayForKey alone does not tell it
    // from a stored empty list.
    EXPECT_TRUE(defaults.arrayForKey(QStringLiteral("neverWritten")).isEmpty());
}

TEST(BriskenDefaults, ListsInAFileOfAnEarlierVersionReadAsLists)
{
    // Earlier versions stored string lists as such: one item was written as that item alone, no
    // item as "@Invalid()".
    brisken_test::reopenDefaultsFromFileContent(QByteArrayLiteral(
        "[General]\n"
        "BriskenDiscoverFavorites=60:D0:2C:00:10:A1\n"
        "BriskenDiscoverLastChecked=@Invalid()\n"
        "PlanningRecentAntennas=\"Patch, 9 dBi\"\n"
        "BriskenRecentProjectsToImport=/home/a/One.brisken, /home/a/Two.brisken\n"));
    // A read-only view of the same shared object that setValue changes further down, so the last
    // check sees that change.
    const auto& defaults = BriskenDefaults::standard();
    // A bare text is wrapped when asked for as an array: the entry without any list mark becomes a
    // list of one.
    EXPECT_EQ(defaults.arrayForKey(QStringLiteral("BriskenDiscoverFavorites")), QVariantList{QStringLiteral("60:D0:2C:00:10:A1")});
    EXPECT_TRUE(defaults.arrayForKey(QStringLiteral("BriskenDiscoverLastChecked")).isEmpty());
    // The quotes keep the comma inside one item. The next entry has an unquoted comma and so
    // splits into two.
    EXPECT_EQ(defaults.arrayForKey(QStringLiteral("PlanningRecentAntennas")), QVariantList{QStringLiteral("Patch, 9 dBi")});
    EXPECT_EQ(defaults.arrayForKey(QStringLiteral("BriskenRecentProjectsToImport")),
              (QVariantList{QStringLiteral("/home/a/One.brisken"), QStringLiteral("/home/a/Two.brisken")}));

    // Stored again, the one-item list keeps its form across the next restart.
    BriskenDefaults::standard().setValue(QStringLiteral("BriskenDiscoverFavorites"),
                                         QStringList{QStringLiteral("60:D0:2C:00:10:A1")});
    brisken_test::reopenDefaultsFromDisk();
    // Asked through value() rather than arrayForKey, which would wrap a bare text anyway. toList()
    // on a lone string gives an empty list, so this passes only if the file now marks the entry as
    // a list.
    EXPECT_EQ(defaults.value(QStringLiteral("BriskenDiscoverFavorites")).toList(), QVariantList{QStringLiteral("60:D0:2C:00:10:A1")});
}

namespace {

// A copy of `path` parsed afresh: Qt hands back a file it parsed before as it was written, types
// and all, where a restart reads text.
std::unique_ptr<QSettings> parsedAfresh(const QString& path)
{
    // The copy has a path QSettings has not seen, which is what gets round its cache of parsed
    // files.
    const QString copy = brisken_test::makeTempFolder(QStringLiteral("parsed")) + QStringLiteral("/copy.ini");
    QFile::copy(path, copy);
    // Returned by pointer because QSettings is a QObject and can be neither copied nor moved.
    return std::make_unique<QSettings>(copy, QSettings::IniFormat);
}

}

// Makes the same changes to two files that start with the same bytes, one through the store and
// one through QSettings, then compares the results byte for byte and again key by key after a
// restart.
TEST(BriskenDefaults, TheFileIsTheOneTheSettingsWouldWriteAndReadsBackAlike)
{
    // A file an earlier version left, with a one-item list as its item alone and a group.
    const QByteArray earlier =
        "[General]\n"
        "BriskenDiscoverFavorites=60:D0:2C:00:10:A1\n"
        "PlanningRecentAntennas=\"Patch, 9 dBi\"\n"
        "keptAsItWas=1\n"
        "removedLater=x\n"
        "\n"
        "[Section]\n"
        "inner=value\n";
    brisken_test::reopenDefaultsFromFileContent(earlier);
    const QString reference = brisken_test::makeTempFolder(QStringLiteral("reference")) + QStringLiteral("/reference.ini");
    {
        // The block closes the file on its way out, so the text is flushed to disk before
        // QSettings opens it.
        QFile out(reference);
        ASSERT_TRUE(out.open(QIODevice::WriteOnly));
        out.write(earlier);
    }
    QSettings written(reference, QSettings::IniFormat);

    const QVariantMap one{{QStringLiteral("identifier"), QStringLiteral("SSID")}, {QStringLiteral("width"), 200}};
    struct Change {
        // A slash separates group and key, as in QSettings: "Section/inner" is the `inner` entry
        // under [Section], which the earlier file already holds, while "Group/child" opens a new
        // group.
        const char* key;
        QVariant stored;   // handed to the defaults; invalid removes the key
        QVariant settings; // what the same change hands QSettings (string lists are kept as lists)
    };
    // Applied from top to bottom, and the order counts: setThenRemoved appears twice and must end
    // up absent. Removing neverThere must leave no trace in the file. The number 1 << 40 needs
    // more than 32 bits, and the byte array is given its length of 6 because it starts with a NUL.
    const std::vector<Change> changes = {
        {"text", QStringLiteral("Office"), QStringLiteral("Office")},
        {"quotedText", QStringLiteral("a, \"b\"\n\u00fc;=[x]"), QStringLiteral("a, \"b\"\n\u00fc;=[x]")},
        {"emptyText", QString(), QString()},
        {"number", 42, 42},
        {"negative", -7, -7},
        {"large", qint64(1) << 40, qint64(1) << 40},
        {"real", 0.1, 0.1},
        {"small", 2.5e-7, 2.5e-7},
        {"on", true, true},
        {"off", false, false},
        {"noStrings", QStringList{}, QVariantList{}},
        {"oneString", QStringList{QStringLiteral("60:D0:2C:00:10:A1")}, QVariantList{QStringLiteral("60:D0:2C:00:10:A1")}},
        {"manyStrings", QStringList{QStringLiteral("a, b"), QString(), QStringLiteral("@at")},
         QVariantList{QStringLiteral("a, b"), QString(), QStringLiteral("@at")}},
        {"noItems", QVariantList{}, QVariantList{}},
        {"oneItem", QVariantList{one}, QVariantList{one}},
        {"manyItems", QVariantList{1, QStringLiteral("two"), true}, QVariantList{1, QStringLiteral("two"), true}},
        {"map", one, one},
        {"nestedMap", QVariantMap{{QStringLiteral("columns"), QVariantList{one, one}}, {QStringLiteral("sort"), 3}},
         QVariantMap{{QStringLiteral("columns"), QVariantList{one, one}}, {QStringLiteral("sort"), 3}}},
        {"date", QDateTime(QDate(2026, 1, 2), QTime(3, 4, 5), Qt::UTC), QDateTime(QDate(2026, 1, 2), QTime(3, 4, 5), Qt::UTC)},
        {"bytes", QByteArray("\x00\x01 raw", 6), QByteArray("\x00\x01 raw", 6)},
        {"Group/child", QStringLiteral("in a group"), QStringLiteral("in a group")},
        {"Section/inner", QStringLiteral("changed"), QStringLiteral("changed")},
        {"BriskenDiscoverFavorites", QStringList{QStringLiteral("AA"), QStringLiteral("BB")},
         QVariantList{QStringLiteral("AA"), QStringLiteral("BB")}},
        {"removedLater", QVariant(), QVariant()},
        {"neverThere", QVariant(), QVariant()},
        {"setThenRemoved", 5, 5},
        {"setThenRemoved", QVariant(), QVariant()},
    };
    auto& defaults = BriskenDefaults::standard();
    // Answers without being stored.
    defaults.registerDefaults({{QStringLiteral("registeredOnly"), 3}});
    for (const Change& change : changes) {
        const QString key = QString::fromLatin1(change.key);
        defaults.setValue(key, change.stored);
        // QSettings would write an "@Invalid()" entry for an invalid variant, so a removal has to
        // be spelled out here. A null QString is still a valid variant and is written as empty
        // text.
        if (change.settings.isValid())
            written.setValue(key, change.settings);
        else
            written.remove(key);
    }
    // Both sides have to be on disk before the bytes are compared.
    defaults.synchronizeAndWait();
    written.sync();
    const QByteArray file = brisken_test::readAll(defaults.fileName());
    EXPECT_EQ(file, brisken_test::readAll(reference));
    // A registered default is only an answer to reads; writing it out would turn it into a stored
    // value.
    EXPECT_FALSE(file.contains("registeredOnly"));
    EXPECT_TRUE(file.contains("keptAsItWas=1")) << "a key nobody changed stays as the earlier version wrote it";

    // A restart reads what a restart of the settings reads, key by key.
    brisken_test::reopenDefaultsFromDisk();
    const auto restarted = parsedAfresh(reference);
    // registeredOnly is not among the keys of the QSettings file, so this also shows that
    // dictionaryRepresentation lists stored values without registered ones.
    EXPECT_EQ(defaults.dictionaryRepresentation().keys(), restarted->allKeys());
    for (const QString& key : restarted->allKeys())
        EXPECT_EQ(defaults.value(key), restarted->value(key)) << key.toStdString();
    // Registered defaults live outside the file and are still there after it is reopened.
    EXPECT_EQ(defaults.integerForKey(QStringLiteral("registeredOnly")), 3);
    EXPECT_FALSE(defaults.contains(QStringLiteral("setThenRemoved")));
}

TEST(BriskenDefaults, ChangesAreReadAndWrittenWhileTheFileIsBusy)
{
    auto& defaults = BriskenDefaults::standard();
    // Puts a known value on disk first, so that the file's content while it is locked can be told
    // from the new value.
    defaults.setValue(QStringLiteral("BriskenLastState"), 1);
    defaults.synchronizeAndWait();
    // Another writer holds the file (as a slow disk would hold the writer): the calls of the
    // window still answer at once, from memory, and the file catches up once it is free.
    auto busy = std::make_unique<QLockFile>(defaults.fileName() + QStringLiteral(".lock"));
    // The lock is held for as long as `busy` lives. The writer respects it only because it locks
    // the same name, the settings file's path with ".lock" added.
    ASSERT_TRUE(busy->lock());
    defaults.setValue(QStringLiteral("BriskenLastState"), 2);
    // This must return without waiting for the file: the same thread releases the lock further
    // down, so a call that blocked here could not see it freed.
    defaults.synchronize();
    EXPECT_EQ(defaults.integerForKey(QStringLiteral("BriskenLastState")), 2);
    EXPECT_TRUE(brisken_test::readAll(defaults.fileName()).contains("BriskenLastState=1"));
    // Has to come before the next call, which does wait for the write and therefore needs the lock
    // free.
    busy.reset();
    defaults.synchronizeAndWait();
    EXPECT_TRUE(brisken_test::readAll(defaults.fileName()).contains("BriskenLastState=2"));
}

// Two threads change and synchronize in every round, so changes keep arriving while earlier ones
// are being written. What counts is that the file ends with the same values as memory.
TEST(BriskenDefaults, ManyChangesFromTwoThreadsEndWithTheLastValuesOnDisk)
{
    auto& defaults = BriskenDefaults::standard();
    std::vector<std::thread> threads;
    for (int t = 0; t < 2; ++t)
        threads.emplace_back([t, &defaults] {
            for (int i = 0; i <= 300; ++i) {
                defaults.setValue(QStringLiteral("own%1").arg(t), i);
                defaults.setValue(QStringLiteral("shared"), t * 1000 + i);
                // The last round is i = 300, which is divisible by 3, so each thread's final act
                // on this key is a removal. Whichever thread comes last, the key ends up absent.
                if (i % 3 == 0)
                    defaults.remove(QStringLiteral("comesAndGoes"));
                else
                    defaults.setValue(QStringLiteral("comesAndGoes"), i);
                defaults.synchronize();
            }
        });
    for (auto& thread : threads)
        thread.join();
    // The winner depends on timing: 300 if thread 0 wrote last, 1000 + 300 = 1300 if thread 1 did.
    // It is read from memory before the reopen so that the file can be held to the same winner.
    const qint64 last = defaults.integerForKey(QStringLiteral("shared"));
    EXPECT_TRUE(last == 300 || last == 1300) << last;
    brisken_test::reopenDefaultsFromDisk();
    EXPECT_EQ(defaults.integerForKey(QStringLiteral("own0")), 300);
    EXPECT_EQ(defaults.integerForKey(QStringLiteral("own1")), 300);
    EXPECT_EQ(defaults.integerForKey(QStringLiteral("shared")), last);
    EXPECT_FALSE(defaults.contains(QStringLiteral("comesAndGoes")));
}

TEST(BriskenDefaults, ChangesAFailedWriteLeftOutGoInWithTheNextWrite)
{
    auto& defaults = BriskenDefaults::standard();
    // A folder where the file belongs: the write fails.
    const QString file = defaults.fileName();
    // mkpath creates a directory under the file's own name, which also requires that no settings
    // file lies there yet.
    ASSERT_TRUE(QDir().mkpath(file));
    defaults.setValue(QStringLiteral("first"), 1);
    defaults.synchronizeAndWait();
    // A failed write must not cost the value in memory.
    EXPECT_EQ(defaults.integerForKey(QStringLiteral("first")), 1);

    // The folder has to go before the next write can put a file in its place.
    ASSERT_TRUE(QDir(file).removeRecursively());
    // Only `second` is set now. That `first` reaches the file as well shows that the store
    // remembers which changes a failed write left out.
    defaults.setValue(QStringLiteral("second"), 2);
    defaults.synchronizeAndWait();
    const QByteArray written = brisken_test::readAll(file);
    EXPECT_TRUE(written.contains("first=1")) << written.toStdString();
    EXPECT_TRUE(written.contains("second=2")) << written.toStdString();
}

TEST(BriskenDefaults, FinishingWritesTheLastChangeAndAChangeAfterwardsStillReachesTheFile)
{
    auto& defaults = BriskenDefaults::standard();
    defaults.setValue(QStringLiteral("BriskenLastState"), 3);
    defaults.synchronize();
    // What the program does as it quits: when it returns, the file holds the change.
    defaults.finishWriting();
    EXPECT_TRUE(brisken_test::readAll(defaults.fileName()).contains("BriskenLastState=3"));

    // finishWriting() is not a final state: the store still accepts a change and writes it when
    // asked to.
    defaults.setValue(QStringLiteral("BriskenLastState"), 4);
    defaults.synchronizeAndWait();
    EXPECT_TRUE(brisken_test::readAll(defaults.fileName()).contains("BriskenLastState=4"));
}

TEST(BriskenAlert, ScriptedPresenterAnswersInOrderThenFallsBack)
{
    // The script holds the answers 1 and 0, with 2 as the fallback, so three alerts answer 1, 0, 2
    // and any further one would answer 2 as well.
    auto presenter = std::make_shared<BriskenScriptedAlertPresenter>(std::vector<int>{1, 0}, 2);
    BriskenAlertPresenter::setShared(presenter);
    BriskenAlertRequest request{QStringLiteral("Caption"), QStringLiteral("Text"),
                                {QStringLiteral("OK"), QStringLiteral("Cancel"), QStringLiteral("Other")}};
    EXPECT_EQ(runBriskenAlert(request), 1);
    EXPECT_EQ(runBriskenAlert(request), 0);
    EXPECT_EQ(runBriskenAlert(request), 2);
    // The alert answered by the fallback is recorded like the scripted ones. This is an ASSERT
    // because the next line indexes into the list.
    ASSERT_EQ(presenter->shownAlerts().size(), 3u);
    EXPECT_EQ(presenter->shownAlerts()[0].messageText, QStringLiteral("Caption"));

    // The presenter is shared by the whole process, so it is taken out again here; with none set,
    // an alert answers -1 instead of a button.
    BriskenAlertPresenter::setShared(nullptr);
    EXPECT_EQ(runBriskenAlert(request), -1);
}
