/*
 * Draws one line of text centred vertically in its bounds, plain or outlined. draw() moves the
 * painter by the centring offset once, then either draws the text alone or strokes its outline
 * first and lays the fill on top, which covers the stroke's inner half. The setters defined here
 * raise a counter that owners watch for repainting; setStrokeColor() does so only for a different
 * colour.
 */
#include "ORMidAlignedTextLayer.h"

#include <QFontMetricsF>
#include <QPainter>
#include <QPainterPath>

void ORMidAlignedTextLayer::setString(const QString& string)
{
    string_ = string;
    ++displayRequests_;
}

void ORMidAlignedTextLayer::setFont(const QFont& font)
{
    font_ = font;
    ++displayRequests_;
}

void ORMidAlignedTextLayer::setForegroundColor(const QColor& color)
{
    foregroundColor_ = color;
    ++displayRequests_;
}

void ORMidAlignedTextLayer::setStrokeColor(const std::optional<QColor>& color)
{
    if (color == strokeColor_)
        return;
    strokeColor_ = color;
    ++displayRequests_;
}

void ORMidAlignedTextLayer::drawText(QPainter& painter, const QRectF& bounds, const QColor& color) const
{
    painter.setPen(color);
    painter.setFont(font_);
    // Aligned to the top because draw() has already moved the painter by the vertical offset.
    painter.drawText(bounds, int(alignment_ | Qt::AlignTop) | Qt::TextSingleLine, string_);
}

void ORMidAlignedTextLayer::draw(QPainter& painter, const QRectF& bounds) const
{
    const QFontMetricsF metrics(font_);
    const double textHeight = metrics.height();
    painter.save();
    painter.translate(0, verticalOffset(bounds.height(), textHeight));
    if (!strokeColor_) {
        drawText(painter, bounds, foregroundColor_);
        painter.restore();
        return;
    }
    // Outline pass: the text's outline stroked 1.5 wide with round joins.
    {
        painter.save();
        painter.setRenderHint(QPainter::Antialiasing);
        const double advance = metrics.horizontalAdvance(string_);
        // addText() knows no alignment and starts from the baseline, so both are worked out here
        // to match drawText(): a text 40 wide in bounds 100 wide starts 30 from the left.
        double x = bounds.left();
        if (alignment_ & Qt::AlignHCenter)
            x = bounds.left() + (bounds.width() - advance) / 2.0;
        else if (alignment_ & Qt::AlignRight)
            x = bounds.right() - advance;
        QPainterPath path;
        path.addText(QPointF(x, bounds.top() + metrics.ascent()), font_, string_);
        QPen pen(*strokeColor_);
        pen.setWidthF(1.5);
        pen.setJoinStyle(Qt::RoundJoin);
        painter.strokePath(path, pen);
        painter.restore();
    }
    // Fill pass without shadow, a hair right and down.
    painter.save();
    painter.translate(0.15, 0.15);
    drawText(painter, bounds, foregroundColor_);
    painter.restore();
    painter.restore();
}
