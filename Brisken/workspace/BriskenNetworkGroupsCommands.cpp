/*
 * Edits the custom groups stored in a snapshot, and builds and splits the sidebar's group keys.
 * Each edit copies the snapshot's group dictionary, changes the copy, stores it whole and then
 * calls changed, which stamps the time and runs the hooks. That order matters: the hooks run when
 * the snapshot already holds the new groups. A refused or unchanged rename and the removal of an
 * unknown group return before storing, so no hook runs.
 */
#include "BriskenNetworkGroupsCommands.h"

#include "BriskenNetworkGrouping.h"

#include "model/BriskenSurveyZoneSnapshot.h"
#include "utilities/BriskenLocalization.h"
#include "utilities/BriskenNames.h"

#include <QDateTime>

BriskenNetworkGroupsCommands::BriskenNetworkGroupsCommands(Hooks hooks)
    : hooks_(std::move(hooks))
{
}

// With a single line feed in the key the parts come back as they went in: zone Hall and group
// Guests split into Hall and Guests again. A key without a feed is all group name, with an empty
// zone.
QString BriskenNetworkGroupsCommands::groupKey(const QString& zoneName, const QString& groupName)
{
    return zoneName + QLatin1Char('\n') + groupName;
}

QString BriskenNetworkGroupsCommands::zoneNameOfKey(const QString& key)
{
    const qsizetype feed = key.indexOf(QLatin1Char('\n'));
    return feed < 0 ? QString() : key.left(feed);
}

QString BriskenNetworkGroupsCommands::groupNameOfKey(const QString& key)
{
    const qsizetype feed = key.lastIndexOf(QLatin1Char('\n'));
    return feed < 0 ? key : key.mid(feed + 1);
}

void BriskenNetworkGroupsCommands::changed(BriskenSurveyZoneSnapshot& snapshot)
{
    snapshot.setTimeModified(QDateTime::currentDateTime());
    if (hooks_.markChanged)
        hooks_.markChanged();
    if (hooks_.refreshNetGroupList)
        hooks_.refreshNetGroupList();
}

QString BriskenNetworkGroupsCommands::addCustomGroup(BriskenSurveyZoneSnapshot& snapshot)
{
    auto groups = snapshot.customGroupsDictionary().value_or(BriskenSurveyZoneSnapshot::GroupsDictionary());
    const QString name = uniqueNameForNameWithNamesArray(
        localizedString(QStringLiteral("Survey_DefaultCustomGroupName"), QStringLiteral("New group")), groups.keys(), false, false);
    groups.insert(name, QStringList());
    snapshot.setCustomGroupsDictionary(groups);
    changed(snapshot);
    return name;
}

QString BriskenNetworkGroupsCommands::renameCustomGroup(BriskenSurveyZoneSnapshot& snapshot, const QString& oldName,
                                                        const QString& typed)
{
    const QString text = typed.trimmed();
    if (text.isEmpty() || text == oldName)
        return oldName;
    auto groups = snapshot.customGroupsDictionary().value_or(BriskenSurveyZoneSnapshot::GroupsDictionary());
    QStringList taken = groups.keys();
    // The group's own name does not count as taken, so "office" can become "Office" although
    // letter case is ignored.
    taken.removeAll(oldName);
    // moveNetworks reads this name as the ungrouped target, so a custom group carrying it could
    // not receive networks.
    taken << BriskenNetworkGrouping::ungroupedName();
    QString name = uniqueNameForNameWithNamesArray(text, taken, true, true);
    if (name != text) {
        const bool accepted = hooks_.acceptProposedName ? hooks_.acceptProposedName(name)
                                                        : showNameIsTakenAlertChangeWithName(name);
        if (!accepted)
            return oldName;
    }
    // take gives an empty list when oldName is not in the dictionary, and the new name is then
    // stored as an empty group.
    const QStringList members = groups.take(oldName);
    groups.insert(name, members);
    snapshot.setCustomGroupsDictionary(groups);
    changed(snapshot);
    return name;
}

bool BriskenNetworkGroupsCommands::removeCustomGroup(BriskenSurveyZoneSnapshot& snapshot, const QString& name)
{
    auto groups = snapshot.customGroupsDictionary();
    if (!groups || !groups->contains(name))
        return false;
    groups->remove(name);
    snapshot.setCustomGroupsDictionary(groups);
    changed(snapshot);
    return true;
}

void BriskenNetworkGroupsCommands::moveNetworks(const QStringList& bssids, const QString& groupName,
                                                BriskenSurveyZoneSnapshot& snapshot)
{
    auto groups = snapshot.customGroupsDictionary().value_or(BriskenSurveyZoneSnapshot::GroupsDictionary());
    const QStringList target = groups.value(groupName);
    for (QStringList& members : groups) {
        // Texts are matched exactly, letter case included, so the BSSIDs must come spelled as they
        // are stored.
        for (const QString& bssid : bssids)
            members.removeAll(bssid);
    }
    if (!groupName.isEmpty() && groupName != BriskenNetworkGrouping::ungroupedName()) {
        // Moving C and D into a group holding A, B, C gives C, D, A, B: the moved ones first in
        // the given order, then the old members, with C not repeated.
        QStringList members;
        for (const QString& bssid : bssids) {
            if (!members.contains(bssid))
                members << bssid;
        }
        for (const QString& bssid : target) {
            if (!members.contains(bssid))
                members << bssid;
        }
        groups.insert(groupName, members);
    }
    snapshot.setCustomGroupsDictionary(groups);
    changed(snapshot);
}

void BriskenNetworkGroupsCommands::moveSelectedNetworks(const QString& groupName, BriskenSurveyZoneSnapshot& snapshot)
{
    moveNetworks(snapshot.selectedNetworksBSSIDs().value_or(QStringList()), groupName, snapshot);
}
