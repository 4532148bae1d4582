#pragma once

#include "heatmap/ORAdvancedExportMapMaker.h"

#include <QColor>
#include <QGradientStops>

#include <memory>

class BriskenSurveyProjectData;
class BriskenSurveyZoneSnapshot;
class ORAdvancedExportDataScale;
class ORAdvancedExportTroubleSettings;
class ORAdvancedExportVisualizationSettings;

// What the canvas sets on its heat-map maker before a build, kind by kind, and how a build's
// progress reads on the progress line.
namespace BriskenHeatmapBuildTable {

struct Inputs {
    quint64 kind = 0;
    std::shared_ptr<BriskenSurveyZoneSnapshot> snapshot;
    // Planning projects hand the maker their wall materials and router models.
    std::shared_ptr<BriskenSurveyProjectData> project;
    const ORAdvancedExportVisualizationSettings* visualization = nullptr;
    const ORAdvancedExportTroubleSettings* trouble = nullptr;
    // The canvas's legend gradient and band colours.
    QGradientStops legendGradient;
    QColor colorCoverage24GHz, colorCoverage5GHz, colorCoverage6GHz;
};

// The records' values for the kind as the report takes them, then the canvas's own: the data
// scale's current pair for the gradient kinds, the coverage threshold as both bounds of the
// single-threshold kinds 4, 6 and 7, and the canvas's gradient and band colours.
ORAdvancedExportMapConfiguration configurationForKind(const Inputs& inputs, const ORAdvancedExportDataScale& dataScale);

// Kinds shown from a raster the canvas prepares after the build (0 to 5, 8 to 15 and 20).
bool isRasterKind(quint64 kind);
// A build's progress as the line shows it: raster kinds leave the last tenth to the preparation.
double progressForKind(quint64 kind, double value);

}
