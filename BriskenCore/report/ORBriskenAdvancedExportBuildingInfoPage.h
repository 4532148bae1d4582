#pragma once

#include "ORAdvancedExportPageTypes.h"
#include "ORBriskenAdvancedExportBuildingTablePagePage.h"

// The page that opens a building: its number and name, its description, its dates, count tiles
// and the table of its exported levels, each name a link to the level's page. Continuation pages
// of this kind carry the rest of the table alone.
class ORBriskenAdvancedExportBuildingInfoPage : public ORBriskenAdvancedExportBuildingTablePagePage {
public:
    std::shared_ptr<BriskenSurveyBuilding> building;
    QString buildingNumberString;

    ORAdvancedExportPageKind pageKind() const override { return ORAdvancedExportPageKind::BuildingInfo; }
    bool shouldDrawBuildingTable() const override { return false; }
    bool shouldDrawZonesTable() const override { return false; }

    // The exported levels, or every level of the building when none is given.
    QList<std::shared_ptr<BriskenSurveyZone>> buildingLevels() const;
    // The exported snapshots of the level (all of its snapshots when none is given).
    QList<std::shared_ptr<BriskenSurveyZoneSnapshot>> snapshotsForLevel(const std::shared_ptr<BriskenSurveyZone>& level) const;
    static quint64 accessPointsCountForSnapshots(const QList<std::shared_ptr<BriskenSurveyZoneSnapshot>>& snapshots);
    quint64 snapshotsCountForLevels(const QList<std::shared_ptr<BriskenSurveyZone>>& levels) const;
    quint64 accessPointsCountForLevels(const QList<std::shared_ptr<BriskenSurveyZone>>& levels) const;
    quint64 tableRowsCount() const override { return static_cast<quint64>(buildingLevels().size()); }
    std::vector<DrawBlock> projectInfoGroupDrawBlocks() const override;

    bool hasBuildingDescription() const;
    static QRectF buildingDescriptionRectForBox();
    QRectF createdModifiedDatesRectForBox() const;
    ORAdvancedExportTextStyle attrDictBuildingDescriptionText() const;
    double firstRowYPosition() const override;

    // The six columns of a level row: number, name, created, modified, snapshots, access points.
    static std::vector<QRectF> buildingLevelTableRectsForRect(const QRectF& rect);

    void drawBuildingDescriptionInRect(ORAdvancedExportPageCanvas& canvas, const QRectF& rect) const;
    void drawTableHeaderInRect(ORAdvancedExportPageCanvas& canvas, const QRectF& rect) override;
    void drawTableRowInRect(ORAdvancedExportPageCanvas& canvas, const QRectF& rect, quint64 rowNumber) override;
    void drawPage(ORAdvancedExportPageCanvas& canvas) override;
};
