#pragma once

#include <QtGlobal>

#include <atomic>
#include <condition_variable>
#include <functional>
#include <memory>
#include <mutex>
#include <thread>
#include <vector>

// Runs background jobs one at a time on its own thread, keeping at most one job waiting: a new
// job cancels the running one and takes the place of the one waiting, which is dropped unrun.
// So a burst of requests (every drag step of a marker) keeps one calculation running and one
// waiting, and only the newest runs to its end.
//
// Every submission and every cancel moves the generation on. A job learns its generation when it
// starts; whoever hands its result back to the GUI compares it with currentGeneration() there, so
// a result overtaken by a later request or a cancel is never used, even when the job had
// already finished when the newer request came.
//
// Cancellation is cooperative: the running job's flag is raised, and the job polls it (it is
// also the running thread's cancel request, so briskenCurrentWorkIsCancelled() sees it). The
// optional interrupt of a job is called on the cancelling thread, for work that can be stopped
// from outside (an engine calculation in progress).
class BriskenPreviewJobRunner {
public:
    struct Job {
        // Runs on the runner's thread.
        std::function<void(quint64 generation, const std::atomic<bool>& cancelled)> run;
        // Called on the cancelling thread while `run` may be running; may be empty.
        std::function<void()> interrupt;
    };

    BriskenPreviewJobRunner() = default;
    // Cancels what runs, drops what waits and joins the thread.
    ~BriskenPreviewJobRunner();
    BriskenPreviewJobRunner(const BriskenPreviewJobRunner&) = delete;
    BriskenPreviewJobRunner& operator=(const BriskenPreviewJobRunner&) = delete;

    // Cancels the running job, replaces the waiting one and answers the new job's generation.
    quint64 submit(Job job);
    // Cancels the running job and drops the waiting one; their results are stale from now on.
    void cancelAll();
    // Lets go of the object on the runner's thread, after the job running now, so that a large
    // release (an engine context of a whole building) never stalls the caller.
    void retire(std::shared_ptr<const void> object);

    quint64 currentGeneration() const { return generation_.load(); }
    bool isCurrent(quint64 generation) const { return generation == generation_.load(); }
    // Nothing running and nothing waiting.
    bool isIdle() const;
    // The generation of the job running now; 0 when none runs.
    quint64 runningGeneration() const;
    // Jobs that ran to their end without a cancel, and jobs that saw their cancel.
    quint64 finishedCount() const { return finished_.load(); }
    quint64 cancelledCount() const { return cancelled_.load(); }

private:
    struct Slot {
        Job job;
        quint64 generation = 0;
        std::shared_ptr<std::atomic<bool>> cancelled;
    };
    void workerLoop();
    void cancelRunningLocked();
    void startThreadLocked();

    mutable std::mutex mutex_;
    std::condition_variable wake_;
    std::unique_ptr<Slot> waiting_;
    std::vector<std::shared_ptr<const void>> retired_;
    std::shared_ptr<std::atomic<bool>> runningCancelled_;
    std::function<void()> runningInterrupt_;
    bool running_ = false;
    quint64 runningGeneration_ = 0;
    bool stopping_ = false;
    std::atomic<quint64> generation_ { 0 };
    std::atomic<quint64> finished_ { 0 };
    std::atomic<quint64> cancelled_ { 0 };
    std::thread thread_;
};
