/*
 * Drives the start screen's card view mainly through simulated mouse, key and menu input, and
 * checks what this leaves in the cards, the project files, the alerts and the delegate. Each test
 * gets a fixture with a scripted alert presenter, a recording delegate and a freshly built,
 * visible view. Projects are written to disk and put into the view's start items list; the cards
 * catch up as events are turned, so tests wait for titles instead of reading them at once. Row 0
 * of the card model is the create card, and the cards for projects follow it. Imports, exports and
 * copies run behind a progress sheet, so tests wait until the view is idle before they look at the
 * files.
 */
#include "ProjectsTestSupport.h"

#include "BriskenAlert.h"
#include "ORRouterModels.h"
#include "ORWallMaterials.h"
#include "projects/BriskenGetInfoWindow.h"
#include "projects/ORBriskenMergeProjectsWindow.h"
#include "projects/ORBriskenProjectListView.h"
#include "projects/ORStartScreenCardDelegate.h"
#include "projects/ORStartItemsList.h"

#include <QAction>
#include <QJsonDocument>
#include <QJsonObject>
#include <QCheckBox>
#include <QPushButton>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QPainter>
#include <QStyleOptionViewItem>
#include <QStandardItemModel>
#include <QTest>
#include <QStandardPaths>
#include <QTimer>
#include <QToolButton>
#include <QUrl>

using namespace projects_test;
namespace K = ORStartItem;
using View = ORBriskenProjectListView;

namespace {

// Stands in for the program behind the view. It keeps the paths and event names it is handed,
// counts requests for a new project and hands out the catalogues a test has put into it. No
// project is really opened, so an open is checked by its recorded path.
class RecordingListDelegate : public ORBriskenProjectListViewDelegate {
public:
    void openProjectAtPath(const QString& path) override
    {
        // The hook runs before the path is recorded. A test that waits for opened to grow
        // therefore knows that the hook has finished, and the hook sees the project file as it is
        // at the moment of the call.
        if (onOpen)
            onOpen(path);
        opened << path;
    }
    // Optional: left unset, an open is just recorded. A hook that captures a test's locals by
    // reference must not be called after the test body returns, because the recorder lives as long
    // as the fixture.
    std::function<void(const QString&)> onOpen;
    void startNewProject() override { ++newProjects; }
    // The details map is dropped and the name kept, which is enough to show that a cancelled
    // import logs no event.
    void logStartScreenEvent(const QString& name, const QVariantMap&) override { events << name; }
    // Empty unless a test sets it. The merged plan test gives this one and the router models known
    // versions, to be weighed against those in the source files.
    ORWallMaterialsPtr programWallMaterials() const override { return walls; }
    ORRouterModelsPtr programRouterModels() const override { return routers; }
    // Paths in the order in which the view asked for them. A test with several rounds clears the
    // list, so that waiting for a size of 1 works again each time.
    QStringList opened;
    QStringList events;
    ORWallMaterialsPtr walls;
    ORRouterModelsPtr routers;
    int newProjects = 0;
};

// GoogleTest builds a new fixture object for each test, so recorded paths, events and counts start
// out empty and no view is carried over from one test to the next.
class ProjectListViewTest : public ProjectsFixture {
protected:
    void SetUp() override
    {
        // The base fixture is set up first here and torn down last below, so the view is built and
        // destroyed entirely within it.
        ProjectsFixture::SetUp();
        alerts = std::make_shared<BriskenScriptedAlertPresenter>();
        // The presenter is a program-wide setting. It is put in place before the view exists, so
        // that an alert raised while the view is built or loads its list already reaches the
        // scripted one.
        BriskenAlertPresenter::setShared(alerts);
        view = std::make_unique<View>();
        view->setDelegate(&recorder);
        // The size matters to the mouse tests: clicks are aimed at places taken from the layout,
        // and the test of the create card needs free space in the bottom right corner of the
        // viewport.
        view->resize(1100, 760);
        view->loadStartItemsList();
        view->show();
        // Clicks are aimed at card rectangles, so the window has to be on screen first. A failed
        // ASSERT in SetUp makes GoogleTest skip the test body, while TearDown still runs.
        ASSERT_TRUE(QTest::qWaitForWindowExposed(view.get(), brisken_test::eventCeilingMs()));
    }
    void TearDown() override
    {
        // The reverse of SetUp: the view goes while the presenter and the base fixture are still
        // there, so anything it does on destruction finds them in place.
        view.reset();
        BriskenAlertPresenter::setShared(nullptr);
        ProjectsFixture::TearDown();
    }

    // Titles in model order, with the create card at index 0. With one project Alpha the result is
    // "Create new..." and "Alpha", so an index into this list is also a row of the model.
    QStringList titles() const
    {
        QStringList result;
        for (int row = 0; row < view->cardModel()->rowCount(); ++row)
            result << view->cardModel()->index(row, 0).data().toString();
        return result;
    }
    // Finds the first card with this text. A QModelIndex holds until the model changes, so look
    // the card up again after a change instead of keeping the index. Without a match the index is
    // invalid and its data is an empty QVariant, which reads as false or as an empty string in a
    // wait.
    QModelIndex cardTitled(const QString& title) const
    {
        for (int row = 0; row < view->cardModel()->rowCount(); ++row)
            if (view->cardModel()->index(row, 0).data().toString() == title)
                return view->cardModel()->index(row, 0);
        return {};
    }
    // Waits for the cards to show exactly these titles (after the create card).
    bool cardsAre(const QStringList& expected)
    {
        // mid(1) leaves out the create card, so an empty list means that no project has a card.
        // Order and number both count: a surplus card fails the comparison just as a missing one
        // does.
        return brisken_test::turnEventsUntil([&] { return titles().mid(1) == expected; });
    }
    void clickCard(const QModelIndex& card, bool twice = false)
    {
        // Item views take mouse events on their viewport, and visualRect is given in its
        // coordinates. The centre of a card selects it; the star and the action button have
        // rectangles of their own, and the tests for those aim there.
        ORCollectionView* cards = view->collectionViewStartScreen();
        const QPoint at = cards->visualRect(card).center();
        QTest::mouseClick(cards->viewport(), Qt::LeftButton, {}, at);
        // The plain click comes first, as it does with a real double click, so the card has
        // already been clicked when the double click arrives.
        if (twice)
            QTest::mouseDClick(cards->viewport(), Qt::LeftButton, {}, at);
    }
    // The card's menu as a right click shows it; the action of that text is triggered.
    void chooseFromMenu(const QModelIndex& card, const QString& text)
    {
        ORCollectionView* cards = view->collectionViewStartScreen();
        QMenu* menu = cards->menuAt(cards->visualRect(card).center());
        // ASSERT_NE and FAIL leave this helper but not the test that called it. A missing menu or
        // entry is reported, and the test then runs on until one of its own checks stops it.
        ASSERT_NE(menu, nullptr);
        // The text must match in full. An entry that counts the chosen cards has to be asked for
        // with its number, as in "Merge 2 Projects...".
        for (QAction* action : menu->actions())
            if (action->text() == text) {
                action->trigger();
                return;
            }
        FAIL() << "no menu item " << text.toStdString();
    }

    // Tests queue answers here before an alert comes up and read the shown alerts afterwards. An
    // answer is the number of a button: for the delete question 0 confirms and 1 cancels.
    std::shared_ptr<BriskenScriptedAlertPresenter> alerts;
    // Declared before the view, which is handed a plain pointer to it. Members are destroyed in
    // reverse order, so the view goes first even if TearDown has not reset it.
    RecordingListDelegate recorder;
    std::unique_ptr<View> view;
};

} // namespace

TEST_F(ProjectListViewTest, CardsOfTheKindPinnedFirstAndTheSortPullDownOnlyForTwo)
{
    ORStartItemsList* list = view->startItems();
    view->setSort(K::SortByTitle, true);
    list->addProjectFile(writeProject(file(QStringLiteral("a.brisku")), QStringLiteral("Alpha"), {QStringLiteral("Hall")}));
    ASSERT_TRUE(cardsAre({QStringLiteral("Alpha")}));
    // One card leaves nothing to sort. isHidden asks for the widget's own flag, so the answer does
    // not depend on whether its parents are visible.
    EXPECT_TRUE(view->popupButtonStartScreenSortBy()->isHidden());
    list->addProjectFile(writeProject(file(QStringLiteral("b.brisku")), QStringLiteral("Beta"), {QStringLiteral("Z1"), QStringLiteral("Z2")}));
    // The plan joins the list but gets no card: the view starts out with surveys, so the titles
    // stay at Alpha and Beta until the kinds are switched further down.
    list->addProjectFile(writeProject(file(QStringLiteral("p.briskp")), QStringLiteral("Plan"), {}, 1));
    ASSERT_TRUE(cardsAre({QStringLiteral("Alpha"), QStringLiteral("Beta")}));
    EXPECT_FALSE(view->popupButtonStartScreenSortBy()->isHidden());
    // The summary goes on after the comma, so just its start is compared. The zone count picks the
    // plural: Z1 and Z2 give "2 zones,", which is 8 characters, and the single Hall gives "1
    // zone,", which is 7.
    EXPECT_EQ(view->cardModel()->index(2, 0).data(View::DescriptionRole).toString().left(8), QStringLiteral("2 zones,"));
    EXPECT_EQ(view->cardModel()->index(1, 0).data(View::DescriptionRole).toString().left(7), QStringLiteral("1 zone,"));

    // Pin Beta from its menu: first whatever the direction.
    chooseFromMenu(cardTitled(QStringLiteral("Beta")), QStringLiteral("Make Favorite"));
    ASSERT_TRUE(cardsAre({QStringLiteral("Beta"), QStringLiteral("Alpha")}));
    view->setSort(K::SortByTitle, false);
    ASSERT_TRUE(cardsAre({QStringLiteral("Beta"), QStringLiteral("Alpha")}));

    view->setShowSurveyProjects(false);
    view->setShowPredictiveProjects(true);
    view->updateStartScreenItems();
    ASSERT_TRUE(cardsAre({QStringLiteral("Plan")}));
    EXPECT_TRUE(view->popupButtonStartScreenSortBy()->isHidden());
    // The counts come from the list and not from the cards on show: 2 surveys are counted while
    // Plan has the one project card.
    EXPECT_EQ(view->surveyProjectsCount(), 2u);
    EXPECT_EQ(view->planningProjectsCount(), 1u);
}

TEST_F(ProjectListViewTest, DoubleClickOpensReturnOnTheCreateCardStartsNew)
{
    const QString a = writeProject(file(QStringLiteral("a.brisku")), QStringLiteral("Alpha"), {});
    view->startItems()->addProjectFile(a);
    ASSERT_TRUE(cardsAre({QStringLiteral("Alpha")}));
    clickCard(cardTitled(QStringLiteral("Alpha")), true);
    ASSERT_TRUE(brisken_test::turnEventsUntil([&] { return !recorder.opened.isEmpty(); }));
    // One entry and no more: the single click that comes before the double click must not open the
    // project by itself.
    EXPECT_EQ(recorder.opened, QStringList {a});

    // The create card is a push button: its click starts one, and Return on it another.
    clickCard(view->cardModel()->index(0, 0));
    EXPECT_EQ(recorder.newProjects, 1);
    // Keys go to the collection view itself, not to its viewport. The click above left the create
    // card current, so Return acts on that card.
    QTest::keyClick(view->collectionViewStartScreen(), Qt::Key_Return);
    EXPECT_EQ(recorder.newProjects, 2);
}

TEST_F(ProjectListViewTest, DeleteAsksThenRemovesTheProjectButNeverASample)
{
    const QString sample = writeProject(samples + QStringLiteral("/Tour.brisku"), QStringLiteral("Tour"), {});
    // reload finds the sample in its folder, while Alpha is added by its path as the user's own
    // project. A sample starts out pinned, which is why Tour leads the cards.
    view->startItems()->reload();
    const QString a = writeProject(file(QStringLiteral("a.brisku")), QStringLiteral("Alpha"), {});
    view->startItems()->addProjectFile(a);
    ASSERT_TRUE(cardsAre({QStringLiteral("Tour"), QStringLiteral("Alpha")}));

    clickCard(cardTitled(QStringLiteral("Tour")));
    QTest::keyClick(view->collectionViewStartScreen(), Qt::Key_Delete);
    // Exactly one alert: the refusal takes the place of the delete question and does not come on
    // top of it.
    ASSERT_EQ(alerts->shownAlerts().size(), 1u);
    EXPECT_EQ(alerts->shownAlerts().back().messageText, QStringLiteral("You cannot delete the sample project."));

    // Cancel first, then confirm.
    alerts->pushAnswer(1);
    alerts->pushAnswer(0);
    clickCard(cardTitled(QStringLiteral("Alpha")));
    // This question gets the queued 1 and is cancelled, so the file stays and the card remains
    // selected. The next Delete needs no new click and gets the 0, which confirms.
    QTest::keyClick(view->collectionViewStartScreen(), Qt::Key_Delete);
    EXPECT_TRUE(QFileInfo::exists(a));
    QTest::keyClick(view->collectionViewStartScreen(), Qt::Key_Delete);
    ASSERT_TRUE(cardsAre({QStringLiteral("Tour")}));
    EXPECT_FALSE(QFileInfo::exists(a));
    EXPECT_TRUE(QFileInfo::exists(sample));
    EXPECT_EQ(alerts->shownAlerts().back().messageText, QStringLiteral("Delete Project"));
}

TEST_F(ProjectListViewTest, ImportCopiesUnderAUniqueNameAndAListedPathOpensItsItem)
{
    const QString listed = writeProject(file(QStringLiteral("listed.brisku")), QStringLiteral("Office"), {});
    view->startItems()->addProjectFile(listed);
    // The two names differ in case alone. Office is taken, so office has to become "office (2)":
    // the clash is found regardless of case, and the copy keeps the spelling of the imported
    // project.
    const QString outside = writeProject(file(QStringLiteral("outside.brisku")), QStringLiteral("office"), {QStringLiteral("Lobby")});

    view->importProjectFromPath(outside);
    view->waitUntilIdle();
    ASSERT_TRUE(brisken_test::turnEventsUntil([&] {
        QStringList shown = titles().mid(1);
        // This test sets no sort order, so the titles are sorted here. The sort goes by character
        // code, which puts the capital O before the small one.
        shown.sort();
        return shown == QStringList {QStringLiteral("Office"), QStringLiteral("office (2)")};
    }));
    ASSERT_TRUE(brisken_test::turnEventsUntil([&] { return recorder.opened.size() == 1; }));
    const QString copy = recorder.opened.first();
    // What is opened is the copy in the projects folder, not the file that was named. The new name
    // goes into the copy too, so the file outside still reads "office".
    EXPECT_TRUE(K::isInsideFolder(copy, BriskenSurveyProjectData::surveyProjectsFolder()));
    EXPECT_EQ(BriskenSurveyProjectData::infoForProjectAtPath(copy)->projectName(), QStringLiteral("office (2)"));
    EXPECT_EQ(BriskenSurveyProjectData::infoForProjectAtPath(outside)->projectName(), QStringLiteral("office"));

    // The listed project, and its backup copy, open the listed item without a new copy.
    const QString backup = view->startItems()->itemForPath(listed)->value(K::kBackupPath).toString();
    for (const QString& path : {listed, backup}) {
        recorder.opened.clear();
        view->importProjectFromPath(path);
        view->waitUntilIdle();
        ASSERT_TRUE(brisken_test::turnEventsUntil([&] { return recorder.opened.size() == 1; }));
        EXPECT_EQ(recorder.opened.first(), listed);
    }
    // Still Office and "office (2)": neither round of the loop has added an entry.
    EXPECT_EQ(view->startItems()->items().size(), 2);

    // A file that is not a project: an alert, and no copy left behind.
    const QString junk = file(QStringLiteral("junk.brisku"));
    QFile out(junk);
    ASSERT_TRUE(out.open(QIODevice::WriteOnly));
    out.write("not a project");
    out.close();
    // The folder already holds the copy of the earlier import, so the number of files is compared
    // before and after instead of being expected to be 0.
    const qsizetype before = QDir(BriskenSurveyProjectData::surveyProjectsFolder()).entryList(QDir::Files).size();
    view->importProjectFromPath(junk);
    view->waitUntilIdle();
    ASSERT_TRUE(brisken_test::turnEventsUntil([&] { return !alerts->shownAlerts().empty(); }));
    EXPECT_EQ(alerts->shownAlerts().back().messageText, QStringLiteral("Couldn't import the project"));
    // The alert names the path that the user gave, not one inside the projects folder.
    EXPECT_EQ(alerts->shownAlerts().back().informativeText, QStringLiteral("Unsupported or incorrect project file\n") + junk);
    EXPECT_EQ(QDir(BriskenSurveyProjectData::surveyProjectsFolder()).entryList(QDir::Files).size(), before);
}

TEST_F(ProjectListViewTest, RenameInPlaceAndDuplicateFromTheMenu)
{
    const QString a = writeProject(file(QStringLiteral("a.brisku")), QStringLiteral("Alpha"), {});
    view->startItems()->addProjectFile(a);
    ASSERT_TRUE(cardsAre({QStringLiteral("Alpha")}));

    chooseFromMenu(cardTitled(QStringLiteral("Alpha")), QStringLiteral("Rename"));
    // The editor appears inside the view when the rename begins, so it can be looked up by its
    // object name after the menu action and not before.
    auto* editor = view->findChild<QLineEdit*>(QStringLiteral("textFieldStartScreenCardName"));
    ASSERT_NE(editor, nullptr);
    // With the whole text selected, the typing replaces the old name wherever the cursor stands.
    editor->selectAll();
    QTest::keyClicks(editor, QStringLiteral("Gamma"));
    QTest::keyClick(editor, Qt::Key_Return);
    ASSERT_TRUE(cardsAre({QStringLiteral("Gamma")}));
    // The name is read back from the file at the same path: a rename changes the name stored in
    // the project and does not move the file.
    EXPECT_EQ(BriskenSurveyProjectData::infoForProjectAtPath(a)->projectName(), QStringLiteral("Gamma"));

    chooseFromMenu(cardTitled(QStringLiteral("Gamma")), QStringLiteral("Duplicate"));
    view->waitUntilIdle();
    ASSERT_TRUE(brisken_test::turnEventsUntil([&] { return titles().contains(QStringLiteral("Gamma (copy)")); }));
    // titles() counts the create card as 0, just as the model does, so the position found there
    // can be used as the row.
    const QString copy = view->cardModel()->index(titles().indexOf(QStringLiteral("Gamma (copy)")), 0).data(View::PathRole).toString();
    EXPECT_NE(copy, a);
    EXPECT_EQ(BriskenSurveyProjectData::infoForProjectAtPath(copy)->projectName(), QStringLiteral("Gamma (copy)"));
}

TEST_F(ProjectListViewTest, MergeFromTheMenuListsTheMergedProjectAndLeavesTheSources)
{
    const QString a = writeProject(file(QStringLiteral("a.brisku")), QStringLiteral("North"), {QStringLiteral("Lobby"), QStringLiteral("Roof")});
    const QString b = writeProject(file(QStringLiteral("b.brisku")), QStringLiteral("South"), {QStringLiteral("Lobby")});
    // Kept whole, so that the check at the end catches any change to a source and not merely a
    // lost zone.
    const QByteArray bytesA = brisken_test::readAll(a);
    view->startItems()->addProjectFile(a);
    view->startItems()->addProjectFile(b);
    view->setSort(K::SortByTitle, true);
    ASSERT_TRUE(cardsAre({QStringLiteral("North"), QStringLiteral("South")}));

    ORCollectionView* cards = view->collectionViewStartScreen();
    clickCard(cardTitled(QStringLiteral("North")));
    // Control adds South to the choice, where a plain click would replace North with it. The menu
    // of either chosen card then speaks for both.
    QTest::mouseClick(cards->viewport(), Qt::LeftButton, Qt::ControlModifier, cards->visualRect(cardTitled(QStringLiteral("South"))).center());
    ASSERT_EQ(cards->selectedItems().size(), 2);
    chooseFromMenu(cardTitled(QStringLiteral("South")), QStringLiteral("Merge 2 Projects..."));
    ASSERT_TRUE(brisken_test::turnEventsUntil([&] { return view->mergeWindow() && view->mergeWindow()->isVisible(); }));
    ORBriskenMergeProjectsWindow* sheet = view->mergeWindow();
    EXPECT_TRUE(sheet->checkBoxMergeSameZones()->isChecked());
    EXPECT_EQ(sheet->textFieldProjectName()->text(), QStringLiteral("Merged project"));
    QTest::mouseClick(sheet->buttonMerge(), Qt::LeftButton);

    ASSERT_TRUE(cardsAre({QStringLiteral("Merged project"), QStringLiteral("North"), QStringLiteral("South")}));
    const QString merged = cardTitled(QStringLiteral("Merged project")).data(View::PathRole).toString();
    const auto info = BriskenSurveyProjectData::infoForProjectAtPath(merged);
    ASSERT_TRUE(info);
    QStringList zones;
    // value_or returns the list by value, so the loop walks a copy of its own. An info without
    // zone details gives an empty list, which fails the comparison below.
    for (const auto& zone : info->zonesInfo().value_or(BriskenSurveyProjectInfo::ZoneInfoList()))
        zones << zone->name();
    // North brings Lobby and Roof, South another Lobby. With the box for same zones checked the
    // two Lobbies become one, so 2 names remain instead of 3.
    EXPECT_EQ(zones, (QStringList {"Lobby", "Roof"}));
    EXPECT_EQ(brisken_test::readAll(a), bytesA);
}

// A merged plan takes the program's catalogues, as a new plan does; a source's newer one is kept,
// since its walls and access points may name what only that one has.
TEST_F(ProjectListViewTest, AMergedPlanTakesTheProgramsCataloguesUnlessASourceHasNewer)
{
    // Takes the test catalogue and overwrites its version number alone. The catalogues are alike
    // in content, and the version read back after the merge tells which one was taken.
    auto walls = [](int version) {
        QJsonObject root = QJsonDocument::fromJson(planning_test::wallCatalogueJson()).object();
        root.insert(QStringLiteral("JsonVersion"), version);
        return ORWallMaterials::initWithData(QJsonDocument(root).toJson());
    };
    auto routers = [](int version) { return ORRouterModels::initWithData(planning_test::routerCatalogueJson(version)); };
    struct Case {
        int sourceWalls, sourceRouters, expectedWalls, expectedRouters;
    };
    // The program has walls 5 and routers 9. In the first case the sources have 3 and 7, both
    // older, so the merged plan gets 5 and 9. In the second they reach 8 and 12, both newer, and
    // those are kept.
    const Case cases[] = {{3, 7, 5, 9}, {8, 12, 8, 12}};
    recorder.walls = walls(5);
    recorder.routers = routers(9);
    view->setShowSurveyProjects(false);
    view->setShowPredictiveProjects(true);
    view->setSort(K::SortByTitle, true);
    // Goes into file names and titles, as the projects of the first round stay listed during the
    // second: "Plan 00" and "Plan 01", then "Plan 10" and "Plan 11".
    int round = 0;
    for (const Case& c : cases) {
        SCOPED_TRACE(round);
        QStringList paths;
        for (int i = 0; i < 2; ++i) {
            auto project = planning_test::makeProject();
            project->setProjectName(QStringLiteral("Plan %1%2").arg(round).arg(i));
            project->addZone(planning_test::makePlanningZone(QStringLiteral("Level %1").arg(i)));
            // The versions under test go to the second plan, while the first stays at 3 and 7. A
            // merge that looked at the first source alone would miss the newer catalogues of the
            // second case.
            project->setWallMaterials(walls(i == 1 ? c.sourceWalls : 3));
            project->setRouterModels(routers(i == 1 ? c.sourceRouters : 7));
            const QString path = file(QStringLiteral("m%1%2.briskp").arg(round).arg(i));
            ASSERT_TRUE(project->saveProjectToPath(path));
            ASSERT_TRUE(view->startItems()->addProjectFile(path));
            paths << path;
        }
        const QString first = QStringLiteral("Plan %1%2").arg(round).arg(0);
        const QString second = QStringLiteral("Plan %1%2").arg(round).arg(1);
        // The full list of cards is not compared here, because the second round also shows the two
        // plans of the first and their merged project.
        ASSERT_TRUE(brisken_test::turnEventsUntil([&] { return cardTitled(first).isValid() && cardTitled(second).isValid(); }));
        ORCollectionView* cards = view->collectionViewStartScreen();
        clickCard(cardTitled(first));
        QTest::mouseClick(cards->viewport(), Qt::LeftButton, Qt::ControlModifier, cards->visualRect(cardTitled(second)).center());
        ASSERT_EQ(cards->selectedItems().size(), 2);
        chooseFromMenu(cardTitled(second), QStringLiteral("Merge 2 Projects..."));
        ASSERT_TRUE(brisken_test::turnEventsUntil([&] { return view->mergeWindow() && view->mergeWindow()->isVisible(); }));
        // The suggested name is read and not assumed, since the merged project of the first round
        // is already listed when the second one asks for a name.
        const QString mergedName = view->mergeWindow()->textFieldProjectName()->text();
        QTest::mouseClick(view->mergeWindow()->buttonMerge(), Qt::LeftButton);
        // The file is loaded next, so the wait covers both the card and the end of the view's
        // work.
        ASSERT_TRUE(brisken_test::turnEventsUntil([&] { return cardTitled(mergedName).isValid() && !view->isBusy(); }));
        auto merged = BriskenPredictiveProjectData::create();
        // The versions are taken from the saved file and not from the view, which shows what the
        // merge really wrote.
        ASSERT_TRUE(merged->loadProjectFromFileOnPath(cardTitled(mergedName).data(View::PathRole).toString()));
        ASSERT_TRUE(merged->wallMaterials() && merged->routerModels());
        EXPECT_EQ(merged->wallMaterials()->version(), quint64(c.expectedWalls));
        EXPECT_EQ(merged->routerModels()->version(), quint64(c.expectedRouters));
        ++round;
    }
}

TEST_F(ProjectListViewTest, RecentDocumentsOfOurKindsAreOfferedUntilTheirCardIsRemoved)
{
    const QString ours = writeProject(file(QStringLiteral("Branch.brisku")), QStringLiteral("Branch"), {});
    const QString pdf = file(QStringLiteral("Plan.pdf"));
    // Opening for writing creates an empty file, and the temporary closes it at once. The PDF thus
    // exists but is no project, while gone.briskp below has a project's suffix and no file behind
    // it. Of the three bookmarks, Branch alone becomes a card.
    QFile(pdf).open(QIODevice::WriteOnly);
    // The list of recent files that Linux desktops share in the user's data folder. Its entries
    // are URLs, so the paths are converted before they go in.
    const QString xbel = QDir(QStandardPaths::writableLocation(QStandardPaths::GenericDataLocation)).filePath(QStringLiteral("recently-used.xbel"));
    QDir().mkpath(QFileInfo(xbel).absolutePath());
    QFile out(xbel);
    ASSERT_TRUE(out.open(QIODevice::WriteOnly));
    // This form of arg() fills all three places in one pass. Calls chained one after another could
    // take a percent escape inside an inserted URL for a further place.
    out.write(QStringLiteral("<?xml version=\"1.0\"?><xbel version=\"1.0\">"
                             "<bookmark href=\"%1\"/><bookmark href=\"%2\"/><bookmark href=\"%3\"/></xbel>")
                  .arg(QUrl::fromLocalFile(ours).toString(), QUrl::fromLocalFile(pdf).toString(),
                       QUrl::fromLocalFile(file(QStringLiteral("gone.briskp"))).toString())
                  .toUtf8());
    out.close();

    // The desktop's list is read once, on the first start after it exists.
    BriskenDefaults::standard().remove(QStringLiteral("BriskenRecentProjectsToImport"));
    // With the key gone, this update takes in the bookmarks as a first start would, although the
    // view has been up since SetUp.
    view->updateStartScreenItems();
    ASSERT_TRUE(cardsAre({QStringLiteral("Branch")}));
    // Branch was not added to the start items list. Its card has a kind of its own, which marks it
    // as a suggestion and not as a listed project.
    EXPECT_EQ(view->cardModel()->index(1, 0).data(View::CardKindRole).toInt(), int(View::ImportCard));
    // The filter applies to the file name.
    view->setFilterString(QStringLiteral("bran"));
    // Case does not count: "bran" finds Branch.brisku.
    view->updateStartScreenItems();
    ASSERT_TRUE(cardsAre({QStringLiteral("Branch")}));
    view->setFilterString(QStringLiteral("zzz"));
    view->updateStartScreenItems();
    ASSERT_TRUE(cardsAre({}));
    view->setFilterString(QString());
    view->updateStartScreenItems();

    // Removing the suggestion deletes no file, and it does not come back.
    alerts->pushAnswer(0);
    clickCard(cardTitled(QStringLiteral("Branch")));
    QTest::keyClick(view->collectionViewStartScreen(), Qt::Key_Delete);
    ASSERT_TRUE(cardsAre({}));
    EXPECT_TRUE(QFileInfo::exists(ours));
    // A second view starts from what has been stored, so this shows that the removal was
    // remembered and did not just take the card out of the first view. The one row left is the
    // create card.
    View again;
    again.rebuildCards();
    EXPECT_EQ(again.cardModel()->rowCount(), 1);
}

TEST_F(ProjectListViewTest, BackupAllWritesOnlyStaleBackups)
{
    const QString a = writeProject(file(QStringLiteral("a.brisku")), QStringLiteral("Alpha"), {});
    const QString sample = writeProject(samples + QStringLiteral("/Tour.brisku"), QStringLiteral("Tour"), {});
    // Backups are off before the project is added. Otherwise addProjectFile would make the backup
    // itself, and the later pass over all projects would have nothing to show.
    BriskenDefaults::standard().setValue(QStringLiteral("BriskenBackupProjects"), false);
    view->startItems()->reload();
    view->startItems()->addProjectFile(a);
    EXPECT_FALSE(view->startItems()->itemForPath(a)->contains(K::kBackupPath));
    // Switched on in the preferences: every listed project gets its backup, the sample none.
    BriskenDefaults::standard().setValue(QStringLiteral("BriskenBackupProjects"), true);
    view->backupAllProjects();
    view->waitUntilIdle();
    const QString backup = view->startItems()->itemForPath(a)->value(K::kBackupPath).toString();
    EXPECT_EQ(brisken_test::readAll(backup), brisken_test::readAll(a));
    EXPECT_FALSE(view->startItems()->itemForPath(sample)->contains(K::kBackupPath));
    // Run again at once there is nothing stale: Alpha's backup matches its project and the sample
    // is not backed up, so the result is 0.
    EXPECT_EQ(view->startItems()->backupAll(), 0);
}

TEST_F(ProjectListViewTest, ClickingTheStarPinsAndUnpins)
{
    view->setSort(K::SortByTitle, true);
    view->startItems()->addProjectFile(writeProject(file(QStringLiteral("a.brisku")), QStringLiteral("Alpha"), {}));
    view->startItems()->addProjectFile(writeProject(file(QStringLiteral("b.brisku")), QStringLiteral("Beta"), {}));
    ASSERT_TRUE(cardsAre({QStringLiteral("Alpha"), QStringLiteral("Beta")}));
    ORCollectionView* cards = view->collectionViewStartScreen();
    // The star is no widget but a rectangle worked out from that of the card, so the click goes to
    // the viewport at its centre.
    const QPoint star = ORStartScreenCardDelegate::pinRect(cards->visualRect(cardTitled(QStringLiteral("Beta")))).center();
    QTest::mouseClick(cards->viewport(), Qt::LeftButton, {}, star);
    ASSERT_TRUE(cardsAre({QStringLiteral("Beta"), QStringLiteral("Alpha")}));
    EXPECT_TRUE(cardTitled(QStringLiteral("Beta")).data(View::FavoriteRole).toBool());
    // The star's button is drawn in its pressed look while the card is pinned: a point of the
    // button above the star shows it.
    const auto buttonShade = [&] {
        // Worked out on each call, because Beta's card moves when it is pinned or unpinned. The
        // pixel comes from a fresh picture of the viewport, so two looks are compared and no fixed
        // colour is expected.
        const QRect pin = ORStartScreenCardDelegate::pinRect(cards->visualRect(cardTitled(QStringLiteral("Beta"))));
        return cards->viewport()->grab().toImage().pixelColor(pin.center().x(), pin.top() + 2);
    };
    const QColor pinnedShade = buttonShade();
    // Pinning has moved Beta from the second project place to the first. The earlier point now
    // lies on Alpha's card, so the position has to be worked out again.
    const QPoint again = ORStartScreenCardDelegate::pinRect(cards->visualRect(cardTitled(QStringLiteral("Beta")))).center();
    QTest::mouseClick(cards->viewport(), Qt::LeftButton, {}, again);
    ASSERT_TRUE(cardsAre({QStringLiteral("Alpha"), QStringLiteral("Beta")}));
    // Beta is back in second place, so the pointer is sent after it. The new look arrives with a
    // later repaint, hence the wait.
    QTest::mouseMove(cards->viewport(), ORStartScreenCardDelegate::pinRect(cards->visualRect(cardTitled(QStringLiteral("Beta")))).center());
    EXPECT_TRUE(brisken_test::turnEventsUntil([&] { return buttonShade() != pinnedShade; }))
        << "a card no longer pinned draws its star's button in the plain look";
}

TEST_F(ProjectListViewTest, CancellingAnImportLeavesNoCopyAndSaysNothing)
{
    const QString outside = writeProject(file(QStringLiteral("outside.brisku")), QStringLiteral("Outside"), {QStringLiteral("Hall")});
    const QString folder = BriskenSurveyProjectData::surveyProjectsFolder();
    // Counted beforehand, so the check at the end holds whatever the folder contains at the start.
    const qsizetype before = QDir(folder).entryList(QDir::Files).size();
    view->importProjectFromPath(outside);
    // The sheet is up until the work has been delivered, which needs this thread's events.
    ASSERT_TRUE(view->progressSheet()->isVisible());
    // No events have been turned since the import was asked for, so its result cannot have been
    // delivered yet and the Cancel is sure to come first.
    projects_test::progressSheetCancel(*view)->click();
    view->waitUntilIdle();
    EXPECT_FALSE(view->progressSheet()->isVisible());
    EXPECT_TRUE(view->startItems()->items().isEmpty());
    EXPECT_TRUE(recorder.opened.isEmpty());
    EXPECT_TRUE(alerts->shownAlerts().empty());
    EXPECT_EQ(QDir(folder).entryList(QDir::Files).size(), before);
    // Pictures count as leftovers too: a cancelled import must not leave one for a project that is
    // not listed.
    EXPECT_TRUE(QDir(ORProjectThumbnails::thumbnailsFolder()).entryList(QDir::Files).isEmpty());
}

// Two imports asked for at once: the sheet names the first, and its Cancel stops that one
// only. The second still runs to its end, lists and opens its project.
TEST_F(ProjectListViewTest, CancelStopsOnlyTheWorkTheSheetShows)
{
    const QString first = writeProject(file(QStringLiteral("first.brisku")), QStringLiteral("First"), {QStringLiteral("Hall")});
    const QString second = writeProject(file(QStringLiteral("second.brisku")), QStringLiteral("Second"), {QStringLiteral("Yard")});
    view->importProjectFromPath(first);
    view->importProjectFromPath(second);
    ASSERT_TRUE(view->progressSheet()->isVisible());
    EXPECT_EQ(view->progressSheet()->findChild<QLabel*>()->text(), QStringLiteral("Opening first.brisku"));
    QTest::mouseClick(projects_test::progressSheetCancel(*view), Qt::LeftButton);
    // A recorded open shows that the second import got through, and the view no longer being busy
    // shows that the first is over as well.
    ASSERT_TRUE(brisken_test::turnEventsUntil([&] { return !recorder.opened.isEmpty() && !view->isBusy(); }));
    view->waitUntilIdle();
    ASSERT_EQ(recorder.opened.size(), 1);
    const auto opened = view->startItems()->itemForPath(recorder.opened.first());
    ASSERT_TRUE(opened);
    EXPECT_EQ(K::name(*opened), QStringLiteral("Second"));
    EXPECT_EQ(view->startItems()->items().size(), 1);
    // One event for two requests: the cancelled import is not logged.
    EXPECT_EQ(recorder.events, QStringList {QStringLiteral("importProject")});
    EXPECT_TRUE(alerts->shownAlerts().empty());
    EXPECT_FALSE(view->progressSheet()->isVisible());
}

// The create card is a button: selected with the others (Select All), it is drawn as it always
// is, and it has no summary line under its title.
TEST_F(ProjectListViewTest, TheCreateCardIsNeverDrawnSelected)
{
    ORCollectionView* cards = view->collectionViewStartScreen();
    const QModelIndex create = view->cardModel()->index(0, 0);
    ASSERT_EQ(create.data(View::CardKindRole).toInt(), View::CreateCard);
    EXPECT_TRUE(create.data(View::DescriptionRole).toString().isEmpty());
    // Paints the create card through the delegate into an image of its own. The selected state is
    // taken from the selection model, as an item view does when it paints, so a delegate that
    // heeded it would give a different picture.
    auto picture = [&] {
        const QRect cell = cards->visualRect(create);
        QImage image(cell.size(), QImage::Format_ARGB32_Premultiplied);
        // A new QImage holds undefined pixels. Without the fill, leftover memory could make two
        // equal paintings differ.
        image.fill(Qt::transparent);
        QPainter painter(&image);
        QStyleOptionViewItem option;
        option.initFrom(cards);
        // The image is as large as the cell and starts at its corner, so the card is drawn at the
        // origin and not at its place in the viewport.
        option.rect = QRect(QPoint(0, 0), cell.size());
        if (cards->selectionModel()->isSelected(create))
            option.state |= QStyle::State_Selected;
        cards->itemDelegate()->paint(&painter, option, create);
        return image;
    };
    const QImage unselected = picture();
    cards->selectAll();
    // Without this check the comparison below would also pass if nothing had been selected.
    ASSERT_TRUE(cards->selectionModel()->isSelected(create));
    EXPECT_EQ(picture(), unselected);
}

// The star of a card pins it as the menu's entry does, and like it leaves no card selected.
TEST_F(ProjectListViewTest, PinningWithTheStarClearsTheSelection)
{
    view->startItems()->addProjectFile(writeProject(file(QStringLiteral("a.brisku")), QStringLiteral("Alpha"), {}));
    view->startItems()->addProjectFile(writeProject(file(QStringLiteral("b.brisku")), QStringLiteral("Beta"), {}));
    // The create card and two projects make 3. The test sets no sort order, so the number is
    // awaited and not the titles in order.
    ASSERT_TRUE(brisken_test::turnEventsUntil([&] { return titles().size() == 3; }));
    ORCollectionView* cards = view->collectionViewStartScreen();
    QTest::mouseClick(cards->viewport(), Qt::LeftButton, {}, cards->visualRect(cardTitled(QStringLiteral("Alpha"))).center());
    ASSERT_FALSE(cards->selectionModel()->selectedIndexes().isEmpty());
    // Alpha is selected and the star is Beta's, so pinning has to clear a selection on another
    // card and not merely leave its own card unselected.
    const QPoint star = ORStartScreenCardDelegate::pinRect(cards->visualRect(cardTitled(QStringLiteral("Beta")))).center();
    QTest::mouseClick(cards->viewport(), Qt::LeftButton, {}, star);
    ASSERT_TRUE(brisken_test::turnEventsUntil([&] { return cardTitled(QStringLiteral("Beta")).data(View::FavoriteRole).toBool(); }));
    EXPECT_TRUE(cards->selectionModel()->selectedIndexes().isEmpty());
}

// What the program counts at launch: the user's projects of each kind, not the shipped samples.
TEST_F(ProjectListViewTest, ProjectCountsLeaveOutTheSamples)
{
    writeProject(samples + QStringLiteral("/Tour.brisku"), QStringLiteral("Tour"), {QStringLiteral("Hall")});
    writeProject(samples + QStringLiteral("/Plan.briskp"), QStringLiteral("Plan"), {QStringLiteral("Hall")}, 1);
    view->startItems()->reload();
    view->startItems()->addProjectFile(writeProject(file(QStringLiteral("a.brisku")), QStringLiteral("Alpha"), {}));
    view->startItems()->addProjectFile(writeProject(file(QStringLiteral("b.briskp")), QStringLiteral("Beta"), {}, 1));
    view->startItems()->addProjectFile(writeProject(file(QStringLiteral("c.briskp")), QStringLiteral("Gamma"), {}, 1));
    // Two samples and three projects of the user. Without the samples, Alpha is the 1 survey, and
    // Beta and Gamma are the 2 plans.
    ASSERT_EQ(view->startItems()->items().size(), 5);
    EXPECT_EQ(view->surveyProjectsCount(), 1u);
    EXPECT_EQ(view->planningProjectsCount(), 2u);
}

TEST_F(ProjectListViewTest, TheCardsActionButtonOpensItsMenu)
{
    view->startItems()->addProjectFile(writeProject(file(QStringLiteral("a.brisku")), QStringLiteral("Alpha"), {}));
    ASSERT_TRUE(cardsAre({QStringLiteral("Alpha")}));
    ORCollectionView* cards = view->collectionViewStartScreen();
    const QPoint button = ORStartScreenCardDelegate::actionRect(cards->visualRect(cardTitled(QStringLiteral("Alpha")))).center();
    QTest::mouseClick(cards->viewport(), Qt::LeftButton, {}, button);
    // The test goes on while the menu is open, so the menu must pop up without an event loop that
    // holds up the click.
    ASSERT_TRUE(brisken_test::turnEventsUntil([&] { return view->cardMenu() && view->cardMenu()->isVisible(); }));
    QStringList items;
    for (QAction* action : view->cardMenu()->actions())
        if (!action->isSeparator())
            items << action->text();
    EXPECT_EQ(items, (QStringList {"Open Project", "Get Info", "Make Favorite", "Rename", "Duplicate", "Export...", "Remove"}));
    // An open popup keeps taking the mouse, so it is closed before the test ends.
    view->cardMenu()->hide();
}

TEST_F(ProjectListViewTest, TheCardsGetInfoItemOpensTheProjectsInfo)
{
    view->startItems()->addProjectFile(writeProject(file(QStringLiteral("a.brisku")), QStringLiteral("Alpha"), {QStringLiteral("Hall")}));
    ASSERT_TRUE(cardsAre({QStringLiteral("Alpha")}));
    ORCollectionView* cards = view->collectionViewStartScreen();
    const QPoint button = ORStartScreenCardDelegate::actionRect(cards->visualRect(cardTitled(QStringLiteral("Alpha")))).center();
    QTest::mouseClick(cards->viewport(), Qt::LeftButton, {}, button);
    ASSERT_TRUE(brisken_test::turnEventsUntil([&] { return view->cardMenu() && view->cardMenu()->isVisible(); }));
    QAction* info = nullptr;
    for (QAction* action : view->cardMenu()->actions())
        if (action->text() == QLatin1String("Get Info"))
            info = action;
    ASSERT_TRUE(info);
    // The window is modal: it is looked at, and closed, from inside its own event loop.
    QString title;
    QStringList zones;
    bool sheetGone = false;
    // A std::function, because the lambda has to name itself to look again a millisecond later
    // while the window is not yet up. The view is the timers' context object, so a look still
    // pending when the view is destroyed is dropped.
    std::function<void()> look = [&] {
        auto* window = BriskenGetInfoWindowController::currentController();
        if (!window || !window->isVisible()) {
            QTimer::singleShot(1, view.get(), look);
            return;
        }
        title = window->windowTitle();
        sheetGone = !view->progressSheet()->isVisible();
        for (const auto& zone : window->projectInfo()->zonesInfo().value_or(BriskenSurveyProjectInfo::ZoneInfoList()))
            zones << zone->name();
        // Closing ends the modal loop, so title, sheet state and zones are copied out first.
        window->close();
    };
    // Set up before the click: once the modal loop runs, the lines after the click have to wait
    // until the window is closed, and it is this look that closes it.
    QTimer::singleShot(0, view.get(), look);
    // actionGeometry is given in the menu's own coordinates, so the click goes to the menu and not
    // to the viewport.
    QTest::mouseClick(view->cardMenu(), Qt::LeftButton, {}, view->cardMenu()->actionGeometry(info).center());
    ASSERT_TRUE(brisken_test::turnEventsUntil([&] { return !title.isEmpty(); }));
    EXPECT_EQ(title, QStringLiteral("\"Alpha\" Info"));
    EXPECT_EQ(zones, QStringList({QStringLiteral("Hall")}));
    // It was read behind the sheet, which had gone when the window opened.
    EXPECT_TRUE(sheetGone);
    // A hidden sheet keeps its last text. It names a listed project by its title, while the sheet
    // of an import shows the file name.
    EXPECT_EQ(view->progressSheet()->findChild<QLabel*>()->text(), QStringLiteral("Opening Alpha"));
}

namespace {

// A Qt message handler is a plain function and cannot capture, so it reaches its list through this
// pointer. The list belongs to the test, which sets the pointer back to null before the list goes
// out of scope.
QStringList* listViewWarnings = nullptr;

// While installed it takes the place of Qt's own output: warnings are collected, and messages of
// other types are dropped.
void keepListViewWarning(QtMsgType type, const QMessageLogContext&, const QString& message)
{
    if (type == QtWarningMsg && listViewWarnings)
        listViewWarnings->append(message);
}

// What a menu shows: texts, "-" for a separator, "(off)" for a disabled entry, "(on)" for a checked one.
QStringList listMenuEntries(QMenu* menu)
{
    QStringList entries;
    // No menu gives an empty list, so a comparison fails with readable output and not with a
    // crash.
    if (!menu)
        return entries;
    // A disabled "Export..." becomes "Export... (off)" and a checked "Favorited" becomes
    // "Favorited (on)". An entry that is both gets the marks in that order.
    for (QAction* action : menu->actions())
        entries << (action->isSeparator() ? QStringLiteral("-")
                                          : action->text() + (action->isEnabled() ? QString() : QStringLiteral(" (off)"))
                                                + (action->isChecked() ? QStringLiteral(" (on)") : QString()));
    return entries;
}

// A survey project saved before zones carried map identifiers.
QString writeProjectWithoutMapIds(const QString& path, const QString& name)
{
    auto project = BriskenSurveyProjectData::create();
    project->setProjectName(name);
    auto zone = BriskenSurveyZone::create();
    zone->setName(QStringLiteral("Hall"));
    zone->setMapImage(solidMap(64, 48, Qt::gray));
    zone->setScale(25.0);
    // Cleared by hand, whatever a new zone starts out with, so the saved file holds a zone without
    // an identifier.
    zone->setMapGuid(QString());
    project->addZone(zone);
    // EXPECT and not ASSERT, because ASSERT returns without a value and does not compile in a
    // function that returns a string.
    EXPECT_TRUE(project->saveProjectToPath(path)) << project->lastErrStr().toStdString();
    return path;
}

// Loads the project from disk, so it sees what was saved and not what the view holds. An
// unreadable file, a project without zones and a zone without an identifier all give an empty
// string, so check for that before comparing two files.
QString mapIdOfFirstZone(const QString& path)
{
    auto project = BriskenSurveyProjectData::create();
    if (!project->loadProjectFromFileOnPath(path) || project->allZones().isEmpty())
        return QString();
    return project->allZones().first()->mapGuid();
}

} // namespace

TEST_F(ProjectListViewTest, ReturnOnlyEndsARenameAndOpeningMidRenameKeepsTheTypedName)
{
    const QString a = writeProject(file(QStringLiteral("a.brisku")), QStringLiteral("Alpha"), {});
    view->startItems()->addProjectFile(a);
    ASSERT_TRUE(cardsAre({QStringLiteral("Alpha")}));
    QStringList warnings;
    // The pointer is set before the handler is installed, so no warning goes past the list.
    listViewWarnings = &warnings;
    const QtMessageHandler previous = qInstallMessageHandler(keepListViewWarning);
    ORCollectionView* cards = view->collectionViewStartScreen();

    clickCard(cardTitled(QStringLiteral("Alpha")));
    QTest::keyClick(cards, Qt::Key_F2);
    auto* editor = view->findChild<QLineEdit*>(QStringLiteral("textFieldStartScreenCardName"));
    ASSERT_NE(editor, nullptr);
    QTest::keyClicks(editor, QStringLiteral("Gamma"));
    QTest::keyClick(editor, Qt::Key_Return);
    ASSERT_TRUE(cardsAre({QStringLiteral("Gamma")}));
    // Return belongs to the editor here. It must not reach the cards as well, where it would act
    // on the current one.
    EXPECT_TRUE(recorder.opened.isEmpty());
    EXPECT_EQ(BriskenSurveyProjectData::infoForProjectAtPath(a)->projectName(), QStringLiteral("Gamma"));

    // Opened from the menu while a new name is still being typed: the name is written first.
    QString nameWhenOpened;
    // The file is read inside the call, so this is the name on disk when the view asks for the
    // project to be opened. Read after the call, it could not tell whether the name had been
    // written in time.
    recorder.onOpen = [&](const QString& path) { nameWhenOpened = BriskenSurveyProjectData::infoForProjectAtPath(path)->projectName(); };
    clickCard(cardTitled(QStringLiteral("Gamma")));
    QTest::keyClick(cards, Qt::Key_F2);
    editor = view->findChild<QLineEdit*>(QStringLiteral("textFieldStartScreenCardName"));
    ASSERT_NE(editor, nullptr);
    QTest::keyClicks(editor, QStringLiteral("Delta"));
    // The card still goes by Gamma, since Delta has so far been typed into the editor and nothing
    // more.
    chooseFromMenu(cardTitled(QStringLiteral("Gamma")), QStringLiteral("Open Project"));
    ASSERT_TRUE(brisken_test::turnEventsUntil([&] { return recorder.opened.size() == 1; }));
    EXPECT_EQ(nameWhenOpened, QStringLiteral("Delta"));
    ASSERT_TRUE(cardsAre({QStringLiteral("Delta")}));

    // Handler and pointer are put back before the warnings are read. Qt's item views warn with
    // commitData in the text when they are handed an editor that is not theirs, which here would
    // mean that the rename was ended more than once or too late.
    qInstallMessageHandler(previous);
    listViewWarnings = nullptr;
    for (const QString& warning : warnings)
        EXPECT_FALSE(warning.contains(QLatin1String("commitData"))) << warning.toStdString();
}

TEST_F(ProjectListViewTest, TheCardMenuFollowsTheCardsChosen)
{
    const QString a = writeProject(file(QStringLiteral("a.brisku")), QStringLiteral("Alpha"), {QStringLiteral("Hall")});
    const QString b = writeProject(file(QStringLiteral("b.brisku")), QStringLiteral("Beta"), {});
    writeProject(samples + QStringLiteral("/Tour.brisku"), QStringLiteral("Tour"), {QStringLiteral("Hall")});
    view->startItems()->reload();
    view->startItems()->addProjectFile(a);
    view->startItems()->addProjectFile(b);
    ASSERT_TRUE(brisken_test::turnEventsUntil([&] { return titles().size() == 4; }));
    ORCollectionView* cards = view->collectionViewStartScreen();
    // Looks the card up by title on each call, since the order changes as cards are pinned.
    auto menuOf = [&](const QString& title) { return cards->menuAt(cards->visualRect(cardTitled(title)).center()); };

    const QStringList exportable {"Open Project", "-", "Get Info", "Make Favorite", "Rename", "Duplicate", "-", "Export...", "-", "Remove"};
    struct Case {
        QString title;
        QStringList entries;
    };
    const Case cases[] = {
        {QStringLiteral("Alpha"), exportable},
        // Nothing to hand on without a zone.
        {QStringLiteral("Beta"), {"Open Project", "-", "Get Info", "Make Favorite", "Rename", "Duplicate", "-", "Export... (off)", "-", "Remove"}},
        // The sample keeps its name, and is pinned until the user unpins it.
        {QStringLiteral("Tour"), {"Open Project", "-", "Get Info", "Favorited", "Duplicate", "-", "Export...", "-", "Remove"}},
    };
    for (const Case& c : cases) {
        // The click makes this card the sole choice, as the menu speaks for all the cards chosen.
        clickCard(cardTitled(c.title));
        EXPECT_EQ(listMenuEntries(menuOf(c.title)), c.entries) << c.title.toStdString();
    }
    EXPECT_EQ(menuOf(view->cardModel()->index(0, 0).data().toString()), nullptr);

    // All cards: the create card drops out of the choice, the rest share one menu.
    cards->selectAll();
    EXPECT_EQ(listMenuEntries(menuOf(QStringLiteral("Alpha"))),
              (QStringList {"Remove 3 Projects", "Make Favorite", "-", "Merge 3 Projects..."}));
    // selectAll also takes in the create card, and asking for the menu is what drops it. So this
    // is checked after menuOf, and 3 of the 4 cards are left.
    EXPECT_FALSE(cards->selectionModel()->isSelected(view->cardModel()->index(0, 0)));
    EXPECT_EQ(cards->selectedItems().size(), 3);

    // One entry pins them all; once all are pinned it reads "Favorited", checked, and unpins all.
    auto favorites = [&] {
        int n = 0;
        for (int row = 1; row < view->cardModel()->rowCount(); ++row)
            n += view->cardModel()->index(row, 0).data(View::FavoriteRole).toBool() ? 1 : 0;
        return n;
    };
    // Tour is pinned already, Alpha and Beta are not. A mixed choice offers "Make Favorite" and
    // pins the rest, which takes the count from 1 to 3.
    chooseFromMenu(cardTitled(QStringLiteral("Alpha")), QStringLiteral("Make Favorite"));
    ASSERT_TRUE(brisken_test::turnEventsUntil([&] { return favorites() == 3; }));
    // Chosen anew, because pinning leaves no card selected.
    cards->selectAll();
    EXPECT_EQ(listMenuEntries(menuOf(QStringLiteral("Alpha"))),
              (QStringList {"Remove 3 Projects", "Favorited (on)", "-", "Merge 3 Projects..."}));
    chooseFromMenu(cardTitled(QStringLiteral("Alpha")), QStringLiteral("Favorited"));
    ASSERT_TRUE(brisken_test::turnEventsUntil([&] { return favorites() == 0; }));
}

TEST_F(ProjectListViewTest, TheCreateCardStartsOnAReleaseOverIt)
{
    ORCollectionView* cards = view->collectionViewStartScreen();
    const QModelIndex create = view->cardModel()->index(0, 0);
    EXPECT_EQ(create.data().toString(), QStringLiteral("Create new..."));
    const QPoint inside = cards->visualRect(create).center();
    // A point 4 pixels in from the bottom right corner; the check below makes sure that no card
    // lies there.
    const QPoint outside(cards->viewport()->width() - 4, cards->viewport()->height() - 4);
    ASSERT_FALSE(cards->indexAt(outside).isValid());
    QTest::mousePress(cards->viewport(), Qt::LeftButton, {}, inside);
    QTest::mouseRelease(cards->viewport(), Qt::LeftButton, {}, outside);
    // As with a push button, letting go elsewhere calls the press off. The full click below then
    // gives a count of 1, so the abandoned press leaves nothing behind.
    EXPECT_EQ(recorder.newProjects, 0);
    QTest::mouseClick(cards->viewport(), Qt::LeftButton, {}, inside);
    EXPECT_EQ(recorder.newProjects, 1);
}

TEST_F(ProjectListViewTest, ExportCopiesTheFileAndGivesAnOldProjectItsMapIdentifiersFirst)
{
    const QString old = writeProjectWithoutMapIds(file(QStringLiteral("old.brisku")), QStringLiteral("Old"));
    view->startItems()->addProjectFile(old);
    ASSERT_TRUE(cardsAre({QStringLiteral("Old")}));
    QString suggested;
    // Given without a suffix, so that the export has to add it: the file written is
    // handed-on.brisku.
    QString target = file(QStringLiteral("handed-on"));
    // Takes the place of asking the user for a path. It refers to target and holds no copy, so the
    // second export sees the path assigned later.
    view->chooseExportPath = [&](const QString& name, const QString& extension) {
        suggested = name + QLatin1Char('.') + extension;
        return target;
    };
    chooseFromMenu(cardTitled(QStringLiteral("Old")), QStringLiteral("Export..."));
    // No events have been turned yet, so the sheet still shows this export. It offers no Cancel,
    // unlike the import of a project file.
    EXPECT_EQ(view->progressSheet()->findChild<QLabel*>()->text(), QStringLiteral("Saving Old"));
    EXPECT_TRUE(projects_test::progressSheetCancel(*view)->isHidden());
    view->waitUntilIdle();
    EXPECT_EQ(suggested, QStringLiteral("Old.brisku"));
    const QString written = target + QStringLiteral(".brisku");
    // The source gains an identifier during the export. Equal bytes show that it was updated first
    // and copied afterwards; in the other order the two files would differ.
    EXPECT_EQ(brisken_test::readAll(written), brisken_test::readAll(old));
    EXPECT_FALSE(mapIdOfFirstZone(old).isEmpty());
    EXPECT_EQ(mapIdOfFirstZone(written), mapIdOfFirstZone(old));
    EXPECT_TRUE(view->startItems()->itemForPath(old)->value(K::kProjectHasMapGuid).toBool());
    EXPECT_TRUE(alerts->shownAlerts().empty());

    // A place that cannot be written says so.
    target = QStringLiteral("/nonexistent-folder-of-brisken/x.brisku");
    chooseFromMenu(cardTitled(QStringLiteral("Old")), QStringLiteral("Export..."));
    view->waitUntilIdle();
    ASSERT_TRUE(brisken_test::turnEventsUntil([&] { return !alerts->shownAlerts().empty(); }));
    // This target already ends in .brisku, so nothing is appended and the alert shows the path
    // exactly as chosen.
    EXPECT_EQ(alerts->shownAlerts().back().messageText, QStringLiteral("Error saving file to path: ") + target);
}

TEST_F(ProjectListViewTest, DuplicateSharesMapIdentifiersWithItsSourceAndSelectsTheCopy)
{
    const QString old = writeProjectWithoutMapIds(file(QStringLiteral("old.brisku")), QStringLiteral("Old"));
    view->startItems()->addProjectFile(old);
    ASSERT_TRUE(cardsAre({QStringLiteral("Old")}));
    chooseFromMenu(cardTitled(QStringLiteral("Old")), QStringLiteral("Duplicate"));
    // The name of the copy is settled before the work is done, so the sheet can already show it.
    EXPECT_EQ(view->progressSheet()->findChild<QLabel*>()->text(), QStringLiteral("Saving Old (copy)"));
    EXPECT_TRUE(projects_test::progressSheetCancel(*view)->isHidden());
    view->waitUntilIdle();
    ASSERT_TRUE(brisken_test::turnEventsUntil([&] { return titles().contains(QStringLiteral("Old (copy)")); }));
    const QString copy = cardTitled(QStringLiteral("Old (copy)")).data(View::PathRole).toString();
    // The selection may follow the new card a little later, so it has a wait of its own. It is
    // checked by path, which names one file, where a title could be shared.
    ASSERT_TRUE(brisken_test::turnEventsUntil([&] {
        const QModelIndexList chosen = view->collectionViewStartScreen()->selectedItems();
        return chosen.size() == 1 && chosen.first().data(View::PathRole).toString() == copy;
    }));
    // Checked first, because two missing identifiers would also compare equal.
    EXPECT_FALSE(mapIdOfFirstZone(old).isEmpty());
    EXPECT_EQ(mapIdOfFirstZone(copy), mapIdOfFirstZone(old));
}

TEST_F(ProjectListViewTest, BackingUpAllShowsNothing)
{
    view->startItems()->addProjectFile(writeProject(file(QStringLiteral("a.brisku")), QStringLiteral("Alpha"), {}));
    view->backupAllProjects();
    // Looked at right after the start and again when idle, so a sheet left open at either point is
    // caught.
    EXPECT_FALSE(view->progressSheet()->isVisible());
    view->waitUntilIdle();
    EXPECT_FALSE(view->progressSheet()->isVisible());
}

TEST_F(ProjectListViewTest, TheDeleteQuestionNamesTheProject)
{
    view->startItems()->addProjectFile(writeProject(file(QStringLiteral("a.brisku")), QStringLiteral("Alpha"), {}));
    ASSERT_TRUE(cardsAre({QStringLiteral("Alpha")}));
    alerts->pushAnswer(1);
    clickCard(cardTitled(QStringLiteral("Alpha")));
    QTest::keyClick(view->collectionViewStartScreen(), Qt::Key_Delete);
    ASSERT_EQ(alerts->shownAlerts().size(), 1u);
    // The escapes are the curly quotation marks around the name. The rest of the text is left
    // open, hence contains.
    EXPECT_TRUE(alerts->shownAlerts().back().informativeText.contains(QStringLiteral("\u201cAlpha\u201d")));
}

TEST_F(ProjectListViewTest, AnOldDocumentIsReadWithoutCancelAndLeftAsItWas)
{
    // Converting an old document cannot stop halfway: its sheet offers no Cancel, a project file
    // offers one, and either names the file it opens.
    const QString old = file(QStringLiteral("survey.briskd"));
    QFile out(old);
    ASSERT_TRUE(out.open(QIODevice::WriteOnly));
    out.write("not an old document");
    out.close();
    view->importProjectFromPath(old);
    // Checked before any events are turned, while the sheet still stands for this import.
    EXPECT_TRUE(view->progressSheet()->isVisible());
    EXPECT_TRUE(projects_test::progressSheetCancel(*view)->isHidden());
    EXPECT_EQ(view->progressSheet()->findChild<QLabel*>()->text(), QStringLiteral("Opening survey.briskd"));
    view->waitUntilIdle();
    ASSERT_TRUE(brisken_test::turnEventsUntil([&] { return !alerts->shownAlerts().empty(); }));
    EXPECT_EQ(alerts->shownAlerts().back().messageText, QStringLiteral("Couldn't import the project"));
    // The import fails on this content, and the file it was given must still hold the same bytes.
    EXPECT_EQ(brisken_test::readAll(old), QByteArray("not an old document"));

    const QString current = writeProject(file(QStringLiteral("outside.brisku")), QStringLiteral("Outside"), {});
    view->importProjectFromPath(current);
    // The sheet belongs to the same view as before, so the Cancel button hidden for the old
    // document has to come back for a project file.
    EXPECT_FALSE(projects_test::progressSheetCancel(*view)->isHidden());
    view->waitUntilIdle();
    ASSERT_TRUE(brisken_test::turnEventsUntil([&] { return recorder.opened.size() == 1; }));
}
