#pragma once

#include <QColor>
#include <QPainterPath>
#include <QRectF>

#include <optional>

class QPainter;

// The program's row look for list views, drawn by the views' item delegates: a group colour
// filling the row and border lines along its top and bottom edges.
struct ORTableRowView {
    bool isSeparator = false;
    std::optional<QColor> groupColor;
    std::optional<QColor> borderColor;

    // Draws the background and borders of a row; false when the inherited background is wanted.
    bool draw(QPainter& painter, const QRectF& row) const;
};

// The rows of the zones sidebar, framing each building and each level.
struct ORBuildingGroupFrameRowView {
    bool isFirstRowInBuilding = false;
    bool isLastRowInBuilding = false;
    bool isFirstRowInLevel = false;
    bool isLastRowInLevel = false;
    bool isLevel = false;
    bool isBuilding = false;
    std::optional<QColor> levelBorderColor;

    // The bounds the frame is laid on: moved right by 8 and narrowed by 16 with buildings shown.
    QRectF frameBounds(const QRectF& row) const;
    // The level's background: x + 8, width - 40, rounded (radius 8) at the top of the level's
    // first row and at the bottom of its last. Empty for rows outside a level.
    QPainterPath levelBackground(const QRectF& row) const;
    // The selection: radius 8 over the row moved right by 16 and narrowed by 56 in a level,
    // else moved right by 8 and narrowed by 16.
    QRectF selectionRect(const QRectF& row) const;
    void draw(QPainter& painter, const QRectF& row, const QColor& levelFill, const QColor& separator,
              bool selected, const QColor& selectionFill) const;
};
