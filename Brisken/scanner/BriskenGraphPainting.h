#pragma once

#include <QColor>
#include <QFontMetricsF>
#include <QLinearGradient>
#include <QPainter>
#include <QRectF>

#include <functional>

// Painting shared by the scanner's two graphs, which both plot dBm from -100 to 0 in a chart
// rectangle that grows upwards from the bottom of the widget.
class QWidget;

namespace BriskenGraphPainting {

// The grid colour, the label colour and the small label font of a graph widget; begin() sets the
// painter up for them (antialiased, the label font) and answers the font's metrics.
struct Style {
    QColor grid;
    QColor ink;
    QFont font;
};
Style styleOf(const QWidget& widget);
QFontMetricsF begin(QPainter& painter, const Style& style);

// A vertical gradient of one colour, from alphaTop at yTop to alphaBottom at yBottom.
QLinearGradient fadingGradient(const QColor& colour, double yTop, double yBottom, double alphaTop, double alphaBottom);

// The bottom axis, the dashed dBm lines from -90 to 0 and their labels right of the plot.
// toWidget turns chart points into widget points.
void drawValueGrid(QPainter& painter, const QRectF& g, const std::function<QPointF(const QPointF&)>& toWidget,
                   const QColor& grid, const QColor& ink, const QFontMetricsF& metrics);

}
