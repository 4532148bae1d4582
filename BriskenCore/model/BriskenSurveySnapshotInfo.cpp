#include "BriskenSurveySnapshotInfo.h"
