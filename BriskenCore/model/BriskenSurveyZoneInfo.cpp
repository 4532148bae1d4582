/*
 * Both totals are worked out from the stored list on each call, so nothing needs updating when the
 * list is replaced.
 */
#include "BriskenSurveyZoneInfo.h"

quint64 BriskenSurveyZoneInfo::snapshotsCount() const
{
    const auto list = snapshotsInfo();
    return list ? quint64(list->size()) : 0;
}

quint64 BriskenSurveyZoneInfo::samplingPointsCount() const
{
    quint64 total = 0;
    if (const auto list = snapshotsInfo()) {
        for (const auto& info : *list) {
            // A null entry adds no points, though snapshotsCount() still counts it.
            if (info)
                total += info->samplingPointsCount();
        }
    }
    return total;
}
