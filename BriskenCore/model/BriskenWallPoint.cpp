/*
 * Creates, compares, copies and archives wall end points. Only the location passes through the
 * archive or a copy, so the row id and the joint flags of the resulting point start at their
 * defaults.
 */
#include "BriskenWallPoint.h"

#include "BriskenNumericPolicy.h"
#include "BriskenKeyedArchiver.h"
#include "BriskenKeyedUnarchiver.h"

#include <cmath>

namespace {
const QString kLocationKey = QStringLiteral("location");
constexpr double kSamePointTolerance = BriskenNumeric::kSamePlace;
}

BriskenWallPoint::BriskenWallPoint(const QPointF& location)
    : location_(location)
{
}

std::shared_ptr<BriskenWallPoint> BriskenWallPoint::create()
{
    return std::make_shared<BriskenWallPoint>();
}

std::shared_ptr<BriskenWallPoint> BriskenWallPoint::pointWithLocation(const QPointF& location)
{
    return std::make_shared<BriskenWallPoint>(location);
}

bool BriskenWallPoint::isEqual(const BriskenWallPoint* other) const
{
    if (other == this)
        return true;
    if (!other)
        return false;
    // Each location is copied out under its own point's lock, so the two locks are not held
    // together, and two threads comparing the same pair in opposite order cannot deadlock.
    const QPointF a = location();
    const QPointF b = other->location();
    return std::fabs(a.x() - b.x()) < kSamePointTolerance && std::fabs(a.y() - b.y()) < kSamePointTolerance;
}

std::shared_ptr<BriskenWallPoint> BriskenWallPoint::copy() const
{
    return pointWithLocation(location());
}

void BriskenWallPoint::encodeWithCoder(BriskenKeyedArchiver& coder) const
{
    coder.encodePoint(kLocationKey, location());
}

std::shared_ptr<BriskenWallPoint> BriskenWallPoint::initWithCoder(BriskenKeyedUnarchiver& coder)
{
    auto point = create();
    point->setLocation(coder.decodePoint(kLocationKey));
    return point;
}
