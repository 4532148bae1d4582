#include "WSInformationElementReader.h"

#include <algorithm>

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
enum : quint8 { kExtensionHECapabilities = 35, kExtensionEHTCapabilities = 108 };
enum : quint8 { kAKM8021X = 1, kAKMPSK = 2, kAKMSAE = 8 };

void addCode(std::optional<QList<qint64>>& list, qint64 code)
{
    if (!list)
        list.emplace();
    if (!list->contains(code))
        list->append(code);
}

// The AKM suite type bytes of a body laid out as RSN and WPA elements are: a pairwise suite
// count at `pairwiseOffset`, the pairwise suites, an AKM suite count and the AKM suites. Nothing
// when the counts point outside the body (the element is then ignored as a whole). A negative
// pairwise count reads as 0.
std::optional<QList<quint8>> akmSuiteTypes(const WSInformationElementReader::Element& element, qint64 pairwiseOffset)
{
    const auto pairwise = element.int16At(pairwiseOffset);
    if (!pairwise)
        return std::nullopt;
    const qint64 akmOffset = pairwiseOffset + 2 + 4 * std::max<qint64>(0, *pairwise);
    const auto count = element.int16At(akmOffset);
    if (!count)
        return std::nullopt;
    QList<quint8> types;
    for (qint64 i = 0; i < *count; ++i) {
        const auto type = element.byteAt(akmOffset + 2 + 4 * i + 3);
        if (!type)
            return std::nullopt;
        types.append(*type);
    }
    return types;
}

std::optional<QList<quint8>> rsnSuiteTypes(const WSInformationElementReader::Element& element)
{
    return akmSuiteTypes(element, 6);
}

// The WPA vendor element: OUI 00:50:F2, type 1, version, group cipher, then as RSN.
std::optional<QList<quint8>> wpaSuiteTypes(const WSInformationElementReader::Element& element)
{
    if (element.byteAt(0) != 0x00 || element.byteAt(1) != 0x50 || element.byteAt(2) != 0xF2 || element.byteAt(3) != 1)
        return std::nullopt;
    return akmSuiteTypes(element, 10);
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

void WSInformationElementReader::applyElements(const QByteArray& data, Pass& pass)
{
    forEachElement(data, [&pass](const Element& element) {
        switch (element.id) {
        case kElementHTCapabilities:
            if (const auto info = element.byteAt(0))
                pass.fortyMHzCapable = (*info & 0x02) != 0;
            break;
        case kElementRSN: {
            const auto types = rsnSuiteTypes(element);
            if (!types || types->isEmpty())
                break;
            if (types->contains(kAKMSAE)) {
                addCode(pass.securityModes, 11);
                if (!types->contains(kAKMPSK) && pass.securityModes)
                    pass.securityModes->removeAll(4);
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
}

QList<qint64> WSInformationElementReader::securityModesFromElements(const QByteArray& data, bool privacy)
{
    bool sawRSN = false;
    bool sawWPA = false;
    std::optional<QList<qint64>> modes;
    forEachElement(data, [&](const Element& element) {
        if (element.id == kElementRSN) {
            const auto types = rsnSuiteTypes(element);
            if (!types)
                return;
            sawRSN = true;
            for (const quint8 type : *types) {
                switch (type) {
                case kAKM8021X: case 3: case 5: addCode(modes, 9); break;         // WPA2 Enterprise
                case kAKMPSK: case 4: case 6: addCode(modes, 4); break;           // WPA2 Personal
                case kAKMSAE: case 9: case 24: case 25: addCode(modes, 11); break; // WPA3 Personal
                case 11: case 12: case 13: addCode(modes, 12); break;             // WPA3 Enterprise
                default: break;
                }
            }
        } else if (element.id == kElementVendor) {
            const auto types = wpaSuiteTypes(element);
            if (!types)
                return;
            sawWPA = true;
            for (const quint8 type : *types) {
                if (type == kAKM8021X)
                    addCode(modes, 7);
                else if (type == kAKMPSK)
                    addCode(modes, 2);
            }
        }
    });
    if (!modes || modes->isEmpty()) {
        // RSN or WPA without a key management we know still means a protected network.
        if (sawRSN || sawWPA || privacy)
            return {1};
        return {0};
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
