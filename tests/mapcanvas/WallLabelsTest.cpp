/*
 * Checks the texts, angles and positions of wall labels and the preview of pending joins, calling
 * BriskenWallEditor directly without any gestures. The text and angle functions are static and
 * need no zone; the other tests reset the settings and bind an editor to a 10 by 8 m zone first.
 * For previews the tests fill the editor's lists of walls to remove or split themselves, then
 * compare the returned copies with the list of source walls.
 */
#include "MapCanvasTestSupport.h"

using namespace mapcanvas_test;

TEST(WallLabels, SizeTextInCentimetresOrInchesWithTheLocalesSeparator)
{
    // Lengths come in metres and are shown with one decimal: 2.25 m is 225.0 cm or 88.58 inches,
    // shown as 88.6. The last row covers rounding near zero, where 0.049 cm becomes 0.0 and 0.15
    // cm becomes 0.2.
    struct Row {
        double length, width;
        bool metric;
        QLocale locale;
        const char* text;
    } rows[] = {
        {2.25, 0.3, true, QLocale::c(), "225.0x30.0"},
        {2.25, 0.3, true, QLocale(QLocale::German, QLocale::Germany), "225,0x30,0"},
        {2.25, 0.3, false, QLocale::c(), "88.6x11.8"},
        {0.00049, 0.0015, true, QLocale::c(), "0.0x0.2"},
    };
    for (const auto& row : rows)
        EXPECT_EQ(BriskenWallEditor::sizeLabelText(row.length, row.width, row.metric, row.locale), QString::fromUtf8(row.text));
}

TEST(WallLabels, RulerDistanceText)
{
    EXPECT_EQ(BriskenWallEditor::distanceLabelText(2.25, true, QLocale::c()), QStringLiteral("225.0"));
    EXPECT_EQ(BriskenWallEditor::distanceLabelText(2.25, true, QLocale(QLocale::French, QLocale::France)), QStringLiteral("225,0"));
    EXPECT_EQ(BriskenWallEditor::distanceLabelText(1.0, false, QLocale::c()), QStringLiteral("39.4"));
}

TEST(WallLabels, AnglesTurnToReadUpright)
{
    // Angles too steep to read are turned by half a circle. The limit lies a little below a right
    // angle: 1.5 stays, while 1.55 is already turned, although a right angle is about 1.571.
    struct Row {
        double angle, readable;
    } rows[] = {{M_PI / 2, -M_PI / 2}, {1.55, 1.55 - M_PI}, {1.5, 1.5}, {-2.0, -2.0 + M_PI}, {0.3, 0.3}, {M_PI, 0}};
    for (const auto& row : rows)
        EXPECT_NEAR(BriskenWallEditor::readableAngle(row.angle), row.readable, 1e-12) << row.angle;
}

TEST(WallLabels, TheSelectedWallsLabel)
{
    freshSettings();
    auto wall = makeWall(point(2, 4), point(4.25, 4), 0.3);
    auto zone = makeZone(10, 8, {wall});
    BriskenWallEditor editor;
    bindEditor(editor, zone);
    // Without an edited wall there is no label at all.
    EXPECT_FALSE(editor.sizeLabel(true));
    editor.setCurrentEditedWall(wall);
    const auto label = editor.sizeLabel(true, QLocale::c());
    ASSERT_TRUE(label);
    EXPECT_EQ(label->text, QStringLiteral("225.0x30.0"));
    // The anchor is the middle of the wall: (2 + 4.25) / 2 = 3.125.
    EXPECT_TRUE(wall_test::near(label->anchor, {3.125, 4}));
}

TEST(WallLabels, NearAnEdgeOnlyTheCoordinateAcrossItMovesToTheOtherSide)
{
    freshSettings();
    auto zone = makeZone(10, 8);
    BriskenWallEditor editor;
    bindEditor(editor, zone);
    const QSizeF labelSize(60, 18);
    // Half the label height plus a gap of 8 makes 17 view points, or 0.17 m at 100 points per
    // metre. Added to the 0.15 passed in, the label centre lies 0.32 m from the anchor.
    const double d = (9 + 8) / 100.0, o = 0.15 + d;
    // A diagonal wall close to the bottom edge: y flips to the far side of the wall, x stays.
    const double a = M_PI / 4;
    // The first choice would put the centre at y = 7.85 + 0.226 = 8.076, below the edge at 8.
    // Flipping y alone gives 7.624, while x remains 4.774.
    const QPointF anchor(5, 7.85);
    const QPointF centre = editor.labelCentre(anchor, a, 0.15, labelSize);
    EXPECT_NEAR(centre.x(), anchor.x() - std::sin(a) * o, 1e-9);
    EXPECT_NEAR(centre.y(), anchor.y() - std::cos(a) * o, 1e-9);
    // Far from the edges the first choice holds.
    const QPointF inside = editor.labelCentre({5, 4}, 0, 0.15, labelSize);
    EXPECT_TRUE(wall_test::near(inside, {5, 4 + o}));
    // Along the left edge the label lies on the inner side and inside the zone.
    const QPointF left = editor.labelCentre({0.05, 4}, -M_PI / 2, 0.1, labelSize);
    EXPECT_GT(left.x(), 0.05);
}

TEST(WallPreview, AWallTheEditSwallowsIsLeftOutAndTheDraggedWallStays)
{
    freshSettings();
    auto w = makeWall(point(2, 2), point(6, 2), 0.2);
    // Built on the same two point objects as w, so it lies exactly under it and is the wall that
    // the edit swallows.
    auto under = makeWall(w->start(), w->end(), 0.2);
    auto other = makeWall(point(2, 5), point(6, 5), 0.2);
    auto zone = makeZone(10, 8, {under, w, other});
    BriskenWallEditor editor;
    bindEditor(editor, zone);
    editor.setCurrentEditedWall(w);
    editor.wallsToRemove = editor.wallsToRemoveForWall(w);
    QList<BriskenWallPtr> sources;
    const auto preview = editor.previewWallsForProposedJoins(&sources);
    ASSERT_EQ(preview.size(), 2);
    // Sources run parallel to the preview: entry i names the zone wall that copy i came from.
    EXPECT_EQ(sources, (QList<BriskenWallPtr> {w, other}));
    // Copies: the model is untouched.
    EXPECT_NE(preview[0], w);
    EXPECT_EQ(zone->walls()->size(), 3);
}

TEST(WallPreview, ASplitPointCloserThanFiveCentimetresToAnEndDoesNotCut)
{
    freshSettings();
    struct Row {
        double endX;
        int pieces;
    } rows[] = {{6.96, 1}, {6.9, 2}};
    for (const auto& row : rows) {
        auto longWall = makeWall(point(1, 2), point(7, 2), 0.2);
        auto edited = makeWall(point(row.endX, 4), point(row.endX, 2), 0.2);
        auto zone = makeZone(10, 8, {longWall, edited});
        BriskenWallEditor editor;
        bindEditor(editor, zone);
        editor.setCurrentEditedWall(edited);
        editor.wallsToSplit = {longWall};
        editor.pointsToSplit = {edited->end()};
        QList<BriskenWallPtr> sources;
        const auto preview = editor.previewWallsForProposedJoins(&sources);
        // A wall cut in two appears twice among the sources, once per piece. The edited wall adds
        // one more entry to the preview.
        EXPECT_EQ(sources.count(longWall), row.pieces) << row.endX;
        EXPECT_EQ(preview.size(), row.pieces + 1);
    }
}

TEST(WallPreview, NothingPendingMeansNoPreview)
{
    freshSettings();
    auto w = makeWall(point(2, 2), point(6, 2), 0.2);
    auto zone = makeZone(10, 8, {w});
    BriskenWallEditor editor;
    bindEditor(editor, zone);
    editor.setCurrentEditedWall(w);
    // An empty result means there is nothing to preview, not that the zone has no walls. The list
    // of sources is optional and may be null.
    EXPECT_TRUE(editor.previewWallsForProposedJoins(nullptr).isEmpty());
}
