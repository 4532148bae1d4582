/*
 * Runs scan loops for the scanner view and keeps the scan button, the interval pop-up and the
 * failure alerts in step with them. A loop reports through its BriskenDiscoverLoopRun, which
 * passes each report to the control's thread with runOnMain, and from there it reaches the
 * delegate. The active run sits in current_; stopping moves it to windingDown_, where it stays
 * alive until its loop has reported its end and reapLoops collects it. The interface is shared
 * between threads under its own mutex. Shutting down cancels the loops and waits for them, so the
 * control must not be destroyed from a loop's thread.
 */
#include "BriskenDiscoverScanControl.h"

#include "BriskenAlert.h"
#include "BriskenDefaults.h"
#include "BriskenDiscoverColumns.h"
#include "BriskenDiscoverScanErrorAlert.h"
#include "BriskenDiscoverScanLoop.h"
#include "BriskenLocalization.h"
#include "BriskenLocationAlerts.h"
#include "BriskenScannerImages.h"
#include "BriskenScannerModel.h"
#include "CWInterfaceWraper.h"
#include "wifi/BriskenWiFiBackendFactory.h"

#include <QAbstractButton>
#include <QComboBox>
#include <QMessageBox>
#include <QPushButton>
#include <QSignalBlocker>
#include <QThread>

#include <condition_variable>

namespace {
// A call handed to the main thread, and whether it ran.
struct BriskenDiscoverMainThreadHandoff {
    // Guards done, which is written on the control's thread and read by the waiting one.
    std::mutex mutex;
    std::condition_variable cv;
    bool done = false;
};

struct BriskenDiscoverIntervalItem {
    int seconds;
    QString title;
};

// The position in this list is the index used by the pop-up, intervalSecondsAt and
// storeIntervalChoice, so all three must keep to the same order. The titles are built anew on each
// call from the current localization.
QList<BriskenDiscoverIntervalItem> briskenDiscoverIntervalItems()
{
    const QString sec = localizedString(QStringLiteral("SEC_DIM_STR"), QStringLiteral("sec"));
    const QString min = localizedString(QStringLiteral("GLOB_MINUTES"), QStringLiteral("min"));
    return {{10, QStringLiteral("10 %1").arg(sec)}, {30, QStringLiteral("30 %1").arg(sec)}, {60, QStringLiteral("1 %1").arg(min)}};
}
}

// One run of the scan loop with the adapter that carries its reports to the main thread.
struct BriskenDiscoverLoopRun : public BriskenDiscoverScanLoopDelegate {
    BriskenDiscoverScanControl* control = nullptr;
    std::unique_ptr<BriskenDiscoverScanLoop> loop;
    // Set in loopEnded on the control's thread. Until then the run must stay in current_ or
    // windingDown_, since its loop still reports through it.
    std::atomic<bool> ended{false};

    void scanLoopDidScan(const QList<WSScanEntry>& networks, const QStringList& remembered,
                         const std::optional<QString>& connected) override
    {
        BriskenDiscoverScanControl* c = control;
        // Waits, so the loop goes on only after the delegate has taken in these networks. The
        // values are captured as copies because a shutdown can end the wait while the call is
        // still queued.
        c->runOnMain(true, [c, networks, remembered, connected] { c->delegate_->scanControlDidScan(networks, remembered, connected); });
    }

    void scanLoopDidEnd() override
    {
        BriskenDiscoverScanControl* c = control;
        BriskenDiscoverLoopRun* self = this;
        c->runOnMain(true, [c, self] { c->loopEnded(self); });
    }

    void scanLoopNoInterface() override
    {
        BriskenDiscoverScanControl* c = control;
        c->runOnMain(true, [c] { c->handleNoSupportedInterfaces(); });
    }

    void scanLoopRequestsStop() override
    {
        BriskenDiscoverScanControl* c = control;
        BriskenDiscoverLoopRun* self = this;
        // Does not wait, so a new loop may have replaced this one by the time the call runs. The
        // comparison keeps a late request from stopping the newer loop; self is compared here, not
        // dereferenced.
        c->runOnMain(false, [c, self] {
            if (c->current_.get() == self)
                c->delegate_->scanControlRequestsStop();
        });
    }

    void scanLoopScanError(const std::optional<BriskenError>& error) override
    {
        BriskenDiscoverScanControl* c = control;
        // The loop does not wait for the error to be handled, so an open alert does not hold up
        // its thread.
        c->runOnMain(false, [c, error] { c->scanError(error); });
    }

    void scanLoopWaitStep() override
    {
        BriskenDiscoverScanControl* c = control;
        c->runOnMain(false, [c] { c->delegate_->scanControlRefreshWhilePaused(); });
    }

    void scanLoopLocationDisabled() override
    {
        BriskenDiscoverScanControl* c = control;
        c->runOnMain(false, [c] { c->locationProblem(false); });
    }

    void scanLoopLocationDenied() override
    {
        BriskenDiscoverScanControl* c = control;
        c->runOnMain(false, [c] { c->locationProblem(true); });
    }
};

BriskenDiscoverScanControl::BriskenDiscoverScanControl(QWidget* owner, BriskenScannerModel& model,
                                                       BriskenDiscoverScanControlDelegate* delegate)
    : owner_(owner), model_(model), delegate_(delegate)
{
    pulseTimer_.setInterval(1250);
    connect(&pulseTimer_, &QTimer::timeout, this, [this] { animateScanButton(); });
    pauseTimer_.setInterval(5000);
    connect(&pauseTimer_, &QTimer::timeout, this, [this] { delegate_->scanControlRefreshWhilePaused(); });
    // No loop runs yet, so the pause refresh begins at once; startLoop stops it.
    pauseTimer_.start();
}

BriskenDiscoverScanControl::~BriskenDiscoverScanControl()
{
    shutDown();
}

void BriskenDiscoverScanControl::shutDown()
{
    // The loops may be waiting for the main thread: release them, then wait for their end.
    abandoned_.store(true);
    // Every loop is cancelled before the first wait, so they wind down side by side and not one
    // after the other.
    if (current_)
        current_->loop->cancel();
    for (auto& run : windingDown_)
        run->loop->cancel();
    if (current_)
        current_->loop->wait();
    for (auto& run : windingDown_)
        run->loop->wait();
}

void BriskenDiscoverScanControl::runOnMain(bool wait, std::function<void()> fn)
{
    // On the control's own thread the call runs directly. Queuing it and then waiting would hang,
    // because this thread is the one that has to run it.
    if (QThread::currentThread() == thread()) {
        fn();
        return;
    }
    // Shared ownership keeps the mutex and the flag alive for the queued call, even when the
    // waiting side has already left because of a shutdown.
    auto handoff = std::make_shared<BriskenDiscoverMainThreadHandoff>();
    QMetaObject::invokeMethod(
        this,
        [handoff, fn] {
            // Runs before the lock is taken, so done means that fn has finished, not just that it
            // has started.
            fn();
            std::lock_guard lock(handoff->mutex);
            handoff->done = true;
            handoff->cv.notify_all();
        },
        Qt::QueuedConnection);
    if (!wait)
        return;
    std::unique_lock lock(handoff->mutex);
    while (!handoff->done && !abandoned_.load())
        handoff->cv.wait_for(lock, std::chrono::milliseconds(10));
}

// ---- the loop

bool BriskenDiscoverScanControl::hasLiveRun() const
{
    return current_ && !current_->ended.load();
}

bool BriskenDiscoverScanControl::isScanning() const
{
    // A stopped run has left current_, so this is false at once after stopLoop, even while the old
    // loop is still finishing.
    return current_ && !current_->ended.load() && current_->loop->isExecuting();
}

void BriskenDiscoverScanControl::startLoop()
{
    pauseTimer_.stop();
    auto run = std::make_shared<BriskenDiscoverLoopRun>();
    run->control = this;
    run->loop = std::make_unique<BriskenDiscoverScanLoop>(run.get(), [this] { return currentInterface(); });
    run->loop->setRepeatTimeout(repeatTimeout_);
    // Set before the start, so that a stop request from the loop's first moments finds its run to
    // be the current one.
    current_ = run;
    run->loop->start();
}

// Returns without waiting for the loop's thread. The result is true whenever there was a current
// run, including one that had ended but was not yet collected.
bool BriskenDiscoverScanControl::stopLoop()
{
    bool stopped = false;
    if (current_) {
        if (!current_->ended.load()) {
            current_->loop->cancel();
            // Enabled again by the loop's closing pause marker.
            if (scanButton_)
                scanButton_->setEnabled(false);
        }
        // Keeps the run alive while its loop winds down. As it is no longer current, reapLoops
        // will collect it without calling scanControlDidFinish.
        windingDown_.push_back(current_);
        current_.reset();
        stopped = true;
    }
    pauseTimer_.start();
    return stopped;
}

void BriskenDiscoverScanControl::reapLoops()
{
    for (auto it = windingDown_.begin(); it != windingDown_.end();) {
        // The end is reported from inside the loop's own thread, which may still be returning from
        // that call. Waiting lets it finish before the run is destroyed.
        if ((*it)->ended.load()) {
            (*it)->loop->wait();
            it = windingDown_.erase(it);
        } else {
            ++it;
        }
    }
    if (current_ && current_->ended.load()) {
        current_->loop->wait();
        // Cleared before the delegate is told, so that hasRun() is already false if the delegate
        // asks or starts a new loop.
        current_.reset();
        pauseTimer_.start();
        delegate_->scanControlDidFinish();
    }
}

// Runs while the loop's thread is blocked in scanLoopDidEnd.
void BriskenDiscoverScanControl::loopEnded(BriskenDiscoverLoopRun* run)
{
    run->ended.store(true);
    if (scanButton_) {
        scanButton_->setEnabled(true);
        // The closing marker of a loop that was stopped may come after a new start.
        updateScanButton(isScanning());
    }
    delegate_->scanControlDidPause();
    // Collecting is put off to the event loop: reapLoops waits for the loop's thread, and that
    // thread is waiting for this very call to return, so doing it here would deadlock.
    QTimer::singleShot(0, this, [this] { reapLoops(); });
}

void BriskenDiscoverScanControl::setRepeatTimeout(double seconds)
{
    // Kept for later runs as well; startLoop hands it to each new loop.
    repeatTimeout_ = seconds;
    if (current_)
        current_->loop->setRepeatTimeout(seconds);
}

// ---- the interface

void BriskenDiscoverScanControl::setInterfaceSource(InterfaceSource source)
{
    std::lock_guard lock(interfaceMutex_);
    interfaceSource_ = std::move(source);
    // Drops the cached interface, so the next currentInterface() asks the new source. Callers that
    // still hold the old one keep it alive through their shared pointer.
    interfaceWrapper_.reset();
}

std::shared_ptr<CWInterfaceWraper> BriskenDiscoverScanControl::currentInterface()
{
    // The loop gets at the interface through the callback from startLoop, hence the lock. The
    // source runs while the mutex is held, so it must not call back into setInterfaceSource or
    // currentInterface.
    std::lock_guard lock(interfaceMutex_);
    // An empty result is not remembered: the next call asks the source again, so an interface that
    // turns up later is found.
    if (!interfaceWrapper_)
        interfaceWrapper_ = interfaceSource_ ? interfaceSource_() : CWInterfaceWraper::currentInterface();
    return interfaceWrapper_;
}

// ---- the scan button

void BriskenDiscoverScanControl::setScanButton(QAbstractButton* button)
{
    scanButton_ = button;
    if (button)
        updateScanButton(isScanning());
}

// The stop image pulses between its two forms, carrying the alternation over to the next start.
void BriskenDiscoverScanControl::updateScanButton(bool scanning)
{
    if (!scanButton_)
        return;
    const QString title = scanning ? localizedString(QStringLiteral("DISCOVER_STOP_SCAN"), QStringLiteral("Stop scanning"))
                                   : localizedString(QStringLiteral("DISCOVER_START_SCAN"), QStringLiteral("Start scanning"));
    scanButton_->setToolTip(title);
    scanButton_->setText(title);
    scanButton_->setProperty("scanning", scanning);
    if (auto* checkable = scanButton_.data(); checkable->isCheckable()) {
        // setChecked would otherwise emit toggled, and a slot connected to it would take this
        // update for a click by the user.
        const QSignalBlocker quiet(checkable);
        checkable->setChecked(scanning);
    }
    if (scanning) {
        setScanButtonImage(QStringLiteral("actionBarSessionStop"));
        pulseTimer_.start();
    } else {
        pulseTimer_.stop();
        setScanButtonImage(QStringLiteral("actionBarSessionStart"));
    }
}

void BriskenDiscoverScanControl::setScanButtonImage(const QString& name)
{
    // Remembered even without a button, so scanButtonImage() still tells the current state.
    scanButtonImage_ = name;
    if (scanButton_)
        scanButton_->setIcon(BriskenScannerImages::icon(name));
}

void BriskenDiscoverScanControl::animateScanButton()
{
    // Ends the pulse by itself once the loop has stopped executing, even if updateScanButton was
    // not called.
    if (!isScanning()) {
        pulseTimer_.stop();
        return;
    }
    pulseFirst_ = !pulseFirst_;
    setScanButtonImage(pulseFirst_ ? QStringLiteral("actionBarSessionStopSquare") : QStringLiteral("actionBarSessionStop"));
}

// ---- the scan interval

void BriskenDiscoverScanControl::setIntervalPopup(QComboBox* popup)
{
    intervalPopup_ = popup;
}

int BriskenDiscoverScanControl::fillIntervalPopup()
{
    const QList<BriskenDiscoverIntervalItem> items = briskenDiscoverIntervalItems();
    if (intervalPopup_) {
        // clear() and the first addItem() change the current index; without the block, listeners
        // would take that for a choice by the user.
        intervalPopup_->blockSignals(true);
        intervalPopup_->clear();
        for (const BriskenDiscoverIntervalItem& item : items)
            intervalPopup_->addItem(item.title, item.seconds);
        intervalPopup_->blockSignals(false);
    }
    const BriskenDefaults& defaults = BriskenDefaults::standard();
    int chosen = 0;
    // A stored number of seconds decides alone; the title is compared only when there is no usable
    // number. A stored 30 gives index 1, while 45 matches no entry and leaves index 0. The
    // pop-up's selection is not changed here, the caller gets the index.
    const QVariant seconds = defaults.value(kBriskenDiscoverScanTimeoutSecondsKey);
    bool isNumber = false;
    const int stored = seconds.isValid() ? seconds.toInt(&isNumber) : 0;
    const QString title = defaults.stringForKey(kBriskenDiscoverScanTimeoutKey);
    for (int i = 0; i < items.size(); ++i) {
        if (isNumber ? items[i].seconds == stored : (!title.isEmpty() && items[i].title == title))
            chosen = i;
    }
    return chosen;
}

std::optional<int> BriskenDiscoverScanControl::intervalSecondsAt(int index)
{
    const QList<BriskenDiscoverIntervalItem> items = briskenDiscoverIntervalItems();
    // A combo box without a selection has index -1, which ends up here too.
    if (index < 0 || index >= items.size())
        return std::nullopt;
    return items[index].seconds;
}

void BriskenDiscoverScanControl::storeIntervalChoice(int index)
{
    const QList<BriskenDiscoverIntervalItem> items = briskenDiscoverIntervalItems();
    if (index < 0 || index >= items.size())
        return;
    // Skipped when the pop-up already shows the entry, as it does when the user picked it there.
    if (intervalPopup_ && intervalPopup_->currentIndex() != index)
        intervalPopup_->setCurrentIndex(index);
    BriskenDefaults& defaults = BriskenDefaults::standard();
    // Both forms are stored; fillIntervalPopup prefers the seconds, which do not depend on the
    // language as the title does.
    defaults.setValue(kBriskenDiscoverScanTimeoutSecondsKey, items[index].seconds);
    defaults.setValue(kBriskenDiscoverScanTimeoutKey, items[index].title);
}

// ---- failures

void BriskenDiscoverScanControl::scanError(const std::optional<BriskenError>& error)
{
    // Scanning is stopped first, whichever way the error is then shown.
    delegate_->scanControlRequestsStop();
    // A handler that was set takes the place of both the alert and the empty-state text.
    if (scanErrorHandler_) {
        scanErrorHandler_(error);
        return;
    }
    std::optional<BriskenAlertRequest> alert =
        CWInterfaceWraper::scanErrorAlertFromError(error ? &*error : nullptr, currentInterface().get());
    // No alert for this error: the empty state still learns of the failure, with no text. Networks
    // already listed stay on view.
    if (!alert) {
        if (!model_.isScanResults())
            delegate_->scanControlShowsError(QString());
        return;
    }
    if (!model_.isScanResults())
        delegate_->scanControlShowsError(alert->informativeText);
    showScanErrorAlert(*alert);
}

// The alert counts 30 s down and then starts scanning again by itself; "Try again" becomes
// usable after 5 s; "Cancel" leaves scanning stopped.
void BriskenDiscoverScanControl::showScanErrorAlert(const BriskenAlertRequest& request)
{
    // Closing the earlier alert runs its finished handler, which empties scanErrorStep_. It
    // therefore has to come before the new step is stored below.
    if (scanErrorBox_)
        scanErrorBox_->close();
    auto countdown = std::make_shared<BriskenDiscoverScanErrorAlert>(request);
    auto* box = new QMessageBox(QMessageBox::Warning, request.messageText, request.messageText, QMessageBox::NoButton, owner_);
    box->setObjectName(QStringLiteral("discoverScanErrorAlert"));
    box->setTextFormat(Qt::PlainText);
    box->setInformativeText(countdown->informativeText());
    // The fallback titles apply when the request brings fewer than two buttons.
    QPushButton* tryAgain = box->addButton(request.buttons.value(0, localized("msg002", "Try again")), QMessageBox::AcceptRole);
    box->addButton(request.buttons.value(1, localized("Reporter_Button_Cancel", "Cancel")), QMessageBox::RejectRole);
    tryAgain->setEnabled(false);
    box->setAttribute(Qt::WA_DeleteOnClose);
    // A child of the box, so it is deleted along with it.
    auto* timer = new QTimer(box);
    timer->setInterval(1000);
    // Shared by the handlers below. It starts as Cancel, so an alert closed in some other way, for
    // example by a newer error, counts as cancelled.
    auto outcome = std::make_shared<BriskenDiscoverScanErrorAlert::Outcome>(BriskenDiscoverScanErrorAlert::Outcome::Cancel);
    scanErrorStep_ = [box, tryAgain, countdown, outcome] {
        const bool expired = countdown->tick();
        box->setInformativeText(countdown->informativeText());
        tryAgain->setEnabled(countdown->tryAgainEnabled());
        if (expired) {
            *outcome = BriskenDiscoverScanErrorAlert::Outcome::Expired;
            // Emits finished, so the handler below runs inside this step and reads the outcome set
            // just before.
            box->done(QMessageBox::Accepted);
        }
    };
    QObject::connect(timer, &QTimer::timeout, box, scanErrorStep_);
    QObject::connect(tryAgain, &QPushButton::clicked, box, [outcome] { *outcome = BriskenDiscoverScanErrorAlert::Outcome::TryAgain; });
    QObject::connect(box, &QDialog::finished, this, [this, outcome, timer] {
        timer->stop();
        scanErrorStep_ = nullptr;
        // The restart waits for the event loop, so that the alert is done closing before a new
        // scan can fail and open another.
        if (BriskenDiscoverScanErrorAlert::restartsScanning(*outcome))
            QTimer::singleShot(0, this, [this] { delegate_->scanControlRequestsStart(); });
    });
    scanErrorBox_ = box;
    // When stepped by hand the timer stays off, and stepScanErrorCountdown() moves the countdown
    // instead.
    if (!countdownByHand_)
        timer->start();
    // open() returns at once, so reports from the loops are still handled while the alert is up.
    box->open();
}

bool BriskenDiscoverScanControl::stepScanErrorCountdown()
{
    // A copy: the last step closes the alert, which empties the member while the step runs.
    const std::function<void()> step = scanErrorStep_;
    if (!step || !scanErrorBox_)
        return false;
    step();
    return true;
}

// Without an interface the usual cause is the hardware; with a recording configured for
// replay it is the recording, and the user needs its name and its fault to mend it.
void BriskenDiscoverScanControl::handleNoSupportedInterfaces()
{
    BriskenAlertRequest request;
    // The default when no recording is at fault; a replay problem replaces it as a whole below.
    BriskenError error{kBriskenWiFiErrorDomain, kBriskenWiFiErrorNotSupported, QString()};
    if (const std::optional<BriskenError> replay = configuredWiFiReplayProblem()) {
        request.messageText = localizedString(QStringLiteral("DISCOVER_REPLAY_ERR_CAPTION"), QStringLiteral("The Wi-Fi recording cannot be played"));
        request.informativeText = replay->message;
        error = *replay;
    } else {
        request.messageText = localizedString(QStringLiteral("AIR_PORT_ERR_CAPTION"), QStringLiteral("Wi-Fi error"));
        request.informativeText = localizedString(QStringLiteral("NO_SUPPORTED_INTERFACES_ERR_STR"),
                                                  QStringLiteral("This computer has no Wi-Fi interface that can scan."));
        error.message = request.messageText;
    }
    // Comes before the handler check, so here the empty state is filled even when a handler takes
    // the error, unlike in scanError.
    if (!model_.isScanResults())
        delegate_->scanControlShowsError(request.informativeText);
    if (scanErrorHandler_) {
        scanErrorHandler_(error);
        return;
    }
    runBriskenAlert(request);
}

void BriskenDiscoverScanControl::locationProblem(bool denied)
{
    // The empty state matters only while no networks were heard; otherwise the list stays and just
    // the alert functions below are called.
    if (!model_.isScanResults())
        delegate_->scanControlShowsLocationProblem();
    if (denied)
        handleDeniedGeolocation();
    else
        handleDisabledGeolocation();
}
