#pragma once

#include "ORBriskenAdvancedExportInfoGroupsPage.h"
#include "ORAdvancedExportPageTypes.h"

// The table of buildings (continuation of the general-info page of a report with buildings).
class ORBriskenAdvancedExportBuildingTablePagePage : public ORBriskenAdvancedExportInfoGroupsPage {
public:
    QList<std::shared_ptr<BriskenSurveyBuilding>> buildings;
    std::shared_ptr<ORAdvancedExportDocumentStructure> documentStructure;

    ORAdvancedExportPageKind pageKind() const override { return ORAdvancedExportPageKind::BuildingTable; }
    quint64 tableRowsCount() const override { return static_cast<quint64>(buildingsTableRowsCount()); }
    // Rows of the building table: one per building of the report, and one for the Other Areas
    // when zones outside buildings are reported too.
    qsizetype buildingsTableRowsCount() const;
    void drawPage(ORAdvancedExportPageCanvas& canvas) override;
};
