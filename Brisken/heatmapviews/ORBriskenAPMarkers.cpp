/*
 * Lays out, hit-tests and paints the access point markers of the map canvas. In heat-map mode
 * makeItem() turns sources into items, layoutClustered() groups those that lie close together, and
 * each cluster becomes one image layer with a badge or titles; layoutPlanning() draws planned
 * access points one by one instead. Both clear the previous layout, queue their titles and let
 * placeTitles() push overlapping ones down, so layoutDirectionHandles() has to come afterwards.
 * paint() and the hit tests read the lists this leaves behind, and pointers returned by the tests
 * last until the next layout. Title images are cached globally behind a mutex, apart from any one
 * layout.
 */
#include "ORBriskenAPMarkers.h"

#include "BriskenLocalization.h"
#include "ORHeatMapAssets.h"

#include <QFontMetricsF>
#include <QHash>
#include <QLocale>
#include <QMutex>
#include <QPainter>
#include <QPainterPath>

#include <algorithm>
#include <cmath>
#include <memory>

namespace {

// Sizes are in points, not device pixels. The padding is the total added to the badge text's
// width, so 7 points on either side.
constexpr double kBadgeHeight = 20;
constexpr double kBadgeGap = 4;
constexpr double kBadgeMinWidth = 34;
constexpr double kBadgePadding = 14;
constexpr double kWarningSide = 8;
constexpr double kHighlightNudge = 0.1;
constexpr double kOtherFloorOpacity = 0.6;

// A copy of the image with four corner brackets, the selected look of images that have no
// selected variant of their own.
QImage framedCopy(const QImage& image)
{
    // Null in, null out, so a missing picture stays recognisable as missing.
    if (image.isNull())
        return image;
    QImage copy = image.convertToFormat(QImage::Format_ARGB32_Premultiplied);
    QPainter painter(&copy);
    painter.setRenderHint(QPainter::Antialiasing);
    painter.setPen(QPen(QColor(255, 59, 48), 1.5));
    // The painter works in points on an image with a device pixel ratio, so the pixel size is
    // divided by it.
    const double w = copy.width() / copy.devicePixelRatio();
    const double h = copy.height() / copy.devicePixelRatio();
    const double ax = w / 4;
    const double ay = h / 4;
    // The inset is half the pen's width, which keeps the stroke inside the image. For a 30 point
    // image the rectangle runs from 0.75 to 29.25 and the stroke from 0 to 30; each bracket arm is
    // 7.5 long.
    const QRectF r(0.75, 0.75, w - 1.5, h - 1.5);
    painter.drawPolyline(QPolygonF({QPointF(r.left(), r.top() + ay), r.topLeft(), QPointF(r.left() + ax, r.top())}));
    painter.drawPolyline(QPolygonF({QPointF(r.right() - ax, r.top()), r.topRight(), QPointF(r.right(), r.top() + ay)}));
    painter.drawPolyline(QPolygonF({QPointF(r.right(), r.bottom() - ay), r.bottomRight(), QPointF(r.right() - ax, r.bottom())}));
    painter.drawPolyline(QPolygonF({QPointF(r.left() + ax, r.bottom()), r.bottomLeft(), QPointF(r.left(), r.bottom() - ay)}));
    return copy;
}

// The planned access point's marker: a purple disc (grey when no radio is enabled) with the
// radio waves of an access point.
QImage planningImage(bool enabled)
{
    const int side = 30;
    QImage image(side, side, QImage::Format_ARGB32_Premultiplied);
    image.fill(Qt::transparent);
    QPainter painter(&image);
    painter.setRenderHint(QPainter::Antialiasing);
    painter.setPen(QPen(Qt::white, 2));
    painter.setBrush(enabled ? QColor(181, 92, 202) : QColor(150, 150, 150));
    // The 2 point pen straddles this edge, so the white rim reaches from 1 to 29 and leaves a
    // clear point around it for the antialiasing.
    painter.drawEllipse(QRectF(2, 2, side - 4, side - 4));
    painter.setBrush(Qt::white);
    painter.setPen(Qt::NoPen);
    painter.drawEllipse(QPointF(side / 2.0, side / 2.0 + 4), 2.5, 2.5);
    painter.setPen(QPen(Qt::white, 1.8, Qt::SolidLine, Qt::RoundCap));
    painter.setBrush(Qt::NoBrush);
    // Qt measures arcs in sixteenths of a degree, counter-clockwise from three o'clock. Starting
    // at 45 and spanning 90 degrees gives waves that open upwards from the dot at (15, 19).
    for (double radius : {6.0, 10.0})
        painter.drawArc(QRectF(side / 2.0 - radius, side / 2.0 + 4 - radius, 2 * radius, 2 * radius), 45 * 16, 90 * 16);
    return image;
}

QSizeF pointSize(const QImage& image)
{
    // Layout is done in points: a 60 x 60 pixel image with a ratio of 2 measures 30 x 30.
    return image.isNull() ? QSizeF() : QSizeF(image.size()) / image.devicePixelRatio();
}

QRectF centredRect(const QPointF& centre, const QSizeF& size)
{
    return QRectF(centre.x() - size.width() / 2, centre.y() - size.height() / 2, size.width(), size.height());
}

QSizeF textSize(const QString& text, const QFont& font)
{
    if (text.isEmpty())
        return QSizeF();
    const QFontMetricsF metrics(font);
    double width = 0;
    const QStringList lines = text.split(QLatin1Char('\n'));
    for (const QString& line : lines)
        width = std::max(width, metrics.horizontalAdvance(line));
    // The size is rounded up so that no glyph is cut, with two points of slack in width. A widest
    // line of 40.3 gives 43, and two lines of 13.4 give a height of 27.
    return QSizeF(std::ceil(width) + 2, std::ceil(metrics.height() * double(lines.size())));
}

QString unitText(bool isMetrics)
{
    return isMetrics ? localizedString(QStringLiteral("METER_ABBREVATION_STRING"), QStringLiteral("m"))
                     : localizedString(QStringLiteral("FEETS_ABBREVATION_STRING"), QStringLiteral("ft"));
}

} // namespace

// Tells which items stand for the same access point. Radios of a plan share a key through their
// router's name, so an access point with three radios counts once. The snapshot's address keeps
// equal names on different levels apart. Other items are told apart by BSSID and position, so one
// network placed at two points counts twice.
QString ORBriskenAPMarkerItem::representedKey() const
{
    if (snapshot && router && !router->name().isEmpty())
        return QStringLiteral("%1|%2").arg(quintptr(snapshot), 0, 16).arg(router->name());
    // Copies of a marker (clusters keep copies) must keep its key, so the key is what the marker
    // shows rather than where it lives in memory.
    return QStringLiteral("%1|%2|%3|%4")
        .arg(quintptr(snapshot), 0, 16)
        .arg(bssid)
        .arg(viewPoint.x(), 0, 'f', 3)
        .arg(viewPoint.y(), 0, 'f', 3);
}

// Keeps every item, but lets just the first item of each key move the centre. A second radio of an
// access point already counted therefore neither raises the count nor pulls the cluster towards
// it.
void ORBriskenAPMarkerCluster::addItem(const ORBriskenAPMarkerItem& item)
{
    items.push_back(item);
    const QString key = item.representedKey();
    if (!representedAPKeys.contains(key)) {
        const double n = double(representedAPKeys.size());
        // Running mean over the distinct keys. With x positions 0, 10 and 20 the centre goes 0,
        // then (0 * 1 + 10) / 2 = 5, then (5 * 2 + 20) / 3 = 10.
        viewPoint = n == 0 ? item.viewPoint : (viewPoint * n + item.viewPoint) / (n + 1);
        representedAPKeys.insert(key);
    }
    if (!item.otherFloor)
        containsCurrentFloorItem = true;
    if (item.highlighted)
        containsHighlightedItem = true;
}

// Picks the item whose icon stands for the cluster: a dragged one first, then a highlighted one,
// then one of the current floor, then simply the first. Null comes back for an empty cluster
// alone. The pointer goes into the items vector, so adding an item may invalidate it.
const ORBriskenAPMarkerItem* ORBriskenAPMarkerCluster::representativeItem() const
{
    if (items.empty())
        return nullptr;
    // The unary plus turns each lambda into a plain function pointer; without it the three would
    // have different types and could not share one list.
    for (auto test : {+[](const ORBriskenAPMarkerItem& i) { return i.dragged; },
                      +[](const ORBriskenAPMarkerItem& i) { return i.highlighted; },
                      +[](const ORBriskenAPMarkerItem& i) { return !i.otherFloor; }}) {
        for (const ORBriskenAPMarkerItem& item : items) {
            if (test(item))
                return &item;
        }
    }
    return &items.front();
}

ORBriskenAPMarkerImages ORBriskenAPMarkerImages::forMarkerType(int markerType)
{
    // An unknown size gives a set of null images, and also guards the cache arrays below against a
    // bad index.
    if (markerType < 0 || markerType > 2)
        return {};
    // Rendered once per size: the layout asks for them in every layout pass. Main thread only,
    // like the layout.
    static ORBriskenAPMarkerImages cache[3];
    static bool made[3] = {false, false, false};
    if (made[markerType])
        return cache[markerType];
    static const char* bases[3] = {"router_small", "router_middle", "router_large"};
    const QString base = QString::fromLatin1(bases[markerType]);
    ORBriskenAPMarkerImages images;
    images.icon = ORHeatMapAssets::imageNamed(base);
    // Only the large size has band images.
    images.icon5 = markerType == 2 ? ORHeatMapAssets::imageNamed(base + QStringLiteral("_5G")) : images.icon;
    images.icon6 = markerType == 2 ? ORHeatMapAssets::imageNamed(base + QStringLiteral("_6G")) : images.icon;
    // A missing band picture falls back to the plain icon. This has to happen before the selected
    // variants are made, because they frame whatever image is in place here.
    if (images.icon5.isNull())
        images.icon5 = images.icon;
    if (images.icon6.isNull())
        images.icon6 = images.icon;
    images.group = ORHeatMapAssets::imageNamed(base + QStringLiteral("_group"));
    // The selected looks have pictures of their own; a size without one gets a framed copy.
    const auto selected = [](const QString& name, const QImage& plain) {
        const QImage image = ORHeatMapAssets::imageNamed(name + QStringLiteral("_sel"));
        return image.isNull() ? framedCopy(plain) : image;
    };
    images.iconSel = selected(base, images.icon);
    images.icon5Sel = markerType == 2 ? selected(base + QStringLiteral("_5G"), images.icon5) : images.iconSel;
    images.icon6Sel = markerType == 2 ? selected(base + QStringLiteral("_6G"), images.icon6) : images.iconSel;
    images.groupSel = selected(base + QStringLiteral("_group"), images.group);
    cache[markerType] = images;
    // Set even if some pictures failed to load, so a failed lookup is not repeated in later layout
    // passes.
    made[markerType] = true;
    return images;
}

// Band 2 takes the 6G picture, band 1 the 5G one, and any other value the plain icon. The
// reference points into this set, which has to outlive its use.
const QImage& ORBriskenAPMarkerImages::iconFor(quint64 band, bool highlighted) const
{
    if (band == 2)
        return highlighted ? icon6Sel : icon6;
    if (band == 1)
        return highlighted ? icon5Sel : icon5;
    return highlighted ? iconSel : icon;
}

// ---------------------------------------------------------------- pure rules

double ORBriskenAPMarkerLayout::clusterRadiusForMarkerSize(const QSizeF& size)
{
    // The marker's longer side sets the reach, with a lower bound so that tiny or missing icons
    // still cluster.
    return std::max(std::max(size.width(), size.height()) * kClusterSpread, kMinClusterRadius);
}

// Joins each item to the cluster holding its nearest member within the radius, or starts a new
// one. Distance is measured to members, not to the cluster's centre, so chains form: with radius
// 10, items at 0, 8 and 16 make one cluster. Clusters are not merged later, so order matters: 0,
// 16, 8 gives two. distanceScale stretches distances to try out another zoom without moving the
// items.
ORBriskenAPMarkerClusters ORBriskenAPMarkerLayout::clustersForItems(const std::vector<ORBriskenAPMarkerItem>& items,
                                                                    double radius, double distanceScale)
{
    ORBriskenAPMarkerClusters clusters;
    for (const ORBriskenAPMarkerItem& item : items) {
        ORBriskenAPMarkerCluster* winner = nullptr;
        double best = 0;
        for (ORBriskenAPMarkerCluster& cluster : clusters) {
            for (const ORBriskenAPMarkerItem& member : cluster.items) {
                const QPointF delta = item.viewPoint - member.viewPoint;
                const double d = std::hypot(delta.x(), delta.y()) * distanceScale;
                // A distance equal to the radius still joins. The strict comparison leaves a tie
                // with the earlier cluster, so in the order 0, 16, 8 the last item goes to the one
                // at 0.
                if (d <= radius && (!winner || d < best)) {
                    winner = &cluster;
                    best = d;
                }
            }
        }
        if (!winner) {
            clusters.emplace_back();
            // Taken after the list has grown, since growing it may move the clusters already
            // there.
            winner = &clusters.back();
        }
        winner->addItem(item);
    }
    return clusters;
}

// Gives each dragged access point a cluster of its own, so that it does not merge with the markers
// it passes over. Items are matched by key, so radios sharing the dragged one's key travel with it
// even when they are not marked as dragged themselves.
ORBriskenAPMarkerClusters ORBriskenAPMarkerLayout::clustersForItemsSeparatingDragged(
    const std::vector<ORBriskenAPMarkerItem>& items, double radius, bool separate)
{
    QStringList draggedKeys;
    if (separate) {
        for (const ORBriskenAPMarkerItem& item : items) {
            if (item.dragged && !draggedKeys.contains(item.representedKey()))
                draggedKeys.append(item.representedKey());
        }
    }
    if (draggedKeys.isEmpty())
        return clustersForItems(items, radius);
    std::vector<ORBriskenAPMarkerItem> rest;
    // Runs parallel to draggedKeys: the position of a key in that list is the index of its cluster
    // here.
    std::vector<ORBriskenAPMarkerCluster> own(size_t(draggedKeys.size()));
    for (const ORBriskenAPMarkerItem& item : items) {
        const qsizetype at = draggedKeys.indexOf(item.representedKey());
        if (at >= 0)
            own[size_t(at)].addItem(item);
        else
            rest.push_back(item);
    }
    ORBriskenAPMarkerClusters clusters = clustersForItems(rest, radius);
    // Appended last, so the hit tests, which search backwards, meet the dragged clusters first.
    clusters.insert(clusters.end(), own.begin(), own.end());
    return clusters;
}

// Finds the smallest zoom, within a small tolerance, at which the cluster falls apart, by
// re-clustering its items at trial scales. For two access points 20 points apart at scale 1 and a
// radius of 50, they part just above 2.5 and the result is about 2.501. A cluster of one keeps the
// current scale, and one that holds together even at the maximum gives the maximum.
double ORBriskenAPMarkerLayout::targetZoomScaleForBreakingCluster(const ORBriskenAPMarkerCluster& cluster,
                                                                  double currentScale, double maxScale,
                                                                  const QSizeF& markerSize)
{
    if (cluster.representedAPCount() <= 1)
        return currentScale;
    if (currentScale >= maxScale - 0.001)
        return maxScale;
    const double radius = clusterRadiusForMarkerSize(markerSize);
    auto breaks = [&](double scale) {
        // The items' view points belong to currentScale, so distances grow by the ratio of the
        // scales. The lower bound keeps a zero scale from dividing by zero.
        return clustersForItems(cluster.items, radius, scale / std::max(0.001, currentScale)).size() > 1;
    };
    if (!breaks(maxScale))
        return maxScale;
    // Bisection: hi is a scale known to break the cluster, and lo moves up to scales that were
    // tried and did not.
    double lo = currentScale;
    double hi = maxScale;
    // Eighteen halvings narrow a range of 7, such as 1 to 8, to less than 0.0001, well under the
    // margin added below.
    for (int round = 0; round < 18; ++round) {
        const double mid = (lo + hi) / 2;
        if (breaks(mid))
            hi = mid;
        else
            lo = mid;
    }
    // The margin puts the result clearly past the threshold, where rounding could otherwise leave
    // the cluster joined.
    return std::min(maxScale, hi + 0.001);
}

bool ORBriskenAPMarkerLayout::needsHeightNotification(double routerHeight, double zoneHeight)
{
    // One-sided: an access point below the zone height never triggers it, and an excess of exactly
    // the tolerance does not either.
    return routerHeight - zoneHeight > kHeightTolerance;
}

// Heights come in as metres whatever the display unit. A height of 3 m reads as 9.84 ft when
// isMetrics is false.
QString ORBriskenAPMarkerLayout::heightTooltip(double routerHeight, double zoneHeight, bool isMetrics)
{
    auto format = [&](double metres) {
        QString number = QString::asprintf("%.2f", isMetrics ? metres : metres * 3.2808399);
        // asprintf() writes a dot in any locale, so the user's decimal point is put in by hand.
        number.replace(QLatin1Char('.'), QLocale().decimalPoint());
        return number + QLatin1Char(' ') + unitText(isMetrics);
    };
    return localizedString(QStringLiteral("ROUTER_HEIGHT_HINT_TEMPLATE"),
                           localized("ROUTER_HEIGHT_HINT_TEMPLATE", "Zone height: %1, access point: %2.\nAccess point height cannot exceed the zone height. Adjust one of them."))
        .arg(format(zoneHeight), format(routerHeight));
}

// One line for each enabled radio, with the BSSID standing in where the SSID is empty. Equal SSIDs
// are not merged: two enabled radios with the same name give two lines.
QString ORBriskenAPMarkerLayout::ssidTitleForRouters(const QList<BriskenRouterPtr>& routers)
{
    QStringList lines;
    for (const BriskenRouterPtr& router : routers) {
        if (!router || !router->checked())
            continue;
        const QString text = router->ssid().isEmpty() ? router->bssid() : router->ssid();
        if (!text.isEmpty())
            lines.append(text);
    }
    return lines.join(QLatin1Char('\n'));
}

// The lowest priority number wins, then the higher position on the map, then the earlier index.
// Both vectors must have the same length; empty ones give -1.
qsizetype ORBriskenAPMarkerLayout::indexOfTopRect(const std::vector<QRectF>& rects, const std::vector<int>& priorities)
{
    qsizetype best = -1;
    for (size_t i = 0; i < rects.size(); ++i) {
        if (best < 0) {
            best = qsizetype(i);
            continue;
        }
        const size_t b = size_t(best);
        if (priorities[i] < priorities[b] || (priorities[i] == priorities[b] && rects[i].y() < rects[b].y()))
            best = qsizetype(i);
    }
    return best;
}

// Moves the rectangle straight down until it clears those already placed; its x never changes. A
// title from 0 to 14 that meets one from 10 to 24 gets its top at 24.
QRectF ORBriskenAPMarkerLayout::titleRectAvoidingIntersections(QRectF rect, const std::vector<QRectF>& placed)
{
    auto overlaps = [](const QRectF& a, const QRectF& b) {
        const QRectF both = a.intersected(b);
        // Rectangles that merely touch do not count, otherwise a title moved to the bottom edge of
        // another would still overlap it.
        return both.width() > 0 && both.height() > 0;
    };
    // The placed rectangles are not sorted, so a move may run into one tested earlier in the pass.
    // Each can push the title at most once, because it only moves down; that bounds the passes at
    // their number plus one to confirm.
    for (size_t pass = 0; pass < placed.size() + 1; ++pass) {
        bool moved = false;
        for (const QRectF& other : placed) {
            if (overlaps(rect, other)) {
                rect.moveTop(other.y() + other.height());
                moved = true;
            }
        }
        if (!moved)
            break;
    }
    return rect;
}

// Builds the drawable item from a source, or nothing when the source has no BSSID or belongs to
// another floor and lies off the map. Markers of the current floor are kept even outside mapRect.
// The BSSID comparisons set the highlight and drag flags that later decide clustering, opacity and
// z.
std::optional<ORBriskenAPMarkerItem> ORBriskenAPMarkerLayout::makeItem(const ORBriskenAPMarkerSource& source,
                                                                       const ORBriskenAPMarkerSettings& settings,
                                                                       const ORBriskenAPMarkerImages& images, double zoneHeight,
                                                                       const QRectF& mapRect)
{
    if (source.bssid.isEmpty())
        return std::nullopt;
    const QPointF p = source.viewPoint;
    // Points exactly on the map's edge still count as on it.
    if (source.otherFloor && !(p.x() >= mapRect.left() && p.x() <= mapRect.right() && p.y() >= mapRect.top() && p.y() <= mapRect.bottom()))
        return std::nullopt;
    ORBriskenAPMarkerItem item;
    item.bssid = source.bssid;
    item.ssid = source.ssid;
    item.wifiBand = source.wifiBand;
    item.snapshot = source.snapshot;
    item.router = source.router;
    item.accessPointRouters = source.accessPointRouters;
    item.viewPoint = p;
    item.otherFloor = source.otherFloor;
    item.highlighted = !settings.highlightedBSSID.isEmpty() && source.bssid == settings.highlightedBSSID;
    item.dragged = settings.dragging && source.bssid == settings.draggedBSSID;
    item.opacity = source.otherFloor ? kOtherFloorOpacity : 1.0;
    item.icon = images.iconFor(source.wifiBand, item.highlighted);
    // Needs a planned radio, so surveyed networks carry no warning. Other floors are skipped
    // because zoneHeight is the current zone's.
    item.needHeightNotification = !source.otherFloor && source.router && needsHeightNotification(source.router->height(), zoneHeight);
    // Comes after the floor's opacity so that it wins: a dragged marker of another floor gets 0.5,
    // not 0.6.
    if (item.dragged)
        item.opacity = 0.5;
    return item;
}

// ---------------------------------------------------------------- layouts

QFont ORBriskenAPMarkerLayout::ssidFont()
{
    QFont font;
    font.setPointSizeF(11);
    font.setBold(true);
    font.setItalic(true);
    return font;
}

QFont ORBriskenAPMarkerLayout::nameFont()
{
    QFont font;
    font.setPointSizeF(11);
    font.setWeight(QFont::Black);
    return font;
}

QFont ORBriskenAPMarkerLayout::badgeFont()
{
    QFont font;
    font.setPointSizeF(12);
    font.setBold(true);
    return font;
}

QColor ORBriskenAPMarkerLayout::nameColor(bool planning)
{
    return planning ? QColor::fromRgbF(0.8f, 115.0f / 255, 225.5f / 255) : QColor::fromRgbF(0, 148.0f / 255, 146.0f / 255);
}

QSizeF apTitleBlockSize(const QString& name, const QString& ssid)
{
    const QSizeF nameSize = textSize(name, ORBriskenAPMarkerLayout::nameFont());
    const QSizeF ssidSize = textSize(ssid, ORBriskenAPMarkerLayout::ssidFont());
    // The two parts are stacked, so the block is as wide as the wider one.
    return QSizeF(std::max(nameSize.width(), ssidSize.width()), nameSize.height() + ssidSize.height());
}

// Clusters, markers, titles and handles are dropped together, because marker layers refer to
// clusters by index. Pointers handed out by the hit tests are invalid after this.
void ORBriskenAPMarkerLayout::clear()
{
    markers_.clear();
    titles_.clear();
    clusters_.clear();
    directions_.clear();
}

QPointF ORBriskenAPMarkerLayout::directionHandleCentre(const QPointF& centre, double angle)
{
    // The angle is in radians, clockwise from straight up, with y growing downwards. Zero puts the
    // handle above the centre and a quarter turn puts it to the right.
    return centre + QPointF(kDirectionHandleDistance * std::sin(angle), -kDirectionHandleDistance * std::cos(angle));
}

// Replaces the handles alone and leaves markers and titles as they are, so it can be added to
// either kind of layout.
void ORBriskenAPMarkerLayout::layoutDirectionHandles(const std::vector<ORBriskenPlannedAPMarker>& accessPoints,
                                                     const ORBriskenAPMarkerSettings& settings)
{
    directions_.clear();
    for (const ORBriskenPlannedAPMarker& ap : accessPoints) {
        // The first radio stands for the access point: its antenna's aim is the group's.
        const BriskenRouterPtr& first = ap.routers.isEmpty() ? BriskenRouterPtr() : ap.routers.first();
        // Direction type 0 gets no handle, so there is nothing to grab for that access point.
        if (!first || first->directionType() == 0)
            continue;
        ORBriskenAPDirectionHandle handle;
        handle.name = first->name();
        handle.centre = ap.viewPoint;
        handle.handle = directionHandleCentre(ap.viewPoint, first->directionAngle());
        // Any highlighted radio lights up the handle, not just the first one that gives the aim.
        for (const BriskenRouterPtr& radio : ap.routers)
            handle.highlighted = handle.highlighted
                || (!settings.highlightedBSSID.isEmpty() && radio && radio->bssid() == settings.highlightedBSSID);
        directions_.push_back(handle);
    }
}

// Searches backwards, so of two overlapping handles the one painted later is found. The hit area
// is the square around the round handle, corners included.
const ORBriskenAPDirectionHandle* ORBriskenAPMarkerLayout::directionHandleAtPoint(const QPointF& point) const
{
    const double half = kDirectionHandleSide / 2;
    for (auto it = directions_.rbegin(); it != directions_.rend(); ++it) {
        if (std::abs(point.x() - it->handle.x()) <= half && std::abs(point.y() - it->handle.y()) <= half)
            return &*it;
    }
    return nullptr;
}

// Builds the title under one item and queues it unplaced. A surveyed network shows its alias and
// its SSID, or its BSSID where that is empty; a planned one shows its router's name and the SSIDs
// of its enabled radios, as the settings allow. drawnKeys is shared by the whole layout pass, so
// the radios of one access point do not repeat the same planned title.
void ORBriskenAPMarkerLayout::queueTitle(const ORBriskenAPMarkerItem& item, const QSizeF& markerSize,
                                         const ORBriskenAPMarkerSettings& settings, bool planning, QSet<QString>& drawnKeys,
                                         std::vector<ORBriskenAPTitleLayer>& queue) const
{
    ORBriskenAPTitleLayer title;
    title.opacity = item.opacity;
    if (!planning) {
        if (!settings.showTitles)
            return;
        const QString alias = settings.aliases.value(item.bssid);
        const QString text = !item.ssid.isEmpty() ? item.ssid : item.bssid;
        title.name = alias;
        title.ssid = text;
        // Titles with an alias are placed first and so tend to keep their spot, while those
        // without give way.
        title.priority = alias.isEmpty() ? 1 : 0;
    } else {
        const QString name = item.router ? item.router->name() : QString();
        QString ssidTitle;
        if (settings.showTitles)
            ssidTitle = item.accessPointRouters.isEmpty() ? item.ssid : ssidTitleForRouters(item.accessPointRouters);
        // The position is part of the key, so access points with equal names at different places
        // each get a title.
        const QString key = QStringLiteral("%1|%2|%3")
                                .arg(name.isEmpty() ? item.bssid : name)
                                .arg(item.viewPoint.x(), 0, 'f', 3)
                                .arg(item.viewPoint.y(), 0, 'f', 3);
        if ((!settings.showName && !settings.showTitles) || (name.isEmpty() && ssidTitle.isEmpty()) || drawnKeys.contains(key))
            return;
        drawnKeys.insert(key);
        title.name = settings.showName ? name : QString();
        title.ssid = ssidTitle;
        title.priority = !name.isEmpty() && settings.showName ? 0 : 1;
    }
    if (title.name.isEmpty() && title.ssid.isEmpty())
        return;
    const QSizeF size = apTitleBlockSize(title.name, title.ssid);
    const double nudge = item.highlighted ? kHighlightNudge : 0;
    title.frame = QRectF(item.viewPoint.x() - size.width() / 2, item.viewPoint.y() + markerSize.height() / 2 - nudge,
                         size.width(), size.height());
    // The title being worked with goes ahead of the others in placeTitles(), so it stays at its
    // marker and its neighbours move.
    if (item.highlighted || item.dragged) {
        title.priority = -1;
        title.z = kAPMarkerTopZ;
    }
    queue.push_back(title);
}

// Places titles one at a time in order of priority, each below those it would overlap; a placed
// title does not move again. Take two titles of height 14 at the same spot with top 100: priority
// -1 stays at 100 and priority 0 goes to 114.
void ORBriskenAPMarkerLayout::placeTitles(std::vector<ORBriskenAPTitleLayer> queue, double baseZ)
{
    std::vector<QRectF> rects;
    std::vector<int> priorities;
    for (const ORBriskenAPTitleLayer& title : queue) {
        rects.push_back(title.frame);
        priorities.push_back(title.priority);
    }
    std::vector<QRectF> placed;
    while (!queue.empty()) {
        const size_t k = size_t(indexOfTopRect(rects, priorities));
        ORBriskenAPTitleLayer title = queue[k];
        // The three vectors are parallel, so an entry has to leave all of them at the same index.
        queue.erase(queue.begin() + qsizetype(k));
        rects.erase(rects.begin() + qsizetype(k));
        priorities.erase(priorities.begin() + qsizetype(k));
        title.frame = titleRectAvoidingIntersections(title.frame, placed);
        placed.push_back(title.frame);
        title.z = std::max(baseZ, title.z);
        titles_.push_back(title);
    }
}

// Draws one marker for each cluster: a group image for a clustered one, otherwise the
// representative item's own icon. It also writes the marker and badge frames back into the
// clusters, which the hit tests rely on.
void ORBriskenAPMarkerLayout::layoutClustered(const std::vector<ORBriskenAPMarkerItem>& items,
                                              const ORBriskenAPMarkerSettings& settings, double baseZ)
{
    clear();
    const ORBriskenAPMarkerImages images = ORBriskenAPMarkerImages::forMarkerType(settings.markerType);
    // The plain icon sets the radius for all bands, so clustering does not depend on which band's
    // picture is shown.
    const double radius = clusterRadiusForMarkerSize(pointSize(images.icon));
    clusters_ = clustersForItemsSeparatingDragged(items, radius, settings.dragging);
    std::vector<ORBriskenAPTitleLayer> queue;
    QSet<QString> drawnKeys;
    // At the greatest zoom a cluster cannot be opened by zooming further, so its count badge gives
    // way to the members' titles.
    const bool split = settings.currentZoomScale >= settings.maxImageScale - 0.001;
    for (size_t index = 0; index < clusters_.size(); ++index) {
        ORBriskenAPMarkerCluster& cluster = clusters_[index];
        ORBriskenAPMarkerLayer layer;
        layer.cluster = int(index);
        if (cluster.isClustered()) {
            const QImage& image = cluster.containsHighlightedItem ? images.groupSel : images.group;
            const QSizeF iconSize = pointSize(image);
            const bool badge = !split;
            double width = iconSize.width();
            double height = iconSize.height();
            if (badge) {
                layer.badgeText = QStringLiteral("%1 AP").arg(cluster.representedAPCount());
                // With a text width of 30 the badge is 30 + 14 = 44 wide; a text of 15 would give
                // 29 and is raised to 34.
                const double bw = std::ceil(std::max(textSize(layer.badgeText, badgeFont()).width() + kBadgePadding, kBadgeMinWidth));
                width = std::max(bw, iconSize.width());
                height = iconSize.height() + kBadgeHeight + kBadgeGap;
                // Relative to the layer's frame, like imageRect. For a 32 x 32 icon and a badge 44
                // wide, the frame is 44 x 56, the icon starts at x = 6 and the badge at y = 36.
                layer.badgeRect = QRectF((width - bw) / 2, iconSize.height() + kBadgeGap, bw, kBadgeHeight);
            }
            // Centred on the icon's height rather than the full height, so the badge hangs below
            // and the icon stays on the cluster's point.
            layer.frame = QRectF(cluster.viewPoint.x() - width / 2, cluster.viewPoint.y() - iconSize.height() / 2, width, height);
            layer.imageRect = QRectF((width - iconSize.width()) / 2, 0, iconSize.width(), iconSize.height());
            layer.image = image;
            layer.z = cluster.containsHighlightedItem ? kAPMarkerTopZ : baseZ;
            // Faded only when no member belongs to the current floor.
            layer.opacity = cluster.containsCurrentFloorItem ? 1.0 : kOtherFloorOpacity;
            if (split) {
                for (const ORBriskenAPMarkerItem& item : cluster.items)
                    queueTitle(item, pointSize(item.icon), settings, item.router != nullptr, drawnKeys, queue);
            }
        } else {
            // Not null here, since a cluster is created together with its first item.
            const ORBriskenAPMarkerItem* item = cluster.representativeItem();
            const QSizeF iconSize = pointSize(item->icon);
            layer.frame = centredRect(item->viewPoint, iconSize);
            layer.imageRect = QRectF(QPointF(0, 0), iconSize);
            layer.image = item->icon;
            layer.z = item->highlighted || item->dragged ? kAPMarkerTopZ : baseZ;
            layer.opacity = item->opacity;
            if (item->needHeightNotification) {
                // A dot near the icon's top right corner: 10 points in from the right edge and 8
                // wide, which leaves 2 points free.
                layer.warningRect = QRectF(iconSize.width() - 10, 3, kWarningSide, kWarningSide);
                // Set just for markers with a warning, and this is what toolTipAtPoint() looks
                // for.
                layer.tooltipRouter = item->router;
            }
            queueTitle(*item, iconSize, settings, item->router != nullptr, drawnKeys, queue);
        }
        // From here on in canvas coordinates, while the layer's own badge rectangle stays relative
        // to its frame. Without a badge the frame is empty, which isPointInBadge() takes as no
        // hit.
        cluster.markerFrame = layer.frame;
        cluster.badgeFrame = layer.badgeText.isEmpty() ? QRectF() : layer.badgeRect.translated(layer.frame.topLeft());
        markers_.push_back(layer);
    }
    placeTitles(std::move(queue), baseZ);
}

// Draws each planned access point by itself, with its radios combined: one enabled radio gives the
// coloured disc, and one highlighted or dragged radio marks the whole group. No clusters are made,
// so the cluster hit tests find nothing after this layout, while markerAtPoint() still works.
void ORBriskenAPMarkerLayout::layoutPlanning(const std::vector<ORBriskenPlannedAPMarker>& accessPoints,
                                             const ORBriskenAPMarkerSettings& settings, double baseZ)
{
    clear();
    // Rendered once and reused, since the discs depend on nothing but the enabled state.
    static const QImage enabledImage = planningImage(true);
    static const QImage disabledImage = planningImage(false);
    std::vector<ORBriskenAPTitleLayer> queue;
    std::vector<size_t> heldBack;
    for (const ORBriskenPlannedAPMarker& ap : accessPoints) {
        if (ap.routers.isEmpty() || !ap.routers.first())
            continue;
        bool enabled = false;
        bool highlighted = false;
        bool dragged = false;
        for (const BriskenRouterPtr& router : ap.routers) {
            enabled = enabled || router->checked();
            highlighted = highlighted || (!settings.highlightedBSSID.isEmpty() && router->bssid() == settings.highlightedBSSID);
            dragged = dragged || (!settings.draggedBSSID.isEmpty() && router->bssid() == settings.draggedBSSID);
        }
        const QImage& base = enabled ? enabledImage : disabledImage;
        ORBriskenAPMarkerLayer layer;
        layer.image = highlighted ? framedCopy(base) : base;
        const QSizeF size = pointSize(layer.image);
        layer.frame = centredRect(ap.viewPoint, size);
        layer.imageRect = QRectF(QPointF(0, 0), size);
        // Markers further right and down are painted over those up and to the left, and a dragged
        // one over them all if the top z is the largest.
        layer.z = dragged ? kAPMarkerTopZ : baseZ + ap.viewPoint.x() + ap.viewPoint.y();
        layer.opacity = dragged ? 0.5 : 1.0;
        if (highlighted)
            heldBack.push_back(markers_.size());
        markers_.push_back(layer);

        ORBriskenAPTitleLayer title;
        title.planning = true;
        title.name = ap.routers.first()->name();
        title.ssid = settings.showTitles ? ssidTitleForRouters(ap.routers) : QString();
        if (!title.name.isEmpty() || !title.ssid.isEmpty()) {
            const QSizeF block = apTitleBlockSize(title.name, title.ssid);
            const double nudge = highlighted ? kHighlightNudge : 0;
            title.frame = QRectF(ap.viewPoint.x() - block.width() / 2, ap.viewPoint.y() + size.height() / 2 - nudge,
                                 block.width(), block.height());
            title.opacity = layer.opacity;
            title.priority = highlighted || dragged ? -1 : 0;
            // Zero is a placeholder that placeTitles() raises to baseZ.
            title.z = highlighted || dragged ? kAPMarkerTopZ : 0;
            queue.push_back(title);
        }
    }
    // Done before highlighted markers are shifted, so titles stay under the access point's true
    // position.
    placeTitles(std::move(queue), baseZ);
    // A highlighted marker that nearly covers another is drawn just beside it, so both show.
    for (size_t index : heldBack) {
        ORBriskenAPMarkerLayer& layer = markers_[index];
        layer.z = kAPMarkerTopZ;
        // Only a dragged marker differs from full opacity here; it has to stay under the pointer
        // and is not shifted.
        if (layer.opacity != 1.0)
            continue;
        for (size_t other = 0; other < markers_.size(); ++other) {
            if (other == index || markers_[other].opacity != 1.0)
                continue;
            const QPointF delta = markers_[other].frame.center() - layer.frame.center();
            if (std::hypot(delta.x(), delta.y()) < 5) {
                // Placed relative to the other marker, not to its own spot: with the other centred
                // at (100, 100) it goes to (98, 102). The loop stops at the first marker closer
                // than 5 points.
                layer.frame = markers_[other].frame.translated(-2, 2);
                break;
            }
        }
    }
}

// ---------------------------------------------------------------- hit tests

const ORBriskenAPMarkerCluster* ORBriskenAPMarkerLayout::clusterAtPoint(const QPointF& point) const
{
    // Backwards through the layout order, so among overlapping clusters of equal z the one painted
    // last is found.
    for (auto it = clusters_.rbegin(); it != clusters_.rend(); ++it) {
        if (!it->markerFrame.isEmpty() && it->markerFrame.contains(point))
            return &*it;
    }
    return nullptr;
}

const ORBriskenAPMarkerLayer* ORBriskenAPMarkerLayout::markerAtPoint(const QPointF& point) const
{
    for (auto it = markers_.rbegin(); it != markers_.rend(); ++it) {
        if (it->frame.contains(point))
            return &*it;
    }
    return nullptr;
}

bool ORBriskenAPMarkerLayout::isPointInBadge(const ORBriskenAPMarkerCluster& cluster, const QPointF& point) const
{
    return !cluster.markerFrame.isEmpty() && !cluster.badgeFrame.isEmpty() && cluster.badgeFrame.contains(point);
}

// The cluster is settled first and its badge tested second, so a badge lying under a later
// cluster's frame is not reported.
const ORBriskenAPMarkerCluster* ORBriskenAPMarkerLayout::badgeClusterAtPoint(const QPointF& point) const
{
    const ORBriskenAPMarkerCluster* cluster = clusterAtPoint(point);
    return cluster && isPointInBadge(*cluster, point) ? cluster : nullptr;
}

// Answers for a point on the badge, not on the group's icon. The result holds a pointer into the
// current layout and must be used before the next one.
std::optional<ORBriskenAPMarkerLayout::ClusterZoom> ORBriskenAPMarkerLayout::zoomToBreakClusterAtPoint(
    const QPointF& point, double currentScale, double maxScale, const QSizeF& markerSize) const
{
    const ORBriskenAPMarkerCluster* cluster = badgeClusterAtPoint(point);
    if (!cluster || !cluster->isClustered())
        return std::nullopt;
    return ClusterZoom {cluster, targetZoomScaleForBreakingCluster(*cluster, currentScale, maxScale, markerSize)};
}

// Looks through all members of the cluster under the point, so a network hidden behind a group
// image counts as represented. The snapshot is compared by address and not read.
bool ORBriskenAPMarkerLayout::isAPMarkerRepresentedAtPoint(const void* snapshot, const QString& bssid, const QPointF& point) const
{
    if (!snapshot || bssid.isEmpty())
        return false;
    const ORBriskenAPMarkerCluster* cluster = clusterAtPoint(point);
    if (!cluster)
        return false;
    return std::any_of(cluster->items.begin(), cluster->items.end(), [&](const ORBriskenAPMarkerItem& item) {
        return item.snapshot == snapshot && item.bssid == bssid;
    });
}

QString ORBriskenAPMarkerLayout::toolTipAtPoint(const QPointF& point, double zoneHeight, bool isMetrics) const
{
    for (auto it = markers_.rbegin(); it != markers_.rend(); ++it) {
        // Markers without a warning are passed over, so one lying on top does not hide the tooltip
        // of a marker below it.
        if (it->tooltipRouter && it->frame.contains(point))
            return heightTooltip(it->tooltipRouter->height(), zoneHeight, isMetrics);
    }
    return QString();
}

// ---------------------------------------------------------------- painting

namespace {

// A line of a title: the outline stroked under the fill.
void paintOutlinedText(QPainter& painter, const QPainterPath& path, const QColor& colour, const QColor& outline)
{
    // The pen is centred on the glyph's edge: one point shows outside, and the fill drawn next
    // covers the inner half.
    painter.setPen(QPen(outline, 2));
    painter.setBrush(Qt::NoBrush);
    painter.drawPath(path);
    painter.setPen(Qt::NoPen);
    painter.setBrush(colour);
    painter.drawPath(path);
}

// Stroking the outlines of the titles' glyphs costs several milliseconds a title, and a drag
// repaints every title each frame: each line is painted once into a stamp at the device's
// resolution and laid down from there, on whole device pixels. The stamps are shared by every
// canvas and thread (exports paint markers away from the GUI thread, and a canvas's first paint
// has its new ones made on a worker); the key holds the style, so a changed style makes new ones.
struct TitleStamp {
    QImage image;
    QPointF offset; // from the base line's start to the stamp's corner, in points
};

// The mutex guards the hash, not the stamps. Those are constant and shared by pointer, so a thread
// can go on painting one after the hash has dropped it.
struct TitleStamps {
    QMutex mutex;
    QHash<QString, std::shared_ptr<const TitleStamp>> stamps;
};

TitleStamps& titleStamps()
{
    static TitleStamps shared;
    return shared;
}

QString titleStampKey(const QString& line, const QFont& font, const QColor& colour, const QColor& outline, double ratio)
{
    // The line is filled in last, so that a network name containing something like %2 is not taken
    // for a place marker by a later arg(). The ratio is part of the key because screens of
    // different density need different images.
    return QStringLiteral("%1|%2|%3|%4|%5").arg(font.key()).arg(colour.rgba()).arg(outline.rgba()).arg(ratio).arg(line);
}

std::shared_ptr<const TitleStamp> findTitleStamp(const QString& key)
{
    TitleStamps& shared = titleStamps();
    QMutexLocker lock(&shared.mutex);
    return shared.stamps.value(key);
}

std::shared_ptr<const TitleStamp> keepTitleStamp(const QString& key, std::shared_ptr<const TitleStamp> stamp)
{
    TitleStamps& shared = titleStamps();
    QMutexLocker lock(&shared.mutex);
    // Two threads may have made the same stamp: the first kept is the one shown.
    if (auto kept = shared.stamps.value(key))
        return kept;
    // A plain bound on memory: past 512 entries the whole cache is emptied and refills as titles
    // are painted.
    if (shared.stamps.size() > 512)
        shared.stamps.clear();
    shared.stamps.insert(key, stamp);
    return stamp;
}

std::shared_ptr<const TitleStamp> makeTitleStamp(const QString& line, const QFont& font, const QColor& colour,
                                                 const QColor& outline, double ratio)
{
    QPainterPath path;
    path.addText(QPointF(0, 0), font, line);
    // The outline's pen reaches one point beyond the glyphs; one more for the antialiasing.
    const QRectF box = path.boundingRect().adjusted(-2, -2, 2, 2);
    // Rounded to whole pixels with one to spare: a box of 40.3 x 18 points at ratio 2 gives 81 x
    // 36 and then 82 x 37. The lower bound keeps the image valid for a line without visible
    // glyphs.
    const QSize size = (box.size() * ratio).toSize().expandedTo(QSize(1, 1)) + QSize(1, 1);
    auto stamp = std::make_shared<TitleStamp>(TitleStamp { QImage(size, QImage::Format_ARGB32_Premultiplied), box.topLeft() });
    stamp->image.fill(Qt::transparent);
    // Set before the painter is opened, so that drawing below is in points.
    stamp->image.setDevicePixelRatio(ratio);
    QPainter inner(&stamp->image);
    inner.setRenderHints(QPainter::Antialiasing | QPainter::TextAntialiasing);
    // The path starts at the base line's origin and reaches above it; this moves the box's corner
    // to the image's corner. The same corner is kept as the stamp's offset and added back when
    // painting.
    inner.translate(-box.topLeft());
    paintOutlinedText(inner, path, colour, outline);
    inner.end();
    return stamp;
}

// False where the painter turns or stretches (the stamp would blur), which paints the path as it
// is. With `missing`, a stamp not made yet is asked for there and the line left out (true).
bool paintTitleStamp(QPainter& painter, QPointF base, const QString& line, const QFont& font, const QColor& colour,
                     const QColor& outline, std::vector<ORBriskenAPTitleStampRequest>* missing)
{
    const QTransform world = painter.worldTransform();
    if (world.type() > QTransform::TxTranslate || line.isEmpty())
        return false;
    const double ratio = painter.device() ? painter.device()->devicePixelRatioF() : 1.0;
    const QString key = titleStampKey(line, font, colour, outline, ratio);
    std::shared_ptr<const TitleStamp> stamp = findTitleStamp(key);
    if (!stamp) {
        if (missing) {
            // A line shown twice may be asked for twice; makeAPTitleStamps() looks again before
            // making each one.
            missing->push_back({ key, line, font, colour, outline, ratio });
            return true;
        }
        stamp = keepTitleStamp(key, makeTitleStamp(line, font, colour, outline, ratio));
    }
    // On whole device pixels, so the stamp is copied rather than resampled.
    const QPointF device = world.map(base + stamp->offset) * ratio;
    // Rounding happens in device pixels and is then mapped back: at ratio 2, a corner at 10.3
    // points is pixel 20.6, becomes 21 and is drawn at 10.5.
    const QPointF corner = world.inverted().map(QPointF(std::round(device.x()), std::round(device.y())) / ratio);
    painter.drawImage(corner, stamp->image);
    return true;
}

} // namespace

// Can run on a worker. The lock is taken for the lookup and for storing but not while a stamp is
// rendered, so painting threads do not wait for it.
void makeAPTitleStamps(const std::vector<ORBriskenAPTitleStampRequest>& requests)
{
    for (const ORBriskenAPTitleStampRequest& request : requests)
        if (!findTitleStamp(request.key))
            keepTitleStamp(request.key, makeTitleStamp(request.line, request.font, request.colour, request.outline, request.ratio));
}

void forgetAPTitleStamps()
{
    TitleStamps& shared = titleStamps();
    QMutexLocker lock(&shared.mutex);
    shared.stamps.clear();
}

// Draws the aims, then the markers by z, then the titles in the order they were placed. With
// missingStamps given, title lines not cached yet are left out and listed there, so the caller has
// to make them and paint again to show them; without it they are made on the spot.
void ORBriskenAPMarkerLayout::paint(QPainter& painter, std::vector<ORBriskenAPTitleStampRequest>* missingStamps) const
{
    painter.save();
    painter.setRenderHint(QPainter::Antialiasing);
    // The aims first, so that the markers sit on their lines.
    const QColor aim(10, 132, 255);
    for (const ORBriskenAPDirectionHandle& direction : directions_) {
        painter.setOpacity(1.0);
        QPen line(aim, direction.highlighted ? 2.5 : 1.6);
        line.setCapStyle(Qt::RoundCap);
        painter.setPen(line);
        painter.drawLine(direction.centre, direction.handle);
        painter.setPen(QPen(Qt::white, 1.5));
        painter.setBrush(aim);
        const double side = kDirectionHandleSide;
        painter.drawEllipse(QRectF(direction.handle.x() - side / 2, direction.handle.y() - side / 2, side, side));
    }
    painter.setBrush(Qt::NoBrush);
    std::vector<const ORBriskenAPMarkerLayer*> order;
    for (const ORBriskenAPMarkerLayer& layer : markers_)
        order.push_back(&layer);
    // Sorts pointers, so markers_ keeps the order that the hit tests use. Being stable, it leaves
    // layers of equal z in layout order.
    std::stable_sort(order.begin(), order.end(), [](auto* a, auto* b) { return a->z < b->z; });
    for (const ORBriskenAPMarkerLayer* layer : order) {
        painter.setOpacity(layer->opacity);
        const QPointF origin = layer->frame.topLeft();
        if (!layer->image.isNull())
            painter.drawImage(layer->imageRect.translated(origin), layer->image);
        if (!layer->badgeText.isEmpty()) {
            const QRectF badge = layer->badgeRect.translated(origin);
            painter.setPen(QPen(QColor(0, 0, 0, 31), 1));
            painter.setBrush(QColor(0, 191, 165));
            painter.drawRoundedRect(badge, 10, 10);
            painter.setPen(Qt::white);
            painter.setFont(badgeFont());
            painter.drawText(badge, Qt::AlignCenter, layer->badgeText);
        }
        if (!layer->warningRect.isEmpty()) {
            const QColor fill = ORHeatMapAssets::colorNamed(QStringLiteral("apMarkerNotificationMarkerColor"));
            const QColor border = ORHeatMapAssets::colorNamed(QStringLiteral("apMarkerNotificationMarkerBorderColor"));
            // A colour the assets do not have falls back to a fixed one, for the border and the
            // fill alike.
            painter.setPen(QPen(border.isValid() ? border : QColor(Qt::white), 1));
            painter.setBrush(fill.isValid() ? fill : QColor(255, 149, 0));
            painter.drawEllipse(layer->warningRect.translated(origin));
        }
    }
    for (const ORBriskenAPTitleLayer& title : titles_) {
        painter.setOpacity(title.opacity);
        // Shared by both drawLines() calls below: the name's lines move it down, and the SSID
        // lines carry on from there.
        double y = title.frame.top();
        auto drawLines = [&](const QString& text, const QFont& font, const QColor& colour, const QColor& outline) {
            if (text.isEmpty())
                return;
            const QFontMetricsF metrics(font);
            for (const QString& line : text.split(QLatin1Char('\n'))) {
                const double width = metrics.horizontalAdvance(line);
                // Each line is centred by its own width, and the ascent takes y from the line's
                // top to the base line that text is drawn from.
                const QPointF base(title.frame.center().x() - width / 2, y + metrics.ascent());
                if (!paintTitleStamp(painter, base, line, font, colour, outline, missingStamps)) {
                    QPainterPath path;
                    path.addText(base, font, line);
                    paintOutlinedText(painter, path, colour, outline);
                }
                y += metrics.height();
            }
        };
        drawLines(title.name, nameFont(), nameColor(title.planning), QColor(255, 255, 255));
        drawLines(title.ssid, ssidFont(), QColor(Qt::white), QColor(0, 0, 0, 200));
    }
    painter.restore();
}
