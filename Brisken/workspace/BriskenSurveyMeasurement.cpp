/*
 * Takes a survey measurement at a map point on a thread of its own and stores the result in the
 * snapshot. On the main thread, scan() checks the target, cancels a running measurement and starts
 * the new one. The new thread gathers Wi-Fi samples in loop(), merges and stores them in
 * complete() and reports through finishRun(). Work for the window goes through onMain() into a
 * queue that a timer empties on the main thread. Several threads may be alive at once, but a mutex
 * lets one scan at a time, and the run's id tells whether it is still current.
 */
#include "BriskenSurveyMeasurement.h"

#include "BriskenActiveScanSetup.h"
#include "BriskenAlert.h"
#include "BriskenLocalization.h"
#include "BriskenLocationAlerts.h"
#include "BriskenMeasurementRecorder.h"
#include "BriskenScanProgress.h"
#include "BriskenScanSounds.h"
#include "BriskenWorkQueue.h"
#include "CWInterfaceWraper.h"
#include "ORBriskenLocationManager.h"
#include "ORSpeedTest.h"
#include "WSNetwork.h"

#include <QDateTime>
#include <QThread>

#include <algorithm>
#include <cstdio>

// State of one measurement, shared by the main thread and the measuring thread, so it lives until
// both have let go. The target and sample count are copies: later changes of the settings do not
// reach a run under way.
struct BriskenSurveyMeasurement::Run {
    quint64 id = 0;
    Target target;
    unsigned samples = kDefaultSamplesCount;
    std::atomic<bool> cancelled { false };
    // The Qt face of the measurement's thread, whose interruption flag the Wi-Fi waits and the
    // speed tests poll; set while the thread runs. The mutex is only ever held for a moment.
    std::mutex threadMutex;
    QThread* qtThread = nullptr;

    void cancel()
    {
        // The flag is set before the pointer is read. A thread that has not yet published its
        // QThread finds the flag when it does and interrupts itself; one that has is interrupted
        // here. Either way the cancel is not lost.
        cancelled.store(true);
        std::lock_guard<std::mutex> lock(threadMutex);
        if (qtThread)
            qtThread->requestInterruption();
    }
};

// Tells runMeasurement() which alert to show; the error is filled in for ScanErrors only.
struct BriskenSurveyMeasurement::Failure {
    enum Kind { None, NoInterface, PowerOff, ScanErrors, LocationDisabled, LocationDenied };
    Kind kind = None;
    BriskenError error;
};

namespace {

constexpr std::chrono::milliseconds kPollStep { 10 };
constexpr int kPumpStepMs = 10;

BriskenAlertRequest warningAlert(QString message, QString information)
{
    BriskenAlertRequest request;
    request.style = BriskenAlertStyle::Warning;
    request.messageText = std::move(message);
    request.informativeText = std::move(information);
    return request;
}

BriskenAlertRequest noInterfaceAlert()
{
    return warningAlert(localized("AIR_PORT_ERR_CAPTION", "Wi-Fi error"),
                        localized("NO_SUPPORTED_INTERFACES_ERR_STR", "This computer has no Wi-Fi interface that can scan."));
}

BriskenAlertRequest invalidScaleAlert()
{
    return warningAlert(localized("SCAN_ZONE_SCALE_INVALID_TITLE", "The plan of this zone has no usable scale"),
                        localized("SCAN_ZONE_SCALE_INVALID_MESSAGE",
                                  "Points are stored in metres, so a measurement needs the zone's scale. Set the scale "
                                  "of the plan, then click the plan again."));
}

BriskenAlertRequest activeScanDisabledAlert()
{
    return warningAlert(localized("ACTIVE_SCAN_DISABLED_ALERT_TITLE", "Active scanning is disabled."),
                        localized("ACTIVE_SCAN_DISABLED_ALERT_MESSAGE",
                                  "All networks for which active scanning was enabled were excluded during scanning "
                                  "due to an error occurring."));
}

QString tooCloseMessage()
{
    return localized("SCAN_POINT_NOT_STORED_TOO_CLOSE",
                     "The point was not stored: another point was measured within 1 cm of it.");
}

QString speedTestMessage()
{
    return localized("SCAN_POINT_NOT_STORED_SPEED_TEST", "The point was not stored: the speed tests did not run.");
}

} // namespace

BriskenSurveyMeasurement::BriskenSurveyMeasurement(Hooks hooks, QObject* parent)
    : QObject(parent)
    , hooks_(std::move(hooks))
{
    // These two hooks get defaults and are called without a test. The others may stay empty, so
    // each call to them is guarded.
    if (!hooks_.playSound)
        hooks_.playSound = [](bool hasErrors) { BriskenScanSounds::shared().playFinishScanSoundHasErrors(hasErrors); };
    if (!hooks_.speedTest)
        hooks_.speedTest = [](const QList<WSScanEntry>& networks, WSWlanScanResult& result,
                              const QList<WSScanEntry>& all, std::optional<QStringList>* excluded) {
            return ORSpeedTest::speedTest()->testSpeedWithCWNetworksArray(networks, &result, all, excluded);
        };
    progress_ = std::make_unique<BriskenScanProgress>([this](double value) {
        if (hooks_.setScanProgress)
            hooks_.setScanProgress(value);
    });
    // What the measurement's thread hands to the main thread waits in a locked queue that this
    // timer empties; it runs only while a measurement thread is alive or work is left.
    pump_.setInterval(kPumpStepMs);
    connect(&pump_, &QTimer::timeout, this, &BriskenSurveyMeasurement::drainMainQueue);
}

BriskenSurveyMeasurement::~BriskenSurveyMeasurement()
{
    // Only the latest run needs cancelling, as scan() has cancelled those it replaced. The joins
    // are needed because the threads use this object's members, and destroying a joinable
    // std::thread ends the program. Work still queued is not run.
    if (running_)
        running_->cancel();
    for (auto& [id, thread] : threads_)
        thread.join();
}

void BriskenSurveyMeasurement::setScanSamplesCount(unsigned count)
{
    // At least one sample, because scan() divides 100 by the count: 0 becomes 1.
    count = std::max(1u, count);
    // exchange() returns the old count, so setting the same count again leaves a running
    // measurement alone.
    if (samplesCount_.exchange(count) != count && isScanning())
        cancelScanning();
}

std::optional<QPointF> BriskenSurveyMeasurement::dataPointFromMapPoint(const QPointF& mapPoint, double scale)
{
    return BriskenMeasurementRecorder::dataPointFromMapPoint(mapPoint, scale);
}

// The order matters: the snapshot is tested for null before later checks dereference it, and the
// scale is proved usable before it serves to measure the distance to other points.
BriskenSurveyMeasurement::Refusal BriskenSurveyMeasurement::checkTarget(const Target& target)
{
    if (!target.snapshot || target.snapshot->isPredictive())
        return Refusal::NoSnapshot;
    // A merged snapshot keeps one path per snapshot it was made of; its path 0 is not a walk of
    // its own, so measuring into it would mix two surveys.
    if (!canScan(target.snapshot))
        return Refusal::Merged;
    if (!dataPointFromMapPoint(target.mapPoint, target.scale))
        return Refusal::InvalidScale;
    if (BriskenMeasurementRecorder::isTooCloseToExistingPoint(*target.snapshot, target.mapPoint, target.scale))
        return Refusal::TooClose;
    return Refusal::None;
}

BriskenSurveyMeasurement::Refusal BriskenSurveyMeasurement::scan(const Target& target)
{
    const Refusal refusal = checkTarget(target);
    // An unusable scale is the one refusal that shows an alert here; the others are only returned
    // to the caller.
    if (refusal == Refusal::InvalidScale)
        runBriskenAlert(invalidScaleAlert());
    if (refusal != Refusal::None)
        return refusal;

    const unsigned samples = samplesCount_.load();
    progress_->setSamplesCount(samples);
    progress_->setScanProgress(0, 0);
    // Aims at the end of the first sample: with 4 samples the second value is 25.
    progress_->setScanProgress(0, 100.0 / samples);

    // The old run is asked to stop but not waited for, which would hold up the window. Its thread
    // stays in threads_ until it is joined.
    if (running_)
        running_->cancel();

    auto run = std::make_shared<Run>();
    run->id = ++runsStarted_;
    run->target = target;
    run->samples = samples;
    // From here on, queued steps of an older run see that their id is no longer current and leave
    // the marker alone.
    currentRun_.store(run->id);
    isScanning_.store(true);
    running_ = run;

    pump_.start();
    threads_.emplace(run->id, std::thread([this, run] {
        // The point is worked in here (its triangulation among them) while the window goes on.
        briskenYieldToWindowThread();
        {
            std::lock_guard<std::mutex> lock(run->threadMutex);
            run->qtThread = QThread::currentThread();
            if (run->cancelled.load())
                run->qtThread->requestInterruption();
        }
        runMeasurement(run);
        {
            std::lock_guard<std::mutex> lock(run->threadMutex);
            // The QThread object may go away with its thread, so a late cancel() must find null
            // here.
            run->qtThread = nullptr;
        }
        // The thread's last act: the main thread joins it, which takes a moment at most.
        const quint64 id = run->id;
        onMain([this, id] {
            // threads_ is used on the main thread alone and so needs no lock. This step also runs
            // there, after scan() has added the entry it looks for.
            auto found = threads_.find(id);
            if (found != threads_.end()) {
                found->second.join();
                threads_.erase(found);
            }
        });
    }));
    // None means that the measurement has started; how it ended comes later through the
    // measurementEnded hook.
    return Refusal::None;
}

// The state reads as not scanning at once, though the thread may still be winding down. The run
// stays current, so its finishRun() still clears the marker and the progress.
void BriskenSurveyMeasurement::cancelScanning()
{
    if (running_)
        running_->cancel();
    isScanning_.store(false);
}

// Must be called on the run's own thread, because the interruption flag it reads is the calling
// thread's.
bool BriskenSurveyMeasurement::isCancelled(const Run& run) const
{
    return run.cancelled.load() || QThread::currentThread()->isInterruptionRequested();
}

// Returns false once the run is cancelled, which is noticed within about one step. The wait is
// rounded up to whole steps: 25 ms takes three steps of 10 ms. A pause hook replaces the whole
// wait, but a cancel still counts after it.
bool BriskenSurveyMeasurement::pause(const Run& run, std::chrono::milliseconds duration)
{
    if (hooks_.pause)
        return hooks_.pause(duration) && !isCancelled(run);
    for (auto waited = std::chrono::milliseconds(0); waited < duration; waited += kPollStep) {
        if (isCancelled(run))
            return false;
        QThread::msleep(static_cast<unsigned long>(kPollStep.count()));
    }
    return !isCancelled(run);
}

void BriskenSurveyMeasurement::setProgressOf(const Run& run, double fast, double slow)
{
    // A measurement that was replaced no longer owns the marker's progress.
    if (currentRun_.load() == run.id)
        progress_->setScanProgress(fast, slow);
}

// Only queues the work; the caller does not wait for it. Steps run in the order they were queued.
void BriskenSurveyMeasurement::onMain(std::function<void()> work)
{
    std::lock_guard<std::mutex> lock(mainQueueMutex_);
    mainQueue_.push_back(std::move(work));
}

void BriskenSurveyMeasurement::drainMainQueue()
{
    std::deque<std::function<void()>> work;
    {
        std::lock_guard<std::mutex> lock(mainQueueMutex_);
        // The queue is swapped out so that the steps run without the lock: a step may lead to more
        // work being queued, and this mutex must not be held then. What arrives meanwhile waits
        // for a later drain.
        work.swap(mainQueue_);
    }
    for (const auto& step : work)
        step();
    std::lock_guard<std::mutex> lock(mainQueueMutex_);
    // A live thread may still queue work, so an empty queue alone does not stop the timer. If a
    // step above restarted a measurement, its thread is already counted here.
    if (threads_.empty() && mainQueue_.empty())
        pump_.stop();
}

void BriskenSurveyMeasurement::playSound(bool hasErrors)
{
    if (!playSound_.load())
        return;
    onMain([this, hasErrors] { hooks_.playSound(hasErrors); });
}

// Runs on the measuring thread. A cancelled loop() leaves the failure at None, so stored, refused
// and cancelled runs all take the early return, and only failures go on to the alerts.
void BriskenSurveyMeasurement::runMeasurement(const std::shared_ptr<Run>& run)
{
    const QPointF mapPoint = run->target.mapPoint;
    onMain([this, run, mapPoint] {
        // The run may have been replaced before this step gets its turn; its marker must not then
        // overwrite the newer one.
        if (currentRun_.load() == run->id && hooks_.setScanMarker)
            hooks_.setScanMarker(true, mapPoint);
    });

    Outcome outcome;
    outcome.mapPoint = mapPoint;
    Failure failure;
    std::shared_ptr<CWInterfaceWraper> iface;
    {
        // A measurement started while another winds down waits here until that one has left.
        std::lock_guard<std::mutex> serial(serial_);
        // Tested after the wait for the lock, since the run may have been replaced meanwhile; it
        // then leaves the Wi-Fi interface alone.
        if (!isCancelled(*run)) {
            const quint64 generation = CWInterfaceWraper::backendGeneration();
            // The interface is kept between measurements and fetched again when the backend's
            // generation has changed or a failure has dropped it. serial_ guards both members.
            if (!iface_ || ifaceGeneration_ != generation) {
                iface_ = CWInterfaceWraper::currentInterface();
                ifaceGeneration_ = generation;
            }
            // This copy keeps the interface alive for the error alert below, after iface_ has been
            // reset and the lock released.
            iface = iface_;
            if (!iface)
                failure.kind = Failure::NoInterface;
            else if (!iface->power())
                failure.kind = Failure::PowerOff;
            else
                loop(run, *iface, outcome, failure);
            if (failure.kind != Failure::None)
                iface_.reset();
        }
    }

    if (failure.kind == Failure::None) {
        finishRun(run, outcome);
        return;
    }

    // A failure: the marker goes away first, then the alert asks what to do, with no lock held
    // and only this thread waiting for the answer.
    outcome.ending = Ending::Failed;
    onMain([this, run] {
        if (currentRun_.load() != run->id)
            return;
        isScanning_.store(false);
        if (hooks_.setScanMarker)
            hooks_.setScanMarker(false, QPointF());
    });
    bool tryAgain = false;
    switch (failure.kind) {
    case Failure::NoInterface:
        runBriskenAlert(noInterfaceAlert());
        break;
    case Failure::LocationDisabled:
        handleDisabledGeolocation();
        break;
    case Failure::LocationDenied:
        handleDeniedGeolocation();
        break;
    case Failure::PowerOff:
    case Failure::ScanErrors: {
        playSound(true);
        const auto alert = CWInterfaceWraper::scanErrorAlertFromError(
            failure.kind == Failure::ScanErrors ? &failure.error : nullptr, iface.get());
        // Answer 0 means try again; without an alert there is no retry.
        tryAgain = alert && runBriskenAlert(*alert) == 0;
        break;
    }
    case Failure::None:
        break;
    }
    // A cancel that came while the alert was open wins over the retry.
    if (tryAgain && !run->cancelled.load())
        outcome.ending = Ending::Restarted;
    finishRun(run, outcome);
}

// Gathers samples until the run's count is reached, then calls complete(). False means cancelled
// or failed, and failure.kind tells the two apart.
bool BriskenSurveyMeasurement::loop(const std::shared_ptr<Run>& run, CWInterfaceWraper& iface, Outcome& outcome,
                                    Failure& failure)
{
    const unsigned samples = run->samples;
    QList<WSScanEntry> records;
    unsigned taken = 0;
    int errors = 0;
    for (;;) {
        if (isCancelled(*run))
            return false;
        // Location access and Wi-Fi power are tested before each scan, because they can change
        // between samples.
        if (needEnableGeolocation()) {
            failure.kind = Failure::LocationDisabled;
            return false;
        }
        ORBriskenLocationManager& location = ORBriskenLocationManager::sharedManager();
        const qint32 status = location.authorizationStatus();
        // An undecided permission is asked for on the spot, and an answer other than
        // AuthorizedAlways counts as denied.
        if ((status == ORBriskenLocationManager::NotDetermined
             && location.requestAutorization() != ORBriskenLocationManager::AuthorizedAlways)
            || status == ORBriskenLocationManager::Denied) {
            failure.kind = Failure::LocationDenied;
            return false;
        }
        if (!iface.power()) {
            failure.kind = Failure::PowerOff;
            return false;
        }

        BriskenError error;
        const auto scanned = iface.scanNetworksSetError(&error);
        // Tested before the error, so that a scan broken off by a cancel is not counted or
        // reported as a failure.
        if (isCancelled(*run))
            return false;
        if (!error.isNull() || !scanned) {
            std::fprintf(stderr, "BriskenSurveyMeasurement::loop scan error: %s (%s, %lld)\n", qPrintable(error.message),
                         qPrintable(error.domain), static_cast<long long>(error.code));
            // Counts errors in a row, as a good sample sets the count back to 0. With a limit of
            // 2, two errors would be retried and the third would end the run.
            if (++errors > kRetriedScanErrors) {
                failure.kind = Failure::ScanErrors;
                failure.error = error;
                return false;
            }
            if (!pause(*run, kPauseAfterError))
                return false;
            continue;
        }

        QList<WSScanEntry> sample = *scanned;
        // Sorts by name, ignoring case. The sort is stable, so names that compare equal, such as
        // "Cafe" and "cafe", keep the scan's order.
        std::stable_sort(sample.begin(), sample.end(), [](const WSScanEntry& a, const WSScanEntry& b) {
            return WSNetwork::ssidTextFromBytes(a.ssid).compare(WSNetwork::ssidTextFromBytes(b.ssid), Qt::CaseInsensitive) < 0;
        });
        ++taken;
        // The first value is the share already done, the second the share the next sample will
        // reach: after 1 of 4 samples they are 25 and 50.
        setProgressOf(*run, 100.0 * taken / samples, 100.0 * (taken + 1) / samples);
        records += sample;
        if (taken >= samples) {
            complete(run, iface, records, outcome);
            return true;
        }
        if (!pause(*run, kPauseAfterSample))
            return false;
        errors = 0;
    }
}

void BriskenSurveyMeasurement::complete(const std::shared_ptr<Run>& run, CWInterfaceWraper& iface,
                                        const QList<WSScanEntry>& records, Outcome& outcome)
{
    const Target& target = run->target;
    const BriskenMeasurementRecorder recorder(target.snapshot, target.project);
    WSWlanScanResultPtr merged = BriskenMeasurementRecorder::mergeSamples(records, QDateTime::currentDateTime());
    // Set before the speed tests and the storing, so that a run cancelled or refused from here on
    // still reports what it heard.
    outcome.result = merged;

    const QList<WSScanEntry> toTest =
        BriskenActiveScanSetup::netsToScanFromScanResult(*target.snapshot, records, iface.bssid());
    // Starts as true, so that a point with no network to speed test is stored like any other.
    bool tested = true;
    if (!toTest.isEmpty()) {
        onMain([this] { if (hooks_.setActiveScanning) hooks_.setActiveScanning(true); });
        std::optional<QStringList> excluded;
        tested = hooks_.speedTest(toTest, *merged, records, &excluded);
        if (excluded && !excluded->isEmpty()) {
            // Excluded networks leave the snapshot's settings even if the run is then cancelled.
            // The alert for having none left is queued, so it does not hold up the storing.
            const bool noneLeft = BriskenActiveScanSetup::removeExcludedSSIDs(*target.snapshot, *excluded);
            if (hooks_.markChanged)
                hooks_.markChanged();
            onMain([this, noneLeft] {
                if (hooks_.updateActiveScanSettings)
                    hooks_.updateActiveScanSettings();
                if (noneLeft)
                    runBriskenAlert(activeScanDisabledAlert());
            });
        }
    }

    // Read once, so that the choice to store and the reported ending agree even if a cancel
    // arrives in between.
    const bool cancelled = isCancelled(*run);
    if (!cancelled && tested) {
        // Dereferenced without a test, because checkTarget() converted this same point and scale
        // before the run began.
        const QPointF data = *dataPointFromMapPoint(target.mapPoint, target.scale);
        const WSPointWithValuePtr point = recorder.storePoint(data, merged);
        // No point means too close: others may have been added since checkTarget() looked.
        const bool stored = point != nullptr;
        setProgressOf(*run, 100, 100);
        if (stored) {
            outcome.ending = Ending::Stored;
            outcome.point = point;
        } else {
            outcome.ending = Ending::NotStored;
            outcome.message = tooCloseMessage();
        }
        playSound(!stored);
    } else {
        setProgressOf(*run, 100, 100);
        // A cancel takes precedence over failed speed tests and makes no sound.
        if (cancelled) {
            outcome.ending = Ending::Cancelled;
        } else {
            outcome.ending = Ending::NotStored;
            outcome.message = speedTestMessage();
            playSound(true);
        }
    }

    // The steps from here on run whatever the ending, so aliases and newly heard networks are
    // taken even from a point that was not stored.
    recorder.adoptProgramAliases(*merged);

    // Networks the user can join are ticked in the networks list the first time they are heard.
    const QStringList heard = BriskenMeasurementRecorder::joinableNetworks(*merged, iface.rememberedNetworksSSIDs());
    if (!heard.isEmpty())
        onMain([this, heard] { if (hooks_.tickHeardNetworks) hooks_.tickHeardNetworks(heard); });

    if (hooks_.markChanged)
        hooks_.markChanged();
}

// Queued behind the run's earlier steps, so the marker is removed after it was shown, not before.
void BriskenSurveyMeasurement::finishRun(const std::shared_ptr<Run>& run, const Outcome& outcome)
{
    onMain([this, run, outcome] {
        Outcome ended = outcome;
        const bool current = currentRun_.load() == run->id;
        // A replaced run leaves the marker, the progress and running_ to its successor, but its
        // end is still reported through measurementEnded.
        if (current) {
            progress_->setScanProgress(0, 0);
            progress_->stopProgress();
            isScanning_.store(false);
            if (hooks_.setScanMarker)
                hooks_.setScanMarker(false, QPointF());
            if (hooks_.setActiveScanning)
                hooks_.setActiveScanning(false);
            if (running_ == run)
                running_.reset();
        } else if (ended.ending == Ending::Restarted) {
            // Another measurement started while the alert was open: it replaces the retry.
            ended.ending = Ending::Failed;
        }
        if (hooks_.measurementEnded)
            hooks_.measurementEnded(ended);
        // Comes last, so that the hook hears of this run's end before the next one starts. scan()
        // checks the target again and takes the sample count set by then.
        if (current && ended.ending == Ending::Restarted)
            scan(run->target);
    });
}
