#pragma once

#include "ORAdvancedExportPageTypes.h"
#include "ORBriskenAdvancedExportInfoGroupsPage.h"

// The page that opens a snapshot: its number and name, the number of its maps, its description,
// the survey dates (with the duration in survey reports) and its data points or enabled access
// points, split for a level into its own and those of the levels near it. It has no table.
class ORBriskenAdvancedExportSnapshotInfoPage : public ORBriskenAdvancedExportInfoGroupsPage {
public:
    std::shared_ptr<BriskenSurveyZoneSnapshot> snapshot;
    QString snapshotNumberString;
    quint64 visualizationsCount = 0;

    ORAdvancedExportPageKind pageKind() const override { return ORAdvancedExportPageKind::SnapshotInfo; }
    bool shouldDrawZonesTable() const override { return false; }
    quint64 tableRowsCount() const override { return 0; }

    bool isSnapshotPresentedAsLevel() const;
    static quint64 accessPointsCountForZone(const BriskenSurveyZone& zone);
    static quint64 dataPointsCountForZone(const BriskenSurveyZone& zone);
    quint64 currentLevelAccessPointsCount() const;
    quint64 otherLevelsAccessPointsCount() const;
    quint64 otherLevelsDataPointsCount() const;
    std::vector<DrawBlock> projectInfoGroupDrawBlocks() const override;

    // The text's rectangle centred in R at its wrapped height at R's width, never taller than R.
    static QRectF rectByVerticallyCenteringText(const ORAdvancedExportTextMeasurer& measurer, const QString& text,
                                                const ORAdvancedExportTextStyle& style, const QRectF& rect);
    static QRectF snapshotVisualizationsRectForBox();
    double descriptionHeight(const ORAdvancedExportTextMeasurer& measurer) const;
    QRectF snapshotDescriptionLineRectForContentRect(const ORAdvancedExportTextMeasurer& measurer, const QRectF& content,
                                                     const QRectF& visualizationsRect) const;
    QRectF snapshotDatesRect(const ORAdvancedExportTextMeasurer& measurer) const;

    void drawVisualizationsInfoInRect(ORAdvancedExportPageCanvas& canvas, const QRectF& rect) const;
    void drawPage(ORAdvancedExportPageCanvas& canvas) override;
};
