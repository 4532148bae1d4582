#pragma once

#include "CWNetworkConnectProfile.h"

#include <QByteArray>
#include <QHash>
#include <QString>

#include <atomic>
#include <memory>
#include <mutex>
#include <optional>
#include <utility>

class BriskenWiFiBackend;

// The run's in-memory store of credentials that have joined their network once. Nothing of it
// reaches the disk, the settings or the log. Profiles are kept under the SSID together with the
// network's security class: two networks of one name share a profile only when they
// authenticate the same way.
class CWNetworkProfileStorage {
public:
    static CWNetworkProfileStorage& sharedStorage();

    std::optional<CWNetworkConnectProfile> storedProfileForSSID(const QString& ssid, BriskenSecurityClass cls) const;
    // Keeps the profile, replacing an older one; nullopt forgets the SSID's profile.
    void storeProfile(const std::optional<CWNetworkConnectProfile>& profile, const QString& ssid,
                      BriskenSecurityClass cls);

    // Reads credentials for a network from the system's stores (user first, then, after the
    // notice, system-wide). Does not keep what it found. Must not run on the main thread: the
    // notice waits for the user.
    std::optional<CWNetworkConnectProfile> profileForNetwork(const QByteArray& ssidData, const QList<qint64>& securityModes,
                                                             BriskenWiFiBackend& backend);

    // Shows the notice about the system-wide credential store, at most once per run.
    void notifyRequestAdminPasswordForConnection();
    bool noticeShown() const { return shown_.load(); }

    // Empties the store and the notice flag; for tests that run several cases in one process.
    void resetForTesting();

private:
    CWNetworkProfileStorage() = default;
    mutable std::mutex mutex_;
    QHash<QPair<QString, int>, CWNetworkConnectProfile> connectProfileDict_;
    std::atomic<bool> shown_{false};
};
