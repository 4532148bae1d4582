#include "ORBriskenAdvancedExportZoneTablePagePage.h"

#include "ORAdvancedExportText.h"
#include "BriskenFormatting.h"
#include "BriskenLocalization.h"
#include "BriskenSurveyZoneSnapshot.h"
#include "ORAdvancedExportPageCanvas.h"

#include <cstdio>


QStringList ORBriskenAdvancedExportZoneTablePagePage::snapshotTableTitles() const
{
    QStringList titles{localized("GP_COL_ID", "#"), localized("ZP_COL_NAME", "Snapshot"), localized("GLOB_CREATION_TIME", "Created"),
                       localized("GLOB_CHANGING_TIME", "Modified")};
    if (reportStyle == 1) {
        titles.append(localized("GP_COL_ROUTERS", "APs"));
    } else {
        titles.append(localized("GLOB_DURATION_SHORT", "Duration"));
        titles.append(localized("GP_DATAPOINTS", "Data points"));
    }
    return titles;
}

std::vector<QRectF> ORBriskenAdvancedExportZoneTablePagePage::zoneTableRectsForRect(const ORAdvancedExportTextMeasurer& measurer,
                                                                                   const QRectF& rect) const
{
    if (reportStyle == 1)
        return adaptiveTableRectsForRect(measurer, rect, snapshotTableTitles(), {24, 120, 90, 90, 80}, {24, 0, 90, 90, 100}, 1,
                                         attrDictTableHeaderText());
    return adaptiveTableRectsForRect(measurer, rect, snapshotTableTitles(), {24, 120, 90, 90, 70, 64}, {24, 0, 90, 90, 90, 90}, 1,
                                     attrDictTableHeaderText());
}

void ORBriskenAdvancedExportZoneTablePagePage::drawTableHeaderInRect(ORAdvancedExportPageCanvas& canvas, const QRectF& rect)
{
    drawHeaderInRect(canvas, rect, snapshotTableTitles(), zoneTableRectsForRect(canvas.measurer(), rect));
}

void ORBriskenAdvancedExportZoneTablePagePage::drawTableRowInRect(ORAdvancedExportPageCanvas& canvas, const QRectF& rect, quint64 row)
{
    if (row >= static_cast<quint64>(snapshots.size())) {
        std::fprintf(stderr, "%s Out of range\n", __func__);
        return;
    }
    const auto columns = zoneTableRectsForRect(canvas.measurer(), rect);
    if (columns.size() < 5)
        return;
    const auto& snapshot = snapshots.at(static_cast<qsizetype>(row));
    drawCenteredLine(canvas, QString::number(row + 1), attrDictTableNumber(), columns[0]);
    const QRectF name = drawCenteredName(canvas, snapshot->name(), columns[1]);
    canvas.addLink(name, snapshotPages.value(snapshot->name(), nullptr));
    const QDateTime start = snapshot->startDate();
    const QDateTime finish = snapshot->finishDate();
    drawDateCell(canvas, start, columns[2]);
    drawDateCell(canvas, finish, columns[3]);
    if (reportStyle != 1 && columns.size() >= 6) {
        drawCenteredLine(canvas, durationStringFromDateToDate(start, finish), attrDictTableText(), columns[4]);
        drawCenteredLine(canvas, QString::number(snapshot->pointsCount()), attrDictTableNumericText(), columns[5]);
    } else {
        drawCenteredLine(canvas, QString::number(snapshot->pointsCount()), attrDictTableNumericText(), columns[4]);
    }
}

void ORBriskenAdvancedExportZoneTablePagePage::drawPage(ORAdvancedExportPageCanvas& canvas)
{
    ORBriskenAdvancedExportPage::drawPage(canvas);
    drawTableWithBox(canvas);
}
