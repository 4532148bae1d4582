/*
 * Runs an iperf3 test in a child program and turns its JSON report into a result map. runTest
 * works on a thread of its own and tells the delegate of start, result and end; runTestSync works
 * on the caller's thread. Both go through execute, which spawns the child, waits with a deadline
 * and collects the report and the error text. running_ admits one run at a time; mutex_ guards it
 * together with cancelled_, child_, the delegate and the last error, so that cancelTest can stop a
 * run from another thread.
 */
#include "IPerfClient.h"
#include "BriskenLocalization.h"

#include <QDir>
#include <QFile>
#include <QJsonDocument>
#include <QJsonObject>
#include <QCoreApplication>
#include <QFileInfo>
#include <QThread>

#include <algorithm>
#include <cerrno>
#include <chrono>
#include <cmath>
#include <csignal>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <dlfcn.h>
#include <fcntl.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>
#include <vector>

extern char** environ;

namespace {

const char kClientProgram[] = "brisken-iperf3-client";

} // namespace

QString IPerfClient::clientProgramPath()
{
    // A configured path is returned unchecked; a wrong one shows up later as a spawn error in
    // execute.
    const QByteArray configured = qgetenv("BRISKEN_IPERF3_CLIENT");
    if (!configured.isEmpty())
        return QFile::decodeName(configured);
    // Beside the core library, where the build and the installation put it.
    Dl_info info{};
    // dladdr names the module that holds this very function, so the folder is right even when the
    // running program lives elsewhere.
    if (::dladdr(reinterpret_cast<void*>(&IPerfClient::clientProgramPath), &info) != 0 && info.dli_fname) {
        const QString besideLibrary = QFileInfo(QFile::decodeName(info.dli_fname)).absolutePath()
                                      + QLatin1Char('/') + QLatin1String(kClientProgram);
        if (QFileInfo(besideLibrary).isExecutable())
            return besideLibrary;
    }
    if (QCoreApplication::instance()) {
        const QString besideProgram = QCoreApplication::applicationDirPath() + QLatin1Char('/') + QLatin1String(kClientProgram);
        if (QFileInfo(besideProgram).isExecutable())
            return besideProgram;
    }
    return QString();
}

IPerfClient::IPerfClient(const QString& host, quint64 port)
    : host_(host), port_(port)
{
}

IPerfClient::~IPerfClient()
{
    // Killing the child first ends the wait in execute, so the join does not last for the rest of
    // the test.
    cancelTest();
    waitForFinished();
}

IPerfClientDelegate* IPerfClient::delegate() const
{
    std::lock_guard lock(mutex_);
    return delegate_;
}

void IPerfClient::setDelegate(IPerfClientDelegate* delegate)
{
    // A callback that has already fetched the old pointer still uses it, so the old delegate has
    // to live until the run has ended.
    std::lock_guard lock(mutex_);
    delegate_ = delegate;
}

std::optional<QString> IPerfClient::lastErrStr() const
{
    std::lock_guard lock(mutex_);
    return lastErrStr_;
}

void IPerfClient::setError(const QString& text)
{
    std::lock_guard lock(mutex_);
    lastErrStr_ = text;
}

bool IPerfClient::isRunning() const
{
    std::lock_guard lock(mutex_);
    return running_;
}

void IPerfClient::waitForFinished()
{
    std::thread finished;
    {
        std::lock_guard lock(mutex_);
        // Moved out under the lock but joined without it, because the ending thread needs mutex_
        // to clear running_. A delegate callback of runTest must not call this: it would join its
        // own thread.
        finished = std::move(thread_);
    }
    if (finished.joinable())
        finished.join();
}

void IPerfClient::cancelTest()
{
    std::lock_guard lock(mutex_);
    if (!running_)
        return;
    // Also covers the moment before the child exists: execute sees the flag and does not spawn.
    cancelled_ = true;
    // The child is reaped only after child_ is cleared under this lock, so the pid is still ours.
    if (child_ > 0)
        ::kill(child_, SIGKILL);
}

// Expects running_ to be set and mutex_ to be free. The test settings are read without the lock,
// so set them before starting a run.
IPerfClient::Outcome IPerfClient::execute()
{
    Outcome outcome;
    QByteArray folderTemplate = QFile::encodeName(QDir::tempPath() + QStringLiteral("/brisken-iperf-XXXXXX"));
    // mkdtemp makes the folder with mode 0700: nobody else can read or plant the report.
    if (!::mkdtemp(folderTemplate.data())) {
        outcome.error = localized("IPERF_REPORT_FOLDER_ERROR_TEMPLATE", "cannot create a folder for the iperf3 report: %1")
                            .arg(QString::fromLocal8Bit(std::strerror(errno)));
        return outcome;
    }
    const QString folder = QFile::decodeName(folderTemplate);
    const QByteArray logPath = QFile::encodeName(folder + QStringLiteral("/iperf.log"));

    int fds[2];
    // Close-on-exec keeps both ends from leaking into spawned programs; the dup2 below gives the
    // child its one copy, as stderr.
    if (::pipe2(fds, O_CLOEXEC) != 0) {
        outcome.error = localized("IPERF_START_ERROR_TEMPLATE", "cannot start iperf3: %1").arg(QString::fromLocal8Bit(std::strerror(errno)));
        QDir(folder).removeRecursively();
        return outcome;
    }
    const QString program = clientProgramPath();
    if (program.isEmpty()) {
        outcome.error = localized("IPERF_PROGRAM_MISSING_ERROR_TEMPLATE", "cannot start iperf3: the program %1 was not found beside the library")
                            .arg(QLatin1String(kClientProgram));
        ::close(fds[0]);
        ::close(fds[1]);
        QDir(folder).removeRecursively();
        return outcome;
    }
    // Whole seconds of test; anything else a stored setting might hold is brought into range.
    const double seconds = std::isfinite(duration_) ? std::clamp(std::trunc(duration_), 0.0, 86400.0) : 0.0;
    std::vector<QByteArray> arguments = {
        QFile::encodeName(program), "--host", host_.toUtf8(), "--port", QByteArray::number(port_),
        "--log", logPath, "--duration", QByteArray::number(qint64(seconds)),
    };
    if (protocol_ == kProtocolUDP) {
        arguments.insert(arguments.end(), { "--udp", "--rate", QByteArray::number(udpRate_) });
    }
    if (isReverse_)
        arguments.push_back("--reverse");
    // Zero counts as unset: the option is left out and the choice falls to the client program.
    if (bufferSize_ > 0)
        arguments.insert(arguments.end(), { "--buffer", QByteArray::number(bufferSize_) });
    if (streamsCount_ > 0)
        arguments.insert(arguments.end(), { "--streams", QByteArray::number(streamsCount_) });
    // These pointers lead into the arrays held by arguments, which must stay unchanged until the
    // spawn is done.
    std::vector<char*> argv;
    for (QByteArray& argument : arguments)
        argv.push_back(argument.data());
    argv.push_back(nullptr);

    // A fresh program, not a fork of this threaded process: the library and name look-up run
    // where no other thread can hold a lock they need. Its error text comes through the pipe.
    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    posix_spawn_file_actions_addopen(&actions, 0, "/dev/null", O_RDONLY, 0);
    posix_spawn_file_actions_addopen(&actions, 1, "/dev/null", O_WRONLY, 0);
    posix_spawn_file_actions_adddup2(&actions, fds[1], 2);
    posix_spawnattr_t attributes;
    posix_spawnattr_init(&attributes);
    // Blocked and ignored signals would be inherited by the new program, so it starts with none
    // blocked and default handling.
    sigset_t none, all;
    sigemptyset(&none);
    sigfillset(&all);
    posix_spawnattr_setsigmask(&attributes, &none);
    posix_spawnattr_setsigdefault(&attributes, &all);
    posix_spawnattr_setflags(&attributes, POSIX_SPAWN_SETSIGMASK | POSIX_SPAWN_SETSIGDEF);

    pid_t pid = 0;
    int spawnError = 0;
    {
        // Spawning and recording the pid under one lock leaves cancelTest no gap: it either comes
        // first and prevents the spawn, or comes later and finds child_.
        std::lock_guard lock(mutex_);
        if (!cancelled_) {
            spawnError = ::posix_spawn(&pid, argv[0], &actions, &attributes, argv.data(), environ);
            if (spawnError == 0)
                child_ = pid;
        }
    }
    posix_spawn_file_actions_destroy(&actions);
    posix_spawnattr_destroy(&attributes);
    ::close(fds[1]);
    // The parent's write end is closed by now, as the read loop below would otherwise never reach
    // the end of the pipe. spawnError tells a failed spawn from a cancelled one.
    if (pid <= 0) {
        outcome.error = spawnError != 0
            ? localized("IPERF_START_DETAIL_ERROR_TEMPLATE", "cannot start iperf3 (%1): %2").arg(program, QString::fromLocal8Bit(std::strerror(spawnError)))
            : localized("IPERF_CANCELLED_ERROR", "the iperf3 test was cancelled");
        ::close(fds[0]);
        QDir(folder).removeRecursively();
        return outcome;
    }

    // Wait for the child without reaping it, so that cancelTest can never signal a reused pid;
    // a child still running past the test's own length and the margin is stopped.
    const auto now = [this] { return clock_ ? clock_() : std::chrono::steady_clock::now(); };
    // A duration_ of 12.9 counts as 12 s plus the margin; a negative, infinite or NaN one leaves
    // the margin alone.
    const auto deadline = now()
        + std::chrono::milliseconds(qint64((seconds + kWaitMarginSeconds) * 1000.0));
    bool overran = false;
    for (;;) {
        siginfo_t info;
        // WNOHANG reports success for a child still running, so a zero si_pid has to mean "not
        // yet".
        std::memset(&info, 0, sizeof info);
        if (::waitid(P_PID, static_cast<id_t>(pid), &info, WEXITED | WNOHANG | WNOWAIT) != 0 && errno != EINTR)
            break;
        if (info.si_pid == pid)
            break;
        // The kill is sent once; the loop then goes on until the child is seen to have ended.
        if (!overran && now() >= deadline) {
            overran = true;
            ::kill(pid, SIGKILL);
        }
        QThread::msleep(10);
    }
    bool wasCancelled = false;
    {
        std::lock_guard lock(mutex_);
        // From here cancelTest finds no pid, so waitpid may release it. A later cancel does not
        // change this outcome.
        child_ = 0;
        wasCancelled = cancelled_;
    }
    int status = 0;
    while (::waitpid(pid, &status, 0) < 0 && errno == EINTR) {
    }

    QByteArray errorText;
    char buffer[512];
    for (;;) {
        const ssize_t n = ::read(fds[0], buffer, sizeof buffer);
        if (n > 0)
            errorText.append(buffer, n);
        else if (n == 0 || errno != EINTR)
            break;
    }
    ::close(fds[0]);

    QFile log(QFile::decodeName(logPath));
    if (log.open(QIODevice::ReadOnly))
        outcome.report = log.readAll();
    log.close();
    QDir(folder).removeRecursively();

    // Judged before the exit status, since a child killed by either route shows only the signal,
    // not the reason.
    if (wasCancelled) {
        outcome.error = localized("IPERF_CANCELLED_ERROR", "the iperf3 test was cancelled");
    } else if (overran) {
        outcome.error = localized("IPERF_TIMED_OUT_ERROR_TEMPLATE", "the iperf3 test did not end within %1 s and was stopped")
                            .arg(seconds + kWaitMarginSeconds);
    } else if (WIFEXITED(status) && WEXITSTATUS(status) == 0) {
        // With a JSON report the library may answer success for a test that never ran (no
        // server, connection refused) and put its message into the report instead.
        const QJsonValue reported = QJsonDocument::fromJson(outcome.report).object().value(QStringLiteral("error"));
        if (reported.isString() && !reported.toString().isEmpty())
            outcome.error = reported.toString();
        else
            outcome.ok = true;
    } else if (!errorText.isEmpty()) {
        outcome.error = QString::fromLocal8Bit(errorText).trimmed();
    } else {
        outcome.error = localized("IPERF_ENDED_ERROR", "iperf3 ended unexpectedly");
    }
    return outcome;
}

// Missing inner objects read as empty ones, so an absent figure leaves its key out instead of
// becoming 0, and a report without a protocol takes the non-UDP branch.
std::optional<QVariantMap> IPerfClient::resultFromReport(const QByteArray& json, bool isReverse)
{
    const QJsonDocument doc = QJsonDocument::fromJson(json);
    if (!doc.isObject())
        return std::nullopt;
    const QJsonObject root = doc.object();
    const QJsonObject end = root.value(QStringLiteral("end")).toObject();
    const QJsonValue protocol
        = root.value(QStringLiteral("start")).toObject().value(QStringLiteral("test_start")).toObject().value(QStringLiteral("protocol"));

    QVariantMap result;
    if (protocol.isString() && protocol.toString() == QLatin1String("UDP")) {
        const QJsonObject sum = end.value(QStringLiteral("sum")).toObject();
        if (sum.contains(QStringLiteral("bits_per_second")))
            result.insert(QStringLiteral("bps"), sum.value(QStringLiteral("bits_per_second")).toDouble());
        if (sum.contains(QStringLiteral("jitter_ms")))
            result.insert(QStringLiteral("jitter"), sum.value(QStringLiteral("jitter_ms")).toDouble());
        if (sum.contains(QStringLiteral("lost_percent")))
            result.insert(QStringLiteral("lostPercent"), sum.value(QStringLiteral("lost_percent")).toDouble());
    } else {
        const QJsonObject sum = end.value(QStringLiteral("sum_received")).toObject();
        if (sum.contains(QStringLiteral("bits_per_second")))
            result.insert(QStringLiteral("bps"), sum.value(QStringLiteral("bits_per_second")).toDouble());
    }
    result.insert(QStringLiteral("isReverse"), isReverse);
    if (protocol.isString())
        result.insert(QStringLiteral("protocol"), protocol.toString());
    result.insert(QStringLiteral("JSON"), root.toVariantMap());
    return result;
}

bool IPerfClient::runTest()
{
    std::lock_guard lock(mutex_);
    if (running_)
        return false;
    running_ = true;
    // The join below may hold mutex_: running_ is cleared in the old thread's last locked step, so
    // once it reads false that thread no longer needs the lock.
    cancelled_ = false;
    if (thread_.joinable())
        thread_.join(); // the previous run has ended; only its thread is left
    thread_ = std::thread([this] {
        if (IPerfClientDelegate* d = delegate())
            d->clientTestStarted(this);
        const Outcome outcome = execute();
        std::optional<QVariantMap> result;
        if (outcome.ok)
            result = resultFromReport(outcome.report, isReverse_);
        else
            setError(outcome.error);
        // The error is stored by now, so a delegate given no result can read lastErrStr. mutex_ is
        // free during the callbacks but running_ is still true: runTest called from
        // clientTestFinished returns false.
        if (IPerfClientDelegate* d = delegate()) {
            d->clientTestResultRecieved(this, result);
            d->clientTestFinished(this);
        }
        std::lock_guard endLock(mutex_);
        running_ = false;
    });
    return true;
}

std::optional<QVariantMap> IPerfClient::runTestSync()
{
    {
        std::lock_guard lock(mutex_);
        // A refused call also answers nothing, but leaves lastErrStr as it was.
        if (running_)
            return std::nullopt;
        running_ = true;
        cancelled_ = false;
    }
    const Outcome outcome = execute();
    std::optional<QVariantMap> result;
    if (outcome.ok) {
        result = resultFromReport(outcome.report, isReverse_);
        if (!result)
            setError(localized("IPERF_REPORT_UNREADABLE_ERROR", "the iperf3 report could not be read"));
        // A run that ran is reported to the delegate, with or without a readable report; a run
        // that failed is only answered.
        if (IPerfClientDelegate* d = delegate())
            d->clientTestResultRecieved(this, result);
    } else {
        setError(outcome.error);
    }
    // Cleared only after the delegate's callback, so no second run can start from within it.
    std::lock_guard lock(mutex_);
    running_ = false;
    return result;
}
