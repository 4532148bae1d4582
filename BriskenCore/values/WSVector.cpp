/*
 * Directed segments over shared end points, plus a point-to-segment distance that works on bare
 * coordinates.
 */
#include "WSVector.h"

#include <cmath>
#include <utility>

std::shared_ptr<WSVector> WSVector::vectorWithOrgDest(WSPointPtr org, WSPointPtr dest)
{
    return std::make_shared<WSVector>(std::move(org), std::move(dest));
}

WSVector& WSVector::flip()
{
    std::swap(org_, dest_);
    return *this;
}

bool WSVector::isEqual(const WSVector& other) const
{
    if (org_ == other.org_ && dest_ == other.dest_)
        return true;
    // Two segments with the same null ends already matched by pointer; past here a null end means
    // unequal and must not reach compare.
    if (!org_ || !dest_ || !other.org_ || !other.dest_)
        return false;
    return org_->compare(*other.org_) == 0 && dest_->compare(*other.dest_) == 0;
}

QString WSVector::description() const
{
    const auto text = [](const WSPointPtr& p) { return p ? p->description() : QStringLiteral("(null)"); };
    return QStringLiteral("%1 -> %2").arg(text(org_), text(dest_));
}

double distanceFromPointToVector(double px, double py, double ax, double ay, double bx, double by)
{
    const double dx = bx - ax;
    const double dy = by - ay;
    const double t = (px - ax) * dx + (py - ay) * dy;
    // t is the projection scaled by the squared length. A zero-length segment gives t = 0 and
    // leaves here, before the division.
    if (t <= 0)
        return std::hypot(px - ax, py - ay);
    const double lengthSquared = dx * dx + dy * dy;
    if (t >= lengthSquared)
        return std::hypot(px - bx, py - by);
    // Cross product over length: (1,3) against (0,0)-(4,0) gives 12 / 4 = 3.
    return std::fabs(dx * (py - ay) - dy * (px - ax)) / std::sqrt(lengthSquared);
}
