// The speed-test choice of a snapshot: the three radio buttons, the pop-up's title, the sheet's
// answer and rows, and which recorded networks a measurement tests.
#include "WorkspaceTestSupport.h"

#include "workspace/BriskenActiveScanSetup.h"

#include <gtest/gtest.h>

#include <mutex>
#include <thread>

using Choice = BriskenActiveScanSetup::Choice;

namespace {

// The signal level is the same for each record, so only the SSID and BSSID can decide which ones
// are picked. The BSSID keeps the letter case it is given.
WSScanEntry record(const char* ssid, const char* bssid)
{
    WSScanEntry entry;
    entry.ssid = QByteArray(ssid);
    entry.bssid = QString::fromLatin1(bssid);
    entry.rssi = -50;
    return entry;
}

TEST(ActiveScanSetup, RadioButtonsStoreTheChoiceAndMarkTheProjectChanged)
{
    const std::optional<QStringList> none;
    // Starting state, the button pressed, then the expected state. Where opensSheet is true
    // nothing has been stored yet, so the connected flag and list stay as they were and no change
    // is marked. An empty list asks for SSIDs just as a missing one does. Pressing Disable on a
    // snapshot that is already disabled still marks one change.
    struct Case {
        bool connected;
        std::optional<QStringList> ssids;
        Choice choice;
        bool connectedAfter;
        std::optional<QStringList> ssidsAfter;
        bool opensSheet;
        int changes;
    } cases[] = {
        {false, none, Choice::Disable, false, none, false, 1},
        {false, QStringList{"a", "b"}, Choice::Disable, false, none, false, 1},          // forgets the list
        {false, QStringList{"a"}, Choice::EnableConnected, true, QStringList{"a"}, false, 1}, // keeps it
        {true, QStringList{"a"}, Choice::EnableSelected, false, QStringList{"a"}, false, 1},  // finds it again
        {false, none, Choice::EnableSelected, false, none, true, 0},                      // asks for SSIDs
        {true, QStringList{}, Choice::EnableSelected, true, QStringList{}, true, 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << int(c.choice) << " from " << c.connected);
        auto snapshot = BriskenSurveyZoneSnapshot::create();
        snapshot->setIsActiveScanOnlyConnected(c.connected);
        snapshot->setActiveScanningNetworksSSIDs(c.ssids);
        int changes = 0;
        // The return value tells the caller to open the sheet; the callback counts how often the
        // project is marked changed.
        EXPECT_EQ(BriskenActiveScanSetup::chooseForSnapshot(*snapshot, c.choice, [&] { changes++; }), c.opensSheet);
        EXPECT_EQ(snapshot->isActiveScanOnlyConnected(), c.connectedAfter);
        EXPECT_EQ(snapshot->activeScanningNetworksSSIDs(), c.ssidsAfter);
        EXPECT_EQ(changes, c.changes);
    }
}

TEST(ActiveScanSetup, TitleShowsTheChoiceAndTheNumberOfNetworks)
{
    QStringList twelve;
    for (int i = 0; i < 12; ++i)
        twelve << QStringLiteral("net %1").arg(i);
    // The connected flag wins over the list: twelve stored networks are neither counted in the
    // title nor open to configuration while it is set. Without the flag, a missing list means
    // Disable, but an empty list is still a selection, titled with 0 and configurable.
    struct Case {
        bool connected;
        std::optional<QStringList> ssids;
        QString title;
        bool configurable;
    } cases[] = {
        {false, std::nullopt, "Active scanning: Disable", false},
        {true, twelve, "Active scanning: Enable for Connected", false},
        {false, twelve, "Active scanning: Enable for 12 networks", true},
        {false, QStringList{}, "Active scanning: Enable for 0 networks", true},
    };
    for (const Case& c : cases) {
        auto snapshot = BriskenSurveyZoneSnapshot::create();
        snapshot->setIsActiveScanOnlyConnected(c.connected);
        snapshot->setActiveScanningNetworksSSIDs(c.ssids);
        EXPECT_EQ(BriskenActiveScanSetup::popupTitleForSnapshot(*snapshot), c.title);
        EXPECT_EQ(BriskenActiveScanSetup::canConfigure(*snapshot), c.configurable);
    }
}

TEST(ActiveScanSetup, TheSheetStoresOnlyWhenConfirmedAndListsFormerChoices)
{
    auto snapshot = BriskenSurveyZoneSnapshot::create();
    snapshot->setIsActiveScanOnlyConnected(true);
    // An unconfirmed sheet changes nothing, even though it passes a ticked SSID: the connected
    // flag stays set and no list appears.
    BriskenActiveScanSetup::applySheetResult(*snapshot, false, {"Office"});
    EXPECT_TRUE(snapshot->isActiveScanOnlyConnected());
    EXPECT_EQ(snapshot->activeScanningNetworksSSIDs(), std::nullopt);

    // SSIDs the machine no longer remembers are stored and listed again.
    BriskenActiveScanSetup::applySheetResult(*snapshot, true, {"Gone", "Office"});
    // Confirming a selection also leaves the connected mode, as the two choices exclude each
    // other.
    EXPECT_FALSE(snapshot->isActiveScanOnlyConnected());
    EXPECT_EQ(snapshot->activeScanningNetworksSSIDs(), (QStringList{"Gone", "Office"}));
    // The rows join the remembered and the chosen SSIDs in sorted order. "Office" is in both lists
    // but appears once, while "office" keeps its own row because letter case tells SSIDs apart.
    EXPECT_EQ(BriskenActiveScanSetup::sheetRows({"office", "Office", "Lab"}, {"Gone", "Office"}),
              (QStringList{"Gone", "Lab", "Office", "office"}));
    EXPECT_EQ(BriskenActiveScanSetup::sheetRows({}, {}), QStringList());
}

TEST(ActiveScanSetup, NetworksToTestFollowTheChoice)
{
    // The first and third records are one access point with its BSSID in different letter case, so
    // they must count as one. "Office" is also heard from a second BSSID, ending in 03, which is
    // tested separately.
    const QList<WSScanEntry> records{record("Office", "aa:00:00:00:00:01"), record("Lab", "aa:00:00:00:00:02"),
                                     record("Office", "AA:00:00:00:00:01"), record("Office", "aa:00:00:00:00:03"),
                                     record("Guest", "aa:00:00:00:00:04")};
    // With the connected flag set only the joined BSSID counts, matched without regard to letter
    // case, and the SSID list is ignored. Without the flag the list decides and the joined BSSID
    // is ignored; an empty or missing list then picks nothing.
    struct Case {
        bool connected;
        std::optional<QStringList> ssids;
        std::optional<QString> joined;
        QStringList bssids;
    } cases[] = {
        {true, QStringList{"Office"}, std::nullopt, {}},                          // not joined: none
        {true, std::nullopt, QStringLiteral("AA:00:00:00:00:02"), {"aa:00:00:00:00:02"}},
        {true, std::nullopt, QStringLiteral("aa:00:00:00:00:09"), {}},            // joined but not heard
        {false, QStringList{"Office", "Guest"}, std::nullopt,                     // each BSSID once
         {"aa:00:00:00:00:01", "aa:00:00:00:00:03", "aa:00:00:00:00:04"}},
        {false, QStringList{}, QStringLiteral("aa:00:00:00:00:01"), {}},
        {false, std::nullopt, QStringLiteral("aa:00:00:00:00:01"), {}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.bssids.join(",").toStdString());
        auto snapshot = BriskenSurveyZoneSnapshot::create();
        snapshot->setIsActiveScanOnlyConnected(c.connected);
        snapshot->setActiveScanningNetworksSSIDs(c.ssids);
        QStringList got;
        for (const WSScanEntry& entry : BriskenActiveScanSetup::netsToScanFromScanResult(*snapshot, records, c.joined))
            got << entry.bssid;
        // Order and spelling both count here: of the two spellings of the repeated BSSID, the one
        // recorded first is expected.
        EXPECT_EQ(got, c.bssids);
    }
}

} // namespace

// The measuring thread drops the networks whose tests were excluded while the window adds others
// to the same list: each change is made under the snapshot's lock, so none is lost.
TEST(ActiveScanSetup, ThreadedExclusionsAndAdditionsKeepEveryChange)
{
    auto snapshot = BriskenSurveyZoneSnapshot::create();
    // Each thread makes this many changes, one name per round, so the final count does not depend
    // on how the rounds interleave.
    const int rounds = 400;
    QStringList excluded;
    for (int i = 0; i < rounds; ++i)
        excluded << QStringLiteral("gone %1").arg(i);
    // "kept" is touched by neither thread, so it must survive and the list never runs empty.
    snapshot->setActiveScanningNetworksSSIDs(QStringList{QStringLiteral("kept")} + excluded);

    std::thread measuring([&] {
        for (int i = 0; i < rounds; ++i)
            BriskenActiveScanSetup::removeExcludedSSIDs(*snapshot, {excluded[i]});
    });
    for (int i = 0; i < rounds; ++i) {
        // Reading, appending and storing must be one step. If a removal ran between the read and
        // the store, the older list would be written back and the removed name would return. The
        // mutex is recursive, so this thread may take it again inside the calls below.
        std::lock_guard<std::recursive_mutex> lock(snapshot->snapshotLock());
        QStringList list = snapshot->activeScanningNetworksSSIDs().value_or(QStringList());
        list << QStringLiteral("added %1").arg(i);
        snapshot->setActiveScanningNetworksSSIDs(list);
    }
    // The list is read only after the other thread has finished; a std::thread destroyed while
    // still joinable would also end the program.
    measuring.join();

    const QStringList left = snapshot->activeScanningNetworksSSIDs().value_or(QStringList());
    // 400 names added plus "kept" make 401, as all 400 "gone" names must have left. The count
    // alone could hide a lost addition balanced by a returned name, so the loop below also looks
    // at the names.
    EXPECT_EQ(left.size(), rounds + 1);
    EXPECT_TRUE(left.contains(QStringLiteral("kept")));
    EXPECT_TRUE(left.contains(QStringLiteral("added %1").arg(rounds - 1)));
    for (const QString& ssid : left)
        EXPECT_FALSE(ssid.startsWith(QStringLiteral("gone"))) << ssid.toStdString();
}
