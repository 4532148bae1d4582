/*
 * Stands in for the Wi-Fi hardware in tests: a backend that answers from a state object the test
 * fills in, and that writes down the joins, scans and look-ups it receives.
 * ScopedScriptedInterface registers a factory with the interface wrapper, and each backend made by
 * it shares the same state, so settings and counts carry across wrappers. A test sets answers
 * first, runs the code, then reads the records. makeEntry supplies the scan entries that such
 * tests feed in.
 */
#pragma once

#include "CWInterfaceWraper.h"
#include "wifi/BriskenWiFiBackend.h"

#include <QMap>
#include <QPair>

#include <atomic>
#include <deque>
#include <functional>
#include <memory>
#include <mutex>

// A Wi-Fi interface whose answers a test sets, and which records what it was asked. The state
// lives in a shared object so that the test keeps a handle while the wrapper owns the backend.
struct ScriptedWiFiState {
    // Needed because the code under test may call the backend from another thread while the test
    // polls the state. It is not recursive: whoever holds it must not call a backend method that
    // locks it.
    std::mutex mutex;
    QString name = QStringLiteral("wlan-test0");
    bool power = true;
    int mode = 1;
    bool hiddenScan = true;
    bool plainScan = true;
    std::optional<QString> ssid;
    std::optional<QString> bssid;
    double txRate = 0;
    QList<int> channelBands;
    QStringList remembered;

    // Scans: each call takes the next scripted answer (an error when set), else the default list.
    std::deque<std::optional<BriskenError>> scanErrors;
    QList<WSScanEntry> scanList;
    int scanCalls = 0;
    // Stays empty until the first scan, which tells "never scanned" from "scanned without hidden
    // networks".
    std::optional<bool> lastIncludeHidden;

    // Joins: the answer for each BSSID (upper case); absent BSSIDs fail. A hook may decide.
    QMap<QString, bool> joinable;
    // When set, it decides alone and joinable is not consulted.
    std::function<bool(const WSScanEntry&, const CWNetworkConnectProfile&, bool enterprise)> joinHook;
    struct JoinCall {
        QString bssid;
        bool enterprise = false;
        std::optional<QString> password;
        std::optional<QString> identity;
        std::optional<QString> username;
    };
    // One element for each attempt, in order, refused ones included.
    QList<JoinCall> joins;
    int disassociations = 0;

    // Stored credentials: (ssid, domain) -> what a look-up finds, per kind.
    QMap<QPair<QByteArray, int>, BriskenSavedCredential> passwords;
    // Optional restriction: a password with no class here is found for whichever class is asked,
    // one with a class only for that class.
    QMap<QPair<QByteArray, int>, BriskenSecurityClass> passwordClass;
    QMap<QPair<QByteArray, int>, QString> eapIdentities;
    QMap<QPair<QByteArray, int>, BriskenSavedCredential> eapUserPass;
    // Counts password, identity and user name look-ups together, also those that find nothing.
    int lookups = 0;

    // Addresses answered in turn by the address look-up; the last one repeats.
    std::deque<std::optional<QString>> addresses{std::optional<QString>(QStringLiteral("192.168.1.20"))};
    int addressLookups = 0;
};

class ScriptedWiFiBackend : public BriskenWiFiBackend {
public:
    explicit ScriptedWiFiBackend(std::shared_ptr<ScriptedWiFiState> state) : s_(std::move(state)) {}

    QString interfaceName() const override { std::lock_guard l(s_->mutex); return s_->name; }
    bool powerOn() const override { std::lock_guard l(s_->mutex); return s_->power; }
    int interfaceMode() const override { std::lock_guard l(s_->mutex); return s_->mode; }
    std::optional<QString> ssid() const override { std::lock_guard l(s_->mutex); return s_->ssid; }
    std::optional<QString> bssid() const override { std::lock_guard l(s_->mutex); return s_->bssid; }
    double transmitRate() const override { std::lock_guard l(s_->mutex); return s_->txRate; }
    QList<int> supportedChannelBands() const override { std::lock_guard l(s_->mutex); return s_->channelBands; }
    QStringList rememberedNetworkSSIDs() const override { std::lock_guard l(s_->mutex); return s_->remembered; }
    bool supportsHiddenScan() const override { std::lock_guard l(s_->mutex); return s_->hiddenScan; }
    bool supportsPlainScan() const override { std::lock_guard l(s_->mutex); return s_->plainScan; }

    // The name filter is ignored and includeHidden is only noted, so the answer is the whole
    // scanList either way. With scanErrors holding {nullopt, E}, the first call gives the list,
    // the second fails with E, and the third gives the list again.
    std::optional<QList<WSScanEntry>> scan(const std::optional<QByteArray>&, bool includeHidden, BriskenError* error) override
    {
        std::lock_guard l(s_->mutex);
        ++s_->scanCalls;
        s_->lastIncludeHidden = includeHidden;
        if (!s_->scanErrors.empty()) {
            // An empty element is taken off the queue as well: it stands for one scan that
            // succeeds.
            const std::optional<BriskenError> e = s_->scanErrors.front();
            s_->scanErrors.pop_front();
            if (e) {
                if (error)
                    *error = *e;
                return std::nullopt;
            }
        }
        return s_->scanList;
    }

    bool associate(const WSScanEntry& n, const CWNetworkConnectProfile& p, BriskenError* error) override
    {
        return join(n, p, false, error);
    }
    bool associateEnterprise(const WSScanEntry& n, const CWNetworkConnectProfile& p, BriskenError* error) override
    {
        return join(n, p, true, error);
    }
    // Clears the connection but leaves the recorded joins alone, so a test can still read the full
    // order afterwards.
    void disassociate() override
    {
        std::lock_guard l(s_->mutex);
        ++s_->disassociations;
        s_->ssid.reset();
        s_->bssid.reset();
    }

    std::optional<BriskenSavedCredential> findWiFiPassword(const QByteArray& ssid, BriskenSecurityClass cls,
                                                           BriskenCredentialDomain domain) override
    {
        std::lock_guard l(s_->mutex);
        ++s_->lookups;
        // The domain is stored as an int, so a test that fills these maps has to build its key the
        // same way.
        const auto key = qMakePair(ssid, int(domain));
        if (!s_->passwords.contains(key))
            return std::nullopt;
        if (s_->passwordClass.contains(key) && s_->passwordClass.value(key) != cls)
            return std::nullopt;
        return s_->passwords.value(key);
    }
    std::optional<QString> copyEAPIdentity(const QByteArray& ssid, BriskenCredentialDomain domain) override
    {
        std::lock_guard l(s_->mutex);
        ++s_->lookups;
        const auto key = qMakePair(ssid, int(domain));
        if (!s_->eapIdentities.contains(key))
            return std::nullopt;
        return s_->eapIdentities.value(key);
    }
    std::optional<BriskenSavedCredential> findEAPUsernameAndPassword(const QByteArray& ssid,
                                                                     BriskenCredentialDomain domain) override
    {
        std::lock_guard l(s_->mutex);
        ++s_->lookups;
        const auto key = qMakePair(ssid, int(domain));
        if (!s_->eapUserPass.contains(key))
            return std::nullopt;
        return s_->eapUserPass.value(key);
    }
    std::optional<QString> ipv4AddressForInterface(const QString&) const override
    {
        std::lock_guard l(s_->mutex);
        ++s_->addressLookups;
        // The queue must hold at least one element, since front() has no meaning on an empty one.
        // With {A, B} the answers run A, B, B; an empty optional plays an interface that has no
        // address yet.
        const std::optional<QString> a = s_->addresses.front();
        if (s_->addresses.size() > 1)
            s_->addresses.pop_front();
        return a;
    }

private:
    // Serves both kinds of join, which differ only in the enterprise flag. The attempt is recorded
    // before its outcome is known, then the hook or the joinable map decides, and only a success
    // changes the current network; a refused join leaves the previous one in place.
    bool join(const WSScanEntry& n, const CWNetworkConnectProfile& p, bool enterprise, BriskenError* error)
    {
        std::function<bool(const WSScanEntry&, const CWNetworkConnectProfile&, bool)> hook;
        {
            std::lock_guard l(s_->mutex);
            s_->joins.append({n.bssid.toUpper(), enterprise, p.password(), p.identity(), p.username()});
            // Copied under the lock but called after it is released, so that a hook may itself
            // lock the mutex or use the backend without a deadlock.
            hook = s_->joinHook;
        }
        const bool ok = hook ? hook(n, p, enterprise) : s_->joinable.value(n.bssid.toUpper(), false);
        std::lock_guard l(s_->mutex);
        if (ok) {
            s_->ssid = QString::fromUtf8(n.ssid);
            // Kept in the entry's own spelling, while joins and joinable use upper case.
            s_->bssid = n.bssid;
        } else if (error) {
            *error = BriskenError{QStringLiteral("com.tarvo.Brisken.wifi.error"), -3905, QStringLiteral("join refused")};
        }
        return ok;
    }

    std::shared_ptr<ScriptedWiFiState> s_;
};

// Installs the scripted backend as the one every wrapper gets, for the life of the object.
class ScopedScriptedInterface {
public:
    ScopedScriptedInterface() : state(std::make_shared<ScriptedWiFiState>())
    {
        // The factory captures this pointer by value, not the object, so a backend that outlives
        // the scope still has valid state.
        auto s = state;
        CWInterfaceWraper::setBackendFactory([s](const std::optional<QString>&) {
            return std::make_unique<ScriptedWiFiBackend>(s);
        });
    }
    ~ScopedScriptedInterface() { CWInterfaceWraper::setBackendFactory({}); }
    std::shared_ptr<ScriptedWiFiState> state;
};

// Builds an entry with plausible defaults. The band follows from the channel alone: 6 gives GHz2
// and 36 gives GHz5, so a 6 GHz entry needs its band set afterwards. Only a security list of
// exactly {0} gets the capability 0x01; other lists, an empty one included, get 0x11.
inline WSScanEntry makeEntry(const QString& ssid, const QString& bssid, QList<qint64> security = {4}, int channel = 6,
                             int rssi = -50)
{
    WSScanEntry e;
    e.ssid = ssid.toUtf8();
    e.bssid = bssid;
    e.channel = channel;
    e.band = channel >= 15 ? WSScanEntry::Band::GHz5 : WSScanEntry::Band::GHz2;
    e.rssi = rssi;
    e.noise = -92;
    e.capability = security == QList<qint64>{0} ? 0x01 : 0x11;
    e.securityModes = security;
    e.phyModes = QList<qint64>{3, 4};
    return e;
}
