// Work behind the window runs below the window's thread, so that on a busy machine the window's
// thread is given the processor first. A worker that kept the priority of the thread that made it
// would compete with the window on equal terms again.

#include "BriskenWorkQueue.h"

#include <gtest/gtest.h>

#include <atomic>
#include <mutex>
#include <set>
#include <thread>
#include <vector>

#if defined(__linux__)
#include <cerrno>
#include <sys/resource.h>
#include <sys/syscall.h>
#include <unistd.h>

namespace {

int niceOfCallingThread()
{
    errno = 0;
    const int value = ::getpriority(PRIO_PROCESS, static_cast<id_t>(::syscall(SYS_gettid)));
    EXPECT_EQ(errno, 0);
    return value;
}

} // namespace

TEST(WorkQueuePriority, EveryWorkerRunsBelowTheThreadThatMadeTheQueueAndAloneThreadsAreLoweredOnce)
{
    const int made = niceOfCallingThread();
    std::mutex lock;
    std::vector<int> seen;
    {
        BriskenWorkQueue queue(3);
        std::atomic<int> waiting {0};
        // Each operation holds its worker until all three run, so that every worker reports.
        for (int i = 0; i < 3; ++i)
            queue.addOperation([&] {
                ++waiting;
                while (waiting.load() < 3)
                    std::this_thread::yield();
                std::lock_guard<std::mutex> guard(lock);
                seen.push_back(niceOfCallingThread());
            });
        ASSERT_TRUE(queue.waitUntilAllOperationsAreFinished());
    }
    ASSERT_EQ(seen.size(), 3u);
    for (int nice : seen)
        EXPECT_GT(nice, made);
    // The calling thread itself is not touched by making or running a queue.
    EXPECT_EQ(niceOfCallingThread(), made);

    struct Case {
        const char* name;
        int start;
    };
    // A thread already low goes no lower than the lowest there is.
    for (const Case& c : {Case {"ordinary", made}, Case {"nearly lowest", 18}, Case {"lowest", 19}}) {
        int before = 0, after = 0;
        std::thread([&] {
            ::setpriority(PRIO_PROCESS, static_cast<id_t>(::syscall(SYS_gettid)), c.start);
            before = niceOfCallingThread();
            briskenYieldToWindowThread();
            after = niceOfCallingThread();
        }).join();
        SCOPED_TRACE(c.name);
        if (before >= 19)
            EXPECT_EQ(after, 19);
        else
            EXPECT_GT(after, before);
        EXPECT_LE(after, 19);
    }
}
#endif
