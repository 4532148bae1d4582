/*
 * Answers the Get Info window: finds the info record of a chosen object, checks what was typed,
 * writes it to the project and brings the records up to date. Records and live objects are matched
 * by name, so a validator first looks the object up by the record's old name and renames the
 * record only after the object. Renames below the project, the zone height and the slab values go
 * through the operations handed over when there are any, and straight into the object otherwise.
 * The modified date then passes from the object to its record and on to the parents, and changed_
 * reports the edit. Each validator returns the value the window is to show, so a rejected name
 * comes back as the old one.
 */
#include "BriskenWorkspaceGetInfo.h"

#include "BriskenFormatting.h"
#include "BriskenNames.h"
#include "BriskenWorkspaceCanvas.h"
#include "BriskenWorkspaceDocument.h"
#include "BriskenWorkspaceHost.h"
#include "BriskenWorkspaceSidebarController.h"
#include "BriskenSurveyProjectData.h"
#include "support/BriskenGetInfoNames.h"

#include <QTimer>
#include <algorithm>
#include <cmath>

namespace {

double clamped(double value, double low, double high) { return std::clamp(value, low, high); }

// The first record of that name wins and null entries are skipped. A null result leaves the
// caller's selection empty.
BriskenSurveyZoneInfoPtr findZoneRecord(const QList<BriskenSurveyZoneInfoPtr>& records, const QString& name)
{
    for (const auto& record : records)
        if (record && record->name() == name)
            return record;
    return nullptr;
}

} // namespace

BriskenWorkspaceGetInfo::BriskenWorkspaceGetInfo(std::function<std::shared_ptr<BriskenSurveyProjectData>()> project,
                                                 std::function<void()> changed, std::function<void()> zonesRenamed)
    : project_(std::move(project))
    , changed_(std::move(changed))
    , zonesRenamed_(std::move(zonesRenamed))
{
}

// A slab is its own selection and needs no record. A zone or snapshot is traced to its zone's
// record first, and a building to the record of its name. Whatever has no matching record gives an
// empty selection.
BriskenGetInfoObject BriskenWorkspaceGetInfo::selectionForObject(const BriskenSurveyProjectInfoPtr& info,
                                                                 const BriskenOpenProjectObject& object)
{
    if (!info)
        return {};
    if (const auto* slab = std::get_if<BriskenFloorOverlapPtr>(&object))
        return *slab;
    BriskenSurveyZonePtr zone;
    if (const auto* z = std::get_if<BriskenSurveyZonePtr>(&object))
        zone = *z;
    // A snapshot stands for its parent zone here, so that one search below serves both. The second
    // test keeps a null snapshot from being dereferenced.
    if (const auto* s = std::get_if<BriskenSurveyZoneSnapshotPtr>(&object); s && *s)
        zone = (*s)->parentZone();
    BriskenGetInfoObject selection;
    BriskenSurveyZoneInfoPtr zoneRecord;
    if (zone) {
        // Decides which list holds the zone's record: the one of its named building, or the
        // project's own list when the building is missing or has no name.
        const auto building = zone->parentBuilding();
        if (building && !building->name().isEmpty()) {
            for (const auto& record : info->buildingsInfo().value_or(BriskenSurveyProjectInfo::BuildingInfoList{}))
                if (record->name() == building->name())
                    zoneRecord = findZoneRecord(record->zonesInfo().value_or(BriskenSurveyBuildingInfo::ZoneInfoList{}), zone->name());
        } else {
            zoneRecord = findZoneRecord(info->zonesInfo().value_or(BriskenSurveyProjectInfo::ZoneInfoList{}), zone->name());
        }
    }
    if (const auto* s = std::get_if<BriskenSurveyZoneSnapshotPtr>(&object); s && *s) {
        if (zoneRecord)
            for (const auto& record : zoneRecord->snapshotsInfo().value_or(BriskenSurveyZoneInfo::SnapshotInfoList{}))
                if (record->name() == (*s)->name())
                    return record;
        // A snapshot without a record does not fall back to its zone, which would show the user
        // another object than the one chosen.
        return {};
    }
    if (zoneRecord)
        selection = zoneRecord;
    // An unnamed building is not matched, since its zones are listed directly under the project.
    if (const auto* b = std::get_if<BriskenSurveyBuildingPtr>(&object); b && *b && !(*b)->name().isEmpty())
        for (const auto& record : info->buildingsInfo().value_or(BriskenSurveyProjectInfo::BuildingInfoList{}))
            if (record->name() == (*b)->name())
                selection = record;
    return selection;
}

std::optional<QString> BriskenWorkspaceGetInfo::validatedProjectName(Controller&, const QString& text,
                                                                     const BriskenSurveyProjectInfoPtr& record)
{
    const auto project = project_();
    const QString trimmed = getInfoTrimmed(text);
    // The naming function may answer with another name than the one typed. It is asked only for
    // text that is not blank, so blank text falls through to the rejection below.
    const QString name = uniqueProjectName_ && !trimmed.isEmpty() ? uniqueProjectName_(trimmed) : trimmed;
    if (!project || name.isEmpty())
        return record->projectName();
    // A name the function altered needs the user's consent; a refusal keeps the old name. An
    // unaltered name raises no question.
    if (name != trimmed && !showNameIsTakenAlertChangeWithName(name))
        return record->projectName();
    // Confirming the same name again is no edit: the date stays and changed_ is not called.
    if (name != project->projectName()) {
        project->setProjectName(name);
        // One instant is read and given to both, so that the project and its record cannot differ.
        const QDateTime now = QDateTime::currentDateTimeUtc();
        project->setTimeModified(now);
        record->setProjectModifiedDate(now);
        changed_();
    }
    return name;
}

// The text is stored as typed, without trimming, and counts as an edit even when it is unchanged.
// With no project bound it is only handed back.
std::optional<QString> BriskenWorkspaceGetInfo::validatedProjectDescription(Controller&, const QString& text,
                                                                            const BriskenSurveyProjectInfoPtr& record)
{
    if (const auto project = project_()) {
        project->setProjectDescription(text);
        const QDateTime now = QDateTime::currentDateTimeUtc();
        project->setTimeModified(now);
        record->setProjectModifiedDate(now);
        changed_();
    }
    return text;
}

std::optional<QString> BriskenWorkspaceGetInfo::validatedBuildingName(Controller&, const QString& text,
                                                                      const BriskenSurveyBuildingInfoPtr& record)
{
    const auto project = project_();
    // The record still carries the old name at this point, and that name is the only link to the
    // live building.
    const auto building = project ? project->buildingWithName(record->name()) : nullptr;
    if (!building)
        return record->name();
    QString name;
    if (operations_.renameBuilding) {
        name = operations_.renameBuilding(building, text);
        // Getting the old name back means that nothing was renamed, so dates and the changed state
        // are left alone.
        if (name == record->name())
            return record->name();
    } else {
        QStringList others;
        // Collects the names the new one may not take. The building itself is left out, so its own
        // name is no clash, and unnamed buildings have nothing to clash with.
        for (const auto& other : project->buildings())
            if (other != building && !other->name().isEmpty())
                others << other->name();
        name = getInfoAcceptedName(text, building->name(), others);
        // An empty answer means that the name was not accepted.
        if (name.isEmpty())
            return record->name();
        building->setName(name);
        building->setTimeModified(QDateTime::currentDateTimeUtc());
    }
    // The record must follow the building: later validators look the building up by this name and
    // would not find it under the old one.
    record->setName(name);
    // Read back from the building instead of taking a new time, because on the operation's path no
    // date is set here.
    record->setTimeModified(building->timeModified());
    if (info_)
        info_->setProjectModifiedDate(building->timeModified());
    changed_();
    return name;
}

std::optional<QString> BriskenWorkspaceGetInfo::validatedBuildingDescription(Controller&, const QString& text,
                                                                             const BriskenSurveyBuildingInfoPtr& record)
{
    const auto project = project_();
    // Found by name as in the rename. Without a match nothing is written, and the text still
    // returns to the window.
    if (const auto building = project ? project->buildingWithName(record->name()) : nullptr) {
        building->setBuildingDescription(text);
        building->setTimeModified(QDateTime::currentDateTimeUtc());
        record->setTimeModified(building->timeModified());
        changed_();
    }
    return text;
}

std::optional<QString> BriskenWorkspaceGetInfo::validatedZoneName(Controller&, const QString& text,
                                                                  const BriskenSurveyZoneInfoPtr& record)
{
    const auto project = project_();
    // The lookup covers the whole project by name alone, with no building given.
    const auto zone = project ? project->zoneWithName(record->name()) : nullptr;
    if (!zone)
        return record->name();
    QString name;
    if (operations_.renameZone) {
        // The sidebar's rename: its rules, its question, its refreshes.
        name = operations_.renameZone(zone->name(), text);
        if (name == record->name())
            return record->name();
    } else {
        QStringList others;
        // Zones of every building are compared, not just the neighbours, because zoneWithName
        // could not tell two zones of one name apart.
        for (const auto& other : project->allZones())
            if (other != zone)
                others << other->name();
        name = getInfoAcceptedName(text, zone->name(), others);
        if (name.isEmpty())
            return record->name();
        zone->setName(name);
        zone->setTimeModified(QDateTime::currentDateTimeUtc());
    }
    record->setName(name);
    record->setTimeModified(zone->timeModified());
    // The zone's date also moves its parent's, which is found through the zone's record.
    if (info_)
        info_->updateModifiedDateForParentOfZone(zone->timeModified(), record);
    changed_();
    // Reported apart from changed_ because lists that show zone names must be refreshed, which
    // other edits do not need.
    if (zonesRenamed_)
        zonesRenamed_();
    return name;
}

std::optional<QString> BriskenWorkspaceGetInfo::validatedZoneDescription(Controller&, const QString& text,
                                                                         const BriskenSurveyZoneInfoPtr& record)
{
    const auto project = project_();
    if (const auto zone = project ? project->zoneWithName(record->name()) : nullptr) {
        zone->setDescription(text);
        zone->setTimeModified(QDateTime::currentDateTimeUtc());
        record->setTimeModified(zone->timeModified());
        // Without project info there are no parent records to bring up to date, but the zone and
        // its own record are already stamped.
        if (info_)
            info_->updateModifiedDateForParentOfZone(zone->timeModified(), record);
        changed_();
    }
    return text;
}

BriskenGetInfoNumberAnswer BriskenWorkspaceGetInfo::validatedZoneHeight(Controller&, double value,
                                                                        const BriskenSurveyZoneInfoPtr& record)
{
    // Out of range input is moved to the nearest limit, not rejected: 0.4 becomes 1 and 5000
    // becomes 1000.
    const double height = clamped(value, 1.0, 1000.0);
    const auto project = project_();
    const auto zone = project ? project->zoneWithName(record->name()) : nullptr;
    // Differences up to 0.001 count as the same height, so rounding in the window's number field
    // does not make an edit.
    const bool differs = zone && std::abs(height - zone->height()) > 0.001;
    // Nothing is set unless the height differs. The operation may refuse by returning false; the
    // direct path sets the height and yields true through the comma. With a zone at 3.0 and 2.5
    // typed, a refusal leaves changed false and the method returns 3.0.
    const bool changed = differs && (operations_.setZoneHeight ? operations_.setZoneHeight(zone, height) : (zone->setHeight(height), true));
    if (changed) {
        // Only the direct path stamps the zone here; the date copied to the record below is
        // whatever the zone holds by then.
        if (!operations_.setZoneHeight)
            zone->setTimeModified(QDateTime::currentDateTimeUtc());
        record->setTimeModified(zone->timeModified());
        if (info_)
            info_->updateModifiedDateForParentOfZone(zone->timeModified(), record);
        changed_();
    }
    // A lowering the user cancelled keeps the zone's height, and the window shows it.
    return std::optional<double>(differs && !changed ? zone->height() : height);
}

std::optional<QString> BriskenWorkspaceGetInfo::validatedSnapshotName(Controller&, const QString& text,
                                                                      const BriskenSurveySnapshotInfoPtr& record,
                                                                      const BriskenSurveyZoneInfoPtr& zoneRecord)
{
    const auto project = project_();
    // Snapshot names are looked up within one zone, so without the zone's record the snapshot
    // cannot be found and the name stays.
    const auto zone = project && zoneRecord ? project->zoneWithName(zoneRecord->name()) : nullptr;
    const auto snapshot = zone ? zone->snapshotWithName(record->name()) : nullptr;
    if (!snapshot)
        return record->name();
    QString name;
    if (operations_.renameSnapshot) {
        name = operations_.renameSnapshot(zone, snapshot->name(), text);
        // As with buildings and zones, the old name coming back means no rename, and the dates
        // stay.
        if (name == record->name())
            return record->name();
    } else {
        QStringList names; // the snapshot's own name counts as taken
        for (const auto& other : zone->snapshots())
            names << other->name();
        name = getInfoAcceptedName(text, snapshot->name(), names);
        if (name.isEmpty())
            return record->name();
        snapshot->setName(name);
        snapshot->setTimeModified(QDateTime::currentDateTimeUtc());
    }
    // Renamed after the snapshot for the same reason as the other records: the next lookup goes by
    // this name.
    record->setName(name);
    record->setTimeModified(snapshot->timeModified());
    // The date climbs step by step: snapshot, its record, the zone's record, then the zone's
    // parent. The last step reads the zone record's date, so this line has to come before it.
    zoneRecord->setTimeModified(snapshot->timeModified());
    if (info_)
        info_->updateModifiedDateForParentOfZone(zoneRecord->timeModified(), zoneRecord);
    changed_();
    return name;
}

std::optional<QString> BriskenWorkspaceGetInfo::validatedSnapshotDescription(Controller&, const QString& text,
                                                                             const BriskenSurveySnapshotInfoPtr& record,
                                                                             const BriskenSurveyZoneInfoPtr& zoneRecord)
{
    const auto project = project_();
    const auto zone = project && zoneRecord ? project->zoneWithName(zoneRecord->name()) : nullptr;
    if (const auto snapshot = zone ? zone->snapshotWithName(record->name()) : nullptr) {
        snapshot->setDescription(text);
        snapshot->setTimeModified(QDateTime::currentDateTimeUtc());
        // The snapshot's record is given the text itself, while the building and zone validators
        // pass only the date to theirs.
        record->setSnapshotDescription(text);
        record->setTimeModified(snapshot->timeModified());
        zoneRecord->setTimeModified(snapshot->timeModified());
        if (info_)
            info_->updateModifiedDateForParentOfZone(zoneRecord->timeModified(), zoneRecord);
        changed_();
    }
    return text;
}

// The common end of the slab edits. The date goes to the slab's zone and from there to the
// records. A slab without a zone has nothing to stamp, but the project is still marked as changed.
void BriskenWorkspaceGetInfo::slabChanged(const BriskenFloorOverlapPtr& slab, const BriskenSurveyZoneInfoPtr& zoneRecord)
{
    const auto zone = slab->parentZone();
    if (zone)
        zone->setTimeModified(QDateTime::currentDateTimeUtc());
    if (zone && zoneRecord) {
        zoneRecord->setTimeModified(zone->timeModified());
        if (info_)
            info_->updateModifiedDateForParentOfZone(zone->timeModified(), zoneRecord);
    }
    changed_();
}

std::optional<QString> BriskenWorkspaceGetInfo::validatedFloorOverlapName(Controller&, const QString& text,
                                                                          const BriskenFloorOverlapPtr& slab,
                                                                          const BriskenSurveyZoneInfoPtr& zoneRecord)
{
    if (operations_.renameSlab && slab->parentZone()) {
        // Copied before the operation runs, because afterwards the slab may already answer with
        // its new name and the comparison would find no change.
        const QString before = slab->name();
        const QString name = operations_.renameSlab(slab->parentZone(), text);
        if (name != before)
            slabChanged(slab, zoneRecord);
        return name;
    }
    // The direct path only trims: blank text keeps the old name, and names of other slabs are not
    // compared.
    const QString name = getInfoTrimmed(text);
    if (name.isEmpty())
        return slab->name();
    if (name != slab->name()) {
        slab->setName(name);
        slabChanged(slab, zoneRecord);
    }
    return name;
}

BriskenGetInfoNumberAnswer BriskenWorkspaceGetInfo::validatedFloorOverlapThickness(Controller&, double value,
                                                                                   const BriskenFloorOverlapPtr& slab,
                                                                                   const BriskenSurveyZoneInfoPtr& zoneRecord)
{
    // 0.02 becomes 0.1 and 5 becomes 3. The window gets this limited value back, not the typed
    // one.
    const double thickness = clamped(value, 0.1, 3.0);
    // The operation takes all three slab values as optionals; only the thickness is filled in
    // here. It is addressed by zone, so a slab without one is written directly.
    if (operations_.setSlabValues && slab->parentZone())
        operations_.setSlabValues(slab->parentZone(), thickness, std::nullopt, std::nullopt);
    else if (std::abs(thickness - slab->thickness()) > 0.001)
        slab->setThickness(thickness);
    // Even an unchanged thickness counts as an edit of the project.
    slabChanged(slab, zoneRecord);
    return std::optional<double>(thickness);
}

BriskenGetInfoNumberAnswer BriskenWorkspaceGetInfo::validatedFloorOverlapAbsorption(Controller&, double value,
                                                                                    const BriskenFloorOverlapPtr& slab,
                                                                                    const BriskenSurveyZoneInfoPtr& zoneRecord)
{
    // Limited to 0 to 15, so 20 becomes 15. There is no comparison with the old value: each
    // confirmed entry is written and counts as an edit.
    const double absorption = clamped(value, 0.0, 15.0);
    if (operations_.setSlabValues && slab->parentZone())
        operations_.setSlabValues(slab->parentZone(), std::nullopt, absorption, std::nullopt);
    else
        slab->setAbsorbtion(absorption);
    slabChanged(slab, zoneRecord);
    return std::optional<double>(absorption);
}

// Limits the value to 0 to 1, then rounds it to three decimals: 0.12345 becomes 123.45, then 123,
// then 0.123, and 1.4 becomes 1. The rounded number is both stored and returned, so slab and
// window agree.
BriskenGetInfoNumberAnswer BriskenWorkspaceGetInfo::validatedFloorOverlapReflection(Controller&, double value,
                                                                                    const BriskenFloorOverlapPtr& slab,
                                                                                    const BriskenSurveyZoneInfoPtr& zoneRecord)
{
    // The validated value goes into the slab as it is: the slab panel holds whole per cents, and
    // passing it through the panel would store another value than the window shows.
    const double reflection = std::round(clamped(value, 0.0, 1.0) * 1000.0) / 1000.0;
    if (operations_.setSlabValues && slab->parentZone())
        operations_.setSlabValues(slab->parentZone(), std::nullopt, std::nullopt, reflection);
    else
        slab->setReflection(reflection);
    slabChanged(slab, zoneRecord);
    return std::optional<double>(reflection);
}

std::optional<ORWallMaterialPtr> BriskenWorkspaceGetInfo::validatedFloorOverlapMaterialWithId(
    Controller&, quint64 id, const BriskenFloorOverlapPtr& slab, const BriskenSurveyZoneInfoPtr& zoneRecord)
{
    const auto catalogue = info_ ? info_->wallMaterials() : nullptr;
    const auto material = catalogue ? catalogue->materialForId(id) : nullptr;
    // The answer for an unknown id is an optional that holds a null material, not an empty
    // optional.
    if (!material)
        return ORWallMaterialPtr();
    // Writes only when the slab really differs from the material. Reflection is compared to 0.001,
    // the step a typed reflection is rounded to, so 0.1234 against 0.123 is the same; absorption
    // is compared far more closely.
    if (std::abs(slab->absorbtion() - material->absorption()) >= 0.00001
        || std::abs(slab->reflection() - material->reflection()) >= 0.001) {
        if (operations_.setSlabValues && slab->parentZone()) {
            // Both values go in one call, so the operation sees one change of material and not two
            // separate edits.
            operations_.setSlabValues(slab->parentZone(), std::nullopt, material->absorption(), material->reflection());
        } else {
            slab->setAbsorbtion(material->absorption());
            slab->setReflection(material->reflection());
        }
    }
    // Runs even when the values already matched, so choosing the same material again marks the
    // project as changed.
    slabChanged(slab, zoneRecord);
    return material;
}

std::optional<QList<ORWallMaterialPtr>> BriskenWorkspaceGetInfo::floorOverlapMaterials(Controller&)
{
    return getInfoFloorMaterials(info_ ? info_->wallMaterials() : nullptr);
}

std::optional<QString> BriskenWorkspaceGetInfo::materialNameForAbsorption(Controller&, double absorption, double reflection)
{
    // Searches the same list that floorOverlapMaterials offers, so a name shown for the values is
    // one the user can also choose.
    return getInfoMaterialName(getInfoFloorMaterials(info_ ? info_->wallMaterials() : nullptr), absorption, reflection);
}

std::optional<QString> BriskenWorkspaceGetInfo::formattedDate(Controller&, const QDateTime& date) { return stringForDate(date); }

std::optional<QString> BriskenWorkspaceGetInfo::formattedDuration(Controller&, const QDateTime& start, const QDateTime& end)
{
    return durationStringFromDateToDate(start, end);
}

namespace {
BriskenWorkspaceGetInfo::Opener& workspaceGetInfoOpener()
{
    // One opener for the whole program, made on first use, so setOpener can be called at any time
    // during start-up without depending on the order of static objects.
    static BriskenWorkspaceGetInfo::Opener opener;
    return opener;
}
} // namespace

void BriskenWorkspaceGetInfo::setOpener(Opener opener) { workspaceGetInfoOpener() = std::move(opener); }

// The delegate lives on this function's stack and the opener gets a bare pointer to it, so the
// opener must be finished with it when it returns. Without a project or an opener nothing happens.
void BriskenWorkspaceGetInfo::openForWorkspace(BriskenWorkspaceHost& workspace, BriskenWorkspaceSidebarController* sidebars,
                                               const BriskenOpenProjectObject& object)
{
    const auto project = workspace.document().project();
    if (!project || !workspaceGetInfoOpener())
        return;
    // Fetched once and given to both the delegate and the opener, so the dates the validators set
    // land in the very records the window shows.
    const auto info = project->projectInfo();
    // The project is asked for on each use instead of being captured, so the validators work on
    // the one the workspace holds at that moment.
    BriskenWorkspaceGetInfo delegate([&workspace] { return workspace.document().project(); }, [&workspace] { workspace.document().setIsSurveyHasChanges(true); },
                                     // Later, and only while the workspace lives.
                                     [&workspace] {
                                         // The zero delay puts the refresh after the validator has
                                         // returned; the widget as context drops it if the widget
                                         // is destroyed first.
                                         QTimer::singleShot(0, &workspace.workspaceWidget(), [&workspace] { workspace.document().namesChanged(); });
                                     });
    delegate.setProjectInfo(info);
    // Without a sidebar the operations stay empty, and the validators write straight into the
    // objects.
    if (sidebars)
        delegate.setOperations(sidebars->getInfoOperations());
    if (auto* names = workspace.visualizationDelegate())
        delegate.setUniqueProjectName([names, project](const QString& typed) {
            // The saved name goes along with the typed one, so the check knows which file belongs
            // to this project.
            return names->uniqeProjectNameForName(typed, project->savedName());
        });
    // Without a canvas to ask, metric units are used.
    const bool metric = workspace.canvas() ? workspace.canvas()->isMetrics() : true;
    workspaceGetInfoOpener()(info, BriskenWorkspaceGetInfo::selectionForObject(info, object), metric, true, &delegate);
}
