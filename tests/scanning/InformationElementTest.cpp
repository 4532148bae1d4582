/*
 * Checks how WSNetwork and WSInformationElementReader turn a network's information elements into
 * security codes, PHY codes, channel width and centre channels. Small helpers build single
 * elements, a test joins them into one blob, and parseIEData applies the blob to a record whose
 * starting values matter to the result. Where no starting record is wanted, the reader's static
 * functions are called directly. Bands 0, 1 and 2 are 2.4, 5 and 6 GHz. The later tests feed
 * damaged blobs, whose lengths and counts do not fit the bytes that follow.
 */
#include "WSInformationElementReader.h"
#include "WSNetwork.h"

#include <gtest/gtest.h>

#include <random>

namespace {

// The length byte is taken from the body, so an element built here is well formed; tests that need
// a lying length write the bytes as hex instead.
QByteArray element(int id, std::initializer_list<int> body)
{
    QByteArray bytes;
    bytes.append(char(id));
    bytes.append(char(body.size()));
    for (const int b : body)
        bytes.append(char(b));
    return bytes;
}

// An RSN element with one pairwise suite and the given AKM suite types.
QByteArray rsn(std::initializer_list<int> akms)
{
    // Version, group suite, a pairwise count of 1 and its suite take 12 bytes. The AKM count
    // follows as two bytes, low byte first, then four bytes for each AKM and two of capabilities:
    // rsn({2, 8}) has a body of 12 + 2 + 8 + 2 = 24 bytes.
    QByteArray body = QByteArray::fromHex("0100000fac040100000fac04");
    body.append(char(akms.size()));
    body.append(char(0));
    for (const int type : akms)
        body.append(QByteArray::fromHex("000fac")).append(char(type));
    body.append(QByteArray(2, 0));
    return QByteArray(1, char(48)) + QByteArray(1, char(body.size())) + body;
}

// Bit 1 of the first capability byte announces 40 MHz support. The body is cut to these two bytes,
// which is enough for the reader.
QByteArray htCapabilities(bool fortyCapable)
{
    return element(45, {fortyCapable ? 0x02 : 0x00, 0x00});
}

// A network that uses its secondary channel also says so in the STA channel width bit (bit 2).
QByteArray htOperation(int offset)
{
    // Offset 1 puts the secondary channel above and 3 below, so the second byte becomes 5 or 7;
    // offset 0 stays 0. The primary channel in the element is a fixed 6, even in tests whose
    // record sits on channel 36.
    return element(61, {6, offset | (offset != 0 ? 0x04 : 0), 0, 0, 0});
}

QByteArray vhtOperation(int width, int centre0, int centre1)
{
    return element(192, {width, centre0, centre1, 0, 0});
}

// The first body byte, 35, is the extension number that marks HE capabilities. Six MAC capability
// bytes come next, so the PHY byte that carries the width bits is the eighth of the body.
QByteArray heCapabilities(int phyByte0)
{
    return element(255, {35, 0, 0, 0, 0, 0, 0, phyByte0, 0, 0});
}

// The centre channel is left unset, so a centre read after parsing comes from parseIEData.
WSNetworkPtr record(quint64 band, qint64 channel, quint64 width, WSCodeList security, WSCodeList phy)
{
    auto network = std::make_shared<WSNetwork>();
    network->setWifiBand(band);
    network->setChannel(channel);
    network->setFrequencyWidth(width);
    network->setSecurityModes(security);
    network->setPhyModes(phy);
    return network;
}

}  // namespace

TEST(InformationElements, RSNKeyManagement)
{
    struct Case {
        QByteArray data;
        WSCodeList before;
        WSCodeList after;
    };
    // AKM 8 adds code 11 and takes code 4 away unless AKM 2 is listed too, as {8} and {2, 8} show.
    // Code 2 is not touched, an empty AKM list changes nothing, and a repeated AKM adds its code
    // once.
    const Case cases[] = {
        {rsn({2, 8}), {4}, {4, 11}},
        {rsn({8}), {4}, {11}},
        {rsn({2}), {4}, {4}},
        {rsn({}), {4}, {4}},
        {rsn({8, 8}), {2, 4}, {2, 11}},
    };
    for (const Case& c : cases) {
        auto network = record(1, 36, 20, c.before, {1});
        network->parseIEData(c.data);
        EXPECT_EQ(network->securityModes(), c.after);
    }
    // An absent list is created when a code is added.
    auto network = std::make_shared<WSNetwork>();
    network->setWifiBand(1);
    network->parseIEData(rsn({8}));
    EXPECT_EQ(network->securityModes(), WSCodeList{11});
}

TEST(InformationElements, WidthAndSecondaryChannel)
{
    struct Case {
        const char* name;
        QByteArray data;
        quint64 band;
        quint64 entryWidth;
        quint64 width;
        bool secondaryLower;
    };
    // Capabilities raise the width and an operation element settles it: 160 from 0x04 drops to 80
    // with VHT operation 1, while operation 0 leaves the 160 from 0x08 alone. With both of those
    // bits set (0x0C) no 160 is taken. The lower flag follows the offset even when the width stays
    // 20, as in the last case, where 0x03 lacks the channel width bit.
    const Case cases[] = {
        {"HT 40 below", htCapabilities(true) + htOperation(3), 0, 20, 40, true},
        {"HT 40 above", htCapabilities(true) + htOperation(1), 0, 20, 40, false},
        {"HT offset 0 clears capability", htCapabilities(true) + htOperation(0) + htOperation(1), 0, 20, 20, false},
        // The operation element says how wide the network is, whatever the order of the elements.
        {"HT operation before capability", htOperation(1) + htCapabilities(true), 0, 20, 40, false},
        {"HT not capable", htCapabilities(false) + htOperation(3), 0, 20, 20, true},
        {"VHT 160 capable then 80 op", element(191, {0x04, 0, 0, 0}) + vhtOperation(1, 42, 0), 1, 20, 80, false},
        {"VHT 160 capable then op 0", element(191, {0x08, 0, 0, 0}) + vhtOperation(0, 42, 0), 1, 20, 160, false},
        {"VHT capabilities without 160", element(191, {0x0C, 0, 0, 0}), 1, 20, 20, false},
        {"VHT op 2", vhtOperation(2, 50, 0), 1, 20, 160, false},
        {"HE 160", heCapabilities(12), 1, 20, 160, false},
        {"HE 80", heCapabilities(4), 1, 20, 80, false},
        {"HE 20", heCapabilities(0), 1, 20, 20, false},
        {"entry width is a floor", htCapabilities(true), 1, 80, 80, false},
        {"operation narrows the entry width", htCapabilities(true) + htOperation(1), 1, 80, 40, false},
        {"HT operation for 20 MHz only", htCapabilities(true) + element(61, {6, 0x03, 0, 0, 0}), 0, 20, 20, true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        auto network = record(c.band, c.band == 0 ? 6 : 36, c.entryWidth, {4}, {4});
        network->parseIEData(c.data);
        EXPECT_EQ(network->frequencyWidth(), c.width);
        EXPECT_EQ(network->isSecondaryChannelLower(), c.secondaryLower);
    }
}

TEST(InformationElements, VHTOperationCentresAndModes)
{
    // VHT operation on 5 GHz adds code 5 to the PHY list. On 2.4 GHz the same element does not,
    // and a 5 already in the list is removed; if that leaves nothing, as for the record holding
    // only 5, the list becomes {2, 3, 4}.
    auto fiveGHz = record(1, 36, 20, {4}, {1, 4});
    fiveGHz->parseIEData(vhtOperation(1, 42, 0));
    EXPECT_EQ(fiveGHz->frequencyWidth(), 80u);
    EXPECT_EQ(fiveGHz->centerChannel(), 42u);
    EXPECT_EQ(fiveGHz->centerChannel1(), 0u);
    EXPECT_EQ(fiveGHz->phyModes(), (WSCodeList{1, 4, 5}));

    auto twoGHz = record(0, 6, 20, {4}, {4, 5});
    twoGHz->parseIEData(vhtOperation(1, 42, 0));
    EXPECT_EQ(twoGHz->phyModes(), WSCodeList{4});

    auto onlyAc = record(0, 6, 20, {4}, {5});
    onlyAc->parseIEData(QByteArray(""));
    EXPECT_EQ(onlyAc->phyModes(), (WSCodeList{2, 3, 4}));

    auto he = record(1, 36, 20, {4}, {4});
    he->parseIEData(heCapabilities(0));
    EXPECT_EQ(he->phyModes(), (WSCodeList{4, 6}));
}

TEST(InformationElements, SixGigahertzCentres)
{
    struct Case {
        qint64 primary;
        quint64 width;
        quint64 centre;
    };
    // The expected centres come from equal blocks counted from channel 1. For 37 at 80 MHz the
    // block is (37 - 1) / 16 = 2, and 2 * 16 + 7 = 39. Channel 233 lies above the last whole 160
    // MHz block, so it gets that block's centre, 207.
    const Case cases[] = {{37, 80, 39}, {7, 40, 3}, {233, 80, 231}, {1, 160, 15}, {37, 20, 37}, {233, 160, 207}};
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << c.primary << "@" << c.width);
        auto network = record(2, c.primary, c.width, {11}, {6});
        // A VHT centre in the elements is replaced by the 6 GHz raster.
        network->parseIEData(vhtOperation(0, 99, 99));
        EXPECT_EQ(network->centerChannel(), c.centre);
        EXPECT_EQ(network->centerChannel1(), c.centre);
    }
}

TEST(InformationElements, AbsentAndEmptyData)
{
    // Absent data and present but empty data differ: nullopt leaves the PHY list as it was, while
    // an empty array still runs the clean-up that replaces a lone 5 on 2.4 GHz.
    auto absent = record(0, 6, 20, {4}, {5});
    absent->parseIEData(std::nullopt);
    EXPECT_EQ(absent->centerChannel(), 6u);
    EXPECT_EQ(absent->phyModes(), WSCodeList{5});  // only the centre step runs

    auto empty = record(0, 6, 20, {4}, {5});
    empty->parseIEData(QByteArray(""));
    EXPECT_EQ(empty->phyModes(), (WSCodeList{2, 3, 4}));
    EXPECT_FALSE(empty->isSecondaryChannelLower());
}

TEST(InformationElements, TruncatedElementsAreNotRead)
{
    // The length runs past the end: the walk stops before the element.
    auto network = record(1, 36, 20, {4}, {4});
    // The last element claims five bytes and has three. Read whole, it would have widened the
    // record to 40 MHz, so a width of 20 shows that it was left out.
    network->parseIEData(htCapabilities(true) + QByteArray::fromHex("3d05060100"));
    EXPECT_EQ(network->frequencyWidth(), 20u);

    // Too short for the rule: the rule is skipped, the walk goes on.
    network = record(1, 36, 20, {4}, {4});
    // Code 6 missing from the PHY list below shows that the short HE element was skipped, and
    // centre 58 shows that the complete VHT element after it was still reached.
    network->parseIEData(element(192, {1, 42}) + element(255, {35, 0, 0}) + vhtOperation(1, 58, 0));
    EXPECT_EQ(network->frequencyWidth(), 80u);
    EXPECT_EQ(network->centerChannel(), 58u);
    EXPECT_EQ(network->phyModes(), (WSCodeList{4, 5}));

    // AKM counts that point outside the body.
    network = record(1, 36, 20, {4}, {4});
    // Counts are stored low byte first, so ff7f is 32767. Here it is the pairwise count, which
    // puts the AKM list far outside the 18-byte body; in the next blob it is the AKM count, and
    // even the one suite that is present is not taken.
    network->parseIEData(QByteArray::fromHex("3012" "0100000fac04" "ff7f" "000fac04" "0100000fac08"));
    EXPECT_EQ(network->securityModes(), WSCodeList{4});
    network->parseIEData(QByteArray::fromHex("300e" "0100000fac04" "0000" "ff7f000fac08"));
    EXPECT_EQ(network->securityModes(), WSCodeList{4});
    // A negative pairwise count reads as 0.
    network->parseIEData(QByteArray::fromHex("300e" "0100000fac04" "00f0" "0100000fac08"));
    EXPECT_EQ(network->securityModes(), WSCodeList{11});
}

// Random and truncated element blobs: the reader must stay inside the buffer whatever the lengths
// say (the address sanitizer reports any read past it). Each blob is a fresh heap copy of exactly
// its own size.
TEST(InformationElements, RandomBlobsStayInBounds)
{
    // The fixed seed gives the same blobs in each run, so a failing round can be repeated.
    std::mt19937 random(20261216);
    const QByteArray valid = htCapabilities(true) + htOperation(3) + rsn({2, 8}) + vhtOperation(1, 42, 0) +
                             heCapabilities(12) + element(191, {4, 0, 0, 0}) +
                             QByteArray::fromHex("dd160050f20101000050f20401000050f20401000050f202");
    const int interesting[] = {1, 45, 48, 50, 61, 191, 192, 221, 255};
    // The round number picks both the kind of blob and the band, so prefixes of the valid blob
    // meet band 0, pure noise band 1 and the lying elements band 2.
    for (int round = 0; round < 4000; ++round) {
        QByteArray blob;
        switch (round % 3) {
        case 0:
            blob = valid.left(int(random() % (valid.size() + 1)));
            break;
        case 1: {
            const int size = int(random() % 64);
            for (int i = 0; i < size; ++i)
                blob.append(char(random()));
            break;
        }
        default: {
            // Plausible elements with lying lengths and short bodies.
            const int count = 1 + int(random() % 6);
            for (int i = 0; i < count; ++i) {
                // The length byte can be anything from 0 to 255 while the body has at most 11
                // bytes. About half of the non-empty bodies start with 35, so that the HE branch
                // behind id 255 is reached.
                blob.append(char(interesting[random() % std::size(interesting)]));
                blob.append(char(random()));
                const int body = int(random() % 12);
                for (int j = 0; j < body; ++j)
                    blob.append(char(j == 0 && random() % 2 ? 35 : random()));
            }
            break;
        }
        }
        // A blob grown by append can have spare room behind its data, where a read past the end
        // would go unnoticed.
        const QByteArray exact(blob.constData(), blob.size());
        auto network = record(round % 3, 36, 20, {4}, {4});
        network->parseIEData(exact);
        EXPECT_LE(network->frequencyWidth(), 320u);
        // The results are dropped on purpose: these calls only have to finish without reading
        // outside the blob.
        WSInformationElementReader::securityModesFromElements(exact, round % 2);
        WSInformationElementReader::phyModesFromElements(exact, quint64(round % 3));
    }
}

TEST(InformationElements, DerivedModes)
{
    // The vendor element gives code 2 and the RSN element code 4. The flag counts only when no
    // element names a security: true then gives 1 and false gives 0.
    const QByteArray wpa = QByteArray::fromHex("dd160050f20101000050f20401000050f20401000050f202");
    EXPECT_EQ(WSInformationElementReader::securityModesFromElements(wpa + rsn({2}), true), (QList<qint64>{2, 4}));
    EXPECT_EQ(WSInformationElementReader::securityModesFromElements(rsn({1}), true), QList<qint64>{9});
    EXPECT_EQ(WSInformationElementReader::securityModesFromElements(rsn({8}), true), QList<qint64>{11});
    EXPECT_EQ(WSInformationElementReader::securityModesFromElements(rsn({12}), true), QList<qint64>{12});
    EXPECT_EQ(WSInformationElementReader::securityModesFromElements(QByteArray(), true), QList<qint64>{1});
    EXPECT_EQ(WSInformationElementReader::securityModesFromElements(QByteArray(), false), QList<qint64>{0});

    // The rates element yields code 1 on 5 GHz and the VHT capabilities add 5. Id 255 with
    // extension 108 yields 7, and a blob without elements yields an empty list.
    const QByteArray ofdm = element(1, {0x8c, 0x12, 0x98, 0x24});
    EXPECT_EQ(WSInformationElementReader::phyModesFromElements(ofdm + element(191, {0, 0, 0, 0}), 1),
              (QList<qint64>{1, 5}));
    EXPECT_EQ(WSInformationElementReader::phyModesFromElements(element(255, {108, 0}), 2), QList<qint64>{7});
    EXPECT_TRUE(WSInformationElementReader::phyModesFromElements(QByteArray(), 0).isEmpty());
}
