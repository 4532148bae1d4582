/*
 * Plays recorded Wi-Fi scans back through the program's own scanning code and checks what comes
 * out. The BRISKEN_WIFI_REPLAY variable names the recording for the interface wrapper, so the
 * fixture sets it before a test asks for the current interface; other tests build a backend
 * straight from a file. Scan entries then pass through WSNetwork, which turns them into the
 * records whose names, security and widths are compared. The recordings that ship with the source
 * are checked as data too, and damaged ones must yield a null backend and an error that names the
 * file and its fault.
 */
#include "BriskenAlert.h"
#include "CWInterfaceWraper.h"
#include "CWNetworkProfileStorage.h"
#include "WSNetwork.h"
#include "wifi/BriskenReplayWiFiBackend.h"
#include "wifi/BriskenWiFiBackendFactory.h"

#include "TestSupport.h"

#include <gtest/gtest.h>

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QSet>

namespace {

QString demoRecording()
{
    return brisken_test::sourceTreeFile(QStringLiteral("resources/wifi/demo-scan.json"));
}

class ReplayTest : public ::testing::Test {
protected:
    // The last scan time, the profile storage and the alert presenter are shared by the whole
    // process, so each is reset or replaced here; otherwise one test's joins and alerts could leak
    // into the next. A failed ASSERT in SetUp makes GoogleTest skip the test body but still run
    // TearDown.
    void SetUp() override
    {
        ASSERT_TRUE(QFile::exists(demoRecording()));
        qputenv("BRISKEN_WIFI_REPLAY", QFile::encodeName(demoRecording()));
        CWInterfaceWraper::setLastSuccessfulScanTimeForTesting(std::nullopt);
        CWNetworkProfileStorage::sharedStorage().resetForTesting();
        alerts = std::make_shared<BriskenScriptedAlertPresenter>();
        BriskenAlertPresenter::setShared(alerts);
    }
    void TearDown() override
    {
        qunsetenv("BRISKEN_WIFI_REPLAY");
        BriskenAlertPresenter::setShared(nullptr);
    }
    std::shared_ptr<BriskenScriptedAlertPresenter> alerts;
};

TEST_F(ReplayTest, DemoRecordingScansJoinsAndReportsState)
{
    const auto wrapper = CWInterfaceWraper::currentInterface();
    ASSERT_NE(wrapper, nullptr);
    EXPECT_EQ(wrapper->interfaceName(), QStringLiteral("replay0"));
    EXPECT_TRUE(wrapper->power());
    EXPECT_EQ(wrapper->bssid(), std::optional<QString>(QStringLiteral("3c:84:6a:10:20:01")));
    EXPECT_EQ(wrapper->supportedBands(), (QList<int>{1, 2, 3}));

    BriskenError error;
    const auto scan = wrapper->scanNetworksSetError(&error);
    // A fatal check, because the lines below read through the optional and index into it.
    ASSERT_TRUE(scan.has_value());
    ASSERT_EQ(scan->size(), 6);
    // The entries become records with the program's rules (normal form, security from data).
    const WSNetworkPtr staff = WSNetwork::networkWithNetwork(scan->at(2));
    EXPECT_EQ(staff->bssid(), QStringLiteral("3C:84:6A:10:20:03"));
    EXPECT_EQ(staff->ssid(), QStringLiteral("Harbour Staff"));
    EXPECT_EQ(staff->frequencyWidth(), 80u);
    EXPECT_EQ(staff->centerChannel(), 42u);

    // An 802.1X network whose saved connection is system-wide: one notice, then the join.
    EXPECT_TRUE(wrapper->associateToNetwork(scan->at(2), &error));
    // The wrapper gives the joined BSSID in lower case while the record made from the same entry
    // gives it in upper case, so code that compares the two has to normalize first.
    EXPECT_EQ(wrapper->bssid(), std::optional<QString>(QStringLiteral("3c:84:6a:10:20:03")));
    EXPECT_EQ(alerts->shownAlerts().size(), 1u);
    wrapper->waitWhileAssociating();
    EXPECT_EQ(wrapper->getIPAddressForInterfaceWithName(QStringLiteral("replay0")),
              std::optional<QString>(QStringLiteral("192.168.20.31")));

    // A personal network with nothing saved cannot be joined; the open guest network can.
    EXPECT_FALSE(wrapper->associateToNetwork(scan->at(4), &error));
    // Both indices refer to the one scan taken above: a refused join does not use up the entries,
    // and the next attempt needs no new scan.
    EXPECT_TRUE(wrapper->associateToNetwork(scan->at(3), &error));
    wrapper->disassociate();
    EXPECT_FALSE(wrapper->bssid().has_value());
}

TEST_F(ReplayTest, ScansCycleThroughTheRecording)
{
    // A backend of its own starts at the recording's first scan. The counts below depend on how
    // many scans were taken before them, so an extra call placed earlier would shift them.
    auto backend = BriskenReplayWiFiBackend::fromFile(demoRecording());
    ASSERT_NE(backend, nullptr);
    BriskenError error;
    QList<qsizetype> sizes;
    for (int i = 0; i < 4; ++i)
        sizes << backend->scan(std::nullopt, true, &error)->size();
    // The 5 in second place shows that successive calls move on through the recording instead of
    // repeating its first scan.
    EXPECT_EQ(sizes, (QList<qsizetype>{6, 5, 6, 6}));
    // Without hidden networks the nameless entry is left out; a named scan keeps its name only.
    EXPECT_EQ(backend->scan(std::nullopt, false, &error)->size(), 4);
    // The filter takes the SSID as raw bytes. Two entries remain because several access points can
    // carry one name.
    EXPECT_EQ(backend->scan(QByteArray("Harbour Office"), true, &error)->size(), 2);
}

// The office recording's networks that carry only their beacon's elements: the scanner reads
// their security, width and name from the elements and the SSID bytes.
TEST_F(ReplayTest, OfficeRecordingNetworksReadFromTheirBeacons)
{
    const QString office = brisken_test::sourceTreeFile(QStringLiteral("resources/wifi/office-scan.json"));
    auto backend = BriskenReplayWiFiBackend::fromFile(office);
    ASSERT_NE(backend, nullptr);
    BriskenError error;
    const auto scan = backend->scan(std::nullopt, true, &error);
    ASSERT_TRUE(scan.has_value());
    struct Expected {
        const char* bssid;
        QString ssid;
        const char* security;
        quint64 width;
        quint64 centre;
    };
    // For 20 MHz the centre is the channel itself; a 40 MHz centre of 102 spans channels 100 and
    // 104, and an 80 MHz centre of 122 spans 116 to 128. The doubled backslash in the last name
    // means that the expected text holds the four characters \xFC, not the letter ü.
    const Expected expected[] = {
        {"60:D0:2C:00:77:02", QStringLiteral("Harbour Café Open"), "Enhanced Open", 20, 44},
        {"00:0B:86:00:11:01", QStringLiteral("Lindqvist Secure"), "WPA3-Enterprise", 80, 122},
        {"38:94:ED:00:22:04", QStringLiteral("Meeting Pods"), "WPA2/WPA3-Personal", 20, 48},
        {"98:9B:CB:00:44:03", QStringLiteral("B\\xFCro Nord"), "WPA2-Personal", 40, 102},
    };
    for (const Expected& e : expected) {
        SCOPED_TRACE(e.bssid);
        WSNetworkPtr network;
        for (const WSScanEntry& entry : *scan) {
            // Case is ignored because the table is in upper case and a recording may not be. The
            // loop does not stop at a hit, so the last matching entry would win; with no match the
            // pointer stays null and the ASSERT below ends the test.
            if (entry.bssid.compare(QLatin1String(e.bssid), Qt::CaseInsensitive) == 0)
                network = WSNetwork::networkWithNetwork(entry);
        }
        ASSERT_TRUE(network);
        EXPECT_EQ(network->ssid(), e.ssid);
        EXPECT_EQ(WSNetwork::stringForSecurityModes(network->securityModes().value_or(WSCodeList())),
                  QString::fromLatin1(e.security));
        EXPECT_EQ(network->frequencyWidth(), e.width);
        EXPECT_EQ(network->centerChannel(), e.centre);
    }
}

// A network is one radio: two entries of one scan with one BSSID would merge into one row whose
// details mix two channels, and the other network would never be listed.
TEST_F(ReplayTest, ShippedRecordingsGiveEveryNetworkOfAScanItsOwnBSSID)
{
    struct Recording {
        const char* file;
        int networks;  // distinct BSSIDs over all scans, as the README counts them; 0: not counted
    };
    for (const Recording& recording : {Recording{"demo-scan.json", 0}, Recording{"office-scan.json", 49},
                                       Recording{"office-walk.json", 0}}) {
        SCOPED_TRACE(recording.file);
        const QString path = brisken_test::sourceTreeFile(QStringLiteral("resources/wifi/") + QLatin1String(recording.file));
        QFile file(path);
        ASSERT_TRUE(file.open(QIODevice::ReadOnly));
        // The number of scans is read from the JSON itself, so the loop asks the backend once for
        // each recorded scan, and a recording that grows is still covered in full.
        const qsizetype scans = QJsonDocument::fromJson(file.readAll()).object().value(QStringLiteral("scans")).toArray().size();
        // Without this an empty list would skip the loop and the test would pass having checked
        // nothing.
        ASSERT_GT(scans, 0);
        auto backend = BriskenReplayWiFiBackend::fromFile(path);
        ASSERT_NE(backend, nullptr);
        QSet<QString> everyBSSID;
        for (qsizetype s = 0; s < scans; ++s) {
            BriskenError error;
            const auto scan = backend->scan(std::nullopt, true, &error);
            if (!scan)
                continue;  // a failing scan or the radio switched off
            // Starts afresh for each scan: a network may well return in a later scan, and only a
            // repeat within one scan is an error. The union over all scans serves the count at the
            // end.
            QSet<QString> seen;
            for (const WSScanEntry& entry : *scan) {
                // Normalizing makes two spellings of one address count as the same; an address
                // that cannot be normalized is compared as it stands.
                const QString bssid = WSNetwork::normalizedBSSIDFromBSSID(entry.bssid).value_or(entry.bssid);
                EXPECT_FALSE(seen.contains(bssid)) << "scan " << s << " lists " << qPrintable(bssid) << " twice";
                seen.insert(bssid);
            }
            everyBSSID.unite(seen);
        }
        if (recording.networks > 0) {
            EXPECT_EQ(everyBSSID.size(), recording.networks);
        }
    }
}

TEST_F(ReplayTest, AnUnplayableRecordingIsNamedWithItsFault)
{
    const QString folder = brisken_test::makeTempFolder(QStringLiteral("replay-faults"));
    struct Case {
        const char* file;
        const char* content;  // nullptr: no such file
        const char* fault;
    };
    // Each row breaks at a different stage: finding the file, parsing it, the type at the top, the
    // presence of the list, its length. A bare number is reported as a parse failure, whereas a
    // list parses and is then refused for its type.
    const Case cases[] = {
        {"missing.json", nullptr, "there is no such file"},
        {"broken.json", "{\"scans\": [[{\"ssid\": ", "it is not valid JSON"},
        {"list.json", "[]", "it holds a list, not an object"},
        {"number.json", "42", "it is not valid JSON"},
        {"noscans.json", "{\"networks\": {}}", "it has no \"scans\" list"},
        {"empty.json", "{\"scans\": []}", "its \"scans\" list is empty"},
    };
    for (const Case& c : cases) {
        const QString path = folder + QLatin1Char('/') + QLatin1String(c.file);
        if (c.content) {
            // The file object lives only in this block, so its destructor flushes and closes the
            // file before the backend reads it.
            QFile file(path);
            ASSERT_TRUE(file.open(QIODevice::WriteOnly));
            file.write(c.content);
        }
        BriskenError error;
        EXPECT_EQ(BriskenReplayWiFiBackend::fromFile(path, &error), nullptr) << c.file;
        EXPECT_EQ(error.code, kBriskenWiFiErrorReplayUnreadable) << c.file;
        EXPECT_TRUE(error.message.contains(path)) << qPrintable(error.message);
        EXPECT_TRUE(error.message.contains(QLatin1String(c.fault))) << qPrintable(error.message);
        // The configured recording's fault, as the scanner asks for it.
        qputenv("BRISKEN_WIFI_REPLAY", QFile::encodeName(path));
        // The variable changes on each pass, so this must read the environment when called; an
        // answer kept from an earlier case would carry the wrong path.
        const std::optional<BriskenError> problem = configuredWiFiReplayProblem();
        ASSERT_TRUE(problem.has_value()) << c.file;
        EXPECT_EQ(problem->message, error.message);
    }
    // A recording that plays has no fault.
    qputenv("BRISKEN_WIFI_REPLAY", QFile::encodeName(brisken_test::sourceTreeFile(QStringLiteral("resources/wifi/demo-scan.json"))));
    EXPECT_FALSE(configuredWiFiReplayProblem().has_value());
    qunsetenv("BRISKEN_WIFI_REPLAY");
    // With no recording configured there is nothing to complain about, so an unset variable also
    // gives no problem.
    EXPECT_FALSE(configuredWiFiReplayProblem().has_value());
}

TEST_F(ReplayTest, UnreadableRecordingsGiveNoInterface)
{
    const QString folder = brisken_test::makeTempFolder(QStringLiteral("replay"));
    QFile bad(folder + QStringLiteral("/bad.json"));
    ASSERT_TRUE(bad.open(QIODevice::WriteOnly));
    bad.write("{\"interface\": \"x\"}");
    // Closing writes the buffered text out; the object stays in scope, so the destructor would do
    // it too late for the reads below.
    bad.close();
    EXPECT_EQ(BriskenReplayWiFiBackend::fromFile(bad.fileName()), nullptr);
    // The error argument is left out here, so a failure has to be signalled by the null result
    // alone.
    EXPECT_EQ(BriskenReplayWiFiBackend::fromFile(folder + QStringLiteral("/missing.json")), nullptr);
    qputenv("BRISKEN_WIFI_REPLAY", QFile::encodeName(bad.fileName()));
    // A configured recording that cannot be played leaves the program without an interface.
    EXPECT_EQ(CWInterfaceWraper::currentInterface(), nullptr);
}

} // namespace
