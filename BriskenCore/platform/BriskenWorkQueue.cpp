/*
 * Hands operations from one shared deque to a fixed set of worker threads and lets running work
 * ask whether it should stop. mutex_ guards the deque, the unfinished count and the stopping flag;
 * wake_ serves idle workers and a waiting owner alike. Two thread-local pointers tell
 * briskenCurrentWorkIsCancelled() whose request applies, so a queue waited on inside another
 * queue's operation is cancelled along with the outer one.
 */
#include "BriskenWorkQueue.h"

#include <QThread>

#include <algorithm>
#include <cerrno>
#include <chrono>

#if defined(__linux__)
#include <sys/resource.h>
#include <sys/syscall.h>
#include <unistd.h>
#endif

namespace {
thread_local BriskenWorkQueue* tCurrentQueue = nullptr;
thread_local const std::atomic<bool>* tCancelFlag = nullptr;
}

BriskenWorkQueue::BriskenWorkQueue(int maxConcurrentOperations)
{
    int count = maxConcurrentOperations > 0 ? maxConcurrentOperations : int(std::thread::hardware_concurrency());
    if (count < 1)
        count = 1;
    workers_.reserve(size_t(count));
    for (int i = 0; i < count; ++i)
        workers_.emplace_back([this] { workerLoop(); });
}

// cancelled_ is not raised here: a running operation is not asked to stop, and the joins last
// until it ends.
BriskenWorkQueue::~BriskenWorkQueue()
{
    {
        std::lock_guard<std::mutex> lock(mutex_);
        stopping_ = true;
        unfinished_ -= int(pending_.size());
        pending_.clear();
    }
    wake_.notify_all();
    for (auto& worker : workers_)
        worker.join();
}

void BriskenWorkQueue::addOperation(std::function<void()> operation)
{
    if (!operation)
        return;
    {
        std::lock_guard<std::mutex> lock(mutex_);
        if (cancelled_.load() || stopping_)
            return;
        pending_.push_back(std::move(operation));
        ++unfinished_;
    }
    wake_.notify_one();
}

void BriskenWorkQueue::cancelAllOperations()
{
    {
        std::lock_guard<std::mutex> lock(mutex_);
        cancelled_.store(true);
        // With five added and two running, three are pending: the count drops from five to two,
        // and each running operation takes off its own one at its end.
        unfinished_ -= int(pending_.size());
        pending_.clear();
    }
    wake_.notify_all();
}

int BriskenWorkQueue::operationCount() const
{
    std::lock_guard<std::mutex> lock(mutex_);
    return unfinished_;
}

bool BriskenWorkQueue::waitUntilAllOperationsAreFinished(int pollMilliseconds)
{
    const auto step = std::chrono::milliseconds(pollMilliseconds > 0 ? pollMilliseconds : 10);
    std::unique_lock<std::mutex> lock(mutex_);
    while (unfinished_ > 0) {
        // cancelAllOperations() takes the same mutex, which is not recursive, so it must be free
        // by then.
        lock.unlock();
        if (briskenCurrentWorkIsCancelled()) {
            cancelAllOperations();
            return false;
        }
        lock.lock();
        wake_.wait_for(lock, step, [this] { return unfinished_ == 0; });
    }
    return !cancelled_.load();
}

BriskenWorkQueue* BriskenWorkQueue::currentQueue()
{
    return tCurrentQueue;
}

void briskenYieldToWindowThread()
{
#if defined(__linux__)
    // Niceness is per thread on Linux. Five steps give the window's thread about three times a
    // worker's share when both want the processor; alone, a worker runs at full speed.
    constexpr int kSteps = 5;
    const auto thread = static_cast<id_t>(::syscall(SYS_gettid));
    // getpriority can return -1 as a real niceness, so only errno tells a failure. A niceness of 0
    // becomes 5; 16 becomes 19, not 21.
    errno = 0;
    const int current = ::getpriority(PRIO_PROCESS, thread);
    if (errno == 0)
        ::setpriority(PRIO_PROCESS, thread, std::min(current + kSteps, 19));
#endif
}

void BriskenWorkQueue::workerLoop()
{
    briskenYieldToWindowThread();
    tCurrentQueue = this;
    for (;;) {
        std::function<void()> operation;
        {
            std::unique_lock<std::mutex> lock(mutex_);
            // A cancel wakes the workers too, but with an empty deque they sleep on; only
            // stopping_ lets them leave the loop.
            wake_.wait(lock, [this] { return stopping_ || !pending_.empty(); });
            if (pending_.empty())
                break;
            operation = std::move(pending_.front());
            pending_.pop_front();
        }
        // An operation that was handed out just before a cancel still starts; it does nothing.
        if (!cancelled_.load())
            operation();
        // Frees what the operation captured before the count falls, so those objects are gone when
        // the waiting owner goes on.
        operation = nullptr;
        // Notified under the lock: the waiting owner may destroy the queue as soon as it sees
        // the count reach zero.
        std::lock_guard<std::mutex> lock(mutex_);
        --unfinished_;
        wake_.notify_all();
    }
    tCurrentQueue = nullptr;
}

BriskenCancellationScope::BriskenCancellationScope(const std::atomic<bool>& flag)
    : previous_(tCancelFlag)
{
    // Only the address is kept, so the flag must outlive the scope.
    tCancelFlag = &flag;
}

BriskenCancellationScope::~BriskenCancellationScope()
{
    tCancelFlag = previous_;
}

bool briskenCurrentWorkIsCancelled()
{
    // Inside an operation the queue alone decides; a cancellation scope opened there is not looked
    // at.
    if (auto* queue = tCurrentQueue)
        return queue->isCancelled();
    if (tCancelFlag)
        return tCancelFlag->load();
    QThread* thread = QThread::currentThread();
    return thread && thread->isInterruptionRequested();
}
