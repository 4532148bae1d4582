/*
 * Covers the workspace's hints, menus, networks values column, usage events and building sheets.
 * Some tests call the menu and hint builders directly with a hand-made state and inspect the
 * returned descriptors; others set up a whole workspace and choose items through its buttons.
 * Popups and modal sheets may hold up the call that opens them, so the helpers schedule their
 * polling timers first and trigger the popup afterwards. Results are then read from the snapshots,
 * the canvas, the defaults or the list of recorded events.
 */
#include "BriskenAlert.h"
#include "BriskenDefaults.h"
#include "NavigationTestSupport.h"
#include "TestSupport.h"
#include "WorkspaceTestSupport.h"
#include "model/BriskenPredictiveSnapshot.h"
#include "model/BriskenRouter.h"
#include "model/BriskenSurveyBuilding.h"
#include "storage/BriskenPredictiveProjectData.h"
#include "controls/ORNameSheets.h"
#include "controls/ORScrollableTextField.h"
#include "workspace/BriskenNetworksSidebar.h"
#include "workspace/BriskenProjectSidebar.h"
#include "workspace/BriskenSurveyMainVisualizationView.h"
#include "workspace/BriskenWorkspaceAnalytics.h"
#include "workspace/BriskenWorkspaceCanvas.h"
#include "workspace/BriskenWorkspaceHints.h"
#include "workspace/BriskenWorkspaceMenus.h"
#include "workspace/BriskenWorkspaceMenusController.h"
#include "workspace/BriskenWorkspaceSidebar.h"
#include "workspace/BriskenWorkspaceSidebarController.h"

#include <QApplication>
#include <QContextMenuEvent>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QPushButton>
#include <QTest>
#include <QTimer>
#include <QToolButton>
#include <QWidgetAction>

#include <memory>

#include "workspace/BriskenShapeInstruments.h"
#include "controls/ORSidebarWidgets.h"

#include <gtest/gtest.h>

namespace {

using BriskenWorkspaceMenus::ShowCommand;

// ---- reading menus built from descriptors

const BriskenMenuItem* menusFind(const QList<BriskenMenuItem>& items, const QString& title)
{
    // Searches depth first and returns the first match, testing an entry's own title before its
    // submenu. Hidden entries are found too. The result points into the given list, so it must not
    // be kept once that list is rebuilt or destroyed; null means no such title.
    for (const BriskenMenuItem& item : items) {
        if (!item.isSeparator() && item.title == title)
            return &item;
        if (item.submenu) {
            if (const BriskenMenuItem* inner = menusFind(*item.submenu, title))
                return inner;
        }
    }
    return nullptr;
}

// The titles shown at the top level, "-" for a separator; hidden entries are left out.
QStringList menusTitles(const QList<BriskenMenuItem>& items)
{
    QStringList titles;
    for (const BriskenMenuItem& item : items) {
        if (!item.hidden)
            titles << (item.isSeparator() ? QStringLiteral("-") : item.title);
    }
    return titles;
}

// ---- a workspace with its controllers, as the application hands it over

struct MenusWorkspace {
    // The order of these members matters: building the shown workspace calls handover(), which
    // uses the toolbar and captures this object to fill the event list. Both have to be
    // constructed before it, and the view reference after it.
    workspace_test::WorkspaceToolbar toolbar;
    QList<QPair<QString, QVariantMap>> events;
    workspace_test::ShownWorkspace shown { handover(), 0, QSize(1100, 720) };
    BriskenSurveyMainVisualizationView& view = shown.view;
    BriskenSurveyWorkspaceHost::Handover handover()
    {
        BriskenSurveyWorkspaceHost::Handover handover = toolbar.handover();
        // Records events in place of the application's logger. The callback holds a pointer to
        // this struct, so the struct must stay where it is while the workspace lives.
        handover.logAnalyticsEvent = [this](const QString& event, const QVariantMap& parameters) { events.append({ event, parameters }); };
        return handover;
    }
    BriskenWorkspaceMenusController* menus() { return view.menusController(); }
    BriskenWorkspaceSidebarController* sidebars() { return view.sidebarController(); }
    QStringList eventNames() const
    {
        QStringList names;
        for (const auto& event : events)
            names << event.first;
        return names;
    }
};

// One network as heard at the points of a test walk; signal, noise and width are the same for all
// of them and are set in menusWalk.
struct MenusHeard {
    QString bssid;
    QString ssid;
    qint64 channel;
    int security; // 0 open
};

// A snapshot of `zone` with three points that each hear the networks.
BriskenSurveyZoneSnapshotPtr menusWalk(const BriskenSurveyZonePtr& zone, const QString& name, const QList<MenusHeard>& heard)
{
    // Builds the walk, attaches it to the zone and returns it, so that a test can later read the
    // ticks from the same snapshot the workspace changes.
    auto snapshot = BriskenSurveyZoneSnapshot::create();
    snapshot->setName(name);
    zone->addSnapshot(snapshot);
    for (int p = 0; p < 3; ++p) {
        std::vector<WSNetworkPtr> networks;
        for (const MenusHeard& h : heard) {
            // Every point gets network objects of its own, since the signal differs by point: -50,
            // -51 and -52.
            auto network = std::make_shared<WSNetwork>();
            network->setBssid(h.bssid);
            network->setSsid(h.ssid);
            network->setRssi(-50 - p);
            network->setNoise(-92);
            network->setChannel(h.channel);
            // Channels up to 14 are put in band 0 and higher ones in band 1, so channel 6 gives 0
            // and channel 36 gives 1.
            network->setWifiBand(h.channel > 14 ? 1 : 0);
            network->setFrequencyWidth(20);
            network->setSecurityModes(WSCodeList { h.security });
            networks.push_back(network);
        }
        auto scan = WSWlanScanResult::wlanScanResultWithWSNetworkArray(std::move(networks));
        scan->setScanDate(QDateTime::fromSecsSinceEpoch(1'700'000'000 + p));
        // The points lie at (2,2), (4,3) and (6,4), and their scans are one second apart.
        snapshot->addScanPointToPathWithNum(WSPointWithValue::pointWithXYValue(2 + p * 2, 2 + p, scan), 0);
    }
    // Starts with an explicitly empty selection, so that any tick found later was made by the
    // command under test.
    snapshot->setSelectedNetworksBSSIDs(QStringList());
    return snapshot;
}

QStringList menusSorted(QStringList list)
{
    // Used where a selection is compared as a set, so that the order in which networks were ticked
    // does not matter.
    list.sort();
    return list;
}

// Opens the button's menu as a click does and chooses the items along `path` (a submenu, then its
// item), as the pointer would. False when an item is missing or disabled.
bool menusChoose(QToolButton* button, const QStringList& path)
{
    // The state shared by the polling steps: `step` is the position in the path, `expected` the
    // submenu that has to open next, and `done` ends the wait whether or not the choice succeeded.
    bool chosen = false;
    bool done = false;
    int step = 0;
    QMenu* expected = nullptr;
    std::function<void()> pick = [&] {
        auto* menu = qobject_cast<QMenu*>(QApplication::activePopupWidget());
        // Tries again in 5 ms until the right menu is up. After a submenu entry is clicked, the
        // parent can still be the active popup for a while, and searching it would look for the
        // next title in the wrong menu.
        if (!menu || (expected && menu != expected) || !menu->isVisible()) {
            QTimer::singleShot(5, button, pick);
            return;
        }
        QAction* found = nullptr;
        for (QAction* action : menu->actions()) {
            if (action->text() == path[step])
                found = action;
        }
        // An item that cannot be chosen ends the attempt: all open popups are closed so that
        // nothing stays blocked, and `chosen` remains false.
        if (!found || !found->isEnabled() || !found->isVisible()) {
            while (auto* open = qobject_cast<QMenu*>(QApplication::activePopupWidget()))
                open->close();
            done = true;
            return;
        }
        // Counts the step before comparing. For a path of two, the first item makes it 1 and goes
        // on to the submenu; the second makes it 2 and is the final choice.
        if (++step == path.size()) {
            // Set before the click, because the click runs the item's command, which may itself
            // open something and return late.
            chosen = true;
            QTest::mouseClick(menu, Qt::LeftButton, {}, menu->actionGeometry(found).center());
            done = true;
            return;
        }
        expected = found->menu();
        QTest::mouseClick(menu, Qt::LeftButton, {}, menu->actionGeometry(found).center());
        QTimer::singleShot(5, button, pick);
    };
    // Scheduled before the click: a tool button can run its menu inside the mouse click, and then
    // only a timer already waiting gets to act on it.
    QTimer::singleShot(0, button, pick);
    QTest::mouseClick(button, Qt::LeftButton);
    // Covers the other case, where the click returns while the menu is still open and the steps
    // have yet to run.
    brisken_test::turnEventsUntil([&] { return done; });
    while (auto* open = qobject_cast<QMenu*>(QApplication::activePopupWidget()))
        open->close();
    return chosen;
}

// Answers the next modal sheet of type T with `answer` once it shows.
template <typename T>
void menusAnswerSheet(QObject* context, std::function<void(T*)> answer)
{
    // Each timer holds the poll; the poll holds itself only weakly, so it goes with the last timer.
    auto poll = std::make_shared<std::function<void()>>();
    std::weak_ptr<std::function<void()>> self = poll;
    *poll = [context, answer, self] {
        // The cast gives null for a modal widget of another type, so the poll passes over it and
        // keeps waiting for the expected sheet.
        auto* sheet = qobject_cast<T*>(QApplication::activeModalWidget());
        if (!sheet || !sheet->isVisible()) {
            if (auto again = self.lock())
                QTimer::singleShot(5, context, [again] { (*again)(); });
            return;
        }
        // No new timer is started after this, so one call answers one sheet. A test that opens a
        // second sheet has to call the helper again.
        answer(sheet);
    };
    // To be called before the action that opens the sheet, since that action may not return until
    // the sheet is closed. With `context` as receiver, pending timers are dropped when it is
    // destroyed.
    QTimer::singleShot(0, context, [poll] { (*poll)(); });
}

}

// ---- hints

TEST(WorkspaceHints, KindAndSelectionChooseTextAndLink)
{
    // Runs one table of cases twice, with and without a help address, then checks how the
    // situation of the workspace picks among the editing hints.
    brisken_test::testHome();
    const QString noSelection = QStringLiteral("Currently no networks are selected, the visualization is empty. Please select the networks "
                                               "of interest in the left sidebar.");
    const QString notEnough = QStringLiteral("Currently not enough networks are selected, the visualization is empty. Please select the 2 "
                                             "or more networks of interest in the left sidebar.");
    struct Case {
        int kind;
        bool planning;
        int selected;
        QString textStart; // empty: no hint text at all
        QString linkEnd;   // empty: no link
    };
    // Some pairs show a limit. Kind 3 with one network gives the "not enough" text, with two its
    // normal text. Kind 0 changes its text for planning but keeps its link. Kind 11 has a text
    // without a link, and kind 23 has neither.
    const Case cases[] = {
        { 0, false, 3, QStringLiteral("The signal level is the strength"), QStringLiteral("/signal-level") },
        { 0, true, 3, QStringLiteral("Click or hover anywhere on your surveyed map"), QStringLiteral("/signal-level") },
        { 2, true, 3, QStringLiteral("Click or hover anywhere on your surveyed map to see the data for the networks broadcasting in "
                                     "that exact spot. You are currently viewing the Signal-to-interference"),
          QStringLiteral("/signal-to-interference-ratio") },
        { 3, false, 1, notEnough, QStringLiteral("/secondary-signal-level") },
        { 20, false, 1, notEnough, QStringLiteral("/troubleshooting-secondary-signal-level") },
        { 3, false, 2, QStringLiteral("Secondary Signal Strength"), QStringLiteral("/secondary-signal-level") },
        { 5, false, 0, noSelection, QStringLiteral("/noise-level") },
        { 11, false, 0, noSelection, QString() },
        { 11, false, 2, QStringLiteral("Click or hover"), QString() },
        { 22, false, 2, QStringLiteral("Internet upload rates"), QStringLiteral("/troubleshooting-upload-rate") },
        { 23, false, 2, QString(), QString() },
    };
    // The help address is a setting; the links hang under it.
    BriskenDefaults::standard().setValue(QString::fromLatin1(BriskenWorkspaceHints::kHelpBaseKey), QStringLiteral("https://docs.test/h"));
    for (const Case& c : cases) {
        const auto hint = BriskenWorkspaceHints::hintForVisualization(c.kind, c.planning, c.selected, false);
        // A hint object is expected even for kind 23, whose text is empty; no hint at all is a
        // different result, checked after the loop.
        ASSERT_TRUE(hint) << c.kind;
        // The empty case needs its own branch: any text starts with an empty string, so startsWith
        // alone would accept whatever came back.
        EXPECT_TRUE(c.textStart.isEmpty() ? hint->text.isEmpty() : hint->text.startsWith(c.textStart))
            << c.kind << " " << hint->text.toStdString();
        EXPECT_EQ(hint->link.isEmpty(), c.linkEnd.isEmpty()) << c.kind;
        if (!c.linkEnd.isEmpty()) {
            EXPECT_TRUE(hint->link.toString().endsWith(c.linkEnd)) << hint->link.toString().toStdString();
            // The base is stored without a closing slash, so this also checks that one is put
            // between it and the page name.
            EXPECT_TRUE(hint->link.toString().startsWith(QStringLiteral("https://docs.test/h/")));
        }
    }
    // Same kind and selection size as a case that did give a hint; the last argument alone
    // suppresses it.
    EXPECT_FALSE(BriskenWorkspaceHints::hintForVisualization(0, false, 3, true));
    EXPECT_EQ(BriskenWorkspaceHints::hintForVisualization(1, false, 2, false)->link, QUrl(QStringLiteral("https://docs.test/h/signal-to-noise-ratio")));

    // Without an address no hint links anywhere: no help pages are published to link to.
    BriskenDefaults::standard().remove(QString::fromLatin1(BriskenWorkspaceHints::kHelpBaseKey));
    for (const Case& c : cases) {
        const auto hint = BriskenWorkspaceHints::hintForVisualization(c.kind, c.planning, c.selected, false);
        ASSERT_TRUE(hint) << c.kind;
        EXPECT_TRUE(hint->link.isEmpty()) << c.kind << " " << hint->link.toString().toStdString();
        // The rendered text is checked besides the link field, so an anchor with an empty target
        // would be noticed too.
        EXPECT_FALSE(BriskenWorkspaceHints::richText(*hint).contains(QStringLiteral("href"))) << c.kind;
    }

    // The situation: an empty project shows none; editing shows the measuring or placing hint.
    BriskenHintSituation situation;
    // A default situation counts as an empty project, which is why no field has to be set for this
    // first check.
    EXPECT_FALSE(BriskenWorkspaceHints::hintFor(situation));
    situation.projectEmpty = false;
    EXPECT_TRUE(BriskenWorkspaceHints::hintFor(situation)->text.startsWith(QStringLiteral("Click the spot on the map")));
    // The fields add up from here on and the later ones win: planning replaces the measuring hint,
    // and aligning replaces the placing hint although planning is still set.
    situation.planningSnapshot = true;
    EXPECT_TRUE(BriskenWorkspaceHints::hintFor(situation)->text.startsWith(QStringLiteral("Click anywhere on the map to place a router")));
    situation.aligningLevels = true;
    EXPECT_TRUE(BriskenWorkspaceHints::hintFor(situation)->text.startsWith(QStringLiteral("Align the levels")));
}

TEST(WorkspaceHints, MarkupInAHintShowsAsText)
{
    // Hint texts can contain network names, while the label shows rich text, so special characters
    // must be escaped before the link markup is added.
    brisken_test::testHome();
    BriskenHintBar bar;
    bar.resize(600, 60);
    bar.showHintWithText(BriskenHint { QStringLiteral("Network <img src=x> & <b>bold</b>"), QUrl(QStringLiteral("https://help.test/a?b=1&c=\"2\"")) });
    // The new text does not have to be there as soon as the call returns, so the test turns events
    // until it is.
    ASSERT_TRUE(brisken_test::turnEventsUntil([&] { return bar.currentText().startsWith(QStringLiteral("Network")); }));
    // The label holds the generated markup, whereas currentText gives the hint as it was passed
    // in. Only the label shows whether escaping took place.
    const QString shown = bar.labelHintView()->text();
    EXPECT_TRUE(shown.startsWith(QStringLiteral("Network &lt;img src=x&gt; &amp; &lt;b&gt;bold&lt;/b&gt;"))) << shown.toStdString();
    EXPECT_FALSE(shown.contains(QStringLiteral("<img")));
    EXPECT_FALSE(shown.contains(QStringLiteral("<b>")));
    EXPECT_TRUE(shown.contains(QStringLiteral(">Find out more…</a>")));
    // A raw quote from the address would end the link's attribute early and let the rest be read
    // as markup.
    EXPECT_FALSE(shown.contains(QStringLiteral("\"2\"")));
}

TEST(WorkspaceHints, AClosedHintStaysClosedAcrossLaunchesUntilShowHint)
{
    // Plays three launches by reloading the defaults from storage between the blocks, so that what
    // is found afterwards was really written.
    brisken_test::testHome();
    // The settings file of this test's home, not one an earlier test left open.
    BriskenDefaults::standard().reload();
    const BriskenHint hint { QStringLiteral("Measure here."), QUrl() };
    {
        BriskenHintBar bar;
        bar.show();
        bar.showHintWithText(hint);
        ASSERT_TRUE(brisken_test::turnEventsUntil([&] { return bar.currentText() == hint.text; }));
        ASSERT_TRUE(bar.isVisible());
        QTest::mouseClick(bar.buttonCloseHint(), Qt::LeftButton);
        EXPECT_FALSE(bar.isVisible());
    }
    BriskenDefaults::standard().reload();
    // The closed hint is remembered by its full text. A reworded hint therefore counts as a new
    // one and is shown again.
    EXPECT_EQ(BriskenDefaults::standard().value(QStringLiteral("closedHints")).toStringList(), QStringList { hint.text });
    {
        // The next launch: the same text stays hidden, another text shows.
        QWidget window;
        auto* bar = new BriskenHintBar(&window);
        window.show();
        bar->showHintWithText(hint);
        // The bar takes over the text even while it stays hidden, which gives the test something
        // to wait for before it checks visibility.
        ASSERT_TRUE(brisken_test::turnEventsUntil([&] { return bar->currentText() == hint.text; }));
        // isHidden reports the bar's own state. Not being visible would prove less, as that is
        // also the case when the parent window is not shown.
        EXPECT_TRUE(bar->isHidden());
        bar->showHintWithText(BriskenHint { QStringLiteral("Other kind."), QUrl() });
        ASSERT_TRUE(brisken_test::turnEventsUntil([&] { return bar->currentText() != hint.text; }));
        EXPECT_FALSE(bar->isHidden());
        bar->showHintWithText(hint);
        ASSERT_TRUE(brisken_test::turnEventsUntil([&] { return bar->currentText() == hint.text; }));
        EXPECT_TRUE(bar->isHidden());
        // Show hint while hidden brings it back for good.
        bar->toggleCurrentHint();
        EXPECT_FALSE(bar->isHidden());
        EXPECT_TRUE(bar->closedHints().isEmpty());
    }
    BriskenDefaults::standard().reload();
    EXPECT_TRUE(BriskenDefaults::standard().value(QStringLiteral("closedHints")).toStringList().isEmpty());
}

// ---- menus as built

TEST(WorkspaceMenus, ShowMenuFollowsSnapshotKindModeAndAlignment)
{
    // One state object is changed step by step and the menu rebuilt after each change, so every
    // check builds on the fields set before it.
    BriskenWorkspaceMenus::ShowMenuState s;
    const auto none = [](ShowCommand, int) {};
    const QString walls = QStringLiteral("Walls"), path = QStringLiteral("Path between data points"),
                  points = QStringLiteral("Data points indicator"), crop = QStringLiteral("Edit Heatmap Area"),
                  icons = QStringLiteral("Display AP Icon"), size = QStringLiteral("AP marker size"), titles = QStringLiteral("AP titles");

    s.planningSnapshot = true;
    auto items = BriskenWorkspaceMenus::showMenu(s, none);
    EXPECT_TRUE(menusFind(items, walls));
    EXPECT_FALSE(menusFind(items, path));
    EXPECT_FALSE(menusFind(items, points));
    // Editing: no access-point items, no heat-map area; the add-button item shows for planning.
    EXPECT_FALSE(menusFind(items, icons));
    EXPECT_FALSE(menusFind(items, crop));
    // This entry is left in the list and marked hidden when it does not apply, unlike Walls or
    // Path, which are missing altogether. Its flag is therefore checked, not its presence.
    EXPECT_FALSE(menusFind(items, QStringLiteral("Hide Add Access Point Button"))->hidden);

    s.planningSnapshot = false;
    items = BriskenWorkspaceMenus::showMenu(s, none);
    EXPECT_FALSE(menusFind(items, walls));
    EXPECT_TRUE(menusFind(items, path));
    // The first, second and third entries here set marker types 1, 2 and 0 on the canvas, so the
    // position in the submenu is not the type.
    EXPECT_EQ(menusTitles(*menusFind(items, points)->submenu), (QStringList { "Simple", "Detailed", "None" }));
    EXPECT_TRUE(menusFind(items, QStringLiteral("Hide Add Access Point Button"))->hidden);

    // Heat-map mode of a level: the icons submenu; alignment drops them and disables the area.
    s.heatmapMode = true;
    s.freeZone = false;
    s.heatmapAreaEditable = true;
    items = BriskenWorkspaceMenus::showMenu(s, none);
    ASSERT_TRUE(menusFind(items, icons));
    EXPECT_EQ(menusTitles(*menusFind(items, icons)->submenu), (QStringList { "From current level", "From other levels" }));
    EXPECT_TRUE(menusFind(items, crop)->isChoosable());
    s.aligningLevels = true;
    items = BriskenWorkspaceMenus::showMenu(s, none);
    EXPECT_FALSE(menusFind(items, icons));
    EXPECT_FALSE(menusFind(items, size));
    ASSERT_TRUE(menusFind(items, crop));
    // While levels are aligned, the area item stays in the menu but is disabled, whereas the
    // access-point items disappear.
    EXPECT_FALSE(menusFind(items, crop)->isChoosable());
    s.aligningLevels = false;

    // Markers hidden on every level: size and titles (and their items) cannot be chosen.
    s.apMarkersCurrentLevel = false;
    s.apMarkersOtherLevels = false;
    items = BriskenWorkspaceMenus::showMenu(s, none);
    for (const QString& title : { size, titles, QStringLiteral("Large"), QStringLiteral("Display AP SSID"), QStringLiteral("Display AP name") })
        EXPECT_FALSE(menusFind(items, title)->isChoosable()) << title.toStdString();
    // Markers of other levels count only in a building.
    s.apMarkersOtherLevels = true;
    // Only the markers of other levels are on here. In a building that is enough to offer the
    // size; in a free zone, checked next, there are no other levels, so the size is off again.
    EXPECT_TRUE(menusFind(BriskenWorkspaceMenus::showMenu(s, none), size)->isChoosable());
    s.freeZone = true;
    EXPECT_FALSE(menusFind(BriskenWorkspaceMenus::showMenu(s, none), size)->isChoosable());

    // "Display AP name" of a survey snapshot reads off whatever the flag.
    s.apMarkersCurrentLevel = true;
    s.showApName = true;
    // The check state is optional and dereferenced here, so the item has to carry one; an unset
    // state would not count as unticked.
    EXPECT_FALSE(*menusFind(BriskenWorkspaceMenus::showMenu(s, none), QStringLiteral("Display AP name"))->checked);
    // The hint item names what it will do.
    s.hintHidden = false;
    // A visible hint gives the entry "Hide hint"; the workspace test further down uses both
    // wordings.
    EXPECT_TRUE(menusFind(BriskenWorkspaceMenus::showMenu(s, none), QStringLiteral("Hide hint")));
}

TEST(WorkspaceMenus, GearAndNetworksMenus)
{
    BriskenWorkspaceMenus::SelectActions actions;
    // The select callbacks are filled in, so an item that comes out disabled is disabled because
    // of the state and not for want of a command.
    actions.selectAvailable = actions.selectAll = actions.deselectAll = [] {};
    actions.selectChannel = actions.addChannel = [](qint64) {};
    const QStringList five { "Select available networks", "Select all networks", "Deselect all", "Select networks by channel",
                             "Add to selection by channel" };

    // No networks: all five disabled, the channel submenus empty.
    BriskenWorkspaceMenus::SelectMenuState empty;
    auto items = BriskenWorkspaceMenus::gearMenu(empty, actions);
    for (const QString& title : five) {
        ASSERT_TRUE(menusFind(items, title)) << title.toStdString();
        EXPECT_FALSE(menusFind(items, title)->isChoosable()) << title.toStdString();
    }
    EXPECT_TRUE(menusFind(items, five[3])->submenu->isEmpty());

    BriskenWorkspaceMenus::SelectMenuState heard;
    heard.hasNetworks = true;
    heard.channels = { 1, 6, 36 };
    items = BriskenWorkspaceMenus::gearMenu(heard, actions);
    for (const QString& title : five)
        EXPECT_TRUE(menusFind(items, title)->isChoosable()) << title.toStdString();
    // The channel entries keep the order of the state's list; the builder gets 1, 6 and 36 and
    // shows them as such.
    EXPECT_EQ(menusTitles(*menusFind(items, five[4])->submenu), (QStringList { "1", "6", "36" }));
    heard.planningSnapshot = true;
    // Planning hides this entry but leaves it in the list, so the lookup still returns it.
    EXPECT_TRUE(menusFind(BriskenWorkspaceMenus::gearMenu(heard, actions), five[0])->hidden);

    // The networks side's menu: alias items only in a survey project, a separator last either way.
    BriskenWorkspaceMenus::AliasCommands aliases;
    aliases.importProjectAliases = [] {};
    aliases.exportProjectAliases = [] {};
    const auto planning = BriskenWorkspaceMenus::networksMenu(false, heard, actions, aliases);
    EXPECT_FALSE(menusFind(planning, QStringLiteral("Import project aliases from CSV...")));
    EXPECT_TRUE(planning.last().isSeparator());
    const auto survey = BriskenWorkspaceMenus::networksMenu(true, heard, actions, aliases);
    EXPECT_TRUE(survey.last().isSeparator());
    EXPECT_TRUE(menusFind(survey, QStringLiteral("Import project aliases from CSV..."))->isChoosable());
    // Nothing to export, nothing program-wide to apply: those two are off.
    EXPECT_FALSE(menusFind(survey, QStringLiteral("Export project aliases to CSV..."))->isChoosable());
    EXPECT_FALSE(menusFind(survey, QStringLiteral("Apply Brisken-wide aliases"))->isChoosable());

    // The sidebar's own menu on the project side offers the add commands, without a closing separator.
    const auto sidebar = BriskenWorkspaceMenus::sidebarMenu(false, true, heard, actions, [] {}, [] {}, aliases);
    // Only the first three titles are compared, because the select and alias entries follow them
    // and are covered above.
    EXPECT_EQ(menusTitles(sidebar).mid(0, 3), (QStringList { "Add New Snapshot", "-", "Add New Zone" }));
    EXPECT_FALSE(sidebar.last().isSeparator());
}

TEST(WorkspaceMenus, SelectionRules)
{
    // Makes a network with just the fields the selection rules read. Security 0 means open, and
    // `profile` marks a network this machine already has a profile for.
    auto net = [](const QString& bssid, const QString& ssid, qint64 channel, int security, bool profile = false) {
        auto n = std::make_shared<WSNetwork>();
        n->setBssid(bssid);
        n->setSsid(ssid);
        n->setChannel(channel);
        n->setSecurityModes(WSCodeList { security });
        n->setHasProfile(profile);
        return n;
    };
    const std::vector<WSNetworkPtr> networks { net("A", "Open", 1, 0), net("B", "Home", 6, 4), net("C", "Work", 6, 4, true),
                                               net("D", "Lab", 11, 4), net("E", "", 36, 4) };
    // Three different reasons lead to a tick: A is open, B's name is in the list passed in, and C
    // has a profile. D has none of these and stays unticked.
    const auto available = BriskenNetworkSelection::available(networks, { QStringLiteral("Home"), QString() });
    // Open, remembered and known networks are ticked; every other one is written as not ticked.
    EXPECT_EQ(available, (BriskenNetworkSelection::Ticks { { "A", true }, { "B", true }, { "C", true }, { "D", false }, { "E", false } }));
    // Channel 6 occurs twice among the networks but is listed once.
    EXPECT_EQ(BriskenNetworkSelection::channels(networks), (QList<qint64> { 1, 6, 11, 36 }));
    const auto six = BriskenNetworkSelection::onChannel(networks, 6);
    EXPECT_EQ(menusSorted(BriskenNetworkSelection::tickedBSSIDs(networks, six)), (QStringList { "B", "C" }));
    // Adding starts from the given ticks: B and C on channel 6 are kept and A on channel 1 joins
    // them. onChannel, by contrast, starts afresh.
    const auto plusOne = BriskenNetworkSelection::addChannel(six, networks, 1);
    EXPECT_EQ(menusSorted(BriskenNetworkSelection::tickedBSSIDs(networks, plusOne)), (QStringList { "A", "B", "C" }));
}

// ---- menus driven through their buttons

TEST(WorkspaceMenus, GearMenuTicksByChannelAndAddsByChannel)
{
    // Works through the gear commands one after another on a single snapshot, so each expected
    // selection depends on the one before it.
    MenusWorkspace w;
    auto project = BriskenSurveyProjectData::create();
    auto floor = navigation_test::mappedZone(QStringLiteral("Floor"));
    project->addZone(floor);
    // Two of the four networks share channel 6, so choosing by channel has to tick more than one
    // row.
    const auto snapshot = menusWalk(floor, QStringLiteral("#1 Walk"),
                                    { { "00:11:22:00:00:01", "Open", 1, 0 }, { "00:11:22:00:00:02", "Home", 6, 4 },
                                      { "00:11:22:00:00:03", "Work", 6, 4 }, { "00:11:22:00:00:04", "Lab", 11, 4 } });
    w.view.setProjectData(project);
    BriskenWorkspaceMenusController* menus = w.menus();
    ASSERT_TRUE(menus);
    QToolButton* gear = menus->gearButton();
    ASSERT_TRUE(gear && gear->isVisible());

    ASSERT_TRUE(menusChoose(gear, { QStringLiteral("Select networks by channel"), QStringLiteral("6") }));
    EXPECT_EQ(menusSorted(snapshot->selectedNetworksBSSIDs().value_or(QStringList())),
              (QStringList { "00:11:22:00:00:02", "00:11:22:00:00:03" }));
    // A change of ticks counts as a change to the project, so the workspace has to report it as
    // unsaved.
    EXPECT_TRUE(w.view.isSurveyHasChanges());
    ASSERT_TRUE(menusChoose(gear, { QStringLiteral("Add to selection by channel"), QStringLiteral("11") }));
    EXPECT_EQ(menusSorted(snapshot->selectedNetworksBSSIDs().value_or(QStringList())),
              (QStringList { "00:11:22:00:00:02", "00:11:22:00:00:03", "00:11:22:00:00:04" }));
    // By channel replaces what was ticked.
    ASSERT_TRUE(menusChoose(gear, { QStringLiteral("Select networks by channel"), QStringLiteral("1") }));
    EXPECT_EQ(snapshot->selectedNetworksBSSIDs().value_or(QStringList()), QStringList { "00:11:22:00:00:01" });
    // The networks list follows: the ticked row shows its tick.
    BriskenNetworksOutlineModel& model = w.sidebars()->sidebar()->networksSidebar()->model();
    // The model is separate from the snapshot: these checks fail if the selection was stored but
    // the sidebar was not told about it.
    EXPECT_TRUE(model.isTicked(QStringLiteral("00:11:22:00:00:01")));
    EXPECT_FALSE(model.isTicked(QStringLiteral("00:11:22:00:00:02")));

    // Only the open network is available to this machine (it remembers none).
    menus->rememberedSSIDs = [] { return QStringList { QStringLiteral("Lab") }; };
    // The hook above names "Lab" as remembered, so the open network ending in 01 and Lab, ending
    // in 04, are ticked; Home and Work are neither open nor remembered.
    ASSERT_TRUE(menusChoose(gear, { QStringLiteral("Select available networks") }));
    EXPECT_EQ(menusSorted(snapshot->selectedNetworksBSSIDs().value_or(QStringList())), (QStringList { "00:11:22:00:00:01", "00:11:22:00:00:04" }));
    ASSERT_TRUE(menusChoose(gear, { QStringLiteral("Deselect all") }));
    // The fallback is a non-empty list, so a selection that was never set fails here instead of
    // looking like an empty one.
    EXPECT_TRUE(snapshot->selectedNetworksBSSIDs().value_or(QStringList { "x" }).isEmpty());

    // The networks side's gear holds the same commands and, in a survey, the alias commands.
    QToolButton* networksGear = menus->networksGearButton();
    ASSERT_TRUE(networksGear);
    ASSERT_TRUE(menusChoose(networksGear, { QStringLiteral("Select all networks") }));
    EXPECT_EQ(snapshot->selectedNetworksBSSIDs().value_or(QStringList()).size(), 4);
    // Import is the aliases code's: the item reaches whatever the workspace wired to it (the real
    // one asks for a file; here it only records the call).
    bool imported = false;
    // Replaces the hook with one that only sets a flag, so no file dialog opens. The flag is
    // captured by reference and must outlive the click.
    menus->importProjectAliasesHook = [&imported] { imported = true; };
    ASSERT_TRUE(menusChoose(networksGear, { QStringLiteral("Import project aliases from CSV...") }));
    EXPECT_TRUE(imported);
}

TEST(WorkspaceMenus, SelectAllOnALevelTicksEveryLevel)
{
    // Select all has to reach the snapshots of the whole building, not just the level on screen.
    MenusWorkspace w;
    auto project = BriskenPredictiveProjectData::create();
    // Cuts the project down to its first building, so the list is known before the tower is added.
    project->setBuildings({ project->buildings().first() });
    // A survey-style building of three levels is enough: the snapshots are what is ticked.
    auto tower = BriskenSurveyBuilding::create();
    tower->setName(QStringLiteral("Tower"));
    tower->setParentProject(project);
    project->setBuildings({ project->buildings().first(), tower });
    QList<BriskenSurveyZoneSnapshotPtr> snapshots;
    for (int level = 0; level < 3; ++level) {
        auto zone = navigation_test::mappedZone(QStringLiteral("L%1").arg(level));
        tower->addZone(zone);
        // Each level hears one network with an address of its own, ending in the level's number,
        // so ticks given to the wrong snapshot are noticed.
        snapshots << menusWalk(zone, QStringLiteral("Walk"),
                               { { QStringLiteral("00:11:22:00:01:0%1").arg(level), QStringLiteral("Net %1").arg(level), 6, 4 } });
    }
    project->setActiveZone(tower->zones()->at(0));
    w.view.setProjectData(project);
    // Makes sure the workspace opened on a level of the tower; from a zone outside it the command
    // would not be tested across levels.
    ASSERT_TRUE(w.view.activeZone() && w.view.activeZone()->parentBuilding() == tower);
    ASSERT_TRUE(menusChoose(w.menus()->gearButton(), { QStringLiteral("Select all networks") }));
    // Each snapshot gets only the network it heard. Level 1 holds the address ending in 01 and not
    // those of its neighbours.
    for (int level = 0; level < 3; ++level)
        EXPECT_EQ(snapshots[level]->selectedNetworksBSSIDs().value_or(QStringList()),
                  QStringList { QStringLiteral("00:11:22:00:01:0%1").arg(level) })
            << level;
}

TEST(WorkspaceMenus, ShowMenuTogglesTheCanvasAndHint)
{
    // Follows one workspace from editing to heat-map mode and on to an empty project, since the
    // hint and the menu both change along the way.
    MenusWorkspace w;
    auto project = BriskenSurveyProjectData::create();
    auto floor = navigation_test::mappedZone(QStringLiteral("Floor"));
    project->addZone(floor);
    navigation_test::addWalk(floor, QStringLiteral("#1 Walk"), 5);
    w.view.setProjectData(project);
    BriskenWorkspaceMenusController* menus = w.menus();
    BriskenWorkspaceCanvas* canvas = w.view.visualizationView;

    // The starting value is read rather than assumed, and it is also the fallback below, so a key
    // that was never stored gives the old value and fails the check.
    const bool map = canvas->isShowMap();
    ASSERT_TRUE(menusChoose(menus->showButton(), { QStringLiteral("Map background") }));
    EXPECT_EQ(canvas->isShowMap(), !map);
    EXPECT_EQ(BriskenDefaults::standard().boolForKey(QStringLiteral("isDrawBgMap"), map), !map);
    ASSERT_TRUE(menusChoose(menus->showButton(), { QStringLiteral("Data points indicator"), QStringLiteral("Detailed") }));
    // "Detailed" is the second entry, but the type it sets is 2.
    EXPECT_EQ(canvas->scanMarkerType(), 2u);
    // A survey snapshot has no access-point names: choosing the item changes nothing.
    const bool name = canvas->isShowAPName();
    // Runs the command directly instead of through the menu, which shows that the handler itself
    // ignores it for a survey snapshot.
    menus->runShowCommand(ShowCommand::ApName, 0);
    EXPECT_EQ(canvas->isShowAPName(), name);

    // The measuring hint shows over the map; Hide hint closes it for good, Show hint brings it back.
    BriskenHintBar* bar = menus->hintBar();
    // The hint bar is updated a little later than the project is set, so its state is waited for
    // here and after each menu choice.
    ASSERT_TRUE(brisken_test::turnEventsUntil([&] { return bar->isVisible(); }));
    EXPECT_TRUE(bar->currentText().startsWith(QStringLiteral("Click the spot on the map")));
    ASSERT_TRUE(menusChoose(menus->showButton(), { QStringLiteral("Hide hint") }));
    ASSERT_TRUE(brisken_test::turnEventsUntil([&] { return bar->isHidden(); }));
    ASSERT_TRUE(menusChoose(menus->showButton(), { QStringLiteral("Show hint") }));
    ASSERT_TRUE(brisken_test::turnEventsUntil([&] { return bar->isVisible(); }));

    // Heat-map mode: the kind's hint (no network ticked here, so the no-selection text with its link
    // under the help address the settings name).
    BriskenDefaults::standard().setValue(QString::fromLatin1(BriskenWorkspaceHints::kHelpBaseKey), QStringLiteral("https://docs.test/h"));
    // The address is set before this click, because the hint's link is worked out when the
    // heat-map mode shows its text.
    QTest::mouseClick(w.toolbar.build, Qt::LeftButton);
    ASSERT_TRUE(brisken_test::turnEventsUntil([&] { return bar->currentText().startsWith(QStringLiteral("Currently no networks")); }));
    EXPECT_TRUE(bar->labelHintView()->text().contains(QStringLiteral("href=")));
    BriskenDefaults::standard().remove(QString::fromLatin1(BriskenWorkspaceHints::kHelpBaseKey));
    // The area item opens the crop editor once the heat map is made; its Cancel leaves it.
    ASSERT_TRUE(brisken_test::turnEventsUntil([&] {
        const auto maker = canvas->heatmapMaker();
        return maker && maker->resultDictionaryMerged();
    }));
    ASSERT_TRUE(menusChoose(menus->showButton(), { QStringLiteral("Edit Heatmap Area") }));
    ASSERT_TRUE(w.view.shapeInstruments && w.view.shapeInstruments->isShapeEditing());
    QTest::mouseClick(w.view.shapeInstruments->buttonCropCancel, Qt::LeftButton);
    EXPECT_FALSE(w.view.shapeInstruments->isShapeEditing());

    // An empty project shows no hint.
    w.view.setProjectData(BriskenSurveyProjectData::create());
    ASSERT_TRUE(brisken_test::turnEventsUntil([&] { return bar->currentText().isEmpty(); }));
    EXPECT_TRUE(bar->isHidden());
}

// ---- values column

TEST(WorkspaceMenus, ValuesColumnShowsValuesInHeatmapModeAndPreviewDotsWhileEditing)
{
    // Uses the outline model without a view. The network row sits under its group row, and both
    // use the same column for different things.
    BriskenNetworksOutlineModel model;
    auto network = std::make_shared<WSNetwork>();
    network->setBssid(QStringLiteral("00:11:22:33:44:55"));
    network->setSsid(QStringLiteral("Office"));
    network->setRssi(-50);
    std::vector<BriskenNetworkGroup> groups { BriskenNetworkGroup { QStringLiteral("Office"), false, { network } } };
    model.setContent({ BriskenZoneNetworkGroups { nullptr, nullptr, groups, { network } } }, true, {}, BriskenNetworkGroupType::Ssid);
    // Row 0 at the top level is the group, and row 0 under it is the network whose value is read
    // below.
    const QModelIndex value = model.index(0, BriskenNetworksOutlineModel::kValuesColumn, model.index(0, 0));
    ASSERT_TRUE(value.isValid());
    model.setValues({ { network->bssid(), -61.5 } }, QStringLiteral("dBm"));
    // Values are shown as whole numbers, and here the half is rounded away from zero: -61.5
    // becomes -62.
    EXPECT_EQ(value.data().toString(), QStringLiteral("-62"));
    // The unit stands on the group's row, so the network rows show bare numbers.
    EXPECT_EQ(model.index(0, BriskenNetworksOutlineModel::kValuesColumn).data().toString(), QStringLiteral("dBm"));

    // Editing a planning snapshot: the level's colour as a dot, no text; a missing level is grey.
    QList<int> asked;
    // The callback turns a level into a colour and notes what it was asked. Returning an invalid
    // colour means that it has none for that level.
    model.setValuesAsPreviewDots(true, [&asked](int level) {
        asked << level;
        return level == 3 ? QColor(Qt::green) : QColor();
    });
    model.setValues({ { network->bssid(), 3 } }, QString());
    EXPECT_FALSE(value.data().isValid());
    const QIcon dot = value.data(Qt::DecorationRole).value<QIcon>();
    ASSERT_FALSE(dot.isNull());
    // The middle pixel is sampled, as it lies well inside the dot, away from its edge.
    EXPECT_EQ(dot.pixmap(16, 16).toImage().pixelColor(8, 8), QColor(Qt::green));
    model.setValues({}, QString());
    // With no value stored for the network, the callback gets -1 and returns an invalid colour,
    // and the model falls back to grey.
    EXPECT_EQ(value.data(Qt::DecorationRole).value<QIcon>().pixmap(16, 16).toImage().pixelColor(8, 8), QColor(217, 217, 217));
    // Also shows that reading the decoration once asks for the colour once.
    EXPECT_EQ(asked, (QList<int> { 3, -1 }));
    // A survey snapshot while editing: neither text nor dot.
    model.setValuesAsPreviewDots(true, nullptr);
    // Without a colour callback, the dots mode shows nothing, which is how a survey snapshot is
    // handled while editing.
    EXPECT_FALSE(value.data(Qt::DecorationRole).isValid());
}

// ---- analytics and sheets

TEST(WorkspaceMenus, UsageEventsGoThroughTheShellHook)
{
    // Clears the recorded events before each action, so each check sees only what that action
    // sent.
    MenusWorkspace w;
    auto project = BriskenSurveyProjectData::create();
    auto floor = navigation_test::mappedZone(QStringLiteral("Floor"));
    project->addZone(floor);
    const auto walk = navigation_test::addWalk(floor, QStringLiteral("#1 Walk"), 5);
    // Gives the walk a network scanned actively, which takes part in the parameters expected for
    // the build event below.
    walk->setActiveScanningNetworksSSIDs(QStringList { QStringLiteral("Office") });
    w.view.setProjectData(project);

    QTest::mouseClick(w.toolbar.build, Qt::LeftButton);
    // Exactly one event is expected, so a kind change reported alongside the build would fail the
    // test.
    ASSERT_EQ(w.eventNames(), QStringList { "buildHeatmap" });
    EXPECT_EQ(w.events.first().second, (QVariantMap { { "scanPointsNum", 5ULL }, { "activeScan", 2 } }));

    w.events.clear();
    // A kind the user picks in the header pop-up counts; building the heat map does not.
    QMenu* kinds = w.view.popupHeaderVisualizations->menu();
    // Finds the entry by its tag and then uses whatever title it has, so rewording the menu does
    // not break the test.
    QAction* snr = nullptr;
    for (QAction* action : kinds->actions())
        if (action->data().toInt() == 1)
            snr = action;
    ASSERT_TRUE(snr);
    ASSERT_TRUE(menusChoose(w.view.popupHeaderVisualizations, { snr->text() }));
    ASSERT_EQ(w.eventNames(), QStringList { "visualizationChanged" });
    EXPECT_EQ(w.events.first().second.value("visualization").toString().isEmpty(), false);

    w.events.clear();
    ASSERT_TRUE(menusChoose(w.toolbar.add, { QStringLiteral("Add New Snapshot") }));
    EXPECT_EQ(w.eventNames(), QStringList { "addSnapshot" });
    EXPECT_TRUE(w.events.first().second.isEmpty());

    // A planning snapshot counts its access points.
    auto planning = BriskenPredictiveSnapshot::create();
    for (const char* name : { "AP-1", "AP-2", "AP-2" }) {
        auto router = BriskenRouter::create();
        router->setName(QString::fromLatin1(name));
        planning->addRouter(router);
    }
    // Three routers were added, but two share the name "AP-2", and the count is 2: equal names are
    // counted once.
    EXPECT_EQ(BriskenWorkspaceAnalytics::buildHeatmapParameters(*planning), (QVariantMap { { "routersNum", 2 } }));
}

TEST(WorkspaceMenus, CreateAndRenameBuildingSheets)
{
    // Opens the sheets through the sidebar as a user would. Each answer is arranged before the
    // click that opens its sheet.
    MenusWorkspace w;
    auto project = BriskenPredictiveProjectData::create();
    project->addZone(navigation_test::mappedZone(QStringLiteral("Hall")));
    auto tower = BriskenSurveyBuilding::create();
    tower->setName(QStringLiteral("Building"));
    tower->setParentProject(project);
    project->setBuildings({ project->buildings().first(), tower });
    w.view.setProjectData(project);
    BriskenWorkspaceSidebar* sidebar = w.sidebars()->sidebar();

    // The building card opens the create sheet with the next free name; a description goes along.
    menusAnswerSheet<ORNameDescriptionWindow>(&w.view, [](ORNameDescriptionWindow* sheet) {
        // The tower already uses "Building", so the sheet proposes the next free name.
        EXPECT_EQ(sheet->textFieldName()->text(), QStringLiteral("Building 2"));
        EXPECT_EQ(sheet->buttonApply()->text(), QStringLiteral("Create"));
        sheet->textFieldName()->selectAll();
        // The surrounding spaces and the slash are typed on purpose: the building made from them
        // must be called just "Annex".
        QTest::keyClicks(sheet->textFieldName(), QStringLiteral("  Annex/ "));
        sheet->textFieldDescription()->setStringValue(QStringLiteral("Workshops"));
        QTest::mouseClick(sheet->buttonApply(), Qt::LeftButton);
    });
    ASSERT_TRUE(sidebar->buildingCard());
    QTest::mouseClick(sidebar->buildingCard(), Qt::LeftButton, {}, sidebar->buildingCard()->rect().center());
    // Checked straight after the click without waiting, so the sheet has to be answered and closed
    // by the time the click returns.
    ASSERT_EQ(project->buildings().size(), 3);
    EXPECT_EQ(project->buildings().last()->name(), QStringLiteral("Annex"));
    EXPECT_EQ(project->buildings().last()->buildingDescription(), QStringLiteral("Workshops"));
    EXPECT_TRUE(w.view.isSurveyHasChanges());

    // Cancel makes nothing.
    menusAnswerSheet<ORNameDescriptionWindow>(&w.view, [](ORNameDescriptionWindow* sheet) { QTest::mouseClick(sheet->buttonCancel(), Qt::LeftButton); });
    QTest::mouseClick(sidebar->buildingCard(), Qt::LeftButton, {}, sidebar->buildingCard()->rect().center());
    // The count stays at the three buildings from before: the first one, the tower and "Annex".
    EXPECT_EQ(project->buildings().size(), 3);

    // Rename from the building's menu: a sheet preset with the name; a taken name (any case) is
    // proposed numbered, and the user accepts it.
    BriskenProjectSidebar* outline = sidebar->projectSidebar();
    menusAnswerSheet<OREnterNameWindow>(&w.view, [](OREnterNameWindow* sheet) {
        EXPECT_EQ(sheet->textFieldName()->text(), QStringLiteral("Building"));
        EXPECT_EQ(sheet->buttonApply()->text(), QStringLiteral("Rename"));
        sheet->textFieldName()->selectAll();
        // Differs from the existing "Annex" only in case, so it counts as taken, and the tower
        // ends up as "annex (2)" in the case that was typed.
        QTest::keyClicks(sheet->textFieldName(), QStringLiteral("annex"));
        QTest::mouseClick(sheet->buttonApply(), Qt::LeftButton);
    });
    bool chosen = false;
    // A polling step like the one in menusChoose, needed separately because this menu is opened by
    // a context-menu event and not by a tool button.
    std::function<void()> pick = [&] {
        auto* menu = qobject_cast<QMenu*>(QApplication::activePopupWidget());
        if (!menu) {
            QTimer::singleShot(5, &w.view, pick);
            return;
        }
        for (QAction* action : menu->actions()) {
            if (action->text() == QLatin1String("Rename")) {
                chosen = true;
                QTest::mouseClick(menu, Qt::LeftButton, {}, menu->actionGeometry(action).center());
                return;
            }
        }
        // A menu without a Rename entry is closed, so the test goes on and fails at the check of
        // `chosen` instead of hanging.
        menu->close();
    };
    // Scheduled before the event is sent, because the context menu may run inside its handling and
    // leave no other chance to click in it.
    QTimer::singleShot(0, &w.view, pick);
    QTreeView* tree = outline->outline();
    // The rectangle is in the viewport's coordinates, so the event goes to the viewport, along
    // with the same point mapped to the screen.
    const QPoint at = tree->visualRect(outline->model().indexForBuilding(tower)).center();
    QContextMenuEvent event(QContextMenuEvent::Mouse, at, tree->viewport()->mapToGlobal(at));
    QApplication::sendEvent(tree->viewport(), &event);
    EXPECT_TRUE(chosen);
    EXPECT_EQ(tower->name(), QStringLiteral("annex (2)"));
}
