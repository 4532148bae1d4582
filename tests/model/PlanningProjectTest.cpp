/*
 * Tests planning projects through their public calls: bringing access points in line with the
 * model catalogue, keeping the antenna registry, archiving, writing the catalogues to a folder and
 * opening project files. Most tests start from makeProject() and put routers into the snapshot
 * that addPlanningZone() hands back. The validation cases form a table whose rows build a
 * snapshot, state the expected answer and inspect the result. Several tests go on using one
 * project, so the order of their steps matters: later expectations rest on what earlier calls left
 * behind.
 */
#include "PlanningTestSupport.h"

#include "BriskenKeyedArchiver.h"
#include "BriskenKeyedUnarchiver.h"
#include "TestSupport.h"

#include <QDir>
#include <QFile>

#include <gtest/gtest.h>

#include <functional>

using namespace planning_test;

namespace {

// One access point of the two-band model 2 (channels 1-11 and 36/40/44/48/149, power 22).
struct ValidationCase {
    // Printed with a failing return value, since the rows share the same loop and line.
    const char* what;
    // Fills a snapshot that starts without routers; it runs before the first validation.
    std::function<void(const BriskenPredictiveSnapshotPtr&)> build;
    // The expected return value of the first run. False does not mean that nothing was touched: a
    // shortened SSID or a replaced power is written to the router and still reported as no change.
    bool changed;
    // Runs between the first and the second validation, so it sees the result of a single pass.
    std::function<void(const BriskenPredictiveSnapshotPtr&)> check;
};

// Returns the router after adding it, so a row can go on changing it. The snapshot holds the same
// object, which is why a setSsid() or setPower() on the result reaches the validation.
BriskenRouterPtr radio(const BriskenPredictiveSnapshotPtr& snapshot, quint64 model, quint64 band, quint64 channel)
{
    auto router = makeRouter(model, QStringLiteral("AP"), band);
    router->setChannel(channel);
    snapshot->addRouter(router);
    return router;
}

// Keeps the snapshot's order, so comparing the list also checks that corrected radios stay in
// their places.
QList<quint64> channelsOf(const BriskenPredictiveSnapshotPtr& snapshot)
{
    QList<quint64> channels;
    for (const auto& router : snapshot->routers())
        channels.append(router->channel());
    return channels;
}

TEST(PlanningValidation, BringsAccessPointsInLineWithTheirModel)
{
    // The first three rows fix the channel rule: an unlisted channel drops to the highest listed
    // one below it. With 36/40/44/48/149, 52 becomes 48. Channel 20 has no listed channel below it
    // and stays, although 36 would be near.
    const std::vector<ValidationCase> cases = {
        {"channel 13 of a 1-11 band moves to 11",
         [](auto s) { radio(s, 2, 0, 13); radio(s, 2, 1, 36); }, true,
         [](auto s) { EXPECT_EQ(channelsOf(s), (QList<quint64> {11, 36})); }},
        {"channel 52 moves to 48",
         [](auto s) { radio(s, 2, 0, 6); radio(s, 2, 1, 52); }, true,
         [](auto s) { EXPECT_EQ(channelsOf(s), (QList<quint64> {6, 48})); }},
        {"a channel below every listed one stays",
         [](auto s) { radio(s, 2, 0, 6); radio(s, 2, 1, 20); }, false,
         [](auto s) { EXPECT_EQ(channelsOf(s), (QList<quint64> {6, 20})); }},
        {"a 40-character SSID is cut to 32, which alone is no change",
         [](auto s) { radio(s, 2, 0, 6)->setSsid(QString(40, QLatin1Char('s'))); radio(s, 2, 1, 36); }, false,
         [](auto s) { EXPECT_EQ(s->routers().first()->ssid(), QString(32, QLatin1Char('s'))); }},
        {"a negative power takes the model's, which alone is no change",
         [](auto s) { radio(s, 2, 0, 6)->setPower(-96); radio(s, 2, 1, 36); }, false,
         [](auto s) { EXPECT_EQ(s->routers().first()->power(), 22.0); }},
        {"a missing 5 GHz radio is added with the model's defaults",
         [](auto s) {
             // The model has two bands and this snapshot covers band 0 alone, so validation has to
             // create the band 1 radio. The position and direction set here are expected on the
             // new radio, which shows that they come from its sibling.
             auto r = radio(s, 2, 0, 6);
             r->setPosition(QPointF(4, 5));
             r->setDirectionType(1);
             r->setDirectionAngle(0.75);
         },
         true,
         [](auto s) {
             // Fatal on purpose: without a second router, last() below would be the original and
             // the remaining checks would mislead.
             ASSERT_EQ(s->routers().size(), 2);
             // New radios go to the end of the list, behind the one they were derived from.
             const auto added = s->routers().last();
             EXPECT_EQ(added->band(), 1u);
             EXPECT_EQ(added->name(), QStringLiteral("AP"));
             EXPECT_EQ(added->position(), QPointF(4, 5));
             EXPECT_EQ(added->directionType(), 1u);
             EXPECT_EQ(added->directionAngle(), 0.75);
             // Channel and power are the model's defaults for band 1; the sibling's channel 6
             // would be no valid choice here.
             EXPECT_EQ(added->channel(), 36u);
             EXPECT_EQ(added->power(), 17.0);
             // A radio needs its own BSSID because routerForBSSID() finds routers by it, so the
             // sibling's is not reused.
             EXPECT_FALSE(added->bssid().isEmpty());
             EXPECT_NE(added->bssid(), s->routers().first()->bssid());
         }},
        {"the custom model gets no radio added",
         [](auto s) { radio(s, 1, 0, 6); }, false,
         [](auto s) { EXPECT_EQ(s->routers().size(), 1); }},
        {"a model the catalogue lacks is left alone",
         [](auto s) { radio(s, 99, 0, 200)->setSsid(QString(40, QLatin1Char('s'))); }, false,
         [](auto s) { EXPECT_EQ(s->routers().first()->channel(), 200u); }},
        {"radios after the first of each of the model's bands are not looked at",
         [](auto s) {
             // These two valid radios satisfy bands 0 and 1, so each band's walk ends before the
             // routers added below.
             radio(s, 2, 0, 6);
             radio(s, 2, 1, 36);
             // Band 2 is not one of the model's bands. Channel, power and SSID all break the rules
             // that the rows above show, so a walk reaching this router would leave a trace.
             auto six = radio(s, 2, 2, 999);
             six->setPower(-5);
             six->setSsid(QString(40, QLatin1Char('s')));
             radio(s, 2, 1, 52);
         },
         false,
         [](auto s) {
             const auto routers = s->routers();
             // Four routers means that nothing was added either: both bands of the model are
             // present.
             ASSERT_EQ(routers.size(), 4);
             EXPECT_EQ(routers[2]->power(), -5.0);
             EXPECT_EQ(routers[2]->ssid().size(), 40);
             EXPECT_EQ(routers[2]->channel(), 999u);
             EXPECT_EQ(routers[3]->channel(), 52u) << "a second 5 GHz radio is not reached";
         }},
        {"a radio before the first of a band is looked at on that band's walk",
         [](auto s) { radio(s, 2, 1, 52)->setPower(-5); radio(s, 2, 0, 13); }, true,
         [](auto s) {
             // The list order is opposite to the band order, and both radios are still corrected:
             // 52 to 48 and 13 to 11.
             EXPECT_EQ(channelsOf(s), (QList<quint64> {48, 11}));
             // The band 1 radio ends with 22 here, not with the 17 that a newly added band 1 radio
             // starts with.
             EXPECT_EQ(s->routers().first()->power(), 22.0);
         }},
    };
    for (const auto& c : cases) {
        // A fresh project for each row keeps the routers of one case out of the next.
        auto project = makeProject();
        auto snapshot = addPlanningZone(project, QStringLiteral("Ground"));
        c.build(snapshot);
        EXPECT_EQ(project->validatePredictiveRoutersInSnapshot(snapshot), c.changed) << c.what;
        c.check(snapshot);
        // Validation has to settle in one pass: run again on its own result, it reports no change.
        // This holds for added radios too, which must already satisfy the model they were made
        // from.
        EXPECT_FALSE(project->validatePredictiveRoutersInSnapshot(snapshot)) << c.what << " (second run)";
    }
}

// One snapshot that needed a change is enough for the project-wide call to return true, even when
// the others are in order.
TEST(PlanningValidation, ProjectWideAnswersWhetherAnythingChanged)
{
    auto project = makeProject();
    // A project without planning zones has nothing to correct and answers false.
    EXPECT_FALSE(project->validatePredictiveRouters());
    auto first = addPlanningZone(project, QStringLiteral("Ground"));
    auto second = addPlanningZone(project, QStringLiteral("First"));
    radio(first, 2, 0, 6);
    radio(first, 2, 1, 36);
    EXPECT_FALSE(project->validatePredictiveRouters());
    // Model 4 has three bands. With one radio present on band 0, two are added, which gives the
    // size of 3 expected below.
    radio(second, 4, 0, 6);
    EXPECT_TRUE(project->validatePredictiveRouters());
    EXPECT_EQ(second->routers().size(), 3);
    EXPECT_FALSE(project->validatePredictiveRouters());
    // Without a catalogue nothing can be checked.
    project->setRouterModels(nullptr);
    radio(first, 2, 0, 13);
    EXPECT_FALSE(project->validatePredictiveRouters());
}

TEST(PlanningProject, AntennaRegistryCountsAndRemoval)
{
    auto project = makeProject();
    auto snapshot = addPlanningZone(project, QStringLiteral("Ground"));
    auto horn = makeAntenna("Horn", "Maker", 9, {1, 2, 3}, {4, 5, 6});
    // Three radios of the same model and name on bands 0, 1 and 2 make up a single access point.
    for (quint64 band : {0, 1, 2}) {
        auto router = makeRouter(4, QStringLiteral("Tri"), band);
        // The antenna is set before addRouter(), since adding the router is what files it in the
        // project's registry.
        router->setAntenna(horn);
        snapshot->addRouter(router);
    }
    auto plain = makeRouter(2, QStringLiteral("Plain"));
    snapshot->addRouter(plain);
    // The horn is listed once although three routers carry it, and the plain router's antenna is
    // not listed.
    ASSERT_EQ(project->projectAntennas()->allModels(), QList<ORAntennaModelPtr> {horn});
    // One access point of three radios counts once; an equal but other object counts nothing.
    EXPECT_EQ(project->countOfApsForAntennaModel(horn), 1u);
    EXPECT_EQ(project->countOfApsForAntennaModel(horn->copy()), 0u);

    // Removal also works on the routers: those that carried the horn fall back to the shared
    // omnidirectional antenna.
    project->removeAntennaModel(horn);
    // The registry is expected to list one model after the call, so the removal shows in the
    // routers and in the count, not in the size of this list.
    EXPECT_EQ(project->projectAntennas()->allModels().size(), 1);
    for (const auto& router : snapshot->routers())
        EXPECT_EQ(router->antenna(), ORAntennaModel::defaultOmnidirectionalAntenna());
    EXPECT_EQ(project->countOfApsForAntennaModel(horn), 0u);
}

TEST(PlanningProject, AddingAZoneFilesItsAntennas)
{
    auto project = makeProject();
    // The router enters the snapshot and the snapshot enters the zone before the project knows of
    // either, so addZone() is the step that has to file the antenna. The router is returned as
    // well, to see whether its antenna gets swapped.
    const auto zoneWith = [](const QString& name, const ORAntennaModelPtr& antenna) {
        auto zone = makePlanningZone(name);
        auto snapshot = BriskenPredictiveSnapshot::create();
        auto router = makeRouter(2, name);
        router->setAntenna(antenna);
        snapshot->addRouter(router);
        zone->addSnapshot(snapshot);
        return std::make_pair(zone, router);
    };
    auto [defaults, defaultRouter] = zoneWith(QStringLiteral("A"), ORAntennaModel::defaultDirectionalAntenna());
    ASSERT_TRUE(project->addZone(defaults));
    // Built-in antennas stay out of the registry, and the router keeps pointing at the shared
    // object.
    EXPECT_TRUE(project->projectAntennas()->allModels().isEmpty());
    EXPECT_EQ(defaultRouter->antenna(), ORAntennaModel::defaultDirectionalAntenna());

    auto registered = project->projectAntennas()->addModel(makeAntenna("Horn", "Maker", 9, {1, 2}, {3, 4}));
    // The gain differs from the registered horn by 0.005, which still counts as the same antenna.
    auto [withHorn, hornRouter] = zoneWith(QStringLiteral("B"), makeAntenna("Horn", "Maker", 9.005, {1, 2}, {3, 4}));
    ASSERT_TRUE(project->addZone(withHorn));
    // The router is switched to the registered object, so equal antennas do not pile up as twins
    // and counting by object keeps working.
    EXPECT_EQ(hornRouter->antenna(), registered);
    // A refused zone changes nothing.
    auto [clash, clashRouter] = zoneWith(QStringLiteral("b"), makeAntenna("Dish", "Maker", 20, {1}, {1}));
    // The name "b" clashes with the "B" added before, so zone names are compared without regard to
    // case. The check has to come before the antennas are filed, or the Dish would remain in the
    // registry.
    EXPECT_FALSE(project->addZone(clash));
    EXPECT_EQ(project->projectAntennas()->allModels().size(), 1);
}

TEST(PlanningProject, ArchiveCarriesTheCataloguesWhenPresent)
{
    // Uses EXPECT because a lambda that returns a value cannot contain a fatal ASSERT.
    const auto roundTrip = [](const BriskenPredictiveProjectDataPtr& project) {
        const QByteArray archive = BriskenKeyedArchiver::archivedDataWithRootObject(project);
        BriskenError error;
        auto back = BriskenKeyedUnarchiver::unarchiveRootObjectOfClass<BriskenPredictiveProjectData>(
            archive, BriskenPredictiveProjectData::archiveAllowList(), &error);
        EXPECT_TRUE(back) << error.message.toStdString();
        return back;
    };
    auto bare = BriskenPredictiveProjectData::create();
    auto back = roundTrip(bare);
    // Absent catalogues come back absent, not as empty objects, so callers can still test for
    // them.
    EXPECT_FALSE(back->routerModels());
    EXPECT_FALSE(back->wallMaterials());
    EXPECT_EQ(back->projectVersion(), 6u);

    auto project = makeProject();
    project->setProjectName(QStringLiteral("Office"));
    auto snapshot = addPlanningZone(project, QStringLiteral("Ground"));
    auto router = makeRouter(2, QStringLiteral("AP"));
    router->setAntenna(makeAntenna("Horn", "Maker", 9, {1, 2}, {3, 4}));
    snapshot->addRouter(router);
    back = roundTrip(project);
    ASSERT_TRUE(back->routerModels());
    // Comparing the original bytes shows that the archive carries the catalogue's source data
    // unaltered.
    EXPECT_EQ(back->routerModels()->originalData(), project->routerModels()->originalData());
    EXPECT_EQ(back->wallMaterials()->originalData(), project->wallMaterials()->originalData());
    EXPECT_EQ(back->projectName(), QStringLiteral("Office"));
    const auto zone = back->zoneWithName(QStringLiteral("Ground"));
    ASSERT_TRUE(zone);
    // The cast checks that the snapshot comes back as the planning class and not merely as its
    // base.
    const auto decoded = std::dynamic_pointer_cast<BriskenPredictiveSnapshot>(zone->snapshots().first());
    ASSERT_TRUE(decoded);
    ASSERT_EQ(decoded->routers().size(), 1);
    // Looking up by BSSID must give the very router inside the decoded snapshot, so the lookup
    // works on the decoded objects.
    EXPECT_EQ(back->routerForBSSID(router->bssid()), decoded->routers().first());
    EXPECT_EQ(back->projectAntennas()->allModels().size(), 1);
    // The router and the registry share one antenna object again after decoding; two equal copies
    // would break countOfApsForAntennaModel(), which goes by object.
    EXPECT_EQ(decoded->routers().first()->antenna(), back->projectAntennas()->allModels().first());

    // A survey allow-list does not open a planning archive.
    BriskenError error;
    EXPECT_FALSE(BriskenKeyedUnarchiver::unarchiveRootObjectOfClass<BriskenSurveyProjectData>(
        BriskenKeyedArchiver::archivedDataWithRootObject(project), BriskenSurveyProjectData::archiveAllowList(), &error));
}

TEST(PlanningProject, ParametersFolderNeedsBothCatalogues)
{
    const QString folder = brisken_test::makeTempFolder(QStringLiteral("params"));
    auto project = makeProject();
    // The call creates the Parameters subfolder itself; the temporary folder starts without it.
    ASSERT_TRUE(project->writeAdditionalDataToPath(folder));
    const QString parameters = QDir(folder).filePath(QStringLiteral("Parameters"));
    QFile routers(QDir(parameters).filePath(QStringLiteral("RouterModels.json")));
    ASSERT_TRUE(routers.open(QIODevice::ReadOnly));
    // Written scrambled, read back as the same catalogue.
    EXPECT_NE(routers.readAll(), project->routerModels()->originalData());
    EXPECT_TRUE(ORRouterModels::initWithContestOfFile(routers.fileName()));
    QFile materials(QDir(parameters).filePath(QStringLiteral("WallMaterials.json")));
    ASSERT_TRUE(materials.open(QIODevice::ReadOnly));
    // Unlike the router models, the wall materials are written byte for byte as they were loaded.
    EXPECT_EQ(materials.readAll(), project->wallMaterials()->originalData());

    // A second run into the same folder, and runs without a catalogue, fail with a message.
    project->setLastErrStr(QString());
    // The message was cleared just before, so the text found below must come from this refused
    // run.
    EXPECT_FALSE(project->writeAdditionalDataToPath(folder));
    EXPECT_FALSE(project->lastErrStr().isEmpty());
    // The first pass takes away the router models, the second the wall materials; either gap alone
    // makes the export fail.
    for (int missing = 0; missing < 2; ++missing) {
        auto partial = makeProject();
        if (missing == 0)
            partial->setRouterModels(nullptr);
        else
            partial->setWallMaterials(nullptr);
        // Each pass writes to a new folder, so an existing Parameters folder cannot be the reason
        // for the failure.
        EXPECT_FALSE(partial->writeAdditionalDataToPath(brisken_test::makeTempFolder(QStringLiteral("partial"))));
        EXPECT_FALSE(partial->lastErrStr().isEmpty());
    }
}

TEST(PlanningProject, OpensOnlyPlanningFilesAndSummarisesAsPlanning)
{
    auto project = makeProject();
    project->setLastErrStr(QStringLiteral("before"));
    // A survey extension is turned down before any error text is set, which is why the old message
    // survives.
    EXPECT_FALSE(project->loadProjectFromFileOnPath(QStringLiteral("/nowhere/p.brisku")));
    EXPECT_EQ(project->lastErrStr(), QStringLiteral("before"));
    // The opening date is valid even though the file was refused.
    EXPECT_TRUE(project->lastOpenedDate().isValid());
    // The extension test ignores case: a missing ".BRISKP" file gets as far as the unzip.
    EXPECT_FALSE(project->loadProjectFromFileOnPath(QStringLiteral("/nowhere/p.BRISKP")));
    // A changed message is the sign that the file got past the extension test and failed later.
    EXPECT_NE(project->lastErrStr(), QStringLiteral("before"));

    addPlanningZone(project, QStringLiteral("Ground"));
    const auto info = project->projectInfo();
    EXPECT_TRUE(info->isPredictive());
    EXPECT_EQ(info->projectType(), 1);
    // The summary hands out the project's own catalogue object, not a copy.
    EXPECT_EQ(info->wallMaterials(), project->wallMaterials());
    ASSERT_TRUE(info->zonesInfo());
    ASSERT_EQ(info->zonesInfo()->size(), 1);
    EXPECT_TRUE(info->zonesInfo()->first()->isPredictive());

    const QString folder = BriskenPredictiveProjectData::surveyProjectsFolder();
    EXPECT_TRUE(folder.endsWith(QStringLiteral("/PredictiveProjects")));
    // Noted before uniqueProjectPath(), because that call makes sure the folder exists. The
    // cleanup at the end relies on this value to spare a folder that was there before.
    const bool hadFolder = QFileInfo(folder).isDir();
    const QString path = BriskenPredictiveProjectData::uniqueProjectPath();
    EXPECT_TRUE(path.endsWith(QStringLiteral(".briskp")));
    // The proposed file must not exist yet, while the folder around it must, so that a caller can
    // write to the path directly.
    EXPECT_FALSE(QFileInfo::exists(path));
    EXPECT_TRUE(QFileInfo(QFileInfo(path).absolutePath()).isDir());
    // The application folder is left as the test found it.
    if (!hadFolder)
        QDir(folder).removeRecursively();
    // Material 12 is in the test catalogue; an unknown id such as 77 gives an empty optional
    // instead of a pair of zeros.
    EXPECT_EQ(project->wallMaterialAttenuation(12), std::make_pair(10.6, 0.39));
    EXPECT_FALSE(project->wallMaterialAttenuation(77));
}

}
