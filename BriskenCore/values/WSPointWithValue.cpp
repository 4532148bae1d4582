/*
 * Adds a value to the plan point and takes it through factories, copies, text and keyed archives.
 * The value is a shared pointer that may be null, and numbers get their own archive form so that
 * encoding and decoding must agree on the kind stored under "value".
 */
#include "WSPointWithValue.h"

#include "BriskenKeyedArchiver.h"
#include "BriskenKeyedUnarchiver.h"
#include "BriskenLocalization.h"
#include "WSMathNumber.h"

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

std::shared_ptr<WSPoint> WSPointWithValue::copy() const
{
    // Calling setValue on the copy replaces its own pointer, so the original keeps its value.
    return std::make_shared<WSPointWithValue>(x(), y(), value_);
}

QString WSPointWithValue::description() const
{
    // Coordinates are rounded to two decimals: a point at 1.5, 2 without a value reads "(1.50,
    // 2.00, (null))".
    return QString::asprintf("(%.2f, %.2f, ", x(), y()) + (value_ ? value_->description() : QStringLiteral("(null)"))
        + QLatin1Char(')');
}

QString WSPointWithValue::archiveClassName() const
{
    return QStringLiteral("WSPointWithValue");
}

QStringList WSPointWithValue::archiveClassChain() const
{
    // Runs from the most derived class to the root. The qualified call bypasses virtual dispatch,
    // which would otherwise put this class's own name in the list twice.
    return {archiveClassName(), WSPoint::archiveClassName(), QStringLiteral("NSObject")};
}

void WSPointWithValue::encodeWithCoder(BriskenKeyedArchiver& coder) const
{
    WSPoint::encodeWithCoder(coder);
    // Numbers are tested first, so they are stored plainly; initWithCoder wraps them in a
    // WSMathNumber again.
    if (const auto number = WSMathNumber::numberFromValue(value_))
        coder.encodeNumber(QStringLiteral("value"), *number);
    else
        coder.encodeObject(QStringLiteral("value"), value_);
}

std::shared_ptr<WSPointWithValue> WSPointWithValue::initWithCoder(BriskenKeyedUnarchiver& coder)
{
    const QPointF point = coder.decodePoint(QStringLiteral("point"));
    const BriskenArchiveValue stored = coder.decodeValue(QStringLiteral("value"));
    // Stays null for a stored null, and also when a mismatch is reported to the coder below.
    WSMathValue value;
    if (stored.isNumber()) {
        value = WSMathNumber::numberWithDouble(stored.toDouble());
    } else if (stored.kind() == BriskenArchiveValue::Kind::Object) {
        value = stored.toObjectOfClass<WSMathProtocol>();
        if (!value)
            coder.failWithError(localized("ARCHIVE_POINT_VALUE_NOT_INTERPOLABLE_ERROR", "A stored point value is not one that can be interpolated"));
    } else if (!stored.isNull()) {
        coder.failWithError(localized("ARCHIVE_POINT_VALUE_KIND_ERROR_TEMPLATE", "A stored point value is a %1, not a number or a value object")
                                .arg(BriskenArchiveValue::kindName(stored.kind())));
    }
    return std::make_shared<WSPointWithValue>(point.x(), point.y(), std::move(value));
}
