#pragma once

#include <QColor>
#include <QImage>
#include <QPointF>
#include <QRectF>
#include <QSizeF>
#include <QString>

#include <vector>

// Where access-point markers, their groups and their title blocks go, worked out apart from the
// painting so that the rules can be checked without looking at pixels.
class ORHeatMapMarkerLayout {
public:
    struct Marker {
        QPointF centre;
        QImage icon;
        double alpha = 1.0;
    };
    struct Group {
        QPointF centre;
        double alpha = 0;
        std::vector<size_t> members; // indexes into the markers
    };
    struct Title {
        QString name;          // name row (empty: none)
        QString ssid;          // SSID row (empty: none)
        QColor nameStroke;     // outline of the name row; invalid for none
        double alpha = 1.0;    // 1 on the current level, 0.6 on others
        QRectF rect;
        QPointF anchor;
    };

    // The larger of 64 and 2.5 x the larger side of the 2.4 GHz icon.
    static double groupReach(const QSizeF& iconSize);
    // Markers in order: each joins the group of the member nearest to it when that member lies
    // within reach (a strictly nearer member replaces an earlier candidate), else starts a group.
    // A group's centre is the mean of its members' and its alpha their largest.
    static std::vector<Group> groupMarkers(const std::vector<Marker>& markers, double reach);
    // The title rectangle of a marker: centred on x, hanging under the icon on screen as the
    // canvas shows it. `flipped` is for painters whose y axis points up.
    static QRectF titleRect(const QPointF& centre, const QSizeF& titleSize, double iconHeight, bool flipped);
    // Titles drawn smallest y first; one anchored on a member of a group of several is left
    // out; one that meets a rectangle already placed moves its own height down the screen from
    // that rectangle. Answers the titles in drawing order with their final rectangles.
    // With valid `bounds` (the map image), every title is first moved wholly inside them, and one
    // that would leave them by stepping down goes above the rectangle it met instead.
    static std::vector<Title> placeTitles(std::vector<Title> titles, const std::vector<QPointF>& groupedCentres,
                                          bool flipped, const QRectF& bounds = QRectF());
    // The rectangle moved the least that lies inside `bounds` (its top-left corner when it is
    // larger than them).
    static QRectF keptInside(const QRectF& rect, const QRectF& bounds);
};
