#pragma once

#include "BriskenError.h"
#include "WSScanEntry.h"

#include <QAbstractButton>
#include <QComboBox>
#include <QMessageBox>
#include <QObject>
#include <QPointer>
#include <QString>
#include <QStringList>
#include <QTimer>

#include <atomic>
#include <functional>
#include <list>
#include <memory>
#include <mutex>
#include <optional>

class QWidget;
class BriskenScannerModel;
class CWInterfaceWraper;
struct BriskenAlertRequest;
struct BriskenDiscoverLoopRun;

// What the scan control asks of the scanner view, always on the main thread.
class BriskenDiscoverScanControlDelegate {
public:
    virtual ~BriskenDiscoverScanControlDelegate() = default;
    // One scan's networks; the loop waits until they are shown.
    virtual void scanControlDidScan(const QList<WSScanEntry>& networks, const QStringList& remembered,
                                    const std::optional<QString>& connected) = 0;
    // A loop ended: the pause marker goes into the history.
    virtual void scanControlDidPause() = 0;
    // A run that ended by itself was collected: scanning is off now.
    virtual void scanControlDidFinish() = 0;
    // Time went by without a scan (between scans, or while stopped).
    virtual void scanControlRefreshWhilePaused() = 0;
    // The control wants scanning stopped, or started again (after the scan-error alert).
    virtual void scanControlRequestsStop() = 0;
    virtual void scanControlRequestsStart() = 0;
    // The empty state should show a scan failure (the text may be empty) or the location problem.
    virtual void scanControlShowsError(const QString& text) = 0;
    virtual void scanControlShowsLocationProblem() = 0;
};

// The scanner's scan control: runs the scan loop on its own thread and carries its reports to
// the main thread, keeps the Wi-Fi interface, the toolbar's scan button (with its pulsing stop
// image), the scan-interval pop-up and the scan-error alert. The view decides what a scan shows.
class BriskenDiscoverScanControl : public QObject {
    Q_OBJECT
public:
    using InterfaceSource = std::function<std::shared_ptr<CWInterfaceWraper>()>;
    using ErrorHandler = std::function<void(const std::optional<BriskenError>&)>;

    // owner parents the alerts; the model tells whether networks were heard yet.
    BriskenDiscoverScanControl(QWidget* owner, BriskenScannerModel& model, BriskenDiscoverScanControlDelegate* delegate);
    ~BriskenDiscoverScanControl() override;

    // Releases loops waiting for the main thread, then waits for every loop to end.
    void shutDown();

    // ---- the loop
    // A run is under way and has not ended (it may be winding down after a stop request).
    bool hasLiveRun() const;
    // A run was started and not yet collected, ended or not.
    bool hasRun() const { return bool(current_); }
    bool isScanning() const;
    // Starts a loop; the caller checked hasLiveRun() and marked the start in the history.
    void startLoop();
    // Asks the current loop to end; false when none was running. The pause refresh starts.
    bool stopLoop();
    // Collects the loops that ended; reports the end of the current one.
    void reapLoops();
    double repeatTimeout() const { return repeatTimeout_; }
    void setRepeatTimeout(double seconds);

    // ---- the interface
    void setInterfaceSource(InterfaceSource source);
    std::shared_ptr<CWInterfaceWraper> currentInterface();

    // ---- the scan button
    void setScanButton(QAbstractButton* button);
    QAbstractButton* scanButton() const { return scanButton_; }
    QString scanButtonImage() const { return scanButtonImage_; }
    // Start image while stopped; while scanning the stop image pulses every 1.25 s.
    void updateScanButton(bool scanning);

    // ---- the scan interval
    void setIntervalPopup(QComboBox* popup);
    QComboBox* intervalPopup() const { return intervalPopup_; }
    // Fills the pop-up (10 s, 30 s, 1 min); the index of the stored choice (0 without one).
    int fillIntervalPopup();
    // The seconds of a pop-up entry, nullopt outside the list.
    static std::optional<int> intervalSecondsAt(int index);
    // Shows the entry in the pop-up and stores it.
    void storeIntervalChoice(int index);

    // ---- failures
    void setScanErrorHandler(ErrorHandler handler) { scanErrorHandler_ = std::move(handler); }
    void setScanErrorCountdownSteppedByHand(bool byHand) { countdownByHand_ = byHand; }
    bool stepScanErrorCountdown();

    // Runs fn on the main thread; waiting for it when asked, unless the control shuts down.
    void runOnMain(bool wait, std::function<void()> fn);

private:
    friend struct BriskenDiscoverLoopRun;

    void loopEnded(BriskenDiscoverLoopRun* run);
    void scanError(const std::optional<BriskenError>& error);
    void showScanErrorAlert(const BriskenAlertRequest& request);
    void handleNoSupportedInterfaces();
    void locationProblem(bool denied);
    void setScanButtonImage(const QString& name);
    void animateScanButton();

    QWidget* owner_;
    BriskenScannerModel& model_;
    BriskenDiscoverScanControlDelegate* delegate_;

    std::shared_ptr<BriskenDiscoverLoopRun> current_;
    std::list<std::shared_ptr<BriskenDiscoverLoopRun>> windingDown_;
    std::atomic<bool> abandoned_{false};
    double repeatTimeout_ = 10;
    // While no loop runs, the table still refreshes every 5 s (the "Last seen" texts age).
    QTimer pauseTimer_;

    std::mutex interfaceMutex_;
    std::shared_ptr<CWInterfaceWraper> interfaceWrapper_;
    InterfaceSource interfaceSource_;

    QPointer<QAbstractButton> scanButton_;
    QString scanButtonImage_;
    QTimer pulseTimer_;
    bool pulseFirst_ = false;
    QPointer<QComboBox> intervalPopup_;

    ErrorHandler scanErrorHandler_;
    bool countdownByHand_ = false;
    QPointer<QMessageBox> scanErrorBox_;
    // One second of the open alert's countdown; empty while none is open.
    std::function<void()> scanErrorStep_;
};
