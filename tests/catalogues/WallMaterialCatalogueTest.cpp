/*
 * Exercises the wall material catalogue: bytes are parsed into materials, which are then found by
 * id or by wall type. The parser is lenient with single fields but refuses data without one
 * readable material. Writing and archiving return the source bytes unchanged, whether they were
 * plain or scrambled. The same catalogue also serves zones through a separate interface, whose
 * lifetime is tied to the catalogue. The last test checks the shipped materials against the limits
 * and the order of absorption that planning relies on.
 */
#include "../model/PlanningTestSupport.h"

#include "BriskenFormatting.h"
#include "BriskenKeyedArchiver.h"
#include "BriskenKeyedUnarchiver.h"
#include "TestSupport.h"

#include <QDir>
#include <QFile>
#include <QSet>

#include <gtest/gtest.h>

using namespace planning_test;

namespace {

using brisken_test::readAll;

// Keeps the order of the list, so comparing ids also checks the order in which materials are
// returned.
QList<quint64> idsOf(const QList<ORWallMaterialPtr>& materials)
{
    QList<quint64> ids;
    for (const auto& material : materials)
        ids.append(material->materialId());
    return ids;
}

TEST(WallMaterialCatalogue, ReadsNamesTypesAndVersions)
{
    const auto catalogue = wallMaterials();
    ASSERT_TRUE(catalogue);
    EXPECT_EQ(catalogue->version(), 3u);
    EXPECT_EQ(catalogue->versionWithoutConfirmation(), 2u);

    const auto brick = catalogue->materialForId(3);
    ASSERT_TRUE(brick);
    // A material may have no names by language at all, as here, and then its name follows from its
    // key. Glass below has such names as well as a key.
    EXPECT_FALSE(brick->names());
    EXPECT_EQ(brick->nameKey(), QStringLiteral("Brick"));
    EXPECT_EQ(brick->name(), QStringLiteral("Brick"));
    EXPECT_DOUBLE_EQ(brick->absorption(), 4.0);
    EXPECT_DOUBLE_EQ(brick->reflection(), 0.3);

    const auto glass = catalogue->materialForId(5);
    ASSERT_TRUE(glass->names());
    EXPECT_EQ(glass->nameKey(), QStringLiteral("Glass"));
    // Only the English entry names the material; the other languages are never shown.
    EXPECT_EQ(glass->name(), QStringLiteral("Glass"));
    EXPECT_EQ(catalogue->materialForId(40)->name(), QStringLiteral("Brick"));
    EXPECT_EQ(ORWallMaterial::localizationKeyForId(6), QStringLiteral("DrywallOrGypsumBoard"));
    // An id without a built-in key gives a null string, so callers have to expect that.
    EXPECT_TRUE(ORWallMaterial::localizationKeyForId(23).isNull());

    EXPECT_EQ(idsOf(catalogue->materialsForType(2)), QList<quint64> {5});
    // A material belongs to several types at once: glass, id 5, is listed under type 1 as well as
    // type 2.
    EXPECT_EQ(idsOf(catalogue->materialsForType(1)), (QList<quint64> {3, 5, 12, 40}));
    EXPECT_EQ(idsOf(catalogue->materialsForType(4)), QList<quint64> {40});
    EXPECT_FALSE(catalogue->materialForId(99));
}

TEST(WallMaterialCatalogue, OddMaterialsAndRefusals)
{
    // Five entries give four materials. Only the string is skipped; the two with id 7 both stay in
    // the list, and the look-up by id answers the first of them.
    const QJsonArray materials {
        QJsonObject {{"Id", 7}, {"Name", "First"}, {"Absorption", 1}, {"Type", QJsonArray {1}}},
        QJsonObject {{"Id", 7}, {"Name", "Second"}, {"Absorption", 2}, {"Type", QJsonArray {1}}},
        QJsonObject {{"Id", "8"}, {"Absorption", "high"}, {"Reflection", QJsonArray {}}, {"Type", "wall"}},
        QJsonObject {{"Id", 9}, {"Name", QJsonObject {{"de", "Nur deutsch"}}}},
        "not an object",
    };
    const auto catalogue =
        ORWallMaterials::initWithData(QJsonDocument(QJsonObject {{"Material", materials}}).toJson());
    ASSERT_TRUE(catalogue);
    // Without "JsonVersion" the version reads as 0 and the catalogue is still accepted, unlike a
    // router catalogue, which is refused.
    EXPECT_EQ(catalogue->version(), 0u);
    EXPECT_EQ(catalogue->materials().size(), 4);
    EXPECT_EQ(catalogue->materialForId(7)->nameKey(), QStringLiteral("First"));
    const auto odd = catalogue->materials().at(2);
    // A text id does not drop the material: it stays with id 0, zero values, no types and a null
    // name.
    EXPECT_EQ(odd->materialId(), 0u);
    EXPECT_EQ(odd->absorption(), 0.0);
    EXPECT_EQ(odd->reflection(), 0.0);
    EXPECT_TRUE(odd->types().isEmpty());
    EXPECT_TRUE(odd->name().isNull());
    // The only name given is German, and since no other language is used as a substitute, the name
    // is null.
    EXPECT_TRUE(catalogue->materialForId(9)->name().isNull());

    const auto json = [](const QJsonObject& root) { return QJsonDocument(root).toJson(); };
    // An accepted catalogue needs a "Material" array with at least one object in it. An empty
    // array, an object in its place, or an array of other values is refused.
    EXPECT_FALSE(ORWallMaterials::initWithData(QByteArray()));
    EXPECT_FALSE(ORWallMaterials::initWithData("{ broken"));
    EXPECT_FALSE(ORWallMaterials::initWithData(json(QJsonObject {{"JsonVersion", 4}})));
    EXPECT_FALSE(ORWallMaterials::initWithData(json(QJsonObject {{"Material", QJsonArray {}}})));
    EXPECT_FALSE(ORWallMaterials::initWithData(json(QJsonObject {{"Material", QJsonObject {}}})));
    EXPECT_FALSE(ORWallMaterials::initWithData(json(QJsonObject {{"Material", QJsonArray {1, "x"}}})));
}

TEST(WallMaterialCatalogue, IsWrittenBackExactlyAsItWasRead)
{
    const QByteArray plain = wallCatalogueJson();
    const QByteArray scrambled = encryptData(plain, catalogueScramblerKey());
    const QString folder = brisken_test::makeTempFolder(QStringLiteral("materials"));
    // Both rounds write to the same path, so the second write also has to replace the first file
    // completely. Plain bytes stay plain here, whereas the router catalogue writes them scrambled.
    for (const QByteArray& bytes : {plain, scrambled}) {
        const auto catalogue = ORWallMaterials::initWithData(bytes);
        ASSERT_TRUE(catalogue);
        EXPECT_EQ(idsOf(catalogue->materials()), (QList<quint64> {3, 5, 12, 40}));
        const QString path = QDir(folder).filePath(QStringLiteral("WallMaterials.json"));
        BriskenError error;
        ASSERT_TRUE(catalogue->writeToFileAtPath(path, &error)) << error.message.toStdString();
        EXPECT_EQ(readAll(path), bytes);
    }
    // A folder that is not there is the file system's error, with a message.
    BriskenError error;
    EXPECT_FALSE(wallMaterials()->writeToFileAtPath(QStringLiteral("/nonexistent/folder/x.json"), &error));
    EXPECT_FALSE(error.message.isEmpty());

    const QByteArray archive = BriskenKeyedArchiver::archivedDataWithRootObject(wallMaterials());
    BriskenKeyedUnarchiver::AllowList allow;
    allow.allow<ORWallMaterials>(QStringLiteral("ORWallMaterials"));
    // The error object was already filled by the failed write above, so success is judged by the
    // returned pointer and not by the error.
    const auto back = BriskenKeyedUnarchiver::unarchiveRootObjectOfClass<ORWallMaterials>(archive, allow, &error);
    ASSERT_TRUE(back);
    EXPECT_EQ(back->originalData(), plain);
}

TEST(WallMaterialCatalogue, ServesTheZonesMaterialInterface)
{
    const auto catalogue = wallMaterials();
    // A reference into the catalogue that does not keep it alive; the local pointer has to outlive
    // its use.
    const BriskenWallMaterialCatalog& zoneView = catalogue->wallCatalog();
    const auto glass = zoneView.materialForId(5);
    ASSERT_TRUE(glass);
    EXPECT_EQ(glass->materialId, 5);
    EXPECT_EQ(glass->types, (QList<quint64> {1, 2, 3}));
    EXPECT_DOUBLE_EQ(glass->absorption, 2.4);
    EXPECT_DOUBLE_EQ(glass->reflection, 0.43);
    // Ids are signed in this interface and unsigned in the catalogue. A negative id must find
    // nothing instead of turning into some large unsigned id.
    EXPECT_FALSE(zoneView.materialForId(-1));
    EXPECT_FALSE(zoneView.materialForId(6));
    EXPECT_EQ(zoneView.materialsForType(4).size(), 1);

    // The shared view keeps the catalogue alive after every other owner let go.
    std::shared_ptr<const BriskenWallMaterialCatalog> kept = ORWallMaterials::wallCatalogOf(wallMaterials());
    ASSERT_TRUE(kept);
    // The pointer passed in above was a temporary, so the view itself must share ownership for
    // this call to be valid. A null catalogue gives a null view.
    EXPECT_EQ(kept->materialsForType(1).size(), 4);
    EXPECT_FALSE(ORWallMaterials::wallCatalogOf(nullptr));
}

TEST(WallMaterialCatalogue, TheShippedCatalogueHasTheUsualMaterials)
{
    const auto catalogue = ORWallMaterials::initWithContestOfFile(ORWallMaterials::kResourcePath);
    ASSERT_TRUE(catalogue);
    // Ids 1 to 22 must all be present, each with a name and at least one type. A missing id ends
    // the test here, so the comparisons further down do not dereference a null pointer.
    for (quint64 id = 1; id <= 22; ++id) {
        const auto material = catalogue->materialForId(id);
        ASSERT_TRUE(material) << id;
        EXPECT_FALSE(material->name().isEmpty()) << id;
        EXPECT_FALSE(material->types().isEmpty()) << id;
    }
    QSet<quint64> seen;
    for (const auto& material : catalogue->materials()) {
        // A repeated id would hide the later material, because the look-up answers the first one
        // only.
        EXPECT_FALSE(seen.contains(material->materialId()));
        seen.insert(material->materialId());
        // Within what the slab and wall inspectors accept.
        EXPECT_GE(material->absorption(), 0.0);
        EXPECT_LE(material->absorption(), 15.0);
        EXPECT_GE(material->reflection(), 0.0);
        EXPECT_LE(material->reflection(), 1.0);
    }
    // Heavier materials absorb more: what a planner relies on when drawing an office.
    const auto absorption = [&](quint64 id) { return catalogue->materialForId(id)->absorption(); };
    EXPECT_LT(absorption(5), absorption(6));   // glass < drywall
    EXPECT_LT(absorption(6), absorption(12));  // drywall < concrete
    EXPECT_LT(absorption(3), absorption(12));  // brick < concrete
    EXPECT_LE(absorption(12), absorption(1));  // concrete <= metal
    // Each wall type from 1 to 4 needs at least one material, or there would be nothing to choose
    // for such a wall.
    for (quint64 type = 1; type <= 4; ++type)
        EXPECT_FALSE(catalogue->materialsForType(type).isEmpty()) << type;
    EXPECT_TRUE(catalogue->materialForId(12)->types().contains(1));
}

}
