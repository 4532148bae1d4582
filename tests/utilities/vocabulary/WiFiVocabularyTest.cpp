// The Wi-Fi vocabulary: security texts and their parser, PHY texts, channel tables, centre
// channels, HT rates and interface error texts.
#include <gtest/gtest.h>

#include "BriskenError.h"
#include "BriskenWiFi.h"
#include "VocabularyTestPrinting.h"

#include <QStringList>

#include <algorithm>
#include <cstdlib>
#include <limits>
#include <optional>
#include <vector>

namespace {

// The code for an unknown security mode is the largest qint64, not a small number next to the real
// ones, so it cannot clash with a code added later in the sequence.
constexpr qint64 kUnknown = std::numeric_limits<qint64>::max();

// Wraps a literal in an optional so that table rows with a text and rows with std::nullopt have
// the same type.
std::optional<QString> text(const char* s)
{
    return QString::fromLatin1(s);
}

// How the project readers take a stored security text apart before parsing it.
QList<qint64> readStoredSecurity(const QString& stored)
{
    // "[WPA2 Personal][WPA3 Personal]" becomes "[WPA2 Personal" and "WPA3 Personal]", and the
    // parser strips the bracket left on each. An empty text splits into one empty piece, not into
    // an empty list, so it reads as open (0) and not as unknown.
    return securityModesFromStrings(stored.split(QStringLiteral("][")));
}

} // namespace

// ---- security modes ----

TEST(SecurityModeTexts, EveryCodeHasItsDisplayAndDatabaseTextOrNone)
{
    // The two texts differ in more than use: Personal and Enterprise modes are shown with a hyphen
    // but stored with a space, as in "WPA2-Personal" and "WPA2 Personal". Swapping the two
    // functions would therefore change the stored format.
    struct Row {
        qint64 code;
        std::optional<QString> display;
        std::optional<QString> database;
    };
    // Codes without a text have to give no value, so that a caller can tell them from a named
    // mode. The row just below the unknown code shows that only that exact number reads "Unknown",
    // not any large one.
    const std::vector<Row> rows{
        {0, text("Open"), text("Open")},
        {1, text("WEP"), text("WEP")},
        {2, text("WPA-Personal"), text("WPA Personal")},
        {3, std::nullopt, std::nullopt},
        {4, text("WPA2-Personal"), text("WPA2 Personal")},
        {5, std::nullopt, std::nullopt},
        {6, text("Dynamic WEP"), text("Dynamic WEP")},
        {7, text("WPA-Enterprise"), text("WPA Enterprise")},
        {8, std::nullopt, std::nullopt},
        {9, text("WPA2-Enterprise"), text("WPA2 Enterprise")},
        {10, std::nullopt, std::nullopt},
        {11, text("WPA3-Personal"), text("WPA3 Personal")},
        {12, text("WPA3-Enterprise"), text("WPA3 Enterprise")},
        {13, std::nullopt, std::nullopt},
        // Enhanced Open is read from the beacon's key management (the interface has no code of its own below 14).
        {14, text("Enhanced Open"), text("Enhanced Open")},
        {15, std::nullopt, std::nullopt},
        {-1, std::nullopt, std::nullopt},
        {kUnknown - 1, std::nullopt, std::nullopt},
        {kUnknown, text("Unknown"), text("Unknown")},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.code);
        EXPECT_EQ(stringForSecurityMode(row.code), row.display);
        EXPECT_EQ(stringForDBSecurityMode(row.code), row.database);
    }
    // Ties the local constant to the enumerator, on which the expected values of the other
    // security tests depend.
    EXPECT_EQ(qint64(ORSecurityModeUnknown), kUnknown);
}

TEST(SecurityModeParser, TokensAreMatchedAsCaseSensitiveSubstringsInTableOrder)
{
    struct Row {
        QStringList input;
        QList<qint64> expected;
    };
    // Two orders are at work. Within one text the parser's own order of words decides, so "WPA-PSK
    // WPA2-PSK" gives 4 before 2 although WPA-PSK is written first. Between texts the input order
    // decides, so "SAE", "WPA2-PSK", "SAE" gives 11 before 4, with the second 11 dropped.
    const std::vector<Row> rows{
        // Nothing at all is unknown; something without a known word is open.
        {{}, {kUnknown}},
        {{QStringLiteral("no security words here")}, {0}},
        {{QString()}, {0}},
        {{QStringLiteral("[]")}, {0}},
        // A stored text split on "][" leaves one bracket on each piece.
        {{QStringLiteral("[WPA2 Personal"), QStringLiteral("WPA3 Personal]")}, {4, 11}},
        // "WEP" is tested before "Dynamic WEP", so both codes come out.
        {{QStringLiteral("Dynamic WEP")}, {1, 6}},
        {{QStringLiteral("WPA2-PSK SAE")}, {4, 11}},
        // "WPA-EAP" is not a substring of "WPA2-EAP".
        {{QStringLiteral("WPA2-EAP")}, {9}},
        {{QStringLiteral("WPA-PSK WPA2-PSK")}, {4, 2}},
        {{QStringLiteral("wpa2-psk")}, {0}},
        {{QStringLiteral("[Unknown]")}, {kUnknown}},
        {{QStringLiteral("[Open]")}, {0}},
        {{QStringLiteral("WPA3-Enterprise")}, {12}},
        {{QStringLiteral("WPA3-PSK")}, {11}},
        // Order is by input text first, duplicates are dropped.
        {{QStringLiteral("SAE"), QStringLiteral("WPA2-PSK"), QStringLiteral("SAE")}, {11, 4}},
        {{QStringLiteral("WEP"), QStringLiteral("[WEP]")}, {1}},
        // Only leading and trailing brackets go; inner ones are part of the text.
        {{QStringLiteral("[[WPA-Enterprise]]")}, {7}},
        {{QStringLiteral("x"), QStringLiteral("Open")}, {0}},
        // "Enhanced Open" holds "Open" but is not an open network.
        {{QStringLiteral("[Enhanced Open"), QStringLiteral("WPA2 Personal]")}, {14, 4}},
        {{QStringLiteral("OWE")}, {14}},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.input.join(QStringLiteral(" | ")).toStdString());
        EXPECT_EQ(securityModesFromStrings(row.input), row.expected);
    }
}

TEST(SecurityModeDatabaseText, WritesBracketedNamesAndFoldsDynamicWEP)
{
    struct Row {
        QList<qint64> modes;
        QString expected;
    };
    // Dynamic WEP (6) is written as WEP before duplicates are dropped, so {1, 6} and {6, 1} both
    // give a single "[WEP]". Codes without a text are skipped: {0, 3, 9, 13} leaves only 0 and 9.
    // The caller's order is kept, as {12, 7, 2} shows.
    const std::vector<Row> rows{
        {{4, 11}, QStringLiteral("[WPA2 Personal][WPA3 Personal]")},
        {{6}, QStringLiteral("[WEP]")},
        {{1, 6}, QStringLiteral("[WEP]")},
        {{6, 1}, QStringLiteral("[WEP]")},
        {{3}, QString()},
        {{}, QString()},
        {{kUnknown}, QStringLiteral("[Unknown]")},
        {{0, 3, 9, 13}, QStringLiteral("[Open][WPA2 Enterprise]")},
        {{12, 7, 2}, QStringLiteral("[WPA3 Enterprise][WPA Enterprise][WPA Personal]")},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(describeList(row.modes));
        const QString written = dbSecurityStringFromSecurityModes(row.modes);
        EXPECT_EQ(written, row.expected);
        // Qt treats a null and an empty QString as equal, so the comparison above cannot tell them
        // apart and this check has to.
        EXPECT_FALSE(written.isNull()) << "an empty list is stored as the empty text, not as no text";
    }
}

TEST(SecurityModeDatabaseText, WhatIsWrittenIsReadBack)
{
    // Every mode that has a database text survives a write and a read, alone and in a list; only
    // Dynamic WEP comes back as WEP, by design of the file format.
    const QList<qint64> named{0, 1, 2, 4, 7, 9, 11, 12, kUnknown};
    for (qint64 mode : named) {
        SCOPED_TRACE(mode);
        // Mode 4, for example, is written as "[WPA2 Personal]". A single mode contains no "][", so
        // the split returns the whole text and the parser has to strip both brackets.
        EXPECT_EQ(readStoredSecurity(dbSecurityStringFromSecurityModes({mode})), QList<qint64>{mode});
    }
    EXPECT_EQ(readStoredSecurity(dbSecurityStringFromSecurityModes({6})), QList<qint64>{1});

    // The modes are deliberately not in ascending order. Each is written into its own bracketed
    // piece and the parser goes piece by piece, so the list has to come back in exactly this
    // order.
    const QList<qint64> mixed{2, 4, 11, 7, 9, 12};
    EXPECT_EQ(readStoredSecurity(dbSecurityStringFromSecurityModes(mixed)), mixed);
}

// ---- PHY modes ----

TEST(PHYModeTexts, SingleCodes)
{
    // 0 and 8 are the neighbours of the valid range 1 to 7, and the largest quint64 stands for a
    // negative code that was converted to unsigned.
    const std::vector<std::pair<quint64, std::optional<QString>>> rows{
        {0, std::nullopt}, {1, text("a")},  {2, text("b")},  {3, text("g")},
        {4, text("n")},    {5, text("ac")}, {6, text("ax")}, {7, text("be")},
        {8, std::nullopt}, {std::numeric_limits<quint64>::max(), std::nullopt},
    };
    for (const auto& [code, expected] : rows) {
        SCOPED_TRACE(code);
        EXPECT_EQ(stringForPHYMode(code), expected);
    }
}

TEST(PHYModeTexts, ListsAreSortedJoinedAndSkipUnknownCodes)
{
    // The order comes from the numeric codes and not from the letters, which is why {7, 1, 2, 3}
    // gives "a/b/g/be" with "be" last. Duplicates stay, so {4, 4} is "n/n", unlike in the security
    // text. Codes such as -1, 0, 8 and 100 add neither a name nor a slash.
    const std::vector<std::pair<QList<qint64>, QString>> rows{
        {{6, 4, 5}, QStringLiteral("n/ac/ax")},
        {{0, 8}, QString()},
        {{}, QString()},
        {{4, 4}, QStringLiteral("n/n")},
        {{-1, 1, 100}, QStringLiteral("a")},
        {{7, 1, 2, 3}, QStringLiteral("a/b/g/be")},
    };
    for (const auto& [modes, expected] : rows) {
        SCOPED_TRACE(describeList(modes));
        const QString written = stringForPHYModes(modes);
        EXPECT_EQ(written, expected);
        // Needed beside the comparison because a null QString equals an empty one, and {0, 8} and
        // {} both have to give the empty kind.
        EXPECT_FALSE(written.isNull()) << "stored texts are never absent";
    }
}

TEST(PHYModeTexts, ParserMatchesWholeNamesCaseSensitively)
{
    // Names have to match a whole piece between slashes, unlike the security words, which match
    // anywhere in a text. So "acx" and " n" give nothing, and in "n/AC" only the n counts. Order
    // and duplicates are kept as written, and the empty pieces in "n//ac/" are passed over.
    const std::vector<std::pair<QString, QList<qint64>>> rows{
        {QStringLiteral("n/AC"), {4}},
        {QStringLiteral("a/b/g/n/ac/ax/be"), {1, 2, 3, 4, 5, 6, 7}},
        {QStringLiteral("ax/n"), {6, 4}},
        {QStringLiteral("n/n"), {4, 4}},
        {QString(), {}},
        {QStringLiteral(" n"), {}},
        {QStringLiteral("n//ac/"), {4, 5}},
        {QStringLiteral("acx"), {}},
    };
    for (const auto& [input, expected] : rows) {
        SCOPED_TRACE(input.toStdString());
        EXPECT_EQ(phyModesFromString(input), expected);
    }
    // An empty list stays empty here, whereas the security parser turns an empty list into the
    // unknown code.
    EXPECT_TRUE(phyModesFromStrings({}).isEmpty());
    EXPECT_EQ(phyModesFromStrings({QStringLiteral("be"), QStringLiteral("g")}), (QList<qint64>{7, 3}));
}

TEST(PHYModeTexts, EverySetOfModesSurvivesTextAndBack)
{
    // Walks all 128 subsets of the codes 1 to 7, with bit 0 standing for code 1. Mask 0 is the
    // empty set, which has to survive as an empty text.
    for (int mask = 0; mask < (1 << 7); ++mask) {
        QList<qint64> modes;
        // Counting down builds each list in descending order, so the writer has to sort it. Mask 9
        // gives {4, 1}, which is written as "a/n" and read back as {1, 4}.
        for (int bit = 6; bit >= 0; --bit) {
            if (mask & (1 << bit))
                modes.append(bit + 1);
        }
        // The parser keeps the order of the text and the writer sorts, so the round trip is
        // compared with a sorted copy and not with the input.
        QList<qint64> sorted = modes;
        std::sort(sorted.begin(), sorted.end());
        EXPECT_EQ(phyModesFromString(stringForPHYModes(modes)), sorted) << "mask " << mask;
    }
}

// ---- channels ----

TEST(WiFiChannelLists, ListsOfTheThreeBands)
{
    QList<int> band24;
    for (int c = 1; c <= 14; ++c)
        band24.append(c);
    EXPECT_EQ(channelsForBand(ORWiFiBand2GHz), band24);

    // The list is written out because it is not one regular run: steps of 4 break off after 64 and
    // after 144, and the last part starts at 149 instead of 148.
    const QList<int> band5{36,  40,  44,  48,  52,  56,  60,  64,  100, 104, 108, 112, 116, 120,
                           124, 128, 132, 136, 140, 144, 149, 153, 157, 161, 165, 169, 173, 177};
    EXPECT_EQ(channelsForBand(ORWiFiBand5GHz), band5);

    const QList<int> band6 = channelsForBand(ORWiFiBand6GHz);
    // Fatal, because last() below needs a list that is not empty. 59 entries starting at 1 in
    // steps of 4 end at 1 + 4 * 58 = 233.
    ASSERT_EQ(band6.size(), 59);
    for (qsizetype i = 0; i < band6.size(); ++i)
        EXPECT_EQ(band6[i], 1 + 4 * int(i));
    EXPECT_EQ(band6.last(), 233);

    // Unknown band codes get the 6 GHz list.
    EXPECT_EQ(channelsForBand(3), band6);
    EXPECT_EQ(channelsForBand(-1), band6);
}

TEST(WiFiCenterChannels, WorkedCases)
{
    // The function takes a primary channel and a width in MHz and returns the channel number at
    // the middle of the combined block.
    struct Row {
        int band, channel, width;
        bool preferLower;
        int expected;
    };
    // On 2.4 GHz a 40 MHz centre lies 2 numbers from the channel. Channel 4 goes up to 6 although
    // the row asks for lower, and 8 goes down to 6 although it does not. On 5 GHz, channel 50 is 4
    // away from both 46 and 54, and the earlier wins. On 6 GHz, channel 7 lies between 3 and 11
    // and gets 3. Widths without centres in a band, such as 20 or 320, return the channel itself.
    const std::vector<Row> rows{
        // 2.4 GHz: 5-7 pair either way, the rest only one way.
        {0, 6, 40, true, 4},
        {0, 6, 40, false, 8},
        {0, 5, 40, true, 3},
        {0, 7, 40, false, 9},
        {0, 1, 40, true, 3},
        {0, 4, 40, true, 6},
        {0, 8, 40, false, 6},
        {0, 13, 40, false, 11},
        {0, 6, 20, true, 6},
        {0, 6, 80, true, 6},
        {0, 6, 160, false, 6},
        // 5 GHz: nearest list entry, the earlier one on a tie.
        {1, 36, 80, false, 42},
        {1, 165, 40, false, 159},
        {1, 149, 40, false, 151},
        {1, 50, 40, false, 46},
        {1, 100, 160, false, 114},
        {1, 64, 160, false, 50},
        {1, 82, 160, false, 50},
        {1, 161, 80, false, 155},
        {1, 177, 80, false, 155},
        {1, 36, 20, false, 36},
        {1, 36, 320, false, 36},
        // 6 GHz: nearest raster member, the lower one on a tie.
        {2, 37, 160, false, 47},
        {2, 229, 80, false, 231},
        {2, 233, 40, false, 227},
        {2, 233, 160, false, 207},
        {2, 1, 40, false, 3},
        {2, 7, 40, false, 3},
        {2, 15, 80, false, 7},
        {2, 31, 160, false, 15},
        {2, 0, 80, false, 7},
        {2, 37, 320, false, 37},
        // Unknown bands keep the channel.
        {3, 10, 40, false, 10},
        {-1, 10, 80, true, 10},
    };
    for (const Row& r : rows) {
        SCOPED_TRACE(testing::Message() << "band " << r.band << " channel " << r.channel << " width " << r.width
                                        << " preferLower " << r.preferLower);
        EXPECT_EQ(centerChannelForBandChannelWidthPreferLower(r.band, r.channel, r.width, r.preferLower), r.expected);
    }
}

TEST(WiFiCenterChannels, EveryPrimaryLiesInsideTheBlockAroundItsCentre)
{
    // Channel numbers are 5 MHz apart: a block of W MHz spans W/5 numbers, and its 20 MHz
    // primaries sit at most W/10 - 2 numbers from its centre.
    auto reach = [](int width) { return width / 10 - 2; };

    // 20 MHz is left out because such a block consists of the primary alone and its centre is the
    // channel itself.
    for (int width : {40, 80, 160}) {
        for (int channel : channelsForBand(ORWiFiBand6GHz)) {
            const int centre = centerChannelForBandChannelWidthPreferLower(ORWiFiBand6GHz, channel, width, false);
            // The last channels of the band lie beyond the last full block.
            const int lastCentre = width == 40 ? 227 : width == 80 ? 231 : 207;
            // At 40 MHz the limit is 227 + 2 = 229, so 233 is skipped. At 160 MHz it is 207 + 14 =
            // 221, which skips 225, 229 and 233. At 80 MHz it is 237, so every channel is checked.
            if (channel > lastCentre + reach(width))
                continue;
            EXPECT_LE(std::abs(centre - channel), reach(width)) << "6 GHz channel " << channel << " width " << width;
            // The first centre is W/10 - 1 and the next ones follow every W/5 numbers. For 160 MHz
            // that is 15, 47, 79 and so on: 47 - 15 = 32 divides evenly by 32. Being within reach
            // is not enough, since a centre may be near the channel and still belong to no block.
            EXPECT_EQ((centre - (width / 10 - 1)) % (width / 5), 0) << "centre " << centre << " off the raster";
        }
    }

    struct Range5 {
        int width, first, last;
    };
    // The 5 GHz channels that belong to a whole block of each width.
    const std::vector<Range5> ranges{{40, 36, 64},  {40, 100, 144}, {40, 149, 161}, {80, 36, 64},
                                     {80, 100, 144}, {80, 149, 161}, {160, 36, 64}, {160, 100, 128}};
    for (const Range5& range : ranges) {
        // Primaries are 4 numbers apart. The ends of a range test the limit exactly: at 160 MHz,
        // channels 36 and 64 are both 14 away from centre 50, which is the full reach.
        for (int channel = range.first; channel <= range.last; channel += 4) {
            const int centre = centerChannelForBandChannelWidthPreferLower(ORWiFiBand5GHz, channel, range.width, true);
            EXPECT_LE(std::abs(centre - channel), reach(range.width))
                << "5 GHz channel " << channel << " width " << range.width;
        }
    }
}

// ---- rates ----

TEST(WiFiHTRates, MCSIndexGuardIntervalAndWidth)
{
    // The two guard interval flags are given per width, and wide selects 40 MHz and with it the
    // flag that counts.
    struct Row {
        quint32 mcs;
        bool sgi20, sgi40, wide;
        float expected;
    };
    // The index holds two things: mcs % 8 picks the rate of one stream and mcs / 8 + 1 is the
    // number of streams. The expected rates are whole numbers cut before that multiplication, so
    // 24 gives 4 * 6 = 24 and not 4 * 6.5 = 26, and 8 at 40 MHz gives 2 * 13 = 26. From index 32
    // up the result is 0, whatever the flags.
    const std::vector<Row> rows{
        {7, false, false, false, 65},
        {23, false, true, true, 450},
        {15, false, true, true, 300},
        {0, false, false, false, 6},
        {0, true, false, false, 7},
        // The guard interval of the other width does not matter.
        {0, false, true, false, 6},
        {8, true, false, true, 26},
        {4, true, true, false, 43},
        {12, false, false, true, 162},
        {31, true, true, true, 600},
        {24, false, false, false, 24},
        {32, true, true, true, 0},
        {33, false, false, false, 0},
        {std::numeric_limits<quint32>::max(), true, true, true, 0},
    };
    for (const Row& r : rows) {
        SCOPED_TRACE(testing::Message() << "mcs " << r.mcs << " sgi20 " << r.sgi20 << " sgi40 " << r.sgi40
                                        << " wide " << r.wide);
        EXPECT_FLOAT_EQ(getSpeed(r.mcs, r.sgi20, r.sgi40, r.wide), r.expected);
    }
}

// ---- interface errors ----

TEST(WiFiInterfaceErrors, CodesMapToTheirTextsWhateverTheDomain)
{
    // The rows on both sides of the -3900 to -3931 block, -3899 and -3932, fix its ends, and 3900
    // shows that the sign counts. The smallest qint64 is there because its negation does not fit
    // the type, so a lookup that flips the sign first would overflow.
    const std::vector<std::pair<qint64, QString>> rows{
        {0, QStringLiteral("Success")},
        {6, QStringLiteral("Device not configured")},
        {16, QStringLiteral("Device busy")},
        {-3900, QStringLiteral("Parameter error.")},
        {-3903, QStringLiteral("Operation not supported.")},
        {-3914, QStringLiteral("Interface does not support all of the rates in the access points basic rate set.")},
        {-3925, QStringLiteral("WPA/WPA2 handshake timed out.")},
        {-3928, QStringLiteral("No interface is bound to the CWInterface.")},
        {-3930, QStringLiteral("Calling process does not have permission to perform this operation.")},
        {-3931, QStringLiteral("Generic error, no specific error code exists to describe the error condition.")},
        {1, QStringLiteral("Unknown error")},
        {-3899, QStringLiteral("Unknown error")},
        {-3932, QStringLiteral("Unknown error")},
        {3900, QStringLiteral("Unknown error")},
        {std::numeric_limits<qint64>::min(), QStringLiteral("Unknown error")},
    };
    for (const auto& [code, expected] : rows) {
        SCOPED_TRACE(code);
        // The two errors differ in domain and in message, and both still have to give the text for
        // the bare code. A message carried by the error, like "ignored" here, must not show up in
        // the result.
        BriskenError fromInterface{QStringLiteral("com.example.wifi"), code, QStringLiteral("ignored")};
        BriskenError ours{kBriskenErrorDomain, code, QString()};
        EXPECT_EQ(errorStringFromError(fromInterface), expected);
        EXPECT_EQ(errorStringFromError(ours), expected);
        EXPECT_EQ(errorStringFromErrorCode(code), expected);
    }
}

TEST(WiFiInterfaceErrors, EveryInterfaceCodeHasItsOwnSentence)
{
    QStringList seen;
    // Covers the whole block of 32 codes, where the table above only samples it. The closing full
    // stop is expected of this block only; texts such as "Device busy" for code 16 have none.
    for (qint64 code = -3931; code <= -3900; ++code) {
        const QString message = errorStringFromErrorCode(code);
        EXPECT_NE(message, QStringLiteral("Unknown error")) << code;
        EXPECT_TRUE(message.endsWith(u'.')) << code;
        // Tested before the message is added, since otherwise every text would be found as its own
        // repeat. A failure names the later of the two codes that share a sentence.
        EXPECT_FALSE(seen.contains(message)) << code << " repeats " << message.toStdString();
        seen.append(message);
    }
}
