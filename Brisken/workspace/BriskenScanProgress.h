#pragma once

#include <QElapsedTimer>
#include <QObject>
#include <QTimer>

#include <functional>
#include <mutex>
#include <optional>

// The progress shown on the scan marker while a point is measured, animated on the main thread.
// The measurement sets two targets from its own thread: the share of samples already taken, which
// the bar runs up to quickly (1 percent per 5 ms), and the share after the next sample, which it
// then creeps toward (0.75 / samples percent per 125 ms), so the bar keeps moving through the
// long scans. Equal targets make the bar jump there. The animation is started and stopped on the
// main thread (the measurement begins and ends there); targets set from other threads are picked
// up by the running animation, so nothing runs between measurements.
class BriskenScanProgress : public QObject {
    Q_OBJECT
public:
    // show: receives the displayed percentage (0 to 100) on the main thread.
    explicit BriskenScanProgress(std::function<void(double)> show, QObject* parent = nullptr);

    // Any thread.
    void setScanProgress(double fast, double slow);
    // Any thread: the animation ends once the last target set before has been shown.
    void stopProgress();
    void setSamplesCount(unsigned count);

    // Main thread.
    double displayedValue() const { return displayed_; }
    bool isAnimating() const { return timer_.isActive(); }

private:
    void wake();
    void wakeOnOwnThread();
    // Main thread: shows a jump set from another thread that no frame has picked up yet.
    void showPendingJump();
    void step();

    std::function<void(double)> show_;
    QTimer timer_;
    QElapsedTimer clock_;

    mutable std::mutex mutex_;
    std::optional<double> reset_;
    double fast_ = 0;
    double slow_ = 0;
    unsigned samples_ = 3;
    bool stopRequested_ = false;

    // Main thread only.
    double displayed_ = 0;
};
