#pragma once

#include "ORBriskenSignalValuesCalculator.h"

#include <QString>
#include <optional>

// What the report needs to know about the value scale of each heat-map kind (0..22): the scale's
// bounds and defaults, the units the report prints values in, and the report's name of the kind.
// The scale facts are the values calculator's own table, the one the heat-map settings use too.
using ORAdvancedExportScaleMetadata = ORHeatmapScaleMetadata;

namespace ORAdvancedExportScale {

// The scale of a kind; none for a kind above 22.
std::optional<ORAdvancedExportScaleMetadata> metadataForVisualizationType(int kind);

// Kinds with a data-scale pair: 0..3, 5 and 8..15.
bool isGradientVisualizationType(int kind);
// The coverage kinds 4, 6 and 7, which have one threshold instead of a pair.
bool isSingleThresholdVisualizationType(int kind);
// The troubleshooting kinds 16..22.
bool isTroubleVisualizationType(int kind);

// Raw value to the unit the report prints: speeds in bit/s become Mbps, jitter in s becomes ms.
double reportDisplayScaleValueForRawValue(double value, int kind);

// The caption, folder name and file-name base of a kind; any value outside 1..22 gives kind 0's.
QString currentReportNameForVisualization(int kind);

// Rounds to the nearest integer, halves away from zero (what pages print).
long long roundHalfAwayFromZero(double value);

}
