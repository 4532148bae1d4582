// Element lists as real access points send them, read end to end: width, centre channel, security
// and PHY modes of the record and of the scanner's live statistic. The lists are built by hand from
// the field layout of the IEEE 802.11 elements (one element per string piece: ID, length, body).

#include "BriskenKeyedArchiver.h"
#include "BriskenKeyedUnarchiver.h"
#include "BriskenNetworkStatistic.h"
#include "WSNetwork.h"
#include "WSWlanScanResult.h"

#include <gtest/gtest.h>

namespace {

// ---- elements (hex)
#define SSID_LAB "00034c6162"
#define RATES_5 "01088c129824b048606c"
#define HT_CAPS "2d1aef0917ffff000000000000000000000000000000000000000000"  // 40 MHz capable
#define VHT_CAPS_160 "bf0c36718003faff0000faff0000"                          // supported width set 1: 160
#define VHT_CAPS_80 "bf0c32718003faff0000faff0000"
#define HE_CAPS_160 "ff1a230100000000000c00000000000000000000fafffafffafffaff"  // PHY byte 0: 40/80 and 160
#define HE_CAPS_80 "ff16230100000000000400000000000000000000fafffaff"
#define EHT_CAPS "ff0c6c0000000000000000000000"
// HT Operation: primary, then secondary offset (bits 0-1) and STA channel width (bit 2).
#define HT_OP(primary, info) "3d16" primary info "00000000" "00000000000000000000000000000000"
// VHT Operation: channel width, centre segment 0, centre segment 1, basic MCS set.
#define VHT_OP(width, c0, c1) "c005" width c0 c1 "fcff"
// HE Operation with 6 GHz information: parameters with bit 17 set, colour, MCS, then primary 37,
// control 3 (160 or 80+80), centre segments 39 and 47, minimum rate.
#define HE_OP_6GHZ_160 "ff0c2404000201fcff2503272f01"
// EHT Operation with operation information: control 4 (320), centres 47 (primary 160) and 63.
#define EHT_OP_320 "ff096a0144444444042f3f"
// RSN: version 1, group CCMP, one pairwise CCMP, the AKM suites, capabilities (bit 6 MFP required,
// bit 7 MFP capable).
#define RSN(count, suites, caps) "30" count "0100000fac040100000fac04" suites caps
#define RSN1(suite, caps) RSN("14", "0100" suite, caps)

struct Row {
    const char* name;
    WSScanEntry::Band band;
    int channel;
    quint16 capability;
    const char* elements;
    quint64 width;
    quint64 centre;
    quint64 centre1;
    const char* security;
    const char* phy;
};

constexpr quint16 kOpen = WSScanEntry::kCapabilityESS;
constexpr quint16 kPrivacy = WSScanEntry::kCapabilityESS | WSScanEntry::kCapabilityPrivacy;
constexpr auto k2 = WSScanEntry::Band::GHz2;
constexpr auto k5 = WSScanEntry::Band::GHz5;
constexpr auto k6 = WSScanEntry::Band::GHz6;

const Row kRows[] = {
    // Width: what the network operates on, not what it could.
    {"20 MHz on 48, capable of 160", k5, 48, kPrivacy,
     SSID_LAB RATES_5 HT_CAPS HT_OP("30", "00") VHT_CAPS_160 VHT_OP("00", "00", "00") HE_CAPS_160 RSN1("000fac02", "0000"),
     20, 48, 0, "WPA2-Personal", "a/n/ac/ax"},
    {"80 MHz capable of 160", k5, 36, kPrivacy,
     SSID_LAB RATES_5 HT_CAPS HT_OP("24", "05") VHT_CAPS_160 VHT_OP("01", "2a", "00") RSN1("000fac02", "0000"),
     80, 42, 0, "WPA2-Personal", "a/n/ac"},
    {"40 MHz below capable of 80", k5, 153, kPrivacy,
     SSID_LAB RATES_5 HT_CAPS HT_OP("99", "07") VHT_CAPS_80 VHT_OP("00", "97", "00") HE_CAPS_80 RSN1("000fac02", "0000"),
     40, 151, 0, "WPA2-Personal", "a/n/ac/ax"},
    {"160 MHz written as 80 with a second centre", k5, 36, kPrivacy,
     SSID_LAB RATES_5 HT_CAPS HT_OP("24", "05") VHT_CAPS_160 VHT_OP("01", "2a", "32") RSN1("000fac02", "0000"),
     160, 50, 0, "WPA2-Personal", "a/n/ac"},
    {"80+80 MHz", k5, 36, kPrivacy,
     SSID_LAB RATES_5 HT_CAPS HT_OP("24", "05") VHT_CAPS_160 VHT_OP("01", "2a", "6a") RSN1("000fac02", "0000"),
     160, 42, 106, "WPA2-Personal", "a/n/ac"},
    {"6 GHz 160 from the HE 6 GHz information", k6, 37, kPrivacy,
     SSID_LAB RATES_5 HE_CAPS_160 HE_OP_6GHZ_160 RSN1("000fac08", "c000"),
     160, 47, 0, "WPA3-Personal", "ax"},
    {"6 GHz 320 from EHT Operation", k6, 37, kPrivacy,
     SSID_LAB RATES_5 HE_CAPS_160 HE_OP_6GHZ_160 EHT_CAPS EHT_OP_320 RSN1("000fac08", "c000"),
     320, 63, 0, "WPA3-Personal", "ax/be"},
    // Security: every suite by organisation and type; nothing unknown reads as WEP.
    {"Enhanced Open", k5, 36, kPrivacy, SSID_LAB RATES_5 HT_CAPS HT_OP("24", "00") RSN1("000fac12", "c000"),
     20, 36, 0, "Enhanced Open", "a/n"},
    {"WPA3-Enterprise: 802.1X SHA-256 with protection required", k5, 36, kPrivacy,
     SSID_LAB RATES_5 HT_CAPS HT_OP("24", "00") RSN1("000fac05", "c000"), 20, 36, 0, "WPA3-Enterprise", "a/n"},
    {"802.1X and SHA-256 with protection only capable", k5, 36, kPrivacy,
     SSID_LAB RATES_5 HT_CAPS HT_OP("24", "00") RSN("18", "0200000fac01000fac05", "8000"), 20, 36, 0,
     "WPA2-Enterprise", "a/n"},
    {"device provisioning suite (Wi-Fi Alliance)", k5, 36, kPrivacy, SSID_LAB RATES_5 RSN1("506f9a02", "c000"), 20, 36,
     0, "Unknown", "a"},
    {"sign-up network suite (Wi-Fi Alliance)", k5, 36, kPrivacy, SSID_LAB RATES_5 RSN1("506f9a01", "0000"), 20, 36, 0,
     "Unknown", "a"},
    {"FT-PSK with SHA-384", k5, 36, kPrivacy, SSID_LAB RATES_5 RSN1("000fac13", "0000"), 20, 36, 0, "WPA2-Personal", "a"},
    {"vendor fast roaming over 802.1X", k5, 36, kPrivacy, SSID_LAB RATES_5 RSN1("00409600", "0000"), 20, 36, 0,
     "WPA2-Enterprise", "a"},
    {"privacy bit without RSN", k2, 6, kPrivacy, SSID_LAB "0104" "82848b96", 20, 6, 0, "WEP", "b"},
    // PHY: only what the elements show.
    {"2.4 GHz with neither rates nor HT", k2, 6, kOpen, "00044e6f5261" "030106", 20, 6, 0, "Open", ""},
};

WSScanEntry entryFor(const Row& row, const QByteArray& bssid = "02:11:22:33:44:55")
{
    WSScanEntry entry;
    entry.ssid = "Lab";
    entry.bssid = QString::fromLatin1(bssid);
    entry.channel = row.channel;
    entry.band = row.band;
    entry.rssi = -50;
    entry.capability = row.capability;
    entry.informationElements = QByteArray::fromHex(row.elements);
    return entry;
}

}  // namespace

TEST(RealBeacons, RecordAndLiveStatisticReadTheOperatingChannelSecurityAndModes)
{
    for (const Row& row : kRows) {
        SCOPED_TRACE(row.name);
        const WSScanEntry entry = entryFor(row);
        const quint64 band = row.band == k2 ? 0 : row.band == k5 ? 1 : 2;

        const WSNetworkPtr record = WSNetwork::networkWithNetwork(entry);
        EXPECT_EQ(record->frequencyWidth(), row.width);
        EXPECT_EQ(record->centerChannel(), row.centre);
        EXPECT_EQ(record->centerChannel1(), row.centre1);
        EXPECT_EQ(record->centerChannelFrequency(), frequencyForChannelAndBand(qint64(row.centre), band));
        EXPECT_EQ(WSNetwork::stringForSecurityModes(record->securityModes().value_or(WSCodeList())),
                  QString::fromLatin1(row.security));
        EXPECT_EQ(WSNetwork::stringForPHYModes(record->phyModes().value_or(WSCodeList())), QString::fromLatin1(row.phy));

        // A copy reads the elements again and comes to the same channel.
        const WSNetworkPtr copy = WSNetwork::networkWithWSNetwork(*record);
        EXPECT_EQ(copy->frequencyWidth(), row.width);
        EXPECT_EQ(copy->centerChannel(), row.centre);

        // The scanner's statistic: the width column, the width filter and the channel graph.
        BriskenNetworkStatistic statistic(entry);
        EXPECT_EQ(statistic.frequencyWidth(), row.width);
        EXPECT_EQ(statistic.centerChannelFrequency(), frequencyForChannelAndBand(qint64(row.centre), band));
        EXPECT_EQ(statistic.securityMode(), QString::fromLatin1(row.security));
        EXPECT_EQ(WSNetwork::stringForPHYModes(statistic.phyModes().value_or(QList<qint64>())),
                  QString::fromLatin1(row.phy));
    }
}

TEST(RealBeacons, OperationElementsOverrideTheRadiosWidthAndCentre)
{
    // The radio said 160 (what the network can do); the elements say it uses 20.
    WSScanEntry entry = entryFor(kRows[0]);
    entry.channelWidthMHz = 160;
    EXPECT_EQ(WSNetwork::networkWithNetwork(entry)->frequencyWidth(), 20u);
    EXPECT_EQ(BriskenNetworkStatistic(entry).frequencyWidth(), 20u);
    // Without operation elements the radio's width stays a floor.
    entry.informationElements = QByteArray::fromHex(SSID_LAB RATES_5 HT_CAPS);
    EXPECT_EQ(WSNetwork::networkWithNetwork(entry)->frequencyWidth(), 160u);
}

TEST(RealBeacons, InterferenceUsesTheOperatingChannel)
{
    const auto at = [](const Row& row, const char* bssid, int rssi, int channel, const char* elements) {
        WSScanEntry entry = entryFor(row, bssid);
        entry.rssi = rssi;
        entry.channel = channel;
        if (elements)
            entry.informationElements = QByteArray::fromHex(elements);
        return entry;
    };
    const Row& twenty = kRows[0];     // 20 MHz on 48, capable of 160
    const Row& eightyEighty = kRows[4];
    const std::vector<WSScanEntry> entries{
        at(twenty, "02:00:00:00:00:10", -40, 48, nullptr),
        at(twenty, "02:00:00:01:00:10", -60, 36, SSID_LAB HT_OP("24", "00")),
        at(eightyEighty, "02:00:00:02:00:10", -45, 36, nullptr),
        at(twenty, "02:00:00:03:00:10", -70, 100, SSID_LAB HT_OP("64", "00")),
        at(twenty, "02:00:00:04:00:10", -72, 52, SSID_LAB HT_OP("34", "00")),
    };
    const auto scan = WSWlanScanResult::wlanScanResultWithCWNetworkArray(entries);
    const auto interference = [&](const char* bssid) {
        const auto network = scan->networkWithNormalizedBSSID(QString::fromLatin1(bssid).toUpper());
        EXPECT_TRUE(network) << bssid;
        return network ? network->maxInterferenceRSSI().value_or(0) : 0;
    };
    // The 20 MHz network on 48 does not reach 36; the 80+80 one covers 36-48 and 100-112 only.
    EXPECT_EQ(interference("02:00:00:00:00:10"), -45);    // inside the 80+80's first segment
    EXPECT_EQ(interference("02:00:00:01:00:10"), -45);    // likewise, and not the 20 MHz on 48
    EXPECT_EQ(interference("02:00:00:03:00:10"), -45);    // inside the second segment
    EXPECT_EQ(interference("02:00:00:04:00:10"), -96);    // between the segments
    EXPECT_EQ(interference("02:00:00:02:00:10"), -40);
}

TEST(RealBeacons, SSIDsThatAreNotUTF8StayApartAndKeepTheirBytes)
{
    struct Case {
        QByteArray bytes;
        QString text;
        bool keptBytes;
    };
    const Case cases[] = {
        {QByteArray("B\xC3\xBCro"), QStringLiteral("Büro"), false},           // UTF-8
        {QByteArray("B\xFCro"), QStringLiteral("B\\xFCro"), true},              // Latin-1
        {QByteArray("B\xE4ro"), QStringLiteral("B\\xE4ro"), true},
        {QByteArray("\xB2\xE2\xCA\xD4"), QStringLiteral("\\xB2\\xE2\\xCA\\xD4"), true},  // GB 2312 "测试"
        {QByteArray("\xB2\xE2\xCA\xD5"), QStringLiteral("\\xB2\\xE2\\xCA\\xD5"), true},
        // A backslash of a name that is escaped is escaped too, so no escape can be faked.
        {QByteArray("a\\xFC\xFF"), QStringLiteral("a\\\\xFC\\xFF"), true},
        // Control characters of such a name are shown as bytes rather than dropped.
        {QByteArray("\t\xFF"), QStringLiteral("\\x09\\xFF"), true},
        {QByteArray("\xED\xA0\x80"), QStringLiteral("\\xED\\xA0\\x80"), true},  // an encoded surrogate is no UTF-8
    };
    QStringList texts;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.text.toStdString());
        WSScanEntry entry = entryFor(kRows[0]);
        entry.ssid = c.bytes;
        const WSNetworkPtr record = WSNetwork::networkWithNetwork(entry);
        EXPECT_EQ(record->ssid(), c.text);
        EXPECT_EQ(record->ssidBytes(), c.bytes);
        EXPECT_EQ(BriskenNetworkStatistic(entry).ssid(), c.text);
        texts.append(record->ssid());

        // Archived and read back: the same bytes; a UTF-8 name adds no key.
        const QByteArray archive = BriskenKeyedArchiver::archivedDataWithRootObject(record);
        EXPECT_EQ(archive.contains("ssidBytes"), c.keptBytes);
        BriskenKeyedUnarchiver::AllowList allow;
        allow.allow<WSNetwork>(QStringLiteral("WSNetwork"));
        BriskenError error;
        const auto back = BriskenKeyedUnarchiver::unarchiveRootObjectOfClass<WSNetwork>(archive, allow, &error);
        ASSERT_TRUE(back) << error.message.toStdString();
        EXPECT_EQ(back->ssid(), c.text);
        EXPECT_EQ(back->ssidBytes(), c.bytes);
        EXPECT_EQ(WSNetwork::networkWithWSNetwork(*back)->ssidBytes(), c.bytes);
    }
    texts.removeDuplicates();
    EXPECT_EQ(texts.size(), qsizetype(std::size(cases)));

    WSNetwork latin, utf8;
    latin.setSsidBytes("B\xFCro");
    utf8.setSsidBytes("B\xC3\xBCro");
    EXPECT_NE(latin.ssidBytes(), utf8.ssidBytes());
    EXPECT_NE(latin.ssid(), utf8.ssid());
    // A name that is UTF-8 keeps the text it always had, control characters removed.
    utf8.setSsidBytes("Caf\xC3\xA9\n");
    EXPECT_EQ(utf8.ssid(), QStringLiteral("Café"));
    EXPECT_EQ(utf8.ssidBytes(), QByteArray("Caf\xC3\xA9"));
}
