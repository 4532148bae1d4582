/*
 * Holds the scale rules of the report's visualizations, all chosen by the same integer kind. The
 * functions keep no state: one gives the scale numbers in raw units, others sort the kinds into
 * groups, and the rest turn raw values into displayed numbers and names.
 */
#include "ORAdvancedExportScale.h"

#include "BriskenVisualization.h"

#include <cmath>

namespace ORAdvancedExportScale {

std::optional<ORAdvancedExportScaleMetadata> metadataForVisualizationType(int kind)
{
    switch (kind) {
    case 0: case 3: case 4: case 5: case 6: case 7: case 17: case 18: case 20:
        return ORAdvancedExportScaleMetadata{-96, -10, 1, -96, -10};
    case 1: case 2: case 16: case 19:
        return ORAdvancedExportScaleMetadata{0, 86, 1, 0, 86};
    case 8: case 9: case 11: case 12: case 13: case 14: case 21: case 22:
        return ORAdvancedExportScaleMetadata{0, 10000000000.0, 1000000, 0, 100000000};
    case 10:
        return ORAdvancedExportScaleMetadata{0, 10000, 1, 0, 1000};
    case 15:
        return ORAdvancedExportScaleMetadata{0, 0.1, 0.001, 0, 0.03};
    default:
        return std::nullopt;
    }
}

bool isGradientVisualizationType(int kind)
{
    // The mask 0xFF2F has bits 4, 6 and 7 clear, exactly the single-threshold kinds. The range
    // check comes first because shifting by a negative or too large count is undefined.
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
    // The raw limit 10000000000 of these kinds is shown as 10000; for kind 15, 0.03 is shown as
    // 30.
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
    // Converting NaN or an infinity to an integer is undefined, so they give 0. Otherwise 2.5
    // gives 3 and -2.5 gives -3.
    if (!std::isfinite(value))
        return 0;
    return static_cast<long long>(std::round(value));
}

}
