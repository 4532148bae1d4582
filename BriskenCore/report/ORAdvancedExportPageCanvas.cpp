/*
 * Draws shapes, images and text given in PDF coordinates by converting them with toDevice just
 * before they reach the painter. Single lines are placed by their baseline, while wrapped text
 * goes through layoutRuns, which joins the runs into one paragraph and counts the lines that fit.
 * Drawing and height measurement share that layout, so a height from wrappedHeightOfRuns agrees
 * with what drawRunsWrapped draws at the same width. Links are only collected, for the caller to
 * use.
 */
#include "ORAdvancedExportPageCanvas.h"

#include <QFontMetricsF>
#include <QTextLayout>
#include <algorithm>
#include <cmath>

// The painter and the measurer are held by reference and the link list by pointer, so they must
// outlive the canvas. A null list turns link collection off.
ORAdvancedExportPageCanvas::ORAdvancedExportPageCanvas(QPainter& painter, const ORAdvancedExportTextMeasurer& measurer,
                                                       std::vector<ORAdvancedExportLink>* links)
    : painter_(painter)
    , measurer_(measurer)
    , links_(links)
{
}

// The painter wants the top edge, which in PDF coordinates is y plus height: a rectangle at y 700
// with height 42 lands at 842 - 700 - 42 = 100.
QRectF ORAdvancedExportPageCanvas::toDevice(const QRectF& r)
{
    return QRectF(r.x(), kPageHeight - r.y() - r.height(), r.width(), r.height());
}

QPointF ORAdvancedExportPageCanvas::toDevice(const QPointF& p)
{
    return QPointF(p.x(), kPageHeight - p.y());
}

void ORAdvancedExportPageCanvas::fillRect(const QRectF& r, const QColor& color)
{
    painter_.fillRect(toDevice(r), color);
}

void ORAdvancedExportPageCanvas::strokeRect(const QRectF& r, const QColor& color, double lineWidth)
{
    // Saving and restoring keeps this pen and brush from affecting later drawing with the same
    // painter.
    painter_.save();
    painter_.setPen(QPen(color, lineWidth));
    painter_.setBrush(Qt::NoBrush);
    painter_.drawRect(toDevice(r));
    painter_.restore();
}

void ORAdvancedExportPageCanvas::strokeLine(const QPointF& from, const QPointF& to, const QColor& color, double lineWidth)
{
    painter_.save();
    painter_.setPen(QPen(color, lineWidth));
    painter_.drawLine(toDevice(from), toDevice(to));
    painter_.restore();
}

void ORAdvancedExportPageCanvas::fillEllipse(const QRectF& r, const QColor& color)
{
    painter_.save();
    painter_.setPen(Qt::NoPen);
    painter_.setBrush(color);
    painter_.drawEllipse(toDevice(r));
    painter_.restore();
}

void ORAdvancedExportPageCanvas::drawImage(const QRectF& r, const QImage& image)
{
    if (image.isNull() || r.isEmpty())
        return;
    painter_.save();
    painter_.setRenderHint(QPainter::SmoothPixmapTransform, true);
    painter_.setCompositionMode(QPainter::CompositionMode_SourceOver);
    painter_.drawImage(toDevice(r), image);
    painter_.restore();
}

void ORAdvancedExportPageCanvas::drawTextOnLine(const QString& text, const ORAdvancedExportTextStyle& style, const QRectF& r)
{
    if (text.isEmpty())
        return;
    painter_.save();
    painter_.setFont(style.font());
    painter_.setPen(style.color);
    double x = r.x();
    // With a text 40 wide in a rectangle at x 100 and width 200, right alignment starts at 260 and
    // centring at 180.
    if (style.alignment & Qt::AlignRight)
        x = r.x() + r.width() - measurer_.widthOfText(text, style);
    else if (style.alignment & Qt::AlignHCenter)
        x = r.x() + (r.width() - measurer_.widthOfText(text, style)) / 2;
    QString shown = text;
    // A rectangle of zero width means no limit, which drawRunsOnLine relies on. The small
    // tolerance keeps rounding from shortening a text that just fits.
    if (style.truncateTail && r.width() > 0 && measurer_.widthOfText(text, style) > r.width() + 0.01) {
        // Text from the air may be long; the tail gives way to an ellipsis inside the room.
        shown = QFontMetricsF(style.font(), ORAdvancedExportTextMeasurer::pointPaintDevice()).elidedText(text, Qt::ElideRight, r.width());
    }
    // drawText(QPointF, ...) puts the baseline at the point and interprets nothing in the text.
    painter_.drawText(toDevice(QPointF(x, r.y())), shown);
    painter_.restore();
}

void ORAdvancedExportPageCanvas::drawRunsOnLine(const std::vector<Run>& runs, const QRectF& r)
{
    double x = r.x();
    for (const Run& run : runs) {
        // The zero width prevents shortening. Styles here should be left-aligned, since another
        // alignment would be worked out against that zero width and move the run to the left of x.
        drawTextOnLine(run.text, run.style, QRectF(x, r.y(), 0, r.height()));
        x += measurer_.widthOfText(run.text, run.style);
    }
}

namespace {

// The layout is held by pointer because a QTextLayout cannot be copied, and this result is
// returned by value.
struct LaidOut {
    std::unique_ptr<QTextLayout> layout;
    double height = 0;
    // Lines whose bottom lies within the height asked for (at least one); every line otherwise.
    int visibleLines = 0;
};

// A negative maxHeight means no limit. Wrapping and alignment belong to the whole paragraph and
// come from the first run; font and colour stay with the run they were given for.
LaidOut layoutRuns(const std::vector<ORAdvancedExportPageCanvas::Run>& runs, double width, double maxHeight)
{
    QString text;
    QList<QTextLayout::FormatRange> formats;
    for (const auto& run : runs) {
        QTextLayout::FormatRange range;
        // Ranges count in the joined text: runs of 6 and 4 characters give ranges starting at 0
        // and 6. The line break replacement below swaps one character for one, so they stay valid.
        range.start = static_cast<int>(text.size());
        range.length = static_cast<int>(run.text.size());
        range.format.setFont(run.style.font());
        range.format.setForeground(run.style.color);
        formats.append(range);
        text += run.text;
    }
    // Line breaks in a text are real line breaks; QTextLayout wants them as line separators.
    text.replace(QLatin1Char('\n'), QChar::LineSeparator);
    LaidOut out;
    const QFont baseFont = runs.empty() ? QFont() : runs.front().style.font();
    out.layout = std::make_unique<QTextLayout>(text, baseFont, ORAdvancedExportTextMeasurer::pointPaintDevice());
    QTextOption option;
    option.setWrapMode(!runs.empty() && runs.front().style.breakAtCharacters ? QTextOption::WrapAnywhere
                                                                            : QTextOption::WrapAtWordBoundaryOrAnywhere);
    if (!runs.empty())
        option.setAlignment(runs.front().style.alignment);
    out.layout->setTextOption(option);
    out.layout->setFormats(formats);
    out.layout->beginLayout();
    // Every line is laid out and placed; a line left unplaced would be drawn at the origin.
    for (QTextLine line = out.layout->createLine(); line.isValid(); line = out.layout->createLine()) {
        line.setLineWidth(std::max(1.0, width));
        line.setPosition(QPointF(0, out.height));
        out.height += line.height();
        if (maxHeight < 0 || out.height <= maxHeight + 0.5 || out.visibleLines == 0)
            out.visibleLines += 1;
    }
    out.layout->endLayout();
    return out;
}

}

void ORAdvancedExportPageCanvas::drawTextWrapped(const QString& text, const ORAdvancedExportTextStyle& style, const QRectF& r,
                                                 bool truncateLastLine)
{
    drawRunsWrapped({Run{text, style}}, r, truncateLastLine);
}

void ORAdvancedExportPageCanvas::drawRunsWrapped(const std::vector<Run>& runs, const QRectF& r, bool truncateLastLine)
{
    if (runs.empty() || r.width() <= 0)
        return;
    // Without truncation the limit is -1, so all lines count as visible and the simple branch
    // below draws them.
    const LaidOut laid = layoutRuns(runs, r.width(), truncateLastLine ? r.height() : -1);
    const QRectF device = toDevice(r);
    painter_.save();
    if (!truncateLastLine || laid.visibleLines >= laid.layout->lineCount()) {
        if (truncateLastLine)
            painter_.setClipRect(device.adjusted(0, 0, 0, 1));
        laid.layout->draw(&painter_, device.topLeft());
        painter_.restore();
        return;
    }
    // The clip reaches one point below the rectangle, which leaves room for a last line accepted
    // by the half-point tolerance in layoutRuns.
    painter_.setClipRect(device.adjusted(0, 0, 0, 1));
    for (int i = 0; i + 1 < laid.visibleLines; ++i)
        laid.layout->lineAt(i).draw(&painter_, device.topLeft());
    // The last line shown takes the rest of the text and ends in an ellipsis; each piece keeps the
    // style of its run.
    const QTextLine last = laid.layout->lineAt(laid.visibleLines - 1);
    const qsizetype from = last.textStart();
    // Separators become spaces so that the remaining lines continue on this one. The length does
    // not change, so positions in the rest still match the runs.
    const QString rest = laid.layout->text().mid(from).replace(QChar::LineSeparator, QLatin1Char(' '));
    // Finds the run in which the last visible line starts: with runs of 10 and 20 characters and a
    // line starting at 15, the second run is taken.
    const Run* firstStyle = &runs.front();
    qsizetype runStart = 0;
    for (const auto& run : runs) {
        if (from >= runStart)
            firstStyle = &run;
        runStart += run.text.size();
    }
    QPaintDevice* device72 = ORAdvancedExportTextMeasurer::pointPaintDevice();
    const QString shown = QFontMetricsF(firstStyle->style.font(), device72).elidedText(rest, Qt::ElideRight, r.width());
    // drawText places the baseline, so the ascent is added to the top of the line.
    QPointF pen = device.topLeft() + QPointF(last.x(), last.y() + last.ascent());
    qsizetype drawn = 0; // characters of `shown` drawn so far
    runStart = 0;
    for (const auto& run : runs) {
        const qsizetype runEnd = runStart + run.text.size();
        if (runEnd > from && drawn < shown.size()) {
            // Takes the part of this run that lies in the shortened text. With runs of 10 and 20
            // characters, a line starting at 4 and 12 characters shown, the first run gives 6 and
            // the second the remaining 6.
            const qsizetype take = std::min(runEnd - std::max(runStart, from), shown.size() - drawn);
            // The ellipsis that ends the text goes with the last piece drawn.
            const bool lastPiece = drawn + take >= shown.size() || runEnd >= from + rest.size();
            const QString piece = shown.mid(drawn, lastPiece ? -1 : take);
            painter_.setFont(run.style.font());
            painter_.setPen(run.style.color);
            painter_.drawText(pen, piece);
            // The next piece starts where this one ends, measured in the font that drew it.
            pen.rx() += QFontMetricsF(run.style.font(), device72).horizontalAdvance(piece);
            drawn += piece.size();
        }
        runStart = runEnd;
    }
    painter_.restore();
}

double ORAdvancedExportPageCanvas::wrappedHeightOfRuns(const std::vector<Run>& runs, double width)
{
    if (runs.empty() || !(width > 0))
        return 0;
    // Runs without any text are caught here because the layout would still make one line for them
    // and report its height.
    bool empty = true;
    for (const auto& run : runs)
        empty = empty && run.text.isEmpty();
    if (empty)
        return 0;
    return std::ceil(layoutRuns(runs, width, -1).height);
}

void ORAdvancedExportPageCanvas::addLink(const QRectF& r, const ORAdvancedExportDocumentPage* target)
{
    // The rectangle is stored in PDF coordinates, without the conversion that drawing needs.
    if (links_ && target && !r.isEmpty())
        links_->push_back({r, target});
}
