#pragma once

#include <QPointF>

#include <optional>

#include "WSMathProtocol.h"

#include <memory>

class WSPointWithValue;

// A plain number as an interpolatable value. Numbers are the field themselves, so the value
// selectors are ignored. In keyed archives a number is written as a plain number value, not as
// an object of its own (see WSMathNumber::archiveValue).
class WSMathNumber : public WSMathProtocol {
public:
    explicit WSMathNumber(double value) : value_(value) {}
    static std::shared_ptr<WSMathNumber> numberWithDouble(double value);

    double doubleValue() const { return value_; }

    // The number held by a value, or nullopt when the value is absent or of another kind.
    static std::optional<double> numberFromValue(const WSMathValue& value);

    QString description() const override;
    WSMathValue copyValue() const override;
    QString archiveClassName() const override { return QStringLiteral("NSNumber"); }
    // Numbers have no keyed form of their own: owners write doubleValue() as a number.
    void encodeWithCoder(BriskenKeyedArchiver& coder) const override;

    WSMathValue mathAdd(const WSMathValue& other) const override;
    WSMathValue mathDeduct(const WSMathValue& other) const override;
    WSMathValue mathMultiply(double factor) const override;
    WSMathValue mathDivide(double divisor) const override;
    double mathDivideOnObject(const WSMathValue& other) const override;
    int mathCompare(const WSMathValue& other) const override;
    int mathCompareWithSelector(const WSMathValue& other, WSValueSelector selector) const override;

    std::vector<std::shared_ptr<WSPointWithValue>> pointsForValue(
        double level, WSValueSelector selector, const std::shared_ptr<WSPointWithValue>& a,
        const std::shared_ptr<WSPointWithValue>& b) const override;
    std::shared_ptr<WSPointWithValue> pointForValue(double level, WSValueSelector selector,
                                                    const std::shared_ptr<WSPointWithValue>& a,
                                                    const std::shared_ptr<WSPointWithValue>& b) const override;
    WSMathValue valueInPointBetweenPoints(const std::shared_ptr<WSPointWithValue>& p,
                                          const std::shared_ptr<WSPointWithValue>& a,
                                          const std::shared_ptr<WSPointWithValue>& b) const override;
    WSVectorArray segmentsForValue(double level, WSValueSelector selector, const WSTriangle& triangle) const override;
    WSVectorArray segmentsForValueForTriangleWithVertex(double level, WSValueSelector selector,
                                                        const std::shared_ptr<WSPointWithValue>& vertex1,
                                                        const std::shared_ptr<WSPointWithValue>& vertex2,
                                                        const std::shared_ptr<WSPointWithValue>& vertex3) const override;

    // The number comparison every kind uses: 0 within 1e-8, -1 when a is smaller, 1 otherwise
    // (also when either is not a number).
    static int compareNumbers(double a, double b);
    // The crossing point of `level` between two valued points whose values are numbers.
    static std::shared_ptr<WSPointWithValue> crossingPoint(double level, const std::shared_ptr<WSPointWithValue>& a,
                                                           const std::shared_ptr<WSPointWithValue>& b);
    // The piece of the level line inside a triangle of three number-valued points, oriented with
    // the higher values on its left; empty when the level does not cross.
    static WSVectorArray segmentsForLevel(double level, const std::shared_ptr<WSPointWithValue>& vertex1,
                                          const std::shared_ptr<WSPointWithValue>& vertex2,
                                          const std::shared_ptr<WSPointWithValue>& vertex3);

    // The same piece on plain numbers, for loops over many triangles and values: its ends in
    // order (higher values on the left) and, for each end, the vertex it is (-1 for a point where
    // an edge crosses the level).
    struct LevelSegment {
        QPointF start, end;
        int startVertex = -1, endVertex = -1;
    };
    static std::optional<LevelSegment> levelSegment(double level, const QPointF (&points)[3], const double (&values)[3]);

private:
    double value_;
};

using WSMathNumberPtr = std::shared_ptr<WSMathNumber>;
