#pragma once

#include "BriskenWiFiBackend.h"
#include "wifi/BriskenNetworkManagerClient.h"

#include <QByteArray>
#include <QStringList>
#include <mutex>
#include <optional>

struct nl_sock;

// The system's wireless interface: scan results, noise and link facts straight from the kernel
// (nl80211); scan requests through the network service when it runs (no root needed), else a
// kernel scan trigger when the process may; joins and saved connections through the service.
class BriskenNl80211WiFiBackend : public BriskenWiFiBackend {
public:
    struct InterfaceInfo {
        int ifindex = 0;
        int wiphy = -1;
        int iftype = 0;
        QString name;
    };
    // The wireless interfaces the kernel knows.
    static QList<InterfaceInfo> wirelessInterfaces();
    // nullptr when there is no such wireless interface (or none at all).
    static std::unique_ptr<BriskenNl80211WiFiBackend> open(const std::optional<QString>& name);
    ~BriskenNl80211WiFiBackend() override;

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

private:
    explicit BriskenNl80211WiFiBackend(const InterfaceInfo& info);
    // The kernel's current scan results with survey noise; `current` receives the BSS the
    // interface is joined to.
    std::optional<QList<WSScanEntry>> dumpScan(BriskenError* error, std::optional<WSScanEntry>* current) const;
    bool triggerKernelScan(const std::optional<QByteArray>& ssid, BriskenError* error) const;
    std::optional<BriskenNetworkManagerClient::SavedConnection> savedConnection(const QByteArray& ssid,
                                                                                BriskenSecurityClass cls,
                                                                                BriskenCredentialDomain domain) const;

    InterfaceInfo info_;
    std::optional<BriskenNetworkManagerClient> nm_;
    mutable std::mutex mutex_;
};
