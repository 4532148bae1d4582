#pragma once

#include "BriskenError.h"
#include "Iperf3/IPerfClient.h"
#include "WSNetwork.h"
#include "WSScanEntry.h"

#include <QDateTime>
#include <QList>
#include <QString>
#include <QStringList>
#include <QUrl>

#include <atomic>
#include <functional>
#include <memory>
#include <mutex>
#include <optional>

class CWInterfaceWraper;
class ORSpeedTestTransfer;
class WSWlanScanResult;

// Receives the result of one HTTP transfer, on the transfer's own thread.
class ORSpeedTestDelegate {
public:
    virtual ~ORSpeedTestDelegate() = default;
    // result: bits per second; error set when the transfer failed.
    virtual void testDoneWithResult(double result, const std::optional<BriskenError>& error) = 0;
    virtual void testProgress(double) {}
    virtual bool testIsRedirectingToURL(const QUrl&) { return false; }
};

// Measures how fast the chosen networks of a survey point are: joins each in turn, runs the HTTP
// download and upload and the iperf3 TCP and UDP tests that the settings enable, writes the
// speeds into the point's scan result and rejoins the network the machine was on.
//
// The measurement runs on the calling thread (never the main thread: its alerts wait for it)
// and stops early when the thread is interrupted (QThread::requestInterruption).
class ORSpeedTest : public ORSpeedTestDelegate, public IPerfClientDelegate,
                    public std::enable_shared_from_this<ORSpeedTest> {
public:
    static std::shared_ptr<ORSpeedTest> speedTest();
    ~ORSpeedTest() override;

    // The base URL of the HTTP download and upload when their own settings are absent: the
    // speed-test server setting, empty (no test) while none is set.
    static QString defaultSpeedTestServer();

    // excluded receives the SSIDs the user excluded, or nullopt. NO only when the thread was
    // cancelled before any network was joined.
    bool testSpeedWithCWNetworksArray(const QList<WSScanEntry>& networks, WSWlanScanResult* scanResult,
                                      const QList<WSScanEntry>& allNetworks, std::optional<QStringList>* excluded);

    // ---- single HTTP transfers; the result comes to the delegate
    void testHttpDownloadSpeedWithURLStr(const QString& base, quint64 dataSize);
    void testHTTPUploadSpeedWithURLStr(const QString& base, quint64 dataSize);
    void cancelTest();
    // The delegate that receives the results; nullptr makes the speed test its own delegate.
    void setDelegate(std::shared_ptr<ORSpeedTestDelegate> delegate);

    bool testHttpSpeedForNetwork(const WSNetworkPtr& network);
    bool testIperfTCPSpeedForNetwork(const WSNetworkPtr& network);
    bool testIperfUDPSpeedForNetwork(const WSNetworkPtr& network);
    // A one-second iperf3 TCP reverse test with the stored settings: nullopt on success, else
    // the failure text.
    std::optional<QString> testIperfSettings();

    // ---- alerts (answers 0, 1, 2 for the three buttons)
    static int showErrorAlertForNetworkName(const QString& name);
    static int showIperfErrorAlertWithNetworkName(const QString& name, const QString& errorString, const QString& testName);

    // ---- as its own delegate
    void testDoneWithResult(double result, const std::optional<BriskenError>& error) override;
    bool testIsRedirectingToURL(const QUrl& url) override;
    // ---- as the iperf3 client's delegate
    void clientTestResultRecieved(IPerfClient* client, const std::optional<QVariantMap>& result) override;

    // ---- read-outs
    QString errTestName() const;
    QString iperfErrStr() const;
    double downSpeedResult() const { return downSpeedResult_.load(); }
    double upSpeedResult() const { return upSpeedResult_.load(); }
    quint64 dataSize() const { return dataSize_.load(); }

    // URL of the download: the base without leading and trailing "/", then "/buffer?size=...&sid=..."
    // with the date in the form "2024-05-01 10:00:00 +0000", percent-encoded for a query.
    static QUrl downloadURL(const QString& base, quint64 dataSize, const QDateTime& now);
    static QUrl uploadURL(const QString& base);
    // The upload body: bytes 1 to 254 from the C random generator, the last one 0.
    static QByteArray uploadBody(quint64 size);

    // Opens a URL in the user's browser. Replaced by tests; only http and https are ever opened.
    static void setURLOpener(std::function<void(const QUrl&)> opener);

private:
    ORSpeedTest() = default;
    void startTransfer(const QUrl& url, bool upload, quint64 size);
    bool waitForStep(const std::atomic<bool>& step, IPerfClient* client);
    bool runIperf(const WSNetworkPtr& network, bool udp);
    bool joinNetwork(CWInterfaceWraper& iface, const WSScanEntry& network, QStringList& excluded);
    void setIperfError(const QString& testName, const QString& text);
    ORSpeedTestDelegate* currentDelegate();

    std::atomic<quint64> dataSize_{0};
    std::shared_ptr<ORSpeedTestTransfer> currentTask_;
    std::atomic<bool> downTestProcessing_{false};
    std::atomic<bool> upTestProcessing_{false};
    std::atomic<double> downSpeedResult_{0.0};
    std::atomic<double> upSpeedResult_{0.0};
    std::atomic<double> iperfUDPJitter_{0.0};
    std::chrono::steady_clock::time_point startTime_;
    std::chrono::steady_clock::time_point lastTime_;
    QString errTestName_;
    QString iperfErrStr_;
    std::shared_ptr<ORSpeedTestDelegate> delegate_;
    mutable std::mutex mutex_;
};
