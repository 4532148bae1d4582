#pragma once

#include "ORBriskenAdvancedExportProjectInfoPage.h"
#include "ORAdvancedExportPageTypes.h"

// The general-info page of a report with buildings: the report's facts and the building table.
class ORBriskenAdvancedExportBuildingsProjectInfoPage : public ORBriskenAdvancedExportProjectInfoPage {
public:
    std::shared_ptr<ORAdvancedExportDocumentStructure> documentStructure;

    ORAdvancedExportPageKind pageKind() const override { return ORAdvancedExportPageKind::BuildingsProjectInfo; }
    quint64 tableRowsCount() const override { return static_cast<quint64>(buildingsTableRowsCount()); }
    // Rows of the building table: one per building of the report, and one for the Other Areas
    // when zones outside buildings are reported too.
    qsizetype buildingsTableRowsCount() const;
    void drawPage(ORAdvancedExportPageCanvas& canvas) override;
};
