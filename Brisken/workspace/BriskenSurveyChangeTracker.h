#pragma once

#include "BriskenAlert.h"
#include "BriskenAtomicProperty.h"
#include "BriskenSurveyProjectData.h"

#include <QObject>
#include <QTimer>

#include <atomic>
#include <chrono>
#include <functional>
#include <future>
#include <optional>

// The record of unsaved changes of the open project: the window's edited mark, the autosave file
// written at most once a minute while changes are unsaved, and the notice that changes to the
// sample project are not kept.
//
// Undo can bring the project back to what was saved. Each change is told apart as recorded by an
// undo history of the project (one of them recorded a new state since the last change was told)
// or not; one that no history recorded keeps the project changed until the next save. After an
// undo or redo step the project is unchanged again when it had only recorded changes and every
// history shows its saved state.
//
// It lives on the main thread. setIsSurveyHasChanges and showSampleChangesAlert may be called from
// any thread (the measurement reports its point from its own); everything they change is atomic,
// so the main thread never waits for another thread here. The window's mark and the notice are
// always shown from the main thread: at once for a change made there, within a tenth of a second
// (the running autosave timer) for one made elsewhere.
//
// The autosave tick only queues the write: the program's one autosave writer encodes the project
// and writes it, and queues every removal behind the writes asked for before it. A write that
// fails stays pending and is tried again at the next tick.
class BriskenSurveyChangeTracker : public QObject {
    Q_OBJECT
public:
    using Clock = std::function<std::chrono::steady_clock::time_point()>;
    // Encodes the project and queues its write; the answer turns true once it is on disk.
    using Writer = std::function<std::shared_future<bool>(const BriskenSurveyProjectDataPtr&)>;
    // Queues the removal of the autosave file behind the writes asked for before.
    using Remover = std::function<void()>;

    struct Hooks {
        // Whether the project with this path is the sample project (never for an empty path).
        // Default: the file lies in the program's own folder of sample projects.
        std::function<bool(const QString& path)> isSampleSurvey;
        // The window's edited mark; called on the main thread.
        std::function<void(bool edited)> setDocumentEdited;
        // Shows the sample notice; called on the main thread. Default: the shared alert presenter.
        std::function<void(const BriskenAlertRequest& notice)> showNotice;
        // Default: the project's own autosave (saveCurrentStateInBackground).
        Writer writeAutosave;
        // Default: BriskenSurveyProjectData::removeAutosaveFileInBackground.
        Remover removeAutosave;
        // The clock the minute between autosaves is measured on. Default: the steady clock.
        Clock clock;
    };

    static constexpr std::chrono::seconds kAutosaveInterval { 60 };

    explicit BriskenSurveyChangeTracker(Hooks hooks = {}, QObject* parent = nullptr);
    ~BriskenSurveyChangeTracker() override;

    // Binds the open project (nullptr: none). Main thread. Resets the sample notice; the changed
    // state is the life cycle's to set (setIsSurveyHasChanges NO on close or open).
    void setProject(const BriskenSurveyProjectDataPtr& project);
    BriskenSurveyProjectDataPtr project() const { return project_.get(); }

    // YES from every edit of the project; NO from a save, a close or discarding, which also
    // removes the autosave file. In the sample project the state stays NO and the first change
    // after each reset brings the notice. Any thread.
    void setIsSurveyHasChanges(bool changed);
    bool isSurveyHasChanges() const { return changed_.load(); }
    // After an undo or redo step of one of the project's histories: changed, unless the step
    // came back to the saved project. Main thread.
    void undoHistoryStepped();
    // A change came after the last autosave write (or the last write failed).
    bool needsAutosave() const { return needAutosave_.load(); }

    // Starts the repeating autosave tick and runs one at once. Main thread; once per tracker.
    void startAutosaveTimer();
    // One tick: writes when the project has changes that came after the last write and no write
    // is still under way. Main thread.
    void autosaveByTimer();

    // The sample notice: shown once per reset, or deferred while the information popover is open.
    void showSampleChangesAlert();
    // The workspace tells when its information popover opens and closes; a notice deferred while
    // it was open is shown at its close. Main thread.
    void setInfoPopoverShown(bool shown);

    // The notice's texts.
    static BriskenAlertRequest sampleChangesNotice();

signals:
    // An autosave write ended: written, or failed (then retried at the next tick). Main thread.
    void autosaveFinished(bool written);

private:
    void checkClock();
    void checkWriteInFlight();
    bool isSampleProject(const BriskenSurveyProjectDataPtr& project) const;
    void resetNotice();
    // Shows on the main thread what other threads left for it.
    void deliverPending();
    // The changed state shown and its consequences (the stamp, the autosave or its removal).
    void applyState(const BriskenSurveyProjectDataPtr& project, bool state);

    Hooks hooks_;
    BriskenAtomicProperty<BriskenSurveyProjectDataPtr> project_;
    std::atomic<bool> changed_ { false };
    std::atomic<bool> needAutosave_ { false };
    // Since the last save (or open) a change came that no undo history recorded.
    std::atomic<bool> unrecorded_ { false };
    // The project's count of recorded changes when the last change was told.
    std::atomic<quint64> seenPushes_ { 0 };
    // Bumped whenever the changes are cleared: the answer of a write asked for before then must
    // not re-arm the autosave.
    std::atomic<quint64> generation_ { 0 };
    std::atomic<bool> sampleAlertShown_ { false };
    std::atomic<bool> sampleAlertNeedShow_ { false };
    std::atomic<bool> infoPopoverShown_ { false };
    // Left by other threads for the main thread: the edited mark (-1 none, 0, 1) and the notice.
    std::atomic<int> editedPending_ { -1 };
    std::atomic<bool> noticePending_ { false };

    // Main thread only.
    QTimer clockTimer_;
    bool timerStarted_ = false;
    std::chrono::steady_clock::time_point nextTick_ {};
    std::optional<std::shared_future<bool>> writeInFlight_;
    quint64 writeGeneration_ = 0;
};
