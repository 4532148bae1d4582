#pragma once

#include "BriskenFloorOverlap.h"
#include "BriskenSurveyProjectInfo.h"

#include <variant>

// One thing the Get Info window can stand a row on: a summary record or a floor slab. Two
// objects are the same only when they hold the very same record (pointer identity), so an
// equal copy of a record never selects its row.
using BriskenGetInfoObject = std::variant<std::monostate, BriskenSurveyProjectInfoPtr, BriskenSurveyBuildingInfoPtr,
                                          BriskenSurveyZoneInfoPtr, BriskenSurveySnapshotInfoPtr, BriskenFloorOverlapPtr>;

#include "BriskenSurveyBuilding.h"
#include "BriskenSurveyZone.h"
#include "BriskenSurveyZoneSnapshot.h"

// A building, zone, snapshot or slab of the open project, for opening its Get Info; none for the
// project itself.
using BriskenOpenProjectObject =
    std::variant<std::monostate, BriskenSurveyBuildingPtr, BriskenSurveyZonePtr, BriskenSurveyZoneSnapshotPtr, BriskenFloorOverlapPtr>;
