/*
 * Answers the Get Info window for a project that is listed but not open, turning accepted edits
 * into rewrites of its file. The validating methods clean or limit the entered value, and what has
 * to be written goes to edit() as a lambda that picks the planning or survey file class by kind. A
 * valid date from edit() means the file was changed; only then are the window's records and dates
 * touched, otherwise the old value is the answer. With a list present, item_ is replaced after a
 * successful write, so the next edit starts from the current path and names.
 */
#include "ORListedProjectGetInfo.h"

#include "BriskenAlert.h"
#include "BriskenError.h"
#include "BriskenFormatting.h"
#include "BriskenGetInfoWindow.h"
#include "BriskenLocalization.h"
#include "BriskenNames.h"
#include "BriskenPredictiveProjectData.h"
#include "BriskenSurveyProjectData.h"
#include "ORStartItems.h"
#include "ORBriskenProjectListView.h"
#include "ORStartItemsList.h"
#include "mapcanvas/BriskenZoomMapView.h"
#include "support/BriskenGetInfoNames.h"

#include <QEventLoop>
#include <QPointer>
#include <QTimer>
#include <atomic>
#include <cstdio>
#include <cmath>
#include <thread>

using namespace ORStartItem;
namespace units = BriskenGetInfoUnits;

namespace {

using PlanningFile = BriskenPredictiveProjectData;
using SurveyFile = BriskenSurveyProjectData;

// Every entry equal to the old name is exchanged and the order is kept; a list without that name
// comes back unchanged, which renamedBuildings relies on. The parameter is a copy, so the caller's
// list is not altered.
QStringList replaced(QStringList names, const QString& from, const QString& to)
{
    for (QString& name : names)
        if (name == from)
            name = to;
    return names;
}

// A building's new name in the card's list: in the place of the old one, or added when an
// older list did not name it.
QStringList renamedBuildings(const QVariant& listed, const QString& from, const QString& to)
{
    QStringList names = validBuildingNames(listed);
    const QStringList before = names;
    names = replaced(names, from, to);
    // An unchanged list means the old name was not in it, as the caller has already ruled out a
    // new name equal to the old. Renaming South to East in a list holding only North thus gives
    // North, East.
    if (names == before)
        names << to;
    return names;
}

} // namespace

// The list is not owned and may be null: edits then still reach the file, but no start item is
// updated and a project name is not compared with the other projects.
ORListedProjectGetInfo::ORListedProjectGetInfo(ORStartItemsList* list, QVariantMap item)
    : list_(list)
    , item_(std::move(item))
{
}

// To its callers this is a synchronous call: it returns only once the worker has ended. An invalid
// date is the one sign of failure, and by then the user has been told, so callers just fall back
// to the old value.
QDateTime ORListedProjectGetInfo::edit(const FileEdit& fileEdit, const QVariantMap& changes)
{
    // Path and kind are read from item_ on each call, because an earlier edit may have replaced
    // it, and they are read before the thread starts so that the worker never touches item_.
    const QString file = path(item_);
    const int k = kind(item_);
    BriskenError error;
    QDateTime modified;
    bool ok = false;
    // The file is rewritten on a worker; the window's own loop keeps painting meanwhile.
    std::atomic<bool> finished = false;
    QEventLoop loop;
    // The locals are captured by reference, which holds only because join() comes before any of
    // them goes out of scope. The flag is set before the quit is posted: if the check below misses
    // the flag, the queued quit is still to be delivered inside exec() and ends it.
    std::thread worker([&] {
        ok = fileEdit(file, k, &error, &modified);
        finished = true;
        QMetaObject::invokeMethod(&loop, &QEventLoop::quit, Qt::QueuedConnection);
    });
    // User input is held back while the loop runs, so a second edit cannot be started from the
    // keyboard or mouse while the first is still writing. A worker that has already finished needs
    // no loop at all.
    if (!finished)
        loop.exec(QEventLoop::ExcludeUserInputEvents);
    // The join is needed on both ways here, with or without the loop: only after it may ok, error
    // and modified be read, and a joinable std::thread must not be destroyed.
    worker.join();
    if (!ok) {
        BriskenAlertRequest alert;
        alert.messageText = localized("PROJECT_INFO_EDIT_FAILED", "The project could not be changed.");
        alert.informativeText = error.message;
        runBriskenAlert(alert);
        return {};
    }
    // The list hands back the item as it stands after the edit; keeping the old copy would give
    // later edits outdated names and dates.
    if (list_)
        item_ = list_->recordFileEdit(item_, changes, modified);
    // A successful edit that set no date gets the current time, since callers would take an
    // invalid date for a failure and show the old value again.
    return modified.isValid() ? modified : QDateTime::currentDateTimeUtc();
}

// Used after a zone, one of its snapshots or its slab was written: the date of the file edit goes
// to the zone itself and then, through the project info, to the zone's parent. A null zone is
// ignored.
void ORListedProjectGetInfo::stampZone(Controller& window, const BriskenSurveyZoneInfoPtr& zone, const QDateTime& date)
{
    if (!zone)
        return;
    zone->setTimeModified(date);
    window.projectInfo()->updateModifiedDateForParentOfZone(date, zone);
}

// Collects the names of the zones directly in the project and of those inside its buildings, with
// missing lists counting as empty. The file edits are given a zone's name without its building, so
// a new name is compared across the whole project. The zone is left out by identity, so another
// zone that already has the same name still counts.
QStringList ORListedProjectGetInfo::zoneNamesExcept(Controller& window, const BriskenSurveyZoneInfoPtr& zone) const
{
    QStringList names;
    const auto info = window.projectInfo();
    auto add = [&](const QList<BriskenSurveyZoneInfoPtr>& zones) {
        for (const auto& other : zones)
            if (other != zone)
                names << other->name();
    };
    add(info->zonesInfo().value_or(BriskenSurveyProjectInfo::ZoneInfoList{}));
    for (const auto& building : info->buildingsInfo().value_or(BriskenSurveyProjectInfo::BuildingInfoList{}))
        add(building->zonesInfo().value_or(BriskenSurveyBuildingInfo::ZoneInfoList{}));
    return names;
}

std::optional<QString> ORListedProjectGetInfo::validatedProjectName(Controller&, const QString& text,
                                                                    const BriskenSurveyProjectInfoPtr& record)
{
    const QString trimmed = getInfoTrimmed(text);
    // An empty or unchanged entry answers with the current name and leaves the file, and so its
    // modified date, alone.
    if (trimmed.isEmpty() || trimmed == record->projectName())
        return record->projectName();
    // A name the list would alter is offered to the user first, and declining keeps the old name.
    // From here on only the adjusted name is used: for the file, the list item and the record.
    const QString unique = list_ ? uniqueProjectName(list_->items(), trimmed, record->projectName(), kind(item_)) : trimmed;
    if (unique != trimmed && !showNameIsTakenAlertChangeWithName(unique))
        return record->projectName();
    const QDateTime date = edit(
        [unique](const QString& file, int k, BriskenError* e, QDateTime* d) {
            // Kind 1 is a planning project; any other kind goes to the survey class. The other
            // edits below choose in the same way.
            return k == 1 ? PlanningFile::renameProjectOnPath(file, unique, e, d) : SurveyFile::renameProjectOnPath(file, unique, e, d);
        },
        {{kProjectName, unique}});
    if (!date.isValid())
        return record->projectName();
    // The record follows only after the file has been written, so a refused edit leaves the window
    // showing what the file still holds.
    record->setProjectName(unique);
    record->setProjectModifiedDate(date);
    return unique;
}

std::optional<QString> ORListedProjectGetInfo::validatedProjectDescription(Controller&, const QString& text,
                                                                           const BriskenSurveyProjectInfoPtr& record)
{
    const QString cleaned = getInfoTrimmed(text);
    // Unlike a name, a description may be empty: clearing the field is written like any other
    // change, and only an equal text is skipped.
    if (cleaned == record->projectDescription())
        return cleaned;
    const QDateTime date = edit(
        [cleaned](const QString& file, int k, BriskenError* e, QDateTime* d) {
            return k == 1 ? PlanningFile::changeDescriptionOfProjectOnPath(file, cleaned, e, d)
                          : SurveyFile::changeDescriptionOfProjectOnPath(file, cleaned, e, d);
        },
        {{kProjectDescription, cleaned}});
    if (!date.isValid())
        return record->projectDescription();
    record->setProjectDescription(cleaned);
    record->setProjectModifiedDate(date);
    return cleaned;
}

std::optional<QString> ORListedProjectGetInfo::validatedBuildingName(Controller& window, const QString& text,
                                                                     const BriskenSurveyBuildingInfoPtr& record)
{
    QStringList others;
    // The building being renamed is left out of the taken names by identity, not by name, so its
    // own current name does not count as a clash.
    for (const auto& building : window.projectInfo()->buildingsInfo().value_or(BriskenSurveyProjectInfo::BuildingInfoList{}))
        if (building != record)
            others << building->name();
    const QString current = record->name();
    const QString name = getInfoAcceptedName(text, current, others);
    // An empty answer means that no new name was accepted. It and an unchanged name both end here
    // without a write.
    if (name.isEmpty() || name == current)
        return current;
    // The start item holds the building names as one list, so the complete new list is passed as
    // the change, not just the new name.
    const QDateTime date = edit(
        [current, name](const QString& file, int k, BriskenError* e, QDateTime* d) {
            return k == 1 ? PlanningFile::renameBuildingInProjectOnPath(file, current, name, e, d)
                          : SurveyFile::renameBuildingInProjectOnPath(file, current, name, e, d);
        },
        {{kProjectBuildingsNames, renamedBuildings(item_.value(kProjectBuildingsNames), current, name)}});
    if (!date.isValid())
        return current;
    // The old name had to stay on the record until now, since the file edit finds the building by
    // it. The building and the project then take the same date, the one the edit returned.
    record->setName(name);
    record->setTimeModified(date);
    window.projectInfo()->setProjectModifiedDate(date);
    return name;
}

std::optional<QString> ORListedProjectGetInfo::validatedBuildingDescription(Controller& window, const QString& text,
                                                                            const BriskenSurveyBuildingInfoPtr& record)
{
    const QString cleaned = getInfoTrimmed(text);
    // The file edit is given the building's name as it stands on the record, which must therefore
    // match the file; that is why a rename changes the record only after its write succeeded.
    const QString building = record->name();
    // No changes are passed for the start item here, so it only takes the new date.
    const QDateTime date = edit([building, cleaned](const QString& file, int k, BriskenError* e, QDateTime* d) {
        return k == 1 ? PlanningFile::changeBuildingDescriptionInProjectOnPath(file, building, cleaned, e, d)
                      : SurveyFile::changeBuildingDescriptionInProjectOnPath(file, building, cleaned, e, d);
    });
    if (!date.isValid())
        return record->buildingDescription();
    record->setBuildingDescription(cleaned);
    record->setTimeModified(date);
    window.projectInfo()->setProjectModifiedDate(date);
    return cleaned;
}

std::optional<QString> ORListedProjectGetInfo::validatedZoneName(Controller& window, const QString& text,
                                                                 const BriskenSurveyZoneInfoPtr& record)
{
    const QString current = record->name();
    // The name is checked against the zones of all buildings, not just those beside this one.
    const QString name = getInfoAcceptedName(text, current, zoneNamesExcept(window, record));
    if (name.isEmpty() || name == current)
        return current;
    // Only a name already in the item's list is exchanged; unlike with buildings, a zone the list
    // does not name is not added to it.
    const QDateTime date = edit(
        [current, name](const QString& file, int k, BriskenError* e, QDateTime* d) {
            return k == 1 ? PlanningFile::renameZoneInProjectOnPath(file, current, name, e, d)
                          : SurveyFile::renameZoneInProjectOnPath(file, current, name, e, d);
        },
        {{kProjectZonesNames, replaced(item_.value(kProjectZonesNames).toStringList(), current, name)}});
    if (!date.isValid())
        return current;
    record->setName(name);
    stampZone(window, record, date);
    return name;
}

std::optional<QString> ORListedProjectGetInfo::validatedZoneDescription(Controller& window, const QString& text,
                                                                        const BriskenSurveyZoneInfoPtr& record)
{
    const QString cleaned = getInfoTrimmed(text);
    const QString zone = record->name();
    const QDateTime date = edit([zone, cleaned](const QString& file, int k, BriskenError* e, QDateTime* d) {
        return k == 1 ? PlanningFile::changeZoneDescriptionInProjectOnPath(file, zone, cleaned, e, d)
                      : SurveyFile::changeZoneDescriptionInProjectOnPath(file, zone, cleaned, e, d);
    });
    if (!date.isValid())
        return record->zoneDescription();
    record->setZoneDescription(cleaned);
    stampZone(window, record, date);
    return cleaned;
}

BriskenGetInfoNumberAnswer ORListedProjectGetInfo::validatedZoneHeight(Controller& window, double value,
                                                                       const BriskenSurveyZoneInfoPtr& record)
{
    // The limit comes before the comparison, so an entry that is limited back to the stored height
    // writes nothing. With 3.0 stored, an entry of 3.0004 that passes the limit unchanged differs
    // by less than 0.001 and is answered without a write, while 3.01 is written.
    const double height = units::clampedLevelHeight(value);
    if (std::abs(height - record->height()) < 0.001)
        return std::optional<double>(height);
    const QString zone = record->name();
    const QDateTime date = edit([zone, height](const QString& file, int k, BriskenError* e, QDateTime* d) {
        return k == 1 ? PlanningFile::changeZoneHeightInProjectOnPath(file, zone, height, e, d)
                      : SurveyFile::changeZoneHeightInProjectOnPath(file, zone, height, e, d);
    });
    if (!date.isValid())
        return std::optional<double>(record->height());
    // Only the dates are set on the record here; the accepted height goes back as the answer.
    stampZone(window, record, date);
    return std::optional<double>(height);
}

std::optional<QString> ORListedProjectGetInfo::validatedSnapshotName(Controller& window, const QString& text,
                                                                     const BriskenSurveySnapshotInfoPtr& record,
                                                                     const BriskenSurveyZoneInfoPtr& zoneRecord)
{
    QStringList names; // the snapshot's own name counts as taken
    if (zoneRecord)
        for (const auto& snapshot : zoneRecord->snapshotsInfo().value_or(BriskenSurveyZoneInfo::SnapshotInfoList{}))
            names << snapshot->name();
    const QString current = record->name();
    const QString name = getInfoAcceptedName(text, current, names);
    // Without a zone there is nothing to write, as the file edit needs the zone's name as well as
    // the snapshot's to find it.
    if (name.isEmpty() || name == current || !zoneRecord)
        return current;
    const QString zone = zoneRecord->name();
    const QDateTime date = edit([zone, current, name](const QString& file, int k, BriskenError* e, QDateTime* d) {
        return k == 1 ? PlanningFile::renameSnapshotInProjectOnPath(file, zone, current, name, e, d)
                      : SurveyFile::renameSnapshotInProjectOnPath(file, zone, current, name, e, d);
    });
    if (!date.isValid())
        return current;
    // The date climbs from the snapshot to its zone and on to the zone's parent, so all of them
    // agree with the file edit.
    record->setName(name);
    record->setTimeModified(date);
    stampZone(window, zoneRecord, date);
    return name;
}

std::optional<QString> ORListedProjectGetInfo::validatedSnapshotDescription(Controller& window, const QString& text,
                                                                            const BriskenSurveySnapshotInfoPtr& record,
                                                                            const BriskenSurveyZoneInfoPtr& zoneRecord)
{
    const QString cleaned = getInfoTrimmed(text);
    if (!zoneRecord)
        return record->snapshotDescription();
    // Both names are copied before the edit, so the worker uses its own strings and never the
    // records of the window.
    const QString zone = zoneRecord->name(), snapshot = record->name();
    const QDateTime date = edit([zone, snapshot, cleaned](const QString& file, int k, BriskenError* e, QDateTime* d) {
        return k == 1 ? PlanningFile::cahngeSnapshotDescriptionInProjectOnPath(file, zone, snapshot, cleaned, e, d)
                      : SurveyFile::cahngeSnapshotDescriptionInProjectOnPath(file, zone, snapshot, cleaned, e, d);
    });
    if (!date.isValid())
        return record->snapshotDescription();
    record->setSnapshotDescription(cleaned);
    record->setTimeModified(date);
    stampZone(window, zoneRecord, date);
    return cleaned;
}

// Writes a changed copy of a zone's floor slab. A null zone gives an invalid date without an
// alert, which the callers treat like a refused edit.
QDateTime ORListedProjectGetInfo::editSlab(const BriskenSurveyZoneInfoPtr& zone, const BriskenFloorOverlapPtr& copy)
{
    if (!zone)
        return {};
    const QString name = zone->name();
    return edit([name, copy](const QString& file, int k, BriskenError* e, QDateTime* d) {
        // The refusal for other kinds is made inside the file edit, not before it, so that edit()
        // shows its text in the same alert as a real write error.
        if (k != 1) {
            BriskenError::set(e, kBriskenErrorDomain, 1, localized("PROJECT_INFO_SLAB_SURVEY", "A survey project has no floor slabs."));
            return false;
        }
        return PlanningFile::changeZoneOverlapInProjectOnPath(file, name, copy, e, d);
    });
}

std::optional<QString> ORListedProjectGetInfo::validatedFloorOverlapName(Controller& window, const QString& text,
                                                                         const BriskenFloorOverlapPtr& slab,
                                                                         const BriskenSurveyZoneInfoPtr& zone)
{
    const QString name = getInfoTrimmed(text);
    // A slab's name is not compared with other slabs; only an empty or unchanged entry is turned
    // away.
    if (name.isEmpty() || name == slab->name())
        return slab->name();
    // The edit works on a copy, so the slab on show keeps its values if the write fails and is not
    // shared with the worker.
    auto copy = slab->copy();
    copy->setName(name);
    const QDateTime date = editSlab(zone, copy);
    if (!date.isValid())
        return slab->name();
    stampZone(window, zone, date);
    return name;
}

namespace {
// One number of a slab: limited, written only when it moved by more than 0.001.
template <typename Limit, typename Get, typename Set>
BriskenGetInfoNumberAnswer slabNumber(double value, const BriskenFloorOverlapPtr& slab, Limit limit, Get get, Set set,
                                      const std::function<QDateTime(const BriskenFloorOverlapPtr&)>& write,
                                      const std::function<void(const QDateTime&)>& stamp)
{
    // The value is limited first and then compared with the stored one. With 0.300 stored, an
    // entry of 0.3005 that the limit leaves alone answers 0.300 and writes nothing; 0.31 is
    // written from the copy and returned.
    const double limited = limit(value);
    if (std::abs(limited - get(*slab)) <= 0.001)
        return std::optional<double>(get(*slab));
    auto copy = slab->copy();
    set(*copy, limited);
    const QDateTime date = write(copy);
    if (!date.isValid())
        return std::optional<double>(get(*slab));
    // The stamp comes after the write, because its date is the one the write returned and a failed
    // write must leave the zone's dates alone.
    stamp(date);
    return std::optional<double>(limited);
}
} // namespace

BriskenGetInfoNumberAnswer ORListedProjectGetInfo::validatedFloorOverlapThickness(Controller& window, double value,
                                                                                  const BriskenFloorOverlapPtr& slab,
                                                                                  const BriskenSurveyZoneInfoPtr& zone)
{
    // The last two lambdas capture the window and zone by reference, which is enough because
    // slabNumber calls them before it returns and keeps neither.
    return slabNumber(
        value, slab, units::clampedSlabThickness, [](const BriskenFloorOverlap& s) { return s.thickness(); },
        [](BriskenFloorOverlap& s, double v) { s.setThickness(v); }, [&](const auto& copy) { return editSlab(zone, copy); },
        [&](const QDateTime& d) { stampZone(window, zone, d); });
}

BriskenGetInfoNumberAnswer ORListedProjectGetInfo::validatedFloorOverlapAbsorption(Controller& window, double value,
                                                                                   const BriskenFloorOverlapPtr& slab,
                                                                                   const BriskenSurveyZoneInfoPtr& zone)
{
    return slabNumber(
        value, slab, units::validatedAbsorbtion, [](const BriskenFloorOverlap& s) { return s.absorbtion(); },
        [](BriskenFloorOverlap& s, double v) { s.setAbsorbtion(v); }, [&](const auto& copy) { return editSlab(zone, copy); },
        [&](const QDateTime& d) { stampZone(window, zone, d); });
}

BriskenGetInfoNumberAnswer ORListedProjectGetInfo::validatedFloorOverlapReflection(Controller& window, double value,
                                                                                   const BriskenFloorOverlapPtr& slab,
                                                                                   const BriskenSurveyZoneInfoPtr& zone)
{
    return slabNumber(
        value, slab, units::validatedReflection, [](const BriskenFloorOverlap& s) { return s.reflection(); },
        [](BriskenFloorOverlap& s, double v) { s.setReflection(v); }, [&](const auto& copy) { return editSlab(zone, copy); },
        [&](const QDateTime& d) { stampZone(window, zone, d); });
}

// Takes over the absorption and reflection of a catalogue material. An unknown id and a failed
// write are both answered with a null material inside a filled optional, not with an empty
// optional.
std::optional<ORWallMaterialPtr> ORListedProjectGetInfo::validatedFloorOverlapMaterialWithId(Controller& window, quint64 id,
                                                                                             const BriskenFloorOverlapPtr& slab,
                                                                                             const BriskenSurveyZoneInfoPtr& zone)
{
    const auto catalogue = window.projectInfo()->wallMaterials();
    const auto material = catalogue ? catalogue->materialForId(id) : nullptr;
    if (!material)
        return ORWallMaterialPtr();
    // Both numbers must match within 0.001 to skip the write; a slab that differs only in
    // reflection is still written.
    if (std::abs(slab->absorbtion() - material->absorption()) <= 0.001 && std::abs(slab->reflection() - material->reflection()) <= 0.001)
        return material;
    auto copy = slab->copy();
    // The slab receives just the two numbers, not the material's id, so its material is later
    // found again by comparing them, as materialNameForAbsorption does.
    copy->setAbsorbtion(material->absorption());
    copy->setReflection(material->reflection());
    const QDateTime date = editSlab(zone, copy);
    if (!date.isValid())
        return ORWallMaterialPtr();
    stampZone(window, zone, date);
    return material;
}

std::optional<QList<ORWallMaterialPtr>> ORListedProjectGetInfo::floorOverlapMaterials(Controller& window)
{
    return getInfoFloorMaterials(window.projectInfo()->wallMaterials());
}

std::optional<QString> ORListedProjectGetInfo::materialNameForAbsorption(Controller& window, double absorption, double reflection)
{
    // The search runs over the same list that floorOverlapMaterials offers, so a name found here
    // belongs to a material the user can choose.
    return getInfoMaterialName(getInfoFloorMaterials(window.projectInfo()->wallMaterials()), absorption, reflection);
}

std::optional<QString> ORListedProjectGetInfo::formattedDate(Controller&, const QDateTime& date) { return stringForDate(date); }

std::optional<QString> ORListedProjectGetInfo::formattedDuration(Controller&, const QDateTime& start, const QDateTime& end)
{
    return durationStringFromDateToDate(start, end);
}

// Reads the project's record on a worker, then opens the window on this view's own thread. A path
// that is not in the list is ignored.
void ORBriskenProjectListView::showInfoForProjectAtPath(const QString& file)
{
    const auto item = list_ ? list_->itemForPath(file) : std::nullopt;
    if (!item)
        return;
    // The item is copied so that the lambdas hold their own values; the list may change before
    // they run.
    const QVariantMap listed = *item;
    // The record is read on the worker behind the sheet (a large file takes a while). The window
    // is posted twice so that it opens after the sheet's end, which the worker posts after this.
    runOnWorker([this, file, listed] {
        const auto info = kind(listed) == 1 ? PlanningFile::infoForProjectAtPath(file) : SurveyFile::infoForProjectAtPath(file);
        QMetaObject::invokeMethod(this, [this, file, listed, info] {
            QMetaObject::invokeMethod(this, [this, file, listed, info] {
                if (!info) {
                    std::fprintf(stderr, "Error load info for project: %s\n", qPrintable(file));
                    // The file may be gone: its card goes with the next reading of the list.
                    updateStartScreenItems();
                    BriskenAlertRequest alert;
                    alert.style = BriskenAlertStyle::Critical;
                    alert.messageText = localized("PROJECT_INFO_READ_FAILED", "The project could not be read.");
                    alert.informativeText = file;
                    runBriskenAlert(alert);
                    return;
                }
                // The item is looked up again because the list may have changed while the file was
                // read; the earlier copy serves if the project is no longer listed.
                const auto current = list_->itemForPath(file);
                // The delegate lives on the stack, so showInfoForProject must be done with it by
                // the time it returns.
                ORListedProjectGetInfo delegate(list_, current ? *current : listed);
                BriskenGetInfoWindowController::showInfoForProject(info, {}, BriskenZoomMapView::defaultRulerUnitsAreMetric(),
                                                                   !ORStartItemsList::isSample(file), &delegate, window());
            }, Qt::QueuedConnection);
        }, Qt::QueuedConnection);
    }, localized("Open_Project_Sheet_Template", "Opening %1").arg(name(listed)), Sheet::Plain);
}
