#pragma once

#include "BriskenCoding.h"
#include "BriskenLockedFields.h"

#include <QJsonObject>
#include <QJsonValue>
#include <QList>
#include <QString>
#include <QtGlobal>

#include <cmath>
#include <memory>
#include <mutex>
#include <optional>

class BriskenKeyedArchiver;
class BriskenKeyedUnarchiver;
class ORAntennaModel;

using ORAntennaModelPtr = std::shared_ptr<ORAntennaModel>;

// Whether two values differ by no more than the tolerance. A value typed as "x + 0.01" lies a
// hair more than 0.01 from x in binary; it still counts as within.
inline bool orWithinTolerance(double a, double b, double tolerance)
{
    return std::fabs(a - b) <= tolerance * (1 + 1e-9);
}

// A named radiation pattern: gain in dBi and the pattern values of the horizontal and the
// vertical plane, one value per angle step. Planned access points share antenna objects (the
// two built-in antennas, or the instance of a project's antenna registry), so an antenna is
// never changed once it is in use; the registry alone renames an antenna it files.
//
// Absent texts are null QStrings; absent patterns are nullopt (an empty list is present).
class ORAntennaModel : public BriskenCoding, public std::enable_shared_from_this<ORAntennaModel>, private BriskenLockedFields {
public:
    using Values = QList<double>;

    // Largest difference of gains, and of pattern values, that still counts as equal.
    static constexpr double kGainTolerance = 0.01;
    static constexpr double kPatternTolerance = 0.001;

    ORAntennaModel() = default;
    ~ORAntennaModel() override = default;
    static ORAntennaModelPtr create();

    // A model from one antenna object of a catalogue ("Name", "Vendor", "Gain", "Horizontal",
    // "Vertical"); none unless the value is a JSON object. A value of the wrong type is ignored
    // (the field stays absent), a pattern holding anything but numbers is refused as a whole.
    static ORAntennaModelPtr antennaModelWithDataDictionary(const QJsonValue& dictionary);
    static ORAntennaModelPtr initWithDataDictionary(const QJsonValue& dictionary)
    {
        return antennaModelWithDataDictionary(dictionary);
    }
    // The antenna object: "Name", "Vendor", "Horizontal", "Vertical" when present, "Gain" always.
    QJsonObject dataDictionary() const;

    // The same object, or another model with gains within 0.01, equal names and vendors (both
    // absent or equal texts) and patterns of equal counts whose values are within 0.001.
    bool isEqual(const ORAntennaModel* other) const;
    bool isEqual(const ORAntennaModelPtr& other) const { return isEqual(other.get()); }
    // Same count and every pair within 0.001; two absent patterns are equal, one absent is not.
    static bool isEqualDiagrams(const std::optional<Values>& first, const std::optional<Values>& second);

    // The built-in antennas return themselves; any other model a new one with the same name,
    // vendor, patterns and gain (row id 0).
    ORAntennaModelPtr copy() const;

    double gain() const { return read(gain_); }
    void setGain(double value) { write(gain_, value); }
    // Row id in the Antennas table of the project database last written; 0 when not stored.
    qint64 dbId() const { return read(dbId_); }
    void setDbId(qint64 value) { write(dbId_, value); }
    QString name() const { return read(name_); }
    void setName(const QString& value) { write(name_, value); }
    QString vendor() const { return read(vendor_); }
    void setVendor(const QString& value) { write(vendor_, value); }
    std::optional<Values> horizontalDiagramValues() const { return read(horizontal_); }
    void setHorizontalDiagramValues(std::optional<Values> values) { write(horizontal_, std::move(values)); }
    std::optional<Values> verticalDiagramValues() const { return read(vertical_); }
    void setVerticalDiagramValues(std::optional<Values> values) { write(vertical_, std::move(values)); }

    // Extremes of each pattern; 0 for an absent or empty pattern.
    double maxHorizontal() const;
    double minHorizontal() const;
    double maxVertical() const;
    double minVertical() const;
    // "Vendor Name", or the name alone without a vendor.
    QString uiName() const;

    // The two built-in antennas of the shipped antenna catalogue (empty vendor, names
    // "Omnidirectional" and "Directional"), read once and shared for the life of the program.
    // Never null: when the shipped catalogue cannot be read, plain stand-ins (flat patterns, gain
    // 0 and 6 dBi) keep planning usable, and the failure is logged.
    static ORAntennaModelPtr defaultOmnidirectionalAntenna();
    static ORAntennaModelPtr defaultDirectionalAntenna();
    // Every antenna of the shipped catalogue, the two defaults first; none of them is renamed,
    // removed or kept among the recents.
    static QList<ORAntennaModelPtr> shippedAntennas();
    // Whether the model is one of the two built-in objects (identity).
    bool isDefaultAntenna() const;

    QString archiveClassName() const override { return QStringLiteral("ORAntennaModel"); }
    void encodeWithCoder(BriskenKeyedArchiver& coder) const override;
    static ORAntennaModelPtr initWithCoder(BriskenKeyedUnarchiver& coder);

private:
    double gain_ = 0;
    qint64 dbId_ = 0;
    QString name_;
    QString vendor_;
    std::optional<Values> horizontal_;
    std::optional<Values> vertical_;
};
