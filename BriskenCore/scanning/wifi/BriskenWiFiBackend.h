#pragma once

#include "BriskenError.h"
#include "CWNetworkConnectProfile.h"
#include "WSScanEntry.h"

#include <QByteArray>
#include <QList>
#include <QString>
#include <QStringList>

#include <optional>

// What a credential look-up found. The program never reads stored secrets back: a saved
// connection is named by `savedConnection` and joined by reference; `password` is only set by
// backends that hold a password the user gave them (the replay backend, tests).
struct BriskenSavedCredential {
    std::optional<QString> username;
    std::optional<QString> password;
    std::optional<QString> savedConnection;
};

// One Wi-Fi interface as the wrapper sees it. Three implementations: nl80211 (scan results and
// link facts), NetworkManager (scan requests, joins, saved connections), and a replay of
// recorded scans for machines without Wi-Fi.
class BriskenWiFiBackend {
public:
    virtual ~BriskenWiFiBackend() = default;

    virtual QString interfaceName() const = 0;
    virtual bool powerOn() const = 0;
    // 3 means the machine is itself the access point on this interface.
    virtual int interfaceMode() const = 0;
    virtual std::optional<QString> ssid() const = 0;
    virtual std::optional<QString> bssid() const = 0;
    virtual double transmitRate() const = 0;
    // The channel band of each supported channel, in channel order, in the interface's own
    // numbering: 1 for 2.4 GHz, 2 for 5 GHz, 3 for 6 GHz (not the 0-based band codes of records).
    virtual QList<int> supportedChannelBands() const = 0;
    virtual QStringList rememberedNetworkSSIDs() const = 0;

    // Which scans the interface offers: the one that includes hidden networks, the older one.
    virtual bool supportsHiddenScan() const { return true; }
    virtual bool supportsPlainScan() const { return true; }
    // A scan for one SSID (raw bytes) or for all (nullopt). On failure the error is filled and
    // nullopt answered.
    virtual std::optional<QList<WSScanEntry>> scan(const std::optional<QByteArray>& ssid, bool includeHidden,
                                                   BriskenError* error) = 0;

    // Joins. A profile's identity is the backend's reference to a saved connection.
    virtual bool associate(const WSScanEntry& network, const CWNetworkConnectProfile& profile, BriskenError* error) = 0;
    virtual bool associateEnterprise(const WSScanEntry& network, const CWNetworkConnectProfile& profile,
                                     BriskenError* error) = 0;
    virtual void disassociate() = 0;

    // Stored credentials, by SSID bytes, security class and domain. Each answers nullopt when
    // nothing fits or access was refused; the two are not told apart.
    virtual std::optional<BriskenSavedCredential> findWiFiPassword(const QByteArray& ssid, BriskenSecurityClass cls,
                                                                   BriskenCredentialDomain domain) = 0;
    virtual std::optional<QString> copyEAPIdentity(const QByteArray& ssid, BriskenCredentialDomain domain) = 0;
    virtual std::optional<BriskenSavedCredential> findEAPUsernameAndPassword(const QByteArray& ssid,
                                                                             BriskenCredentialDomain domain) = 0;

    // The IPv4 address of a named interface, dotted; nullopt when it has none. Overridden by
    // tests; the real one lists the system's interface addresses.
    virtual std::optional<QString> ipv4AddressForInterface(const QString& name) const;
};
