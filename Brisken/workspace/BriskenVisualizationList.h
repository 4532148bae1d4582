#pragma once

#include "BriskenSurveyZoneSnapshot.h"

#include <QList>
#include <QString>

#include <optional>

// Which heat-map kinds the visualization pop-up offers for a snapshot. A planning snapshot
// shows only the kinds planning computes (all enabled) and hides the active-scanning group; a
// survey snapshot shows every kind and enables those its measurements hold data for.
class BriskenVisualizationList {
public:
    struct Item {
        int kind = 0;
        bool enabled = true;
        bool hidden = false;
        // Why a kind is disabled (empty when it is not).
        QString toolTip;
    };
    struct State {
        QList<Item> items;
        bool activeScanningHeaderHidden = false;
        // The kind to switch to when the current one is not offered; none to keep it (or, for a
        // survey snapshot without data, when no kind can be chosen).
        std::optional<int> kindToSelect;
    };

    // `kinds` are the pop-up's kind items in order; `currentKind` is the canvas's kind.
    static State stateForSnapshot(const BriskenSurveyZoneSnapshotPtr& snapshot, const QList<int>& kinds, int currentKind);
    // The pop-up's kinds, in the order it lists them.
    static QList<int> defaultKinds();
};
