#pragma once

#include "ORAdvancedExportPageTypes.h"
#include "ORBriskenAdvancedExportProjectInfoPage.h"

// The general-info page of a report with buildings: a "Buildings" group of four tiles, an
// "Other Areas" group of three when free zones are reported, and the building table.
class ORBriskenAdvancedExportBuildingsProjectInfoPage : public ORBriskenAdvancedExportProjectInfoPage {
public:
    std::shared_ptr<ORAdvancedExportDocumentStructure> documentStructure;

    ORAdvancedExportPageKind pageKind() const override { return ORAdvancedExportPageKind::BuildingsProjectInfo; }
    bool shouldDrawZonesTable() const override { return false; }

    // Every level of every real building of the report, exported or not; every zone of the
    // free-zones building.
    QList<std::shared_ptr<BriskenSurveyZone>> buildingZones() const;
    QList<std::shared_ptr<BriskenSurveyZone>> otherZones() const;
    qint64 countOfBuildings() const;
    qint64 countOfZones() const override { return otherZones().size(); }

    std::vector<Section> projectInfoGroupSections() const override;
    QString projectInfoGroupSectionTitleForSectionIndex(size_t index) const override;

    std::shared_ptr<class ORBriskenAdvancedExportBuildingTablePagePage> configuredBuildingTablePage() const;
    quint64 tableRowsCount() const override;
    void drawPage(ORAdvancedExportPageCanvas& canvas) override;
};
