/*
 * Works out the pop-up's items and, where needed, a replacement for the current kind. The result
 * is built from the arguments alone, and the caller has to apply it. Planning snapshots hide kinds
 * and survey snapshots disable them, so the two branches fill different fields of an item.
 */
#include "BriskenVisualizationList.h"

#include "BriskenLocalization.h"
#include "BriskenVisualization.h"

QList<int> BriskenVisualizationList::defaultKinds()
{
    QList<int> kinds;
    for (int kind = 0; kind < kORVisualizationTypeCount; ++kind)
        kinds.append(kind);
    return kinds;
}

BriskenVisualizationList::State BriskenVisualizationList::stateForSnapshot(const BriskenSurveyZoneSnapshotPtr& snapshot,
                                                                           const QList<int>& kinds, int currentKind)
{
    State state;
    // Without a snapshot the state has no items and asks for no switch.
    if (!snapshot)
        return state;
    if (snapshot->isPredictive()) {
        state.activeScanningHeaderHidden = true;
        for (int kind : kinds) {
            Item item;
            item.kind = kind;
            // `enabled` keeps its default of true here; only `hidden` tells the kinds apart.
            item.hidden = !visualizationEnabledInPredictive(quint64(kind));
            state.items.append(item);
        }
        // The fallback is the fixed kind 0, whatever `kinds` holds.
        if (!visualizationEnabledInPredictive(quint64(currentKind)))
            state.kindToSelect = 0;
        return state;
    }
    const QString noData = localizedString(
        QStringLiteral("NO_DATA_FOR_VISUALIZATION_TOOLTIP"),
        QStringLiteral("The measurements for this heatmap type had not been taken during the survey, therefore the "
                       "heatmap hasn't been generated."));
    // Beyond every kind: with no data anywhere nothing is chosen.
    int smallestWithData = kORVisualizationTypeCount;
    // Stays false as well when the current kind is not in `kinds`, which then also leads to a
    // switch.
    bool currentHasData = false;
    // A snapshot without points has no data, whatever the floor of a kind would let through.
    const bool measured = snapshot->pointsCount() > 0;
    for (int kind : kinds) {
        Item item;
        item.kind = kind;
        item.enabled = measured && snapshot->hasDataForVisualization(kind);
        // The minimum makes the choice independent of the order of `kinds`: with data for 5 and
        // then 2, the result is 2.
        if (!item.enabled)
            item.toolTip = noData;
        else
            smallestWithData = std::min(smallestWithData, kind);
        if (kind == currentKind)
            currentHasData = item.enabled;
        state.items.append(item);
    }
    // With current kind 3 empty and data for 1 and 6, kind 1 is selected. If 3 has data, the
    // selection stays unset.
    if (!currentHasData && smallestWithData < kORVisualizationTypeCount)
        state.kindToSelect = smallestWithData;
    return state;
}
