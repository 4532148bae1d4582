#pragma once

#include "ORAdvancedExportPageTypes.h"
#include "ORBriskenAdvancedExportInfoGroupsPage.h"

// The building table: one row per building, the Other Areas last, with dates and counts, each
// name a link to the building's page. The general-info page draws it through a configured page of
// this kind that is never placed in the document; drawn on the general-info page's canvas, its
// links land on the general-info page.
class ORBriskenAdvancedExportBuildingTablePagePage : public ORBriskenAdvancedExportInfoGroupsPage {
public:
    std::shared_ptr<ORAdvancedExportDocumentStructure> documentStructure;

    ORAdvancedExportPageKind pageKind() const override { return ORAdvancedExportPageKind::BuildingTable; }
    bool shouldDrawZonesTable() const override { return false; }
    virtual bool shouldDrawBuildingTable() const { return true; }

    // The buildings that are not the free-zones building, then the free-zones building when it
    // has zones.
    QList<std::shared_ptr<BriskenSurveyBuilding>> buildingsTableRows() const;
    quint64 tableRowsCount() const override { return static_cast<quint64>(buildingsTableRows().size()); }
    // The building's reported snapshots and their points (ORAdvancedExportCounts).
    qint64 countOfSnapshotsForBuilding(const BriskenSurveyBuilding& building) const;
    qint64 countOfAccessPointsForBuilding(const BriskenSurveyBuilding& building) const;
    static QString displayNameForBuilding(const BriskenSurveyBuilding& building);
    QStringList buildingTableTitles() const;
    std::vector<QRectF> buildingTableRectsForRect(const ORAdvancedExportTextMeasurer& measurer, const QRectF& rect) const;

    void drawBuildingTableWithBox(ORAdvancedExportPageCanvas& canvas, double firstRowYPosition);
    void drawPage(ORAdvancedExportPageCanvas& canvas) override;

private:
    void drawBuildingHeader(ORAdvancedExportPageCanvas& canvas, const QRectF& rect) const;
    void drawBuildingRow(ORAdvancedExportPageCanvas& canvas, const QRectF& rect, quint64 row) const;
};
