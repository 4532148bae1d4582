/*
 * Test support for driving the scanner without a radio or leftover state. One part builds network
 * entries from a few values, one clears stored settings and aliases, and one replaces the scan
 * clock. The rest is a backend whose scans are answered from a script: a test queues answers or
 * sets a fallback, and each scan takes the next queued answer, or the fallback when the queue is
 * empty. Settings and clock are shared by the whole process, so a test resets them before it
 * builds its scanner.
 */
#pragma once

#include "BriskenAliasStore.h"
#include "BriskenDefaults.h"
#include "CWInterfaceWraper.h"
#include "WSScanEntry.h"
#include "wifi/BriskenWiFiBackend.h"

#include <QString>

#include <atomic>
#include <deque>
#include <mutex>

namespace scanner_test {

inline WSScanEntry entry(const QString& bssid, const QByteArray& ssid, int rssi, int channel = 6,
                         WSScanEntry::Band band = WSScanEntry::Band::GHz2, QList<qint64> security = {4},
                         QList<qint64> phy = {3, 4}, int width = 20, int noise = -92)
{
    WSScanEntry e;
    e.bssid = bssid;
    e.ssid = ssid;
    e.rssi = rssi;
    e.channel = channel;
    e.band = band;
    e.channelWidthMHz = width;
    e.noise = noise;
    // Only a list holding exactly 0 leaves the privacy bit out; an empty list, or 0 together with
    // other modes, still sets it.
    e.capability = WSScanEntry::kCapabilityESS | (security == QList<qint64>{0} ? 0 : WSScanEntry::kCapabilityPrivacy);
    e.securityModes = security;
    e.phyModes = phy;
    return e;
}

// Empties every setting the scanner reads or writes, and the alias store.
inline void resetScannerDefaults()
{
    BriskenDefaults& d = BriskenDefaults::standard();
    for (const char* key : {"BriskenDiscoverNewTableSettings", "BriskenDiscoverNewSort", "BriskenDiscoverLastChecked",
                            "BriskenDiscoverFavorites", "BriskenDiscoverScanTimeoutSeconds", "BriskenDiscoverScanTimeout",
                            "BriskenDiscoverAutoclearOldTimeoutSeconds", "BriskenDiscoverEraseOldDataSeconds",
                            "BriskenGlobalAliases", "DISCOVER_SAVED_FILTER"})
        d.remove(QLatin1String(key));
    // The removals are synchronized before the aliases are initialised again, so that step follows
    // the clearing of their key.
    d.synchronize();
    globalAliasesInit();
}

// Lets scans follow each other at once: the pacing clock jumps 20 s on every reading.
inline void disableScanPacing()
{
    // One counter serves the whole process and is not reset by a further call, so time keeps
    // moving forward from test to test. The first reading gives 1,000,000,000 s, the second
    // 1,000,000,020 s. It is atomic so that readings from several threads each get their own step.
    static std::atomic<long long> tick{0};
    CWInterfaceWraper::setClockForTesting(
        [] { return std::chrono::system_clock::time_point(std::chrono::seconds(1'000'000'000 + 20 * tick++)); });
    CWInterfaceWraper::setLastSuccessfulScanTimeForTesting(std::nullopt);
}

// A Wi-Fi interface that answers scans from a script: a list of networks, or a failure.
class ScriptedBackend : public BriskenWiFiBackend {
public:
    // A default Answer is a successful scan that found nothing. With fail set, the networks are
    // ignored.
    struct Answer {
        bool fail = false;
        QList<WSScanEntry> networks;
    };

    void push(Answer answer)
    {
        std::lock_guard lock(mutex_);
        answers_.push_back(std::move(answer));
    }
    // Unlike a pushed answer, the fallback is not used up: it is repeated for as long as the queue
    // is empty.
    void setFallback(Answer answer)
    {
        std::lock_guard lock(mutex_);
        fallback_ = std::move(answer);
    }
    int scanCount() const { return scans_.load(); }
    std::atomic<bool> power{true};
    QStringList remembered;

    QString interfaceName() const override { return QStringLiteral("scripted0"); }
    bool powerOn() const override { return power.load(); }
    int interfaceMode() const override { return 1; }
    std::optional<QString> ssid() const override { return std::nullopt; }
    std::optional<QString> bssid() const override { return std::nullopt; }
    double transmitRate() const override { return 0; }
    QList<int> supportedChannelBands() const override { return {1, 2}; }
    QStringList rememberedNetworkSSIDs() const override { return remembered; }
    std::optional<QList<WSScanEntry>> scan(const std::optional<QByteArray>&, bool, BriskenError* error) override
    {
        // Counted on entry, so failed scans count too.
        scans_++;
        Answer answer;
        {
            // The lock covers only the choice of the answer, which is copied out. With two answers
            // pushed, scans one and two take them in order and scan three gets the fallback.
            std::lock_guard lock(mutex_);
            if (answers_.empty()) {
                answer = fallback_;
            } else {
                answer = answers_.front();
                answers_.pop_front();
            }
        }
        // A failure returns no list at all, which callers can tell from an empty list, the result
        // of a scan that heard nothing.
        if (answer.fail) {
            BriskenError::set(error, kBriskenWiFiErrorDomain, -3931, QStringLiteral("scripted failure"));
            return std::nullopt;
        }
        return answer.networks;
    }
    bool associate(const WSScanEntry&, const CWNetworkConnectProfile&, BriskenError*) override { return false; }
    bool associateEnterprise(const WSScanEntry&, const CWNetworkConnectProfile&, BriskenError*) override { return false; }
    void disassociate() override {}
    std::optional<BriskenSavedCredential> findWiFiPassword(const QByteArray&, BriskenSecurityClass,
                                                           BriskenCredentialDomain) override
    {
        return std::nullopt;
    }
    std::optional<QString> copyEAPIdentity(const QByteArray&, BriskenCredentialDomain) override { return std::nullopt; }
    std::optional<BriskenSavedCredential> findEAPUsernameAndPassword(const QByteArray&, BriskenCredentialDomain) override
    {
        return std::nullopt;
    }

private:
    // Guards the queue and the fallback, so a test may change the script while another thread
    // scans.
    std::mutex mutex_;
    std::deque<Answer> answers_;
    Answer fallback_;
    std::atomic<int> scans_{0};
};

}
