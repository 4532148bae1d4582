/*
 * Checks that edits answered by ORListedProjectGetInfo reach the saved project file and, for
 * names, the project's card in the list. A planning project is saved to disk, added to the list
 * and read back as the record the window shows; the tests then call the delegate directly or, in
 * the last one, type into the window. File checks load the project again, so a value changed only
 * in memory does not pass. Alerts go to a scripted presenter, which plays back queued answers and
 * keeps what was shown. writePlanning() has to run before a test touches path, info, window or
 * delegate.
 */
#include "GetInfoTestSupport.h"
#include "ProjectsTestSupport.h"

#include "BriskenAlert.h"
#include "BriskenPredictiveSnapshot.h"
#include "BriskenSurveyBuilding.h"
#include "projects/ORListedProjectGetInfo.h"
#include "projects/ORStartItemsList.h"

#include <QFile>

using namespace projects_test;
namespace K = ORStartItem;

namespace {

// The delegate is built on a pointer to list, so list is declared before it and is destroyed after
// it. The window gets the delegate as a raw pointer, while the fixture keeps ownership of both.
class GetInfoListed : public ProjectsFixture {
protected:
    void SetUp() override
    {
        ProjectsFixture::SetUp();
        alerts = std::make_shared<BriskenScriptedAlertPresenter>();
        // The scripted presenter is in place before the list loads, so an alert raised from here
        // on lands in shownAlerts() instead of waiting for a user.
        BriskenAlertPresenter::setShared(alerts);
        list.load();
    }
    void TearDown() override
    {
        // Undone in the reverse order of SetUp: the shared presenter is cleared before the base
        // fixture is torn down.
        BriskenAlertPresenter::setShared(nullptr);
        ProjectsFixture::TearDown();
    }

    // A planning project: building Main with levels Lobby (with a slab) and Upper, free zone Yard
    // with snapshots Walk and Walk (2).
    void writePlanning()
    {
        auto project = planning_test::makeProject();
        project->setProjectName(QStringLiteral("Campus"));
        auto yard = planning_test::makePlanningZone(QStringLiteral("Yard"));
        project->addZone(yard);
        // The numbered pair leaves "Walk (3)" as the next free name, which the snapshot test
        // relies on.
        for (const char* name : {"Walk", "Walk (2)"}) {
            auto plan = BriskenPredictiveSnapshot::create();
            plan->setName(QString::fromLatin1(name));
            yard->addSnapshot(plan);
        }
        auto building = BriskenSurveyBuilding::create();
        building->setName(QStringLiteral("Main"));
        building->setParentProject(project);
        // This is a local copy of the list, so appending to it does not reach the project until
        // setBuildings() hands it back.
        auto buildings = project->buildings();
        buildings.append(building);
        project->setBuildings(buildings);
        // The lower-case "lobby" lets a test change nothing but the case of a name. Both levels
        // get the same height and slab values, and later checks compare with them: 3.0 as the
        // height kept after a failed edit and 0.3 as the untouched thickness.
        for (const char* name : {"lobby", "Upper"}) {
            auto level = planning_test::makePlanningZone(QString::fromLatin1(name));
            level->setHeight(3.0);
            auto slab = BriskenFloorOverlap::create();
            slab->setName(QStringLiteral("Deck"));
            slab->setThickness(0.3);
            slab->setAbsorbtion(2.0);
            slab->setReflection(0.2);
            level->setFloor(slab);
            building->addZone(level);
        }
        path = file(QStringLiteral("campus.briskp"));
        // The file must exist before the list can take it and before info can be read from it. The
        // ASSERT macros need a function that returns void, so results are left in the fixture's
        // fields.
        ASSERT_TRUE(project->saveProjectToPath(path)) << project->lastErrStr().toStdString();
        ASSERT_TRUE(list.addProjectFile(path));
        // The window works on a record read back from the file, not on the project object built
        // above, so edits have to travel through the delegate to be saved.
        info = BriskenPredictiveProjectData::infoForProjectAtPath(path);
        ASSERT_TRUE(info);
        window = std::make_unique<BriskenGetInfoWindowController>(info, BriskenGetInfoObject{}, true, true);
        delegate = std::make_unique<ORListedProjectGetInfo>(&list, *list.itemForPath(path));
        window->setDelegate(delegate.get());
    }
    // Looks through the free zones first and then the levels of each building, and returns the
    // first exact, case-sensitive match or null. Absent lists count as empty.
    BriskenSurveyZoneInfoPtr zoneNamed(const BriskenSurveyProjectInfoPtr& from, const QString& name)
    {
        for (const auto& zone : from->zonesInfo().value_or(BriskenSurveyProjectInfo::ZoneInfoList{}))
            if (zone->name() == name)
                return zone;
        for (const auto& building : from->buildingsInfo().value_or(BriskenSurveyProjectInfo::BuildingInfoList{}))
            for (const auto& zone : building->zonesInfo().value_or(BriskenSurveyBuildingInfo::ZoneInfoList{}))
                if (zone->name() == name)
                    return zone;
        return nullptr;
    }
    // The project as read back from its file.
    BriskenSurveyProjectInfoPtr reread() { return BriskenPredictiveProjectData::infoForProjectAtPath(path); }

    std::shared_ptr<BriskenScriptedAlertPresenter> alerts;
    ORStartItemsList list;
    QString path;
    BriskenSurveyProjectInfoPtr info;
    std::unique_ptr<BriskenGetInfoWindowController> window;
    std::unique_ptr<ORListedProjectGetInfo> delegate;
};

TEST_F(GetInfoListed, ZoneNamesAreMadeUniqueAndOnlyAcceptedOnesAreWritten)
{
    writePlanning();
    // "Upper" is a level in a building and "Yard" a free zone, so this also shows that names are
    // compared across both groups and not just among the levels of one building.
    auto upper = zoneNamed(info, QStringLiteral("Upper"));
    // Another zone's name in other case: "(2)" is offered; "No, thanks" writes nothing.
    alerts->pushAnswer(1);
    EXPECT_EQ(delegate->validatedZoneName(*window, QStringLiteral("YARD"), upper), QStringLiteral("Upper"));
    ASSERT_EQ(alerts->shownAlerts().size(), 1u);
    EXPECT_TRUE(alerts->shownAlerts()[0].messageText.contains(QStringLiteral("YARD (2)")));
    EXPECT_TRUE(zoneNamed(reread(), QStringLiteral("Upper")));

    // A change of case alone asks nothing.
    auto lobby = zoneNamed(info, QStringLiteral("lobby"));
    // The blank and the tab around the name are trimmed away. What remains differs from "lobby"
    // only in case and clashes with no other zone, so it is written without a question.
    EXPECT_EQ(delegate->validatedZoneName(*window, QStringLiteral(" Lobby\t"), lobby), QStringLiteral("Lobby"));
    EXPECT_EQ(alerts->shownAlerts().size(), 1u);
    EXPECT_TRUE(zoneNamed(reread(), QStringLiteral("Lobby")));
    EXPECT_TRUE(list.itemForPath(path)->value(K::kProjectZonesNames).toStringList().contains(QStringLiteral("Lobby")));

    // Blanks keep the name.
    EXPECT_EQ(delegate->validatedZoneName(*window, QStringLiteral("   "), lobby), QStringLiteral("Lobby"));
}

TEST_F(GetInfoListed, ASnapshotsOwnNameCountsAsTaken)
{
    writePlanning();
    auto yard = zoneNamed(info, QStringLiteral("Yard"));
    const auto second = yard->snapshotsInfo()->at(1);
    // Guards the index used here and after rereading: at(1) must be the second snapshot written
    // for the names below to mean anything.
    ASSERT_EQ(second->name(), QStringLiteral("Walk (2)"));
    // Answer 0 accepts the offered name. "Walk" belongs to the first snapshot and "Walk (2)" to
    // the one being renamed; since its own name is not treated as free, the offer moves on to
    // "Walk (3)".
    alerts->pushAnswer(0);
    EXPECT_EQ(delegate->validatedSnapshotName(*window, QStringLiteral("Walk"), second, yard), QStringLiteral("Walk (3)"));
    ASSERT_EQ(alerts->shownAlerts().size(), 1u);
    const auto readBack = zoneNamed(reread(), QStringLiteral("Yard"))->snapshotsInfo().value();
    EXPECT_EQ(readBack.at(1)->name(), QStringLiteral("Walk (3)"));
}

TEST_F(GetInfoListed, NumbersAreLimitedAndWritten)
{
    writePlanning();
    auto lobby = zoneNamed(info, QStringLiteral("lobby"));
    auto slab = lobby->floor();
    ASSERT_TRUE(slab);
    // Each row pairs an edit with the limited answer it must give and a reader for the value in
    // the file. A height of 2500 becomes 1000, a thickness of 5 becomes 3, an absorption of 20
    // becomes 15, and a reflection of 0.12345 is rounded to 0.123. The lambdas capture by
    // reference, so they are valid only inside this test.
    const struct {
        const char* what;
        std::function<BriskenGetInfoNumberAnswer()> edit;
        double answer;
        std::function<double(const BriskenSurveyZoneInfoPtr&)> stored;
    } cases[] = {
        {"height", [&] { return delegate->validatedZoneHeight(*window, 2500, lobby); }, 1000,
         [](const auto& z) { return z->height(); }},
        {"thickness", [&] { return delegate->validatedFloorOverlapThickness(*window, 5, slab, lobby); }, 3,
         [](const auto& z) { return z->floor()->thickness(); }},
        {"absorption", [&] { return delegate->validatedFloorOverlapAbsorption(*window, 20, slab, lobby); }, 15,
         [](const auto& z) { return z->floor()->absorbtion(); }},
        {"reflection", [&] { return delegate->validatedFloorOverlapReflection(*window, 0.12345, slab, lobby); }, 0.123,
         [](const auto& z) { return z->floor()->reflection(); }},
    };
    for (const auto& c : cases) {
        const auto answer = c.edit();
        // The answer has two layers, and both must be filled before the number can be read with a
        // double dereference.
        ASSERT_TRUE(answer && *answer) << c.what;
        EXPECT_DOUBLE_EQ(**answer, c.answer) << c.what;
        // The small tolerance allows for the trip through the file, while the direct answer above
        // is compared as a double.
        EXPECT_NEAR(c.stored(zoneNamed(reread(), QStringLiteral("lobby"))), c.answer, 1e-9) << c.what;
    }
    // The slab of the window is never changed by the listed side; the window writes the answers.
    EXPECT_DOUBLE_EQ(slab->thickness(), 0.3);
    // Limiting a number is silent, unlike a name clash, which asks the user.
    EXPECT_TRUE(alerts->shownAlerts().empty());
}

TEST_F(GetInfoListed, MaterialsComeFromTheProjectsCatalogue)
{
    writePlanning();
    auto lobby = zoneNamed(info, QStringLiteral("lobby"));
    // Id 999 is not in the catalogue. The outer optional is filled but the pointer in it is null:
    // the delegate did answer, and the answer is a refusal.
    const auto refused = delegate->validatedFloorOverlapMaterialWithId(*window, 999, lobby->floor(), lobby);
    ASSERT_TRUE(refused);
    EXPECT_FALSE(*refused);
    const auto concrete = delegate->validatedFloorOverlapMaterialWithId(*window, 12, lobby->floor(), lobby);
    ASSERT_TRUE(concrete && *concrete);
    EXPECT_DOUBLE_EQ(zoneNamed(reread(), QStringLiteral("lobby"))->floor()->absorbtion(), 10.6);
    // No material in the catalogue has this pair of absorption and reflection, so the name falls
    // back to "Custom".
    EXPECT_EQ(delegate->materialNameForAbsorption(*window, 7.7, 0.7), QStringLiteral("Custom"));
}

TEST_F(GetInfoListed, AFailedEditKeepsTheOldValueAndSaysWhy)
{
    writePlanning();
    // The file was replaced behind the list's back by something that is not a project.
    {
        QFile broken(path);
        ASSERT_TRUE(broken.open(QIODevice::WriteOnly | QIODevice::Truncate));
        broken.write("not a project");
    }
    auto lobby = zoneNamed(info, QStringLiteral("lobby"));
    EXPECT_EQ(delegate->validatedZoneName(*window, QStringLiteral("Hall"), lobby), QStringLiteral("lobby"));
    ASSERT_EQ(alerts->shownAlerts().size(), 1u);
    EXPECT_FALSE(alerts->shownAlerts()[0].informativeText.isEmpty());
    const auto height = delegate->validatedZoneHeight(*window, 7, lobby);
    ASSERT_TRUE(height && *height);
    // The old height comes back as a proper answer rather than as an empty one, and the second
    // failure raises an alert of its own.
    EXPECT_DOUBLE_EQ(**height, 3.0);
    EXPECT_EQ(alerts->shownAlerts().size(), 2u);
}

TEST_F(GetInfoListed, ABuildingRenameReachesTheCardsBuildingNames)
{
    // Lists written by older versions may not name the building at all: the new name joins them.
    struct Case {
        QStringList listed;
        QStringList after;
    };
    // A listed "Main" is replaced in its place, so "Hall" stays ahead of "Annex". When "Main" is
    // not listed, "Hall" goes to the end, and an empty list ends up with "Hall" alone.
    const Case cases[] = {
        {{QStringLiteral("Main"), QStringLiteral("Annex")}, {QStringLiteral("Hall"), QStringLiteral("Annex")}},
        {{QStringLiteral("Annex")}, {QStringLiteral("Annex"), QStringLiteral("Hall")}},
        {{}, {QStringLiteral("Hall")}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.listed.join(QLatin1Char(',')).toStdString());
        // Saving the project afresh brings back "Main", which the previous pass renamed to "Hall".
        writePlanning();
        QVariantMap item = *list.itemForPath(path);
        // Only the card's building names are changed; the file still has "Main". The list then
        // holds this one edited item.
        item.insert(K::kProjectBuildingsNames, c.listed);
        list.setItems({item});
        delegate = std::make_unique<ORListedProjectGetInfo>(&list, item);
        // Assigning the new delegate destroyed the one the window had been given, so the window
        // needs the new pointer before it is used again.
        window->setDelegate(delegate.get());
        BriskenSurveyBuildingInfoPtr main;
        for (const auto& building : info->buildingsInfo().value_or(BriskenSurveyProjectInfo::BuildingInfoList{}))
            if (building->name() == QStringLiteral("Main"))
                main = building;
        ASSERT_TRUE(main);
        EXPECT_EQ(delegate->validatedBuildingName(*window, QStringLiteral("Hall"), main), QStringLiteral("Hall"));
        EXPECT_EQ(list.itemForPath(path)->value(K::kProjectBuildingsNames).toStringList(), c.after);
    }
}

TEST_F(GetInfoListed, ARenameTypedInTheWindowReachesFileCardAndBackup)
{
    writePlanning();
    window->showWindow();
    // Keyboard focus depends on an active window, and the name field needs focus for the typing
    // below to end in a commit.
    QApplication::setActiveWindow(window.get());

    {
        // No object was passed when the window was made, so the project is selected and this is
        // the project's name field.
        auto* field = window->currentDetailView()->nameField();
        getinfo_test::typeAndCommit(field, QStringLiteral("Campus North"));
    }
    EXPECT_EQ(reread()->projectName(), QStringLiteral("Campus North"));
    const QVariantMap after = *list.itemForPath(path);
    EXPECT_EQ(after.value(K::kProjectName).toString(), QStringLiteral("Campus North"));
    EXPECT_TRUE(after.value(K::kProjectModifiedDate).toDateTime().isValid());
    // The card and the window's record must carry the same modification date after the save.
    EXPECT_EQ(after.value(K::kProjectModifiedDate).toDateTime(), info->projectModifiedDate());
    const QString backup = after.value(K::kBackupPath).toString();
    ASSERT_FALSE(backup.isEmpty());
    // The backup is opened as a project too, which shows that it was taken after the rename and
    // not before.
    EXPECT_EQ(BriskenPredictiveProjectData::infoForProjectAtPath(backup)->projectName(), QStringLiteral("Campus North"));
    EXPECT_EQ(window->windowTitle(), QStringLiteral("\"Campus North\" Info"));
}

} // namespace
