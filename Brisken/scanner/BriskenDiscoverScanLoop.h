#pragma once

#include "BriskenError.h"
#include "WSScanEntry.h"

#include <QList>
#include <QString>
#include <QStringList>

#include <atomic>
#include <chrono>
#include <condition_variable>
#include <functional>
#include <memory>
#include <mutex>
#include <optional>

class CWInterfaceWraper;
class QThread;

// What the scan loop tells its owner, from the scan thread. The owner moves each call to the
// main thread; the calls marked "waits" return only once the main thread has handled them.
class BriskenDiscoverScanLoopDelegate {
public:
    virtual ~BriskenDiscoverScanLoopDelegate() = default;
    // One successful scan with the interface's remembered SSIDs and the BSSID it is joined to
    // (waits).
    virtual void scanLoopDidScan(const QList<WSScanEntry>& networks, const QStringList& rememberedSSIDs,
                                 const std::optional<QString>& connectedBSSID) = 0;
    // The loop ended for whatever reason: the pause marker (waits).
    virtual void scanLoopDidEnd() = 0;
    // No Wi-Fi interface: the alert (waits); a stop request follows.
    virtual void scanLoopNoInterface() = 0;
    // The loop asks its owner to stop scanning (does not wait).
    virtual void scanLoopRequestsStop() = 0;
    // The radio is off (no error) or too many scans failed in a row (does not wait).
    virtual void scanLoopScanError(const std::optional<BriskenError>& error) = 0;
    // A step of the wait between scans went by (does not wait).
    virtual void scanLoopWaitStep() {}
    // Location access switched off or denied (does not wait); a stop request follows.
    virtual void scanLoopLocationDisabled() {}
    virtual void scanLoopLocationDenied() {}
};

// The scanner's worker: scans the Wi-Fi interface every interval on a thread of its own and
// hands each result over. One loop runs at a time in the program: a second one started while
// another winds down waits for it. Failed scans are retried after a short pause; more than
// five failures in one run (good scans in between do not wipe the count) end the loop with the
// scan-error report.
class BriskenDiscoverScanLoop {
public:
    using InterfaceSource = std::function<std::shared_ptr<CWInterfaceWraper>()>;
    // Sleeps the given time unless the loop is cancelled first; false when cancelled.
    using Sleeper = std::function<bool(std::chrono::milliseconds)>;

    static constexpr int kMaxFailedScans = 5;

    BriskenDiscoverScanLoop(BriskenDiscoverScanLoopDelegate* delegate, InterfaceSource interfaceSource);
    ~BriskenDiscoverScanLoop();

    // Interval between scan starts, in seconds; read at every wait step.
    void setRepeatTimeout(double seconds) { repeatTimeout_.store(seconds); }
    // For tests: how long the loop pauses after a failure (default 0.5 s).
    void setFailurePause(std::chrono::milliseconds pause) { failurePause_ = pause; }

    void start();
    // Asks the loop to end; it notices within 0.5 s while waiting, or after the scan under way.
    void cancel();
    bool isCancelled() const;
    bool isExecuting() const;
    // Waits for the thread to end (never from the thread that handles the delegate's waits).
    void wait();


private:
    void run();
    bool sleepUnlessCancelled(std::chrono::milliseconds duration) const;

    BriskenDiscoverScanLoopDelegate* delegate_;
    InterfaceSource interfaceSource_;
    std::atomic<double> repeatTimeout_{10.0};
    std::chrono::milliseconds failurePause_{500};
    std::atomic<int> failures_{0};
    std::atomic<bool> cancelled_{false};
    // The waits sleep on this until their time is up or cancel() wakes them: an idle loop costs
    // one wake-up per wait step, not a poll every few milliseconds.
    mutable std::mutex wakeMutex_;
    mutable std::condition_variable wake_;
    std::unique_ptr<QThread> thread_;
};
