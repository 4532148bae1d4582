/*
 * Builds points that carry a value beside their coordinates, and copies, prints and archives them
 * through the base class's interface.
 */
#include "WSPointWithValue.h"

WSPointWithValue::WSPointWithValue(double x, double y, WSMathValue value)
    : WSPoint(x, y)
    , value_(std::move(value))
{
}

std::shared_ptr<WSPointWithValue> WSPointWithValue::pointWithXYValue(double x, double y, WSMathValue value)
{
    return std::make_shared<WSPointWithValue>(x, y, std::move(value));
}

std::shared_ptr<WSPointWithValue> WSPointWithValue::pointWithXY(double x, double y)
{
    return std::make_shared<WSPointWithValue>(x, y, nullptr);
}

std::shared_ptr<WSPointWithValue> WSPointWithValue::pointWithPoint(const QPointF& point)
{
    return std::make_shared<WSPointWithValue>(point.x(), point.y(), nullptr);
}

// The value goes along, so a point held as a plain WSPoint does not lose it when copied.
std::shared_ptr<WSPoint> WSPointWithValue::copy() const
{
    return std::make_shared<WSPointWithValue>(x(), y(), value_);
}

QString WSPointWithValue::description() const
{
    // Without a value the text still closes properly: pointWithXY(1, 2.5) prints "(1.00, 2.50,
    // (null))".
    return QString::asprintf("(%.2f, %.2f, ", x(), y()) + (value_ ? value_->description() : QStringLiteral("(null)"))
        + QLatin1Char(')');
}

QString WSPointWithValue::archiveClassName() const
{
    return QStringLiteral("WSPointWithValue");
}

void WSPointWithValue::encodeWithCoder(BriskenKeyedArchiver& coder) const
{
    WSPoint::encodeWithCoder(coder);
}
