/*
 * Drives CWInterfaceWraper with a scripted Wi-Fi backend and, for pacing, a clock the test moves
 * by hand. A successful scan stamps its time; the next one polls the clock until ten seconds lie
 * between them or its thread is interrupted, while failed, cancelled and unsupported scans leave
 * the stamp alone. The later tests check how an error, the radio and the interface mode turn into
 * an alert text, and how bands, remembered names and addresses are read out. Clock and stamp are
 * static in the wrapper, so PacingTest sets them before each test and clears them afterwards.
 */
#include "BriskenWiFi.h"
#include "CWInterfaceWraper.h"
#include "ScriptedWiFiBackend.h"
#include "TestSupport.h"

#include <gtest/gtest.h>

#include <QThread>

#include <atomic>
#include <chrono>

using namespace std::chrono;

namespace {

// A clock the test drives: every reading moves it forward by `step`, so that a wait for the
// ten-second spacing finishes after a known number of polls without sleeping ten seconds.
struct SteppingClock {
    // Shared, because the installed clock function outlives install() and keeps its own
    // references; atomic, because a scan on another thread reads the clock while the test looks at
    // it.
    std::shared_ptr<std::atomic<qint64>> nowMs = std::make_shared<std::atomic<qint64>>(1'700'000'000'000);
    std::shared_ptr<std::atomic<qint64>> stepMs = std::make_shared<std::atomic<qint64>>(0);
    std::shared_ptr<std::atomic<int>> readings = std::make_shared<std::atomic<int>>(0);

    void install() const
    {
        auto now = nowMs;
        auto step = stepMs;
        auto count = readings;
        CWInterfaceWraper::setClockForTesting([now, step, count] {
            ++*count;
            // fetch_add returns the value before the addition, so the step is added again: with
            // now at 1000 and a step of 100, nowMs becomes 1100 and the reading is 1100 too.
            return system_clock::time_point(milliseconds(now->fetch_add(step->load()) + step->load()));
        });
    }
    qint64 stampMs() const
    {
        const auto stamp = CWInterfaceWraper::lastSuccessfulScanTime();
        return stamp ? duration_cast<milliseconds>(stamp->time_since_epoch()).count() : -1;
    }
};

class PacingTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        // Without a stamp the first scan does not wait; one left by an earlier test would hold it
        // back.
        CWInterfaceWraper::setLastSuccessfulScanTimeForTesting(std::nullopt);
        clock.install();
        wrapper = CWInterfaceWraper::currentInterface();
        // A fatal failure in SetUp keeps the test body from running, so the tests use wrapper
        // without checking it.
        ASSERT_NE(wrapper, nullptr);
        iface.state->scanList = {makeEntry(QStringLiteral("Net"), QStringLiteral("00:11:22:33:44:55"))};
    }
    void TearDown() override
    {
        CWInterfaceWraper::setClockForTesting({});
        CWInterfaceWraper::setLastSuccessfulScanTimeForTesting(std::nullopt);
    }

    // Declared first: it exists before SetUp asks for the current interface and goes away after
    // wrapper is released.
    ScopedScriptedInterface iface;
    SteppingClock clock;
    std::shared_ptr<CWInterfaceWraper> wrapper;
};

TEST_F(PacingTest, FirstScanGoesAheadAndSecondWaitsOutTheSpacing)
{
    BriskenError error;
    const auto first = wrapper->scanNetworksSetError(&error);
    ASSERT_TRUE(first.has_value());
    EXPECT_EQ(first->size(), 1);
    EXPECT_TRUE(error.isNull());
    const qint64 firstStamp = clock.stampMs();
    EXPECT_EQ(firstStamp, clock.nowMs->load());

    // Three seconds later; each poll of the wait now advances the clock by 100 ms.
    clock.nowMs->fetch_add(3000);
    clock.stepMs->store(100);
    clock.readings->store(0);
    const auto second = wrapper->scanNetworksSetError(&error);
    ASSERT_TRUE(second.has_value());
    // The scan ran only once the clock was 10 s past the first stamp: about 7 s of polls.
    EXPECT_GE(clock.stampMs() - firstStamp, 10000);
    // Starting 3000 ms after the stamp, reading 70 returns 3000 + 70 * 100 = 10000 and ends the
    // wait. The window of 69 to 73 leaves room for readings made around it.
    EXPECT_GE(clock.readings->load(), 69);
    EXPECT_LE(clock.readings->load(), 73);
    EXPECT_EQ(iface.state->scanCalls, 2);
}

TEST_F(PacingTest, FailedScanDoesNotStampSoTheNextOneRunsAtOnce)
{
    // The one queued error is used up by the first scan, so the second finds the scripted list
    // again.
    iface.state->scanErrors.push_back(
        BriskenError{kBriskenWiFiErrorDomain, -3900, QStringLiteral("driver busy")});
    BriskenError error;
    EXPECT_FALSE(wrapper->scanNetworksSetError(&error).has_value());
    EXPECT_EQ(error.code, -3900);
    EXPECT_FALSE(CWInterfaceWraper::lastSuccessfulScanTime().has_value());

    // The clock stands still: a stamped failure would make this wait forever.
    BriskenError second;
    EXPECT_TRUE(wrapper->scanNetworksSetError(&second).has_value());
    EXPECT_TRUE(second.isNull());
    EXPECT_EQ(clock.stampMs(), clock.nowMs->load());
}

TEST_F(PacingTest, StampInTheFutureAlsoHoldsTheScanBack)
{
    // The clock was set back by 4 s after the last scan.
    CWInterfaceWraper::setLastSuccessfulScanTimeForTesting(system_clock::time_point(milliseconds(clock.nowMs->load() + 4000)));
    clock.stepMs->store(100);
    clock.readings->store(0);
    EXPECT_TRUE(CWInterfaceWraper::waitTimeoutFromLastScan());
    // From -4 s to +10 s distance: about 14 s of 100 ms polls.
    EXPECT_GE(clock.readings->load(), 139);
}

TEST_F(PacingTest, CancellingTheWaitingThreadEndsItWithCode11)
{
    CWInterfaceWraper::setLastSuccessfulScanTimeForTesting(system_clock::time_point(milliseconds(clock.nowMs->load())));
    // Starts with a value, so that an empty result afterwards must have been written by the
    // cancelled scan.
    std::optional<QList<WSScanEntry>> result = QList<WSScanEntry>();
    BriskenError error;
    clock.readings->store(0);
    std::unique_ptr<QThread> thread(QThread::create([&] { result = wrapper->scanNetworksSetError(&error); }));
    thread->start();
    // The clock stands still, so the spacing is never reached: a second reading of it is made
    // inside the wait, which only the cancellation ends.
    ASSERT_TRUE(brisken_test::waitUntil([&] { return clock.readings->load() >= 2; }));
    const qint64 stampBefore = clock.stampMs();
    // This only sets a flag on the thread; the wait ends because its loop looks at that flag.
    // result and error are read after the thread has finished, so they need no lock.
    thread->requestInterruption();
    ASSERT_TRUE(thread->wait(brisken_test::eventCeilingMs())) << "the wait did not notice the cancellation";
    EXPECT_FALSE(result.has_value());
    EXPECT_EQ(error.domain, QStringLiteral("com.tarvo.Brisken.error"));
    EXPECT_EQ(error.code, 11);
    // A cancelled wait neither moves the stamp nor reaches the backend's scan.
    EXPECT_EQ(clock.stampMs(), stampBefore);
    EXPECT_EQ(iface.state->scanCalls, 0);
}

TEST_F(PacingTest, ScanKindFollowsWhatTheInterfaceOffers)
{
    BriskenError error;
    ASSERT_TRUE(wrapper->scanNetworksSetError(&error));
    EXPECT_EQ(iface.state->lastIncludeHidden, true);

    // The clock stands still here: with the stamp of the first scan in place, the next would wait
    // without end.
    CWInterfaceWraper::setLastSuccessfulScanTimeForTesting(std::nullopt);
    iface.state->hiddenScan = false;
    ASSERT_TRUE(wrapper->scanNetworksSetError(&error));
    EXPECT_EQ(iface.state->lastIncludeHidden, false);

    // Neither scan: no list, no error, no stamp.
    CWInterfaceWraper::setLastSuccessfulScanTimeForTesting(std::nullopt);
    iface.state->plainScan = false;
    EXPECT_FALSE(wrapper->scanNetworksSetError(&error).has_value());
    EXPECT_TRUE(error.isNull());
    EXPECT_FALSE(CWInterfaceWraper::lastSuccessfulScanTime().has_value());
    EXPECT_EQ(iface.state->scanCalls, 2);
}

// ---- the scan error alert

struct AlertCase {
    const char* name;
    bool hasInterface;
    bool power;
    // 3 is the mode in the table that reads as sharing; the other rows use 1.
    int mode;
    std::optional<BriskenError> error;
    bool expectAlert;
    QString message;
    QString informative;
};

TEST(ScanErrorAlert, DecisionTable)
{
    const QString failed = QStringLiteral("Scanning failed");
    const QString whileScanning = QStringLiteral("An error occurred while scanning");
    const QString off = QStringLiteral("AirPort is turned off.\nTurn it on and try again");
    const QString sharing = QStringLiteral(
        "Internet Sharing is enabled from WiFi to other computers. Brisken cannot access your AirPort adapter in this "
        "case. Turn Internet Sharing off in System Preferences and try again.");
    const BriskenError denied{kBriskenWiFiErrorDomain, -3930, QStringLiteral("denied")};
    const BriskenError unsupported{kBriskenWiFiErrorDomain, -3903, QStringLiteral("unsupported")};
    const BriskenError driver{kBriskenWiFiErrorDomain, -3900, QStringLiteral("driver")};
    const BriskenError foreign{QStringLiteral("org.example.other"), 42, QStringLiteral("Something odd")};

    // Radio and mode are looked at before the error: a switched-off radio hides the foreign error,
    // sharing hides the driver error. The two phrases trade places between title and text: a
    // missing, permission or foreign error puts "An error occurred while scanning" in the title,
    // the other rows "Scanning failed". The permission row shows the error text alone.
    const std::vector<AlertCase> cases = {
        {"radio off beats any error", true, false, 1, foreign, true, failed, whileScanning + "\n" + off},
        {"no interface reads as off", false, false, 1, std::nullopt, true, failed, whileScanning + "\n" + off},
        {"sharing mode", true, true, 3, driver, true, failed, whileScanning + "\n" + sharing},
        {"no error, radio on", true, true, 1, std::nullopt, true, whileScanning, failed + "\nUnknown error"},
        {"permission error", true, true, 1, denied, true, whileScanning, errorStringFromError(denied)},
        {"other wifi error", true, true, 1, driver, true, failed, whileScanning + "\n" + errorStringFromError(driver)},
        {"other domain", true, true, 1, foreign, true, whileScanning,
         failed + "\norg.example.other\n42\nSomething odd"},
    };
    for (const AlertCase& c : cases) {
        SCOPED_TRACE(c.name);
        // A fresh interface per row keeps power and mode from carrying over.
        ScopedScriptedInterface iface;
        iface.state->power = c.power;
        iface.state->mode = c.mode;
        const auto wrapper = c.hasInterface ? CWInterfaceWraper::currentInterface() : nullptr;
        const auto alert = CWInterfaceWraper::scanErrorAlertFromError(c.error ? &*c.error : nullptr, wrapper.get());
        ASSERT_EQ(alert.has_value(), c.expectAlert);
        EXPECT_EQ(alert->messageText, c.message);
        EXPECT_EQ(alert->informativeText, c.informative);
        EXPECT_EQ(alert->buttons, (QStringList{QStringLiteral("Try again"), QStringLiteral("Cancel")}));
    }
    // Not permitted or not supported with no Wi-Fi interface at all: no alert; any other error
    // without an interface reads as a radio that is off.
    EXPECT_FALSE(CWInterfaceWraper::scanErrorAlertFromError(&unsupported, nullptr).has_value());
    EXPECT_FALSE(CWInterfaceWraper::scanErrorAlertFromError(&denied, nullptr).has_value());
    const auto other = CWInterfaceWraper::scanErrorAlertFromError(&driver, nullptr);
    ASSERT_TRUE(other.has_value());
    EXPECT_EQ(other->informativeText, whileScanning + "\n" + off);
}

TEST(InterfaceReadOuts, BandsOnceInFirstSeenOrderAndRememberedWithoutEmptyNames)
{
    ScopedScriptedInterface iface;
    iface.state->channelBands = {1, 1, 2, 2}; // channels 1, 6, 36, 40
    iface.state->remembered = {QStringLiteral("Home"), QString(), QStringLiteral("Office")};
    const auto wrapper = CWInterfaceWraper::currentInterface();
    EXPECT_EQ(wrapper->supportedBands(), (QList<int>{1, 2}));
    EXPECT_EQ(wrapper->rememberedNetworksSSIDs(), (QStringList{QStringLiteral("Home"), QStringLiteral("Office")}));
}

TEST(InterfaceReadOuts, AddressWaitSkipsLinkLocalAndEndsOnARealAddress)
{
    ScopedScriptedInterface iface;
    // One entry answers one look-up: the missing address and both link-local ones are passed over,
    // and the fourth ends the wait.
    iface.state->addresses = {std::nullopt, QStringLiteral("169.254.12.7"), QStringLiteral("169.254.12.7"),
                              QStringLiteral("192.168.1.20")};
    const auto wrapper = CWInterfaceWraper::currentInterface();
    wrapper->waitWhileAssociating();
    EXPECT_EQ(iface.state->addressLookups, 4);
}

TEST(InterfaceReadOuts, RealAddressLookUpFindsLoopback)
{
    ScopedScriptedInterface iface;
    const auto wrapper = CWInterfaceWraper::currentInterface();
    // The base implementation lists the system's addresses.
    EXPECT_EQ(wrapper->backend().BriskenWiFiBackend::ipv4AddressForInterface(QStringLiteral("lo")),
              std::optional<QString>(QStringLiteral("127.0.0.1")));
    // Naming the base class skips virtual dispatch, so this asks the system and not the script; an
    // unknown interface gives no value.
    EXPECT_FALSE(wrapper->backend().BriskenWiFiBackend::ipv4AddressForInterface(QStringLiteral("no-such-if0")));
}

} // namespace
