/*
 * Keeps a building's levels as a list ordered from the bottom up, with its archive form and the
 * queries over that stack. Adding, inserting or removing a level first takes it out of its former
 * building, then changes the list under zonesMutex_, and ends in stampAndReset, which drops what
 * was calculated for the old stack. Queries work on a list copied by zones(), so they do not hold
 * the mutex while they visit levels. Engine floors held by the levels depend on the building's
 * calculator and are cleared before it is replaced.
 */
#include "BriskenSurveyBuilding.h"

#include "BriskenNames.h"
#include "BriskenDefaults.h"
#include "BriskenKeyedArchiver.h"
#include "BriskenKeyedUnarchiver.h"

#include <algorithm>
#include <limits>

namespace {
// These strings are the archive format: renaming one makes the value in existing archives
// unreachable.
const QString kBuildingNameKey = QStringLiteral("name");
const QString kBuildingDescriptionKey = QStringLiteral("buildingDescription");
const QString kZonesKey = QStringLiteral("zones");
const QString kTimeCreatedKey = QStringLiteral("timeCreated");
const QString kTimeModifiedKey = QStringLiteral("timeModified");

const QString kOverlapAbsorptionDefaultsKey = QStringLiteral("overlapAbsorption");
const QString kOverlapReflectionDefaultsKey = QStringLiteral("overlapReflection");

constexpr double kNewLevelSlabThickness = 0.2;
// The catalogue material whose attenuation a new slab takes when the user set none.
constexpr quint64 kDefaultSlabMaterialId = 12;
constexpr quint64 kDefaultMaxLevelDifference = 2;
}

BriskenSurveyBuilding::BriskenSurveyBuilding()
{
    const QDateTime now = QDateTime::currentDateTime();
    timeCreated_.set(now);
    timeModified_.set(now);
}

BriskenSurveyBuilding::~BriskenSurveyBuilding()
{
    // Levels may outlive the building; the floors they hold die with its bridge.
    if (zones_) {
        for (const auto& zone : *zones_)
            zone->clearEngineFloors();
    }
}

std::shared_ptr<BriskenSurveyBuilding> BriskenSurveyBuilding::create()
{
    return std::make_shared<BriskenSurveyBuilding>();
}

std::shared_ptr<BriskenSurveyBuilding> BriskenSurveyBuilding::copy() const
{
    auto result = create();
    result->setName(name());
    result->setBuildingDescription(buildingDescription());
    for (const auto& zone : zones().value_or(ZoneList())) {
        // A zone copy carries no level offset: the copied stack starts unaligned above its
        // bottom level. The workspace's duplicate command carries the alignment over itself.
        result->addZone(zone->copy());
    }
    result->setTimeCreated(timeCreated());
    // Set last and directly on the field: each addZone above has stamped the current time, and
    // setTimeModified would also stamp a parent project.
    result->timeModified_.set(timeModified());
    return result;
}

// ---------------------------------------------------------------------------------------------
// Archive

void BriskenSurveyBuilding::encodeWithCoder(BriskenKeyedArchiver& coder) const
{
    const QString buildingName = name();
    // Only a null string is left out; an empty but non-null one is written.
    if (!buildingName.isNull())
        coder.encodeString(kBuildingNameKey, buildingName);
    const QString text = buildingDescription();
    if (!text.isNull())
        coder.encodeString(kBuildingDescriptionKey, text);
    // A missing list writes no key while an empty list writes an empty array, and initWithCoder
    // tells the two apart by the key.
    if (const auto list = zones())
        coder.encodeArrayOfObjects(kZonesKey, *list);
    const QDateTime created = timeCreated();
    if (created.isValid())
        coder.encodeDate(kTimeCreatedKey, created);
    const QDateTime modified = timeModified();
    if (modified.isValid())
        coder.encodeDate(kTimeModifiedKey, modified);
}

std::shared_ptr<BriskenSurveyBuilding> BriskenSurveyBuilding::initWithCoder(BriskenKeyedUnarchiver& coder)
{
    auto building = create();
    building->setName(coder.decodeString(kBuildingNameKey, kMaxStoredNameLength));
    building->setBuildingDescription(coder.decodeString(kBuildingDescriptionKey, kMaxStoredDescriptionLength));
    // The list is filled directly instead of through addZone, which would overwrite each level's
    // alignment flag, supply default slabs and stamp the time.
    if (coder.containsKey(kZonesKey)) {
        ZoneList list;
        for (auto& zone : coder.decodeArrayOfObjectsOfClass<BriskenSurveyZone>(kZonesKey)) {
            zone->setParentBuilding(building);
            list.append(zone);
        }
        std::lock_guard<std::recursive_mutex> lock(building->zonesMutex_);
        building->zones_ = list;
    }
    building->setTimeCreated(coder.decodeDate(kTimeCreatedKey));
    building->timeModified_.set(coder.decodeDate(kTimeModifiedKey));
    return building;
}

// ---------------------------------------------------------------------------------------------
// The stack

std::optional<BriskenSurveyBuilding::ZoneList> BriskenSurveyBuilding::zones() const
{
    // The list is returned by value, so a caller can iterate while the stack changes; the zones in
    // it are still the shared objects.
    std::lock_guard<std::recursive_mutex> lock(zonesMutex_);
    return zones_;
}

BriskenSurveyZonePtr BriskenSurveyBuilding::zoneWithName(const QString& name) const
{
    // The match is case sensitive, and with duplicate names the lowest level wins.
    for (const auto& zone : zones().value_or(ZoneList())) {
        if (zone->name() == name)
            return zone;
    }
    return nullptr;
}

void BriskenSurveyBuilding::giveDefaultFloor(const BriskenSurveyZonePtr& zone) const
{
    auto slab = BriskenFloorOverlap::create();
    slab->setThickness(kNewLevelSlabThickness);
    // Read before the zone leaves the building it is in: a zone that is in no building yet has
    // no project to take a material from and gets a slab without loss.
    const auto previous = zone->parentBuilding();
    const auto project = previous ? previous->parentProject() : nullptr;
    if (project && project->isPredictiveProject()) {
        const BriskenDefaults& defaults = BriskenDefaults::standard();
        // Both user defaults must be present to count; with only one set, the pair from the
        // catalogue material is used, so absorption and reflection always come from the same
        // source.
        if (defaults.contains(kOverlapAbsorptionDefaultsKey) && defaults.contains(kOverlapReflectionDefaultsKey)) {
            slab->setAbsorbtion(defaults.doubleForKey(kOverlapAbsorptionDefaultsKey));
            slab->setReflection(defaults.doubleForKey(kOverlapReflectionDefaultsKey));
        } else if (const auto material = project->wallMaterialAttenuation(kDefaultSlabMaterialId)) {
            slab->setAbsorbtion(material->first);
            slab->setReflection(material->second);
        }
    }
    zone->setFloor(slab);
}

// Call it after the list has changed: it resets the levels that are in the stack at that moment,
// including one just added.
void BriskenSurveyBuilding::stampAndReset()
{
    setTimeModified(QDateTime::currentDateTime());
    resetBuildingCalculations();
    resetCalculatedData();
}

void BriskenSurveyBuilding::addZone(const BriskenSurveyZonePtr& zone)
{
    if (!zone)
        return;
    // Has to precede removeZone, which clears the parent through which giveDefaultFloor reaches
    // the project. A zone that already has a floor keeps it.
    if (!zone->floor())
        giveDefaultFloor(zone);
    // If the zone is already in this building it is taken out first, so it moves to the top
    // instead of appearing twice.
    if (auto previous = zone->parentBuilding())
        previous->removeZone(zone);
    {
        std::lock_guard<std::recursive_mutex> lock(zonesMutex_);
        if (!zones_)
            zones_ = ZoneList();
        // Evaluated before the append, so only a zone that enters an empty stack becomes the
        // aligned bottom level.
        zone->setIsAligned(zones_->isEmpty());
        zones_->append(zone);
    }
    // weak_from_this yields a usable parent only when a shared_ptr owns the building, as with
    // create(); the weak link keeps building and zone from owning each other.
    zone->setParentBuilding(weak_from_this());
    stampAndReset();
}

void BriskenSurveyBuilding::insertZoneAtIndex(const BriskenSurveyZonePtr& zone, quint64 index)
{
    if (!zone)
        return;
    // The index applies to the list after this removal: moving A to index 2 in A, B, C first
    // leaves B, C and ends as B, C, A.
    if (auto previous = zone->parentBuilding())
        previous->removeZone(zone);
    {
        std::lock_guard<std::recursive_mutex> lock(zonesMutex_);
        if (!zones_)
            zones_ = ZoneList();
        // An index past the end appends. With three levels, 3 is still a valid insert position at
        // the top, while 5 takes this branch.
        if (index > quint64(zones_->size())) {
            if (zones_->isEmpty())
                zone->setAlignPoint(QPointF(0, 0));
            zone->setIsAligned(false);
            zones_->append(zone);
        } else {
            zones_->insert(qsizetype(index), zone);
            // The size already includes the new zone. Inserting at 1 into three levels gives four,
            // and the level now at 2 loses its alignment because it has a new neighbour below;
            // inserting at 3 leaves nothing above.
            if (index + 1 < quint64(zones_->size())) {
                const auto& above = zones_->at(qsizetype(index + 1));
                above->setAlignPoint(QPointF(0, 0));
                above->setIsAligned(false);
            }
            if (index == 0) {
                zone->setAlignPoint(QPointF(0, 0));
                zone->setIsAligned(true);
            } else {
                zone->setIsAligned(false);
            }
        }
    }
    zone->setParentBuilding(weak_from_this());
    stampAndReset();
}

void BriskenSurveyBuilding::removeZone(const BriskenSurveyZonePtr& zone)
{
    if (!zone)
        return;
    zone->setParentBuilding({});
    {
        std::lock_guard<std::recursive_mutex> lock(zonesMutex_);
        if (zones_) {
            const qsizetype index = zones_->indexOf(zone);
            if (index >= 0) {
                if (index + 1 < zones_->size()) {
                    // Done before removeAt, since the reference points into the list and index + 1
                    // still counts the zone being removed.
                    const auto& above = zones_->at(index + 1);
                    above->setAlignPoint(QPointF(0, 0));
                    above->setIsAligned(false);
                }
                zones_->removeAt(index);
            }
        }
    }
    stampAndReset();
}

std::optional<BriskenSurveyBuilding::ZoneList> BriskenSurveyBuilding::effectiveZonesForZone(
    const BriskenSurveyZonePtr& zone) const
{
    return effectiveZonesForZoneMaxLevelDiferacne(zone, kDefaultMaxLevelDifference);
}

// Gives none for a null zone, the zone alone in a building of free zones, and an empty list when
// the zone is not in this stack. Otherwise the result keeps stack order and includes the zone
// itself: with a limit of 2, level 3 of eight levels yields indexes 1 to 5.
std::optional<BriskenSurveyBuilding::ZoneList> BriskenSurveyBuilding::effectiveZonesForZoneMaxLevelDiferacne(
    const BriskenSurveyZonePtr& zone, quint64 maxLevelDiferacne) const
{
    if (!zone)
        return std::nullopt;
    if (isFreeZones())
        return ZoneList { zone };
    const ZoneList list = zones().value_or(ZoneList());
    ZoneList result;
    const qsizetype level = list.indexOf(zone);
    if (level < 0)
        return result;
    for (qsizetype i = 0; i < list.size(); ++i) {
        // The smaller index is subtracted from the larger, so the unsigned distance cannot wrap.
        const quint64 distance = quint64(i > level ? i - level : level - i);
        if (distance <= maxLevelDiferacne)
            result.append(list.at(i));
    }
    return result;
}

// Position decides: the project's first building is the one with free zones, so reordering
// buildings can change the answer. Without a project it is false.
bool BriskenSurveyBuilding::isFreeZones() const
{
    const auto project = parentProject();
    if (!project)
        return false;
    const auto list = project->buildings();
    return !list.isEmpty() && list.first().get() == this;
}

QRectF BriskenSurveyBuilding::buildingRect() const
{
    QRectF result(0, 0, 0, 0);
    bool hasExtent = false;
    for (const auto& zone : zones().value_or(ZoneList())) {
        const QRectF rect(zone->localionInBuildingPoint(), zone->size());
        // Written as a negated test so that a NaN size is skipped along with zero and negative
        // ones.
        if (!(rect.width() > 0 && rect.height() > 0))
            continue;
        result = hasExtent ? result.united(rect) : rect;
        hasExtent = true;
    }
    return result;
}

// Takes the finest step of all levels. A building without levels returns the largest double, which
// callers must expect.
double BriskenSurveyBuilding::buildingCalculationStep() const
{
    double step = std::numeric_limits<double>::max();
    for (const auto& zone : zones().value_or(ZoneList())) {
        zone->calculatePredictiveHeatmapParams();
        step = std::min(step, zone->step());
    }
    return step;
}

void BriskenSurveyBuilding::setBuildingCalculator(ORPredictiveWrapperPtr calculator)
{
    // Releasing a bridge frees its engine contexts: the floors taken from them go first.
    if (buildingCalculator_.get() != calculator) {
        for (const auto& zone : zones().value_or(ZoneList()))
            zone->clearEngineFloors();
    }
    buildingCalculator_.set(std::move(calculator));
}

void BriskenSurveyBuilding::resetBuildingCalculations()
{
    // One copy of the list serves both loops, so the zones whose floors are cleared are the same
    // ones that lose their data calculator.
    const ZoneList list = zones().value_or(ZoneList());
    for (const auto& zone : list)
        zone->clearEngineFloors();
    buildingCalculator_.set(nullptr);
    setTimeModified(QDateTime::currentDateTime());
    for (const auto& zone : list)
        zone->setDataCalculator(nullptr);
    clearDataPoints();
    resetCalculatedData();
}

void BriskenSurveyBuilding::clearDataPoints()
{
    for (const auto& zone : zones().value_or(ZoneList())) {
        for (const auto& snapshot : zone->snapshots()) {
            // Snapshots that are not predictive keep their points cache, and null entries are
            // skipped.
            if (snapshot && snapshot->isPredictive())
                snapshot->clearPointsCacheDirect();
        }
    }
}

void BriskenSurveyBuilding::resetCalculatedData()
{
    for (const auto& zone : zones().value_or(ZoneList())) {
        for (const auto& snapshot : zone->snapshots()) {
            if (snapshot && snapshot->isPredictive())
                snapshot->resetCalculatedData();
        }
    }
}

// Passes the time on to the project, so a change to the stack also marks the project as modified.
void BriskenSurveyBuilding::setTimeModified(const QDateTime& value)
{
    timeModified_.set(value);
    if (auto project = parentProject())
        project->setTimeModified(value);
}
