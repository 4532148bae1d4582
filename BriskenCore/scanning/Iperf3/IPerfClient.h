#pragma once

#include <QString>
#include <QVariantMap>

#include <chrono>
#include <functional>

#include <memory>
#include <mutex>
#include <optional>
#include <thread>

class IPerfClient;

// Told about a background run, on the run's own thread. Every operation is optional.
class IPerfClientDelegate {
public:
    virtual ~IPerfClientDelegate() = default;
    virtual void clientTestStarted(IPerfClient* client) {}
    // result: the result dictionary, or nullopt when the run failed.
    virtual void clientTestResultRecieved(IPerfClient* client, const std::optional<QVariantMap>& result) {}
    virtual void clientTestFinished(IPerfClient* client) {}
};

// Runs one iperf3 throughput test against a server and turns the JSON report into a small
// result dictionary ("bps", "jitter", "lostPercent", "isReverse", "protocol", "JSON").
//
// Each run happens in a program of its own, brisken-iperf3-client, started fresh (never a fork of
// this threaded process, where the library and name look-up could wait forever for a lock another
// thread held): the library keeps its error number and signal handling process-wide, and the
// child keeps them away from the program. The wait for it is bounded by the test's duration and
// kWaitMarginSeconds; a child still running then is stopped and the run fails with a message. The report file
// "iperf.log" lives in a folder of its own, private to the user, made for the run and removed
// after it.
class IPerfClient {
public:
    static constexpr int kProtocolTCP = 1;
    static constexpr int kProtocolUDP = 2;
    // Time allowed beyond the test's own duration for connecting and the final exchange.
    static constexpr double kWaitMarginSeconds = 10.0;

    // The client program: the path in BRISKEN_IPERF3_CLIENT when set, else the one beside the
    // core library or beside the application; empty when there is none.
    static QString clientProgramPath();

    IPerfClient(const QString& host, quint64 port);
    ~IPerfClient();
    IPerfClient(const IPerfClient&) = delete;
    IPerfClient& operator=(const IPerfClient&) = delete;

    // The delegate is not owned: it must outlive the runs it is told about.
    IPerfClientDelegate* delegate() const;
    void setDelegate(IPerfClientDelegate* delegate);
    int protocol() const { return protocol_; }
    void setProtocol(int protocol) { protocol_ = protocol; }
    bool isReverse() const { return isReverse_; }
    void setIsReverse(bool reverse) { isReverse_ = reverse; }
    double duration() const { return duration_; }
    void setDuration(double seconds) { duration_ = seconds; }
    quint64 udpRate() const { return udpRate_; }
    void setUdpRate(quint64 rate) { udpRate_ = rate; }
    quint64 bufferSize() const { return bufferSize_; }
    void setBufferSize(quint64 kib) { bufferSize_ = kib; }
    quint64 streamsCount() const { return streamsCount_; }
    void setStreamsCount(quint64 count) { streamsCount_ = count; }
    std::optional<QString> lastErrStr() const;
    QString host() const { return host_; }
    quint64 port() const { return port_; }

    // Starts a run on a thread of its own; NO when a run of this client is going on.
    bool runTest();
    // Runs on the calling thread; nullopt at once when a run of this client is going on.
    std::optional<QVariantMap> runTestSync();
    // Ends a running test early (its process is stopped); the run then reports a failure.
    void cancelTest();
    bool isRunning() const;
    // Waits for a background run to end.
    void waitForFinished();

    // The clock the bound on a run is read from: the steady clock unless a test sets its own.
    using Clock = std::function<std::chrono::steady_clock::time_point()>;
    void setClock(Clock clock) { clock_ = std::move(clock); }

    // The result dictionary of a report (exposed for tests).
    static std::optional<QVariantMap> resultFromReport(const QByteArray& json, bool isReverse);

private:
    struct Outcome {
        bool ok = false;
        QByteArray report;
        QString error;
    };
    Outcome execute();
    void setError(const QString& text);

    QString host_;
    quint64 port_;
    int protocol_ = kProtocolTCP;
    bool isReverse_ = false;
    double duration_ = 10.0;
    quint64 udpRate_ = 1048576;
    quint64 bufferSize_ = 0;
    quint64 streamsCount_ = 0;

    mutable std::mutex mutex_;
    IPerfClientDelegate* delegate_ = nullptr;
    std::optional<QString> lastErrStr_;
    bool running_ = false;
    bool cancelled_ = false;
    pid_t child_ = 0;
    std::thread thread_;
    Clock clock_;
};
