/*
 * Keeps credential profiles in a hash for the run and, separately, reads saved credentials through
 * the Wi-Fi backend. A look-up goes from the user's domain, by way of the notice where a secret is
 * needed, to the system domain. The mutex covers the hash alone, so a notice waiting for the user
 * does not hold up other threads that use the store.
 */
#include "CWNetworkProfileStorage.h"

#include "BriskenAlert.h"
#include "BriskenLocalization.h"
#include "wifi/BriskenWiFiBackend.h"

CWNetworkProfileStorage& CWNetworkProfileStorage::sharedStorage()
{
    // Constructed on the first call; the language lets one thread do it while others arriving
    // together wait.
    static CWNetworkProfileStorage storage;
    return storage;
}

std::optional<CWNetworkConnectProfile> CWNetworkProfileStorage::storedProfileForSSID(const QString& ssid,
                                                                                     BriskenSecurityClass cls) const
{
    std::lock_guard lock(mutex_);
    // The class is part of the key: a profile stored for a name as Enterprise is not found when
    // that name is asked for as Personal.
    const auto it = connectProfileDict_.constFind(qMakePair(ssid, static_cast<int>(cls)));
    if (it == connectProfileDict_.constEnd())
        return std::nullopt;
    // Copied while the lock is held, so a later store or removal does not touch the caller's
    // profile.
    return it.value();
}

void CWNetworkProfileStorage::storeProfile(const std::optional<CWNetworkConnectProfile>& profile, const QString& ssid,
                                           BriskenSecurityClass cls)
{
    std::lock_guard lock(mutex_);
    const auto key = qMakePair(ssid, static_cast<int>(cls));
    if (profile)
        connectProfileDict_.insert(key, *profile);
    else
        connectProfileDict_.remove(key);
}

void CWNetworkProfileStorage::resetForTesting()
{
    std::lock_guard lock(mutex_);
    connectProfileDict_.clear();
    shown_.store(false);
}

void CWNetworkProfileStorage::notifyRequestAdminPasswordForConnection()
{
    // The flag is set before the alert so that two look-ups failing back to back show it once.
    if (shown_.exchange(true))
        return;
    BriskenAlertRequest request;
    request.style = BriskenAlertStyle::Warning;
    request.messageText = localizedString(QStringLiteral("REQUEST_ADMIN_PASSWORD_ALERT_TITLE"),
                                          QStringLiteral("Need access to keychain"));
    request.informativeText = localizedString(
        QStringLiteral("REQUEST_ADMIN_PASSWORD_ALERT_MESSAGE"),
        QStringLiteral("To scan in Active Scan mode for networks that you are not currently connected to, you must "
                       "enter the administrator password for each network."));
    // Any answer is discarded: the look-up in the system domain goes on once this returns.
    runBriskenAlert(request);
}

std::optional<CWNetworkConnectProfile> CWNetworkProfileStorage::profileForNetwork(const QByteArray& ssidData,
                                                                                  const QList<qint64>& securityModes,
                                                                                  BriskenWiFiBackend& backend)
{
    const BriskenSecurityClass cls = securityClassForModes(securityModes);
    // Each look-up: the user's store, and only when that fails, the notice and the system store.
    // An open network needs no secret, so looking for its saved connection is no reason to warn.
    const bool notice = cls != BriskenSecurityClass::Open;
    auto twoDomains = [this, notice](auto&& lookUp) {
        auto found = lookUp(BriskenCredentialDomain::User);
        if (!found) {
            if (notice)
                notifyRequestAdminPasswordForConnection();
            found = lookUp(BriskenCredentialDomain::System);
        }
        return found;
    };

    if (cls == BriskenSecurityClass::Enterprise) {
        // Identity and user name are looked up independently, so they may come from different
        // domains; either one alone is enough for a profile.
        const std::optional<QString> identity
            = twoDomains([&](BriskenCredentialDomain d) { return backend.copyEAPIdentity(ssidData, d); });
        const std::optional<BriskenSavedCredential> userPass
            = twoDomains([&](BriskenCredentialDomain d) { return backend.findEAPUsernameAndPassword(ssidData, d); });
        if (!identity && !userPass)
            return std::nullopt;
        CWNetworkConnectProfile profile;
        profile.setIdentity(identity);
        if (userPass) {
            profile.setUsername(userPass->username);
            profile.setPassword(userPass->password);
            // An identity found directly takes precedence; the connection that came with the user
            // name only fills the gap.
            if (!identity && userPass->savedConnection)
                profile.setIdentity(userPass->savedConnection);
        }
        return profile;
    }

    // Open networks come this way too, with the notice off.
    const std::optional<BriskenSavedCredential> found
        = twoDomains([&](BriskenCredentialDomain d) { return backend.findWiFiPassword(ssidData, cls, d); });
    if (!found)
        return std::nullopt;
    CWNetworkConnectProfile profile;
    profile.setPassword(found->password);
    profile.setIdentity(found->savedConnection);
    return profile;
}
