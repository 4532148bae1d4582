#include "HeatMapTestSupport.h"

#include "ORHeatMapPlainOutlines.h"
#include "ORHeatMapSurveyBuild.h"

#include <gtest/gtest.h>

#include <QPainterPath>

#include <algorithm>
#include <cmath>
#include <random>
#include <sstream>

using namespace heatmap_test;
using snapshot_test::Heard;

namespace {

// Element by element and exactly: the level outlines must be the very same paths, not just
// look alike.
::testing::AssertionResult plainSamePath(const QPainterPath& expected, const QPainterPath& actual)
{
    if (expected.fillRule() != actual.fillRule())
        return ::testing::AssertionFailure() << "fill rules differ";
    if (expected.elementCount() != actual.elementCount())
        return ::testing::AssertionFailure() << expected.elementCount() << " elements expected, "
                                             << actual.elementCount() << " made";
    for (int i = 0; i < expected.elementCount(); ++i) {
        const auto a = expected.elementAt(i);
        const auto b = actual.elementAt(i);
        if (a.type != b.type || a.x != b.x || a.y != b.y)
            return ::testing::AssertionFailure() << "element " << i << " differs: (" << a.x << ", " << a.y << ") "
                                                 << int(a.type) << " vs (" << b.x << ", " << b.y << ") "
                                                 << int(b.type);
    }
    return ::testing::AssertionSuccess();
}

::testing::AssertionResult plainSameResult(const ORHeatMapResult& expected, const ORHeatMapResult& actual)
{
    if (expected.size() != actual.size())
        return ::testing::AssertionFailure() << expected.size() << " paths expected, " << actual.size() << " made";
    for (size_t path = 0; path < expected.size(); ++path) {
        const auto& want = expected[path];
        const auto& got = actual[path];
        if (want.size() != got.size())
            return ::testing::AssertionFailure() << "path " << path << ": " << want.size() << " entries expected, "
                                                 << got.size() << " made";
        for (auto a = want.begin(), b = got.begin(); a != want.end(); ++a, ++b) {
            if (a->first != b->first)
                return ::testing::AssertionFailure() << "path " << path << ": the entries' keys differ";
            if (a->second.size() != b->second.size())
                return ::testing::AssertionFailure() << "path " << path << ": " << a->second.size()
                                                     << " outlines expected, " << b->second.size() << " made";
            for (int i = 0; i < a->second.size(); ++i) {
                const auto same = plainSamePath(a->second[i], b->second[i]);
                if (!same)
                    return ::testing::AssertionFailure() << "path " << path << ", outline " << i << ": "
                                                         << same.message();
            }
        }
    }
    return ::testing::AssertionSuccess();
}

// A survey whose points hear a random part of the networks. With `wholeDecibels` every reading
// is a whole number, so the levels of a one-decibel scale run exactly through corners and along
// triangle edges, where pieces of zero length and pairs of opposite pieces appear.
struct PatchySurvey {
    BriskenSurveyZonePtr zone = model_test::makeZone(QStringLiteral("Floor"), 400, 300, 0.1);
    BriskenSurveyZoneSnapshotPtr snapshot = BriskenSurveyZoneSnapshot::create();
    QStringList bssids;

    PatchySurvey(int points, int networks, unsigned seed, bool wholeDecibels, int paths = 1)
    {
        zone->setScanDiameterCm(200);
        zone->addSnapshot(snapshot);
        snapshot->setParentZone(zone);
        std::mt19937 random(seed);
        std::uniform_real_distribution<double> place(0.5, 39.5);
        std::uniform_real_distribution<double> signal(-92, -28);
        std::bernoulli_distribution hears(0.75);
        for (int n = 0; n < networks; ++n)
            bssids.append(snapshot_test::bssidNumber(n));
        for (int path = 0; path < paths; ++path) {
            for (int i = 0; i < points; ++i) {
                std::vector<Heard> heard;
                for (int n = 0; n < networks; ++n) {
                    if (!hears(random))
                        continue;
                    const double value = signal(random);
                    heard.push_back({bssids[n], QStringLiteral("net%1").arg(n), wholeDecibels ? std::round(value) : value});
                }
                const double x = place(random);
                const double y = place(random) * 0.75;
                snapshot->addScanPointToPathWithNum(snapshot_test::makePoint(x, y, heard), quint64(path), false);
            }
        }
        snapshot->setSelectedNetworksBSSIDs(bssids);
    }
};

ORHeatMapSurveyParameters plainParameters(quint64 kind, const QStringList& bssids, double minValue, double maxValue,
                                          quint64 steps)
{
    ORHeatMapSurveyParameters p;
    p.kind = kind;
    p.bssids = bssids;
    p.minValue = minValue;
    p.maxValue = maxValue;
    p.numSteps = steps;
    p.troubleCriticalValue = -75;
    p.troubleAcceptableValue = -60;
    p.minRSSIAPsCountCovarage = -70;
    p.minRSSIModePHYCovarage = -70;
    p.minRSSIFreqBandCoverage = -70;
    return p;
}

} // namespace

// The build makes its level outlines from plain numbers; the outlines must be exactly those of
// the snapshot's own level queries, on random surveys of every size, with networks heard at only
// some points, several paths, whole-decibel readings on a one-decibel scale, and for the kinds
// that take the strongest network, the second strongest, and another value than the signal; and
// the coverage and troubleshooting kinds, which ask for one level (or two) per path.
TEST(HeatMapPlainOutlines, BuildGivesTheOutlinesOfTheSnapshotsLevelQueries)
{
    struct Case {
        int points, networks;
        unsigned seed;
        bool wholeDecibels;
        int paths;
        quint64 kind;
        double minValue, maxValue;
        quint64 steps;
    };
    const Case cases[] = {
        {3, 1, 1, false, 1, ORVisualizationTypeSignalLevel, -90, -30, 60},
        {12, 2, 2, true, 1, ORVisualizationTypeSignalLevel, -90, -30, 60},
        {60, 4, 3, false, 2, ORVisualizationTypeSignalLevel, -96, -20, 100},
        {60, 4, 4, true, 2, ORVisualizationTypeSignalLevel, -96, -20, 76},
        {150, 6, 5, true, 1, ORVisualizationTypeSecondarySignalLevel, -96, -20, 76},
        {150, 6, 6, false, 1, ORVisualizationTypeSecondarySignalLevel, -90, -30, 17},
        {40, 3, 7, true, 2, ORVisualizationTypeSecondarySignalLevel, -90, -30, 60},
        {80, 3, 8, false, 1, 1, -100, -80, 20},
        {250, 5, 9, true, 1, ORVisualizationTypeSignalLevel, -90, -30, 60},
        // One outline per network at a threshold, from one table per path.
        {120, 5, 10, false, 2, ORVisualizationTypeAPsCount, -90, -30, 60},
        {150, 6, 11, true, 1, ORVisualizationTypeAPsCount, -90, -30, 60},
        {120, 5, 12, true, 1, ORVisualizationTypeBandCoverage, -90, -30, 60},
        {120, 5, 13, false, 2, ORVisualizationTypeTroubleSignalLevel, -90, -30, 60},
        {150, 6, 14, true, 1, ORVisualizationTypeTroubleSecondarySignalLevel, -90, -30, 60},
        {150, 6, 15, false, 1, ORVisualizationTypeTroubleSNR, -90, -30, 60},
    };
    for (const Case& c : cases) {
        std::ostringstream name;
        name << c.points << " points, " << c.networks << " networks, seed " << c.seed << ", kind " << c.kind
             << (c.wholeDecibels ? ", whole decibels" : "");
        SCOPED_TRACE(name.str());
        PatchySurvey survey(c.points, c.networks, c.seed, c.wholeDecibels, c.paths);
        const auto p = plainParameters(c.kind, survey.bssids, c.minValue, c.maxValue, c.steps);
        std::atomic<bool> cancelled {false};
        const auto queried = ORHeatMapSurveyBuild::buildWithLevelQueries(*survey.snapshot, p, cancelled, {});
        const auto plain = ORHeatMapSurveyBuild::build(*survey.snapshot, p, cancelled, {});
        ASSERT_TRUE(queried);
        ASSERT_TRUE(plain);
        EXPECT_TRUE(plainSameResult(*queried, *plain));
        size_t outlines = 0;
        for (const auto& dictionary : *plain)
            for (const auto& entry : dictionary)
                outlines += size_t(entry.second.size());
        EXPECT_GT(outlines, 0u);
    }
}

// The pieces of one line: zero-length pieces and pairs that run both ways between the same ends
// (to within the point tolerance) go, a piece repeated in the same direction stays; chains are
// closed where the pieces come back to their start and open where they do not.
TEST(HeatMapPlainOutlines, PiecesChainAfterOppositePairsAndPointsGo)
{
    using End = BriskenSnapshotTriangulation::LevelEnd;
    auto segment = [](QPointF a, QPointF b) {
        return BriskenSnapshotTriangulation::LevelSegment {End {a, false, -60}, End {b, false, -60}};
    };
    const QPointF a(0, 0), b(1, 0), c(1, 1), d(0, 1), e(5, 5), f(6, 5);
    const QPointF bNearly(1 + 4e-8, -3e-8);
    ORHeatMapPlainOutlines::Segments segments {
        segment(a, b), segment(c, c), segment(b, c), segment(e, f), segment(c, d),
        segment(bNearly, a), // cancels a -> b
        segment(d, a), segment(a, b),
    };
    const auto pieces = ORHeatMapPlainOutlines::withoutCounterPieces(segments);
    ASSERT_EQ(pieces.size(), 5u);
    EXPECT_EQ(pieces[0].first, b);
    EXPECT_EQ(pieces[1].first, e);
    EXPECT_EQ(pieces[4].first, a); // the repeated a -> b stays

    const auto chains = ORHeatMapPlainOutlines::chains(pieces);
    ASSERT_EQ(chains.size(), 2u);
    EXPECT_TRUE(chains[0]->isClosed());
    ASSERT_EQ(chains[0]->pointsCount(), 4);
    EXPECT_EQ(chains[0]->startPoint()->point(), b);
    EXPECT_EQ(chains[0]->endPoint()->point(), a);
    EXPECT_FALSE(chains[1]->isClosed());
    EXPECT_EQ(chains[1]->pointsCount(), 2);

    // The same pieces as segment objects give the same chains.
    WSVectorArray vectors;
    for (const auto& piece : segments)
        vectors.push_back(std::make_shared<WSVector>(WSPoint::pointWithXY(piece.start.at.x(), piece.start.at.y()),
                                                     WSPoint::pointWithXY(piece.end.at.x(), piece.end.at.y())));
    const auto objectChains =
        WSPath::pathsArrayFromVectorsArray(BriskenSurveyZoneSnapshot::removeCounterVectorsFromArray(vectors));
    ASSERT_EQ(objectChains.size(), chains.size());
    for (size_t i = 0; i < chains.size(); ++i)
        EXPECT_TRUE(objectChains[i]->isEqual(*chains[i])) << i;

    const QPointF nan(std::nan(""), 0);
    EXPECT_TRUE(ORHeatMapPlainOutlines::chains({{nan, a}}).empty());
    EXPECT_FALSE(ORHeatMapPlainOutlines::outline({}, BriskenSurveyZoneSnapshot::OutlineFrame {}));
}

namespace {

using PlainLevelEnd = BriskenSnapshotTriangulation::LevelEnd;

BriskenSnapshotTriangulation::LevelSegment plainPiece(QPointF a, QPointF b)
{
    return {PlainLevelEnd {a, false, -60}, PlainLevelEnd {b, false, -60}};
}

// The pieces of a closed polygon through `corners` in their order.
void addPlainLoop(ORHeatMapPlainOutlines::Segments& segments, const std::vector<QPointF>& corners)
{
    for (size_t i = 0; i < corners.size(); ++i)
        segments.push_back(plainPiece(corners[i], corners[(i + 1) % corners.size()]));
}

std::vector<QPointF> plainSquare(double x0, double y0, double side, bool clockwise)
{
    std::vector<QPointF> corners {{x0, y0}, {x0 + side, y0}, {x0 + side, y0 + side}, {x0, y0 + side}};
    if (clockwise)
        std::reverse(corners.begin(), corners.end());
    return corners;
}

} // namespace

// The outline made from numbered places is the outline made by looking ends up by position, for
// lines that take every branch: holes inside an outline, beside it within the half-unit edge and
// clear of it (the border then joins the outline), lines walked round the border, pieces twice
// over and in opposite pairs, ends spread along a row of nearly equal points (no clean places),
// ends just either side of a grid cell's edge, loops too small for Qt to draw, and many random
// lines of pieces whose shared ends differ by rounding.
TEST(HeatMapPlainOutlines, NumberedPlacesGiveTheOutlinesOfThePositionalRoute)
{
    const BriskenSurveyZoneSnapshot::OutlineFrame frame {QRectF(0, 0, 20, 20), 10.0};
    struct Case {
        const char* name;
        ORHeatMapPlainOutlines::Segments segments;
    };
    std::vector<Case> cases;
    {
        Case c {"hole inside an outline", {}};
        addPlainLoop(c.segments, plainSquare(2, 2, 8, false));
        addPlainLoop(c.segments, plainSquare(4, 4, 2, true));
        cases.push_back(c);
    }
    {
        Case c {"hole in no outline", {}};
        addPlainLoop(c.segments, plainSquare(12, 12, 2, true));
        addPlainLoop(c.segments, plainSquare(2, 2, 4, false));
        cases.push_back(c);
    }
    for (double out : {0.3, 0.49, 0.51, 0.7}) {
        Case c {"hole sticking out of its outline", {}};
        addPlainLoop(c.segments, plainSquare(2, 2, 8, false));
        addPlainLoop(c.segments, plainSquare(9, 4, 1 + out, true));
        cases.push_back(c);
    }
    {
        Case c {"line walked round the border", {}};
        const std::vector<QPointF> line {{0, 5}, {4, 6}, {9, 9}, {14, 10}, {20, 12}};
        for (size_t i = 0; i + 1 < line.size(); ++i)
            c.segments.push_back(plainPiece(line[i], line[i + 1]));
        const std::vector<QPointF> back {{20, 3}, {10, 2}, {5, 0}};
        for (size_t i = 0; i + 1 < back.size(); ++i)
            c.segments.push_back(plainPiece(back[i], back[i + 1]));
        addPlainLoop(c.segments, plainSquare(12, 14, 2, true));
        cases.push_back(c);
    }
    {
        Case c {"pieces twice over and in opposite pairs", {}};
        addPlainLoop(c.segments, plainSquare(2, 2, 3, false));
        c.segments.push_back(plainPiece({2, 2}, {5, 2}));
        c.segments.push_back(plainPiece({5, 5}, {8, 5}));
        c.segments.push_back(plainPiece({8, 5 + 3e-8}, {5, 5}));
        c.segments.push_back(plainPiece({7, 7}, {7, 7}));
        cases.push_back(c);
    }
    {
        Case c {"a row of nearly equal points", {}};
        const QPointF a(3, 3), b(3 + 0.6e-7, 3), d(3 + 1.2e-7, 3);
        c.segments.push_back(plainPiece({1, 1}, a));
        c.segments.push_back(plainPiece(b, {5, 1}));
        c.segments.push_back(plainPiece({5, 1}, d));
        c.segments.push_back(plainPiece(d, {1, 1}));
        cases.push_back(c);
    }
    {
        Case c {"ends either side of a cell's edge", {}};
        const double edge = 1024.0 / 8192.0 * 20;
        const QPointF a(edge - 3e-8, 4), aCopy(edge + 3e-8, 4 + 2e-8);
        c.segments.push_back(plainPiece({1, 1}, a));
        c.segments.push_back(plainPiece(aCopy, {6, 1}));
        c.segments.push_back(plainPiece({6, 1}, {1, 1}));
        cases.push_back(c);
    }
    {
        // Far out, points 1.2e-7 apart are separate ends but one point to Qt, which drops a
        // point of the first loop and draws nothing of the last.
        Case c {"loops smaller than Qt draws", {}};
        const double far = 150000;
        addPlainLoop(c.segments, {{far + 1, far}, {far + 1 + 1.2e-7, far}, {far + 3, far + 2}});
        addPlainLoop(c.segments, {{far, far}, {far + 1.2e-7, far}, {far, far + 1.2e-7}});
        cases.push_back(c);
    }
    std::mt19937 random(21);
    std::uniform_int_distribution<int> node(0, 14);
    std::uniform_real_distribution<double> rounding(-2e-12, 2e-12);
    for (int soup = 0; soup < 20; ++soup) {
        Case c {"random pieces", {}};
        const auto at = [&](int i, int j) { return QPointF(1 + i * 1.25 + rounding(random), 1 + j * 1.25 + rounding(random)); };
        for (int k = 0; k < 60; ++k) {
            const int i = node(random), j = node(random);
            const int di = std::uniform_int_distribution<int>(-1, 1)(random);
            const int dj = std::uniform_int_distribution<int>(-1, 1)(random);
            c.segments.push_back(plainPiece(at(i, j), at(std::clamp(i + di, 0, 14), std::clamp(j + dj, 0, 14))));
        }
        cases.push_back(c);
    }

    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const auto expected = ORHeatMapPlainOutlines::outlineByPosition(c.segments, frame);
        const auto made = ORHeatMapPlainOutlines::outline(c.segments, frame);
        ASSERT_EQ(expected.has_value(), made.has_value());
        if (expected) {
            EXPECT_TRUE(plainSamePath(*expected, *made));
        }
    }
    // The border joins an outline whose hole lies in no outline.
    const auto lone = ORHeatMapPlainOutlines::outline(cases[1].segments, frame);
    ASSERT_TRUE(lone);
    EXPECT_EQ(lone->elementAt(0).x, 0.0);
    EXPECT_GT(lone->elementCount(), 12);
}
