/*
 * Checks antenna models and the catalogues that hold them: when two models count as equal, what
 * survives a dictionary, a copy and an archive, and how a catalogue adds, finds, removes, reads
 * and writes models. Equality comes first because the later tests rest on it: they probe copies,
 * archives and catalogues with isEqual or with freshly made twins of the stored models. The
 * built-in antennas are shared objects, so a test that changed one would affect the others in the
 * same process.
 */
#include "../model/PlanningTestSupport.h"

#include "BriskenKeyedArchiver.h"
#include "BriskenKeyedUnarchiver.h"
#include "ORAntennaModels.h"
#include "TestSupport.h"

#include <QDir>
#include <QFile>

#include <gtest/gtest.h>

using namespace planning_test;

namespace {

const QList<double> kFlat {1.0, 1.0, 1.0, 1.0};
// Differs from kFlat in every value and has distinct extremes, -5 and 20, so swapped patterns or a
// swapped minimum and maximum would show.
const QList<double> kBeam {-5.0, 3.0, 20.0, 3.0};

TEST(AntennaModel, EqualityTolerances)
{
    // Each case changes one thing from the base model, so a failure points at a single field; the
    // text is printed with it.
    struct Case {
        const char* what;
        double gain;
        QString name;
        QString vendor;
        QList<double> horizontal;
        bool equal;
    };
    const auto base = makeAntenna("Patch", "Maker", 3.0, kFlat, kBeam);
    const std::vector<Case> cases = {
        {"gain within 0.01", 3.009, "Patch", "Maker", kFlat, true},
        {"gain 0.02 away", 3.02, "Patch", "Maker", kFlat, false},
        {"pattern value within 0.001", 3.0, "Patch", "Maker", {1.0009, 1.0, 1.0, 1.0}, true},
        {"pattern value 0.002 away", 3.0, "Patch", "Maker", {1.002, 1.0, 1.0, 1.0}, false},
        {"pattern of another length", 3.0, "Patch", "Maker", {1.0, 1.0, 1.0}, false},
        {"another name", 3.0, "Patch 2", "Maker", kFlat, false},
        {"another vendor", 3.0, "Patch", "Other", kFlat, false},
        {"no vendor", 3.0, "Patch", QString(), kFlat, false},
    };
    // Asked both ways round, because a tolerance or a missing vendor handled on one side only
    // would make equality depend on the order.
    for (const Case& c : cases) {
        const auto other = makeAntenna(c.name, c.vendor, c.gain, c.horizontal, kBeam);
        EXPECT_EQ(base->isEqual(other), c.equal) << c.what;
        EXPECT_EQ(other->isEqual(base), c.equal) << c.what;
    }
    EXPECT_TRUE(base->isEqual(base));
    EXPECT_FALSE(base->isEqual(nullptr));
    // A pattern that is absent is not the same as one that is present, even with all other fields
    // alike.
    auto withoutPattern = makeAntenna("Patch", "Maker", 3.0, kFlat, kBeam);
    withoutPattern->setVerticalDiagramValues(std::nullopt);
    EXPECT_FALSE(base->isEqual(withoutPattern));
}

TEST(AntennaModel, DataDictionaryCopyAndArchive)
{
    const auto antenna = makeAntenna("Patch", "Maker", 7.5, kFlat, kBeam);
    const QJsonObject dictionary = antenna->dataDictionary();
    EXPECT_EQ(dictionary.value("Name").toString(), QStringLiteral("Patch"));
    EXPECT_EQ(dictionary.value("Gain").toDouble(), 7.5);
    EXPECT_TRUE(antenna->isEqual(ORAntennaModel::antennaModelWithDataDictionary(dictionary)));

    // Wrong types: the field stays absent; a pattern with a text in it is not taken.
    const auto odd = ORAntennaModel::antennaModelWithDataDictionary(
        QJsonObject {{"Name", 3}, {"Gain", "high"}, {"Horizontal", QJsonArray {1, "x"}}, {"Vertical", "none"}});
    // Bad fields do not refuse the whole model: a JSON object gives a model, while an array or a
    // null value, tried below, gives none.
    ASSERT_TRUE(odd);
    EXPECT_TRUE(odd->name().isNull());
    EXPECT_EQ(odd->gain(), 0.0);
    EXPECT_FALSE(odd->horizontalDiagramValues());
    EXPECT_FALSE(odd->verticalDiagramValues());
    // An absent name and absent patterns are left out when written, but the gain is a plain number
    // that falls back to 0 and is written all the same.
    EXPECT_EQ(odd->dataDictionary().keys(), QStringList {QStringLiteral("Gain")});
    EXPECT_FALSE(ORAntennaModel::antennaModelWithDataDictionary(QJsonValue(QJsonArray {})));
    EXPECT_FALSE(ORAntennaModel::antennaModelWithDataDictionary(QJsonValue()));

    EXPECT_EQ(antenna->maxHorizontal(), 1.0);
    EXPECT_EQ(antenna->minVertical(), -5.0);
    EXPECT_EQ(antenna->maxVertical(), 20.0);
    // Without a pattern the maximum is 0 rather than an error.
    EXPECT_EQ(odd->maxHorizontal(), 0.0);
    EXPECT_EQ(antenna->uiName(), QStringLiteral("Maker Patch"));
    // An empty vendor must not leave a space in front of the name.
    EXPECT_EQ(makeAntenna("Solo", "", 0, kFlat, kFlat)->uiName(), QStringLiteral("Solo"));

    // Set to a value other than 0 so that the copy, and the archive further down, can be seen to
    // drop it.
    antenna->setDbId(12);
    const auto copy = antenna->copy();
    EXPECT_NE(copy, antenna);
    EXPECT_TRUE(copy->isEqual(antenna));
    EXPECT_EQ(copy->dbId(), 0);
    const auto omni = ORAntennaModel::defaultOmnidirectionalAntenna();
    // The built-in antenna hands out itself as its copy, unlike the ordinary model above, whose
    // copy is a new object.
    EXPECT_EQ(omni->copy(), omni);

    const QByteArray archive = BriskenKeyedArchiver::archivedDataWithRootObject(antenna);
    BriskenKeyedUnarchiver::AllowList allow;
    // The class has to be on the list before the archive is read; the name is the one the archive
    // is expected to carry.
    allow.allow<ORAntennaModel>(QStringLiteral("ORAntennaModel"));
    BriskenError error;
    const auto back = BriskenKeyedUnarchiver::unarchiveRootObjectOfClass<ORAntennaModel>(archive, allow, &error);
    ASSERT_TRUE(back) << error.message.toStdString();
    EXPECT_TRUE(back->isEqual(antenna));
    EXPECT_EQ(back->dbId(), 0);
}

TEST(AntennaModel, TheBuiltInAntennasAreSharedAndShaped)
{
    const auto omni = ORAntennaModel::defaultOmnidirectionalAntenna();
    const auto directional = ORAntennaModel::defaultDirectionalAntenna();
    ASSERT_TRUE(omni);
    ASSERT_TRUE(directional);
    EXPECT_EQ(omni, ORAntennaModel::defaultOmnidirectionalAntenna());
    EXPECT_EQ(omni->name(), QStringLiteral("Omnidirectional"));
    EXPECT_EQ(directional->name(), QStringLiteral("Directional"));
    EXPECT_TRUE(omni->vendor().isEmpty());
    EXPECT_TRUE(omni->isDefaultAntenna());
    EXPECT_FALSE(omni->copy()->isEqual(directional));
    EXPECT_EQ(omni->horizontalDiagramValues()->size(), 360);
    EXPECT_EQ(directional->verticalDiagramValues()->size(), 360);
    // Flat around, strongest straight ahead for the directional one.
    EXPECT_EQ(omni->maxHorizontal(), omni->minHorizontal());
    // In these patterns the smallest number is the strongest direction, so straight ahead, the
    // first entry, must equal the minimum.
    EXPECT_EQ(directional->horizontalDiagramValues()->first(), directional->minHorizontal());
    EXPECT_GT(directional->gain(), omni->gain());

    const auto defaults = ORAntennaModels::dafaultAntennaModels();
    // The built-in models have no vendor and are found under a null string.
    EXPECT_GE(defaults->modelsForVendor(QString()).size(), 3);
    EXPECT_TRUE(defaults->modelsForVendor(QString()).contains(omni));
    EXPECT_TRUE(defaults->fileName().isEmpty());
    // These models came from no file, so there is no path to save to and the call reports failure.
    EXPECT_FALSE(defaults->save());
}

TEST(AntennaModels, AddingFindsEqualModelsAndNumbersNewPatterns)
{
    ORAntennaModels registry;
    const auto first = makeAntenna("Patch", "Maker", 3.0, kFlat, kBeam);
    // A model that is new to the registry is stored and returned as the same object; otherwise the
    // caller gets the one already stored.
    EXPECT_EQ(registry.addModel(first), first);
    // The same pattern imported again is the stored model.
    EXPECT_EQ(registry.addModel(makeAntenna("Patch", "Maker", 3.0, kFlat, kBeam)), first);
    // A different pattern under a taken name is numbered.
    const auto second = registry.addModel(makeAntenna("Patch", "Maker", 3.0, kBeam, kBeam));
    // The horizontal pattern differs from the stored "Patch", so the name is taken by another
    // model and gets the next number.
    EXPECT_EQ(second->name(), QStringLiteral("Patch (2)"));
    const auto third = registry.addModel(makeAntenna("Patch", "Maker", 4.0, kBeam, kBeam));
    // The gain of 4.0 matches neither "Patch" nor "Patch (2)", both at 3.0, so the numbering goes
    // on to 3.
    EXPECT_EQ(third->name(), QStringLiteral("Patch (3)"));
    // The pattern of "Patch (2)" with gain and name that resolve to it gives the stored model.
    EXPECT_EQ(registry.addModel(makeAntenna("Patch", "Maker", 3.0, kBeam, kBeam)), second);
    // Five additions have left three models, as two of them resolved to stored ones.
    EXPECT_EQ(registry.modelsForVendor(QStringLiteral("Maker")).size(), 3);

    const auto longVendor = makeAntenna("Dish", QString(40, QLatin1Char('v')), 9.0, kFlat, kFlat);
    registry.addModel(longVendor);
    // A vendor of 40 characters is cut to 31 and an ellipsis, 32 in all. The cut is made on the
    // very object passed in, so the caller's model changes too.
    EXPECT_EQ(longVendor->vendor(), QString(31, QLatin1Char('v')) + QChar(0x2026));
    EXPECT_EQ(registry.allVendors().size(), 2);
    EXPECT_EQ(registry.allModels().size(), 4);

    // The lookup uses the tolerances of equality: 3.005 is within 0.01 of the stored 3.0, while
    // 3.5 is not. The name must include its number.
    EXPECT_TRUE(registry.containsModel(makeAntenna("Patch (2)", "Maker", 3.005, kBeam, kBeam)));
    EXPECT_FALSE(registry.containsModel(makeAntenna("Patch (2)", "Maker", 3.5, kBeam, kBeam)));
    EXPECT_EQ(registry.modelForVendorName(QStringLiteral("Maker"), QStringLiteral("Patch (3)")), third);
    // Names are matched with their case.
    EXPECT_FALSE(registry.modelForVendorName(QStringLiteral("Maker"), QStringLiteral("patch (3)")));

    // Removal goes by equality, not identity, so a fresh twin removes the stored model. The second
    // call finds nothing left and says so.
    EXPECT_TRUE(registry.removeModel(makeAntenna("Patch (2)", "Maker", 3.0, kBeam, kBeam)));
    EXPECT_FALSE(registry.removeModel(makeAntenna("Patch (2)", "Maker", 3.0, kBeam, kBeam)));
    EXPECT_FALSE(registry.removeModel(makeAntenna("Patch", "Nobody", 3.0, kFlat, kBeam)));
    EXPECT_EQ(registry.modelsForVendor(QStringLiteral("Maker")).size(), 2);
}

TEST(AntennaModels, CatalogueFilesReadAndWriteBack)
{
    // Only the first entry is usable: "Half" lacks its vertical pattern and the last is not an
    // object. Both are skipped without failing the file.
    const QJsonArray models {
        QJsonObject {{"Name", "Horn"}, {"Vendor", "Ignored"}, {"Gain", 12}, {"Type", "EXTERNAL"},
                     {"Horizontal", QJsonArray {0, 1}}, {"Vertical", QJsonArray {2, 3}}},
        QJsonObject {{"Name", "Half"}, {"Horizontal", QJsonArray {0, 1}}},
        "not an antenna",
    };
    const QJsonObject root {{"JsonVersion", 4},
                            {"Vendor", QJsonArray {QJsonObject {{"Name", "Maker"}, {"Model", models}},
                                                   QJsonObject {{"Model", QJsonArray {models.first()}}}}}};
    const auto catalogue = ORAntennaModels::initWithData(QJsonDocument(root).toJson());
    ASSERT_TRUE(catalogue);
    EXPECT_EQ(catalogue->version(), 4);
    ASSERT_EQ(catalogue->modelsForVendor(QStringLiteral("Maker")).size(), 1);
    // The vendor of the enclosing entry wins over the model's own "Ignored".
    EXPECT_EQ(catalogue->modelsForVendor(QStringLiteral("Maker")).first()->vendor(), QStringLiteral("Maker"));
    ASSERT_EQ(catalogue->modelsForVendor(QString()).size(), 1);
    // The second entry has no name, and the model's own vendor is still not used: it is filed
    // under no vendor.
    EXPECT_EQ(catalogue->modelsForVendor(QString()).first()->vendor(), QString(""));

    const QString folder = brisken_test::makeTempFolder(QStringLiteral("antennas"));
    const QString path = QDir(folder).filePath(QStringLiteral("antennas.json"));
    BriskenError error;
    ASSERT_TRUE(catalogue->writeToFile(path, &error)) << error.message.toStdString();
    const auto back = ORAntennaModels::initWithContestOfFile(path);
    ASSERT_TRUE(back);
    // The version is not carried over: the catalogue was read as 4, but the file it wrote reads
    // back as 1.
    EXPECT_EQ(back->version(), 1);
    EXPECT_EQ(back->fileName(), path);
    EXPECT_EQ(back->allModels().size(), 2);
    // Both stored models are "Horn" and differ only in vendor, so this also checks that the order
    // survives the round trip.
    EXPECT_TRUE(back->allModels().first()->isEqual(catalogue->allModels().first()));
    // A catalogue read from a file remembers its path, which is what lets save work here and not
    // for the built-in one.
    EXPECT_TRUE(back->save(&error));

    EXPECT_FALSE(ORAntennaModels::initWithData(QByteArray("[]")));
    EXPECT_FALSE(ORAntennaModels::initWithData(QByteArray("{\"JsonVersion\": 1}")));
    EXPECT_FALSE(ORAntennaModels::initWithData(QByteArray("not json")));
    // The vendor list is what a catalogue must have; it may be empty, and the version may be
    // missing.
    EXPECT_TRUE(ORAntennaModels::initWithData(QByteArray("{\"Vendor\": []}")));
    // Missing folders are not created: the write fails and fills in the message.
    EXPECT_FALSE(catalogue->writeToFile(QStringLiteral("/nonexistent/dir/a.json"), &error));
    EXPECT_FALSE(error.message.isEmpty());
}

}
