/*
 * Checks where access point markers, their badges, titles, warning dots and direction handles land
 * on a map view, and which markers merge into clusters. Most tests build marker items by hand,
 * give them to ORBriskenAPMarkerLayout and read its markers, clusters and titles back. A layout
 * call replaces what the previous one left, so results are read before the next call. Two tests
 * start earlier in the chain: a walk turns the planned radios of a zone into sources, and makeItem
 * decides which sources become items and how they look.
 */
#include "BriskenMapImage.h"
#include "BriskenPredictiveProjectData.h"
#include "BriskenPredictiveSnapshot.h"
#include "BriskenSurveyZone.h"
#include "heatmapviews/ORBriskenAPMarkerWalk.h"
#include "heatmapviews/ORBriskenAPMarkers.h"

#include <QLocale>

#include <gtest/gtest.h>

namespace {

// Only the side length matters to the layout tests, since frames and the warning dot follow from
// the icon size; the colour is just a fill.
QImage markerIcon(int side)
{
    QImage image(side, side, QImage::Format_ARGB32_Premultiplied);
    image.fill(Qt::blue);
    return image;
}

// A marker with neither router nor snapshot. The default side of 28 belongs to the cluster radius
// of 35 that the tests pass in.
ORBriskenAPMarkerItem apMarker(const QString& bssid, QPointF at, int side = 28)
{
    ORBriskenAPMarkerItem item;
    item.bssid = bssid;
    item.ssid = QStringLiteral("net-") + bssid;
    item.viewPoint = at;
    item.icon = markerIcon(side);
    return item;
}

// A radio of a named planned access point.
ORBriskenAPMarkerItem plannedMarker(const void* snapshot, const QString& name, const QString& bssid, QPointF at)
{
    // The snapshot serves purely as an identity. Tests pass the address of a local int, so layout
    // code may compare this pointer but must not read through it. Radios that share snapshot and
    // name count as one access point.
    ORBriskenAPMarkerItem item = apMarker(bssid, at);
    auto router = BriskenRouter::create();
    router->setName(name);
    router->setBssid(bssid);
    item.router = router;
    item.snapshot = snapshot;
    return item;
}

// Keeps the order of the clusters, so a comparison checks their order as well as their sizes.
// Sizes count radios, not access points.
std::vector<size_t> clusterSizes(const ORBriskenAPMarkerClusters& clusters)
{
    std::vector<size_t> sizes;
    for (const auto& cluster : clusters)
        sizes.push_back(cluster.items.size());
    return sizes;
}

} // namespace

TEST(APMarkers, ClusterRadiusAndWhatMerges)
{
    // The values fit 1.25 times the marker size with a lower limit of 32: 28 gives 35, while 24
    // would give 30 and is raised to 32, as is an empty size.
    EXPECT_DOUBLE_EQ(ORBriskenAPMarkerLayout::clusterRadiusForMarkerSize(QSizeF(28, 28)), 35.0);
    EXPECT_DOUBLE_EQ(ORBriskenAPMarkerLayout::clusterRadiusForMarkerSize(QSizeF(24, 24)), 32.0);
    EXPECT_DOUBLE_EQ(ORBriskenAPMarkerLayout::clusterRadiusForMarkerSize(QSizeF(0, 0)), 32.0);

    struct Case {
        const char* what;
        std::vector<QPointF> points;
        std::vector<size_t> sizes;
    };
    // The chain shows that distance is taken to a member and not to the middle of the cluster:
    // once 0 and 30 have merged, their mean is 15, and the point at 60 lies 45 from it but only 30
    // from its neighbour.
    const Case cases[] = {
        {"40 apart stay apart", {{0, 0}, {40, 0}}, {1, 1}},
        {"exactly 35 apart merge", {{0, 0}, {35, 0}}, {2}},
        {"a chain is one cluster", {{0, 0}, {30, 0}, {60, 0}}, {3}},
        {"far apart", {{0, 0}, {100, 100}, {0, 200}}, {1, 1, 1}},
    };
    for (const Case& c : cases) {
        std::vector<ORBriskenAPMarkerItem> items;
        for (size_t i = 0; i < c.points.size(); ++i)
            items.push_back(apMarker(QString::number(i), c.points[i]));
        EXPECT_EQ(clusterSizes(ORBriskenAPMarkerLayout::clustersForItems(items, 35)), c.sizes) << c.what;
    }

    // A tie joins the earlier cluster.
    std::vector<ORBriskenAPMarkerItem> tie {apMarker("a", {0, 0}), apMarker("b", {60, 0}), apMarker("c", {30, 0})};
    // These are the chain's points in another order, with another outcome. When c arrives, a and b
    // already stand in clusters of their own, 60 apart; c joins one of them and does not pull the
    // two together. The order of the items therefore affects the result.
    const auto clusters = ORBriskenAPMarkerLayout::clustersForItems(tie, 35);
    ASSERT_EQ(clusters.size(), 2u);
    EXPECT_EQ(clusters[0].items.back().bssid, QStringLiteral("c"));
}

TEST(APMarkers, RadiosOfOneAccessPointCountOnce)
{
    int snapshot = 0;
    std::vector<ORBriskenAPMarkerItem> radios;
    for (const char* bssid : {"02:00:00:00:00:01", "02:00:00:00:00:02", "02:00:00:00:00:03"})
        radios.push_back(plannedMarker(&snapshot, "Hall", bssid, {50, 50}));
    auto clusters = ORBriskenAPMarkerLayout::clustersForItems(radios, 35);
    ASSERT_EQ(clusters.size(), 1u);
    // Three items share one cluster, but they are radios of a single access point. isClustered
    // follows the number of access points, so this still counts as a plain marker.
    EXPECT_EQ(clusters[0].representedAPCount(), 1);
    EXPECT_FALSE(clusters[0].isClustered());

    // A second access point nearby makes a real cluster, drawn with a "2 AP" badge whose point is
    // the mean over the two access points, not over the four radios.
    radios.push_back(plannedMarker(&snapshot, "Office", "02:00:00:00:00:04", {70, 50}));
    ORBriskenAPMarkerLayout layout;
    ORBriskenAPMarkerSettings settings;
    // Scale 1 is below the largest scale of 4, so zooming in can still help and the badge is
    // drawn.
    settings.currentZoomScale = 1;
    settings.maxImageScale = 4;
    layout.layoutClustered(radios, settings, 0);
    ASSERT_EQ(layout.clusters().size(), 1u);
    // (50 + 70) / 2 = 60. Averaging the four radios would give (3 * 50 + 70) / 4 = 55 and pull the
    // marker towards the access point with more radios.
    EXPECT_EQ(layout.clusters()[0].viewPoint, QPointF(60, 50));
    ASSERT_EQ(layout.markers().size(), 1u);
    EXPECT_EQ(layout.markers()[0].badgeText, QStringLiteral("2 AP"));
    const QPointF badge = layout.clusters()[0].badgeFrame.center();
    // The answer points into the layout's own cluster list, so use it before the next layout call.
    EXPECT_EQ(layout.badgeClusterAtPoint(badge), &layout.clusters()[0]);
    EXPECT_EQ(layout.badgeClusterAtPoint(QPointF(60, 50)), nullptr) << "the image is not the badge";
    const auto zoom = layout.zoomToBreakClusterAtPoint(badge, 1, 4, QSizeF(28, 28));
    ASSERT_TRUE(zoom);
    EXPECT_EQ(zoom->cluster, &layout.clusters()[0]);
    EXPECT_GT(zoom->scale, 1.75) << "20 points apart need more than 35 / 20";
    EXPECT_FALSE(layout.zoomToBreakClusterAtPoint(QPointF(60, 50), 1, 4, QSizeF(28, 28)));
    // Any member's BSSID finds the cluster, not just the first one's, but the snapshot has to
    // match too. The address of radios below merely stands for a different snapshot.
    EXPECT_TRUE(layout.isAPMarkerRepresentedAtPoint(&snapshot, "02:00:00:00:00:04", QPointF(60, 50)));
    EXPECT_FALSE(layout.isAPMarkerRepresentedAtPoint(&radios, "02:00:00:00:00:04", QPointF(60, 50)));

    // At the largest zoom the cluster keeps its group image but loses the badge, and every
    // access point shows its title once.
    settings.currentZoomScale = 4;
    layout.layoutClustered(radios, settings, 0);
    EXPECT_TRUE(layout.markers()[0].badgeText.isEmpty());
    EXPECT_EQ(layout.titles().size(), 2u);
}

TEST(APMarkers, ZoomThatBreaksACluster)
{
    std::vector<ORBriskenAPMarkerItem> items {apMarker("a", {0, 0}), apMarker("b", {20, 0})};
    const auto clusters = ORBriskenAPMarkerLayout::clustersForItems(items, 35);
    ASSERT_EQ(clusters.size(), 1u);
    // 20 points at scale 1 need a scale above 35 / 20 = 1.75 to lie apart.
    const double target = ORBriskenAPMarkerLayout::targetZoomScaleForBreakingCluster(clusters[0], 1, 4, QSizeF(28, 28));
    // At exactly 1.75 the points are 35 apart, and that distance still merges, so the target has
    // to lie slightly above it.
    EXPECT_GT(target, 1.75);
    EXPECT_LT(target, 1.75 + 0.002);
    // Already at the top, or unbreakable below it: the largest scale.
    EXPECT_DOUBLE_EQ(ORBriskenAPMarkerLayout::targetZoomScaleForBreakingCluster(clusters[0], 3.9995, 4, QSizeF(28, 28)), 4);
    // At scale 1.5 the points are only 20 * 1.5 = 30 apart, so no permitted scale separates them.
    EXPECT_DOUBLE_EQ(ORBriskenAPMarkerLayout::targetZoomScaleForBreakingCluster(clusters[0], 1, 1.5, QSizeF(28, 28)), 1.5);
}

TEST(APMarkers, HeightWarningDotAndTooltip)
{
    // The access point must be more than 0.001 m above the zone height. A difference of exactly
    // that much gives no warning.
    EXPECT_FALSE(ORBriskenAPMarkerLayout::needsHeightNotification(2.501, 2.5));
    EXPECT_TRUE(ORBriskenAPMarkerLayout::needsHeightNotification(2.5011, 2.5));

    int snapshot = 0;
    ORBriskenAPMarkerItem high = plannedMarker(&snapshot, "Attic", "02:00:00:00:00:09", {100, 100});
    high.router->setHeight(3.1);
    // Set by hand because this item does not pass through makeItem, which derives the flag from
    // the router's height.
    high.needHeightNotification = true;
    ORBriskenAPMarkerLayout layout;
    layout.layoutClustered({high}, ORBriskenAPMarkerSettings {}, 0);
    ASSERT_EQ(layout.markers().size(), 1u);
    // The dot is placed in the marker's own coordinates, not the view's: the marker is centred on
    // (100, 100), yet the dot starts at x = 18. On the 28 wide icon it ends at 18 + 8 = 26, 2
    // short of the right edge.
    EXPECT_EQ(layout.markers()[0].warningRect, QRectF(18, 3, 8, 8));
    // Heights are written with two decimals in the default locale, so the expected text takes its
    // decimal separator from there and holds under a comma locale too.
    const QString sep = QLocale().decimalPoint();
    EXPECT_TRUE(layout.toolTipAtPoint(QPointF(100, 100), 2.5, true)
                    .startsWith("Zone height: 2" + sep + "50 m, access point: 3" + sep + "10 m."));
    EXPECT_TRUE(layout.toolTipAtPoint(QPointF(300, 300), 2.5, true).isNull());
}

TEST(APMarkers, TitlesPlaceHighlightedFirstAndMoveDownOnly)
{
    // The second argument ranks the rectangles and the lowest number wins before position counts.
    // The last one is picked with rank 0 although it lies lowest, at y = 90. With equal ranks the
    // topmost wins, and of the two at y = 20 the earlier index.
    const std::vector<QRectF> rects {{0, 50, 10, 10}, {0, 20, 10, 10}, {0, 20, 10, 10}, {0, 90, 10, 10}};
    EXPECT_EQ(ORBriskenAPMarkerLayout::indexOfTopRect(rects, {1, 1, 1, 0}), 3);
    EXPECT_EQ(ORBriskenAPMarkerLayout::indexOfTopRect(rects, {1, 1, 1, 1}), 1);

    // Overlapping one placed title moves below it, then below the next one it meets.
    const std::vector<QRectF> placed {{0, 0, 50, 10}, {0, 10, 50, 10}};
    // The title at y = 5 meets the first rectangle and moves to y = 10, meets the second there and
    // moves to y = 20, where it is free. Its x stays 10.
    EXPECT_EQ(ORBriskenAPMarkerLayout::titleRectAvoidingIntersections(QRectF(10, 5, 20, 10), placed), QRectF(10, 20, 20, 10));
    // Touching edges are no overlap.
    EXPECT_EQ(ORBriskenAPMarkerLayout::titleRectAvoidingIntersections(QRectF(50, 0, 20, 10), placed), QRectF(50, 0, 20, 10));
}

TEST(APMarkers, DraggedAccessPointStaysOutOfClusters)
{
    int snapshot = 0;
    std::vector<ORBriskenAPMarkerItem> items {plannedMarker(&snapshot, "A", "1", {0, 0}), plannedMarker(&snapshot, "B", "2", {10, 0}),
                                              plannedMarker(&snapshot, "C", "3", {20, 0})};
    items[1].dragged = true;
    // All three lie within 35 of each other. With B taken out, A and C still merge across the 20
    // between them, and B follows in a cluster of its own at the end. Passing false ignores the
    // dragged mark and gives one cluster of three.
    const auto clusters = ORBriskenAPMarkerLayout::clustersForItemsSeparatingDragged(items, 35, true);
    EXPECT_EQ(clusterSizes(clusters), (std::vector<size_t> {2, 1}));
    EXPECT_EQ(clusters.back().items.front().bssid, QStringLiteral("2"));
    EXPECT_EQ(clusterSizes(ORBriskenAPMarkerLayout::clustersForItemsSeparatingDragged(items, 35, false)),
              (std::vector<size_t> {3}));
}

TEST(APMarkers, PlanningLayoutNudgesAHighlightedMarkerBesideAnother)
{
    auto radio = [](const QString& name, const QString& bssid, bool checked) {
        auto router = BriskenRouter::create();
        router->setName(name);
        router->setBssid(bssid);
        router->setChecked(checked);
        router->setSsid(name + QStringLiteral(" net"));
        return router;
    };
    // Each entry is a list of radios and a view point. B's only radio is unchecked, and it still
    // gets a marker and a title.
    std::vector<ORBriskenPlannedAPMarker> aps {{{radio("A", "1", true)}, {100, 100}}, {{radio("B", "2", false)}, {102, 101}}};
    ORBriskenAPMarkerSettings settings;
    settings.highlightedBSSID = QStringLiteral("2");
    ORBriskenAPMarkerLayout layout;
    layout.layoutPlanning(aps, settings, 0);
    ASSERT_EQ(layout.markers().size(), 2u);
    // The highlighted marker is placed relative to A's frame and not at its own point: (102, 101)
    // would be an offset of (2, 1), but the expected one is (-2, 2). It is also raised to the top
    // z value.
    EXPECT_EQ(layout.markers()[1].frame, layout.markers()[0].frame.translated(-2, 2));
    EXPECT_EQ(layout.markers()[1].z, kAPMarkerTopZ);
    ASSERT_EQ(layout.titles().size(), 2u);
    EXPECT_EQ(layout.titles()[0].name, QStringLiteral("B")) << "the highlighted title is placed first";
    EXPECT_EQ(layout.titles()[1].ssid, QStringLiteral("A net"));
    EXPECT_TRUE(layout.clusters().empty());
}

TEST(APMarkers, ItemsFromTheWalk)
{
    // Covers x from 10 to 110 and y from 10 to 60, so (110, 60) is its far corner and counts as
    // inside. Only markers of another level are held to this rectangle; those that pass are drawn
    // at 0.6 opacity.
    const QRectF map(10, 10, 100, 50);
    const auto images = ORBriskenAPMarkerImages::forMarkerType(2);
    ORBriskenAPMarkerSettings settings;
    settings.highlightedBSSID = QStringLiteral("h");
    auto high = BriskenRouter::create();
    // Just over the 0.001 tolerance on the 2.5 zone height used below. The warning is given only
    // when the router is on the current level.
    high->setHeight(2.5011);
    struct Case {
        const char* what;
        ORBriskenAPMarkerSource source;
        bool made;
        double opacity;
        bool warning;
    };
    const Case cases[] = {
        {"other level on the border", {"a", "", 0, nullptr, nullptr, {110, 60}, true, {}}, true, 0.6, false},
        {"other level a pixel outside", {"a", "", 0, nullptr, nullptr, {111, 60}, true, {}}, false, 0, false},
        {"current level outside the map", {"a", "", 0, nullptr, nullptr, {500, 500}, false, {}}, true, 1.0, false},
        {"no BSSID", {"", "", 0, nullptr, nullptr, {20, 20}, false, {}}, false, 0, false},
        {"too high on this level", {"b", "", 1, nullptr, high, {20, 20}, false, {}}, true, 1.0, true},
        {"too high on another level", {"b", "", 1, nullptr, high, {20, 20}, true, {}}, true, 0.6, false},
    };
    for (const Case& c : cases) {
        const auto item = ORBriskenAPMarkerLayout::makeItem(c.source, settings, images, 2.5, map);
        ASSERT_EQ(item.has_value(), c.made) << c.what;
        // The assertion above has settled whether an item was due. Rows without one stop here, so
        // their opacity of 0 is never compared.
        if (!item)
            continue;
        EXPECT_DOUBLE_EQ(item->opacity, c.opacity) << c.what;
        EXPECT_EQ(item->needHeightNotification, c.warning) << c.what;
    }
    // The source in row 4 refers to this same router, so the new height reaches it without
    // rebuilding the table.
    high->setHeight(2.501);
    EXPECT_FALSE(ORBriskenAPMarkerLayout::makeItem(cases[4].source, settings, images, 2.5, map)->needHeightNotification);
    // The BSSID equals the one in settings, which marks the item as highlighted and, with band 1,
    // selects icon5Sel.
    const auto lit = ORBriskenAPMarkerLayout::makeItem({"h", "", 1, nullptr, nullptr, {20, 20}, false, {}}, settings, images, 2.5, map);
    EXPECT_TRUE(lit->highlighted);
    EXPECT_EQ(lit->icon, images.icon5Sel);
}

TEST(APMarkers, PlannedTitlesListTheEnabledRadiosOnce)
{
    int snapshot = 0;
    QList<BriskenRouterPtr> radios;
    for (const char* ssid : {"Hall 2.4", "Hall 5", "Hall 6"}) {
        auto router = BriskenRouter::create();
        router->setName(QStringLiteral("Hall"));
        router->setSsid(QString::fromLatin1(ssid));
        router->setChecked(QString::fromLatin1(ssid) != QStringLiteral("Hall 6"));
        // The BSSID repeats the SSID text. That is why "Hall 5" still shows in the title after the
        // SSID of that radio is cleared.
        router->setBssid(QString::fromLatin1(ssid));
        radios.append(router);
    }
    // Has to happen before the sources are made, since each source takes its SSID from the router
    // at that moment.
    radios[1]->setSsid(QString());
    std::vector<ORBriskenAPMarkerItem> items;
    for (const auto& router : radios) {
        ORBriskenAPMarkerSource source {router->bssid(), router->ssid(), 0, &snapshot, router, {40, 40}, false, radios};
        // Each source carries the full radio list, yet the three items must produce one title
        // between them. The empty map rectangle refuses nothing here because the radios are on the
        // current level, and each has a BSSID, so makeItem returns an item to dereference.
        items.push_back(*ORBriskenAPMarkerLayout::makeItem(source, {}, ORBriskenAPMarkerImages::forMarkerType(2), 3, QRectF()));
    }
    ORBriskenAPMarkerLayout layout;
    layout.layoutClustered(items, ORBriskenAPMarkerSettings {}, 0);
    ASSERT_EQ(layout.titles().size(), 1u);
    EXPECT_EQ(layout.titles()[0].name, QStringLiteral("Hall"));
    // A radio without SSID shows its BSSID; a disabled one shows nothing.
    EXPECT_EQ(layout.titles()[0].ssid, QStringLiteral("Hall 2.4\nHall 5"));
}

// ---------------------------------------------------------------- the walk over a planning level


TEST(APMarkers, TheWalkGivesEveryPlannedRadioAtItsPlace)
{
    auto project = BriskenPredictiveProjectData::create();
    auto zone = BriskenSurveyZone::create();
    zone->setName(QStringLiteral("Ground"));
    QImage plan(400, 300, QImage::Format_ARGB32);
    plan.fill(Qt::white);
    zone->setMapImage(BriskenMapImage::imageWithBitmap(plan));
    zone->setScale(1.0);
    project->addZone(zone);
    auto snapshot = BriskenPredictiveSnapshot::create();
    zone->addSnapshot(snapshot);
    zone->setActiveSnapshot(snapshot);
    QList<BriskenRouterPtr> radios;
    // The radio of band 1 is added before that of band 0, so an unsorted walk would fail the check
    // on the first source.
    for (quint64 band : {1u, 0u}) {
        auto radio = BriskenRouter::create();
        radio->setName(QStringLiteral("Hall"));
        radio->setBand(band);
        radio->setChannel(band == 0 ? 1 : 36);
        radio->setChannelWidth(20);
        radio->setChannelCenter(radio->channel());
        radio->setPower(17);
        radio->setChecked(true);
        radio->setSsid(QStringLiteral("Hall %1").arg(band));
        radio->setPosition(QPointF(1.5, 2));
        snapshot->addRouter(radio);
        radios.append(radio);
    }
    ORBriskenAPMarkerWalk walk;
    walk.pixelsPerMeter = 100;
    walk.zoomScale = 0.5;
    walk.mapOrigin = QPointF(10, 20);
    const auto sources = walk.sourcesForZone(zone);
    ASSERT_EQ(sources.size(), 2u);
    EXPECT_EQ(sources[0].wifiBand, 0u) << "2.4 GHz first";
    for (const auto& source : sources) {
        // Metres times pixels per metre times zoom, plus the origin: 10 + 1.5 * 100 * 0.5 = 85 and
        // 20 + 2 * 100 * 0.5 = 120.
        EXPECT_EQ(source.viewPoint, QPointF(85, 120));
        EXPECT_EQ(source.snapshot, snapshot.get());
        ASSERT_TRUE(source.router);
        EXPECT_EQ(source.accessPointRouters.size(), 2);
    }

    // Editing mode draws one marker per planned access point; heat-map mode clusters its radios
    // into one marker that stands for one access point.
    ORBriskenAPMarkerLayout layout;
    // The map rectangle is the 400 x 300 plan at zoom 0.5, 200 x 150, starting at mapOrigin.
    walk.layout(layout, false, zone, ORBriskenAPMarkerSettings {}, QRectF(10, 20, 200, 150), 0);
    ASSERT_EQ(layout.markers().size(), 1u);
    EXPECT_EQ(layout.markers()[0].frame.center(), QPointF(85, 120));
    EXPECT_TRUE(layout.clusters().empty());
    walk.layout(layout, true, zone, ORBriskenAPMarkerSettings {}, QRectF(10, 20, 200, 150), 0);
    ASSERT_EQ(layout.clusters().size(), 1u);
    EXPECT_FALSE(layout.clusters()[0].isClustered());
    ASSERT_EQ(layout.titles().size(), 1u);
    // The title lists the radios in the order they were added, unlike the sources, which come
    // sorted by band.
    EXPECT_EQ(layout.titles()[0].ssid, QStringLiteral("Hall 1\nHall 0"));

    // The zone is the current level and the only one in the project, so hiding it leaves no
    // sources.
    walk.showCurrentLevel = false;
    EXPECT_TRUE(walk.sourcesForZone(zone).empty());
}

TEST(APMarkers, DirectionHandlesOfDirectionalAccessPoints)
{
    // Only an access point whose first radio is directional has an aim; its handle is 52 points
    // out along the angle (0 up, clockwise, y down), highlighted with any of its radios.
    auto radioOf = [](const QString& name, const QString& bssid, quint64 type, double angle) {
        auto radio = BriskenRouter::create();
        radio->setName(name);
        radio->setBssid(bssid);
        radio->setDirectionType(type);
        radio->setDirectionAngle(angle);
        return radio;
    };
    // "Right" is highlighted through its second radio, BSSID 3, though the aim comes from the
    // first. "Round" has its directional radio second and gets no handle, which leaves three
    // handles for four access points.
    const std::vector<ORBriskenPlannedAPMarker> accessPoints {
        {{radioOf("Up", "1", 1, 0)}, {100, 100}},
        {{radioOf("Right", "2", 1, M_PI / 2), radioOf("Right", "3", 0, 0)}, {300, 100}},
        {{radioOf("Round", "4", 0, 1.0), radioOf("Round", "5", 1, 1.0)}, {500, 100}},
        {{radioOf("Down", "6", 1, M_PI)}, {700, 100}},
    };
    ORBriskenAPMarkerSettings settings;
    settings.highlightedBSSID = QStringLiteral("3");
    ORBriskenAPMarkerLayout layout;
    layout.layoutPlanning(accessPoints, settings, 0);
    // Must follow layoutPlanning, because a new marker layout clears the handles, as the end of
    // this test shows.
    layout.layoutDirectionHandles(accessPoints, settings);
    const auto& handles = layout.directionHandles();
    ASSERT_EQ(handles.size(), 3u);
    const struct {
        const char* name;
        QPointF handle;
        bool highlighted;
    } expected[] = {{"Up", {100, 48}, false}, {"Right", {352, 100}, true}, {"Down", {700, 152}, false}};
    // The offset is (52 sin a, -52 cos a): angle 0 gives (100, 48), a quarter turn (352, 100) and
    // a half turn (700, 152). The comparison allows 1e-9 because the cosine of M_PI / 2 is not
    // exactly zero.
    for (size_t i = 0; i < handles.size(); ++i) {
        EXPECT_EQ(handles[i].name, QLatin1String(expected[i].name));
        EXPECT_NEAR(handles[i].handle.x(), expected[i].handle.x(), 1e-9) << expected[i].name;
        EXPECT_NEAR(handles[i].handle.y(), expected[i].handle.y(), 1e-9) << expected[i].name;
        EXPECT_EQ(handles[i].highlighted, expected[i].highlighted) << expected[i].name;
    }
    // The press square is 10 points wide around the handle, its border included.
    const struct {
        QPointF at;
        const char* name;
    } presses[] = {{{100, 48}, "Up"}, {{105, 53}, "Up"}, {{105.5, 48}, nullptr}, {{352, 95}, "Right"}, {{100, 100}, nullptr}};
    // (105, 53) is the very corner of the square, 5 away on both axes, and still hits; 105.5 is
    // half a point too far. (100, 100) is the middle of the marker, 52 away from its handle.
    for (const auto& press : presses) {
        const ORBriskenAPDirectionHandle* hit = layout.directionHandleAtPoint(press.at);
        // A row without a name expects a miss. For the others the pointer is tested before its
        // name, so a missed handle is reported as a failure and does not crash the run.
        if (!press.name)
            EXPECT_EQ(hit, nullptr) << press.at.x() << "," << press.at.y();
        else
            EXPECT_TRUE(hit && hit->name == QLatin1String(press.name)) << press.at.x() << "," << press.at.y();
    }
    // A new layout of markers alone leaves no aims behind.
    layout.layoutPlanning(accessPoints, settings, 0);
    EXPECT_TRUE(layout.directionHandles().empty());
}
