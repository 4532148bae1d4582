#pragma once

#include "WSPoint.h"
#include "WSMathProtocol.h"

// A plan point that carries a value: a scan result, a network record or a number.
class WSPointWithValue : public WSPoint {
public:
    WSPointWithValue() = default;
    WSPointWithValue(double x, double y, WSMathValue value);

    static std::shared_ptr<WSPointWithValue> pointWithXYValue(double x, double y, WSMathValue value);
    // The factories of the base class, answering a valued point without a value.
    static std::shared_ptr<WSPointWithValue> pointWithXY(double x, double y);
    static std::shared_ptr<WSPointWithValue> pointWithPoint(const QPointF& point);

    const WSMathValue& value() const { return value_; }
    void setValue(WSMathValue value) { value_ = std::move(value); }

    // Same coordinates; the value object is shared, not copied.
    std::shared_ptr<WSPoint> copy() const override;

    QString description() const override;

    // Keyed archives hold the keys of WSPoint and the value under "value": a number as a plain
    // number, any other value as an object, an absent value as null.
    QString archiveClassName() const override;
    QStringList archiveClassChain() const override;
    void encodeWithCoder(BriskenKeyedArchiver& coder) const override;
    static std::shared_ptr<WSPointWithValue> initWithCoder(BriskenKeyedUnarchiver& coder);

private:
    WSMathValue value_;
};

using WSPointWithValuePtr = std::shared_ptr<WSPointWithValue>;
