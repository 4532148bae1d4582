/*
 * Wraps a Wi-Fi backend to scan, to join networks and to explain scan failures to the user. Each
 * object owns one backend, made by the installed factory or by the default one. Scans first wait
 * on a time stamp shared by the whole process, and a successful scan renews it, so one thread's
 * scan delays the others. Joining takes stored credentials first, falls back on freshly read ones
 * and stores those only once they have worked. The factory and the clock can be replaced and are
 * guarded by one mutex, while the stamp and the factory counter are atomic.
 */
#include "CWInterfaceWraper.h"

#include "BriskenLocalization.h"
#include "BriskenWiFi.h"
#include "CWNetworkProfileStorage.h"
#include "WSNetwork.h"
#include "wifi/BriskenThreadCancellation.h"
#include "wifi/BriskenWiFiBackendFactory.h"

#include <QThread>

#include <atomic>
#include <cstdio>
#include <limits>
#include <mutex>

using namespace std::chrono;

namespace {

// The lowest value stands for "no scan yet", because 0 would be a valid time, the epoch.
constexpr qint64 kNoStamp = std::numeric_limits<qint64>::min();
constexpr milliseconds kScanSpacing{10000};

// One stamp for the whole process: every scanning thread shares the pacing.
std::atomic<qint64> gLastScanStampMs{kNoStamp};

// Guards the clock and the factory below. It is not recursive.
std::mutex gHooksMutex;
CWInterfaceWraper::Clock gClock;
CWInterfaceWraper::BackendFactory gFactory;
std::atomic<quint64> gFactoryGeneration{0};

system_clock::time_point now()
{
    // The clock runs with the mutex held, so a replacement clock must not call the setters or
    // initWithName(): that would deadlock.
    std::lock_guard lock(gHooksMutex);
    return gClock ? gClock() : system_clock::now();
}

qint64 toMs(system_clock::time_point t)
{
    return duration_cast<milliseconds>(t.time_since_epoch()).count();
}

bool spacedEnough(qint64 stampMs)
{
    // With the stamp at 100000 ms, 108000 is too early and 110000 is enough. The absolute value
    // also limits the effect of a clock set back by an hour: the distance is then 3600000, and
    // scanning goes on at once.
    const qint64 distance = toMs(now()) - stampMs;
    return (distance < 0 ? -distance : distance) >= kScanSpacing.count();
}

} // namespace

// Takes ownership of the backend, which must not be null: the methods use it unchecked.
// initWithName() returns a null pointer instead of building an object without one.
CWInterfaceWraper::CWInterfaceWraper(std::unique_ptr<BriskenWiFiBackend> backend)
    : interface_(std::move(backend))
{
}

std::shared_ptr<CWInterfaceWraper> CWInterfaceWraper::currentInterface()
{
    return initWithName(std::nullopt);
}

std::shared_ptr<CWInterfaceWraper> CWInterfaceWraper::initWithName(const std::optional<QString>& name)
{
    // The factory is copied under the lock and called outside it, so that a slow factory holds up
    // nobody and may itself use the functions that take this mutex.
    BackendFactory factory;
    {
        std::lock_guard lock(gHooksMutex);
        factory = gFactory;
    }
    std::unique_ptr<BriskenWiFiBackend> backend = factory ? factory(name) : makeDefaultWiFiBackend(name);
    if (!backend)
        return nullptr;
    return std::make_shared<CWInterfaceWraper>(std::move(backend));
}

void CWInterfaceWraper::setBackendFactory(BackendFactory factory)
{
    std::lock_guard lock(gHooksMutex);
    gFactory = std::move(factory);
    // Counts every call, also one with an empty function, which brings the default backend back. A
    // holder of an older object can compare backendGeneration() to learn that the factory was set
    // since.
    ++gFactoryGeneration;
}

quint64 CWInterfaceWraper::backendGeneration()
{
    return gFactoryGeneration.load();
}

void CWInterfaceWraper::setClockForTesting(Clock clock)
{
    std::lock_guard lock(gHooksMutex);
    gClock = std::move(clock);
}

void CWInterfaceWraper::setLastSuccessfulScanTimeForTesting(std::optional<system_clock::time_point> when)
{
    // Without a time the stamp is cleared, and the next scan starts without waiting.
    gLastScanStampMs.store(when ? toMs(*when) : kNoStamp);
}

std::optional<system_clock::time_point> CWInterfaceWraper::lastSuccessfulScanTime()
{
    const qint64 stamp = gLastScanStampMs.load();
    if (stamp == kNoStamp)
        return std::nullopt;
    return system_clock::time_point(milliseconds(stamp));
}

// Returns true once a scan may start and false when the thread was cancelled during the wait.
// Cancellation is looked at only while waiting.
bool CWInterfaceWraper::waitTimeoutFromLastScan()
{
    const qint64 stamp = gLastScanStampMs.load();
    if (stamp == kNoStamp || spacedEnough(stamp))
        return true;
    // The distance is absolute: a stamp in the future (clock set back) holds scans back too.
    for (;;) {
        if (briskenCurrentThreadCancelled())
            return false;
        QThread::msleep(10);
        // The stamp is read anew in each round, because another thread may have finished a scan
        // meanwhile; the wait then runs from that scan.
        if (spacedEnough(gLastScanStampMs.load()))
            return true;
    }
}

std::optional<QList<WSScanEntry>> CWInterfaceWraper::scanNetworksSetError(BriskenError* error)
{
    return scanForNetworksWithName(std::nullopt, error);
}

std::optional<QList<WSScanEntry>> CWInterfaceWraper::scanForNetworksWithName(const std::optional<QByteArray>& ssid,
                                                                             BriskenError* error)
{
    // A cancelled wait is reported under its own code, so the caller can tell it from a failed
    // scan. The stamp is untouched.
    if (!waitTimeoutFromLastScan()) {
        BriskenError::set(error, kBriskenErrorDomain, kBriskenScanCancelledCode, QString());
        return std::nullopt;
    }
    // Success is judged by the error slot staying empty; a local slot stands in when the caller
    // gave none, so that the judgement does not depend on it.
    BriskenError local;
    // The caller's error must be empty on entry: an old one left in it would make a good scan
    // count as failed.
    BriskenError* slot = error ? error : &local;
    std::optional<QList<WSScanEntry>> result;
    // A scan that includes hidden networks is preferred; the plain one is used only where the
    // backend lacks the other.
    if (interface_->supportsHiddenScan())
        result = interface_->scan(ssid, true, slot);
    else if (interface_->supportsPlainScan())
        result = interface_->scan(ssid, false, slot);
    else
        return std::nullopt;
    // Stamped after the scan returns, so the ten seconds run from its end. A failed scan leaves
    // the stamp alone and does not delay a retry.
    if (slot->isNull())
        gLastScanStampMs.store(toMs(now()));
    return result;
}

std::optional<BriskenAlertRequest> CWInterfaceWraper::scanErrorAlertFromError(const BriskenError* error)
{
    // The shared pointer keeps the interface alive while the other overload works with the bare
    // pointer. It is null when no backend could be made.
    const std::shared_ptr<CWInterfaceWraper> iface = currentInterface();
    return scanErrorAlertFromError(error, iface.get());
}

// The state of the adapter is judged before the error: one that is off or shares its connection
// gets that explanation whatever the error says. Only then do the error's domain and code choose
// the text.
std::optional<BriskenAlertRequest> CWInterfaceWraper::scanErrorAlertFromError(const BriskenError* error,
                                                                              const CWInterfaceWraper* iface)
{
    const QString failed = localized("SCANING_ERROR_TITLE", "Scanning failed");
    const QString whileScanning = localized("ERROR_WHILE_SCANING", "An error occurred while scanning");
    const QString off = localized("AIRPORT_POWER_OFF_ERROR_STR", "AirPort is turned off.\nTurn it on and try again");
    const QString sharing = localized("AIRPORT_HOST_AP_MODE_ERROR_STR",
                                 "Internet Sharing is enabled from WiFi to other computers. Brisken cannot access "
                                 "your AirPort adapter in this case. Turn Internet Sharing off in System Preferences "
                                 "and try again.");
    const QString unknown = localized("UNKNOWN_ERROR_SAVING_PROJECT", "Unknown error");
    const QString nl = QStringLiteral("\n");

    BriskenAlertRequest alert;
    alert.style = BriskenAlertStyle::Warning;
    alert.buttons = {localized("msg002", "Try again"), localized("Reporter_Button_Cancel", "Cancel")};
    // Style and buttons are already set on the captured alert, so the cases differ only in their
    // two texts.
    auto make = [&](const QString& message, const QString& informative) {
        alert.messageText = message;
        alert.informativeText = informative;
        return std::optional<BriskenAlertRequest>(alert);
    };

    const bool permissionOrUnsupported = error && error->domain == kBriskenWiFiErrorDomain
        && (error->code == kBriskenWiFiErrorNotPermitted || error->code == kBriskenWiFiErrorNotSupported);
    // Without any Wi-Fi interface such an error explains itself: no alert.
    if (!iface && permissionOrUnsupported)
        return std::nullopt;

    // A missing interface counts as not powered. Past the next check the interface is therefore
    // known to exist.
    const bool powered = iface && iface->power();
    const bool hostAP = iface && iface->interfaceMode() == 3;
    if (!powered)
        return make(failed, whileScanning + nl + off);
    if (hostAP)
        return make(failed, whileScanning + nl + sharing);

    if (error && error->domain == kBriskenWiFiErrorDomain) {
        if (permissionOrUnsupported) {
            // The backend is asked again, so an adapter switched off since the first reading still
            // gets the matching text.
            if (!iface->power())
                return make(failed, whileScanning + nl + off);
            if (iface->interfaceMode() == 3)
                return make(failed, whileScanning + nl + sharing);
            return make(whileScanning, errorStringFromError(*error));
        }
        return make(failed, whileScanning + nl + errorStringFromError(*error));
    }
    if (!error || error->isNull())
        return make(whileScanning, failed + nl + unknown);
    // All four values go into one arg() call, which keeps a percent sign inside the error message
    // from being taken for a placeholder.
    return make(whileScanning, QStringLiteral("%1\n%2\n%3\n%4")
                                   .arg(failed, error->domain, QString::number(error->code), error->message));
}

bool CWInterfaceWraper::associateToNetwork(const WSScanEntry& network, BriskenError* error)
{
    return newAssociateToNetwork(network, error);
}

bool CWInterfaceWraper::newAssociateToNetwork(const WSScanEntry& network, BriskenError* error)
{
    return joinOnce(network, error, true);
}

// Makes at most two attempts. If a stored password was changed, the first fails, the entry is
// dropped and the second call, with allowRetry false, reads the credentials afresh. Fresh
// credentials that fail are not tried again.
bool CWInterfaceWraper::joinOnce(const WSScanEntry& network, BriskenError* error, bool allowRetry)
{
    const WSCodeList modes = WSNetwork::secModesOfNetwotk(network);
    const BriskenSecurityClass cls = securityClassForModes(modes);
    // Stored profiles are keyed by the name as UTF-8 text; a name that is not UTF-8 takes its
    // escaped form, so that two such networks never share one stored profile.
    const QString ssidKey = WSNetwork::ssidNeedsBytes(network.ssid) ? WSNetwork::ssidTextFromBytes(network.ssid)
                                                                    : QString::fromUtf8(network.ssid);
    CWNetworkProfileStorage& storage = CWNetworkProfileStorage::sharedStorage();

    // The security class is part of the key, so an open and a protected network of the same name
    // keep separate profiles.
    std::optional<CWNetworkConnectProfile> profile = storage.storedProfileForSSID(ssidKey, cls);
    // Noted before the profile is filled in below; afterwards a stored and a fresh one could not
    // be told apart.
    const bool kept = profile.has_value();
    if (!profile) {
        profile = storage.profileForNetwork(network.ssid, modes, *interface_);
        // An open network needs no credentials: joining it must not depend on a stored entry.
        if (!profile && cls == BriskenSecurityClass::Open)
            profile = CWNetworkConnectProfile();
        // Without credentials nothing is attempted, and this function leaves the error as it was.
        if (!profile)
            return false;
    }

    const bool ok = cls == BriskenSecurityClass::Enterprise ? interface_->associateEnterprise(network, *profile, error)
                                                            : interface_->associate(network, *profile, error);
    if (kept && !ok) {
        // The kept credentials no longer work (changed password): forget them and read afresh.
        storage.storeProfile(std::nullopt, ssidKey, cls);
        if (allowRetry)
            return joinOnce(network, error, false);
        return false;
    }
    // Stored only after a successful join, so a mistyped password is never kept. A profile that
    // came from the store is not written again.
    if (!kept && ok)
        storage.storeProfile(profile, ssidKey, cls);
    return ok;
}

// Polls for an address for about 30 seconds (300 rounds of 100 ms). It returns in the same way on
// success, cancellation and timeout, so the caller has to check the outcome itself.
void CWInterfaceWraper::waitWhileAssociating()
{
    const QString name = interface_->interfaceName();
    for (int i = 0; i < 300; ++i) {
        const std::optional<QString> address = getIPAddressForInterfaceWithName(name);
        if (address) {
            // 169.254 addresses are link-local ones that a host gives itself when no DHCP server
            // answers; they do not count as connected, and the wait goes on.
            if (!address->startsWith(QLatin1String("169.254.")))
                return;
            std::fprintf(stderr, "waitWhileAssociating: %s\n", qPrintable(*address));
        }
        if (briskenCurrentThreadCancelled())
            return;
        QThread::msleep(100);
    }
}

std::optional<QString> CWInterfaceWraper::getIPAddressForInterfaceWithName(const QString& name) const
{
    return interface_->ipv4AddressForInterface(name);
}

void CWInterfaceWraper::disassociate()
{
    interface_->disassociate();
}

// These getters ask the backend on every call and cache nothing, so two calls in a row may differ.
bool CWInterfaceWraper::power() const { return interface_->powerOn(); }
int CWInterfaceWraper::interfaceMode() const { return interface_->interfaceMode(); }
std::optional<QString> CWInterfaceWraper::ssid() const { return interface_->ssid(); }
std::optional<QString> CWInterfaceWraper::bssid() const { return interface_->bssid(); }
double CWInterfaceWraper::txRate() const { return interface_->transmitRate(); }
QString CWInterfaceWraper::interfaceName() const { return interface_->interfaceName(); }

QList<int> CWInterfaceWraper::supportedBands() const
{
    // A backend may list a band several times; each is kept once, in the order of its first
    // appearance.
    QList<int> bands;
    for (int band : interface_->supportedChannelBands()) {
        if (!bands.contains(band))
            bands << band;
    }
    return bands;
}

QStringList CWInterfaceWraper::rememberedNetworksSSIDs() const
{
    QStringList ssids;
    for (const QString& s : interface_->rememberedNetworkSSIDs()) {
        // Empty names are dropped, so the list can be shorter than the backend's.
        if (!s.isEmpty())
            ssids << s;
    }
    return ssids;
}
