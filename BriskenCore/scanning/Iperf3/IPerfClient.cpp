#include "IPerfClient.h"

#include <QDir>
#include <QFile>
#include <QJsonDocument>
#include <QJsonObject>
#include <QThread>

#include <iperf_api.h>

#include <cerrno>
#include <csignal>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <fcntl.h>
#include <sys/prctl.h>
#include <sys/wait.h>
#include <unistd.h>

namespace {

// Runs in the child process only: sets the test up, runs it and reports the library's error
// text through the pipe. Never returns.
[[noreturn]] void runChild(int errorFd, const QByteArray& host, quint64 port, int protocol, bool reverse,
                           double duration, quint64 udpRate, quint64 bufferKiB, quint64 streams,
                           const QByteArray& logPath)
{
    prctl(PR_SET_PDEATHSIG, SIGKILL);
    std::signal(SIGPIPE, SIG_IGN);
    auto fail = [errorFd](const char* text) {
        const size_t len = std::strlen(text);
        [[maybe_unused]] ssize_t written = ::write(errorFd, text, len);
        _exit(1);
    };
    iperf_test* test = iperf_new_test();
    if (!test)
        fail(iperf_strerror(i_errno));
    // A dropped connection or a stray interrupt must not end the run half-way.
    iperf_catch_sigend(SIG_IGN);
    iperf_defaults(test);
    iperf_set_test_logfile(test, logPath.constData());
    iperf_set_test_role(test, 'c');
    iperf_set_test_server_hostname(test, host.constData());
    iperf_set_test_server_port(test, static_cast<int>(port));
    set_protocol(test, protocol);
    if (protocol == IPerfClient::kProtocolUDP) {
        iperf_set_test_blksize(test, 1448);
        iperf_set_test_rate(test, udpRate);
    }
    if (streams > 0)
        iperf_set_test_num_streams(test, static_cast<int>(streams));
    if (bufferKiB > 0)
        iperf_set_test_socket_bufsize(test, static_cast<int>(bufferKiB * 1024));
    iperf_set_verbose(test, 1);
    iperf_set_test_json_output(test, 1);
    // Whole seconds of test, one report interval over the full length.
    iperf_set_test_duration(test, static_cast<int>(duration));
    iperf_set_test_reporter_interval(test, duration);
    if (reverse)
        iperf_set_test_reverse(test, 1);
    if (iperf_run_client(test) < 0)
        fail(iperf_strerror(i_errno));
    _exit(0);
}

} // namespace

IPerfClient::IPerfClient(const QString& host, quint64 port)
    : host_(host), port_(port)
{
}

IPerfClient::~IPerfClient()
{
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
    cancelled_ = true;
    // The child is reaped only after child_ is cleared under this lock, so the pid is still ours.
    if (child_ > 0)
        ::kill(child_, SIGKILL);
}

IPerfClient::Outcome IPerfClient::execute()
{
    Outcome outcome;
    QByteArray folderTemplate = QFile::encodeName(QDir::tempPath() + QStringLiteral("/brisken-iperf-XXXXXX"));
    // mkdtemp makes the folder with mode 0700: nobody else can read or plant the report.
    if (!::mkdtemp(folderTemplate.data())) {
        outcome.error = QStringLiteral("cannot create a folder for the iperf3 report: %1")
                            .arg(QString::fromLocal8Bit(std::strerror(errno)));
        return outcome;
    }
    const QString folder = QFile::decodeName(folderTemplate);
    const QByteArray logPath = QFile::encodeName(folder + QStringLiteral("/iperf.log"));

    int fds[2];
    if (::pipe2(fds, O_CLOEXEC) != 0) {
        outcome.error = QStringLiteral("cannot start iperf3: %1").arg(QString::fromLocal8Bit(std::strerror(errno)));
        QDir(folder).removeRecursively();
        return outcome;
    }
    const QByteArray host = host_.toUtf8();
    bool cancelledEarly = false;
    {
        std::lock_guard lock(mutex_);
        cancelledEarly = cancelled_;
    }
    // Forked without holding the lock; a cancel that comes in between is caught right after.
    pid_t pid = cancelledEarly ? 0 : ::fork();
    if (pid == 0 && !cancelledEarly)
        runChild(fds[1], host, port_, protocol_, isReverse_, duration_, udpRate_, bufferSize_, streamsCount_, logPath);
    if (pid > 0) {
        std::lock_guard lock(mutex_);
        child_ = pid;
        if (cancelled_)
            ::kill(pid, SIGKILL);
    }
    ::close(fds[1]);
    if (pid <= 0) {
        outcome.error = pid < 0 ? QStringLiteral("cannot start iperf3: %1").arg(QString::fromLocal8Bit(std::strerror(errno)))
                                : QStringLiteral("the iperf3 test was cancelled");
        ::close(fds[0]);
        QDir(folder).removeRecursively();
        return outcome;
    }

    // Wait for the child without reaping it, so that cancelTest can never signal a reused pid.
    for (;;) {
        siginfo_t info;
        std::memset(&info, 0, sizeof info);
        if (::waitid(P_PID, static_cast<id_t>(pid), &info, WEXITED | WNOHANG | WNOWAIT) != 0 && errno != EINTR)
            break;
        if (info.si_pid == pid)
            break;
        QThread::msleep(10);
    }
    bool wasCancelled = false;
    {
        std::lock_guard lock(mutex_);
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

    if (wasCancelled) {
        outcome.error = QStringLiteral("the iperf3 test was cancelled");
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
        outcome.error = QStringLiteral("iperf3 ended unexpectedly");
    }
    return outcome;
}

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
            setError(QStringLiteral("the iperf3 report could not be read"));
        // A run that ran is reported to the delegate, with or without a readable report; a run
        // that failed is only answered.
        if (IPerfClientDelegate* d = delegate())
            d->clientTestResultRecieved(this, result);
    } else {
        setError(outcome.error);
    }
    std::lock_guard lock(mutex_);
    running_ = false;
    return result;
}
