/*
 * Checks the network record from its creation out of a scan entry through its derived values,
 * arithmetic and interpolation to its archive. Most tests build a record with officeEntry and
 * networkWithNetwork, or set a few fields on an empty WSNetwork, and compare the results with a
 * table. The archive tests go through roundTrip, which writes an object and reads it back as a
 * WSNetwork; LegacyNetwork writes the older keys under the same class name. Some derived values
 * are cached on first use, so the order of setters and getters matters in the tests that cover
 * them.
 */
#include "BriskenKeyedArchiver.h"
#include "BriskenKeyedUnarchiver.h"
#include "WSNetwork.h"
#include "WSPointWithValue.h"

#include <gtest/gtest.h>

#include <cmath>
#include <optional>

namespace {

// The band follows the channel, with 14 still counted as 2.4 GHz. Security code 4 is WPA2-Personal
// and PHY code 4 is n; tests overwrite only the fields they are about.
WSScanEntry officeEntry(const QString& bssid, int channel, int rssi)
{
    WSScanEntry e;
    e.ssid = QByteArrayLiteral("Office");
    e.bssid = bssid;
    e.channel = channel;
    e.rssi = rssi;
    e.noise = -90;
    e.band = channel > 14 ? WSScanEntry::Band::GHz5 : WSScanEntry::Band::GHz2;
    e.securityModes = QList<qint64>{4};
    e.phyModes = QList<qint64>{4};
    return e;
}

}  // namespace

TEST(NetworkRecord, BSSIDNormalForm)
{
    struct Case {
        const char* in;
        std::optional<QString> out;
    };
    // One-digit groups are padded, and an empty last group reads as 00 as long as its colon is
    // there: "1:2:3:4:5:" passes while five groups without a closing colon do not. A group of
    // three digits is refused even when the whole text has the usual 17 characters.
    const Case cases[] = {
        {"aa:b:c:d:e:f", QStringLiteral("AA:0B:0C:0D:0E:0F")},
        {"1:2:3:4:5:", QStringLiteral("01:02:03:04:05:00")},
        {"AA:BB:CC:DD:EE:FF", QStringLiteral("AA:BB:CC:DD:EE:FF")},
        {"AA:BB:CC:DD:EE", std::nullopt},
        {"AABBCCDDEEFF", std::nullopt},
        {"aa:bb:cc:dd:ee:fg", std::nullopt},
        {"aa:bb:cc:dd:ee:f00", std::nullopt},
        // 17 characters without lower case used to pass unchecked: they must be six hex pairs.
        // A dash-separated text would never match a scanned network, and every malformed one
        // reads as number 0, so distinct ones would share one entry of the per-BSSID index.
        {"ZZ:ZZ:ZZ:ZZ:ZZ:ZZ", std::nullopt},
        {"AA-BB-CC-DD-EE-FF", std::nullopt},
        {"AAA:B:CC:DD:EE:FF", std::nullopt},
        {"00:11:22:33:44:5F", QStringLiteral("00:11:22:33:44:5F")},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.in);
        EXPECT_EQ(WSNetwork::normalizedBSSIDFromBSSID(QString::fromLatin1(c.in)), c.out);
    }
    EXPECT_EQ(WSNetwork::normalizedBSSIDFromBSSID(std::nullopt), std::nullopt);
}

TEST(NetworkRecord, NumericBSSID)
{
    // The first pair is the most significant byte. A text of the wrong length gives 0 as a whole,
    // but in a text of full length a pair that is not hex counts as 0 and the other five keep
    // their places.
    EXPECT_EQ(WSNetwork::numberBSSIDFromString(QStringLiteral("00:11:22:33:44:5F")), 0x00112233445FULL);
    EXPECT_EQ(WSNetwork::numberBSSIDFromString(QStringLiteral("00:11:22")), 0ULL);
    EXPECT_EQ(WSNetwork::numberBSSIDFromString(QString()), 0ULL);
    EXPECT_EQ(WSNetwork::numberBSSIDFromString(QStringLiteral("xx:11:22:33:44:55")), 0x001122334455ULL);
    // Small numbers are padded to six pairs, so 10 becomes five zero pairs and 0A.
    EXPECT_EQ(WSNetwork::bssidStringFromNumber(10), QStringLiteral("00:00:00:00:00:0A"));
    EXPECT_EQ(WSNetwork::bssidStringFromNumber(0xA1B2C3D4E5F6ULL), QStringLiteral("A1:B2:C3:D4:E5:F6"));

    // The cache is filled once and kept even when the BSSID changes later.
    WSNetwork network;
    network.setBssid(QStringLiteral("00:00:00:00:00:01"));
    EXPECT_EQ(network.numberBSSID(), 1ULL);
    network.setBssid(QStringLiteral("00:00:00:00:00:02"));
    EXPECT_EQ(network.numberBSSID(), 1ULL);
}

TEST(NetworkRecord, FrequencyOfChannel)
{
    struct Case {
        qint64 channel;
        quint64 band;
        double mhz;
    };
    // Channels step by 5 MHz from a base for each band: 2407 + 5 * 13 = 2472, 5000 + 5 * 36 = 5180
    // and 5950 + 5 * 233 = 7115. Channel 14 is the exception at 2484 rather than 2477, and an
    // unknown band gives 0.
    const Case cases[] = {{1, 0, 2412}, {13, 0, 2472}, {14, 0, 2484}, {36, 1, 5180},
                          {165, 1, 5825}, {1, 2, 5955}, {233, 2, 7115}, {6, 3, 0}};
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << c.channel << "/" << c.band);
        EXPECT_DOUBLE_EQ(frequencyForChannelAndBand(c.channel, c.band), c.mhz);
    }
    // This text is made from the channel number alone, without a band. Channel 240 is answered
    // with 2.4, so a high number does not by itself mean 5.
    EXPECT_EQ(WSNetwork::frequencyStringFromChanelNumber(14), QStringLiteral("2.4"));
    EXPECT_EQ(WSNetwork::frequencyStringFromChanelNumber(240), QStringLiteral("2.4"));
    EXPECT_EQ(WSNetwork::frequencyStringFromChanelNumber(36), QStringLiteral("5"));
}

TEST(NetworkRecord, ChannelText)
{
    struct Case {
        quint64 band;
        quint64 width;
        qint64 channel;
        quint64 centre;
        const char* text;
    };
    // The centre of a 40 MHz pair lies two channels from the primary: centre 4 for channel 6 puts
    // the secondary below (-1), centre 3 for channel 1 puts it above (+1). The sign is shown only
    // for 40 MHz on 2.4 GHz; at 5 GHz or 20 MHz the text is the bare channel.
    const Case cases[] = {
        {0, 40, 6, 4, "6, -1"},
        {0, 40, 1, 3, "1, +1"},
        {1, 40, 36, 38, "36"},
        {0, 20, 11, 11, "11"},
        // An unknown centre is worked out: channel 9 pairs below.
        {0, 40, 9, 0, "9, -1"},
        // Heard on 6 while the operation element centres the pair on 7 (channels 5 and 9): the
        // text names the channels in use, not the one heard between them.
        {0, 40, 6, 7, "5, +1"},
        {0, 40, 8, 7, "9, -1"},
        {0, 40, 6, 8, "6, +1"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.text);
        WSNetwork network;
        network.setWifiBand(c.band);
        network.setFrequencyWidth(c.width);
        network.setChannel(c.channel);
        network.setCenterChannel(c.centre);
        EXPECT_EQ(channelStringsForNetwork(network), QString::fromLatin1(c.text));
    }
}

TEST(NetworkRecord, SignalRatios)
{
    struct Case {
        std::optional<double> rssi;
        std::optional<double> noise;
        std::optional<double> interference;
        std::optional<double> snr;
        double sir;
    };
    // The floor is -96 dBm. A noise of 0, an absent noise and one of -100 all count as -96, so -60
    // gives 36. A signal of -100 is raised to -96 first, which gives -96 + 90 = -6. Absent
    // interference counts as -96 too. An absent signal leaves the noise ratio empty, but the
    // interference ratio still uses the floor: -96 + 70 = -26.
    const Case cases[] = {
        {-60, 0, std::nullopt, 36, 36},
        {-60, -100, std::nullopt, 36, 36},
        {-100, -90, std::nullopt, -6, 0},
        {-60, std::nullopt, -70, 36, 10},
        {-50, -90, std::nullopt, 40, 46},
        {std::nullopt, -90, -70, std::nullopt, -26},
    };
    for (const Case& c : cases) {
        WSNetwork network;
        network.setRssi(c.rssi);
        network.setNoise(c.noise);
        network.setMaxInterferenceRSSI(c.interference);
        EXPECT_EQ(network.rssiToNoise(), c.snr);
        EXPECT_DOUBLE_EQ(network.rssiToInterference(), c.sir);
    }

    // The cached ratios keep their first value.
    WSNetwork network;
    // The first read stores -60 + 90 = 30. The later signal of -40 would give 50, but only the
    // explicit setter replaces the stored value.
    network.setRssi(-60);
    network.setNoise(-90);
    EXPECT_EQ(network.maxSNR(), 30);
    network.setRssi(-40);
    EXPECT_EQ(network.maxSNR(), 30);
    network.setMaxSNR(50);
    EXPECT_EQ(network.maxSNR(), 50);
}

TEST(NetworkRecord, SecurityText)
{
    struct Case {
        QList<qint64> modes;
        const char* text;
    };
    // The order of the codes does not matter. Neighbouring generations merge into one name (2 with
    // 4, 4 with 11, 7 with 9, 9 with 12), while 2 and 11 have no common name and are listed one
    // after the other. Codes without a text, such as 3 and 13, are passed over beside a known one;
    // alone, such a code gives "Unknown", as does an empty list.
    const Case cases[] = {
        {{2, 4}, "WPA/WPA2-Personal"},
        {{4, 2}, "WPA/WPA2-Personal"},
        {{4, 11}, "WPA2/WPA3-Personal"},
        {{11}, "WPA3-Personal"},
        {{2, 11}, "WPA-Personal, WPA3-Personal"},
        {{0, 1}, "Open, WEP"},
        {{}, "Unknown"},
        {{5}, "Unknown"},
        {{7, 9}, "WPA/WPA2-Enterprise"},
        {{9, 12}, "WPA2/WPA3-Enterprise"},
        {{12}, "WPA3-Enterprise"},
        {{6}, "Dynamic WEP"},
        {{WSNetwork::kSecurityUnknown}, "Unknown"},
        {{3, 4, 13}, "WPA2-Personal"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.text);
        EXPECT_EQ(WSNetwork::stringForSecurityModes(c.modes), QString::fromLatin1(c.text));
    }
    // PHY codes are put in ascending order before they are joined, the maximum is taken by value
    // and not by position, and a code without a name gives an empty text.
    EXPECT_EQ(WSNetwork::stringForPHYModes({6, 4, 5}), QStringLiteral("n/ac/ax"));
    EXPECT_EQ(WSNetwork::stringForMaxPHYMode({3, 7, 4}), QStringLiteral("be"));
    EXPECT_EQ(WSNetwork::shortStringForPHYMode(9), QString());
}

TEST(NetworkRecord, FromScanEntry)
{
    // A signal or noise of exactly 0 is taken as no measurement and stored as the floor of -96.
    // The band is unknown here, so it has to come from channel 36.
    WSScanEntry e = officeEntry(QStringLiteral("aa:bb:cc:dd:ee:ff"), 36, 0);
    // The name is decoded as UTF-8, and the line break, the tab and the direction mark are then
    // removed. The size counts bytes: the accented letter takes two and the mark three.
    e.ssid = QByteArray("Caf\xc3\xa9\n\tNet\xe2\x80\x8f", 13);  // ends with a right-to-left mark
    e.noise = 0;
    e.band = WSScanEntry::Band::Unknown;
    e.channelWidthMHz = 80;
    auto network = WSNetwork::networkWithNetwork(e);
    EXPECT_EQ(network->ssid(), QStringLiteral("Caf\u00e9Net"));
    EXPECT_EQ(network->bssid(), QStringLiteral("AA:BB:CC:DD:EE:FF"));
    EXPECT_EQ(network->rssi(), -96);
    EXPECT_EQ(network->noise(), -96);
    EXPECT_EQ(network->wifiBand(), 1u);
    EXPECT_EQ(network->frequencyWidth(), 80u);
    EXPECT_EQ(network->totalCount(), 1u);
    EXPECT_EQ(network->successCount(), 1u);
    EXPECT_EQ(network->centerChannel(), 36u);  // the primary until worked out
    EXPECT_FALSE(network->hasProfile());

    // This entry is unusable in several fields at once, and each falls back by itself: a width of
    // 30 MHz becomes 20, a missing noise becomes -96, and channel 11 decides the band.
    e = officeEntry(QStringLiteral("nonsense"), 11, -50);
    e.band = WSScanEntry::Band::Unknown;
    e.channelWidthMHz = 30;
    e.noise.reset();
    network = WSNetwork::networkWithNetwork(e);
    EXPECT_EQ(network->bssid(), QString());
    // A BSSID that cannot be normalised is stored as an empty text that is present, not as an
    // absent value.
    EXPECT_TRUE(network->bssidValue().has_value());
    EXPECT_EQ(network->wifiBand(), 0u);
    EXPECT_EQ(network->frequencyWidth(), 20u);
    EXPECT_EQ(network->noise(), -96);

    // Without codes from the backend the record reads them from the elements.
    e = officeEntry(QStringLiteral("00:11:22:33:44:55"), 6, -50);
    e.securityModes.reset();
    e.phyModes.reset();
    e.capability = WSScanEntry::kCapabilityESS | WSScanEntry::kCapabilityPrivacy;
    // The sizes are given because the bytes contain zeros, at which a plain C string would end.
    // Here 26 is the two header bytes plus the body of 0x18 = 24.
    const QByteArray rsnPskSae("\x30\x18\x01\x00\x00\x0f\xac\x04\x01\x00\x00\x0f\xac\x04\x02\x00"
                               "\x00\x0f\xac\x02\x00\x0f\xac\x08\x00\x00", 26);
    const QByteArray rates("\x01\x04\x82\x84\x8b\x96\x32\x04\x0c\x12\x18\x24", 12);
    const QByteArray ht("\x2d\x02\x00\x00", 4);
    e.informationElements = rates + rsnPskSae + ht;
    network = WSNetwork::networkWithNetwork(e);
    EXPECT_EQ(network->securityModes(), (WSCodeList{4, 11}));
    EXPECT_EQ(network->phyModes(), (WSCodeList{2, 3, 4}));

    // Without elements only the privacy bit is left to go by: set, it gives code 1 (WEP), and
    // clear, code 0 (open). The PHY list comes back absent rather than empty.
    e.informationElements = QByteArray();
    e.capability = WSScanEntry::kCapabilityPrivacy;
    EXPECT_EQ(WSNetwork::secModesOfNetwotk(e), WSCodeList{1});
    EXPECT_EQ(WSNetwork::phyModesForNetwork(e), std::nullopt);
    e.capability = 0;
    EXPECT_EQ(WSNetwork::secModesOfNetwotk(e), WSCodeList{0});
}

TEST(NetworkRecord, CopyResetsCountsAndInterference)
{
    // Counts and interference get values other than their defaults first, so that the copy's 1, 1
    // and empty value can only come from a reset. The measured speed and the user's name must
    // survive it.
    auto network = WSNetwork::networkWithNetwork(officeEntry(QStringLiteral("00:11:22:33:44:55"), 20, -60));
    network->setTotalCount(3);
    network->setSuccessCount(5);
    network->setMaxInterferenceRSSI(-70);
    network->setDownloadSpeed(1e6);
    network->setUserDefinedName(QStringLiteral("Lobby"));
    network->setWifiBand(0);  // a stale band on a 5 GHz channel is corrected by the copy
    auto copy = WSNetwork::networkWithWSNetwork(*network);
    EXPECT_NE(copy.get(), network.get());
    EXPECT_EQ(copy->totalCount(), 1u);
    EXPECT_EQ(copy->successCount(), 1u);
    EXPECT_EQ(copy->maxInterferenceRSSI(), std::nullopt);
    EXPECT_EQ(copy->downloadSpeed(), 1e6);
    EXPECT_EQ(copy->userDefinedName(), QStringLiteral("Lobby"));
    EXPECT_EQ(copy->wifiBand(), 1u);
    EXPECT_EQ(copy->bssid(), network->bssid());
}

TEST(NetworkRecord, Arithmetic)
{
    // A null network counts as -96 dBm, so the sum is -60 - 96 = -156. Values missing on both
    // sides are filled in before adding: interference gives -96 - 96 = -192 and the speed gives 0.
    auto a = WSNetwork::networkWithNetwork(officeEntry(QStringLiteral("00:11:22:33:44:55"), 6, -60));
    auto sum = std::dynamic_pointer_cast<WSNetwork>(a->mathAdd(WSNetwork::nullNetwork()));
    ASSERT_TRUE(sum);
    EXPECT_EQ(sum->rssi(), -156);
    EXPECT_EQ(sum->downloadSpeed(), 0);
    EXPECT_EQ(sum->maxInterferenceRSSI(), -192);
    EXPECT_EQ(sum->bssid(), a->bssid());
    EXPECT_EQ(sum->totalCount(), 0u);

    auto fromNull = std::dynamic_pointer_cast<WSNetwork>(WSNetwork::nullNetwork()->mathDeduct(a));
    // The null network is on the left, so this is -96 + 60 = -36.
    EXPECT_EQ(fromNull->rssi(), -36);
    EXPECT_EQ(fromNull->bssid(), a->bssid());  // the identity comes from the side that has one
    EXPECT_EQ(fromNull->channel(), 6);

    // Dividing by zero does not fail. The signal becomes minus infinity, and a speed that was
    // never measured stays absent, where adding and multiplying turn it into 0.
    auto quotient = std::dynamic_pointer_cast<WSNetwork>(a->mathDivide(0));
    EXPECT_EQ(quotient->downloadSpeed(), std::nullopt);
    ASSERT_TRUE(quotient->rssi());
    EXPECT_TRUE(std::isinf(*quotient->rssi()) && *quotient->rssi() < 0);

    auto product = std::dynamic_pointer_cast<WSNetwork>(a->mathMultiply(0.5));
    EXPECT_EQ(product->rssi(), -30);
    EXPECT_EQ(product->noise(), -45);
    EXPECT_EQ(product->uploadSpeed(), 0);

    // The comparison gives 1 when the receiver's value is the larger, and -60 is larger than -70.
    // With the Unknown selector or with none it gives 0, so a 0 does not mean that the records are
    // equal.
    auto b = WSNetwork::networkWithNetwork(officeEntry(QStringLiteral("00:11:22:33:44:66"), 6, -70));
    EXPECT_EQ(a->mathCompareWithSelector(b, WSValueSelector::rssi), 1);
    EXPECT_EQ(b->mathCompareWithSelector(a, WSValueSelector::rssi), -1);
    EXPECT_EQ(a->mathCompareWithSelector(b, WSValueSelector::Unknown), 0);
    EXPECT_EQ(a->mathCompare(b), 0);
    EXPECT_EQ(a->mathDivideOnObject(b), 0.0);
}

TEST(NetworkRecord, Interpolation)
{
    // The two records differ in signal and noise and have no speeds, so the midpoint gives -60 -
    // 20 * 0.5 = -70 and -90 + 10 * 0.5 = -85, while the speed stays absent.
    auto a = WSNetwork::networkWithNetwork(officeEntry(QStringLiteral("00:11:22:33:44:55"), 6, -60));
    auto b = WSNetwork::networkWithNetwork(officeEntry(QStringLiteral("00:11:22:33:44:55"), 6, -80));
    b->setNoise(-80);
    auto pa = WSPointWithValue::pointWithXYValue(0, 0, a);
    auto pb = WSPointWithValue::pointWithXYValue(10, 0, b);
    auto half = std::dynamic_pointer_cast<WSNetwork>(
        a->valueInPointBetweenPoints(WSPointWithValue::pointWithXY(5, 0), pa, pb));
    ASSERT_TRUE(half);
    EXPECT_DOUBLE_EQ(*half->rssi(), -70);
    EXPECT_DOUBLE_EQ(*half->noise(), -85);
    EXPECT_EQ(half->downloadSpeed(), std::nullopt);
    EXPECT_EQ(half->frequencyWidth(), 20u);
    // At the position of the first point the result is the first record itself, not a copy, so a
    // change made through the result also changes the input.
    EXPECT_EQ(a->valueInPointBetweenPoints(WSPointWithValue::pointWithXY(0, 0), pa, pb).get(), a.get());
    // The distance is not signed: behind A is valued as if towards B.
    auto behind = std::dynamic_pointer_cast<WSNetwork>(
        a->valueInPointBetweenPoints(WSPointWithValue::pointWithXY(-5, 0), pa, pb));
    EXPECT_DOUBLE_EQ(*behind->rssi(), -70);
}

namespace {

// A platform object this program has no class for.
class OldProfile : public BriskenCoding {
public:
    // The name is not in the allow list that roundTrip uses. A record that refers to such an
    // object must still load, with only the fact that a profile was there kept.
    QString archiveClassName() const override { return QStringLiteral("CWWirelessProfile"); }
    void encodeWithCoder(BriskenKeyedArchiver& coder) const override
    {
        coder.encodeString(QStringLiteral("ssid"), QStringLiteral("Old"));
    }
};

// Writes a record the way an old version did: single security and PHY codes, "isData",
// "wirelessProfile", no band.
class LegacyNetwork : public BriskenCoding {
public:
    // The archive carries the name of the real class, which is how the unarchiver comes to build a
    // WSNetwork from these keys.
    QString archiveClassName() const override { return QStringLiteral("WSNetwork"); }
    void encodeWithCoder(BriskenKeyedArchiver& coder) const override
    {
        // The control character and the one-digit groups are there to show that values from an
        // archive are cleaned in the same way as scanned ones: they load as "OldNet" and
        // 00:01:02:03:04:05.
        coder.encodeString(QStringLiteral("ssid"), QStringLiteral("Old\u0007Net"));
        coder.encodeString(QStringLiteral("bssid"), QStringLiteral("0:1:2:3:4:5"));
        // Older documents hold these two either as references to number objects or inline.
        if (inlineNumbers) {
            // An unset code writes no inline key at all, since a plain integer cannot express an
            // absent value; the branch by reference hands the optional itself to the coder.
            if (securityMode)
                coder.encodeInt64(QStringLiteral("securityMode"), *securityMode);
            if (phyMode)
                coder.encodeInt64(QStringLiteral("phyMode"), *phyMode);
        } else {
            coder.encodeIntegerNumber(QStringLiteral("securityMode"), securityMode);
            coder.encodeIntegerNumber(QStringLiteral("phyMode"), phyMode);
        }
        coder.encodeIntegerNumber(QStringLiteral("channel"), 149);
        coder.encodeNumber(QStringLiteral("rssi"), -55);
        coder.encodeData(QStringLiteral("isData"), QByteArray("\x2d\x01\x02", 3));
        if (withProfile)
            coder.encodeObject(QStringLiteral("wirelessProfile"), std::make_shared<OldProfile>());
        else if (withNilProfile)
            coder.encodeObject(QStringLiteral("wirelessProfile"), nullptr);
    }
    std::optional<qint64> securityMode;
    std::optional<qint64> phyMode;
    bool withProfile = false;
    // Counts only while withProfile is false. With neither flag set the key is not written, which
    // is a different archive from one that holds a nil under it.
    bool withNilProfile = false;
    bool inlineNumbers = false;
};

// Archives the object and reads it back with WSNetwork as the only allowed class. A failure is
// recorded with the unarchiver's message and null is returned, so callers check the pointer before
// using it.
WSNetworkPtr roundTrip(const BriskenCodingPtr& object)
{
    const QByteArray bytes = BriskenKeyedArchiver::archivedDataWithRootObject(object);
    BriskenKeyedUnarchiver::AllowList allow;
    allow.allow<WSNetwork>(QStringLiteral("WSNetwork"));
    BriskenError error;
    auto back = BriskenKeyedUnarchiver::unarchiveRootObjectOfClass<WSNetwork>(bytes, allow, &error);
    EXPECT_TRUE(back) << error.message.toStdString();
    return back;
}

}  // namespace

TEST(NetworkRecord, LegacyArchiveKeys)
{
    struct Case {
        std::optional<qint64> securityMode;
        std::optional<qint64> phyMode;
        qint64 security;
        qint64 phy;
    };
    // The old PHY codes lie one below the new ones (2 becomes 3, 6 becomes 7), and an absent one
    // becomes 1. The security codes have no such rule: 3 becomes 4, 4 becomes 6 and 6 becomes 9.
    // Code 7 maps to unknown, while 9 and an absent code both load as 0.
    const Case cases[] = {
        {3, 2, 4, 3}, {1, 0, 1, 1}, {2, 4, 2, 5}, {4, 3, 6, 4}, {5, 5, 7, 6}, {6, 6, 9, 7},
        {7, 1, WSNetwork::kSecurityUnknown, 2}, {9, std::nullopt, 0, 1}, {std::nullopt, std::nullopt, 0, 1},
    };
    // Each pair of codes is written in both storage forms, and the loaded record must not depend
    // on which was used.
    for (bool inlineNumbers : {false, true}) {
    for (const Case& c : cases) {
        SCOPED_TRACE(inlineNumbers ? "inline numbers" : "numbers by reference");
        auto legacy = std::make_shared<LegacyNetwork>();
        legacy->securityMode = c.securityMode;
        legacy->phyMode = c.phyMode;
        // Only the first case has security 4, so it alone carries a profile and the others check
        // that a missing key loads as none.
        legacy->withProfile = c.security == 4;
        legacy->inlineNumbers = inlineNumbers;
        auto network = roundTrip(legacy);
        ASSERT_TRUE(network);
        EXPECT_EQ(network->securityModes(), WSCodeList{c.security});
        EXPECT_EQ(network->phyModes(), WSCodeList{c.phy});
        EXPECT_EQ(network->ieData(), QByteArray("\x2d\x01\x02", 3));
        // The archive has neither band nor width: the band is worked out from channel 149, and the
        // width falls back to 20.
        EXPECT_EQ(network->wifiBand(), 1u);
        EXPECT_EQ(network->frequencyWidth(), 20u);
        EXPECT_EQ(network->ssid(), QStringLiteral("OldNet"));
        EXPECT_EQ(network->bssid(), QStringLiteral("00:01:02:03:04:05"));
        EXPECT_EQ(network->hasProfile(), legacy->withProfile);
    }
    }
}

TEST(NetworkRecord, LegacyNilProfileMeansNoProfile)
{
    auto legacy = std::make_shared<LegacyNetwork>();
    legacy->securityMode = 3;
    // The key is written with nothing in it, so the mere presence of the key must not be taken for
    // a profile.
    legacy->withNilProfile = true;
    auto network = roundTrip(legacy);
    ASSERT_TRUE(network);
    EXPECT_FALSE(network->hasProfile());
}

TEST(NetworkRecord, ArchiveRoundTrip)
{
    auto network = WSNetwork::networkWithNetwork(officeEntry(QStringLiteral("00:11:22:33:44:55"), 100, -61));
    network->setHasProfile(true);
    network->setDownloadSpeed(12.5e6);
    network->setIperfUDPJitter(0.004);
    network->setIperfUDPDownloadRate(1e6);
    network->setTotalCount(9);
    network->setSuccessCount(3);
    network->setFrequencyWidth(80);
    network->setMaxInterferenceRSSI(-70);
    // Every archived field holds a value of its own, so that a field lost to a misspelt key shows.
    network->setBssidData(QByteArray("\x00\x11\x22\x33\x44\x55", 6));
    network->setIeData(QByteArray("\x00\x06Office", 8));
    network->setIsIBSS(true);
    network->setUserDefinedName(QStringLiteral("Desk"));
    network->setUploadSpeed(3.25e6);
    network->setTxRate(866.5);
    network->setIperfTCPDownloadSpeed(101e6);
    network->setIperfTCPUploadSpeed(102e6);
    network->setIperfUDPDownloadSpeed(103e6);
    network->setIperfUDPUploadSpeed(104e6);
    network->setIperfUDPUploadRate(2e6);

    // The record's keys, exactly: other programs and older versions read them by these names.
    const QByteArray bytes = BriskenKeyedArchiver::archivedDataWithRootObject(network);
    // The property list is read without the record's own decoder. A key misspelt alike in writing
    // and reading would survive a round trip, but not this comparison of names.
    const auto plist = BriskenKeyedUnarchiver::variantFromBinaryPropertyList(bytes, nullptr);
    ASSERT_TRUE(plist);
    QStringList keys;
    // A keyed archive keeps its objects in one flat list, so the record is found as the dictionary
    // that has an "ssid" key.
    for (const QVariant& object : plist->toMap().value(QStringLiteral("$objects")).toList()) {
        const QVariantMap dict = object.toMap();
        if (dict.contains(QStringLiteral("ssid")))
            keys = dict.keys();
    }
    // This entry is the archiver's own reference to the class, not a field of the record.
    keys.removeAll(QStringLiteral("$class"));
    QStringList expected = {"ssid", "bssid", "bssidData", "securityModes", "phyModes", "channel", "rssi", "noise",
                            "ieData", "isIBSS", "hasProfile", "userDefinedName", "downloadSpeed", "uploadSpeed",
                            "txRate", "totalCount", "successCount", "frequencyWidth", "iperfTCPDownloadSpeed",
                            "iperfTCPUploadSpeed", "iperfUDPDownloadSpeed", "iperfUDPUploadSpeed",
                            "iperfUDPDownloadRate", "iperfUDPUploadRate", "iperfUDPJitter", "wifiBand"};
    ASSERT_EQ(expected.size(), 26);
    // Both lists are sorted because only the set of names matters, not the order in which they
    // were written.
    expected.sort();
    keys.sort();
    EXPECT_EQ(keys, expected);

    // The names are settled above; from here on the values are checked. Each speed and rate has
    // its own number, so two fields swapped in the decoder would show up as well.
    auto back = roundTrip(network);
    ASSERT_TRUE(back);
    EXPECT_EQ(back->bssidData(), network->bssidData());
    EXPECT_EQ(back->ieData(), network->ieData());
    EXPECT_TRUE(back->isIBSS());
    EXPECT_EQ(back->userDefinedName(), std::optional<QString>(QStringLiteral("Desk")));
    EXPECT_EQ(back->uploadSpeed(), 3.25e6);
    EXPECT_EQ(back->txRate(), 866.5);
    EXPECT_EQ(back->iperfTCPDownloadSpeed(), 101e6);
    EXPECT_EQ(back->iperfTCPUploadSpeed(), 102e6);
    EXPECT_EQ(back->iperfUDPDownloadSpeed(), 103e6);
    EXPECT_EQ(back->iperfUDPUploadSpeed(), 104e6);
    EXPECT_EQ(back->iperfUDPUploadRate(), 2e6);
    EXPECT_EQ(back->ssid(), QStringLiteral("Office"));
    EXPECT_EQ(back->bssid(), network->bssid());
    EXPECT_EQ(back->securityModes(), network->securityModes());
    EXPECT_EQ(back->phyModes(), network->phyModes());
    EXPECT_EQ(back->channel(), 100);
    EXPECT_EQ(back->rssi(), -61);
    EXPECT_EQ(back->noise(), -90);
    EXPECT_TRUE(back->hasProfile());
    EXPECT_EQ(back->downloadSpeed(), 12.5e6);
    EXPECT_EQ(back->iperfUDPJitter(), 0.004);
    EXPECT_EQ(back->iperfUDPDownloadRate(), 1e6);
    EXPECT_EQ(back->totalCount(), 9u);
    EXPECT_EQ(back->successCount(), 3u);
    EXPECT_EQ(back->frequencyWidth(), 80u);
    EXPECT_EQ(back->wifiBand(), 1u);
    EXPECT_EQ(back->maxInterferenceRSSI(), std::nullopt);  // never archived
}
