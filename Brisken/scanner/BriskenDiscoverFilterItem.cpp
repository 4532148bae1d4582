/*
 * Represents one filter on the list of networks: a type and the values chosen for it. Vendor and
 * search text values are texts, while the other types store numbers, which are codes counted from
 * 1 except for channels. The type therefore decides how values are sorted, compared, matched,
 * labelled and saved. Values are kept sorted after each change, and a network passes when it
 * matches at least one of them. A filter is saved with toJson and rebuilt by fromJson, which
 * rejects malformed input as a whole.
 */
#include "BriskenDiscoverFilterItem.h"

#include "BriskenLocalization.h"
#include "BriskenNetworkStatistic.h"
#include "BriskenWiFi.h"

#include <QJsonArray>

#include <algorithm>
#include <limits>

namespace {
// Both names are part of the saved form. If the type key changed, fromJson would refuse older
// filters; if the values key changed, it would read them as having no values.
const QString kTypeKey = QStringLiteral("DISCOVER_FILTER_TYPE");
const QString kValuesKey = QStringLiteral("DISCOVER_FILTER_VALUES");

// Sorting, comparing and JSON conversion all branch on this, so a new type with text values has to
// be added here or its texts would be handled as numbers.
bool holdsTexts(unsigned type)
{
    return type == BriskenDiscoverFilterTypeVendor || type == BriskenDiscoverFilterTypeSearchText;
}
}

BriskenDiscoverFilterItem::BriskenDiscoverFilterItem(unsigned type, QVariantList values)
    : type_(type), values_(std::move(values))
{
    sortValues();
}

void BriskenDiscoverFilterItem::setValues(QVariantList values)
{
    values_ = std::move(values);
    sortValues();
}

// Numbers are compared as numbers, so channels come out as 1, 6, 11 and not in the text order 1,
// 11, 6.
void BriskenDiscoverFilterItem::sortValues()
{
    if (holdsTexts(type_)) {
        std::stable_sort(values_.begin(), values_.end(),
                         [](const QVariant& a, const QVariant& b) { return a.toString() < b.toString(); });
    } else {
        std::stable_sort(values_.begin(), values_.end(),
                         [](const QVariant& a, const QVariant& b) { return a.toLongLong() < b.toLongLong(); });
    }
}

// Both sides are converted before comparing, so for a numeric type the text "6" matches the number
// 6.
bool BriskenDiscoverFilterItem::containsValue(const QVariant& value) const
{
    for (const QVariant& v : values_) {
        if (holdsTexts(type_) ? v.toString() == value.toString() : v.toLongLong() == value.toLongLong())
            return true;
    }
    return false;
}

// Removing a value leaves the rest in order, so only adding one needs a new sort.
void BriskenDiscoverFilterItem::toggleValue(const QVariant& value)
{
    for (qsizetype i = 0; i < values_.size(); ++i) {
        if (holdsTexts(type_) ? values_[i].toString() == value.toString()
                              : values_[i].toLongLong() == value.toLongLong()) {
            values_.removeAt(i);
            return;
        }
    }
    values_ << value;
    sortValues();
}

// Membership is tested through containsValue, so values of different variant types are equal when
// they convert to the same number or text.
bool BriskenDiscoverFilterItem::operator==(const BriskenDiscoverFilterItem& other) const
{
    if (type_ != other.type_ || values_.size() != other.values_.size())
        return false;
    return std::all_of(other.values_.begin(), other.values_.end(), [&](const QVariant& v) { return containsValue(v); });
}

// The levels join without gap or overlap, because each lower bound is included and each upper
// bound is not: -67 is level 2, while -67.5 is level 3. An unknown code accepts nothing.
bool BriskenDiscoverFilterItem::signalLevelAccepts(int code, double r)
{
    switch (code) {
    case 1: return r >= -55;
    case 2: return r >= -67 && r < -55;
    case 3: return r >= -78 && r < -67;
    case 4: return r >= -89 && r < -78;
    case 5: return r < -89;
    default: return false;
    }
}

// Maps the filter's own numbering to the platform's modes by position, so code 4 gives WPA2
// Personal. The order must match the names in valueText, and since toJson saves these codes,
// moving an entry would change the meaning of saved filters. The -1 for an unknown code is
// screened out by acceptsNetwork.
qint64 BriskenDiscoverFilterItem::securityCodeForFilterValue(int code)
{
    static const qint64 codes[] = {ORSecurityModeOpen,          ORSecurityModeWEP,         ORSecurityModeWPAPersonal,
                                   ORSecurityModeWPA2Personal,  ORSecurityModeWPA3Personal, ORSecurityModeDynamicWEP,
                                   ORSecurityModeWPAEnterprise, ORSecurityModeWPA2Enterprise,
                                   ORSecurityModeWPA3Enterprise, ORSecurityModeUnknown, ORSecurityModeEnhancedOpen};
    if (code < 1 || code > 11)
        return -1;
    return codes[code - 1];
}

// Values are alternatives: the first match accepts the network, and it is refused only after all
// of them have failed. An empty list means no restriction.
bool BriskenDiscoverFilterItem::acceptsNetwork(BriskenNetworkStatistic& n) const
{
    if (values_.isEmpty())
        return true;
    for (const QVariant& v : values_) {
        const qint64 code = v.toLongLong();
        switch (type_) {
        case BriskenDiscoverFilterTypeBand:
            // Codes 1 to 3 stand for bands 0 to 2. The range test comes first because code 0 minus
            // 1 would wrap to a huge unsigned number.
            if (code >= 1 && code <= 3 && n.wifiBand() == quint64(code - 1))
                return true;
            break;
        case BriskenDiscoverFilterTypeSignalStrength:
            if (signalLevelAccepts(int(code), double(n.rssi())))
                return true;
            break;
        case BriskenDiscoverFilterTypeSecurity: {
            const qint64 platform = securityCodeForFilterValue(int(code));
            if (platform >= 0 && n.securityModes().contains(platform))
                return true;
            break;
        }
        case BriskenDiscoverFilterTypePHYMode:
            if (code >= 1 && code <= 6 && n.phyModes() && n.phyModes()->contains(code))
                return true;
            break;
        case BriskenDiscoverFilterTypeChannel:
            if (n.channel() == code)
                return true;
            break;
        case BriskenDiscoverFilterTypeChannelWidth: {
            static const quint64 widths[] = {20, 40, 80, 160, 320};
            if (code >= 1 && code <= 5 && n.frequencyWidth() == widths[code - 1])
                return true;
            break;
        }
        case BriskenDiscoverFilterTypeVendor:
            if (n.vendor() == v.toString())
                return true;
            break;
        // Types without a case here, search text among them, let the network through, so such a
        // filter does not narrow the list in this method.
        default:
            return true;
        }
    }
    return false;
}

// An empty text means that the code or type has no label. The tables are indexed by code - 1, so
// each range check must match the length of its table: channel width 3 gives "80", and 6 gives
// nothing.
QString BriskenDiscoverFilterItem::valueText(unsigned type, const QVariant& value)
{
    const qint64 code = value.toLongLong();
    switch (type) {
    case BriskenDiscoverFilterTypeBand: {
        static const char* bands[] = {"2.4", "5", "6"};
        if (code < 1 || code > 3)
            return QString();
        return QStringLiteral("%1 %2").arg(QLatin1String(bands[code - 1]),
                                           localizedString(QStringLiteral("GHZ_DIM_STR"), QStringLiteral("GHz")));
    }
    case BriskenDiscoverFilterTypeSignalStrength:
        switch (code) {
        case 1: return localizedString(QStringLiteral("FILTER_SIGNAL_STRONG"), QStringLiteral("Strong"));
        case 2: return localizedString(QStringLiteral("FILTER_SIGNAL_GOOD"), QStringLiteral("Good"));
        case 3: return localizedString(QStringLiteral("FILTER_SIGNAL_AVERAGE"), QStringLiteral("Average"));
        case 4: return localizedString(QStringLiteral("FILTER_SIGNAL_POOR"), QStringLiteral("Poor"));
        case 5: return localizedString(QStringLiteral("FILTER_SIGNAL_WEAK"), QStringLiteral("Weak"));
        default: return QString();
        }
    case BriskenDiscoverFilterTypeSecurity: {
        static const char* names[] = {"Open",           "WEP",           "WPA-Personal",
                                      "WPA2-Personal",  "WPA3-Personal", "Dynamic WEP",
                                      "WPA-Enterprise", "WPA2-Enterprise", "WPA3-Enterprise"};
        if (code >= 1 && code <= 9)
            return QLatin1String(names[code - 1]);
        if (code == 10)
            return localizedString(QStringLiteral("FILTER_SECURITY_UNKNOWN"), QStringLiteral("Unknown"));
        if (code == 11)
            return localized("SECURITY_ENHANCED_OPEN", "Enhanced Open");
        return QString();
    }
    case BriskenDiscoverFilterTypePHYMode: {
        static const char* modes[] = {"a", "b", "g", "n", "ac", "ax"};
        return code >= 1 && code <= 6 ? QString::fromLatin1(modes[code - 1]) : QString();
    }
    case BriskenDiscoverFilterTypeChannel:
        return QString::number(code);
    case BriskenDiscoverFilterTypeChannelWidth: {
        static const char* widths[] = {"20", "40", "80", "160", "320"};
        return code >= 1 && code <= 5 ? QString::fromLatin1(widths[code - 1]) : QString();
    }
    case BriskenDiscoverFilterTypeVendor:
    case BriskenDiscoverFilterTypeSearchText:
        return value.toString();
    default:
        return QString();
    }
}

QString BriskenDiscoverFilterItem::typeName(unsigned type)
{
    switch (type) {
    case BriskenDiscoverFilterTypeBand: return localizedString(QStringLiteral("App_FilterByBand"), QStringLiteral("Band"));
    case BriskenDiscoverFilterTypeSignalStrength:
        return localizedString(QStringLiteral("Discover_Filter_Rssi"), QStringLiteral("Signal strength"));
    case BriskenDiscoverFilterTypeSecurity: return localizedString(QStringLiteral("VP_COL_SECURITY"), QStringLiteral("Security"));
    case BriskenDiscoverFilterTypePHYMode:
        return localizedString(QStringLiteral("MENU_DISCOVER_FILTER_TYPE_MODE"), QStringLiteral("Mode"));
    case BriskenDiscoverFilterTypeChannel: return localizedString(QStringLiteral("VP_COL_CHANNEL"), QStringLiteral("Channel"));
    case BriskenDiscoverFilterTypeChannelWidth:
        return localizedString(QStringLiteral("MENU_DISCOVER_FILTER_TYPE_CHANNEL_WIDTH"), QStringLiteral("Channel width"));
    case BriskenDiscoverFilterTypeVendor: return localizedString(QStringLiteral("VP_COL_VENDOR"), QStringLiteral("Vendor"));
    default: return localizedString(QStringLiteral("App_Text_ChooseFilter"), QStringLiteral("Choose a filter"));
    }
}

QJsonObject BriskenDiscoverFilterItem::toJson() const
{
    QJsonArray values;
    for (const QVariant& v : values_)
        values << (holdsTexts(type_) ? QJsonValue(v.toString()) : QJsonValue(v.toLongLong()));
    return QJsonObject{{kTypeKey, qint64(type_)}, {kValuesKey, values}};
}

// A missing values key is accepted as an empty list, but a key holding anything other than an
// array is refused, and so is the whole filter if a single element has the wrong kind. The saved
// order does not matter, since the constructor sorts.
std::optional<BriskenDiscoverFilterItem> BriskenDiscoverFilterItem::fromJson(const QJsonObject& object)
{
    const QJsonValue typeValue = object.value(kTypeKey);
    if (!typeValue.isDouble())
        return std::nullopt;
    const double rawType = typeValue.toDouble();
    // A fractional type such as 2.5 fails the first comparison. The test against 1 refuses
    // negatives, which the conversion to unsigned could turn into a small positive number:
    // -4294967295 becomes 1.
    if (rawType != double(qint64(rawType)) || !isKnownType(unsigned(qint64(rawType))) || rawType < 1)
        return std::nullopt;
    const unsigned type = unsigned(qint64(rawType));
    const QJsonValue valuesValue = object.value(kValuesKey);
    if (!valuesValue.isUndefined() && !valuesValue.isArray())
        return std::nullopt;
    QVariantList values;
    for (const QJsonValue& v : valuesValue.toArray()) {
        if (holdsTexts(type)) {
            if (!v.isString())
                return std::nullopt;
            values << v.toString();
        } else {
            // toInteger gives 0 for a number that is not whole, so 2.5 is compared with 0 and
            // refused instead of being rounded.
            if (!v.isDouble() || v.toDouble() != double(v.toInteger()))
                return std::nullopt;
            values << v.toInteger();
        }
    }
    return BriskenDiscoverFilterItem(type, values);
}
