/*
 * Measures throughput over a list of Wi-Fi networks: it joins each in turn, runs the enabled HTTP,
 * iperf3 TCP and iperf3 UDP tests, stores the figures in the network's record and then tries to
 * return to the former network. The measurement runs on the calling thread, while transfers and
 * iperf3 runs report through callbacks. A test raises a step flag, starts the work and polls in
 * waitForStep() until the callback has stored a result and dropped the flag. A negative result
 * means failure. The UDP test can take its rate from the TCP figures, so TCP runs first.
 */
#include "ORSpeedTest.h"

#include "BriskenAlert.h"
#include "BriskenDefaults.h"
#include "BriskenLocalization.h"
#include "BriskenWebAddresses.h"
#include "CWInterfaceWraper.h"
#include "ORSpeedTestTransfer.h"
#include "WSNetwork.h"
#include "WSWlanScanResult.h"
#include "wifi/BriskenThreadCancellation.h"

#include <QCoreApplication>
#include <QDesktopServices>
#include <QThread>

#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <limits>

namespace {

const QString kEnableHTTP = QStringLiteral("EnableHTTPSpeedTest3");
const QString kEnableIperfTCP = QStringLiteral("EnableIperfTCPSpeedTest3");
const QString kEnableIperfUDP = QStringLiteral("EnableIperfUDPSpeedTest3");
const QString kConnectDelay = QStringLiteral("ActiveScanConnectDelay3");
const QString kDownloadURL = QStringLiteral("DownloadSpeedURL3");
const QString kUploadURL = QStringLiteral("UploadSpeedURL3");
const QString kDownloadSize = QStringLiteral("HttpDownloadFileSize3");
const QString kUploadSize = QStringLiteral("HttpUploadFileSize3");
const QString kIperfHost = QStringLiteral("IperfServerHost3");
const QString kIperfPort = QStringLiteral("IperfServerPort3");
const QString kIperfDuration = QStringLiteral("IperfTestDuration3");
const QString kIperfStreams = QStringLiteral("IperfStreams");
const QString kIperfBuffer = QStringLiteral("IperfBufferSize");
const QString kIperfUseTcpForUdp = QStringLiteral("IperfUseTcpSpeedForUDP3");
const QString kIperfUdpSpeed = QStringLiteral("IperfUdpSpeed3");

// A megabit here is 1024 * 1024 bits, so a stored UDP speed of 10 becomes 10485760 bits per
// second.
constexpr double kMegabit = 1048576.0;

std::mutex gOpenerMutex;
std::function<void(const QUrl&)> gURLOpener;

// Fills each "%@" of a format in turn. The search goes on after the text just put in, so a
// network name that itself holds "%@" cannot take the place meant for the next argument.
QString fill(QString format, const QStringList& args)
{
    // Filling "iperf3 %@ test failed: %@" with "TCP upload speed" and "Home" gives "iperf3 TCP
    // upload speed test failed: Home". Surplus arguments are dropped, and placeholders without an
    // argument stay in the text.
    qsizetype from = 0;
    for (const QString& arg : args) {
        const qsizetype at = format.indexOf(QLatin1String("%@"), from);
        if (at < 0)
            break;
        format.replace(at, 2, arg);
        from = at + arg.size();
    }
    return format;
}

// Gives BSSIDs one spelling so that they can be compared as strings. Text the network class cannot
// normalize is only upper-cased, and a missing BSSID becomes an empty string. Two missing ones
// therefore compare equal, so callers check for an empty BSSID where that matters.
QString normalized(const std::optional<QString>& bssid)
{
    if (!bssid)
        return QString();
    return WSNetwork::normalizedBSSIDFromBSSID(bssid).value_or(bssid->toUpper());
}

// Turns an infinite speed, which a transfer with no measurable duration yields, into 0. The
// failure mark of -1 passes through unchanged.
double finiteOrZero(double value)
{
    return std::isinf(value) ? 0.0 : value;
}

QString hostNotDefined()
{
    return localized("IPERF_TEST_SETTINGS_ALERT_HOST_NOT_DEFINED", "iperf3 server host not defined");
}

struct IperfSettings {
    QString host;
    quint64 port = 5201;
    double duration = 10.0;
    qint64 streams = 0;
    qint64 bufferKiB = 0;
};

// The stored iperf3 server; nullopt when the host is missing or empty or the port is no TCP port.
std::optional<IperfSettings> readIperfSettings()
{
    BriskenDefaults& d = BriskenDefaults::standard();
    IperfSettings s;
    s.host = d.stringForKey(kIperfHost).trimmed();
    // A port that was never stored falls back to 5201, while a stored one outside 1 to 65535, such
    // as 0 or 65536, makes the whole configuration count as undefined.
    const qint64 port = d.contains(kIperfPort) ? d.integerForKey(kIperfPort, 5201) : 5201;
    if (s.host.isEmpty() || port < 1 || port > 65535)
        return std::nullopt;
    s.port = static_cast<quint64>(port);
    s.duration = d.contains(kIperfDuration) ? d.doubleForKey(kIperfDuration, 10.0) : 10.0;
    s.streams = d.integerForKey(kIperfStreams, 0);
    s.bufferKiB = d.integerForKey(kIperfBuffer, 0);
    return s;
}

// A stream count or buffer size of zero or less is not passed on, which leaves the client at its
// own default for that value.
void configure(IPerfClient& client, const IperfSettings& s)
{
    client.setDuration(s.duration);
    if (s.streams > 0)
        client.setStreamsCount(static_cast<quint64>(s.streams));
    if (s.bufferKiB > 0)
        client.setBufferSize(static_cast<quint64>(s.bufferKiB));
}

} // namespace

// The object has to be owned by a shared_ptr from the start, because startTransfer() calls
// weak_from_this() to give its callbacks a weak reference.
std::shared_ptr<ORSpeedTest> ORSpeedTest::speedTest()
{
    return std::shared_ptr<ORSpeedTest>(new ORSpeedTest());
}

ORSpeedTest::~ORSpeedTest() = default;

QString ORSpeedTest::defaultSpeedTestServer()
{
    return BriskenWebAddresses::configured(BriskenWebAddresses::kSpeedTestServerKey).toString();
}

// Replaces the browser launch for redirects in the whole process, not just for one object. An
// empty function brings back the desktop's own URL handling.
void ORSpeedTest::setURLOpener(std::function<void(const QUrl&)> opener)
{
    std::lock_guard lock(gOpenerMutex);
    gURLOpener = std::move(opener);
}

void ORSpeedTest::setDelegate(std::shared_ptr<ORSpeedTestDelegate> delegate)
{
    std::lock_guard lock(mutex_);
    delegate_ = std::move(delegate);
}

// With no delegate set the object acts as its own, and that is how transfer results reach the step
// flags on which the HTTP test waits.
ORSpeedTestDelegate* ORSpeedTest::currentDelegate()
{
    std::lock_guard lock(mutex_);
    return delegate_ ? delegate_.get() : this;
}

QString ORSpeedTest::errTestName() const
{
    std::lock_guard lock(mutex_);
    return errTestName_;
}

QString ORSpeedTest::iperfErrStr() const
{
    std::lock_guard lock(mutex_);
    return iperfErrStr_;
}

// The test name and its error text change under one lock, so that they belong to the same failure.
// The iperf3 alert later shows both.
void ORSpeedTest::setIperfError(const QString& testName, const QString& errorText)
{
    std::lock_guard lock(mutex_);
    errTestName_ = testName;
    iperfErrStr_ = errorText;
}

// ---- HTTP transfers

static QString trimmedBase(const QString& base)
{
    // Only slashes at the two ends go, so "/speed/test//" becomes "speed/test" and a text made of
    // slashes alone becomes empty. Callers can then add exactly one slash themselves.
    qsizetype b = 0, e = base.size();
    while (b < e && base.at(b) == QLatin1Char('/'))
        ++b;
    while (e > b && base.at(e - 1) == QLatin1Char('/'))
        --e;
    return base.mid(b, e - b);
}

QUrl ORSpeedTest::downloadURL(const QString& base, quint64 dataSize, const QDateTime& now)
{
    // The time in UTC goes into the query, so requests made in different seconds have different
    // URLs. Its spaces are escaped as %20, while the colons and the plus sign are kept as they
    // are.
    const QString sid = now.toUTC().toString(QStringLiteral("yyyy-MM-dd HH:mm:ss +0000"));
    const QString query = QStringLiteral("buffer?size=%1&sid=%2").arg(dataSize).arg(sid);
    // The characters a URL query may hold stay as they are; everything else is escaped.
    const QByteArray encoded = QUrl::toPercentEncoding(query, "!$&'()*+,;=:@/?");
    return QUrl::fromEncoded(trimmedBase(base).toUtf8() + '/' + encoded, QUrl::StrictMode);
}

QUrl ORSpeedTest::uploadURL(const QString& base)
{
    return QUrl(trimmedBase(base) + QLatin1Char('/'));
}

// Builds a body of exactly the given size whose only zero byte is the last one. A size of 3 gives
// two random bytes between 1 and 254 followed by 0, and a size of 0 gives an empty body.
QByteArray ORSpeedTest::uploadBody(quint64 size)
{
    QByteArray body;
    if (size == 0)
        return body;
    body.resize(static_cast<qsizetype>(size));
    for (quint64 i = 0; i + 1 < size; ++i)
        body[static_cast<qsizetype>(i)] = static_cast<char>(std::rand() % 254 + 1);
    body[static_cast<qsizetype>(size - 1)] = 0;
    return body;
}

// Prepares one HTTP transfer and returns once it is started; the outcome arrives later through the
// delegate. For an upload the size sets the length of the generated body, for a download it is the
// size expected from the server.
void ORSpeedTest::startTransfer(const QUrl& url, bool upload, quint64 size)
{
    ORSpeedTestTransfer::Request request;
    request.url = url;
    request.upload = upload;
    if (upload) {
        request.body = uploadBody(size);
        request.headers << "Cache-Control: no-cache";
    } else {
        request.idleTimeoutSeconds = 5;
        request.expectedSize = static_cast<qint64>(size);
        // Asking for the identity encoding keeps the server from compressing the data, and the
        // cache headers ask for a fresh copy, since either a compressed or a cached answer would
        // distort the measured speed.
        request.headers << "Accept-Encoding: identity" << "Cache-Control: no-cache" << "Pragma: no-cache";
    }
    auto transfer = ORSpeedTestTransfer::make(std::move(request));
    // The callbacks hold only a weak reference. A strong one would form a cycle, as this object
    // owns the transfer through currentTask_ and the transfer owns the callbacks. Once the object
    // is gone they do nothing.
    std::weak_ptr<ORSpeedTest> weak = weak_from_this();
    transfer->onRedirect = [weak](const QUrl& target) {
        if (auto self = weak.lock())
            self->currentDelegate()->testIsRedirectingToURL(target);
    };
    transfer->onComplete = [weak](const ORSpeedTestTransfer::Completion& c) {
        auto self = weak.lock();
        if (!self)
            return;
        {
            // The finished task is cleared before the result is reported. Reporting drops the step
            // flag, and the waiting thread may then start the next transfer at once; clearing
            // afterwards could throw away that new task.
            std::lock_guard lock(self->mutex_);
            self->currentTask_.reset();
        }
        if (c.error) {
            self->currentDelegate()->testDoneWithResult(0, c.error);
            return;
        }
        self->dataSize_.store(static_cast<quint64>(c.bytes));
        std::fprintf(stderr, "Data size: %lld\n", static_cast<long long>(c.bytes));
        {
            std::lock_guard lock(self->mutex_);
            self->lastTime_ = c.end;
        }
        const double seconds = std::chrono::duration<double>(c.end - c.start).count();
        // Bytes per second times 8 gives bits per second: 10485760 bytes in 2 seconds are 41943040
        // bits per second. Without any elapsed time the value is infinity, which
        // testDoneWithResult() stores as 0.
        const double bps = seconds > 0 ? static_cast<double>(c.bytes) / seconds * 8.0
                                       : std::numeric_limits<double>::infinity();
        self->currentDelegate()->testDoneWithResult(bps, std::nullopt);
    };
    {
        // The task is recorded before it starts, so that cancelTest() can reach it from the first
        // moment and the completion callback finds it in place to clear.
        std::lock_guard lock(mutex_);
        currentTask_ = transfer;
        startTime_ = std::chrono::steady_clock::now();
    }
    dataSize_.store(0);
    transfer->start();
}

void ORSpeedTest::testHttpDownloadSpeedWithURLStr(const QString& base, quint64 dataSize)
{
    startTransfer(downloadURL(base, dataSize, QDateTime::currentDateTimeUtc()), false, dataSize);
}

void ORSpeedTest::testHTTPUploadSpeedWithURLStr(const QString& base, quint64 dataSize)
{
    startTransfer(uploadURL(base), true, dataSize);
}

void ORSpeedTest::cancelTest()
{
    std::lock_guard lock(mutex_);
    if (currentTask_)
        currentTask_->cancel();
}

// Ends the step that is under way. The flags tell which direction the result belongs to, the
// download flag being looked at first, and a result that arrives while neither flag is up is
// dropped. An error is stored as -1, which the waiting test reads as failure.
void ORSpeedTest::testDoneWithResult(double result, const std::optional<BriskenError>& error)
{
    const double value = error ? -1.0 : finiteOrZero(result);
    // Each result is stored before its step flag drops: the waiting thread reads them in order.
    if (downTestProcessing_.load()) {
        downSpeedResult_.store(value);
        downTestProcessing_.store(false);
    } else if (upTestProcessing_.load()) {
        upSpeedResult_.store(value);
        upTestProcessing_.store(false);
    }
}

bool ORSpeedTest::testIsRedirectingToURL(const QUrl& url)
{
    // The target comes from the network: only web pages are handed to the browser, never a
    // file, a script or another program's scheme.
    const QString scheme = url.scheme().toLower();
    if (!url.isValid() || (scheme != QLatin1String("http") && scheme != QLatin1String("https"))) {
        std::fprintf(stderr, "testIsRedirectingToURL: not opening a redirect to a %s URL\n", qPrintable(scheme));
        return false;
    }
    std::function<void(const QUrl&)> opener;
    {
        // The function is copied out under the lock and called after it is released, so an opener
        // may itself call setURLOpener() without blocking on the mutex.
        std::lock_guard lock(gOpenerMutex);
        opener = gURLOpener;
    }
    if (opener) {
        opener(url);
    } else if (QCoreApplication* app = QCoreApplication::instance()) {
        // The launch is queued to the application object's thread, because this code may be
        // running on another one. The URL is captured by value, as the caller's reference may be
        // gone by then.
        QMetaObject::invokeMethod(app, [url] { QDesktopServices::openUrl(url); }, Qt::QueuedConnection);
    }
    return true;
}

// Polls every 100 ms until the step's callback drops the flag. A cancelled thread asks the client,
// or without one the HTTP transfer, to stop, but goes on waiting, so the step is over when this
// returns. The answer is false for a cancelled thread even if the step did deliver a result.
bool ORSpeedTest::waitForStep(const std::atomic<bool>& step, IPerfClient* client)
{
    while (step.load()) {
        if (briskenCurrentThreadCancelled()) {
            if (client)
                client->cancelTest();
            else
                cancelTest();
        }
        QThread::msleep(100);
    }
    return !briskenCurrentThreadCancelled();
}

// Measures the download and then the upload, and stops at the first failure. A download speed
// already stored in the record stays there when the upload fails. The network may be null; the
// transfers then run without being recorded.
bool ORSpeedTest::testHttpSpeedForNetwork(const WSNetworkPtr& network)
{
    BriskenDefaults& d = BriskenDefaults::standard();
    downSpeedResult_.store(0);
    upSpeedResult_.store(0);
    // Clearing the delegate routes the results to this object. With another delegate in place
    // nothing here would drop the step flag, and the wait below could go on without end.
    setDelegate(nullptr);

    // The stored sizes are in KiB, so 512 becomes 524288 bytes, and negative values count as 0.
    // Without a setting 10 MiB are downloaded and, below, 2 MiB uploaded.
    const quint64 downSize = d.contains(kDownloadSize) ? static_cast<quint64>(qMax<qint64>(0, d.integerForKey(kDownloadSize))) * 1024
                                                       : 10485760;
    const quint64 upSize = d.contains(kUploadSize) ? static_cast<quint64>(qMax<qint64>(0, d.integerForKey(kUploadSize))) * 1024
                                                   : 2097152;
    const QString downBase = d.stringForKey(kDownloadURL, defaultSpeedTestServer()).trimmed();
    const QString upBase = d.stringForKey(kUploadURL, defaultSpeedTestServer()).trimmed();
    // No server is built in: a direction without one named in the settings fails before any
    // connection is made.
    const auto serverNamed = [](const QString& base) {
        if (base.isEmpty())
            std::fprintf(stderr, "testHttpSpeedForNetwork: no speed-test server is set\n");
        return !base.isEmpty();
    };
    if (!serverNamed(downBase))
        return false;

    // The flag must go up before the transfer starts. A completion that came first would find no
    // step to end, and the flag raised after it would never drop.
    downTestProcessing_.store(true);
    testHttpDownloadSpeedWithURLStr(downBase, downSize);
    if (!waitForStep(downTestProcessing_, nullptr))
        return false;
    // Only a negative value is a failure; a speed of 0 is accepted and stored.
    if (downSpeedResult_.load() < 0)
        return false;
    if (network)
        network->setDownloadSpeed(downSpeedResult_.load());

    if (!serverNamed(upBase))
        return false;
    upTestProcessing_.store(true);
    testHTTPUploadSpeedWithURLStr(upBase, upSize);
    if (!waitForStep(upTestProcessing_, nullptr))
        return false;
    if (upSpeedResult_.load() < 0)
        return false;
    if (network)
        network->setUploadSpeed(upSpeedResult_.load());
    return true;
}

// ---- iperf3

void ORSpeedTest::clientTestResultRecieved(IPerfClient*, const std::optional<QVariantMap>& result)
{
    // A failed run has no dictionary and leaves this at -1, the same failure mark that the HTTP
    // path uses.
    double value = -1.0;
    double jitter = 0.0;
    if (result) {
        // A report without a throughput is no measurement.
        value = result->contains(QStringLiteral("bps")) ? result->value(QStringLiteral("bps")).toDouble() : -1.0;
        jitter = result->value(QStringLiteral("jitter"), 0.0).toDouble();
    }
    if (downTestProcessing_.load()) {
        // Jitter is kept for the download pass only and is divided by 1000, so a reported 2.5 is
        // stored as 0.0025. Like the speed, it is stored before the flag drops, because runIperf()
        // reads it right after the wait.
        iperfUDPJitter_.store(jitter / 1000.0);
        downSpeedResult_.store(finiteOrZero(value));
        downTestProcessing_.store(false);
    } else if (upTestProcessing_.load()) {
        upSpeedResult_.store(finiteOrZero(value));
        upTestProcessing_.store(false);
    }
}

// Runs the download pass and then the upload pass, each with a client of its own, and ends at the
// first failure or cancellation. Figures from a finished download pass stay in the record. Unlike
// in the HTTP test, the network must not be null.
bool ORSpeedTest::runIperf(const WSNetworkPtr& network, bool udp)
{
    const QString downName = udp ? localized("IPERF_UDP_DOWN_NAME", "UDP download speed")
                                 : localized("IPERF_TCP_DOWN_NAME", "TCP download speed");
    const QString upName = udp ? localized("IPERF_UDP_UP_NAME", "UDP upload speed") : localized("IPERF_TCP_UP_NAME", "TCP upload speed");
    const std::optional<IperfSettings> settings = readIperfSettings();
    if (!settings) {
        setIperfError(downName, hostNotDefined());
        return false;
    }
    BriskenDefaults& d = BriskenDefaults::standard();
    const double configuredRate = d.contains(kIperfUdpSpeed) ? static_cast<double>(d.integerForKey(kIperfUdpSpeed)) * kMegabit
                                                             : 10.0 * kMegabit;
    const bool useTcpSpeed = d.boolForKey(kIperfUseTcpForUdp, false);
    // iperf3 takes a whole number of bits per second; the record keeps the rate the test ran at.
    auto udpRate = [&](std::optional<double> tcpSpeed) {
        // The TCP speed measured in the same direction is cut to whole bits, so 94371840.7 becomes
        // 94371840. With no such speed, or one below 1, the configured rate applies, which is
        // 10485760 when none is stored.
        if (useTcpSpeed && tcpSpeed && static_cast<qint64>(*tcpSpeed) > 0)
            return static_cast<double>(static_cast<qint64>(*tcpSpeed));
        return configuredRate;
    };

    for (int pass = 0; pass < 2; ++pass) {
        const bool reverse = pass == 0; // "download": the server sends
        std::atomic<bool>& step = reverse ? downTestProcessing_ : upTestProcessing_;
        IPerfClient client(settings->host, settings->port);
        configure(client, *settings);
        client.setDelegate(this);
        client.setIsReverse(reverse);
        client.setProtocol(udp ? IPerfClient::kProtocolUDP : IPerfClient::kProtocolTCP);
        double rate = 0;
        if (udp) {
            rate = udpRate(reverse ? network->iperfTCPDownloadSpeed() : network->iperfTCPUploadSpeed());
            client.setUdpRate(static_cast<quint64>(rate));
            if (reverse)
                network->setIperfUDPDownloadRate(rate);
            else
                network->setIperfUDPUploadRate(rate);
        }
        // The client reports on a thread of its own, possibly very soon, so the flag is raised
        // before the run begins.
        step.store(true);
        if (!client.runTest())
            step.store(false);
        const bool notCancelled = waitForStep(step, &client);
        // The client lives only for this pass and has this object as its delegate, so its thread
        // must end before the client is destroyed. Waiting here also means the error text is read
        // after the run is over.
        client.waitForFinished();
        if (!notCancelled)
            return false;
        const double result = reverse ? downSpeedResult_.load() : upSpeedResult_.load();
        if (result < 0) {
            setIperfError(reverse ? downName : upName, client.lastErrStr().value_or(QString()));
            return false;
        }
        if (udp && reverse) {
            network->setIperfUDPDownloadSpeed(result);
            network->setIperfUDPJitter(iperfUDPJitter_.load());
        } else if (udp) {
            network->setIperfUDPUploadSpeed(result);
        } else if (reverse) {
            network->setIperfTCPDownloadSpeed(result);
        } else {
            network->setIperfTCPUploadSpeed(result);
        }
    }
    return true;
}

bool ORSpeedTest::testIperfTCPSpeedForNetwork(const WSNetworkPtr& network)
{
    return runIperf(network, false);
}

bool ORSpeedTest::testIperfUDPSpeedForNetwork(const WSNetworkPtr& network)
{
    return runIperf(network, true);
}

// Tries the stored server with a short download run on the calling thread. No value means that the
// server works, while a string, even an empty one, means that the test failed.
std::optional<QString> ORSpeedTest::testIperfSettings()
{
    BriskenDefaults::standard().synchronize();
    const std::optional<IperfSettings> settings = readIperfSettings();
    if (!settings)
        return hostNotDefined();
    IPerfClient client(settings->host, settings->port);
    configure(client, *settings);
    // This comes after configure(), which would otherwise put the stored duration back in place of
    // the one second wanted here.
    client.setDuration(1.0);
    client.setIsReverse(true);
    client.setProtocol(IPerfClient::kProtocolTCP);
    if (client.runTestSync())
        return std::nullopt;
    return client.lastErrStr().value_or(QString());
}

// ---- alerts

int ORSpeedTest::showErrorAlertForNetworkName(const QString& name)
{
    BriskenAlertRequest alert;
    alert.messageText = fill(localized("REDIRECT_MESSAGE_STR", "No Internet connection: %@"), {name});
    alert.informativeText = localized(
        "REDIRECT_INFO_TEXT",
        "Brisken detected valid Wi-Fi connection but cannot proceed with active scanning due to issues accessing "
        "Internet. If your router requires authorization to go online, please, do so. You may skip speed test for "
        "currently connected wireless network in this sample or retry when you are online again.");
    // The order of the buttons matters: runFamily takes answer 0 as another try, 1 as going on
    // with the next test and anything else as the end of this network's tests. The iperf3 alert
    // has to keep the same order.
    alert.buttons = {localized("msg002", "Try again"), localized("SKIP_BUTTON_STR", "Skip"),
                     localized("SKIP_ALL_TESTS_BUTTON_STR", "Skip all tests")};
    return runBriskenAlert(alert);
}

int ORSpeedTest::showIperfErrorAlertWithNetworkName(const QString& name, const QString& errorString,
                                                    const QString& testName)
{
    BriskenAlertRequest alert;
    // The test name fills the first placeholder and the network name the second, so a translated
    // format has to keep that order.
    alert.messageText = fill(localized("IPERF_ERR_MESSAGE_STR", "iperf3 %@ test failed: %@"), {testName, name});
    alert.informativeText = fill(localized("IPERF_ERR_INFO_TEXT", "%@"), {errorString});
    alert.buttons = {localized("msg002", "Try again"), localized("SKIP_BUTTON_STR", "Skip"),
                     localized("SKIP_ALL_TESTS_BUTTON_STR", "Skip all tests")};
    return runBriskenAlert(alert);
}

// ---- the measurement

bool ORSpeedTest::joinNetwork(CWInterfaceWraper& iface, const WSScanEntry& network, QStringList& excluded)
{
    const QString ssid = WSNetwork::ssidTextFromBytes(network.ssid);
    BriskenError lastError;
    int attempts = 0;
    for (;;) {
        // Checked before each attempt, so a network already in use is not joined again. An empty
        // BSSID is ruled out first, since it would match an interface that has none.
        if (!network.bssid.isEmpty() && normalized(iface.bssid()) == normalized(network.bssid))
            return true;
        BriskenError error;
        if (iface.associateToNetwork(network, &error)) {
            iface.waitWhileAssociating();
            return true;
        }
        lastError = error;
        if (++attempts < 3)
            continue;
        BriskenAlertRequest alert;
        alert.messageText = fill(localized("ERROR_ASSOCIATE_ALERT_CAPTION_TEMPLATE", "Error associate to network %@(%@):"),
                                 {ssid, network.bssid});
        alert.informativeText = localized("DgBox_ActiveScanConnectError_Message",
                                     "Active scan data cannot be retrieved due to connection failure.");
        alert.buttons = {localized("DgBox_ActiveScanConnectError_Confirm", "Reconnect"),
                         localized("EXCLUDE_NETWORK_BUTTON_STR", "Exclude this network"), localized("SKIP_BUTTON_STR", "Skip")};
        const int answer = runBriskenAlert(alert);
        if (answer == 0) {
            attempts = 0;
            continue;
        }
        if (answer == 1 && !excluded.contains(ssid))
            excluded << ssid;
        std::fprintf(stderr, "Error associate to network %s(%s): %s\n", qPrintable(ssid), qPrintable(network.bssid),
                     qPrintable(lastError.message));
        return false;
    }
}

bool ORSpeedTest::testSpeedWithCWNetworksArray(const QList<WSScanEntry>& networks, WSWlanScanResult* scanResult,
                                               const QList<WSScanEntry>& allNetworks,
                                               std::optional<QStringList>* excluded)
{
    // The output is emptied before any early return, so a caller never sees names left from an
    // earlier call. It gets a value only when at least one network was excluded.
    if (excluded)
        excluded->reset();
    if (networks.isEmpty())
        return true;

    QStringList excludedSSIDs;
    BriskenDefaults& d = BriskenDefaults::standard();
    d.synchronize();
    const std::shared_ptr<CWInterfaceWraper> iface = CWInterfaceWraper::currentInterface();
    if (!iface) {
        std::fprintf(stderr, "testSpeedWithCWNetworksArray: no Wi-Fi interface\n");
        return !briskenCurrentThreadCancelled();
    }
    // Remembered before the first join, so that the machine can be brought back to this access
    // point after the tests.
    const std::optional<QString> previousBSSID = iface->bssid();

    QList<WSScanEntry> kept;
    QStringList seen;
    // Scan entries with the same normalized BSSID are reduced to the first one. Entries without a
    // BSSID cannot be compared and are all kept.
    for (const WSScanEntry& n : networks) {
        if (!n.bssid.isEmpty()) {
            const QString key = normalized(n.bssid);
            if (seen.contains(key))
                continue;
            seen << key;
        }
        kept << n;
    }
    if (briskenCurrentThreadCancelled())
        return false;

    const qint64 delayMs = d.contains(kConnectDelay) ? qMax<qint64>(0, d.integerForKey(kConnectDelay, 1000)) : 1000;
    const bool httpOn = d.boolForKey(kEnableHTTP, false);
    const bool tcpOn = d.boolForKey(kEnableIperfTCP, false);
    const bool udpOn = d.boolForKey(kEnableIperfUDP, false);

    QStringList tested;
    for (const WSScanEntry& network : kept) {
        // Cancellation leaves the loop instead of the method, so the return to the former network
        // and the list of exclusions below are still dealt with.
        if (briskenCurrentThreadCancelled())
            break;
        if (!joinNetwork(*iface, network, excludedSSIDs))
            continue;
        // The access point actually joined is read back, as it can differ from the one asked for
        // when several share a name. Results are filed under the real one, and one that was
        // already tested in this call is not measured again.
        const std::optional<QString> joined = iface->bssid();
        if (!joined || joined->isEmpty())
            continue;
        const QString joinedKey = normalized(joined);
        if (tested.contains(joinedKey))
            continue;
        tested << joinedKey;

        WSNetworkPtr record = scanResult ? scanResult->networkWithNormalizedBSSID(joinedKey) : nullptr;
        // Without a record the tests still run (the user sees them happen); nothing is stored.
        const WSNetworkPtr target = record ? record : WSNetwork::networkWithNetwork(network);
        const QString name = record ? record->ssid() : WSNetwork::ssidTextFromBytes(network.ssid);

        // Gives the new connection time to settle, in slices of 100 ms so that a cancellation is
        // noticed quickly. A delay of 1000 gives 11 slices, or 1.1 seconds, and a delay of 0 still
        // gives one.
        for (qint64 i = 0; i < delayMs / 100 + 1; ++i) {
            if (briskenCurrentThreadCancelled())
                break;
            QThread::msleep(100);
        }
        if (briskenCurrentThreadCancelled())
            break;
        target->setTxRate(iface->txRate());

        // One test family: run until it succeeds, asking after each failure. Answer 0 tries
        // again, 1 goes on with the next family, anything else ends this network's tests.
        // True when the next family may run.
        auto runFamily = [&](bool enabled, const std::function<bool()>& test, const std::function<int()>& ask) {
            if (!enabled)
                return true;
            while (!test()) {
                if (briskenCurrentThreadCancelled())
                    return false;
                const int answer = ask();
                if (answer != 0)
                    return answer == 1;
            }
            return true;
        };
        // Reads the test name and error text at the moment of asking, so after a repeated failure
        // the alert shows the latest ones.
        auto askIperf = [&] { return showIperfErrorAlertWithNetworkName(name, iperfErrStr(), errTestName()); };
        if (!runFamily(httpOn, [&] { return testHttpSpeedForNetwork(target); },
                       [&] { return showErrorAlertForNetworkName(name); }))
            continue;
        if (briskenCurrentThreadCancelled())
            break;
        if (!runFamily(tcpOn, [&] { return testIperfTCPSpeedForNetwork(target); }, askIperf))
            continue;
        if (briskenCurrentThreadCancelled())
            break;
        // The answer is not needed here, as UDP is the last family and the loop moves on to the
        // next network in either case.
        runFamily(udpOn, [&] { return testIperfUDPSpeedForNetwork(target); }, askIperf);
    }

    // Back to the network the machine was on, when it was heard at this point.
    if (previousBSSID && !previousBSSID->isEmpty() && normalized(iface->bssid()) != normalized(previousBSSID)) {
        for (const WSScanEntry& n : allNetworks) {
            // Only the first entry for the former access point is tried, and only once. When the
            // scan list does not hold it, the machine stays on the network it is on now.
            if (normalized(n.bssid) != normalized(previousBSSID))
                continue;
            iface->disassociate();
            BriskenError error;
            if (!iface->associateToNetwork(n, &error))
                std::fprintf(stderr, "Error associate to network %s(%s): %s\n", qPrintable(WSNetwork::ssidTextFromBytes(n.ssid)),
                             qPrintable(n.bssid), qPrintable(error.message));
            break;
        }
    }
    if (excluded && !excludedSSIDs.isEmpty())
        *excluded = excludedSSIDs;
    return true;
}
