/*
 * Exercises the router model catalogue from raw bytes to the routers it proposes. Bytes, plain or
 * scrambled, are parsed into vendors and their models, and the look-ups by model id and band then
 * work on that result. The catalogue also holds on to its source bytes, which writing and
 * archiving depend on. Data that is no catalogue is refused as a whole, while a wrong type inside
 * a model costs only that model or falls back to a default. The last test applies these rules to
 * the catalogue shipped with the program.
 */
#include "../model/PlanningTestSupport.h"

#include "BriskenFormatting.h"
#include "BriskenKeyedArchiver.h"
#include "BriskenKeyedUnarchiver.h"
#include "BriskenWiFi.h"
#include "TestSupport.h"
#include "WSNetwork.h"

#include <QDir>
#include <QFile>
#include <QSet>

#include <gtest/gtest.h>

using namespace planning_test;

namespace {

using brisken_test::readAll;

// Flattens a catalogue into lines of vendor, model id, name, power and number of bands, in
// catalogue order. Two catalogues can then be compared with one check, but differences in
// channels, security or PHY modes do not show up in it.
QStringList modelSummary(const ORRouterModelsPtr& catalogue)
{
    QStringList lines;
    for (const auto& vendor : catalogue->vendors()) {
        for (const auto& model : vendor->routers())
            lines.append(QStringLiteral("%1/%2/%3/%4/%5").arg(vendor->storedName()).arg(model->modelId())
                             .arg(model->name()).arg(model->power()).arg(model->supportedBands().size()));
    }
    return lines;
}

TEST(RouterModelCatalogue, PlainAndScrambledFilesGiveTheSameModelsAndBothReachDiskScrambled)
{
    const QByteArray plain = routerCatalogueJson();
    // The byte comparisons below need the scrambling to give the same output for the same input
    // and key. If it mixed in anything random, equal catalogues would produce different files.
    const QByteArray scrambled = encryptData(plain, catalogueScramblerKey());
    ASSERT_NE(plain, scrambled);
    const auto fromPlain = ORRouterModels::initWithData(plain);
    const auto fromScrambled = ORRouterModels::initWithData(scrambled);
    ASSERT_TRUE(fromPlain);
    ASSERT_TRUE(fromScrambled);
    EXPECT_EQ(modelSummary(fromPlain), modelSummary(fromScrambled));
    EXPECT_EQ(fromPlain->version(), 7u);

    const QString folder = brisken_test::makeTempFolder(QStringLiteral("routers"));
    const QString a = QDir(folder).filePath(QStringLiteral("a.json"));
    const QString b = QDir(folder).filePath(QStringLiteral("b.json"));
    BriskenError error;
    ASSERT_TRUE(fromPlain->writeToFileAtPath(a, &error)) << error.message.toStdString();
    ASSERT_TRUE(fromScrambled->writeToFileAtPath(b, &error)) << error.message.toStdString();
    // The catalogue read from plain bytes is not written as it came: its file has to equal the
    // scrambled form too, byte for byte.
    EXPECT_EQ(readAll(a), scrambled);
    EXPECT_EQ(readAll(b), scrambled);
    // What was written reads back as the same catalogue.
    EXPECT_EQ(modelSummary(ORRouterModels::initWithContestOfFile(a)), modelSummary(fromPlain));
}

TEST(RouterModelCatalogue, RefusesWhatIsNotACatalogue)
{
    struct Case {
        const char* what;
        QByteArray data;
    };
    // This vendor is well formed, so the two version cases that use it can be refused only because
    // of their version.
    const QJsonObject vendor {{"Name", "V"}, {"BSSID", "0A:00:00"}, {"Model", QJsonArray {QJsonObject {{"Id", 9}}}}};
    const auto json = [](const QJsonObject& root) { return QJsonDocument(root).toJson(); };
    // A version given as text does not count even when its number would be high enough, and a
    // vendor list is refused when none of its elements is an object.
    const std::vector<Case> cases = {
        {"empty bytes", QByteArray()},
        {"garbage", QByteArray("\x01\x02not json at all\xff", 19)},
        {"a JSON array", QByteArray("[1, 2, 3]")},
        {"version 6", routerCatalogueJson(6)},
        {"no version", json(QJsonObject {{"Vendor", QJsonArray {vendor}}})},
        {"version as text", json(QJsonObject {{"JsonVersion", "9"}, {"Vendor", QJsonArray {vendor}}})},
        {"no vendor list", json(QJsonObject {{"JsonVersion", 7}})},
        {"vendor list of the wrong type", json(QJsonObject {{"JsonVersion", 7}, {"Vendor", "Acme"}})},
        {"no readable vendor", json(QJsonObject {{"JsonVersion", 7}, {"Vendor", QJsonArray {1, "x", QJsonArray {}}}})},
    };
    for (const Case& c : cases)
        EXPECT_FALSE(ORRouterModels::initWithData(c.data)) << c.what;
    // The counterpart to the "version 6" case: the same builder with 7 is accepted, which puts the
    // lowest readable version at 7.
    EXPECT_TRUE(ORRouterModels::initWithData(routerCatalogueJson(7)));
    EXPECT_FALSE(ORRouterModels::initWithContestOfFile(QStringLiteral("/nonexistent/RouterModels.json")));

    // A catalogue without bytes writes nothing and reports no error.
    ORRouterModels empty;
    BriskenError error;
    // The folder exists, so the false result comes from the missing bytes and not from the path. A
    // caller cannot rely on the error alone to notice that nothing was written.
    EXPECT_FALSE(empty.writeToFileAtPath(QDir(brisken_test::makeTempFolder(QStringLiteral("r"))).filePath("x"), &error));
    EXPECT_TRUE(error.isNull());
}

TEST(RouterModelCatalogue, WrongTypesInsideModelsReadAsDefaultsWithoutCrashing)
{
    // The id decides whether a model survives: text, negative and fractional ids drop the whole
    // model. The fourth has a usable id, so its other wrong fields are replaced one by one.
    const QJsonArray models {
        QJsonObject {{"Id", "7"}, {"Name", "text id is skipped"}},
        QJsonObject {{"Id", -3}, {"Name", "negative id is skipped"}},
        QJsonObject {{"Id", 1.5}, {"Name", "fractional id is skipped"}},
        QJsonObject {{"Id", 8},
                     {"Name", 42},
                     {"Power", "loud"},
                     {"Security", "WPA2 Personal"},
                     {"Band", QJsonObject {{"0", QJsonObject {{"Channel", "all"}, {"Mode", QJsonArray {"n", 3}}}},
                                           {"1", "not an object"}}}},
    };
    const QJsonObject root {{"JsonVersion", 8},
                            {"Vendor", QJsonArray {QJsonObject {{"Name", QJsonArray {}}, {"BSSID", 5}, {"Model", models}}}}};
    const auto catalogue = ORRouterModels::initWithData(QJsonDocument(root).toJson());
    ASSERT_TRUE(catalogue);
    ASSERT_EQ(catalogue->vendors().size(), 1);
    // A vendor whose name and prefix have the wrong type is kept with an empty prefix, so its
    // models remain reachable.
    EXPECT_TRUE(catalogue->vendors().first()->bssid().isEmpty());
    ASSERT_EQ(catalogue->vendors().first()->routers().size(), 1);
    const auto model = catalogue->modelForId(8);
    ASSERT_TRUE(model);
    // "loud" is not a number, so the power falls back to 20.0. Security given as bare text instead
    // of an array yields no modes.
    EXPECT_EQ(model->power(), 20.0);
    EXPECT_TRUE(model->securityModes().isEmpty());
    // A channel entry of "all" stands for the full channel list of the band. In the mode list the
    // number 3 is skipped and "n" becomes code 4.
    EXPECT_EQ(model->channelsForBand(0), channelsForBand(0));
    EXPECT_EQ(model->phyModesForBand(0), QList<qint64> {4});
    // A band entry that is not an object still names the band; it offers every channel.
    EXPECT_EQ(model->channelsForBand(1), channelsForBand(1));
}

TEST(RouterModelCatalogue, ModelLookUpsAndDefaults)
{
    const auto catalogue = routerModels();
    ASSERT_TRUE(catalogue);
    // An id used twice answers the earlier vendor's model; a model without "Id" is dropped.
    EXPECT_EQ(catalogue->modelForId(2)->name(), QStringLiteral("Dual"));
    EXPECT_EQ(catalogue->vendorForModelId(2)->storedName(), QStringLiteral("Acme"));
    EXPECT_EQ(catalogue->vendorForModelId(5)->bssid(), QStringLiteral("0E:00:00"));
    EXPECT_EQ(catalogue->vendors().first()->routers().size(), 4);
    EXPECT_FALSE(catalogue->modelForId(99));
    EXPECT_FALSE(catalogue->vendorForModelId(99));
    // The custom model's vendor is shown under the localised custom name.
    EXPECT_EQ(catalogue->vendors().first()->name(), QStringLiteral("Custom"));
    EXPECT_EQ(catalogue->vendors().last()->name(), QStringLiteral("Other"));

    const auto dual = catalogue->modelForId(2);
    EXPECT_EQ(dual->supportedBands(), (QList<quint64> {0, 1}));
    EXPECT_EQ(dual->channelsForBand(1), (QList<int> {36, 40, 44, 48, 149}));
    // A band the model does not support has no value, as opposed to an empty list, for channels
    // and PHY modes alike.
    EXPECT_FALSE(dual->channelsForBand(2));
    EXPECT_FALSE(dual->phyModesForBand(2));
    EXPECT_EQ(catalogue->modelForId(4)->channelsForBand(2), channelsForBand(2));
    EXPECT_EQ(ORRouterModel::channelWidthsForBand(0), (QList<quint64> {20, 40}));
    EXPECT_EQ(ORRouterModel::channelWidthsForBand(2), (QList<quint64> {20, 40, 80, 160}));
    EXPECT_TRUE(ORRouterModel::channelWidthsForBand(3).isEmpty());

    EXPECT_EQ(dual->defaultSSIDForBand(1), QStringLiteral("Dual, 5 GHz"));
    EXPECT_EQ(dual->defaultSSIDForBand(0), QStringLiteral("Dual, 2.4 GHz"));
    // An unknown band adds no suffix: the SSID is the model name alone, without a trailing comma.
    EXPECT_EQ(dual->defaultSSIDForBand(7), QStringLiteral("Dual"));
    EXPECT_TRUE(catalogue->modelForId(1)->defaultSSIDForBand(2).startsWith(QStringLiteral("Custom, ")));

    // WPA2 Personal offered among others: alone; no power: 20 - 5; last PHY mode of the band.
    const auto fromDual = dual->defaultRouterForBand(1);
    EXPECT_EQ(fromDual->band(), 1u);
    EXPECT_EQ(fromDual->modelId(), 2u);
    EXPECT_EQ(fromDual->ssid(), QStringLiteral("Dual, 5 GHz"));
    EXPECT_EQ(fromDual->channel(), 36u);
    // At the default width of 20 MHz the channel is its own centre, so both are 36.
    EXPECT_EQ(fromDual->channelCenter(), 36u);
    EXPECT_EQ(fromDual->channelWidth(), 20u);
    EXPECT_EQ(fromDual->power(), 17.0);
    EXPECT_EQ(fromDual->securityModes(), QList<qint64> {4});
    EXPECT_EQ(fromDual->phyModes(), QList<qint64> {5});
    EXPECT_TRUE(fromDual->checked());
    EXPECT_EQ(fromDual->antenna(), ORAntennaModel::defaultOmnidirectionalAntenna());

    const auto single = catalogue->modelForId(3)->defaultRouterForBand(0);
    EXPECT_EQ(single->power(), 15.0);
    EXPECT_EQ(single->securityModes(), QList<qint64> {0});
    const auto tri = catalogue->modelForId(4)->defaultRouterForBand(2);
    // The expected code is derived from the mode's text, so this check does not depend on the
    // number behind it. WPA3 Personal is proposed here, unlike for the dual model, where WPA2
    // Personal is on offer.
    EXPECT_EQ(tri->securityModes(), QList<qint64> {securityModesFromStrings({QStringLiteral("WPA3 Personal")}).first()});
    EXPECT_EQ(tri->channel(), quint64(channelsForBand(2).first()));
}

TEST(RouterModelCatalogue, ArchiveKeepsTheBytesItWasReadFrom)
{
    const auto catalogue = routerModels();
    const QByteArray archive = BriskenKeyedArchiver::archivedDataWithRootObject(catalogue);
    // The allow list names the class expected at the root of the archive.
    BriskenKeyedUnarchiver::AllowList allow;
    allow.allow<ORRouterModels>(QStringLiteral("ORRouterModels"));
    BriskenError error;
    const auto back = BriskenKeyedUnarchiver::unarchiveRootObjectOfClass<ORRouterModels>(archive, allow, &error);
    ASSERT_TRUE(back) << error.message.toStdString();
    // Equal bytes alone would not show that they were parsed again; the summary check proves that
    // the vendors and models were rebuilt as well.
    EXPECT_EQ(back->originalData(), catalogue->originalData());
    EXPECT_EQ(modelSummary(back), modelSummary(catalogue));
}

// Checks the shipped data for properties the program leans on instead of exact contents, so models
// can be added without touching this test.
TEST(RouterModelCatalogue, TheShippedCatalogueServesARealOffice)
{
    const auto catalogue = ORRouterModels::initWithContestOfFile(ORRouterModels::kResourcePath);
    ASSERT_TRUE(catalogue);
    EXPECT_GE(catalogue->version(), 7u);
    int models = 0;
    int sixGHz = 0;
    QSet<quint64> ids;
    for (const auto& vendor : catalogue->vendors()) {
        // A vendor prefix covers half an address. Three zero bytes complete it, for example
        // 0A:00:00 to 0A:00:00:00:00:00, so that the BSSID parser can judge whether the prefix is
        // well formed.
        EXPECT_TRUE(WSNetwork::normalizedBSSIDFromBSSID(vendor->bssid() + QStringLiteral(":00:00:00")))
            << vendor->storedName().toStdString();
        for (const auto& model : vendor->routers()) {
            // Ids must be unique across all vendors, because a look-up by id answers the earlier
            // model and a later duplicate could never be reached.
            EXPECT_FALSE(ids.contains(model->modelId()));
            ids.insert(model->modelId());
            // The custom model is left out of the counts and limits below, but its id is recorded
            // first, since the last check of this test looks for it.
            if (model->modelId() == ORRouterModel::kCustomModelId)
                continue;
            ++models;
            EXPECT_TRUE(model->hasBand(0) && model->hasBand(1)) << model->name().toStdString();
            sixGHz += model->hasBand(2) ? 1 : 0;
            EXPECT_GE(model->power(), 15.0);
            EXPECT_LE(model->power(), 30.0);
            for (quint64 band : model->supportedBands()) {
                // A default router takes its channel and PHY mode from these lists, so a band with
                // an empty one would have nothing to propose.
                EXPECT_FALSE(model->channelsForBand(band)->isEmpty());
                EXPECT_FALSE(model->phyModesForBand(band)->isEmpty());
            }
            const auto router = model->defaultRouterForBand(1);
            EXPECT_EQ(router->securityModes(), QList<qint64> {4});
        }
    }
    // Lower bounds, not exact counts; the custom model is not among those counted.
    EXPECT_GE(models, 12);
    EXPECT_GE(sixGHz, 3);
    EXPECT_TRUE(ids.contains(ORRouterModel::kCustomModelId));
}

}
