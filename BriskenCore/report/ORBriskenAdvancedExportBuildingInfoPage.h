#pragma once

#include "ORBriskenAdvancedExportBuildingTablePagePage.h"
#include "ORAdvancedExportPageTypes.h"

// The page that opens a building: its facts and the table of its exported levels.
class ORBriskenAdvancedExportBuildingInfoPage : public ORBriskenAdvancedExportBuildingTablePagePage {
public:
    std::shared_ptr<BriskenSurveyBuilding> building;
    QString buildingNumberString;

    ORAdvancedExportPageKind pageKind() const override { return ORAdvancedExportPageKind::BuildingInfo; }
    quint64 tableRowsCount() const override { return static_cast<quint64>(zones.size()); }
    void drawPage(ORAdvancedExportPageCanvas& canvas) override;
};
