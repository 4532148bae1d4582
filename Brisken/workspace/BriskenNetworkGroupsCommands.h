#pragma once

#include <QString>
#include <QStringList>

#include <functional>
#include <memory>
#include <optional>

class BriskenSurveyZoneSnapshot;

// The user's own network groups of a snapshot: named, ordered lists of BSSIDs, a BSSID in at most
// one of them. The networks in none form the ungrouped group, which is never stored. The menus
// and the sidebar's drops call these; each change stamps the snapshot and goes out through the
// hooks (mark the project changed, rebuild the networks list).
class BriskenNetworkGroupsCommands {
public:
    struct Hooks {
        std::function<void()> markChanged;
        std::function<void()> refreshNetGroupList;
        // A typed name that is taken: true when the user accepts the numbered proposal. Unset, the
        // shared name-taken alert asks.
        std::function<bool(const QString& proposal)> acceptProposedName;
    };

    explicit BriskenNetworkGroupsCommands(Hooks hooks = {});
    void setHooks(Hooks hooks) { hooks_ = std::move(hooks); }

    // A sidebar group key is the zone's name, a line feed and the group's name.
    static QString groupKey(const QString& zoneName, const QString& groupName);
    static QString zoneNameOfKey(const QString& key);
    // The key's last line; the key itself when it has no line feed.
    static QString groupNameOfKey(const QString& key);

    // Stores a new empty group "New group", "New group 2", ...; answers its name.
    QString addCustomGroup(BriskenSurveyZoneSnapshot& snapshot);
    // Ends a rename: the typed text is trimmed; empty or unchanged changes nothing. A name taken by
    // another group or the ungrouped group (letter case ignored) is offered as "Name (2)"; refused,
    // nothing changes. Answers the group's name afterwards.
    QString renameCustomGroup(BriskenSurveyZoneSnapshot& snapshot, const QString& oldName, const QString& typed);
    // The group's networks fall back into the ungrouped group. False when there was no such group.
    bool removeCustomGroup(BriskenSurveyZoneSnapshot& snapshot, const QString& name);
    // Takes the BSSIDs out of every group; unless the name is empty or the ungrouped group's, puts
    // them first in that group (created when missing), its other members following.
    void moveNetworks(const QStringList& bssids, const QString& groupName, BriskenSurveyZoneSnapshot& snapshot);
    // The same with the snapshot's ticked networks.
    void moveSelectedNetworks(const QString& groupName, BriskenSurveyZoneSnapshot& snapshot);

private:
    void changed(BriskenSurveyZoneSnapshot& snapshot);

    Hooks hooks_;
};
