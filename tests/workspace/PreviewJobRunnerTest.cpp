// The preview's single-slot runner: a burst of jobs runs only the first (until cancelled) and the
// last, generations tell stale results, and retired objects are let go on the runner's thread.
#include "TestWait.h"
#include "workspace/BriskenPreviewJobRunner.h"

#include <gtest/gtest.h>

#include <QStringList>

#include <mutex>
#include <thread>

using brisken_test::waitUntil;

namespace {

// Builds jobs that write down what happens to them. The test's thread and the runner's thread both
// use it, so the lines are behind a mutex and the two signals are atomic. The jobs capture `this`,
// which is why each test declares the log before the runner: it is then destroyed after it.
struct RunnerLog {
    BriskenPreviewJobRunner::Job job(const QString& name, bool holdUntilCancelled = false)
    {
        BriskenPreviewJobRunner::Job job;
        job.run = [this, name, holdUntilCancelled](quint64 generation, const std::atomic<bool>& cancelled) {
            note(name + " started");
            // Stored after the line is noted, so a test that sees this generation knows "started"
            // is already in the log.
            started.store(generation);
            // Held until cancelled and let go by the test, so that what the test submits meanwhile
            // finds it still running.
            if (holdUntilCancelled)
                waitUntil([&] { return cancelled.load() && gate.load(); });
            note(name + (cancelled.load() ? " cancelled" : " finished"));
        };
        job.interrupt = [this, name] { note(name + " interrupted"); };
        return job;
    }
    void note(const QString& line)
    {
        std::lock_guard<std::mutex> lock(mutex);
        lines << line;
    }
    QStringList read()
    {
        std::lock_guard<std::mutex> lock(mutex);
        return lines;
    }
    std::mutex mutex;
    QStringList lines;
    std::atomic<quint64> started { 0 };
    std::atomic<bool> gate { false };
};

TEST(PreviewJobRunnerTest, ABurstRunsTheJobUnderWayUntilItsCancelAndThenOnlyTheLast)
{
    RunnerLog log;
    BriskenPreviewJobRunner runner;
    const quint64 first = runner.submit(log.job("A", true));
    // Without this wait, B could replace A while A was still waiting, and A would never start.
    ASSERT_TRUE(waitUntil([&] { return log.started.load() == first; }));
    // B only gets the waiting place, and C then takes it from B. B therefore never starts and
    // leaves no line in the log.
    const quint64 second = runner.submit(log.job("B"));
    const quint64 third = runner.submit(log.job("C"));
    EXPECT_LT(first, second);
    EXPECT_LT(second, third);
    EXPECT_FALSE(runner.isCurrent(second));
    EXPECT_TRUE(runner.isCurrent(third));
    log.gate.store(true);
    ASSERT_TRUE(waitUntil([&] { return runner.isIdle(); }));
    // A is interrupted once although two jobs were submitted over it. The counters cover only jobs
    // that ran: A cancelled, C finished.
    EXPECT_EQ(log.read(), (QStringList {"A started", "A interrupted", "A cancelled", "C started", "C finished"}));
    EXPECT_EQ(runner.cancelledCount(), 1u);
    EXPECT_EQ(runner.finishedCount(), 1u);
}

TEST(PreviewJobRunnerTest, CancelAllDropsTheWaitingJobAndMakesEveryResultStale)
{
    RunnerLog log;
    BriskenPreviewJobRunner runner;
    const quint64 running = runner.submit(log.job("A", true));
    ASSERT_TRUE(waitUntil([&] { return log.started.load() == running; }));
    const quint64 waiting = runner.submit(log.job("B", true));
    // The gate is still shut, so A is surely running and B surely waiting when this is called.
    runner.cancelAll();
    log.gate.store(true);
    EXPECT_FALSE(runner.isCurrent(running));
    EXPECT_FALSE(runner.isCurrent(waiting));
    ASSERT_TRUE(waitUntil([&] { return runner.isIdle(); }));
    EXPECT_EQ(log.read(), (QStringList {"A started", "A interrupted", "A cancelled"}));
}

TEST(PreviewJobRunnerTest, RetiredObjectsAreLetGoOnTheRunnersThread)
{
    struct Probe {
        explicit Probe(std::atomic<std::thread::id>& where) : releasedOn(where) {}
        ~Probe() { releasedOn.store(std::this_thread::get_id()); }
        std::atomic<std::thread::id>& releasedOn;
    };
    // Declared before the runner so that it outlives the probe. Its initial value is the id of no
    // thread, so any other value means the destructor has run.
    std::atomic<std::thread::id> releasedOn {};
    BriskenPreviewJobRunner runner;
    // The test keeps no pointer of its own, so letting go of the one passed here destroys the
    // probe.
    runner.retire(std::make_shared<Probe>(releasedOn));
    ASSERT_TRUE(waitUntil([&] { return releasedOn.load() != std::thread::id(); }));
    EXPECT_NE(releasedOn.load(), std::this_thread::get_id());
}

}
