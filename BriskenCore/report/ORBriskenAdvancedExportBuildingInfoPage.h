#pragma once

#include "ORAdvancedExportPageTypes.h"
#include "ORBriskenAdvancedExportBuildingTablePagePage.h"

// The page that opens a building: its number and name, its dates, count tiles and the table of
// its exported levels (continued on further pages of this kind).
class ORBriskenAdvancedExportBuildingInfoPage : public ORBriskenAdvancedExportBuildingTablePagePage {
public:
    std::shared_ptr<BriskenSurveyBuilding> building;
    QString buildingNumberString;

    ORAdvancedExportPageKind pageKind() const override { return ORAdvancedExportPageKind::BuildingInfo; }
    bool shouldDrawBuildingTable() const override { return false; }
    bool shouldDrawZonesTable() const override { return true; }
    quint64 tableRowsCount() const override { return static_cast<quint64>(zones.size()); }
    std::vector<DrawBlock> projectInfoGroupDrawBlocks() const override;
    double firstRowYPosition() const override;
    void drawPage(ORAdvancedExportPageCanvas& canvas) override;
};
