/*
 * Paints table row backgrounds one row at a time, so that neighbouring rows join into larger
 * frames. The plain row view fills the row and rules its top and bottom; the building row view
 * uses flags for the row's place in its building and level to decide which corners and edges to
 * draw. Its draw() layers the level fill, building frame, level border and selection, in that
 * order, with geometry derived from frameBounds() except for the selection.
 */
#include "ORTableRowView.h"

#include <QPainter>

// The result tells only whether a group colour was filled; a row with just border lines returns
// false.
bool ORTableRowView::draw(QPainter& painter, const QRectF& row) const
{
    if (groupColor)
        painter.fillRect(row, *groupColor);
    if (borderColor) {
        painter.save();
        painter.setPen(*borderColor);
        painter.drawLine(QPointF(row.left(), row.top()), QPointF(row.right(), row.top()));
        painter.drawLine(QPointF(row.left(), row.bottom()), QPointF(row.right(), row.bottom()));
        painter.restore();
    }
    return groupColor.has_value();
}

QRectF ORBuildingGroupFrameRowView::frameBounds(const QRectF& row) const
{
    return isBuilding ? row.adjusted(8, 0, -8, 0) : row;
}

// Traced clockwise from the left side; Qt's arc angles grow counterclockwise, hence the sweeps of
// -90. Only the level's first and last rows get round corners, so the rows between meet without
// gaps. In a building row from 0 to 300 the frame spans 8 to 292 and the fill 16 to 260.
QPainterPath ORBuildingGroupFrameRowView::levelBackground(const QRectF& row) const
{
    QPainterPath path;
    if (!isLevel)
        return path;
    const QRectF b = frameBounds(row);
    const QRectF area(b.x() + 8, row.y(), b.width() - 40, row.height());
    const double r = 8;
    const bool roundTop = isFirstRowInLevel;
    const bool roundBottom = isLastRowInLevel;
    path.moveTo(area.left(), roundTop ? area.top() + r : area.top());
    if (roundTop)
        path.arcTo(QRectF(area.left(), area.top(), 2 * r, 2 * r), 180, -90);
    path.lineTo(roundTop ? area.right() - r : area.right(), area.top());
    if (roundTop)
        path.arcTo(QRectF(area.right() - 2 * r, area.top(), 2 * r, 2 * r), 90, -90);
    path.lineTo(area.right(), roundBottom ? area.bottom() - r : area.bottom());
    if (roundBottom)
        path.arcTo(QRectF(area.right() - 2 * r, area.bottom() - 2 * r, 2 * r, 2 * r), 0, -90);
    path.lineTo(roundBottom ? area.left() + r : area.left(), area.bottom());
    if (roundBottom)
        path.arcTo(QRectF(area.left(), area.bottom() - 2 * r, 2 * r, 2 * r), 270, -90);
    path.closeSubpath();
    return path;
}

// For a level row inside a building these insets match the level fill: 16 to 260 in a row 300
// wide.
QRectF ORBuildingGroupFrameRowView::selectionRect(const QRectF& row) const
{
    return isLevel ? row.adjusted(16, 0, -40, 0) : row.adjusted(8, 0, -8, 0);
}

void ORBuildingGroupFrameRowView::draw(QPainter& painter, const QRectF& row, const QColor& levelFill,
                                       const QColor& separator, bool selected, const QColor& selectionFill) const
{
    painter.save();
    painter.setRenderHint(QPainter::Antialiasing);
    if (isLevel)
        painter.fillPath(levelBackground(row), levelFill);
    const QRectF b = frameBounds(row);
    if (isBuilding) {
        painter.setPen(separator);
        if (!isFirstRowInBuilding && !isLastRowInBuilding) {
            painter.drawLine(QPointF(b.left(), row.top()), QPointF(b.left(), row.bottom()));
            painter.drawLine(QPointF(b.right(), row.top()), QPointF(b.right(), row.bottom()));
        } else {
            QPainterPath edge;
            const double r = 8;
            if (isFirstRowInBuilding) {
                // The frame's top edge 8 above the row's bottom, rounded into the sides.
                edge.moveTo(b.left(), row.bottom());
                // The arc's box is centred on the row's bottom line and only its upper half is
                // used, so the sides reach the next row exactly. In a row from 0 to 40 the top
                // edge lies at 32.
                edge.arcTo(QRectF(b.left(), row.bottom() - r, 2 * r, 2 * r), 180, -90);
                edge.lineTo(b.right() - r, row.bottom() - r);
                edge.arcTo(QRectF(b.right() - 2 * r, row.bottom() - r, 2 * r, 2 * r), 90, -90);
            } else {
                edge.moveTo(b.left(), row.top());
                // The mirror of the first row: the box is centred on the row's top, and the frame
                // closes 8 below it.
                edge.arcTo(QRectF(b.left(), row.top() - r, 2 * r, 2 * r), 180, 90);
                edge.lineTo(b.right() - r, row.top() + r);
                edge.arcTo(QRectF(b.right() - 2 * r, row.top() - r, 2 * r, 2 * r), 270, 90);
            }
            // Only the pen is set here. drawPath() also fills with the painter's current brush, so
            // the caller must pass a painter without one to get a bare outline.
            painter.drawPath(edge);
        }
    }
    if (isLevel && levelBorderColor) {
        QPen pen(*levelBorderColor);
        pen.setWidthF(2);
        painter.setPen(pen);
        // The pen is 2 wide and centred on its line, so both sides sit 1 inside the level fill: 17
        // and 259 for a fill from 16 to 260.
        const double L = b.x() + 9, R = b.right() - 33;
        if (isFirstRowInLevel && isLastRowInLevel) {
            painter.drawRoundedRect(QRectF(QPointF(L, row.top() + 1), QPointF(R, row.bottom() - 1)), 8, 8);
        } else if (!isFirstRowInLevel && !isLastRowInLevel) {
            painter.drawLine(QPointF(L, row.top()), QPointF(L, row.bottom()));
            painter.drawLine(QPointF(R, row.top()), QPointF(R, row.bottom()));
        } else {
            // An open frame: closed at the top on the level's first row, at the bottom on its last.
            QPainterPath open;
            const double T = row.top() + 1, B = row.bottom() - 1, r = 8;
            if (isFirstRowInLevel) {
                // The open side runs to the row's real edge, not to the inset `B`, so the border
                // continues into the next row without a break.
                open.moveTo(L, row.bottom());
                open.lineTo(L, T + r);
                open.arcTo(QRectF(L, T, 2 * r, 2 * r), 180, -90);
                open.lineTo(R - r, T);
                open.arcTo(QRectF(R - 2 * r, T, 2 * r, 2 * r), 90, -90);
                open.lineTo(R, row.bottom());
            } else {
                open.moveTo(L, row.top());
                open.lineTo(L, B - r);
                open.arcTo(QRectF(L, B - 2 * r, 2 * r, 2 * r), 180, 90);
                open.lineTo(R - r, B);
                open.arcTo(QRectF(R - 2 * r, B - 2 * r, 2 * r, 2 * r), 270, 90);
                open.lineTo(R, row.top());
            }
            painter.drawPath(open);
        }
    }
    // Painted last, so a translucent selection colour tints the fill and borders under it.
    if (selected) {
        QPainterPath selection;
        selection.addRoundedRect(selectionRect(row), 8, 8);
        painter.fillPath(selection, selectionFill);
    }
    painter.restore();
}
