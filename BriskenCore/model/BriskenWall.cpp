/*
 * Models a wall as two end points plus widths, sweep angle, material and text, and derives from
 * them the corners, arc and outline paths held in a lazily created Geometry. calculateSimpleShape
 * computes the corners from the settings; calculateContour then has BriskenWallOutline build the
 * paths, which the shape accessors request on demand. After a change to a setting or an end,
 * rebuild drops the derived data and computes the corners again. Copies and archives carry the
 * settings but no Geometry, so a copied or decoded wall works out its shape afresh. The last
 * methods turn walls into clipboard data and back.
 */
#include "BriskenWall.h"

#include "BriskenNames.h"
#include "BriskenNumericPolicy.h"
#include "BriskenLocalization.h"
#include "BriskenBezierPath.h"

#include "BriskenKeyedArchiver.h"
#include "BriskenWallJoint.h"
#include "BriskenWallOutline.h"
#include "WSPoint.h"

#include <cmath>
#include <limits>

namespace {
// These strings are the stored format: encodeWithCoder writes under them and initWithCoder looks
// the values up by them. Changing one makes data that is already saved lose that field on reading.
const QString kStartKey = QStringLiteral("start");
const QString kEndKey = QStringLiteral("end");
const QString kStartWidthKey = QStringLiteral("startWidth");
const QString kEndWidthKey = QStringLiteral("endWidth");
const QString kCurveAngleKey = QStringLiteral("curveAngle");
const QString kWallNameKey = QStringLiteral("name");
const QString kWallDescriptionKey = QStringLiteral("wallDescription");
const QString kMaterialKey = QStringLiteral("material");
const QString kTypeKey = QStringLiteral("type");
const QString kOpenDirectionKey = QStringLiteral("openDirection");
const QString kColorKey = QStringLiteral("color");
const QString kAbsorptionKey = QStringLiteral("absorption");
const QString kReflectionKey = QStringLiteral("reflection");

// A sweep of half a degree or less is drawn and traced as a straight wall.
constexpr double kStraightCurveLimit = 0.5;
constexpr double kSizeTolerance = BriskenNumeric::kSamePlace;


// Clears both flags so that the point counts as not yet joined. A wall may lack an end, hence the
// null check.
void resetJoint(const BriskenWallPointPtr& point)
{
    if (!point)
        return;
    point->setJoinCalculated(false);
    point->setJoined(false);
}
}

const QString BriskenWall::kPasteboardType = QStringLiteral("BriskenWallPasteboardType");

BriskenWall::BriskenWall() = default;

// Creates the Geometry on first use, so a wall that is never measured or drawn carries none. It
// takes no lock, unlike the copying of the settings, which runs under mutex_.
BriskenWall::Geometry& BriskenWall::geometry()
{
    if (!geometry_)
        geometry_ = std::make_unique<Geometry>();
    return *geometry_;
}

// For const callers, which cannot allocate: a wall without geometry reads one shared default
// instance instead.
const BriskenWall::Geometry& BriskenWall::geometryOrEmpty() const
{
    static const Geometry empty;
    return geometry_ ? *geometry_ : empty;
}

BriskenWall::~BriskenWall() = default;

BriskenWallPtr BriskenWall::create()
{
    return std::make_shared<BriskenWall>();
}

BriskenWallPtr BriskenWall::createBetween(QPointF start, QPointF end, double width, quint64 type)
{
    auto wall = create();
    wall->setStart(BriskenWallPoint::pointWithLocation(start));
    wall->setEnd(BriskenWallPoint::pointWithLocation(end));
    wall->setStartWidth(width);
    wall->setEndWidth(width);
    wall->setType(type);
    return wall;
}

// The end points are copied too, so moving an end of the copy leaves this wall where it is. A
// missing end stays missing.
BriskenWallPtr BriskenWall::copy() const
{
    const auto s = start();
    const auto e = end();
    return copyBetween(s ? s->copy() : nullptr, e ? e->copy() : nullptr);
}

// Takes over the given points as they are, without copying them; a caller that passes points of
// another wall makes both walls share them. The lock guards the reading of this wall's fields.
BriskenWallPtr BriskenWall::copyBetween(BriskenWallPointPtr startPoint, BriskenWallPointPtr endPoint) const
{
    // The new wall is not shared yet: its fields are written without its lock.
    auto result = create();
    result->start_ = std::move(startPoint);
    result->end_ = std::move(endPoint);
    std::lock_guard<std::mutex> lock(mutex_);
    result->name_ = name_;
    result->wallDescription_ = wallDescription_;
    result->startWidth_ = startWidth_;
    result->endWidth_ = endWidth_;
    result->curveAngle_ = curveAngle_;
    result->material_ = material_;
    result->type_ = type_;
    result->openDirection_ = openDirection_;
    result->color_ = color_;
    result->absorption_ = absorption_;
    result->reflection_ = reflection_;
    return result;
}

// One counter serves all walls, so no single wall's mutex_ could guard it; it is atomic instead.
std::atomic<quint64> BriskenWall::shapeChanges_ {0};

// Computes corners, length and arc from the ends and widths, ignoring neighbouring walls, and
// marks both ends as not joined. It leaves cached paths and the added corner points alone, which
// is why rebuild clears those before calling it. It can also change the stored curve angle.
void BriskenWall::calculateSimpleShape()
{
    shapeChanged();
    Geometry& g = geometry();
    const BriskenWallPointPtr startPoint = start();
    const BriskenWallPointPtr endPoint = end();
    resetJoint(startPoint);
    resetJoint(endPoint);

    const QPointF s = wallPointLocation(startPoint);
    const QPointF e = wallPointLocation(endPoint);
    double curve = curveAngle();
    g.bent_ = std::fabs(curve) > kStraightCurveLimit;
    g.bend_ = curve * M_PI / 180.0;
    g.length_ = std::hypot(e.x() - s.x(), e.y() - s.y());
    g.angle_ = incline(s, e);
    // The curved branch uses this one half thickness at both ends, so an arc has constant
    // thickness and the end width has no effect on it.
    g.halfThick_ = startWidth() * 0.5;
    g.radius_ = 0;

    if (g.bent_) {
        // Radius of a circle from its chord and sweep: a length of 100 with a 90 degree sweep
        // gives 100 / (2 * sin 45°), about 70.7.
        g.radius_ = std::fabs(g.length_ / (2 * std::sin(g.bend_ / 2)));
        if (g.halfThick_ > g.radius_) {
            // The inner side would cross itself: open the arc until its radius equals the half
            // thickness, and store the whole-degree sweep so the next shape comes out the same.
            const double reduced = 2 * std::asin(std::min(1.0, g.length_ / (2 * g.halfThick_)));
            // The sign is put back because asin was given a positive ratio, and the sign decides
            // to which side the wall bends. With length 10, half thickness 20 and a 90 degree
            // sweep, the radius of about 7.1 is too small; the sweep drops to about 28.96 degrees
            // and 29 is stored.
            g.bend_ = g.bend_ > 0 ? reduced : -reduced;
            curve = std::round(g.bend_ * 180.0 / M_PI);
            setCurveAngle(curve);
            // Tested again because the reduced sweep of a very short, thick wall can round to 0,
            // in which case the straight branch below must handle it.
            g.bent_ = std::fabs(curve) > kStraightCurveLimit;
        }
    }

    if (g.bent_) {
        const double a = g.angle_;
        const double m = g.bend_;
        const double h = g.halfThick_;
        // The arc's direction is a - m/2 at the start and a + m/2 at the end; a quarter turn more
        // gives the normal there. With a = 0 and a 90 degree sweep the normals point at 45 and 135
        // degrees, both towards the centre.
        const QPointF startOffset(h * std::cos(a + M_PI / 2 - m / 2), h * std::sin(a + M_PI / 2 - m / 2));
        const QPointF endOffset(h * std::cos(a + M_PI / 2 + m / 2), h * std::sin(a + M_PI / 2 + m / 2));
        g.startUp_ = s + startOffset;
        g.startDown_ = s - startOffset;
        g.endUp_ = e + endOffset;
        g.endDown_ = e - endOffset;
        // Kept signed here: a negative sweep makes k negative and so puts the centre on the other
        // side of the chord. For s = (0, 0), length 100, a = 0 and 90 degrees the centre is (50,
        // 50); for -90 degrees it is (50, -50).
        const double k = g.length_ / (2 * std::sin(m / 2));
        g.bendCenter_ = s + k * QPointF(std::cos(a + (M_PI - m) / 2), std::sin(a + (M_PI - m) / 2));
        g.radius_ = std::fabs(k);
    } else {
        // A zero-length wall has no direction; its corners collapse onto its ends rather than
        // becoming NaN. Nothing draws or joins such a wall by its corners.
        const QPointF normal = g.length_ > 0 ? QPointF(s.y() - e.y(), e.x() - s.x()) / g.length_ : QPointF();
        // Unlike an arc, a straight wall can taper. Widths of 30 and 60 put the corners 15 and 30
        // from the centre line, and the decoration corners at a third of that, 5 and 10.
        const double hs = startWidth() / 2;
        const double he = endWidth() / 2;
        g.startUp_ = s + hs * normal;
        g.startDown_ = s - hs * normal;
        g.endUp_ = e + he * normal;
        g.endDown_ = e - he * normal;
        g.decorStartUp_ = s + (hs / 3) * normal;
        g.decorStartDown_ = s - (hs / 3) * normal;
        g.decorEndUp_ = e + (he / 3) * normal;
        g.decorEndDown_ = e - (he / 3) * normal;
    }

    // Keeps the corners as they follow from this wall alone, apart from the working set above.
    g.baseStartUp_ = g.startUp_;
    g.baseStartDown_ = g.startDown_;
    g.baseEndUp_ = g.endUp_;
    g.baseEndDown_ = g.endDown_;
    g.shapeCalculated_ = true;
}

// Full recalculation after a change. Everything derived is dropped before the corners are
// computed, so no path or added corner point from the old shape survives. The paths themselves are
// built again when an accessor next asks for them.
void BriskenWall::rebuild()
{
    Geometry& g = geometry();
    g.shapeCalculated_ = false;
    resetJoint(start());
    resetJoint(end());
    clearPaths();
    g.startUpAdd_.reset();
    g.startDownAdd_.reset();
    g.endUpAdd_.reset();
    g.endDownAdd_.reset();
    calculateSimpleShape();
}

// Emptying contourPath_ is what makes the accessors call calculateContour again. The bounds may
// stay, since that call sets them anew before they are read. Uses geometry_ directly so that
// clearing does not create a Geometry.
void BriskenWall::clearPaths()
{
    shapeChanged();
    if (!geometry_)
        return;
    Geometry& g = *geometry_;
    g.contourPath_.reset();
    g.centerLine_.reset();
    g.decorationPath_.reset();
    g.strokePath_.reset();
}

// Arc length is sweep in radians times radius: 90 degrees over a chord of 100 gives about 111.1.
// It reads the last calculated shape and does not calculate one itself.
double BriskenWall::curvedLength() const
{
    const Geometry& g = geometryOrEmpty();
    return g.bent_ ? std::fabs(g.bend_) * g.radius_ : g.length_;
}

// Measures centre lines, not outlines, so wall thickness is not included. Null walls are skipped.
QRectF BriskenWall::boundingRectForWalls(const QList<BriskenWallPtr>& walls)
{
    if (walls.isEmpty())
        return QRectF();
    // Both running extremes start at the far ends of the number line, so plans lying wholly at
    // negative coordinates get their true rectangle.
    constexpr double kHuge = std::numeric_limits<double>::max();
    QPointF lowest(kHuge, kHuge);
    QPointF highest(-kHuge, -kHuge);
    const auto add = [&](const QPointF& p) {
        lowest.setX(std::min(lowest.x(), p.x()));
        lowest.setY(std::min(lowest.y(), p.y()));
        highest.setX(std::max(highest.x(), p.x()));
        highest.setY(std::max(highest.y(), p.y()));
    };
    for (const auto& wall : walls) {
        if (!wall)
            continue;
        // bent_ means nothing until the shape has been calculated, and the branch below depends on
        // it.
        if (!wall->geometry().shapeCalculated_)
            wall->calculateSimpleShape();
        if (wall->geometry().bent_) {
            // An arc can bulge beyond both of its ends, so the ends alone would give too small a
            // rectangle.
            const QRectF bounds = wall->centerLine().boundingRect();
            add(bounds.topLeft());
            add(bounds.bottomRight());
        } else {
            add(wallPointLocation(wall->start()));
            add(wallPointLocation(wall->end()));
        }
    }
    // Still inverted when no wall contributed a point, as with a list holding nothing but null
    // walls.
    if (lowest.x() > highest.x())
        return QRectF();
    return QRectF(lowest, QSizeF(highest.x() - lowest.x(), highest.y() - lowest.y()));
}

// Compares ends, type, material and direction, and the sizes within kSizeTolerance. Name and
// description are left out; hasSameSettings is the exact comparison that includes them. A null
// colour in the other wall matches whatever colour this one has.
bool BriskenWall::isEqual(const BriskenWall* other) const
{
    if (other == this)
        return true;
    if (!other)
        return false;
    // Two missing ends count as equal, a missing and a present one do not.
    const auto samePoint = [](const BriskenWallPointPtr& a, const BriskenWallPointPtr& b) {
        if (!a || !b)
            return a == b;
        return a->isEqual(b.get());
    };
    if (!samePoint(start(), other->start()) || !samePoint(end(), other->end()))
        return false;
    if (type() != other->type() || material() != other->material() || openDirection() != other->openDirection())
        return false;
    const auto close = [](double a, double b) { return std::fabs(a - b) < kSizeTolerance; };
    if (!close(startWidth(), other->startWidth()) || !close(endWidth(), other->endWidth())
        || !close(curveAngle(), other->curveAngle()) || !close(absorption(), other->absorption())
        || !close(reflection(), other->reflection()))
        return false;
    const QString otherColor = other->color();
    if (otherColor.isNull())
        return true;
    return color() == otherColor;
}

// Exact comparison of the settings; the end points are not part of it. The isNull checks are
// needed because QString's == treats a null and an empty string as equal.
bool BriskenWall::hasSameSettings(const BriskenWall& other) const
{
    // Must come before the locking: for the same wall, scoped_lock would try to take one mutex
    // twice.
    if (&other == this)
        return true;
    // Takes both locks without risk of deadlock when another thread compares the same two walls in
    // reverse order.
    std::scoped_lock lock(mutex_, other.mutex_);
    return startWidth_ == other.startWidth_ && endWidth_ == other.endWidth_ && curveAngle_ == other.curveAngle_
        && material_ == other.material_ && type_ == other.type_ && openDirection_ == other.openDirection_
        && absorption_ == other.absorption_ && reflection_ == other.reflection_ && name_ == other.name_
        && name_.isNull() == other.name_.isNull() && wallDescription_ == other.wallDescription_
        && wallDescription_.isNull() == other.wallDescription_.isNull() && color_ == other.color_
        && color_.isNull() == other.color_.isNull();
}

void BriskenWall::joinWallsAtPoint(const QList<BriskenWallPtr>& walls, const BriskenWallPointPtr& point)
{
    BriskenWallJoint::joinWallsAtPoint(walls, point);
}

void BriskenWall::calculateContour()
{
    BriskenWallOutline::calculateContour(*this);
    Geometry& g = geometry();
    const double t = BriskenBezierPath::kOutlineTolerance;
    // The control point rectangle encloses the whole path and is cheaper than its exact bounds. It
    // is widened by the outline tolerance so that the quick test in contourContainsPoint does not
    // reject points right at the edge.
    g.contourBounds_ = g.contourPath_ ? g.contourPath_->controlPointRect().adjusted(-t, -t, t, t) : QRectF();
}

bool BriskenWall::contourContainsPoint(const QPointF& point)
{
    Geometry& g = geometry();
    if (!g.contourPath_)
        calculateContour();
    // The rectangle test spares the costlier path test for points that are clearly outside.
    if (!g.contourPath_ || !g.contourBounds_.contains(point))
        return false;
    return BriskenBezierPath::containsPoint(*g.contourPath_, point, Qt::WindingFill);
}

QPainterPath BriskenWall::contourShape()
{
    Geometry& g = geometry();
    if (!g.contourPath_)
        calculateContour();
    return *g.contourPath_;
}

QPainterPath BriskenWall::centerLine()
{
    Geometry& g = geometry();
    // contourPath_ tells whether the calculation has run; a centre line still absent afterwards is
    // returned as an empty path.
    if (!g.contourPath_)
        calculateContour();
    return g.centerLine_.value_or(QPainterPath());
}

QPainterPath BriskenWall::strokeShape()
{
    Geometry& g = geometry();
    if (!g.strokePath_)
        calculateContour();
    return g.strokePath_.value_or(QPainterPath());
}

std::optional<QPainterPath> BriskenWall::decorationShape()
{
    Geometry& g = geometry();
    if (!g.contourPath_)
        calculateContour();
    return g.decorationPath_;
}

std::optional<QPainterPath> BriskenWall::strokeWithScale(double scale) const
{
    return BriskenWallOutline::rackHatchWithScale(*this, scale);
}

void BriskenWall::encodeWithCoder(BriskenKeyedArchiver& coder) const
{
    coder.encodeObject(kStartKey, start());
    coder.encodeObject(kEndKey, end());
    coder.encodeDouble(kStartWidthKey, startWidth());
    coder.encodeDouble(kEndWidthKey, endWidth());
    coder.encodeDouble(kCurveAngleKey, curveAngle());
    coder.encodeString(kWallNameKey, name());
    coder.encodeString(kWallDescriptionKey, wallDescription());
    coder.encodeInt64(kMaterialKey, material());
    // The archive stores signed 64-bit numbers; the cast back in initWithCoder restores the same
    // bits, so large unsigned values survive.
    coder.encodeInt64(kTypeKey, qint64(type()));
    coder.encodeInt64(kOpenDirectionKey, qint64(openDirection()));
    const QString colour = color();
    // A null colour is left out of the archive, not written as an empty string.
    if (!colour.isNull())
        coder.encodeString(kColorKey, colour);
    coder.encodeDouble(kAbsorptionKey, absorption());
    coder.encodeDouble(kReflectionKey, reflection());
}

// Mirrors encodeWithCoder key by key, so a field added to one must be added to the other. Name and
// description are read with a length limit.
BriskenWallPtr BriskenWall::initWithCoder(BriskenKeyedUnarchiver& coder)
{
    auto wall = create();
    wall->setStart(coder.decodeObjectOfClass<BriskenWallPoint>(kStartKey));
    wall->setEnd(coder.decodeObjectOfClass<BriskenWallPoint>(kEndKey));
    wall->setStartWidth(coder.decodeDouble(kStartWidthKey));
    wall->setEndWidth(coder.decodeDouble(kEndWidthKey));
    wall->setCurveAngle(coder.decodeDouble(kCurveAngleKey));
    wall->setName(coder.decodeString(kWallNameKey, kMaxStoredNameLength));
    wall->setWallDescription(coder.decodeString(kWallDescriptionKey, kMaxStoredDescriptionLength));
    wall->setMaterial(coder.decodeInt64(kMaterialKey));
    wall->setType(quint64(coder.decodeInt64(kTypeKey)));
    wall->setOpenDirection(quint64(coder.decodeInt64(kOpenDirectionKey)));
    wall->setColor(coder.decodeString(kColorKey));
    wall->setAbsorption(coder.decodeDouble(kAbsorptionKey));
    wall->setReflection(coder.decodeDouble(kReflectionKey));
    return wall;
}

// Points must be listed as well, because each wall archives its ends as objects.
BriskenKeyedUnarchiver::AllowList BriskenWall::archiveAllowList()
{
    BriskenKeyedUnarchiver::AllowList allow;
    allow.allow<BriskenWall>(QStringLiteral("BriskenWall")).allow<BriskenWallPoint>(QStringLiteral("BriskenWallPoint"));
    return allow;
}

QStringList BriskenWall::writableTypesForPasteboard()
{
    return {kPasteboardType};
}

QStringList BriskenWall::readableTypesForPasteboard()
{
    return {kPasteboardType};
}

std::optional<QByteArray> BriskenWall::pasteboardPropertyListForType(const QString& type) const
{
    if (type != kPasteboardType)
        return std::nullopt;
    // shared_from_this requires the wall to be owned by a shared_ptr, as create() ensures. The
    // cast drops const because the archiver's pointer type is not const; the root is this single
    // wall, not a list.
    return BriskenKeyedArchiver::archivedDataWithRootObject(
        BriskenCodingPtr(std::const_pointer_cast<BriskenWall>(shared_from_this())));
}

BriskenWallPtr BriskenWall::initWithPasteboardPropertyList(const QByteArray& data, const QString& type,
                                                           BriskenError* error)
{
    if (type != kPasteboardType) {
        BriskenError::set(error, kBriskenErrorDomain, BriskenKeyedUnarchiver::kErrorCorrupt,
                          localized("PASTE_NO_WALLS", "The clipboard holds no walls."));
        return nullptr;
    }
    return BriskenKeyedUnarchiver::unarchiveRootObjectOfClass<BriskenWall>(data, archiveAllowList(), error);
}

// Writes an array as the root, even for one wall; wallsFromPasteboardData accepts this form and
// refuses a lone wall.
QByteArray BriskenWall::pasteboardDataForWalls(const QList<BriskenWallPtr>& walls)
{
    return BriskenKeyedArchiver::archivedDataWithRootObject(BriskenArchiveValue::arrayOfObjects(walls));
}

// All or nothing: one element that is not a wall refuses the whole list. An empty array is valid
// and gives an empty list, while nullopt means failure.
std::optional<QList<BriskenWallPtr>> BriskenWall::wallsFromPasteboardData(const QByteArray& data, BriskenError* error)
{
    const auto root = BriskenKeyedUnarchiver::unarchiveRootObject(data, archiveAllowList(), error);
    // The unarchiver was given error itself, so its own report is kept here and not replaced by
    // the one in refuse.
    if (!root)
        return std::nullopt;
    const auto refuse = [&]() -> std::optional<QList<BriskenWallPtr>> {
        BriskenError::set(error, kBriskenErrorDomain, BriskenKeyedUnarchiver::kErrorCorrupt,
                          localized("PASTE_NO_WALL_LIST", "The clipboard holds no list of walls."));
        return std::nullopt;
    };
    if (root->kind() != BriskenArchiveValue::Kind::Array)
        return refuse();
    QList<BriskenWallPtr> walls;
    for (const BriskenArchiveValue& value : root->toArray()) {
        auto wall = value.toObjectOfClass<BriskenWall>();
        if (!wall)
            return refuse();
        walls.append(std::move(wall));
    }
    return walls;
}
