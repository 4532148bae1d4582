/*
 * Measures with a real iperf3 server on the loopback address, started by the fixture before each
 * of its tests. IPerfClient runs either blocking through runTestSync() or in the background
 * through runTest(), where a Catcher receives the started, result and finished calls;
 * waitForFinished() then lets the run wind down. The result map is built from the JSON report of a
 * separate client program, kept in a folder under TMPDIR while the run lasts, and failures leave
 * their text in lastErrStr(). TMPDIR, BRISKEN_IPERF3_CLIENT, the signal handlers and
 * BriskenDefaults belong to the whole process, so tests that change them undo it.
 */
#include "BriskenDefaults.h"
#include "Iperf3/IPerfClient.h"
#include "ORSpeedTest.h"

#include "TestSupport.h"

#include <gtest/gtest.h>

#include <QDeadlineTimer>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QJsonDocument>
#include <QJsonObject>
#include <QProcess>
#include <QThread>

#include <arpa/inet.h>
#include <netinet/in.h>
#include <signal.h>
#include <sys/socket.h>
#include <sys/stat.h>
#include <unistd.h>

#include <atomic>
#include <condition_variable>

namespace {

// A TCP socket bound to a free port on 127.0.0.1; the port goes to `port`.
int boundLoopbackSocket(int* port)
{
    // The port stays 0 from the zeroed address, which asks the system to pick a free one;
    // getsockname() then reads back which. The socket is not yet listening, and the caller must
    // close it.
    const int fd = ::socket(AF_INET, SOCK_STREAM, 0);
    sockaddr_in addr{};
    addr.sin_family = AF_INET;
    addr.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    ::bind(fd, reinterpret_cast<sockaddr*>(&addr), sizeof addr);
    // getsockname() takes the buffer size in and writes the address size back, so this cannot be a
    // constant.
    socklen_t len = sizeof addr;
    ::getsockname(fd, reinterpret_cast<sockaddr*>(&addr), &len);
    *port = ntohs(addr.sin_port);
    return fd;
}

// A port on 127.0.0.1 that nothing listens on right now.
int freeLoopbackPort()
{
    // The probe socket never carried a connection, so closing it frees the port at once and the
    // iperf3 server can bind it.
    int port = 0;
    ::close(boundLoopbackSocket(&port));
    return port;
}

class Catcher : public IPerfClientDelegate {
public:
    void clientTestStarted(IPerfClient*) override { started = true; }
    // Does not wake the waiter, since wait() waits for the finished call. gotResult tells a call
    // with an empty result from no call at all, which the empty optional alone cannot.
    void clientTestResultRecieved(IPerfClient*, const std::optional<QVariantMap>& r) override
    {
        std::lock_guard l(mutex);
        result = r;
        gotResult = true;
    }
    void clientTestFinished(IPerfClient*) override
    {
        std::lock_guard l(mutex);
        finished = true;
        cv.notify_all();
    }
    bool wait()
    {
        std::unique_lock l(mutex);
        return cv.wait_for(l, brisken_test::kEventCeiling, [this] { return finished; });
    }
    // Looks without blocking, to show that a run is still going.
    bool hasFinished()
    {
        std::lock_guard l(mutex);
        return finished;
    }
    std::mutex mutex;
    std::condition_variable cv;
    std::atomic<bool> started{false};
    bool gotResult = false;
    bool finished = false;
    std::optional<QVariantMap> result;
};

class Iperf3Test : public ::testing::Test {
protected:
    void SetUp() override
    {
        // The install script puts iperf3 in place: without it these tests fail rather than pass unseen.
        ASSERT_TRUE(QFile::exists(QStringLiteral("/usr/bin/iperf3"))) << "iperf3 is not installed (scripts/install-deps.sh)";
        // A private temporary folder for the reports, to look into.
        tmp = brisken_test::makeTempFolder(QStringLiteral("tmp"));
        qputenv("TMPDIR", QFile::encodeName(tmp));
        port = freeLoopbackPort();
        server.start(QStringLiteral("/usr/bin/iperf3"),
                     {QStringLiteral("-s"), QStringLiteral("-B"), QStringLiteral("127.0.0.1"), QStringLiteral("-p"),
                      QString::number(port), QStringLiteral("--forceflush")});
        ASSERT_TRUE(server.waitForStarted(brisken_test::eventCeilingMs()));
        // The server says so once it listens; without --forceflush the line would wait in its
        // output buffer. (A probe connection would count as a client and hold the server.)
        QByteArray said;
        // One deadline covers the whole loop: each pass waits for the time still left, and at 0
        // waitForReadyRead() gives up and the check below fails. The text is gathered because the
        // line may arrive in pieces.
        const QDeadlineTimer deadline(brisken_test::kEventCeiling);
        while (!said.contains("Server listening") && server.waitForReadyRead(int(deadline.remainingTime())))
            said += server.readAllStandardOutput();
        ASSERT_TRUE(said.contains("Server listening"))
            << "iperf3 server did not come up: " << said.constData() << server.readAllStandardError().constData();
    }
    void TearDown() override
    {
        // TearDown also runs after a failed SetUp, when the server may never have started. The
        // server does not end by itself, so it is killed.
        if (server.state() != QProcess::NotRunning) {
            server.kill();
            server.waitForFinished(brisken_test::eventCeilingMs());
        }
        qunsetenv("TMPDIR");
    }
    QStringList reportFolders() const
    {
        return QDir(tmp).entryList({QStringLiteral("brisken-iperf-*")}, QDir::Dirs | QDir::NoDotAndDotDot);
    }

    QString tmp;
    int port = 0;
    QProcess server;
};

TEST_F(Iperf3Test, TcpForwardAndReverse)
{
    for (bool reverse : {false, true}) {
        SCOPED_TRACE(reverse);
        IPerfClient client(QStringLiteral("127.0.0.1"), quint64(port));
        client.setDuration(1.0);
        client.setIsReverse(reverse);
        const auto result = client.runTestSync();
        ASSERT_TRUE(result.has_value()) << qPrintable(client.lastErrStr().value_or(QString()));
        EXPECT_GT(result->value(QStringLiteral("bps")).toDouble(), 0);
        EXPECT_EQ(result->value(QStringLiteral("protocol")).toString(), QStringLiteral("TCP"));
        EXPECT_EQ(result->value(QStringLiteral("isReverse")).toBool(), reverse);
        // Jitter is a UDP figure; for TCP the key is left out and not set to 0.
        EXPECT_FALSE(result->contains(QStringLiteral("jitter")));
        EXPECT_TRUE(result->value(QStringLiteral("JSON")).toMap().contains(QStringLiteral("end")));
    }
    EXPECT_TRUE(reportFolders().isEmpty()) << "the report folder was left behind";
}

TEST_F(Iperf3Test, UdpReverseGivesJitterAndLoss)
{
    IPerfClient client(QStringLiteral("127.0.0.1"), quint64(port));
    Catcher catcher;
    client.setDelegate(&catcher);
    client.setDuration(1.0);
    client.setProtocol(IPerfClient::kProtocolUDP);
    client.setUdpRate(10485760);
    client.setIsReverse(true);
    ASSERT_TRUE(client.runTest());
    ASSERT_TRUE(catcher.wait());
    // catcher is destroyed before client, as it was declared later, so the run must be over before
    // the test returns; its result can then be read without the lock too.
    client.waitForFinished();
    EXPECT_TRUE(catcher.started);
    ASSERT_TRUE(catcher.result.has_value()) << qPrintable(client.lastErrStr().value_or(QString()));
    const QVariantMap r = *catcher.result;
    EXPECT_GT(r.value(QStringLiteral("bps")).toDouble(), 0);
    EXPECT_TRUE(r.contains(QStringLiteral("jitter")));
    EXPECT_GE(r.value(QStringLiteral("jitter")).toDouble(), 0);
    EXPECT_TRUE(r.contains(QStringLiteral("lostPercent")));
    EXPECT_EQ(r.value(QStringLiteral("protocol")).toString(), QStringLiteral("UDP"));
    EXPECT_TRUE(r.value(QStringLiteral("isReverse")).toBool());
}

TEST_F(Iperf3Test, DurationIsCutToSecondsAndBufferSizeIsInKiB)
{
    IPerfClient client(QStringLiteral("127.0.0.1"), quint64(port));
    // The fraction is dropped, so 2.5 runs for 2 s; the buffer size of 64 becomes 64 * 1024 =
    // 65536 bytes in the report.
    client.setDuration(2.5);
    client.setBufferSize(64);
    const auto result = client.runTestSync();
    ASSERT_TRUE(result.has_value()) << qPrintable(client.lastErrStr().value_or(QString()));
    const QVariantMap start = result->value(QStringLiteral("JSON")).toMap().value(QStringLiteral("start")).toMap();
    EXPECT_EQ(start.value(QStringLiteral("test_start")).toMap().value(QStringLiteral("duration")).toInt(), 2);
    EXPECT_EQ(start.value(QStringLiteral("sock_bufsize")).toInt(), 65536);
    // One interval spans both seconds; one-second intervals would give two entries.
    EXPECT_EQ(result->value(QStringLiteral("JSON")).toMap().value(QStringLiteral("intervals")).toList().size(), 1);
}

TEST_F(Iperf3Test, UnreachableServerGivesTheLibrarysErrorText)
{
    // The fixture's server holds its own port, so a connection to this one meets no listener.
    IPerfClient client(QStringLiteral("127.0.0.1"), quint64(freeLoopbackPort()));
    Catcher catcher;
    client.setDelegate(&catcher);
    client.setDuration(1.0);
    ASSERT_TRUE(client.runTest());
    ASSERT_TRUE(catcher.wait());
    client.waitForFinished();
    // A failed run still delivers a result call, with an empty value, before it finishes.
    EXPECT_TRUE(catcher.gotResult);
    EXPECT_FALSE(catcher.result.has_value());
    ASSERT_TRUE(client.lastErrStr().has_value());
    EXPECT_TRUE(client.lastErrStr()->contains(QStringLiteral("unable to connect"))) << qPrintable(*client.lastErrStr());
}

TEST_F(Iperf3Test, SecondRunIsRefusedAndCancelEndsTheRunEarly)
{
    IPerfClient client(QStringLiteral("127.0.0.1"), quint64(port));
    Catcher catcher;
    client.setDelegate(&catcher);
    // Longer than any wait of a test: a run that ends was ended by the cancel.
    client.setDuration(3600.0);
    ASSERT_TRUE(client.runTest());
    // While a run is going, both ways of starting refuse a second one.
    EXPECT_FALSE(client.runTest());
    EXPECT_FALSE(client.runTestSync().has_value());
    // The folder shows that the run has really begun before it is cancelled. Exactly one means the
    // refused runs made none.
    ASSERT_TRUE(brisken_test::waitUntil([this] { return reportFolders().size() == 1; }));
    struct stat info {};
    ASSERT_EQ(::stat(QFile::encodeName(tmp + QLatin1Char('/') + reportFolders().first()).constData(), &info), 0);
    EXPECT_EQ(info.st_mode & 0777, 0700u) << "the report folder is readable by others";

    client.cancelTest();
    ASSERT_TRUE(catcher.wait()) << "cancel did not end the hour-long test";
    client.waitForFinished();
    EXPECT_FALSE(catcher.result.has_value());
    EXPECT_FALSE(client.isRunning());
    EXPECT_TRUE(reportFolders().isEmpty());
}

TEST_F(Iperf3Test, SignalHandlingOfTheProgramIsUnchanged)
{
    struct sigaction custom {};
    // A handler of our own differs from both SIG_DFL and SIG_IGN, so a run that reset or ignored a
    // signal would show.
    custom.sa_handler = [](int) {};
    sigemptyset(&custom.sa_mask);
    struct sigaction saved[4] {};
    const int watched[] = {SIGINT, SIGTERM, SIGHUP, SIGPIPE};
    for (int i = 0; i < 4; ++i)
        ASSERT_EQ(sigaction(watched[i], &custom, &saved[i]), 0);

    IPerfClient sync(QStringLiteral("127.0.0.1"), quint64(port));
    sync.setDuration(1.0);
    EXPECT_TRUE(sync.runTestSync().has_value());
    IPerfClient background(QStringLiteral("127.0.0.1"), quint64(port));
    Catcher catcher;
    background.setDelegate(&catcher);
    background.setDuration(1.0);
    ASSERT_TRUE(background.runTest());
    ASSERT_TRUE(catcher.wait());
    background.waitForFinished();

    for (int i = 0; i < 4; ++i) {
        struct sigaction now {};
        // A null new action reads the handler without changing it; the original is put back right
        // after the comparison.
        ASSERT_EQ(sigaction(watched[i], nullptr, &now), 0);
        EXPECT_EQ(now.sa_handler, custom.sa_handler) << "signal " << watched[i];
        sigaction(watched[i], &saved[i], nullptr);
    }
}

// Points the measurement at a wrapper of the client program that keeps a copy of every report,
// so that a test can compare what was stored with what iperf3 itself said.
class ReportKeeper {
public:
    explicit ReportKeeper(const QString& folder) : copies_(folder + QStringLiteral("/reports"))
    {
        QDir().mkpath(copies_);
        const QString script = folder + QStringLiteral("/keeping-client.sh");
        QFile file(script);
        file.open(QIODevice::WriteOnly);
        // The script takes the argument after --log as the report path, runs the real client, and
        // copies the report before passing on its exit code, so the caller sees the run as usual.
        // The number of files already kept becomes the next number: 0 for an empty folder, then 1.
        // clientProgramPath() is asked before the variable below is set; the other way round the
        // script would call itself.
        file.write(QStringLiteral("#!/bin/sh\nlog=; prev=\nfor a in \"$@\"; do [ \"$prev\" = --log ] && log=\"$a\"; prev=\"$a\"; done\n"
                                  "'%1' \"$@\"; rc=$?\nn=$(ls '%2' | wc -l)\ncp \"$log\" \"%2/report-$n.json\" 2>/dev/null\nexit $rc\n")
                       .arg(IPerfClient::clientProgramPath(), copies_)
                       .toUtf8());
        // Closing writes out the buffered text; the script must be complete before a run starts
        // it.
        file.close();
        file.setPermissions(QFileDevice::ReadOwner | QFileDevice::WriteOwner | QFileDevice::ExeOwner);
        qputenv("BRISKEN_IPERF3_CLIENT", QFile::encodeName(script));
    }
    ~ReportKeeper() { qunsetenv("BRISKEN_IPERF3_CLIENT"); }
    // The reports kept so far, oldest first.
    QList<QJsonObject> reports() const
    {
        QList<QJsonObject> result;
        QDir dir(copies_);
        // Stops at the first number without a file, which works because the script numbers without
        // gaps.
        for (int n = 0;; ++n) {
            QFile file(dir.filePath(QStringLiteral("report-%1.json").arg(n)));
            if (!file.open(QIODevice::ReadOnly))
                break;
            result.append(QJsonDocument::fromJson(file.readAll()).object());
        }
        return result;
    }

private:
    QString copies_;
};

TEST_F(Iperf3Test, SpeedTestUsesTcpSpeedsAsUdpRates)
{
    BriskenDefaults& d = BriskenDefaults::standard();
    d.setValue(QStringLiteral("IperfServerHost3"), QStringLiteral("127.0.0.1"));
    d.setValue(QStringLiteral("IperfServerPort3"), port);
    d.setValue(QStringLiteral("IperfTestDuration3"), 1.0);
    d.setValue(QStringLiteral("IperfUseTcpSpeedForUDP3"), true);
    auto speed = ORSpeedTest::speedTest();
    auto record = std::make_shared<WSNetwork>();
    ASSERT_TRUE(speed->testIperfTCPSpeedForNetwork(record)) << qPrintable(speed->iperfErrStr());
    ASSERT_TRUE(record->iperfTCPDownloadSpeed() && record->iperfTCPUploadSpeed());
    // Keep the UDP test light: pretend the link measured 50 and 20 Mbit/s. Measured speeds have
    // fractions; the rate the UDP test runs at, and that the record keeps, is a whole number.
    record->setIperfTCPDownloadSpeed(50000000.75);
    record->setIperfTCPUploadSpeed(20000000.25);
    {
        // The block bounds the keeper's life: its destructor unsets the variable, so the later
        // runs use the plain client program.
        ReportKeeper keeper(tmp);
        ASSERT_TRUE(speed->testIperfUDPSpeedForNetwork(record)) << qPrintable(speed->iperfErrStr());
        // The jitter kept is the download's (the reverse run), in seconds: iperf3 reports ms.
        std::optional<double> reportedMs;
        // The UDP test leaves a report for each direction; the reverse flag picks the download's.
        for (const QJsonObject& report : keeper.reports()) {
            const QJsonObject start = report.value(QStringLiteral("start")).toObject().value(QStringLiteral("test_start")).toObject();
            if (start.value(QStringLiteral("reverse")).toInt() == 1)
                reportedMs = report.value(QStringLiteral("end")).toObject().value(QStringLiteral("sum")).toObject()
                                 .value(QStringLiteral("jitter_ms")).toDouble();
        }
        ASSERT_TRUE(reportedMs.has_value()) << "no report of the download run was kept";
        ASSERT_TRUE(record->iperfUDPJitter().has_value());
        EXPECT_DOUBLE_EQ(*record->iperfUDPJitter(), *reportedMs / 1000.0);
        EXPECT_GT(*reportedMs, 0.0) << "a report without jitter cannot show the unit";
    }
    // Cut, not rounded: 50000000.75 gives 50000000, where rounding would give 50000001.
    EXPECT_EQ(record->iperfUDPDownloadRate(), std::optional<double>(50000000));
    EXPECT_EQ(record->iperfUDPUploadRate(), std::optional<double>(20000000));
    EXPECT_TRUE(record->iperfUDPDownloadSpeed() && record->iperfUDPUploadSpeed());

    // Without the TCP speeds the configured rate is used.
    d.setValue(QStringLiteral("IperfUseTcpSpeedForUDP3"), false);
    d.setValue(QStringLiteral("IperfUdpSpeed3"), 2);
    ASSERT_TRUE(speed->testIperfUDPSpeedForNetwork(record));
    // The setting of 2 is multiplied by 1048576, giving 2097152.
    EXPECT_EQ(record->iperfUDPDownloadRate(), std::optional<double>(2 * 1048576.0));

    // No value means that the settings work; otherwise the error text comes back, as with the
    // unused port below.
    EXPECT_EQ(speed->testIperfSettings(), std::nullopt);
    d.setValue(QStringLiteral("IperfServerPort3"), freeLoopbackPort());
    const auto failure = speed->testIperfSettings();
    ASSERT_TRUE(failure.has_value());
    EXPECT_TRUE(failure->contains(QStringLiteral("unable to connect"))) << qPrintable(*failure);
    for (const char* key : {"IperfServerHost3", "IperfServerPort3", "IperfTestDuration3", "IperfUseTcpSpeedForUDP3", "IperfUdpSpeed3"})
        d.remove(QLatin1String(key));
}

// A server that takes connections into its backlog and never answers: the client connects and
// then waits for the server's first word for as long as it is let.
class SilentServer {
public:
    SilentServer()
        : fd_(boundLoopbackSocket(&port))
    {
        ::listen(fd_, 8);
    }
    ~SilentServer() { ::close(fd_); }
    // Has to stay above fd_: members are initialised in order of declaration, so port is set to 0
    // first and then filled in by boundLoopbackSocket(). Below fd_, the 0 would overwrite the
    // port.
    int port = 0;

private:
    int fd_;
};

TEST_F(Iperf3Test, AServerThatNeverAnswersEndsTheRunAfterItsDurationAndAMargin)
{
    SilentServer silent;
    IPerfClient client(QStringLiteral("127.0.0.1"), quint64(silent.port));
    Catcher catcher;
    client.setDelegate(&catcher);
    client.setDuration(1.0);
    // The run's clock moves only when the test moves it; every look at it is counted.
    const auto start = std::chrono::steady_clock::now();
    // Atomic, because the run reads the clock on its own thread while the test moves it.
    std::atomic<qint64> passedMs{0};
    std::atomic<int> looks{0};
    // Set before runTest(), since the run takes its bound from this clock. The lambda refers to
    // locals of the test, which is one more reason to wait for the end of the run.
    client.setClock([&] {
        ++looks;
        return start + std::chrono::milliseconds(passedMs.load());
    });
    const qint64 bound = qint64(1000 * (1 + IPerfClient::kWaitMarginSeconds));
    ASSERT_TRUE(client.runTest());
    // The bound is taken when the client program has started, and the wait looks at the clock again.
    ASSERT_TRUE(brisken_test::waitUntil([&] { return looks.load() >= 2; }));
    // One millisecond short of the bound. A look under way may still have used the old time, so
    // three further looks make sure that one saw the new time and the run went on after it.
    passedMs = bound - 1;
    const int before = looks.load();
    ASSERT_TRUE(brisken_test::waitUntil([&] { return looks.load() >= before + 3; }));
    EXPECT_FALSE(catcher.hasFinished()) << "the run ended before its duration and the margin";
    // Reaching the bound exactly is enough to end the run.
    passedMs = bound;
    ASSERT_TRUE(catcher.wait()) << "the run was not bounded";
    client.waitForFinished();
    EXPECT_FALSE(catcher.result.has_value());
    ASSERT_TRUE(client.lastErrStr().has_value());
    EXPECT_TRUE(client.lastErrStr()->contains(QStringLiteral("did not end"))) << qPrintable(*client.lastErrStr());
    EXPECT_TRUE(reportFolders().isEmpty());
}

TEST_F(Iperf3Test, TheClientProgramIsFoundBesideTheLibraryOrWhereTheEnvironmentSays)
{
    // The measurement runs in our own client program, never in a fork of this threaded process.
    const QString beside = IPerfClient::clientProgramPath();
    ASSERT_FALSE(beside.isEmpty());
    EXPECT_TRUE(QFileInfo(beside).isExecutable()) << qPrintable(beside);
    EXPECT_EQ(QFileInfo(beside).fileName(), QStringLiteral("brisken-iperf3-client"));

    // The variable wins without a check that the file exists; the missing program shows when a run
    // tries to start it, and the error text names the path.
    qputenv("BRISKEN_IPERF3_CLIENT", "/nonexistent/brisken-iperf3-client");
    EXPECT_EQ(IPerfClient::clientProgramPath(), QStringLiteral("/nonexistent/brisken-iperf3-client"));
    IPerfClient client(QStringLiteral("127.0.0.1"), quint64(port));
    client.setDuration(1.0);
    EXPECT_FALSE(client.runTestSync().has_value());
    // Unset before the assertion that can leave the test early.
    qunsetenv("BRISKEN_IPERF3_CLIENT");
    ASSERT_TRUE(client.lastErrStr().has_value());
    EXPECT_TRUE(client.lastErrStr()->contains(QStringLiteral("/nonexistent/brisken-iperf3-client")))
        << qPrintable(*client.lastErrStr());
    EXPECT_TRUE(reportFolders().isEmpty());
}

TEST(Iperf3Report, ResultDictionaryFromReports)
{
    const QByteArray udp = R"({"start":{"test_start":{"protocol":"UDP"}},
        "end":{"sum":{"bits_per_second":1.5e7,"jitter_ms":2.5,"lost_percent":0.4}}})";
    const auto u = IPerfClient::resultFromReport(udp, true);
    ASSERT_TRUE(u.has_value());
    EXPECT_DOUBLE_EQ(u->value(QStringLiteral("bps")).toDouble(), 1.5e7);
    // resultFromReport() keeps iperf3's milliseconds; the division by 1000 happens on the way into
    // the record, as the speed test above shows.
    EXPECT_DOUBLE_EQ(u->value(QStringLiteral("jitter")).toDouble(), 2.5);
    EXPECT_DOUBLE_EQ(u->value(QStringLiteral("lostPercent")).toDouble(), 0.4);
    EXPECT_TRUE(u->value(QStringLiteral("isReverse")).toBool());

    const QByteArray tcp = R"({"start":{"test_start":{"protocol":"TCP"}},
        "end":{"sum_sent":{"bits_per_second":9},"sum_received":{"bits_per_second":8}}})";
    const auto t = IPerfClient::resultFromReport(tcp, false);
    ASSERT_TRUE(t.has_value());
    // The received rate of 8 is taken, not the sent rate of 9.
    EXPECT_DOUBLE_EQ(t->value(QStringLiteral("bps")).toDouble(), 8);
    EXPECT_FALSE(t->contains(QStringLiteral("jitter")));

    // Missing parts leave their keys out; a report that is no object gives nothing.
    const auto bare = IPerfClient::resultFromReport(R"({"error":"unable to connect"})", false);
    ASSERT_TRUE(bare.has_value());
    EXPECT_FALSE(bare->contains(QStringLiteral("bps")));
    EXPECT_FALSE(bare->contains(QStringLiteral("protocol")));
    // The parsed report itself is handed on even if the measurements are missing, so its error
    // text stays reachable.
    EXPECT_TRUE(bare->contains(QStringLiteral("JSON")));
    EXPECT_FALSE(IPerfClient::resultFromReport("[1,2]", false).has_value());
    EXPECT_FALSE(IPerfClient::resultFromReport("", false).has_value());
}

} // namespace
