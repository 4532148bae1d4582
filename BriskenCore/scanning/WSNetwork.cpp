/*
 * Builds network records from scan results, copies, arithmetic and archives, and answers questions
 * about their signal, channel and names. A scan entry is turned into a record field by field and
 * then parseIEData refines width, centre channels and code lists from the element bytes, so
 * channel, band and width must be set before it runs. Copies and sums pass through the same step.
 * The arithmetic, interpolation, contour and clamping methods let a record be used as a value at a
 * point, with absent signals counted as the floor and absent speeds as 0. The numeric BSSID and
 * the two ratios are filled lazily under shared locks.
 */
#include "WSNetwork.h"

#include "BriskenNames.h"
#include "BriskenNumericPolicy.h"
#include "BriskenKeyedArchiver.h"
#include "BriskenKeyedUnarchiver.h"
#include "BriskenLocalization.h"
#include "BriskenWiFi.h"
#include "WSInformationElementReader.h"
#include "WSMathNumber.h"
#include "WSPointWithValue.h"
#include "WSTriangle.h"

#include <algorithm>
#include <cmath>

#include <array>
#include <cstdint>
#include <mutex>

namespace {
// The ratios and the numeric BSSID are filled on first read, and records are read by several
// threads at once (heat maps, reports, the measurement thread). A few shared locks picked by
// address guard those fills without giving every one of the many records a mutex of its own.
std::mutex& cacheLockFor(const void* record)
{
    // The mutexes are not recursive and two records can share one, so code holding a lock must not
    // call anything that takes another, whichever record it belongs to. The shift drops low
    // address bits that hardly differ between records: addresses 0x1000 and 0x1010 pick locks 0
    // and 1.
    static std::array<std::mutex, 64> locks;
    return locks[(reinterpret_cast<std::uintptr_t>(record) >> 4) % locks.size()];
}
}

namespace {

constexpr double kNetworkFloor = WSNetwork::kSignalFloor;

// Absent signal, noise or interference counts as the weakest level, so arithmetic has a number to
// work with.
double orFloor(std::optional<double> value)
{
    return value.value_or(kNetworkFloor);
}

// An absent speed counts as none measured; the signal floor would be a wrong scale here.
double orZero(std::optional<double> value)
{
    return value.value_or(0.0);
}

// The fields that the arithmetic treats as "speeds": absent counts 0.
const WSNetwork::NumberField kSpeedFields[] = {
    {&WSNetwork::downloadSpeed, &WSNetwork::setDownloadSpeed},
    {&WSNetwork::uploadSpeed, &WSNetwork::setUploadSpeed},
    {&WSNetwork::txRate, &WSNetwork::setTxRate},
    {&WSNetwork::iperfTCPDownloadSpeed, &WSNetwork::setIperfTCPDownloadSpeed},
    {&WSNetwork::iperfTCPUploadSpeed, &WSNetwork::setIperfTCPUploadSpeed},
    {&WSNetwork::iperfUDPDownloadSpeed, &WSNetwork::setIperfUDPDownloadSpeed},
    {&WSNetwork::iperfUDPUploadSpeed, &WSNetwork::setIperfUDPUploadSpeed},
    {&WSNetwork::iperfUDPJitter, &WSNetwork::setIperfUDPJitter},
};


// Twelve significant digits drop the binary rounding tail of sums such as 0.1 + 0.2.
QString numberText(std::optional<double> value)
{
    return value ? QString::number(*value, 'g', 12) : QStringLiteral("(null)");
}

// Null for an empty pointer as well as for a value of another kind, so callers need one check. The
// result is borrowed and lives only as long as the value that owns it.
const WSNetwork* asNetwork(const WSMathValue& value)
{
    return dynamic_cast<const WSNetwork*>(value.get());
}

// With finite operands only 0 / 0 gives NaN and so an absent result. A nonzero value divided by 0
// gives infinity, which is passed on.
std::optional<double> quotientOrAbsent(double value, double divisor)
{
    const double quotient = value / divisor;
    if (std::isnan(quotient))
        return std::nullopt;
    return quotient;
}

// An absent list is written as a default value and not as an empty array, because an empty array
// means that the list is known and holds nothing.
BriskenArchiveValue codeArray(const std::optional<WSCodeList>& codes)
{
    if (!codes)
        return BriskenArchiveValue();
    BriskenArchiveValue::Array values;
    values.reserve(codes->size());
    for (const qint64 code : *codes)
        values.push_back(BriskenArchiveValue::integer(code));
    return BriskenArchiveValue(std::move(values));
}

// Anything but an array yields no list, which sends initWithCoder to the older single-code keys.
// Entries that are not numbers are skipped, so an array holding nothing else still gives an empty
// list and no such fallback.
std::optional<WSCodeList> codesFromArchive(const BriskenArchiveValue& value)
{
    if (value.kind() != BriskenArchiveValue::Kind::Array)
        return std::nullopt;
    WSCodeList codes;
    for (const auto& entry : value.toArray()) {
        if (entry.isNumber())
            codes.append(entry.toInt64());
    }
    return codes;
}

}  // namespace

WSNetwork::WSNetwork() = default;

// ---------------------------------------------------------------------------------------------
// Creation

WSNetworkPtr WSNetwork::networkWithNetwork(const WSScanEntry& entry)
{
    // The reported fields go in first and the elements are applied last, since parseIEData starts
    // from the channel, band, width and code lists set here.
    auto network = std::make_shared<WSNetwork>();
    // A missing name is stored as a present but null text, not as an absent one. In combine, which
    // takes the first record's name when it is present, this null text therefore wins over the
    // other record's name.
    if (entry.ssid.isNull())
        network->ssid_ = QString();
    else
        network->setSsidBytes(entry.ssid);
    // A malformed BSSID becomes an empty text, so it can't be mistaken for a real address.
    network->bssid_ = normalizedBSSIDFromBSSID(entry.bssid).value_or(QString());
    network->securityModes_ = secModesOfNetwotk(entry);
    network->phyModes_ = phyModesForNetwork(entry);
    network->channel_ = entry.channel;
    // A level of 0 or more is taken as no reading, because otherwise it would rank as the
    // strongest signal of all.
    network->rssi_ = entry.rssi >= 0 ? kNetworkFloor : double(entry.rssi);
    network->noise_ = (!entry.noise || *entry.noise >= 0) ? kNetworkFloor : double(*entry.noise);
    if (!entry.informationElements.isNull())
        network->ieData_ = entry.informationElements;
    network->isIBSS_ = entry.isIBSS();
    network->totalCount_ = 1;
    network->successCount_ = 1;
    // Without a reported band the channel number decides: 11 gives band 0 and 36 gives band 1.
    // Band 2 can't be told this way, since 6 GHz reuses the low channel numbers.
    switch (entry.band) {
    case WSScanEntry::Band::GHz2: network->wifiBand_ = 0; break;
    case WSScanEntry::Band::GHz5: network->wifiBand_ = 1; break;
    case WSScanEntry::Band::GHz6: network->wifiBand_ = 2; break;
    default: network->wifiBand_ = entry.channel >= 15 ? 1 : 0; break;
    }
    // Any other reported width starts at 20, and parseIEData can still raise it from the elements.
    switch (entry.channelWidthMHz) {
    case 40: case 80: case 160: network->frequencyWidth_ = quint64(entry.channelWidthMHz); break;
    default: network->frequencyWidth_ = 20; break;
    }
    // Must stay after the assignments above, because it reads several of them and overwrites some.
    network->parseIEData(network->ieData_);
    return network;
}

// The copy is a fresh record with counts of 1, and neither interference nor the cached ratios are
// carried over. Callers that need the interference set it themselves, as scaled does.
WSNetworkPtr WSNetwork::networkWithWSNetwork(const WSNetwork& source)
{
    auto copy = std::make_shared<WSNetwork>();
    copy->takeFieldsOfCopy(source);
    return copy;
}

// Fills this record from source. The interference level and cached ratios are not touched, and the
// centre channels are worked out again instead of copied. A caller that passes knownNumberBSSID
// vouches that it is the number of the source's BSSID, since it is stored unchecked.
void WSNetwork::takeFieldsOfCopy(const WSNetwork& source, std::optional<quint64> knownNumberBSSID)
{
    frequencyWidth_ = source.frequencyWidth_;
    ssid_ = source.ssid_;
    ssidBytes_ = source.ssidBytes_;
    bssid_ = source.bssid_;
    bssidData_ = source.bssidData_;
    securityModes_ = source.securityModes_;
    phyModes_ = source.phyModes_;
    channel_ = source.channel_;
    rssi_ = source.rssi_;
    noise_ = source.noise_;
    ieData_ = source.ieData_;
    isIBSS_ = source.isIBSS_;
    hasProfile_ = source.hasProfile_;
    userDefinedName_ = source.userDefinedName_;
    downloadSpeed_ = source.downloadSpeed_;
    uploadSpeed_ = source.uploadSpeed_;
    txRate_ = source.txRate_;
    iperfUDPJitter_ = source.iperfUDPJitter_;
    iperfTCPDownloadSpeed_ = source.iperfTCPDownloadSpeed_;
    iperfTCPUploadSpeed_ = source.iperfTCPUploadSpeed_;
    iperfUDPDownloadSpeed_ = source.iperfUDPDownloadSpeed_;
    iperfUDPUploadSpeed_ = source.iperfUDPUploadSpeed_;
    iperfUDPDownloadRate_ = source.iperfUDPDownloadRate_;
    iperfUDPUploadRate_ = source.iperfUDPUploadRate_;
    // A copy stands for one observation, whatever the source had counted.
    totalCount_ = 1;
    successCount_ = 1;
    wifiBand_ = source.wifiBand_;
    // Band 0 has no channel above 14, so a record saying otherwise is moved to band 1. This
    // precedes parseIEData, which reads the band to choose its rules.
    if (wifiBand_ == 0 && channel_.value_or(0) > 14)
        wifiBand_ = 1;
    // Needs the channel, band, width, code lists and element bytes copied above; it derives the
    // centre channels and the side of the secondary channel from them.
    parseIEData(ieData_);
    // The same BSSID: its number, when known or read on the source, holds for the copy too.
    if (knownNumberBSSID) {
        numberBSSID_ = *knownNumberBSSID;
        return;
    }
    // Another thread may be filling the source's number in numberBSSID at this moment, so it is
    // read under the source's lock. The early return above spares that lock when the number is
    // already known.
    std::lock_guard lock(cacheLockFor(&source));
    numberBSSID_ = source.numberBSSID_;
}


// A record with nothing but default fields. combine uses one in place of a missing operand.
WSNetworkPtr WSNetwork::nullNetwork()
{
    return std::make_shared<WSNetwork>();
}

// ---------------------------------------------------------------------------------------------
// Class operations

QString WSNetwork::cleanedSSID(const QString& ssid)
{
    // Works on UTF-16 units. The halves of a surrogate pair have a category of their own, so
    // characters such as emoji are kept whole.
    QString cleaned;
    cleaned.reserve(ssid.size());
    for (const QChar c : ssid) {
        // Control and format characters (the platform's control set): line breaks, escapes,
        // invisible direction marks.
        if (c.category() != QChar::Other_Control && c.category() != QChar::Other_Format)
            cleaned.append(c);
    }
    return cleaned;
}

namespace {

// The length of the well-formed UTF-8 sequence at `at` (shortest form, no surrogates, at most
// U+10FFFF) and its code point; 0 when the bytes there are not one.
int utf8SequenceAt(const QByteArray& bytes, qsizetype at, char32_t& codePoint)
{
    // The caller guarantees that `at` lies inside the bytes, because the lead byte is read
    // unchecked. codePoint is written only on success.
    const auto byte = [&](qsizetype i) { return quint8(bytes[i]); };
    const quint8 lead = byte(at);
    int length = 0;
    char32_t value = 0;
    char32_t minimum = 0;
    if (lead < 0x80) {
        codePoint = lead;
        return 1;
    } else if ((lead & 0xE0) == 0xC0) {
        // The minimum is the smallest value that needs this many bytes. It lets the last check
        // refuse longer spellings: C0 80 decodes to 0, which is below 0x80.
        length = 2, value = lead & 0x1F, minimum = 0x80;
    } else if ((lead & 0xF0) == 0xE0) {
        length = 3, value = lead & 0x0F, minimum = 0x800;
    } else if ((lead & 0xF8) == 0xF0) {
        length = 4, value = lead & 0x07, minimum = 0x10000;
    } else {
        // A continuation byte in lead position, or a lead of F8 and above, can't start a sequence.
        return 0;
    }
    // A sequence cut off by the end of the name is refused before its missing bytes are read.
    if (at + length > bytes.size())
        return 0;
    for (int i = 1; i < length; ++i) {
        if ((byte(at + i) & 0xC0) != 0x80)
            return 0;
        // Each continuation byte adds six bits. E2 82 AC starts with 0x2, becomes 0x82 and ends as
        // 0x20AC, the euro sign.
        value = (value << 6) | (byte(at + i) & 0x3F);
    }
    // Four bytes can carry values up to 0x1FFFFF, so the upper limit needs its own check.
    // Surrogate values are refused because UTF-8 does not allow them.
    if (value < minimum || value > 0x10FFFF || (value >= 0xD800 && value <= 0xDFFF))
        return 0;
    codePoint = value;
    return length;
}

} // namespace

// True when any part of the name is not well-formed UTF-8, which means its text alone can't give
// the sent bytes back. An empty name needs no bytes.
bool WSNetwork::ssidNeedsBytes(const QByteArray& bytes)
{
    char32_t codePoint = 0;
    for (qsizetype at = 0; at < bytes.size();) {
        const int length = utf8SequenceAt(bytes, at, codePoint);
        if (length == 0)
            return true;
        // Stepping by the whole sequence puts `at` on the next lead byte; a step of one would land
        // on a continuation byte and report a good name as broken.
        at += length;
    }
    return false;
}

QString WSNetwork::ssidTextFromBytes(const QByteArray& bytes)
{
    // A well-formed name takes the plain path, where control and format characters are dropped.
    // Only names that fail the check are shown with escapes.
    if (!ssidNeedsBytes(bytes))
        return cleanedSSID(QString::fromUtf8(bytes));
    // Not UTF-8 (an older single-byte or double-byte encoding, or noise). Guessing the encoding
    // would make a Latin-1 "B\xFCro" look exactly like the UTF-8 "Büro", two networks shown as one;
    // escaping keeps every such name apart and tells the user what was sent.
    QString text;
    // Always two digits, so a following character that happens to be a hex digit can't be read as
    // part of the escape: byte 0x0A gives \x0A.
    const auto escape = [&text](quint8 b) {
        text += QStringLiteral("\\x") + QString::number(b, 16).toUpper().rightJustified(2, QLatin1Char('0'));
    };
    char32_t codePoint = 0;
    for (qsizetype at = 0; at < bytes.size();) {
        const int length = utf8SequenceAt(bytes, at, codePoint);
        if (length == 0) {
            // Only one byte is consumed, so decoding can pick up again at the very next one. The
            // bytes 42 FC 72 6F give "B", an escaped FC, then "ro".
            escape(quint8(bytes[at]));
            ++at;
            continue;
        }
        const QString character = QString::fromUcs4(&codePoint, 1);
        const auto category = QChar::category(codePoint);
        // A real backslash is doubled, so a name that spells out \xFC in plain characters stays
        // different from one that holds the byte FC.
        if (codePoint == U'\\') {
            text += QStringLiteral("\\\\");
        } else if (category == QChar::Other_Control || category == QChar::Other_Format) {
            // Here invisible characters are escaped byte by byte instead of dropped, so that two
            // names differing only in them still look different.
            for (int i = 0; i < length; ++i)
                escape(quint8(bytes[at + i]));
        } else {
            text += character;
        }
        at += length;
    }
    return text;
}

// Keeps text and raw bytes in step. The bytes are stored only when the text is an escaped form,
// and are cleared otherwise so that those of an earlier name don't linger.
void WSNetwork::setSsidBytes(const QByteArray& bytes)
{
    ssid_ = ssidTextFromBytes(bytes);
    if (ssidNeedsBytes(bytes))
        ssidBytes_ = bytes;
    else
        ssidBytes_.reset();
}

// Gives the one spelling used for comparing addresses, or nothing when the text is not six
// colon-separated parts of hex digits. For example "0:1b:2:aa:b:ff" becomes "00:1B:02:AA:0B:FF".
std::optional<QString> WSNetwork::normalizedBSSIDFromBSSID(const std::optional<QString>& bssid)
{
    if (!bssid)
        return std::nullopt;
    const QStringList parts = bssid->split(QLatin1Char(':'));
    if (parts.size() != 6)
        return std::nullopt;
    QStringList normal;
    normal.reserve(6);
    for (const QString& part : parts) {
        // Padding only lengthens a part, so one that is already too long has to be refused here.
        if (part.size() > 2)
            return std::nullopt;
        for (const QChar c : part) {
            const bool hex = (c >= QLatin1Char('0') && c <= QLatin1Char('9')) ||
                             (c >= QLatin1Char('a') && c <= QLatin1Char('f')) ||
                             (c >= QLatin1Char('A') && c <= QLatin1Char('F'));
            if (!hex)
                return std::nullopt;
        }
        normal.append(part.rightJustified(2, QLatin1Char('0')).toUpper());
    }
    // Every text is checked octet by octet, even one that already looks normal (17 characters,
    // no lower case): a malformed BSSID must never pass as an index key. A text that is already
    // normal comes back unchanged.
    return normal.join(QLatin1Char(':'));
}

namespace {
// Gives 0 to 15 for either letter case and -1 for any other character, which callers must test
// before using the value.
int hexDigit(QChar c)
{
    const char16_t u = c.unicode();
    if (u >= u'0' && u <= u'9')
        return u - u'0';
    if (u >= u'a' && u <= u'f')
        return u - u'a' + 10;
    if (u >= u'A' && u <= u'F')
        return u - u'A' + 10;
    return -1;
}

// The number of a BSSID in the normal form (six pairs of hex digits joined by colons), read
// without splitting the text; none for any other form. Interference passes ask for every
// record's number, so this is on the path of every rebuild.
std::optional<quint64> numberOfNormalBSSID(const QString& bssid)
{
    // Six pairs and five colons make 17 characters. Checking this first keeps all the indexing
    // below in range.
    if (bssid.size() != 17)
        return std::nullopt;
    quint64 number = 0;
    for (int octet = 0; octet < 6; ++octet) {
        // Each octet takes three places with its colon, so octet 2 starts at index 6 and its colon
        // is at 5.
        const int at = octet * 3;
        if (octet > 0 && bssid[at - 1] != QLatin1Char(':'))
            return std::nullopt;
        const int high = hexDigit(bssid[at]), low = hexDigit(bssid[at + 1]);
        if (high < 0 || low < 0)
            return std::nullopt;
        // The first octet ends up highest. "00:00:00:00:01:0A" gives 1, then 1 * 256 + 10 = 266.
        number = (number << 8) | quint64(high * 16 + low);
    }
    return number;
}
} // namespace

// Tries the quick reader first and falls back to splitting for looser spellings such as
// "0:0:0:0:1:a", which also gives 266. A result of 0 means either an unreadable text or an address
// of all zeros.
quint64 WSNetwork::numberBSSIDFromString(const QString& bssid)
{
    if (const auto number = numberOfNormalBSSID(bssid))
        return *number;
    const QStringList parts = bssid.split(QLatin1Char(':'));
    // Fewer than six parts give 0; parts beyond the sixth are ignored.
    if (bssid.isEmpty() || parts.size() < 6)
        return 0;
    quint64 number = 0;
    for (int i = 0; i < 6; ++i) {
        bool ok = false;
        // A part that is not a hex number leaves its octet at 0 and the others still count. The
        // mask keeps an overlong part from spilling into its neighbour, so "1FF" counts as FF.
        const quint64 octet = parts[i].toULongLong(&ok, 16);
        if (ok)
            number |= (octet & 0xFF) << (40 - 8 * i);
    }
    return number;
}

// The reverse of numberBSSIDFromString for the low 48 bits; higher bits are ignored. 266 gives
// "00:00:00:00:01:0A".
QString WSNetwork::bssidStringFromNumber(quint64 number)
{
    // Written straight in the normal form: upper-case pairs of hex digits joined by colons.
    static constexpr char16_t kDigits[] = u"0123456789ABCDEF";
    // The text starts as 17 colons, so the loop writes only the digits and the separators at 2, 5,
    // 8, 11 and 14 are left standing.
    QString text(17, QLatin1Char(':'));
    for (int i = 0; i < 6; ++i) {
        const unsigned octet = unsigned(number >> (40 - 8 * i)) & 0xFFu;
        text[i * 3] = QChar(kDigits[octet >> 4]);
        text[i * 3 + 1] = QChar(kDigits[octet & 0xF]);
    }
    return text;
}

WSCodeList WSNetwork::secModesOfNetwotk(const WSScanEntry& entry)
{
    // A list reported by the backend is final even when it is empty. The elements and the privacy
    // bit are consulted only when there is no list at all.
    if (entry.securityModes) {
        WSCodeList codes;
        for (const qint64 code : *entry.securityModes) {
            // Codes outside the known range and repeats are dropped, because the list is later
            // shown and compared code by code.
            if (code >= 0 && code <= ORSecurityModeEnhancedOpen && !codes.contains(code))
                codes.append(code);
        }
        std::sort(codes.begin(), codes.end());
        return codes;
    }
    return WSInformationElementReader::securityModesFromElements(
        entry.informationElements, (entry.capability & WSScanEntry::kCapabilityPrivacy) != 0);
}

// Works out the band for itself, because networkWithNetwork calls this before it has set the
// record's own. The band choice here must match the one there, or the modes would be read for a
// different band than the record ends up with.
std::optional<WSCodeList> WSNetwork::phyModesForNetwork(const WSScanEntry& entry)
{
    if (entry.phyModes) {
        WSCodeList codes;
        for (const qint64 code : *entry.phyModes) {
            // The eight codes 0 to 7 are accepted, each once.
            if (code >= 0 && code <= 7 && !codes.contains(code))
                codes.append(code);
        }
        std::sort(codes.begin(), codes.end());
        return codes;
    }
    quint64 band = 0;
    switch (entry.band) {
    case WSScanEntry::Band::GHz5: band = 1; break;
    case WSScanEntry::Band::GHz6: band = 2; break;
    case WSScanEntry::Band::GHz2: band = 0; break;
    default: band = entry.channel >= 15 ? 1 : 0; break;
    }
    // No elements means the modes are unknown, so the list is absent and not empty. combine can
    // then take the other record's list.
    if (entry.informationElements.isNull())
        return std::nullopt;
    return WSInformationElementReader::phyModesFromElements(entry.informationElements, band);
}

// Codes that form a mixed mode share one text. The lower code of a pair writes it and the higher
// one stays silent: 4 with 11 gives "WPA2/WPA3-Personal" at code 4 and nothing at 11. The order of
// the texts follows the order of the list.
QString WSNetwork::stringForSecurityModes(const WSCodeList& modes)
{
    const auto has = [&modes](qint64 code) { return modes.contains(code); };
    QStringList texts;
    for (const qint64 code : modes) {
        switch (code) {
        case 0: texts.append(localized("SECURITY_OPEN", "Open")); break;
        case 1: texts.append(QStringLiteral("WEP")); break;
        case 2: texts.append(has(4) ? QStringLiteral("WPA/WPA2-Personal") : QStringLiteral("WPA-Personal")); break;
        case 4:
            if (!has(2))
                texts.append(has(11) ? QStringLiteral("WPA2/WPA3-Personal") : QStringLiteral("WPA2-Personal"));
            break;
        case 6: texts.append(localized("SECURITY_DYNAMIC_WEP", "Dynamic WEP")); break;
        case 7: texts.append(has(9) ? QStringLiteral("WPA/WPA2-Enterprise") : QStringLiteral("WPA-Enterprise")); break;
        case 9:
            if (!has(7))
                texts.append(has(12) ? QStringLiteral("WPA2/WPA3-Enterprise") : QStringLiteral("WPA2-Enterprise"));
            break;
        case 11:
            if (!has(4))
                texts.append(QStringLiteral("WPA3-Personal"));
            break;
        case 12:
            if (!has(9))
                texts.append(QStringLiteral("WPA3-Enterprise"));
            break;
        case ORSecurityModeEnhancedOpen: texts.append(localized("SECURITY_ENHANCED_OPEN", "Enhanced Open")); break;
        case kSecurityUnknown: texts.append(localized("FILTER_SECURITY_UNKNOWN", "Unknown")); break;
        default: break;
        }
    }
    // Reached for an empty list and for one holding only codes without a text.
    if (texts.isEmpty())
        return localized("FILTER_SECURITY_UNKNOWN", "Unknown");
    return texts.join(QStringLiteral(", "));
}

QString WSNetwork::stringForPHYModes(const WSCodeList& modes)
{
    // The leading colons select the free function; without them the method would call itself
    // without end.
    return ::stringForPHYModes(modes);
}

// The highest code stands for the best mode, so the list need not be sorted. The empty check is
// needed because max_element on an empty list returns an end iterator that can't be read.
QString WSNetwork::stringForMaxPHYMode(const WSCodeList& modes)
{
    if (modes.isEmpty())
        return QString();
    return shortStringForPHYMode(*std::max_element(modes.begin(), modes.end()));
}

QString WSNetwork::shortStringForPHYMode(qint64 mode)
{
    // Checked before the conversion to unsigned, where -1 would turn into a huge code.
    if (mode < 0)
        return QString();
    return stringForPHYMode(quint64(mode)).value_or(QString());
}

// Judges by the number alone and so answers only "2.4" or "5". frequencyBandString uses the stored
// band and can also tell 6 GHz.
QString WSNetwork::frequencyStringFromChanelNumber(qint64 channel)
{
    if ((channel >= 0 && channel <= 14) || (channel >= 237 && channel <= 255))
        return QStringLiteral("2.4");
    return QStringLiteral("5");
}

// ---------------------------------------------------------------------------------------------
// Instance operations

void WSNetwork::parseIEData(const std::optional<QByteArray>& data)
{
    // An absent or negative channel counts as 0, which the code below treats as a centre that is
    // not known.
    const quint64 primary = quint64(std::max<qint64>(0, channel_.value_or(0)));
    if (centerChannel_ == 0)
        centerChannel_ = primary;
    // Without elements only the centre default above applies; width, code lists and secondary side
    // stay as they were.
    if (!data)
        return;

    // The pass starts from what the record already knows, so the elements extend the code lists
    // instead of starting new ones.
    WSInformationElementReader::Pass pass;
    pass.band = wifiBand_;
    pass.width = frequencyWidth_;
    pass.securityModes = securityModes_;
    pass.phyModes = phyModes_;
    WSInformationElementReader::applyElements(*data, pass);

    // The width the record came with is a floor for what the capability elements allow; an
    // operation element says how wide the network is, whatever it was taken for before.
    frequencyWidth_ = pass.operatingFromElements ? pass.width : std::max(frequencyWidth_, pass.width);
    // The pass was seeded with these lists, so assigning them back loses nothing that was known
    // before.
    securityModes_ = pass.securityModes;
    phyModes_ = pass.phyModes;
    // Centres are overwritten only when the elements gave one, so a value copied in by combine
    // otherwise survives.
    if (pass.centerChannel)
        centerChannel_ = *pass.centerChannel;
    if (pass.centerChannel1)
        centerChannel1_ = *pass.centerChannel1;
    // A centre of 0 says nothing, so it does not count as given by an operation element.
    const bool centreFromOperation = pass.operatingFromElements && pass.centerChannel && *pass.centerChannel != 0;
    // On 6 GHz with no stated centre, it is calculated from the primary channel and the width
    // settled above, which is why the width has to come first.
    if (wifiBand_ == 2 && !centreFromOperation) {
        const int centre =
            centerChannelForBandChannelWidthPreferLower(ORWiFiBand6GHz, int(primary), int(frequencyWidth_), false);
        // A negative answer becomes 0, which the next check replaces with the primary channel.
        // Equal centres mean there is no second segment.
        centerChannel_ = quint64(std::max(0, centre));
        centerChannel1_ = centerChannel_;
    }
    // Repeated because the elements or the calculation may have left 0 since the first check.
    if (centerChannel_ == 0)
        centerChannel_ = primary;
    isSecondaryChannelLower_ = pass.secondaryChannelLower;
    // "ac" cannot be on 2.4 GHz. A list that held nothing else stands for the 2.4 GHz modes; a
    // list that was empty to begin with says only what the elements show, which is nothing.
    if (wifiBand_ == 0 && phyModes_ && phyModes_->removeAll(5) > 0 && phyModes_->isEmpty())
        phyModes_ = WSCodeList{2, 3, 4};
}

// Tells the centre of a separate second 80 MHz segment, or nothing when the channel is one piece.
// Centres 42 and 50 are 8 apart, which is a contiguous 160 MHz channel; 42 and 155 are 113 apart,
// so 155 is returned.
std::optional<quint64> secondSegmentCentreForWidth(quint64 width, quint64 centre, quint64 centre1)
{
    if (width != 160 || centre1 == 0 || centre == 0)
        return std::nullopt;
    // Signed, because the second segment can lie below the first and an unsigned difference would
    // wrap.
    const qint64 apart = qint64(centre1) - qint64(centre);
    if (apart > 16 || apart < -16)
        return centre1;
    return std::nullopt;
}

std::optional<quint64> WSNetwork::secondSegmentCentreChannel() const
{
    return secondSegmentCentreForWidth(frequencyWidth_, centerChannel_, centerChannel1_);
}

// The largest 64-bit value marks a number that has not been read yet; an address fills only 48
// bits and can't reach it. A result of 0 is cached too, so an unreadable BSSID is parsed once.
quint64 WSNetwork::numberBSSID() const
{
    std::lock_guard lock(cacheLockFor(this));
    if (numberBSSID_ == std::numeric_limits<quint64>::max())
        numberBSSID_ = numberBSSIDFromString(bssid());
    return numberBSSID_;
}

double frequencyForChannelAndBand(qint64 channel, quint64 band)
{
    switch (band) {
    // Channel 14 lies apart from the even 5 MHz grid: 13 gives 2407 + 65 = 2472 and 14 gives 2414
    // + 70 = 2484.
    case 0: return channel > 13 ? 2414.0 + 5.0 * channel : 2407.0 + 5.0 * channel;
    case 1: return 5000.0 + 5.0 * channel;
    // The 6 GHz numbering starts from its own base, so channel 1 is 5955 here but 2412 in band 0.
    // A channel number means nothing without its band.
    case 2: return 5950.0 + 5.0 * channel;
    default: return 0.0;
    }
}

double WSNetwork::channelFrequency() const
{
    return frequencyForChannelAndBand(channel_.value_or(0), wifiBand_);
}

// Not const, because it may store the centre channels it works out.
double WSNetwork::centerChannelFrequency()
{
    const qint64 primary = channel_.value_or(0);
    // A centre equal to the primary is what parseIEData leaves when it found nothing better, so it
    // is calculated again from the width and the side of the secondary channel.
    if (centerChannel_ == 0 || qint64(centerChannel_) == primary) {
        const int centre = centerChannelForBandChannelWidthPreferLower(int(wifiBand_), int(primary),
                                                                       int(frequencyWidth_), isSecondaryChannelLower_);
        centerChannel_ = quint64(std::max(0, centre));
        centerChannel1_ = centerChannel_;
    }
    return frequencyForChannelAndBand(qint64(centerChannel_), wifiBand_);
}

QString WSNetwork::frequencyBandString() const
{
    switch (wifiBand_) {
    case 0: return QStringLiteral("2.4");
    case 1: return QStringLiteral("5");
    case 2: return QStringLiteral("6");
    default: return localized("FILTER_SECURITY_UNKNOWN", "Unknown");
    }
}

// Names the primary channel and the side on which the secondary lies. With the centre at 2437, a
// network heard on channel 5 (2432) has an offset of -5, so the primary moves to 2427, which is
// channel 5 - 1 = 4, and the text is "4, +1".
QString fortyMegahertzChannelText(qint64 heard, double heardFrequency, double centreFrequency)
{
    // The two 20 MHz channels in use lie 10 MHz either side of the centre. A network heard on a
    // channel between them (its operation element names another primary) is shown by the channel
    // in use nearest to where it was heard, so that the text names channels the network uses.
    qint64 primary = heard;
    double primaryFrequency = heardFrequency;
    const double offset = heardFrequency - centreFrequency;
    // Moves the channel only when the offset is neither about 0 nor about 10 and is less than 10.
    // The half megahertz margins keep floating-point comparison from depending on exact equality.
    if (std::abs(offset) > 0.5 && std::abs(std::abs(offset) - 10.0) > 0.5 && std::abs(offset) < 10.0) {
        primaryFrequency = offset < 0 ? centreFrequency - 10.0 : centreFrequency + 10.0;
        primary = heard + qint64(std::lround((primaryFrequency - heardFrequency) / 5.0));
    }
    const bool above = centreFrequency > primaryFrequency;
    return QStringLiteral("%1, %2").arg(primary).arg(above ? QStringLiteral("+1") : QStringLiteral("-1"));
}

// Takes the network by non-const reference because asking for the centre frequency may store it.
// Only 40 MHz networks on 2.4 GHz get the two-part text.
QString channelStringsForNetwork(WSNetwork& network)
{
    const qint64 primary = network.channel().value_or(0);
    if (network.wifiBand() == 0 && network.frequencyWidth() == 40)
        return fortyMegahertzChannelText(primary, network.channelFrequency(), network.centerChannelFrequency());
    return QString::number(primary);
}

// Nothing without a signal, but a missing noise reading does not prevent an answer. A signal of
// -60 over noise of -90, both above the floor, gives 30.
std::optional<double> WSNetwork::rssiToNoise() const
{
    if (!rssi_)
        return std::nullopt;
    double noise = noise_.value_or(0.0);
    // A noise of 0 counts as not measured; taken literally it would make the ratio strongly
    // negative.
    if (noise == 0.0)
        noise = kNetworkFloor;
    return std::max(*rssi_, kNetworkFloor) - std::max(noise, kNetworkFloor);
}

// Always gives a number. With no interference known, the signal is measured against the floor.
double WSNetwork::rssiToInterference() const
{
    return std::max(orFloor(rssi_), kNetworkFloor) - std::max(orFloor(maxInterferenceRSSI_), kNetworkFloor);
}

// Computes on first read and then returns the stored value. Calling rssiToNoise under the lock
// works because it takes no lock itself. While there is no signal nothing is stored, so the next
// read tries again.
std::optional<double> WSNetwork::maxSNR() const
{
    std::lock_guard lock(cacheLockFor(this));
    if (!maxSNR_)
        maxSNR_ = rssiToNoise();
    return maxSNR_;
}

// Filled like maxSNR, but rssiToInterference always has an answer, so the first read settles the
// value.
std::optional<double> WSNetwork::maxSIR() const
{
    std::lock_guard lock(cacheLockFor(this));
    if (!maxSIR_)
        maxSIR_ = rssiToInterference();
    return maxSIR_;
}

// Passing nothing empties the store, and the next maxSNR call then computes the ratio afresh.
void WSNetwork::setMaxSNR(std::optional<double> value)
{
    std::lock_guard lock(cacheLockFor(this));
    maxSNR_ = value;
}

void WSNetwork::setMaxSIR(std::optional<double> value)
{
    std::lock_guard lock(cacheLockFor(this));
    maxSIR_ = value;
}

bool WSNetwork::respondsToSelector(WSValueSelector selector) const
{
    return selector != WSValueSelector::Unknown;
}

std::optional<double> WSNetwork::valueForSelector(WSValueSelector selector) const
{
    switch (selector) {
    case WSValueSelector::rssi: return rssi_;
    case WSValueSelector::noise: return noise_;
    case WSValueSelector::rssiToNoise: return rssiToNoise();
    case WSValueSelector::rssiToInterference: return rssiToInterference();
    case WSValueSelector::maxInterferenceRSSI: return maxInterferenceRSSI_;
    // This and maxSIR go through the locking getters, so valueForSelector must not be called while
    // one of the record locks is held.
    case WSValueSelector::maxSNR: return maxSNR();
    case WSValueSelector::maxSIR: return maxSIR();
    case WSValueSelector::downloadSpeed: return downloadSpeed_;
    case WSValueSelector::uploadSpeed: return uploadSpeed_;
    case WSValueSelector::txRate: return txRate_;
    case WSValueSelector::iperfTCPDownloadSpeed: return iperfTCPDownloadSpeed_;
    case WSValueSelector::iperfTCPUploadSpeed: return iperfTCPUploadSpeed_;
    case WSValueSelector::iperfUDPDownloadSpeed: return iperfUDPDownloadSpeed_;
    case WSValueSelector::iperfUDPUploadSpeed: return iperfUDPUploadSpeed_;
    case WSValueSelector::iperfUDPDownloadRate: return iperfUDPDownloadRate_;
    case WSValueSelector::iperfUDPUploadRate: return iperfUDPUploadRate_;
    case WSValueSelector::iperfUDPJitter: return iperfUDPJitter_;
    case WSValueSelector::channel:
        return channel_ ? std::optional<double>(double(*channel_)) : std::nullopt;
    case WSValueSelector::Unknown: break;
    }
    return std::nullopt;
}

QString WSNetwork::description() const
{
    // One arg call with all four texts replaces the markers in a single pass, so an SSID that
    // contains "%2" is not filled in by mistake.
    return QStringLiteral("%1\n%2\n%3\n%4").arg(ssid(), bssid(), numberText(rssi_), numberText(noise_));
}

WSMathValue WSNetwork::copyValue() const
{
    return networkWithWSNetwork(*this);
}

// ---------------------------------------------------------------------------------------------
// Arithmetic

WSNetworkPtr WSNetwork::combine(const WSNetwork* other, bool subtract) const
{
    // Owns the empty record for the whole function; the reference b would dangle if it lived in a
    // narrower scope.
    const WSNetworkPtr null = other ? nullptr : nullNetwork();
    const WSNetwork& b = other ? *other : *null;
    auto result = std::make_shared<WSNetwork>();
    result->ssid_ = ssid_ ? ssid_ : b.ssid_;
    // The bytes follow the record that supplied the name. Choosing them separately could pair one
    // network's text with another's bytes.
    result->ssidBytes_ = ssid_ ? ssidBytes_ : b.ssidBytes_;
    result->bssid_ = bssid_ ? bssid_ : b.bssid_;
    result->bssidData_ = bssidData_ ? bssidData_ : b.bssidData_;
    result->securityModes_ = securityModes_ ? securityModes_ : b.securityModes_;
    result->phyModes_ = phyModes_ ? phyModes_ : b.phyModes_;
    result->channel_ = channel_ ? channel_ : b.channel_;
    result->ieData_ = ieData_ ? ieData_ : b.ieData_;
    // Band, width and centre only make sense together with the channel, so all come from the
    // record that supplied it.
    const WSNetwork& layout = channel_ ? *this : b;
    result->wifiBand_ = layout.wifiBand_;
    result->frequencyWidth_ = layout.frequencyWidth_;
    result->centerChannel_ = layout.centerChannel_;
    result->hasProfile_ = hasProfile_ || b.hasProfile_;
    // Needs the elements and the layout set above, and fills in what is not combined here, such as
    // the side of the secondary channel.
    result->parseIEData(result->ieData_);

    const double sign = subtract ? -1.0 : 1.0;
    // The values are plain sums and differences and are not clamped to the floor. For A = -60 and
    // B = -70, B - A is -10; scaled by one half and added to A it gives -65, the level midway.
    result->rssi_ = orFloor(rssi_) + sign * orFloor(b.rssi_);
    result->noise_ = orFloor(noise_) + sign * orFloor(b.noise_);
    result->maxInterferenceRSSI_ = orFloor(maxInterferenceRSSI_) + sign * orFloor(b.maxInterferenceRSSI_);
    for (const WSNetwork::NumberField& field : kSpeedFields)
        ((*result).*field.set)(orZero((this->*field.get)()) + sign * orZero((b.*field.get)()));
    return result;
}

// Multiplies or divides the measured values and keeps identity and layout from the copy. Absent
// values are scaled as the floor or 0, just as combine counts them, so the steps of an
// interpolation agree.
WSNetworkPtr WSNetwork::scaled(double factor, bool divide) const
{
    auto result = networkWithWSNetwork(*this);
    const auto apply = [factor, divide](double value) -> std::optional<double> {
        if (divide)
            return quotientOrAbsent(value, factor);
        return value * factor;
    };
    result->rssi_ = apply(orFloor(rssi_));
    result->noise_ = apply(orFloor(noise_));
    // The copy starts without interference; scale the receiver's own value so that the
    // interpolation A + (B - A) * t / d carries it like the signal.
    result->maxInterferenceRSSI_ = apply(orFloor(maxInterferenceRSSI_));
    for (const WSNetwork::NumberField& field : kSpeedFields)
        ((*result).*field.set)(apply(orZero((this->*field.get)())));
    return result;
}

// A null operand or one of another kind reaches combine as null and counts as an empty record. The
// same holds for mathDeduct.
WSMathValue WSNetwork::mathAdd(const WSMathValue& other) const
{
    return combine(asNetwork(other), false);
}

WSMathValue WSNetwork::mathDeduct(const WSMathValue& other) const
{
    return combine(asNetwork(other), true);
}

WSMathValue WSNetwork::mathMultiply(double factor) const
{
    return scaled(factor, false);
}

WSMathValue WSNetwork::mathDivide(double divisor) const
{
    return scaled(divisor, true);
}

// A record has no single number to divide by, so the answer is a fixed 0.
double WSNetwork::mathDivideOnObject(const WSMathValue&) const
{
    return 0.0;
}

// Whole records have no order and all compare equal; use mathCompareWithSelector to order them by
// one value.
int WSNetwork::mathCompare(const WSMathValue&) const
{
    return 0;
}

// A receiver without the value compares equal to anything, while a missing value on the other side
// counts as 0.
int WSNetwork::mathCompareWithSelector(const WSMathValue& other, WSValueSelector selector) const
{
    if (!respondsToSelector(selector))
        return 0;
    const auto mine = valueForSelector(selector);
    if (!mine)
        return 0;
    const WSNetwork* b = asNetwork(other);
    const auto theirs = b ? b->valueForSelector(selector) : std::nullopt;
    return WSMathNumber::compareNumbers(*mine, theirs.value_or(0.0));
}

// Interpolates linearly between the records at a and b. Only the distances from a are used, so p
// is taken to lie on the segment between them. At 1 of 4 units from -60 to -70 the signal is -60 +
// 1 * -10 / 4 = -62.5.
WSMathValue WSNetwork::valueInPointBetweenPoints(const std::shared_ptr<WSPointWithValue>& p,
                                                 const std::shared_ptr<WSPointWithValue>& a,
                                                 const std::shared_ptr<WSPointWithValue>& b) const
{
    if (!p || !a || !b)
        return nullptr;
    // At an end point its own value is returned with all its fields, where an interpolated record
    // carries only signal and noise as measurements.
    if (p->isEqual(*a))
        return a->value();
    if (p->isEqual(*b))
        return b->value();
    const WSNetwork* ra = asNetwork(a->value());
    const WSNetwork* rb = asNetwork(b->value());
    if (!ra || !rb)
        return nullptr;
    const double d = a->distanceToPoint(*b);
    const double t = a->distanceToPoint(*p);

    auto result = std::make_shared<WSNetwork>();
    result->ssid_ = ra->ssid_ ? ra->ssid_ : rb->ssid_;
    result->ssidBytes_ = ra->ssid_ ? ra->ssidBytes_ : rb->ssidBytes_;
    result->bssid_ = ra->bssid_ ? ra->bssid_ : rb->bssid_;
    result->bssidData_ = ra->bssidData_ ? ra->bssidData_ : rb->bssidData_;
    result->securityModes_ = ra->securityModes_ ? ra->securityModes_ : rb->securityModes_;
    result->phyModes_ = ra->phyModes_ ? ra->phyModes_ : rb->phyModes_;
    result->channel_ = ra->channel_ ? ra->channel_ : rb->channel_;
    result->ieData_ = ra->ieData_ ? ra->ieData_ : rb->ieData_;
    result->hasProfile_ = ra->hasProfile_ || rb->hasProfile_;
    // The band comes from the record that supplied the channel, as the number alone does not fix
    // it.
    result->wifiBand_ = ra->channel_ ? ra->wifiBand_ : rb->wifiBand_;
    const auto interpolate = [t, d](double from, double to) {
        double increment = t * (to - from) / d;
        // Two coinciding end points with equal values give 0 / 0, and the result is then simply
        // that value.
        if (std::isnan(increment))
            increment = 0.0;
        return from + increment;
    };
    result->rssi_ = interpolate(orFloor(ra->rssi_), orFloor(rb->rssi_));
    result->noise_ = interpolate(orFloor(ra->noise_), orFloor(rb->noise_));
    return result;
}

// Reduces each vertex to a plain number for the selected field and leaves the search for the level
// line to WSMathNumber. A vertex without a value ends the search, while a record that lacks only
// the selected field counts as the floor.
WSVectorArray WSNetwork::segmentsForValue(double level, WSValueSelector selector, const WSTriangle& triangle) const
{
    const std::shared_ptr<WSPointWithValue> vertices[3] = {triangle.valuedVertex1(), triangle.valuedVertex2(),
                                                          triangle.valuedVertex3()};
    std::shared_ptr<WSPointWithValue> numbers[3];
    for (int i = 0; i < 3; ++i) {
        if (!vertices[i] || !vertices[i]->value())
            return {};
        const WSNetwork* record = asNetwork(vertices[i]->value());
        const auto value = record ? record->valueForSelector(selector) : std::nullopt;
        numbers[i] = WSPointWithValue::pointWithXYValue(vertices[i]->x(), vertices[i]->y(),
                                                        WSMathNumber::numberWithDouble(value.value_or(kNetworkFloor)));
    }
    return WSMathNumber::segmentsForLevel(level, numbers[0], numbers[1], numbers[2]);
}

// The key is present only when there are segments, so callers need not check for an empty list
// under it.
WSSegmentsDictionary WSNetwork::segmentsDictionaryForValue(double level, WSValueSelector selector,
                                                           const WSTriangle& triangle) const
{
    WSVectorArray segments = segmentsForValue(level, selector, triangle);
    if (segments.empty())
        return {};
    WSSegmentsDictionary dictionary;
    dictionary.insert(QStringLiteral("WSNetwork"), std::move(segments));
    return dictionary;
}

namespace {

// Every measured field, with what an absent vertex value counts as.
struct ClampedField {
    // The getter and setter must belong to the same field; the clamping loop reads through one and
    // writes through the other.
    WSNetwork::NumberField field;
    double fallback;
};

// Adding a measured field to the class means adding it here too, or the clamped record keeps the
// unclamped value or loses it if the copy does not carry it.
const ClampedField kClampedFields[] = {
    {{&WSNetwork::rssi, &WSNetwork::setRssi}, WSNetwork::kSignalFloor},
    {{&WSNetwork::noise, &WSNetwork::setNoise}, WSNetwork::kSignalFloor},
    {{&WSNetwork::maxInterferenceRSSI, &WSNetwork::setMaxInterferenceRSSI}, WSNetwork::kSignalFloor},
    {{&WSNetwork::downloadSpeed, &WSNetwork::setDownloadSpeed}, 0.0},
    {{&WSNetwork::uploadSpeed, &WSNetwork::setUploadSpeed}, 0.0},
    {{&WSNetwork::txRate, &WSNetwork::setTxRate}, 0.0},
    {{&WSNetwork::iperfTCPDownloadSpeed, &WSNetwork::setIperfTCPDownloadSpeed}, 0.0},
    {{&WSNetwork::iperfTCPUploadSpeed, &WSNetwork::setIperfTCPUploadSpeed}, 0.0},
    {{&WSNetwork::iperfUDPDownloadSpeed, &WSNetwork::setIperfUDPDownloadSpeed}, 0.0},
    {{&WSNetwork::iperfUDPUploadSpeed, &WSNetwork::setIperfUDPUploadSpeed}, 0.0},
    {{&WSNetwork::iperfUDPDownloadRate, &WSNetwork::setIperfUDPDownloadRate}, 0.0},
    {{&WSNetwork::iperfUDPUploadRate, &WSNetwork::setIperfUDPUploadRate}, 0.0},
    {{&WSNetwork::iperfUDPJitter, &WSNetwork::setIperfUDPJitter}, 0.0},
};

}  // namespace

// Clamps each field on its own against the same field of the three vertices. A null vertex
// supplies absent values, for which the fallback is passed along.
std::shared_ptr<WSNetwork> WSTriangleNetworkByClampingToVertexValues(const WSNetwork* network, const WSNetwork* vertex1,
                                                                     const WSNetwork* vertex2, const WSNetwork* vertex3)
{
    if (!network)
        return nullptr;
    auto clamped = WSNetwork::networkWithWSNetwork(*network);
    for (const ClampedField& clamp : kClampedFields) {
        const auto get = clamp.field.get;
        const auto bound = [get](const WSNetwork* vertex) { return vertex ? (vertex->*get)() : std::nullopt; };
        // Reads from network and not from the copy, because the copy does not carry the
        // interference level.
        const auto value = WSTriangleNumberByClampingToValues((network->*get)(), bound(vertex1), bound(vertex2),
                                                              bound(vertex3), clamp.fallback);
        ((*clamped).*clamp.field.set)(value);
    }
    return clamped;
}

WSMathValue WSNetwork::valueByClampingToValues(const WSMathValue& bound1, const WSMathValue& bound2,
                                               const WSMathValue& bound3) const
{
    const WSNetwork* b[3] = {dynamic_cast<const WSNetwork*>(bound1.get()), dynamic_cast<const WSNetwork*>(bound2.get()),
                             dynamic_cast<const WSNetwork*>(bound3.get())};
    // Stricter than the function it calls: all three bounds must be networks, otherwise there is
    // no result.
    if (!b[0] || !b[1] || !b[2])
        return nullptr;
    return WSTriangleNetworkByClampingToVertexValues(this, b[0], b[1], b[2]);
}

// ---------------------------------------------------------------------------------------------
// Keyed archive

void WSNetwork::encodeWithCoder(BriskenKeyedArchiver& coder) const
{
    // The keys must match those read by initWithCoder. The interference level, the ratios and the
    // centre channels are not written. An absent name is written as a null text and is no longer
    // told apart from an empty one after reading.
    coder.encodeString(QStringLiteral("ssid"), ssid_.value_or(QString()));
    // Written only for names that are not UTF-8, so archives of every other network stay as they were.
    if (ssidBytes_)
        coder.encodeData(QStringLiteral("ssidBytes"), *ssidBytes_);
    coder.encodeString(QStringLiteral("bssid"), bssid_.value_or(QString()));
    coder.encodeData(QStringLiteral("bssidData"), bssidData_.value_or(QByteArray()));
    coder.encodeValue(QStringLiteral("securityModes"), codeArray(securityModes_));
    coder.encodeValue(QStringLiteral("phyModes"), codeArray(phyModes_));
    coder.encodeIntegerNumber(QStringLiteral("channel"), channel_);
    coder.encodeNumber(QStringLiteral("rssi"), rssi_);
    coder.encodeNumber(QStringLiteral("noise"), noise_);
    coder.encodeData(QStringLiteral("ieData"), ieData_.value_or(QByteArray()));
    coder.encodeBool(QStringLiteral("isIBSS"), isIBSS_);
    coder.encodeBool(QStringLiteral("hasProfile"), hasProfile_);
    if (userDefinedName_)
        coder.encodeString(QStringLiteral("userDefinedName"), *userDefinedName_);
    coder.encodeNumber(QStringLiteral("downloadSpeed"), downloadSpeed_);
    coder.encodeNumber(QStringLiteral("uploadSpeed"), uploadSpeed_);
    coder.encodeNumber(QStringLiteral("txRate"), txRate_);
    coder.encodeInt64(QStringLiteral("totalCount"), qint64(totalCount_));
    coder.encodeInt64(QStringLiteral("successCount"), qint64(successCount_));
    coder.encodeInt64(QStringLiteral("frequencyWidth"), qint64(frequencyWidth_));
    coder.encodeNumber(QStringLiteral("iperfTCPDownloadSpeed"), iperfTCPDownloadSpeed_);
    coder.encodeNumber(QStringLiteral("iperfTCPUploadSpeed"), iperfTCPUploadSpeed_);
    coder.encodeNumber(QStringLiteral("iperfUDPDownloadSpeed"), iperfUDPDownloadSpeed_);
    coder.encodeNumber(QStringLiteral("iperfUDPUploadSpeed"), iperfUDPUploadSpeed_);
    coder.encodeNumber(QStringLiteral("iperfUDPDownloadRate"), iperfUDPDownloadRate_);
    coder.encodeNumber(QStringLiteral("iperfUDPUploadRate"), iperfUDPUploadRate_);
    coder.encodeNumber(QStringLiteral("iperfUDPJitter"), iperfUDPJitter_);
    coder.encodeIntegerNumber(QStringLiteral("wifiBand"), qint64(wifiBand_));
}

// Reads current archives and older ones that used other keys. Texts are limited in length and
// checked again, since an archive may hold values that never went through the checks of a scan.
WSNetworkPtr WSNetwork::initWithCoder(BriskenKeyedUnarchiver& coder)
{
    auto network = std::make_shared<WSNetwork>();
    network->frequencyWidth_ = 0;

    const QString ssid = coder.decodeString(QStringLiteral("ssid"), kMaxSSIDTextLength);
    network->ssid_ = ssid.isNull() ? QString() : cleanedSSID(ssid);
    // Comes after the text because the bytes take precedence: setSsidBytes derives the text from
    // them again and replaces the one read above.
    if (coder.containsKey(QStringLiteral("ssidBytes"))) {
        const QByteArray bytes = coder.decodeData(QStringLiteral("ssidBytes"), kMaxSSIDBytes);
        if (!bytes.isNull())
            network->setSsidBytes(bytes);
    }
    const QString bssid = coder.decodeString(QStringLiteral("bssid"), kBSSIDTextLength);
    // Archived addresses may lack leading zeros or use lower case, so they are brought to the
    // normal form; a malformed one becomes empty.
    network->bssid_ = normalizedBSSIDFromBSSID(bssid.isNull() ? std::nullopt : std::optional<QString>(bssid))
                          .value_or(QString());
    if (coder.containsKey(QStringLiteral("bssidData"))) {
        const QByteArray data = coder.decodeData(QStringLiteral("bssidData"));
        if (!data.isNull())
            network->bssidData_ = data;
    }

    network->securityModes_ = codesFromArchive(coder.decodeValue(QStringLiteral("securityModes")));
    // An empty array counts as a list that was read, so only a missing or unusable one leads to
    // the older key.
    if (!network->securityModes_) {
        const auto legacy = coder.decodeIntegerNumber(QStringLiteral("securityMode"));
        qint64 code = 0;
        // The older key numbers the modes differently: 3 there is code 4 here, WPA2-Personal. An
        // absent or unlisted number becomes 0, which is open.
        switch (legacy.value_or(0)) {
        case 1: code = 1; break;
        case 2: code = 2; break;
        case 3: code = 4; break;
        case 4: code = 6; break;
        case 5: code = 7; break;
        case 6: code = 9; break;
        case 7: code = kSecurityUnknown; break;
        default: code = 0; break;
        }
        network->securityModes_ = WSCodeList{code};
    }
    network->phyModes_ = codesFromArchive(coder.decodeValue(QStringLiteral("phyModes")));
    if (!network->phyModes_) {
        const auto legacy = coder.decodeIntegerNumber(QStringLiteral("phyMode"));
        // The older numbering is one lower, so 4 becomes 5, and an absent number becomes 1.
        network->phyModes_ = WSCodeList{legacy.value_or(0) + 1};
    }

    network->channel_ = coder.decodeIntegerNumber(QStringLiteral("channel"));
    network->rssi_ = coder.decodeNumber(QStringLiteral("rssi"));
    network->noise_ = coder.decodeNumber(QStringLiteral("noise"));
    QByteArray ie = coder.decodeData(QStringLiteral("ieData"));
    // Some archives hold the element bytes under this other key, which is tried only when the
    // usual one gives nothing.
    if (ie.isNull())
        ie = coder.decodeData(QStringLiteral("isData"));
    if (!ie.isNull())
        network->ieData_ = ie;
    network->isIBSS_ = coder.decodeBool(QStringLiteral("isIBSS"));
    // Old archives hold a platform profile object here. Only its presence matters, and
    // decoding it would need a class this program does not have, failing the whole record.
    network->hasProfile_ = coder.containsKey(QStringLiteral("wirelessProfile"))
                           && !coder.isNullReferenceForKey(QStringLiteral("wirelessProfile"));
    // When the plain flag is present it decides, even if it says false and a profile object is
    // there.
    if (coder.containsKey(QStringLiteral("hasProfile")))
        network->hasProfile_ = coder.decodeBool(QStringLiteral("hasProfile"));

    const QString name = coder.decodeString(QStringLiteral("userDefinedName"), kMaxStoredNameLength);
    if (!name.isNull())
        network->userDefinedName_ = name;
    network->downloadSpeed_ = coder.decodeNumber(QStringLiteral("downloadSpeed"));
    network->uploadSpeed_ = coder.decodeNumber(QStringLiteral("uploadSpeed"));
    network->txRate_ = coder.decodeNumber(QStringLiteral("txRate"));
    network->iperfTCPDownloadSpeed_ = coder.decodeNumber(QStringLiteral("iperfTCPDownloadSpeed"));
    network->iperfTCPUploadSpeed_ = coder.decodeNumber(QStringLiteral("iperfTCPUploadSpeed"));
    network->iperfUDPDownloadSpeed_ = coder.decodeNumber(QStringLiteral("iperfUDPDownloadSpeed"));
    network->iperfUDPUploadSpeed_ = coder.decodeNumber(QStringLiteral("iperfUDPUploadSpeed"));
    network->iperfUDPDownloadRate_ = coder.decodeNumber(QStringLiteral("iperfUDPDownloadRate"));
    network->iperfUDPUploadRate_ = coder.decodeNumber(QStringLiteral("iperfUDPUploadRate"));
    network->iperfUDPJitter_ = coder.decodeNumber(QStringLiteral("iperfUDPJitter"));

    // Negative numbers are raised to 0 before the cast, which would otherwise turn them into
    // enormous counts.
    network->totalCount_ = quint64(std::max<qint64>(0, coder.decodeInt64(QStringLiteral("totalCount"))));
    network->successCount_ = quint64(std::max<qint64>(0, coder.decodeInt64(QStringLiteral("successCount"))));
    network->frequencyWidth_ = quint64(std::max<qint64>(0, coder.decodeInt64(QStringLiteral("frequencyWidth"))));

    // Archives without a band get it from the channel: 14 gives band 0 and 36 gives band 1. A
    // stored band always wins, since 6 GHz can't be guessed from the number.
    if (const auto band = coder.decodeIntegerNumber(QStringLiteral("wifiBand")))
        network->wifiBand_ = quint64(std::max<qint64>(0, *band));
    else
        network->wifiBand_ = network->channel_.value_or(0) > 14 ? 1 : 0;
    // A width of 0 would make the centre channel calculations meaningless, so the narrowest
    // channel is assumed.
    if (network->frequencyWidth_ == 0)
        network->frequencyWidth_ = 20;
    // The element bytes are stored but not applied here. They take effect when the record is
    // copied or combined, as both run parseIEData.
    return network;
}
