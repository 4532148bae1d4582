/*
 * Chooses a name for a merged snapshot and builds that snapshot from a list. A typed name goes
 * through validNameForName, which falls back to defaultMergeSnapshotName when nothing usable is
 * left. mergedSnapshot takes the name as given and does not check it against the zone, so the
 * caller has to settle it first.
 */
#include "BriskenSnapshotMerge.h"

#include "BriskenLocalization.h"
#include "BriskenNames.h"

namespace {

// A null zone gives an empty list, so every name then counts as free.
QStringList snapshotNames(const BriskenSurveyZonePtr& zone)
{
    QStringList names;
    if (zone) {
        for (const auto& snapshot : zone->snapshots())
            names.append(snapshot->name());
    }
    return names;
}

}

QString BriskenSnapshotMerge::defaultMergeSnapshotName(const BriskenSurveyZonePtr& zone, const QDateTime& now)
{
    const QDateTime date = now.isValid() ? now : QDateTime::currentDateTime();
    const QString postfix = localizedString(QStringLiteral("Survey_MergedPostfix"), QStringLiteral("(merged)"));
    const QStringList names = snapshotNames(zone);
    // With three snapshots the first candidate carries number 4; if that exact name is taken, 5 is
    // tried, and so on.
    quint64 number = quint64(names.size()) + 1;
    QString name;
    do {
        name = nameForSurveyWithNumberAndDate(number++, date) + QLatin1Char(' ') + postfix;
    } while (names.contains(name));
    return name;
}

QString BriskenSnapshotMerge::validNameForName(const BriskenSurveyZonePtr& zone, const QString& typed,
                                               const AcceptProposal& accept, const QDateTime& now)
{
    QString name = typed.trimmed();
    if (!name.isEmpty()) {
        const QStringList names = snapshotNames(zone);
        if (isNameUsed(name, names, true)) {
            const QString proposal = uniqueNameForNameWithNamesArray(name, names, true, true);
            // A missing accept callback counts as a refusal. The emptied name then leads to the
            // default name below, not back to the typed one.
            name = (accept && accept(proposal)) ? proposal : QString();
        }
    }
    if (name.isEmpty())
        name = defaultMergeSnapshotName(zone, now);
    return name;
}

BriskenSurveyZoneSnapshotPtr BriskenSnapshotMerge::mergedSnapshot(const QList<BriskenSurveyZoneSnapshotPtr>& snapshots,
                                                                  const QString& name, const QDateTime& now)
{
    // The first snapshot is the base of the result, so a null there ends the merge, while later
    // nulls are skipped.
    if (snapshots.isEmpty() || !snapshots.first())
        return nullptr;
    const QDateTime date = now.isValid() ? now : QDateTime::currentDateTime();
    auto merged = snapshots.first()->copy();
    merged->setDate(date);
    merged->setTimeModified(date);
    // No selection anywhere stays no selection (which means the default choice of networks).
    std::optional<QStringList> selected = merged->selectedNetworksBSSIDs();
    // Starts at 1 because the copy already holds the first snapshot's paths. A snapshot listed
    // twice has its paths added twice.
    for (qsizetype i = 1; i < snapshots.size(); ++i) {
        const auto& other = snapshots.at(i);
        if (!other)
            continue;
        // Every walk of the other snapshot, not only its first: a snapshot that was itself
        // merged from several walks brings all of them.
        for (quint64 path = 0; path < other->pathsCount(); ++path) {
            if (const auto points = other->dataPointsForPathWithNum(path))
                merged->addPath(*points);
        }
        // The union keeps first-seen order: A followed by B, A gives A, B. A selection that is
        // present but empty still turns "no selection" into an empty list.
        if (const auto theirs = other->selectedNetworksBSSIDs()) {
            if (!selected)
                selected = QStringList();
            for (const QString& bssid : *theirs) {
                if (!selected->contains(bssid))
                    selected->append(bssid);
            }
        }
    }
    merged->setSelectedNetworksBSSIDs(selected);
    merged->setName(name);
    return merged;
}
