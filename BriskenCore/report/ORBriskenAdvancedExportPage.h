#pragma once

#include "ORAdvancedExportDocumentPage.h"
#include "ORAdvancedExportTextMeasurer.h"

#include <QColor>
#include <QDateTime>
#include <QHash>
#include <QImage>
#include <QStringList>
#include <memory>

class ORBriskenAdvancedExportPage;

// For a page path (project, building, zone, snapshot, caption as far as a page lies), the page
// that opens it. One map per report, shared by its pages, which only read it; the document owns
// the pages.
using ORAdvancedExportPageMap = QHash<QStringList, ORBriskenAdvancedExportPage*>;
using ORAdvancedExportPageMapPtr = std::shared_ptr<const ORAdvancedExportPageMap>;

// The base of every report page but the title page: the page geometry, the chrome (two accent
// marks, the page number, the running header whose items link to the pages that open them), the
// report's colours and text styles, the page title, the dates block and the information tile.
// All rectangles are PDF points, origin bottom-left, y upwards.
class ORBriskenAdvancedExportPage : public ORAdvancedExportDocumentPage {
public:
    ORBriskenAdvancedExportPage();
    ~ORBriskenAdvancedExportPage() override;

    QStringList colontitleItems;
    ORAdvancedExportPageMapPtr pagesByPagePathItems;
    // The page that opens this page's whole path where the map holds none: a map page made only
    // while it is drawn, for itself and its tables.
    ORBriskenAdvancedExportPage* pathPage = nullptr;
    quint64 reportStyle = 0;
    bool isMetrics = false;

    // ---- geometry
    static QRectF pageDrawRectForBox();     // (57, 41, 510, 760)
    static QRectF contentDrawRectForBox();  // (57, 57, 510, 728)
    static QRectF titleRectForBox();        // (57, 725, 510, 24)
    static QRectF colontitleRectForBox();   // (57, 769, 510, 34)
    static QRectF colontitleLineRectForRect(const QRectF& rect, int lineIndex);

    // ---- colours
    QColor accentColor() const;
    static QColor accentColorForReportStyle(quint64 reportStyle);
    static QColor linesColor() { return QColor(192, 192, 192); }
    static QColor darkGreyColor() { return QColor(39, 39, 39); }
    static QColor midGreyColor() { return QColor(87, 87, 87); }
    static QColor headerGreyColor() { return QColor(83, 83, 83); }
    // A 5 x 8 point chevron in the accent colour, drawn at four times that resolution.
    QImage separatorImage() const;

    // ---- text styles
    virtual ORAdvancedExportTextStyle attrDictText() const;
    virtual ORAdvancedExportTextStyle attrDictTextSemiBold() const;
    ORAdvancedExportTextStyle attrDictTextItalic() const;
    ORAdvancedExportTextStyle attrDictLinkText() const;
    ORAdvancedExportTextStyle attrDictTableHeaderText() const;
    ORAdvancedExportTextStyle attrDictForTitleTextIsTitle(bool isTitle) const;
    ORAdvancedExportTextStyle attrDictForDatesCommentsBold() const;
    ORAdvancedExportTextStyle attrDictForDatesComments() const;
    ORAdvancedExportTextStyle attrDictForDateTextIsTime(bool isTime) const;
    ORAdvancedExportTextStyle attrDictForFooterTextWithAligment(int alignment) const;
    ORAdvancedExportTextStyle attrDictForColontitleTextIsLast(bool isLast) const;

    // ---- header
    // The page that opens the first index + 1 header items; none without a map or beyond them.
    ORBriskenAdvancedExportPage* pageForColontitleItemAtIndex(qsizetype index) const;
    void drawColontitleInRect(ORAdvancedExportPageCanvas& canvas, const QRectF& rect);

    // ---- title
    static QString titlePrefixWithTitle(const QString& title, const QString& numberString);
    void drawTitleWithPrefix(ORAdvancedExportPageCanvas& canvas, const QString& prefix, const QString& name);

    // ---- blocks
    void drawDatesInRect(ORAdvancedExportPageCanvas& canvas, const QRectF& rect, const QDateTime& startDate,
                         const QDateTime& finishDate, bool showDuration);
    void drawCreatedModifiedDatesInRect(ORAdvancedExportPageCanvas& canvas, const QRectF& rect,
                                        const QDateTime& createdDate, const QDateTime& modifiedDate)
    {
        drawDatesInRect(canvas, rect, createdDate, modifiedDate, false);
    }
    void drawInfoInRect(ORAdvancedExportPageCanvas& canvas, const QRectF& rect, const QImage& icon, const QString& title,
                        const QString& value);

    static QString unitStringForVisualizationType(int kind);
    static double layoutHeightForText(const ORAdvancedExportTextMeasurer& measurer, const QString& text,
                                      const ORAdvancedExportTextStyle& style, double width);

    // The chrome; subclasses draw it first and then their content.
    void drawPage(ORAdvancedExportPageCanvas& canvas) override;

protected:
    static QString dateText(const QDateTime& date);
    static QString timeText(const QDateTime& date);
};

using ORBriskenAdvancedExportPagePtr = std::shared_ptr<ORBriskenAdvancedExportPage>;
