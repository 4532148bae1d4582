#pragma once

#include "BriskenFloorOverlap.h"
#include "BriskenSurveyProjectInfo.h"

#include <variant>

// One thing the Get Info window can stand a row on: a summary record or a floor slab. Two
// objects are the same only when they hold the very same record (pointer identity), so an
// equal copy of a record never selects its row.
using BriskenGetInfoObject = std::variant<std::monostate, BriskenSurveyProjectInfoPtr, BriskenSurveyBuildingInfoPtr,
                                          BriskenSurveyZoneInfoPtr, BriskenSurveySnapshotInfoPtr, BriskenFloorOverlapPtr>;
