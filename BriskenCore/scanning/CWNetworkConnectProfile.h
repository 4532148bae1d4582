#pragma once

#include <QList>
#include <QString>
#include <QtGlobal>

#include <optional>

// Where stored Wi-Fi credentials are looked for: the user's own saved connections first, then
// the system-wide ones.
enum class BriskenCredentialDomain { User = 1, System = 2 };

// How a network authenticates. Saved credentials fit only a network of the same class, so a
// personal password is never offered to an 802.1X network of the same name, nor the other way.
enum class BriskenSecurityClass { Open = 0, Personal = 1, Enterprise = 2 };

// The class of a network from its security-mode codes: any 802.1X code (WPA/WPA2 Enterprise,
// their mixed and generic forms, WPA3 Enterprise) makes it Enterprise; any other code that asks
// for credentials Personal (Enhanced Open asks for none and is Open).
BriskenSecurityClass securityClassForModes(const QList<qint64>& securityModes);

// The credentials of one network. On Linux the identity is the reference to a saved connection
// of the system (joined by reference, its secrets never read); the password is only ever one
// that the user typed for this run.
class CWNetworkConnectProfile {
public:
    CWNetworkConnectProfile() = default;
    CWNetworkConnectProfile(std::optional<QString> username, std::optional<QString> password,
                            std::optional<QString> identity)
        : username_(std::move(username)), password_(std::move(password)), identity_(std::move(identity))
    {
    }

    const std::optional<QString>& username() const { return username_; }
    void setUsername(std::optional<QString> v) { username_ = std::move(v); }
    const std::optional<QString>& password() const { return password_; }
    void setPassword(std::optional<QString> v) { password_ = std::move(v); }
    const std::optional<QString>& identity() const { return identity_; }
    void setIdentity(std::optional<QString> v) { identity_ = std::move(v); }

private:
    std::optional<QString> username_;
    std::optional<QString> password_;
    std::optional<QString> identity_;
};
