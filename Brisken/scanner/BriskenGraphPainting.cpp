/*
 * Gives the scanner's graphs their common look. A graph takes a style from its widget, hands it to
 * begin() and passes the metrics it gets back on to drawValueGrid(). The painter's pen is left
 * changed afterwards.
 */
#include "BriskenGraphPainting.h"

#include "BriskenLocalization.h"

#include <QWidget>

#include <cmath>

namespace BriskenGraphPainting {

Style styleOf(const QWidget& widget)
{
    Style style{widget.palette().color(QPalette::Mid), widget.palette().color(QPalette::PlaceholderText), widget.font()};
    style.font.setPointSize(9);
    return style;
}

QFontMetricsF begin(QPainter& painter, const Style& style)
{
    painter.setRenderHint(QPainter::Antialiasing);
    painter.setFont(style.font);
    return QFontMetricsF(style.font);
}

QLinearGradient fadingGradient(const QColor& colour, double yTop, double yBottom, double alphaTop, double alphaBottom)
{
    QLinearGradient gradient(0, yTop, 0, yBottom);
    QColor top = colour;
    top.setAlphaF(alphaTop);
    QColor bottom = colour;
    bottom.setAlphaF(alphaBottom);
    gradient.setColorAt(0, top);
    gradient.setColorAt(1, bottom);
    return gradient;
}

void drawValueGrid(QPainter& p, const QRectF& g, const std::function<QPointF(const QPointF&)>& toWidget,
                   const QColor& grid, const QColor& ink, const QFontMetricsF& fm)
{
    // Chart units per dB. With a height of 200 this is 2, so the -90 line lies 20 units from
    // g.y(), where -100 sits.
    const double sy = g.height() / 100.0;
    p.setPen(QPen(grid, 1));
    p.drawLine(toWidget({g.left(), std::floor(g.y()) + 0.5}), toWidget({g.right(), std::floor(g.y()) + 0.5}));
    const QString unit = localizedString(QStringLiteral("DBM_STR"), QStringLiteral("dBm"));
    for (double v = -90; v <= 0; v += 10) {
        // Flooring and adding a half centres the one-unit line on a pixel row, which keeps it
        // sharp under antialiasing.
        const double y = std::floor((v + 100) * sy + g.y()) + 0.5;
        p.setPen(QPen(grid, 1, Qt::DashLine));
        p.drawLine(toWidget({g.left(), y}), toWidget({g.right(), y}));
        p.setPen(ink);
        // Only the anchor goes through toWidget; the text box is laid out in widget coordinates,
        // so the label stays upright.
        const QPointF at = toWidget({g.right() + 8, y});
        p.drawText(QRectF(at.x(), at.y() - fm.height() / 2, 74, fm.height()), Qt::AlignRight | Qt::AlignVCenter,
                   QStringLiteral("%1%2").arg(v, 0, 'f', 0).arg(unit));
    }
}

}
