#pragma once

#include "BriskenError.h"
#include "CWNetworkConnectProfile.h"

#include <QByteArray>
#include <QList>
#include <QString>

#include <optional>

// The parts of the system's network service (NetworkManager, on the system bus) that Wi-Fi work
// needs without root: asking a device to scan, the saved Wi-Fi connections, and joining through
// a saved connection or a new one that lasts only while it is active. Saved secrets are never
// asked for: joins go by reference and the service supplies its own secrets.
class BriskenNetworkManagerClient {
public:
    struct SavedConnection {
        QString path;
        QByteArray ssid;
        BriskenSecurityClass securityClass = BriskenSecurityClass::Open;
        bool systemWide = true;      // no user permission list: visible to every user
        std::optional<QString> eapIdentity; // 802.1X user name (not a secret)
    };

    // nullopt when the service is not running.
    static std::optional<BriskenNetworkManagerClient> connect();

    bool requestScan(const QString& interfaceName, const std::optional<QByteArray>& ssid, BriskenError* error) const;
    QList<SavedConnection> savedWiFiConnections() const;
    // Activates a saved connection on the interface, at the access point with the BSSID, and waits until it is up (or failed, or the
    // thread is cancelled).
    bool activate(const QString& connectionPath, const QString& interfaceName, const QString& bssid,
                  BriskenError* error) const;
    // Joins with a password the user typed; the connection is volatile: the service forgets it
    // once it goes down.
    bool addAndActivate(const QByteArray& ssid, const QString& bssid, BriskenSecurityClass cls,
                        const std::optional<QString>& password, const QString& interfaceName,
                        BriskenError* error) const;
    void disconnect(const QString& interfaceName) const;

private:
    BriskenNetworkManagerClient() = default;
    std::optional<QString> devicePath(const QString& interfaceName, BriskenError* error) const;
    bool waitUntilActivated(const QString& device, BriskenError* error) const;
    // The service's object of the access point with this BSSID, so that a join goes to that
    // access point and not to another one of the same name; "/" (any) when it is not listed.
    QString accessPointPath(const QString& device, const QString& bssid) const;
};
