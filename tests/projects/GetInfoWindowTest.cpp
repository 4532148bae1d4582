/*
 * Tests the Get Info window on records held in memory: the rows of its outline, selection, window
 * size, unit conversions and the editing of names, heights and slabs. Edits are typed or clicked
 * as a user would make them; the window passes them to a RecordingDelegate, stores the outcome in
 * the record and refreshes its fields. Tests then compare the record, the shown text and the
 * delegate's counters. A delegate has to be set before showWindow() when its answers affect what
 * is first shown, and the window has to be active before typing.
 */
#include "GetInfoTestSupport.h"

#include <QComboBox>
#include <QAbstractItemView>
#include <QLabel>

using namespace getinfo_test;

namespace {

// Records what the window asks and answers from what the test set.
class RecordingDelegate : public BriskenGetInfoWindowDelegate {
public:
    BriskenGetInfoNumberAnswer validatedZoneHeight(Controller&, double value, const BriskenSurveyZoneInfoPtr&) override
    {
        heightsAsked.append(value);
        return heightAnswer;
    }
    std::optional<QString> validatedZoneName(Controller&, const QString& text, const BriskenSurveyZoneInfoPtr& zone) override
    {
        // A blank name is answered with the current one, which is how this delegate turns a rename
        // down.
        return text.trimmed().isEmpty() ? zone->name() : text.trimmed();
    }
    std::optional<QList<ORWallMaterialPtr>> floorOverlapMaterials(Controller&) override
    {
        // With no materials set, the question goes unanswered, and the slab view then shows plain
        // text in place of a menu.
        if (materials.isEmpty())
            return std::nullopt;
        return materials;
    }
    std::optional<ORWallMaterialPtr> validatedFloorOverlapMaterialWithId(Controller&, quint64 id, const BriskenFloorOverlapPtr&,
                                                                         const BriskenSurveyZoneInfoPtr&) override
    {
        materialsAsked.append(id);
        for (const auto& m : materials)
            if (m->materialId() == id)
                return m;
        // A filled optional holding a null pointer, which says "refused" and not "no answer".
        return ORWallMaterialPtr();
    }
    std::optional<bool> didChangeProject(Controller&, const BriskenSurveyProjectInfoPtr&) override
    {
        ++changes;
        return true;
    }
    std::optional<QString> formattedDate(Controller&, const QDateTime&) override { return dateText; }

    BriskenGetInfoNumberAnswer heightAnswer;
    QList<double> heightsAsked;
    QList<quint64> materialsAsked;
    QList<ORWallMaterialPtr> materials;
    int changes = 0;
    std::optional<QString> dateText;
};

// Levels are listed from the ground up, so "Ground" is Level 1 and "First" is Level 2, while the
// outline shows the highest first. The nameless slab tests the fallback text "Floor Overlap", and
// the yard's slab tests that a free zone gets no slab row.
BriskenSurveyProjectInfoPtr planningWithTwoLevels()
{
    auto ground = zone(QStringLiteral("Ground"), {snapshot(QStringLiteral("Plan A"), 4)}, slab(QString()));
    auto first = zone(QStringLiteral("First"), {snapshot(QStringLiteral("Plan B"), 2)}, slab(QStringLiteral("Concrete deck")));
    auto yard = zone(QStringLiteral("Yard"), {}, slab(QStringLiteral("Never shown")));
    return project(QStringLiteral("Campus"), 1, {building(QStringLiteral("Main"), {ground, first})}, {yard});
}

// The records come from a function, so each test builds its own when it runs. The name becomes
// part of the test's name and should hold only letters and digits.
struct TreeCase {
    const char* name;
    std::function<BriskenSurveyProjectInfoPtr()> make;
    QStringList rows;
};

class GetInfoTree : public ::testing::TestWithParam<TreeCase> {};

TEST_P(GetInfoTree, ShowsTheProjectAsTheUserExpects)
{
    BriskenGetInfoWindowController window(GetParam().make(), {}, true, true);
    window.showWindow();
    EXPECT_EQ(outlineRows(window), GetParam().rows);
}

// The digit before each colon is the node type: 0 project, 1 building or the "Other zones"
// heading, 2 level, 3 zone, 4 snapshot, 5 slab. The heading appears only beside buildings; without
// them, free zones stand at the top level.
INSTANTIATE_TEST_SUITE_P(
    Projects, GetInfoTree,
    ::testing::Values(
        TreeCase{"SurveyWithThreeFreeZones",
                 [] {
                     // Covers the fallback "Zone" for an empty name and shows that a survey's slab
                     // gets no row.
                     return project(QStringLiteral("Walkabout"), 0, {},
                                    {zone(QStringLiteral("Hall"), {snapshot(QStringLiteral("Morning"), 12)}, slab(QStringLiteral("x"))),
                                     zone(QStringLiteral("Lab")), zone(QString())});
                 },
                 {"0:Walkabout", "3:Hall", "  4:Morning", "3:Lab", "3:Zone"}},
        TreeCase{"PlanningWithTwoLevelsAndAFreeZone", planningWithTwoLevels,
                 {"0:Campus", "1:Main", "  2:Level 2", "    3:First", "      4:Plan B", "    5:Concrete deck", "  2:Level 1",
                  "    3:Ground", "      4:Plan A", "    5:Floor Overlap", "1:Other zones", "  3:Yard"}},
        TreeCase{"PlanningWithoutBuildings",
                 [] { return project(QString(), 1, {}, {zone(QStringLiteral("Roof"), {}, slab(QStringLiteral("s")))}); },
                 {"0:Project", "3:Roof"}}),
    [](const auto& info) { return std::string(info.param.name); });

TEST(GetInfoTreeRows, GroupsAndLevelsGiveTheCardsTheirEdges)
{
    BriskenGetInfoWindowController window(planningWithTwoLevels(), {}, true, true);
    window.showWindow();
    const auto& rows = window.visibleRows();
    auto group = [&](int row) {
        const auto g = getInfoRowGroup(rows, row);
        // Writes the flags as digits: top, middle and bottom of the outer card, then a slash, then
        // the same three for the level card inside it. "010/001" is a row inside the building's
        // card that ends a level.
        return QString::fromLatin1("%1%2%3/%4%5%6")
            .arg(g.isTop).arg(g.isMiddle).arg(g.isBottom).arg(g.isLevelTop).arg(g.isLevelMiddle).arg(g.isLevelBottom);
    };
    EXPECT_EQ(group(0), QStringLiteral("101/000")); // the project alone
    EXPECT_EQ(group(1), QStringLiteral("100/000")); // the building opens its card
    EXPECT_EQ(group(2), QStringLiteral("010/100")); // Level 2 opens a level card
    EXPECT_EQ(group(5), QStringLiteral("010/001")); // its slab closes it
    EXPECT_EQ(group(9), QStringLiteral("001/001")); // the last slab closes both
    EXPECT_EQ(group(11), QStringLiteral("001/000"));
    // A row outside the list belongs to no card and is not an error.
    EXPECT_EQ(group(-1), QStringLiteral("000/000"));
    // Row 9 is the slab of Level 1, where the level card and the building card end together.
    EXPECT_EQ(getInfoRowGroup(rows, 9).extraHeight(), 16);
}

TEST(GetInfoSelection, LevelRowSelectsItsZoneAndEqualRecordSelectsProject)
{
    auto info = planningWithTwoLevels();
    // Index 1 is the upper level, "First". The window receives this very record, which is what
    // lets it find the row to select.
    const auto first = info->buildingsInfo()->front()->zonesInfo()->at(1);
    BriskenGetInfoWindowController window(info, first, true, true);
    window.showWindow();
    ASSERT_TRUE(window.selectedNode());
    EXPECT_EQ(window.selectedNode()->displayName, QStringLiteral("First"));
    EXPECT_NE(dynamic_cast<BriskenZoneDetailView*>(window.currentDetailView()), nullptr);

    // A click on "Level 1" lands on its zone.
    QTreeWidgetItem* level = window.outline()->topLevelItem(1)->child(1);
    ASSERT_EQ(level->text(0), QStringLiteral("Level 1"));
    const QRect rect = window.outline()->visualItemRect(level);
    QTest::mouseClick(window.outline()->viewport(), Qt::LeftButton, {}, rect.center());
    EXPECT_EQ(window.selectedNode()->displayName, QStringLiteral("Ground"));

    // A zone without snapshots shows no disclosure.
    auto yardItem = window.outline()->topLevelItem(2)->child(0);
    EXPECT_EQ(yardItem->childCount(), 0);

    // A separate record that only shares the name. It is not matched to the row of "First", so the
    // selection falls back to the project.
    auto copy = std::make_shared<BriskenSurveyZoneInfo>();
    copy->setName(first->name());
    BriskenGetInfoWindowController other(info, copy, true, true);
    other.showWindow();
    EXPECT_EQ(other.selectedNode()->nodeType, BriskenGetInfoTreeNode::Project);
    EXPECT_NE(dynamic_cast<BriskenProjectDetailView*>(other.currentDetailView()), nullptr);
}

TEST(GetInfoSelection, NothingMovesWhileACommitIsValidated)
{
    BriskenGetInfoWindowController window(planningWithTwoLevels(), {}, true, true);
    window.showWindow();
    // While this flag is set, a click on another row must not move the selection away from the
    // item being committed.
    window.setValidating(true);
    const QRect rect = window.outline()->visualItemRect(window.outline()->topLevelItem(1));
    QTest::mouseClick(window.outline()->viewport(), Qt::LeftButton, {}, rect.center());
    EXPECT_EQ(window.selectedNode()->nodeType, BriskenGetInfoTreeNode::Project);
    window.setValidating(false);
    // The same click at the same spot now works, so it was the flag that held the selection and
    // not a missed row.
    QTest::mouseClick(window.outline()->viewport(), Qt::LeftButton, {}, rect.center());
    EXPECT_EQ(window.selectedNode()->displayName, QStringLiteral("Main"));
}

TEST(GetInfoWindowSize, ATallDetailViewGrowsTheWindow)
{
    RecordingDelegate delegate;
    auto info = planningWithTwoLevels();
    {
        BriskenGetInfoWindowController window(info, {}, true, true);
        window.setDelegate(&delegate);
        window.showWindow();
        // With no dates to show, the details fit and the window keeps its normal height.
        EXPECT_EQ(window.height(), 572);
    }
    // Dates the delegate writes over many lines make the project view taller than the pane.
    info->setProjectDate(QDateTime(QDate(2025, 2, 3), QTime(4, 5), Qt::UTC));
    info->setProjectModifiedDate(info->projectDate());
    // Ten lines for each of the two dates. The text has to be set before showWindow(), because the
    // height is worked out from the rows as they are shown.
    delegate.dateText = QStringLiteral("a\nb\nc\nd\ne\nf\ng\nh\ni\nj");
    BriskenGetInfoWindowController window(info, {}, true, true);
    window.setDelegate(&delegate);
    window.showWindow();
    EXPECT_GT(window.height(), 572);
    // The window takes the height of its tallest detail view plus 32.
    EXPECT_EQ(window.height(), window.maximumDetailHeight() + 32);
}

// --- plain functions -----------------------------------------------------------------------

TEST(GetInfoUnits, DurationsDatesAndMapSizes)
{
    const QDateTime start(QDate(2025, 5, 1), QTime(9, 0), Qt::UTC);
    const struct {
        qint64 ms;
        const char* text;
    } durations[] = {{59'000, "00:00:59"}, {3'725'900, "01:02:05"}, {360'000'000, "100:00:00"}, {0, "00:00:00"}};
    for (const auto& d : durations)
        EXPECT_EQ(BriskenGetInfoUnits::durationText(start, start.addMSecs(d.ms)), QString::fromUtf8(d.text)) << d.ms;
    // A missing date gives a dash, both for a duration without an end and for a date by itself.
    EXPECT_EQ(BriskenGetInfoUnits::durationText(start, {}), QStringLiteral("—"));
    EXPECT_EQ(BriskenGetInfoUnits::dateText({}), QStringLiteral("—"));

    EXPECT_EQ(BriskenGetInfoUnits::mapSizeText({2000, 1000}, 0.5, true), QStringLiteral("40.0 × 20.0 m"));
    EXPECT_EQ(BriskenGetInfoUnits::mapSizeText({2000, 1000}, 0.5, false), QStringLiteral("131.2 × 65.6 ft"));
    // Without a scale or a size there is nothing to compute, and the text is empty rather than a
    // dash.
    EXPECT_TRUE(BriskenGetInfoUnits::mapSizeText({2000, 1000}, 0, true).isEmpty());
    EXPECT_TRUE(BriskenGetInfoUnits::mapSizeText({}, 0.5, true).isEmpty());
}

TEST(GetInfoUnits, ConversionsAndLimits)
{
    using namespace BriskenGetInfoUnits;
    // 8.2 ft × 0.3048 = 2.49936 m.
    EXPECT_NEAR(lengthFromShown(8.2, false), 2.49936, 0.000005);
    // The metric figure is eight times the stored one, so 2.0 shows as 16 and a typed 20 is stored
    // as 2.5. The other unit shows 16 × 0.0254 = 0.4064, rounded to 0.41.
    EXPECT_DOUBLE_EQ(absorptionToShown(2.0, true), 16.0);
    EXPECT_EQ(numberText(absorptionToShown(2.0, false)), QStringLiteral("0.41"));
    EXPECT_DOUBLE_EQ(absorptionFromShown(20, true), 2.5);
    EXPECT_DOUBLE_EQ(reflectionFromPercent(45), 0.45);
    // Each input goes through all four limits: height 1 to 1000, thickness 0.1 to 3, absorption 0
    // to 15, reflection 0 to 1. Only reflection is rounded as well, to three places, which is why
    // 0.12345 gives 0.123 in the last column and stays whole under thickness and absorption.
    const struct {
        double in, height, thickness, absorption, reflection;
    } limits[] = {{0.5, 1, 0.5, 0.5, 0.5},   {5000, 1000, 3, 15, 1},        {0.05, 1, 0.1, 0.05, 0.05},
                  {2.5, 2.5, 2.5, 2.5, 1},    {0.12345, 1, 0.12345, 0.12345, 0.123}, {-1, 1, 0.1, 0, 0}};
    for (const auto& l : limits) {
        EXPECT_DOUBLE_EQ(clampedLevelHeight(l.in), l.height) << l.in;
        EXPECT_DOUBLE_EQ(clampedSlabThickness(l.in), l.thickness) << l.in;
        EXPECT_DOUBLE_EQ(validatedAbsorbtion(l.in), l.absorption) << l.in;
        EXPECT_DOUBLE_EQ(validatedReflection(l.in), l.reflection) << l.in;
    }
    EXPECT_EQ(numberText(3), QStringLiteral("3"));
    EXPECT_EQ(numberText(2.5), QStringLiteral("2.5"));
    // Two decimals at most, with trailing zeros dropped: 2.49936 rounds to 2.50 and reads "2.5".
    EXPECT_EQ(numberText(2.49936), QStringLiteral("2.5"));
    // An empty field is no number at all, not zero, so clearing a field cannot store 0.
    EXPECT_FALSE(parseNumber(QString()).has_value());
}

// --- detail views --------------------------------------------------------------------------

TEST(GetInfoDetails, RowsFollowTheKindOfProject)
{
    for (int type : {0, 1}) {
        auto info = type == 1 ? planningWithTwoLevels() : project(QStringLiteral("Walk"), 0, {}, {zone(QStringLiteral("Hall"))});
        BriskenGetInfoWindowController window(info, {}, true, true);
        window.showWindow();
        const QStringList labels = window.currentDetailView()->rowLabels();
        EXPECT_EQ(labels.contains(QStringLiteral("APs:")), type == 1);
        EXPECT_EQ(labels.contains(QStringLiteral("Sampling points:")), type == 0);
        EXPECT_EQ(labels.contains(QStringLiteral("Buildings:")), type == 1);
        EXPECT_FALSE(labels.contains(QStringLiteral("Size:")));
        EXPECT_EQ(labels.front(), QStringLiteral("Project name:"));
    }
}

TEST(GetInfoDetails, SnapshotRowsShowOnlyTheDatesItHas)
{
    // Only the start is set. A duration needs both ends, so its row is missing along with
    // "Finished:", and a planning project leaves out the start as well.
    auto walk = snapshot(QStringLiteral("Walk"), 3);
    walk->setStartDate(QDateTime(QDate(2025, 1, 1), QTime(10, 0), Qt::UTC));
    for (int type : {0, 1}) {
        auto info = project(QStringLiteral("P"), type, {}, {zone(QStringLiteral("Hall"), {walk})});
        BriskenGetInfoWindowController window(info, walk, true, true);
        window.showWindow();
        const QStringList labels = window.currentDetailView()->rowLabels();
        EXPECT_EQ(labels.contains(QStringLiteral("Started:")), type == 0);
        EXPECT_FALSE(labels.contains(QStringLiteral("Finished:")));
        EXPECT_FALSE(labels.contains(QStringLiteral("Survey duration:")));
    }
}

TEST(GetInfoDetails, HeightCommitsInTheShownUnit)
{
    RecordingDelegate delegate;
    auto hall = zone(QStringLiteral("Hall"), {}, nullptr, 3.0);
    auto info = project(QStringLiteral("P"), 1, {}, {hall});
    // The third argument selects metric units; false makes the view show and read feet, while the
    // record stays in metres.
    BriskenGetInfoWindowController window(info, hall, false, true);
    window.setDelegate(&delegate);
    window.showWindow();
    QApplication::setActiveWindow(&window);
    auto* view = dynamic_cast<BriskenZoneDetailView*>(window.currentDetailView());
    ASSERT_NE(view, nullptr);
    EXPECT_EQ(view->rowLabels().at(1), QStringLiteral("Height, ft:"));

    typeAndCommit(view->heightField(), QStringLiteral("8.2"));
    ASSERT_EQ(delegate.heightsAsked.size(), 1);
    EXPECT_NEAR(delegate.heightsAsked[0], 2.49936, 0.000005);
    EXPECT_NEAR(hall->height(), 2.49936, 0.000005); // not answered: stored as typed

    // 8.2019 ft is about 2.49994 m, some 0.6 mm from the stored height. That counts as no edit, so
    // the delegate is not asked again.
    typeAndCommit(view->heightField(), QStringLiteral("8.2019")); // within a millimetre
    EXPECT_EQ(delegate.heightsAsked.size(), 1);

    // The delegate now overrules the typed value: 1 ft would be 0.3048 m, but 1.0 m is stored, and
    // the field is rewritten as 3.28 ft.
    delegate.heightAnswer = std::optional<double>(1.0);
    typeAndCommit(view->heightField(), QStringLiteral("1"));
    EXPECT_DOUBLE_EQ(hall->height(), 1.0);
    EXPECT_EQ(view->heightField()->text(), QStringLiteral("3.28"));

    // An empty field does not parse, so the delegate is not asked and the field goes back to the
    // stored height.
    typeAndCommit(view->heightField(), QString());
    EXPECT_EQ(delegate.heightsAsked.size(), 2);
    EXPECT_EQ(view->heightField()->text(), QStringLiteral("3.28"));
}

TEST(GetInfoDetails, ARenameReachesTheRowAndARefusalKeepsTheOldName)
{
    RecordingDelegate delegate;
    auto hall = zone(QStringLiteral("Hall"));
    BriskenGetInfoWindowController window(project(QStringLiteral("P"), 0, {}, {hall}), hall, true, true);
    window.setDelegate(&delegate);
    window.showWindow();
    QApplication::setActiveWindow(&window);
    auto* view = window.currentDetailView();
    typeAndCommit(view->nameField(), QStringLiteral("Atrium"));
    EXPECT_EQ(hall->name(), QStringLiteral("Atrium"));
    // The survey has no buildings, so the free zone is the top-level item right after the project.
    EXPECT_EQ(window.outline()->topLevelItem(1)->text(0), QStringLiteral("Atrium"));
    typeAndCommit(view->nameField(), QStringLiteral("   "));
    EXPECT_EQ(view->nameField()->text(), QStringLiteral("Atrium"));
    // Both commits are reported, even the second, where the delegate handed back the name the zone
    // already had.
    EXPECT_EQ(delegate.changes, 2);
}

TEST(GetInfoDetails, ClosingTheWindowCommitsTheFieldBeingEdited)
{
    RecordingDelegate delegate;
    auto hall = zone(QStringLiteral("Hall"));
    BriskenGetInfoWindowController window(project(QStringLiteral("P"), 0, {}, {hall}), hall, true, true);
    window.setDelegate(&delegate);
    window.showWindow();
    QApplication::setActiveWindow(&window);
    auto* field = window.currentDetailView()->nameField();
    // Return is not pressed here, so the edit is still pending when the window closes, and closing
    // has to commit it.
    field->setFocus();
    field->selectAll();
    QTest::keyClicks(field, QStringLiteral("Stairs"));
    window.close();
    EXPECT_EQ(hall->name(), QStringLiteral("Stairs"));
}

// --- floor slab ----------------------------------------------------------------------------

class GetInfoSlab : public ::testing::Test {
protected:
    // The custom absorption and reflection are remembered beyond a single window, so they are
    // reset to keep one test's values out of the next.
    void SetUp() override { BriskenFloorOverlapDetailView::resetCustomParametersForTesting(); }

    // Builds a new deck and window on each call and selects the deck. The previous window is
    // destroyed, so a view returned by an earlier call must not be used afterwards. The result is
    // null if the selected view is not a slab view.
    BriskenFloorOverlapDetailView* open(bool metric)
    {
        deck = slab(QStringLiteral("Deck"), 2.0, 0.2);
        auto level = zone(QStringLiteral("Ground"), {}, deck);
        window = std::make_unique<BriskenGetInfoWindowController>(
            project(QStringLiteral("P"), 1, {building(QStringLiteral("Main"), {level})}, {}), deck, metric, true);
        window->setDelegate(&delegate);
        window->showWindow();
        QApplication::setActiveWindow(window.get());
        return dynamic_cast<BriskenFloorOverlapDetailView*>(window->currentDetailView());
    }
    void choose(BriskenFloorOverlapDetailView* view, const QString& title)
    {
        // Through the open menu, so that choosing the item already shown is a choice too.
        QComboBox* popup = view->materialPopup();
        popup->showPopup();
        QAbstractItemView* list = popup->view();
        const QModelIndex item = list->model()->index(popup->findText(title), 0);
        // The item must be scrolled into sight first, because the click goes to its place inside
        // the visible part of the list.
        list->scrollTo(item);
        QTest::mouseClick(list->viewport(), Qt::LeftButton, {}, list->visualRect(item).center());
        EXPECT_EQ(popup->currentText(), title);
    }

    // Declared before the window, so the window is destroyed first and its delegate is still alive
    // while it closes.
    RecordingDelegate delegate;
    BriskenFloorOverlapPtr deck;
    std::unique_ptr<BriskenGetInfoWindowController> window;
};

TEST_F(GetInfoSlab, ShowsAndStoresInTheShownUnits)
{
    auto* metric = open(true);
    ASSERT_NE(metric, nullptr);
    EXPECT_EQ(metric->absorptionField()->text(), QStringLiteral("16"));
    // No materials were given, so the view shows this text field instead of a menu.
    EXPECT_EQ(metric->materialText()->text(), QStringLiteral("—"));
    typeAndCommit(metric->reflectionField(), QStringLiteral("45"));
    EXPECT_DOUBLE_EQ(deck->reflection(), 0.45);
    typeAndCommit(metric->absorptionField(), QStringLiteral("20"));
    EXPECT_DOUBLE_EQ(deck->absorbtion(), 2.5);

    auto* feet = open(false);
    EXPECT_EQ(feet->absorptionField()->text(), QStringLiteral("0.41"));
    EXPECT_EQ(feet->rowLabels().at(3), QStringLiteral("Absorption, dB/in:"));
}

TEST_F(GetInfoSlab, MaterialsAndTheCustomPair)
{
    // Concrete has the same pair as the deck, 2.0 and 0.2, so the menu opens on it without any
    // choice being made.
    delegate.materials = {material(11, QStringLiteral("Concrete"), 2.0, 0.2), material(3, QStringLiteral("Wood"), 1.0, 0.1)};
    auto* view = open(true);
    ASSERT_NE(view->materialPopup(), nullptr);
    EXPECT_EQ(view->materialPopup()->currentText(), QStringLiteral("Concrete"));

    // The held material again: asked, but no change notice.
    choose(view, QStringLiteral("Wood"));
    const int afterWood = delegate.changes;
    EXPECT_DOUBLE_EQ(deck->absorbtion(), 1.0);
    choose(view, QStringLiteral("Concrete"));
    choose(view, QStringLiteral("Concrete"));
    // Wood to Concrete is one change; choosing Concrete again adds none, because the slab's values
    // stay as they are.
    EXPECT_EQ(delegate.changes, afterWood + 1);

    // The first Custom of the run gives the program's pair.
    choose(view, QStringLiteral("Custom"));
    EXPECT_DOUBLE_EQ(deck->absorbtion(), 4.0);
    EXPECT_DOUBLE_EQ(deck->reflection(), 0.31);
    // The fields show converted values: 4.0 × 8 = 32 for absorption and 0.31 as 31 percent.
    EXPECT_EQ(view->absorptionField()->text(), QStringLiteral("32"));
    EXPECT_EQ(view->reflectionField()->text(), QStringLiteral("31"));

    // Custom values typed, a material chosen, then Custom again brings them back.
    typeAndCommit(view->absorptionField(), QStringLiteral("40"));
    choose(view, QStringLiteral("Wood"));
    choose(view, QStringLiteral("Custom"));
    EXPECT_DOUBLE_EQ(deck->absorbtion(), 5.0);
    EXPECT_DOUBLE_EQ(deck->reflection(), 0.31);

    // The menu follows typing before any commit.
    view->absorptionField()->setFocus();
    view->absorptionField()->selectAll();
    QTest::keyClicks(view->absorptionField(), QStringLiteral("16"));
    EXPECT_EQ(view->materialPopup()->currentText(), QStringLiteral("Custom")); // 2.0 with 31 %
    EXPECT_DOUBLE_EQ(deck->absorbtion(), 5.0);
    view->reflectionField()->setFocus(); // leaving the field commits it
    EXPECT_DOUBLE_EQ(deck->absorbtion(), 2.0);
    // The record now holds 2.0 and 0.31. Typing 20 makes the fields match Concrete, so the menu
    // switches at once, while the stored reflection stays at 0.31 because the field is not
    // committed yet.
    view->reflectionField()->selectAll();
    QTest::keyClicks(view->reflectionField(), QStringLiteral("20"));
    EXPECT_EQ(view->materialPopup()->currentText(), QStringLiteral("Concrete"));
    EXPECT_DOUBLE_EQ(deck->reflection(), 0.31);
}

} // namespace
