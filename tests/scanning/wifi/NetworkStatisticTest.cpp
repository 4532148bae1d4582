#include "BriskenNetworkStatistic.h"
#include "DeviceMacToVendorsTranslator.h"
#include "ScriptedWiFiBackend.h"

#include <gtest/gtest.h>

namespace {

WSScanEntry sighting(int rssi, std::optional<int> noise = -92, const QString& bssid = QStringLiteral("00:11:22:33:44:55"))
{
    WSScanEntry e = makeEntry(QStringLiteral("Hall"), bssid, {4}, 6, rssi);
    e.noise = noise;
    return e;
}

TEST(NetworkStatistic, PlatformSignalReadings)
{
    const std::pair<int, qint64> cases[] = {{200, -56}, {161, -95}, {160, -96}, {100, -96}, {0, -96}, {-70, -70}};
    for (const auto& [raw, dBm] : cases) {
        BriskenNetworkStatistic s(sighting(raw));
        EXPECT_EQ(s.rssi(), dBm) << raw;
        EXPECT_EQ(s.maxRSSI(), dBm);
        EXPECT_EQ(s.avgRSSI(), dBm);
        EXPECT_EQ(s.minRSSI(), dBm);
        EXPECT_EQ(s.count(), 1u);
    }
    EXPECT_EQ(BriskenNetworkStatistic(sighting(-60, std::nullopt)).noise(), -96);
    EXPECT_EQ(BriskenNetworkStatistic(sighting(-60, 3)).noise(), -96);
}

TEST(NetworkStatistic, SightingsFoldIntoMinimumMaximumAndRoundedAverage)
{
    BriskenNetworkStatistic s(sighting(-60));
    s.addCWNetworkToStatistic(sighting(-70, -90));
    EXPECT_EQ(s.avgRSSI(), -65);
    EXPECT_EQ(s.rssi(), -70);
    EXPECT_EQ(s.noise(), -90);
    s.addCWNetworkToStatistic(sighting(-50));
    EXPECT_EQ(s.maxRSSI(), -50);
    EXPECT_EQ(s.minRSSI(), -70);
    EXPECT_EQ(s.count(), 3u);
    EXPECT_EQ(s.avgRSSI(), -60);

    // Halves away from zero: -62.5 is stored as -63; -61.4 as -61.
    BriskenNetworkStatistic half(sighting(-60));
    half.addCWNetworkToStatistic(sighting(-65));
    EXPECT_EQ(half.avgRSSI(), -63);
    BriskenNetworkStatistic fifth(sighting(-60));
    for (int i = 0; i < 3; ++i)
        fifth.addCWNetworkToStatistic(sighting(-60));
    fifth.addCWNetworkToStatistic(sighting(-67));
    EXPECT_EQ(fifth.avgRSSI(), -61);
}

TEST(NetworkStatistic, OnlyTheSameBSSIDIgnoringCaseIsFoldedIn)
{
    BriskenNetworkStatistic s(sighting(-60, -92, QStringLiteral("AA:BB:CC:DD:EE:01")));
    // The platform spelled the BSSID in lower case this time.
    BriskenNetworkStatistic lower(sighting(-40, -92, QStringLiteral("aa:bb:cc:dd:ee:01")));
    s.addNetworkToStatistic(lower);
    EXPECT_EQ(s.count(), 2u);
    s.addCWNetworkToStatistic(sighting(-30, -92, QStringLiteral("AA:BB:CC:DD:EE:02")));
    EXPECT_EQ(s.count(), 2u);
    EXPECT_EQ(s.maxRSSI(), -40);
}

TEST(NetworkStatistic, MissedScanDropsSignalButKeepsHistory)
{
    BriskenNetworkStatistic s(sighting(-60));
    s.addCWNetworkToStatistic(sighting(-50));
    s.addEmptyResult();
    EXPECT_EQ(s.rssi(), -96);
    EXPECT_EQ(s.noise(), -96);
    EXPECT_FALSE(s.snr().has_value());
    EXPECT_EQ(s.signalPercent(), 0);
    EXPECT_EQ(s.count(), 2u);
    EXPECT_EQ(s.maxRSSI(), -50);
    EXPECT_EQ(s.minRSSI(), -60);
    EXPECT_EQ(s.avgRSSI(), -55);
    EXPECT_FALSE(s.valueForKey(QStringLiteral("snr")).isValid());
}

TEST(NetworkStatistic, PercentagesAndSignalToNoise)
{
    const std::pair<std::optional<double>, int> percents[] = {
        {-53, 50}, {-52, 51}, {-100, 0}, {-96, 0}, {0, 100}, {-10, 100}, {std::nullopt, 0}};
    for (const auto& [dBm, percent] : percents)
        EXPECT_EQ(BriskenNetworkStatistic::signalPercentFromDB(dBm), percent) << dBm.value_or(999);

    EXPECT_EQ(BriskenNetworkStatistic(sighting(-60, -100)).snr(), std::optional<qint64>(40)); // noise not floored
    EXPECT_EQ(BriskenNetworkStatistic(sighting(-60, 0)).snr(), std::optional<qint64>(36));
    EXPECT_EQ(BriskenNetworkStatistic(sighting(-96, -100)).snr(), std::nullopt);
}

TEST(NetworkStatistic, VendorTypeAndBandTexts)
{
    BriskenNetworkStatistic s(sighting(-60));
    EXPECT_EQ(s.vendor(), QStringLiteral("00:11:22:33:44:55"));
    s.setVendorTranslator(DeviceMacToVendorsTranslator::translatorWithFile(QStringLiteral("/no/such/table")));
    EXPECT_EQ(s.vendor(), QStringLiteral("-"));
    EXPECT_EQ(s.type(), QStringLiteral("managed"));
    EXPECT_EQ(s.frequencyBandString(), QStringLiteral("2.4"));
    EXPECT_EQ(s.valueForKey(QStringLiteral("band")).toString(), QStringLiteral("2.4"));
    EXPECT_EQ(s.phyMode(), std::optional<qint64>(4));

    // No PHY list and no elements at all: nothing is known, on 2.4 GHz as on 5 GHz; no b/g/n is
    // made up. A radio that named only "ac" on 2.4 GHz still reads as b/g/n.
    WSScanEntry bare = sighting(-60);
    bare.phyModes.reset();
    EXPECT_FALSE(BriskenNetworkStatistic(bare).phyModes().has_value());
    EXPECT_FALSE(BriskenNetworkStatistic(bare).phyMode().has_value());
    WSScanEntry onlyAc = sighting(-60);
    onlyAc.phyModes = QList<qint64>{5};
    EXPECT_EQ(BriskenNetworkStatistic(onlyAc).phyModes(), std::optional<QList<qint64>>(QList<qint64>{2, 3, 4}));
    bare.channel = 36;
    bare.band = WSScanEntry::Band::GHz5;
    EXPECT_FALSE(BriskenNetworkStatistic(bare).phyMode().has_value());

    WSScanEntry adhoc = sighting(-60);
    adhoc.capability = WSScanEntry::kCapabilityIBSS;
    EXPECT_EQ(BriskenNetworkStatistic(adhoc).type(), QStringLiteral("ad-hoc"));
}

TEST(NetworkStatistic, WidthsAndCentreChannels)
{
    // 6 GHz channel 37: an 80 MHz report centres it on 39; an unknown width keeps 37.
    WSScanEntry six = makeEntry(QStringLiteral("Loft"), QStringLiteral("00:11:22:33:44:66"), {11}, 37);
    six.band = WSScanEntry::Band::GHz6;
    six.channelWidthMHz = 80;
    BriskenNetworkStatistic wide(six);
    EXPECT_EQ(wide.centerChannel(), 39u);
    EXPECT_EQ(wide.centerChannel1(), 39u);
    EXPECT_EQ(wide.frequencyWidth(), 80u);
    six.channelWidthMHz = 0;
    EXPECT_EQ(BriskenNetworkStatistic(six).centerChannel(), 37u);

    // 5 GHz elements that only say what the network could do (VHT Capabilities allowing 160):
    // the radio's 80 MHz wins. An operation element (VHT Operation width byte 2, the older way
    // of writing 160) says what the network does and wins over the radio.
    WSScanEntry five = makeEntry(QStringLiteral("Hall"), QStringLiteral("00:11:22:33:44:77"), {4}, 36);
    five.informationElements = QByteArray::fromHex("bf0c36718003faff0000faff0000");
    five.channelWidthMHz = 80;
    EXPECT_EQ(BriskenNetworkStatistic(five).frequencyWidth(), 80u);
    five.channelWidthMHz = 0;
    EXPECT_EQ(BriskenNetworkStatistic(five).frequencyWidth(), 160u);
    five.informationElements = QByteArray::fromHex("c003023200");
    five.channelWidthMHz = 80;
    BriskenNetworkStatistic operating(five);
    EXPECT_EQ(operating.frequencyWidth(), 160u);
    EXPECT_EQ(operating.centerChannel(), 50u);
    five.channelWidthMHz = 0;
    BriskenNetworkStatistic elementsOnly(five);
    EXPECT_EQ(elementsOnly.frequencyWidth(), 160u);
    EXPECT_EQ(elementsOnly.centerChannel(), 50u);

    // A 40 MHz 2.4 GHz network reads "+1" or "-1" by where its centre lies.
    WSScanEntry ht = makeEntry(QStringLiteral("Desk"), QStringLiteral("00:11:22:33:44:88"), {4}, 1);
    ht.channelWidthMHz = 40;
    BriskenNetworkStatistic up(ht);
    EXPECT_EQ(channelStringsForNetworkStat(up), QStringLiteral("1, +1"));
    ht.channel = 11;
    // HT Operation: secondary channel below (offset 3) and any width allowed (bit 2).
    ht.informationElements = QByteArray::fromHex("2d0102" "3d020b07");
    BriskenNetworkStatistic down(ht);
    EXPECT_TRUE(down.isSecondaryChannelLower());
    EXPECT_EQ(channelStringsForNetworkStat(down), QStringLiteral("11, -1"));
    // The same offset with the width held at 20 MHz (bit 2 clear): the network uses 20 MHz,
    // whatever the radio said.
    ht.informationElements = QByteArray::fromHex("2d0102" "3d020b03");
    BriskenNetworkStatistic held(ht);
    EXPECT_EQ(held.frequencyWidth(), 20u);
    EXPECT_EQ(channelStringsForNetworkStat(held), QStringLiteral("11"));
    ht.channelWidthMHz = 20;
    ht.informationElements.clear();
    BriskenNetworkStatistic narrow(ht);
    EXPECT_EQ(channelStringsForNetworkStat(narrow), QStringLiteral("11"));
}

} // namespace
