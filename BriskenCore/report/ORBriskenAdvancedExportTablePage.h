#pragma once

#include "ORBriskenAdvancedExportPage.h"

// A page that ends in a table of 36-point rows under a 36-point header row. A table that does
// not fit continues on further pages of the same data, each told the index of its first row; the
// builder asks every page how many rows it can draw.
class ORBriskenAdvancedExportTablePage : public ORBriskenAdvancedExportPage {
public:
    static constexpr double kRowHeight = 36;

    quint64 firstRowNumber = 0;

    virtual quint64 tableRowsCount() const { return 0; }
    // The top of the header row; the base table starts at the top of the content area (785).
    virtual double firstRowYPosition() const;
    static quint64 numberOfRowsCanDrawWithFirstRowYPosition(double y);
    static quint64 numberOfRowsCanDrawWithFirstRowYPosition(double y, quint64 totalRowsCount, quint64 firstRowNumber);
    quint64 numberOfRowfcanDraw() const;

    void drawTableWithBox(ORAdvancedExportPageCanvas& canvas);
    void drawTableWithBox(ORAdvancedExportPageCanvas& canvas, double firstRowYPosition);
    virtual void drawTableHeaderInRect(ORAdvancedExportPageCanvas& canvas, const QRectF& rect) { }
    virtual void drawTableRowInRect(ORAdvancedExportPageCanvas& canvas, const QRectF& rect, quint64 rowNumber) { }
    virtual void drawTableSeparatorAtY(ORAdvancedExportPageCanvas& canvas, double y, double minX, double maxX);

    // Cell styles.
    ORAdvancedExportTextStyle attrDictTableNumber() const;
    ORAdvancedExportTextStyle attrDictTableName() const;
    ORAdvancedExportTextStyle attrDictTableText() const;
    ORAdvancedExportTextStyle attrDictTableNumericText() const;
    ORAdvancedExportTextStyle attrDictForTableDateTextIsTime(bool isTime) const;

    // The rectangle that centres the text vertically in the cell, at most maximumLines lines high
    // (0: no limit) and never taller than the cell.
    static QRectF rectByVerticallyCenteringText(const ORAdvancedExportTextMeasurer& measurer, const QString& text,
                                                const ORAdvancedExportTextStyle& style, const QRectF& cell,
                                                int maximumLines);
};
