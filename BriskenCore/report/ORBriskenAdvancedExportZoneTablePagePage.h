#pragma once

#include "ORAdvancedExportPageTypes.h"
#include "ORBriskenAdvancedExportInfoGroupsPage.h"

#include <optional>

// The table of a zone's exported snapshots, each name a link to the snapshot's page: dates, the
// survey's duration (survey reports) and its data points or enabled access points. A planning
// level splits the access points into those of the level and those of the levels near it.
class ORBriskenAdvancedExportZoneTablePagePage : public ORBriskenAdvancedExportInfoGroupsPage {
public:
    ORAdvancedExportNamedPages snapshotPages;

    ORAdvancedExportPageKind pageKind() const override { return ORAdvancedExportPageKind::ZoneTable; }
    quint64 tableRowsCount() const override { return static_cast<quint64>(snapshots.size()); }

    bool shouldSplitAccessPointsColumnsForSnapshot(const BriskenSurveyZoneSnapshot& snapshot) const;
    bool shouldSplitAccessPointsColumns() const;
    static quint64 accessPointsCountForSnapshot(const BriskenSurveyZoneSnapshot& snapshot);
    // Enabled access points of the other levels within two of the snapshot's level; 0 outside a
    // real building.
    static quint64 accessPointsCountForOtherLevelsForSnapshot(const BriskenSurveyZoneSnapshot& snapshot);

    // The column titles, minimum and maximum widths of the table's three forms.
    struct ColumnSet {
        QStringList titles;
        std::vector<double> minimums;
        std::vector<double> maximums;
    };
    ColumnSet columnSet(bool splitAccessPointsColumns) const;
    std::vector<QRectF> zoneTableRectsForRect(const ORAdvancedExportTextMeasurer& measurer, const QRectF& rect,
                                              bool splitAccessPointsColumns) const;

    void drawTableHeaderInRect(ORAdvancedExportPageCanvas& canvas, const QRectF& rect) override;
    void drawTableRowInRect(ORAdvancedExportPageCanvas& canvas, const QRectF& rect, quint64 rowNumber) override;
    void drawLineInRect(ORAdvancedExportPageCanvas& canvas, const QRectF& rect, quint64 lineNumber, const QString& name,
                        const ORAdvancedExportDocumentPage* referencedPage, const QDateTime& startDate, const QDateTime& finishDate,
                        const QString& infoString, const std::optional<QString>& otherInfoString);
    void drawPage(ORAdvancedExportPageCanvas& canvas) override;

protected:
    // A text on one line with its baseline 13 above the row's bottom.
    void drawRowLine(ORAdvancedExportPageCanvas& canvas, const QString& text, const ORAdvancedExportTextStyle& style,
                     const QRectF& cell) const;
};
