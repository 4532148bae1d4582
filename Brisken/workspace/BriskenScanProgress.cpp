#include "BriskenScanProgress.h"

#include <QThread>

#include <algorithm>

namespace {

constexpr int kFrameMs = 10;
constexpr double kFastMsPerPercent = 5.0;
constexpr double kSlowStepMs = 125.0;

} // namespace

BriskenScanProgress::BriskenScanProgress(std::function<void(double)> show, QObject* parent)
    : QObject(parent)
    , show_(std::move(show))
{
    timer_.setInterval(kFrameMs);
    connect(&timer_, &QTimer::timeout, this, &BriskenScanProgress::step);
}

void BriskenScanProgress::setSamplesCount(unsigned count)
{
    std::lock_guard lock(mutex_);
    samples_ = std::max(1u, count);
}

void BriskenScanProgress::setScanProgress(double fast, double slow)
{
    // The measurement's thread may have made the bar jump (to 100 after its last sample) just
    // before the main thread sets the next target: that jump is shown first, not lost to it.
    if (QThread::currentThread() == thread())
        showPendingJump();
    {
        std::lock_guard lock(mutex_);
        if (fast == slow) {
            reset_ = fast;
            fast_ = 0;
            slow_ = 0;
        } else {
            fast_ = fast;
            slow_ = slow;
        }
        stopRequested_ = false;
    }
    wakeOnOwnThread();
}

void BriskenScanProgress::showPendingJump()
{
    std::optional<double> jump;
    {
        std::lock_guard lock(mutex_);
        jump.swap(reset_);
    }
    if (jump && *jump != displayed_) {
        displayed_ = *jump;
        if (show_)
            show_(*jump);
    }
}

void BriskenScanProgress::stopProgress()
{
    {
        std::lock_guard lock(mutex_);
        stopRequested_ = true;
    }
    wakeOnOwnThread();
}

void BriskenScanProgress::wakeOnOwnThread()
{
    // From another thread the running animation picks the targets up at its next frame: it was
    // started on the main thread with the measurement and is stopped only there.
    if (QThread::currentThread() == thread())
        wake();
}

void BriskenScanProgress::wake()
{
    bool work = false;
    {
        std::lock_guard lock(mutex_);
        work = !stopRequested_ || reset_;
    }
    if (work && !timer_.isActive()) {
        clock_.start();
        timer_.start();
    }
    step();
}

void BriskenScanProgress::step()
{
    const double elapsed = static_cast<double>(clock_.restart());
    double value = displayed_;
    bool stop = false;
    {
        std::lock_guard lock(mutex_);
        if (reset_) {
            value = *reset_;
            reset_.reset();
        } else if (value < fast_) {
            value = std::min(fast_, value + elapsed / kFastMsPerPercent);
        } else if (value < slow_) {
            value = std::min(slow_, value + elapsed / kSlowStepMs * 0.75 / samples_);
        }
        // The request stays until the next target, so a late wake-up does not start it again.
        stop = stopRequested_ && !reset_;
    }
    if (value != displayed_) {
        displayed_ = value;
        if (show_)
            show_(value);
    }
    if (stop)
        timer_.stop();
}
