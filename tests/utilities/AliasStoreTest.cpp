/*
 * Checks the program-wide alias store, a set of free functions over one shared map, together with
 * the copy it keeps in the settings. The tests tell three states apart: no store, an empty store
 * and a filled one. Setters write each change to the settings at once, and globalAliasesInit()
 * reads the settings back, which is also how a restart is imitated. Both the map and the settings
 * outlive a test, so the fixture resets them before each one.
 */
#include "BriskenAliasStore.h"
#include "BriskenDefaults.h"

#include <gtest/gtest.h>

#include <QVariantMap>

#include <atomic>
#include <thread>
#include <vector>

namespace {

// Every test starts with nothing saved and no store, and reads what was saved back from the file.
class AliasStore : public ::testing::Test {
protected:
    void SetUp() override
    {
        // The key has to be gone before globalAliasesInit() runs, or the aliases saved by an
        // earlier test would be loaded again.
        BriskenDefaults::standard().remove(kBriskenGlobalAliasesKey);
        BriskenDefaults::standard().synchronize();
        globalAliasesInit();
    }
    static QVariantMap saved()
    {
        BriskenDefaults::standard().reload();
        return BriskenDefaults::standard().dictionaryForKey(kBriskenGlobalAliasesKey);
    }
    // Tells an empty saved store from none at all, which saved() cannot do because its map is
    // empty in both cases.
    static bool savedKeyExists()
    {
        BriskenDefaults::standard().reload();
        return BriskenDefaults::standard().contains(kBriskenGlobalAliasesKey);
    }
};

const QString kBssidA = QStringLiteral("a0:b1:c2:d3:e4:f5");
const QString kBssidB = QStringLiteral("00:11:22:33:44:55");

} // namespace

TEST_F(AliasStore, WithoutASavedStoreThereIsNone)
{
    // A count of 0 fits both an absent and an empty store; the optionals returned by the next two
    // calls are what separates them.
    EXPECT_EQ(globalAliasesCount(), 0);
    EXPECT_FALSE(globalAliasesKeys().has_value());
    EXPECT_FALSE(globalAliasesCopy().has_value());
    EXPECT_TRUE(globalAliasesValueForKey(kBssidA).isNull());
    // Saving without a store writes nothing, not even an empty map.
    globalAliasesSave();
    EXPECT_FALSE(savedKeyExists());
}

TEST_F(AliasStore, FirstAliasCreatesTheStoreAndSavesIt)
{
    globalAliasesSetValueForKey(QStringLiteral("Lobby"), kBssidA);
    EXPECT_EQ(globalAliasesCount(), 1);
    EXPECT_EQ(globalAliasesValueForKey(kBssidA), QStringLiteral("Lobby"));
    // No save was asked for in between, so the setter itself must have written the alias.
    EXPECT_EQ(saved(), (QVariantMap{{kBssidA, QStringLiteral("Lobby")}}));

    // A new start reads it back.
    globalAliasesInit();
    EXPECT_EQ(globalAliasesCopy(), (BriskenAliasMap{{kBssidA, QStringLiteral("Lobby")}}));
    EXPECT_EQ(globalAliasesKeys(), QStringList{kBssidA});
}

TEST_F(AliasStore, AliasesAreCutTo32UnitsWithoutSplittingAPair)
{
    const QString exactly32(32, QLatin1Char('x'));
    const QString long33(33, QLatin1Char('y'));
    // Also one unit too long, but keeping 31 units would end on unit 30, the first half of the
    // pair. The cut moves back to 30 units, which makes 31 with the ellipsis.
    QString pairAcrossCut(33, QLatin1Char('z'));
    pairAcrossCut[30] = QChar(0xD83D); // U+1F4F6 at units 30 and 31
    pairAcrossCut[31] = QChar(0xDCF6);

    globalAliasesSetValueForKey(exactly32, kBssidA);
    globalAliasesSetValueForKey(long33, kBssidB);
    globalAliasesSetValueForKey(pairAcrossCut, QStringLiteral("c"));
    EXPECT_EQ(globalAliasesValueForKey(kBssidA), exactly32);
    EXPECT_EQ(globalAliasesValueForKey(kBssidB), QString(31, QLatin1Char('y')) + QChar(0x2026));
    EXPECT_EQ(globalAliasesValueForKey(QStringLiteral("c")), QString(30, QLatin1Char('z')) + QChar(0x2026));
    // The saved form is the shortened one too: 31 units plus the ellipsis.
    EXPECT_EQ(saved().value(kBssidB).toString().size(), 32);
}

TEST_F(AliasStore, NullAliasRemovesAndRemoveAllKeepsAnEmptyStore)
{
    globalAliasesSetValueForKey(QStringLiteral("Lobby"), kBssidA);
    globalAliasesSetValueForKey(QStringLiteral("Kitchen"), kBssidB);
    // A null alias deletes the entry, in the map as well as in the settings.
    globalAliasesSetValueForKey(QString(), kBssidA);
    EXPECT_TRUE(globalAliasesValueForKey(kBssidA).isNull());
    EXPECT_EQ(saved(), (QVariantMap{{kBssidB, QStringLiteral("Kitchen")}}));

    globalAliasesRemoveAllItems();
    EXPECT_EQ(globalAliasesCount(), 0);
    // The optional must hold an empty list here; an absent one would not compare equal.
    EXPECT_EQ(globalAliasesKeys(), QStringList());
    // The key stays with an empty map under it, so the saved state still says that a store exists.
    EXPECT_TRUE(savedKeyExists());
    EXPECT_TRUE(saved().isEmpty());
}

TEST_F(AliasStore, RemoveAllWithoutAStoreRemovesTheSavedKey)
{
    // Written straight to the settings. No globalAliasesInit() follows, so the map in memory stays
    // absent.
    BriskenDefaults::standard().setValue(kBriskenGlobalAliasesKey, QVariantMap{{kBssidA, QStringLiteral("Stale")}});
    // The store was not loaded, so the saved value is out of date and goes.
    globalAliasesRemoveAllItems();
    EXPECT_FALSE(savedKeyExists());
}

TEST_F(AliasStore, ConcurrentSettersReadersAndReloadsLoseNothing)
{
    constexpr int kThreads = 4;
    constexpr int kPerThread = 25;
    std::atomic<bool> stop{false};
    std::vector<std::thread> writers;
    for (int t = 0; t < kThreads; ++t) {
        // t is captured by value, because the loop goes on changing it while the thread runs.
        writers.emplace_back([t] {
            for (int i = 0; i < kPerThread; ++i)
                globalAliasesSetValueForKey(QStringLiteral("AP %1-%2").arg(t).arg(i),
                                            QStringLiteral("02:00:00:00:%1:%2").arg(t, 2, 16, QLatin1Char('0')).arg(i, 2, 16, QLatin1Char('0')));
        });
    }
    // Readers and a reload running beside the writers: a reload reads the saved store, which
    // every setter writes before it lets go of the lock, so nothing set is lost.
    std::thread reader([&stop] {
        while (!stop.load()) {
            const auto copy = globalAliasesCopy();
            const auto keys = globalAliasesKeys();
            (void)globalAliasesCount();
            // Copy and keys come from two separate calls, and the store may change in between.
            // Their sizes are therefore not compared with each other, only the copy with the upper
            // limit of 100.
            if (copy && keys) {
                EXPECT_LE(copy->size(), kThreads * kPerThread);
            }
        }
    });
    std::thread reloader([&stop] {
        while (!stop.load())
            globalAliasesInit();
    });
    for (auto& writer : writers)
        writer.join();
    // Set only after the writers are done, so that reads and reloads overlap with all of the
    // writing. It must come before the joins below, since both loops end on nothing else.
    stop = true;
    reader.join();
    reloader.join();

    // 4 threads with 25 distinct keys each leave 100 entries, in memory and in the settings.
    EXPECT_EQ(globalAliasesCount(), kThreads * kPerThread);
    EXPECT_EQ(globalAliasesValueForKey(QStringLiteral("02:00:00:00:03:18")), QStringLiteral("AP 3-24"));
    EXPECT_EQ(saved().size(), kThreads * kPerThread);
}
