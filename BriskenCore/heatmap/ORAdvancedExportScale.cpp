/*
 * Answers questions about a heat-map kind by its number: its scale, its group, its display unit
 * and its name.
 */
#include "ORAdvancedExportScale.h"

#include "BriskenVisualization.h"

#include <cmath>

namespace ORAdvancedExportScale {

std::optional<ORAdvancedExportScaleMetadata> metadataForVisualizationType(int kind)
{
    ORHeatmapScaleMetadata metadata;
    if (kind < 0 || !ORBriskenSignalValuesCalculator::heatmapScaleMetadataForVisualizationType(quint64(kind), &metadata))
        return std::nullopt;
    return metadata;
}

bool isGradientVisualizationType(int kind)
{
    // Each set bit of 0xFF2F marks a gradient kind. Shifted by 4 it gives 0xFF2, whose lowest bit
    // is 0, so kind 4 is refused; shifted by 5 it gives 0x7F9, so kind 5 passes. The range check
    // keeps the shift count valid.
    return kind >= 0 && kind <= 15 && ((0xFF2F >> kind) & 1);
}

bool isSingleThresholdVisualizationType(int kind)
{
    return kind == 4 || kind == 6 || kind == 7;
}

bool isTroubleVisualizationType(int kind)
{
    return kind >= 16 && kind <= 22;
}

double reportDisplayScaleValueForRawValue(double value, int kind)
{
    switch (kind) {
    case 8: case 9: case 11: case 12: case 13: case 14:
        return value / 1000000.0;
    case 15:
        return value * 1000.0;
    default:
        return value;
    }
}

QString currentReportNameForVisualization(int kind)
{
    // The report names each kind as the program does; any value outside 1..22 names kind 0.
    const int index = (kind >= 1 && kind <= 22) ? kind : 0;
    return visualizationNameByIndex(static_cast<quint64>(index)).value_or(QString());
}

long long roundHalfAwayFromZero(double value)
{
    // NaN and infinities have no integer value and print as 0; -2.5 becomes -3.
    if (!std::isfinite(value))
        return 0;
    return static_cast<long long>(std::round(value));
}

}
