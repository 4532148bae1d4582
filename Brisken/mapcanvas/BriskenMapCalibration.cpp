/*
 * Keeps a measuring line and a measuring rectangle on a map, moves them by clicks and drags, and
 * turns their size into a length or area through pixelsPerMeter. pressAt asks handlesAt which
 * points lie under the pointer and keeps their indexes in dragged_; dragTo moves these points step
 * by step and release forgets them. Hits are tested in view points, while the points are stored in
 * plan units. setNewBaseLineLength goes the other way and derives the scale from a typed value.
 * imageSize has to be set first, since the limits are taken from it.
 */
#include "BriskenMapCalibration.h"

#include "utilities/BriskenNumericPolicy.h"
#include "BriskenLocalization.h"
#include "BriskenMapToPixel.h"
#include "BriskenWallEditorMath.h"

#include <QLocale>

#include <algorithm>
#include <cmath>

namespace {
constexpr double kFeetPerMetre = 3.2808399;

// Both points are in view points, so a handle is equally easy to hit at any zoom. It is a square
// with its border included: up to 5 points off on each axis.
bool inHandle(const QPointF& centre, const QPointF& p)
{
    const double half = BriskenMapCalibration::handleSize / 2;
    return std::abs(p.x() - centre.x()) <= half && std::abs(p.y() - centre.y()) <= half;
}

// The edge keeps at least the minimum distance from the opposite one, on the pointer's side.
double keptApart(double edge, double opposite)
{
    // With the opposite edge at 100, an edge at 97 goes to 90 and one at 103 to 110. An edge
    // exactly on the opposite one goes to the larger side, 110.
    if (std::abs(edge - opposite) < BriskenMapCalibration::minPointDistance)
        return edge < opposite ? opposite - BriskenMapCalibration::minPointDistance
                               : opposite + BriskenMapCalibration::minPointDistance;
    return edge;
}
} // namespace

// Both point lists outlive the switch, so going back finds the earlier points again. The drag is
// dropped because its indexes belong to the other type's list.
void BriskenMapCalibration::setType(Type type)
{
    type_ = type;
    dragged_.clear();
    if (pointsCountChanged)
        pointsCountChanged(pointsCount());
    reportMeasurement();
}

void BriskenMapCalibration::setDefaultPoints()
{
    const double W = imageSize.width(), H = imageSize.height();
    linePoints_ = {QPointF(0.15 * W, 0.5 * H), QPointF(0.85 * W, 0.5 * H)};
    rectPoints_ = {QPointF(0.15 * W, 0.15 * H), QPointF(0.15 * W, 0.85 * H), QPointF(0.85 * W, 0.15 * H),
                   QPointF(0.85 * W, 0.85 * H)};
}

void BriskenMapCalibration::reset()
{
    setDefaultPoints();
    if (pointsCountChanged)
        pointsCountChanged(pointsCount());
}

bool BriskenMapCalibration::placePoint(const QPointF& plan)
{
    if (plan.x() < 0 || plan.y() < 0 || plan.x() > imageSize.width() || plan.y() > imageSize.height())
        return false;
    QList<QPointF>& points = type_ == Line ? linePoints_ : rectPoints_;
    if (points.isEmpty()) {
        points.append(plan);
        if (pointsCountChanged)
            pointsCountChanged(1);
        return true;
    }
    if (points.size() != 1 || wall_editor_math::distance(points.first(), plan) < minPointDistance)
        return false;
    if (type_ == Line) {
        points.append(plan);
    } else {
        const QPointF first = points.first();
        // The other two corners mix the coordinates of the clicks: (100, 200) and (300, 50) add
        // (100, 50) and (300, 200). rebuildRect uses another order, so code that looks for an edge
        // must compare coordinates and not rely on indexes.
        points = {first, plan, QPointF(first.x(), plan.y()), QPointF(plan.x(), first.y())};
    }
    // The rectangle reports two placed corners, as the user clicked twice.
    if (pointsCountChanged)
        pointsCountChanged(2);
    reportMeasurement();
    return true;
}

QRectF BriskenMapCalibration::rectBox() const
{
    if (rectPoints_.isEmpty())
        return {};
    QList<QPointF> points = rectPoints_;
    if (points.size() == 1)
        points.append(pointer);
    double minX = points.first().x(), maxX = minX, minY = points.first().y(), maxY = minY;
    for (const auto& p : points) {
        minX = std::min(minX, p.x());
        maxX = std::max(maxX, p.x());
        minY = std::min(minY, p.y());
        maxY = std::max(maxY, p.y());
    }
    return QRectF(QPointF(minX, minY), QPointF(maxX, maxY));
}

void BriskenMapCalibration::rebuildRect(double minX, double minY, double maxX, double maxY)
{
    rectPoints_ = {QPointF(minX, minY), QPointF(minX, maxY), QPointF(maxX, minY), QPointF(maxX, maxY)};
}

QList<qsizetype> BriskenMapCalibration::handlesAt(const QPointF& view, HitKind* kind) const
{
    QList<qsizetype> hit;
    HitKind found = HitNone;
    if (type_ == Line) {
        for (qsizetype i = 0; i < linePoints_.size(); ++i)
            if (inHandle(viewFromPlan(linePoints_[i]), view)) {
                hit = {i};
                found = HitCorner;
                break;
            }
    } else {
        // Takes all handles under the pointer. When a rectangle looks narrow at low zoom, two
        // corners can overlap, and dragTo then moves the edge they share; when all four overlap,
        // it moves the whole rectangle.
        for (qsizetype i = 0; i < rectPoints_.size(); ++i)
            if (inHandle(viewFromPlan(rectPoints_[i]), view))
                hit.append(i);
        if (!hit.isEmpty())
            found = HitCorner;
        if (hit.isEmpty() && rectPoints_.size() == 4) {
            const QRectF box(viewFromPlan(rectBox().topLeft()), viewFromPlan(rectBox().bottomRight()));
            auto edge = [&](bool vertical, double coordinate) {
                for (qsizetype i = 0; i < 4; ++i) {
                    const QPointF v = viewFromPlan(rectPoints_[i]);
                    if (std::abs((vertical ? v.x() : v.y()) - coordinate) <= 1)
                        hit.append(i);
                }
                found = vertical ? HitVerticalEdge : HitHorizontalEdge;
            };
            const bool betweenY = box.top() < view.y() && view.y() < box.bottom();
            const bool betweenX = box.left() < view.x() && view.x() < box.right();
            if (std::abs(view.x() - box.left()) <= 5 && betweenY)
                edge(true, box.left());
            else if (std::abs(view.x() - box.right()) <= 5 && betweenY)
                edge(true, box.right());
            else if (std::abs(view.y() - box.top()) <= 5 && betweenX)
                edge(false, box.top());
            else if (std::abs(view.y() - box.bottom()) <= 5 && betweenX)
                edge(false, box.bottom());
            else if (betweenX && betweenY) {
                hit = {0, 1, 2, 3};
                found = HitInside;
            }
        }
    }
    if (kind)
        *kind = found;
    return hit;
}

bool BriskenMapCalibration::pressAt(const QPointF& view, const QPointF& plan)
{
    dragged_ = handlesAt(view);
    // Moving the whole rectangle measures its first step from this point, so it is set before any
    // dragTo.
    if (!dragged_.isEmpty())
        pointer = plan;
    return !dragged_.isEmpty();
}

void BriskenMapCalibration::dragTo(const QPointF& plan)
{
    if (dragged_.isEmpty())
        return;
    QPointF Q = plan;
    if (type_ == Line) {
        const qsizetype index = dragged_.first();
        if (index >= linePoints_.size())
            return;
        if (linePoints_.size() == 2) {
            const QPointF O = linePoints_[1 - index];
            const double d = wall_editor_math::distance(Q, O);
            if (d == 0)
                return;
            if (d < minPointDistance) {
                // Along the true direction from the fixed point: a vertical drag stays on its side.
                const double angle = std::atan2(Q.y() - O.y(), Q.x() - O.x());
                // From O (100, 100) a pointer at (103, 104) is 5 away and becomes (106, 108),
                // which is 10 away.
                Q = O + minPointDistance * QPointF(std::cos(angle), std::sin(angle));
                // Pushed off the map, the end goes to the other side of the fixed point on that
                // axis: with O at x 4 and the pointer level with it at x 1, -6 becomes 14.
                if (Q.x() < 0)
                    Q.setX(O.x() + minPointDistance);
                if (Q.y() < 0)
                    Q.setY(O.y() + minPointDistance);
                if (Q.x() > imageSize.width())
                    Q.setX(O.x() - minPointDistance);
                if (Q.y() > imageSize.height())
                    Q.setY(O.y() - minPointDistance);
            }
        }
        linePoints_[index] = Q;
        pointer = plan;
        reportMeasurement();
        return;
    }
    if (rectPoints_.size() == 1) {
        rectPoints_[0] = Q;
        pointer = plan;
        reportMeasurement();
        return;
    }
    if (rectPoints_.size() != 4)
        return;
    const QRectF box = rectBox();
    double minX = box.left(), minY = box.top(), maxX = box.right(), maxY = box.bottom();
    if (dragged_.size() == 4) {
        double dx = Q.x() - pointer.x(), dy = Q.y() - pointer.y();
        // On a map 1000 wide, a box from 600 to 900 asked to move by 150 moves by 100. std::clamp
        // needs its lower bound not above its upper one, so the box must not be larger than the
        // map.
        dx = std::clamp(dx, -minX, imageSize.width() - maxX);
        dy = std::clamp(dy, -minY, imageSize.height() - maxY);
        rebuildRect(minX + dx, minY + dy, maxX + dx, maxY + dy);
    } else {
        // Copied before rebuildRect reorders the corners, because these positions tell which edges
        // are dragged.
        QList<QPointF> moved;
        for (qsizetype i : dragged_)
            moved.append(rectPoints_[i]);
        auto all = [&](auto test) { return std::all_of(moved.begin(), moved.end(), test); };
        bool left = false, right = false, top = false, bottom = false;
        if (moved.size() == 2) {
            left = all([&](const QPointF& p) { return std::abs(p.x() - minX) <= 1; });
            right = !left && all([&](const QPointF& p) { return std::abs(p.x() - maxX) <= 1; });
            top = !left && !right && all([&](const QPointF& p) { return std::abs(p.y() - minY) <= 1; });
            bottom = !left && !right && !top && all([&](const QPointF& p) { return std::abs(p.y() - maxY) <= 1; });
        } else {
            left = std::abs(moved.first().x() - minX) <= 1;
            right = !left;
            top = std::abs(moved.first().y() - minY) <= 1;
            bottom = !top;
        }
        // An edge may pass the opposite one: in a box from 100 to 300, dragging the right edge to
        // 40 gives maxX 40 and minX 100, which are swapped below into 40 to 100.
        if (left)
            minX = keptApart(Q.x(), maxX);
        if (right)
            maxX = keptApart(Q.x(), minX);
        if (top)
            minY = keptApart(Q.y(), maxY);
        if (bottom)
            maxY = keptApart(Q.y(), minY);
        const double x0 = std::min(minX, maxX), x1 = std::max(minX, maxX);
        const double y0 = std::min(minY, maxY), y1 = std::max(minY, maxY);
        rebuildRect(x0, y0, x1, y1);
        // The dragged handles are those now at the moved edges.
        const double edgeX = left ? minX : maxX, edgeY = top ? minY : maxY;
        // After such a crossing the pointer holds the left edge, so the indexes are looked up
        // anew; otherwise the next step would move the wrong side.
        dragged_.clear();
        for (qsizetype i = 0; i < 4; ++i) {
            const QPointF p = rectPoints_[i];
            const bool onX = (left || right) && std::abs(p.x() - edgeX) <= 1e-9;
            const bool onY = (top || bottom) && std::abs(p.y() - edgeY) <= 1e-9;
            if (moved.size() == 2 ? (onX || onY) : (onX && onY))
                dragged_.append(i);
        }
    }
    // Keeps the pointer's own place and not the limited move, so a rectangle stopped at the map's
    // border moves again as soon as the pointer turns back.
    pointer = Q;
    reportMeasurement();
}

void BriskenMapCalibration::release()
{
    dragged_.clear();
}

std::optional<double> BriskenMapCalibration::measurement() const
{
    const auto toPixel = BriskenMapToPixel::fromPixelsPerMetre(pixelsPerMeter);
    if (!toPixel.isValid())
        return std::nullopt;
    if (type_ == Line) {
        if (linePoints_.isEmpty())
            return std::nullopt;
        const QPointF second = linePoints_.size() > 1 ? linePoints_[1] : pointer;
        const double metres = toPixel.pixelsToMetres(wall_editor_math::distance(linePoints_[0], second));
        return metric ? metres : metres * kFeetPerMetre;
    }
    if (rectPoints_.isEmpty())
        return std::nullopt;
    const QRectF box = rectBox();
    // Both sides are in plan units, so the scale goes in squared: 200 x 300 units at 100 per metre
    // give 6 m², about 64.58 ft².
    const double area = box.width() * box.height() / (pixelsPerMeter * pixelsPerMeter);
    return metric ? area : area * kFeetPerMetre * kFeetPerMetre;
}

QString BriskenMapCalibration::labelText(const QLocale& locale) const
{
    const auto value = measurement();
    if (!value || !std::isfinite(*value))
        return {};
    const double rounded = std::ceil(*value * 100.0) / 100.0;
    QString unit;
    if (type_ == Line)
        unit = metric ? localized("METER_ABBREVATION_STRING", "m") : localized("FEETS_ABBREVATION_STRING", "ft");
    else
        unit = metric ? localized("SQUARE_METER_ABBREVATION_STRING", "m²") : localized("SQUARE_FEETS_ABBREVATION_STRING", "ft²");
    // QString::number writes a point whatever the locale and adds no group signs, so one
    // replacement is enough.
    QString number = QString::number(rounded, 'f', 2);
    number.replace(QLatin1Char('.'), locale.decimalPoint());
    return number + unit;
}

void BriskenMapCalibration::reportMeasurement() const
{
    if (!measurementChanged)
        return;
    if (type_ == Line) {
        if (linePoints_.size() < 2) {
            measurementChanged(0);
            return;
        }
        double length = measurement().value_or(0);
        const double smaller = std::min(imageSize.width(), imageSize.height());
        // At these scales the length is reported rounded up to two decimals, otherwise unrounded.
        // smaller / 3 is the scale setNewBaseLineLength stores when the shorter side would fall
        // below minMapSideMetres. With a shorter side of 1000, a line of 123 units measures 0.369
        // m and is reported as 0.37.
        for (double special : {10.0, 0.5, smaller / 3})
            if (std::abs(pixelsPerMeter - special) < BriskenNumeric::kNearZero)
                length = std::ceil(length * 100.0) / 100.0;
        measurementChanged(length);
        return;
    }
    measurementChanged(rectPoints_.size() == 4 ? measurement().value_or(0) : 0);
}

bool BriskenMapCalibration::setNewBaseLineLength(double value)
{
    // Zero, negatives and NaN name no length; NaN would pass every limit below and become the scale.
    if (!std::isfinite(value) || value <= 0)
        return false;
    double scale = 0;
    if (type_ == Line) {
        if (linePoints_.size() < 2) {
            reportMeasurement();
            return false;
        }
        const double metres = metric ? value : value / kFeetPerMetre;
        scale = wall_editor_math::distance(linePoints_[0], linePoints_[1]) / metres;
    } else {
        if (rectPoints_.size() < 4) {
            reportMeasurement();
            return false;
        }
        const double area = metric ? value : value / (kFeetPerMetre * kFeetPerMetre);
        const QRectF box = rectBox();
        // Area grows with the square of length, hence the root: a box of 200 x 300 units typed as
        // 6 m² gives sqrt(60000 / 6) = 100 units per metre.
        scale = std::sqrt(box.width() * box.height() / area);
    }
    bool adjusted = false;
    if (scale > maxScale) {
        scale = maxScale;
        adjusted = true;
    } else if (scale < minScale) {
        scale = minScale;
        adjusted = true;
    }
    const double smaller = std::min(imageSize.width(), imageSize.height());
    const double larger = std::max(imageSize.width(), imageSize.height());
    // A larger scale makes the map smaller in metres: 600 x 400 units at scale 200 would be 2 m on
    // the short side, so the scale drops to 400 / 3, about 133.3.
    if (smaller > 0 && smaller / scale < minMapSideMetres) {
        scale = smaller / minMapSideMetres;
        adjusted = true;
    }
    // Last, so on a map longer than about 667 times its width the 2000 m side wins over the 3 m one.
    if (larger > 0 && larger / scale > maxMapSideMetres) {
        // The limit that triggers lies above the size that is set: a side of 2010 m is taken as
        // typed, while 10000 units at scale 4, or 2500 m, get scale 5 and measure 2000 m.
        scale = larger / oversizeMapSideMetres;
        adjusted = true;
    }
    // A limited scale is stored too, and the report then tells the measurement that really
    // applies, which can differ from the typed one.
    pixelsPerMeter = scale;
    reportMeasurement();
    return !adjusted;
}
