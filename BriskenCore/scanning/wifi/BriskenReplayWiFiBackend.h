#pragma once

#include "BriskenWiFiBackend.h"

#include <QJsonObject>
#include <chrono>
#include <functional>
#include <mutex>

// A Wi-Fi interface that replays scans recorded in a JSON file, for demonstrations and tests on
// machines without Wi-Fi. Each scan answers the next recorded scan, starting over after the
// last. Joins succeed for networks of the recording that are open or have a recorded saved
// connection (or are given a password); the recording's "connected" object is the start state.
//
// {
//   "interface": "replay0", "power": true, "mode": 1,
//   "networks": {"office-1": {"ssid": "Office", "bssid": "aa:bb:cc:00:00:01", "channel": 6, ...}},
//   "bands": [1, 2], "remembered": ["Home"],          (channel bands: 1 2.4, 2 5, 3 6 GHz)
//   "connected": {"ssid": "Home", "bssid": "aa:bb:cc:00:00:01", "txRate": 144.4},
//   "credentials": [{"ssid": "Home", "class": "personal", "domain": "user", "connection": "Home"}],
//   "scans": [[{"ssid": "Home", "bssid": "aa:bb:cc:00:00:01", "channel": 6, "band": 0, "width": 20,
//               "rssi": -48, "noise": -92, "capability": 17, "ies": "<hex>",
//               "security": [4], "phy": [3, 4], "frequency": 2437}],
//             [{"ref": "office-1", "rssi": -51}],
//             {"error": {"domain": "...", "code": -3931, "message": "Busy"}},
//             {"power": false, "seconds": 40}]
// }
//
// An SSID that is not UTF-8 is recorded as "ssidHex" (its bytes in hexadecimal), which wins over
// "ssid". A scan is a list of networks (or {"networks": [...]}); an entry with "ref" starts from the
// named network of "networks" and overrides its fields, so that a long recording stays small.
// {"error": ...} makes that scan fail with the error; {"power": false, "seconds": n} switches the
// radio off for n seconds (that scan and every scan until then fail, and powerOn() says NO).
class BriskenReplayWiFiBackend : public BriskenWiFiBackend {
public:
    // nullptr when the file is missing, unreadable, not such a recording or without scans; the
    // error (and standard error) then names the file and its fault.
    static std::unique_ptr<BriskenReplayWiFiBackend> fromFile(const QString& path, BriskenError* error = nullptr);
    explicit BriskenReplayWiFiBackend(const QJsonObject& recording);

    QString interfaceName() const override;
    bool powerOn() const override;
    int interfaceMode() const override;
    std::optional<QString> ssid() const override;
    std::optional<QString> bssid() const override;
    double transmitRate() const override;
    QList<int> supportedChannelBands() const override;
    QStringList rememberedNetworkSSIDs() const override;
    std::optional<QList<WSScanEntry>> scan(const std::optional<QByteArray>& ssid, bool includeHidden,
                                           BriskenError* error) override;
    bool associate(const WSScanEntry& network, const CWNetworkConnectProfile& profile, BriskenError* error) override;
    bool associateEnterprise(const WSScanEntry& network, const CWNetworkConnectProfile& profile,
                             BriskenError* error) override;
    void disassociate() override;
    std::optional<BriskenSavedCredential> findWiFiPassword(const QByteArray& ssid, BriskenSecurityClass cls,
                                                           BriskenCredentialDomain domain) override;
    std::optional<QString> copyEAPIdentity(const QByteArray& ssid, BriskenCredentialDomain domain) override;
    std::optional<BriskenSavedCredential> findEAPUsernameAndPassword(const QByteArray& ssid,
                                                                     BriskenCredentialDomain domain) override;
    std::optional<QString> ipv4AddressForInterface(const QString& name) const override;

    // The clock a radio switched off for a while is timed by: the steady clock unless a test sets
    // its own.
    using Clock = std::function<std::chrono::steady_clock::time_point()>;
    void setClock(Clock clock);

    // Turns one recorded network into a scan entry.
    static WSScanEntry entryFromJson(const QJsonObject& object);

private:
    bool join(const WSScanEntry& network, const CWNetworkConnectProfile& profile, BriskenError* error);
    std::optional<QJsonObject> credential(const QByteArray& ssid, const QString& cls, BriskenCredentialDomain domain) const;

    // One recorded scan: its networks, a failure, or the radio switched off for a while.
    struct RecordedScan {
        enum Kind { Networks, Failure, PowerOff };
        Kind kind = Networks;
        QList<WSScanEntry> entries;
        BriskenError error;
        double offSeconds = 0;
    };
    bool powerOnLocked() const;

    mutable std::mutex mutex_;
    QJsonObject recording_;
    QList<RecordedScan> scans_;
    std::chrono::steady_clock::time_point now() const;

    Clock clock_;
    std::chrono::steady_clock::time_point radioOffUntil_{};
    qsizetype nextScan_ = 0;
    std::optional<QString> ssid_;
    std::optional<QString> bssid_;
    double txRate_ = 0.0;
};
