#include "ORHeatMapMarkerLayout.h"

#include <QLineF>

#include <algorithm>
#include <limits>

double ORHeatMapMarkerLayout::groupReach(const QSizeF& iconSize)
{
    return std::max(64.0, 2.5 * std::max(iconSize.width(), iconSize.height()));
}

std::vector<ORHeatMapMarkerLayout::Group> ORHeatMapMarkerLayout::groupMarkers(const std::vector<Marker>& markers,
                                                                              double reach)
{
    std::vector<Group> groups;
    for (size_t m = 0; m < markers.size(); ++m) {
        size_t best = groups.size();
        double bestDistance = std::numeric_limits<double>::infinity();
        for (size_t g = 0; g < groups.size(); ++g) {
            for (size_t member : groups[g].members) {
                const double distance = QLineF(markers[member].centre, markers[m].centre).length();
                if (distance <= reach && distance < bestDistance) {
                    bestDistance = distance;
                    best = g;
                }
            }
        }
        if (best == groups.size())
            groups.emplace_back();
        groups[best].members.push_back(m);
    }
    for (auto& group : groups) {
        QPointF sum;
        for (size_t member : group.members) {
            sum += markers[member].centre;
            group.alpha = std::max(group.alpha, markers[member].alpha);
        }
        group.centre = sum / double(group.members.size());
    }
    return groups;
}

QRectF ORHeatMapMarkerLayout::titleRect(const QPointF& centre, const QSizeF& titleSize, double iconHeight, bool flipped)
{
    // As on the canvas, the block hangs under the icon: with y down its top edge is half an
    // icon below the centre; with y up its upper edge is, so the rectangle starts its own height
    // lower.
    const double y = flipped ? centre.y() - iconHeight * 0.5 - titleSize.height() : centre.y() + iconHeight * 0.5;
    return QRectF(centre.x() - titleSize.width() / 2, y, titleSize.width(), titleSize.height());
}

QRectF ORHeatMapMarkerLayout::keptInside(const QRectF& rect, const QRectF& bounds)
{
    QRectF inside = rect;
    inside.moveLeft(std::max(bounds.left(), std::min(rect.left(), bounds.right() - rect.width())));
    inside.moveTop(std::max(bounds.top(), std::min(rect.top(), bounds.bottom() - rect.height())));
    return inside;
}

std::vector<ORHeatMapMarkerLayout::Title> ORHeatMapMarkerLayout::placeTitles(std::vector<Title> titles,
                                                                             const std::vector<QPointF>& groupedCentres,
                                                                             bool flipped, const QRectF& bounds)
{
    // Moving a block down the screen, away from the icon it hangs under: towards larger y with
    // y down, smaller with y up.
    const double d = flipped ? -1.0 : 1.0;
    const bool bounded = bounds.isValid();
    // A title by the map's edge would be cut off by the image's border: it is moved in first, so
    // that the titles it then meets are the ones it will really be drawn against.
    if (bounded) {
        for (Title& title : titles)
            title.rect = keptInside(title.rect, bounds);
    }
    std::vector<Title> placed;
    while (!titles.empty()) {
        auto next = std::min_element(titles.begin(), titles.end(),
                                     [](const Title& a, const Title& b) { return a.rect.y() < b.rect.y(); });
        Title title = *next;
        titles.erase(next);
        if (std::find(groupedCentres.begin(), groupedCentres.end(), title.anchor) != groupedCentres.end())
            continue;
        for (const auto& earlier : placed) {
            if (!earlier.rect.intersects(title.rect))
                continue;
            title.rect.moveTop(earlier.rect.y() + d * title.rect.height());
            // No room below the earlier title inside the image: above it instead.
            if (bounded && (title.rect.top() < bounds.top() || title.rect.bottom() > bounds.bottom()))
                title.rect.moveTop(earlier.rect.y() - d * earlier.rect.height());
        }
        if (bounded)
            title.rect = keptInside(title.rect, bounds);
        placed.push_back(title);
    }
    return placed;
}
