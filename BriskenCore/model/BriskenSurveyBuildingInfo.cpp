/*
 * Counts a building's levels and sums their sampling points; without a level list both give 0, and
 * null records add no points.
 */
#include "BriskenSurveyBuildingInfo.h"

quint64 BriskenSurveyBuildingInfo::zonesCount() const
{
    const auto list = zonesInfo();
    return list ? quint64(list->size()) : 0;
}

quint64 BriskenSurveyBuildingInfo::samplingPointsCount() const
{
    quint64 total = 0;
    if (const auto list = zonesInfo()) {
        for (const auto& zone : *list) {
            if (zone)
                total += zone->samplingPointsCount();
        }
    }
    return total;
}
