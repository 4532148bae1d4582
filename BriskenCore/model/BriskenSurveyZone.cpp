/*
 * Keeps one floor plan: its map, walls, snapshots and slab, its place in a building's stack, and
 * the grid step and calculator for prediction. Coordinates go through mapToPixel, which turns view
 * pixels into metres and back. Modification dates climb from the zone to its building and on to
 * the project. Walls share end points by identity, and copying, undo and drawing depend on that
 * sharing being kept. A wall edit is bracketed by beginUndoAction and commitUndoAction or
 * rollbackUndoAction. A zone must live in a shared pointer, since its slab and snapshots link back
 * through weak pointers.
 */
#include "BriskenSurveyZone.h"

#include "BezierPathQuartzUtilities.h"

#include "BriskenKeyedArchiver.h"
#include "BriskenKeyedUnarchiver.h"
#include "BriskenLocalization.h"
#include "BriskenMapImage.h"
#include "BriskenNames.h"
#include "BriskenNumericPolicy.h"
#include "BriskenFormatting.h"
#include "BriskenSurveyBuilding.h"
#include "WSPath.h"
#include "WSPointWithValue.h"

#include <QHash>
#include <QPainter>
#include <QPen>
#include <QSet>
#include <QTransform>
#include <cstdio>
#include <algorithm>
#include <cmath>
#include <map>

namespace {
// These strings are the stored format: encodeWithCoder and initWithCoder share them, and a changed
// string would leave that value of existing archives unread.
const QString kPdfImageDataKey = QStringLiteral("pdfImageData");
const QString kCompressedImageKey = QStringLiteral("compressedImage");
const QString kNameKey = QStringLiteral("name");
const QString kDescriptionKey = QStringLiteral("description");
const QString kSnapshotsKey = QStringLiteral("snapshots");
const QString kScaleKey = QStringLiteral("scale");
const QString kScanDiameterKey = QStringLiteral("scanDiameterCm");
const QString kMapGuidKey = QStringLiteral("mapGuid");
const QString kWallsKey = QStringLiteral("walls");
const QString kHeightKey = QStringLiteral("height");
const QString kCropPathKey = QStringLiteral("cropPath");
const QString kFloorKey = QStringLiteral("floor");
const QString kIsAlignedKey = QStringLiteral("isAligned");
const QString kAlignPointKey = QStringLiteral("alignPoint");

constexpr double kDefaultHeight = 2.5;
// Raster limits of the prediction grid: about 15000 cells for a plain plan, never more than
// twelve million for the whole stack that the engine computes at once.
constexpr double kTargetCells = 15000.0;
constexpr double kMaxCells = 12000000.0;
// Lower bound of the grid step, applied after the wall limits: a wall 0.02 thick asks for about
// 0.0067 and still gets 0.01.
constexpr double kMinStep = 0.01;
// Doors, windows and racks limit the step to this value whatever their width.
constexpr double kNonWallStepLimit = 0.05;
}

// Sets no slab: weak_from_this is still empty inside a constructor, so the slab could not be
// linked back. create() adds it once the shared pointer exists.
BriskenSurveyZone::BriskenSurveyZone()
{
    height_.set(kDefaultHeight);
    timeCreated_.set(QDateTime::currentDateTime());
}

BriskenSurveyZone::~BriskenSurveyZone()
{
    // The crop paths hold a plain pointer to their delegate.
    if (const auto paths = cropPaths_.get()) {
        for (const auto& path : *paths) {
            // A path that has since been given another delegate keeps it.
            if (path && path->delegate() == this)
                path->setDelegate(nullptr);
        }
    }
    // A zone that is still a level drops the building's bridge on its way out.
    if (auto building = parentBuilding(); building && !building->isFreeZones())
        building->setBuildingCalculator(nullptr);
}

std::shared_ptr<BriskenSurveyZone> BriskenSurveyZone::create()
{
    auto zone = std::make_shared<BriskenSurveyZone>();
    auto slab = BriskenFloorOverlap::create();
    slab->setName(localizedString(QStringLiteral("OverlapDefaultName"), QStringLiteral("Overlap")));
    zone->setFloor(slab);
    return zone;
}

// NaN, the infinities, zero and negative values fail. The 0 of an uncalibrated zone fails as well,
// so copying and archiving treat it as a case of its own.
bool BriskenSurveyZone::isValidScale(double value)
{
    return std::isfinite(value) && value > 0;
}

// A refused value leaves the earlier scale in place, and the caller learns of it only through the
// result. A calibrated zone cannot be set back to 0 this way.
bool BriskenSurveyZone::setScale(double value)
{
    if (!isValidScale(value)) {
        std::fprintf(stderr, "setScale: refused scale %g of zone \"%s\"\n", value, qUtf8Printable(name()));
        return false;
    }
    scale_.set(value);
    return true;
}

void BriskenSurveyZone::setFloor(BriskenFloorOverlapPtr slab)
{
    // The link is set before the slab is published, so whoever gets it from floor() already finds
    // its zone. A null slab leaves the zone without one.
    if (slab)
        slab->setParentZone(weak_from_this());
    floor_.set(std::move(slab));
}

void BriskenSurveyZone::setCropPaths(std::optional<PathList> paths)
{
    // The delegate is a plain pointer to this zone, which is why the destructor has to clear it.
    // No list and an empty list remain different states.
    if (paths) {
        for (const auto& path : *paths) {
            if (path)
                path->setDelegate(this);
        }
    }
    cropPaths_.set(std::move(paths));
}

void BriskenSurveyZone::setTimeModified(const QDateTime& value)
{
    timeModified_.set(value);
    if (auto building = parentBuilding())
        building->setTimeModified(value);
}

std::shared_ptr<BriskenSurveyProjectInterface> BriskenSurveyZone::parentProject() const
{
    auto building = parentBuilding();
    return building ? building->parentProject() : nullptr;
}

// ---------------------------------------------------------------------------------------------
// Copy

std::shared_ptr<BriskenSurveyZone> BriskenSurveyZone::copy() const
{
    // Starts from a new zone with a default height and slab, both replaced below. The alignment,
    // undo history, active snapshot, grid step and calculator are not carried over.
    auto result = create();
    result->setName(name());
    if (const auto map = mapImage())
        result->setMapImage(map->copy());
    result->setDescription(description());
    // setScale would refuse and log the 0 of an uncalibrated zone; skipping the call leaves the
    // copy uncalibrated too.
    if (isValidScale(scale()))
        result->setScale(scale());
    result->setScanDiameterCm(scanDiameterCm());
    result->setMapGuid(mapGuid());

    if (const auto paths = cropPaths()) {
        PathList copies;
        copies.reserve(paths->size());
        for (const auto& path : *paths)
            copies.append(path ? path->copy() : nullptr);
        result->setCropPaths(copies);
    }

    result->setHeight(height());
    const auto slab = floor();
    // The null matters: without it a copy of a zone that has no slab would keep the default slab
    // from create().
    result->setFloor(slab ? slab->copy() : nullptr);

    // An empty list is set before the walls are added, so a source with a list but no walls gives
    // the copy an empty list rather than none.
    if (const auto sourceWalls = walls()) {
        // The copies keep their shared points shared. Their materials were matched when they
        // entered this zone; the copy has no project to match them again, and matching against
        // nothing would turn every material into custom attenuation.
        result->setWalls(WallList());
        // The walls go in one at a time and in order, so each passes the naming step of
        // appendWalls with the names of the walls before it already taken.
        for (const auto& wall : wallsCopy(*sourceWalls))
            result->appendWall(wall, nullptr, false);
        result->removeDuplicateWalls();
    }

    for (const auto& snapshot : snapshots()) {
        if (snapshot)
            result->addSnapshot(snapshot->copy());
    }

    // The dates come last, because adding walls and snapshots stamps the copy with the current
    // time.
    result->setTimeCreated(timeCreated());
    result->timeModified_.set(timeModified());
    return result;
}

// ---------------------------------------------------------------------------------------------
// Archive

void BriskenSurveyZone::encodeWithCoder(BriskenKeyedArchiver& coder) const
{
    // A map is written under one of two keys, depending on its kind, and a zone without a map
    // writes neither; initWithCoder tells the cases apart by the key it finds.
    if (const auto map = mapImage()) {
        if (map->isPdf())
            coder.encodeData(kPdfImageDataKey, map->pdfData());
        else
            coder.encodeData(kCompressedImageKey, map->tiffData());
    }
    coder.encodeString(kNameKey, name());
    const QString text = description();
    // A null description leaves its key out, while an empty one that is not null is written.
    if (!text.isNull())
        coder.encodeString(kDescriptionKey, text);
    coder.encodeArrayOfObjects(kSnapshotsKey, snapshots());
    // Always written: a zone that has not been calibrated yet has the scale 0, and is restored so.
    coder.encodeDouble(kScaleKey, isValidScale(scale()) ? scale() : 0.0);
    coder.encodeDouble(kScanDiameterKey, scanDiameterCm());
    const QString guid = mapGuid();
    if (!guid.isNull())
        coder.encodeString(kMapGuidKey, guid);
    if (const auto wallList = walls())
        coder.encodeArrayOfObjects(kWallsKey, *wallList);
    coder.encodeDouble(kHeightKey, height());
    if (const auto paths = cropPaths())
        coder.encodeArrayOfObjects(kCropPathKey, *paths);
    if (const auto slab = floor())
        coder.encodeObject(kFloorKey, slab);
    // The const readers give the bottom level's fixed answers, aligned and offset (0, 0), without
    // storing them in the zone, as isAligned() and alignPoint() would.
    coder.encodeBool(kIsAlignedKey, readIsAligned());
    coder.encodePoint(kAlignPointKey, readAlignPoint());
}

std::shared_ptr<BriskenSurveyZone> BriskenSurveyZone::initWithCoder(BriskenKeyedUnarchiver& coder)
{
    // Failures are reported through the coder, and the zone returned with them is only partly
    // filled. A caller has to ask the coder before using the result.
    auto zone = create();

    if (coder.containsKey(kCompressedImageKey)) {
        const QByteArray data = coder.decodeData(kCompressedImageKey);
        // The check of a large map's image data runs beside the decoding of the rest and is
        // asked for its answer at the end, so a map that does not decode still fails the decode.
        std::shared_future<bool> restOfCheck;
        auto map = BriskenMapImage::imageWithData(data, &restOfCheck);
        const QString unreadable = localized("ZONE_MAP_UNREADABLE_ERROR_TEMPLATE", "The map of zone \"%1\" cannot be read.");
        if (!map) {
            coder.failWithError(unreadable.arg(coder.decodeString(kNameKey)));
            return zone;
        }
        // The lambda runs after this method has returned, so it holds its own copies of the future
        // and of the finished message. An empty string from it means that the map passed.
        if (restOfCheck.valid()) {
            coder.checkAtTheEnd([restOfCheck, message = unreadable.arg(coder.decodeString(kNameKey))] {
                return restOfCheck.get() ? QString() : message;
            });
        }
        // The image data may as well hold a PDF, which keeps its page size. Bitmaps whose file
        // carried a resolution come back with a size in points of their own.
        const QSize pixels = map->pixelSize();
        // A bitmap 2000 pixels wide whose size came back as 960 points is set to 2000 points here,
        // so its size counts pixels again. A PDF is left alone.
        if (!map->isPdf() && map->size().width() != pixels.width())
            map->setSize(QSizeF(pixels));
        zone->setMapImage(map);
    } else if (coder.containsKey(kPdfImageDataKey)) {
        auto map = BriskenMapImage::imageWithPdfData(coder.decodeData(kPdfImageDataKey));
        if (!map) {
            coder.failWithError(localized("ZONE_PDF_MAP_UNREADABLE_ERROR_TEMPLATE", "The PDF map of zone \"%1\" cannot be read.")
                                    .arg(coder.decodeString(kNameKey)));
            return zone;
        }
        zone->setMapImage(map);
    }

    // Snapshots are linked and stored directly instead of through addSnapshot, so loading neither
    // stamps the zone's time nor registers antennas with a project.
    if (coder.containsKey(kSnapshotsKey)) {
        SnapshotList list;
        for (auto& snapshot : coder.decodeArrayOfObjectsOfClass<BriskenSurveyZoneSnapshot>(kSnapshotsKey)) {
            snapshot->setParentZone(zone);
            list.append(snapshot);
        }
        zone->snapshots_.set(list);
    }

    if (coder.containsKey(kScaleKey)) {
        const double scale = coder.decodeDouble(kScaleKey);
        // 0 is the scale of a zone not yet calibrated: it stays so, as a new zone is.
        if (scale != 0.0 && !zone->setScale(scale)) {
            coder.failWithError(localized("ZONE_SCALE_INVALID_ERROR_TEMPLATE", "Zone \"%1\" has the scale %2, which is not a positive number.")
                                    .arg(coder.decodeString(kNameKey))
                                    .arg(scale));
            return zone;
        }
    }
    zone->setScanDiameterCm(coder.decodeDouble(kScanDiameterKey));
    zone->setName(coder.decodeString(kNameKey, kMaxStoredNameLength));
    zone->setMapGuid(coder.decodeString(kMapGuidKey));
    zone->setDescription(coder.decodeString(kDescriptionKey, kMaxStoredDescriptionLength));

    if (coder.containsKey(kWallsKey)) {
        // Walls also bypass appendWalls: their stored names, colours and materials come back as
        // archived, with no renaming and no matching against a catalogue.
        const auto wallList = coder.decodeArrayOfObjectsOfClass<BriskenWall>(kWallsKey);
        zone->setWalls(WallList(wallList.begin(), wallList.end()));
    }

    zone->setHeight(coder.decodeDouble(kHeightKey));

    // Older archives kept one crop outline; anything that is not a path or a list of paths
    // leaves the zone without crop outlines.
    std::optional<PathList> crop;
    const BriskenArchiveValue cropValue = coder.decodeValue(kCropPathKey);
    if (cropValue.kind() == BriskenArchiveValue::Kind::Array) {
        PathList paths;
        bool allPaths = true;
        for (const auto& entry : cropValue.toArray()) {
            // One entry of another kind discards the whole list, so a partly readable outline is
            // never kept.
            auto path = entry.toObjectOfClass<WSPath>();
            if (!path) {
                allPaths = false;
                break;
            }
            paths.append(path);
        }
        if (allPaths)
            crop = paths;
    } else if (auto single = cropValue.toObjectOfClass<WSPath>()) {
        crop = PathList { single };
    }
    zone->setCropPaths(crop);

    zone->setFloor(coder.decodeObjectOfClass<BriskenFloorOverlap>(kFloorKey));

    zone->setIsAligned(coder.decodeBool(kIsAlignedKey));
    zone->setAlignPoint(coder.decodePoint(kAlignPointKey));
    return zone;
}

// ---------------------------------------------------------------------------------------------
// Snapshots

BriskenSurveyZone::SnapshotList BriskenSurveyZone::snapshots() const
{
    // Returns a list of its own, empty when none was ever set, so callers can loop over it while
    // snapshots are added or removed.
    return snapshots_.get().value_or(SnapshotList());
}

void BriskenSurveyZone::addSnapshot(const BriskenSurveyZoneSnapshotPtr& snapshot)
{
    if (!snapshot)
        return;
    {
        // The lock covers reading, appending and storing together; otherwise two additions at the
        // same time could both start from the old list and one snapshot would be lost.
        std::lock_guard<std::mutex> lock(snapshotsMutex_);
        SnapshotList list = snapshots_.get().value_or(SnapshotList());
        list.append(snapshot);
        snapshots_.set(list);
    }
    snapshot->setParentZone(weak_from_this());
    // Must follow the parent link above. A snapshot added while the zone has no project is not
    // registered here, so joining a project later has to take care of that.
    if (snapshot->isPredictive() && parentProject())
        snapshot->registerAntennasWithProject();
    setTimeModified(QDateTime::currentDateTime());
}

// Names need not be unique: the first snapshot in list order wins.
BriskenSurveyZoneSnapshotPtr BriskenSurveyZone::snapshotWithName(const QString& name) const
{
    for (const auto& snapshot : snapshots()) {
        if (snapshot && snapshot->name() == name)
            return snapshot;
    }
    return nullptr;
}

void BriskenSurveyZone::removeSnaphotWithName(const QString& name)
{
    if (auto snapshot = snapshotWithName(name)) {
        // Clearing the active snapshot first makes activeSnapshot() fall back to the first one
        // left, instead of giving out the removed one while someone else still holds it.
        if (activeSnapshot_.get().lock() == snapshot)
            activeSnapshot_.set({});
        std::lock_guard<std::mutex> lock(snapshotsMutex_);
        if (auto list = snapshots_.get()) {
            list->removeOne(snapshot);
            snapshots_.set(list);
        }
    }
    // Stamped even when no snapshot had the name.
    setTimeModified(QDateTime::currentDateTime());
}

BriskenSurveyZoneSnapshotPtr BriskenSurveyZone::activeSnapshot()
{
    // The link is weak, so a snapshot that no longer exists counts as no choice and the first in
    // the list takes its place. That choice is then stored, which is why this getter is not const.
    if (auto stored = activeSnapshot_.get().lock())
        return stored;
    const auto list = snapshots();
    if (list.isEmpty())
        return nullptr;
    activeSnapshot_.set(list.first());
    return list.first();
}

void BriskenSurveyZone::setActiveSnapshot(const BriskenSurveyZoneSnapshotPtr& snapshot)
{
    activeSnapshot_.set(snapshot);
}

void BriskenSurveyZone::clearSnapshotsCache()
{
    for (const auto& snapshot : snapshots()) {
        if (snapshot && snapshot->isPredictive())
            snapshot->clearPointsCache();
    }
}

double BriskenSurveyZone::maxRouterHeight() const
{
    // Starting from 0 makes 0 the answer for a zone without predictive snapshots, and keeps the
    // result from going below it.
    double result = 0;
    for (const auto& snapshot : snapshots()) {
        if (snapshot && snapshot->isPredictive())
            result = std::max(result, snapshot->maxRouterHeight());
    }
    return result;
}

// ---------------------------------------------------------------------------------------------
// Coordinates

WSPointPtr BriskenSurveyZone::dataPointFromViewPoint(const QPointF& viewPoint) const
{
    const QPointF data = mapToPixel().pixelsToMetres(viewPoint);
    return WSPointWithValue::pointWithXY(data.x(), data.y());
}

QPointF BriskenSurveyZone::viewPointFromDataPoint(const WSPoint& dataPoint) const
{
    return viewPointFromDataPoint(dataPoint.point());
}

QPointF BriskenSurveyZone::viewPointFromDataPoint(const WSPoint* dataPoint) const
{
    // A missing point maps to the view's origin, which a caller cannot tell from a real point
    // there.
    if (!dataPoint)
        return QPointF(0, 0);
    return viewPointFromDataPoint(dataPoint->point());
}

QPointF BriskenSurveyZone::viewPointFromDataPoint(const QPointF& dataPoint) const
{
    return mapToPixel().metresToPixels(dataPoint);
}

double BriskenSurveyZone::viewLenFromDataLen(double length) const
{
    return mapToPixel().metresToPixels(length);
}

double BriskenSurveyZone::dataLenFromViewLen(double length) const
{
    return mapToPixel().pixelsToMetres(length);
}

QSizeF BriskenSurveyZone::size() const
{
    // The extent in metres, or zero by zero without a map. The grid step and the flipped drawing
    // of walls are both worked out from it.
    const auto map = mapImage();
    if (!map)
        return QSizeF(0, 0);
    return mapToPixel().pixelsToMetres(map->size());
}

// ---------------------------------------------------------------------------------------------
// Levels

qint64 BriskenSurveyZone::indexInBuilding(const std::shared_ptr<BriskenSurveyBuilding>& building) const
{
    // A zone in no building counts as a bottom level. That differs from notFoundLevel, which
    // stands for a building that has no zone list or does not hold this zone.
    if (!building)
        return 0;
    const auto list = building->zones();
    if (!list)
        return notFoundLevel;
    for (qsizetype i = 0; i < list->size(); ++i) {
        if (list->at(i).get() == this)
            return qint64(i);
    }
    return notFoundLevel;
}

qint64 BriskenSurveyZone::levelNumber() const
{
    return indexInBuilding(parentBuilding());
}

QString BriskenSurveyZone::levelTitle() const
{
    // Levels count from 0 but are shown from 1: with the fallback text, index 0 gives "Level 1".
    QString format = localizedString(QStringLiteral("LevelNameDefault_Mac"), QStringLiteral("Level %ld"));
    // Counted unsigned: a zone its building does not hold has the largest level number, and
    // one more than that must not overflow.
    return format.replace(QStringLiteral("%ld"), QString::number(quint64(levelNumber()) + 1));
}

bool BriskenSurveyZone::readIsAligned() const
{
    // The bottom level has nothing beneath it to be aligned with, so it counts as aligned whatever
    // the stored flag says. The building is checked first, because a zone in no building also gets
    // index 0 and must use its own flag.
    auto building = parentBuilding();
    if (building && indexInBuilding(building) == 0)
        return true;
    return isAligned_.get();
}

bool BriskenSurveyZone::isAligned()
{
    // Stores the bottom level's implied answer, so the flag stays true after the zone stops being
    // at index 0, until it is set otherwise.
    const bool aligned = readIsAligned();
    if (aligned && !isAligned_.get())
        isAligned_.set(true);
    return aligned;
}

QPointF BriskenSurveyZone::readAlignPoint() const
{
    // Index 0 covers both a bottom level and a zone in no building, so either one has no offset.
    if (indexInBuilding(parentBuilding()) == 0)
        return QPointF(0, 0);
    return alignPoint_.get();
}

QPointF BriskenSurveyZone::alignPoint()
{
    // Writes the effective offset back: asking a bottom level for its point replaces any stored
    // offset with (0, 0).
    const QPointF offset = readAlignPoint();
    if (offset != alignPoint_.get())
        alignPoint_.set(offset);
    return offset;
}

QPointF BriskenSurveyZone::localionInBuildingPoint() const
{
    auto building = parentBuilding();
    if (!building)
        return QPointF(0, 0);
    // Each offset is relative to the level below, so the position is the sum from the bottom up to
    // and including this zone. With the offsets (0, 0), (2, 1) and (1, 0) the third level lies at
    // (3, 1).
    QPointF sum(0, 0);
    const auto list = building->zones().value_or(BriskenSurveyBuilding::ZoneList());
    for (const auto& zone : list) {
        sum += zone->alignPoint();
        if (zone.get() == this)
            break;
    }
    return sum;
}

// ---------------------------------------------------------------------------------------------
// Dates

QDateTime BriskenSurveyZone::date() const
{
    // Snapshots without a valid start are passed over. When none has one, the result is the
    // current time and so changes from call to call.
    QDateTime earliest;
    for (const auto& snapshot : snapshots()) {
        const QDateTime start = snapshot ? snapshot->startDate() : QDateTime();
        if (start.isValid() && (!earliest.isValid() || start < earliest))
            earliest = start;
    }
    return earliest.isValid() ? earliest : QDateTime::currentDateTime();
}

QDateTime BriskenSurveyZone::finishDate() const
{
    // The counterpart of date(): the latest valid finish, or the current time when there is none.
    QDateTime latest;
    for (const auto& snapshot : snapshots()) {
        const QDateTime finish = snapshot ? snapshot->finishDate() : QDateTime();
        if (finish.isValid() && (!latest.isValid() || finish > latest))
            latest = finish;
    }
    return latest.isValid() ? latest : QDateTime::currentDateTime();
}

// ---------------------------------------------------------------------------------------------
// Prediction

void BriskenSurveyZone::calculatePredictiveHeatmapParams()
{
    // The step is the smallest of several limits. A plan of 30 by 20 metres has area 600, and
    // sqrt(600 / 15000) gives 0.2; a wall 0.15 thick lowers that to 0.05. The grid then has 240000
    // cells, far below the maximum, and the step stays 0.05.
    const QSizeF extent = size();
    const double area = extent.width() * extent.height();
    double s = std::sqrt(area / kTargetCells);

    if (const auto wallList = walls()) {
        for (const auto& wall : *wallList) {
            if (!wall)
                continue;
            // A wall may taper, and its thinner end decides. A third of that width leaves about
            // three cells across the wall.
            const double thinnest = std::min(wall->startWidth(), wall->endWidth());
            const double limit = wall->type() == BriskenWall::TypeWall ? thinnest / 3.0 : kNonWallStepLimit;
            s = std::min(limit, s);
        }
    }
    // Also catches a zone without a map, whose area and first step are 0, and so keeps the
    // division below away from zero.
    s = std::max(kMinStep, s);

    // The engine computes a stack of three or more levels on a grid of sixteen times the area.
    qsizetype levels = 0;
    // shared_from_this needs the zone to be held by a shared pointer. A zone in no building keeps
    // 0 levels and is treated like a single plan.
    if (auto building = parentBuilding()) {
        if (const auto neighbours = building->effectiveZonesForZone(shared_from_this()))
            levels = neighbours->size();
    }
    const double gridArea = levels >= 3 ? 16.0 * area : area;
    // The cell limit comes after the wall limits and overrides them. An area of 10000 in a stack
    // of three levels counts as 160000; a step of 0.05 would need 64 million cells, so the step
    // becomes sqrt(160000 / 12000000), about 0.115, which is rounded to 0.12.
    if (gridArea / (s * s) > kMaxCells)
        s = std::sqrt(gridArea / kMaxCells);

    // Kept to two decimals. The value is at least kMinStep by now, so rounding cannot bring it to
    // 0.
    step_.set(std::round(s * 100.0) / 100.0);
}

ORPredictiveWrapperPtr BriskenSurveyZone::dataCalculator() const
{
    // Free zones are calculated separately and have a calculator each, while the levels of a real
    // building share the building's. A zone in no building gives null.
    auto building = parentBuilding();
    if (!building)
        return nullptr;
    if (building->isFreeZones())
        return dataCalculator_.get();
    return building->buildingCalculator();
}

// Forgets the floors of both contexts, in the zone and in its slab, since they belong to the
// calculator that made them.
void BriskenSurveyZone::clearEngineFloors()
{
    setContextFloor(nullptr);
    setRadiantContextFloor(nullptr);
    if (const auto slab = floor()) {
        slab->setContextFloor(nullptr);
        slab->setRadiantContextFloor(nullptr);
    }
}

void BriskenSurveyZone::setDataCalculator(ORPredictiveWrapperPtr calculator)
{
    // For a level this replaces the calculator of the whole building, not just its own. A zone in
    // no building stores it here, though dataCalculator() gives it out only once the zone is among
    // the free zones.
    auto building = parentBuilding();
    if (building && !building->isFreeZones()) {
        building->setBuildingCalculator(std::move(calculator));
        return;
    }
    // Releasing a bridge frees its engine contexts: the floors taken from them go first.
    if (dataCalculator_.get() != calculator)
        clearEngineFloors();
    dataCalculator_.set(std::move(calculator));
}

// ---------------------------------------------------------------------------------------------
// Images

std::shared_ptr<BriskenMapImage> BriskenSurveyZone::createImageWithPixelDimensions(const QSizeF& pixels)
{
    return BriskenMapImage::createImageWithPixelDimensions(pixels);
}

std::shared_ptr<BriskenMapImage> BriskenSurveyZone::resizedPdfImage(const std::shared_ptr<BriskenMapImage>& image,
                                                                    const QSizeF& pixels)
{
    // A PDF map takes the same route as a bitmap, null result for a missing or invalid image
    // included.
    return resizedImage(image, pixels);
}

std::shared_ptr<BriskenMapImage> BriskenSurveyZone::resizedImage(const std::shared_ptr<BriskenMapImage>& image,
                                                                 const QSizeF& pixels)
{
    if (!image || !image->isValid())
        return nullptr;
    return image->resizedToPixelDimensions(pixels);
}

// ---------------------------------------------------------------------------------------------
// Summary record

BriskenSurveyZoneInfoPtr BriskenSurveyZone::zoneInfo() const
{
    auto info = BriskenSurveyZoneInfo::create();
    if (const auto map = mapImage()) {
        const QSizeF extent = map->size();
        // Truncated to whole pixels: 800.6 becomes 800, and a map less than one unit wide or high
        // gets no thumbnail.
        const int width = int(extent.width());
        const int height = int(extent.height());
        if (width > 0 && height > 0) {
            QImage thumbnail(width, height, QImage::Format_ARGB32_Premultiplied);
            // White shows through wherever the map is transparent.
            thumbnail.fill(Qt::white);
            QPainter painter(&thumbnail);
            painter.setCompositionMode(QPainter::CompositionMode_SourceOver);
            painter.setOpacity(1.0);
            map->drawInRect(painter, QRectF(0, 0, width, height));
            // The thumbnail shows the plan as the user drew it, walls included. A QImage is
            // already y-down like the data coordinates, so the walls go in unflipped. Drawing
            // only fills the walls' cached joints and outlines; the walls themselves stay as
            // they are.
            const_cast<BriskenSurveyZone*>(this)->drawWallsWithScale(painter, mapToPixel().pixelsPerMetre());
            // Painting ends before the image is passed on, so the record receives the finished
            // picture.
            painter.end();
            info->setMapImage(thumbnail);
        }
    }
    info->setScale(scale());
    info->setName(name());
    info->setZoneDescription(description());
    info->setTimeCreated(timeCreated());
    info->setTimeModified(timeModified());
    info->setHeight(height());
    info->setFloor(floor());
    BriskenSurveyZoneInfo::SnapshotInfoList records;
    for (const auto& snapshot : snapshots()) {
        if (snapshot)
            records.append(snapshot->snapshotInfo());
    }
    info->setSnapshotsInfo(records);
    return info;
}

// ---------------------------------------------------------------------------------------------
// Walls

namespace {
// Given by appendWalls to a wall whose colour string is null. Its opaque alpha applies to lines
// only; fills use kWallFillOpacity instead.
const QString kDefaultWallColor = QStringLiteral("#FF5C5C5C");
// The translucent fill of walls and racks.
constexpr double kWallFillOpacity = 0.3;

// The base names are localized, so the numbering of default names follows the current language.
// Any other type is named as a wall.
QString defaultWallBaseName(quint64 type)
{
    switch (type) {
    case BriskenWall::TypeDoor:
        return localizedString(QStringLiteral("PREDICTIVE_DOOR_DEFAULT_NAME"), QStringLiteral("Door"));
    case BriskenWall::TypeWindow:
        return localizedString(QStringLiteral("PREDICTIVE_WINDOW_DEFAULT_NAME"), QStringLiteral("Window"));
    case BriskenWall::TypeRack:
        return localizedString(QStringLiteral("PREDICTIVE_RACK_DEFAULT_NAME"), QStringLiteral("Rack"));
    default:
        return localizedString(QStringLiteral("PREDICTIVE_WALL_DEFAULT_NAME"), QStringLiteral("Wall"));
    }
}

// Compares position by position, so the same walls in another order count as different, and so
// does a null wall in the first list.
bool sameWallLists(const BriskenSurveyZone::WallList& a, const BriskenSurveyZone::WallList& b)
{
    if (a.size() != b.size())
        return false;
    for (qsizetype i = 0; i < a.size(); ++i) {
        if (!a[i] || !a[i]->isEqual(b[i].get()))
            return false;
    }
    return true;
}

}

BriskenSurveyZone::WallList wallsCopy(const BriskenSurveyZone::WallList& walls)
{
    return BriskenSurveyZone::wallsCopy(walls);
}

BriskenSurveyZone::WallList BriskenSurveyZone::wallsCopy(const WallList& walls)
{
    // Source point -> its copy, by identity; copies are made in order of first appearance. Each
    // wall's ends are read once: every undo step copies the whole plan.
    QHash<const BriskenWallPoint*, BriskenWallPointPtr> points;
    points.reserve(walls.size() * 2);
    // Keeps joints joined: walls A-B and B-C become A'-B' and B'-C' with a single B'. Copying each
    // end separately would leave two points in the same place, and moving one would pull the walls
    // apart.
    const auto copyOf = [&](const BriskenWallPointPtr& point) -> BriskenWallPointPtr {
        if (!point)
            return nullptr;
        auto& slot = points[point.get()];
        if (!slot)
            slot = point->copy();
        return slot;
    };
    WallList result;
    result.reserve(walls.size());
    for (const auto& wall : walls) {
        // Null entries are dropped, so the result can be shorter than the input.
        if (!wall)
            continue;
        // A wall not yet given its points is copied without them.
        auto start = copyOf(wall->start());
        auto end = copyOf(wall->end());
        result.append(wall->copyBetween(std::move(start), std::move(end)));
    }
    return result;
}

// Builds the walls of a saved state but puts the live wall object wherever nothing about that wall
// differs, so pointers to unchanged walls stay good across undo, redo and rollback. It matches
// walls one to one, drops matches that would break the sharing of points, and copies the rest.
BriskenSurveyZone::WallList BriskenSurveyZone::wallsReusing(const WallList& live, const WallList& state)
{
    // Candidates by end locations and type, then the exact settings; a live wall stands for one
    // state wall at most, the first in order.
    const auto locationOf = [](const BriskenWallPointPtr& point) { return point ? point->location() : QPointF(); };
    const auto keyOf = [&](const std::pair<BriskenWallPointPtr, BriskenWallPointPtr>& ends, const BriskenWall& wall) {
        const QPointF s = locationOf(ends.first), e = locationOf(ends.second);
        return qHashMulti(0, s.x(), s.y(), e.x(), e.y(), bool(ends.first), bool(ends.second), wall.type());
    };
    std::vector<std::pair<BriskenWallPointPtr, BriskenWallPointPtr>> liveEnds, stateEnds;
    liveEnds.reserve(size_t(live.size()));
    stateEnds.reserve(size_t(state.size()));
    QMultiHash<size_t, qsizetype> byKey;
    byKey.reserve(live.size());
    for (qsizetype i = 0; i < live.size(); ++i) {
        // A null wall still gets an empty pair, because liveEnds has to keep the same indexes as
        // live. The same holds for stateEnds below.
        liveEnds.push_back(live[i] ? live[i]->ends() : std::pair<BriskenWallPointPtr, BriskenWallPointPtr>());
        if (live[i])
            byKey.insert(keyOf(liveEnds.back(), *live[i]), i);
    }
    const auto sameEnd = [&](const BriskenWallPointPtr& a, const BriskenWallPointPtr& b) {
        return bool(a) == bool(b) && (!a || a->location() == b->location());
    };
    // For each state wall the index of its live wall, or -1; taken holds the reverse, whether a
    // live wall is in use. The two have to change together.
    std::vector<qsizetype> match(size_t(state.size()), -1);
    std::vector<bool> taken(size_t(live.size()), false);
    for (qsizetype i = 0; i < state.size(); ++i) {
        stateEnds.push_back(state[i] ? state[i]->ends() : std::pair<BriskenWallPointPtr, BriskenWallPointPtr>());
        if (!state[i])
            continue;
        const auto& ends = stateEnds.back();
        const size_t key = keyOf(ends, *state[i]);
        qsizetype best = -1;
        // A multi-hash hands equal keys out newest first: the last one seen is the earliest.
        for (auto it = byKey.constFind(key); it != byKey.constEnd() && it.key() == key; ++it) {
            const qsizetype j = it.value();
            // The key is only a hash, so different walls may share it; the ends and settings are
            // therefore compared in full.
            if (taken[size_t(j)] || !sameEnd(liveEnds[size_t(j)].first, ends.first) || !sameEnd(liveEnds[size_t(j)].second, ends.second)
                || !live[j]->hasSameSettings(*state[i]))
                continue;
            best = j;
        }
        if (best >= 0) {
            match[size_t(i)] = best;
            taken[size_t(best)] = true;
        }
    }
    // The kept walls must share their points as the state's walls do: a state point standing
    // for two live points, or a live point for two state points, drops every match through it
    // until none is left.
    QHash<const BriskenWallPoint*, BriskenWallPointPtr> toLive;
    // Each pass rebuilds the point map from the remaining matches. Dropping one can only shrink
    // their number, so the loop ends, and toLive is then consistent and serves the copying below.
    for (bool dropped = true; dropped;) {
        dropped = false;
        toLive.clear();
        QHash<const BriskenWallPoint*, const BriskenWallPoint*> toState;
        QSet<const BriskenWallPoint*> torn;
        for (qsizetype i = 0; i < state.size(); ++i) {
            const qsizetype j = match[size_t(i)];
            if (j < 0)
                continue;
            const std::pair<const BriskenWallPointPtr*, const BriskenWallPointPtr*> pairs[] = {
                {&stateEnds[size_t(i)].first, &liveEnds[size_t(j)].first}, {&stateEnds[size_t(i)].second, &liveEnds[size_t(j)].second}};
            for (const auto& [from, to] : pairs) {
                if (!*from)
                    continue;
                // Say two state walls share point B, but their live matches end in separate points
                // b1 and b2 at the same place. B maps to b1 first and then meets b2, so it is
                // torn, and both matches go.
                const auto there = toLive.constFind(from->get());
                if (there == toLive.constEnd())
                    toLive.insert(from->get(), *to);
                else if (*there != *to)
                    torn.insert(from->get());
                // The opposite case: two state points led to one live point, where the state keeps
                // the walls unjoined. Both state points are torn.
                const auto back = toState.constFind(to->get());
                if (back == toState.constEnd())
                    toState.insert(to->get(), from->get());
                else if (*back != from->get())
                    torn.insert(from->get()), torn.insert(*back);
            }
        }
        if (torn.isEmpty())
            break;
        for (qsizetype i = 0; i < state.size(); ++i) {
            if (match[size_t(i)] >= 0
                && (torn.contains(stateEnds[size_t(i)].first.get()) || torn.contains(stateEnds[size_t(i)].second.get()))) {
                // The live wall is released and not matched again. It then counts as removed, so
                // the joints at its points are computed anew.
                taken[size_t(match[size_t(i)])] = false;
                match[size_t(i)] = -1;
                dropped = true;
            }
        }
    }
    // New walls meet kept walls on the live points, and one another on shared copies.
    QHash<const BriskenWallPoint*, BriskenWallPointPtr> copies;
    // A point used by a kept wall resolves to the live point, so a new wall is attached to it. Any
    // other point gets a single copy, shared by the new walls that meet there.
    const auto pointFor = [&](const BriskenWallPointPtr& point) -> BriskenWallPointPtr {
        if (!point)
            return nullptr;
        if (const auto there = toLive.constFind(point.get()); there != toLive.constEnd())
            return *there;
        auto& slot = copies[point.get()];
        if (!slot)
            slot = point->copy();
        return slot;
    };
    WallList result;
    result.reserve(state.size());
    // Live points where walls come or go have joints to compute again.
    QSet<BriskenWallPoint*> rejoin;
    for (qsizetype i = 0; i < state.size(); ++i) {
        if (!state[i])
            continue;
        if (match[size_t(i)] >= 0) {
            result.append(live[match[size_t(i)]]);
            continue;
        }
        auto start = pointFor(stateEnds[size_t(i)].first), end = pointFor(stateEnds[size_t(i)].second);
        // The raw pointers have to be collected before the next statement moves start and end
        // away.
        rejoin << start.get() << end.get();
        // A copy goes into the plan, not the state's own wall: the state can remain in the undo
        // history, and later edits must not reach it.
        result.append(state[i]->copyBetween(std::move(start), std::move(end)));
    }
    for (qsizetype j = 0; j < live.size(); ++j)
        if (!taken[size_t(j)])
            rejoin << liveEnds[size_t(j)].first.get() << liveEnds[size_t(j)].second.get();
    rejoin.remove(nullptr);
    // Clearing the flag is enough, because drawWallsWithScale computes the joints of flagged
    // points before it reads any outline.
    for (auto* point : std::as_const(rejoin))
        point->setJoinCalculated(false);
    return result;
}

void BriskenSurveyZone::addWall(const BriskenWallPtr& wall)
{
    // The project's wall-material catalogue; a survey project has none and walls keep their
    // own attenuation.
    const auto project = parentProject();
    // The local shared pointer keeps the catalogue alive while the call below works with the plain
    // pointer.
    const auto materials = project ? project->wallMaterialCatalog() : nullptr;
    addWall(wall, materials.get());
}

void BriskenSurveyZone::addWall(const BriskenWallPtr& wall, const BriskenWallMaterialCatalog* materials)
{
    appendWall(wall, materials, true);
}

void BriskenSurveyZone::appendWall(const BriskenWallPtr& wall, const BriskenWallMaterialCatalog* materials,
                                   bool matchMaterial)
{
    appendWalls({wall}, materials, matchMaterial);
}

void BriskenSurveyZone::addWalls(const WallList& added)
{
    // Does what addWall does for a whole list, but stores the walls and stamps the time once
    // instead of for each wall.
    const auto project = parentProject();
    const auto materials = project ? project->wallMaterialCatalog() : nullptr;
    appendWalls(added, materials.get(), true);
}

namespace {
// The number a wall name takes from the default names "<prefix>n": "Wall 3" and "wall 3 east"
// take 3 for the prefix "Wall ".
std::optional<qint64> defaultNumberTaken(const QString& name, const QString& prefix)
{
    // "Wall 12" takes 12. "Wall 3b" takes nothing, as the number must end the name or be followed
    // by a space. "wall 3" takes nothing either: a different case counts only when the name goes
    // on after the number.
    if (!name.startsWith(prefix, Qt::CaseInsensitive))
        return std::nullopt;
    qsizetype end = prefix.size();
    // isDigit also accepts digits of other scripts, hence the limit to ASCII.
    while (end < name.size() && name.at(end).isDigit() && name.at(end).unicode() < 128)
        ++end;
    // Default names have no leading zeros, so "Wall 03" does not block "Wall 3".
    if (end == prefix.size() || name.at(prefix.size()) == QLatin1Char('0'))
        return std::nullopt;
    const bool exact = end == name.size() && name.startsWith(prefix);
    const bool continued = end < name.size() && name.at(end) == QLatin1Char(' ');
    if (!exact && !continued)
        return std::nullopt;
    // Too many digits for 64 bits make the conversion fail, and such a name takes no number.
    bool ok = false;
    const qint64 n = QStringView(name).mid(prefix.size(), end - prefix.size()).toLongLong(&ok);
    return ok ? std::optional<qint64>(n) : std::nullopt;
}
} // namespace

void BriskenSurveyZone::appendWalls(const WallList& added, const BriskenWallMaterialCatalog* materials, bool matchMaterial)
{
    WallList list = walls().value_or(WallList());
    // What the names of the walls so far take, gathered once for the whole addition and kept up
    // to date as walls are named: a paste of hundreds of walls into a large plan stays linear.
    std::optional<QStringList> names;
    QHash<QString, QSet<qint64>> takenByPrefix;
    // The numbers for a prefix are gathered on first use from list, which by then also holds the
    // walls added earlier in this call. The reference returned is good only until another prefix
    // is inserted.
    const auto takenFor = [&](const QString& prefix) -> QSet<qint64>& {
        auto found = takenByPrefix.find(prefix);
        if (found == takenByPrefix.end()) {
            QSet<qint64> taken;
            for (const auto& other : list)
                if (other)
                    if (const auto n = defaultNumberTaken(other->name(), prefix))
                        taken.insert(*n);
            found = takenByPrefix.insert(prefix, taken);
        }
        return *found;
    };
    bool any = false;
    for (const auto& wall : added) {
        if (!wall)
            continue;
        any = true;
        if (wall->color().isNull())
            wall->setColor(kDefaultWallColor);
        const QString name = wall->name();
        QString unique;
        if (!name.isEmpty()) {
            // Gathered when the first wall with a name of its own turns up, so adding unnamed
            // walls skips this pass.
            if (!names) {
                names.emplace();
                for (const auto& other : list)
                    if (other)
                        names->append(other->name());
            }
            unique = uniqueWallNameForNameWithNamesArray(name, *names);
        } else {
            const QString base = defaultWallBaseName(wall->type());
            auto& taken = takenFor(base + QLatin1Char(' '));
            // The lowest free number is used, gaps included: next to "Wall 1" and "Wall 3" a new
            // wall becomes "Wall 2".
            qint64 n = 1;
            while (taken.contains(n))
                ++n;
            unique = QStringLiteral("%1 %2").arg(base).arg(n);
        }
        wall->setName(unique);
        if (names)
            names->append(unique);
        // Updates each prefix gathered so far and not just the wall's own type, because a wall may
        // carry a name such as "Door 4" whatever it is.
        for (auto it = takenByPrefix.begin(); it != takenByPrefix.end(); ++it)
            if (const auto n = defaultNumberTaken(unique, it.key()))
                it->insert(*n);
        if (matchMaterial) {
            const auto material = materials ? materials->materialForId(wall->material()) : std::nullopt;
            // A material that the catalogue knows and that suits the type is kept, and its
            // catalogue values replace the wall's. Material 0 stands for the wall's own
            // attenuation and is left alone.
            if (material && material->types.contains(wall->type())) {
                if (wall->material() != 0) {
                    wall->setReflection(material->reflection);
                    wall->setAbsorption(material->absorption);
                }
            } else if (wall->material() != 0) {
                std::optional<BriskenWallMaterialEntry> suited;
                if (materials) {
                    const auto candidates = materials->materialsForType(wall->type());
                    if (!candidates.isEmpty())
                        suited = candidates.first();
                }
                // The material is unknown or does not suit the type. A wall without attenuation
                // takes the first material suited to its type, or 0 when there is none. A wall
                // with values keeps them and loses only the material: material 7 with absorption 3
                // becomes material 0 with absorption 3.
                if (wall->reflection() == 0 && wall->absorption() == 0) {
                    const qint64 id = suited ? suited->materialId : 0;
                    wall->setMaterial(id);
                    if (id != 0) {
                        wall->setReflection(suited->reflection);
                        wall->setAbsorption(suited->absorption);
                    }
                } else {
                    wall->setMaterial(0);
                }
            }
        }
        list.append(wall);
    }
    // An empty list, or one of nulls only, changes neither the walls nor the modification date.
    if (!any)
        return;
    setWalls(list);
    setTimeModified(QDateTime::currentDateTime());
}

void BriskenSurveyZone::removeWall(const BriskenWallPtr& wall)
{
    auto list = walls();
    if (!list)
        return;
    // Goes by identity and takes out each entry that is this wall; an equal wall held in another
    // object stays. Unlike adding, removing does not stamp the time.
    list->removeIf([&](const BriskenWallPtr& item) { return item == wall; });
    setWalls(list);
}

void BriskenSurveyZone::removeDuplicateWalls()
{
    auto list = walls();
    if (!list)
        return;
    // A wall goes when it equals any wall before it, a wall already going included: equality
    // within a tolerance is not transitive, and a chain of near-equal walls collapses onto its
    // first wall. Equal walls start within the tolerance of each other, so only the walls whose
    // start lies in the same or a neighbouring cell of that size are compared: a plan of
    // thousands of walls is checked in a moment rather than seconds.
    const double cell = BriskenNumeric::kSamePlace;
    using Cell = std::pair<qint64, qint64>;
    const auto cellOf = [cell](QPointF p) { return Cell {qint64(std::floor(p.x() / cell)), qint64(std::floor(p.y() / cell))}; };
    std::map<Cell, std::vector<qsizetype>> byStart;
    // Walls without a start or with one no cell holds are compared with each other only.
    std::vector<qsizetype> unplaced;
    std::vector<bool> marked(size_t(list->size()), false);
    // Bounds the quotient so that its conversion to a 64-bit integer, and the neighbouring cells
    // one step away, stay in range.
    constexpr double kLargestCell = 1e15;
    for (qsizetype j = 0; j < list->size(); ++j) {
        const BriskenWall* wall = list->at(j).get();
        if (!wall)
            continue;
        const auto start = wall->start();
        const QPointF at = start ? start->location() : QPointF();
        const bool placed = start && std::isfinite(at.x()) && std::isfinite(at.y()) && std::fabs(at.x() / cell) < kLargestCell
            && std::fabs(at.y() / cell) < kLargestCell;
        // The indexes refer to walls earlier in the list, so of two equal walls the later one
        // goes.
        const auto equalsEarlier = [&](const std::vector<qsizetype>& earlier) {
            return std::any_of(earlier.begin(), earlier.end(), [&](qsizetype i) { return wall->isEqual(list->at(i).get()); });
        };
        if (!placed) {
            marked[size_t(j)] = equalsEarlier(unplaced);
            unplaced.push_back(j);
            continue;
        }
        const Cell home = cellOf(at);
        // Nine cells are searched, because two starts within the tolerance can lie on either side
        // of a cell edge, or diagonally across a corner.
        for (qint64 dx = -1; dx <= 1 && !marked[size_t(j)]; ++dx)
            for (qint64 dy = -1; dy <= 1 && !marked[size_t(j)]; ++dy) {
                const auto found = byStart.find(Cell {home.first + dx, home.second + dy});
                if (found != byStart.end() && equalsEarlier(found->second))
                    marked[size_t(j)] = true;
            }
        // Entered after the search, so that a wall is not compared with itself, and entered even
        // when marked.
        byStart[home].push_back(j);
    }
    WallList kept;
    for (qsizetype i = 0; i < list->size(); ++i) {
        // A null entry was never marked and therefore stays in the list.
        if (!marked[size_t(i)])
            kept.append(list->at(i));
    }
    setWalls(kept);
}

QString BriskenSurveyZone::uniqueWallNameForType(quint64 type) const
{
    // "Base n" is taken by a wall named exactly that, or by one whose name continues it after a
    // space in any case ("wall 3 east" takes 3). The numbers taken are gathered in one pass over
    // the names.
    const QString base = defaultWallBaseName(type);
    const QString prefix = base + QLatin1Char(' ');
    QSet<qint64> taken;
    if (const auto list = walls()) {
        for (const auto& wall : *list)
            if (wall)
                if (const auto n = defaultNumberTaken(wall->name(), prefix))
                    taken.insert(*n);
    }
    // Walls named "Wall 1", "Wall 2" and "wall 3 east" lead to "Wall 4".
    qint64 n = 1;
    while (taken.contains(n))
        ++n;
    return QStringLiteral("%1 %2").arg(base).arg(n);
}

std::optional<BriskenSurveyZone::WallList> BriskenSurveyZone::wallsForWallPoint(const BriskenWallPointPtr& point) const
{
    // No list gives none, while a list without a matching wall gives an empty one. Points are
    // compared by identity, so a wall ending at the same place in another point is not found.
    const auto list = walls();
    if (!list)
        return std::nullopt;
    WallList result;
    for (const auto& wall : *list) {
        if (wall && (wall->start() == point || wall->end() == point))
            result.append(wall);
    }
    return result;
}

QList<BriskenWallPointPtr> BriskenSurveyZone::allWallPoints() const
{
    QList<BriskenWallPointPtr> points;
    // Lists points by identity and in order of first appearance: a joint of several walls comes
    // once, but two separate points at the same place both come.
    QSet<const BriskenWallPoint*> seen;
    if (const auto list = walls()) {
        for (const auto& wall : *list) {
            if (!wall)
                continue;
            for (const auto& point : {wall->start(), wall->end()}) {
                if (point && !seen.contains(point.get())) {
                    seen.insert(point.get());
                    points.append(point);
                }
            }
        }
    }
    return points;
}

void BriskenSurveyZone::drawWallsWithScale(QPainter& painter, double scale, bool flipped, double lineWidth)
{
    const auto list = walls();
    if (!list)
        return;
    QTransform transform;
    // Turns the y axis over for a target whose y grows upwards. For a plan 20 metres high at scale
    // 10, data y 0 lands at 200 and data y 20 at 0.
    if (flipped) {
        transform.translate(0, size().height() * scale);
        transform.scale(scale, -scale);
    } else {
        transform.scale(scale, scale);
    }

    // Each point's walls in one pass: a point with thousands of walls around the plan must not
    // make the joint step quadratic in the number of walls.
    QHash<const BriskenWallPoint*, WallList> wallsAtPoint;
    for (const auto& wall : *list) {
        if (!wall)
            continue;
        if (const auto start = wall->start())
            wallsAtPoint[start.get()].append(wall);
        // A wall that starts and ends in the same point is entered only once there.
        if (const auto end = wall->end(); end && end != wall->start())
            wallsAtPoint[end.get()].append(wall);
    }
    // The joints must be ready before the shapes are read in the loop below. Points already
    // computed are skipped, so repeated drawing does not do this work again.
    for (const auto& point : allWallPoints()) {
        if (!point->joinCalculated())
            BriskenWall::joinWallsAtPoint(wallsAtPoint.value(point.get()), point);
    }

    painter.save();
    painter.setRenderHint(QPainter::Antialiasing, true);
    for (const auto& wall : *list) {
        if (!wall)
            continue;
        const quint64 type = wall->type();
        const QColor colour = colorFromString(wall->color());
        QColor translucent = colour;
        translucent.setAlphaF(float(kWallFillOpacity));
        const bool filled = type == BriskenWall::TypeWall || type == BriskenWall::TypeRack;
        const QColor line = type == BriskenWall::TypeWall ? translucent : colour;

        // The shape itself is mapped and the painter's own transform stays untouched, so lineWidth
        // does not grow with the scale.
        const QPainterPath contour = BezierPathQuartzUtilities::roundedPath(transform.map(wall->contourShape()));
        if (filled)
            painter.fillPath(contour, translucent);

        QPen pen(colour, lineWidth);
        // A plain wall strokes strokeShape, which is separate from the contour that was filled.
        // The other types stroke the contour itself, in their full colour.
        if (type == BriskenWall::TypeWall) {
            painter.strokePath(BezierPathQuartzUtilities::roundedPath(transform.map(wall->strokeShape())), pen);
        } else {
            pen.setColor(line);
            painter.strokePath(contour, pen);
        }

        // A rack's pattern depends on the scale and is clipped to its contour. The intersecting
        // clip respects one the caller has set, and the inner save and restore end it before the
        // next wall.
        const auto decoration = type == BriskenWall::TypeRack ? wall->strokeWithScale(scale) : wall->decorationShape();
        if (decoration) {
            painter.save();
            if (type == BriskenWall::TypeRack)
                painter.setClipPath(contour, Qt::IntersectClip);
            painter.strokePath(transform.map(*decoration), QPen(line, lineWidth));
            painter.restore();
        }
    }
    painter.restore();
}

BriskenSurveyZone::WallList BriskenSurveyZone::currentState() const
{
    // A deep copy, so later edits of the plan do not change a saved state. No wall list is saved
    // as an empty one.
    const auto list = walls();
    return list ? wallsCopy(*list) : WallList();
}

void BriskenSurveyZone::setLiveWalls(const WallList& list)
{
    setWalls(list);
    // Predictive snapshots drop their cached points, since those belong to the walls just
    // replaced. Undo, redo and restoreBackup come through here.
    clearSnapshotsCache();
}

void BriskenSurveyZone::beginUndoAction()
{
    // A second begin inside a running action keeps the first state, so the action goes back to
    // where it started.
    if (!wallsTempState_)
        wallsTempState_ = currentState();
}

void BriskenSurveyZone::cancelUndoAction()
{
    wallsTempState_.reset();
}

void BriskenSurveyZone::rollbackUndoAction()
{
    if (!wallsTempState_)
        return;
    // The saved state is taken out first, so the action is over by the time the walls change.
    // Nothing enters the history.
    const WallList state = *wallsTempState_;
    wallsTempState_.reset();
    setWalls(wallsReusing(walls().value_or(WallList()), state));
}

bool BriskenSurveyZone::commitUndoAction()
{
    // What goes into the history is the plan from before the edit. Without a running action
    // nothing is pushed, and the result is false.
    if (!wallsTempState_)
        return false;
    const WallList state = *wallsTempState_;
    wallsTempState_.reset();
    addUndoState(state);
    return true;
}

void BriskenSurveyZone::addUndoState(const WallList& state)
{
    wallsHistory_.push(state);
}

bool BriskenSurveyZone::canUndo() const
{
    return wallsHistory_.canUndo();
}

bool BriskenSurveyZone::canRedo() const
{
    return wallsHistory_.canRedo();
}

void BriskenSurveyZone::undo()
{
    // Held over the history step and the replacement of the walls, so another undo or redo cannot
    // come between them or move the state that the pointer refers to.
    std::lock_guard<std::recursive_mutex> lock(wallsUndoMutex_);
    // The history is given a way to take the current walls, because pushed states date from before
    // each edit. A null result means there is nothing to undo, and the walls stay.
    if (const WallList* state = wallsHistory_.undo([this] { return currentState(); }))
        setLiveWalls(wallsReusing(walls().value_or(WallList()), *state));
}

void BriskenSurveyZone::redo()
{
    std::lock_guard<std::recursive_mutex> lock(wallsUndoMutex_);
    if (const WallList* state = wallsHistory_.redo())
        setLiveWalls(wallsReusing(walls().value_or(WallList()), *state));
}

bool BriskenSurveyZone::isUndoClean() const
{
    std::lock_guard<std::recursive_mutex> lock(wallsUndoMutex_);
    return wallsHistory_.isClean();
}

void BriskenSurveyZone::markUndoClean()
{
    std::lock_guard<std::recursive_mutex> lock(wallsUndoMutex_);
    wallsHistory_.markClean();
}

quint64 BriskenSurveyZone::undoPushCount() const
{
    std::lock_guard<std::recursive_mutex> lock(wallsUndoMutex_);
    return wallsHistory_.pushCount();
}

void BriskenSurveyZone::backup()
{
    wallsBackup_ = currentState();
}

void BriskenSurveyZone::restoreBackup()
{
    // Without a backup nothing happens. The backup is not used up, so it can be restored more than
    // once.
    if (!wallsBackup_)
        return;
    // Searched before the history may grow below. Of several equal states the first is taken.
    std::optional<std::size_t> found;
    for (std::size_t i = 0; i < wallsHistory_.count(); ++i) {
        if (sameWallLists(wallsHistory_.at(i), *wallsBackup_)) {
            found = i;
            break;
        }
    }
    if (wallsHistory_.position() == wallsHistory_.count())
        addUndoState();
    setLiveWalls(*wallsBackup_);
    // Goes last, so that no push can move the position again. When the history already holds the
    // restored state, undo and redo carry on from there.
    if (found)
        wallsHistory_.setPosition(*found);
}

qsizetype BriskenSurveyZone::undoStateCount() const
{
    return qsizetype(wallsHistory_.count());
}

qint64 BriskenSurveyZone::undoPosition() const
{
    return qint64(wallsHistory_.position());
}
