#pragma once

#include "BriskenAlert.h"
#include "BriskenError.h"
#include "WSScanEntry.h"
#include "wifi/BriskenWiFiBackend.h"

#include <QByteArray>
#include <QList>
#include <QString>
#include <QStringList>

#include <chrono>
#include <functional>
#include <memory>
#include <optional>

// Error domain of the Wi-Fi backends: their own failures (not permitted, not supported, a
// driver error) come back in it with the interface's numeric codes.
inline const QString kBriskenWiFiErrorDomain = QStringLiteral("com.tarvo.Brisken.wifi.error");
inline constexpr qint64 kBriskenWiFiErrorNotPermitted = -3930;
inline constexpr qint64 kBriskenWiFiErrorNotSupported = -3903;
// A recording configured for replay that cannot be played (missing, not JSON, no scans).
inline constexpr qint64 kBriskenWiFiErrorReplayUnreadable = -3990;
// Code of a pacing wait that ended because the thread was cancelled.
inline constexpr qint64 kBriskenScanCancelledCode = 11;

// The program's only door to the Wi-Fi interface: paced scans, the scan-failure alert, joins
// with kept or stored credentials, the wait for an address and small state read-outs.
//
// Scans, joins and waits block their thread and poll the thread's interruption flag
// (QThread::requestInterruption); they must not run on the main thread.
class CWInterfaceWraper {
public:
    using BackendFactory = std::function<std::unique_ptr<BriskenWiFiBackend>(const std::optional<QString>& name)>;
    using Clock = std::function<std::chrono::system_clock::time_point()>;

    explicit CWInterfaceWraper(std::unique_ptr<BriskenWiFiBackend> backend);

    // A wrapper of the default Wi-Fi interface, or nullptr when there is none.
    static std::shared_ptr<CWInterfaceWraper> currentInterface();
    static std::shared_ptr<CWInterfaceWraper> initWithName(const std::optional<QString>& name);

    // Which backend a wrapper gets. The default picks the replay backend when one is configured,
    // else the system's interface. Tests install their own; an empty function restores the default.
    static void setBackendFactory(BackendFactory factory);
    // Counts the calls of setBackendFactory, so that a holder of a wrapper can tell that the
    // backend it was made with has been replaced.
    static quint64 backendGeneration();

    // ---- scanning
    std::optional<QList<WSScanEntry>> scanNetworksSetError(BriskenError* error);
    std::optional<QList<WSScanEntry>> scanForNetworksWithName(const std::optional<QByteArray>& ssid,
                                                              BriskenError* error);
    // YES when a scan may go ahead, NO when the calling thread was cancelled while waiting.
    static bool waitTimeoutFromLastScan();
    // The alert explaining a failed scan, or nullopt when none is to be shown. The first button
    // means "scan again". Uses the current interface; the second form takes the wrapper to
    // judge (nullptr: no interface).
    static std::optional<BriskenAlertRequest> scanErrorAlertFromError(const BriskenError* error);
    static std::optional<BriskenAlertRequest> scanErrorAlertFromError(const BriskenError* error,
                                                                      const CWInterfaceWraper* iface);

    // ---- joining
    bool associateToNetwork(const WSScanEntry& network, BriskenError* error);
    bool newAssociateToNetwork(const WSScanEntry& network, BriskenError* error);
    // Blocks until the interface has a usable IPv4 address; gives up after about 30 s.
    void waitWhileAssociating();
    std::optional<QString> getIPAddressForInterfaceWithName(const QString& name) const;
    void disassociate();

    // ---- read-outs
    bool power() const;
    int interfaceMode() const;
    std::optional<QString> ssid() const;
    std::optional<QString> bssid() const;
    double txRate() const;
    // The interface's channel bands, each once: 1 2.4 GHz, 2 5 GHz, 3 6 GHz.
    QList<int> supportedBands() const;
    QStringList rememberedNetworksSSIDs() const;
    QString interfaceName() const;

    BriskenWiFiBackend& backend() const { return *interface_; }

    // ---- process-wide pacing state
    static std::optional<std::chrono::system_clock::time_point> lastSuccessfulScanTime();
    // For tests: the clock the pacing reads, and the stamp (nullopt clears it).
    static void setClockForTesting(Clock clock);
    static void setLastSuccessfulScanTimeForTesting(std::optional<std::chrono::system_clock::time_point> when);

private:
    bool joinOnce(const WSScanEntry& network, BriskenError* error, bool allowRetry);

    std::unique_ptr<BriskenWiFiBackend> interface_;
};
