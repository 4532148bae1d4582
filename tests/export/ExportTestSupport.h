#pragma once

// Projects for the export tests: built like the report tests' fixtures, then written to a real
// project file and read back, so that the exports see what a user's saved survey holds.
#include "../report/ReportTestSupport.h"
#include "TestSupport.h"

#include "BriskenSurveyProjectData.h"

#include <gtest/gtest.h>

namespace export_test {

inline std::shared_ptr<BriskenSurveyProjectData> savedAndReopened(const std::shared_ptr<BriskenSurveyProjectData>& project)
{
    const QString path = brisken_test::makeTempFolder(QStringLiteral("export-project")) + QStringLiteral("/survey.brisku");
    if (!project->saveProjectToPath(path)) {
        ADD_FAILURE() << "save failed: " << project->lastErrStr().toStdString();
        return nullptr;
    }
    auto reopened = BriskenSurveyProjectData::create();
    if (!reopened->loadProjectFromFileOnPath(path)) {
        ADD_FAILURE() << "reading back failed: " << reopened->lastErrStr().toStdString();
        return nullptr;
    }
    return reopened;
}

// The zone and snapshot of a reopened project by name.
inline BriskenSurveyZonePtr zoneNamed(const std::shared_ptr<BriskenSurveyProjectData>& project, const QString& name)
{
    for (const auto& building : project->buildings()) {
        for (const auto& zone : building->zones().value_or(BriskenSurveyBuilding::ZoneList{})) {
            if (zone->name() == name)
                return zone;
        }
    }
    return nullptr;
}

inline BriskenSurveyZoneSnapshotPtr snapshotNamed(const BriskenSurveyZonePtr& zone, const QString& name)
{
    for (const auto& snapshot : zone ? zone->snapshots() : BriskenSurveyZone::SnapshotList{}) {
        if (snapshot->name() == name)
            return snapshot;
    }
    return nullptr;
}

}

// Readable failures for lists of texts (texts print through the test support's printers).
inline void PrintTo(const QStringList& list, std::ostream* os)
{
    *os << '[' << list.join(QStringLiteral(", ")).toStdString() << ']';
}
