#pragma once

#include <atomic>
#include <condition_variable>
#include <deque>
#include <functional>
#include <mutex>
#include <thread>
#include <vector>

// A small pool of worker threads that runs operations in the order they were added, several at
// a time. Cancellation is cooperative: cancelAllOperations() drops the operations that have not
// started and asks the running ones to stop; a running operation sees that through
// briskenCurrentWorkIsCancelled().
//
// Workers are plain std::threads, joined by the destructor, so everything an operation wrote is
// visible to the owner once the wait or the destructor returns.
class BriskenWorkQueue {
public:
    // 0 takes the number of processor threads.
    explicit BriskenWorkQueue(int maxConcurrentOperations = 0);
    // Waits for the running operations; operations not yet started are dropped.
    ~BriskenWorkQueue();
    BriskenWorkQueue(const BriskenWorkQueue&) = delete;
    BriskenWorkQueue& operator=(const BriskenWorkQueue&) = delete;

    // Ignored once the queue has been cancelled.
    void addOperation(std::function<void()> operation);
    void cancelAllOperations();
    bool isCancelled() const { return cancelled_.load(); }
    // Operations added and not yet finished (running or waiting).
    int operationCount() const;

    // Waits until no operation is left, looking every `pollMilliseconds`. When the calling
    // thread is cancelled meanwhile (briskenCurrentWorkIsCancelled), cancels the queue, stops
    // waiting and answers false. True when every operation ran to its end uncancelled.
    bool waitUntilAllOperationsAreFinished(int pollMilliseconds = 10);

    // The queue whose operation the calling thread is running, or nullptr.
    static BriskenWorkQueue* currentQueue();

private:
    void workerLoop();

    mutable std::mutex mutex_;
    std::condition_variable wake_;
    std::deque<std::function<void()>> pending_;
    int unfinished_ = 0;
    bool stopping_ = false;
    std::atomic<bool> cancelled_ { false };
    std::vector<std::thread> workers_;
};

// Makes `flag` the calling thread's cancel request for the scope's lifetime, for threads that are
// not QThreads (or that want a request of their own). Scopes nest; the innermost counts.
class BriskenCancellationScope {
public:
    explicit BriskenCancellationScope(const std::atomic<bool>& flag);
    ~BriskenCancellationScope();
    BriskenCancellationScope(const BriskenCancellationScope&) = delete;
    BriskenCancellationScope& operator=(const BriskenCancellationScope&) = delete;

private:
    const std::atomic<bool>* previous_;
};

// True when the calling thread has been asked to stop. Inside an operation: its queue has been
// cancelled. Else, inside a cancellation scope: the scope's flag is set. Else: the thread's QThread
// interruption flag is raised, which is also what the triangle mathematics looks at.
bool briskenCurrentWorkIsCancelled();

// Lowers the calling thread below the program's own threads (a few steps of niceness where the
// system has them), so that work behind the window leaves the processor to the window's thread
// first: on a busy machine the window then still answers while the work goes on. Every worker of
// a BriskenWorkQueue does it when it starts.
void briskenYieldToWindowThread();
