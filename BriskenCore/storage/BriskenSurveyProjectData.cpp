/*
 * Keeps a survey project in memory: a list of buildings that hold the zones, a map of project
 * values such as dates and aliases, and a project version. A new project comes from create(),
 * which adds a first building, while initWithCoder() fills a blank one from an archive and checks
 * the values as it goes. Zone lookups, name checks and undo totals walk the buildings each time,
 * so there is no second zone list to keep in step. The value map is shared state behind
 * projectDataMutex_; its readers hand out copies, and its writers change it under the lock.
 * projectInfo() gathers everything into a separate summary record.
 */
#include "BriskenSurveyProjectData.h"

#include "BriskenKeyedArchiver.h"
#include "BriskenKeyedUnarchiver.h"
#include "BriskenLocalization.h"
#include "BriskenNames.h"
#include "BriskenWallPoint.h"
#include "WSNetwork.h"
#include "WSPath.h"
#include "WSWlanScanResult.h"
#include "WSPointWithValue.h"

#include <QSet>
#include <limits>

namespace {
// These texts are part of the archive format: with a changed key, existing archives no longer
// yield that value. zonesDict is only read here, for the older layout; encodeBaseFields does not
// write it.
const QString kBuildingsKey = QStringLiteral("buildings");
const QString kProjectDataKey = QStringLiteral("projectData");
const QString kProjectVersionKey = QStringLiteral("projectVersion");
const QString kZonesDictKey = QStringLiteral("zonesDict");

// Counted in UTF-16 units, as QString::size() does, and including the ellipsis of a shortened
// alias.
constexpr qsizetype kMaxAliasLength = 32;
const QString kEllipsis = QStringLiteral("\u2026");

// Turns a project value into its archive form, calling itself for nested maps. A type without a
// case becomes a default-constructed archive value, so a new kind of project value needs a case
// both here and in variantFromArchiveValue.
BriskenArchiveValue archiveValueFromVariant(const QVariant& value)
{
    switch (value.typeId()) {
    case QMetaType::QString:
        return BriskenArchiveValue(value.toString());
    case QMetaType::QDateTime:
        return BriskenArchiveValue(value.toDateTime());
    case QMetaType::Bool:
        return BriskenArchiveValue::boolean(value.toBool());
    case QMetaType::Int:
    case QMetaType::LongLong:
    case QMetaType::UInt:
    case QMetaType::ULongLong:
        // All integer widths are stored as signed 64-bit and come back as LongLong, so code that
        // compares typeId() must not expect an Int after a reload.
        return BriskenArchiveValue::integer(value.toLongLong());
    case QMetaType::Double:
        return BriskenArchiveValue::real(value.toDouble());
    case QMetaType::QByteArray:
        return BriskenArchiveValue(value.toByteArray());
    case QMetaType::QVariantMap: {
        BriskenArchiveValue::Dictionary entries;
        const QVariantMap map = value.toMap();
        // QVariantMap iterates in key order, so equal maps give their entries in the same order.
        for (auto it = map.cbegin(); it != map.cend(); ++it)
            entries.emplace_back(BriskenArchiveValue(it.key()), archiveValueFromVariant(it.value()));
        return BriskenArchiveValue(std::move(entries));
    }
    default:
        return BriskenArchiveValue();
    }
}

// The project data holds texts, dates, numbers and the alias dictionary of texts; anything
// else in an archive is damage and refuses the whole document.
std::optional<QVariant> variantFromArchiveValue(const BriskenArchiveValue& value, int depth)
{
    switch (value.kind()) {
    case BriskenArchiveValue::Kind::String:
        return QVariant(value.toString());
    case BriskenArchiveValue::Kind::Date:
        return QVariant(value.toDate());
    case BriskenArchiveValue::Kind::Integer:
        return QVariant(value.toInt64());
    case BriskenArchiveValue::Kind::Real:
        return QVariant(value.toDouble());
    case BriskenArchiveValue::Kind::Bool:
        return QVariant(value.toBool());
    case BriskenArchiveValue::Kind::Dictionary: {
        // The project data itself is depth 0 and the alias dictionary inside it is depth 1. A
        // dictionary among the aliases would be depth 2 and is refused, which also bounds the
        // recursion on a deeply nested archive.
        if (depth > 1)
            return std::nullopt;
        QVariantMap map;
        for (const auto& [key, entry] : value.toDictionary()) {
            if (key.kind() != BriskenArchiveValue::Kind::String)
                return std::nullopt;
            auto converted = variantFromArchiveValue(entry, depth + 1);
            // One bad entry refuses the whole dictionary, and the absent result passes up through
            // each level to decodeBaseFields.
            if (!converted)
                return std::nullopt;
            // When a dictionary repeats a key, the later entry replaces the earlier one.
            map.insert(key.toString(), *converted);
        }
        return QVariant(map);
    }
    default:
        return std::nullopt;
    }
}

// Checks only the keys this class reads with a fixed type. Any other key passes, so values under
// unknown keys survive loading and saving. A new typed key belongs in this list, because
// dataString and dataDate would otherwise report a wrongly typed value as if it were absent.
bool hasExpectedType(const QString& key, const QVariant& value)
{
    using Data = BriskenSurveyProjectData;
    if (key == Data::kNameKey || key == Data::kDescriptionKey || key == Data::kPathKey)
        return value.typeId() == QMetaType::QString;
    if (key == Data::kDateKey || key == Data::kModifiedDateKey)
        return value.typeId() == QMetaType::QDateTime;
    if (key == Data::kAliasesKey) {
        if (value.typeId() != QMetaType::QVariantMap)
            return false;
        const QVariantMap aliases = value.toMap();
        for (const QVariant& alias : aliases) {
            if (alias.typeId() != QMetaType::QString)
                return false;
        }
    }
    return true;
}

// Zone names also serve as stems of map file names, so characters that common file systems reserve
// are refused, and line breaks with them.
bool containsForbiddenNameCharacter(const QString& name)
{
    static const QString forbidden = QStringLiteral("/\\?*|\"<>:\r\n");
    for (const QChar c : name) {
        if (forbidden.contains(c))
            return true;
    }
    return false;
}
}

BriskenSurveyProjectData::BriskenSurveyProjectData() = default;

BriskenSurveyProjectData::~BriskenSurveyProjectData() = default;

std::shared_ptr<BriskenSurveyProjectData> BriskenSurveyProjectData::create()
{
    // The building is added after make_shared and not in the constructor, because weak_from_this()
    // is still empty while the constructor runs and the building would get no parent.
    // initWithCoder skips this step, as the archive brings its own buildings.
    auto document = std::make_shared<BriskenSurveyProjectData>();
    document->addInitialBuilding();
    return document;
}

void BriskenSurveyProjectData::addInitialBuilding()
{
    auto building = BriskenSurveyBuilding::create();
    // The link back to the project is weak: the project owns its buildings, and a strong link
    // would keep both alive forever.
    building->setParentProject(weak_from_this());
    BuildingList list = buildings();
    list.append(building);
    setBuildings(list);
}

std::optional<std::pair<double, double>> BriskenSurveyProjectData::wallMaterialAttenuation(quint64) const
{
    // This class knows no attenuation for any material, so callers must handle the absent answer.
    return std::nullopt;
}

// ---------------------------------------------------------------------------------------------
// Archive

void BriskenSurveyProjectData::encodeBaseFields(BriskenKeyedArchiver& coder) const
{
    // Zones are not written as a list of their own; they travel inside their buildings, which is
    // also where decodeBaseFields looks for them first.
    coder.encodeArrayOfObjects(kBuildingsKey, buildings());
    // Always written, an empty dictionary for a project that has no data yet.
    coder.encodeValue(kProjectDataKey, archiveValueFromVariant(QVariant(projectData().value_or(QVariantMap()))));
    // Stored as a signed number, and decodeBaseFields refuses negative ones, so versions up to
    // 2^63 - 1 survive the round trip.
    coder.encodeInt64(kProjectVersionKey, qint64(projectVersion()));
}

void BriskenSurveyProjectData::encodeWithCoder(BriskenKeyedArchiver& coder) const
{
    encodeBaseFields(coder);
}

bool BriskenSurveyProjectData::decodeBaseFields(const std::shared_ptr<BriskenSurveyProjectData>& self,
                                                BriskenKeyedUnarchiver& coder)
{
    // Fills self step by step: buildings, project data, version, then the older zone layout. Each
    // early false comes after failWithError, so the coder also knows of the failure. By then self
    // may already hold earlier parts, such as the buildings, and is not to be used as a complete
    // project.
    if (coder.containsKey(kBuildingsKey)) {
        BuildingList list;
        // Buildings and zones share one set of addresses. The decoded array lives for the whole
        // loop, so an address cannot be freed and taken by another object in the meantime. If
        // buildings A and B both list zone Z, Z is entered with A and found again with B, and the
        // archive is refused.
        QSet<const void*> seen;
        for (auto& building : coder.decodeArrayOfObjectsOfClass<BriskenSurveyBuilding>(kBuildingsKey)) {
            // Each building and each zone has one place in a project; an archive that lists one
            // twice would leave two owners fighting over a single parent link.
            bool repeated = seen.contains(building.get());
            seen.insert(building.get());
            for (const auto& zone : building->zones().value_or(ZoneList())) {
                repeated = repeated || seen.contains(zone.get());
                seen.insert(zone.get());
            }
            if (repeated) {
                coder.failWithError(localized("PROJECT_ARCHIVE_REPEATS_ERROR", "The archive lists a building or a zone more than once."));
                return false;
            }
            building->setParentProject(self);
            list.append(building);
        }
        self->setBuildings(list);
    }

    const BriskenArchiveValue data = coder.decodeValue(kProjectDataKey);
    // Without stored data projectData_ stays absent. After the next save and load it is an empty
    // map instead, since encodeBaseFields writes an empty dictionary in that case.
    if (!data.isNull()) {
        const auto converted = variantFromArchiveValue(data, 0);
        // variantFromArchiveValue also accepts a plain text or number, so the outermost value has
        // to be checked for being a dictionary.
        if (!converted || converted->typeId() != QMetaType::QVariantMap) {
            coder.failWithError(localized("PROJECT_ARCHIVE_DAMAGED_ERROR", "The project data of the archive is damaged."));
            return false;
        }
        const QVariantMap map = converted->toMap();
        for (auto it = map.cbegin(); it != map.cend(); ++it) {
            if (!hasExpectedType(it.key(), it.value())) {
                coder.failWithError(localized("PROJECT_ARCHIVE_VALUE_TYPE_ERROR_TEMPLATE", "The project data value \"%1\" has the wrong type.").arg(it.key()));
                return false;
            }
        }
        // The map is complete and checked before the lock is taken, so other threads see either
        // the old data or the whole new map.
        std::lock_guard<std::mutex> lock(self->projectDataMutex_);
        self->projectData_ = map;
    }

    const qint64 version = coder.decodeInt64(kProjectVersionKey);
    // The version is unsigned in memory: without this check a stored -1 would become
    // 18446744073709551615.
    if (version < 0) {
        coder.failWithError(localized("PROJECT_ARCHIVE_VERSION_ERROR_TEMPLATE", "The archive holds the project version %1.").arg(version));
        return false;
    }
    self->setProjectVersion(quint64(version));

    // The older layout counts only when the archive has no building list; with both keys present,
    // the buildings win.
    if (!coder.containsKey(kBuildingsKey) && coder.containsKey(kZonesDictKey)) {
        // Archives from before buildings existed keep the zones by name.
        self->addInitialBuilding();
        // The dictionary key is not used, since addZone goes by the name the zone itself carries.
        // The initial building must exist by now, because addZone has nowhere to put a zone in a
        // project without buildings.
        for (const auto& [key, value] : coder.decodeDictionary(kZonesDictKey)) {
            auto zone = value.toObjectOfClass<BriskenSurveyZone>();
            if (!zone) {
                coder.failWithError(localized("PROJECT_ARCHIVE_ZONE_LIST_ERROR", "The zone list of the archive holds something that is not a zone."));
                return false;
            }
            self->addZone(zone);
        }
    }
    // The decode calls above can fail without an early return here, so the coder has the last
    // word.
    return !coder.hasFailed();
}

std::shared_ptr<BriskenSurveyProjectData> BriskenSurveyProjectData::initWithCoder(BriskenKeyedUnarchiver& coder)
{
    // The document is returned even when decoding failed, and the result of decodeBaseFields is
    // dropped. The failure stays on the coder, so the caller must ask it before using the
    // document.
    auto document = std::make_shared<BriskenSurveyProjectData>();
    decodeBaseFields(document, coder);
    return document;
}

BriskenKeyedUnarchiver::AllowList BriskenSurveyProjectData::archiveAllowList()
{
    // Ties the class names stored in archives to the types that may be built from them. A new
    // archived class that a building, zone or snapshot refers to needs an entry, or projects
    // containing it will not open again. The texts belong to the file format and must stay the
    // same even if a C++ class is renamed.
    BriskenKeyedUnarchiver::AllowList allow;
    allow.allow<BriskenSurveyProjectData>(QStringLiteral("BriskenSurveyProjectData"))
        .allow<BriskenSurveyBuilding>(QStringLiteral("BriskenSurveyBuilding"))
        .allow<BriskenSurveyZone>(QStringLiteral("BriskenSurveyZone"))
        .allow<BriskenFloorOverlap>(QStringLiteral("BriskenFloorOverlap"))
        .allow<BriskenSurveyZoneSnapshot>(QStringLiteral("BriskenSurveyZoneSnapshot"))
        .allow<BriskenWall>(QStringLiteral("BriskenWall"))
        .allow<WSPath>(QStringLiteral("WSPath"))
        .allow<WSPoint>(QStringLiteral("WSPoint"))
        .allow<WSPointWithValue>(QStringLiteral("WSPointWithValue"))
        // The values of scan points, so the autosave of a surveyed project opens again.
        .allow<WSWlanScanResult>(QStringLiteral("WSWlanScanResult"))
        .allow<WSNetwork>(QStringLiteral("WSNetwork"))
        .allow<BriskenWallPoint>(QStringLiteral("BriskenWallPoint"));
    return allow;
}

// ---------------------------------------------------------------------------------------------
// Buildings and zones

BriskenSurveyProjectData::ZoneList BriskenSurveyProjectData::allZones() const
{
    // A new list each time, in building order and then in each building's own order. It shares the
    // zone objects, so changing a zone through it changes the project.
    ZoneList result;
    for (const auto& building : buildings())
        result.append(building->zones().value_or(ZoneList()));
    return result;
}

namespace {

// Each zone's wall history and each of its snapshots' histories.
template <class Visit>
void visitUndoHistories(const BriskenSurveyProjectData::ZoneList& zones, Visit&& visit)
{
    // The visitor receives both zones and snapshots, which are different types, so callers pass a
    // generic lambda. The const list protects only the pointers, not the objects behind them,
    // which is why markUndoClean can use this walk too.
    for (const auto& zone : zones) {
        if (!zone)
            continue;
        visit(*zone);
        for (const auto& snapshot : zone->snapshots())
            if (snapshot)
                visit(*snapshot);
    }
}

} // namespace

// One changed history anywhere makes the project unclean; a project without zones counts as clean.
bool BriskenSurveyProjectData::isUndoClean() const
{
    bool clean = true;
    visitUndoHistories(allZones(), [&clean](const auto& owner) { clean = clean && owner.isUndoClean(); });
    return clean;
}

void BriskenSurveyProjectData::markUndoClean()
{
    visitUndoHistories(allZones(), [](auto& owner) { owner.markUndoClean(); });
}

// The sum covers the zones and snapshots present now, so it can fall: with pushes of 3 and 2 the
// total is 5, and removing the second zone leaves 3. It is not a counter that only grows.
quint64 BriskenSurveyProjectData::undoPushCount() const
{
    quint64 count = 0;
    visitUndoHistories(allZones(), [&count](const auto& owner) { count += owner.undoPushCount(); });
    return count;
}

QStringList BriskenSurveyProjectData::zonesNames() const
{
    QStringList names;
    for (const auto& zone : allZones())
        names.append(zone->name());
    return names;
}

BriskenSurveyZonePtr BriskenSurveyProjectData::zoneWithName(const QString& name) const
{
    // Only a null name is turned away here; an empty one is still passed to the buildings. If
    // several could answer, the first building in the list wins.
    if (name.isNull())
        return nullptr;
    for (const auto& building : buildings()) {
        if (auto zone = building->zoneWithName(name))
            return zone;
    }
    return nullptr;
}

BriskenSurveyBuildingPtr BriskenSurveyProjectData::buildingWithName(const QString& name) const
{
    const BuildingList list = buildings();
    // A null name asks for the unnamed building, which is recognised only in first place.
    if (name.isNull()) {
        if (!list.isEmpty() && list.first()->name().isNull())
            return list.first();
        return nullptr;
    }
    for (const auto& building : list) {
        // The comparison is case-sensitive. Qt treats null and empty strings as equal, so an
        // empty, non-null name finds the first unnamed building at any position.
        if (building->name() == name)
            return building;
    }
    return nullptr;
}

// A name must be unique across all buildings, ignoring case: with a zone "Lobby" in one building,
// "lobby" is refused for another. isEmpty() covers the null name as well.
bool BriskenSurveyProjectData::isValidNewZoneName(const QString& name) const
{
    if (name.isEmpty() || containsForbiddenNameCharacter(name))
        return false;
    for (const auto& zone : allZones()) {
        if (zone->name().compare(name, Qt::CaseInsensitive) == 0)
            return false;
    }
    return true;
}

bool BriskenSurveyProjectData::addZone(const BriskenSurveyZonePtr& zone)
{
    if (!zone || zone->name().isNull())
        return false;
    // This test has to come before the name check: a zone already in the project would clash with
    // its own name and be refused. Adding the same zone twice is therefore harmless and answers
    // true.
    if (allZones().contains(zone))
        return true;
    if (!isValidNewZoneName(zone->name()))
        return false;
    if (zone->parentBuilding())
        return true;
    const BuildingList list = buildings();
    if (list.isEmpty())
        return false;
    // The zone goes to the first building, the one addInitialBuilding creates in a new project.
    list.first()->addZone(zone);
    return true;
}

bool BriskenSurveyProjectData::removeZone(const BriskenSurveyZonePtr& zone)
{
    if (!zone || zone->name().isNull())
        return false;
    // A zone without a parent building needs no work and still answers true, so true means the
    // zone is in no building afterwards, not that this call took it out.
    if (auto building = zone->parentBuilding())
        building->removeZone(zone);
    return true;
}

bool BriskenSurveyProjectData::renameZoneFromNameToName(const QString& oldName, const QString& newName)
{
    if (oldName.isEmpty() || newName.isEmpty())
        return false;
    auto zone = zoneWithName(oldName);
    // Renaming a zone to the name it already has gives false, because the second lookup finds the
    // zone itself.
    if (!zone || zoneWithName(newName))
        return false;
    zone->setName(newName);
    zone->setTimeModified(QDateTime::currentDateTime());
    return true;
}

QString BriskenSurveyProjectData::defaultActiveZoneName() const
{
    // Prefers the last level of the first ordinary building that has any, then falls back to the
    // first zone of the first building. With free zones "Yard" and a building with levels "Ground"
    // and "First", the answer is "First"; without that building it is "Yard". A project without
    // zones gives a null text.
    const BuildingList list = buildings();
    for (const auto& building : list) {
        if (building->isFreeZones())
            continue;
        const ZoneList levels = building->zones().value_or(ZoneList());
        if (!levels.isEmpty())
            return levels.last()->name();
    }
    if (list.isEmpty())
        return QString();
    const ZoneList freeZones = list.first()->zones().value_or(ZoneList());
    return freeZones.isEmpty() ? QString() : freeZones.first()->name();
}

// ---------------------------------------------------------------------------------------------
// Project data and aliases

std::optional<QVariantMap> BriskenSurveyProjectData::projectData() const
{
    // Returns a copy, so the caller can read it without the lock, and changes to it do not reach
    // the project.
    std::lock_guard<std::mutex> lock(projectDataMutex_);
    return projectData_;
}

QString BriskenSurveyProjectData::dataString(const QString& key) const
{
    std::lock_guard<std::mutex> lock(projectDataMutex_);
    if (!projectData_)
        return QString();
    const QVariant value = projectData_->value(key);
    // A missing key, missing project data and a value of another type all give the same null text.
    return value.typeId() == QMetaType::QString ? value.toString() : QString();
}

QDateTime BriskenSurveyProjectData::dataDate(const QString& key) const
{
    std::lock_guard<std::mutex> lock(projectDataMutex_);
    if (!projectData_)
        return QDateTime();
    const QVariant value = projectData_->value(key);
    return value.typeId() == QMetaType::QDateTime ? value.toDateTime() : QDateTime();
}

void BriskenSurveyProjectData::setDataValue(const QString& key, const QVariant& value)
{
    std::lock_guard<std::mutex> lock(projectDataMutex_);
    if (!projectData_)
        projectData_ = QVariantMap();
    // An invalid QVariant removes the key. A QVariant holding a null QString is still valid, so it
    // is stored as an entry. Even a removal creates the map, after which projectData() is no
    // longer absent.
    if (value.isValid())
        projectData_->insert(key, value);
    else
        projectData_->remove(key);
}

std::optional<QVariantMap> BriskenSurveyProjectData::aliasDictionary() const
{
    std::lock_guard<std::mutex> lock(projectDataMutex_);
    // Absent means no alias was ever recorded. Once the last alias is removed the answer is an
    // empty map, because setAliasForBSSID writes the dictionary back even when it is empty.
    if (!projectData_ || !projectData_->contains(kAliasesKey))
        return std::nullopt;
    return projectData_->value(kAliasesKey).toMap();
}

QString BriskenSurveyProjectData::aliasForBSSID(const QString& bssid) const
{
    // aliasDictionary() takes the lock itself and returns a copy, so no lock may be held around
    // this call: std::mutex is not recursive.
    const auto aliases = aliasDictionary();
    if (!aliases)
        return QString();
    const QVariant alias = aliases->value(bssid);
    return alias.typeId() == QMetaType::QString ? alias.toString() : QString();
}

void BriskenSurveyProjectData::setAliasForBSSID(const QString& alias, const QString& bssid)
{
    QString stored = alias;
    // A 40-unit alias keeps at most its first 31 units plus the ellipsis, 32 in all; one of
    // exactly 32 is stored unchanged. The cut avoids leaving half of a surrogate pair, which would
    // not be a valid character.
    if (stored.size() > kMaxAliasLength)
        stored = leftWithoutSplittingSurrogates(stored, kMaxAliasLength - 1) + kEllipsis;
    // Reading, changing and writing back happen under one lock, so two threads setting aliases
    // cannot lose each other's entry. The map is used directly because aliasDictionary() or
    // setDataValue() would lock the same mutex again.
    std::lock_guard<std::mutex> lock(projectDataMutex_);
    if (!projectData_)
        projectData_ = QVariantMap();
    QVariantMap aliases = projectData_->value(kAliasesKey).toMap();
    // Only a null alias removes the entry; an empty, non-null one is stored as an empty alias.
    if (stored.isNull())
        aliases.remove(bssid);
    else
        aliases.insert(bssid, stored);
    projectData_->insert(kAliasesKey, aliases);
}

// ---------------------------------------------------------------------------------------------
// Summary record and texts

BriskenSurveyProjectInfoPtr BriskenSurveyProjectData::projectInfo() const
{
    // The record is built from current values and is not updated when the project changes later.
    // Zones of a free-zones building go straight into the project's record, while other zones go
    // under their building's record.
    auto info = BriskenSurveyProjectInfo::create();
    info->setProjectName(projectName());
    info->setProjectDescription(projectDescription());
    info->setProjectDate(timeCreated());
    info->setProjectModifiedDate(timeModified());
    info->setLastOpenedDate(lastOpenedDate());
    info->setIsPredictive(false);
    info->setProjectFilePath(projectPath());

    BriskenSurveyProjectInfo::ZoneInfoList freeZones;
    BriskenSurveyProjectInfo::BuildingInfoList buildingRecords;
    for (const auto& building : buildings()) {
        const bool isFree = building->isFreeZones();
        BriskenSurveyBuildingInfo::ZoneInfoList levelRecords;
        for (const auto& zone : building->zones().value_or(ZoneList())) {
            auto record = zone->zoneInfo();
            // Takes the flag from the project record, so it has to be set there before this loop
            // runs.
            record->setIsPredictive(info->isPredictive());
            if (isFree)
                freeZones.append(record);
            levelRecords.append(record);
        }
        // Free zones are already in freeZones, so their levelRecords copy is dropped and no
        // building record is made.
        if (isFree)
            continue;
        auto buildingRecord = BriskenSurveyBuildingInfo::create();
        buildingRecord->setName(building->name());
        buildingRecord->setBuildingDescription(building->buildingDescription());
        buildingRecord->setZonesInfo(levelRecords);
        buildingRecord->setTimeCreated(building->timeCreated());
        buildingRecord->setTimeModified(building->timeModified());
        buildingRecords.append(buildingRecord);
    }
    info->setZonesInfo(freeZones);
    info->setBuildingsInfo(buildingRecords);
    return info;
}

QString BriskenSurveyProjectData::nameForSurveyWithNumberDate(quint64 number, const QDateTime& date)
{
    return nameForSurveyWithNumberAndDate(number, date);
}

qint64 BriskenSurveyProjectData::majorVersionFromString(const QString& version)
{
    // Only the text before the first dot counts: "12.3.1" gives 12, "-3b" gives -3, and "beta" or
    // an empty text gives 0.
    const QString head = version.section(QLatin1Char('.'), 0, 0).trimmed();
    // Like the platform's integer value of a text: an optional sign, then the leading digits;
    // whatever follows is ignored and a text without digits is 0.
    qsizetype i = 0;
    bool negative = false;
    if (i < head.size() && (head[i] == QLatin1Char('-') || head[i] == QLatin1Char('+'))) {
        negative = head[i] == QLatin1Char('-');
        ++i;
    }
    qint64 value = 0;
    // isDigit() also accepts decimal digits of other scripts, for which subtracting '0' would give
    // a wrong number; the bound of 128 limits the loop to ASCII.
    for (; i < head.size() && head[i].isDigit() && head[i].unicode() < 128; ++i) {
        const int digit = head[i].unicode() - '0';
        // Tested before multiplying, since signed overflow is undefined. With value
        // 922337203685477580 a next digit 7 still fits and gives the largest qint64, while 8
        // exceeds the limit and the result stops at the end of the range.
        if (value > (std::numeric_limits<qint64>::max() - digit) / 10)
            return negative ? std::numeric_limits<qint64>::min() : std::numeric_limits<qint64>::max();
        value = value * 10 + digit;
    }
    // value lies between 0 and the largest qint64, so negating it cannot overflow.
    return negative ? -value : value;
}
