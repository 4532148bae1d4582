// The scanner's width and security filters and its channel graph read what the beacon's elements
// say a network uses.

#include "BriskenNetworkStatistic.h"
#include "scanner/BriskenChannelGraphView.h"
#include "scanner/BriskenDiscoverFilterItem.h"

#include <gtest/gtest.h>

namespace {

BriskenNetworkStatistic heard(WSScanEntry::Band band, int channel, const char* elementsHex)
{
    WSScanEntry entry;
    entry.ssid = "Lab";
    entry.bssid = QStringLiteral("02:11:22:33:44:55");
    entry.channel = channel;
    entry.band = band;
    entry.rssi = -50;
    entry.capability = WSScanEntry::kCapabilityESS | WSScanEntry::kCapabilityPrivacy;
    entry.informationElements = QByteArray::fromHex(elementsHex);
    return BriskenNetworkStatistic(entry);
}

bool passes(unsigned type, int value, BriskenNetworkStatistic& network)
{
    return BriskenDiscoverFilterItem(type, {value}).acceptsNetwork(network);
}

}  // namespace

TEST(OperatingWidthFilter, WidthAndSecurityFiltersUseWhatTheNetworkOperatesOn)
{
    // HT Capabilities (40 capable), HT Operation on 48 at 20 MHz, VHT Capabilities allowing 160,
    // VHT Operation width 0, RSN with PSK.
    auto twenty = heard(WSScanEntry::Band::GHz5, 48,
                        "2d1aef0917ffff000000000000000000000000000000000000000000"
                        "3d16300000000000" "00000000000000000000000000000000"
                        "bf0c36718003faff0000faff0000" "c005000000fcff"
                        "30140100000fac040100000fac040100000fac020000");
    EXPECT_TRUE(passes(BriskenDiscoverFilterTypeChannelWidth, 1, twenty));    // 20
    EXPECT_FALSE(passes(BriskenDiscoverFilterTypeChannelWidth, 4, twenty));   // 160

    // HE Operation with 6 GHz information (160) and EHT Operation at 320, RSN with OWE.
    auto wide = heard(WSScanEntry::Band::GHz6, 37,
                      "ff0c2404000201fcff2503272f01" "ff096a0144444444042f3f"
                      "30140100000fac040100000fac040100000fac12c000");
    EXPECT_EQ(wide.frequencyWidth(), 320u);
    EXPECT_TRUE(passes(BriskenDiscoverFilterTypeChannelWidth, 5, wide));
    EXPECT_EQ(BriskenDiscoverFilterItem::valueText(BriskenDiscoverFilterTypeChannelWidth, 5), QStringLiteral("320"));
    // Enhanced Open is found under its own name, never under WEP or open.
    EXPECT_TRUE(passes(BriskenDiscoverFilterTypeSecurity, 11, wide));
    EXPECT_FALSE(passes(BriskenDiscoverFilterTypeSecurity, 1, wide));
    EXPECT_FALSE(passes(BriskenDiscoverFilterTypeSecurity, 2, wide));
    EXPECT_EQ(BriskenDiscoverFilterItem::valueText(BriskenDiscoverFilterTypeSecurity, 11), QStringLiteral("Enhanced Open"));
}

TEST(OperatingWidthFilter, ChannelGraphDrawsEightyPlusEightyAsTwoBlocks)
{
    // VHT Operation width 1 with centres 42 and 106 (80+80), and with 42 and 50 (160).
    auto split = std::make_shared<BriskenNetworkStatistic>(
        heard(WSScanEntry::Band::GHz5, 36, "c005012a6afcff"));
    auto whole = std::make_shared<BriskenNetworkStatistic>(
        heard(WSScanEntry::Band::GHz5, 36, "c005012a32fcff"));
    ASSERT_EQ(split->secondSegmentCentreChannel(), std::optional<quint64>(106));
    ASSERT_FALSE(whole->secondSegmentCentreChannel().has_value());

    for (const auto& network : {split, whole}) {
        BriskenChannelGraphView view;
        view.resize(1200, 500);
        view.setType(1);
        view.setNetworksArray({network});
        view.setSelectedNetworksBSSIDs({network->bssid()});
        view.grab();
        ASSERT_TRUE(view.pathDict().contains(network->bssid()));
        const QPainterPath outline = view.pathDict().value(network->bssid());
        const QRectF box = outline.boundingRect();
        // Between the two 80 MHz blocks of 80+80 lies nothing of the network.
        const QPointF middle(box.center().x(), box.top() + box.height() * 0.25);
        EXPECT_EQ(outline.contains(middle), network == whole);
        EXPECT_EQ(outline.toFillPolygons().size(), network == split ? 2 : 1);
    }
}
