// Overlays of the export picture: the survey walk with its measurement markers, and the
// access-point markers with their groups and titles.

#include "ORBriskenHeatMapMaker.h"

#include "BriskenMapImage.h"
#include "BriskenPredictiveProjectInterface.h"
#include "BriskenPredictiveSnapshot.h"
#include "BriskenRouter.h"
#include "BriskenSurveyBuilding.h"
#include "BriskenSurveyZone.h"
#include "BriskenSurveyZoneSnapshot.h"
#include "ORHeatMapAssets.h"
#include "ORHeatMapMarkerLayout.h"
#include "WSNetwork.h"
#include "WSPointWithValue.h"
#include "WSWlanScanResult.h"

#include <QFont>
#include <QFontMetricsF>
#include <QPainter>
#include <QPainterPath>
#include <QPolygonF>
#include <QSet>

#include <algorithm>
#include <cmath>

namespace {

QFont titleFont(bool name)
{
    QFont font;
    font.setPointSizeF(11);
    if (name) {
        font.setWeight(QFont::Black);
    } else {
        font.setBold(true);
        font.setItalic(true);
    }
    return font;
}

// Multiplies the alpha the colour already has instead of replacing it: a colour at 0.5 scaled by
// 0.6 ends at 0.3.
QColor scaled(const QColor& colour, double alpha)
{
    QColor c = colour;
    c.setAlphaF(float(colour.alphaF() * alpha));
    return c;
}

// Measures with the same font drawRow paints with; a change to titleFont therefore reaches layout
// and painting together.
QSizeF rowSize(const QString& text, bool name)
{
    const QFontMetricsF metrics(titleFont(name));
    return QSizeF(metrics.horizontalAdvance(text), metrics.height());
}

// The rows of a title, top to bottom: the name, then one row per line of the SSID text (the SSIDs
// of an access point's radios come joined by line breaks, and a row is drawn on one line).
std::vector<std::pair<QString, bool>> titleRows(const ORHeatMapMarkerLayout::Title& title)
{
    std::vector<std::pair<QString, bool>> rows;
    if (!title.name.isEmpty())
        rows.emplace_back(title.name, true);
    // Empty parts are skipped, so an empty SSID adds no row and a stray line break leaves no gap.
    for (const QString& line : title.ssid.split(QLatin1Char('\n'), Qt::SkipEmptyParts))
        rows.emplace_back(line, false);
    return rows;
}

QSizeF titleSize(const ORHeatMapMarkerLayout::Title& title)
{
    // The widest row sets the width. Without any row the size keeps its default, which counts as
    // empty, and addTitle relies on that to drop titles with nothing to show.
    QSizeF size;
    for (const auto& [text, name] : titleRows(title)) {
        const QSizeF row = rowSize(text, name);
        size.setWidth(std::max(size.width(), row.width()));
        size.setHeight(size.height() + row.height());
    }
    return size;
}

// One row, centred in its rectangle: an outline (stroked text) under the fill when asked for,
// and a soft black shadow under the letters.
void drawRow(QPainter& painter, const QString& text, bool name, const QRectF& rect, const QColor& stroke, double alpha)
{
    const QFont font = titleFont(name);
    const QFontMetricsF metrics(font);
    const double x = rect.x() + (rect.width() - metrics.horizontalAdvance(text)) / 2;
    QPainterPath glyphs;
    // Text is added to a path by its baseline, so the ascent is added to the top of the row to
    // keep the letters inside the rectangle.
    glyphs.addText(QPointF(x, rect.y() + metrics.ascent()), font, text);
    const QColor fill = name ? scaled(QColor(0, 148, 146), alpha) : scaled(Qt::white, alpha);
    const QColor shadow = scaled(Qt::black, name ? alpha * 0.5 : alpha);
    painter.save();
    painter.setRenderHint(QPainter::Antialiasing, true);
    painter.setBrush(Qt::NoBrush);
    // The order matters: the shadow is the widest pen at 2, the outline at 1.5 goes over it and
    // leaves a quarter unit of shadow showing on the outer side, and the fill comes last so that
    // neither pen eats into the letters.
    painter.setPen(QPen(shadow, 2.0, Qt::SolidLine, Qt::RoundCap, Qt::RoundJoin));
    painter.drawPath(glyphs);
    if (stroke.isValid()) {
        painter.setPen(QPen(stroke, 1.5, Qt::SolidLine, Qt::RoundCap, Qt::RoundJoin));
        painter.drawPath(glyphs);
    }
    painter.setPen(Qt::NoPen);
    painter.fillPath(glyphs.translated(0.15, -0.15), fill);
    painter.restore();
}

void drawTitle(QPainter& painter, const ORHeatMapMarkerLayout::Title& title, bool flipped)
{
    std::vector<std::pair<QString, bool>> rows = titleRows(title);
    // The name reads on top whichever way the painter's y axis points.
    if (flipped)
        std::reverse(rows.begin(), rows.end());
    double y = title.rect.y();
    for (const auto& [text, name] : rows) {
        const double height = rowSize(text, name).height();
        // Only the name row is outlined; the SSID rows pass an invalid colour, which drawRow takes
        // as no outline.
        drawRow(painter, text, name, QRectF(title.rect.x(), y, title.rect.width(), height),
                name ? title.nameStroke : QColor(), title.alpha);
        y += height;
    }
}

void drawIcon(QPainter& painter, const QImage& icon, const QPointF& centre, double alpha)
{
    if (icon.isNull())
        return;
    painter.save();
    painter.setOpacity(alpha);
    // The icon is placed by its centre, the same point the layout uses for distances and title
    // anchors.
    painter.drawImage(QPointF(centre.x() - icon.width() / 2.0, centre.y() - icon.height() / 2.0), icon);
    painter.restore();
}

QStringList ssidTitleRows(const QList<BriskenRouterPtr>& routers)
{
    QStringList rows;
    for (const auto& router : routers) {
        if (!router || !router->checked())
            continue;
        // A router without an SSID is listed by its BSSID, so a checked router is missing from the
        // title only when both are empty.
        const QString text = router->ssid().isEmpty() ? router->bssid() : router->ssid();
        if (!text.isEmpty())
            rows.append(text);
    }
    return rows;
}

QString routerNameForBSSID(const QString& bssid, const BriskenSurveyZone* zone)
{
    if (bssid.isEmpty() || !zone)
        return QString();
    const auto owner = zone->parentProject();
    const auto project = std::dynamic_pointer_cast<BriskenPredictiveProjectInterface>(owner);
    // The cast also covers a missing project: it then yields null and the test stops before owner
    // is used. The project must both offer the interface and report itself as predictive.
    if (!project || !owner->isPredictiveProject())
        return QString();
    const auto map = project->routerForBSSIDs();
    if (!map)
        return QString();
    // A BSSID that is not in the map gives a null router, and so an empty name, which the caller
    // takes as no title.
    const auto router = map->value(bssid);
    return router ? router->name() : QString();
}

} // namespace

// ---- survey path and measurement markers

QString ORBriskenHeatMapMaker::scanPointLabelText(const WSWlanScanResult& scan, quint64 kind, const QStringList& bssids)
{
    // Builds the label in three steps: pick the selected networks that have data for the kind,
    // take one value from them, then convert it to the unit shown. Whenever no value is left the
    // label is a dash.
    const QSet<QString> selected(bssids.begin(), bssids.end());
    const WSValueSelector selector = selectorForVisaualizationType(kind);
    // The selected networks of the point that hold data for the kind.
    QStringList usable;
    for (const auto& network : scan.scanResultArray())
        if (network && selected.contains(network->bssid()) && hasDataForNetworkAndVisulizeType(*network, kind))
            usable.append(network->bssid());
    std::optional<double> value;
    if (kind == ORVisualizationTypeSecondarySignalLevel || kind == ORVisualizationTypeTroubleSecondarySignalLevel) {
        if (usable.size() >= 2) {
            auto networks = scan.scanResultArray();
            // For the two secondary kinds the label is the second strongest usable network.
            // Sorting puts the strongest first and null entries last, and the loop counts only
            // usable ones: with -40, -55 and -70 usable it stops at -55. With fewer than two
            // usable networks the value stays unset.
            std::stable_sort(networks.begin(), networks.end(), [](const auto& a, const auto& b) {
                return (a ? a->rssi().value_or(0) : -1e9) > (b ? b->rssi().value_or(0) : -1e9);
            });
            int seen = 0;
            for (const auto& network : networks)
                if (network && usable.contains(network->bssid()) && ++seen == 2) {
                    value = network->rssi().value_or(0);
                    break;
                }
        }
    } else if (!usable.isEmpty()) {
        value = scan.maxForValueForSelector(selector, usable);
    }
    if (value) {
        // The kinds in the first group are shown in millionths, so 54000000 becomes 54, and kind
        // 15 in thousandths, so 0.002 becomes 2. For kinds 0 and 5 a value of -96 or lower counts
        // as no reading and becomes a dash. Other kinds are shown as they are.
        if (kind == 8 || kind == 9 || (kind >= 11 && kind <= 14) || kind == 21 || kind == 22)
            *value /= 1'000'000.0;
        else if (kind == 15)
            *value *= 1000.0;
        else if ((kind == 0 || kind == 5) && *value <= -96)
            value.reset();
    }
    // Halves round away from zero, so -60.5 is written as -61.
    return value ? QString::number(qint64(std::lround(*value))) : QStringLiteral("-");
}

// Works in two passes. The first walks the scan paths once and collects polylines, circle centres
// and labels in the painter's coordinates; the second paints them in layers, so that the walk lies
// lowest, the circles over it and the dots or labels on top.
void ORBriskenHeatMapMaker::drawPathAndMarkersImageWithScale(QPainter& painter, double scale, bool flipped)
{
    const auto snapshot = surveySnapshot();
    const auto zone = snapshot ? snapshot->parentZone() : nullptr;
    const quint64 markerType = scanMarkerType();
    if (!snapshot || !zone || snapshot->isPredictive() || (!isShowPath() && markerType == 0))
        return;
    const auto toPixel = zone->mapToPixel().scaledBy(scale);
    const double height = zone->mapImage() ? zone->mapImage()->size().height() * scale : 0.0;
    // Marker type 2 writes the value inside the circle and needs twice the diameter of the others.
    const double diameter = markerType == 2 ? 32 : 16;
    const quint64 kind = visualizationType();
    const QStringList selectedList = selectedBSSIDs();
    std::vector<QPolygonF> lines;
    // Circles are drawn one by one: one path of many far-apart circles makes the rasteriser
    // sweep the whole picture.
    std::vector<QPointF> centres;
    std::vector<std::pair<QString, QRectF>> labels;
    QFont labelFont;
    labelFont.setPointSizeF(12);
    labelFont.setBold(true);
    const QFontMetricsF metrics(labelFont);

    for (quint64 path = 0; path < snapshot->pathsCount(); ++path) {
        const auto points = snapshot->dataPointsForPathWithNum(path);
        if (!points)
            continue;
        bool first = true;
        for (const auto& point : *points) {
            if (!point)
                continue;
            QPointF p = toPixel.metresToPixels(point->point());
            if (flipped)
                p.setY(height - p.y());
            if (isShowPath()) {
                // Each scan path starts its own polyline, so the end of one walk is not joined to
                // the start of the next. Null points are skipped before this test; the flag
                // therefore still holds at the first real point, and lines.back() has an element
                // to append to.
                if (first)
                    lines.emplace_back();
                lines.back() << p;
            }
            first = false;
            if (markerType != 0)
                centres.push_back(p);
            if (markerType != 2)
                continue;
            const auto scan = std::dynamic_pointer_cast<WSWlanScanResult>(point->value());
            // A point whose value is missing or is not a Wi-Fi scan still gets a label, a dash, so
            // that its circle is not left empty.
            const QString text = scan ? scanPointLabelText(*scan, kind, selectedList) : QStringLiteral("-");
            QSizeF size(metrics.horizontalAdvance(text), metrics.height());
            // Longer texts are measured with word wrap inside the circle's square, matching the
            // wrap flag used when they are painted; a dash or a text of up to two characters is
            // measured as one line.
            if (text != QLatin1String("-") && text.size() > 2)
                size = metrics.boundingRect(QRectF(0, 0, diameter, diameter), Qt::TextWordWrap, text).size();
            const QPointF origin(p.x() - diameter / 2, p.y() - diameter / 2);
            // Centres the text in the circle and lowers it by one unit. For a diameter of 32 and a
            // text of 20 by 14 the offset from the circle's top left is 6 across and 10 down.
            labels.emplace_back(text, QRectF(origin + QPointF((diameter - size.width()) / 2, (diameter - size.height()) / 2 + 1),
                                             size));
        }
    }

    painter.save();
    painter.setRenderHint(QPainter::Antialiasing, true);
    if (isShowPath()) {
        painter.setBrush(Qt::NoBrush);
        // The walk is stroked opaque into a layer over its own bounds and laid down at the
        // colour's alpha: one translucent stroke of a long self-crossing polyline is rasterised
        // very slowly, and segments drawn one by one would darken where they meet.
        QRectF bounds;
        for (const auto& polyline : lines)
            bounds |= polyline.boundingRect();
        const QRectF device(0, 0, painter.device()->width(), painter.device()->height());
        // The bounds are taken to device pixels, widened by 3 for the pen and its smoothed edge,
        // and cut to the device. The layer thus never grows beyond the picture, however far the
        // walk runs outside it, and a walk wholly outside allocates nothing.
        bounds = painter.worldTransform().mapRect(bounds).adjusted(-3, -3, 3, 3).intersected(device);
        const QRect pixels = bounds.toAlignedRect();
        if (!pixels.isEmpty()) {
            QImage layer(pixels.size(), QImage::Format_ARGB32_Premultiplied);
            layer.fill(Qt::transparent);
            QColor opaque = scanPathLineColor();
            const double alpha = opaque.alphaF();
            opaque.setAlphaF(1.0f);
            {
                QPainter layerPainter(&layer);
                layerPainter.setRenderHint(QPainter::Antialiasing, true);
                layerPainter.translate(-pixels.topLeft());
                // Combining applies the painter's own transform to a point first and the shift to
                // the layer's corner second. The polylines can then be drawn in their usual
                // coordinates and land on the same pixels as they would in the picture.
                layerPainter.setTransform(painter.worldTransform(), true);
                layerPainter.setPen(QPen(opaque, 2));
                for (const auto& polyline : lines)
                    for (qsizetype k = 1; k < polyline.size(); ++k)
                        layerPainter.drawLine(polyline[k - 1], polyline[k]);
            }
            painter.save();
            // The layer is already in device pixels, so the transform must be off here or the walk
            // would be scaled twice. The colour's alpha is multiplied into the painter's opacity,
            // which keeps any opacity the caller has set.
            painter.resetTransform();
            painter.setOpacity(painter.opacity() * alpha);
            painter.drawImage(pixels.topLeft(), layer);
            painter.restore();
        }
    }
    if (!centres.empty()) {
        // A hairline of shadow colour stands in for the zero-blur shadow round the circles.
        painter.setPen(QPen(QColor::fromRgbF(0, 0, 0, 0.25f), 1));
        painter.setBrush(scanPointCoverageColor());
        for (const QPointF& centre : centres)
            painter.drawEllipse(centre, diameter / 2, diameter / 2);
    }
    // Type 1 adds a dot of radius 3 in the middle of each circle of radius 8.
    if (markerType == 1) {
        painter.setPen(Qt::NoPen);
        painter.setBrush(scanPointColor());
        for (const QPointF& centre : centres)
            painter.drawEllipse(centre, 3.0, 3.0);
    }
    // Labels are painted after all the circles, so a neighbouring circle that overlaps cannot
    // cover a value.
    if (markerType == 2) {
        painter.setFont(labelFont);
        painter.setPen(Qt::white);
        for (const auto& [text, rect] : labels)
            painter.drawText(rect, Qt::AlignLeft | Qt::AlignTop | Qt::TextWordWrap, text);
    }
    painter.restore();
}

// ---- access-point markers and titles

void ORBriskenHeatMapMaker::drawAccessPointsMarkersWithScale(QPainter& painter, double scale, bool flipped)
{
    // Goes level by level through showLevel, which finds each marker's place and queues its title.
    // Without grouping the icons are painted at once; with grouping they wait in the deferred list
    // until all levels are in, because a group may span levels. Titles come last in both cases,
    // when it is known which markers were swallowed by a group.
    const auto snapshot = surveySnapshot();
    const auto zone = snapshot ? snapshot->parentZone() : nullptr;
    const auto map = zone ? zone->mapImage() : nullptr;
    if (!snapshot || !zone || !map)
        return;
    const quint64 size = apMarkerType();
    QImage icons[3];
    QImage groupIcon;
    // The type is used as an index below and must not pass 2. For larger values all icons stay
    // null: no icon is painted, yet titles and group badges are still laid out, with an icon
    // height of 0.
    if (size <= 2) {
        static const char* plain[3] = { "router_small", "router_middle", "router_large" };
        static const char* grouped[3] = { "router_small_group", "router_middle_group", "router_large_group" };
        icons[0] = ORHeatMapAssets::imageNamed(QLatin1String(plain[size]));
        // The icons are indexed by the network's band. Only the large size has a picture for each
        // band; the smaller ones repeat the same picture in all three places.
        icons[1] = size == 2 ? ORHeatMapAssets::imageNamed(QStringLiteral("router_large_5G")) : icons[0];
        icons[2] = size == 2 ? ORHeatMapAssets::imageNamed(QStringLiteral("router_large_6G")) : icons[0];
        groupIcon = ORHeatMapAssets::imageNamed(QLatin1String(grouped[size]));
    }
    const double width = map->size().width() * scale;
    const double height = map->size().height() * scale;
    const bool grouping = groupsAPMarkers();
    const auto aliases = aliasDictionary();
    std::vector<ORHeatMapMarkerLayout::Marker> deferred;
    std::vector<ORHeatMapMarkerLayout::Title> titles;
    // Holds the name and position of the titles already queued, shared by all levels, so that
    // several radios of one access point at one spot produce a single title.
    QSet<QString> titleKeys;

    const auto addTitle = [&](const QString& name, const QString& ssid, const QPointF& centre, double iconHeight,
                              const QColor& stroke, double alpha) {
        ORHeatMapMarkerLayout::Title title;
        title.name = name;
        title.ssid = ssid;
        title.nameStroke = stroke;
        title.alpha = alpha;
        // The anchor must be the very centre given to the deferred marker, since placeTitles finds
        // the titles to leave out by comparing anchors with the centres of grouped markers.
        title.anchor = centre;
        const QSizeF blockSize = titleSize(title);
        if (blockSize.isEmpty())
            return;
        title.rect = ORHeatMapMarkerLayout::titleRect(centre, blockSize, iconHeight, flipped);
        titles.push_back(title);
    };

    // Markers and titles of one level's snapshot.
    const auto showLevel = [&](const BriskenSurveyZoneSnapshotPtr& s, const BriskenSurveyZonePtr& level,
                               const QPointF& offset, bool current) {
        const double alpha = current ? 1.0 : 0.6;
        const QColor stroke = current ? QColor(Qt::white) : QColor::fromRgbF(1, 1, 1, 0.6f);
        // Every level is converted with the drawn zone's scale, not its own, since all markers
        // land on this one map.
        const auto toPixel = zone->mapToPixel().scaledBy(scale);
        const auto planning = std::dynamic_pointer_cast<BriskenPredictiveSnapshot>(s);
        QImage lastIcon;
        for (quint64 path = 0; path < s->pathsCount(); ++path) {
            const auto networks = s->allNetsListForPathWithNum(path);
            QStringList bssids;
            // With grouping, each level shows the networks selected in its own snapshot; without
            // it, the maker's selection applies to all levels.
            if (grouping) {
                const QStringList own = s->selectedNetworksBSSIDs().value_or(QStringList());
                std::vector<WSNetworkPtr> ordered;
                for (const auto& network : networks.value_or(BriskenNetworkList()))
                    if (network && own.contains(network->bssid()))
                        ordered.push_back(network);
                // A stable sort by band keeps the list order within a band. The order has effects
                // further down: groups are formed in it, and of several radios with the same title
                // key the first, now the lowest band, gives the title its icon height.
                if (planning)
                    std::stable_sort(ordered.begin(), ordered.end(),
                                     [](const auto& a, const auto& b) { return a->wifiBand() < b->wifiBand(); });
                for (const auto& network : ordered)
                    bssids.append(network->bssid());
            } else {
                bssids = selectedBSSIDs();
            }
            for (const QString& bssid : bssids) {
                // Positions are looked up per scan path, so one BSSID can get a marker for each
                // path that has a position for it. A network absent from the path's list is
                // skipped as well, as its band and SSID are needed below.
                const auto position = s->briskenPointForNetworkWithBSSIDWithMinRssiForPathNum(bssid, minRSSIShowAP(), path);
                const auto network = BriskenSurveyZoneSnapshot::networkWithBSSIDFormNetworksArray(bssid, networks);
                if (!position || !network)
                    continue;
                QPointF centre = toPixel.metresToPixels(position->point() + offset);
                if (flipped)
                    centre.setY(height - centre.y());
                // With grouping, a marker of another level that falls off this map is dropped, as
                // it could otherwise join a group and pull the group's centre towards the edge.
                // One exactly on the border is kept.
                if (grouping && !current &&
                    (centre.x() < 0 || centre.x() > width || centre.y() < 0 || centre.y() > height))
                    continue;
                const quint64 band = network->wifiBand();
                // A band outside the table reuses the icon of the marker before it on this level;
                // if it comes first it has no icon, but can still have a title.
                const QImage icon = band <= 2 ? icons[band] : lastIcon;
                lastIcon = icon;
                if (grouping)
                    deferred.push_back({ centre, icon, alpha });
                else
                    drawIcon(painter, icon, centre, alpha);
                const double iconHeight = icon.isNull() ? 0.0 : icon.height();
                if (planning) {
                    const auto router = planning->routerWithBSSID(bssid);
                    const QString name = router ? router->name() : QString();
                    const QString ssid = isShowAPTitles()
                        ? ssidTitleRows(planning->routersWithName(name).value_or(QList<BriskenRouterPtr>())).join('\n')
                        : QString();
                    // Three decimals of the position make the key, so markers that differ by less
                    // than a thousandth or so share one title. A router without a name is told
                    // apart by its BSSID. The key is stored only when a title is really shown.
                    const QString key = QString::asprintf("%s|%.3f|%.3f", (name.isEmpty() ? bssid : name).toUtf8().constData(),
                                                          centre.x(), centre.y());
                    if ((isShowAPName() || isShowAPTitles()) && (!name.isEmpty() || !ssid.isEmpty()) &&
                        !titleKeys.contains(key)) {
                        titleKeys.insert(key);
                        addTitle(isShowAPName() ? name : QString(), ssid, centre, iconHeight, stroke, alpha);
                    }
                } else {
                    const QString alias = aliases.value(bssid);
                    // A network with an alias gets no router name here, because the alias serves
                    // as the name row of the SSID title below. Without an alias both titles may be
                    // queued on the same anchor, and placeTitles then steps the later one away
                    // from the earlier.
                    if (isShowAPName() && alias.isEmpty()) {
                        const QString name = routerNameForBSSID(bssid, level.get());
                        const QString key = QString::asprintf("%s|%.3f|%.3f", name.toUtf8().constData(), centre.x(),
                                                              centre.y());
                        if (!name.isEmpty() && !titleKeys.contains(key)) {
                            titleKeys.insert(key);
                            addTitle(name, QString(), centre, iconHeight, stroke, alpha);
                        }
                    }
                    if (isShowAPTitles()) {
                        // A network that hides its name is titled with its BSSID, so this title
                        // always has a row to show unless both are empty.
                        const QString ssid = !network->ssid().isEmpty() ? network->ssid() : network->bssid();
                        addTitle(alias, ssid, centre, iconHeight, stroke, alpha);
                    }
                }
            }
        }
    };

    const auto building = zone->parentBuilding();
    if (showAPmarkersOtherFloors() && building && !building->isFreeZones()) {
        const QPointF here = zone->localionInBuildingPoint();
        for (const auto& level : building->effectiveZonesForZone(zone).value_or(BriskenSurveyBuilding::ZoneList())) {
            // The zone itself is left out here and shown after the loop, at full strength. Coming
            // last, its icons are painted over those of the other levels when there is no
            // grouping.
            if (!level || level == zone)
                continue;
            const auto active = level->activeSnapshot();
            if (!active || active->pathsCount() == 0)
                continue;
            // The offset moves a level's points into this zone's metres by the difference of their
            // places in the building. With this zone at (10, 5) and the level at (12, 5) it is (2,
            // 0), so a point at (3, 4) on that level is shown at (5, 4).
            showLevel(active, level, level->localionInBuildingPoint() - here, false);
        }
    }
    if (showAPmarkersCurrentFloor() && snapshot->pathsCount() > 0)
        showLevel(snapshot, zone, QPointF(), true);

    // Collects the centres of markers that end up in a group of several; their titles are left out
    // because the badge stands for them. It stays empty without grouping, and then no title is
    // dropped.
    std::vector<QPointF> groupedCentres;
    if (grouping && !deferred.empty()) {
        // The first icon decides the reach for all bands: a 40 by 40 icon gives 100, while a 20 by
        // 20 icon would give 50 and is raised to 64.
        const double reach = ORHeatMapMarkerLayout::groupReach(QSizeF(icons[0].size()));
        QFont badgeFont;
        badgeFont.setPointSizeF(12);
        badgeFont.setBold(true);
        const QFontMetricsF badgeMetrics(badgeFont);
        for (const auto& group : ORHeatMapMarkerLayout::groupMarkers(deferred, reach)) {
            // A marker alone in its group keeps its own band's icon, place and alpha, and its
            // title is not suppressed.
            if (group.members.size() == 1) {
                drawIcon(painter, deferred[group.members.front()].icon, group.centre, group.alpha);
                continue;
            }
            for (size_t member : group.members)
                groupedCentres.push_back(deferred[member].centre);
            drawIcon(painter, groupIcon, group.centre, group.alpha);
            const QString text = QStringLiteral("%1 AP").arg(group.members.size());
            // Leaves 7 units on each side of the text but never goes below 34: a text 48 wide gets
            // a badge of 62, one 15 wide gets 34.
            const double badgeWidth = std::max(34.0, badgeMetrics.horizontalAdvance(text) + 14);
            const double iconHeight = groupIcon.isNull() ? 0.0 : groupIcon.height();
            // Just above the group icon on screen.
            const double badgeY = flipped ? group.centre.y() + iconHeight / 2 + 4 : group.centre.y() - iconHeight / 2 - 24;
            // The badge is 20 high with a gap of 4 to the icon, hence the 24 with y down. For an
            // icon 40 high centred at y 100 it spans 56 to 76, above the icon's top at 80; with y
            // up it starts at 124, above the icon's upper edge at 120.
            const QRectF badge(group.centre.x() - badgeWidth / 2, badgeY, badgeWidth, 20);
            painter.save();
            painter.setRenderHint(QPainter::Antialiasing, true);
            painter.setPen(Qt::NoPen);
            // The group's alpha is the largest of its members', so one marker of the current level
            // is enough to show the badge at full strength.
            painter.setBrush(scaled(QColor(0, 191, 165), group.alpha));
            painter.drawRoundedRect(badge, 10, 10);
            painter.setFont(badgeFont);
            painter.setPen(Qt::white);
            painter.drawText(badge, Qt::AlignCenter, text);
            painter.restore();
        }
    }
    // Painted after all icons and badges so that nothing covers the text. The bounds are the map
    // at this call's scale, in the same coordinates as the centres, and keep titles near the
    // border from being cut off.
    for (const auto& title : ORHeatMapMarkerLayout::placeTitles(titles, groupedCentres, flipped, QRectF(0, 0, width, height)))
        drawTitle(painter, title, flipped);
}
