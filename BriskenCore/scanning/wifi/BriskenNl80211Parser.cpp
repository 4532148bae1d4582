/*
 * Turns raw nl80211 netlink messages into scan entries and survey noise readings. Both kinds take
 * the same path: a header check, the top-level attributes, the nested attributes checked against a
 * size policy, and then a copy of the wanted values into a plain result. The byte-array entry
 * points first compare the declared length with the buffer and then pass an own copy to the
 * message-based ones. The two policy tables are the only shared state; they are filled once and
 * afterwards only read.
 */
#include "BriskenNl80211Parser.h"

#include <linux/nl80211.h>
#include <netlink/attr.h>
#include <netlink/genl/genl.h>
#include <netlink/msg.h>

#include <array>
#include <cstring>

namespace {

// Sizes the parser insists on. libnl checks NLA_U8/U16/U32 lengths itself; minlen covers the
// binary ones (a BSSID is six bytes). Each table is filled once, under the guard of a local
// static's initialisation: scans and state read-outs parse on several threads, and a thread
// must never see a half-filled table (it would let a short BSSID through).
using BssPolicy = std::array<nla_policy, NL80211_BSS_MAX + 1>;
using SurveyPolicy = std::array<nla_policy, NL80211_SURVEY_INFO_MAX + 1>;

// The index is the attribute number, hence the MAX + 1 entries. Zeroed entries accept a payload of
// any length, so code that starts to read another fixed-size attribute needs an entry here first.
nla_policy* bssPolicy()
{
    static BssPolicy table = [] {
        BssPolicy policy;
        std::memset(policy.data(), 0, sizeof(nla_policy) * policy.size());
        policy[NL80211_BSS_BSSID].type = NLA_UNSPEC;
        // entryFromScanMessage reads mac[0] to mac[5] without a further check and relies on this
        // minimum.
        policy[NL80211_BSS_BSSID].minlen = 6;
        policy[NL80211_BSS_FREQUENCY].type = NLA_U32;
        policy[NL80211_BSS_CAPABILITY].type = NLA_U16;
        policy[NL80211_BSS_SIGNAL_MBM].type = NLA_U32;
        policy[NL80211_BSS_SIGNAL_UNSPEC].type = NLA_U8;
        policy[NL80211_BSS_STATUS].type = NLA_U32;
        policy[NL80211_BSS_CHAN_WIDTH].type = NLA_U32;
        policy[NL80211_BSS_INFORMATION_ELEMENTS].type = NLA_UNSPEC;
        policy[NL80211_BSS_BEACON_IES].type = NLA_UNSPEC;
        return policy;
    }();
    return table.data();
}

nla_policy* surveyPolicy()
{
    static SurveyPolicy table = [] {
        SurveyPolicy policy;
        std::memset(policy.data(), 0, sizeof(nla_policy) * policy.size());
        policy[NL80211_SURVEY_INFO_FREQUENCY].type = NLA_U32;
        policy[NL80211_SURVEY_INFO_NOISE].type = NLA_U8;
        return policy;
    }();
    return table.data();
}

// The top-level attributes of a generic-netlink message, with every length checked against the
// message's own length.
bool parseTop(const nlmsghdr* header, nlattr** attrs)
{
    // The two headers take 16 + 4 = 20 bytes; anything shorter has no room for them. No policy is
    // passed below, so the sizes of top-level attributes are not tested; the callers here only
    // open nested ones, under their own policy.
    if (!header || header->nlmsg_len < NLMSG_HDRLEN + GENL_HDRLEN)
        return false;
    return genlmsg_parse(const_cast<nlmsghdr*>(header), 0, attrs, NL80211_ATTR_MAX, nullptr) == 0;
}

// A copy of a message's bytes whose declared length fits them, so that the parser cannot be
// made to read beyond them.
bool fitsBytes(const QByteArray& bytes)
{
    if (bytes.size() < static_cast<qsizetype>(sizeof(nlmsghdr)))
        return false;
    // Copied out because the byte array's data need not be aligned for the struct. A declared
    // length of 100 in a 120-byte buffer passes, 130 is refused.
    nlmsghdr header;
    std::memcpy(&header, bytes.constData(), sizeof header);
    return header.nlmsg_len >= sizeof(nlmsghdr) && header.nlmsg_len <= static_cast<quint32>(bytes.size());
}

} // namespace

// Integer arithmetic on the 5 MHz grid: 2412 gives 1, 5180 gives 36, 4920 gives 184 and 5955 gives
// 1 again, so a channel number is only unique together with its band.
int BriskenNl80211Parser::channelForFrequency(int f)
{
    if (f == 2484)
        return 14;
    if (f >= 2412 && f < 2484)
        return (f - 2407) / 5;
    // Off the 6 GHz grid, and tested before the 5 GHz range, which would otherwise turn it into
    // 187.
    if (f == 5935)
        return 2;
    if (f > 5950 && f <= 7115)
        return (f - 5950) / 5;
    if (f >= 4910 && f <= 4980)
        return (f - 4000) / 5;
    if (f >= 5000 && f < 5950)
        return (f - 5000) / 5;
    return 0;
}

// The limits are a little wider than those of channelForFrequency: 7120 is GHz6 although its
// channel is 0.
WSScanEntry::Band BriskenNl80211Parser::bandForFrequency(int f)
{
    if (f >= 2400 && f < 2500)
        return WSScanEntry::Band::GHz2;
    if (f == 5935 || (f > 5950 && f <= 7125))
        return WSScanEntry::Band::GHz6;
    if (f >= 4900 && f < 5950)
        return WSScanEntry::Band::GHz5;
    return WSScanEntry::Band::Unknown;
}

// Walks elements of one ID byte, one length byte and the payload. 00 04 followed by "home" gives
// "home"; 00 00 gives an empty SSID, which is a found element and not nullopt.
std::optional<QByteArray> BriskenNl80211Parser::ssidFromInformationElements(const QByteArray& elements)
{
    qsizetype pos = 0;
    while (pos + 2 <= elements.size()) {
        const quint8 id = static_cast<quint8>(elements.at(pos));
        const quint8 len = static_cast<quint8>(elements.at(pos + 1));
        // An element that claims more bytes than are left ends the search, as nothing after it can
        // be located.
        if (pos + 2 + len > elements.size())
            return std::nullopt;
        if (id == 0)
            return elements.mid(pos + 2, len);
        pos += 2 + len;
    }
    return std::nullopt;
}

// Only the BSSID is mandatory; other missing attributes leave the entry's defaults. The flag is
// cleared first, so a refused message never leaves an old value in it.
std::optional<WSScanEntry> BriskenNl80211Parser::entryFromScanMessage(const nlmsghdr* header, bool* associated)
{
    if (associated)
        *associated = false;
    nlattr* attrs[NL80211_ATTR_MAX + 1] = {};
    if (!parseTop(header, attrs) || !attrs[NL80211_ATTR_BSS])
        return std::nullopt;
    nlattr* bss[NL80211_BSS_MAX + 1] = {};
    if (nla_parse_nested(bss, NL80211_BSS_MAX, attrs[NL80211_ATTR_BSS], bssPolicy()) != 0)
        return std::nullopt;
    if (!bss[NL80211_BSS_BSSID])
        return std::nullopt;

    WSScanEntry entry;
    const auto* mac = static_cast<const unsigned char*>(nla_data(bss[NL80211_BSS_BSSID]));
    entry.bssid = QString::asprintf("%02x:%02x:%02x:%02x:%02x:%02x", mac[0], mac[1], mac[2], mac[3], mac[4], mac[5]);
    if (bss[NL80211_BSS_FREQUENCY]) {
        entry.frequencyMHz = static_cast<int>(nla_get_u32(bss[NL80211_BSS_FREQUENCY]));
        entry.channel = channelForFrequency(entry.frequencyMHz);
        entry.band = bandForFrequency(entry.frequencyMHz);
    }
    // The kernel sends signed hundredths of a dBm in an unsigned field. The cast has to come
    // before the division: -6550 then becomes -65, rounded towards zero.
    if (bss[NL80211_BSS_SIGNAL_MBM])
        entry.rssi = static_cast<qint32>(nla_get_u32(bss[NL80211_BSS_SIGNAL_MBM])) / 100;
    // Drivers without a dBm reading give a 0-100 quality; it is no dBm, so it stays "no reading".
    if (bss[NL80211_BSS_CAPABILITY])
        entry.capability = nla_get_u16(bss[NL80211_BSS_CAPABILITY]);
    // The beacon's elements serve only when the general list is missing.
    nlattr* ies = bss[NL80211_BSS_INFORMATION_ELEMENTS] ? bss[NL80211_BSS_INFORMATION_ELEMENTS] : bss[NL80211_BSS_BEACON_IES];
    if (ies) {
        // Copies the bytes, so the entry outlives the netlink message.
        entry.informationElements = QByteArray(static_cast<const char*>(nla_data(ies)), nla_len(ies));
        if (const std::optional<QByteArray> ssid = ssidFromInformationElements(entry.informationElements))
            entry.ssid = *ssid;
    }
    // Without a status attribute the flag keeps the false set above.
    if (associated && bss[NL80211_BSS_STATUS]) {
        const quint32 status = nla_get_u32(bss[NL80211_BSS_STATUS]);
        *associated = status == NL80211_BSS_STATUS_ASSOCIATED || status == NL80211_BSS_STATUS_IBSS_JOINED;
    }
    return entry;
}

std::optional<WSScanEntry> BriskenNl80211Parser::entryFromMessageBytes(const QByteArray& bytes, bool* associated)
{
    // Cleared here too, because a refusal below returns before entryFromScanMessage can do it.
    if (associated)
        *associated = false;
    if (!fitsBytes(bytes))
        return std::nullopt;
    // A deep copy: netlink attributes are read in place and want the buffer's own alignment.
    const QByteArray copy(bytes.constData(), bytes.size());
    return entryFromScanMessage(reinterpret_cast<const nlmsghdr*>(copy.constData()), associated);
}

// Both values are required, since a noise without its frequency cannot be matched to a scan entry.
std::optional<BriskenNl80211Parser::SurveyNoise> BriskenNl80211Parser::noiseFromSurveyMessage(const nlmsghdr* header)
{
    nlattr* attrs[NL80211_ATTR_MAX + 1] = {};
    if (!parseTop(header, attrs) || !attrs[NL80211_ATTR_SURVEY_INFO])
        return std::nullopt;
    nlattr* info[NL80211_SURVEY_INFO_MAX + 1] = {};
    if (nla_parse_nested(info, NL80211_SURVEY_INFO_MAX, attrs[NL80211_ATTR_SURVEY_INFO], surveyPolicy()) != 0)
        return std::nullopt;
    if (!info[NL80211_SURVEY_INFO_FREQUENCY] || !info[NL80211_SURVEY_INFO_NOISE])
        return std::nullopt;
    SurveyNoise result;
    result.frequencyMHz = static_cast<int>(nla_get_u32(info[NL80211_SURVEY_INFO_FREQUENCY]));
    // The byte holds a signed dBm value: 161 becomes 161 - 256 = -95.
    result.noise = static_cast<qint8>(nla_get_u8(info[NL80211_SURVEY_INFO_NOISE]));
    return result;
}

// Same length check and copy as in entryFromMessageBytes, for the same reasons.
std::optional<BriskenNl80211Parser::SurveyNoise> BriskenNl80211Parser::noiseFromMessageBytes(const QByteArray& bytes)
{
    if (!fitsBytes(bytes))
        return std::nullopt;
    const QByteArray copy(bytes.constData(), bytes.size());
    return noiseFromSurveyMessage(reinterpret_cast<const nlmsghdr*>(copy.constData()));
}
