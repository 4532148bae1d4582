/*
 * Runs the application delegate with its real scanner, fed from a recorded scan, and its real
 * start screens, and works the main window, Preferences and start screen cards with simulated
 * clicks and keys. Much of the effect arrives through the event loop, so tests wait with
 * turnEventsUntil for a state before they check it. The WiFi backend factory and the alert
 * presenter are shared by the whole process: the fixture installs them before a test calls start()
 * and takes them back once the delegate is gone. The last tests need no fixture; they check the
 * start failure text, run the built program without a display and inspect a cmake install.
 */
#include "ShellFakes.h"
#include "TestSupport.h"

#include "BriskenAlert.h"
#include "BriskenMapImage.h"
#include "BriskenSurveyProjectData.h"
#include "BriskenSurveyZone.h"
#include "CWInterfaceWraper.h"
#include "controls/ORSearchField.h"
#include "controls/ORSegmentedControl.h"
#include "scanner/BriskenDiscoverTableModel.h"
#include "scanner/BriskenDiscoverView.h"
#include "scanner/BriskenScannerModel.h"
#include "scanner/ORBriskenDiscoverGraphView.h"
#include "shell/BriskenApplicationIcon.h"
#include "shell/BriskenDiscoverScannerHost.h"
#include "shell/BriskenEntryPoint.h"
#include "shell/BriskenMainWindow.h"
#include "shell/BriskenPreferencesWindow.h"
#include "heatmapviews/BriskenHeatmapDataScaleControlView.h"
#include "heatmapviews/BriskenPrefsHeatmapRows.h"
#include "projects/BriskenProjectLifeCycle.h"
#include "controls/ORNameSheets.h"
#include "projects/ORStartItemsList.h"
#include "shell/ORBriskenAboutWindow.h"
#include "wifi/BriskenReplayWiFiBackend.h"

#include <gtest/gtest.h>

#include <QAbstractItemView>
#include <QAction>
#include <QApplication>
#include <QClipboard>
#include <QComboBox>
#include <QCoreApplication>
#include <QDir>
#include <QFileInfo>
#include <QLabel>
#include <QListView>
#include <QLineEdit>
#include <QMenu>
#include <QProcess>
#include <QPushButton>
#include <QScreen>
#include <QSet>
#include <QTableView>
#include <QTest>
#include <QToolBar>
#include <QToolButton>

using namespace shell_test;

namespace {

using brisken_test::turnEventsUntil;

// The application delegate with the program's own scanner (hearing the office recording) and
// start screens; the rest are the shell's fakes.
class Frame : public ::testing::Test {
protected:
    void SetUp() override
    {
        freshDefaults();
        BriskenDefaults::standard().setValue(QStringLiteral("eulaAcceptedDate"), QDateTime::currentDateTimeUtc());
        // A table layout or last state kept from an earlier run would change what the tests find
        // at start.
        for (const char* key : {"BriskenDiscoverNewTableSettings", "BriskenDiscoverLastChecked", "BriskenLastState"})
            BriskenDefaults::standard().remove(QLatin1String(key));
        const QString recording = brisken_test::sourceTreeFile(QStringLiteral("resources/wifi/office-scan.json"));
        ASSERT_FALSE(recording.isEmpty());
        // The factory is called after SetUp has returned, so it holds its own copy of the path. It
        // ignores the interface name: whichever is asked for, the same recording is replayed.
        CWInterfaceWraper::setBackendFactory([recording](const std::optional<QString>&) -> std::unique_ptr<BriskenWiFiBackend> {
            return BriskenReplayWiFiBackend::fromFile(recording);
        });
        // The fixture keeps a pointer of its own so that tests can read the alerts that were
        // shown.
        alerts = std::make_shared<BriskenScriptedAlertPresenter>();
        BriskenAlertPresenter::setShared(alerts);
    }
    void TearDown() override
    {
        // The delegate goes first, while the presenter and the backend factory it was started with
        // are still in place. Both are then reset so that the next test in the process does not
        // inherit them.
        h.app.reset();
        BriskenAlertPresenter::setShared(nullptr);
        CWInterfaceWraper::setBackendFactory({});
    }

    // Starts the program's delegate with the real scanner and the real start screens and shows
    // the main window in front.
    void start()
    {
        // Begins with the harness's fakes and replaces only the parts these tests need for real.
        AppDelegateServices s = h.services();
        s.makeScanner = [](QObject* delegate) -> std::unique_ptr<BriskenScannerHost> {
            return std::make_unique<BriskenDiscoverScannerHost>(delegate);
        };
        s.makeProjects = AppDelegateServices::programDefaults().makeProjects;
        s.makeWorkspace = AppDelegateServices::programDefaults().makeWorkspace;
        // Reads chosenFile when the question is asked, so a test may set it after start().
        s.chooseProjectFile = [this] { return chosenFile; };
        h.app = std::make_unique<AppDelegate>(std::move(s));
        ASSERT_TRUE(h.app->awakeFromNib());
        // A fixed size gives each test the same layout. It also overrides a restored frame, so a
        // test about the stored frame cannot use start() for its second run.
        window()->resize(1180, 760);
        window()->show();
        window()->activateWindow();
        // Key clicks and focus checks need an active window, so the launch is finished only after
        // the window system has activated it.
        ASSERT_TRUE(QTest::qWaitForWindowActive(window(), brisken_test::eventCeilingMs()));
        h.app->applicationDidFinishLaunching();
    }

    // Asks the present delegate each time, so it is still right after a test has replaced h.app. A
    // pointer kept from before would dangle.
    BriskenMainWindow* window() const { return h.app->window(); }
    // Opens the Edit menu from the menu bar and clicks the item, as a user does; false when the
    // item is disabled.
    bool chooseFromEditMenu(QAction* item) { return shell_test::chooseFromWindowMenu(window(), window()->menuMainEdit, item); }
    // The cast is unchecked and holds only after start(), which installs this host type in place
    // of the harness's fake.
    BriskenDiscoverView* scanner() const
    {
        return static_cast<BriskenDiscoverScannerHost*>(h.app->discoverMainView())->discoverView();
    }

    // Null when the delegate runs with another projects object, such as the harness's fake.
    BriskenProjectLifeCycle* life() const { return dynamic_cast<BriskenProjectLifeCycle*>(h.app->projects()); }

    // Holds the delegate and supplies the fakes. start() replaces its app.
    Harness h;
    // Shared with the process-wide presenter set in SetUp.
    std::shared_ptr<BriskenScriptedAlertPresenter> alerts;
    // The answer to the delegate's question for a project file; empty until a test sets it.
    QString chosenFile;
};

}

// ---- the Edit menu in the scanner

TEST_F(Frame, CtrlCInTheMainWindowCopiesTheSelectedScannerRow)
{
    start();
    QTableView* table = scanner()->tableViewMainDiscover();
    // Row 3 being there means that row 2, clicked below, is there as well.
    ASSERT_TRUE(turnEventsUntil([&] { return scanner()->tableModel()->networkAtRow(3) != nullptr; }));
    // Nothing selected yet: Copy has nothing to act on.
    table->setFocus();
    // No menu has been opened that could refresh the items, so the test asks for it.
    window()->updateEditMenu();
    EXPECT_FALSE(window()->menuItemEditCopy->isEnabled());
    EXPECT_TRUE(window()->menuItemEditSelectAll->isEnabled());
    EXPECT_FALSE(window()->menuItemEditPaste->isEnabled());

    // A known text, so that a Copy which does nothing cannot pass because of what the clipboard
    // held before.
    QGuiApplication::clipboard()->setText(QStringLiteral("before"));
    // visualRect is in the viewport's coordinates, hence the click goes to the viewport and not to
    // the table.
    const QRect cell = table->visualRect(table->model()->index(2, 1));
    QTest::mouseClick(table->viewport(), Qt::LeftButton, {}, cell.center());
    ASSERT_EQ(QApplication::focusWidget(), table);
    ASSERT_EQ(table->selectionModel()->selectedRows().size(), 1);
    // Taken from the selection instead of assuming 2, so the text is compared with the row that is
    // really selected.
    const int row = table->selectionModel()->selectedRows().constFirst().row();
    QTest::keyClick(window(), Qt::Key_C, Qt::ControlModifier);
    EXPECT_EQ(QGuiApplication::clipboard()->text(), scanner()->currentTableDataStringForRow(row));
    EXPECT_TRUE(window()->menuItemEditCopy->isEnabled());

    // Select All takes every listed network into the checked selection.
    QTest::keyClick(window(), Qt::Key_A, Qt::ControlModifier);
    EXPECT_TRUE(scanner()->model().allListedChecked());
}

// ---- the main window's frame

TEST_F(Frame, TheWindowComesBackWithTheSizeAndPlaceItWasQuitWith)
{
    start();
    // Differs from the default 1180 by 760 in both directions, so a window that ignored the stored
    // frame would fail the check below.
    const QRect frame(QPoint(130, 70), QSize(1010, 620));
    window()->setGeometry(frame);
    // The window system applies the geometry later; quitting earlier could store the old frame.
    ASSERT_TRUE(turnEventsUntil([&] { return window()->geometry() == frame; }));
    // Quits through the File menu, as a user does, so the frame has to be stored on the normal way
    // out.
    ASSERT_TRUE(shell_test::chooseFromWindowMenu(window(), window()->menuMainFile, window()->menuItemQuitBrisken));
    ASSERT_TRUE(turnEventsUntil([&] { return !window()->isVisible(); }));
    // The first delegate must be gone before the settings are reopened, so that the second run
    // depends on what reached the disk.
    h.app.reset();

    // The next run reads the settings file afresh.
    brisken_test::reopenDefaultsFromDisk();
    // The fakes are enough here, since only the window's frame matters. start() is not used
    // because it would resize the window and cover up the restored size.
    AppDelegateServices s = h.services();
    h.app = std::make_unique<AppDelegate>(std::move(s));
    ASSERT_TRUE(h.app->awakeFromNib());
    window()->show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(window(), brisken_test::eventCeilingMs()));
    EXPECT_EQ(window()->geometry(), frame);

    // A stored frame that is not one keeps the default size.
    h.app.reset();
    // Written while no delegate exists, so the next one meets the bad value when it wakes.
    BriskenDefaults::standard().setValue(QStringLiteral("BriskenMainWindowFrame"), QByteArray("not a frame"));
    h.app = std::make_unique<AppDelegate>(h.services());
    ASSERT_TRUE(h.app->awakeFromNib());
    EXPECT_EQ(window()->size(), QSize(1180, 760));
}

// ---- the scanner's toolbar controls in the program's window

TEST_F(Frame, TheToolbarTableGraphControlAndScanButtonDriveTheScanner)
{
    start();
    // The controls are checked only once the running scan has delivered networks.
    ASSERT_TRUE(turnEventsUntil([&] { return !scanner()->model().scanResultArray().isEmpty(); }));
    QToolButton* scan = window()->buttonToolbarDiscoverScan;
    // The stop image, in either form of its pulse.
    EXPECT_TRUE(scanner()->scanButtonImage().startsWith(QStringLiteral("actionBarSessionStop"))) << qPrintable(scanner()->scanButtonImage());
    EXPECT_TRUE(scan->isChecked());

    // Segment 1 shows the graph and segment 0 the table. Both are clicked, so the way back is
    // covered too.
    QTest::mouseClick(window()->segmentedDiscoverModeControl->segmentButton(1), Qt::LeftButton);
    EXPECT_EQ(scanner()->discoverMode(), 1u);
    EXPECT_TRUE(scanner()->signalGraphView()->isVisible());
    QTest::mouseClick(window()->segmentedDiscoverModeControl->segmentButton(0), Qt::LeftButton);
    EXPECT_EQ(scanner()->discoverMode(), 0u);
    EXPECT_TRUE(scanner()->tableViewMainDiscover()->isVisible());

    QTest::mouseClick(scan, Qt::LeftButton);
    // Stopping takes time: the scan must have ended and the button must be enabled again before
    // its image and checked state are final.
    ASSERT_TRUE(turnEventsUntil([&] { return !scanner()->isDiscoverScanning() && scan->isEnabled(); }));
    EXPECT_EQ(scanner()->scanButtonImage(), QStringLiteral("actionBarSessionStart"));
    EXPECT_FALSE(scan->isChecked());
}

// Each step uses what the one before it left: the selected text is cut to the clipboard, pasted
// back from there, and the paste is undone, which leaves the field as empty as it was after Cut.
TEST_F(Frame, EditItemsFollowTheFocusedTextField)
{
    start();
    QLineEdit* search = window()->searchFieldToolbarFilter;
    search->setFocus();
    QTest::keyClicks(search, QStringLiteral("Lindqvist"));
    EXPECT_FALSE(chooseFromEditMenu(window()->menuItemEditCopy));  // nothing selected
    // Opening and closing the menu must give the focus back, since the items act on the field that
    // has it.
    EXPECT_EQ(QApplication::focusWidget(), search);
    ASSERT_TRUE(chooseFromEditMenu(window()->menuItemEditSelectAll));
    EXPECT_EQ(search->selectedText(), QStringLiteral("Lindqvist"));
    ASSERT_TRUE(chooseFromEditMenu(window()->menuItemEditCut));
    EXPECT_EQ(search->text(), QString());
    EXPECT_EQ(QGuiApplication::clipboard()->text(), QStringLiteral("Lindqvist"));
    ASSERT_TRUE(chooseFromEditMenu(window()->menuItemEditPaste));
    EXPECT_EQ(search->text(), QStringLiteral("Lindqvist"));
    ASSERT_TRUE(chooseFromEditMenu(window()->menuItemEditUndo));
    EXPECT_EQ(search->text(), QString());
}

// ---- Preferences

TEST_F(Frame, PreferencesOpenCentredOnTheMainWindowAtThePaneSize)
{
    start();
    // The main window's centre on the screen's, wherever the screen is and however small (the
    // centred Preferences window then has room on every side).
    const QRect screen = window()->screen()->availableGeometry();
    // The extra 40 and 20 pixels put the main window off the screen's centre. Preferences centred
    // on the screen instead would miss by that much, far more than the 2 pixels allowed below.
    window()->move(screen.center() - QPoint(window()->frameGeometry().width() / 2, window()->frameGeometry().height() / 2) + QPoint(40, 20));
    // Lets the move take effect before Preferences reads the window's place.
    QCoreApplication::processEvents();
    window()->menuItemPrefereces->trigger();
    BriskenPreferencesWindow* prefs = h.app->windowPreferences();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(prefs, brisken_test::eventCeilingMs()));
    // Compares whole frames, title bars included. The tolerance of 2 covers the rounding when odd
    // sizes are halved.
    const QPoint offset = prefs->frameGeometry().center() - window()->frameGeometry().center();
    EXPECT_LE(std::abs(offset.x()), 2);
    EXPECT_LE(std::abs(offset.y()), 2);
    // The Inspector pane's size, not a default: small, its pop-ups at their own width.
    EXPECT_LT(prefs->width(), 700);
    EXPECT_LT(prefs->height(), 400);
    for (QComboBox* popup : {prefs->popupButtonPrefsDiscoverScanInterval, prefs->popupButtonPrefsDiscoverClearInactive,
                             prefs->popupButtonPrefsDiscoverEraseOlderThen})
        EXPECT_LT(popup->width(), 300) << popup->objectName().toStdString();
}

// The heat-map pane takes the height its rows need for the kind shown: the window grows or shrinks
// with it and keeps its top edge; Smart, which hides the value rows, keeps the Default height.
TEST_F(Frame, TheHeatMapPaneFitsTheKindShownAndKeepsTheWindowsTopEdge)
{
    start();
    window()->menuItemPrefereces->trigger();
    BriskenPreferencesWindow* prefs = h.app->windowPreferences();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(prefs, brisken_test::eventCeilingMs()));
    prefs->toolbarItemHeatmap->trigger();
    auto* rows = prefs->findChild<BriskenPrefsHeatmapRows*>();
    ASSERT_NE(rows, nullptr);
    ASSERT_TRUE(turnEventsUntil([&] { return rows->isVisible(); }));
    // Picks a row the way a user does: opens the pop-up and clicks the row in its list. Calling
    // setCurrentIndex instead would leave out what a pop-up does only for a user's choice.
    const auto choose = [](QComboBox* popup, int row) {
        popup->showPopup();
        QAbstractItemView* list = popup->view();
        QTest::mouseClick(list->viewport(), Qt::LeftButton, {}, list->visualRect(list->model()->index(row, 0)).center());
        // A list that stayed open would be in the way of the next choice.
        if (list->isVisible())
            popup->hidePopup();
    };
    QComboBox* kinds = rows->visualizationTypePopup();
    // Taken once before the loop, so a slow drift over many kinds would show as well as a single
    // jump.
    const int top = prefs->geometry().top();
    // The distinct pane heights seen. Kinds with equal heights count once.
    QSet<int> heights;
    for (qint64 kind = 0; kind < 23; ++kind) {
        SCOPED_TRACE(kind);
        // Both heights are read before the choice, because the check compares changes and not
        // sizes: if the pane grows by 30, the window must grow by 30 too, whatever the toolbar and
        // margins take.
        const int pane = rows->height();
        const int frame = prefs->height();
        // Looks the kind up by its item data, so the order of the list does not matter.
        choose(kinds, kinds->findData(QVariant::fromValue(kind)));
        ASSERT_EQ(rows->visualizationType(), kind);
        ASSERT_TRUE(turnEventsUntil([&] { return prefs->height() - frame == rows->height() - pane; }))
            << "the window follows the pane: " << frame << " to " << prefs->height() << ", pane " << pane << " to " << rows->height();
        EXPECT_EQ(prefs->geometry().top(), top);
        // Nothing of the pane is cut: every row it shows fits in it.
        EXPECT_GE(rows->height(), rows->layout()->totalMinimumSize().height());
        heights.insert(rows->height());
    }
    // Without two different heights the loop would also pass for a pane that never changes, and
    // the window following it would be untested.
    EXPECT_GE(heights.size(), 2) << "kinds with one and with two value rows";

    // The signal kind with Default, then Smart: the value rows go, the room stays.
    choose(kinds, kinds->findData(QVariant::fromValue(qint64(0))));
    QComboBox* scale = rows->dataScaleControl()->scalePopUpButton();
    choose(scale, 0);
    // isVisibleTo asks whether the slot would show along with the pane, so only hiding within the
    // pane counts, not the state of the window around it.
    ASSERT_TRUE(rows->minValueSlot()->isVisibleTo(rows));
    const int withDefault = rows->height();
    const int frame = prefs->height();
    choose(scale, 1);
    ASSERT_FALSE(rows->minValueSlot()->isVisibleTo(rows));
    EXPECT_EQ(rows->height(), withDefault);
    EXPECT_EQ(prefs->height(), frame);
    choose(scale, 0);
}

// The position is worked out from sizes and rectangles alone, so the edge cases need no window and
// do not depend on the real screen.
TEST_F(Frame, CentredPositionStaysOnTheVisibleScreen)
{
    // The visible area runs from x 0 to 1000 and from y 30 to 730. First case: 100 + (600 - 400) /
    // 2 = 200 across and 100 + (400 - 200) / 2 = 200 down. Second: centring gives -400 and -100,
    // raised to the area's corner at 0 and 30. Third: centring gives 800 and 550, lowered to 1000
    // - 400 = 600 and 730 - 300 = 430, the last place where the whole window fits.
    const QRect visible(0, 30, 1000, 700);
    // Centred over the window.
    EXPECT_EQ(BriskenPreferencesWindow::centredFramePosition(QSize(400, 200), QRect(100, 100, 600, 400), visible),
              QPoint(200, 200));
    // A window near the top-left corner: the title bar stays on the screen.
    EXPECT_EQ(BriskenPreferencesWindow::centredFramePosition(QSize(400, 300), QRect(-300, 0, 200, 100), visible),
              QPoint(0, 30));
    // Near the bottom-right corner: moved back inside.
    EXPECT_EQ(BriskenPreferencesWindow::centredFramePosition(QSize(400, 300), QRect(900, 600, 200, 200), visible),
              QPoint(600, 430));
}

TEST_F(Frame, EscapeAndCtrlWClosePreferencesAndLeaveTheMainWindow)
{
    start();
    // Fetched once and used in both rounds, so closing must hide the window and not destroy it.
    BriskenPreferencesWindow* prefs = h.app->windowPreferences();
    for (const QKeyCombination key : {QKeyCombination(Qt::Key_Escape), QKeyCombination(Qt::ControlModifier, Qt::Key_W)}) {
        window()->menuItemPrefereces->trigger();
        // The key is sent only when Preferences is the active window, otherwise the shortcut could
        // be handled elsewhere.
        ASSERT_TRUE(QTest::qWaitForWindowActive(prefs, brisken_test::eventCeilingMs()));
        QTest::keyClick(prefs, key.key(), key.keyboardModifiers());
        EXPECT_TRUE(turnEventsUntil([&] { return !prefs->isVisible(); })) << key.toCombined();
        EXPECT_TRUE(window()->isVisible());
    }
}

// ---- start screens

TEST_F(Frame, DoubleClickingTheCreateCardAsksForTheNewProjectsName)
{
    start();
    window()->segmentedControlMainNavigation->segmentButton(1)->click();
    QWidget* view = life()->surveyMainView();
    ASSERT_TRUE(turnEventsUntil([&] { return view->isVisible(); }));
    auto* cards = view->findChild<QListView*>(QStringLiteral("collectionViewStartScreen"));
    ASSERT_NE(cards, nullptr);
    // The cards arrive after the view is visible, and visualRect needs the first row to exist.
    ASSERT_TRUE(turnEventsUntil([&] { return cards->model()->rowCount() > 0; }));
    // Row 0 is the create card; project cards come after it.
    const QPoint createCard = cards->visualRect(cards->model()->index(0, 0)).center();
    QTest::mouseClick(cards->viewport(), Qt::LeftButton, {}, createCard);
    QTest::mouseDClick(cards->viewport(), Qt::LeftButton, {}, createCard);
    ASSERT_TRUE(turnEventsUntil([&] { return life()->nameSheet() && life()->nameSheet()->isVisible(); }));
    ORNameDescriptionWindow* sheet = life()->nameSheet();
    // A name is proposed before the user types one.
    EXPECT_FALSE(sheet->textFieldName()->text().isEmpty());
    EXPECT_EQ(sheet->buttonApply()->text(), QStringLiteral("Create"));
    // Rejecting the sheet must leave no project behind: the double click only asks, and creating
    // waits for the button.
    sheet->reject();
    EXPECT_FALSE(life()->currentProject());
}

TEST_F(Frame, ImportingAMissingFileInTheScannerModeIsReportedAndNothingOpens)
{
    start();
    ASSERT_EQ(h.app->currentMode(), 0u);
    // Set after start(), which works because the chooser reads the field when Ctrl+O asks for a
    // file. The spaces in the name also have to reach the alert's text unchanged.
    chosenFile = QStringLiteral("/tmp/office floor that is not there.brisku");
    QTest::keyClick(window(), Qt::Key_O, Qt::ControlModifier);
    ASSERT_TRUE(turnEventsUntil([&] { return !alerts->shownAlerts().empty(); }));
    EXPECT_TRUE(alerts->shownAlerts().front().informativeText.contains(chosenFile));
    EXPECT_FALSE(life()->currentProject());
    // A failed import must not switch the survey part to another mode either.
    EXPECT_EQ(life()->surveyMode(), 0u);
}

TEST_F(Frame, TypingInTheToolbarSearchFieldFiltersTheStartScreenCards)
{
    start();
    // Two listed survey projects; only one has a zone whose name holds "lobb".
    const QString folder = brisken_test::makeTempFolder(QStringLiteral("filter"));
    // Neither project name holds the search text, so a filter that looked at project names only
    // would hide both cards.
    for (const auto& [name, zone] : {std::pair {QStringLiteral("Filter North"), QStringLiteral("Lobby")},
                                     std::pair {QStringLiteral("Filter South"), QStringLiteral("Roof")}}) {
        auto project = BriskenSurveyProjectData::create();
        project->setProjectName(name);
        auto z = BriskenSurveyZone::create();
        z->setName(zone);
        // A small plain grey map, enough to give the zone an image.
        QImage map(32, 24, QImage::Format_RGB32);
        map.fill(Qt::gray);
        z->setMapImage(BriskenMapImage::imageWithBitmap(map, QSizeF(32, 24)));
        z->setScale(25.0);
        project->addZone(z);
        const QString path = folder + QLatin1Char('/') + name + QStringLiteral(".brisku");
        // The project is written before its path is added, so the list gets a file that exists.
        ASSERT_TRUE(project->saveProjectToPath(path));
        life()->projectListView()->startItems()->addProjectFile(path);
    }
    window()->segmentedControlMainNavigation->segmentButton(1)->click();
    QAbstractItemModel* model = static_cast<QListView*>(life()->collectionViewStartScreen())->model();
    ASSERT_NE(model, nullptr);
    // Reads the titles anew on each call, because filtering changes the rows while the test waits.
    auto shown = [&] {
        QStringList titles;
        for (int row = 0; row < model->rowCount(); ++row)
            titles << model->index(row, 0).data().toString();
        return titles;
    };
    // The card must have been listed first. Otherwise its absence after typing would prove nothing
    // about the filter.
    ASSERT_TRUE(turnEventsUntil([&] { return shown().contains(QStringLiteral("Filter South")); }));
    ORSearchField* field = window()->searchFieldButtonSurveyStartScreen;
    QTest::mouseClick(field, Qt::LeftButton);
    // Typed in capitals against the zone name "Lobby": the match ignores case and needs only part
    // of the name.
    QTest::keyClicks(field, QStringLiteral("LOBB"));
    ASSERT_TRUE(turnEventsUntil([&] { return !shown().contains(QStringLiteral("Filter South")); }));
    EXPECT_TRUE(shown().contains(QStringLiteral("Filter North")));
    field->clear();
    // Clearing the field must bring the hidden card back, so filtering only hides cards and does
    // not take projects off the list.
    EXPECT_TRUE(turnEventsUntil([&] { return shown().contains(QStringLiteral("Filter South")); }));
}

TEST_F(Frame, EditMenuSelectsAndDeletesStartScreenCards)
{
    start();
    const QString folder = brisken_test::makeTempFolder(QStringLiteral("edit"));
    QStringList paths;
    for (const QString& name : {QStringLiteral("Edit East"), QStringLiteral("Edit West")}) {
        auto project = BriskenSurveyProjectData::create();
        project->setProjectName(name);
        const QString path = folder + QLatin1Char('/') + name + QStringLiteral(".brisku");
        ASSERT_TRUE(project->saveProjectToPath(path));
        life()->projectListView()->startItems()->addProjectFile(path);
        paths << path;
    }
    window()->segmentedControlMainNavigation->segmentButton(1)->click();
    auto* cards = static_cast<QListView*>(life()->collectionViewStartScreen());
    // Three rows are the create card and the two projects added above.
    ASSERT_TRUE(turnEventsUntil([&] { return cards->isVisible() && cards->model()->rowCount() >= 3; }));
    // The Edit items act on whatever has the focus, so the cards need it before the menu is
    // opened.
    cards->setFocus();
    EXPECT_FALSE(chooseFromEditMenu(window()->menuItemEditDelete)); // nothing selected yet
    ASSERT_TRUE(chooseFromEditMenu(window()->menuItemEditSelectAll));
    // Select All takes the create card as well, since the count equals all rows.
    EXPECT_EQ(cards->selectionModel()->selectedIndexes().size(), cards->model()->rowCount());
    ASSERT_TRUE(chooseFromEditMenu(window()->menuItemEditDelete));
    // Delete removes the project files from the disk, not just the cards. The test scripts no
    // answer to the alert, so the presenter's own default lets the removal go on.
    ASSERT_TRUE(turnEventsUntil([&] { return !QFileInfo::exists(paths[0]) && !QFileInfo::exists(paths[1]); }));
    // The title counts 2 although the selection was larger: the create card is not a project and
    // must be left out.
    EXPECT_EQ(alerts->shownAlerts().back().messageText, QStringLiteral("Remove 2 Projects"));
}

// ---- the toolbar's mode control

TEST_F(Frame, ModeControlStaysCentredInEveryMode)
{
    start();
    QWidget* control = window()->segmentedControlMainNavigation;
    QToolBar* bar = window()->toolbar;
    // Both centres are taken in the toolbar's coordinates. Zero is centred, and a negative value
    // means too far left.
    auto centreOffset = [&] {
        return control->mapTo(bar, control->rect().center()).x() - bar->rect().center().x();
    };
    // The toolbar lays itself out again after the spaces are sized: waits for that to happen.
    auto settled = [&] {
        // The result of the wait is not used: if the control never settles, the offset is returned
        // as it is and the check prints how far off it was.
        turnEventsUntil([&] { return std::abs(centreOffset()) <= 2; });
        return centreOffset();
    };
    // Ends with mode 0 again, so returning to a mode already visited is covered too.
    for (const int segment : {0, 1, 2, 0}) {
        window()->segmentedControlMainNavigation->segmentButton(segment)->click();
        ASSERT_TRUE(turnEventsUntil([&] { return h.app->currentMode() == quint64(segment); }));
        EXPECT_LE(std::abs(settled()), 2) << "mode " << segment;
    }
    // And after the window changes width.
    window()->resize(1400, 760);
    EXPECT_LE(std::abs(settled()), 2);
}

// ---- icon and texts

TEST_F(Frame, TheProgramsIconIsOnTheWindowAndTheAboutWindow)
{
    start();
    EXPECT_FALSE(window()->windowIcon().isNull());
    const QImage drawn = BriskenApplicationIcon::pixmap(64).toImage();
    ASSERT_EQ(drawn.size(), QSize(64, 64));
    // Drawn, not blank: the corner is transparent, the middle is painted.
    EXPECT_EQ(qAlpha(drawn.pixel(0, 0)), 0);
    EXPECT_EQ(qAlpha(drawn.pixel(32, 32)), 255);

    std::unique_ptr<ORBriskenAboutWindow> about(ORBriskenAboutWindow::aboutWindow());
    // The unique_ptr owns the window. If closing deleted it as well, it would be freed twice.
    about->setAttribute(Qt::WA_DeleteOnClose, false);
    // Needed because the loop's size check passes when no label has a picture at all.
    bool found = false;
    for (QLabel* label : about->findChildren<QLabel*>()) {
        if (!label->pixmap().isNull()) {
            found = true;
            // Measured in device independent pixels, so a screen with a scale factor does not make
            // a small picture look large enough.
            EXPECT_GE(label->pixmap().deviceIndependentSize().width(), 96);
        }
    }
    EXPECT_TRUE(found);
}

TEST_F(Frame, ThePrivacyPaneSaysNothingIsSent)
{
    start();
    // The label is read without showing Preferences, so its text has to be set when the window is
    // built.
    const QString text = h.app->windowPreferences()->labelPrefsEnebleAnaliticsDescription->text();
    EXPECT_TRUE(text.contains(QStringLiteral("sends no usage data"))) << text.toStdString();
    EXPECT_FALSE(text.contains(QStringLiteral("automatically sending")));
}

// ---- the program outside the test process

#if defined(BRISKEN_PROGRAM_PATH) && defined(BRISKEN_CMAKE_COMMAND) && defined(BRISKEN_BUILD_DIR)
namespace {
// Runs a program to its end (minutes at most: a slow machine under sanitizers).
struct ProgramRun {
    // Stays -1 when the program could not be started or did not end in time, which no test can
    // take for a normal exit.
    int exitCode = -1;
    // Empty too when the run did not end, because it is read only afterwards.
    QString standardError;
};
// Waits for the program to end, up to the tests' common time limit. If that runs out, the QProcess
// destructor kills the program on the way out, so none is left running.
ProgramRun runProgram(const QString& program, const QStringList& arguments, const QProcessEnvironment& environment)
{
    QProcess process;
    process.setProcessEnvironment(environment);
    process.start(program, arguments);
    ProgramRun run;
    if (!process.waitForFinished(brisken_test::eventCeilingMs()))
        return run;
    // A crashed process has no meaningful exit code. Any crash is given as 134, the way a shell
    // reports signal 6, so it cannot be mistaken for the exit code 1 of a failed start.
    run.exitCode = process.exitStatus() == QProcess::NormalExit ? process.exitCode() : 128 + 6;
    run.standardError = QString::fromLocal8Bit(process.readAllStandardError());
    return run;
}

// Builds the environment for a child process that cannot reach a display. Callers may add a
// DISPLAY of their own to the copy they get.
QProcessEnvironment withoutDisplay()
{
    QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
    environment.remove(QStringLiteral("DISPLAY"));
    environment.remove(QStringLiteral("WAYLAND_DISPLAY"));
    // Set outright, because a platform chosen for the test run itself, such as offscreen, would be
    // inherited and the program would start without a display.
    environment.insert(QStringLiteral("QT_QPA_PLATFORM"), QStringLiteral("xcb"));
    // A home folder of its own keeps the program off the user's settings and lets the test find
    // the log. The XDG variables are removed below because they take precedence over the folders
    // under HOME.
    environment.insert(QStringLiteral("HOME"), brisken_test::makeTempFolder(QStringLiteral("home")));
    environment.remove(QStringLiteral("XDG_DATA_HOME"));
    environment.remove(QStringLiteral("XDG_CONFIG_HOME"));
    // Leak reports of an aborted start say nothing about the program.
    environment.insert(QStringLiteral("ASAN_OPTIONS"), QStringLiteral("detect_leaks=0"));
    return environment;
}
}

TEST(ProgramStart, WithoutADisplayTheTerminalGetsOneLineNamingIt)
{
    // No display set, and one that names a display nobody serves: one line of ours each, naming
    // what was tried; the toolkit's own text goes to the log only.
    struct Case {
        QString display;
        QString expected;
    };
    const Case cases[] = {
        {QString(), QStringLiteral("Brisken cannot start: no display is set (DISPLAY is empty).")},
        {QStringLiteral(":97"), QStringLiteral("Brisken cannot start: the display \":97\" cannot be opened.")},
    };
    for (const Case& c : cases) {
        QProcessEnvironment environment = withoutDisplay();
        // An empty value stands for the variable not being there at all, which is how
        // withoutDisplay leaves it.
        if (!c.display.isEmpty())
            environment.insert(QStringLiteral("DISPLAY"), c.display);
        const ProgramRun run = runProgram(QStringLiteral(BRISKEN_PROGRAM_PATH), {}, environment);
        // A failed start, not a crash (which would leave a core dump and ask for a report next time).
        EXPECT_EQ(run.exitCode, 1) << c.display.toStdString();
        // Only surrounding white space is trimmed, so one extra line from the toolkit on the
        // terminal would fail the comparison.
        EXPECT_EQ(run.standardError.trimmed(), c.expected) << run.standardError.toStdString();
        // The usual data folder when XDG_DATA_HOME is not set. HOME is taken from the same
        // environment the program was given.
        const QString log = environment.value(QStringLiteral("HOME")) + QStringLiteral("/.local/share/Brisken/Brisken.log");
        const QString logged = QString::fromLocal8Bit(brisken_test::readAll(log));
        EXPECT_TRUE(logged.contains(QStringLiteral("no Qt platform plugin could be initialized"))) << logged.toStdString();
    }
}

// Calls startFailureLine directly, so the ways to choose a window system and a display can be
// combined without starting a program for each.
TEST(ProgramStart, TheStartFailureLineNamesWhatWasTried)
{
    // The first five fields are the inputs, in the order startFailureLine takes them.
    struct Case {
        const char* platformVariable;
        const char* platformArgument;
        const char* display;
        const char* wayland;
        const char* displayArgument;
        // A part of the line, not the whole. Where it names a display, the quote marks belong to
        // it, so ":5" cannot match inside a longer name.
        const char* expected;
    };
    // With "wayland;xcb" the first entry decides: the line names a Wayland display although
    // DISPLAY is ":0", and with no Wayland display given it falls back to "wayland-0". A window
    // system that is neither of the two is named itself, and DISPLAY is not mentioned.
    const Case cases[] = {
        {"", "", "", "", "", "no display is set"},
        {"xcb", "", ":0", "", "", "\":0\""},
        {"", "", ":0", "", ":5", "\":5\""},  // -display wins over DISPLAY
        {"wayland;xcb", "", ":0", "", "", "\"wayland-0\""},
        {"wayland", "", "", "wayland-3", "", "\"wayland-3\""},
        {"xcb", "wayland", "", "w-1", "", "\"w-1\""},  // -platform wins over the variable
        {"nosuch", "", ":0", "", "", "window system \"nosuch\""},
    };
    for (const Case& c : cases) {
        const QString line = startFailureLine(QString::fromLatin1(c.platformVariable), QString::fromLatin1(c.platformArgument),
                                              QString::fromLatin1(c.display), QString::fromLatin1(c.wayland),
                                              QString::fromLatin1(c.displayArgument));
        EXPECT_TRUE(line.contains(QString::fromLatin1(c.expected))) << line.toStdString();
        // The terminal is to get a single line, and the caller adds its own line end.
        EXPECT_FALSE(line.contains(QLatin1Char('\n')));
    }
}

TEST(ProgramInstall, CmakeInstallPutsEverythingUnderThePrefixAndTheProgramRuns)
{
    // Installing into a new folder means that whatever is found there was put there by this
    // install.
    const QString prefix = brisken_test::makeTempFolder(QStringLiteral("prefix"));
    QProcess install;
    install.start(QStringLiteral(BRISKEN_CMAKE_COMMAND),
                  {QStringLiteral("--install"), QStringLiteral(BRISKEN_BUILD_DIR), QStringLiteral("--prefix"), prefix});
    ASSERT_TRUE(install.waitForFinished(brisken_test::eventCeilingMs()));
    ASSERT_EQ(install.exitCode(), 0) << install.readAllStandardError().toStdString();

    // The library folder is the platform's (lib, lib64 or lib/<triplet>): found through the
    // helper, which lives beside the library.
    QString libraryFolder;
    for (const QString& candidate : {QStringLiteral("lib"), QStringLiteral("lib64"), QStringLiteral("lib/x86_64-linux-gnu"),
                                     QStringLiteral("lib/aarch64-linux-gnu")}) {
        if (QFileInfo::exists(prefix + QLatin1Char('/') + candidate + QStringLiteral("/brisken-iperf3-client")))
            libraryFolder = prefix + QLatin1Char('/') + candidate;
    }
    // Stops here, since the paths built from an empty folder name would point at the root of the
    // file system.
    ASSERT_FALSE(libraryFolder.isEmpty());
    EXPECT_TRUE(QFileInfo(prefix + QStringLiteral("/bin/Brisken")).isExecutable());
    EXPECT_TRUE(QFileInfo(libraryFolder + QStringLiteral("/brisken-iperf3-client")).isExecutable());
    EXPECT_FALSE(QDir(libraryFolder).entryList({QStringLiteral("libBriskenCore.so*")}).isEmpty());
    // The scan recording lies under share/brisken and the sample under share/Brisken. These are
    // two folders where file names are case sensitive.
    for (const char* file : {"/share/icons/hicolor/scalable/apps/brisken.svg", "/share/applications/brisken.desktop",
                             "/share/brisken/wifi/office-scan.json", "/share/Brisken/Samples/Harbour Works sample.brisku"})
        EXPECT_TRUE(QFileInfo::exists(prefix + QLatin1String(file))) << file;
    const QString desktop = QString::fromUtf8(brisken_test::readAll(prefix + QStringLiteral("/share/applications/brisken.desktop")));
    // The leading line break ties each key to the start of a line. Exec may go on with arguments,
    // while Icon must end right after the name.
    EXPECT_TRUE(desktop.contains(QStringLiteral("\nExec=Brisken")));
    EXPECT_TRUE(desktop.contains(QStringLiteral("\nIcon=brisken\n")));

    // The installed program loads its library from the prefix: it gets as far as asking Qt for a
    // display (there is none), not stopped by the loader.
    const ProgramRun run = runProgram(prefix + QStringLiteral("/bin/Brisken"), {}, withoutDisplay());
    EXPECT_FALSE(run.standardError.contains(QStringLiteral("error while loading shared libraries"))) << run.standardError.toStdString();
    // Together with the check above this shows that the program's own code ran: a start stopped by
    // the loader could not print this text.
    EXPECT_TRUE(run.standardError.contains(QStringLiteral("no display is set"))) << run.standardError.toStdString();
}
#endif
