/*
 * Runs whole exports through ORAdvancedExportBuilder and checks the folder it writes, the result
 * with its page list and warnings, and the calls its progress delegate gets. makeExport connects a
 * builder with a fake map maker, a recording delegate and a page factory that keeps the map pages;
 * runToEnd starts it and waits until it is done. The ReportBuilderThreaded tests vary how the
 * maker answers, and cancel or destroy the builder during a build, while the others look at pages,
 * names, progress and failures. Makers, folders and factories are set before startExport, and the
 * delegate's result is read only after the finish.
 */
#include "ReportTestSupport.h"
#include "ReportExportSupport.h"
#include "TestSupport.h"

#include "ORAdvancedExportDocumentPage.h"
#include "ORAdvancedExportHeatMapMakerAdapter.h"
#include "ORAdvancedExportPageFactory.h"
#include "ORBriskenAdvancedExportVisMapPage.h"
#include "ORBriskenAdvancedExportBuildingInfoPage.h"
#include "ORBriskenAdvancedExportBuildingTablePagePage.h"
#include "ORBriskenAdvancedExportBuildingsProjectInfoPage.h"
#include "ORBriskenAdvancedExportContentsPage.h"
#include "ORBriskenAdvancedExportOtherAreasInfoPage.h"
#include "ORBriskenAdvancedExportProjectInfoPage.h"
#include "ORBriskenAdvancedExportProjectTablePagePage.h"
#include "ORBriskenAdvancedExportSnapshotInfoPage.h"
#include "ORBriskenAdvancedExportTitlePage.h"
#include "ORBriskenAdvancedExportVisTablePage.h"
#include "ORBriskenAdvancedExportZoneInfoPage.h"
#include "ORBriskenAdvancedExportZoneTablePagePage.h"
#include "ORPredictiveWrapper.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>

#include <gtest/gtest.h>

using namespace report_test;

namespace {

// One letter for each page kind lets a whole report be compared as one short string. Capitals are
// used for most pages and lower case for the four table kinds.
QString code(const ORAdvancedExportResult::Page& page)
{
    // There is no default case, so that a compiler can warn when a new kind is not handled. A
    // value outside the enum falls through to the question mark.
    switch (page.kind) {
    case ORAdvancedExportPageKind::Title: return QStringLiteral("T");
    case ORAdvancedExportPageKind::Contents: return QStringLiteral("C");
    case ORAdvancedExportPageKind::ProjectInfo: return QStringLiteral("P");
    case ORAdvancedExportPageKind::BuildingsProjectInfo: return QStringLiteral("G");
    case ORAdvancedExportPageKind::ProjectTable: return QStringLiteral("p");
    case ORAdvancedExportPageKind::BuildingTable: return QStringLiteral("b");
    case ORAdvancedExportPageKind::BuildingInfo: return QStringLiteral("B");
    case ORAdvancedExportPageKind::OtherAreasInfo: return QStringLiteral("O");
    case ORAdvancedExportPageKind::ZoneInfo: return QStringLiteral("Z");
    case ORAdvancedExportPageKind::ZoneTable: return QStringLiteral("z");
    case ORAdvancedExportPageKind::SnapshotInfo: return QStringLiteral("S");
    case ORAdvancedExportPageKind::VisMap: return QStringLiteral("M");
    case ORAdvancedExportPageKind::VisTable: return QStringLiteral("t");
    }
    return QStringLiteral("?");
}

QString sequence(const ORAdvancedExportResult& result)
{
    QStringList codes;
    for (const auto& page : result.pages)
        codes.append(code(page));
    return codes.join(QLatin1Char(' '));
}

// Switches on the optional pages and the floor plan, so that a test only has to turn off what it
// wants to leave out.
ORAdvancedExportDocumentSettings allPages()
{
    ORAdvancedExportDocumentSettings s;
    s.isTitlePage = true;
    s.isContentsPage = true;
    s.isGeneralInfoPage = true;
    s.isAPList = true;
    s.isShowMap = true;
    return s;
}

// The delegate, maker and factory are shared with the builder, so a test can still read their
// records after it has destroyed the builder.
struct Export {
    std::unique_ptr<ORAdvancedExportBuilder> builder;
    std::shared_ptr<RecordingDelegate> delegate = std::make_shared<RecordingDelegate>();
    std::shared_ptr<FakeMaker> maker;
    std::shared_ptr<MapKeepingFactory> pages;
    QString folder;
};

// Qt converts and scales images on worker threads of its own, whose locks ThreadSanitizer cannot
// see. The thread tests therefore draw plain maps (no floor plan, no raster) on pages that draw
// their chrome only: no image is scaled, and the report shows this program's threads only.
template <class Page>
class ChromeOnly : public Page {
public:
    // A page derived from ORBriskenAdvancedExportPage draws with that class's drawPage, which
    // passes over the page's own content. A page of another base draws nothing.
    void drawPage(ORAdvancedExportPageCanvas& canvas) override
    {
        if constexpr (std::is_base_of_v<ORBriskenAdvancedExportPage, Page>)
            ORBriskenAdvancedExportPage::drawPage(canvas);
    }
};

// Each page keeps its real class beneath ChromeOnly, so its layout, row counts and links work as
// in a normal report and only the drawing is cut down.
class ChromeOnlyMapFactory : public ORAdvancedExportPageFactory {
public:
    std::shared_ptr<ORAdvancedExportDocumentPage> makePage(ORAdvancedExportPageKind kind) override
    {
        using K = ORAdvancedExportPageKind;
        switch (kind) {
        case K::Title: return std::make_shared<ChromeOnly<ORBriskenAdvancedExportTitlePage>>();
        case K::Contents: return std::make_shared<ChromeOnly<ORBriskenAdvancedExportContentsPage>>();
        case K::ProjectInfo: return std::make_shared<ChromeOnly<ORBriskenAdvancedExportProjectInfoPage>>();
        case K::BuildingsProjectInfo: return std::make_shared<ChromeOnly<ORBriskenAdvancedExportBuildingsProjectInfoPage>>();
        case K::ProjectTable: return std::make_shared<ChromeOnly<ORBriskenAdvancedExportProjectTablePagePage>>();
        case K::BuildingTable: return std::make_shared<ChromeOnly<ORBriskenAdvancedExportBuildingTablePagePage>>();
        case K::BuildingInfo: return std::make_shared<ChromeOnly<ORBriskenAdvancedExportBuildingInfoPage>>();
        case K::OtherAreasInfo: return std::make_shared<ChromeOnly<ORBriskenAdvancedExportOtherAreasInfoPage>>();
        case K::ZoneInfo: return std::make_shared<ChromeOnly<ORBriskenAdvancedExportZoneInfoPage>>();
        case K::ZoneTable: return std::make_shared<ChromeOnly<ORBriskenAdvancedExportZoneTablePagePage>>();
        case K::SnapshotInfo: return std::make_shared<ChromeOnly<ORBriskenAdvancedExportSnapshotInfoPage>>();
        case K::VisMap: return std::make_shared<ChromeOnly<ORBriskenAdvancedExportVisMapPage>>();
        case K::VisTable: return std::make_shared<ChromeOnly<ORBriskenAdvancedExportVisTablePage>>();
        }
        // Reached only with a value outside the kinds above.
        return nullptr;
    }
};

// Works on a copy, so the caller's settings keep their floor plan.
ORAdvancedExportDocumentSettings plainMaps(ORAdvancedExportDocumentSettings settings)
{
    settings.isShowMap = false;
    return settings;
}

// Connects everything but does not start, so a test can still exchange a part, such as the map
// maker or the destination, before the export runs. With drawsRaster false the maker draws no
// raster and the pages draw their chrome only.
Export makeExport(const Fixture& f, const QList<BriskenSurveyZoneSnapshotPtr>& snapshots,
                  const ORAdvancedExportDocumentSettings& settings, const QList<QVariantMap>& kinds, Answer answer,
                  const QString& name = QStringLiteral("Harbour Office"), bool drawsRaster = true)
{
    Export e;
    ORAdvancedExportReportInfo info;
    info.projectName = name;
    info.companyName = QStringLiteral("Tarvo Networks");
    e.builder = std::make_unique<ORAdvancedExportBuilder>(settings, info);
    e.maker = std::make_shared<FakeMaker>(answer, drawsRaster);
    // The builder sees only the adapter; e.maker is kept so that tests can read its counts of
    // starts and cancels.
    e.builder->setMapMaker(std::make_shared<ORAdvancedExportHeatMapMakerAdapter>(e.maker));
    e.builder->setExportProject(f.project);
    e.builder->setExportedSnapshots(snapshots);
    e.builder->setExportedVisualizations(kinds);
    e.builder->setProgressDelegate(e.delegate);
    // Only the parent folder is made here. Report does not exist yet, so a test can see whether
    // the export created it, and look beside it for leftovers.
    e.folder = brisken_test::makeTempFolder(QStringLiteral("report")) + QStringLiteral("/Report");
    e.builder->setExportFolderPath(e.folder);
    e.pages = std::make_shared<MapKeepingFactory>(drawsRaster ? nullptr : std::make_shared<ChromeOnlyMapFactory>());
    e.builder->setPageFactory(e.pages);
    return e;
}

// Failed checks here do not stop the test: the result is returned all the same and the caller has
// to look at succeeded.
ORAdvancedExportResult runToEnd(Export& e)
{
    BriskenError error;
    EXPECT_TRUE(e.builder->startExport(&error)) << error.message.toStdString();
    EXPECT_TRUE(e.delegate->waitForFinish());
    // The first wait ends when the delegate has been told, this one when the builder itself is
    // done. Only after both is the finish count final, so that a second finish call would be
    // noticed.
    e.builder->waitUntilFinished();
    EXPECT_EQ(e.delegate->finishCount, 1);
    return e.delegate->result;
}

}


TEST(ReportBuilderThreaded, MakersThatAnswerFinishOnceAndWriteTheReport)
{
    // The two answers take different ways through the builder: one comes back while its call to
    // start the map is still running, the other arrives from another thread. Both must give the
    // same report.
    for (Answer answer : {Answer::InsideStart, Answer::FromOwnThread}) {
        SCOPED_TRACE(static_cast<int>(answer));
        const Fixture f = makeFixture();
        Export e = makeExport(f, f.snapshots, plainMaps(allPages()), visualizations({0, 2}), answer, QStringLiteral("Harbour Office"), false);
        const ORAdvancedExportResult result = runToEnd(e);
        EXPECT_TRUE(result.succeeded) << result.errorMessage.toStdString();
        EXPECT_FALSE(result.cancelled);
        EXPECT_TRUE(QFileInfo(e.folder + QStringLiteral("/Harbour Office.pdf")).isFile());
        // Images lie in folders for the level, the snapshot and the kind of map, and the file
        // repeats the name of the kind.
        EXPECT_TRUE(QFileInfo(e.folder + QStringLiteral("/images/F3/S/Signal level/Signal level.png")).isFile());
        EXPECT_TRUE(result.warnings.isEmpty()) << result.warnings.join(QLatin1Char('\n')).toStdString();
        EXPECT_EQ(e.maker->starts.load(), 8); // 4 snapshots x 2 kinds
        // No staging folder is left beside the report.
        const QStringList left = QDir(QFileInfo(e.folder).absolutePath()).entryList(QDir::AllEntries | QDir::Hidden | QDir::NoDotAndDotDot);
        EXPECT_EQ(left, QStringList{QStringLiteral("Report")});
    }
}

TEST(ReportBuilderThreaded, SilentMakerWaitEndsOnCancelWithOneFinishAndNoReport)
{
    const Fixture f = makeFixture();
    Export e = makeExport(f, f.snapshots, plainMaps(allPages()), visualizations({0}), Answer::Never, QStringLiteral("Harbour Office"), false);
    // An empty folder that already exists is accepted as the destination, unlike one that holds
    // other files.
    QDir().mkpath(e.folder);
    ASSERT_TRUE(e.builder->startExport());
    // Waits until the maker has been asked for a map, so that the cancel meets a builder waiting
    // for an answer that never comes, and not one that has yet to begin.
    ASSERT_TRUE(brisken_test::waitUntil([&] { return e.maker->starts.load() > 0; }));
    // A second export while one runs is refused.
    BriskenError error;
    // The refusal must leave the running export alone; that one still ends below with exactly one
    // finish.
    EXPECT_FALSE(e.builder->startExport(&error));
    EXPECT_FALSE(error.message.isEmpty());
    e.builder->cancelExport();
    ASSERT_TRUE(e.delegate->waitForFinish());
    e.builder->waitUntilFinished();
    EXPECT_EQ(e.delegate->finishCount, 1);
    EXPECT_TRUE(e.delegate->result.cancelled);
    EXPECT_FALSE(e.delegate->result.succeeded);
    EXPECT_TRUE(e.delegate->result.pdfPathToOpen.isEmpty());
    // The cancel has to reach the maker as well, since it would otherwise go on with a map nobody
    // waits for.
    EXPECT_GE(e.maker->cancels.load(), 1);
    // The destination is as it was: still empty.
    EXPECT_TRUE(QDir(e.folder).isEmpty());
}

TEST(ReportBuilderThreaded, DestroyingTheBuilderDuringABuildEndsTheExport)
{
    const Fixture f = makeFixture();
    Export e = makeExport(f, f.snapshots, plainMaps(allPages()), visualizations({0}), Answer::Never, QStringLiteral("Harbour Office"), false);
    ASSERT_TRUE(e.builder->startExport());
    ASSERT_TRUE(brisken_test::waitUntil([&] { return e.maker->starts.load() > 0; }));
    // The checks below follow without a wait: the destructor itself has to cancel the build, wait
    // for it and report the finish before it returns.
    e.builder.reset();
    EXPECT_EQ(e.delegate->finishCount, 1);
    EXPECT_TRUE(e.delegate->result.cancelled);
}

TEST(ReportBuilderThreaded, StressStartCancelUnderAnsweringMaker)
{
    const Fixture f = makeFixture();
    for (int i = 0; i < 20; ++i) {
        Export e = makeExport(f, f.snapshots, plainMaps(allPages()), visualizations({0, 2, 3}), Answer::FromOwnThread, QStringLiteral("Harbour Office"), false);
        ASSERT_TRUE(e.builder->startExport());
        // The delays run through 0, 200, 400, 600 and 800 microseconds, four times each, so the
        // cancel meets the build at different stages.
        std::this_thread::sleep_for(std::chrono::microseconds(200 * (i % 5)));
        e.builder->cancelExport();
        ASSERT_TRUE(e.delegate->waitForFinish());
        e.builder->waitUntilFinished();
        // Whether the cancel or the end of the build came first depends on timing, so only the
        // single finish is checked and not the outcome.
        EXPECT_EQ(e.delegate->finishCount, 1);
    }
}

TEST(ReportBuilderThreaded, PlanningCalculationStateIsRestoredAfterTheExport)
{
    const Fixture f = makeFixture(true, std::make_shared<PlanningProject>());
    // Two calculators are put in place, one on a building and one on a level, so that the export
    // has something of each sort to give back.
    auto bridgeA = std::make_shared<ORPredictiveWrapper>();
    auto bridgeLobby = std::make_shared<ORPredictiveWrapper>();
    f.a->setBuildingCalculator(bridgeA);
    f.lobby->setDataCalculator(bridgeLobby);
    for (const auto& snapshot : f.snapshots)
        snapshot->setIsPredictive(true);
    Export e = makeExport(f, f.snapshots, plainMaps(allPages()), visualizations({0, 1, 5}), Answer::InsideStart, QStringLiteral("Harbour Office"), false);
    const ORAdvancedExportResult result = runToEnd(e);
    EXPECT_TRUE(result.succeeded) << result.errorMessage.toStdString();
    // Compares pointers: the same objects must be back in place, not equal new ones.
    EXPECT_EQ(f.a->buildingCalculator(), bridgeA);
    EXPECT_EQ(f.lobby->dataCalculator(), bridgeLobby);
    // The style follows from the planning project; the settings do not ask for it.
    EXPECT_EQ(e.builder->reportStyle(), 1u);
    // Planning snapshots get only the kinds planning offers: one map per snapshot.
    EXPECT_EQ(e.maker->starts.load(), 4);
    // Without this the loop below would pass on an empty list.
    ASSERT_FALSE(e.pages->maps().empty());
    for (const auto& map : e.pages->maps())
        EXPECT_EQ(map->visualizationType, 0u);
}

TEST(ReportBuilder, PageSequenceGoldens)
{
    struct Case {
        const char* name;
        bool title, contents, general;
        const char* expected;
    };
    // The letters are those of code(). The first row reads as title, contents, the project page, a
    // building with two levels, a building with one, and the other areas with one; each level
    // gives a zone page, a snapshot page, a map and its table. Without general info G, B and O go,
    // but the zone pages stay.
    const Case cases[] = {
        {"all", true, true, true, "T C G B Z S M t Z S M t B Z S M t O Z S M t"},
        {"no title", false, true, true, "C G B Z S M t Z S M t B Z S M t O Z S M t"},
        {"no contents", true, false, true, "T G B Z S M t Z S M t B Z S M t O Z S M t"},
        {"no general info", true, true, false, "T C Z S M t Z S M t Z S M t Z S M t"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // Each case gets new data and a new folder, so nothing carries over from the export before
        // it.
        const Fixture f = makeFixture();
        ORAdvancedExportDocumentSettings settings = allPages();
        settings.isTitlePage = c.title;
        settings.isContentsPage = c.contents;
        settings.isGeneralInfoPage = c.general;
        // Kind 8 (download speed) has no data in these snapshots: it gets no page.
        Export e = makeExport(f, f.snapshots, settings, visualizations({0, 8}), Answer::InsideStart);
        const ORAdvancedExportResult result = runToEnd(e);
        ASSERT_TRUE(result.succeeded) << result.errorMessage.toStdString();
        EXPECT_EQ(sequence(result), QString::fromLatin1(c.expected));
    }
}

TEST(ReportBuilder, FreeZonesOnlyGetAProjectPageAndNoOtherAreasPage)
{
    // With false the fixture has free zones only. The project page is then P in place of G, and
    // neither B nor O appears.
    const Fixture f = makeFixture(false);
    Export e = makeExport(f, f.snapshots, allPages(), visualizations({0}), Answer::InsideStart);
    const ORAdvancedExportResult result = runToEnd(e);
    ASSERT_TRUE(result.succeeded);
    EXPECT_EQ(sequence(result), QStringLiteral("T C P Z S M t Z S M t"));
    // The progress text still files such a zone under Other Areas, although the report has no page
    // of that name.
    bool otherAreasStep = false;
    for (const auto& p : e.delegate->progress)
        otherAreasStep = otherAreasStep || p.description.startsWith(QStringLiteral("Other Areas/Lobby/Morning/Signal level\nZone 1 of 2"));
    EXPECT_TRUE(otherAreasStep);
}

TEST(ReportBuilder, OneMapFollowsItsOwnProgressAndEndsWithRendering)
{
    const Fixture f = makeFixture();
    Export e = makeExport(f, {f.snapshots.at(2)}, ORAdvancedExportDocumentSettings(), visualizations({0}), Answer::InsideStart);
    const ORAdvancedExportResult result = runToEnd(e);
    ASSERT_TRUE(result.succeeded) << result.errorMessage.toStdString();
    // The expected order is a first report with total -1, the start of the map with total 0, its
    // end at 100 of 100, and the rendering, again with -1. The exact count makes an extra report
    // fail here as well.
    ASSERT_EQ(e.delegate->progress.size(), 4u);
    EXPECT_EQ(e.delegate->progress[0].total, -1);
    EXPECT_EQ(e.delegate->progress[1].total, 0);
    EXPECT_EQ(e.delegate->progress[2].total, 100);
    EXPECT_EQ(e.delegate->progress[2].current, 100);
    EXPECT_TRUE(e.delegate->progress[1].description.startsWith(QStringLiteral("A/F3/S/Signal level\nLevels 1 of 1")))
        << e.delegate->progress[1].description.toStdString();
    EXPECT_EQ(e.delegate->progress[3].total, -1);
    EXPECT_EQ(e.delegate->progress[3].description, QStringLiteral("Rendering pdf file..."));
    EXPECT_EQ(ORAdvancedExportBuilder::totalStepsCount({f.snapshots.at(2)}, visualizations({0})), 1u);
    // 2 kinds x 4 snapshots x 7 maps = 56. The 7 are one map of all networks and three more for
    // each of the two flags. Kind 8 is counted although it gets no page in these snapshots.
    EXPECT_EQ(ORAdvancedExportBuilder::totalStepsCount(f.snapshots, visualizations({0, 8}, true, true)), 2u * 4 * (1 + 3 + 3));
}

TEST(ReportBuilder, PerAccessPointAndPerBandMapsAreSavedAndNumbered)
{
    const Fixture f = makeFixture();
    Export e = makeExport(f, {f.snapshots.at(2)}, ORAdvancedExportDocumentSettings(), visualizations({0}, true, true),
                          Answer::InsideStart);
    const ORAdvancedExportResult result = runToEnd(e);
    ASSERT_TRUE(result.succeeded) << result.errorMessage.toStdString();
    const QString folder = e.folder + QStringLiteral("/images/F3/S/Signal level/");
    // Five files are expected. The BSSID in a name has spaces where its colons were, because
    // Windows allows no colon in a file name.
    for (const char* file : {"Signal level.png", "Signal level - 00 A0 B0 00 00 10.png", "Signal level - 00 A0 B0 00 00 20.png",
                             "Signal level (2.4 GHz).png", "Signal level (5 GHz).png"})
        EXPECT_TRUE(QFileInfo(folder + QString::fromLatin1(file)).isFile()) << file;
    QStringList captions;
    QStringList numbers;
    for (const auto& map : e.pages->maps()) {
        captions.append(map->visualizationName);
        numbers.append(map->visualizationNumberString);
        // The path starts at the report folder and not at the root of the disk.
        EXPECT_EQ(map->perAPsFolder, QStringLiteral("/images/F3/S/Signal level"));
        EXPECT_TRUE(map->visualizationImage.isNull()); // the page refers to its file
        // pageNumber counts from 1 and the list from 0, hence the - 1.
        EXPECT_EQ(result.pages.at(static_cast<qsizetype>(map->pageNumber()) - 1).kind, ORAdvancedExportPageKind::VisMap);
    }
    // Only three of the five images get a page: the maps of single access points are saved as
    // files, and the page just names their folder.
    EXPECT_EQ(captions, (QStringList{"Signal level", "Signal level (2.4 GHz)", "Signal level (5 GHz)"}));
    // The last part counts the snapshot's maps that have a page, so the access point images leave
    // no gap in it.
    EXPECT_EQ(numbers, (QStringList{"1.3.1.1", "1.3.1.2", "1.3.1.3"}));
}

TEST(ReportBuilder, DestinationHoldingUserFilesIsRefusedAndKept)
{
    const Fixture f = makeFixture();
    Export e = makeExport(f, f.snapshots, allPages(), visualizations({0}), Answer::InsideStart);
    QDir().mkpath(e.folder);
    // One file that is not from a report is enough to refuse the folder. The export must not empty
    // it to make room.
    QFile mine(e.folder + QStringLiteral("/thesis.txt"));
    ASSERT_TRUE(mine.open(QIODevice::WriteOnly));
    mine.write("mine");
    mine.close();
    BriskenError error;
    // runToEnd cannot be used here: a refused start makes no finish call, and the caller learns of
    // it from the return value and the error alone.
    EXPECT_FALSE(e.builder->startExport(&error));
    EXPECT_TRUE(error.message.contains(QDir::toNativeSeparators(e.folder))) << error.message.toStdString();
    EXPECT_TRUE(QFileInfo(mine.fileName()).isFile());
    EXPECT_EQ(e.delegate->finishCount, 0);
}

TEST(ReportBuilder, LinkAsDestinationIsRefused)
{
    const Fixture f = makeFixture();
    Export e = makeExport(f, f.snapshots, allPages(), visualizations({0}), Answer::InsideStart);
    // The link leads to a freshly made folder, which as a plain destination would not be refused
    // for its content. The refusal is thus about the link itself.
    const QString target = brisken_test::makeTempFolder(QStringLiteral("target"));
    ASSERT_TRUE(QFile::link(target, e.folder));
    BriskenError error;
    EXPECT_FALSE(e.builder->startExport(&error));
    EXPECT_FALSE(error.message.isEmpty());
}

TEST(ReportBuilder, PreviousReportIsReplaced)
{
    const Fixture f = makeFixture();
    Export first = makeExport(f, {f.snapshots.at(0)}, ORAdvancedExportDocumentSettings(), visualizations({0}), Answer::InsideStart);
    ASSERT_TRUE(runToEnd(first).succeeded);
    // The second report has another name and another snapshot, so its files cannot simply
    // overwrite the old ones; what is left of the first would show.
    Export second = makeExport(f, {f.snapshots.at(1)}, ORAdvancedExportDocumentSettings(), visualizations({0}), Answer::InsideStart,
                               QStringLiteral("Renamed"));
    // Has to come before the start, since makeExport gave the second builder a folder of its own.
    second.builder->setExportFolderPath(first.folder);
    const ORAdvancedExportResult result = runToEnd(second);
    ASSERT_TRUE(result.succeeded) << result.errorMessage.toStdString();
    EXPECT_FALSE(QFileInfo(first.folder + QStringLiteral("/Harbour Office.pdf")).exists());
    EXPECT_TRUE(QFileInfo(first.folder + QStringLiteral("/Renamed.pdf")).isFile());
    // The first report's image folder must be gone too: the new report replaces the old folder and
    // is not merged into it.
    EXPECT_FALSE(QFileInfo(first.folder + QStringLiteral("/images/Lobby")).exists());
    EXPECT_TRUE(QFileInfo(first.folder + QStringLiteral("/images/F1/S/Signal level/Signal level.png")).isFile());
}

TEST(ReportBuilder, FailedPdfWriteIsReportedAndNothingOpened)
{
    const Fixture f = makeFixture();
    ORAdvancedExportDocumentSettings settings;
    // Opening is asked for, so the empty pdfPathToOpen below comes from the failure and not from
    // the setting.
    settings.isOpenResult = true;
    // A name longer than a file name may be: the PDF cannot be written.
    Export e = makeExport(f, {f.snapshots.at(0)}, settings, visualizations({0}), Answer::InsideStart, QString(300, QLatin1Char('x')));
    const ORAdvancedExportResult result = runToEnd(e);
    EXPECT_FALSE(result.succeeded);
    EXPECT_FALSE(result.errorMessage.isEmpty());
    EXPECT_TRUE(result.pdfPath.isEmpty());
    EXPECT_TRUE(result.pdfPathToOpen.isEmpty());
    // A failed export leaves no folder behind, not even the images that could be written.
    EXPECT_FALSE(QFileInfo(e.folder).exists());
}

namespace {

// A maker whose export image cannot be written.
class NoImageMaker : public ORAdvancedExportMapMaker {
public:
    // The delegate is not owned and has to be set before a map is started, because the start calls
    // it at once.
    void setDelegate(ORAdvancedExportMapMakerDelegate* d) override { delegate = d; }
    void configure(const ORAdvancedExportMapConfiguration&) override { }
    // Answers inside the start call, so the builder gets the map before its own call has returned.
    void startBuildingHeatmap() override { delegate->heatMapDone(); }
    void cancelBuildingHeatmap() override { }
    double minValue() const override { return -90; }
    double maxValue() const override { return -30; }
    // A null QImage cannot be saved, so every PNG write fails on any system without help from disk
    // or folder rights.
    QImage exportImage(double, bool) override { return QImage(); }
    ORAdvancedExportMapMakerDelegate* delegate = nullptr;
};

}

TEST(ReportBuilder, FailedPngWriteIsReportedAndThePageDoesNotReferToIt)
{
    const Fixture f = makeFixture();
    ORAdvancedExportDocumentSettings settings;
    Export e = makeExport(f, {f.snapshots.at(0)}, settings, visualizations({0}), Answer::InsideStart);
    // Takes the place of the fake maker that makeExport set, so the counts in e.maker say nothing
    // about this export.
    e.builder->setMapMaker(std::make_shared<NoImageMaker>());
    const ORAdvancedExportResult result = runToEnd(e);
    ASSERT_TRUE(result.succeeded) << result.errorMessage.toStdString();
    // An image that cannot be written costs a warning, not the report: one map was asked for, so
    // there is one warning.
    ASSERT_EQ(result.warnings.size(), 1);
    ASSERT_FALSE(e.pages->maps().empty());
    for (const auto& map : e.pages->maps()) {
        EXPECT_TRUE(map->visualizationImagePath.isEmpty());
        EXPECT_EQ(map->minValue, -90);
        EXPECT_EQ(map->maxValue, -30);
        // -90 and -30 are the maker's own values. The range of the scale is kept apart from them
        // and runs from -96 to -10 here.
        EXPECT_EQ(map->minVisValue, -96);
        EXPECT_EQ(map->maxVisValue, -10);
    }
}

#include "BriskenPredictiveSnapshot.h"
#include "BriskenRouter.h"
#include "ORAdvancedExportCalculationState.h"

TEST(ReportBuilder, CalculationStateKeepsEveryRadioOfTheExportedBuildings)
{
    const Fixture f = makeFixture(true, std::make_shared<PlanningProject>());
    // A planning snapshot on a level that is not exported still belongs to an exported building.
    auto plan = BriskenPredictiveSnapshot::create();
    plan->setName(QStringLiteral("Plan"));
    f.f2->addSnapshot(plan);
    auto radio = BriskenRouter::create();
    radio->setNeedRebuildData(false); // drops the raster: set it first
    // A pattern other than zero, so that bytes put back by restore differ from freshly cleared
    // ones.
    radio->setSignalLossData(QByteArray(16, '\x01'));
    radio->setSignalLossDataWidth(2);
    radio->setSignalLossDataHeight(2);
    plan->addRouter(radio);
    auto bridge = std::make_shared<ORPredictiveWrapper>();
    f.a->setBuildingCalculator(bridge);

    // Only one snapshot is named, and the new radio is not in it. The state has to reach it
    // through the building that both levels belong to.
    const auto state = ORAdvancedExportCalculationState::preservedPredictiveCalculationState(f.project, {f.snapshots.at(1)});
    ASSERT_TRUE(state);
    EXPECT_EQ(state->routerStates().size(), 1);
    // Spoils everything the state should have kept, so that the checks after restore cannot pass
    // on values that were never changed.
    radio->setSignalLossData(QByteArray());
    radio->setSignalLossDataWidth(0);
    radio->setNeedRebuildData(true);
    f.a->setBuildingCalculator(nullptr);
    state->restore();
    // Clearing the rebuild flag drops the raster, so restore has to put the flag back before the
    // raster. The other order would leave the data empty here.
    EXPECT_EQ(radio->signalLossData(), QByteArray(16, '\x01'));
    EXPECT_EQ(radio->signalLossDataWidth(), 2);
    EXPECT_FALSE(radio->needRebuildData());
    EXPECT_EQ(f.a->buildingCalculator(), bridge);

    // A survey project keeps no state.
    const Fixture survey = makeFixture();
    EXPECT_FALSE(ORAdvancedExportCalculationState::preservedPredictiveCalculationState(survey.project, survey.snapshots));
}
