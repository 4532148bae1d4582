/*
 * Feeds hand-built nl80211 messages to BriskenNl80211Parser and checks what it extracts and what
 * it refuses. MessageBuilder lays out headers and attributes; bssMessage uses it to make a
 * complete scan result, which several tests then shorten, corrupt or parse from many threads.
 * Other tests cover noise from survey messages, the mapping of frequencies to channels and bands,
 * and the SSID inside raw information elements. The cut-message and threading tests show their
 * full worth under the address and thread sanitizers, since a stray read or a data race may not
 * change a result.
 */
#include "wifi/BriskenNl80211Parser.h"

#include <gtest/gtest.h>

#include <linux/genetlink.h>
#include <linux/netlink.h>
#include <linux/nl80211.h>

#include <atomic>
#include <cstring>
#include <random>
#include <thread>
#include <vector>

namespace {

// Builds generic-netlink messages byte by byte, the way the kernel lays them out: a netlink
// header, a generic header, then 4-byte aligned attributes that may nest.
class MessageBuilder {
public:
    // Reserves room for both headers but writes only the generic one; the netlink header needs the
    // final size and is filled in by finish().
    explicit MessageBuilder(quint8 cmd)
    {
        bytes_.resize(NLMSG_HDRLEN + GENL_HDRLEN);
        genlmsghdr g{};
        g.cmd = cmd;
        std::memcpy(bytes_.data() + NLMSG_HDRLEN, &g, sizeof g);
    }
    MessageBuilder& put(quint16 type, const QByteArray& payload)
    {
        nlattr a{};
        a.nla_type = type;
        // The length covers the attribute header and the payload but not the padding: a 6-byte
        // BSSID gives 4 + 6 = 10, and pad() then brings the buffer to 12.
        a.nla_len = static_cast<quint16>(NLA_HDRLEN + payload.size());
        bytes_.append(reinterpret_cast<const char*>(&a), sizeof a);
        bytes_.append(payload);
        pad();
        return *this;
    }
    // Copies the value in host byte order. The type T sets the payload length, so callers spell it
    // out to match what the attribute requires, or to break it on purpose.
    template <class T> MessageBuilder& putValue(quint16 type, T value)
    {
        return put(type, QByteArray(reinterpret_cast<const char*>(&value), sizeof value));
    }
    // Opens a nested attribute with its length still zero and remembers where its header starts.
    // Attributes put after this belong to the nest until the matching end().
    MessageBuilder& begin(quint16 type)
    {
        nests_.push_back(bytes_.size());
        nlattr a{};
        a.nla_type = NLA_F_NESTED | type;
        bytes_.append(reinterpret_cast<const char*>(&a), sizeof a);
        return *this;
    }
    // Closes the innermost open nest and must pair with a begin(), as the stack may not be empty
    // here. The length is the first field of nlattr, so two bytes written at the start offset are
    // enough. No padding is needed, because each child was already padded.
    MessageBuilder& end()
    {
        const qsizetype start = nests_.back();
        nests_.pop_back();
        const quint16 len = static_cast<quint16>(bytes_.size() - start);
        std::memcpy(bytes_.data() + start, &len, sizeof len);
        return *this;
    }
    // Works on a copy and writes the total size into the netlink header. Open nests must be closed
    // first, or their length stays zero.
    QByteArray finish() const
    {
        QByteArray out = bytes_;
        nlmsghdr h{};
        h.nlmsg_len = static_cast<quint32>(out.size());
        h.nlmsg_type = 0x1c;
        std::memcpy(out.data(), &h, sizeof h);
        return out;
    }

private:
    // Aligning the whole buffer size also aligns the attribute, because the two headers together
    // take 20 bytes, a multiple of 4.
    void pad()
    {
        while (bytes_.size() % NLA_ALIGNTO)
            bytes_.append('\0');
    }
    QByteArray bytes_;
    // Offsets of the open nest headers, innermost last. Offsets stay valid when an append
    // reallocates the buffer; pointers would not.
    std::vector<qsizetype> nests_;
};

// Accepts whatever number of octets it is given, which lets the tests build a BSSID of the wrong
// length.
QByteArray mac(std::initializer_list<int> octets)
{
    QByteArray m;
    for (int o : octets)
        m.append(static_cast<char>(o));
    return m;
}

QByteArray elements()
{
    // SSID "Atrium", then an HT Capabilities element.
    QByteArray ie;
    // The zero id is appended as a char, since appending it as a C string would add nothing. Id 0
    // and length 6 are followed by the six letters.
    ie.append('\0').append(char(6)).append("Atrium");
    ie.append(char(45)).append(char(2)).append(char(0x02)).append('\0');
    return ie;
}

// Builds one scan result with its BSS nest. The signal is in hundredths of a dBm, so -6250 stands
// for -62.5 dBm. The BSSID is passed on unchecked, so it can be too short.
QByteArray bssMessage(quint32 frequency, qint32 signalMbm, quint32 status, const QByteArray& bssid)
{
    MessageBuilder b(NL80211_CMD_NEW_SCAN_RESULTS);
    b.putValue<quint32>(NL80211_ATTR_IFINDEX, 3);
    b.begin(NL80211_ATTR_BSS);
    b.put(NL80211_BSS_BSSID, bssid);
    b.putValue<quint32>(NL80211_BSS_FREQUENCY, frequency);
    b.putValue<quint16>(NL80211_BSS_CAPABILITY, 0x0411);
    b.putValue<qint32>(NL80211_BSS_SIGNAL_MBM, signalMbm);
    b.put(NL80211_BSS_INFORMATION_ELEMENTS, elements());
    b.putValue<quint32>(NL80211_BSS_STATUS, status);
    b.end();
    return b.finish();
}

TEST(Nl80211Parser, ScanResultBecomesAnEntry)
{
    bool associated = false;
    const auto entry = BriskenNl80211Parser::entryFromMessageBytes(
        bssMessage(5180, -6250, NL80211_BSS_STATUS_ASSOCIATED, mac({0xa0, 0xb1, 0xc2, 0x0d, 0x0e, 0x0f})), &associated);
    ASSERT_TRUE(entry.has_value());
    EXPECT_EQ(entry->bssid, QStringLiteral("a0:b1:c2:0d:0e:0f"));
    EXPECT_EQ(entry->frequencyMHz, 5180);
    // (5180 - 5000) / 5 = 36.
    EXPECT_EQ(entry->channel, 36);
    EXPECT_EQ(entry->band, WSScanEntry::Band::GHz5);
    // -62.5 dBm is expected as -62, not -63.
    EXPECT_EQ(entry->rssi, -62);
    EXPECT_EQ(entry->capability, 0x0411);
    EXPECT_EQ(entry->ssid, QByteArray("Atrium"));
    EXPECT_EQ(entry->informationElements, elements());
    EXPECT_FALSE(entry->noise.has_value());
    EXPECT_TRUE(associated);

    // The flag still holds true from the first message, so the check below also proves that the
    // parser clears it. Being authenticated doesn't count as associated.
    const auto other = BriskenNl80211Parser::entryFromMessageBytes(bssMessage(2437, -7000, NL80211_BSS_STATUS_AUTHENTICATED, mac({1, 2, 3, 4, 5, 6})), &associated);
    ASSERT_TRUE(other.has_value());
    EXPECT_EQ(other->channel, 6);
    EXPECT_EQ(other->band, WSScanEntry::Band::GHz2);
    EXPECT_FALSE(associated);
}

TEST(Nl80211Parser, SurveyGivesNoiseOnlyWhenReported)
{
    MessageBuilder with(NL80211_CMD_NEW_SURVEY_RESULTS);
    with.putValue<quint32>(NL80211_ATTR_IFINDEX, 3);
    with.begin(NL80211_ATTR_SURVEY_INFO);
    with.putValue<quint32>(NL80211_SURVEY_INFO_FREQUENCY, 2412);
    // Noise is a single signed byte in dBm.
    with.putValue<qint8>(NL80211_SURVEY_INFO_NOISE, -93);
    with.end();
    const auto noise = BriskenNl80211Parser::noiseFromMessageBytes(with.finish());
    ASSERT_TRUE(noise.has_value());
    EXPECT_EQ(noise->frequencyMHz, 2412);
    EXPECT_EQ(noise->noise, -93);

    // Same survey with a frequency but no noise: the answer has to be empty rather than a made-up
    // zero.
    MessageBuilder without(NL80211_CMD_NEW_SURVEY_RESULTS);
    without.begin(NL80211_ATTR_SURVEY_INFO);
    without.putValue<quint32>(NL80211_SURVEY_INFO_FREQUENCY, 2412);
    without.end();
    EXPECT_FALSE(BriskenNl80211Parser::noiseFromMessageBytes(without.finish()).has_value());
}

TEST(Nl80211Parser, ShortOrTruncatedAttributesAreRefused)
{
    // A five-byte BSSID.
    EXPECT_FALSE(BriskenNl80211Parser::entryFromMessageBytes(bssMessage(2412, -5000, 0, mac({1, 2, 3, 4, 5}))).has_value());

    // A two-byte frequency.
    MessageBuilder shortFreq(NL80211_CMD_NEW_SCAN_RESULTS);
    shortFreq.begin(NL80211_ATTR_BSS);
    shortFreq.put(NL80211_BSS_BSSID, mac({1, 2, 3, 4, 5, 6}));
    // The value is right but takes two bytes where the attribute needs four.
    shortFreq.putValue<quint16>(NL80211_BSS_FREQUENCY, 2412);
    shortFreq.end();
    EXPECT_FALSE(BriskenNl80211Parser::entryFromMessageBytes(shortFreq.finish()).has_value());

    // No BSS at all.
    MessageBuilder noBss(NL80211_CMD_NEW_SCAN_RESULTS);
    noBss.putValue<quint32>(NL80211_ATTR_IFINDEX, 3);
    EXPECT_FALSE(BriskenNl80211Parser::entryFromMessageBytes(noBss.finish()).has_value());

    // A header that claims more bytes than there are.
    QByteArray lying = bssMessage(2412, -5000, 0, mac({1, 2, 3, 4, 5, 6}));
    // The message length is the first field of the header, so overwriting four bytes is enough to
    // claim 64 more than the buffer holds.
    const quint32 tooLong = static_cast<quint32>(lying.size() + 64);
    std::memcpy(lying.data(), &tooLong, sizeof tooLong);
    EXPECT_FALSE(BriskenNl80211Parser::entryFromMessageBytes(lying).has_value());
    // Eight bytes can't even hold the 16-byte netlink header.
    EXPECT_FALSE(BriskenNl80211Parser::entryFromMessageBytes(QByteArray(8, '\0')).has_value());
}

TEST(Nl80211Parser, ThreadsParsingAtOnceAllSeeTheSizeRules)
{
    // Each test runs in a process of its own, so this is the parser's first use: several
    // threads meet its attribute tables at the same moment (a thread sanitizer build watches).
    const QByteArray good = bssMessage(2412, -5000, 0, mac({1, 2, 3, 4, 5, 6}));
    const QByteArray shortBssid = bssMessage(2412, -5000, 0, mac({1, 2, 3, 4, 5}));
    // Start gate: the threads spin on it until all eight exist, so that their first parses
    // overlap.
    std::atomic<bool> go{false};
    std::atomic<int> wrong{0};
    std::vector<std::thread> threads;
    for (int t = 0; t < 8; ++t) {
        threads.emplace_back([&, t] {
            // Deep copies: sharing one buffer's reference count would order the threads and
            // hide an unguarded first use from the sanitizer.
            const QByteArray mine(good.constData(), good.size());
            const QByteArray mineShort(shortBssid.constData(), shortBssid.size());
            while (!go.load())
                std::this_thread::yield();
            for (int i = 0; i < 50; ++i) {
                // Adding the thread number makes neighbouring threads start on different messages,
                // so valid and short ones are parsed at the same time.
                const bool shortOne = (i + t) % 2 == 0;
                const bool parsed = BriskenNl80211Parser::entryFromMessageBytes(shortOne ? mineShort : mine).has_value();
                // A short message must fail and a good one must parse, so equal flags mean a wrong
                // answer. Failures are counted here and checked once, after the joins.
                if (parsed == shortOne)
                    ++wrong;
            }
        });
    }
    go = true;
    // The lambdas hold references to locals of this test, so each thread has to end before the
    // test returns.
    for (std::thread& thread : threads)
        thread.join();
    EXPECT_EQ(wrong.load(), 0);
}

TEST(Nl80211Parser, CutMessagesNeverReadPastTheirEnd)
{
    // Every cut of a valid message, with its header length made to match the cut, parses or is
    // refused without reading beyond the bytes (the address sanitizer watches).
    const QByteArray full = bssMessage(5955, -6600, 0, mac({1, 2, 3, 4, 5, 6}));
    int parsed = 0;
    // Runs from the empty buffer up to and including the whole message.
    for (qsizetype cut = 0; cut <= full.size(); ++cut) {
        QByteArray part = full.left(cut);
        // Cuts of 0 to 3 bytes have no room for the length field; they go to the parser as they
        // are.
        if (part.size() >= qsizetype(sizeof(quint32))) {
            const quint32 len = static_cast<quint32>(part.size());
            std::memcpy(part.data(), &len, sizeof len);
        }
        if (BriskenNl80211Parser::entryFromMessageBytes(part))
            ++parsed;
    }
    EXPECT_GE(parsed, 1); // at least the whole message
    // And random garbage after a valid header.
    std::mt19937 rng(4104);
    for (int round = 0; round < 500; ++round) {
        QByteArray junk = full;
        // Changes up to six bytes, all behind the 20 header bytes. The message length stays
        // correct, so the damage reaches the attribute parsing.
        for (int i = 0; i < 6; ++i)
            junk[NLMSG_HDRLEN + GENL_HDRLEN + qsizetype(rng() % (full.size() - NLMSG_HDRLEN - GENL_HDRLEN))] = char(rng());
        // The result is ignored because damaged bytes may still form a valid message; what matters
        // is that parsing stays within the buffer.
        BriskenNl80211Parser::entryFromMessageBytes(junk);
    }
}

TEST(Nl80211Parser, FrequencyTable)
{
    struct Case {
        int mhz;
        int channel;
        WSScanEntry::Band band;
    };
    // Most rows follow a 5 MHz step, for example (7115 - 5950) / 5 = 233. Two don't: 2484 is
    // channel 14, though (2484 - 2407) / 5 gives 15.4, and 5935 is channel 2, although it lies
    // below channel 1 at 5955. A frequency outside the three bands gives channel 0 and an unknown
    // band.
    const Case cases[] = {{2412, 1, WSScanEntry::Band::GHz2},  {2472, 13, WSScanEntry::Band::GHz2},
                          {2484, 14, WSScanEntry::Band::GHz2}, {5180, 36, WSScanEntry::Band::GHz5},
                          {5825, 165, WSScanEntry::Band::GHz5}, {5955, 1, WSScanEntry::Band::GHz6},
                          {6135, 37, WSScanEntry::Band::GHz6}, {7115, 233, WSScanEntry::Band::GHz6},
                          {5935, 2, WSScanEntry::Band::GHz6},  {60480, 0, WSScanEntry::Band::Unknown}};
    for (const Case& c : cases) {
        EXPECT_EQ(BriskenNl80211Parser::channelForFrequency(c.mhz), c.channel) << c.mhz;
        EXPECT_EQ(BriskenNl80211Parser::bandForFrequency(c.mhz), c.band) << c.mhz;
    }
}

TEST(Nl80211Parser, SSIDElementIsReadInsideTheBuffer)
{
    QByteArray ie;
    // An element with id 1 comes first and has to be stepped over by its length. The SSID element
    // declares 4 bytes, so "Lobby" is read as "Lobb" and the "y" is left over.
    ie.append(char(1)).append(char(2)).append("ab").append('\0').append(char(4)).append("Lobby");
    EXPECT_EQ(BriskenNl80211Parser::ssidFromInformationElements(ie), std::optional<QByteArray>("Lobb"));
    QByteArray cut;
    // Declares 10 bytes but only 3 follow: no SSID is returned, not a shortened one.
    cut.append('\0').append(char(10)).append("abc");
    EXPECT_FALSE(BriskenNl80211Parser::ssidFromInformationElements(cut).has_value());
    EXPECT_FALSE(BriskenNl80211Parser::ssidFromInformationElements(QByteArray()).has_value());
}

} // namespace
