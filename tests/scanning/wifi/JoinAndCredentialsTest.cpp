/*
 * Runs the join path of CWInterfaceWraper and the credential look-up of CWNetworkProfileStorage
 * against a scripted backend. Each fixture test fills the backend's state with saved credentials
 * and joinable BSSIDs, asks for a join or a profile, then reads back the recorded joins, the
 * look-up count, the alerts and the kept profiles. The profile store and the alert presenter are
 * shared by the whole process, so the fixture resets both before and after each test. The last
 * test needs no fixture and checks how a list of security modes maps to a security class.
 */
#include "BriskenAlert.h"
#include "CWInterfaceWraper.h"
#include "CWNetworkProfileStorage.h"
#include "ScriptedWiFiBackend.h"

#include <gtest/gtest.h>

namespace {

using Key = QPair<QByteArray, int>;
// The scripted credential maps are keyed by SSID bytes plus the credential domain, which Key holds
// as a plain int, hence the casts.
constexpr int kUser = int(BriskenCredentialDomain::User);
constexpr int kSystem = int(BriskenCredentialDomain::System);

class JoinTest : public ::testing::Test {
protected:
    // The store is emptied first so that no kept profile from an earlier test can satisfy a join
    // without a look-up. The wrapper can be fetched here because the iface member was already
    // constructed before SetUp runs.
    void SetUp() override
    {
        CWNetworkProfileStorage::sharedStorage().resetForTesting();
        alerts = std::make_shared<BriskenScriptedAlertPresenter>(std::vector<int>{}, 0);
        BriskenAlertPresenter::setShared(alerts);
        wrapper = CWInterfaceWraper::currentInterface();
    }
    void TearDown() override
    {
        BriskenAlertPresenter::setShared(nullptr);
        CWNetworkProfileStorage::sharedStorage().resetForTesting();
    }
    // Fills in the saved connection and leaves the other fields at their defaults. The tests later
    // see this string as the identity of the profile used for the join.
    BriskenSavedCredential saved(const QString& connection)
    {
        BriskenSavedCredential c;
        c.savedConnection = connection;
        return c;
    }

    // Declared first, so it is constructed before the wrapper is fetched and destroyed after the
    // wrapper pointer is released.
    ScopedScriptedInterface iface;
    std::shared_ptr<BriskenScriptedAlertPresenter> alerts;
    std::shared_ptr<CWInterfaceWraper> wrapper;
};

TEST_F(JoinTest, KeptProfileThatFailsIsDroppedAndTheStoreIsReadAgain)
{
    const WSScanEntry net = makeEntry(QStringLiteral("Cafe"), QStringLiteral("00:11:22:33:44:01"));
    CWNetworkProfileStorage& storage = CWNetworkProfileStorage::sharedStorage();
    // The second constructor argument is the password and the third the identity, so this profile
    // carries a password alone.
    storage.storeProfile(CWNetworkConnectProfile(std::nullopt, QStringLiteral("old-secret"), std::nullopt),
                         QStringLiteral("Cafe"), BriskenSecurityClass::Personal);
    iface.state->passwords[Key("Cafe", kUser)] = saved(QStringLiteral("/conn/cafe"));
    // Only the saved connection works; the kept password has changed.
    iface.state->joinHook = [](const WSScanEntry&, const CWNetworkConnectProfile& p, bool) {
        // The answer depends on the identity alone: the kept profile has none and is refused,
        // while the profile made from the saved connection is accepted.
        return p.identity() == std::optional<QString>(QStringLiteral("/conn/cafe"));
    };

    BriskenError error;
    EXPECT_TRUE(wrapper->newAssociateToNetwork(net, &error));
    // ASSERT rather than EXPECT, because the next lines index both recorded joins.
    ASSERT_EQ(iface.state->joins.size(), 2);
    EXPECT_EQ(iface.state->joins[0].password, std::optional<QString>(QStringLiteral("old-secret")));
    EXPECT_EQ(iface.state->joins[1].identity, std::optional<QString>(QStringLiteral("/conn/cafe")));
    // The profile that worked must have replaced the old one under the same SSID and class. A
    // leftover password would show that the two were merged.
    const auto kept = storage.storedProfileForSSID(QStringLiteral("Cafe"), BriskenSecurityClass::Personal);
    ASSERT_TRUE(kept.has_value());
    EXPECT_EQ(kept->identity(), std::optional<QString>(QStringLiteral("/conn/cafe")));
    EXPECT_FALSE(kept->password().has_value());
    EXPECT_TRUE(alerts->shownAlerts().empty()); // found in the user's store: no notice
}

TEST_F(JoinTest, FailedJoinWithFreshCredentialsKeepsNothing)
{
    const WSScanEntry net = makeEntry(QStringLiteral("Cafe"), QStringLiteral("00:11:22:33:44:01"));
    // Credentials exist, but neither a join hook nor a joinable BSSID is set, so the attempt
    // itself is what fails. A profile may be kept only after a join has succeeded.
    iface.state->passwords[Key("Cafe", kUser)] = saved(QStringLiteral("/conn/cafe"));
    BriskenError error;
    EXPECT_FALSE(wrapper->newAssociateToNetwork(net, &error));
    EXPECT_EQ(error.code, -3905);
    EXPECT_FALSE(CWNetworkProfileStorage::sharedStorage()
                     .storedProfileForSSID(QStringLiteral("Cafe"), BriskenSecurityClass::Personal)
                     .has_value());
}

TEST_F(JoinTest, SystemStoreNeedsTheNoticeOncePerRun)
{
    const WSScanEntry first = makeEntry(QStringLiteral("Lab"), QStringLiteral("00:11:22:33:44:02"));
    const WSScanEntry second = makeEntry(QStringLiteral("Annex"), QStringLiteral("00:11:22:33:44:03"));
    // Both credentials sit in the system domain, so each look-up misses in the user domain first
    // and then has to go on to the system one.
    iface.state->passwords[Key("Lab", kSystem)] = saved(QStringLiteral("/conn/lab"));
    iface.state->passwords[Key("Annex", kSystem)] = saved(QStringLiteral("/conn/annex"));
    iface.state->joinable = {{QStringLiteral("00:11:22:33:44:02"), true}, {QStringLiteral("00:11:22:33:44:03"), true}};

    BriskenError error;
    EXPECT_TRUE(wrapper->newAssociateToNetwork(first, &error));
    EXPECT_TRUE(wrapper->newAssociateToNetwork(second, &error));
    const auto shown = alerts->shownAlerts();
    // Two networks needed the system store, yet one alert is expected: the second join relies on
    // the notice already given for the first.
    ASSERT_EQ(shown.size(), 1u);
    EXPECT_EQ(shown[0].messageText, QStringLiteral("Need access to keychain"));
    EXPECT_TRUE(shown[0].buttons.isEmpty());
    EXPECT_EQ(iface.state->lookups, 4); // user then system, for each network
}

TEST_F(JoinTest, EnterpriseProfilesAndNothingStored)
{
    // Identity only: a profile with the identity and no user name or password.
    iface.state->eapIdentities[Key("Corp", kUser)] = QStringLiteral("/conn/corp");
    const auto profile = CWNetworkProfileStorage::sharedStorage().profileForNetwork("Corp", {9}, wrapper->backend());
    ASSERT_TRUE(profile.has_value());
    EXPECT_EQ(profile->identity(), std::optional<QString>(QStringLiteral("/conn/corp")));
    EXPECT_FALSE(profile->username().has_value());
    EXPECT_FALSE(profile->password().has_value());

    // Nothing anywhere: none, after the notice and four look-ups.
    iface.state->lookups = 0;
    const auto none = CWNetworkProfileStorage::sharedStorage().profileForNetwork("Nowhere", {7}, wrapper->backend());
    EXPECT_FALSE(none.has_value());
    EXPECT_EQ(iface.state->lookups, 4);
    // One alert in total also shows that the Corp identity, found in the user domain, raised none.
    EXPECT_EQ(alerts->shownAlerts().size(), 1u);

    // A join without credentials answers NO and leaves the error slot alone.
    BriskenError error{QStringLiteral("untouched"), 7, QString()};
    EXPECT_FALSE(wrapper->newAssociateToNetwork(makeEntry(QStringLiteral("Nowhere"), QStringLiteral("00:11:22:33:44:09"), {9}), &error));
    EXPECT_EQ(error.domain, QStringLiteral("untouched"));
    EXPECT_TRUE(iface.state->joins.isEmpty());
}

TEST_F(JoinTest, WPA3EnterpriseTakesThe8021XPath)
{
    struct Case {
        QList<qint64> modes;
        bool enterprise;
    };
    // Modes 7, 8, 9, 10 and 12 take the enterprise path; 4 and 11, alone or together, take the
    // personal one.
    const std::vector<Case> cases = {{{7}, true}, {{8}, true}, {{9}, true}, {{10}, true}, {{12}, true},
                                     {{4}, false}, {{11}, false}, {{4, 11}, false}};
    for (const Case& c : cases) {
        // Shows the first mode only, so a failure in {4} and one in {4, 11} both carry the trace
        // 4.
        SCOPED_TRACE(c.modes.first());
        // Needed because {4} and {4, 11} both give the SSID "Net4": without the reset, the second
        // would join with the profile kept by the first and skip the look-up under test.
        CWNetworkProfileStorage::sharedStorage().resetForTesting();
        iface.state->joins.clear();
        const QByteArray ssid = "Net" + QByteArray::number(c.modes.first());
        // Both kinds of credential are stored for the same SSID, so the identity in the recorded
        // join tells which kind was chosen.
        iface.state->eapIdentities[Key(ssid, kUser)] = QStringLiteral("/conn/eap");
        iface.state->passwords[Key(ssid, kUser)] = saved(QStringLiteral("/conn/psk"));
        // The key is in upper case while the entry below ends in "0a", so the join succeeds only
        // if the case of the BSSID doesn't matter.
        iface.state->joinable[QStringLiteral("00:11:22:33:44:0A")] = true;
        BriskenError error;
        EXPECT_TRUE(wrapper->newAssociateToNetwork(makeEntry(QString::fromUtf8(ssid), QStringLiteral("00:11:22:33:44:0a"), c.modes), &error));
        ASSERT_EQ(iface.state->joins.size(), 1);
        EXPECT_EQ(iface.state->joins[0].enterprise, c.enterprise);
        EXPECT_EQ(iface.state->joins[0].identity,
                  std::optional<QString>(c.enterprise ? QStringLiteral("/conn/eap") : QStringLiteral("/conn/psk")));
    }
}

TEST_F(JoinTest, KeptProfilesAreMatchedBySSIDAndSecurityClass)
{
    CWNetworkProfileStorage& storage = CWNetworkProfileStorage::sharedStorage();
    // Two access points of one name and one class share the kept profile.
    storage.storeProfile(CWNetworkConnectProfile(std::nullopt, std::nullopt, QStringLiteral("/conn/home")),
                         QStringLiteral("Home"), BriskenSecurityClass::Personal);
    // The third BSSID is joinable too, so the refusal of the 802.1X network below comes from its
    // missing credentials and not from the backend.
    iface.state->joinable = {{QStringLiteral("00:11:22:33:44:0B"), true}, {QStringLiteral("00:11:22:33:44:0C"), true},
                             {QStringLiteral("00:11:22:33:44:0D"), true}};
    BriskenError error;
    EXPECT_TRUE(wrapper->newAssociateToNetwork(makeEntry(QStringLiteral("Home"), QStringLiteral("00:11:22:33:44:0b")), &error));
    EXPECT_TRUE(wrapper->newAssociateToNetwork(makeEntry(QStringLiteral("Home"), QStringLiteral("00:11:22:33:44:0c")), &error));
    // Zero look-ups proves that both joins were served by the kept profile.
    EXPECT_EQ(iface.state->lookups, 0);

    // An 802.1X network of the same name never gets the personal profile.
    EXPECT_FALSE(wrapper->newAssociateToNetwork(makeEntry(QStringLiteral("Home"), QStringLiteral("00:11:22:33:44:0d"), {9}), &error));
    // Still the two joins from before: the 802.1X attempt ended at the look-up, without reaching
    // the backend.
    ASSERT_EQ(iface.state->joins.size(), 2);
    EXPECT_GT(iface.state->lookups, 0);
    EXPECT_FALSE(storage.storedProfileForSSID(QStringLiteral("Home"), BriskenSecurityClass::Enterprise).has_value());
}

TEST_F(JoinTest, OpenNetworkJoinsWithoutStoredCredentials)
{
    iface.state->joinable[QStringLiteral("00:11:22:33:44:0E")] = true;
    BriskenError error;
    EXPECT_TRUE(wrapper->newAssociateToNetwork(makeEntry(QStringLiteral("Guest"), QStringLiteral("00:11:22:33:44:0e"), {0}), &error));
    ASSERT_EQ(iface.state->joins.size(), 1);
    EXPECT_FALSE(iface.state->joins[0].password.has_value());
    EXPECT_FALSE(iface.state->joins[0].enterprise);
    EXPECT_EQ(iface.state->lookups, 2); // a saved open connection would be used
    // Both look-ups find nothing, yet no notice is expected for an open network.
    EXPECT_TRUE(alerts->shownAlerts().empty());
}

TEST(SecurityClass, FromModes)
{
    EXPECT_EQ(securityClassForModes({}), BriskenSecurityClass::Open);
    EXPECT_EQ(securityClassForModes({0}), BriskenSecurityClass::Open);
    EXPECT_EQ(securityClassForModes({1}), BriskenSecurityClass::Personal);
    EXPECT_EQ(securityClassForModes({4, 11}), BriskenSecurityClass::Personal);
    // One enterprise mode in a mixed list decides the class, even next to the personal mode 4.
    EXPECT_EQ(securityClassForModes({4, 9}), BriskenSecurityClass::Enterprise);
    EXPECT_EQ(securityClassForModes({12}), BriskenSecurityClass::Enterprise);
    EXPECT_EQ(securityClassForModes({14}), BriskenSecurityClass::Open);  // Enhanced Open needs no password
}

} // namespace
