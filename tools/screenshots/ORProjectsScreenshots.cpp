/*
 * Fills the program with invented projects and pictures the windows used to create, list, open,
 * merge and save them. The sample projects are real files: a seeded generator draws their floor
 * plans, the project is saved to a fresh path, and that path is added to the start list or given
 * to the merge. Jobs on the start screen work on the running program's own browser and give up
 * quietly when it is absent, while the others build their windows themselves. Work that finishes
 * later, such as loading a map or preparing a merge, is waited for in bounded loops, so a job
 * cannot hang there.
 */
#include "BriskenDefaults.h"
#include "projects/BriskenNewZoneWizard.h"
#include "projects/ORBriskenAreaCreationWindow.h"
#include "projects/ORBriskenNewProjectWindow.h"
#include "projects/OREmptyProjectMainView.h"
#include "controls/ORProgressSheet.h"
#include "controls/ORScrollableTextField.h"
#include "mapcanvas/ORBriskenMapView.h"
#include "BriskenMapImage.h"
#include "BriskenPredictiveProjectData.h"
#include "BriskenSurveyProjectData.h"
#include "BriskenWall.h"
#include "ORWallMaterials.h"
#include "BriskenSurveyZone.h"
#include "projects/ORBriskenMergeProjectsWindow.h"
#include "projects/ORBriskenProjectListView.h"
#include "controls/ORTableViewWihContextMenu.h"
#include "projects/ORStartItemsList.h"
#include "support/BriskenProjectsHost.h"
#include "BriskenScreenshotRegistry.h"

#include <QDir>
#include <QStandardItemModel>
#include <QMenu>
#include <QLineEdit>
#include <QPushButton>
#include <QSlider>
#include <QStandardPaths>
#include <QPainter>
#include <QRandomGenerator>

namespace {

// A floor plan as a scanned drawing looks: white paper, outer walls, rooms and doors.
QImage floorPlan(quint32 seed, QSize size = QSize(900, 600))
{
    // The same seed and size give the same drawing on every run, which keeps the pictures
    // comparable. The numbers are drawn in sequence, so an extra draw placed early changes
    // everything after it.
    QRandomGenerator random(seed);
    QImage plan(size, QImage::Format_RGB32);
    plan.fill(QColor(0xFB, 0xFB, 0xF8));
    QPainter painter(&plan);
    painter.setRenderHint(QPainter::Antialiasing);
    const QRect outline = plan.rect().adjusted(40, 40, -40, -40);
    painter.setPen(QPen(QColor(0x30, 0x30, 0x30), 8));
    painter.drawRect(outline);
    painter.setPen(QPen(QColor(0x40, 0x40, 0x40), 4));
    // Two to four columns, as bounded(3) gives 0, 1 or 2.
    const int columns = 2 + int(random.bounded(3));
    for (int c = 1; c < columns; ++c) {
        // At the default 900 x 600 the outline is 820 wide and starts at 40, so three columns put
        // partitions at x = 313 and 586. Each partition is drawn in two pieces that leave 80
        // pixels free around the middle for a corridor.
        const int x = outline.left() + outline.width() * c / columns;
        painter.drawLine(x, outline.top(), x, outline.center().y() - 40);
        painter.drawLine(x, outline.center().y() + 40, x, outline.bottom());
    }
    // The corridor's upper wall stops 120 pixels short of the right side and the lower one starts
    // 120 pixels after the left side, which leaves an opening at opposite ends.
    painter.drawLine(outline.left(), outline.center().y() - 40, outline.right() - 120, outline.center().y() - 40);
    painter.drawLine(outline.left() + 120, outline.center().y() + 40, outline.right(), outline.center().y() + 40);
    painter.setPen(QPen(QColor(0x9A, 0xB8, 0xD8), 2));
    for (int i = 0; i < 6; ++i) {
        // bounded() needs a positive limit, so the outline must be more than 90 pixels wide and
        // high. With the 40 pixel margins, a plan has to exceed 170 pixels each way.
        const QPoint at(outline.left() + 30 + int(random.bounded(outline.width() - 90)),
                        outline.top() + 30 + int(random.bounded(outline.height() - 90)));
        painter.drawRect(QRect(at, QSize(40 + int(random.bounded(30)), 24)));
    }
    return plan;
}

// Saves a survey project with one zone for each name and returns its path, or an empty string when
// no path was available or the save failed. Zone i is drawn with seed + i, so two projects with
// the same seed get the same plan at the same position. Shared also gives zones of equal name an
// equal map identifier.
QString writeSampleProject(const QString& name, const QStringList& zones, quint32 seed, bool shared = false)
{
    auto project = BriskenSurveyProjectData::create();
    project->setProjectName(name);
    // The seed also sets the age, so the listed projects have different dates: seed 7 is created 7
    // days ago, seed 11 is 11 days ago, and seed 40 would be today.
    project->setTimeCreated(QDateTime::currentDateTimeUtc().addDays(-int(seed % 40)));
    for (qsizetype i = 0; i < zones.size(); ++i) {
        auto zone = BriskenSurveyZone::create();
        zone->setName(zones[i]);
        zone->setMapImage(BriskenMapImage::imageWithBitmap(floorPlan(seed + quint32(i))));
        zone->setScale(40.0);
        // A shared plan: the same zone surveyed in two copies of a project.
        if (shared)
            zone->setMapGuid(QStringLiteral("PLAN-") + zones[i]);
        project->addZone(zone);
    }
    const QString path = BriskenSurveyProjectData::uniqueProjectPath();
    // The conditional covers the whole && expression: the path is returned only if it is not empty
    // and the save succeeded.
    return !path.isEmpty() && project->saveProjectToPath(path) ? path : QString();
}

} // namespace

void registerGetInfoScreenshots(BriskenScreenshotRegistry& registry);

// The start screen as a user meets it after some work: the create card, a recent document to
// import, and projects with the pinned one first.
void registerProjectsScreenshots(BriskenScreenshotRegistry& registry)
{
    registry.add(QStringLiteral("projects-start-screen"), [](BriskenScreenshotContext& context) {
        BriskenScreenshotProgram& app = context.app();
        BriskenProjectsHost* host = app.projectsHost();
        QWidget* main = app.mainWindowView();
        // The browser is looked up inside the survey view, so without a host, a main window or
        // that view there is nothing to picture.
        if (!host || !main || !host->surveyMainView())
            return;
        auto* browser = host->surveyMainView()->findChild<ORBriskenProjectListView*>();
        if (!browser)
            return;
        ORStartItemsList* list = browser->startItems();
        const QString office = writeSampleProject(QStringLiteral("Head office"),
                                                  {QStringLiteral("Ground floor"), QStringLiteral("First floor"),
                                                   QStringLiteral("Second floor"), QStringLiteral("Roof"),
                                                   QStringLiteral("Basement"), QStringLiteral("Garage")},
                                                  7);
        const QString warehouse = writeSampleProject(QStringLiteral("Warehouse"), {QStringLiteral("Hall")}, 3);
        const QString lab = writeSampleProject(QStringLiteral("Lab 2"), {QStringLiteral("West"), QStringLiteral("East")}, 11);
        // A document the desktop remembers, offered for import.
        const QString recent = QDir(QDir::homePath()).filePath(QStringLiteral("Branch office.brisku"));
        // QFile::copy does not overwrite, so a file already at this place stays and is the one
        // offered.
        QFile::copy(warehouse, recent);
        BriskenDefaults::standard().setValue(QStringLiteral("BriskenRecentProjectsToImport"), QStringList {recent});
        // A project that could not be written has an empty path and is left out of the list.
        for (const QString& path : {warehouse, lab, office})
            if (!path.isEmpty())
                list->addProjectFile(path);
        // Pinned after it was added, because the item has to be in the list before it can be found
        // by path.
        if (const auto item = list->itemForPath(office))
            list->setFavorite(*item, true);
        app.setCurrentMode(1);
        context.settle(400);
        context.grab(main, QStringLiteral("projects-start-screen"));

        // The menu of one card, and of two cards chosen together.
        ORCollectionView* cards = browser->collectionViewStartScreen();
        QStandardItemModel* model = browser->cardModel();
        QModelIndex officeCard, labCard;
        // Cards are found by path and not by row, since pinning and the other cards decide where a
        // project stands. The indexes stay invalid if no card matches, and they hold only as long
        // as the model's rows do not change.
        for (int row = 0; row < model->rowCount(); ++row) {
            if (model->index(row, 0).data(ORBriskenProjectListView::PathRole).toString() == office)
                officeCard = model->index(row, 0);
            if (model->index(row, 0).data(ORBriskenProjectListView::PathRole).toString() == lab)
                labCard = model->index(row, 0);
        }
        // A popup is a window of its own: it is drawn over the screen where it opened.
        auto grabWithMenu = [&](QMenu* menu, const QString& name) {
            // Opens the menu at the middle of the office card. popup() returns at once, where
            // exec() would block until the menu closed and leave no chance to grab it.
            const QPoint at = cards->viewport()->mapToGlobal(cards->visualRect(officeCard).center());
            menu->popup(at);
            context.settle(200);
            context.grabWithPopup(main, menu, name);
            menu->hide();
        };
        if (officeCard.isValid() && labCard.isValid()) {
            cards->clearSelection();
            if (QMenu* menu = cards->menuAt(cards->visualRect(officeCard).center()))
                grabWithMenu(menu, QStringLiteral("projects-card-menu"));
            // Select adds the lab card without clearing what is already selected. The menu is
            // asked for at the same point as before, so the selection is what differs between the
            // two pictures.
            cards->selectionModel()->select(labCard, QItemSelectionModel::Select);
            if (QMenu* menu = cards->menuAt(cards->visualRect(officeCard).center()))
                grabWithMenu(menu, QStringLiteral("projects-card-menu-two"));
            cards->clearSelection();
        }
        // A listed project being read: the sheet with its Cancel, grabbed before the read ends.
        if (const auto item = list->itemForPath(office)) {
            // The read goes on after this call returns, and the callback has nothing to do with
            // the project. There is no settle before the grab, because that would give the read
            // time to end and the sheet to go.
            browser->openProjectFromProjectItemData(*item, [](std::shared_ptr<BriskenSurveyProjectData>) {});
            // The sheet is a window over the main window: drawn where it stands.
            context.grabWithPopup(main, browser->progressSheet(), QStringLiteral("projects-opening-sheet"));
            // The read is allowed to finish before the job ends, so it does not run on into the
            // next one.
            browser->waitUntilIdle();
        }
    });

    registry.add(QStringLiteral("projects-merge-sheet"), [](BriskenScreenshotContext& context) {
        BriskenScreenshotProgram& app = context.app();
        BriskenProjectsHost* host = app.projectsHost();
        auto* browser = host && host->surveyMainView() ? host->surveyMainView()->findChild<ORBriskenProjectListView*>() : nullptr;
        if (!browser)
            return;
        // Two surveys of the same building on different days, and a lab of its own.
        const QString monday = writeSampleProject(QStringLiteral("Clinic Monday"), {QStringLiteral("Reception"), QStringLiteral("Ward A")}, 21, true);
        // Both projects use seed 21 and shared plans, so Reception has the same drawing and the
        // identifier PLAN-Reception in both. The wards also look alike, but their names give them
        // different identifiers.
        const QString tuesday = writeSampleProject(QStringLiteral("Clinic Tuesday"), {QStringLiteral("Reception"), QStringLiteral("Ward B")}, 21, true);
        for (const QString& path : {monday, tuesday})
            browser->startItems()->addProjectFile(path);
        app.setCurrentMode(1);
        context.settle(200);
        browser->mergeProjectsAtPaths({monday, tuesday});
        // The merge window can appear some time after the call, so it is polled for at most 100
        // rounds, and the loop ends early once it is visible.
        for (int i = 0; i < 100 && !(browser->mergeWindow() && browser->mergeWindow()->isVisible()); ++i)
            context.settle(50);
        // Without a merge window there is no picture. The sheet is rejected after the grab, so the
        // job ends without accepting the merge.
        if (ORBriskenMergeProjectsWindow* sheet = browser->mergeWindow()) {
            context.settle(200);
            context.grab(sheet, QStringLiteral("projects-merge-sheet"));
            sheet->reject();
        }
    });

    registry.add(QStringLiteral("projects-zone-sheet"), [](BriskenScreenshotContext& context) {
        // Both sheets are created without a parent and belong to this job, which deletes them at
        // its end. An early return added in between would have to delete them too.
        auto* sheet = ORBriskenAreaCreationWindow::areaCreationSheetWindow(QStringLiteral("Zone 2"), true, false, nullptr);
        sheet->textFieldDescription()->setStringValue(QStringLiteral("Open-plan office and the two meeting rooms"));
        sheet->selectMapType(ORBriskenAreaCreationWindow::MapBlankCanvas);
        context.grab(sheet, QStringLiteral("projects-zone-sheet"));
        auto* planning = ORBriskenAreaCreationWindow::areaCreationSheetWindow(QStringLiteral("Level 1"), true, true, nullptr);
        context.grab(planning, QStringLiteral("projects-zone-sheet-planning"));
        delete sheet;
        delete planning;
    });

    registry.add(QStringLiteral("projects-new-project-sheet"), [](BriskenScreenshotContext& context) {
        ORBriskenNewProjectWindow sheet;
        sheet.textFieldProjectName()->setText(QStringLiteral("Harbour Works"));
        sheet.selectTile(ORBriskenNewProjectWindow::DrawTile);
        context.grab(&sheet, QStringLiteral("projects-new-project-sheet"));
    });

    registry.add(QStringLiteral("projects-wizard"), [](BriskenScreenshotContext& context) {
        // A scanned plan as a user brings it: calibrated on its long wall, then the point size.
        const QString folder = QStandardPaths::writableLocation(QStandardPaths::TempLocation);
        const QString path = QDir(folder).filePath(QStringLiteral("brisken-wizard-plan.png"));
        // The wizard loads its map from a file, so the drawn plan has to be on disk first.
        if (!floorPlan(5, QSize(1800, 1200)).save(path))
            return;
        auto project = BriskenSurveyProjectData::create();
        project->setProjectName(QStringLiteral("Head office"));
        BriskenNewZoneWizard wizard;
        wizard.setMetric(true);
        wizard.setProject(project);
        wizard.resize(1200, 760);
        wizard.show();
        bool ready = false;
        // Connected before startZone() so that a map that is ready during that call is noticed as
        // well.
        QObject::connect(&wizard, &BriskenNewZoneWizard::mapReady, [&ready] { ready = true; });
        BriskenNewZoneRequest request;
        request.name = QStringLiteral("Ground floor");
        request.mapFilePath = path;
        if (!wizard.startZone(request))
            return;
        // Waits for the map for at most 600 rounds. What decides afterwards is whether the wizard
        // has a zone, not the flag.
        for (int i = 0; i < 600 && !ready; ++i)
            context.settle(50);
        if (!wizard.zone())
            return;
        context.settle(200);
        wizard.textFieldCalibrationValue()->setText(QStringLiteral("24"));
        // The length was typed in by code and not by a user, so it is applied with an explicit
        // call, after the text is set and before Continue is clicked.
        wizard.setNewBaselineLength();
        context.settle(200);
        context.grab(&wizard, QStringLiteral("projects-wizard-calibration"));
        wizard.buttonCalibrationContinue()->click();
        wizard.sliderScanPointSetup()->setValue(1);
        context.settle(200);
        context.grab(&wizard, QStringLiteral("projects-wizard-data-points"));
        // Removed once both pictures are taken; a plan left behind by a job that returned early is
        // overwritten by the next save.
        QFile::remove(path);
    });

    registry.add(QStringLiteral("projects-wizard-walls"), [](BriskenScreenshotContext& context) {
        // A planning level on a blank 20 x 12 m canvas: an outline, a partition with a door, and
        // the partition selected so the sidebar shows its values.
        auto project = BriskenPredictiveProjectData::create();
        project->setProjectName(QStringLiteral("Harbour Works"));
        // The project gets its wall materials before the wizard receives it.
        project->setWallMaterials(ORWallMaterials::initWithContestOfFile(ORWallMaterials::kResourcePath));
        BriskenNewZoneWizard wizard;
        wizard.setMetric(true);
        wizard.setProject(project);
        auto presets = ORMaterialPresets::create();
        presets->addPreset(ORMaterialPreset::create(QStringLiteral("Thin partition"), BriskenWall::TypeWall, 1.5, 0.55),
                           BriskenWall::TypeWall);
        wizard.setMaterialPresets(presets, QString());
        wizard.resize(1280, 800);
        wizard.show();
        BriskenNewZoneRequest request;
        request.name = QStringLiteral("Level 1");
        request.mapType = 1;
        request.width = 20;
        request.length = 12;
        // No map file is read for this level, so the zone is expected as soon as startZone()
        // returns, without the wait used for a scanned plan.
        if (!wizard.startZone(request) || !wizard.zone())
            return;
        // Builds one wall between two points in the level's metres. Absorption and reflection
        // follow the type: 4.01 and 0.32 for a wall, 1.2 and 0.2 for anything else, which here is
        // the door.
        auto wall = [](QPointF a, QPointF b, double width, quint64 type, int material) {
            auto w = BriskenWall::createBetween(a, b, width, type);
            w->setMaterial(material);
            w->setAbsorption(type == BriskenWall::TypeWall ? 4.01 : 1.2);
            w->setReflection(type == BriskenWall::TypeWall ? 0.32 : 0.2);
            return w;
        };
        // The first four walls close a ring, each starting where the one before ended: 18 x 10 m,
        // one metre inside the 20 x 12 m canvas. The fifth divides it at x = 9, and the door lies
        // on that partition from y = 5 to y = 6.
        BriskenSurveyZone::WallList walls {wall({1, 1}, {19, 1}, 0.3, BriskenWall::TypeWall, 3),
                                           wall({19, 1}, {19, 11}, 0.3, BriskenWall::TypeWall, 3),
                                           wall({19, 11}, {1, 11}, 0.3, BriskenWall::TypeWall, 3),
                                           wall({1, 11}, {1, 1}, 0.3, BriskenWall::TypeWall, 3),
                                           wall({9, 1}, {9, 11}, 0.12, BriskenWall::TypeWall, 3),
                                           wall({9, 5}, {9, 6}, 0.05, BriskenWall::TypeDoor, 0)};
        wizard.zone()->setWalls(walls);
        // Index 4 is the partition, so this depends on the order of the list above; a wall
        // inserted before it would move the selection.
        wizard.mapView()->editor().setSelectedWalls({walls[4]});
        wizard.mapView()->zoomShowAll();
        context.settle(250);
        context.grab(&wizard, QStringLiteral("projects-wizard-walls"));
    });

    registry.add(QStringLiteral("projects-save-progress"), [](BriskenScreenshotContext& context) {
        // The window is declared before the sheet so that it is destroyed after it. The other way
        // round, the parent would try to delete a child that lives on the stack.
        QWidget window;
        window.resize(900, 600);
        window.show();
        ORProgressSheet sheet(&window);
        sheet.setTitle(QStringLiteral("Saving Head office"));
        sheet.setCancelVisible(false);
        // Begun without blocking, so the job can go on to grab the sheet and then end it with
        // done().
        sheet.begin();
        context.settle(150);
        context.grab(&sheet, QStringLiteral("projects-save-progress"));
        sheet.done(1);
    });

    registry.add(QStringLiteral("projects-empty-project"), [](BriskenScreenshotContext& context) {
        // A new view is made for each mode, so nothing carries over from the survey picture to the
        // planning one.
        for (bool planning : {false, true}) {
            OREmptyProjectMainView view;
            view.setIsPlanning(planning);
            view.resize(1100, 700);
            view.show();
            context.settle(150);
            context.grab(&view, planning ? QStringLiteral("projects-empty-planning") : QStringLiteral("projects-empty-survey"));
        }
        OREmptyProjectMainView dark;
        // Starts from the view's own palette and replaces three roles, so the other colours keep
        // their values. Only this view turns dark; the application's palette is untouched.
        QPalette palette = dark.palette();
        palette.setColor(QPalette::Window, QColor(0x1E, 0x1E, 0x1E));
        palette.setColor(QPalette::WindowText, QColor(0xEE, 0xEE, 0xEE));
        palette.setColor(QPalette::PlaceholderText, QColor(0x9A, 0x9A, 0x9A));
        dark.setPalette(palette);
        dark.setIsPlanning(true);
        dark.resize(1100, 700);
        dark.show();
        context.settle(150);
        context.grab(&dark, QStringLiteral("projects-empty-planning-dark"));
    });
    // Adds the get-info pictures as well, so callers need just this one function for both groups.
    registerGetInfoScreenshots(registry);
}
