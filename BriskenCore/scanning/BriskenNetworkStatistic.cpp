/*
 * Keeps the running record of one BSSID and turns it into the values a table shows. The
 * constructor makes a statistic of count 1 out of a scan entry: it brings the raw readings into
 * range, runs the element pass and settles width and centre channel. Later sightings go through
 * the same constructor and are then merged, so merging works on readings already brought into
 * range. Extremes, average and count build up over the merges, while signal, channel, width and
 * modes are replaced by the newest sighting. Reading the centre frequency can fill in the centre
 * channels, so reading by name is not const either.
 */
#include "BriskenNetworkStatistic.h"

#include "BriskenNumericPolicy.h"
#include "BriskenAliasStore.h"
#include "BriskenLocalization.h"
#include "BriskenWiFi.h"
#include "DeviceMacToVendorsTranslator.h"
#include "WSInformationElementReader.h"
#include "WSNetwork.h"

#include <algorithm>
#include <cmath>

namespace {

// Doubles as the mark for "no reading": snr() gives nothing at or below it, and
// signalPercentFromDB() maps it to 0.
constexpr qint64 kStatisticFloor = qint64(BriskenNumeric::kSignalFloorDbm);

// The interface's channel-width code of a width in MHz (0 when unknown).
int channelWidthCode(int widthMHz)
{
    // Code 0 makes the constructor leave the width as the element pass set it.
    switch (widthMHz) {
    case 20: return 1;
    case 40: return 2;
    case 80: return 3;
    case 160: return 4;
    default: return 0;
    }
}

qint64 roundHalfAway(double v)
{
    // llround takes halves away from zero, so an average of -62.5 becomes -63.
    return static_cast<qint64>(std::llround(v));
}

} // namespace

BriskenNetworkStatistic::BriskenNetworkStatistic(const WSScanEntry& network)
{
    ssid_ = network.ssid.isNull() ? QString() : WSNetwork::ssidTextFromBytes(network.ssid);
    bssid_ = WSNetwork::normalizedBSSIDFromBSSID(network.bssid).value_or(QString());
    phyModes_ = WSNetwork::phyModesForNetwork(network);

    // A non-negative reading is no dBm: 161 and above is an unsigned byte (200 is -56), the rest
    // is no signal.
    qint64 rssi = network.rssi;
    // 161 is the first byte value that lands above the floor: 161 - 256 = -95, while 160 would
    // give -96, the floor itself.
    if (rssi >= 161)
        rssi -= 256;
    else if (rssi >= 0)
        rssi = kStatisticFloor;
    rssi_ = rssi;
    // Unlike the signal, a non-negative noise value is not unwrapped from a byte; it counts as
    // absent.
    noise_ = (!network.noise || *network.noise >= 0) ? kStatisticFloor : *network.noise;
    isIBSS_ = network.isIBSS();
    securityModes_ = WSNetwork::secModesOfNetwotk(network);
    // All three start at this reading. Left at its default of -96, the minimum would stay there
    // however strong the later signals were.
    maxRSSI_ = avgRSSI_ = minRSSI_ = rssi_;
    count_ = 1;
    frequencyWidth_ = 20;
    // The band has to be known before the element pass, which reads it. Without a reported band
    // the channel number decides: 11 gives 2.4 GHz, 36 gives 5 GHz. 6 GHz is only taken from the
    // report, because its channel numbers overlap with those of the other bands.
    switch (network.band) {
    case WSScanEntry::Band::GHz2: wifiBand_ = 0; break;
    case WSScanEntry::Band::GHz5: wifiBand_ = 1; break;
    case WSScanEntry::Band::GHz6: wifiBand_ = 2; break;
    default: wifiBand_ = network.channel >= 15 ? 1 : 0; break;
    }
    // The primary channel is not set yet: only a VHT Operation element sets a centre here.
    parseIEData(network.informationElements.isNull() ? std::nullopt : std::optional<QByteArray>(network.informationElements));
    // Set after the pass so that the centre stays 0 when the elements gave none; the 6 GHz step
    // below and centerChannelFrequency() read 0 as not yet known.
    channel_ = network.channel;
    // The operation elements, where the beacon has them, are the width; the radio's own report
    // counts otherwise.
    const int widthCode = operatingFromElements_ ? 0 : channelWidthCode(network.channelWidthMHz);
    // Code 0 keeps the width from the pass. A reported 80 MHz therefore counts only when no
    // operation element was found.
    switch (widthCode) {
    case 1: frequencyWidth_ = 20; break;
    case 2: frequencyWidth_ = 40; break;
    case 3: frequencyWidth_ = 80; break;
    case 4: frequencyWidth_ = 160; break;
    default: break;
    }
    if (wifiBand_ == 2 && !(operatingFromElements_ && centerChannel_ != 0)) {
        int rasterWidth = 20;
        switch (widthCode) {
        case 2: rasterWidth = 40; break;
        case 3: rasterWidth = 80; break;
        case 4: rasterWidth = 160; break;
        default: break;
        }
        // The result is held at 0 or above before the cast, as a negative number would turn into a
        // huge unsigned channel.
        const int centre = centerChannelForBandChannelWidthPreferLower(ORWiFiBand6GHz, static_cast<int>(channel_),
                                                                       rasterWidth, false);
        centerChannel_ = centerChannel1_ = static_cast<quint64>(std::max(0, centre));
    }
}

std::shared_ptr<BriskenNetworkStatistic> BriskenNetworkStatistic::networkStatisticWithCWNetwork(const WSScanEntry& network)
{
    return std::make_shared<BriskenNetworkStatistic>(network);
}

void BriskenNetworkStatistic::parseIEData(const std::optional<QByteArray>& data)
{
    // With the channel already known, the primary stands in for a missing centre;
    // centerChannelFrequency() later treats such a centre as still to be worked out.
    if (centerChannel_ == 0)
        centerChannel_ = static_cast<quint64>(std::max<qint64>(0, channel_));
    // The pass carries the present band and modes in and the results out. Without data the modes
    // come back as they were, but the width returns to 20.
    WSInformationElementReader::Pass pass;
    pass.band = wifiBand_;
    pass.width = 20;
    pass.securityModes = securityModes_;
    pass.phyModes = phyModes_;
    if (data)
        WSInformationElementReader::applyElements(*data, pass);
    frequencyWidth_ = pass.width;
    securityModes_ = pass.securityModes.value_or(QList<qint64>());
    phyModes_ = pass.phyModes;
    // The centres are replaced only when the pass found them; otherwise the values from before
    // stand.
    if (pass.centerChannel)
        centerChannel_ = *pass.centerChannel;
    if (pass.centerChannel1)
        centerChannel1_ = *pass.centerChannel1;
    isSecondaryChannelLower_ = pass.secondaryChannelLower;
    operatingFromElements_ = pass.operatingFromElements;
    // "ac" cannot be on 2.4 GHz; a list that held nothing else stands for the 2.4 GHz modes. A
    // network whose elements show no mode at all keeps showing none: no b/g/n is made up for it.
    if (wifiBand_ == 0 && phyModes_ && phyModes_->removeAll(ORPHYMode11ac) > 0 && phyModes_->isEmpty())
        phyModes_ = QList<qint64>{ORPHYMode11b, ORPHYMode11g, ORPHYMode11n};
}

void BriskenNetworkStatistic::addNetworkToStatistic(const BriskenNetworkStatistic& other)
{
    if (other.bssid_.compare(bssid_, Qt::CaseInsensitive) != 0)
        return;
    if (other.rssi_ > maxRSSI_)
        maxRSSI_ = other.rssi_;
    if (other.rssi_ < minRSSI_)
        minRSSI_ = other.rssi_;
    // The average is weighted by sightings: three at -60 and one at -70 give -250 / 4 = -62.5,
    // stored as -63. The next merge starts from the stored, rounded value.
    const double total = static_cast<double>(count_ + other.count_);
    if (total > 0)
        avgRSSI_ = roundHalfAway((static_cast<double>(count_) * avgRSSI_ + static_cast<double>(other.count_) * other.avgRSSI_)
                                 / total);
    count_ += other.count_;
    // Channel, centres, width and the operating flag describe one state of the network and are
    // taken over together, since an access point may change channel between scans. The last-seen
    // date is not merged; the caller sets it with setLastSeen().
    channel_ = other.channel_;
    centerChannel_ = other.centerChannel_;
    centerChannel1_ = other.centerChannel1_;
    securityModes_ = other.securityModes_;
    frequencyWidth_ = other.frequencyWidth_;
    operatingFromElements_ = other.operatingFromElements_;
    isSecondaryChannelLower_ = other.isSecondaryChannelLower_;
    phyModes_ = other.phyModes_;
    rssi_ = other.rssi_;
    wifiBand_ = other.wifiBand_;
    ssid_ = other.ssid_;
    noise_ = other.noise_ >= 0 ? kStatisticFloor : other.noise_;
}

void BriskenNetworkStatistic::addCWNetworkToStatistic(const WSScanEntry& network)
{
    addNetworkToStatistic(BriskenNetworkStatistic(network));
}

void BriskenNetworkStatistic::addEmptyResult()
{
    // Count, average and extremes are left alone, so a missed scan does not drag the average down.
    // Until the next sighting snr() is empty and the signal percentage 0.
    rssi_ = kStatisticFloor;
    noise_ = kStatisticFloor;
}

int BriskenNetworkStatistic::signalPercentFromDB(std::optional<double> dBm)
{
    // A network without a reading is as good as unheard: the signal floor, not a full bar.
    const double value = dBm.value_or(BriskenNumeric::kSignalFloorDbm);
    // The scale runs from -96 dBm (0) to -10 dBm (100). For -60 the result is 36 / 86 x 100 =
    // 41.9, shown as 42.
    const double p = std::clamp((value + 96.0) / 86.0 * 100.0, 0.0, 100.0);
    return static_cast<int>(std::floor(p + 0.5));
}

QString BriskenNetworkStatistic::vendor() const
{
    // Without a translator the address itself is shown; with one, a dash stands for a vendor it
    // does not know.
    if (!vendorTranslator_)
        return bssid_;
    return vendorTranslator_->shortVendorNameFromNetworkBSSID(bssid_).value_or(QStringLiteral("-"));
}

std::optional<QString> BriskenNetworkStatistic::alias() const
{
    // Only a null string means no alias; an empty one that is not null is passed on.
    const QString value = globalAliasesValueForKey(bssid_);
    if (value.isNull())
        return std::nullopt;
    return value;
}

QString BriskenNetworkStatistic::type() const
{
    if (isIBSS_)
        return localizedString(QStringLiteral("NETWORK_TYPE_AD_HOC_STR"), QStringLiteral("ad-hoc"));
    return localizedString(QStringLiteral("NETWORK_TYPE_MANAGED_STR"), QStringLiteral("managed"));
}

std::optional<qint64> BriskenNetworkStatistic::snr() const
{
    // At the floor there is no signal to compare, so no ratio is given. Otherwise -50 over a noise
    // of -90 gives 40, and an absent noise, stored as -96, gives 46.
    if (rssi_ <= kStatisticFloor)
        return std::nullopt;
    return rssi_ - (noise_ == 0 ? kStatisticFloor : noise_);
}

QString BriskenNetworkStatistic::frequencyBandString() const
{
    switch (wifiBand_) {
    case 0: return QStringLiteral("2.4");
    case 1: return QStringLiteral("5");
    case 2: return QStringLiteral("6");
    default: return localizedString(QStringLiteral("FILTER_SECURITY_UNKNOWN"), QStringLiteral("Unknown"));
    }
}

std::optional<qint64> BriskenNetworkStatistic::phyMode() const
{
    // Also guards the line below: the maximum of an empty list would dereference its end.
    if (!phyModes_ || phyModes_->isEmpty())
        return std::nullopt;
    return *std::max_element(phyModes_->cbegin(), phyModes_->cend());
}

QString BriskenNetworkStatistic::securityMode() const
{
    return WSNetwork::stringForSecurityModes(securityModes_);
}

std::optional<quint64> BriskenNetworkStatistic::secondSegmentCentreChannel() const
{
    return secondSegmentCentreForWidth(frequencyWidth_, centerChannel_, centerChannel1_);
}

double BriskenNetworkStatistic::channelFrequency() const
{
    // Channel numbers repeat between bands (1 exists on 2.4 and on 6 GHz), so the band has to go
    // along.
    return frequencyForChannelAndBand(channel_, wifiBand_);
}

double BriskenNetworkStatistic::centerChannelFrequency()
{
    // A centre of 0 or equal to the primary counts as not worked out. The result is stored in both
    // centre fields, so a centre away from the primary is computed once and then reused.
    if (centerChannel_ == 0 || centerChannel_ == static_cast<quint64>(std::max<qint64>(0, channel_))) {
        const int centre = centerChannelForBandChannelWidthPreferLower(static_cast<int>(wifiBand_), static_cast<int>(channel_),
                                                                       static_cast<int>(frequencyWidth_),
                                                                       isSecondaryChannelLower_);
        centerChannel_ = centerChannel1_ = static_cast<quint64>(std::max(0, centre));
    }
    return frequencyForChannelAndBand(static_cast<qint64>(centerChannel_), wifiBand_);
}

QVariant BriskenNetworkStatistic::valueForKey(const QString& name)
{
    // Unwraps an optional; an empty one becomes the invalid QVariant that an unknown name gives
    // too.
    auto opt = [](const auto& v) { return v ? QVariant::fromValue(*v) : QVariant(); };
    if (name == QLatin1String("ssid")) return ssid_;
    if (name == QLatin1String("bssid")) return bssid_;
    if (name == QLatin1String("channel")) return channel_;
    if (name == QLatin1String("frequencyWidth")) return frequencyWidth_;
    if (name == QLatin1String("rssi")) return rssi_;
    if (name == QLatin1String("noise")) return noise_;
    if (name == QLatin1String("avgRSSI")) return avgRSSI_;
    if (name == QLatin1String("maxRSSI")) return maxRSSI_;
    if (name == QLatin1String("minRSSI")) return minRSSI_;
    if (name == QLatin1String("lastSeen")) return lastSeen_;
    if (name == QLatin1String("count")) return count_;
    if (name == QLatin1String("vendor")) return vendor();
    if (name == QLatin1String("alias")) return opt(alias());
    if (name == QLatin1String("type")) return type();
    if (name == QLatin1String("snr")) return opt(snr());
    if (name == QLatin1String("signalPercent")) return signalPercent();
    if (name == QLatin1String("noisePercent")) return noisePercent();
    if (name == QLatin1String("band")) return band();
    if (name == QLatin1String("frequencyBandString")) return frequencyBandString();
    if (name == QLatin1String("phyMode")) return opt(phyMode());
    if (name == QLatin1String("securityMode")) return securityMode();
    if (name == QLatin1String("channelFrequency")) return channelFrequency();
    if (name == QLatin1String("centerChannelFrequency")) return centerChannelFrequency();
    return QVariant();
}

QString channelStringsForNetworkStat(BriskenNetworkStatistic& statistic)
{
    // Only 40 MHz on 2.4 GHz needs the side of the second channel, which follows from where the
    // centre lies relative to the primary. Asking for the centre may fill it in, hence the
    // non-const parameter.
    if (statistic.wifiBand() == 0 && statistic.frequencyWidth() == 40)
        return fortyMegahertzChannelText(statistic.channel(), statistic.channelFrequency(),
                                         statistic.centerChannelFrequency());
    return QString::number(statistic.channel());
}
