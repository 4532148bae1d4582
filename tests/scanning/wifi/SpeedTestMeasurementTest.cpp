/*
 * Runs the survey's speed measurement against a scripted Wi-Fi interface and a local HTTP server,
 * and checks which networks it joins, in what order, and what it asks the user. The fixture
 * supplies three networks with saved credentials and switches the transfer tests off, so a test
 * turns on just what it needs. measure() runs the work on a separate thread and waits for it;
 * afterwards the tests compare the recorded joins, the alerts shown, the scan result's figures and
 * the list of excluded networks. Scripted alert answers have to be queued before measure() is
 * called.
 */
#include "BriskenAlert.h"
#include "BriskenDefaults.h"
#include "CWNetworkProfileStorage.h"
#include "LocalHttpServer.h"
#include "TestSupport.h"
#include "ORSpeedTest.h"
#include "ScriptedWiFiBackend.h"
#include "WSWlanScanResult.h"

#include <gtest/gtest.h>

#include <QThread>

namespace {

// Written in upper case because the scripted backend records joins that way and the tests compare
// the strings directly.
const QString kA = QStringLiteral("00:11:22:33:44:0A");
const QString kB = QStringLiteral("00:11:22:33:44:0B");
const QString kC = QStringLiteral("00:11:22:33:44:0C");
const QString kHome = QStringLiteral("00:11:22:33:44:99");

class MeasurementTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        CWNetworkProfileStorage::sharedStorage().resetForTesting();
        // No answers are queued, and 2 is what an alert gets once the queue is empty. In the join
        // alert that is Skip, so an unexpected alert ends instead of blocking the test.
        alerts = std::make_shared<BriskenScriptedAlertPresenter>(std::vector<int>{}, 2);
        BriskenAlertPresenter::setShared(alerts);
        BriskenDefaults& d = BriskenDefaults::standard();
        // The settings are shared by the whole process, so whatever an earlier test enabled is
        // switched off here, before each test, and not in TearDown.
        for (const char* key : {"EnableHTTPSpeedTest3", "EnableIperfTCPSpeedTest3", "EnableIperfUDPSpeedTest3"})
            d.setValue(QLatin1String(key), false);
        // No pause after a join, which keeps the tests fast; the cancellation test sets its own.
        d.setValue(QStringLiteral("ActiveScanConnectDelay3"), 0);
        d.remove(QStringLiteral("IperfServerHost3"));
        d.remove(QStringLiteral("IperfServerPort3"));
        // Credentials for every test network, in the user's store.
        for (const char* ssid : {"Cafe", "Lab", "Home"}) {
            // Without a saved credential a join might be turned down before it reaches the
            // backend, and the recorded attempts would not show what these tests count.
            BriskenSavedCredential c;
            c.savedConnection = QStringLiteral("/conn/") + QLatin1String(ssid);
            iface.state->passwords[qMakePair(QByteArray(ssid), int(BriskenCredentialDomain::User))] = c;
        }
        cafe = makeEntry(QStringLiteral("Cafe"), kA);
        lab = makeEntry(QStringLiteral("Lab"), kB);
        home = makeEntry(QStringLiteral("Home"), kHome);
        // The measured figures are written into this result's records, where the tests look them
        // up by normalized BSSID.
        result = WSWlanScanResult::wlanScanResultWithCWNetworkArray({cafe, lab, home});
    }
    void TearDown() override
    {
        BriskenAlertPresenter::setShared(nullptr);
        // SetUp does not touch these four, so they are removed here; otherwise later tests would
        // point at a server that is gone.
        for (const char* key : {"DownloadSpeedURL3", "UploadSpeedURL3", "HttpDownloadFileSize3", "HttpUploadFileSize3"})
            BriskenDefaults::standard().remove(QLatin1String(key));
    }
    // The HTTP test on, against the local server, with small transfers.
    static void useHttpServer(const LocalHttpServer& server)
    {
        BriskenDefaults& d = BriskenDefaults::standard();
        d.setValue(QStringLiteral("EnableHTTPSpeedTest3"), true);
        d.setValue(QStringLiteral("DownloadSpeedURL3"), server.base("fast"));
        d.setValue(QStringLiteral("UploadSpeedURL3"), server.base("up"));
        // Sizes well below a real test's, so that both transfers finish quickly.
        d.setValue(QStringLiteral("HttpDownloadFileSize3"), 16);
        d.setValue(QStringLiteral("HttpUploadFileSize3"), 16);
    }

    // Runs the measurement on a thread of its own, as the survey does; `cancelFirst` interrupts
    // the thread before it starts measuring.
    bool measure(const QList<WSScanEntry>& networks, bool cancelFirst = false,
                 std::function<void(QThread*)> whileRunning = {})
    {
        bool answer = false;
        // The lambda works on this function's locals by reference, which is why the function waits
        // for the thread before it reads the answer and returns.
        std::unique_ptr<QThread> thread(QThread::create([&] {
            // Requested from inside the thread, since Qt drops an interruption request made to a
            // thread that is not running yet.
            if (cancelFirst)
                QThread::currentThread()->requestInterruption();
            answer = speed->testSpeedWithCWNetworksArray(networks, result.get(), {cafe, lab, home}, &excluded);
        }));
        thread->start();
        // Runs on the test's own thread while the measurement is under way, so it must lock the
        // state's mutex to look at it.
        if (whileRunning)
            whileRunning(thread.get());
        EXPECT_TRUE(thread->wait(brisken_test::eventCeilingMs()));
        return answer;
    }
    QStringList joinedBSSIDs() const
    {
        QStringList list;
        // Reads the list without the lock, so call it only after measure() has returned.
        for (const auto& j : iface.state->joins)
            list << j.bssid;
        return list;
    }

    // Declared first, so the scripted factory is in place before the members below are built and
    // is removed after they are destroyed.
    ScopedScriptedInterface iface;
    std::shared_ptr<BriskenScriptedAlertPresenter> alerts;
    std::shared_ptr<ORSpeedTest> speed = ORSpeedTest::speedTest();
    WSScanEntry cafe, lab, home;
    WSWlanScanResultPtr result;
    // Starts with a stale name so that a test can see the measurement overwrite it: with nothing
    // excluded it must end up empty, not unchanged.
    std::optional<QStringList> excluded = QStringList{QStringLiteral("stale")};
};

// An empty selection counts as a completed measurement, and the current connection to Home must
// survive it.
TEST_F(MeasurementTest, NothingChosenLeavesTheMachineAlone)
{
    iface.state->bssid = kHome;
    EXPECT_TRUE(measure({}));
    EXPECT_FALSE(excluded.has_value());
    EXPECT_TRUE(iface.state->joins.isEmpty());
    EXPECT_EQ(iface.state->disassociations, 0);
}

TEST_F(MeasurementTest, CurrentNetworkIsTestedWithoutJoining)
{
    iface.state->bssid = kA;
    iface.state->txRate = 866.7;
    EXPECT_TRUE(measure({cafe}));
    EXPECT_TRUE(iface.state->joins.isEmpty());
    // The address is looked up only after a join, so staying on the current network asks for none.
    EXPECT_EQ(iface.state->addressLookups, 0);
    EXPECT_EQ(result->networkWithNormalizedBSSID(kA)->txRate(), std::optional<double>(866.7));
    // Lab was in the scan but not chosen, so it must not pick up the rate of the connected
    // network.
    EXPECT_FALSE(result->networkWithNormalizedBSSID(kB)->txRate().has_value());
}

TEST_F(MeasurementTest, EachBSSIDIsTestedOnce)
{
    LocalHttpServer server;
    useHttpServer(server);

    const WSScanEntry corner = makeEntry(QStringLiteral("Cafe"), kC);
    WSScanEntry cafeLower = cafe;
    // Differs from the Cafe entry in letter case alone, so a comparison of raw strings would test
    // the access point twice.
    cafeLower.bssid = kA.toLower();
    iface.state->joinHook = [](const WSScanEntry&, const CWNetworkConnectProfile&, bool) { return true; };
    EXPECT_TRUE(measure({cafe, cafeLower, corner, lab}));
    // Cafe once (the lower-case copy is the same BSSID), then Corner and Lab.
    EXPECT_EQ(joinedBSSIDs(), (QStringList{kA, kC, kB}));
    EXPECT_EQ(server.requests().size(), 6); // a download and an upload per tested network
    EXPECT_TRUE(result->networkWithNormalizedBSSID(kA)->downloadSpeed().has_value());
    EXPECT_TRUE(result->networkWithNormalizedBSSID(kB)->uploadSpeed().has_value());
}

TEST_F(MeasurementTest, NetworksLeadingToOneBSSIDAreTestedOnce)
{
    LocalHttpServer server;
    useHttpServer(server);
    // Whatever is joined, the interface lands on the Cafe access point.
    iface.state->joinHook = [](const WSScanEntry&, const CWNetworkConnectProfile&, bool) { return true; };
    const WSScanEntry corner = makeEntry(QStringLiteral("Cafe"), kC);
    std::shared_ptr<ScriptedWiFiState> state = iface.state;
    // Report the Cafe BSSID after any join.
    class Redirecting : public ScriptedWiFiBackend {
    public:
        using ScriptedWiFiBackend::ScriptedWiFiBackend;
        // Answers kA only while connected; before the first join it stays empty, so the
        // measurement does not take Cafe for the current network.
        std::optional<QString> bssid() const override
        {
            const auto b = ScriptedWiFiBackend::bssid();
            return b ? std::optional<QString>(kA) : b;
        }
    };
    // Replaces the fixture's factory but keeps its state, so the joins are still recorded there.
    // The fixture's destructor removes this factory as well.
    CWInterfaceWraper::setBackendFactory([state](const std::optional<QString>&) { return std::make_unique<Redirecting>(state); });
    EXPECT_TRUE(measure({cafe, corner}));
    // Both joins take place, because where the second one leads is known only afterwards; the
    // repeat is noticed then and its transfers are left out.
    EXPECT_EQ(joinedBSSIDs(), (QStringList{kA, kC}));
    EXPECT_EQ(server.requests().size(), 2); // the second join landed on a tested BSSID
}

TEST_F(MeasurementTest, ThreeFailedJoinsAskReconnectThenExclude)
{
    alerts->pushAnswer(0); // Reconnect: three more attempts
    alerts->pushAnswer(1); // Exclude this network
    EXPECT_TRUE(measure({cafe}));
    // Nothing is joinable, so three attempts fail, Reconnect grants three more, and the second
    // alert's answer ends it: 3 + 3 = 6.
    EXPECT_EQ(iface.state->joins.size(), 6);
    const auto shown = alerts->shownAlerts();
    ASSERT_EQ(shown.size(), 2u);
    EXPECT_EQ(shown[0].messageText, QStringLiteral("Error associate to network Cafe(%1):").arg(kA));
    EXPECT_EQ(shown[0].informativeText, QStringLiteral("Active scan data cannot be retrieved due to connection failure."));
    EXPECT_EQ(shown[0].buttons, (QStringList{QStringLiteral("Reconnect"), QStringLiteral("Exclude this network"),
                                             QStringLiteral("Skip")}));
    // The exclusion is by network name, not by BSSID, and it replaces the stale value.
    EXPECT_EQ(excluded, std::optional<QStringList>(QStringList{QStringLiteral("Cafe")}));
}

TEST_F(MeasurementTest, NetworkNamesHoldingFormatMarksStayInTheirPlace)
{
    // A name heard from the air may hold "%@"; it must not take the BSSID's place.
    const WSScanEntry odd = makeEntry(QStringLiteral("Free%@WiFi"), kC);
    // The fixture saves credentials only for its own three networks, so this one needs its own to
    // get as far as the failing join.
    BriskenSavedCredential c;
    c.savedConnection = QStringLiteral("/conn/odd");
    iface.state->passwords[qMakePair(QByteArray("Free%@WiFi"), int(BriskenCredentialDomain::User))] = c;
    alerts->pushAnswer(2); // Skip
    EXPECT_TRUE(measure({odd}));
    const auto shown = alerts->shownAlerts();
    ASSERT_EQ(shown.size(), 1u);
    EXPECT_EQ(shown[0].messageText, QStringLiteral("Error associate to network Free%@WiFi(%1):").arg(kC));

    // The queued answer is used up by now, so the 2 is the presenter's fallback. Both the name and
    // the error text hold marks, so filling one in must not disturb the other.
    EXPECT_EQ(ORSpeedTest::showIperfErrorAlertWithNetworkName(QStringLiteral("%@%@"), QStringLiteral("refused %@"),
                                                             QStringLiteral("TCP download speed")),
              2);
    const auto iperf = alerts->shownAlerts();
    // The presenter keeps the earlier join alert too, hence two in all with the iperf3 one at
    // index 1.
    ASSERT_EQ(iperf.size(), 2u);
    EXPECT_EQ(iperf[1].messageText, QStringLiteral("iperf3 TCP download speed test failed: %@%@"));
    EXPECT_EQ(iperf[1].informativeText, QStringLiteral("refused %@"));
}

TEST_F(MeasurementTest, SkippedJoinExcludesNothingAndTheNextNetworkRuns)
{
    iface.state->joinable[kB] = true;
    alerts->pushAnswer(2); // Skip
    EXPECT_TRUE(measure({cafe, lab}));
    // Cafe takes its three attempts before the alert; Skip then moves on to Lab, which joins at
    // the first try.
    EXPECT_EQ(joinedBSSIDs(), (QStringList{kA, kA, kA, kB}));
    EXPECT_FALSE(excluded.has_value());
}

// Home is not among the chosen networks, so its join can only be the return to where the machine
// was. Home must be joinable too, or the last check would find Cafe still connected.
TEST_F(MeasurementTest, PreviousNetworkIsRejoinedAtTheEnd)
{
    iface.state->bssid = kHome;
    iface.state->joinable = {{kA, true}, {kHome, true}};
    EXPECT_TRUE(measure({cafe}));
    EXPECT_EQ(joinedBSSIDs(), (QStringList{kA, kHome}));
    EXPECT_EQ(iface.state->disassociations, 1);
    EXPECT_EQ(iface.state->bssid, std::optional<QString>(kHome));
}

TEST_F(MeasurementTest, WithoutAPreviousNetworkNothingIsRejoined)
{
    iface.state->joinable = {{kA, true}};
    EXPECT_TRUE(measure({cafe}));
    EXPECT_EQ(joinedBSSIDs(), (QStringList{kA}));
    // The previous test expects one disconnect; with no network to go back to there must be none,
    // and the machine stays on Cafe.
    EXPECT_EQ(iface.state->disassociations, 0);
}

// The answer is no only when the cancel comes before anything was joined; the next test cancels
// after a join and gets a yes.
TEST_F(MeasurementTest, CancelBeforeTheFirstNetworkAnswersNo)
{
    iface.state->joinable = {{kA, true}};
    EXPECT_FALSE(measure({cafe}, true));
    EXPECT_TRUE(iface.state->joins.isEmpty());
}

TEST_F(MeasurementTest, CancelDuringThePauseRejoinsAndAnswersYes)
{
    // A pause of an hour: a measurement that ends was ended by the cancel.
    BriskenDefaults::standard().setValue(QStringLiteral("ActiveScanConnectDelay3"), 3600 * 1000);
    iface.state->bssid = kHome;
    iface.state->joinable = {{kA, true}, {kB, true}, {kHome, true}};
    const bool answer = measure({cafe, lab}, false, [this](QThread* thread) {
        // The address look-up after the join is the last step before the pause: the cancel comes
        // as the pause begins, however slowly the thread got there.
        EXPECT_TRUE(brisken_test::waitUntil([this] {
            // The measuring thread writes these fields at the same time, so the poll takes the
            // lock that the backend uses.
            std::lock_guard l(iface.state->mutex);
            return !iface.state->joins.isEmpty() && iface.state->addressLookups > 0;
        }));
        thread->requestInterruption();
        // Waits here so that a pause that ignores the request fails with its own message; the wait
        // in measure() then returns at once.
        EXPECT_TRUE(thread->wait(brisken_test::eventCeilingMs())) << "the pause did not notice the cancellation";
    });
    EXPECT_TRUE(answer);
    EXPECT_EQ(joinedBSSIDs(), (QStringList{kA, kHome})); // Lab never joined; home rejoined
    // The rate is read after the pause, so a cancel during it leaves Cafe without a figure
    // although it was joined.
    EXPECT_FALSE(result->networkWithNormalizedBSSID(kA)->txRate().has_value());
}

TEST_F(MeasurementTest, FailingHttpTestAsksAndSkipAllMovesOn)
{
    LocalHttpServer server;
    BriskenDefaults& d = BriskenDefaults::standard();
    d.setValue(QStringLiteral("EnableHTTPSpeedTest3"), true);
    d.setValue(QStringLiteral("EnableIperfTCPSpeedTest3"), true);
    d.setValue(QStringLiteral("DownloadSpeedURL3"), server.base("fail"));
    d.setValue(QStringLiteral("HttpDownloadFileSize3"), 1);
    // Already on Cafe, so no join takes place and the alerts can only come from the transfer test.
    iface.state->bssid = kA;
    alerts->pushAnswer(0); // Try again
    alerts->pushAnswer(2); // Skip all tests: no iperf3 for this network
    EXPECT_TRUE(measure({cafe}));
    const auto shown = alerts->shownAlerts();
    ASSERT_EQ(shown.size(), 2u);
    EXPECT_EQ(shown[0].messageText, QStringLiteral("No Internet connection: Cafe"));
    EXPECT_EQ(shown[0].buttons,
              (QStringList{QStringLiteral("Try again"), QStringLiteral("Skip"), QStringLiteral("Skip all tests")}));
    // One request for the first try and one for the retry: the upload is not attempted after a
    // failed download. That just two alerts appeared shows that the enabled iperf3 test was
    // skipped along with it.
    EXPECT_EQ(server.requests().size(), 2);
    EXPECT_FALSE(result->networkWithNormalizedBSSID(kA)->downloadSpeed().has_value());
}

TEST_F(MeasurementTest, IperfWithoutAUsableServerIsNotDefined)
{
    BriskenDefaults& d = BriskenDefaults::standard();
    d.setValue(QStringLiteral("EnableIperfTCPSpeedTest3"), true);
    d.setValue(QStringLiteral("EnableIperfUDPSpeedTest3"), true);
    iface.state->bssid = kA;
    struct Case {
        std::optional<QString> host;
        std::optional<int> port;
    };
    // A port has to lie between 1 and 65535: 0, 70000 and -1 fall outside although the host is
    // usable, and the message is the same as for a missing host.
    const Case cases[] = {{std::nullopt, std::nullopt}, {QStringLiteral(""), std::nullopt}, {QStringLiteral("  "), 5201},
                          {QStringLiteral("127.0.0.1"), 0}, {QStringLiteral("127.0.0.1"), 70000}, {QStringLiteral("127.0.0.1"), -1}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.host.value_or(QStringLiteral("<none>")).toStdString() + ":" + std::to_string(c.port.value_or(0)));
        // A value that is absent has to be removed explicitly, or the setting from the previous
        // case would still apply.
        if (c.host)
            d.setValue(QStringLiteral("IperfServerHost3"), *c.host);
        else
            d.remove(QStringLiteral("IperfServerHost3"));
        if (c.port)
            d.setValue(QStringLiteral("IperfServerPort3"), *c.port);
        else
            d.remove(QStringLiteral("IperfServerPort3"));
        // A fresh presenter for each case, so that the alerts counted below are this case's alone.
        // It answers 1 twice, once for the TCP alert and once for the UDP one.
        alerts = std::make_shared<BriskenScriptedAlertPresenter>(std::vector<int>{1, 1}, 2);
        BriskenAlertPresenter::setShared(alerts);
        EXPECT_TRUE(measure({cafe}));
        const auto shown = alerts->shownAlerts();
        ASSERT_EQ(shown.size(), 2u); // TCP, then (Skip) UDP
        EXPECT_EQ(shown[0].messageText, QStringLiteral("iperf3 TCP download speed test failed: Cafe"));
        EXPECT_EQ(shown[0].informativeText, QStringLiteral("iperf3 server host not defined"));
        EXPECT_EQ(shown[1].messageText, QStringLiteral("iperf3 UDP download speed test failed: Cafe"));
        // The settings check gives the same text when called directly, without a measurement.
        EXPECT_EQ(speed->testIperfSettings(), std::optional<QString>(QStringLiteral("iperf3 server host not defined")));
    }
}

} // namespace
