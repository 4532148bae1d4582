#include "HeatMapTestSupport.h"

#include "ORHeatMapPlainOutlines.h"
#include "ORHeatMapSurveyBuild.h"

#include <gtest/gtest.h>

#include <QPainterPath>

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
// that take the strongest network, the second strongest, and another value than the signal.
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
