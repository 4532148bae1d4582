/*
 * Hands work from its callers to one worker thread. submit() fills a single waiting slot and
 * raises the running job's cancel flag; workerLoop() takes the slot, runs the job without the lock
 * and counts how it ended. mutex_ guards the slot, the retired objects and the record of the
 * running job, while the generation and the counts are atomics that can be read without it.
 */
#include "BriskenPreviewJobRunner.h"

#include "platform/BriskenWorkQueue.h"

BriskenPreviewJobRunner::~BriskenPreviewJobRunner()
{
    {
        std::lock_guard<std::mutex> lock(mutex_);
        stopping_ = true;
        waiting_.reset();
        cancelRunningLocked();
    }
    wake_.notify_all();
    if (thread_.joinable())
        thread_.join();
}

void BriskenPreviewJobRunner::cancelRunningLocked()
{
    // exchange() answers the flag's old value, so a job's interrupt is called once however many
    // cancels follow. It is called with mutex_ held, so it must not call back into a method that
    // takes the lock.
    if (runningCancelled_ && !runningCancelled_->exchange(true) && runningInterrupt_)
        runningInterrupt_();
}

quint64 BriskenPreviewJobRunner::submit(Job job)
{
    quint64 generation = 0;
    {
        std::lock_guard<std::mutex> lock(mutex_);
        // With generation 4 running and 5 waiting, this gives 6, cancels 4 and drops 5 unrun.
        generation = generation_.fetch_add(1) + 1;
        cancelRunningLocked();
        auto slot = std::make_unique<Slot>();
        slot->job = std::move(job);
        slot->generation = generation;
        slot->cancelled = std::make_shared<std::atomic<bool>>(false);
        waiting_ = std::move(slot);
        startThreadLocked();
    }
    wake_.notify_one();
    return generation;
}

void BriskenPreviewJobRunner::startThreadLocked()
{
    // The thread starts with the first job, so a workspace that never previews has none.
    if (!thread_.joinable())
        thread_ = std::thread([this] { workerLoop(); });
}

void BriskenPreviewJobRunner::retire(std::shared_ptr<const void> object)
{
    if (!object)
        return;
    {
        std::lock_guard<std::mutex> lock(mutex_);
        retired_.push_back(std::move(object));
        startThreadLocked();
    }
    wake_.notify_one();
}

void BriskenPreviewJobRunner::cancelAll()
{
    std::lock_guard<std::mutex> lock(mutex_);
    generation_.fetch_add(1);
    waiting_.reset();
    cancelRunningLocked();
}

bool BriskenPreviewJobRunner::isIdle() const
{
    std::lock_guard<std::mutex> lock(mutex_);
    return !running_ && !waiting_;
}

quint64 BriskenPreviewJobRunner::runningGeneration() const
{
    std::lock_guard<std::mutex> lock(mutex_);
    return running_ ? runningGeneration_ : 0;
}

void BriskenPreviewJobRunner::workerLoop()
{
    std::unique_lock<std::mutex> lock(mutex_);
    for (;;) {
        wake_.wait(lock, [this] { return stopping_ || waiting_ || !retired_.empty(); });
        if (stopping_)
            return;
        if (!retired_.empty()) {
            std::vector<std::shared_ptr<const void>> releasing;
            releasing.swap(retired_);
            lock.unlock();
            releasing.clear();
            lock.lock();
            // The state may have changed while the lock was open, so the wait condition is tested
            // again before a job is taken.
            continue;
        }
        std::unique_ptr<Slot> slot = std::move(waiting_);
        running_ = true;
        runningGeneration_ = slot->generation;
        runningCancelled_ = slot->cancelled;
        runningInterrupt_ = slot->job.interrupt;
        lock.unlock();
        {
            BriskenCancellationScope scope(*slot->cancelled);
            // A cancel can arrive between the unlock and this test; the job is then skipped but
            // still counted as cancelled.
            if (!slot->cancelled->load() && slot->job.run)
                slot->job.run(slot->generation, *slot->cancelled);
        }
        (slot->cancelled->load() ? cancelled_ : finished_).fetch_add(1);
        lock.lock();
        running_ = false;
        runningCancelled_.reset();
        runningInterrupt_ = nullptr;
        // The job's captures (plan copies, engine contexts) are released outside the lock, so a
        // cancel never waits on a release.
        lock.unlock();
        slot.reset();
        lock.lock();
    }
}
