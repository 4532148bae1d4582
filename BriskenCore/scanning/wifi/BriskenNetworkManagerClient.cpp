/*
 * Drives NetworkManager over the system D-Bus with blocking calls. connect() comes first: it
 * checks that the service is there and registers the nested settings map that reading and adding
 * connections depend on. Scans, joins and disconnects first resolve the interface name to a device
 * object path, then call a method on a proxy built for that one call, so nothing is cached between
 * calls. A scan or join is only started by its D-Bus reply; its end is found by polling a device
 * property every 100 ms, with a check for thread cancellation.
 */
#include "BriskenNetworkManagerClient.h"

#include "BriskenLocalization.h"
#include "CWInterfaceWraper.h"
#include "wifi/BriskenThreadCancellation.h"

#include <QDBusArgument>
#include <QDBusConnection>
#include <QDBusConnectionInterface>
#include <QDBusInterface>
#include <QDBusMetaType>
#include <QDBusObjectPath>
#include <QDBusReply>
#include <QThread>
#include <QVariantMap>

#include <cstdio>

using NMSettings = QMap<QString, QVariantMap>;
Q_DECLARE_METATYPE(NMSettings)

namespace {

const QString kService = QStringLiteral("org.freedesktop.NetworkManager");
const QString kPath = QStringLiteral("/org/freedesktop/NetworkManager");
const QString kSettingsPath = QStringLiteral("/org/freedesktop/NetworkManager/Settings");
const QString kDeviceIface = QStringLiteral("org.freedesktop.NetworkManager.Device");
const QString kWirelessIface = QStringLiteral("org.freedesktop.NetworkManager.Device.Wireless");

// Qt cannot marshal or read the nested map (D-Bus signature a{sa{sv}}) until its type is
// registered. The local static runs the lambda once, even when several threads connect at the same
// time.
void registerTypes()
{
    static const bool done = [] {
        qDBusRegisterMetaType<NMSettings>();
        return true;
    }();
    (void)done;
}

// An empty value means that the connection has no security section, hence Open. The prefix test
// also catches variants such as "wpa-eap-suite-b-192". Whatever is left, for example "wpa-psk" or
// "sae", counts as Personal.
BriskenSecurityClass classForKeyManagement(const QString& keyMgmt)
{
    if (keyMgmt.startsWith(QLatin1String("wpa-eap")) || keyMgmt == QLatin1String("ieee8021x"))
        return BriskenSecurityClass::Enterprise;
    if (keyMgmt.isEmpty() || keyMgmt == QLatin1String("owe"))
        return BriskenSecurityClass::Open;
    return BriskenSecurityClass::Personal;
}

// Access denial gets its own code so that callers can tell a refused request from other failures,
// which share -3900. The text reads like "RequestScan: <service message>".
void setDBusError(BriskenError* error, const QDBusError& dbusError, const char* what)
{
    // D-Bus messages of the service never carry a secret; they name the failing step.
    BriskenError::set(error, kBriskenWiFiErrorDomain,
                      dbusError.type() == QDBusError::AccessDenied ? kBriskenWiFiErrorNotPermitted : -3900,
                      QStringLiteral("%1: %2").arg(QLatin1String(what), dbusError.message()));
}

} // namespace

std::optional<BriskenNetworkManagerClient> BriskenNetworkManagerClient::connect()
{
    QDBusConnection bus = QDBusConnection::systemBus();
    if (!bus.isConnected() || !bus.interface())
        return std::nullopt;
    // This looks at the present moment only; a service that stops later shows up as failing calls
    // on the client, not here.
    if (!bus.interface()->isServiceRegistered(kService).value())
        return std::nullopt;
    // Has to happen before a client exists, because savedWiFiConnections and addAndActivate pass
    // NMSettings through D-Bus.
    registerTypes();
    return BriskenNetworkManagerClient();
}

// Asks the service on each call, so a device that came back under another object path is still
// found.
std::optional<QString> BriskenNetworkManagerClient::devicePath(const QString& interfaceName, BriskenError* error) const
{
    QDBusInterface nm(kService, kPath, kService, QDBusConnection::systemBus());
    const QDBusReply<QDBusObjectPath> reply = nm.call(QStringLiteral("GetDeviceByIpIface"), interfaceName);
    if (!reply.isValid()) {
        setDBusError(error, reply.error(), "GetDeviceByIpIface");
        return std::nullopt;
    }
    return reply.value().path();
}

bool BriskenNetworkManagerClient::requestScan(const QString& interfaceName, const std::optional<QByteArray>& ssid,
                                              BriskenError* error) const
{
    const std::optional<QString> device = devicePath(interfaceName, error);
    if (!device)
        return false;
    QDBusInterface wireless(kService, *device, kWirelessIface, QDBusConnection::systemBus());
    QVariantMap options;
    // The service expects a list of byte arrays, so a single SSID is wrapped in a list. Without
    // one the options stay empty and the scan is a general one.
    if (ssid)
        options.insert(QStringLiteral("ssids"), QVariant::fromValue(QList<QByteArray>{*ssid}));
    // Read before the request: if it were read afterwards, a quick scan could already have moved
    // the value, and the loop would wait out its full 15 seconds (150 rounds of 100 ms).
    const qint64 before = wireless.property("LastScan").toLongLong();
    const QDBusMessage reply = wireless.call(QStringLiteral("RequestScan"), options);
    if (reply.type() == QDBusMessage::ErrorMessage) {
        setDBusError(error, QDBusError(reply), "RequestScan");
        return false;
    }
    // The results are ready when the device's last-scan time moves; a scan takes a few seconds.
    for (int i = 0; i < 150; ++i) {
        if (briskenCurrentThreadCancelled())
            break;
        QThread::msleep(100);
        if (wireless.property("LastScan").toLongLong() != before)
            break;
    }
    // Also reached after a timeout or a cancellation. True means that the service accepted the
    // request, not that new results have arrived.
    return true;
}

// Makes one call for the list and one more per connection. A failed list call gives an empty
// result, which callers cannot tell from having no saved networks.
QList<BriskenNetworkManagerClient::SavedConnection> BriskenNetworkManagerClient::savedWiFiConnections() const
{
    QList<SavedConnection> result;
    QDBusInterface settings(kService, kSettingsPath, QStringLiteral("org.freedesktop.NetworkManager.Settings"),
                            QDBusConnection::systemBus());
    const QDBusReply<QList<QDBusObjectPath>> paths = settings.call(QStringLiteral("ListConnections"));
    if (!paths.isValid())
        return result;
    for (const QDBusObjectPath& path : paths.value()) {
        QDBusInterface connection(kService, path.path(), QStringLiteral("org.freedesktop.NetworkManager.Settings.Connection"),
                                  QDBusConnection::systemBus());
        const QDBusMessage reply = connection.call(QStringLiteral("GetSettings"));
        // A connection can vanish between the two calls or be unreadable for this user; it is
        // skipped and the others are still returned.
        if (reply.type() != QDBusMessage::ReplyMessage || reply.arguments().isEmpty())
            continue;
        const NMSettings s = qdbus_cast<NMSettings>(reply.arguments().at(0));
        const QVariantMap wifi = s.value(QStringLiteral("802-11-wireless"));
        // Wired, VPN and other connections have no such section, and value() then yields an empty
        // map.
        if (wifi.isEmpty())
            continue;
        SavedConnection saved;
        saved.path = path.path();
        saved.ssid = wifi.value(QStringLiteral("ssid")).toByteArray();
        // A missing security section gives an empty map and then an empty string, which
        // classForKeyManagement turns into Open.
        saved.securityClass = classForKeyManagement(
            s.value(QStringLiteral("802-11-wireless-security")).value(QStringLiteral("key-mgmt")).toString());
        saved.systemWide = s.value(QStringLiteral("connection")).value(QStringLiteral("permissions")).toStringList().isEmpty();
        const QVariant identity = s.value(QStringLiteral("802-1x")).value(QStringLiteral("identity"));
        // Without the key the field stays nullopt, so "no user name stored" differs from an empty
        // one.
        if (identity.isValid())
            saved.eapIdentity = identity.toString();
        result << saved;
    }
    return result;
}

// Polls for at most about 30 seconds (300 rounds of 100 ms). An unreadable property converts to 0,
// which matches no tested state, so polling goes on.
bool BriskenNetworkManagerClient::waitUntilActivated(const QString& device, BriskenError* error) const
{
    QDBusInterface dev(kService, device, kDeviceIface, QDBusConnection::systemBus());
    // Device states: 100 activated, 120 failed, 30 disconnected after an attempt.
    for (int i = 0; i < 300; ++i) {
        const uint state = dev.property("State").toUInt();
        if (state == 100)
            return true;
        // State 30 is ignored for the first 21 polls, about two seconds, because the device may
        // still show it from before the attempt; otherwise a join could be reported as failed
        // before it began.
        if (state == 120 || (i > 20 && state == 30)) {
            BriskenError::set(error, kBriskenWiFiErrorDomain, -3905, localized("WIFI_JOIN_NOT_ACTIVATED_ERROR", "The connection could not be activated"));
            return false;
        }
        // Checked after the state, so a connection that is already up counts as success. A
        // cancelled wait ends with the timed-out error below.
        if (briskenCurrentThreadCancelled())
            break;
        QThread::msleep(100);
    }
    BriskenError::set(error, kBriskenWiFiErrorDomain, -3905, localized("WIFI_JOIN_TIMED_OUT_ERROR", "The connection was not activated in time"));
    return false;
}

QString BriskenNetworkManagerClient::accessPointPath(const QString& device, const QString& bssid) const
{
    QDBusInterface wireless(kService, device, kWirelessIface, QDBusConnection::systemBus());
    const QDBusReply<QList<QDBusObjectPath>> points = wireless.call(QStringLiteral("GetAllAccessPoints"));
    if (points.isValid()) {
        for (const QDBusObjectPath& point : points.value()) {
            QDBusInterface ap(kService, point.path(), QStringLiteral("org.freedesktop.NetworkManager.AccessPoint"),
                              QDBusConnection::systemBus());
            // Case is ignored because the parser writes BSSIDs in lower-case hex while the service
            // may answer in upper case.
            if (ap.property("HwAddress").toString().compare(bssid, Qt::CaseInsensitive) == 0)
                return point.path();
        }
    }
    return QStringLiteral("/");
}

bool BriskenNetworkManagerClient::activate(const QString& connectionPath, const QString& interfaceName,
                                           const QString& bssid, BriskenError* error) const
{
    const std::optional<QString> device = devicePath(interfaceName, error);
    if (!device)
        return false;
    QDBusInterface nm(kService, kPath, kService, QDBusConnection::systemBus());
    // The arguments are wrapped as object paths because D-Bus tells them apart from strings; plain
    // QStrings would not match the method's signature.
    const QDBusMessage reply = nm.call(QStringLiteral("ActivateConnection"), QVariant::fromValue(QDBusObjectPath(connectionPath)),
                                       QVariant::fromValue(QDBusObjectPath(*device)),
                                       QVariant::fromValue(QDBusObjectPath(accessPointPath(*device, bssid))));
    if (reply.type() == QDBusMessage::ErrorMessage) {
        setDBusError(error, QDBusError(reply), "ActivateConnection");
        return false;
    }
    // The reply above only says that the attempt has started; the outcome shows in the device
    // state.
    return waitUntilActivated(*device, error);
}

bool BriskenNetworkManagerClient::addAndActivate(const QByteArray& ssid, const QString& bssid, BriskenSecurityClass cls,
                                                 const std::optional<QString>& password, const QString& interfaceName,
                                                 BriskenError* error) const
{
    const std::optional<QString> device = devicePath(interfaceName, error);
    if (!device)
        return false;
    NMSettings settings;
    QVariantMap wifi;
    // Stays a byte array, since an SSID need not be valid text.
    wifi.insert(QStringLiteral("ssid"), ssid);
    settings.insert(QStringLiteral("802-11-wireless"), wifi);
    if (cls == BriskenSecurityClass::Personal) {
        QVariantMap security;
        security.insert(QStringLiteral("key-mgmt"), QStringLiteral("wpa-psk"));
        // Without a password the section still names wpa-psk, but no psk key is sent.
        if (password)
            security.insert(QStringLiteral("psk"), *password);
        settings.insert(QStringLiteral("802-11-wireless-security"), security);
    }
    QVariantMap options;
    options.insert(QStringLiteral("persist"), QStringLiteral("volatile"));
    QDBusInterface nm(kService, kPath, kService, QDBusConnection::systemBus());
    // The variant ending in 2 is the one that takes an options map, which the persist setting
    // needs. The settings are partial; the service fills in the rest from the device and access
    // point.
    const QDBusMessage reply = nm.call(QStringLiteral("AddAndActivateConnection2"), QVariant::fromValue(settings),
                                       QVariant::fromValue(QDBusObjectPath(*device)),
                                       QVariant::fromValue(QDBusObjectPath(accessPointPath(*device, bssid))), options);
    if (reply.type() == QDBusMessage::ErrorMessage) {
        setDBusError(error, QDBusError(reply), "AddAndActivateConnection2");
        return false;
    }
    return waitUntilActivated(*device, error);
}

// Best effort: an unknown device ends it silently, and a refused call is only written to stderr.
void BriskenNetworkManagerClient::disconnect(const QString& interfaceName) const
{
    const std::optional<QString> device = devicePath(interfaceName, nullptr);
    if (!device)
        return;
    QDBusInterface dev(kService, *device, kDeviceIface, QDBusConnection::systemBus());
    const QDBusMessage reply = dev.call(QStringLiteral("Disconnect"));
    if (reply.type() == QDBusMessage::ErrorMessage)
        std::fprintf(stderr, "BriskenNetworkManagerClient::disconnect: %s\n", qPrintable(reply.errorMessage()));
}
