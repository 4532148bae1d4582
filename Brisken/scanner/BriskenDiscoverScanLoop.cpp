/*
 * Runs Wi-Fi scans on a worker thread and passes results and stop reasons to a delegate on that
 * same thread. start() creates the thread, and run() then repeats one round: check location
 * access, wait until the interval is over, fetch the interface, scan, report. Caller and worker
 * share the cancel flag, the interval and a condition variable, through which cancel() cuts a
 * sleep short. After a first interface check, run() holds a program-wide mutex for its rounds, and
 * each way out ends in scanLoopDidEnd().
 */
#include "BriskenDiscoverScanLoop.h"

#include "BriskenLocationAlerts.h"
#include "CWInterfaceWraper.h"
#include "ORBriskenLocationManager.h"

#include <QThread>

#include <cstdio>
#include <mutex>

namespace {
// One scan loop at a time in the whole program.
std::mutex& loopMonitor()
{
    static std::mutex monitor;
    return monitor;
}
}

BriskenDiscoverScanLoop::BriskenDiscoverScanLoop(BriskenDiscoverScanLoopDelegate* delegate,
                                                 InterfaceSource interfaceSource)
    : delegate_(delegate), interfaceSource_(std::move(interfaceSource))
{
    if (!interfaceSource_)
        interfaceSource_ = [] { return CWInterfaceWraper::currentInterface(); };
}

BriskenDiscoverScanLoop::~BriskenDiscoverScanLoop()
{
    // The thread uses this object's members, so it must have ended before they go. As this waits,
    // the rule for wait() holds for destruction too.
    cancel();
    wait();
}

void BriskenDiscoverScanLoop::start()
{
    // An object runs one loop in its life: thread_ stays set after the run and cancelled_ is not
    // cleared, so a new run needs a new object.
    if (thread_)
        return;
    thread_.reset(QThread::create([this] { run(); }));
    thread_->setObjectName(QStringLiteral("BriskenDiscoverScan"));
    thread_->start();
}

void BriskenDiscoverScanLoop::cancel()
{
    {
        // Set under the waits' mutex so that a wait about to sleep cannot miss the wake-up.
        std::lock_guard guard(wakeMutex_);
        cancelled_.store(true);
    }
    wake_.notify_all();
    if (thread_)
        thread_->requestInterruption();
}

bool BriskenDiscoverScanLoop::isCancelled() const
{
    return cancelled_.load();
}

bool BriskenDiscoverScanLoop::isExecuting() const
{
    return thread_ && thread_->isRunning();
}

void BriskenDiscoverScanLoop::wait()
{
    // A thread cannot wait for its own end, so a call from the scan thread returns at once.
    if (thread_ && QThread::currentThread() != thread_.get())
        thread_->wait();
}

bool BriskenDiscoverScanLoop::sleepUnlessCancelled(std::chrono::milliseconds duration) const
{
    std::unique_lock guard(wakeMutex_);
    // wait_for() returns the predicate's last value, hence the negation: true after the full time,
    // false once cancelled. The predicate also absorbs spurious wake-ups.
    return !wake_.wait_for(guard, duration, [this] { return cancelled_.load(); });
}

void BriskenDiscoverScanLoop::run()
{
    using namespace std::chrono;
    std::shared_ptr<CWInterfaceWraper> iface = interfaceSource_();
    if (!iface) {
        delegate_->scanLoopNoInterface();
        delegate_->scanLoopRequestsStop();
        delegate_->scanLoopDidEnd();
        return;
    }

    // Blocks until another loop has let go, which cancel() cannot cut short; a loop cancelled
    // meanwhile skips the rounds below and just reports its end.
    std::unique_lock monitor(loopMonitor());
    failures_.store(0);
    std::optional<steady_clock::time_point> previousStart;
    ORBriskenLocationManager& location = ORBriskenLocationManager::sharedManager();

    while (!isCancelled()) {
        if (needEnableGeolocation()) {
            delegate_->scanLoopLocationDisabled();
            delegate_->scanLoopRequestsStop();
            break;
        }
        qint32 status = location.authorizationStatus();
        if (status == ORBriskenLocationManager::NotDetermined)
            status = location.requestAutorization();
        if (status == ORBriskenLocationManager::Denied) {
            delegate_->scanLoopLocationDenied();
            delegate_->scanLoopRequestsStop();
            break;
        }
        if (status == ORBriskenLocationManager::NotDetermined) {
            // Still unanswered: ask again shortly, watching for cancellation.
            sleepUnlessCancelled(milliseconds(500));
            continue;
        }

        // Wait out the interval since the last good scan, in steps of at most half a second.
        if (previousStart) {
            for (;;) {
                const double interval = repeatTimeout_.load();
                const auto due = *previousStart + duration_cast<steady_clock::duration>(duration<double>(interval));
                // Counted from the previous scan's start, not its end: with a 10 s interval and a
                // scan of 3 s, 7 s are left. The sleeps shrink to fit, so 1200 ms become 500, 500
                // and 200.
                const auto left = duration_cast<milliseconds>(due - steady_clock::now());
                if (left <= milliseconds(0) || isCancelled())
                    break;
                sleepUnlessCancelled(std::min(left, milliseconds(500)));
                if (!isCancelled())
                    delegate_->scanLoopWaitStep();
            }
        }
        if (isCancelled())
            break;

        // Fetched anew for each scan, since the interface can vanish during the wait.
        iface = interfaceSource_();
        if (!iface) {
            delegate_->scanLoopNoInterface();
            delegate_->scanLoopRequestsStop();
            break;
        }
        if (!iface->power()) {
            delegate_->scanLoopScanError(std::nullopt);
            break;
        }

        const auto started = steady_clock::now();
        BriskenError error;
        const std::optional<QList<WSScanEntry>> result = iface->scanNetworksSetError(&error);
        if (isCancelled())
            break;
        const QList<WSScanEntry> networks = result.value_or(QList<WSScanEntry>());
        // An empty list alone is a good scan with nothing found; it counts as failed when the
        // radio turns out to be off.
        const bool failed = !error.isNull() || !result || (networks.isEmpty() && !iface->power());
        if (!failed) {
            // The failure count stays: a radio that fails more often than it answers ends in
            // the alert even when some scans get through.
            delegate_->scanLoopDidScan(networks, iface->rememberedNetworksSSIDs(), iface->bssid());
            previousStart = started;
            continue;
        }
        std::fprintf(stderr, "BriskenDiscoverScanLoop::run: scan failed: %s %lld %s\n", qPrintable(error.domain),
                     static_cast<long long>(error.code), qPrintable(error.message));
        sleepUnlessCancelled(failurePause_);
        // fetch_add() returns the old value, so the sixth failure gives 5 + 1 > 5 and ends the
        // loop. previousStart still holds the last good scan, whose interval is normally over, so
        // a retry follows the pause directly.
        if (failures_.fetch_add(1) + 1 > kMaxFailedScans) {
            delegate_->scanLoopScanError(error.isNull() ? std::nullopt : std::optional<BriskenError>(error));
            break;
        }
    }

    failures_.store(0);
    // Released before the last call, which waits for the main thread, so that another loop need
    // not wait for that too.
    monitor.unlock();
    delegate_->scanLoopDidEnd();
}
