#include "ReportExportSupport.h"
#include "TestSupport.h"

#include "BriskenPredictiveSnapshot.h"
#include "BriskenRouter.h"
#include "ORAdvancedExportHeatMapMakerAdapter.h"
#include "ORBriskenAdvancedExportBuildingInfoPage.h"
#include "ORBriskenAdvancedExportBuildingsProjectInfoPage.h"
#include "ORBriskenAdvancedExportSnapshotInfoPage.h"
#include "ORBriskenAdvancedExportZoneInfoPage.h"

#include <QRegularExpression>

#include <gtest/gtest.h>

using namespace report_test;

namespace {

const std::vector<Heard> kHeard{{bssid(1), QStringLiteral("Office"), -48, 0}, {bssid(2), QStringLiteral("Office"), -61, 1}};

// Survey snapshots of four points, or planned ones whose first two radios share a name and whose
// third is switched off.
BriskenSurveyZoneSnapshotPtr snapshotIn(const BriskenSurveyZonePtr& zone, const QString& name, bool planning)
{
    if (!planning)
        return addSnapshot(zone, name, kHeard);
    auto snapshot = BriskenPredictiveSnapshot::create();
    snapshot->setName(name);
    zone->addSnapshot(snapshot);
    for (const auto& [radio, enabled] : {std::pair{"AP-1", true}, {"AP-1", true}, {"AP-2", false}}) {
        auto router = BriskenRouter::create();
        router->setName(QString::fromLatin1(radio));
        router->setChecked(enabled);
        snapshot->addRouter(router);
    }
    return snapshot;
}

// Two buildings with levels and two free zones, with descriptions where the pages show them:
//   A: F1 (described, one snapshot), F2 (none), F3 (twelve snapshots, more than its page holds)
//   B (a blank description): G1 (a long name)
//   free zones: Lobby (described), Yard
struct FullFixture {
    std::shared_ptr<BriskenSurveyProjectData> project;
    BriskenSurveyBuildingPtr freeZones, a, b;
    BriskenSurveyZonePtr f1, f2, f3, g1, lobby, yard;
    QList<BriskenSurveyZoneSnapshotPtr> exported;

    explicit FullFixture(bool planning)
    {
        project = planning ? std::make_shared<PlanningProject>() : BriskenSurveyProjectData::create();
        project->setProjectName(QStringLiteral("Harbour Office"));
        project->setTimeCreated(QDateTime(QDate(2026, 3, 2), QTime(9, 30)));
        project->setTimeModified(QDateTime(QDate(2026, 12, 1), QTime(17, 5)));
        freeZones = BriskenSurveyBuilding::create();
        a = BriskenSurveyBuilding::create();
        a->setName(QStringLiteral("A"));
        a->setBuildingDescription(QStringLiteral("Main office block on the quay. ").repeated(12));
        b = BriskenSurveyBuilding::create();
        b->setName(QStringLiteral("B"));
        b->setBuildingDescription(QStringLiteral("  \n "));
        for (const auto& building : {freeZones, a, b})
            building->setParentProject(project);
        project->setBuildings({freeZones, a, b});
        f1 = makeZone(QStringLiteral("F1"));
        f1->setDescription(QStringLiteral("Ground floor: reception, two meeting rooms and the open-plan area by the windows, "
                                          "surveyed with the doors open."));
        f2 = makeZone(QStringLiteral("F2"));
        f3 = makeZone(QStringLiteral("F3"));
        // A level name too long for two lines of its table cell.
        g1 = makeZone(QStringLiteral("G1 west wing: loading bay, cold store, drivers' rest room and the workshop behind them"));
        lobby = makeZone(QStringLiteral("Lobby"));
        lobby->setDescription(QStringLiteral("Shared entrance"));
        yard = makeZone(QStringLiteral("Yard"));
        a->addZone(f1);
        a->addZone(f2);
        a->addZone(f3);
        b->addZone(g1);
        freeZones->addZone(lobby);
        freeZones->addZone(yard);
        exported.append(snapshotIn(f1, QStringLiteral("Morning walk"), planning));
        exported.last()->setDescription(QStringLiteral("Taken before the staff arrived."));
        for (int i = 1; i <= 12; ++i)
            exported.append(snapshotIn(f3, QStringLiteral("Pass %1").arg(i), planning));
        exported.append(snapshotIn(g1, QStringLiteral("S"), planning));
        exported.append(snapshotIn(lobby, QStringLiteral("Evening"), planning));
        exported.append(snapshotIn(yard, QStringLiteral("Evening"), planning));
        snapshotIn(f2, QStringLiteral("Not exported"), planning);
    }
};

ORAdvancedExportResult exportFull(const FullFixture& f, const QString& folder)
{
    ORAdvancedExportDocumentSettings settings;
    settings.isTitlePage = true;
    settings.isContentsPage = true;
    settings.isGeneralInfoPage = true;
    settings.isAPList = true;
    settings.isShowMap = true;
    settings.isMetrics = true;
    ORAdvancedExportReportInfo info;
    info.projectName = QStringLiteral("Harbour Office");
    info.projectDescription = QStringLiteral("Wireless survey of the harbour office before the move.");
    info.surveyorName = QStringLiteral("R. Vale");
    info.companyName = QStringLiteral("Tarvo Networks");
    info.dateString = QStringLiteral("16 December 2026");
    return exportReport(settings, info, f.project, f.exported, visualizations({0}), folder);
}

// One letter per page; a snapshot's map and access-point pages as one "m".
QString pageKinds(const ORAdvancedExportResult& result)
{
    using K = ORAdvancedExportPageKind;
    QString kinds;
    for (const auto& page : result.pages) {
        QChar c;
        switch (page.kind) {
        case K::Title: c = 'T'; break;
        case K::Contents: c = 'C'; break;
        case K::ProjectInfo: c = 'g'; break;
        case K::BuildingsProjectInfo: c = 'G'; break;
        case K::ProjectTable: c = 'p'; break;
        case K::BuildingTable: c = 'b'; break;
        case K::BuildingInfo: c = 'B'; break;
        case K::OtherAreasInfo: c = 'O'; break;
        case K::ZoneInfo: c = 'Z'; break;
        case K::ZoneTable: c = 'z'; break;
        case K::SnapshotInfo: c = 'S'; break;
        case K::VisMap:
        case K::VisTable: c = 'm'; break;
        }
        if (c == QLatin1Char('m') && kinds.endsWith(QLatin1Char('m')))
            continue;
        kinds += c;
    }
    return kinds;
}

QString pageText(const QString& pdf, qsizetype index)
{
    const QString number = QString::number(index + 1);
    return runTool(QStringLiteral("pdftotext"), {QStringLiteral("-f"), number, QStringLiteral("-l"), number, QStringLiteral("-layout"), pdf,
                                                 QStringLiteral("-")});
}

template <typename Page>
qsizetype indexOfPage(const ORAdvancedExportResult& result, const std::function<bool(const Page&)>& match)
{
    for (qsizetype i = 0; i < result.pages.size(); ++i) {
        const auto page = std::dynamic_pointer_cast<Page>(result.pages.at(i).page);
        if (page && match(*page))
            return i;
    }
    return -1;
}

qsizetype zonePageIndex(const ORAdvancedExportResult& result, const BriskenSurveyZonePtr& zone)
{
    return indexOfPage<ORBriskenAdvancedExportZoneInfoPage>(result, [&](const auto& p) { return p.zone == zone; });
}

// Targets (page numbers from 1) of the links on one page, read back with pdftohtml.
QList<int> linkTargetsOnPage(const QString& xml, qsizetype index)
{
    const QString page = xml.section(QStringLiteral("<page number=\"%1\"").arg(index + 1), 1, 1).section(QStringLiteral("<page number="), 0, 0);
    QList<int> targets;
    const QRegularExpression link(QStringLiteral("<a href=\"[^\"]*#(\\d+)\""));
    for (auto it = link.globalMatch(page); it.hasNext();)
        targets.append(it.next().captured(1).toInt());
    return targets;
}

}

TEST(ReportFullFixture, EveryPageKindInOrderAndTheInformationPagesReadBack)
{
    // The install script puts poppler's tools in place: a machine without them fails here rather
    // than passing without reading the report.
    ASSERT_TRUE(hasTool(QStringLiteral("pdftotext")) && hasTool(QStringLiteral("pdftohtml")))
        << "poppler's pdftotext and pdftohtml are not installed (scripts/install-deps.sh)";
    for (const bool planning : {false, true}) {
        SCOPED_TRACE(planning ? "planning" : "survey");
        const FullFixture f(planning);
        const auto result = exportFull(f, reviewFolder(planning ? QStringLiteral("full-planning") : QStringLiteral("full-survey")));
        ASSERT_TRUE(result.succeeded) << result.errorMessage.toStdString();
        std::printf("%s fixture report for review: %s\n", planning ? "planning" : "survey", qPrintable(result.pdfPath));

        // Title, contents (25 entries: two pages), general info; each building before its levels,
        // each level before its snapshots, each snapshot before its maps and access-point list;
        // F3's table continues on a page of its own; the Other Areas page before the free zones.
        const QString expected = QStringLiteral("TCCG") + QStringLiteral("BZSm") + QStringLiteral("Zz") + QStringLiteral("Sm").repeated(12)
            + QStringLiteral("BZSm") + QStringLiteral("OZSmZSm");
        EXPECT_EQ(pageKinds(result).toStdString(), expected.toStdString());

        const QString pdf = result.pdfPath;
        const qsizetype buildingA = indexOfPage<ORBriskenAdvancedExportBuildingInfoPage>(result, [&](const auto& p) { return p.building == f.a; });
        const qsizetype buildingB = indexOfPage<ORBriskenAdvancedExportBuildingInfoPage>(result, [&](const auto& p) { return p.building == f.b; });
        ASSERT_GE(buildingA, 0);
        ASSERT_GE(buildingB, 0);
        QString text = pageText(pdf, buildingA);
        // The description starts on the label's line and ends, cut, in an ellipsis; nothing of the
        // lines left out is drawn anywhere.
        EXPECT_TRUE(text.contains(QRegularExpression(QStringLiteral("Building description:\\s+Main o\\S*ce block on the quay\\."))))
            << text.toStdString();
        EXPECT_TRUE(text.contains(QChar(0x2026)));
        const auto shown = text.count(QStringLiteral("quay"));
        EXPECT_GE(shown, 4); // at least a sentence a line on the three or four lines that fit
        EXPECT_LT(shown, 12);
        EXPECT_TRUE(text.contains(QStringLiteral("Levels")));
        EXPECT_TRUE(text.contains(QStringLiteral("F3")));
        EXPECT_FALSE(text.contains(QStringLiteral("F2"))); // not exported
        EXPECT_FALSE(pageText(pdf, buildingB).contains(QStringLiteral("Building description:")));
        // The level names link to the level pages.
        const QString xml = pdfToXml(pdf);
        const QList<int> links = linkTargetsOnPage(xml, buildingA);
        EXPECT_TRUE(links.contains(static_cast<int>(zonePageIndex(result, f.f1) + 1)));
        EXPECT_TRUE(links.contains(static_cast<int>(zonePageIndex(result, f.f3) + 1)));

        // One rule for every snapshot and point count, read back: the snapshots the report holds.
        // F2's snapshot is not exported, so building A counts F1's one and F3's twelve on the
        // general information, in its table row, on its own page and in its level rows alike.
        {
            const QString points = planning ? QStringLiteral("AP\\(s\\)") : QStringLiteral("Data points");
            const int perSnapshot = planning ? 2 : 4;
            auto numbers = [](const QString& page, const QString& pattern) {
                QList<int> found;
                const QRegularExpressionMatch m = QRegularExpression(pattern, QRegularExpression::MultilineOption).match(page);
                for (int i = 1; i <= m.lastCapturedIndex(); ++i)
                    found.append(m.captured(i).toInt());
                return found;
            };
            const QString general = pageText(pdf, indexOfPage<ORBriskenAdvancedExportBuildingsProjectInfoPage>(result, [](const auto&) { return true; }));
            EXPECT_EQ(numbers(general, QStringLiteral("Building\\(s\\)\\s+Level\\(s\\)\\s+Snapshot\\(s\\)\\s+%1\\s+(\\d+)\\s+(\\d+)\\s+(\\d+)\\s+(\\d+)").arg(points)),
                      (QList<int>{2, 4, 14, 14 * perSnapshot}))
                << general.toStdString();
            EXPECT_EQ(numbers(general, QStringLiteral("^\\s*1\\s+A\\s+(\\d+)\\s+(\\d+)\\s+(\\d+)\\s*$")), (QList<int>{3, 13, 13 * perSnapshot}));
            const QString building = pageText(pdf, buildingA);
            EXPECT_EQ(numbers(building, QStringLiteral("Level\\(s\\)\\s+Snapshot\\(s\\)\\s+%1\\s+(\\d+)\\s+(\\d+)\\s+(\\d+)").arg(points)),
                      (QList<int>{2, 13, 13 * perSnapshot}))
                << building.toStdString();
            EXPECT_EQ(numbers(building, QStringLiteral("^\\s*1\\s+F1\\s+(\\d+)\\s+(\\d+)\\s*$")), (QList<int>{1, perSnapshot}));
            EXPECT_EQ(numbers(building, QStringLiteral("^\\s*2\\s+F3\\s+(\\d+)\\s+(\\d+)\\s*$")), (QList<int>{12, 12 * perSnapshot}));
        }

        text = pageText(pdf, zonePageIndex(result, f.f1));
        EXPECT_TRUE(text.contains(QStringLiteral("Map size:")));
        EXPECT_TRUE(text.contains(QString::fromUtf8("10.0 × 7.5 m")));
        EXPECT_TRUE(text.contains(QStringLiteral("Level Description:")));
        EXPECT_TRUE(text.contains(planning ? QStringLiteral("Current APs") : QStringLiteral("Duration")));
        // A title too long for its line ends in an ellipsis; the running header above still names
        // the whole level.
        text = pageText(pdf, zonePageIndex(result, f.g1));
        EXPECT_EQ(text.count(QStringLiteral("workshop")), 1) << text.toStdString();
        text = pageText(pdf, zonePageIndex(result, f.lobby));
        EXPECT_TRUE(text.contains(QStringLiteral("Zone Description:")));
        EXPECT_TRUE(text.contains(planning ? QStringLiteral("Routers") : QStringLiteral("Data points")));
        EXPECT_FALSE(text.contains(QStringLiteral("Current APs")));

        // The snapshot page counts the map pages that follow it.
        const qsizetype snapshot = indexOfPage<ORBriskenAdvancedExportSnapshotInfoPage>(
            result, [&](const auto& p) { return p.snapshot == f.exported.first(); });
        ASSERT_GE(snapshot, 0);
        int maps = 0;
        for (qsizetype i = snapshot + 1; i < result.pages.size() && result.pages.at(i).kind == ORAdvancedExportPageKind::VisMap; ++i)
            ++maps;
        text = pageText(pdf, snapshot);
        EXPECT_TRUE(text.contains(QRegularExpression(QStringLiteral("Visualization\\(s\\):\\s+%1\\b").arg(maps)))) << text.toStdString();
        EXPECT_TRUE(text.contains(QStringLiteral("Snapshot Description:")));
        // Survey snapshots show when they started and ended and how long they took; planned ones
        // when they were created and last modified.
        EXPECT_EQ(text.contains(QStringLiteral("Total survey duration")), !planning);
        EXPECT_EQ(text.contains(QStringLiteral("Started")), !planning);
        EXPECT_EQ(text.contains(QStringLiteral("Created")), planning);
        // The snapshot names of a level's table link to their pages.
        EXPECT_TRUE(linkTargetsOnPage(xml, zonePageIndex(result, f.f1)).contains(static_cast<int>(snapshot + 1)));
    }
}
