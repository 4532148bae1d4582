#pragma once

#include "ORAdvancedExportPageTypes.h"
#include "ORBriskenAdvancedExportInfoGroupsPage.h"

// The page that opens a snapshot: its number and name, the survey dates and duration, its data
// points or access points and the number of its maps. It has no table.
class ORBriskenAdvancedExportSnapshotInfoPage : public ORBriskenAdvancedExportInfoGroupsPage {
public:
    std::shared_ptr<BriskenSurveyZoneSnapshot> snapshot;
    QString snapshotNumberString;
    quint64 visualizationsCount = 0;

    ORAdvancedExportPageKind pageKind() const override { return ORAdvancedExportPageKind::SnapshotInfo; }
    quint64 tableRowsCount() const override { return 0; }
    std::vector<DrawBlock> projectInfoGroupDrawBlocks() const override;
    void drawPage(ORAdvancedExportPageCanvas& canvas) override;
};
