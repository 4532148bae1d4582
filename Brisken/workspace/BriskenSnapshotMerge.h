#pragma once

#include "BriskenSurveyZone.h"
#include "BriskenSurveyZoneSnapshot.h"

#include <QDateTime>
#include <QList>
#include <QString>

#include <functional>
#include <optional>

class QWidget;

// Merging snapshots of one survey zone into a new one, and the name the result gets. Every path
// of every merged snapshot is kept, so a merged snapshot holds all the walks it was made of.
class BriskenSnapshotMerge {
public:
    // Asked when a typed name is taken: true takes the proposed free name.
    using AcceptProposal = std::function<bool(const QString& proposal)>;

    // "<number and date> (merged)", the number counting on from the zone's snapshots until the
    // zone has no snapshot of that name.
    static QString defaultMergeSnapshotName(const BriskenSurveyZonePtr& zone, const QDateTime& now = QDateTime());
    // The name a merge takes for what the user typed: trimmed; a name the zone already uses
    // (ignoring case) is replaced by the numbered free name only when the user accepts it; an
    // empty result becomes the default name.
    static QString validNameForName(const BriskenSurveyZonePtr& zone, const QString& typed, const AcceptProposal& accept,
                                    const QDateTime& now = QDateTime());
    // A copy of the first snapshot dated now, with every path of the others appended in order
    // and the union of their selected networks; none without snapshots.
    static BriskenSurveyZoneSnapshotPtr mergedSnapshot(const QList<BriskenSurveyZoneSnapshotPtr>& snapshots,
                                                       const QString& name, const QDateTime& now = QDateTime());
};

// The merge sheet's side of the workspace: it checks the name the user types.
class ORBriskenMergeSnapshotsWindowDelagate {
public:
    virtual ~ORBriskenMergeSnapshotsWindowDelagate() = default;
    virtual QString mergeSnapshotsWindowValidNameForName(const QString& typed) = 0;
};

// What the merge sheet answers: the ticked snapshots (in the zone's order) and the final name.
struct BriskenSnapshotMergeChoice {
    QList<BriskenSurveyZoneSnapshotPtr> snapshots;
    QString name;
};

// The merge sheet, shown modally: it gets the zone's snapshots, the proposed name and the name
// checker, and answers the user's choice, or nothing when the user cancelled.
using BriskenSnapshotMergeSheetRunner = std::function<std::optional<BriskenSnapshotMergeChoice>(
    QWidget* parent, const QList<BriskenSurveyZoneSnapshotPtr>& snapshots, const QString& defaultName,
    ORBriskenMergeSnapshotsWindowDelagate* delegate)>;
