#pragma once

#include "BriskenNumericPolicy.h"
#include "BriskenCoding.h"

#include <QHash>
#include <QString>
#include <memory>
#include <vector>

class WSPointWithValue;
class WSTriangle;
class WSVector;
class WSMathProtocol;

using WSMathValue = std::shared_ptr<WSMathProtocol>;
using WSVectorPtr = std::shared_ptr<WSVector>;
using WSVectorArray = std::vector<WSVectorPtr>;
// Isoline segments keyed by what they belong to: the BSSID for scan results, "WSNetwork" for a
// single record.
using WSSegmentsDictionary = QHash<QString, WSVectorArray>;

// Which field of a value a heat map looks at. Numbers ignore it (the number is the field);
// network records and scan results read the named field of each record. A selector is kept as
// an enum rather than a text so that the per-triangle isoline loops never compare strings; the
// texts (the record's property names, as stored in settings and passed between views) convert
// with WSValueSelectorFromName / WSValueSelectorName. `Unknown` is a selector no record answers.
enum class WSValueSelector {
    Unknown = 0,
    rssi,
    noise,
    rssiToNoise,
    rssiToInterference,
    maxInterferenceRSSI,
    maxSNR,
    maxSIR,
    downloadSpeed,
    uploadSpeed,
    txRate,
    iperfTCPDownloadSpeed,
    iperfTCPUploadSpeed,
    iperfUDPDownloadSpeed,
    iperfUDPUploadSpeed,
    iperfUDPDownloadRate,
    iperfUDPUploadRate,
    iperfUDPJitter,
    channel,
};

WSValueSelector WSValueSelectorFromName(const QString& name);
QString WSValueSelectorName(WSValueSelector selector);
// The value an absent field counts as in heat-map arithmetic: 0 for speeds, rates, jitter and
// the signal-to-noise ratio, -96 dBm for every signal-like field.
double WSValueSelectorDefaultValue(WSValueSelector selector);
// The lowest value a range of the selector can have: 0 for speeds, rates and jitter, -96 for the
// rest, the signal-to-noise ratio included. It differs from the default above only there: a
// missing ratio adds nothing to a level line, yet a ratio range still reaches down to the floor.
double WSValueSelectorRangeFloor(WSValueSelector selector);

// Values compare equal when they differ by less than this.
inline constexpr double kWSMathValueTolerance = BriskenNumeric::kNearZero;

// A value that can be interpolated and cut into isolines: a plain number, one network record
// or a whole scan result. Every operation returns a new value and leaves its operands alone.
//
// The operations that belong to the kind of a value rather than to one value (crossing points,
// interpolation between two points, isoline segments) are virtual members too: callers send
// them to the value of a vertex, which acts as the prototype of its kind. Kinds that do not
// offer one of them answer with the empty result.
class WSMathProtocol : public BriskenCoding, public std::enable_shared_from_this<WSMathProtocol> {
public:
    virtual QString description() const = 0;
    virtual std::shared_ptr<WSMathProtocol> copyValue() const = 0;

    // Arithmetic. An absent argument counts as the kind's zero (0 for numbers, the null
    // network for records).
    virtual WSMathValue mathAdd(const WSMathValue& other) const = 0;
    virtual WSMathValue mathDeduct(const WSMathValue& other) const = 0;
    virtual WSMathValue mathMultiply(double factor) const = 0;
    // nullptr when the quotient is not a number.
    virtual WSMathValue mathDivide(double divisor) const = 0;
    virtual double mathDivideOnObject(const WSMathValue& other) const = 0;
    // -1, 0 or 1.
    virtual int mathCompare(const WSMathValue& other) const = 0;
    virtual int mathCompareWithSelector(const WSMathValue& other, WSValueSelector selector) const = 0;

    // Kind operations (see above). Points are in data coordinates.
    virtual std::vector<std::shared_ptr<WSPointWithValue>> pointsForValue(
        double level, WSValueSelector selector, const std::shared_ptr<WSPointWithValue>& a,
        const std::shared_ptr<WSPointWithValue>& b) const;
    virtual std::shared_ptr<WSPointWithValue> pointForValue(double level, WSValueSelector selector,
                                                            const std::shared_ptr<WSPointWithValue>& a,
                                                            const std::shared_ptr<WSPointWithValue>& b) const;
    // Value at p on the line from a to b; nullptr when the kinds do not fit.
    virtual WSMathValue valueInPointBetweenPoints(const std::shared_ptr<WSPointWithValue>& p,
                                                  const std::shared_ptr<WSPointWithValue>& a,
                                                  const std::shared_ptr<WSPointWithValue>& b) const;
    virtual WSVectorArray segmentsForValue(double level, WSValueSelector selector,
                                           const WSTriangle& triangle) const;
    virtual WSVectorArray segmentsForValueForTriangleWithVertex(double level, WSValueSelector selector,
                                                                const std::shared_ptr<WSPointWithValue>& vertex1,
                                                                const std::shared_ptr<WSPointWithValue>& vertex2,
                                                                const std::shared_ptr<WSPointWithValue>& vertex3) const;
    virtual WSSegmentsDictionary segmentsDictionaryForValue(double level, WSValueSelector selector,
                                                            const WSTriangle& triangle) const;
    // This value limited, field by field, to the range of the three vertex values; nullptr when
    // the kind does not clamp or a bound is not of its kind, and the value then stands as it is.
    virtual WSMathValue valueByClampingToValues(const WSMathValue& bound1, const WSMathValue& bound2,
                                                const WSMathValue& bound3) const;
};
