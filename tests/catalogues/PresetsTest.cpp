// Router-model and material presets: files written and read back, and the comparison rules.
#include <gtest/gtest.h>

#include "BriskenRouter.h"
#include "BriskenWiFi.h"
#include "ORAntennaModel.h"
#include "ORMaterialPresets.h"
#include "ORModelPresets.h"

#include <QCoreApplication>
#include <QFile>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QTemporaryDir>

#include <numbers>

namespace {

// Runs each test as a program of version 6.0, restoring whatever was set before.
class Presets : public ::testing::Test {
protected:
    void SetUp() override
    {
        saved_ = QCoreApplication::applicationVersion();
        QCoreApplication::setApplicationVersion(QStringLiteral("6.0"));
        // saved_ is filled before this assertion can end SetUp. GoogleTest still runs TearDown
        // after a fatal failure here, and it would otherwise set an empty version.
        ASSERT_TRUE(dir_.isValid());
    }
    void TearDown() override { QCoreApplication::setApplicationVersion(saved_); }
    QString path(const QString& name) const { return dir_.filePath(name); }

private:
    QString saved_;
    QTemporaryDir dir_;
};

// Builds one radio of model 4. Band 0 gets channel 6 at 20 MHz; another band gets channel 36 at 80
// MHz, whose block 36 to 48 is centred on 42.
BriskenRouterPtr radioRouter(quint64 band, double power, ORAntennaModelPtr antenna = nullptr)
{
    auto router = BriskenRouter::create();
    router->setModelId(4);
    router->setSsid(QStringLiteral("Office"));
    router->setBand(band);
    router->setPower(power);
    router->setChannel(band == 0 ? 6 : 36);
    router->setChannelWidth(band == 0 ? 20 : 80);
    router->setChannelCenter(band == 0 ? 6 : 42);
    router->setChecked(true);
    // The second security mode and PHY code 99 are there to be lost: the round trip expects
    // neither of them back.
    router->setSecurityModes(QList<qint64> {ORSecurityModeWPA2Personal, ORSecurityModeWPA3Personal});
    router->setPhyModes(QList<qint64> {ORPHYMode11n, ORPHYMode11ac, 99});
    router->setDirectionAngle(std::numbers::pi / 4);
    router->setVerticalAngle(0.1);
    router->setAntenna(antenna);
    return router;
}

// Returns a new object on each call, so a test has to compare it by value with isEqual, not by
// pointer.
ORAntennaModelPtr customAntenna()
{
    auto antenna = ORAntennaModel::create();
    antenna->setName(QStringLiteral("Patch"));
    antenna->setVendor(QStringLiteral("Acme"));
    antenna->setGain(7.0);
    antenna->setHorizontalDiagramValues(QList<double> {0, 3, 20, 3});
    antenna->setVerticalDiagramValues(QList<double> {0, 10});
    return antenna;
}

} // namespace

TEST_F(Presets, RouterPresetsRoundTripThroughTheirFile)
{
    auto presets = ORModelPresets::create();
    // The order of this list matters to the checks below: index 0 is the band 0 radio with the
    // default antenna, index 1 the band 1 radio with the custom one.
    auto preset = ORModelPreset::presetFromRouters(
        {radioRouter(0, 20.0, ORAntennaModel::defaultDirectionalAntenna()), radioRouter(1, 23.0, customAntenna())});
    ASSERT_NE(preset, nullptr);
    preset->name = QStringLiteral("Lobby");
    presets->addPreset(preset);
    presets->addPreset(ORModelPreset::presetFromRouters({radioRouter(0, 5.0)})); // no name: ignored
    ASSERT_TRUE(presets->writeToFileAtPath(path("RouterModelPresets.json"), nullptr));

    const auto read = ORModelPresets::initWithContestOfFile(path("RouterModelPresets.json"));
    ASSERT_NE(read, nullptr);
    EXPECT_EQ(read->allPresetNames(), QStringList {"Lobby"});
    const auto back = read->presetForName(QStringLiteral("Lobby"));
    ASSERT_NE(back, nullptr);
    EXPECT_EQ(back->modelId, 4u);
    ASSERT_TRUE(back->radios.has_value());
    ASSERT_EQ(back->radios->size(), 2);
    const auto& directional = back->radios->at(0);
    // The default directional antenna is kept as the direction type only.
    EXPECT_EQ(directional->antenna, nullptr);
    EXPECT_EQ(directional->directionType, 1u);
    // Type 1 is enough to get the default antenna back: building a router from the radio turns the
    // stored direction type into the shared default directional antenna.
    EXPECT_EQ(directional->routerFromRadio()->antenna(), ORAntennaModel::defaultDirectionalAntenna());
    // Only the first security mode is kept; PHY codes without a name are left out.
    EXPECT_EQ(directional->securityModes, QList<qint64> {ORSecurityModeWPA2Personal});
    EXPECT_EQ(directional->phyModes, (QList<qint64> {ORPHYMode11n, ORPHYMode11ac}));
    ASSERT_NE(back->radios->at(1)->antenna, nullptr);
    EXPECT_TRUE(back->radios->at(1)->antenna->isEqual(customAntenna()));
    EXPECT_EQ(back->radios->at(1)->routerFromRadio()->power(), 23.0);

    // Stored presets are found by their radios, whatever the order.
    auto withPower = [&](double delta) {
        // The second radio is copied before its power changes. The list holds pointers, so adding
        // delta in place would change the preset that was read and carry over into the next call.
        // The radios are also put in reverse order.
        auto preset = std::make_shared<ORModelPreset>();
        auto second = std::make_shared<ORModelPresetRadio>(*back->radios->at(1));
        second->power += delta;
        preset->radios = QList<ORModelPresetRadioPtr> {second, back->radios->at(0)};
        return preset;
    };
    // Power is compared with a tolerance: 23.004 still counts as the stored 23.0, while 23.02 does
    // not, so the limit lies between 0.004 and 0.02. No match gives a null name.
    EXPECT_EQ(read->nameForPreset(*withPower(0.004)), QStringLiteral("Lobby"));
    EXPECT_TRUE(read->nameForPreset(*withPower(0.02)).isNull());

    read->removePresetForName(QString());
    read->removePresetForName(QStringLiteral("Lobby"));
    EXPECT_TRUE(read->allPresetNames().isEmpty());
}

// Feeds hand-built JSON to the reader, which allows missing names, repeated names and wrong types
// that a preset built from routers would not show.
TEST_F(Presets, RouterPresetFileRules)
{
    // The radio carries no direction or antenna of its own, so what the checks below find there
    // must come from the preset around it.
    const QJsonObject band {{"SSID", "A"}, {"Type", 0}, {"IsChecked", true}, {"Power", 20}, {"Security", "WPA2 Personal"}};
    const QJsonObject file {
        {"AppVersionRequired", "5.0"},
        {"Presets",
         QJsonArray {QJsonObject {{"Name", "Wide"}, {"ModelId", 2}, {"DirectionType", 1}, {"DirectionAngle", 1.5},
                                  {"Bands", QJsonArray {band, "not a radio"}}},
                     QJsonObject {{"ModelId", 3}, {"Bands", QJsonArray {band}}},
                     QJsonObject {{"Name", "Wide"}, {"ModelId", 9}, {"Bands", QJsonArray {band}}},
                     QJsonObject {{"Name", "Empty"}, {"ModelId", 1}}}},
    };
    const auto presets = ORModelPresets::initWithData(QJsonDocument(file).toJson());
    ASSERT_NE(presets, nullptr);
    // Four entries leave two names: the one without a name is dropped and the two called "Wide"
    // share one place. The names come sorted, not in file order, where "Wide" stands first.
    EXPECT_EQ(presets->allPresetNames(), (QStringList {"Empty", "Wide"}));
    EXPECT_EQ(presets->presetForName("Wide")->modelId, 9u); // the later one of the same name
    // A preset without "Bands" is kept, and its radios have no value at all, which differs from an
    // empty list.
    EXPECT_FALSE(presets->presetForName("Empty")->radios.has_value());

    QJsonObject withLevel = file;
    // Only the first "Wide" is kept in this copy. In the full file the later one with model 9
    // replaces it, and the direction given at preset level could not be checked.
    withLevel["Presets"] = QJsonArray {file["Presets"].toArray().at(0)};
    const auto directional = ORModelPresets::initWithData(QJsonDocument(withLevel).toJson())->presetForName("Wide");
    // "Bands" holds one object and one string; the string is skipped without costing the preset
    // its readable radio.
    ASSERT_EQ(directional->radios->size(), 1);
    // The preset's DirectionType 1 and DirectionAngle 1.5 are handed down to a radio that has
    // neither.
    EXPECT_EQ(directional->radios->at(0)->antenna, ORAntennaModel::defaultDirectionalAntenna());
    EXPECT_DOUBLE_EQ(directional->radios->at(0)->directionAngle, 1.5);

    QJsonObject newer = file;
    // 99.1 is above the 6.0 set by the fixture. Such a file gives a preset object with nothing in
    // it, whereas data that is not a JSON object, or a missing file, gives nullptr. Callers have
    // to tell the two results apart.
    newer["AppVersionRequired"] = "99.1";
    const auto empty = ORModelPresets::initWithData(QJsonDocument(newer).toJson());
    ASSERT_NE(empty, nullptr);
    EXPECT_TRUE(empty->allPresetNames().isEmpty());
    EXPECT_EQ(ORModelPresets::initWithData(QByteArray()), nullptr);
    EXPECT_EQ(ORModelPresets::initWithData("[1, 2]"), nullptr);
    EXPECT_EQ(ORModelPresets::initWithData("{ broken"), nullptr);
    EXPECT_EQ(ORModelPresets::initWithContestOfFile(path("missing.json")), nullptr);
    BriskenError error;
    // The parent folders do not exist, so the write fails, returns false and fills in the error
    // message.
    EXPECT_FALSE(ORModelPresets::create()->writeToFileAtPath(path("no/such/folder/x.json"), &error));
    EXPECT_FALSE(error.message.isEmpty());
}

TEST_F(Presets, MaterialPresetsByWallKind)
{
    auto presets = ORMaterialPresets::create();
    // The last argument of addPreset is the wall kind to file under. Names are unique within a
    // kind only: the second "Oak" of kind 1 replaces the first, so absorption 2.5 gives way to
    // 3.0, while the "Oak" of kind 2 keeps 1.0.
    presets->addPreset(ORMaterialPreset::create("Oak", 1, 2.5, 0.2), 1);
    presets->addPreset(ORMaterialPreset::create("Oak", 2, 1.0, 0.1), 2);
    presets->addPreset(ORMaterialPreset::create("Oak", 1, 3.0, 0.3), 1);
    // Neither a preset with an empty name nor a null one is stored, which is why kind 1 still
    // holds a single entry below.
    presets->addPreset(ORMaterialPreset::create("", 1, 3.0, 0.3), 1);
    presets->addPreset(nullptr, 1);
    ASSERT_TRUE(presets->presetsForType(1).has_value());
    EXPECT_EQ(presets->presetsForType(1)->size(), 1);
    EXPECT_EQ(presets->presetsForType(1)->value("Oak")->absorption, 3.0);
    EXPECT_EQ(presets->presetsForType(2)->value("Oak")->absorption, 1.0);
    // A kind that nothing was filed under has no value, not an empty map, so the result must be
    // tested before it is used.
    EXPECT_FALSE(presets->presetsForType(3).has_value());
    // Removing an unknown name or a null name leaves the stored "Oak" in place.
    presets->removePresetWithName("Pine", 1);
    presets->removePresetWithName(QString(), 1);
    EXPECT_EQ(presets->presetsForType(1)->size(), 1);

    // Filed under the kind given, written with its own kind.
    presets->addPreset(ORMaterialPreset::create("Rack steel", 4, 9.0, 0.6), 3);
    ASSERT_TRUE(presets->writeToFileAtPath(path("WallMaterialPresets.json"), nullptr));
    const auto read = ORMaterialPresets::initWithContestOfFile(path("WallMaterialPresets.json"));
    ASSERT_NE(read, nullptr);
    // The reader files by the kind written in the preset, so the trip through the file moves "Rack
    // steel" from 3 to 4 and leaves nothing under 3.
    EXPECT_FALSE(read->presetsForType(3).has_value());
    EXPECT_EQ(read->presetsForType(4)->value("Rack steel")->reflection, 0.6);
    EXPECT_EQ(read->presetsForType(1)->value("Oak")->reflection, 0.3);

    // The first entry has no name and is dropped, leaving kind 1 without a value. "Glass" stays
    // although its absorption is text, which reads as 0.0.
    const QJsonObject file {{"AppVersionRequired", "4"},
                            {"Presets", QJsonArray {QJsonObject {{"Type", 1}, {"Absorption", 2}},
                                                    QJsonObject {{"Name", "Glass"}, {"Type", 3}, {"Absorption", "x"}}}}};
    const auto partial = ORMaterialPresets::initWithData(QJsonDocument(file).toJson());
    ASSERT_NE(partial, nullptr);
    EXPECT_FALSE(partial->presetsForType(1).has_value());
    EXPECT_EQ(partial->presetsForType(3)->value("Glass")->absorption, 0.0);
    EXPECT_EQ(ORMaterialPresets::initWithData("42"), nullptr);
}

// Each radio pairs with a different radio of the other preset: two equal radios against one of
// them and another are not the same preset, either way round.
TEST_F(Presets, RouterPresetEqualityPairsEachRadioOnce)
{
    const auto a = ORModelPresetRadio::radioFromRouter(radioRouter(0, 20.0).get());
    const auto b = ORModelPresetRadio::radioFromRouter(radioRouter(1, 23.0).get());
    // The presets made here differ in their radios only, so the result of isEqual depends on the
    // pairing alone.
    auto preset = [](QList<ORModelPresetRadioPtr> radios) {
        ORModelPreset p;
        p.radios = std::move(radios);
        return p;
    };
    struct Case {
        QList<ORModelPresetRadioPtr> left, right;
        bool equal;
    };
    // With {a, a} against {a, b}, the first a uses up the only a on the other side and the second
    // is left with b, so they differ. Merely asking whether each left radio occurs on the right
    // would call them equal. The swapped case guards the other direction, and the last one the
    // differing counts.
    const Case cases[] = {
        {{a, a}, {a, b}, false},
        {{a, b}, {a, a}, false},
        {{a, b}, {b, a}, true},
        {{a, a}, {a, a}, true},
        {{a}, {a, b}, false},
    };
    for (const Case& c : cases)
        EXPECT_EQ(preset(c.left).isEqual(preset(c.right)), c.equal) << c.left.size() << " " << c.right.size();
}

// A program whose own version number is below what its preset files ask for still reads the
// files it writes; a file for a newer program stays unread.
TEST_F(Presets, ProgramsOfAnyVersionReadTheirOwnPresetFiles)
{
    // Replaces the 6.0 from SetUp for this test only; TearDown puts back the version saved before
    // that.
    QCoreApplication::setApplicationVersion(QStringLiteral("0.1.0"));
    auto models = ORModelPresets::create();
    auto preset = ORModelPreset::presetFromRouters({radioRouter(0, 17)});
    preset->name = QStringLiteral("Lobby");
    models->addPreset(preset);
    ASSERT_TRUE(models->writeToFileAtPath(path("models.json"), nullptr));
    const auto readModels = ORModelPresets::initWithContestOfFile(path("models.json"));
    ASSERT_TRUE(readModels);
    EXPECT_EQ(readModels->allPresetNames(), QStringList {QStringLiteral("Lobby")});

    // The entry comes from presetInfo of a valid preset, so the required version is the only
    // reason for it to stay unread: 5.1 is above the running 0.1.0.
    QJsonObject newer {{"AppVersionRequired", "5.1"}, {"Presets", QJsonArray {preset->presetInfo()}}};
    const auto refused = ORModelPresets::initWithData(QJsonDocument(newer).toJson());
    // Refusal shows as an empty preset object, not as nullptr, so both the pointer and the names
    // are checked.
    ASSERT_TRUE(refused);
    EXPECT_TRUE(refused->allPresetNames().isEmpty());
}
