#pragma once

#include "TestSupport.h"

#include "heatmapviews/ORBriskenPopupViewController.h"
#include "workspace/BriskenInfoPopovers.h"
#include "workspace/BriskenSurveyMainVisualizationView.h"
#include "workspace/BriskenWorkspaceCanvas.h"

#include <QFontMetrics>
#include <QImage>
#include <QLabel>
#include <QMap>
#include <QTableWidget>
#include <QTest>

#include <gtest/gtest.h>

namespace shell_test {

// A click on open map in heat-map mode, at a place given in metres: the pop-up lists each network
// with the signal strength read there, every value readable on screen (a number, drawn in its
// cell, the cell not cut by the table's edge). Answers the values by network name.
inline QMap<QString, double> signalPopoverValues(BriskenSurveyMainVisualizationView* workspace, const QPointF& metres)
{
    QMap<QString, double> values;
    BriskenWorkspaceCanvas* canvas = workspace->visualizationView;
    if (BriskenInfoPopovers* open = workspace->infoPopovers())
        open->close();
    const QPoint at = (canvas->layoutPointFromPlanPoint(metres) - canvas->scrollOffset()).toPoint();
    QTest::mouseClick(canvas->viewport(), Qt::LeftButton, {}, at);
    BriskenInfoPopovers* popovers = workspace->infoPopovers();
    EXPECT_NE(popovers, nullptr);
    if (!popovers)
        return values;
    EXPECT_TRUE(brisken_test::turnEventsUntil([&] { return popovers->isShown(); }));
    ORBriskenPopupViewController* popover = popovers->popover();
    EXPECT_EQ(popover->labelPopoverTitle->text(), QStringLiteral("Signal strength (dBm)"));
    QTableWidget* table = popover->tableViewPopover;
    const QRect viewport = table->viewport()->rect();
    // What the table shows on screen, its own picture.
    const QImage shown = table->viewport()->grab().toImage();
    const qreal ratio = shown.devicePixelRatio();
    for (int row = 0; row < table->rowCount(); ++row) {
        const QTableWidgetItem* name = table->item(row, 0);
        const QTableWidgetItem* value = table->item(row, 1);
        if (!name)
            continue;
        SCOPED_TRACE(name->text().toStdString());
        EXPECT_NE(value, nullptr);
        if (!value)
            continue;
        bool number = false;
        const double dBm = value->text().toDouble(&number);
        EXPECT_TRUE(number) << "value '" << value->text().toStdString() << "'";
        const QRect cell = table->visualItemRect(value);
        // The part of the cell inside the table holds the whole text.
        const int room = cell.intersected(QRect(0, cell.top(), viewport.width(), cell.height())).width();
        EXPECT_GE(room, QFontMetrics(value->font()).horizontalAdvance(value->text()))
            << "the value's cell (" << cell.x() << " to " << cell.right() << ") in a table of " << viewport.width() << " pixels";
        if (number)
            values.insert(name->text(), dBm);
        // Rows below the fold are scrolled to; the visible ones must show ink where the value is.
        if (!viewport.contains(cell))
            continue;
        const QRgb background = shown.pixel((QPointF(cell.topLeft()) * ratio).toPoint());
        int inked = 0;
        for (int y = cell.top(); y <= cell.bottom(); ++y)
            for (int x = cell.left(); x <= cell.right(); ++x)
                if (shown.pixel((QPointF(x, y) * ratio).toPoint()) != background)
                    ++inked;
        EXPECT_GT(inked, 10) << "the value " << value->text().toStdString() << " left no mark in its cell";
    }
    return values;
}

} // namespace shell_test
