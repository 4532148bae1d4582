#pragma once

#include <QPointF>

class ORBriskenVisualizationView;
class QMenu;

// The heat-map canvas's context menus: what a click or a secondary click on the plan offers at a
// point (points, access points, the crop area, the snapshot and the zone). Each item acts on the
// canvas and its delegate when chosen, so the menu may outlive this builder.
class ORBriskenVisualizationMenus {
public:
    explicit ORBriskenVisualizationMenus(ORBriskenVisualizationView& view)
        : view_(view)
    {
    }
    // The menu at a view point, or none; the caller owns it.
    QMenu* menuForViewPoint(const QPointF& viewPoint);

private:
    // The access-point items of a planning snapshot at a map point.
    void addAccessPointItems(QMenu& menu, QPointF mapPoint);

    ORBriskenVisualizationView& view_;
};
