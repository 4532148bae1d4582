// The export sheet, the report wizard and its steps, driven through their controls on a survey
// read back from its file.
#include "ExportTestSupport.h"

#include "BriskenDefaults.h"
#include "export/ExportProgressWindow.h"
#include "export/ORAdvancedExportSetupWindow.h"
#include "export/ORExportSheetWindow.h"
#include "export/ORExportVisualizationChoice.h"
#include "controls/ORProgressSheet.h"
#include "controls/ORTableViewWihContextMenu.h"

#include <QCheckBox>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QProgressBar>
#include <QPushButton>
#include <QStandardItemModel>
#include <QStyleOptionViewItem>
#include <QTest>
#include <QTreeWidget>

#include <gtest/gtest.h>

using namespace report_test;

namespace wizard_test {

// The numbering fixture with more choice: Lobby gains "Noon" (networks chosen) and "Bare" (no
// network chosen, so it may not be reported), F1 gains "T" beside its active "S". A survey file
// keeps its zones without buildings, so the levels are tried on the project as built.
std::shared_ptr<BriskenSurveyProjectData> wizardProject(bool fromFile = true)
{
    // Every call builds its own project, so a test may remove zones or change active snapshots
    // without affecting another test.
    Fixture f = makeFixture(true);
    const std::vector<Heard> heard{{bssid(1), QStringLiteral("Office"), -48, 0}, {bssid(2), QStringLiteral("Guest"), -66, 1}};
    addSnapshot(f.lobby, QStringLiteral("Noon"), heard);
    auto bare = addSnapshot(f.lobby, QStringLiteral("Bare"), heard);
    bare->setSelectedNetworksBSSIDs(QStringList{});
    addSnapshot(f.f1, QStringLiteral("T"), heard);
    // Set again after "T" is added, so that the level's active snapshot is known whatever adding
    // one does to it.
    f.f1->setActiveSnapshot(f.snapshots[1]);
    // savedAndReopened records a failure and returns null when the file can't be written or read,
    // which is why the tests assert the project before they look anything up in it.
    return fromFile ? export_test::savedAndReopened(f.project) : f.project;
}

QStringList names(const QList<BriskenSurveyZoneSnapshotPtr>& snapshots)
{
    // "Zone/Snapshot" texts let one list comparison check both which snapshots are chosen and
    // their order. Snapshot names alone would not do, since "S" occurs in several zones.
    QStringList list;
    for (const auto& s : snapshots)
        list.append(s->parentZone()->name() + QLatin1Char('/') + s->name());
    return list;
}

// A click on the check box (or radio) of a row, where a user clicks it.
void clickCheck(QTreeWidget* tree, QTreeWidgetItem* item)
{
    // A fatal assertion leaves only this helper, not the calling test, so the test goes on without
    // the click and its next expectations fail too.
    ASSERT_TRUE(item);
    // Scrolling comes before the rectangle is read, because visualItemRect is in viewport
    // coordinates and a row outside the visible part could not be hit.
    tree->scrollToItem(item);
    // The option repeats what an item delegate would hand to the style, so that the style can tell
    // where it puts the indicator. Without HasCheckIndicator there would be no indicator to place,
    // and the click would miss it.
    QStyleOptionViewItem option;
    option.initFrom(tree->viewport());
    option.rect = tree->visualItemRect(item);
    option.features = QStyleOptionViewItem::HasCheckIndicator | QStyleOptionViewItem::HasDisplay;
    option.text = item->text(0);
    option.checkState = item->checkState(0);
    option.font = tree->font();
    option.fontMetrics = tree->fontMetrics();
    const QRect check = tree->style()->subElementRect(QStyle::SE_ItemViewItemCheckIndicator, &option, tree);
    // Item views take mouse input on their viewport, so both the target widget and the position
    // belong to it and not to the tree.
    QTest::mouseClick(tree->viewport(), Qt::LeftButton, {}, check.center());
}

// A click on a check box cell of the visualizations table.
void clickCell(ORTableViewWihContextMenu* table, int row, int column)
{
    // Row and column are positions in the model, not visualization kinds; callers turn a kind into
    // a row through rowIds() first.
    const QModelIndex index = table->model()->index(row, column);
    // As in clickCheck, the cell must be in view before its rectangle is used.
    table->scrollTo(index);
    QStyleOptionViewItem option;
    option.initFrom(table->viewport());
    option.rect = table->visualRect(index);
    option.features = QStyleOptionViewItem::HasCheckIndicator | QStyleOptionViewItem::HasDisplay;
    option.text = index.data().toString();
    option.font = table->font();
    option.fontMetrics = table->fontMetrics();
    const QRect check = table->style()->subElementRect(QStyle::SE_ItemViewItemCheckIndicator, &option, table);
    QTest::mouseClick(table->viewport(), Qt::LeftButton, {}, check.center());
}

// Holds the project next to the wizard so that tests can look up zones and snapshots in the same
// objects the wizard works on. Members are destroyed in reverse order, so the wizard goes before
// this reference to the project.
struct Opened {
    std::shared_ptr<BriskenSurveyProjectData> project;
    std::unique_ptr<ORAdvancedExportSetupWindow> wizard;
};

// Builds the project, hands it to a new wizard and shows it on its first step. Type 0 and a
// project read from file are the defaults; tests that need buildings with levels pass false for
// fromFile.
Opened openWizard(int type = 0, bool fromFile = true)
{
    Opened o;
    o.project = wizardProject(fromFile);
    o.wizard = std::make_unique<ORAdvancedExportSetupWindow>(type);
    // The project is set before reloadData so that the steps have something to fill from, and the
    // window is shown last so that rows have a place on screen to click.
    o.wizard->setExportedProject(o.project);
    o.wizard->reloadData();
    o.wizard->show();
    return o;
}

}

using namespace wizard_test;

// The visualization choice outlives a wizard because it is stored in the defaults. Removing it
// before each test keeps one test's switched-off kinds from becoming the next one's starting
// point.
class ExportWizard : public ::testing::Test {
protected:
    void SetUp() override { BriskenDefaults::standard().remove(ORExportVisualizationChoice::kDefaultsKey); }
};

TEST_F(ExportWizard, DefaultChoiceTakesReportableSnapshotsInZoneOrder)
{
    // Read back from file, the zones are free ones, so F1 gives both "S" and "T". F2 is in the
    // project but adds nothing to the choice.
    Opened o = openWizard();
    ASSERT_TRUE(o.project);
    // "Bare" has no networks chosen: it is neither shown chosen nor reported.
    EXPECT_EQ(names(o.wizard->selectedSnapshots()),
              (QStringList{"Lobby/Morning", "Lobby/Noon", "F1/S", "F1/T", "F3/S", "G1/S"}));
    EXPECT_EQ(o.project->zonesNames(), (QStringList{"Lobby", "F1", "F2", "F3", "G1"}));
    auto lobby = export_test::zoneNamed(o.project, "Lobby");
    auto* step = o.wizard->viewZonesAndSnapshots;
    // A snapshot that can't be reported doesn't count towards its zone's state: "Bare" is
    // unchecked, yet Lobby shows fully checked and not mixed.
    EXPECT_EQ(step->itemFor(export_test::snapshotNamed(lobby, "Bare").get())->checkState(0), Qt::Unchecked);
    EXPECT_EQ(step->itemFor(lobby.get())->checkState(0), Qt::Checked);

    // Levels of a building: the active snapshot of each.
    Opened built = openWizard(0, false);
    // Lobby is still a free zone here and keeps both of its snapshots, while F1 is now a level and
    // gives just its active "S".
    EXPECT_EQ(names(built.wizard->selectedSnapshots()), (QStringList{"Lobby/Morning", "Lobby/Noon", "F1/S", "F3/S", "G1/S"}));
    EXPECT_TRUE(o.wizard->buttonNext->isEnabled());
    // There is no step before the first, so the back button serves as Cancel.
    EXPECT_EQ(o.wizard->buttonPrev->text(), "Cancel");
}

TEST_F(ExportWizard, ClicksOnZonesLevelsAndBuildings)
{
    // Built in memory, because buildings and levels with radios are needed and a project read from
    // file would have free zones only.
    Opened o = openWizard(0, false);
    ASSERT_TRUE(o.project);
    auto* step = o.wizard->viewZonesAndSnapshots;
    QTreeWidget* tree = step->outlineViewZonesSnapshots();
    auto lobby = export_test::zoneNamed(o.project, "Lobby");
    auto f1 = export_test::zoneNamed(o.project, "F1");
    auto noon = export_test::snapshotNamed(lobby, "Noon");

    // One of two reportable snapshots off: the free zone shows mixed; clicking it chooses both.
    clickCheck(tree, step->itemFor(noon.get()));
    EXPECT_EQ(step->itemFor(lobby.get())->checkState(0), Qt::PartiallyChecked);
    EXPECT_FALSE(names(o.wizard->selectedSnapshots()).contains("Lobby/Noon"));
    clickCheck(tree, step->itemFor(lobby.get()));
    EXPECT_EQ(step->itemFor(lobby.get())->checkState(0), Qt::Checked);
    EXPECT_TRUE(names(o.wizard->selectedSnapshots()).contains("Lobby/Noon"));
    // Choosing the whole zone must not bring in its unreportable snapshot.
    EXPECT_FALSE(names(o.wizard->selectedSnapshots()).contains("Lobby/Bare"));

    // A level's radio makes that snapshot the level's active one.
    auto t = export_test::snapshotNamed(f1, "T");
    clickCheck(tree, step->itemFor(t.get()));
    // The click changes the project itself and not just the wizard's choice, so the level's former
    // snapshot "S" drops out of the list below.
    EXPECT_EQ(f1->activeSnapshot(), t);
    EXPECT_EQ(names(o.wizard->selectedSnapshots()), (QStringList{"Lobby/Morning", "Lobby/Noon", "F1/T", "F3/S", "G1/S"}));

    // Building A off clears all of its levels.
    auto a = f1->parentBuilding();
    clickCheck(tree, step->itemFor(a.get()));
    // F1 and F3 go with building A; G1 belongs to the other building and Lobby to none, so both
    // stay.
    EXPECT_EQ(names(o.wizard->selectedSnapshots()), (QStringList{"Lobby/Morning", "Lobby/Noon", "G1/S"}));
    EXPECT_EQ(step->itemFor(a.get())->checkState(0), Qt::Unchecked);
}

// The outline's roots: the buildings in project order, then "Other zones" last, and no such row
// when the project has no free zones.
TEST_F(ExportWizard, OtherZonesComeLastAndOnlyWhenThereAreFreeZones)
{
    // Collects the texts of the top rows from first to last, so that one comparison covers both
    // their order and whether "Other zones" exists.
    auto roots = [](ORAdvancedExportSetupWindow& wizard) {
        QTreeWidget* tree = wizard.viewZonesAndSnapshots->outlineViewZonesSnapshots();
        QStringList texts;
        for (int i = 0; i < tree->topLevelItemCount(); ++i)
            texts.append(tree->topLevelItem(i)->text(0));
        return texts;
    };
    Opened o = openWizard(0, false);
    ASSERT_TRUE(o.project);
    // This precondition gives the next check its meaning: the free zones lead in the project, so
    // finding them last proves that the outline moves them and doesn't just follow project order.
    ASSERT_TRUE(o.project->buildings().first()->isFreeZones()) << "the free zones come first in the project";
    EXPECT_EQ(roots(*o.wizard), (QStringList{"A", "B", "Other zones"}));

    auto lobby = export_test::zoneNamed(o.project, "Lobby");
    // Lobby is the only free zone, so removing it leaves none. A second wizard is then opened on
    // the changed project, and its default choice has to do without Lobby too.
    o.project->buildings().first()->removeZone(lobby);
    ORAdvancedExportSetupWindow without(0);
    without.setExportedProject(o.project);
    without.reloadData();
    without.show();
    EXPECT_EQ(roots(without), (QStringList{"A", "B"}));
    EXPECT_EQ(names(without.selectedSnapshots()), (QStringList{"F1/S", "F3/S", "G1/S"}));
}

TEST_F(ExportWizard, NextFollowsTheChoiceOfEachStep)
{
    Opened o = openWizard();
    ASSERT_TRUE(o.project);
    auto* step = o.wizard->viewZonesAndSnapshots;
    QTreeWidget* tree = step->outlineViewZonesSnapshots();
    // In a project read from file these are all free zones that start fully checked, so one click
    // turns each off. F2 is skipped because nothing in it is chosen.
    for (const char* name : {"Lobby", "F1", "F3", "G1"})
        clickCheck(tree, step->itemFor(export_test::zoneNamed(o.project, name).get()));
    EXPECT_TRUE(o.wizard->selectedSnapshots().isEmpty());
    EXPECT_FALSE(o.wizard->buttonNext->isEnabled());
    // A single snapshot is enough to go on.
    clickCheck(tree, step->itemFor(export_test::snapshotNamed(export_test::zoneNamed(o.project, "Lobby"), "Morning").get()));
    EXPECT_TRUE(o.wizard->buttonNext->isEnabled());
    QTest::mouseClick(o.wizard->buttonNext, Qt::LeftButton);
    ASSERT_EQ(o.wizard->exportSetupMode(), 1);

    // Every kind off: no way on.
    ORTableViewWihContextMenu* table = o.wizard->viewVisualizations->tableView();
    const QList<int> rows = o.wizard->viewVisualizations->rowIds();
    for (int row = 0; row < rows.size(); ++row) {
        // Negative row ids stand for rows that are not kinds and have nothing to switch, so they
        // are passed over.
        if (rows[row] >= 0) {
            clickCell(table, row, 0);
            // Lets whatever the click queued run before the next cell is located and clicked.
            QCoreApplication::processEvents();
        }
    }
    EXPECT_FALSE(o.wizard->viewVisualizations->choice().anyExported());
    EXPECT_FALSE(o.wizard->buttonNext->isEnabled());
    // The row is looked up by kind, because ids and row numbers differ: in a list that starts -1,
    // 0, 2 the kind 0 sits in row 1.
    clickCell(table, rows.indexOf(0), 0);
    QCoreApplication::processEvents();
    EXPECT_TRUE(o.wizard->buttonNext->isEnabled());
    // Two clicks go from step 1 over step 2 to step 3, as the view options don't hold the user
    // back with their initial values.
    QTest::mouseClick(o.wizard->buttonNext, Qt::LeftButton);
    QTest::mouseClick(o.wizard->buttonNext, Qt::LeftButton);
    ASSERT_EQ(o.wizard->exportSetupMode(), 3);
    EXPECT_EQ(o.wizard->buttonNext->text(), "Export...");

    // The title: empty disables Export, one character enables it; leaving and coming back
    // restores the project's own title and description.
    QLineEdit* title = o.wizard->textFieldProjectTitle();
    EXPECT_EQ(title->text(), "Harbour Office");
    // The title is emptied and typed through key events, so the button has to follow the same
    // input a user gives.
    title->selectAll();
    QTest::keyClick(title, Qt::Key_Delete);
    EXPECT_FALSE(o.wizard->buttonNext->isEnabled());
    QTest::keyClicks(title, "Q");
    EXPECT_TRUE(o.wizard->buttonNext->isEnabled());
    QTest::keyClicks(o.wizard->viewTitles->textFieldDesription, "typed");
    QTest::keyClicks(o.wizard->viewTitles->textFieldCompany, "Acme");
    // Back and forward again: the title and description return to the project's own, here an empty
    // description, but the company typed on the same step is kept.
    QTest::mouseClick(o.wizard->buttonPrev, Qt::LeftButton);
    QTest::mouseClick(o.wizard->buttonNext, Qt::LeftButton);
    EXPECT_EQ(title->text(), "Harbour Office");
    EXPECT_EQ(o.wizard->viewTitles->textFieldDesription->text(), "");
    EXPECT_EQ(o.wizard->viewTitles->textFieldCompany->text(), "Acme");
    // On the last step the same button accepts the dialog.
    QTest::mouseClick(o.wizard->buttonNext, Qt::LeftButton);
    EXPECT_EQ(o.wizard->result(), QDialog::Accepted);
}

TEST_F(ExportWizard, VisualizationRowsAndTheirRules)
{
    EXPECT_EQ(ORExportVisualizationChoice::rows(false).size(), 26);
    // The planning list is shorter and leaves kinds out, so a row number from one list must not be
    // used with the other.
    EXPECT_EQ(ORExportVisualizationChoice::rows(true),
              (QList<int>{-1, 0, 2, 3, 4, 6, 7, -3, 17, 19, 20}));

    Opened o = openWizard();
    ASSERT_TRUE(o.project);
    auto* view = o.wizard->viewVisualizations;
    ORTableViewWihContextMenu* table = view->tableView();
    const QList<int> rows = view->rowIds();
    ASSERT_EQ(rows.size(), 26);
    // The enabled state of a cell belongs to its item, which only the concrete model gives access
    // to.
    auto model = qobject_cast<QStandardItemModel*>(table->model());
    // No per-AP maps for the secondary signal kinds.
    for (int kind : {3, 20})
        EXPECT_FALSE(model->item(rows.indexOf(kind), 1)->isEnabled()) << kind;
    EXPECT_TRUE(model->item(rows.indexOf(4), 1)->isEnabled());

    // Columns 0, 1 and 2 are export, per AP and per frequency band. Both extras are switched on
    // first, so that switching the export off in column 0 has something to clear.
    const int row = rows.indexOf(6);
    clickCell(table, row, 1);
    QCoreApplication::processEvents();
    clickCell(table, row, 2);
    QCoreApplication::processEvents();
    EXPECT_TRUE(view->choice().isOn(6, ORExportVisualizationChoice::PerAPs));
    EXPECT_TRUE(view->choice().isOn(6, ORExportVisualizationChoice::PerFreqBand));
    clickCell(table, row, 0);
    QCoreApplication::processEvents();
    EXPECT_FALSE(view->choice().isOn(6, ORExportVisualizationChoice::Export));
    EXPECT_FALSE(view->choice().isOn(6, ORExportVisualizationChoice::PerAPs));
    EXPECT_FALSE(view->choice().isOn(6, ORExportVisualizationChoice::PerFreqBand));

    // The choice is stored at once and read by the next wizard.
    ORExportVisualizationChoice stored;
    stored.load();
    EXPECT_FALSE(stored.isOn(6, ORExportVisualizationChoice::Export));
    EXPECT_TRUE(stored.isOn(5, ORExportVisualizationChoice::Export));
}

TEST_F(ExportWizard, AStoredChoiceOfAnotherLengthGivesTheDefaults)
{
    // 22 entries are one short of the 23 kinds, and all are off. If the list were taken in part,
    // some kinds would read as off; instead the whole list is dropped, and each kind is exported
    // with no per-AP maps.
    QVariantList stored;
    for (int k = 0; k < 22; ++k)
        stored.append(QVariantMap{{"export", false}, {"perAPs", false}, {"perFreqBand", false}});
    BriskenDefaults::standard().setValue(ORExportVisualizationChoice::kDefaultsKey, stored);
    ORExportVisualizationChoice choice;
    choice.load();
    ASSERT_EQ(choice.entries().size(), 23);
    for (int k = 0; k < 23; ++k) {
        EXPECT_TRUE(choice.isOn(k, ORExportVisualizationChoice::Export)) << k;
        EXPECT_FALSE(choice.isOn(k, ORExportVisualizationChoice::PerAPs)) << k;
    }
}

TEST_F(ExportWizard, NavigationNamesTheSteps)
{
    Opened o = openWizard();
    ASSERT_TRUE(o.project);
    // The separators are bullets outside ASCII, so the literal is decoded as UTF-8 explicitly.
    EXPECT_EQ(o.wizard->modeString(), QString::fromUtf8("Zones & Snapshots  •  Visualizations  •  View options  •  Titles"));
    // The other wizard type names its first step differently. The names are available without
    // reloadData or show.
    ORAdvancedExportSetupWindow planning(1);
    planning.setExportedProject(wizardProject(false));
    EXPECT_TRUE(planning.modeString().startsWith("Buildings, zones & Snapshots"));
}

TEST(ExportSheet, TilesByProjectTypeAndADoubleClickActsAsNext)
{
    struct Case {
        int type;
        int tiles;
        int width;
        bool onlySurveyedBox;
    };
    // Type 0 offers four tiles and the box for surveyed areas, type 1 three tiles in a narrower
    // sheet without the box.
    for (const Case c : {Case{0, 4, 860, true}, Case{1, 3, 640, false}}) {
        ORExportSheetWindow sheet(c.type);
        // Shown before the checks, since isVisible is false for a child of a hidden window and the
        // tile rectangles below need a finished layout.
        sheet.show();
        EXPECT_EQ(sheet.collectionViewTypeChoose->count(), c.tiles);
        EXPECT_EQ(sheet.width(), c.width);
        EXPECT_EQ(sheet.checkBoxExportOnlySurveyed->isVisible(), c.onlySurveyedBox);
        EXPECT_FALSE(sheet.checkBoxExportOnlySurveyed->isChecked());
        EXPECT_EQ(sheet.selectedKind(), 0);
        QListWidget* tiles = sheet.collectionViewTypeChoose;
        // The last tile is used because its index differs from the preselected 0: kind 3 for type
        // 0 and kind 2 for type 1.
        const QRect last = tiles->visualItemRect(tiles->item(c.tiles - 1));
        QTest::mouseClick(tiles->viewport(), Qt::LeftButton, {}, last.center());
        EXPECT_EQ(sheet.selectedKind(), c.tiles - 1);
        // A single click only selects, so the sheet must still be open before the double click
        // accepts it with the same kind.
        EXPECT_TRUE(sheet.isVisible());
        QTest::mouseDClick(tiles->viewport(), Qt::LeftButton, {}, last.center());
        EXPECT_EQ(sheet.result(), QDialog::Accepted);
        EXPECT_EQ(sheet.selectedKind(), c.tiles - 1);
    }
}

// "Open report after exporting" keeps what the user clicked for the next sheet (each export
// makes a new one) and the next run.
TEST(ExportSheet, OpenReportBoxKeepsTheUsersChoice)
{
    const QString key = QStringLiteral("exportOpenReportAfterExporting");
    // Starts from no stored choice, so that the first sheet shows the default.
    BriskenDefaults::standard().remove(key);
    // Each round ends with the box on again, so the second type also begins with it on.
    for (const int type : {0, 1}) {
        SCOPED_TRACE(type);
        {
            ORExportSheetWindow first(type);
            first.show();
            EXPECT_TRUE(first.checkBoxOpenReport->isChecked()) << "on until the user says otherwise";
            QCheckBox* box = first.checkBoxOpenReport;
            // The click lands near the left end, on the indicator. The middle of a wide check box
            // may lie past its text, where a click doesn't toggle it.
            QTest::mouseClick(box, Qt::LeftButton, {}, QPoint(8, box->height() / 2));
            ASSERT_FALSE(box->isChecked());
            // The sheet is cancelled on purpose: the box's state has to be kept even when no
            // export follows.
            QTest::mouseClick(first.buttonCancel, Qt::LeftButton);
        }
        {
            ORExportSheetWindow second(type);
            second.show();
            EXPECT_FALSE(second.checkBoxOpenReport->isChecked()) << "stays off";
            QCheckBox* box = second.checkBoxOpenReport;
            QTest::mouseClick(box, Qt::LeftButton, {}, QPoint(8, box->height() / 2));
        }
        // Writing out and rereading makes the third sheet depend on the file and not on values
        // still held in memory, as in a new run of the program.
        BriskenDefaults::standard().synchronize();
        BriskenDefaults::standard().reload();
        ORExportSheetWindow third(type);
        EXPECT_TRUE(third.checkBoxOpenReport->isChecked()) << "turned on again, read back from the file";
    }
    // Leaves no stored choice behind for other tests.
    BriskenDefaults::standard().remove(key);
}

// A step whose map path wraps onto several lines is shown whole: the window grows, the text
// stays above the step's bar, and a long name without spaces breaks after its slashes.
TEST(ExportProgress, AWrappedStepTextIsShownWhole)
{
    ExportProgressWindow window;
    window.show();
    // Label sizes mean little before the window is really on screen, so the start height is taken
    // after this wait.
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&window, brisken_test::eventCeilingMs()));
    const int startHeight = window.height();
    const QString longName = QStringLiteral("Harbour-Works-north-wing-second-floor-east-meeting-rooms");
    struct Case {
        const char* what;
        QString text;
    };
    // The first text can wrap at its spaces. The second has none in its path, so only breaks after
    // the slashes keep it within the window. Both end in a line of their own for the step count.
    const Case cases[] = {
        {"words", QStringLiteral("Ground floor of the north wing with the long corridor/Morning walk after the fit-out/"
                                 "Signal-to-interference ratio\nStep 3 of 12 • 2 minutes remaining")},
        {"one long name a level", longName + QLatin1Char('/') + longName + QLatin1Char('/') + longName
                                      + QStringLiteral("\nStep 4 of 12")},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        window.setProgress(40, 20, c.text);
        QCoreApplication::processEvents();
        QLabel* label = window.labelProgressDecription;
        // heightForWidth gives the height the wrapped text needs at the label's present width; a
        // smaller label would cut off lines.
        EXPECT_GE(label->height(), label->heightForWidth(label->width())) << "every wrapped line has room";
        EXPECT_LE(label->geometry().bottom(), window.progressStep->geometry().top());
        EXPECT_LE(label->geometry().right(), window.width()) << "no line runs past the window";
        // A wider size hint would mean that the label still asks for an unbroken line and could
        // push the window wider.
        EXPECT_LE(label->sizeHint().width(), window.width());
        EXPECT_TRUE(window.rect().contains(window.buttonCancel->geometry()));
    }
    // Compared once after both texts, as the same window is used for them and isn't reset in
    // between.
    EXPECT_GT(window.height(), startHeight);
}

// The quick exports' sheet names the file it writes; a long name wraps and the status line under
// it stays whole.
TEST(ExportProgress, TheQuickExportSheetShowsItsStatusUnderAWrappedFileName)
{
    ORProgressSheet sheet;
    sheet.setTitle(QStringLiteral("[harbour works north wing office][second floor east][morning walk after the fit-out]"
                                  "[signal-to-interference ratio].pdf"));
    sheet.setDescription(QStringLiteral("Generating report..."));
    sheet.setCancelVisible(false);
    // begin() puts the sheet on screen, so the texts and the hidden Cancel button are set before
    // it and take part in the first layout.
    sheet.begin();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&sheet, brisken_test::eventCeilingMs()));
    QCoreApplication::processEvents();
    for (QLabel* label : {sheet.labelTitle(), sheet.labelDescription()}) {
        SCOPED_TRACE(label->objectName().toStdString());
        EXPECT_GE(label->height(), label->heightForWidth(label->width())) << "every wrapped line has room";
        EXPECT_TRUE(sheet.rect().contains(label->geometry()));
    }
    // Title, status and bar must stack without overlapping; a title that wraps has to push the
    // other two down.
    EXPECT_LE(sheet.labelTitle()->geometry().bottom(), sheet.labelDescription()->geometry().top());
    EXPECT_LE(sheet.labelDescription()->geometry().bottom(), sheet.progress()->geometry().top());
}

TEST(ExportProgress, BarsStartEmptyAndGoIndeterminateOnUnknownProgress)
{
    ExportProgressWindow window;
    // A negative value means unknown progress. A maximum of 0, with the minimum also 0, is how
    // QProgressBar shows a busy bar, and each bar switches independently: the total still reads
    // 40.
    window.setProgress(40, -1, "Drawing Signal level");
    EXPECT_EQ(window.progressTotal->value(), 40);
    EXPECT_EQ(window.progressStep->maximum(), 0);
    // NaN counts as unknown as well. The step bar, busy a moment ago, must come back to showing
    // 12.
    window.setProgress(std::nan(""), 12, "x");
    EXPECT_EQ(window.progressTotal->maximum(), 0);
    EXPECT_EQ(window.progressStep->value(), 12);
    // Resetting has to undo the busy state too: the total bar gets its maximum of 100 back, not
    // just a value of 0.
    window.reset();
    EXPECT_EQ(window.progressTotal->maximum(), 100);
    EXPECT_EQ(window.progressTotal->value(), 0);
    EXPECT_EQ(window.progressStep->value(), 0);
    EXPECT_EQ(window.labelProgressDecription->text(), "");
}
