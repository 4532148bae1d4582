/*
 * Fills a map-maker configuration from the settings records, the data scale and the canvas's
 * inputs, and converts build progress to the value shown. Nothing is kept here between calls.
 */
#include "BriskenHeatmapBuildTable.h"

#include "storage/BriskenPredictiveProjectData.h"
#include "model/BriskenSurveyZoneSnapshot.h"
#include "heatmap/ORAdvancedExportDataScale.h"
#include "heatmap/ORAdvancedExportMapSettings.h"
#include "heatmap/ORAdvancedExportVisualizationSettings.h"

namespace BriskenHeatmapBuildTable {

ORAdvancedExportMapConfiguration configurationForKind(const Inputs& in, const ORAdvancedExportDataScale& dataScale)
{
    ORAdvancedExportMapConfiguration c;
    const int kind = static_cast<int>(in.kind);
    if (in.visualization && in.trouble)
        ORAdvancedExportConfigureFromSettings(c, *in.visualization, *in.trouble, kind);
    // Must follow the copy from the settings, because it overrides their range. When the data
    // scale has no pair, the range already in the configuration stays.
    if (kind <= 15 && in.visualization) {
        if (kind == 4 || kind == 6 || kind == 7) {
            const double threshold = kind == 4 ? in.visualization->rssiForAPCountCoverage()
                : kind == 6                    ? in.visualization->rssiForFreqCoverage()
                                               : in.visualization->rssiForModeCoverage();
            c.minValue = threshold;
            c.maxValue = threshold;
        } else if (const auto pair = dataScale.valuesForSnapshot(in.snapshot, kind, std::nullopt, in.project)) {
            c.minValue = pair->first;
            c.maxValue = pair->second;
        }
    }
    c.surveySnapshot = in.snapshot;
    c.visualizationType = kind;
    c.legendGradient = in.legendGradient;
    c.colorCoverage24GHz = in.colorCoverage24GHz;
    c.colorCoverage5GHz = in.colorCoverage5GHz;
    c.colorCoverage6GHz = in.colorCoverage6GHz;
    if (std::dynamic_pointer_cast<BriskenPredictiveProjectData>(in.project))
        c.project = in.project;
    return c;
}

bool isRasterKind(quint64 kind)
{
    // Testing the bound first keeps the shift below 64 bits, past which it is undefined. Kind 6
    // finds a clear bit, kind 8 a set one.
    return kind <= 20 && ((0x10FF3FULL >> kind) & 1ULL) != 0;
}

double progressForKind(quint64 kind, double value)
{
    // Kind 0 at 50 shows 45 and at 100 shows 90; kind 6 shows 50 as 50.
    return isRasterKind(kind) ? value * 90.0 / 100.0 : value;
}

}
