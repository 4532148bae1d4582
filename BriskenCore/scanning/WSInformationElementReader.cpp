#include "WSInformationElementReader.h"

#include "BriskenWiFi.h"

#include <algorithm>
#include <cstdlib>

namespace {

enum : quint8 {
    kElementSupportedRates = 1,
    kElementHTCapabilities = 45,
    kElementRSN = 48,
    kElementExtendedRates = 50,
    kElementHTOperation = 61,
    kElementVHTCapabilities = 191,
    kElementVHTOperation = 192,
    kElementVendor = 221,
    kElementExtension = 255,
};
enum : quint8 {
    kExtensionHECapabilities = 35,
    kExtensionHEOperation = 36,
    kExtensionEHTOperation = 106,
    kExtensionEHTCapabilities = 108,
};

// Organisation identifiers of key-management suites, as the three bytes read big-endian.
constexpr quint32 kOUIIEEE = 0x000FAC;       // IEEE 802.11's own suites (RSN)
constexpr quint32 kOUIWiFiAlliance = 0x506F9A;
constexpr quint32 kOUIWPA = 0x0050F2;        // the pre-RSN WPA element and its suites
constexpr quint32 kOUICisco = 0x004096;

// RSN capabilities: management-frame protection required.
constexpr quint16 kRSNCapabilityMFPR = 0x0040;

void addCode(std::optional<QList<qint64>>& list, qint64 code)
{
    if (!list)
        list.emplace();
    if (!list->contains(code))
        list->append(code);
}

struct Suite {
    quint32 oui = 0;
    quint8 type = 0;
    bool is(quint32 o, quint8 t) const { return oui == o && type == t; }
};

// The key management an RSN or WPA element announces: its AKM suites and, when the body goes on
// that far, the capabilities field after them.
struct KeyManagement {
    QList<Suite> akms;
    std::optional<quint16> capabilities;

    bool has(quint32 oui, quint8 type) const
    {
        return std::any_of(akms.begin(), akms.end(), [&](const Suite& s) { return s.is(oui, type); });
    }
    bool managementFrameProtectionRequired() const
    {
        return capabilities && (*capabilities & kRSNCapabilityMFPR);
    }
};

// Reads a body laid out as RSN and WPA elements are: a pairwise suite count at `pairwiseOffset`,
// the pairwise suites, an AKM suite count, the AKM suites, then the capabilities. Nothing when the
// counts point outside the body (the element is then ignored as a whole). A negative pairwise
// count reads as 0.
std::optional<KeyManagement> keyManagement(const WSInformationElementReader::Element& element, qint64 pairwiseOffset)
{
    const auto pairwise = element.int16At(pairwiseOffset);
    if (!pairwise)
        return std::nullopt;
    const qint64 akmOffset = pairwiseOffset + 2 + 4 * std::max<qint64>(0, *pairwise);
    const auto count = element.int16At(akmOffset);
    if (!count)
        return std::nullopt;
    KeyManagement result;
    for (qint64 i = 0; i < *count; ++i) {
        const qint64 at = akmOffset + 2 + 4 * i;
        const auto b0 = element.byteAt(at), b1 = element.byteAt(at + 1), b2 = element.byteAt(at + 2);
        const auto type = element.byteAt(at + 3);
        if (!b0 || !b1 || !b2 || !type)
            return std::nullopt;
        result.akms.append(Suite{(quint32(*b0) << 16) | (quint32(*b1) << 8) | *b2, *type});
    }
    if (const auto caps = element.int16At(akmOffset + 2 + 4 * std::max<qint64>(0, *count)))
        result.capabilities = quint16(*caps);
    return result;
}

std::optional<KeyManagement> rsnKeyManagement(const WSInformationElementReader::Element& element)
{
    return keyManagement(element, 6);
}

// The WPA vendor element: OUI 00:50:F2, type 1, version, group cipher, then as RSN.
std::optional<KeyManagement> wpaKeyManagement(const WSInformationElementReader::Element& element)
{
    if (element.byteAt(0) != 0x00 || element.byteAt(1) != 0x50 || element.byteAt(2) != 0xF2 || element.byteAt(3) != 1)
        return std::nullopt;
    return keyManagement(element, 10);
}

// What one AKM suite of an RSN element means in the program's security vocabulary. Nothing for
// suites that are not a way into the network (direct links between stations, pre-association
// negotiation); ORSecurityModeUnknown for suites the vocabulary has no word for, or that are not
// known at all: an unknown suite is never read as something weaker or stronger than it is.
std::optional<qint64> codeForRSNSuite(const Suite& suite, const KeyManagement& km)
{
    if (suite.oui == kOUIIEEE) {
        switch (suite.type) {
        case 2: case 4: case 6: case 19: case 20:      // PSK, FT-PSK, PSK-SHA256, FT-PSK-SHA384, PSK-SHA384
            return ORSecurityModeWPA2Personal;
        case 8: case 9: case 24: case 25:              // SAE, FT-SAE, SAE with group-dependent key, its FT form
            return ORSecurityModeWPA3Personal;
        case 5:                                        // 802.1X with SHA-256: WPA3 when protection is required
            return km.managementFrameProtectionRequired() ? ORSecurityModeWPA3Enterprise : ORSecurityModeWPA2Enterprise;
        case 3:                                        // FT over 802.1X: part of a WPA3 set next to suite 5
            return km.managementFrameProtectionRequired() && km.has(kOUIIEEE, 5) ? ORSecurityModeWPA3Enterprise
                                                                                 : ORSecurityModeWPA2Enterprise;
        case 1: case 14: case 15: case 16: case 17: case 22: case 23:  // 802.1X, FILS and their FT and SHA-384 forms
            return ORSecurityModeWPA2Enterprise;
        case 11: case 12: case 13:                     // Suite B and the 192-bit suites
            return ORSecurityModeWPA3Enterprise;
        case 18:                                       // opportunistic wireless encryption
            return ORSecurityModeEnhancedOpen;
        case 7: case 10: case 21:                      // TDLS, peer keys, PASN: not how a station joins
            return std::nullopt;
        default:
            return ORSecurityModeUnknown;
        }
    }
    if (suite.is(kOUICisco, 0))                        // a vendor's fast roaming over 802.1X
        return ORSecurityModeWPA2Enterprise;
    // The Wi-Fi Alliance's suites (server-only authenticated sign-up networks, device
    // provisioning) and anything else: no word for them.
    return ORSecurityModeUnknown;
}

std::optional<qint64> codeForWPASuite(const Suite& suite)
{
    if (suite.is(kOUIWPA, 1))
        return ORSecurityModeWPAEnterprise;
    if (suite.is(kOUIWPA, 2))
        return ORSecurityModeWPAPersonal;
    if (suite.is(kOUICisco, 0))
        return ORSecurityModeWPAEnterprise;
    return ORSecurityModeUnknown;
}

QList<qint64> rsnCodes(const KeyManagement& km)
{
    QList<qint64> codes;
    for (const Suite& suite : km.akms) {
        const auto code = codeForRSNSuite(suite, km);
        if (code && !codes.contains(*code))
            codes.append(*code);
    }
    return codes;
}

// ---- operating channel

struct HTOperation {
    quint8 primary = 0;
    quint8 secondaryOffset = 0;   // 0 none, 1 above, 3 below
    bool anyWidth = false;        // STA channel width: 0 is 20 MHz only
};
// Channel width byte and the two centre frequency segment bytes, as VHT Operation and the VHT
// part of HE Operation carry them.
struct VHTOperation {
    quint8 width = 0;
    quint8 centre0 = 0;
    quint8 centre1 = 0;
};
struct SixGHzOperation {
    quint8 primary = 0;
    quint8 width = 0;             // 0 20, 1 40, 2 80, 3 160 or 80+80
    quint8 centre0 = 0;
    quint8 centre1 = 0;
};
struct EHTOperation {
    quint8 width = 0;             // 0 20, 1 40, 2 80, 3 160, 4 320
    quint8 centre0 = 0;
    quint8 centre1 = 0;
};

std::optional<VHTOperation> vhtInfoAt(const WSInformationElementReader::Element& element, qint64 offset)
{
    const auto width = element.byteAt(offset), c0 = element.byteAt(offset + 1), c1 = element.byteAt(offset + 2);
    if (!width || !c0 || !c1)
        return std::nullopt;
    return VHTOperation{*width, *c0, *c1};
}

// An 80 MHz segment with a second centre byte: 160 MHz when the two centres are 8 channels
// apart (the second one is then the centre of the 160 MHz channel), 80+80 when the segments are
// further apart, and 80 MHz when there is no second byte.
WSInformationElementReader::OperatingChannel eightyOrWider(quint8 centre0, quint8 centre1)
{
    const int apart = std::abs(int(centre1) - int(centre0));
    if (centre1 != 0 && apart == 8)
        return {160, centre1, 0};
    if (centre1 != 0 && apart > 16)
        return {160, centre0, centre1};
    return {80, centre0, 0};
}

}  // namespace

std::optional<quint8> WSInformationElementReader::Element::byteAt(qint64 offset) const
{
    if (offset < 0 || offset >= length)
        return std::nullopt;
    return body[offset];
}

std::optional<qint16> WSInformationElementReader::Element::int16At(qint64 offset) const
{
    const auto low = byteAt(offset);
    const auto high = byteAt(offset + 1);
    if (!low || !high)
        return std::nullopt;
    return static_cast<qint16>(static_cast<quint16>(*low) | (static_cast<quint16>(*high) << 8));
}

std::optional<WSInformationElementReader::OperatingChannel>
WSInformationElementReader::operatingChannel(const QByteArray& data, quint64 band)
{
    // The first complete element of each kind counts; a beacon carries one of each.
    std::optional<bool> fortyAllowed;
    std::optional<HTOperation> ht;
    std::optional<VHTOperation> vht;
    std::optional<SixGHzOperation> six;
    std::optional<EHTOperation> eht;
    forEachElement(data, [&](const Element& element) {
        switch (element.id) {
        case kElementHTCapabilities:
            if (const auto info = element.byteAt(0); info && !fortyAllowed)
                fortyAllowed = (*info & 0x02) != 0;
            break;
        case kElementHTOperation: {
            const auto primary = element.byteAt(0), info = element.byteAt(1);
            if (primary && info && !ht)
                ht = HTOperation{*primary, quint8(*info & 0x03), (*info & 0x04) != 0};
            break;
        }
        case kElementVHTOperation:
            if (!vht)
                vht = vhtInfoAt(element, 0);
            break;
        case kElementExtension: {
            const auto extension = element.byteAt(0);
            if (extension == kExtensionHEOperation) {
                const auto p0 = element.byteAt(1), p1 = element.byteAt(2), p2 = element.byteAt(3);
                if (!p0 || !p1 || !p2)
                    break;
                const quint32 parameters = quint32(*p0) | (quint32(*p1) << 8) | (quint32(*p2) << 16);
                // Parameters (3), BSS colour (1), basic HE-MCS and NSS set (2), then the optional parts.
                qint64 offset = 7;
                if (parameters & (1u << 14)) {
                    if (!vht)
                        vht = vhtInfoAt(element, offset);
                    offset += 3;
                }
                if (parameters & (1u << 15))
                    offset += 1;                                   // max co-hosted BSSID indicator
                if ((parameters & (1u << 17)) && !six) {
                    const auto primary = element.byteAt(offset), control = element.byteAt(offset + 1);
                    const auto c0 = element.byteAt(offset + 2), c1 = element.byteAt(offset + 3);
                    if (primary && control && c0 && c1)
                        six = SixGHzOperation{*primary, quint8(*control & 0x03), *c0, *c1};
                }
            } else if (extension == kExtensionEHTOperation && !eht) {
                // Parameters (1), basic EHT-MCS and NSS set (4), then the operation information
                // when parameter bit 0 says it is there.
                const auto parameters = element.byteAt(1);
                if (!parameters || !(*parameters & 0x01))
                    break;
                const auto control = element.byteAt(6), c0 = element.byteAt(7), c1 = element.byteAt(8);
                if (control && c0 && c1)
                    eht = EHTOperation{quint8(*control & 0x07), *c0, *c1};
            }
            break;
        }
        default:
            break;
        }
    });

    // The widest-reaching element that speaks decides: EHT can say 320 and punctured 160, the HE
    // 6 GHz information is the only word on 6 GHz, VHT says 80 and 160 on 5 GHz, HT says 20 or 40.
    if (eht && eht->width <= 4) {
        static constexpr quint64 kWidths[] = {20, 40, 80, 160, 320};
        const quint64 width = kWidths[eht->width];
        // From 160 up the second byte is the centre of the whole channel, the first that of its
        // primary 80 or 160 MHz part.
        const quint64 centre = width >= 160 && eht->centre1 != 0 ? eht->centre1 : eht->centre0;
        return OperatingChannel{width, centre, 0};
    }
    if (six) {
        switch (six->width) {
        case 0: return OperatingChannel{20, six->primary, 0};
        case 1: return OperatingChannel{40, six->centre0, 0};
        case 2: return OperatingChannel{80, six->centre0, 0};
        default: {
            auto wide = eightyOrWider(six->centre0, six->centre1);
            if (wide.width == 80)
                wide.width = 160;                                   // no second byte: the first is the 160 centre
            return wide;
        }
        }
    }
    // VHT Operation belongs to 5 GHz; width 0 hands over to HT Operation.
    if (vht && band == 1) {
        switch (vht->width) {
        case 1: return eightyOrWider(vht->centre0, vht->centre1);
        case 2: return OperatingChannel{160, vht->centre0, 0};      // the older way of saying 160
        case 3: return OperatingChannel{160, vht->centre0, vht->centre1};  // the older way of saying 80+80
        default: break;
        }
    }
    if (ht) {
        const bool forty = (ht->secondaryOffset == 1 || ht->secondaryOffset == 3) && ht->anyWidth &&
                           fortyAllowed.value_or(true);
        if (forty && ht->primary >= 3)
            return OperatingChannel{40, quint64(ht->secondaryOffset == 1 ? ht->primary + 2 : ht->primary - 2), 0};
        if (forty)
            return OperatingChannel{40, quint64(ht->primary + 2), 0};
        return OperatingChannel{20, ht->primary, 0};
    }
    return std::nullopt;
}

void WSInformationElementReader::applyElements(const QByteArray& data, Pass& pass)
{
    forEachElement(data, [&pass](const Element& element) {
        switch (element.id) {
        case kElementHTCapabilities:
            if (const auto info = element.byteAt(0))
                pass.fortyMHzCapable = (*info & 0x02) != 0;
            break;
        case kElementRSN: {
            const auto km = rsnKeyManagement(element);
            if (!km || km->akms.isEmpty())
                break;
            const QList<qint64> codes = rsnCodes(*km);
            // What the radio reported keeps its place; the elements add the modes it has no code
            // for and take back the older mode a newer one stands in for.
            if (codes.contains(ORSecurityModeWPA3Personal)) {
                addCode(pass.securityModes, ORSecurityModeWPA3Personal);
                if (!codes.contains(ORSecurityModeWPA2Personal) && pass.securityModes)
                    pass.securityModes->removeAll(ORSecurityModeWPA2Personal);
            }
            if (codes.contains(ORSecurityModeWPA3Enterprise)) {
                addCode(pass.securityModes, ORSecurityModeWPA3Enterprise);
                if (!codes.contains(ORSecurityModeWPA2Enterprise) && pass.securityModes)
                    pass.securityModes->removeAll(ORSecurityModeWPA2Enterprise);
            }
            if (codes.contains(ORSecurityModeEnhancedOpen)) {
                addCode(pass.securityModes, ORSecurityModeEnhancedOpen);
                // An encrypted open network: neither without protection nor WEP.
                pass.securityModes->removeAll(ORSecurityModeOpen);
                pass.securityModes->removeAll(ORSecurityModeWEP);
            }
            break;
        }
        case kElementHTOperation: {
            const auto info = element.byteAt(1);
            if (!info)
                break;
            pass.secondaryChannelLower = (*info & 0x03) == 0x03;
            if (pass.fortyMHzCapable && (*info & 0x01))
                pass.width = 40;
            else
                pass.fortyMHzCapable = false;
            break;
        }
        case kElementVHTCapabilities:
            if (const auto info = element.byteAt(0)) {
                const int set = (*info >> 2) & 0x03;
                if (set == 1 || set == 2)
                    pass.width = 160;
            }
            break;
        case kElementVHTOperation: {
            const auto width = element.byteAt(0);
            const auto centre0 = element.byteAt(1);
            const auto centre1 = element.byteAt(2);
            if (!width || !centre0 || !centre1)
                break;
            if (pass.band != 0)
                addCode(pass.phyModes, 5);
            pass.centerChannel = *centre0;
            pass.centerChannel1 = *centre1;
            if (*width == 1)
                pass.width = 80;
            else if (*width == 2 || *width == 3)
                pass.width = 160;
            break;
        }
        case kElementExtension: {
            if (element.byteAt(0) != kExtensionHECapabilities)
                break;
            const auto phy = element.byteAt(7);
            if (!phy)
                break;
            addCode(pass.phyModes, 6);
            if (*phy & 0x08)
                pass.width = 160;
            else if (*phy & 0x04)
                pass.width = 80;
            break;
        }
        default:
            break;
        }
    });

    // The capability elements say how wide a network could go; the operation elements say how
    // wide it goes. Where they speak, they decide.
    if (const auto operating = operatingChannel(data, pass.band)) {
        pass.operatingFromElements = true;
        pass.width = operating->width;
        if (operating->centre != 0) {
            pass.centerChannel = operating->centre;
            pass.centerChannel1 = operating->centre1;
        }
    }
}

QList<qint64> WSInformationElementReader::securityModesFromElements(const QByteArray& data, bool privacy)
{
    bool sawRSN = false;
    bool sawWPA = false;
    std::optional<QList<qint64>> modes;
    forEachElement(data, [&](const Element& element) {
        if (element.id == kElementRSN) {
            const auto km = rsnKeyManagement(element);
            if (!km)
                return;
            sawRSN = true;
            for (const qint64 code : rsnCodes(*km))
                addCode(modes, code);
        } else if (element.id == kElementVendor) {
            const auto km = wpaKeyManagement(element);
            if (!km)
                return;
            sawWPA = true;
            for (const Suite& suite : km->akms) {
                if (const auto code = codeForWPASuite(suite))
                    addCode(modes, *code);
            }
        }
    });
    // A suite the vocabulary has no word for says nothing next to one it has.
    if (modes && modes->size() > 1)
        modes->removeAll(ORSecurityModeUnknown);
    if (!modes || modes->isEmpty()) {
        // RSN or WPA without a key management we can name is protected, but not with WEP: only
        // the privacy bit without either element means WEP.
        if (sawRSN || sawWPA)
            return {ORSecurityModeUnknown};
        return {privacy ? ORSecurityModeWEP : ORSecurityModeOpen};
    }
    std::sort(modes->begin(), modes->end());
    return *modes;
}

QList<qint64> WSInformationElementReader::phyModesFromElements(const QByteArray& data, quint64 band)
{
    std::optional<QList<qint64>> modes;
    forEachElement(data, [&](const Element& element) {
        switch (element.id) {
        case kElementSupportedRates:
        case kElementExtendedRates:
            for (int i = 0; i < element.length; ++i) {
                const int rate = element.body[i] & 0x7F;  // units of 500 kbit/s
                if (rate >= 0x79)
                    continue;                             // a membership selector, not a rate
                const bool dsss = rate == 2 || rate == 4 || rate == 11 || rate == 22;
                if (band == 0)
                    addCode(modes, dsss ? 2 : 3);
                else if (band == 1 && !dsss)
                    addCode(modes, 1);
            }
            break;
        case kElementHTCapabilities:
            addCode(modes, 4);
            break;
        case kElementVHTCapabilities:
            addCode(modes, 5);
            break;
        case kElementExtension:
            if (element.byteAt(0) == kExtensionHECapabilities)
                addCode(modes, 6);
            else if (element.byteAt(0) == kExtensionEHTCapabilities)
                addCode(modes, 7);
            break;
        default:
            break;
        }
    });
    if (!modes)
        return {};
    std::sort(modes->begin(), modes->end());
    return *modes;
}
