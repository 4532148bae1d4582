#pragma once

#include "ORAdvancedExportPageTypes.h"
#include "ORBriskenAdvancedExportTablePage.h"

#include <vector>

// The zone table: one row per zone with its dates, the number of its reported snapshots and their
// measurement points (survey) or planned access points (planning), each name a link to the zone's
// page. Its columns size themselves to their titles, the name column taking what is left; the
// building and snapshot tables lay out their columns the same way.
class ORBriskenAdvancedExportProjectTablePagePage : public ORBriskenAdvancedExportTablePage {
public:
    QList<std::shared_ptr<BriskenSurveyBuilding>> buildings;
    QList<std::shared_ptr<BriskenSurveyZone>> zones;
    QList<std::shared_ptr<BriskenSurveyZoneSnapshot>> snapshots;
    ORAdvancedExportNamedPages zonesPages;

    ORAdvancedExportPageKind pageKind() const override { return ORAdvancedExportPageKind::ProjectTable; }
    quint64 tableRowsCount() const override { return static_cast<quint64>(zones.size()); }
    // A page that holds nothing but the table starts it 36 below the top of the content area.
    double firstRowYPosition() const override;
    virtual bool shouldDrawZonesTable() const { return true; }

    // ---- adaptive columns
    static double tableColumnWidthForTitle(const ORAdvancedExportTextMeasurer& measurer, const QString& title,
                                           const ORAdvancedExportTextStyle& style, double minimum, double maximum);
    static std::vector<QRectF> adaptiveTableRectsForRect(const ORAdvancedExportTextMeasurer& measurer, const QRectF& rect,
                                                         const QStringList& titles, const std::vector<double>& minimums,
                                                         const std::vector<double>& maximums, size_t flexibleColumnIndex,
                                                         const ORAdvancedExportTextStyle& style);
    QStringList zoneTableTitles() const;
    std::vector<QRectF> projectTableRectsForRect(const ORAdvancedExportTextMeasurer& measurer, const QRectF& rect) const;

    // Header texts on one line, their baseline 10 above the header row's bottom.
    void drawHeaderInRect(ORAdvancedExportPageCanvas& canvas, const QRectF& rect, const QStringList& titles,
                          const std::vector<QRectF>& columns) const;
    void drawTableHeaderInRect(ORAdvancedExportPageCanvas& canvas, const QRectF& rect) override;
    void drawTableRowInRect(ORAdvancedExportPageCanvas& canvas, const QRectF& rect, quint64 rowNumber) override;

    // Cell helpers shared by the tables.
    void drawCenteredLine(ORAdvancedExportPageCanvas& canvas, const QString& text, const ORAdvancedExportTextStyle& style,
                          const QRectF& cell) const;
    // A name of at most two lines; returns the rectangle it took (the link area).
    QRectF drawCenteredName(ORAdvancedExportPageCanvas& canvas, const QString& text, const QRectF& cell) const;
    void drawDateCell(ORAdvancedExportPageCanvas& canvas, const QDateTime& date, const QRectF& cell) const;

    void drawPage(ORAdvancedExportPageCanvas& canvas) override;
};
