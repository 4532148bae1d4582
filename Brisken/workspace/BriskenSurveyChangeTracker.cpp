/*
 * Tracks whether the open project has unsaved changes and drives the edited mark, the autosave and
 * the sample notice from that state. Edits and saves enter through setIsSurveyHasChanges and undo
 * steps through undoHistoryStepped; both end in applyState, which arms the autosave or cancels it.
 * One repeating timer delivers what other threads left behind, polls the write under way and
 * starts the next autosave when it is due. Until startAutosaveTimer has run, nothing left by
 * another thread is picked up by that timer.
 */
#include "BriskenSurveyChangeTracker.h"

#include "BriskenLocalization.h"

#include <QDateTime>
#include <QThread>

namespace {

// How often the tracker looks at its clock, at a write under way and at what other threads left
// for the main thread (the edited mark, the notice). The autosave itself comes once a minute.
constexpr int kClockStepMs = 100;
// While a write is under way the timer runs at this shorter step, so its end is noticed sooner.
constexpr int kWriteStepMs = 20;

} // namespace

BriskenSurveyChangeTracker::BriskenSurveyChangeTracker(Hooks hooks, QObject* parent)
    : QObject(parent)
    , hooks_(std::move(hooks))
{
    // Hooks left empty get defaults here and are later called without a check. setDocumentEdited
    // has no default, so each call to it tests it first.
    if (!hooks_.isSampleSurvey)
        hooks_.isSampleSurvey = [](const QString& path) { return BriskenSurveyProjectData::isSampleProjectPath(path); };
    if (!hooks_.showNotice)
        hooks_.showNotice = [](const BriskenAlertRequest& notice) { runBriskenAlert(notice); };
    if (!hooks_.writeAutosave)
        hooks_.writeAutosave = [](const BriskenSurveyProjectDataPtr& project) {
            return project->saveCurrentStateInBackground();
        };
    if (!hooks_.removeAutosave)
        hooks_.removeAutosave = [] { BriskenSurveyProjectData::removeAutosaveFileInBackground(); };
    if (!hooks_.clock)
        hooks_.clock = [] { return std::chrono::steady_clock::now(); };
    clockTimer_.setInterval(kClockStepMs);
    connect(&clockTimer_, &QTimer::timeout, this, &BriskenSurveyChangeTracker::checkClock);
}

BriskenSurveyChangeTracker::~BriskenSurveyChangeTracker() = default;

void BriskenSurveyChangeTracker::setProject(const BriskenSurveyProjectDataPtr& project)
{
    project_.set(project);
    // Pushes made before binding must not pass for a newly recorded change, so counting starts
    // from the project's present number.
    seenPushes_.store(project ? project->undoPushCount() : 0);
    // Bound while changed, the project has changes no history of it can take back.
    unrecorded_.store(changed_.load());
    resetNotice();
}

void BriskenSurveyChangeTracker::resetNotice()
{
    sampleAlertShown_.store(false);
    sampleAlertNeedShow_.store(false);
}

bool BriskenSurveyChangeTracker::isSampleProject(const BriskenSurveyProjectDataPtr& project) const
{
    if (!project)
        return false;
    const QString path = project->projectPath();
    return !path.isEmpty() && hooks_.isSampleSurvey(path);
}

void BriskenSurveyChangeTracker::setIsSurveyHasChanges(bool changed)
{
    // Without a project the state is forced to unchanged, which also keeps applyState from using a
    // null project.
    const BriskenSurveyProjectDataPtr project = project_.get();
    if (!project)
        changed = false;
    if (!changed)
        resetNotice();

    if (project) {
        // A push count that moved since the last report means a history recorded this change. With
        // 5 seen before, a count of 6 is recorded, while 5 again marks the change as unrecorded,
        // and undo alone can then no longer make the project unchanged.
        const quint64 pushes = project->undoPushCount();
        if (!changed) {
            // Saved, opened or closed: what every history shows is what the file holds.
            project->markUndoClean();
            unrecorded_.store(false);
        } else if (seenPushes_.load() == pushes) {
            unrecorded_.store(true);
        }
        seenPushes_.store(pushes);
    }

    bool state = changed;
    if (isSampleProject(project)) {
        // An edit of the sample project reaches applyState as unchanged, so it clears the mark and
        // queues the autosave file's removal.
        state = false;
        if (changed)
            showSampleChangesAlert();
    }
    applyState(project, state);
}

void BriskenSurveyChangeTracker::undoHistoryStepped()
{
    const BriskenSurveyProjectDataPtr project = project_.get();
    if (!project || isSampleProject(project)) {
        setIsSurveyHasChanges(true);
        return;
    }
    // Takes the current count as seen, so the next reported change is compared with the count
    // after this step.
    seenPushes_.store(project->undoPushCount());
    applyState(project, unrecorded_.load() || !project->isUndoClean());
}

void BriskenSurveyChangeTracker::applyState(const BriskenSurveyProjectDataPtr& project, bool state)
{
    if (state)
        project->setTimeModified(QDateTime::currentDateTimeUtc());
    changed_.store(state);

    if (QThread::currentThread() == thread()) {
        if (hooks_.setDocumentEdited)
            hooks_.setDocumentEdited(state);
    } else {
        // A newer state overwrites one not yet delivered, so the window gets the latest.
        editedPending_.store(state ? 1 : 0);
    }

    if (state) {
        // Set even while a write is under way, so a change made during it goes into the next
        // autosave.
        needAutosave_.store(true);
    } else {
        needAutosave_.store(false);
        // The new generation keeps a write asked for earlier from arming the autosave again if it
        // fails.
        generation_.fetch_add(1);
        hooks_.removeAutosave();
    }
}

void BriskenSurveyChangeTracker::startAutosaveTimer()
{
    if (timerStarted_)
        return;
    timerStarted_ = true;
    clockTimer_.start();
    autosaveByTimer();
}

void BriskenSurveyChangeTracker::checkClock()
{
    deliverPending();
    checkWriteInFlight();
    if (hooks_.clock() >= nextTick_)
        autosaveByTimer();
}

void BriskenSurveyChangeTracker::autosaveByTimer()
{
    // Moved on before the early returns, so a tick with nothing to write also waits a full
    // interval: after a tick at 0 s, a change at 10 s is written at 60 s.
    nextTick_ = hooks_.clock() + kAutosaveInterval;
    checkWriteInFlight();
    if (writeInFlight_ || !changed_.load() || !needAutosave_.load())
        return;
    const BriskenSurveyProjectDataPtr project = project_.get();
    // Asked again here: the project may have been bound since the change was recorded.
    if (!project || isSampleProject(project)) {
        needAutosave_.store(false);
        return;
    }
    // The generation is noted and the flag cleared before the write is asked for. Clearing it
    // afterwards could wipe out a change reported by another thread meanwhile. If a write starts
    // at generation 3 and a save makes it 4, a failure of that write is not retried.
    writeGeneration_ = generation_.load();
    needAutosave_.store(false);
    writeInFlight_ = hooks_.writeAutosave(project);
    clockTimer_.setInterval(kWriteStepMs);
    checkWriteInFlight();
}

void BriskenSurveyChangeTracker::checkWriteInFlight()
{
    // Waiting zero seconds only polls, so the main thread does not block on the disk. A deferred
    // future would never report ready here and would hold back all later autosaves.
    if (!writeInFlight_ || writeInFlight_->wait_for(std::chrono::seconds(0)) != std::future_status::ready)
        return;
    const bool written = writeInFlight_->get();
    writeInFlight_.reset();
    clockTimer_.setInterval(kClockStepMs);
    // A failed write keeps the changes pending, unless they were cleared meanwhile.
    if (!written && writeGeneration_ == generation_.load() && changed_.load())
        needAutosave_.store(true);
    emit autosaveFinished(written);
}

void BriskenSurveyChangeTracker::showSampleChangesAlert()
{
    if (sampleAlertShown_.load())
        return;
    if (infoPopoverShown_.load()) {
        sampleAlertNeedShow_.store(true);
        return;
    }
    sampleAlertNeedShow_.store(false);
    // The exchange lets one caller through when two threads report the first change together.
    if (sampleAlertShown_.exchange(true))
        return;
    // Shown after the caller has returned, on the main thread.
    noticePending_.store(true);
    if (QThread::currentThread() == thread())
        QTimer::singleShot(0, this, &BriskenSurveyChangeTracker::deliverPending);
}

void BriskenSurveyChangeTracker::deliverPending()
{
    // Reading and emptying in one step keeps a value stored by another thread just afterwards for
    // the next pass.
    const int edited = editedPending_.exchange(-1);
    if (edited >= 0 && hooks_.setDocumentEdited)
        hooks_.setDocumentEdited(edited == 1);
    if (noticePending_.exchange(false))
        hooks_.showNotice(sampleChangesNotice());
}

void BriskenSurveyChangeTracker::setInfoPopoverShown(bool shown)
{
    // Stored before the deferred notice is asked for; otherwise showSampleChangesAlert would still
    // see the popover open and defer it again.
    infoPopoverShown_.store(shown);
    if (!shown && sampleAlertNeedShow_.exchange(false))
        showSampleChangesAlert();
}

BriskenAlertRequest BriskenSurveyChangeTracker::sampleChangesNotice()
{
    BriskenAlertRequest notice;
    notice.style = BriskenAlertStyle::Informational;
    notice.messageText = localized("SAMPLE_CHANGE_ALERT_TITLE", "An important detail");
    notice.informativeText = localized(
        "SAMPLE_CHANGE_ALERT_DESCRIPTION",
        "You are about to open and maybe edit the sample project, and we wanted to bring it to your attention that any "
        "changes that you make in it are for demo purposes only and therefore won't be saved upon leaving the project.");
    return notice;
}
