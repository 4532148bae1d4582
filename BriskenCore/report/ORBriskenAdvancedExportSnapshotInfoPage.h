#pragma once

#include "ORBriskenAdvancedExportInfoGroupsPage.h"
#include "ORAdvancedExportPageTypes.h"

// The page that opens a snapshot: its facts and the number of its maps.
class ORBriskenAdvancedExportSnapshotInfoPage : public ORBriskenAdvancedExportInfoGroupsPage {
public:
    std::shared_ptr<BriskenSurveyZoneSnapshot> snapshot;
    QString snapshotNumberString;
    quint64 visualizationsCount = 0;

    ORAdvancedExportPageKind pageKind() const override { return ORAdvancedExportPageKind::SnapshotInfo; }
    quint64 tableRowsCount() const override { return 0; }
    void drawPage(ORAdvancedExportPageCanvas& canvas) override;
};
