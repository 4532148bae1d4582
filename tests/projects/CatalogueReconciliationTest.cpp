/*
 * Checks how a project's wall catalogue is brought into line with the program's. The first test
 * covers wallStep, the pure decision made from version numbers; the second runs reconcile on a
 * real project and checks what that decision does to the catalogue, the remembered skip and the
 * return value. Catalogues of any version come from wallsOfVersion, which edits the shared test
 * JSON.
 */
#include "ProjectsTestSupport.h"

#include "ORRouterModels.h"
#include "ORWallMaterials.h"
#include "projects/BriskenCatalogueReconciliation.h"

namespace R = BriskenCatalogueReconciliation;

namespace {

// Replaces exact pieces of text, spacing included. QByteArray::replace does nothing when the text
// is absent, so a change to the shared JSON's version 3 or threshold 2 must be repeated here.
ORWallMaterialsPtr wallsOfVersion(int version, int unconfirmed)
{
    QByteArray json = planning_test::wallCatalogueJson();
    json.replace("\"JsonVersion\": 3", QByteArray("\"JsonVersion\": ") + QByteArray::number(version));
    json.replace("\"NeedConfirmationIfVersionLess\": 2", QByteArray("\"NeedConfirmationIfVersionLess\": ") + QByteArray::number(unconfirmed));
    return ORWallMaterials::initWithData(json);
}

} // namespace

TEST(CatalogueReconciliationTest, WallStepsFollowTheVersions)
{
    struct Case {
        quint64 p, a, unconfirmed, skipped;
        R::WallStep step;
    };
    // The confirmation threshold is strict: 3 against 3 is taken silently, 3 against 4 asks. A
    // skip of 5 silences the offer of 5, a skip of 4 does not. The silent case comes before the
    // skip, as {3, 5, 2, 9} shows.
    const Case cases[] = {
        {5, 5, 9, 0, R::WallStep::Nothing},      {6, 5, 9, 0, R::WallStep::Nothing},
        {3, 5, 3, 0, R::WallStep::TakeSilently}, {3, 5, 2, 9, R::WallStep::TakeSilently},
        {3, 5, 4, 5, R::WallStep::KeepSkipped},  {3, 5, 4, 4, R::WallStep::Ask},
        {0, 1, 1, 0, R::WallStep::Ask},
    };
    for (const Case& c : cases)
        EXPECT_EQ(R::wallStep(c.p, c.a, c.unconfirmed, c.skipped), c.step) << c.p << " " << c.a << " " << c.unconfirmed << " " << c.skipped;
}

TEST(CatalogueReconciliationTest, OpeningMarksAChangeOnlyForAnAcceptedUpdate)
{
    struct Case {
        int programVersion, unconfirmed;
        int answer; // -1 not asked, 0 update, 1 don't change
        bool changed;
        int projectVersionAfter;
        quint64 skippedAfter;
    };
    const Case cases[] = {
        {3, 2, -1, false, 3, 0}, // same version: nothing asked
        {5, 3, -1, false, 5, 0}, // the project's version needs no question
        {5, 4, 0, true, 5, 0},   // asked, updated
        {5, 4, 1, false, 3, 5},  // asked, declined: remembered
    };
    for (const Case& c : cases) {
        // Each row needs a fresh project because reconcile changes its catalogue and its
        // remembered skip.
        auto project = planning_test::makeProject();
        ASSERT_EQ(project->wallMaterials()->version(), 3u);
        int asked = 0;
        const bool changed = R::reconcile(*project, wallsOfVersion(c.programVersion, c.unconfirmed), nullptr, [&] {
            ++asked;
            return c.answer == 0;
        });
        EXPECT_EQ(asked, c.answer >= 0 ? 1 : 0) << c.programVersion;
        // A silent update from 3 to 5 still returns false; only an accepted question counts as a
        // change.
        EXPECT_EQ(changed, c.changed) << c.programVersion;
        EXPECT_EQ(int(project->wallMaterials()->version()), c.projectVersionAfter) << c.programVersion;
        EXPECT_EQ(project->skipUpdateWallsVersion(), c.skippedAfter) << c.programVersion;
        // Declined once, the same catalogue is not offered again.
        if (c.answer == 1) {
            // This callback would accept if it were called, so a repeated offer would show both in
            // the return value and in the count.
            EXPECT_FALSE(R::reconcile(*project, wallsOfVersion(c.programVersion, c.unconfirmed), nullptr, [&] {
                ++asked;
                return true;
            }));
            EXPECT_EQ(asked, 1);
        }
    }
}
