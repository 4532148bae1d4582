/*
 * Tests how a report is ordered and numbered and how its image folders and files are named. The
 * structure tests build a document structure from a fixture's snapshots and compare section
 * numbers and page paths. The path tests first check the stateless cleaning of names and paths,
 * then one path builder that remembers the names it has given out. That memory makes the order of
 * calls in the last test part of what is expected.
 */
#include "ReportTestSupport.h"

#include "ORAdvancedExportDocumentStructure.h"
#include "ORAdvancedExportPathBuilder.h"

#include <gtest/gtest.h>

using namespace report_test;

namespace {

// The exported zones come from the snapshots, while the project's full list of zone names is
// passed beside them. The buildings are derived from the exported zones, so a zone without a
// snapshot brings in nothing.
ORAdvancedExportDocumentStructure structureFor(const Fixture& f)
{
    const auto zones = ORAdvancedExportDocumentStructure::exportedZonesForSnapshots(f.snapshots);
    return ORAdvancedExportDocumentStructure(QStringLiteral("Harbour Office"), f.project->zonesNames(), zones,
                                             ORAdvancedExportDocumentStructure::buildingsForZones(zones), f.snapshots);
}

// Keeps the order of the zones, so comparing the result checks their order as well as their names.
QStringList names(const QList<BriskenSurveyZonePtr>& zones)
{
    QStringList result;
    for (const auto& z : zones)
        result.append(z->name());
    return result;
}

}

TEST(ReportStructure, NumberingExampleOrdersAndNumbersBuildingsLevelsAndZones)
{
    const Fixture f = makeFixture();
    ASSERT_EQ(f.project->zonesNames(), (QStringList{"Lobby", "F1", "F2", "F3", "G1"}));
    const auto s = structureFor(f);
    // The building that holds the free zones is counted here but is missing from the ordered
    // buildings below, so the sizes are 3 and 2.
    ASSERT_EQ(s.buildings().size(), 3);
    EXPECT_EQ(s.buildings().at(0), f.freeZones);
    ASSERT_EQ(s.orderedBuildings().size(), 2);
    EXPECT_EQ(s.orderedBuildings().at(0), f.a);
    EXPECT_EQ(s.orderedBuildings().at(1), f.b);
    // F2 has no snapshot and drops out. Lobby comes last although it is first in the project, as
    // free zones follow the buildings.
    EXPECT_EQ(names(s.orderedExportedZones()), (QStringList{"F1", "F3", "G1", "Lobby"}));
    EXPECT_EQ(s.numberStringForZone(f.f1), QStringLiteral("1.1"));
    // F3 keeps the number of its place in building A: F2 is not exported, but it still takes 1.2.
    EXPECT_EQ(s.numberStringForZone(f.f3), QStringLiteral("1.3"));
    EXPECT_EQ(s.numberStringForZone(f.g1), QStringLiteral("2.1"));
    // A free zone has no building part in its number.
    EXPECT_EQ(s.numberStringForZone(f.lobby), QStringLiteral("1"));
    EXPECT_EQ(s.numberStringForBuilding(f.b), QStringLiteral("2"));
    EXPECT_EQ(s.numberStringForBuilding(f.freeZones), QString());
    // The fixture's snapshots are in the order Lobby, F1, F3, G1, so index 2 is F3.
    const auto snapshotF3 = f.snapshots.at(2);
    // Read from the left: building 1, level 3, snapshot 1. The number of a visualization, here 2,
    // is passed in by the caller and added as a fourth part.
    EXPECT_EQ(s.numberStringForSnapshot(snapshotF3), QStringLiteral("1.3.1"));
    EXPECT_EQ(s.numberStringForVisualizationInSnapshot(snapshotF3, 2), QStringLiteral("1.3.1.2"));
    EXPECT_EQ(s.pagePathItemsForSnapshot(snapshotF3), (QStringList{"Harbour Office", "A", "F3", "S"}));
    EXPECT_EQ(s.pagePathItemsForVisualizationInSnapshot(snapshotF3, QStringLiteral("Signal level")),
              (QStringList{"Harbour Office", "A", "F3", "S", "Signal level"}));
    // A free zone stands directly under the project in its path, whereas its building, asked for
    // by itself, is shown as "Other Areas".
    EXPECT_EQ(s.pagePathItemsForZone(f.lobby), (QStringList{"Harbour Office", "Lobby"}));
    EXPECT_EQ(s.pagePathItemsForBuilding(f.freeZones), (QStringList{"Harbour Office", "Other Areas"}));
    EXPECT_TRUE(s.shouldPresentZoneAsLevel(f.f3));
    EXPECT_FALSE(s.shouldPresentZoneAsLevel(f.lobby));
}

TEST(ReportStructure, FreeZonesOnlyAreNumberedFlatWithoutBuildingItems)
{
    const Fixture f = makeFixture(false);
    const auto s = structureFor(f);
    EXPECT_TRUE(s.orderedBuildings().isEmpty());
    const auto zones = s.orderedExportedZones();
    // An assertion and not an expectation, since the lines below index into this list.
    ASSERT_EQ(names(zones), (QStringList{"Lobby", "Yard"}));
    EXPECT_EQ(s.numberStringForZone(zones.at(0)), QStringLiteral("1"));
    EXPECT_EQ(s.numberStringForZone(zones.at(1)), QStringLiteral("2"));
    EXPECT_EQ(s.pagePathItemsForSnapshot(f.snapshots.at(1)), (QStringList{"Harbour Office", "Yard", "Evening"}));
}

TEST(ReportPaths, SafeComponentsAndFileNames)
{
    struct Case {
        QString input;
        QString expected;
    };
    // Leading dots are dropped, so ".." leaves nothing, and an empty result becomes one space,
    // which keeps the component from being empty. Each unsuitable character turns into a space of
    // its own: "\r\n" gives two. A percent sign stays.
    const Case cases[] = {
        {"...hidden", "hidden"},
        {"", " "},
        {"..", " "},
        {"a/b\\c?d*e|f\"g<h>i:j", "a b c d e f g h i j"},
        {"two\r\nlines", "two  lines"},
        {"100%", "100%"},
    };
    for (const Case& c : cases)
        EXPECT_EQ(ORAdvancedExportPathBuilder::safePathComponentFromString(c.input), c.expected) << c.input.toStdString();
    // The leading dots go, then the slash and the colon become spaces. The PDF name also replaces
    // the percent sign, which a plain path component keeps, so "50% done" ends up with two spaces.
    EXPECT_EQ(ORAdvancedExportPathBuilder::pdfFileNameForProjectName(QStringLiteral("../Q3: 50% done")),
              QStringLiteral(" Q3  50  done.pdf"));
    EXPECT_EQ(ORAdvancedExportPathBuilder::pdfFileNameForProjectName(QStringLiteral("..")), QStringLiteral(" .pdf"));
    EXPECT_EQ(ORAdvancedExportPathBuilder::pngFileNameForVisualizationName(
                  QStringLiteral("Signal level - ") + ORAdvancedExportPathBuilder::safePathComponentFromString(QStringLiteral("00:A0:B0:00:00:10"))),
              QStringLiteral("Signal level - 00 A0 B0 00 00 10.png"));
    EXPECT_EQ(ORAdvancedExportPathBuilder::pngFileNameForVisualizationName(QStringLiteral("Signal level 6 GHz")),
              QStringLiteral("Signal level 6 GHz.png"));
}

TEST(ReportPaths, RelativePathStripsTheLeadingFolderOnce)
{
    const QString folder = QStringLiteral("/tmp/r");
    // The folder text occurs again below the folder; only the leading one goes.
    EXPECT_EQ(ORAdvancedExportPathBuilder::relativePathForPath(QStringLiteral("/tmp/r/images/tmp/r/S"), folder),
              QStringLiteral("/images/tmp/r/S"));
    // A slash at the end of the folder makes no difference; the result still starts with one.
    EXPECT_EQ(ORAdvancedExportPathBuilder::relativePathForPath(QStringLiteral("/tmp/r/images/Z"), QStringLiteral("/tmp/r/")),
              QStringLiteral("/images/Z"));
    // "/tmp/rx" begins with the text "/tmp/r" but is a different folder, so the path comes back
    // unchanged.
    EXPECT_EQ(ORAdvancedExportPathBuilder::relativePathForPath(QStringLiteral("/tmp/rx/images"), folder),
              QStringLiteral("/tmp/rx/images"));
    EXPECT_EQ(ORAdvancedExportPathBuilder::relativePathForPath(QStringLiteral("/other/images"), folder),
              QStringLiteral("/other/images"));
}

TEST(ReportPaths, FoldersOfEqualNamesAreNumberedWithinOneExport)
{
    Fixture f = makeFixture();
    // F1 of building B is a second "F1"; "Lobby" and "lobby" differ only in case; "S:" and "S?"
    // are equal once made safe.
    auto otherF1 = makeZone(QStringLiteral("F1"));
    f.b->addZone(otherF1);
    auto s1 = addSnapshot(otherF1, QStringLiteral("S"), {});
    auto lowerLobby = makeZone(QStringLiteral("lobby"));
    f.freeZones->addZone(lowerLobby);
    auto s2 = addSnapshot(lowerLobby, QStringLiteral("S:"), {});
    auto s3 = addSnapshot(lowerLobby, QStringLiteral("S?"), {});

    // One builder serves all the calls below, and the first snapshot to ask for a name gets it
    // without a number. Changing the order of these calls would change the expected folders.
    ORAdvancedExportPathBuilder paths;
    EXPECT_EQ(paths.relativeSnapshotPathForSnapshot(f.snapshots.at(1)), QStringLiteral("images/F1/S"));
    // The zone is told apart by identity and not by name: building B's "F1" becomes "F1 2", and
    // the snapshot "S" needs no number inside that new folder.
    EXPECT_EQ(paths.relativeSnapshotPathForSnapshot(s1), QStringLiteral("images/F1 2/S"));
    EXPECT_EQ(paths.relativeSnapshotPathForSnapshot(f.snapshots.at(0)), QStringLiteral("images/Lobby/Morning"));
    EXPECT_EQ(paths.relativeSnapshotPathForSnapshot(s2), QStringLiteral("images/lobby 2/S "));
    // Both names clean up to "S ". The second gets " 2" appended, so one of its two spaces comes
    // from the question mark and the other from the number.
    EXPECT_EQ(paths.relativeSnapshotPathForSnapshot(s3), QStringLiteral("images/lobby 2/S  2"));
    // Asked again, the same snapshot keeps its folder.
    EXPECT_EQ(paths.relativeSnapshotPathForSnapshot(s1), QStringLiteral("images/F1 2/S"));
    EXPECT_EQ(paths.relativeVisualizationPathForSnapshot(s1, QStringLiteral("Signal level")),
              QStringLiteral("images/F1 2/S/Signal level"));
    EXPECT_EQ(paths.visualizationImagePathForFileName(QStringLiteral("a.png"), QStringLiteral("/r/x")), QStringLiteral("/r/x/a.png"));
    // File names are numbered too, without regard to case, and the number goes before the
    // extension.
    EXPECT_EQ(paths.visualizationImagePathForFileName(QStringLiteral("A.png"), QStringLiteral("/r/x")), QStringLiteral("/r/x/A 2.png"));
}
