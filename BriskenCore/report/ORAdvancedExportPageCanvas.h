#pragma once

#include "ORAdvancedExportTextMeasurer.h"

#include <QImage>
#include <QPainter>
#include <QRectF>
#include <vector>

class ORAdvancedExportDocumentPage;

// A link area of a page, in PDF coordinates (y upwards), to the top-left corner of another page.
struct ORAdvancedExportLink {
    QRectF rect;
    const ORAdvancedExportDocumentPage* target = nullptr;
};

// What a page draws on: a QPainter on a PDF page whose unit is the point, and the measurer for
// its texts. Pages speak in PDF coordinates (origin bottom-left, y upwards); this is the one place
// that turns them into the painter's (origin top-left, y downwards).
class ORAdvancedExportPageCanvas {
public:
    static constexpr double kPageWidth = 595;
    static constexpr double kPageHeight = 842;

    ORAdvancedExportPageCanvas(QPainter& painter, const ORAdvancedExportTextMeasurer& measurer,
                               std::vector<ORAdvancedExportLink>* links);

    QPainter& painter() { return painter_; }
    const ORAdvancedExportTextMeasurer& measurer() const { return measurer_; }

    // A rectangle of the page in PDF coordinates, as the painter sees it.
    static QRectF toDevice(const QRectF& pdfRect);
    static QPointF toDevice(const QPointF& pdfPoint);

    void fillRect(const QRectF& pdfRect, const QColor& color);
    void strokeRect(const QRectF& pdfRect, const QColor& color, double lineWidth);
    void strokeLine(const QPointF& from, const QPointF& to, const QColor& color, double lineWidth);
    void fillEllipse(const QRectF& pdfRect, const QColor& color);
    void drawImage(const QRectF& pdfRect, const QImage& image);

    // The text on one line, its baseline at the rectangle's bottom-left corner; nothing is
    // clipped. A right-aligned style ends the text at the rectangle's right edge.
    void drawTextOnLine(const QString& text, const ORAdvancedExportTextStyle& style, const QRectF& pdfRect);
    // The text wrapped at the rectangle's width from its top edge down; with truncateLastLine the
    // lines that do not fit are left out and the last one shown ends in an ellipsis.
    void drawTextWrapped(const QString& text, const ORAdvancedExportTextStyle& style, const QRectF& pdfRect,
                         bool truncateLastLine = false);
    // Several runs of text with their own styles wrapped as one paragraph.
    struct Run {
        QString text;
        ORAdvancedExportTextStyle style;
    };
    void drawRunsWrapped(const std::vector<Run>& runs, const QRectF& pdfRect, bool truncateLastLine = false);
    // Runs one after another on one line, the baseline at the rectangle's bottom-left corner;
    // nothing is wrapped or clipped.
    void drawRunsOnLine(const std::vector<Run>& runs, const QRectF& pdfRect);
    // The wrapped height of runs at a width, rounded up.
    static double wrappedHeightOfRuns(const std::vector<Run>& runs, double width);

    void addLink(const QRectF& pdfRect, const ORAdvancedExportDocumentPage* target);

private:
    QPainter& painter_;
    const ORAdvancedExportTextMeasurer& measurer_;
    std::vector<ORAdvancedExportLink>* links_;
};
