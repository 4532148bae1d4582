/*
 * Builds and runs the questions asked before zones, snapshots or a pending edit are dropped, and
 * carries out duplicating, renaming and removing on the model. The alert builders return a request
 * without showing it; the confirm functions run that request and take button 0 as yes. Removing
 * functions do not ask by themselves, so a caller that wants consent confirms first, then removes.
 * They do guard the model: a zone keeps a snapshot and a project keeps a zone. Null or unsuitable
 * arguments end in a null pointer, false or the old name, with the model left as it was.
 */
#include "BriskenZoneCommands.h"

#include "model/BriskenSurveyBuilding.h"
#include "model/BriskenSurveyZone.h"
#include "model/BriskenSurveyZoneSnapshot.h"
#include "storage/BriskenSurveyProjectData.h"
#include "support/BriskenGetInfoNames.h"
#include "utilities/BriskenLocalization.h"
#include "utilities/BriskenNames.h"

#include <QDateTime>

namespace BriskenZoneCommands {

namespace {

// Caps the list so that removing many zones does not make the alert grow with them.
constexpr qsizetype kListedZoneNames = 10;

// The order is a contract: the confirm functions compare the answer with 0, so Remove has to stay
// first.
QStringList removeAlertButtons()
{
    return { localized("REMOVE_SURVEY_ALERT_BUTTON_STR", "Remove"), localized("Reporter_Button_Cancel", "Cancel") };
}


}

QStringList removeZoneNames(const QList<ZonePtr>& zones)
{
    QStringList lines;
    for (qsizetype i = 0; i < zones.size() && i < kListedZoneNames; ++i)
        lines << QStringLiteral("• %1").arg(zones[i]->name());
    // With 12 zones, ten names are listed and the last line counts the other 2; with exactly 10
    // there is no such line.
    if (zones.size() > kListedZoneNames)
        lines << localized("REMOVE_ZONES_MORE_TEMPLATE", "and %lu more").replace(QStringLiteral("%lu"), QString::number(zones.size() - kListedZoneNames));
    return lines;
}

BriskenAlertRequest removeZonesAlert(const QList<ZonePtr>& zones)
{
    BriskenAlertRequest request;
    request.messageText = localized("MsgBox_Text_RemoveZone", "Would you like to remove this zone?");
    // A single zone is named in a sentence; otherwise the names go one to a line.
    if (zones.size() == 1)
        request.informativeText = localized("REMOVE_ZONE_INFO_TEMPLATE", "Zone with name \"%@\" will be removed")
                                      .replace(QStringLiteral("%@"), zones.first()->name());
    else
        request.informativeText = removeZoneNames(zones).join(QLatin1Char('\n'));
    request.buttons = removeAlertButtons();
    return request;
}

LeaveEditAnswer askApplyLeftEdit(const QString& message)
{
    BriskenAlertRequest request;
    request.messageText = message;
    request.buttons = QStringList { localized("CROP_AREA_APPLY_BUTTON_TITLE", "Apply"),
                                    localized("CLOSE_CROP_AREA_DISCARD_ALERT_BUTTON_TITLE", "Discard"),
                                    localized("Reporter_Button_Cancel", "Cancel") };
    // A closed alert or any answer but the first two keeps the edit: nothing is lost unasked.
    switch (runBriskenAlert(request)) {
    case 0: return LeaveEditAnswer::Apply;
    case 1: return LeaveEditAnswer::Discard;
    default: return LeaveEditAnswer::Cancel;
    }
}

bool confirmRemoveZones(const QList<ZonePtr>& zones)
{
    // An empty list answers false without showing an alert.
    return !zones.isEmpty() && runBriskenAlert(removeZonesAlert(zones)) == 0;
}

BriskenAlertRequest removeSnapshotAlert(const QString& name)
{
    BriskenAlertRequest request;
    request.messageText = localized("MsgBox_Text_RemoveSnapshot", "Are you sure you want to remove this snapshot?");
    request.informativeText = localized("REMOVE_SURVEY_INFO_TEMPLATE", "Snapshot \"%@\" will be removed").replace(QStringLiteral("%@"), name);
    request.buttons = removeAlertButtons();
    return request;
}

bool confirmRemoveSurvey(const QString& name) { return runBriskenAlert(removeSnapshotAlert(name)) == 0; }

SnapshotPtr duplicateSnapshot(const ZonePtr& zone, const SnapshotPtr& snapshot)
{
    if (!zone || !snapshot)
        return nullptr;
    // Gathered before the copy joins the zone, so the list holds the source's own name but not the
    // copy's.
    QStringList names;
    for (const auto& other : zone->snapshots())
        names << other->name();
    auto copy = snapshot->copy();
    if (!copy)
        return nullptr;
    copy->setName(duplicateNameForNameWithUsedNames(snapshot->name(), names));
    zone->addSnapshot(copy);
    return copy;
}

bool removeSnapshot(const ZonePtr& zone, const SnapshotPtr& snapshot)
{
    // Removal below goes by name, so membership is checked first: a snapshot of another zone could
    // otherwise take out a namesake here. The size check keeps the zone's last snapshot.
    if (!zone || !snapshot || zone->snapshots().size() < 2 || !zone->snapshots().contains(snapshot))
        return false;
    zone->removeSnaphotWithName(snapshot->name());
    return true;
}

// Returns the name the snapshot ends up with, so a caller can put it straight back into its field;
// changed tells whether the model was touched.
QString renameSnapshot(const ZonePtr& zone, const QString& oldName, const QString& text, bool* changed, const Confirm& confirm)
{
    if (changed)
        *changed = false;
    if (!zone)
        return oldName;
    QString name = getInfoTrimmed(text);
    if (!name.isEmpty()) {
        QStringList names;
        // The snapshot's own name is left out, or retyping it unchanged would count as a clash.
        for (const auto& other : zone->snapshots())
            if (other->name() != oldName)
                names << other->name();
        const QString unique = uniqueNameForNameWithNamesArray(name, names, true, true);
        if (unique != name) {
            // A given confirm callback replaces the alert. Declining empties the name, which the
            // check below turns into keeping the old one.
            const bool accepted = confirm ? confirm(unique) : showNameIsTakenAlertChangeWithName(unique);
            name = accepted ? unique : QString();
        }
    }
    if (name.isEmpty() || name == oldName || zone->snapshotWithName(name))
        return oldName;
    const auto snapshot = zone->snapshotWithName(oldName);
    if (!snapshot)
        return oldName;
    snapshot->setName(name);
    snapshot->setTimeModified(QDateTime::currentDateTime());
    if (changed)
        *changed = true;
    return name;
}

ZonePtr duplicateZone(const ProjectPtr& project, const ZonePtr& zone)
{
    if (!project || !zone)
        return nullptr;
    auto copy = zone->copy();
    if (!copy)
        return nullptr;
    copy->setName(duplicateNameForNameWithUsedNames(zone->name(), project->zonesNames()));
    const auto building = zone->parentBuilding();
    // A zone in a real building is copied into that building; one without a building, or in the
    // free-zones one, goes through the project, which may refuse it.
    if (building && !building->isFreeZones()) {
        building->addZone(copy); // the new top level, placed over the others by hand later
    } else if (!project->addZone(copy)) {
        return nullptr;
    }
    return copy;
}

// All or nothing at the limit: with three zones, asking for two proceeds, while asking for all
// three removes none. True means at least one zone was removed.
bool deleteZones(const ProjectPtr& project, const QList<ZonePtr>& zones)
{
    if (!project || zones.isEmpty())
        return false;
    // A project keeps at least one zone: the workspace always shows one.
    qsizetype remaining = 0;
    for (const auto& zone : project->allZones())
        remaining += zones.contains(zone) ? 0 : 1;
    if (remaining == 0)
        return false;
    bool removed = false;
    for (const auto& zone : zones)
        removed |= project->removeZone(zone);
    return removed;
}

}
