#pragma once

#include <QThread>

// The cooperative cancellation of the thread that runs a scan, a join or a speed test: the
// owner of the thread asks with QThread::requestInterruption and the waits poll this.
inline bool briskenCurrentThreadCancelled()
{
    QThread* thread = QThread::currentThread();
    return thread && thread->isInterruptionRequested();
}
