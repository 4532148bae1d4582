#include "ORBriskenZoneView.h"

#include "geometry/BezierPathQuartzUtilities.h"
#include "geometry/BriskenMapToPixel.h"
#include "platform/BriskenDefaults.h"
#include "utilities/BriskenFormatting.h"
#include "utilities/BriskenVisualization.h"

#include <QFontMetricsF>
#include <QKeyEvent>
#include <QMouseEvent>
#include <QPainter>
#include <QRegion>
#include <QSet>

#include <cmath>

namespace {
QPainterPath diamond(const QPointF& c, double size)
{
    QPainterPath path;
    path.moveTo(c.x() - 5 * size, c.y());
    path.lineTo(c.x(), c.y() + 5 * size);
    path.lineTo(c.x() + 5 * size, c.y());
    path.lineTo(c.x(), c.y() - 5 * size);
    path.closeSubpath();
    return path;
}

} // namespace

ORBriskenZoneView::ORBriskenZoneView(QWidget* parent)
    : BriskenZoomMapView(parent)
{
    auto& defaults = BriskenDefaults::standard();
    showMap_ = defaults.boolForKey(QStringLiteral("isDrawBgMap"), true);
    showWalls_ = defaults.boolForKey(QStringLiteral("isDrawWalls"), true);
    noSnapModifier_ = defaults.stringForKey(QStringLiteral("wallNoSnapModifier")) == QLatin1String("Meta") ? Qt::MetaModifier
                                                                                                          : Qt::AltModifier;
    editor_.onChanged = [this] { viewport()->update(); };
}

ORBriskenZoneView::~ORBriskenZoneView()
{
    editor_.onChanged = nullptr;
}

QColor ORBriskenZoneView::wallSelectColor()
{
    return QColor(0x1F, 0x7A, 0xE0);
}

void ORBriskenZoneView::setActiveZone(std::shared_ptr<BriskenSurveyZone> zone)
{
    editor_.setActiveZone(zone);
    setMapImage(zone ? zone->mapImage() : nullptr);
    setPixelsPerMeter(editor_.geometry.pixelsPerMeter);
    syncGeometry();
    editor_.resetWallShapes();
    zoomShowAll();
}

void ORBriskenZoneView::setIsShowWalls(bool show)
{
    showWalls_ = show;
    BriskenDefaults::standard().setValue(QStringLiteral("isDrawWalls"), show);
    viewport()->update();
}

void ORBriskenZoneView::setIsShowMap(bool show)
{
    showMap_ = show;
    BriskenDefaults::standard().setValue(QStringLiteral("isDrawBgMap"), show);
    viewport()->update();
}

void ORBriskenZoneView::setNoSnapModifier(Qt::KeyboardModifier modifier)
{
    noSnapModifier_ = modifier == Qt::MetaModifier ? Qt::MetaModifier : Qt::AltModifier;
    BriskenDefaults::standard().setValue(QStringLiteral("wallNoSnapModifier"),
                                         noSnapModifier_ == Qt::MetaModifier ? QStringLiteral("Meta") : QStringLiteral("Alt"));
}

void ORBriskenZoneView::syncGeometry()
{
    // Walls are stored in metres at the zone's scale: a recalibration (or a scale typed in Get
    // Info) must reach the editor at once, or walls drawn next land at the old scale.
    const auto zone = editor_.activeZone();
    const double ppm =
        zone && zone->scale() > 0 ? zone->mapToPixel().pixelsPerMetre() : editor_.geometry.pixelsPerMeter;
    editor_.geometry = mapGeometry();
    editor_.geometry.pixelsPerMeter = ppm;
}

void ORBriskenZoneView::mapLayoutChanged()
{
    syncGeometry();
}

QTransform ORBriskenZoneView::dataToView() const
{
    const QRectF map = mapRect();
    const double scale = editor_.geometry.pixelsPerMeter * zoomScale();
    return QTransform(scale, 0, 0, scale, map.x(), map.y());
}

void ORBriskenZoneView::rebuildOutlines()
{
    // Outlines are kept less the whole view units the map stands off the canvas's corner, and
    // drawn with the painter moved by them: a map that moves by whole units (a bar shown above
    // the canvas centres it anew) keeps its outlines. Rounding a corner to whole units gives
    // the same result before or after such a move.
    const QTransform placed = dataToView();
    const QPointF shift(std::floor(placed.dx()), std::floor(placed.dy()));
    QTransform transform(placed.m11(), placed.m12(), placed.m21(), placed.m22(), placed.dx() - shift.x(), placed.dy() - shift.y());
    // The same fraction of a unit computed at another whole offset may differ in its last bits.
    constexpr double kSameOffset = 1e-9;
    if (transform.m11() == outlinesTransform_.m11() && transform.m12() == outlinesTransform_.m12()
        && transform.m21() == outlinesTransform_.m21() && transform.m22() == outlinesTransform_.m22()
        && std::abs(transform.dx() - outlinesTransform_.dx()) < kSameOffset
        && std::abs(transform.dy() - outlinesTransform_.dy()) < kSameOffset)
        transform = outlinesTransform_;
    outlinesShift_ = shift;
    // The preview walls follow the pending joins, splits and removals as well as the walls.
    size_t preview = qHashMulti(0, editor_.currentEditedWall().get(), editor_.currentEditedWallPoint.get(),
                                editor_.joinWallPoint.get(), editor_.joinWallPointSecond.get(), editor_.wallSplitStart.get(),
                                editor_.wallSplitEnd.get());
    for (const auto& wall : editor_.wallsToSplit)
        preview = qHashMulti(preview, wall.get());
    for (const auto& point : editor_.pointsToSplit)
        preview = qHashMulti(preview, point.get());
    for (const auto& point : editor_.proposedJoinPoints)
        preview = qHashMulti(preview, point.get());
    for (const auto* wall : editor_.wallsToRemove)
        preview ^= qHash(wall);
    // The zone's list is compared too: an undo or a load replaces the walls wholesale.
    const auto zoneWalls = editor_.walls();
    // Walls are shared with the other canvases of the zone (the zone editor's, the workspace's):
    // what another editor changed shows only in the walls' shape serials.
    const quint64 shapeChanges = BriskenWall::shapeChangeCount();
    if (outlinesGeneration_ == editor_.wallsGeneration() && transform == outlinesTransform_ && preview == outlinesPreview_
        && zoneWalls == outlinesZoneWalls_ && shapeChanges == outlinesShapeChanges_)
        return;
    const bool sameWalls = zoneWalls == outlinesZoneWalls_;
    const bool othersChanged = shapeChanges != outlinesShapeChanges_;
    outlinesZoneWalls_ = zoneWalls;
    const bool sameTransform = transform == outlinesTransform_;
    outlinesGeneration_ = editor_.wallsGeneration();
    outlinesTransform_ = transform;
    outlinesPreview_ = preview;
    outlinesShapeChanges_ = shapeChanges;
    // Outlines of zone walls are kept until the wall changes or the zoom does; preview copies
    // are made each time (there are few of them).
    auto changed = editor_.takeChangedWalls();
    if (!sameTransform || !changed) {
        outlineCache_.clear();
        ++outlineBuilds_;
    } else {
        if (othersChanged) {
            for (const auto& kept : std::as_const(outlineCache_)) {
                const quint64 serial = kept->wall->shapeSerial();
                if (kept->shapeSerial == serial)
                    continue;
                // Computed afresh to the same shape: the outline stands.
                if (kept->look && kept->look == lookOf(*kept->wall))
                    kept->shapeSerial = serial;
                else
                    changed->insert(kept->wall.get());
            }
        }
        for (const auto* wall : *changed)
            outlineCache_.remove(wall);
    }
    QList<BriskenWallPtr> sources;
    QList<BriskenWallPtr> walls = editor_.previewWallsForProposedJoins(&sources);
    const bool previewed = !walls.isEmpty();
    if (!previewed) {
        walls = zoneWalls;
        sources = walls;
        // Joints a preview made at points its copies share with zone walls were made with the
        // copies (and without the walls it hid): they are made again with the zone's own walls.
        const bool restore = !previewJoints_.isEmpty();
        for (const auto& point : std::as_const(previewJoints_))
            point->setJoinCalculated(false);
        previewJoints_.clear();
        // The same walls as last time without a preview: only the changed entries are remade,
        // in place (their joints were made with the change).
        if (!restore && sameTransform && sameWalls && changed && drawnIsZone_ && size_t(walls.size()) == drawn_.size()) {
            for (const auto* wall : *changed) {
                const auto at = drawnIndex_.constFind(wall);
                if (at == drawnIndex_.constEnd())
                    continue;
                auto& d = drawn_[*at];
                d = std::make_shared<DrawnWall>(drawnWall(d->wall, d->wall, transform));
                outlineCache_.insert(wall, d);
            }
            return;
        }
    }
    drawnIsZone_ = !previewed;
    // Joints of the points whose joints are not current. The walls meeting at them are listed in
    // one pass; a drag step leaves a few such points in a plan of thousands of walls.
    std::vector<std::pair<BriskenWallPointPtr, BriskenWallPointPtr>> wallEnds;
    wallEnds.reserve(size_t(walls.size()));
    QSet<const BriskenWallPoint*> unjoined;
    for (const auto& wall : walls) {
        wallEnds.push_back(wall->ends());
        for (const auto* point : {wallEnds.back().first.get(), wallEnds.back().second.get()})
            if (!point->joinCalculated())
                unjoined.insert(point);
    }
    if (!unjoined.isEmpty()) {
        QHash<const BriskenWallPoint*, QList<BriskenWallPtr>> atPoint;
        const auto listMeetings = [&](const auto& listed) {
            for (qsizetype i = 0; i < walls.size(); ++i)
                for (const auto* point : {wallEnds[size_t(i)].first.get(), wallEnds[size_t(i)].second.get()})
                    if (listed(point))
                        atPoint[point].append(walls[i]);
        };
        listMeetings([&](const BriskenWallPoint* point) { return unjoined.contains(point); });
        for (qsizetype i = 0; i < walls.size(); ++i) {
            for (const auto& point : {wallEnds[size_t(i)].first, wallEnds[size_t(i)].second}) {
                if (point->joinCalculated())
                    continue;
                // A joint that computes a wall's shape anew undoes the joint at its far end: that
                // point is listed when it comes.
                if (!atPoint.contains(point.get()))
                    listMeetings([&](const BriskenWallPoint* p) { return p == point.get(); });
                const auto meeting = atPoint.value(point.get());
                BriskenWall::joinWallsAtPoint(meeting, point);
                if (previewed)
                    previewJoints_.insert(point.get(), point);
                for (const auto& w : meeting)
                    outlineCache_.remove(w.get());
            }
        }
    }
    drawn_.clear();
    drawn_.reserve(size_t(walls.size()));
    for (qsizetype i = 0; i < walls.size(); ++i) {
        const auto& wall = walls[i];
        const auto& source = sources.value(i, wall);
        if (wall != source) {
            drawn_.push_back(std::make_shared<DrawnWall>(drawnWall(wall, source, transform)));
            continue;
        }
        auto cached = outlineCache_.constFind(wall.get());
        if (cached == outlineCache_.constEnd() || (*cached)->wall != wall || (*cached)->shapeSerial != wall->shapeSerial())
            cached = outlineCache_.insert(wall.get(), std::make_shared<DrawnWall>(drawnWall(wall, wall, transform)));
        drawn_.push_back(*cached);
    }
    drawnIndex_.clear();
    if (drawnIsZone_) {
        drawnIndex_.reserve(qsizetype(drawn_.size()));
        for (size_t i = 0; i < drawn_.size(); ++i)
            drawnIndex_.insert(drawn_[i]->wall.get(), i);
    }
    // Outlines of walls that left the zone are let go.
    if (outlineCache_.size() > 2 * walls.size() + 64) {
        QHash<const BriskenWall*, std::shared_ptr<DrawnWall>> kept;
        for (const auto& d : drawn_)
            if (d->wall == d->source)
                kept.insert(d->wall.get(), d);
        outlineCache_.swap(kept);
    }
}

ORBriskenZoneView::DrawnWall ORBriskenZoneView::drawnWall(const BriskenWallPtr& wall, const BriskenWallPtr& source,
                                                         const QTransform& transform) const
{
    const double viewScale = editor_.geometry.pixelsPerMeter * zoomScale();
    ++wallOutlinesMade_;
    DrawnWall d;
    d.serial = ++outlineSerial_;
    d.wall = wall;
    d.source = source;
    d.type = wall->type();
    d.color = colorFromString(wall->color());
    d.body = BezierPathQuartzUtilities::roundedPath(transform.map(wall->contourShape()));
    if (d.type == BriskenWall::TypeWall)
        d.stroke = BezierPathQuartzUtilities::roundedPath(transform.map(wall->strokeShape()));
    if (d.type == BriskenWall::TypeRack) {
        if (auto hatch = wall->strokeWithScale(viewScale))
            d.hatch = transform.map(*hatch);
    } else if (auto decoration = wall->decorationShape()) {
        d.decoration = transform.map(*decoration);
    }
    d.centre = transform.map(wall->centerLine());
    d.start = transform.map(wall->start()->location());
    d.end = transform.map(wall->end()->location());
    d.bounds = d.body.boundingRect().united(d.decoration.boundingRect()).adjusted(-2, -2, 2, 2);
    // Read last: building the paths above may compute the shape.
    d.shapeSerial = wall->shapeSerial();
    d.look = lookOf(*wall);
    return d;
}

std::optional<ORBriskenZoneView::WallLook> ORBriskenZoneView::lookOf(const BriskenWall& wall)
{
    const auto start = wall.start(), end = wall.end();
    // A shape not computed, or joints not made, is no look to keep an outline by.
    if (!wall.shapeCalculated() || !start || !end || !start->joinCalculated() || !end->joinCalculated())
        return std::nullopt;
    return WallLook {start->location(), end->location(), wall.startUp(), wall.startDown(), wall.endUp(), wall.endDown(),
                     wall.startUpAdd(), wall.startDownAdd(), wall.endUpAdd(), wall.endDownAdd(), wall.startWidth(),
                     wall.endWidth(), wall.curveAngle(), wall.type(), wall.openDirection(), wall.color()};
}

QRectF ORBriskenZoneView::drawnBounds(const BriskenWallPtr& wall) const
{
    for (const DrawnWall& d : drawnWalls())
        if (d.wall == wall)
            return d.bounds.translated(outlinesShift_);
    return QRectF();
}

BriskenWallPtr ORBriskenZoneView::wallAtViewPoint(const QPointF& viewPoint) const
{
    const QPointF data = BriskenMapToPixel::fromPixelsPerMetre(editor_.geometry.pixelsPerMeter)
                             .pixelsToMetres(mapGeometry().planPointFromViewPoint(viewPoint));
    const auto walls = editor_.walls();
    for (auto it = walls.rbegin(); it != walls.rend(); ++it)
        if ((*it)->contourContainsPoint(data))
            return *it;
    return nullptr;
}

void ORBriskenZoneView::hoverAtViewportPoint(const QPointF& viewportPoint)
{
    syncGeometry();
    const QPointF view = viewPointFromViewport(viewportPoint);
    const auto wall = wallAtViewPoint(view);
    BriskenWallPointPtr end;
    if (wall) {
        for (const auto& point : {wall->start(), wall->end()}) {
            const QPointF v = editor_.geometry.viewPointFromDataPoint(point->location());
            if (std::abs(v.x() - view.x()) <= 5 && std::abs(v.y() - view.y()) <= 5)
                end = point;
        }
    }
    if (wall != editor_.hoveredWall || end != editor_.hoveredWallPoint) {
        editor_.hoveredWall = wall;
        editor_.hoveredWallPoint = end;
        viewport()->update();
    }
}

void ORBriskenZoneView::keyPressEvent(QKeyEvent* event)
{
    if (event->key() == Qt::Key_Shift && !chainHeld_) {
        chainHeld_ = true;
        viewport()->update();
    }
    BriskenZoomMapView::keyPressEvent(event);
}

void ORBriskenZoneView::keyReleaseEvent(QKeyEvent* event)
{
    if (event->key() == Qt::Key_Shift && chainHeld_) {
        chainHeld_ = false;
        viewport()->update();
    }
    BriskenZoomMapView::keyReleaseEvent(event);
}

void ORBriskenZoneView::mouseMoveEvent(QMouseEvent* event)
{
    const bool chain = event->modifiers() & Qt::ShiftModifier;
    if (chain != chainHeld_) {
        chainHeld_ = chain;
        viewport()->update();
    }
    if (editor_.wallInstrument() == BriskenWallEditor::InstrumentSelect && !(event->buttons() & Qt::LeftButton))
        hoverAtViewportPoint(event->position());
    BriskenZoomMapView::mouseMoveEvent(event);
}

void ORBriskenZoneView::paintContent(QPainter& painter, const QRectF& exposed)
{
    paintWalls(painter, exposed, true);
}

void ORBriskenZoneView::paintWalls(QPainter& painter)
{
    paintWalls(painter, QRectF(QPointF(0, 0), mapGeometry().documentSize()));
}

bool ORBriskenZoneView::isFaded(const DrawnWall& d) const
{
    return editor_.wallsToSplit.contains(d.source) || editor_.wallsToRemove.contains(d.source.get());
}

void ORBriskenZoneView::paintWallBody(QPainter& painter, const DrawnWall& d) const
{
    const bool faded = isFaded(d);
    const QColor stroke = withAlpha(d.color, faded ? 0.5 : 0.75);
    const QColor fill = withAlpha(d.color, faded ? 0.05 : 0.25);
    QPen pen(stroke, 1, Qt::SolidLine, Qt::FlatCap, Qt::RoundJoin);
    switch (d.type) {
    case BriskenWall::TypeDoor:
    case BriskenWall::TypeWindow:
        painter.setPen(pen);
        painter.setBrush(Qt::NoBrush);
        break;
    case BriskenWall::TypeRack:
        painter.setPen(pen);
        painter.setBrush(fill);
        break;
    default:
        painter.setPen(Qt::NoPen);
        painter.setBrush(fill);
    }
    painter.drawPath(d.body);
    if (!d.stroke.isEmpty()) {
        painter.setPen(pen);
        painter.setBrush(Qt::NoBrush);
        painter.drawPath(d.stroke);
    }
    if (!d.decoration.isEmpty()) {
        painter.setRenderHint(QPainter::Antialiasing);
        painter.setPen(pen);
        painter.setBrush(Qt::NoBrush);
        painter.drawPath(d.decoration);
        painter.setRenderHint(QPainter::Antialiasing, false);
    }
    if (!d.hatch.isEmpty()) {
        painter.save();
        painter.setClipPath(d.body, Qt::IntersectClip);
        painter.setPen(QPen(stroke, 0.3));
        painter.setBrush(Qt::NoBrush);
        painter.drawPath(d.hatch);
        painter.restore();
    }
}

void ORBriskenZoneView::paintBackground(QPainter& painter, const QRectF& exposed)
{
    bodiesInLayer_ = false;
    if (showWalls_ && activeZone() && mapImage()) {
        syncGeometry();
        rebuildOutlines();
        bodiesInLayer_ = updateWallLayer(painter);
    }
    if (!bodiesInLayer_) {
        BriskenZoomMapView::paintBackground(painter, exposed);
        return;
    }
    painter.save();
    painter.resetTransform();
    wallLayer_.setDevicePixelRatio(viewport()->devicePixelRatioF());
    painter.drawImage(QPointF(0, 0), wallLayer_);
    painter.restore();
}

void ORBriskenZoneView::forgetMapTiles()
{
    BriskenZoomMapView::forgetMapTiles();
    wallLayerKey_.reset();
    lastPaintKey_.reset();
    wallLayerEntries_.clear();
    wallLayer_ = QImage();
}

bool ORBriskenZoneView::updateWallLayer(const QPainter& painter)
{
    const qreal ratio = viewport()->devicePixelRatioF();
    const WallLayerKey key {painter.worldTransform(),
                            viewport()->size(),
                            ratio,
                            mapRect(),
                            mapImage().get(),
                            drawsMapImage(),
                            mapBackgroundColor().rgba(),
                            palette().color(QPalette::Mid).rgba()};
    const bool still = lastPaintKey_ == key;
    lastPaintKey_ = key;
    // A map with tiles still on the way shows white in their place; it is not kept.
    if (!still || key.size.isEmpty() || !key.world.isInvertible() || areMapTilesAway()) {
        wallLayerKey_.reset();
        wallLayerEntries_.clear();
        wallLayer_ = QImage();
        return false;
    }
    // Layer pixels from view coordinates.
    const QTransform toLayer = key.world * QTransform::fromScale(ratio, ratio);
    const QRectF visible = key.world.inverted().mapRect(QRectF(QPointF(0, 0), QSizeF(key.size)));
    const QRect layerRect(QPoint(0, 0), (QSizeF(key.size) * ratio).toSize());
    const bool whole = wallLayerKey_ != key;
    // Where the layer is out of date, in view coordinates.
    QList<QRectF> dirty;
    const quint64 stamp = ++wallLayerStamp_;
    if (whole) {
        // Opaque: drawn as a plain copy.
        wallLayer_ = QImage(layerRect.size(), QImage::Format_RGB32);
        wallLayerEntries_.clear();
        dirty.append(visible);
    }
    for (const DrawnWall& d : drawnWalls()) {
        auto& entry = wallLayerEntries_[d.wall.get()];
        const bool faded = isFaded(d);
        const QRectF bounds = d.bounds.translated(outlinesShift_);
        if (!whole && (entry.serial != d.serial || entry.faded != faded)) {
            if (entry.serial != 0)
                dirty.append(entry.bounds);
            dirty.append(bounds);
        }
        entry = {d.serial, faded, bounds, stamp};
    }
    for (auto it = wallLayerEntries_.begin(); it != wallLayerEntries_.end();) {
        if (it->stamp != stamp) {
            if (!whole)
                dirty.append(it->bounds);
            it = wallLayerEntries_.erase(it);
        } else {
            ++it;
        }
    }
    wallLayerKey_ = key;
    if (dirty.isEmpty())
        return true;
    // Many small changes (a group moved, an undo of the whole plan) are one whole redraw.
    constexpr qsizetype kMostDirtyRectangles = 64;
    if (dirty.size() > kMostDirtyRectangles)
        dirty = {visible};
    QRegion region;
    QRectF dirtyBounds;
    for (const auto& r : dirty) {
        const QRectF visiblePart = r.intersected(visible);
        if (visiblePart.isEmpty())
            continue;
        region += toLayer.mapRect(visiblePart).toAlignedRect().adjusted(-1, -1, 1, 1);
        dirtyBounds |= visiblePart;
    }
    if (region.isEmpty())
        return true;
    if (region.rectCount() > kMostDirtyRectangles) {
        region = layerRect;
        dirtyBounds = visible;
    }
    QPainter layer(&wallLayer_);
    layer.setClipRegion(region);
    layer.setTransform(toLayer);
    // The background first, then the walls over it, as a paint without the layer draws them.
    BriskenZoomMapView::paintBackground(layer, dirtyBounds.adjusted(-2, -2, 2, 2));
    layer.setClipRect(key.clip, Qt::IntersectClip);
    layer.setRenderHint(QPainter::Antialiasing, false);
    layer.translate(outlinesShift_);
    const QRectF dirtyOutlines = dirtyBounds.translated(-outlinesShift_);
    const QTransform outlinesToLayer = layer.transform();
    for (const DrawnWall& d : drawnWalls()) {
        if (!d.bounds.intersects(dirtyOutlines))
            continue;
        // Only walls reaching into a dirty rectangle can change its pixels.
        const QRect at = outlinesToLayer.mapRect(d.bounds).toAlignedRect();
        if (region.intersects(at))
            paintWallBody(layer, d);
    }
    return true;
}

void ORBriskenZoneView::paintWalls(QPainter& painter, const QRectF& exposed, bool onViewport)
{
    syncGeometry();
    if (!showWalls_ || !activeZone() || !mapImage())
        return;
    rebuildOutlines();
    const QColor select = wallSelectColor();
    const QColor muted = withAlpha(Qt::gray, 0.5);
    const QColor handleWhite = withAlpha(Qt::white, 0.8);
    const QColor groupGreen(0, 128, 0);
    const auto selected = editor_.selectedWalls();
    const auto& framed = editor_.framedWalls;
    const QList<BriskenWallPtr> shiftChain = chainHeld_ ? editor_.wallsConectedToWall(editor_.hoveredWall) : QList<BriskenWallPtr>();
    painter.save();
    // Bodies and outline strokes lie on whole view units: they are crisp, and fast, without
    // antialiasing; the marks drawn after them are smoothed.
    painter.setRenderHint(QPainter::Antialiasing, false);
    painter.setClipRect(mapRect());

    // The outlines stand off the view by the map's whole-unit shift (whole units: moving there and
    // back again is exact).
    painter.translate(outlinesShift_);
    // 1. Bodies, 2. outline strokes of plain walls, 3. door swings, window marks, rack hatching.
    if (onViewport && bodiesInLayer_) {
        // Drawn with the background.
    } else if (onViewport && areMapTilesAway()) {
        // The bodies come with the map: the paint after its tiles arrived keeps both in one
        // picture, so drawing them now would only add to the turn that leaves the map out.
    } else {
        const QRectF exposedOutlines = exposed.translated(-outlinesShift_);
        for (const DrawnWall& d : drawnWalls())
            if (d.bounds.intersects(exposedOutlines))
                paintWallBody(painter, d);
    }

    painter.setRenderHint(QPainter::Antialiasing);
    // 4. Highlights and 5. handles.
    const bool manySelected = selected.size() >= 2;
    for (const DrawnWall& d : drawnWalls()) {
        const auto& s = d.source;
        const bool isSelected = selected.contains(s) != framed.contains(s);
        const bool hovered = s == editor_.hoveredWall;
        const bool highlighted = s == editor_.currentEditedWall() || hovered || shiftChain.contains(s)
            || editor_.wallsToSplit.contains(s) || isSelected;
        if (!highlighted)
            continue;
        const QColor colour = isSelected ? select : muted;
        painter.setBrush(Qt::NoBrush);
        if (isSelected && (hovered || shiftChain.contains(s))) {
            painter.setPen(QPen(muted, 2));
            painter.drawPath(d.centre);
        }
        painter.setPen(QPen(colour, isSelected && manySelected ? 2 : 1));
        painter.drawPath(d.centre);
        const bool handles = (s == editor_.currentEditedWall() && selected.size() == 1) || hovered;
        if (!handles)
            continue;
        const auto& wall = d.wall;
        const QPair<QPointF, BriskenWallPointPtr> ends[] = {{d.start, wall->start()}, {d.end, wall->end()}};
        for (const auto& [at, point] : ends) {
            const bool underPointer = point == editor_.hoveredWallPoint && (selected.size() < 2 || !selected.contains(editor_.hoveredWall));
            const bool solid = point->joined() || editor_.pointsToSplit.contains(point);
            painter.setPen(QPen(colour, 1));
            painter.setBrush(solid ? colour : handleWhite);
            painter.drawPath(diamond(at, underPointer ? 1.5 : 1.0));
        }
        const QPointF mid = (d.start + d.end) / 2;
        painter.setPen(QPen(colour, 1));
        painter.drawLine(mid + QPointF(-2.5, -2.5), mid + QPointF(2.5, 2.5));
        painter.drawLine(mid + QPointF(-2.5, 2.5), mid + QPointF(2.5, -2.5));
    }
    painter.translate(-outlinesShift_);

    // 6. Join and split marks.
    painter.setPen(QPen(select, 1));
    painter.setBrush(select);
    for (const auto& point : {editor_.joinWallPoint, editor_.joinWallPointSecond}) {
        if (!point)
            continue;
        const auto walls = activeZone()->wallsForWallPoint(point).value_or(QList<BriskenWallPtr>());
        const bool stays = std::any_of(walls.begin(), walls.end(), [&](const BriskenWallPtr& w) {
            return !editor_.wallsToRemove.contains(w.get()) && !editor_.wallsToSplit.contains(w);
        });
        if (stays)
            painter.drawPath(diamond(editor_.geometry.viewPointFromDataPoint(point->location()), 1));
    }
    for (const auto& point : editor_.proposedJoinPoints)
        painter.drawPath(diamond(editor_.geometry.viewPointFromDataPoint(point->location()), 1));
    if (!editor_.currentEditedWall() && !editor_.currentEditedWallPoint && editor_.moveWallPoint.x() >= 0
        && editor_.moveWallPoint.y() >= 0 && !editor_.wallsToSplit.isEmpty())
        painter.drawPath(diamond(viewPointFromPlanPoint(editor_.moveWallPoint), 1));

    // 7. The group frame with its resize corners.
    QList<BriskenWallPtr> selectedPlusFramed = selected;
    for (const auto& wall : framed)
        if (!selectedPlusFramed.contains(wall))
            selectedPlusFramed.append(wall);
    if (selectedPlusFramed.size() >= 2) {
        const QRectF frame = editor_.rectForWalls(selectedPlusFramed).translated(mapRect().topLeft());
        painter.setOpacity(0.5);
        painter.setPen(QPen(groupGreen, 1));
        painter.setBrush(Qt::NoBrush);
        painter.drawRect(frame);
        painter.setOpacity(1);
        painter.setBrush(Qt::white);
        for (const QPointF corner : {frame.topLeft(), frame.topRight(), frame.bottomLeft(), frame.bottomRight()})
            painter.drawRect(QRectF(corner - QPointF(4, 4), QSizeF(8, 8)));
    }

    // 8. The frame selection in progress.
    if (editor_.selectionRect) {
        const QRectF frame = viewRectFromPlanRect(*editor_.selectionRect);
        painter.setOpacity(0.5);
        painter.setPen(QPen(Qt::gray, 1));
        painter.setBrush(withAlpha(Qt::gray, 0.25));
        painter.drawRect(frame);
        painter.setOpacity(1);
    }

    // 9. The size label of the selection.
    if (const auto label = editor_.sizeLabel(isMetrics()))
        paintLabel(painter, label->text, label->anchor, label->angle, label->width / 2);

    // The ruler instrument: a line between its points, crosses at both ends and the distance.
    if (editor_.wallInstrument() == BriskenWallEditor::InstrumentRuler && editor_.rullerStartPoint) {
        const QPointF startM = *editor_.rullerStartPoint;
        const QPointF endM = editor_.rullerEndPoint.value_or(startM);
        const QPointF a = editor_.geometry.viewPointFromDataPoint(startM), b = editor_.geometry.viewPointFromDataPoint(endM);
        painter.setPen(QPen(withAlpha(select, 0.85), 1));
        painter.drawLine(a, b);
        painter.setPen(QPen(select, 1));
        for (const QPointF c : {a, b}) {
            painter.drawLine(c + QPointF(-2.5, -2.5), c + QPointF(2.5, 2.5));
            painter.drawLine(c + QPointF(-2.5, 2.5), c + QPointF(2.5, -2.5));
        }
        const QPointF d = endM - startM;
        paintLabel(painter, BriskenWallEditor::distanceLabelText(std::hypot(d.x(), d.y()), isMetrics()), (startM + endM) / 2,
                   BriskenWallEditor::readableAngle(std::atan2(d.y(), d.x())), 0);
    }
    painter.restore();

    // 10. Alignment guides across the whole view.
    const QSizeF document = mapGeometry().documentSize();
    QPainterPath guides;
    const QPointF anchor = viewPointFromPlanPoint(editor_.alignPoint);
    if (editor_.vertcalAlign) {
        guides.moveTo(anchor.x(), 0);
        guides.lineTo(anchor.x(), document.height());
    }
    if (editor_.horizontalAlign) {
        guides.moveTo(0, anchor.y());
        guides.lineTo(document.width(), anchor.y());
    }
    const QPointF extra = viewPointFromPlanPoint(editor_.alignPointAdd);
    if (editor_.alignPointAdd.x() > 0) {
        guides.moveTo(extra.x(), 0);
        guides.lineTo(extra.x(), document.height());
    }
    if (editor_.alignPointAdd.y() > 0) {
        guides.moveTo(0, extra.y());
        guides.lineTo(document.width(), extra.y());
    }
    if (!guides.isEmpty()) {
        painter.setPen(QPen(withAlpha(Qt::lightGray, 0.5), 1));
        painter.setBrush(Qt::NoBrush);
        painter.drawPath(guides);
    }
    // Where a drawn point will land while a guide or a split is pending.
    if (!editor_.currentEditedWall() && !editor_.currentEditedWallPoint && editor_.moveWallPoint.x() > 0
        && editor_.moveWallPoint.y() > 0 && (editor_.vertcalAlign || editor_.horizontalAlign || !editor_.wallsToSplit.isEmpty())) {
        painter.setPen(QPen(withAlpha(Qt::lightGray, 0.5), 1));
        painter.drawPath(diamond(viewPointFromPlanPoint(editor_.moveWallPoint), 1));
    }
}

void ORBriskenZoneView::paintLabel(QPainter& painter, const QString& text, const QPointF& anchorMetres, double angle,
                                   double halfWidthMetres)
{
    QFont font = painter.font();
    font.setPixelSize(11);
    font.setWeight(QFont::DemiBold);
    const QFontMetricsF metrics(font);
    const QSizeF size(metrics.horizontalAdvance(text) + 10, metrics.height() + 2);
    const QPointF centre = editor_.geometry.viewPointFromDataPoint(editor_.labelCentre(anchorMetres, angle, halfWidthMetres, size));
    painter.save();
    painter.translate(std::round(centre.x()), std::round(centre.y()));
    painter.rotate(angle * 180.0 / M_PI);
    const QRectF box(-size.width() / 2, -size.height() / 2, size.width(), size.height());
    painter.setPen(Qt::NoPen);
    painter.setBrush(palette().color(QPalette::Highlight));
    painter.drawRoundedRect(box, 3, 3);
    painter.setFont(font);
    painter.setPen(Qt::white);
    painter.drawText(box, Qt::AlignCenter, text);
    painter.restore();
}
