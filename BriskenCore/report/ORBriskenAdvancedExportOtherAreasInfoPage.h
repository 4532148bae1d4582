#pragma once

#include "ORAdvancedExportPageTypes.h"
#include "ORBriskenAdvancedExportInfoGroupsPage.h"

// The page that opens the zones outside buildings in a report that also has buildings: the
// dates, tiles for zones, snapshots and data points or access points, and their zone table.
class ORBriskenAdvancedExportOtherAreasInfoPage : public ORBriskenAdvancedExportInfoGroupsPage {
public:
    QDateTime startDate;
    QDateTime finishDate;

    ORAdvancedExportPageKind pageKind() const override { return ORAdvancedExportPageKind::OtherAreasInfo; }
    std::vector<DrawBlock> projectInfoGroupDrawBlocks() const override;
    double firstRowYPosition() const override;
    void drawPage(ORAdvancedExportPageCanvas& canvas) override;
};
