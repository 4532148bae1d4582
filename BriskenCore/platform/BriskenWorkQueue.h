#pragma once

#include <QThread>

#include <atomic>
#include <condition_variable>
#include <deque>
#include <functional>
#include <memory>
#include <mutex>
#include <vector>

// A small pool of worker threads that runs operations in the order they were added, several at
// a time. Cancellation is cooperative: cancelAllOperations() drops the operations that have not
// started and asks the running ones to stop. A running operation sees that through
// briskenCurrentWorkIsCancelled() (the worker thread's interruption flag is raised too, so code
// that only looks at QThread::isInterruptionRequested() stops as well).
//
// Workers are QThreads, so QThread::currentThread() inside an operation is the worker.
class BriskenWorkQueue {
public:
    // 0 takes QThread::idealThreadCount().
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
    std::vector<std::unique_ptr<QThread>> workers_;
};

// True when the calling thread has been asked to stop: its QThread interruption flag is raised,
// or it is running an operation of a queue that has been cancelled.
bool briskenCurrentWorkIsCancelled();
