/*
 * Drives the Get Info window of an open planning project and checks what its edits leave in the
 * project. The project is saved and read back first, so the tests work on loaded objects. The
 * fixture's open() installs an opener that builds the window on the stack, hands it to the test's
 * callback and lets it go when the callback returns. Edits travel from a typed field through the
 * window's delegate to the project, and the tests compare the stored value with the text the field
 * ends up showing.
 */
#include "../model/PlanningTestSupport.h"
#include "TestSupport.h"

#include "BriskenAlert.h"
#include "BriskenPredictiveSnapshot.h"
#include "BriskenSurveyBuilding.h"
#include "projects/BriskenGetInfoDetailViews.h"
#include "projects/BriskenGetInfoWindow.h"
#include "workspace/BriskenSurveyMainVisualizationView.h"
#include "workspace/BriskenWorkspaceGetInfo.h"

#include <QApplication>
#include <QDir>
#include <QLineEdit>
#include <QTest>

#include <gtest/gtest.h>

namespace {

// A planning project read back from its file: building Main with levels Ground and First, each
// with a slab and a plan, and a free zone Yard.
std::shared_ptr<BriskenPredictiveProjectData> campusFromFile()
{
    // The names and heights set here are what the tests look up and compare later. A failed save
    // or load is reported with EXPECT, because the ASSERT macros cannot be used in a function that
    // returns a value; the project is returned either way.
    auto project = planning_test::makeProject();
    project->setProjectName(QStringLiteral("Campus"));
    planning_test::addPlanningZone(project, QStringLiteral("Yard"));
    auto building = BriskenSurveyBuilding::create();
    building->setName(QStringLiteral("Main"));
    building->setParentProject(project);
    auto buildings = project->buildings();
    buildings.append(building);
    project->setBuildings(buildings);
    // Both levels get a slab with the same values, so an edit that lands on the wrong level's slab
    // shows up as a difference from 2.0.
    for (const char* name : {"Ground", "First"}) {
        auto level = planning_test::makePlanningZone(QString::fromLatin1(name));
        level->setHeight(2.5);
        auto slab = BriskenFloorOverlap::create();
        slab->setThickness(0.3);
        slab->setAbsorbtion(2.0);
        slab->setReflection(0.2);
        level->setFloor(slab);
        auto plan = BriskenPredictiveSnapshot::create();
        plan->setName(QString::fromLatin1(name) + QStringLiteral(" plan"));
        level->addSnapshot(plan);
        building->addZone(level);
    }
    const QString path = QDir(brisken_test::makeTempFolder(QStringLiteral("getinfo"))).filePath(QStringLiteral("campus.briskp"));
    EXPECT_TRUE(project->saveProjectToPath(path)) << project->lastErrStr().toStdString();
    auto read = BriskenPredictiveProjectData::create();
    EXPECT_TRUE(read->loadProjectFromFileOnPath(path));
    return read;
}

// Holds a workspace showing the campus project, with alerts answered from a queue. The presenter
// and the Get Info opener are set program-wide, so TearDown has to put both back for the tests
// that follow.
class GetInfoOpenProject : public ::testing::Test {
protected:
    void SetUp() override
    {
        brisken_test::testHome();
        alerts = std::make_shared<BriskenScriptedAlertPresenter>();
        BriskenAlertPresenter::setShared(alerts);
        workspace = BriskenSurveyMainVisualizationView::surveyMainVisualizationView();
        project = campusFromFile();
        workspace->setProjectData(project);
        // Starts from an unchanged document, so a change mark found later comes from the edits of
        // the test.
        workspace->document().setIsSurveyHasChanges(false);
    }
    void TearDown() override
    {
        // The opener last installed captured locals of open() by reference, and those are gone by
        // now.
        BriskenSurveyMainVisualizationView::setGetInfoOpener({});
        workspace->setProjectData(nullptr);
        BriskenAlertPresenter::setShared(nullptr);
    }
    // Opens Get Info for `object`; `use` runs while the window is up, as the user would.
    void open(const BriskenOpenProjectObject& object, std::function<void(BriskenGetInfoWindowController&)> use)
    {
        // Guards against a test that passes because no window came up and its callback never ran.
        bool opened = false;
        BriskenSurveyMainVisualizationView::setGetInfoOpener(
            [&](const auto& info, const auto& selection, bool metric, bool editable, auto* delegate) {
                // The window lives just as long as this call. Tests must do their checks inside
                // `use` and keep no pointer to the window or its fields.
                BriskenGetInfoWindowController window(info, selection, metric, editable);
                window.setDelegate(delegate);
                window.showWindow();
                // Keyboard focus needs an active window; without it the setFocus calls of the
                // tests might not take hold.
                QApplication::setActiveWindow(&window);
                // A failed ASSERT inside `use` leaves that callback alone: the window still closes
                // in order and `opened` still becomes true.
                use(window);
                opened = true;
            });
        workspace->showProjectInfoWindowSelectObject(object);
        EXPECT_TRUE(opened);
    }
    // Finds levels of the building and free zones alike, as the tests ask it for First as well as
    // Yard.
    BriskenSurveyZonePtr level(const char* name) { return project->zoneWithName(QString::fromLatin1(name)); }

    std::shared_ptr<BriskenScriptedAlertPresenter> alerts;
    std::shared_ptr<BriskenSurveyMainVisualizationView> workspace;
    std::shared_ptr<BriskenPredictiveProjectData> project;
};

TEST_F(GetInfoOpenProject, OpensOnTheObjectAskedFor)
{
    // Each row pairs an object with the title of the row that must be selected. Asking for nothing
    // selects the project itself, hence "Campus". A slab has no name of its own set here, so its
    // expected title comes from getInfoDisplayName.
    const struct {
        const char* what;
        BriskenOpenProjectObject object;
        QString row;
    } cases[] = {
        {"nothing", BriskenOpenProjectObject{}, QStringLiteral("Campus")},
        {"a level", level("First"), QStringLiteral("First")},
        {"a free zone", level("Yard"), QStringLiteral("Yard")},
        {"a snapshot", level("Ground")->snapshotWithName(QStringLiteral("Ground plan")), QStringLiteral("Ground plan")},
        {"a slab", level("Ground")->floor(), getInfoDisplayName(level("Ground")->floor())},
        {"the building", project->buildingWithName(QStringLiteral("Main")), QStringLiteral("Main")},
    };
    for (const auto& c : cases)
        open(c.object, [&](BriskenGetInfoWindowController& window) {
            // Stops this one case before the null node is used; the loop goes on with the next
            // object.
            ASSERT_TRUE(window.selectedNode()) << c.what;
            EXPECT_EQ(window.selectedNode()->displayName, c.row) << c.what;
        });
}

TEST_F(GetInfoOpenProject, HeightsAreClampedIntoTheLevel)
{
    open(level("First"), [&](BriskenGetInfoWindowController& window) {
        auto* view = dynamic_cast<BriskenZoneDetailView*>(window.currentDetailView());
        ASSERT_NE(view, nullptr);
        const struct {
            const char* typed;
            double stored;
            const char* shown;
        } heights[] = {{"0.5", 1.0, "1"}, {"5000", 1000.0, "1000"}, {"2.5", 2.5, "2.5"}};
        for (const auto& h : heights) {
            QLineEdit* field = view->heightField();
            field->setFocus();
            field->selectAll();
            QTest::keyClicks(field, QString::fromLatin1(h.typed));
            QTest::keyClick(field, Qt::Key_Return);
            EXPECT_DOUBLE_EQ(level("First")->height(), h.stored) << h.typed;
            EXPECT_EQ(field->text(), QString::fromLatin1(h.shown)) << h.typed;
        }
        EXPECT_TRUE(workspace->isSurveyHasChanges());
        // Within a millimetre nothing changes, but the typed value is the answer.
        const auto record = std::get<BriskenSurveyZoneInfoPtr>(window.selectedNode()->representedObject);
        // Asks the delegate directly, since the field is not needed for a value this fine. 2.5004
        // differs from 2.5 by 0.0004, less than a millimetre, so the stored height stays while the
        // answer carries the typed number.
        auto* delegate = window.delegate();
        const auto answer = delegate->validatedZoneHeight(window, 2.5004, record);
        ASSERT_TRUE(answer && *answer);
        EXPECT_DOUBLE_EQ(**answer, 2.5004);
        EXPECT_DOUBLE_EQ(level("First")->height(), 2.5);
    });
}

// The window is opened on the upper slab and the lower one serves as the control. A thickness of
// 0.05 is raised to 0.1 and an absorption of 200 ends at 15, both in the slab itself and not just
// in the field.
TEST_F(GetInfoOpenProject, SlabEditsReachTheirOwnSlab)
{
    const auto ground = level("Ground")->floor();
    const auto first = level("First")->floor();
    open(first, [&](BriskenGetInfoWindowController& window) {
        auto* view = dynamic_cast<BriskenFloorOverlapDetailView*>(window.currentDetailView());
        ASSERT_NE(view, nullptr);
        auto type = [](QLineEdit* field, const char* text) {
            field->setFocus();
            field->selectAll();
            QTest::keyClicks(field, QString::fromLatin1(text));
            QTest::keyClick(field, Qt::Key_Return);
        };
        type(view->thicknessField(), "0.05");
        EXPECT_DOUBLE_EQ(first->thickness(), 0.1);
        EXPECT_EQ(view->thicknessField()->text(), QStringLiteral("0.1"));
        type(view->absorptionField(), "200");
        EXPECT_DOUBLE_EQ(first->absorbtion(), 15.0);
        EXPECT_DOUBLE_EQ(ground->absorbtion(), 2.0); // the other level's slab stays
        // A reflection the window holds to three places is what the slab stores.
        const auto answer = window.delegate()->validatedFloorOverlapReflection(window, 0.12345, first, nullptr);
        ASSERT_TRUE(answer && *answer);
        // The validating call also stores: 0.12345 comes back as 0.123 and the slab already holds
        // that same number, with no further call.
        EXPECT_DOUBLE_EQ(**answer, 0.123);
        EXPECT_DOUBLE_EQ(first->reflection(), 0.123);
        // The name is looked up from absorption and reflection together. The pair 10.6 and 0.39 is
        // a known material, while 7.7 and 0.7 match none and fall back to "Custom".
        EXPECT_EQ(window.delegate()->materialNameForAbsorption(window, 7.7, 0.7), QStringLiteral("Custom"));
        EXPECT_EQ(window.delegate()->materialNameForAbsorption(window, 10.6, 0.39), QStringLiteral("Concrete"));
    });
}

// Typing "yard" while "Yard" exists must count as a clash although the case differs, so the level
// becomes "yard (2)". The field, the project and the window's row all have to carry the numbered
// name.
TEST_F(GetInfoOpenProject, ZoneRenamesAreUniqueAndReachTheProject)
{
    open(level("Ground"), [&](BriskenGetInfoWindowController& window) {
        QLineEdit* field = window.currentDetailView()->nameField();
        // Queued before Return is pressed, because the alert is answered while the key press is
        // still being handled.
        alerts->pushAnswer(0);
        field->setFocus();
        field->selectAll();
        QTest::keyClicks(field, QStringLiteral("yard"));
        QTest::keyClick(field, Qt::Key_Return);
        EXPECT_EQ(field->text(), QStringLiteral("yard (2)"));
        EXPECT_TRUE(project->zoneWithName(QStringLiteral("yard (2)")));
        EXPECT_EQ(window.selectedNode()->displayName, QStringLiteral("yard (2)"));
    });
}

// Answers a taken name with a numbered one, as the start screen's list would.
class TakenNames : public BriskenSurveyMainVisualizationViewDelegate {
public:
    // Treats "Library" alone as taken and hands back any other name unchanged, so a test decides
    // by its typed text whether a clash arises.
    QString uniqeProjectNameForName(const QString& name, const QString&) override
    {
        return name == QLatin1String("Library") ? QStringLiteral("Library (2)") : name;
    }
};

// The same clash is played twice. Answer 1 declines the offered name, and both field and project
// go back to "Campus"; answer 0 accepts it, and the project and the window title become "Library
// (2)".
TEST_F(GetInfoOpenProject, ATakenProjectNameIsOfferedNumberedAndMayBeDeclined)
{
    TakenNames names;
    // Kept so it can be put back at the end: `names` is a local object, and the workspace outlives
    // it.
    auto* before = workspace->visualizationDelegate();
    workspace->setVisualizationDelegate(&names);
    open({}, [&](BriskenGetInfoWindowController& window) {
        QLineEdit* field = window.currentDetailView()->nameField();
        auto rename = [&](const char* typed) {
            field->setFocus();
            field->selectAll();
            QTest::keyClicks(field, QString::fromLatin1(typed));
            QTest::keyClick(field, Qt::Key_Return);
        };
        alerts->pushAnswer(1);
        rename("Library");
        EXPECT_EQ(field->text(), QStringLiteral("Campus"));
        EXPECT_EQ(project->projectName(), QStringLiteral("Campus"));
        alerts->pushAnswer(0);
        rename("Library");
        EXPECT_EQ(project->projectName(), QStringLiteral("Library (2)"));
        EXPECT_EQ(window.windowTitle(), QStringLiteral("\"Library (2)\" Info"));
    });
    workspace->setVisualizationDelegate(before);
}

} // namespace
