#pragma once

#include "BriskenNumericPolicy.h"
#include "WSScanEntry.h"

#include <QByteArray>
#include <QDateTime>
#include <QList>
#include <QString>
#include <QVariant>

#include <memory>
#include <optional>

class DeviceMacToVendorsTranslator;

// Follows one network (one BSSID) over the repeated scans of the live scanner: the latest signal
// and noise, the strongest, weakest and average signal since it was first heard, the number of
// sightings, and the texts the scanner's table shows. Lives in the scanner's memory only and is
// used from the main thread only.
class BriskenNetworkStatistic {
public:
    // A statistic of one sighting.
    explicit BriskenNetworkStatistic(const WSScanEntry& network);
    static std::shared_ptr<BriskenNetworkStatistic> networkStatisticWithCWNetwork(const WSScanEntry& network);

    // Folds another sighting of the same BSSID (case ignored) in; another BSSID changes nothing.
    void addNetworkToStatistic(const BriskenNetworkStatistic& other);
    void addCWNetworkToStatistic(const WSScanEntry& network);
    // A scan that missed the network: signal and noise drop to -96, the history stays.
    void addEmptyResult();
    // The element pass of the statistic: starts from width 20.
    void parseIEData(const std::optional<QByteArray>& data);

    // (dBm + 96) / 86 x 100, clamped to 0..100, halves rounded up; an absent value reads as 0 dBm.
    static int signalPercentFromDB(std::optional<double> dBm);

    // ---- fields
    const QString& ssid() const { return ssid_; }
    const QString& bssid() const { return bssid_; }
    const QList<qint64>& securityModes() const { return securityModes_; }
    const std::optional<QList<qint64>>& phyModes() const { return phyModes_; }
    qint64 channel() const { return channel_; }
    qint64 rssi() const { return rssi_; }
    qint64 noise() const { return noise_; }
    bool isIBSS() const { return isIBSS_; }
    qint64 maxRSSI() const { return maxRSSI_; }
    qint64 avgRSSI() const { return avgRSSI_; }
    qint64 minRSSI() const { return minRSSI_; }
    quint64 count() const { return count_; }
    const QDateTime& lastSeen() const { return lastSeen_; }
    void setLastSeen(const QDateTime& date) { lastSeen_ = date; }
    quint64 frequencyWidth() const { return frequencyWidth_; }
    bool isSecondaryChannelLower() const { return isSecondaryChannelLower_; }
    quint64 centerChannel() const { return centerChannel_; }
    quint64 centerChannel1() const { return centerChannel1_; }
    // The centre channel of the second segment of an 80+80 MHz network; nothing otherwise.
    std::optional<quint64> secondSegmentCentreChannel() const;
    std::shared_ptr<DeviceMacToVendorsTranslator> vendorTranslator() const { return vendorTranslator_; }
    void setVendorTranslator(std::shared_ptr<DeviceMacToVendorsTranslator> translator) { vendorTranslator_ = std::move(translator); }
    quint64 wifiBand() const { return wifiBand_; }

    // ---- display values
    QString vendor() const;
    std::optional<QString> alias() const;
    QString type() const;
    std::optional<qint64> snr() const;
    int signalPercent() const { return signalPercentFromDB(double(rssi_)); }
    int noisePercent() const { return signalPercentFromDB(double(noise_)); }
    QString band() const { return frequencyBandString(); }
    QString frequencyBandString() const;
    std::optional<qint64> phyMode() const;
    QString securityMode() const;
    double channelFrequency() const;
    // Works the centre channels out first when they are not known beyond the primary.
    double centerChannelFrequency();

    // The value the scanner's table reads under a name ("rssi", "vendor", "snr", ...); an
    // invalid QVariant for none or an unknown name.
    QVariant valueForKey(const QString& name);

private:
    QString ssid_;
    QString bssid_;
    QList<qint64> securityModes_;
    std::optional<QList<qint64>> phyModes_;
    qint64 channel_ = 0;
    static constexpr qint64 kFloor = qint64(BriskenNumeric::kSignalFloorDbm);
    qint64 rssi_ = kFloor;
    qint64 noise_ = kFloor;
    bool isIBSS_ = false;
    qint64 maxRSSI_ = kFloor;
    qint64 avgRSSI_ = kFloor;
    qint64 minRSSI_ = kFloor;
    quint64 count_ = 0;
    QDateTime lastSeen_;
    quint64 frequencyWidth_ = 20;
    bool isSecondaryChannelLower_ = false;
    // The last element pass found an operation element: width and centre are the operating ones.
    bool operatingFromElements_ = false;
    quint64 centerChannel_ = 0;
    quint64 centerChannel1_ = 0;
    std::shared_ptr<DeviceMacToVendorsTranslator> vendorTranslator_;
    quint64 wifiBand_ = 0;
};

// "6, -1" / "1, +1" for a 40 MHz 2.4 GHz network, the primary channel otherwise.
QString channelStringsForNetworkStat(BriskenNetworkStatistic& statistic);
