#pragma once

#include "ORBriskenHeatMapMaker.h"

#include <QStringList>

#include <atomic>
#include <functional>
#include <optional>
#include <vector>

class BriskenSurveyZoneSnapshot;

// What a survey heat-map build reads from its maker, taken once when the build starts.
struct ORHeatMapSurveyParameters {
    quint64 kind = 0;
    QStringList bssids;
    double minValue = 0;
    double maxValue = 0;
    quint64 numSteps = 0;
    double troubleCriticalValue = 0;
    double troubleAcceptableValue = 0;
    double minRSSIAPsCountCovarage = 0;
    double minRSSIModePHYCovarage = 0;
    double minRSSIFreqBandCoverage = 0;
};

// The outlines of a survey heat map: one dictionary of closed outline paths per scan path, built
// from the snapshot's triangulated scan data. Gradient kinds ask the snapshot for one outline set
// per level on a work queue; the coverage kinds take one outline per network at their threshold;
// the troubleshooting kinds one per threshold.
class ORHeatMapSurveyBuild {
public:
    using Progress = std::function<void(double)>;

    // Runs on the calling thread (levels on a work queue of their own). None when `cancelled` is
    // raised before the end; the snapshot's queries see the same request.
    static std::optional<ORHeatMapResult> build(BriskenSurveyZoneSnapshot& snapshot,
                                                const ORHeatMapSurveyParameters& parameters,
                                                const std::atomic<bool>& cancelled, const Progress& progress);

    // The same build with every level's outlines asked of the snapshot one query at a time, as
    // the build once did; kept to check the build's own level outlines against.
    static std::optional<ORHeatMapResult> buildWithLevelQueries(BriskenSurveyZoneSnapshot& snapshot,
                                                                const ORHeatMapSurveyParameters& parameters,
                                                                const std::atomic<bool>& cancelled,
                                                                const Progress& progress);

    // Kind 4 also files each network's coverage under "BriskenApsCountKey|<BSSID>" beside the
    // list of all of them, so that a network counts once where paths overlap.
    static QString apsCountKeyForBSSID(const QString& bssid);
    // Kinds whose outlines are isolines between the scale bounds.
    static bool isGradientKind(quint64 kind);
    // Whether a gradient build has levels to ask for: finite bounds, the maximum above the
    // minimum and at least one step.
    static bool hasUsableLevelRange(double minValue, double maxValue, quint64 numSteps);
    // The levels low, low + step, low + 2 step, ... up to top (a small tolerance keeps the top
    // when rounding lands just past it); only `low` when the step is not a positive finite
    // number; nothing when top is below low. Computed from the index, never accumulated, and
    // never more than `maxCount` levels.
    static std::vector<double> levelValues(double low, double top, double step, size_t maxCount);

private:
    static std::optional<ORHeatMapResult> buildWith(BriskenSurveyZoneSnapshot& snapshot,
                                                    const ORHeatMapSurveyParameters& parameters,
                                                    const std::atomic<bool>& cancelled, const Progress& progress,
                                                    bool plainLevels);
};
