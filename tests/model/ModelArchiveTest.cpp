/*
 * Writes survey projects, zones, slabs and points to keyed archives in memory and reads them back,
 * to pin down what the format keeps and what the reader refuses. Valid data comes from
 * makeArchiveProject and mostly passes through roundTrip, which uses the same list of allowed
 * classes for any root type. Old, damaged or foreign data is made with ArchiveFixture, which
 * writes chosen keys under a chosen class name. Two further helpers look into the raw property
 * list, for keys and class names that the decoded objects wouldn't show. One test archives on a
 * second thread while the project is being edited.
 */
#include "TestSupport.h"
#include "ArchiveTestSupport.h"
#include "ModelTestSupport.h"

#include "BriskenKeyedArchiver.h"
#include "BriskenKeyedUnarchiver.h"
#include "WSPath.h"

#include <gtest/gtest.h>

#include <QBuffer>
#include <QPdfWriter>
#include <atomic>
#include <cmath>
#include <functional>
#include <limits>
#include <thread>

using namespace model_test;

namespace {

using brisken_test::ArchiveFixture;

// The points are added first and the path is closed last, so the initializer lists needn't repeat
// the first corner.
std::shared_ptr<WSPath> makePath(std::initializer_list<QPointF> points)
{
    auto path = std::make_shared<WSPath>();
    for (const QPointF& p : points)
        path->addPoint(WSPoint::pointWithXY(p.x(), p.y()));
    path->closePath();
    return path;
}


// T is the class the root must decode to, which is also checked when the root is an ArchiveFixture
// posing under that class name. A refused archive gives null, with the reason in error if one was
// passed.
template <class T>
std::shared_ptr<T> roundTrip(const BriskenCodingPtr& root, BriskenError* error = nullptr)
{
    const QByteArray bytes = BriskenKeyedArchiver::archivedDataWithRootObject(root);
    return BriskenKeyedUnarchiver::unarchiveRootObjectOfClass<T>(bytes, BriskenSurveyProjectData::archiveAllowList(),
                                                                 error);
}

// Paths come back as new objects, so they are compared by coordinates; comparing the pointers
// would always fail.
std::vector<QPointF> pointsOf(const std::shared_ptr<WSPath>& path)
{
    std::vector<QPointF> result;
    for (qsizetype i = 0; i < qsizetype(path->pointsCount()); ++i)
        result.push_back(path->pointAtIndex(i)->point());
    return result;
}

// sharedPath is the one cut-out that all three levels of the tower hold, kept here besides the
// project that owns the levels.
struct ProjectFixture {
    BriskenSurveyProjectDataPtr project;
    std::shared_ptr<WSPath> sharedPath;
};

// The free-zones building with two zones (bitmap and PDF maps) and a building of three aligned
// levels with slabs, cut-outs and crop paths.
ProjectFixture makeArchiveProject()
{
    ProjectFixture f;
    f.project = BriskenSurveyProjectData::create();
    auto& p = *f.project;
    p.setProjectName(QStringLiteral("Office survey"));
    p.setProjectDescription(QStringLiteral("Second floor, \u00e9t\u00e9"));
    p.setProjectPath(QStringLiteral("/tmp/office.brisku"));
    p.setTimeCreated(QDateTime::fromMSecsSinceEpoch(1500000000123));
    p.setAliasForBSSID(QStringLiteral("Printer"), QStringLiteral("aa:bb:cc:dd:ee:ff"));
    // A new project already has its free-zones building, and it comes first in the list.
    p.buildings().first()->setName(QStringLiteral("Free"));

    auto a = makeZone(QStringLiteral("A"), 40, 30, 2.0);
    a->setDescription(QStringLiteral("lobby"));
    a->setScanDiameterCm(300);
    a->setMapGuid(QStringLiteral("guid-a"));
    auto snapshot = BriskenSurveyZoneSnapshot::create();
    snapshot->setName(QStringLiteral("#1"));
    a->addSnapshot(snapshot);
    // EXPECT rather than ASSERT, because ASSERT returns without a value and so can't be used in a
    // function that returns one.
    EXPECT_TRUE(p.addZone(a));
    auto b = makeZone(QStringLiteral("B"), 0, 0, 1.5);
    // The zone is made without a bitmap size and gets its PDF here, so the two free zones cover
    // both kinds of map.
    b->setMapImage(BriskenMapImage::imageWithPdfData(brisken_test::makeTestPdf(QSizeF(200, 100))));
    EXPECT_TRUE(p.addZone(b));

    auto tower = addRealBuilding(f.project, QStringLiteral("Tower"));
    tower->setBuildingDescription(QStringLiteral("three floors"));
    f.sharedPath = makePath({{1, 1}, {2, 1}, {2, 2}});
    // Heights, align points, absorption and reflection depend on i, so levels that are swapped or
    // mixed up in the archive show. Level 2, for example, has height 4.75 and align point (1,
    // -0.5).
    for (int i = 0; i < 3; ++i) {
        auto level = makeZone(QStringLiteral("T%1").arg(i), 200, 100, 1.0);
        tower->addZone(level);
        level->setHeight(2.75 + i);
        level->setAlignPoint(QPointF(0.5 * i, -0.25 * i));
        level->setIsAligned(true);
        auto slab = level->floor();
        slab->setThickness(0.3);
        slab->setAbsorbtion(10 + i);
        slab->setReflection(0.1 * i);
        // The first cut-out is a new path for each level with equal corners, the second is one
        // object for all of them. The sharing test needs both.
        slab->setCutouts(BriskenFloorOverlap::PathList {makePath({{0, 0}, {1, 0}, {1, 1}}), f.sharedPath});
        level->setCropPaths(BriskenSurveyZone::PathList {makePath({{0, 0}, {3, 0}, {3, 3}})});
        level->setWalls(BriskenSurveyZone::WallList {BriskenWall::create()});
    }
    // The odd milliseconds would reveal a format that keeps whole seconds only, as the times are
    // compared exactly.
    tower->setTimeCreated(QDateTime::fromMSecsSinceEpoch(1600000000456));
    tower->setTimeModified(QDateTime::fromMSecsSinceEpoch(1700000000789));
    return f;
}

} // namespace

// Compares field by field against the source project, which is still alive, so links that should
// lead to the new objects can be told from links to the old ones.
TEST(ModelArchive, ProjectRoundTripKeepsBuildingsLevelsAndSlabs)
{
    const ProjectFixture f = makeArchiveProject();
    const auto& source = f.project;
    BriskenError error;
    auto back = roundTrip<BriskenSurveyProjectData>(source, &error);
    ASSERT_TRUE(back) << error.message.toStdString();

    EXPECT_EQ(back->projectName(), source->projectName());
    EXPECT_EQ(back->projectDescription(), source->projectDescription());
    EXPECT_EQ(back->projectPath(), source->projectPath());
    EXPECT_EQ(back->timeCreated(), source->timeCreated());
    EXPECT_EQ(back->timeModified(), source->timeModified());
    EXPECT_EQ(back->aliasForBSSID(QStringLiteral("aa:bb:cc:dd:ee:ff")), QStringLiteral("Printer"));
    EXPECT_EQ(back->projectVersion(), 6u);
    // The order is part of the check: the free zones first, then the tower's levels from the
    // lowest up.
    EXPECT_EQ(back->zonesNames(), QStringList({"A", "B", "T0", "T1", "T2"}));

    const auto buildings = back->buildings();
    ASSERT_EQ(buildings.size(), 2);
    EXPECT_TRUE(buildings[0]->isFreeZones());
    EXPECT_EQ(buildings[0]->name(), QStringLiteral("Free"));
    for (qsizetype i = 0; i < buildings.size(); ++i) {
        // Parents must be the decoded objects themselves. A child whose parent link isn't restored
        // would look right in its own fields and fail here.
        EXPECT_EQ(buildings[i]->parentProject(), back);
        EXPECT_EQ(buildings[i]->timeCreated(), source->buildings()[i]->timeCreated());
        EXPECT_EQ(buildings[i]->timeModified(), source->buildings()[i]->timeModified());
    }

    auto a = back->zoneWithName(QStringLiteral("A"));
    ASSERT_TRUE(a);
    EXPECT_EQ(a->parentBuilding(), buildings[0]);
    EXPECT_EQ(a->description(), QStringLiteral("lobby"));
    EXPECT_EQ(a->scale(), 2.0);
    EXPECT_EQ(a->scanDiameterCm(), 300);
    EXPECT_EQ(a->mapGuid(), QStringLiteral("guid-a"));
    ASSERT_TRUE(a->mapImage());
    EXPECT_FALSE(a->mapImage()->isPdf());
    EXPECT_EQ(a->mapImage()->size(), QSizeF(40, 30));
    // The exact colour has to survive, so a lossy image format in the archive would be caught
    // here.
    EXPECT_EQ(a->mapImage()->bitmap().pixelColor(3, 3), QColor(Qt::gray));
    ASSERT_EQ(a->snapshots().size(), 1);
    EXPECT_EQ(a->snapshots().first()->name(), QStringLiteral("#1"));
    EXPECT_EQ(a->snapshots().first()->parentZone(), a);

    auto b = back->zoneWithName(QStringLiteral("B"));
    ASSERT_TRUE(b && b->mapImage());
    EXPECT_TRUE(b->mapImage()->isPdf());
    // The PDF is kept byte for byte and not drawn anew, so its content can't degrade from one save
    // to the next.
    EXPECT_EQ(b->mapImage()->pdfData(), source->zoneWithName(QStringLiteral("B"))->mapImage()->pdfData());

    const auto tower = buildings[1];
    EXPECT_EQ(tower->name(), QStringLiteral("Tower"));
    EXPECT_EQ(tower->buildingDescription(), QStringLiteral("three floors"));
    const auto levels = *tower->zones();
    const auto sourceLevels = *source->buildings()[1]->zones();
    ASSERT_EQ(levels.size(), 3);
    for (qsizetype i = 0; i < 3; ++i) {
        SCOPED_TRACE(testing::Message() << "level " << i);
        const auto& level = levels[i];
        const auto& original = sourceLevels[i];
        EXPECT_EQ(level->name(), original->name());
        EXPECT_EQ(level->parentBuilding(), tower);
        // The level number has to match the place in the building's zone list, counted from 0.
        EXPECT_EQ(level->levelNumber(), i);
        EXPECT_TRUE(level->isAligned());
        EXPECT_EQ(level->alignPoint(), original->alignPoint());
        EXPECT_EQ(level->localionInBuildingPoint(), original->localionInBuildingPoint());
        EXPECT_EQ(level->height(), original->height());
        // The size is in metres: 200 x 100 map pixels at 1 pixel per cm are 200 x 100 cm, that is
        // 2 x 1 m.
        EXPECT_EQ(level->size(), QSizeF(2, 1));
        ASSERT_TRUE(level->floor());
        EXPECT_EQ(level->floor()->parentZone(), level);
        // An exact comparison is right here, as a double stored in full comes back with the same
        // bits. A value narrowed to float on the way would fail.
        EXPECT_EQ(level->floor()->thickness(), 0.3);
        EXPECT_EQ(level->floor()->absorbtion(), original->floor()->absorbtion());
        EXPECT_EQ(level->floor()->reflection(), original->floor()->reflection());
        EXPECT_EQ(level->floor()->name(), QStringLiteral("Overlap"));
        ASSERT_EQ(level->floor()->cutouts()->size(), 2);
        EXPECT_EQ(pointsOf(level->floor()->cutouts()->at(0)), pointsOf(original->floor()->cutouts()->at(0)));
        ASSERT_TRUE(level->cropPaths().has_value());
        // The delegate must be the decoded zone, so crop paths have to be attached to it after
        // reading and not just stored in its list.
        EXPECT_EQ(level->cropPaths()->first()->delegate(), level.get());
        EXPECT_EQ(pointsOf(level->cropPaths()->first()), pointsOf(original->cropPaths()->first()));
        EXPECT_EQ(level->walls()->size(), 1);
    }
    EXPECT_EQ(tower->buildingRect(), source->buildings()[1]->buildingRect());
}

// Identity matters for editing: if each level got its own copy of a shared path, a change to one
// would no longer reach the others after a reload.
TEST(ModelArchive, AnObjectSharedInTheModelStaysShared)
{
    const ProjectFixture f = makeArchiveProject();
    auto back = roundTrip<BriskenSurveyProjectData>(f.project);
    ASSERT_TRUE(back);
    const auto levels = *back->buildings()[1]->zones();
    const auto shared = levels[0]->floor()->cutouts()->at(1);
    for (const auto& level : levels)
        EXPECT_EQ(level->floor()->cutouts()->at(1), shared);
    // The first cut-outs have equal corners but were separate objects, and they must stay
    // separate. An archiver that merged objects by value would pass the check above and fail this
    // one.
    EXPECT_NE(levels[0]->floor()->cutouts()->at(0), levels[1]->floor()->cutouts()->at(0));
}

// Covers three kinds of bad input: cut data, a class outside the allowed list, and allowed classes
// whose keys hold values of the wrong kind or structure. Each has to end in a null or empty result
// and a filled error.
TEST(ModelArchive, DamagedOrForeignArchivesAreRefusedWithAnError)
{
    const ProjectFixture f = makeArchiveProject();
    const QByteArray bytes = BriskenKeyedArchiver::archivedDataWithRootObject(f.project);
    const auto allow = BriskenSurveyProjectData::archiveAllowList();

    // Cut anywhere: never a crash, always an error.
    for (qsizetype cut : {qsizetype(8), bytes.size() / 3, bytes.size() / 2, bytes.size() - 1}) {
        // 8 bytes leave just the header of a binary property list. One byte short damages the
        // trailer at its end, which a reader needs to find the objects.
        SCOPED_TRACE(cut);
        BriskenError error;
        EXPECT_FALSE(BriskenKeyedUnarchiver::unarchiveRootObjectOfClass<BriskenSurveyProjectData>(bytes.left(cut),
                                                                                                  allow, &error));
        EXPECT_FALSE(error.message.isEmpty());
    }

    // A class the model does not allow.
    auto intruder = std::make_shared<ArchiveFixture>(QStringLiteral("NSTask"), [](BriskenKeyedArchiver& c) {
        c.encodeString(QStringLiteral("launchPath"), QStringLiteral("/bin/sh"));
    });
    // The foreign object sits inside an allowed building, so the check has to reach nested objects
    // and not only the root.
    auto building = std::make_shared<ArchiveFixture>(QStringLiteral("BriskenSurveyBuilding"),
                                                     [intruder](BriskenKeyedArchiver& c) {
                                                         c.encodeArrayOfObjects(QStringLiteral("zones"),
                                                                                std::vector<BriskenCodingPtr> {intruder});
                                                     });
    BriskenError foreign;
    EXPECT_FALSE(roundTrip<BriskenSurveyBuilding>(building, &foreign));
    // The exact code shows that the class was the reason, and not some other failure while
    // decoding the building.
    EXPECT_EQ(foreign.code, BriskenKeyedUnarchiver::kErrorClassNotAllowed);

    // className is the name written to the archive and encode writes the keys below it, so a case
    // can pose as any model class with contents the real class would never write.
    struct WrongType {
        const char* what;
        QString className;
        std::function<void(BriskenKeyedArchiver&)> encode;
    };
    // The classes written in these cases are all allowed, so a refusal must come from the values
    // or from how the objects hang together.
    const std::vector<WrongType> cases = {
        {"zones is a text", QStringLiteral("BriskenSurveyBuilding"),
         [](BriskenKeyedArchiver& c) { c.encodeString(QStringLiteral("zones"), QStringLiteral("T0")); }},
        {"a zone's name is a number", QStringLiteral("BriskenSurveyZone"),
         [](BriskenKeyedArchiver& c) { c.encodeNumber(QStringLiteral("name"), 4.0); }},
        {"a slab in place of the snapshots", QStringLiteral("BriskenSurveyZone"),
         [](BriskenKeyedArchiver& c) { c.encodeObject(QStringLiteral("snapshots"), BriskenFloorOverlap::create()); }},
        {"a zone's scale is a text", QStringLiteral("BriskenSurveyZone"),
         [](BriskenKeyedArchiver& c) { c.encodeString(QStringLiteral("scale"), QStringLiteral("2")); }},
        {"the project name is a number", QStringLiteral("BriskenSurveyProjectData"),
         [](BriskenKeyedArchiver& c) {
             // The wrong value lies one step deeper, inside the projectData dictionary, so its
             // entries need a type check as well as the dictionary itself.
             BriskenArchiveValue::Dictionary data;
             data.emplace_back(BriskenArchiveValue(QStringLiteral("BriskenProjectDataName")),
                               BriskenArchiveValue::integer(7));
             c.encodeDictionary(QStringLiteral("projectData"), data);
         }},
        {"one zone on two levels", QStringLiteral("BriskenSurveyProjectData"),
         [](BriskenKeyedArchiver& c) {
             // Both list entries are the same object. A zone has one parent and one level number,
             // so it can't stand on levels 0 and 1 at once, though each entry alone is valid.
             auto zone = makeZone(QStringLiteral("Twice"));
             auto building = std::make_shared<ArchiveFixture>(QStringLiteral("BriskenSurveyBuilding"),
                                                              [zone](BriskenKeyedArchiver& b) {
                                                                  b.encodeArrayOfObjects(QStringLiteral("zones"),
                                                                                         std::vector<BriskenCodingPtr> {zone, zone});
                                                              });
             c.encodeArrayOfObjects(QStringLiteral("buildings"), std::vector<BriskenCodingPtr> {building});
         }},
        {"one building listed twice", QStringLiteral("BriskenSurveyProjectData"),
         [](BriskenKeyedArchiver& c) {
             // Again a question of identity: two equal buildings could stand side by side, the
             // same one twice can't.
             auto building = BriskenSurveyBuilding::create();
             c.encodeArrayOfObjects(QStringLiteral("buildings"), std::vector<BriskenCodingPtr> {building, building});
         }},
        {"a zone's map is no image", QStringLiteral("BriskenSurveyZone"),
         [](BriskenKeyedArchiver& c) { c.encodeData(QStringLiteral("compressedImage"), QByteArray("not a tiff")); }},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        BriskenError error;
        const auto root = std::make_shared<ArchiveFixture>(c.className, c.encode);
        const QByteArray data = BriskenKeyedArchiver::archivedDataWithRootObject(root);
        // The call without an expected root class is used on purpose. With one, a mismatch of the
        // root could hide whether the contents were refused.
        EXPECT_FALSE(BriskenKeyedUnarchiver::unarchiveRootObject(data, allow, &error).has_value());
        EXPECT_EQ(error.domain, kBriskenErrorDomain);
        EXPECT_FALSE(error.message.isEmpty());
    }
}

TEST(ModelArchive, AZoneScaleThatIsNotAPositiveNumberIsRefused)
{
    // 0 is not among them: it is the scale of a zone not yet calibrated (see below).
    for (double scale : {-2.0, std::nan(""), std::numeric_limits<double>::infinity()}) {
        // NaN fails every comparison and infinity passes a plain test for being positive, so each
        // needs its own attention next to the negative number.
        SCOPED_TRACE(scale);
        auto zone = std::make_shared<ArchiveFixture>(QStringLiteral("BriskenSurveyZone"),
                                                     [scale](BriskenKeyedArchiver& c) {
                                                         c.encodeString(QStringLiteral("name"), QStringLiteral("Z"));
                                                         c.encodeDouble(QStringLiteral("scale"), scale);
                                                     });
        BriskenError error;
        EXPECT_FALSE(roundTrip<BriskenSurveyZone>(zone, &error));
        // The message has to name the key, so that the refusal is known to come from the scale.
        EXPECT_TRUE(error.message.contains(QStringLiteral("scale")));
    }
}

// Each part leaves out or replaces keys that the current form writes, and decoding must fill the
// gaps without an error.
TEST(ModelArchive, OlderZoneFormsDecode)
{
    auto single = makePath({{0, 0}, {4, 0}, {4, 4}});
    auto zone = std::make_shared<ArchiveFixture>(QStringLiteral("BriskenSurveyZone"), [single](BriskenKeyedArchiver& c) {
        c.encodeString(QStringLiteral("name"), QStringLiteral("Old"));
        c.encodeArrayOfObjects(QStringLiteral("snapshots"), std::vector<BriskenCodingPtr> {});
        c.encodeDouble(QStringLiteral("scale"), 1.25);
        // The old key holds a single path instead of a list. It has to come back as a crop list
        // with one entry.
        c.encodeObject(QStringLiteral("cropPath"), single);
    });
    BriskenError error;
    auto back = roundTrip<BriskenSurveyZone>(zone, &error);
    ASSERT_TRUE(back) << error.message.toStdString();
    EXPECT_EQ(back->name(), QStringLiteral("Old"));
    EXPECT_EQ(back->scale(), 1.25);
    EXPECT_EQ(back->height(), 0.0);
    // Decoding a zone on its own adds no slab. One is supplied only when the zone joins a
    // building, as the test of projects from before buildings shows.
    EXPECT_EQ(back->floor(), nullptr);
    ASSERT_TRUE(back->cropPaths().has_value());
    ASSERT_EQ(back->cropPaths()->size(), 1);
    EXPECT_EQ(back->cropPaths()->first()->delegate(), back.get());
    EXPECT_EQ(pointsOf(back->cropPaths()->first()), pointsOf(single));
    EXPECT_FALSE(back->mapImage());

    // A PDF map kept under the image key opens as a PDF map, not as a damaged archive.
    const QByteArray pdf = brisken_test::makeTestPdf(QSizeF(200, 100));
    auto pdfUnderImageKey = std::make_shared<ArchiveFixture>(QStringLiteral("BriskenSurveyZone"), [pdf](BriskenKeyedArchiver& c) {
        // This is the key for bitmap maps, so the reader has to recognise a PDF by its data and
        // not by the key it lies under.
        c.encodeData(QStringLiteral("compressedImage"), pdf);
        c.encodeString(QStringLiteral("name"), QStringLiteral("Plan"));
        c.encodeDouble(QStringLiteral("scale"), 1.0);
    });
    auto pdfBack = roundTrip<BriskenSurveyZone>(pdfUnderImageKey, &error);
    ASSERT_TRUE(pdfBack) << error.message.toStdString();
    ASSERT_TRUE(pdfBack->mapImage());
    EXPECT_TRUE(pdfBack->mapImage()->isPdf());
    EXPECT_EQ(pdfBack->mapImage()->pdfData(), pdf);
    EXPECT_EQ(pdfBack->name(), QStringLiteral("Plan"));

    // A crop value that is neither a path nor a list of paths leaves no crop list.
    auto odd = std::make_shared<ArchiveFixture>(QStringLiteral("BriskenSurveyZone"), [](BriskenKeyedArchiver& c) {
        // No scale is written here either, and the zone still decodes: a missing scale is
        // accepted, while a stored negative or non-finite one isn't.
        c.encodeString(QStringLiteral("name"), QStringLiteral("Odd"));
        c.encodeString(QStringLiteral("cropPath"), QStringLiteral("none"));
    });
    auto oddBack = roundTrip<BriskenSurveyZone>(odd, &error);
    ASSERT_TRUE(oddBack);
    EXPECT_FALSE(oddBack->cropPaths().has_value());

    // A slab of an archive without name and cut-outs.
    auto bareSlab = std::make_shared<ArchiveFixture>(QStringLiteral("BriskenFloorOverlap"), [](BriskenKeyedArchiver& c) {
        c.encodeDouble(QStringLiteral("thickness"), 0.25);
    });
    auto slab = roundTrip<BriskenFloorOverlap>(bareSlab, &error);
    ASSERT_TRUE(slab);
    EXPECT_EQ(slab->thickness(), 0.25);
    EXPECT_EQ(slab->absorbtion(), 0.0);
    // isNull and not isEmpty: a name missing from the archive stays distinct from an empty name.
    EXPECT_TRUE(slab->name().isNull());
    EXPECT_FALSE(slab->cutouts().has_value());
    // Copying turns missing cut-outs into an empty list, so code that works on a copy must not
    // take an empty list to mean that the archive had one.
    const auto slabCopy = slab->copy();
    ASSERT_TRUE(slabCopy->cutouts().has_value());
    EXPECT_TRUE(slabCopy->cutouts()->isEmpty());
}

TEST(ModelArchive, ProjectsFromBeforeBuildingsGetTheirZonesAsFreeZones)
{
    auto first = makeZone(QStringLiteral("First"), 10, 10, 1.0);
    auto second = makeZone(QStringLiteral("Second"), 10, 10, 1.0);
    // Takes the slab away, so that the zone reaches the archive without one and the last check of
    // this test has something to prove.
    second->setFloor(nullptr);
    auto old = std::make_shared<ArchiveFixture>(QStringLiteral("BriskenSurveyProjectData"),
                                                [first, second](BriskenKeyedArchiver& c) {
                                                    // The old form maps names to zones in one
                                                    // dictionary, with no building around them.
                                                    BriskenArchiveValue::Dictionary zones;
                                                    zones.emplace_back(BriskenArchiveValue(QStringLiteral("First")),
                                                                       BriskenArchiveValue(first));
                                                    zones.emplace_back(BriskenArchiveValue(QStringLiteral("Second")),
                                                                       BriskenArchiveValue(second));
                                                    c.encodeDictionary(QStringLiteral("zonesDict"), zones);
                                                    c.encodeInt64(QStringLiteral("projectVersion"), 3);
                                                });
    BriskenError error;
    auto back = roundTrip<BriskenSurveyProjectData>(old, &error);
    ASSERT_TRUE(back) << error.message.toStdString();
    ASSERT_EQ(back->buildings().size(), 1);
    EXPECT_TRUE(back->buildings().first()->isFreeZones());
    QStringList names = back->zonesNames();
    // Sorted because the zones come from a dictionary, whose order shouldn't matter to the test.
    names.sort();
    EXPECT_EQ(names, QStringList({"First", "Second"}));
    // The version is kept as read and not raised to the 6 that a new project has, so callers can
    // still tell how old the data is.
    EXPECT_EQ(back->projectVersion(), 3u);
    // A free zone that came without a slab gets one as it joins.
    EXPECT_TRUE(back->zoneWithName(QStringLiteral("Second"))->floor());
}

// The two threads share the project without any lock in the test, so the model itself has to keep
// its lists and texts consistent while the archiver walks through them. An archive that can't be
// read back counts as a failure.
TEST(ModelArchive, AutosaveOnAnotherThreadWhileTheMainThreadEdits)
{
    const ProjectFixture f = makeArchiveProject();
    const auto project = f.project;
    const auto allow = BriskenSurveyProjectData::archiveAllowList();
    std::atomic<bool> done {false};
    std::atomic<int> archives {0};
    std::atomic<int> failures {0};
    std::thread autosave([&] {
        // Goes on until the edits are done and at least 3 archives exist. Without the second
        // condition a fast main thread could finish before the first archive and the test would
        // prove nothing.
        while (!done.load() || archives.load() < 3) {
            const QByteArray bytes = BriskenKeyedArchiver::archivedDataWithRootObject(project);
            BriskenError error;
            if (!BriskenKeyedUnarchiver::unarchiveRootObjectOfClass<BriskenSurveyProjectData>(bytes, allow, &error))
                ++failures;
            ++archives;
        }
    });
    // From here to the join there must be no ASSERT: it would leave the function while the thread
    // is still joinable, and destroying such a thread ends the program.
    auto level = project->zoneWithName(QStringLiteral("T1"));
    auto freeZone = project->zoneWithName(QStringLiteral("A"));
    for (int i = 0; i < 300; ++i) {
        level->setDescription(QStringLiteral("edit %1").arg(i));
        level->floor()->setName(QStringLiteral("slab %1").arg(i));
        project->setProjectName(QStringLiteral("name %1").arg(i));
        // i % 100 gives 100 different address texts, so the first 100 rounds add names and the
        // later ones replace them.
        project->setAliasForBSSID(QStringLiteral("alias %1").arg(i), QStringLiteral("aa:bb:cc:dd:ee:%1").arg(i % 100));
        auto snapshot = BriskenSurveyZoneSnapshot::create();
        snapshot->setName(QStringLiteral("S%1").arg(i));
        freeZone->addSnapshot(snapshot);
        // The list shrinks as well as grows: at i = 10 the snapshot S5 goes, at i = 20 it is S15.
        // At i = 0 the name is S-5, which no snapshot has, so that removal finds nothing.
        if (i % 10 == 0)
            freeZone->removeSnaphotWithName(QStringLiteral("S%1").arg(i - 5));
    }
    done = true;
    // The thread uses the local counters by reference, so it has to end before they are read for
    // the last time and go out of scope.
    autosave.join();
    EXPECT_EQ(failures.load(), 0);
    EXPECT_GE(archives.load(), 3);
}

TEST(ModelArchiveLead, AnUncalibratedZoneRoundTripsWithoutAScale)
{
    auto zone = BriskenSurveyZone::create();
    zone->setName(QStringLiteral("Fresh"));
    // Makes sure the precondition holds: a new zone starts at scale 0, which stands for not
    // calibrated and must not be refused on reading.
    ASSERT_EQ(zone->scale(), 0.0);
    BriskenError error;
    auto back = roundTrip<BriskenSurveyZone>(zone, &error);
    ASSERT_TRUE(back) << error.message.toStdString();
    EXPECT_EQ(back->name(), QStringLiteral("Fresh"));
    EXPECT_EQ(back->scale(), 0.0);
}

namespace {

// The archive's object dictionaries as plain values: "$objects" of the property list.
QVariantList archivedObjects(const QByteArray& bytes)
{
    const auto plist = BriskenKeyedUnarchiver::variantFromBinaryPropertyList(bytes, nullptr);
    // Data that isn't a property list gives an empty list, so a caller finds no object in it and
    // its own check fails, with no crash here.
    return plist ? plist->toMap().value(QStringLiteral("$objects")).toList() : QVariantList();
}

// The first object dictionary whose class is `className`, and that class's "$classes".
QVariantMap archivedObjectOfClass(const QVariantList& objects, const QString& className, QStringList* chain = nullptr)
{
    for (const QVariant& entry : objects) {
        const QVariantMap object = entry.toMap();
        // An object names its class by an index into the same list, held in a small map under
        // CF$UID. An entry that is no dictionary, such as a text, becomes an empty map and yields
        // 0.
        const qulonglong classUid = object.value(QStringLiteral("$class")).toMap().value(QStringLiteral("CF$UID")).toULongLong();
        if (classUid == 0 || classUid >= qulonglong(objects.size()))
            continue;
        // The index was checked against the list size just above, so this access stays in range
        // even for odd data.
        const QVariantMap classEntry = objects[qsizetype(classUid)].toMap();
        if (classEntry.value(QStringLiteral("$classname")).toString() != className)
            continue;
        if (chain)
            *chain = classEntry.value(QStringLiteral("$classes")).toStringList();
        return object;
    }
    // An empty map contains no key, so a class that isn't in the archive makes the callers'
    // contains checks fail.
    return {};
}

} // namespace

TEST(ModelArchive, UncalibratedZonesAndNewProjectsWriteEveryKeyAndReadBack)
{
    // A new project with one zone not yet calibrated: "scale" 0 and "projectData" are written.
    auto project = BriskenSurveyProjectData::create();
    auto zone = BriskenSurveyZone::create();
    zone->setName(QStringLiteral("Office"));
    project->addZone(zone);
    // A project without any data yet writes the key too.
    EXPECT_TRUE(archivedObjectOfClass(archivedObjects(BriskenKeyedArchiver::archivedDataWithRootObject(
                                          BriskenSurveyProjectData::create())),
                                      QStringLiteral("BriskenSurveyProjectData"))
                    .contains(QStringLiteral("projectData")));
    const QByteArray bytes = BriskenKeyedArchiver::archivedDataWithRootObject(project);
    const QVariantList objects = archivedObjects(bytes);
    const QVariantMap zoneEntry = archivedObjectOfClass(objects, QStringLiteral("BriskenSurveyZone"));
    // The key is checked first because a missing value also reads as 0.0, and the comparison below
    // would then pass without a stored scale.
    ASSERT_TRUE(zoneEntry.contains(QStringLiteral("scale")));
    EXPECT_EQ(zoneEntry.value(QStringLiteral("scale")).toDouble(), 0.0);
    EXPECT_TRUE(archivedObjectOfClass(objects, QStringLiteral("BriskenSurveyProjectData"))
                    .contains(QStringLiteral("projectData")));

    BriskenError error;
    // Reads the same bytes that were examined above instead of archiving the project a second
    // time.
    auto back = BriskenKeyedUnarchiver::unarchiveRootObjectOfClass<BriskenSurveyProjectData>(
        bytes, BriskenSurveyProjectData::archiveAllowList(), &error);
    ASSERT_TRUE(back) << error.message.toStdString();
    ASSERT_TRUE(back->zoneWithName(QStringLiteral("Office")));
    EXPECT_EQ(back->zoneWithName(QStringLiteral("Office"))->scale(), 0.0);
}

TEST(ModelArchive, TextsHoldingANulComeBackWhole)
{
    const QString withNul = QStringLiteral("nul") + QChar(0) + QStringLiteral("inside");
    // 3 + 1 + 6 characters: confirms that the NUL really is in the text. Had it been cut off while
    // building, the test would compare two short texts and pass.
    ASSERT_EQ(withNul.size(), 10);
    auto zone = BriskenSurveyZone::create();
    zone->setName(QStringLiteral("Plain"));
    zone->setDescription(withNul);
    zone->setScale(2.0);
    BriskenError error;
    auto back = roundTrip<BriskenSurveyZone>(zone, &error);
    ASSERT_TRUE(back) << error.message.toStdString();
    EXPECT_EQ(back->description(), withNul);
    // A second text in the same object shows that the NUL doesn't disturb the strings stored
    // around it.
    EXPECT_EQ(back->name(), QStringLiteral("Plain"));
}

TEST(ModelArchive, AScanPointNamesItsBaseClassInTheArchive)
{
    auto point = WSPointWithValue::pointWithXYValue(1, 2, nullptr);
    QStringList chain;
    // Only the class chain is of interest, so the returned dictionary is dropped. If the class
    // isn't found, chain stays empty and the comparison fails.
    archivedObjectOfClass(archivedObjects(BriskenKeyedArchiver::archivedDataWithRootObject(point)),
                          QStringLiteral("WSPointWithValue"), &chain);
    // The order counts: the object's own class first, then its bases up to the root class.
    EXPECT_EQ(chain, (QStringList{QStringLiteral("WSPointWithValue"), QStringLiteral("WSPoint"), QStringLiteral("NSObject")}));
}
