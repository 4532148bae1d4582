/*
 * Registers scenes that fill the program with invented projects and grab its windows as pictures.
 * Each scene finds the project list through the host, writes sample documents to disk with
 * writeSampleProject, adds them to the list, lets the program settle and then grabs. The floor
 * plans are drawn from seeds, so a scene chooses through its seeds which zones look alike. A scene
 * that cannot reach the list ends without a picture.
 */
#include "BriskenDefaults.h"
#include "BriskenMapImage.h"
#include "BriskenSurveyProjectData.h"
#include "BriskenSurveyZone.h"
#include "ORBriskenMergeProjectsWindow.h"
#include "ORBriskenProjectListView.h"
#include "ORStartItemsList.h"
#include "support/BriskenProjectsHost.h"
#include "support/BriskenScreenshotRegistry.h"

#include <QDir>
#include <QPainter>
#include <QRandomGenerator>

namespace {

// A floor plan as a scanned drawing looks: white paper, outer walls, rooms and doors.
QImage floorPlan(quint32 seed, QSize size = QSize(900, 600))
{
    QRandomGenerator random(seed);
    QImage plan(size, QImage::Format_RGB32);
    plan.fill(QColor(0xFB, 0xFB, 0xF8));
    QPainter painter(&plan);
    painter.setRenderHint(QPainter::Antialiasing);
    const QRect outline = plan.rect().adjusted(40, 40, -40, -40);
    painter.setPen(QPen(QColor(0x30, 0x30, 0x30), 8));
    painter.drawRect(outline);
    painter.setPen(QPen(QColor(0x40, 0x40, 0x40), 4));
    // Gives 2 to 4 columns, so 1 to 3 dividing walls.
    const int columns = 2 + int(random.bounded(3));
    for (int c = 1; c < columns; ++c) {
        // Multiplying before dividing keeps the integer rounding small. With the default size the
        // outline starts at 40 and is 820 wide, so three columns put walls at 313 and 586.
        const int x = outline.left() + outline.width() * c / columns;
        // Each dividing wall is drawn in two parts that stop 40 short of the middle, which leaves
        // a corridor 80 high between the two long walls below.
        painter.drawLine(x, outline.top(), x, outline.center().y() - 40);
        painter.drawLine(x, outline.center().y() + 40, x, outline.bottom());
    }
    // The upper corridor wall ends 120 before the right side and the lower one starts 120 after
    // the left, so both rows of rooms have an opening.
    painter.drawLine(outline.left(), outline.center().y() - 40, outline.right() - 120, outline.center().y() - 40);
    painter.drawLine(outline.left() + 120, outline.center().y() + 40, outline.right(), outline.center().y() + 40);
    painter.setPen(QPen(QColor(0x9A, 0xB8, 0xD8), 2));
    for (int i = 0; i < 6; ++i) {
        // The ranges need an outline over 90 on both sides, hence a plan over 170 × 170 after the
        // margins of 40. The default size draws offsets of 0 to 729 across and 0 to 429 down.
        const QPoint at(outline.left() + 30 + int(random.bounded(outline.width() - 90)),
                        outline.top() + 30 + int(random.bounded(outline.height() - 90)));
        painter.drawRect(QRect(at, QSize(40 + int(random.bounded(30)), 24)));
    }
    return plan;
}

// Builds a project with one zone per name and returns the path it was saved to, or an empty string
// when no path was available or saving failed. The seed also sets the age of the project: seed 7
// dates it 7 days back, and the remainder keeps any seed under 40 days.
QString writeSampleProject(const QString& name, const QStringList& zones, quint32 seed, bool shared = false)
{
    auto project = BriskenSurveyProjectData::create();
    project->setProjectName(name);
    project->setTimeCreated(QDateTime::currentDateTimeUtc().addDays(-int(seed % 40)));
    for (qsizetype i = 0; i < zones.size(); ++i) {
        auto zone = BriskenSurveyZone::create();
        zone->setName(zones[i]);
        // Zone i is drawn from seed + i, so zones of one project differ while projects with the
        // same seed repeat each other's plans position by position.
        zone->setMapImage(BriskenMapImage::imageWithBitmap(floorPlan(seed + quint32(i))));
        zone->setScale(40.0);
        // A shared plan: the same zone surveyed in two copies of a project.
        if (shared)
            zone->setMapGuid(QStringLiteral("PLAN-") + zones[i]);
        project->addZone(zone);
    }
    const QString path = BriskenSurveyProjectData::uniqueProjectPath();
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
        if (!host || !main || !host->surveyMainView())
            return;
        auto* browser = host->surveyMainView()->findChild<ORBriskenProjectListView*>();
        if (!browser)
            return;
        ORStartItemsList* list = browser->startItems();
        // The three projects have 6, 1 and 2 zones, so their pictures use different cell layouts;
        // six zones is the case with a count in the last quarter.
        const QString office = writeSampleProject(QStringLiteral("Head office"),
                                                  {QStringLiteral("Ground floor"), QStringLiteral("First floor"),
                                                   QStringLiteral("Second floor"), QStringLiteral("Roof"),
                                                   QStringLiteral("Basement"), QStringLiteral("Garage")},
                                                  7);
        const QString warehouse = writeSampleProject(QStringLiteral("Warehouse"), {QStringLiteral("Hall")}, 3);
        const QString lab = writeSampleProject(QStringLiteral("Lab 2"), {QStringLiteral("West"), QStringLiteral("East")}, 11);
        // A document the desktop remembers, offered for import.
        const QString recent = QDir(QDir::homePath()).filePath(QStringLiteral("Branch office.brisku"));
        // QFile::copy does not overwrite, so a document already at this path stays as it is.
        QFile::copy(warehouse, recent);
        BriskenDefaults::standard().setValue(QStringLiteral("BriskenRecentProjectsToImport"), QStringList {recent});
        for (const QString& path : {warehouse, lab, office})
            if (!path.isEmpty())
                list->addProjectFile(path);
        // The project can be pinned only once it is in the list, hence after the loop. An office
        // project that was not saved has an empty path and is not added.
        if (const auto item = list->itemForPath(office))
            list->setFavorite(*item, true);
        app.setCurrentMode(1);
        context.settle(400);
        context.grab(main, QStringLiteral("projects-start-screen"));
    });

    registry.add(QStringLiteral("projects-merge-sheet"), [](BriskenScreenshotContext& context) {
        BriskenScreenshotProgram& app = context.app();
        BriskenProjectsHost* host = app.projectsHost();
        auto* browser = host && host->surveyMainView() ? host->surveyMainView()->findChild<ORBriskenProjectListView*>() : nullptr;
        if (!browser)
            return;
        // Two surveys of the same building on different days, and a lab of its own.
        const QString monday = writeSampleProject(QStringLiteral("Clinic Monday"), {QStringLiteral("Reception"), QStringLiteral("Ward A")}, 21, true);
        // The same seed as Monday and the shared map identifier "PLAN-Reception" make Reception
        // one floor plan in both projects, the case the merge can fold into one zone. Ward A and
        // Ward B also share a drawing, but their names and identifiers differ, so they stay
        // separate.
        const QString tuesday = writeSampleProject(QStringLiteral("Clinic Tuesday"), {QStringLiteral("Reception"), QStringLiteral("Ward B")}, 21, true);
        for (const QString& path : {monday, tuesday})
            browser->startItems()->addProjectFile(path);
        app.setCurrentMode(1);
        context.settle(200);
        browser->mergeProjectsAtPaths({monday, tuesday});
        // The sheet need not be visible when mergeProjectsAtPaths returns, so the scene polls for
        // it, at most 100 times, and goes on as soon as it shows.
        for (int i = 0; i < 100 && !(browser->mergeWindow() && browser->mergeWindow()->isVisible()); ++i)
            context.settle(50);
        if (ORBriskenMergeProjectsWindow* sheet = browser->mergeWindow()) {
            context.settle(200);
            context.grab(sheet, QStringLiteral("projects-merge-sheet"));
            // Dismisses the sheet without accepting it, so that it does not stay open over the
            // scenes that follow.
            sheet->reject();
        }
    });
    registerGetInfoScreenshots(registry);
}
