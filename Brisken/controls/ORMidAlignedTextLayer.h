#pragma once

#include <QColor>
#include <QFont>
#include <QRectF>
#include <QString>

#include <limits>
#include <optional>

class QPainter;

// A text layer that centres its text vertically and can draw it outlined (access-point names and
// point labels over heat maps): the outline under a fill shifted a hair right and down.
class ORMidAlignedTextLayer {
public:
    static constexpr qint64 kNoValue = std::numeric_limits<qint64>::min();

    QString string() const { return string_; }
    void setString(const QString& string);
    QFont font() const { return font_; }
    void setFont(const QFont& font);
    QColor foregroundColor() const { return foregroundColor_; }
    void setForegroundColor(const QColor& color);
    Qt::Alignment horizontalAlignment() const { return alignment_; }
    void setHorizontalAlignment(Qt::Alignment alignment) { alignment_ = alignment; }
    bool drawsShadow() const { return shadow_; }
    void setDrawsShadow(bool shadow) { shadow_ = shadow; }

    const std::optional<QColor>& strokeColor() const { return strokeColor_; }
    // A different colour (or none) replaces the old one and asks for a redraw; the same one does
    // nothing.
    void setStrokeColor(const std::optional<QColor>& color);

    qint64 value() const { return value_; }
    void setValue(qint64 value) { value_ = value; }

    // How many times the layer asked to be redrawn (owners repaint when it grows).
    int displayRequests() const { return displayRequests_; }

    // The vertical offset that centres text of `textHeight` in a layer of `layerHeight`.
    static double verticalOffset(double layerHeight, double textHeight) { return (layerHeight - textHeight) / 2.0; }
    void draw(QPainter& painter, const QRectF& bounds) const;

private:
    void drawText(QPainter& painter, const QRectF& bounds, const QColor& color) const;

    QString string_;
    QFont font_;
    QColor foregroundColor_ = Qt::black;
    Qt::Alignment alignment_ = Qt::AlignHCenter;
    bool shadow_ = false;
    std::optional<QColor> strokeColor_;
    qint64 value_ = kNoValue;
    int displayRequests_ = 0;
};
