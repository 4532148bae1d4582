#include "scanner/BriskenDiscoverScanLoop.h"
#include "ScannerTestSupport.h"
#include "TestWait.h"

#include <QThread>

#include <gtest/gtest.h>

#include <algorithm>
#include <atomic>
#include <mutex>
#include <vector>

using namespace scanner_test;

namespace {

// Records what the loop reports, on the loop's own thread.
class RecordingDelegate : public BriskenDiscoverScanLoopDelegate {
public:
    void scanLoopDidScan(const QList<WSScanEntry>& networks, const QStringList&, const std::optional<QString>&) override
    {
        std::lock_guard lock(mutex);
        events.push_back("scan:" + std::to_string(networks.size()));
    }
    void scanLoopDidEnd() override
    {
        std::lock_guard lock(mutex);
        events.push_back("end");
        ended = true;
    }
    void scanLoopNoInterface() override { push("no-interface"); }
    void scanLoopRequestsStop() override { push("stop"); }
    void scanLoopScanError(const std::optional<BriskenError>& error) override { push(error ? "error" : "power-off"); }
    // Counted apart from the events: how often the wait reports depends on the machine's pace.
    void scanLoopWaitStep() override { ++waitSteps; }

    void push(const std::string& e)
    {
        std::lock_guard lock(mutex);
        events.push_back(e);
    }
    std::vector<std::string> snapshot()
    {
        std::lock_guard lock(mutex);
        return events;
    }
    bool waitForEnd()
    {
        return brisken_test::waitUntil([this] { return ended.load(); });
    }

    std::mutex mutex;
    std::vector<std::string> events;
    std::atomic<bool> ended{false};
    std::atomic<int> waitSteps{0};
};

class ScanLoopTest : public ::testing::Test {
protected:
    void SetUp() override { disableScanPacing(); }

    std::shared_ptr<CWInterfaceWraper> wrap(ScriptedBackend* backend)
    {
        // The wrapper owns the backend; the test keeps a plain pointer to script it.
        return std::make_shared<CWInterfaceWraper>(std::unique_ptr<BriskenWiFiBackend>(backend));
    }
};

TEST_F(ScanLoopTest, FailuresOfTheWholeRunBringTheAlert)
{
    auto* backend = new ScriptedBackend;
    const ScriptedBackend::Answer fail{true, {}};
    const ScriptedBackend::Answer ok{false, {entry("aa:bb:cc:00:00:01", "A", -50)}};
    // Three failures, a success, three more: the success does not wipe the count, so the sixth
    // failure of the run brings the alert although only three were in a row.
    for (const auto& a : {fail, fail, fail, ok, fail, fail, fail})
        backend->push(a);
    backend->setFallback(ok);  // an alert-free loop would go on scanning
    auto iface = wrap(backend);
    RecordingDelegate delegate;
    BriskenDiscoverScanLoop loop(&delegate, [iface] { return iface; });
    loop.setRepeatTimeout(0);
    loop.setFailurePause(std::chrono::milliseconds(1));
    loop.start();
    ASSERT_TRUE(delegate.waitForEnd());
    const std::vector<std::string> expected = {"scan:1", "error", "end"};
    EXPECT_EQ(delegate.snapshot(), expected);
    EXPECT_EQ(backend->scanCount(), 7);

    loop.wait();

    // The scanner's next run over the same interface starts counting afresh: five failures there,
    // as many as a run may have, bring no alert.
    for (int i = 0; i < 5; ++i)
        backend->push(fail);
    RecordingDelegate next;
    BriskenDiscoverScanLoop again(&next, [iface] { return iface; });
    again.setRepeatTimeout(0);
    again.setFailurePause(std::chrono::milliseconds(1));
    again.start();
    ASSERT_TRUE(brisken_test::waitUntil([&] { return backend->scanCount() >= 7 + 5 + 2; }));
    again.cancel();
    ASSERT_TRUE(next.waitForEnd());
    const auto events = next.snapshot();
    EXPECT_EQ(std::count(events.begin(), events.end(), std::string("error")), 0);
    EXPECT_EQ(events.back(), "end");
}

TEST_F(ScanLoopTest, FiveFailuresAmongGoodScansDoNotStopTheLoop)
{
    auto* backend = new ScriptedBackend;
    const ScriptedBackend::Answer fail{true, {}};
    const ScriptedBackend::Answer ok{false, {entry("aa:bb:cc:00:00:01", "A", -50)}};
    for (const auto& a : {fail, ok, fail, fail, ok, fail, fail, ok})
        backend->push(a);
    backend->setFallback(ok);
    auto iface = wrap(backend);
    RecordingDelegate delegate;
    BriskenDiscoverScanLoop loop(&delegate, [iface] { return iface; });
    loop.setRepeatTimeout(0);
    loop.setFailurePause(std::chrono::milliseconds(1));
    loop.start();
    ASSERT_TRUE(brisken_test::waitUntil([&] { return backend->scanCount() >= 12; }));
    loop.cancel();
    ASSERT_TRUE(delegate.waitForEnd());
    const std::vector<std::string> events = delegate.snapshot();
    EXPECT_EQ(std::count(events.begin(), events.end(), "error"), 0);
    EXPECT_EQ(events.back(), "end");
}

TEST_F(ScanLoopTest, StopEndsTheWaitBetweenScans)
{
    auto* backend = new ScriptedBackend;
    backend->setFallback({false, {}});
    auto iface = wrap(backend);
    RecordingDelegate delegate;
    BriskenDiscoverScanLoop loop(&delegate, [iface] { return iface; });
    // Longer than any wait of a test: a loop that ends was woken by the stop, not by its timer.
    loop.setRepeatTimeout(3600);
    loop.start();
    // A step of the wait is reported only from inside it.
    ASSERT_TRUE(brisken_test::waitUntil([&] { return delegate.waitSteps.load() >= 1; }));
    loop.cancel();
    ASSERT_TRUE(delegate.waitForEnd());
    EXPECT_EQ(delegate.snapshot().back(), "end");
    EXPECT_EQ(backend->scanCount(), 1);
}

TEST_F(ScanLoopTest, NoInterfaceAndRadioOff)
{
    {
        RecordingDelegate delegate;
        BriskenDiscoverScanLoop loop(&delegate, [] { return std::shared_ptr<CWInterfaceWraper>(); });
        loop.start();
        ASSERT_TRUE(delegate.waitForEnd());
        EXPECT_EQ(delegate.snapshot(), (std::vector<std::string>{"no-interface", "stop", "end"}));
    }
    {
        auto* backend = new ScriptedBackend;
        backend->power = false;
        auto iface = wrap(backend);
        RecordingDelegate delegate;
        BriskenDiscoverScanLoop loop(&delegate, [iface] { return iface; });
        loop.start();
        ASSERT_TRUE(delegate.waitForEnd());
        EXPECT_EQ(delegate.snapshot(), (std::vector<std::string>{"power-off", "end"}));
        EXPECT_EQ(backend->scanCount(), 0);
    }
}

TEST_F(ScanLoopTest, AnEmptyScanWithThePowerOnIsAResult)
{
    auto* backend = new ScriptedBackend;
    backend->push({false, {}});
    backend->setFallback({true, {}});
    auto iface = wrap(backend);
    RecordingDelegate delegate;
    BriskenDiscoverScanLoop loop(&delegate, [iface] { return iface; });
    loop.setRepeatTimeout(0);
    loop.setFailurePause(std::chrono::milliseconds(1));
    loop.start();
    ASSERT_TRUE(delegate.waitForEnd());
    EXPECT_EQ(delegate.snapshot().front(), "scan:0");
}

}
