#pragma once

#include <QJsonObject>
#include <QList>
#include <QString>
#include <QVariant>

#include <optional>

class BriskenNetworkStatistic;

// Filter types; the numbers are stored in saved searches.
enum BriskenDiscoverFilterType : unsigned {
    BriskenDiscoverFilterTypeBand = 1,
    BriskenDiscoverFilterTypeSignalStrength = 2,
    BriskenDiscoverFilterTypeSecurity = 3,
    BriskenDiscoverFilterTypePHYMode = 4,
    BriskenDiscoverFilterTypeChannel = 5,
    BriskenDiscoverFilterTypeChannelWidth = 6,
    BriskenDiscoverFilterTypeVendor = 7,
    BriskenDiscoverFilterTypeSearchText = 8,
};

// One filter of the scanner's list: a type and the values it accepts (integer codes for types 1
// to 6, texts for 7 and 8). An empty list accepts everything. Values are kept sorted.
class BriskenDiscoverFilterItem {
public:
    BriskenDiscoverFilterItem() = default;
    BriskenDiscoverFilterItem(unsigned type, QVariantList values);
    static BriskenDiscoverFilterItem filterItemWithType(unsigned type, QVariantList values)
    {
        return BriskenDiscoverFilterItem(type, std::move(values));
    }

    unsigned type() const { return type_; }
    const QVariantList& values() const { return values_; }
    void setValues(QVariantList values);
    // Adds or removes one value, keeping the order.
    void toggleValue(const QVariant& value);
    bool containsValue(const QVariant& value) const;

    // Same type, same number of values, every value of the other contained here.
    bool operator==(const BriskenDiscoverFilterItem& other) const;

    // Whether a network satisfies at least one value; a filter without values, or of a type that
    // does not narrow the list (search text, unknown), restricts nothing.
    bool acceptsNetwork(BriskenNetworkStatistic& network) const;

    // Stored form: {"DISCOVER_FILTER_TYPE": n, "DISCOVER_FILTER_VALUES": [...]}.
    QJsonObject toJson() const;
    // Only known types with values of the type's kind; anything else answers nothing.
    static std::optional<BriskenDiscoverFilterItem> fromJson(const QJsonObject& object);

    // Value codes and their rules.
    static bool isKnownType(unsigned type) { return type >= 1 && type <= 8; }
    static bool signalLevelAccepts(int code, double rssi);
    static qint64 securityCodeForFilterValue(int code);
    static QString valueText(unsigned type, const QVariant& value);
    static QString typeName(unsigned type);

private:
    void sortValues();

    unsigned type_ = 0;
    QVariantList values_;
};
