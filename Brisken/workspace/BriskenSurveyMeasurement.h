#pragma once

#include "BriskenSurveyProjectData.h"
#include "BriskenSurveyZoneSnapshot.h"
#include "WSPointWithValue.h"
#include "WSScanEntry.h"
#include "WSWlanScanResult.h"

#include <QList>
#include <QObject>
#include <QTimer>
#include <QPointF>
#include <QString>
#include <QStringList>

#include <atomic>
#include <deque>
#include <map>
#include <chrono>
#include <functional>
#include <memory>
#include <mutex>
#include <optional>
#include <thread>

class BriskenScanProgress;
class CWInterfaceWraper;

// One measurement at a clicked point of the survey workspace: a few paced Wi-Fi scans at the
// place, merged into one scan result, optional speed tests on the networks the snapshot names,
// and the point stored on path 0 of the snapshot, in metres. The merging and storing are the
// core's (BriskenMeasurementRecorder); this class paces the scans and shows the progress.
//
// The workspace owns one controller and calls it on the main thread. Each measurement runs on a
// thread of its own; measurements follow each other (a new one waits until the previous thread
// has left), and the main thread never waits for a measurement. Everything the measurement has to
// show comes back through the hooks, on the main thread, except markChanged, which is called from
// the measurement's thread (the change tracker takes it from any thread).
class BriskenSurveyMeasurement : public QObject {
    Q_OBJECT
public:
    // How a measurement ended.
    enum class Ending {
        Stored,     // the point is on path 0
        NotStored,  // the scans completed but no point was stored: too close to another, or the
                    // speed tests failed; `message` says which
        Cancelled,  // stopped by cancelScanning (also during the speed tests) or by a new scan
        Failed,     // no interface, radio off, location refused or repeated scan errors, and the
                    // user did not try again
        Restarted,  // the user chose "Try again": a new measurement at the same place follows
    };
    struct Outcome {
        Ending ending = Ending::Cancelled;
        QPointF mapPoint;
        // The stored point (Stored only).
        WSPointWithValuePtr point;
        // The merged result of the samples, when all were taken.
        WSWlanScanResultPtr result;
        // Why nothing was stored, for the user.
        QString message;
    };

    // Why scan() did not start.
    enum class Refusal {
        None,
        NoSnapshot,     // no survey snapshot is active
        Merged,         // a merged snapshot takes no measurements
        InvalidScale,   // the zone's scale is 0, negative or not a number (an alert says so)
        TooClose,       // on a point of path 0 (BriskenSnapshotPaths::isTooCloseToExistingPoint)
    };

    // Where to measure.
    struct Target {
        BriskenSurveyProjectDataPtr project;      // for the aliases of heard networks; may be null
        BriskenSurveyZoneSnapshotPtr snapshot;    // gets the point on path 0
        double scale = 0;                         // the zone's scale: map pixels = metres × scale × 100
        QPointF mapPoint;                         // the clicked map-image point
    };

    // Runs the speed tests of the networks on the measurement's thread and writes the speeds into
    // the result; fills `excluded` with SSIDs the user excluded. False when they did not run.
    using SpeedTest = std::function<bool(const QList<WSScanEntry>& networks, WSWlanScanResult& result,
                                         const QList<WSScanEntry>& allRecords, std::optional<QStringList>* excluded)>;

    struct Hooks {
        // The canvas's scan marker at the map point, and its speed-test animation.
        std::function<void(bool scanning, const QPointF& mapPoint)> setScanMarker;
        std::function<void(bool activeScanning)> setActiveScanning;
        // The percentage drawn around the marker (0 to 100).
        std::function<void(double percent)> setScanProgress;
        // Marks the project changed. Called on the measurement's thread.
        std::function<void()> markChanged;
        // The speed-test choice of the snapshot changed (networks were excluded).
        std::function<void()> updateActiveScanSettings;
        // Networks heard that are open, have a profile or are remembered: the workspace ticks
        // those it has no tick state for yet.
        std::function<void(const QStringList& bssids)> tickHeardNetworks;
        // The measurement ended: refresh the networks list, the values, the undo buttons and the
        // canvas. Every measurement ends exactly once.
        std::function<void(const Outcome& outcome)> measurementEnded;
        // Default: BriskenScanSounds.
        std::function<void(bool hasErrors)> playSound;
        // The pause after a sample and between failed scans; false when cancelled meanwhile.
        // Called on the measurement's thread. Default: waits in 10 ms steps.
        std::function<bool(std::chrono::milliseconds duration)> pause;
        // Default: ORSpeedTest.
        SpeedTest speedTest;
    };

    static constexpr unsigned kDefaultSamplesCount = 3;
    // Failed scans in a row that are retried before the scan-error alert.
    static constexpr int kRetriedScanErrors = 5;
    static constexpr std::chrono::milliseconds kPauseAfterSample { 1500 };
    static constexpr std::chrono::milliseconds kPauseAfterError { 2000 };

    explicit BriskenSurveyMeasurement(Hooks hooks, QObject* parent = nullptr);
    // Cancels a running measurement and waits for its thread.
    ~BriskenSurveyMeasurement() override;

    // Scans per point (at least 1). Changing it cancels a running measurement.
    void setScanSamplesCount(unsigned count);
    unsigned scanSamplesCount() const { return samplesCount_.load(); }
    void setPlaySoundOnScan(bool play) { playSound_.store(play); }
    bool playSoundOnScan() const { return playSound_.load(); }

    // Whether the target could be measured, without starting anything (the click dispatch asks
    // before it starts a measurement).
    static Refusal checkTarget(const Target& target);
    // The point in metres of a map point on a zone of the scale; none for an unusable scale.
    static std::optional<QPointF> dataPointFromMapPoint(const QPointF& mapPoint, double scale);
    static bool canScan(const BriskenSurveyZoneSnapshotPtr& snapshot) { return snapshot && !snapshot->isMerged(); }
    // Only a planning snapshot takes planned access points.
    static bool canAddRouter(const BriskenSurveyZoneSnapshotPtr& snapshot) { return snapshot && snapshot->isPredictive(); }

    // Starts a measurement at the target, cancelling one that runs. Main thread. An unusable
    // scale shows an alert and refuses; every other refusal is silent.
    Refusal scan(const Target& target);
    // Stops the running measurement: nothing is stored. Main thread; does not wait.
    void cancelScanning();
    bool isScanning() const { return isScanning_.load(); }

    // The progress animation (for the canvas and tests).
    BriskenScanProgress& progress() { return *progress_; }

private:
    struct Run;
    struct Failure;

    void runMeasurement(const std::shared_ptr<Run>& run);
    bool loop(const std::shared_ptr<Run>& run, CWInterfaceWraper& iface, Outcome& outcome, Failure& failure);
    void complete(const std::shared_ptr<Run>& run, CWInterfaceWraper& iface, const QList<WSScanEntry>& records,
                  Outcome& outcome);
    bool isCancelled(const Run& run) const;
    bool pause(const Run& run, std::chrono::milliseconds duration);
    void setProgressOf(const Run& run, double fast, double slow);
    // Queues work for the main thread (from any thread); drainMainQueue runs it there.
    void onMain(std::function<void()> work);
    void drainMainQueue();
    void playSound(bool hasErrors);
    void finishRun(const std::shared_ptr<Run>& run, const Outcome& outcome);

    Hooks hooks_;
    std::unique_ptr<BriskenScanProgress> progress_;
    std::atomic<unsigned> samplesCount_ { kDefaultSamplesCount };
    std::atomic<bool> playSound_ { true };
    std::atomic<bool> isScanning_ { false };
    std::atomic<quint64> currentRun_ { 0 };
    quint64 runsStarted_ = 0;
    // Held by a measurement's thread from start to end, so measurements follow each other. The
    // main thread never takes it.
    std::mutex serial_;
    // The interface measurements scan with, kept from one measurement to the next (under serial_)
    // so that a scan follows on from the last one; dropped after a failure or when another backend
    // is installed, so that the next measurement looks for the interface again.
    std::shared_ptr<CWInterfaceWraper> iface_;
    quint64 ifaceGeneration_ = 0;

    std::mutex mainQueueMutex_;
    std::deque<std::function<void()>> mainQueue_;

    // Main thread only.
    QTimer pump_;
    std::shared_ptr<Run> running_;
    std::map<quint64, std::thread> threads_;
};
