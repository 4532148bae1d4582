#pragma once

#include "ORAdvancedExportPageTypes.h"
#include "ORBriskenAdvancedExportInfoGroupsPage.h"

// The table of a zone's exported snapshots, each name a link to the snapshot's page: dates, the
// survey's duration (survey reports) and its data points or enabled access points.
class ORBriskenAdvancedExportZoneTablePagePage : public ORBriskenAdvancedExportInfoGroupsPage {
public:
    ORAdvancedExportNamedPages snapshotPages;

    ORAdvancedExportPageKind pageKind() const override { return ORAdvancedExportPageKind::ZoneTable; }
    quint64 tableRowsCount() const override { return static_cast<quint64>(snapshots.size()); }
    QStringList snapshotTableTitles() const;
    std::vector<QRectF> zoneTableRectsForRect(const ORAdvancedExportTextMeasurer& measurer, const QRectF& rect) const;
    void drawTableHeaderInRect(ORAdvancedExportPageCanvas& canvas, const QRectF& rect) override;
    void drawTableRowInRect(ORAdvancedExportPageCanvas& canvas, const QRectF& rect, quint64 rowNumber) override;
    void drawPage(ORAdvancedExportPageCanvas& canvas) override;
};
