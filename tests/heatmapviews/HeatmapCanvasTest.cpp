/*
 * Checks how the visualization canvas turns a survey snapshot and a heat map result into display
 * settings, named layers and pointer actions. Most tests build a small survey, bind it to a view,
 * and then read back the layers, menus or snapshot the view produced. Layer tests hand the view a
 * ready-made maker result and call rebuildHeatmapLayers themselves, so no heat map has to be
 * computed. The build table tests need no view at all. Display settings go through one shared
 * defaults store, so a value set on one canvas shows up in the next one.
 */
#include "HeatmapCanvasTestSupport.h"

#include "heatmapviews/BriskenHeatmapBuildTable.h"
#include "geometry/WSPoint.h"
#include "model/BriskenFloorOverlap.h"
#include "values/WSPath.h"
#include "platform/BriskenDefaults.h"
#include "heatmap/ORAdvancedExportDataScale.h"
#include "heatmap/ORAdvancedExportTroubleSettings.h"
#include "heatmap/ORAdvancedExportVisualizationSettings.h"

#include <QAction>
#include <QMenu>
#include <QPainter>
#include <QTest>
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>

using namespace canvas_test;

namespace {

// The store behind the canvas switches. Asking it directly tells a value that was really written
// from a default that a getter merely supplies.
BriskenDefaults& defaults()
{
    return BriskenDefaults::standard();
}

// A maker that holds a result set by the test instead of building one.
ORBriskenHeatMapMakerPtr makerWithResult(const SmallSurvey& survey, quint64 kind, ORHeatMapResult result)
{
    auto maker = ORBriskenHeatMapMaker::create();
    // The canvas draws a result only if the maker's snapshot and kind match what it shows, so both
    // are set here along with the result. Leaving either out would give an empty heat map layer.
    maker->setSurveySnapshot(survey.snapshot);
    maker->setVisualizationType(kind);
    maker->setResultDictionaryMerged(std::make_shared<const ORHeatMapResult>(std::move(result)));
    return maker;
}

QPainterPath square(double x, double y, double side)
{
    QPainterPath path;
    path.addRect(x, y, side, side);
    return path;
}

// Dereferences the lookup unchecked, and find gives null for a name that has no layer. Call it
// only on a view that already has its heat map layer, as the tests do after binding and
// rebuilding.
const BriskenCanvasLayer& heatLayer(const ORBriskenVisualizationView& view)
{
    return *view.layers().find(QStringLiteral("heatmap"));
}

// Reads the names through ordered() and not from the sublayers member, so comparisons made with it
// cover the sequence as well as the presence of sublayers.
QStringList sublayerNames(const BriskenCanvasLayer& layer)
{
    QStringList names;
    for (const auto* sub : layer.ordered())
        names << sub->name;
    return names;
}

// A data scale that answers no pair, so the stored ranges of the records stand.
struct NoDataScale : ORAdvancedExportDataScale {
    std::optional<std::pair<double, double>> valuesForSnapshot(const std::shared_ptr<BriskenSurveyZoneSnapshot>&, int,
                                                               const std::optional<QStringList>&,
                                                               const std::shared_ptr<BriskenSurveyProjectInterface>&) const override
    {
        return std::nullopt;
    }
};

} // namespace

// ---- display settings

TEST(HeatmapCanvasSettings, FreshInstallationStartsFromTheDocumentedValues)
{
    // These expectations hold only while the store has none of the keys, because a stored value
    // takes precedence over the built-in one.
    ORBriskenVisualizationView view;
    EXPECT_TRUE(view.isShowPath());
    EXPECT_EQ(view.scanMarkerType(), 1u);
    EXPECT_EQ(view.apMarkerType(), 2u);
    EXPECT_EQ(view.minRSSIShowAP(), -50);
    EXPECT_TRUE(view.isGrayUnmesured());
    EXPECT_TRUE(view.isShowDataBeetweenSamples());
    EXPECT_TRUE(view.isShowAPTitles() && view.isShowAPName() && view.isShowAPIcon() && view.isShowAPOtherLevelIcon());
    EXPECT_TRUE(view.showAPmarkersOtherFloors() && view.showAPmarkersCurrentFloor());
    EXPECT_FALSE(view.isMultifloorAPPlacement());
    EXPECT_EQ(view.previewPaletteType(), 0u);
    // With a survey snapshot (or none) the preview is off whatever the stored switch says.
    EXPECT_FALSE(view.showPreviewHeatmap());
    // Reading the settings writes none of them.
    for (const char* key : { "samplePointsType", "apMarkersSize", "minRSSIShowAP", "previewPaletteType", "isDrawPath" })
        EXPECT_FALSE(defaults().contains(QString::fromLatin1(key))) << key;
}

// An unknown palette number counts as 0, and the store is written only if the resulting value
// differs from the one the view holds.
TEST(HeatmapCanvasSettings, PaletteStoresOnlyRealChangesAndMapsUnknownToTheFirst)
{
    struct Row {
        quint64 set;
        quint64 stored;
        bool written;
    };
    // The rows share one view, so their order matters. 5 becomes 0, which is already held, so
    // nothing is written. 2 is new and is written, but the second 2 is not. 7 becomes 0 again,
    // which now differs from 2, so it is written.
    const std::vector<Row> rows { { 5, 0, false }, { 0, 0, false }, { 2, 2, true }, { 2, 2, false }, { 7, 0, true } };
    ORBriskenVisualizationView view;
    for (const auto& row : rows) {
        // With the key removed before each step, its presence afterwards shows whether this very
        // call wrote it. The view keeps its value through the removal: the second 2 still reads
        // back as 2 with no key stored.
        defaults().remove(QStringLiteral("previewPaletteType"));
        view.setPreviewPaletteType(row.set);
        EXPECT_EQ(view.previewPaletteType(), row.stored) << row.set;
        EXPECT_EQ(defaults().contains(QStringLiteral("previewPaletteType")), row.written) << row.set;
    }
}

TEST(HeatmapCanvasSettings, EachSwitchKeepsItsOwnValueAcrossCanvases)
{
    {
        // The first canvas is destroyed at the end of this block, so what the next one reports can
        // only have come through the store.
        ORBriskenVisualizationView view;
        view.setIsShowAPIcon(false);
        view.setScanMarkerType(2);
        view.setMinRSSIShowAP(-70);
        view.setPreviewPaletteType(1);
    }
    // The fallback passed here is true, so false proves that a value was stored.
    EXPECT_FALSE(defaults().boolForKey(QStringLiteral("isShowAPIcon"), true));
    ORBriskenVisualizationView next;
    EXPECT_FALSE(next.isShowAPIcon());
    // A switch that was not touched keeps its default, which shows that the icon and name settings
    // do not share a key.
    EXPECT_TRUE(next.isShowAPName());
    EXPECT_EQ(next.scanMarkerType(), 2u);
    EXPECT_EQ(next.minRSSIShowAP(), -70);
    EXPECT_EQ(next.previewPaletteType(), 1u);
}

// ---- binding

TEST(HeatmapCanvasBinding, ASnapshotComesBackWhereTheUserLeftIt)
{
    SmallSurvey survey;
    auto other = BriskenSurveyZoneSnapshot::create();
    survey.zone->addSnapshot(other);
    other->setParentZone(survey.zone);
    ORBriskenVisualizationView view;
    bind(view, survey);
    view.zoomToAbsoluteScale(1.5);
    view.scrollPointToCentre(view.viewPointFromPlanPoint(QPointF(1500, 300)));
    const double zoom = view.zoomScale();
    // Taken in plan coordinates, because view coordinates change with zoom and scrolling and could
    // not be compared after the round trip.
    const QPointF centre = view.planPointFromViewPoint(view.centredPointInDocView());

    // Switching away is what stores the visible rectangle on the snapshot being left, so it is
    // read only after this call.
    view.setActiveSnapshot(other);
    // The rectangle is kept with its origin at the map's bottom-left corner.
    const QRectF stored = survey.snapshot->visibleRect();
    // Plan y runs downwards while the stored y runs upwards from the bottom of a map 1000 high. A
    // centre 300 below the top is therefore stored 700 above the bottom.
    EXPECT_NEAR(stored.y() + stored.height() / 2, 1000 - centre.y(), 2);
    EXPECT_NEAR(stored.x() + stored.width() / 2, centre.x(), 2);

    view.setActiveSnapshot(survey.snapshot);
    EXPECT_NEAR(view.zoomScale(), zoom, zoom * 0.02);
    const QPointF back = view.planPointFromViewPoint(view.centredPointInDocView());
    EXPECT_NEAR(back.x(), centre.x(), 3);
    EXPECT_NEAR(back.y(), centre.y(), 3);
}

TEST(HeatmapCanvasBinding, RebindingTheSameSnapshotDoesNotRebuildTheHeatMap)
{
    SmallSurvey survey;
    ORBriskenVisualizationView view;
    bind(view, survey);
    int rebuilds = 0;
    // Connected after the binding, so rebuilds caused by the first bind are not counted.
    QObject::connect(&view, &ORBriskenVisualizationView::heatmapLayersRebuilt, [&] { ++rebuilds; });
    view.setActiveSnapshot(survey.snapshot);
    EXPECT_EQ(rebuilds, 0);
    // Clearing the snapshot is a real change and rebuilds exactly once, which also proves that the
    // counter is connected and the zero above means something.
    view.setActiveSnapshot(nullptr);
    EXPECT_EQ(rebuilds, 1);
}

// ---- build driving

TEST(HeatmapBuildTable, EachKindTakesItsBoundsAndThresholdsFromTheRecords)
{
    SmallSurvey survey;
    ORAdvancedExportVisualizationSettings vis;
    ORAdvancedExportTroubleSettings trouble;
    vis.resetSettings();
    trouble.resetSettings();
    // This one value is expected twice: as both bounds of kind 4, whose range collapses to -70,
    // and as the count threshold in the configuration of each kind in the table.
    vis.setRssiForAPCountCoverage(-70);
    NoDataScale scale;
    struct Row {
        quint64 kind;
        double min, max, critical, acceptable;
    };
    // The expected bounds are asked from the same records that the table reads, so the test checks
    // which record feeds which kind and does not repeat the default numbers.
    double min0 = 0, max0 = 0, min8 = 0, max8 = 0, min15 = 0, max15 = 0, c21 = 0, g21 = 0;
    vis.minMaxForVisualizationType(0, &min0, &max0);
    vis.minMaxForVisualizationType(8, &min8, &max8);
    vis.minMaxForVisualizationType(15, &min15, &max15);
    trouble.thresholdsForVisualizationType(21, &c21, &g21);
    // Kinds 0, 8 and 15 fill only the bounds and leave the thresholds at zero; 18 and 21 do the
    // opposite. A value landing in the wrong pair of fields therefore fails.
    const std::vector<Row> rows {
        { 0, min0, max0, 0, 0 },     { 4, -70, -70, 0, 0 },       { 8, min8, max8, 0, 0 },
        { 15, min15, max15, 0, 0 }, { 18, 0, 0, -50, -90 },      { 21, 0, 0, c21, g21 },
    };
    for (const auto& row : rows) {
        BriskenHeatmapBuildTable::Inputs in;
        in.kind = row.kind;
        in.snapshot = survey.snapshot;
        in.visualization = &vis;
        in.trouble = &trouble;
        const auto c = BriskenHeatmapBuildTable::configurationForKind(in, scale);
        EXPECT_EQ(c.visualizationType, int(row.kind));
        EXPECT_DOUBLE_EQ(c.minValue, row.min) << row.kind;
        EXPECT_DOUBLE_EQ(c.maxValue, row.max) << row.kind;
        EXPECT_DOUBLE_EQ(c.troubleCriticalValue, row.critical) << row.kind;
        EXPECT_DOUBLE_EQ(c.troubleAcceptableValue, row.acceptable) << row.kind;
        EXPECT_EQ(c.numSteps, 100);
        EXPECT_DOUBLE_EQ(c.minRSSIAPsCountCovarage, -70);
        // A survey project hands the maker no planning catalogues.
        EXPECT_EQ(c.project, nullptr);
        EXPECT_EQ(c.surveySnapshot, survey.snapshot);
    }
    // Guards the comparison itself: if the records had left both outputs at their initial zero,
    // the row for kind 0 would match without testing anything.
    EXPECT_GT(max0, min0);
}

TEST(HeatmapBuildTable, ProgressLeavesTheLastTenthToTheRasterKinds)
{
    struct Row {
        quint64 kind;
        double value, shown;
    };
    // Raster kinds are scaled by 0.9, so 50 shows as 45 and a finished 100 as 90; the other kinds
    // pass through unchanged. The value -1 becomes -0.9 and stays negative, which matters because
    // a negative progress hides the line.
    const std::vector<Row> rows { { 0, 50, 45 },  { 6, 50, 50 },   { 0, -1, -0.9 }, { 6, -1, -1 }, { 20, 50, 45 },
                                  { 4, 100, 90 }, { 16, 50, 50 },  { 7, 50, 50 },   { 15, 50, 45 }, { 21, 50, 50 } };
    for (const auto& row : rows)
        EXPECT_DOUBLE_EQ(BriskenHeatmapBuildTable::progressForKind(row.kind, row.value), row.shown) << row.kind;
    // Bit n of the mask stands for kind n. The set bits are 0 to 5, 8 to 15 and 20, so kinds 6, 7,
    // 16 to 19 and 21 to 23 must not count as raster.
    for (quint64 kind = 0; kind <= 23; ++kind)
        EXPECT_EQ(BriskenHeatmapBuildTable::isRasterKind(kind), ((0x10FF3FULL >> kind) & 1) && kind <= 20) << kind;
}

TEST(HeatmapCanvasBuild, NothingIsBuiltWhileEditingOrWithoutEnoughData)
{
    SmallSurvey survey;
    ORBriskenVisualizationView view;
    int made = 0;
    // The counting factory shows whether a refused build stopped before creating a maker, which
    // the return value alone could not tell.
    view.makerFactory = [&] {
        ++made;
        return ORBriskenHeatMapMaker::create();
    };
    bind(view, survey);
    ORAdvancedExportVisualizationSettings vis;
    ORAdvancedExportTroubleSettings trouble;
    // First refusal: the snapshot has data, but the view has not been put into heat map mode yet.
    EXPECT_FALSE(view.rebuildVisualization(vis, trouble));
    auto empty = BriskenSurveyZoneSnapshot::create();
    survey.zone->addSnapshot(empty);
    empty->setParentZone(survey.zone);
    // Second refusal: the mode will be right but the snapshot has no points. It is bound before
    // the mode changes, so heat map mode is not entered here with the measured snapshot.
    view.setActiveSnapshot(empty);
    view.setVisualizationViewMode(ORBriskenVisualizationView::ModeHeatmap);
    EXPECT_FALSE(view.rebuildVisualization(vis, trouble));
    EXPECT_EQ(made, 0);
}

TEST(HeatmapCanvasBuild, TheProgressLineFollowsTheLatestReport)
{
    ORBriskenVisualizationView view;
    view.resize(600, 400);
    view.setWorkProgress(50);
    EXPECT_FALSE(view.progressLayer().hidden);
    EXPECT_NEAR(view.progressLayer().path.boundingRect().width(), view.viewport()->width() * 0.5, 1);
    // The end marker also passes through the raster scaling and arrives as -0.9. The line must
    // hide for any such negative value and not only for exactly -1.
    view.setWorkProgress(BriskenHeatmapBuildTable::progressForKind(0, -1));
    EXPECT_TRUE(view.progressLayer().hidden);
}

// ---- layers per kind

TEST(HeatmapCanvasLayers, SecondarySignalWithOneNetworkIsLightGrey)
{
    for (quint64 kind : { quint64(3), quint64(20) }) {
        SmallSurvey survey;
        survey.snapshot->setSelectedNetworksBSSIDs(QStringList { survey.bssids[0] });
        ORBriskenVisualizationView view;
        bind(view, survey);
        view.setVisualizeType(kind);
        view.setVisualizationViewMode(ORBriskenVisualizationView::ModeHeatmap);
        // The result holds one empty entry. The grey therefore has to come from the number of
        // selected networks and not from a missing result.
        view.setHeatmapMaker(makerWithResult(survey, kind, ORHeatMapResult(1)));
        view.rebuildHeatmapLayers();
        EXPECT_EQ(heatLayer(view).background, QColor(211, 211, 211)) << kind;
        EXPECT_TRUE(heatLayer(view).sublayers.empty()) << kind;
        // Two networks draw the map itself.
        survey.snapshot->setSelectedNetworksBSSIDs(survey.bssids.mid(0, 2));
        // The same maker is used again, so the selection must be read from the snapshot at each
        // rebuild.
        view.rebuildHeatmapLayers();
        EXPECT_NE(heatLayer(view).background, QColor(211, 211, 211)) << kind;
    }
}

TEST(HeatmapCanvasLayers, BandCoverageFillsOnlyTheBandsThatHaveOutlines)
{
    SmallSurvey survey;
    ORBriskenVisualizationView view;
    bind(view, survey);
    // The colours are given in the order 2.4, 5, 6, which is why the band 5 sublayer is expected
    // to be green below.
    view.setColorCoverage(Qt::red, Qt::green, Qt::blue);
    view.setVisualizeType(6);
    view.setVisualizationViewMode(ORBriskenVisualizationView::ModeHeatmap);
    ORHeatMapResult result(1);
    // Outlines are stored by band name within the first entry of the result. The other two bands
    // are left without a key on purpose.
    result[0][QStringLiteral("5")] = { square(100, 100, 300) };
    view.setHeatmapMaker(makerWithResult(survey, 6, result));
    view.rebuildHeatmapLayers();
    const auto& heat = heatLayer(view);
    // Each band keeps its sublayer even without an outline, so positions 0, 1 and 2 stay tied to
    // their bands. A band without data shows as an empty path and not as a missing sublayer.
    ASSERT_EQ(sublayerNames(heat), (QStringList { QStringLiteral("band 2.4"), QStringLiteral("band 5"), QStringLiteral("band 6") }));
    EXPECT_TRUE(heat.sublayers[0].path.isEmpty());
    EXPECT_FALSE(heat.sublayers[1].path.isEmpty());
    EXPECT_TRUE(heat.sublayers[2].path.isEmpty());
    // Only the colour channels are compared here, since the fill is made translucent and its alpha
    // is checked separately.
    EXPECT_EQ(heat.sublayers[1].fill.color().rgb(), QColor(Qt::green).rgb());
    EXPECT_NEAR(heat.sublayers[1].fill.color().alphaF(), 0.7, 0.01);
}

TEST(HeatmapCanvasLayers, TroubleshootingLayersStackByWhatIsBetter)
{
    struct Row {
        quint64 kind;
        bool critical, acceptable;
        QStringList names;
        std::vector<QColor> colours;
    };
    using V = ORBriskenVisualizationView;
    // For kinds 16 and 17 the base is red and better areas are laid over it, green last. Kind 18
    // reverses this: a green base, then yellow, then red. Kind 17 has no critical outline here and
    // then gets no critical sublayer at all, unlike the bands, which keep an empty one.
    const std::vector<Row> rows {
        { 17, false, true, { "trouble base", "trouble acceptable" }, { V::troubleRed(), V::troubleGreen() } },
        { 16, true, true, { "trouble base", "trouble critical", "trouble acceptable" }, { V::troubleRed(), V::troubleYellow(), V::troubleGreen() } },
        { 18, true, true, { "trouble base", "trouble acceptable", "trouble critical" }, { V::troubleGreen(), V::troubleYellow(), V::troubleRed() } },
    };
    for (const auto& row : rows) {
        SmallSurvey survey;
        ORBriskenVisualizationView view;
        bind(view, survey);
        view.setVisualizeType(row.kind);
        view.setVisualizationViewMode(ORBriskenVisualizationView::ModeHeatmap);
        ORHeatMapResult result(1);
        if (row.critical)
            result[0][BriskenTroubleCriticalKey] = { square(200, 200, 100) };
        if (row.acceptable)
            result[0][BriskenTroubleAcceptableKey] = { square(300, 300, 100) };
        view.setHeatmapMaker(makerWithResult(survey, row.kind, result));
        view.rebuildHeatmapLayers();
        const auto& heat = heatLayer(view);
        EXPECT_EQ(sublayerNames(heat), row.names) << row.kind;
        // Bounded by both lists, so that a missing sublayer is reported by the name check above
        // and does not lead to a read past the end.
        for (size_t i = 0; i < row.colours.size() && i < heat.sublayers.size(); ++i)
            EXPECT_EQ(heat.sublayers[i].fill.color(), row.colours[i]) << row.kind << " " << i;
    }
}

TEST(HeatmapCanvasLayers, AMakerOfAnotherKindOrSnapshotLeavesNoLayers)
{
    SmallSurvey survey;
    // Built the same way as the first survey, so a snapshot is refused for being a different
    // object and not for different content.
    SmallSurvey other;
    ORBriskenVisualizationView view;
    bind(view, survey);
    view.setVisualizeType(6);
    view.setVisualizationViewMode(ORBriskenVisualizationView::ModeHeatmap);
    ORHeatMapResult result(1);
    // A real outline under a key that kind 6 draws, so a wrongly accepted maker would show up as
    // sublayers.
    result[0][QStringLiteral("2.4")] = { square(0, 0, 50) };
    // Right snapshot but wrong kind; the second maker below has the right kind but the wrong
    // snapshot. Each condition is thus tested alone.
    view.setHeatmapMaker(makerWithResult(survey, 7, result));
    view.rebuildHeatmapLayers();
    EXPECT_TRUE(heatLayer(view).sublayers.empty());
    view.setHeatmapMaker(makerWithResult(other, 6, result));
    view.rebuildHeatmapLayers();
    EXPECT_TRUE(heatLayer(view).sublayers.empty());
}

// ---- overlays

TEST(HeatmapCanvasOverlays, DetailedMarkersShowTheKindsValueInItsUnit)
{
    struct Row {
        quint64 kind;
        std::function<void(WSNetwork&)> edit;
        double rssi;
        QString text;
        double pointSize;
    };
    // A signal of -96 shows as a dash and -55.4 rounds to -55. Speeds are shown in millions, so
    // 2.5e6 rounds up to 3, and jitter in thousandths, so 0.0124 gives 12. The four digits of 1234
    // drop the font from 12 to 8 points while the label stays 32 wide.
    const std::vector<Row> rows {
        { 0, {}, -96, QStringLiteral("-"), 12 },
        { 0, {}, -55.4, QStringLiteral("-55"), 12 },
        { 9, [](WSNetwork& n) { n.setUploadSpeed(2.5e6); }, -50, QStringLiteral("3"), 12 },
        { 15, [](WSNetwork& n) { n.setIperfUDPJitter(0.0124); }, -50, QStringLiteral("12"), 12 },
        { 8, [](WSNetwork& n) { n.setDownloadSpeed(1'234'000'000); }, -50, QStringLiteral("1234"), 8 },
    };
    for (const auto& row : rows) {
        SmallSurvey survey;
        auto zone = survey.zone;
        // A fresh snapshot with a single point, so that valueLabel0 can only belong to the point
        // carrying the edited network.
        auto snapshot = BriskenSurveyZoneSnapshot::create();
        zone->addSnapshot(snapshot);
        snapshot->setParentZone(zone);
        snapshot->addScanPointToPathWithNum(
            WSPointWithValue::pointWithXYValue(5, 5, scanOf({ network(0, row.rssi, 0, row.edit) })), 0, false);
        snapshot->setSelectedNetworksBSSIDs(QStringList { bssid(0) });
        ORBriskenVisualizationView view;
        bind(view, survey);
        view.setActiveSnapshot(snapshot);
        view.setVisualizeType(row.kind);
        view.setVisualizationViewMode(ORBriskenVisualizationView::ModeHeatmap);
        view.setScanMarkerType(2);
        const auto* label = view.layers().find(QStringLiteral("valueLabel0"));
        ASSERT_NE(label, nullptr) << row.kind;
        EXPECT_EQ(label->text->string(), row.text) << row.kind;
        EXPECT_EQ(label->text->font().pointSizeF(), row.pointSize) << row.kind;
        EXPECT_EQ(label->bounds.width(), 32);
    }
}

TEST(HeatmapCanvasOverlays, TheWalkBreaksBetweenPaths)
{
    SmallSurvey survey(true);
    ORBriskenVisualizationView view;
    bind(view, survey);
    const auto& walk = view.layers().find(QStringLiteral("scanPath"))->path;
    int moves = 0;
    // Each separate stretch of the walk begins with a move element, so counting moves counts
    // stretches. A line drawn across the gap between two paths would leave only one.
    for (int i = 0; i < walk.elementCount(); ++i)
        moves += walk.elementAt(i).isMoveTo();
    EXPECT_EQ(moves, 2);
    // The total includes the two moves, which leaves nine elements that continue a stretch.
    EXPECT_EQ(walk.elementCount(), 11);
}

// ---- pointer

TEST(HeatmapCanvasPointer, AReleaseUnderOneViewUnitAwayIsAClick)
{
    struct Row {
        QPointF release;
        bool click;
    };
    // The limit is strict: 0.9 along either axis is still a click, while exactly 1.0 is not.
    const std::vector<Row> rows { { { 0.9, 0 }, true }, { { 0, 0.9 }, true }, { { 1.0, 0 }, false }, { { 0.5, 1.0 }, false } };
    for (const auto& row : rows)
        EXPECT_EQ(ORBriskenVisualizationView::isClickDistance(QPointF(10, 10), QPointF(10, 10) + row.release), row.click);
}

TEST(HeatmapCanvasPointer, TheDirectionHandleTurnsClockwiseFromUp)
{
    const QPointF c(100, 100);
    EXPECT_NEAR(ORBriskenVisualizationView::directionAngle(c, QPointF(100, 40)), 0, 1e-9);
    EXPECT_NEAR(ORBriskenVisualizationView::directionAngle(c, QPointF(160, 100)), M_PI / 2, 1e-9);
    EXPECT_NEAR(ORBriskenVisualizationView::directionAngle(c, QPointF(100, 160)), M_PI, 1e-9);
    // The angle runs from 0 up to a full turn and does not go negative, so left of the centre is
    // three quarters of a turn and not minus a quarter. View y grows downwards, which is why the
    // point at y 40 counts as up.
    EXPECT_NEAR(ORBriskenVisualizationView::directionAngle(c, QPointF(40, 100)), 3 * M_PI / 2, 1e-9);
}

TEST(HeatmapCanvasPointer, ThePointMenuHitsWithinSixteenViewUnitsAtAnyZoom)
{
    struct Row {
        double zoom;
        quint64 markers;
        double distance;
        bool hit;
    };
    // For marker type 1 the same 15 and 17 units decide at zoom 1 and at zoom 4, so the reach is
    // measured on the view and not on the plan. For type 2 at zoom 2 the limit lies further out,
    // between 30 and 34.
    const std::vector<Row> rows { { 1, 1, 15, true },  { 1, 1, 17, false }, { 4, 1, 15, true },
                                  { 4, 1, 17, false }, { 2, 2, 30, true },  { 2, 2, 34, false } };
    for (const auto& row : rows) {
        SmallSurvey survey;
        ORBriskenVisualizationView view;
        bind(view, survey);
        view.setScanMarkerType(row.markers);
        // Zoom first: the view position of the point is computed from the current zoom and would
        // be stale if taken before this call.
        view.zoomToAbsoluteScale(row.zoom);
        const auto first = survey.snapshot->dataPointAtIndexForPathNum(0, 0);
        const QPointF at = view.viewPointFromPlanPoint(survey.snapshot->viewPointFromDataPoint(*first));
        // The caller owns the returned menu, hence the unique_ptr here and in the other menu
        // tests.
        std::unique_ptr<QMenu> menu(view.contextMenuForViewPoint(at + QPointF(row.distance, 0)));
        ASSERT_TRUE(menu);
        QStringList titles;
        for (auto* action : menu->actions())
            titles << action->text();
        EXPECT_EQ(titles.contains(QStringLiteral("Remove point")), row.hit) << row.zoom << " " << row.distance;
        EXPECT_EQ(titles.contains(QStringLiteral("Relocate point")), row.hit);
        // The two sets of entries exclude each other: a new point is offered only where no
        // existing one is hit.
        EXPECT_EQ(titles.contains(QStringLiteral("Create Data Point")), !row.hit);
    }
}

TEST(HeatmapCanvasPointer, CutoutEditingLeadsEveryMenuWhileCutoutsAreShown)
{
    SmallSurvey survey;
    ORBriskenVisualizationView view;
    bind(view, survey);
    view.setShowFloorCutouts(true);
    for (quint64 mode : { quint64(0), quint64(1) }) {
        view.setVisualizationViewMode(mode);
        std::unique_ptr<QMenu> menu(view.contextMenuForViewPoint(view.mapRect().center()));
        ASSERT_TRUE(menu);
        // Checked before indexing, since the next two lines read the first two actions.
        ASSERT_GE(menu->actions().size(), 2);
        EXPECT_EQ(menu->actions()[0]->text(), QStringLiteral("Cutout Editing"));
        EXPECT_TRUE(menu->actions()[1]->isSeparator());
    }
}

TEST(HeatmapCanvasPointer, RemovingAndRelocatingAPointThroughItsMenu)
{
    SmallSurvey survey;
    ORBriskenVisualizationView view;
    RecordingDelegate delegate;
    // Set before the survey is bound, so a change report sent by the binding itself would be
    // counted too and would break the exact count at the end.
    view.setDelegate(&delegate);
    bind(view, survey);
    const auto first = survey.snapshot->dataPointAtIndexForPathNum(1, 0);
    const QPointF at = view.viewPointFromPlanPoint(survey.snapshot->viewPointFromDataPoint(*first));
    {
        // Triggering the entry only arms the relocation; the point stays where it is until the
        // next press. The block also closes the menu before the canvas receives that press.
        std::unique_ptr<QMenu> menu(view.contextMenuForViewPoint(at));
        for (auto* action : menu->actions())
            if (action->text() == QStringLiteral("Relocate point"))
                action->trigger();
    }
    EXPECT_TRUE(view.isRelocatingPoint());
    // The next press on the canvas puts the point where the pointer went.
    const QPointF target = view.viewPointFromPlanPoint(QPointF(1000, 800)) - view.scrollOffset();
    // The pointer is moved to the target before pressing, as a user would do, so that the canvas
    // has seen it there.
    QTest::mouseMove(view.viewport(), target.toPoint());
    QTest::mousePress(view.viewport(), Qt::LeftButton, {}, target.toPoint());
    EXPECT_FALSE(view.isRelocatingPoint());
    // The point is read from the snapshot again, so the check covers the stored position and not
    // the copy fetched before the move.
    const auto moved = survey.snapshot->viewPointFromDataPoint(*survey.snapshot->dataPointAtIndexForPathNum(1, 0));
    EXPECT_NEAR(moved.x(), 1000, 3);
    EXPECT_NEAR(moved.y(), 800, 3);
    {
        std::unique_ptr<QMenu> menu(view.contextMenuForViewPoint(at + QPointF(400, 0)));
        const auto count = survey.snapshot->pointsCount();
        std::unique_ptr<QMenu> pointMenu(view.contextMenuForViewPoint(
            view.viewPointFromPlanPoint(survey.snapshot->viewPointFromDataPoint(*survey.snapshot->dataPointAtIndexForPathNum(0, 0)))));
        for (auto* action : pointMenu->actions())
            if (action->text() == QStringLiteral("Remove point"))
                action->trigger();
        EXPECT_EQ(survey.snapshot->pointsCount(), count - 1);
    }
    // One report for the relocation and one for the removal; opening menus and arming the
    // relocation report nothing.
    EXPECT_EQ(delegate.scanPointsChangedCount, 2);
}

TEST(HeatmapCanvasPointer, AClickOnTheMapAsksTheWorkspaceWithItsMapPoint)
{
    SmallSurvey survey;
    ORBriskenVisualizationView view;
    RecordingDelegate delegate;
    view.setDelegate(&delegate);
    bind(view, survey);
    const QPointF plan(700, 400);
    // Mouse events use viewport coordinates, so the scroll offset comes off the view position.
    // Rounding to whole pixels is one reason why the plan point is compared with a tolerance.
    const QPoint at = (view.viewPointFromPlanPoint(plan) - view.scrollOffset()).toPoint();
    QTest::mouseClick(view.viewport(), Qt::LeftButton, {}, at);
    ASSERT_EQ(delegate.clicks.size(), 1u);
    EXPECT_NEAR(delegate.clicks[0].x(), plan.x(), 2);
    EXPECT_NEAR(delegate.clicks[0].y(), plan.y(), 2);
}

// The measured points' discs are laid from prepared stamps: apart from the softened edge, the
// picture is the one the joined shape gives, at whole and fractional places and at any scale.
TEST(HeatmapCanvasOverlays, MeasuredPointDiscsFromStampsMatchTheJoinedShape)
{
    struct Case {
        double scale;
        QPointF shift;
    };
    for (const Case c : { Case { 1, { 0, 0 } }, Case { 1, { 0.37, 0.81 } }, Case { 2, { 0.5, 0.25 } }, Case { 1.5, { 0.9, 0.1 } } }) {
        BriskenCanvasLayer discs(QStringLiteral("scanPoints"), BriskenCanvasLayer::Kind::Shape);
        discs.fill = QColor(10, 96, 255);
        discs.shadowOpacity = 0.25;
        // With the default odd-even rule, overlapping discs would cut holes into each other. These
        // discs are apart, with centres 23.3 from each other horizontally against at most 17 for
        // two radii.
        discs.path.setFillRule(Qt::WindingFill);
        for (int i = 0; i < 12; ++i) {
            const QPointF centre(20 + i * 23.3 + c.shift.x(), 20 + (i % 3) * 21.7 + c.shift.y());
            // One disc is larger, so a single stamp size used for the whole row would be noticed.
            const double radius = i == 5 ? 9 : 8;
            discs.path.addEllipse(centre, radius, radius);
            // The same circle goes into the path and into the disc list. The two must agree,
            // because one drawing uses the list and the other the path.
            discs.discs.push_back({ centre, radius });
        }
        auto draw = [&](const BriskenCanvasLayer& layer) {
            // The picture is sized in scaled pixels and the painter is scaled to match: 320 by 90
            // becomes 480 by 135 at scale 1.5, so the same content fills it at each scale.
            QImage image(QSize(320, 90) * c.scale, QImage::Format_ARGB32_Premultiplied);
            image.fill(Qt::white);
            QPainter painter(&image);
            painter.setRenderHint(QPainter::Antialiasing, true);
            painter.scale(c.scale, c.scale);
            layer.paint(painter);
            return image;
        };
        const QImage stamped = draw(discs);
        // A copy without the disc list has only the joined path left to paint, which makes it the
        // reference.
        BriskenCanvasLayer joined = discs;
        joined.discs.clear();
        const QImage reference = draw(joined);
        int worst = 0;
        double total = 0;
        int blue = 0;
        for (int y = 0; y < reference.height(); ++y)
            for (int x = 0; x < reference.width(); ++x) {
                const QColor a = stamped.pixelColor(x, y), b = reference.pixelColor(x, y);
                const int d = std::max({ std::abs(a.red() - b.red()), std::abs(a.green() - b.green()), std::abs(a.blue() - b.blue()) });
                worst = std::max(worst, d);
                total += d;
                blue += b == QColor(10, 96, 255);
            }
        SCOPED_TRACE(testing::Message() << "scale " << c.scale << " shift " << c.shift.x() << "," << c.shift.y());
        // Keeps two blank pictures from passing as equal. A disc of radius 8 covers about 201
        // units, and at least 150 per disc must be pure blue, which leaves room for softened
        // edges. The area grows with the square of the scale.
        EXPECT_GT(blue, 12 * 150 * c.scale * c.scale);
        // Within an eighth of a pixel: only edge pixels differ, by a part of their coverage.
        EXPECT_LT(worst, 100);
        // The average is over the whole picture: at scale 1 it has 28800 pixels, so the summed
        // differences must stay below 14400.
        EXPECT_LT(total / (reference.width() * reference.height()), 0.5);
    }
}

TEST(HeatmapCanvasOverlays, OverlappingCutoutsShowOneRim)
{
    SmallSurvey survey;
    auto slab = BriskenFloorOverlap::create();
    auto rect = [](double x, double y, double w, double h) {
        return WSPath::pathWithPoints({ WSPoint::pointWithXY(x, y), WSPoint::pointWithXY(x + w, y),
                                        WSPoint::pointWithXY(x + w, y + h), WSPoint::pointWithXY(x, y + h) });
    };
    // The first cutout spans x 2 to 6 and y 2 to 5, the second x 5 to 9 and y 3 to 6. They share
    // the strip from 5 to 6 and 3 to 5, so their union is a single outline.
    slab->setCutouts(BriskenFloorOverlap::PathList { rect(2, 2, 4, 3), rect(5, 3, 4, 3) });
    survey.zone->setFloor(slab);
    ORBriskenVisualizationView view;
    bind(view, survey);
    // While cutouts are switched off the layer does not exist at all; it is not merely hidden.
    // Code that looks it up has to allow for null.
    EXPECT_EQ(view.layers().find(QStringLiteral("cutouts")), nullptr);
    view.setShowFloorCutouts(true);
    const auto* rim = view.layers().find(QStringLiteral("cutout rim"));
    ASSERT_NE(rim, nullptr);
    EXPECT_EQ(rim->path.toSubpathPolygons().size(), 1);
    const auto* hatch = view.layers().find(QStringLiteral("cutout hatch"));
    ASSERT_NE(hatch, nullptr);
    // Cutouts are given in metres, so the test point is scaled by pixels per metre and then by
    // zoom, starting at the map's corner. The point 3, 3 lies in the first cutout only.
    const QPointF inside = view.mapRect().topLeft() + QPointF(3, 3) * view.pixelsPerMeter() * view.zoomScale();
    EXPECT_TRUE(hatch->path.contains(inside));
}

TEST(HeatmapCanvasOverlays, TheScanPinShowsItsProgressAndLeadsTheDashedLine)
{
    SmallSurvey survey;
    ORBriskenVisualizationView view;
    bind(view, survey);
    // Progress reported outside a scan is dropped, so it cannot appear in the ring when the next
    // scan starts.
    view.setScanProgress(40);
    EXPECT_EQ(view.scanProgress(), 0);
    view.setIsScanning(true, QPointF(1500, 800));
    EXPECT_FALSE(view.layers().find(QStringLiteral("scanMarker"))->hidden);
    EXPECT_FALSE(view.layers().find(QStringLiteral("scanPointLinePath"))->hidden);
    // The ring stays hidden until the running scan reports some progress, although the pin and the
    // line are already visible.
    EXPECT_TRUE(view.layers().find(QStringLiteral("scanMarkerRing"))->hidden);
    view.setScanProgress(50);
    const auto* ring = view.layers().find(QStringLiteral("scanMarkerRing"));
    EXPECT_FALSE(ring->hidden);
    // Half a ring of radius 6: about 19 view units long.
    EXPECT_NEAR(ring->path.length(), M_PI * 6, 0.5);
    view.setIsScanning(false);
    // Checked without turning the event loop: the line has to go at once, while the pin needs
    // events to finish its animation.
    EXPECT_TRUE(view.layers().find(QStringLiteral("scanPointLinePath"))->hidden);
    // The pin shrinks back into its point before it goes.
    EXPECT_TRUE(brisken_test::turnEventsUntil([&] { return view.layers().find(QStringLiteral("scanMarker"))->hidden; }));
}

// The walk between the measured points is stroked once into a picture that later paints lay
// down: layouts that move no point keep it, and a new point drops it so that the walk reaches
// the new point in the next paint.
TEST(HeatmapCanvasOverlays, TheWalkPictureIsKeptUntilAPointIsAdded)
{
    SmallSurvey survey;
    ORBriskenVisualizationView view;
    bind(view, survey);
    // These pointers are used across several layouts below, so the canvas must update these layers
    // in place and not replace them.
    const auto* walk = view.layers().find(QStringLiteral("scanPathGroup"));
    const auto* line = view.layers().find(QStringLiteral("scanPath"));
    ASSERT_TRUE(walk && line);
    ASSERT_FALSE(walk->hidden);
    EXPECT_TRUE(walk->rasterize);
    // Laying out does not draw the picture; only a paint does. Grabbing the view forces one.
    view.grab();
    ASSERT_TRUE(walk->cache);
    const auto drawn = walk->cache;

    // A measurement under way lays the canvas out again and again without moving a point.
    view.setIsScanning(true, QPointF(1500, 800));
    view.layout();
    EXPECT_EQ(walk->cache, drawn);

    const QPointF added(30, 8);
    ASSERT_TRUE(survey.snapshot->addScanPointToPathWithNum(
        WSPointWithValue::pointWithXYValue(added.x(), added.y(), scanOf({network(0, -50, 0)})), 0));
    // The scan ends and the view is laid out before the check, as the picture is dropped by laying
    // out the changed walk.
    view.setIsScanning(false);
    view.layout();
    // The picture is dropped here but not redrawn yet; that waits for the next paint, forced by
    // the grab at the end.
    EXPECT_FALSE(walk->cache);
    // Two conversions are needed: the zone turns the data point into plan coordinates, and the
    // view turns those into its own.
    const QPointF end = view.viewPointFromPlanPoint(survey.zone->viewPointFromDataPoint(WSPoint(added.x(), added.y())));
    const QPainterPath& path = line->path;
    ASSERT_GT(path.elementCount(), 0);
    const QPainterPath::Element last = path.elementAt(path.elementCount() - 1);
    EXPECT_NEAR(last.x, end.x(), 0.01);
    EXPECT_NEAR(last.y, end.y(), 0.01);
    // The bounds have to grow along with the line, because a picture made for the old bounds would
    // cut off the new end of the walk.
    EXPECT_TRUE(walk->bounds.contains(end));
    view.grab();
    EXPECT_TRUE(walk->cache);
}
