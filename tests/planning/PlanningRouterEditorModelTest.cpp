/*
 * Drives the access-point editor's model without a window, from the channel-width rule up to
 * confirming a whole access point. Each fixture test starts from the shared catalogue, and most
 * turn one of its models into radios with createRoutersFromModel and then edit, save or confirm
 * them. Dialogs are replaced by scripted alerts and by the askName callback, so the answers have
 * to stand in the order the questions come. An editor needs its catalogue, and any source radios,
 * before refreshData is called.
 */
#include "PlanningEditorTestSupport.h"

#include "BriskenDefaults.h"
#include "BriskenSurveyZone.h"
#include "planning/ORPlanningChannelRules.h"
#include "planning/ORPlanningRouterEditorModel.h"
#include "TestSupport.h"

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QJsonObject>
#include <QLocale>

#include <gtest/gtest.h>

using namespace planning_editor_test;

namespace {

using Side = ORPlanningChannelChoice::Side;

// Builds the path only; a test that wants stored custom models writes the file there before an
// editor opens it.
QString presetsFile() { return QDir(brisken_test::makeTempFolder(QStringLiteral("presets"))).filePath("RouterModelPresets.json"); }

// Holds an editor that is ready to use, with the sort order reset at both ends because that choice
// is static and would reach the next test.
struct EditorFixture : ::testing::Test {
    void SetUp() override
    {
        // Custom-model files name the program version that reads them.
        savedVersion = QCoreApplication::applicationVersion();
        QCoreApplication::setApplicationVersion(QStringLiteral(BRISKEN_VERSION));
        // Created here and not as a plain member, because the program version has to be set before
        // the editor can read custom-model files.
        editor = std::make_unique<ORPlanningRouterEditorModel>(presetsFile());
        editor->routerModels = catalogue();
        editor->setSortReverse(false);
        editor->setSortRecents(true);
        // Comes after the catalogue is set, so the lists are built from it.
        editor->refreshData();
    }
    void TearDown() override
    {
        editor->setSortReverse(false);
        editor->setSortRecents(true);
        QCoreApplication::setApplicationVersion(savedVersion);
    }
    QStringList vendorNames()
    {
        QStringList names;
        for (const auto& vendor : editor->sortedVendors())
            names.append(vendor->name());
        return names;
    }
    // Lists the models of the selected vendor only, so a test that wants another vendor selects
    // its row first.
    QStringList modelNames()
    {
        QStringList names;
        for (const auto& model : editor->sortedModels())
            names.append(model->name());
        return names;
    }
    // The built-in "Custom" entry is part of this list, although it is never stored in the file.
    QStringList presetNames()
    {
        QStringList names;
        for (const auto& preset : editor->sortedPresets())
            names.append(preset->name);
        return names;
    }
    std::unique_ptr<ORPlanningRouterEditorModel> editor;
    QString savedVersion;
};

} // namespace

// Each row asks for a width and a side and gives what the rule makes of it. In the 5 GHz band,
// channel 36 at 160 MHz is centred on 50, while channel 140 has no 160 MHz block and falls to 80
// MHz, centred on 138. Channel 165 has no wider block at all and ends at 20 MHz.
TEST(PlanningChannelRules, WidthsWithoutABlockForThePrimaryAreDisabledAndCoerced)
{
    const QList<quint64> w24 {20, 40};
    const QList<quint64> w5 {20, 40, 80, 160};
    // The first four values are the request, the rest is the expected answer. "upper" asks for the
    // primary to be the upper half of a 40 MHz pair, which matters in band 0 only.
    struct Case {
        quint64 band, channel, width;
        bool upper;
        quint64 width_, center;
        QList<quint64> enabled;
        Side side;
        bool upperOn, lowerOn;
    };
    // In band 0 the centre lies two channels from the primary. Channel 3 as the upper half would
    // need channel -1 below it, so it becomes the lower half with centre 5. Channel 10 as the
    // lower half would need channel 14, so it becomes the upper half with centre 8. Channel 6 has
    // room on both sides and keeps the side asked for.
    const Case cases[] = {
        {0, 3, 40, true, 40, 5, {20, 40}, Side::Lower, false, true},
        {0, 10, 40, false, 40, 8, {20, 40}, Side::Upper, true, false},
        {0, 6, 40, true, 40, 4, {20, 40}, Side::Upper, true, true},
        {0, 6, 40, false, 40, 8, {20, 40}, Side::Lower, true, true},
        {0, 14, 40, false, 20, 14, {20}, Side::None, false, false},
        {0, 6, 20, false, 20, 6, {20, 40}, Side::None, false, false},
        {1, 36, 160, false, 160, 50, {20, 40, 80, 160}, Side::None, false, false},
        {1, 140, 160, false, 80, 138, {20, 40, 80}, Side::None, false, false},
        {1, 149, 160, false, 80, 155, {20, 40, 80}, Side::None, false, false},
        {1, 161, 160, false, 80, 155, {20, 40, 80}, Side::None, false, false},
        {1, 165, 80, false, 20, 165, {20}, Side::None, false, false},
        {1, 177, 40, false, 20, 177, {20}, Side::None, false, false},
        {1, 173, 160, false, 20, 173, {20}, Side::None, false, false},
        {1, 157, 40, false, 40, 159, {20, 40, 80}, Side::None, false, false},
        {2, 229, 160, false, 40, 227, {20, 40}, Side::None, false, false},
        {2, 233, 40, false, 20, 233, {20}, Side::None, false, false},
        {2, 1, 160, false, 160, 15, {20, 40, 80, 160}, Side::None, false, false},
    };
    // The last check in the loop bounds the distance from primary to centre by width / 10 - 2: 0,
    // 2, 6 and 14 channel numbers for 20, 40, 80 and 160 MHz. Channel 36 centred on 50 is exactly
    // 14 away.
    for (const Case& c : cases) {
        const auto choice = planningChannelChoice(c.band, c.channel, c.width, c.upper, c.band == 0 ? w24 : w5);
        const QString what = QStringLiteral("band %1 ch %2 @%3").arg(c.band).arg(c.channel).arg(c.width);
        EXPECT_EQ(choice.width, c.width_) << what.toStdString();
        EXPECT_EQ(choice.center, c.center) << what.toStdString();
        EXPECT_EQ(choice.enabledWidths, c.enabled) << what.toStdString();
        EXPECT_EQ(choice.side, c.side) << what.toStdString();
        EXPECT_EQ(choice.upperEnabled, c.upperOn) << what.toStdString();
        EXPECT_EQ(choice.lowerEnabled, c.lowerOn) << what.toStdString();
        // Whatever was asked, the centre lies in the block that holds the primary.
        EXPECT_LE(std::abs(int(choice.center) - int(choice.channel)), std::max(0, int(choice.width) / 10 - 2))
            << what.toStdString();
    }
}

TEST_F(EditorFixture, OrdersPutPinsFirstThenRecentsWhileOnThenNames)
{
    // The custom model's vendor is never listed; names compare without regard to case.
    EXPECT_EQ(vendorNames(), (QStringList {"Acme", "Zeta"}));
    // A comparison by case would put "solo" after "Tri".
    EXPECT_EQ(modelNames(), (QStringList {"Dual", "solo", "Tri"}));

    // Model 5 is Zeta's Beta. One recent model lifts both itself and its vendor.
    editor->addModelToRecents(editor->routerModels->modelForId(5));
    EXPECT_EQ(vendorNames(), (QStringList {"Zeta", "Acme"}));
    // Rows count in the order shown, so row 0 is Zeta now and was Acme before the recent model was
    // added.
    editor->setSelectedVendorRow(0);
    EXPECT_EQ(modelNames(), (QStringList {"Beta", "Alpha"}));

    editor->setSortRecents(false);
    EXPECT_EQ(vendorNames(), (QStringList {"Acme", "Zeta"}));

    // "Z - A" turns the names round, never the pins.
    editor->togglePin(editor->routerModels->modelForId(2));
    editor->setSortReverse(true);
    // Reversed names alone would put Zeta first; the pin on Dual holds Acme in front.
    EXPECT_EQ(vendorNames(), (QStringList {"Acme", "Zeta"}));
    editor->setSelectedVendorRow(0);
    // The pinned Dual stays first, and only the two models after it are in reversed order.
    EXPECT_EQ(modelNames(), (QStringList {"Dual", "Tri", "solo"}));

    // A vendor counts as pinned only through models the search lists.
    editor->setSearchText(QStringLiteral("tri"));
    EXPECT_EQ(vendorNames(), (QStringList {"Acme"}));
    EXPECT_EQ(modelNames(), (QStringList {"Tri"}));
    // The pinned Dual does not match "tri", so Acme has no pinned model among those listed.
    EXPECT_FALSE(editor->vendorHasPinnedModels(editor->sortedVendors().first()));
    editor->setSearchText(QStringLiteral("a"));
    EXPECT_TRUE(editor->vendorHasPinnedModels(editor->sortedVendors().first()));
    // The text is matched across vendor and model name together: "Zeta Alpha" fits, "Zeta Beta"
    // does not.
    editor->setSearchText(QStringLiteral("zeta al"));
    EXPECT_EQ(vendorNames(), (QStringList {"Zeta"}));
    EXPECT_EQ(modelNames(), (QStringList {"Alpha"}));
}

TEST_F(EditorFixture, RecentsKeepTheLatestTenWithoutRepeats)
{
    // Model 2 comes twice; the second time moves it to the front instead of listing it again.
    for (quint64 id : {2, 4, 3, 5, 6, 2})
        editor->addModelToRecents(editor->routerModels->modelForId(id));
    // The custom model, Id 1, is never taken into the recents.
    editor->addModelToRecents(editor->routerModels->modelForId(1));
    EXPECT_EQ(editor->recentModels(), (QList<quint64> {2, 6, 5, 3, 4}));
    // Eleven models confirmed one after another: the latest ten stay.
    for (int id = 100; id < 111; ++id)
        editor->addModelToRecents(ORRouterModel::initWithDictionary(QJsonObject {{"Id", id}, {"Name", "m"}}));
    const QVariantList stored = BriskenDefaults::standard().arrayForKey(ORPlanningRouterEditorModel::kRecentModelsKey);
    // Five recents were there already, so eleven more push out all of those and Id 100 as well.
    ASSERT_EQ(stored.size(), 10);
    EXPECT_EQ(stored.first().toULongLong(), 110u);
    EXPECT_EQ(stored.last().toULongLong(), 101u);
}

TEST_F(EditorFixture, SavingCustomModelsNumbersTheProposalAndAsksOnDuplicates)
{
    ScriptedAlerts alerts({1}); // "Cancel" on the duplicate question
    QStringList proposals;
    // Takes the place of the name dialog and accepts whatever is proposed. An empty optional would
    // stand for a dialog that gave no name.
    editor->askName = [&](const QString& proposed) -> std::optional<QString> {
        proposals.append(proposed);
        return proposed;
    };
    editor->createRoutersFromModel(editor->routerModels->modelForId(2));
    ASSERT_TRUE(editor->saveAsCustomModel());
    // Another power makes the radios differ from the stored model, so the second save is not a
    // duplicate and raises no question.
    editor->applyPower(10);
    ASSERT_TRUE(editor->saveAsCustomModel());
    EXPECT_EQ(proposals, (QStringList {"Custom model", "Custom model 2"}));
    // Equal radios ask first; Cancel stores nothing.
    EXPECT_FALSE(editor->saveAsCustomModel());
    ASSERT_EQ(alerts->shownAlerts().size(), 1u);
    EXPECT_EQ(alerts->shownAlerts()[0].messageText, QStringLiteral("Saving duplicate"));
    // The default entry comes first, then the newest save: saving puts a custom model into the
    // recents, and they go before the name order.
    EXPECT_EQ(presetNames(), (QStringList {"Custom", "Custom model 2", "Custom model"}));

}

// Starts from a file that holds a name reserved for the default entry and models filed under other
// Ids, and checks both what the editor lists and what it writes back.
TEST_F(EditorFixture, ReplaceExistingDropsCaseVariantsAndTheDefaultNameIsNeverStored)
{
    const QString path = presetsFile();
    {
        // The file has to be complete before the editor is made on the same path.
        auto store = ORModelPresets::create();
        auto clash = ORModelPreset::presetFromModel(catalogue()->modelForId(2).get());
        clash->name = QStringLiteral("Custom");
        clash->modelId = 2;
        store->addPreset(clash);
        auto office = ORModelPreset::presetFromModel(catalogue()->modelForId(4).get());
        office->name = QStringLiteral("office");
        store->addPreset(office);
        ASSERT_TRUE(store->writeToFileAtPath(path, nullptr));
    }
    ORPlanningRouterEditorModel model(path);
    model.routerModels = catalogue();
    model.refreshData();
    QStringList names;
    for (const auto& preset : model.sortedPresets())
        names.append(preset->name);
    // The stored "Custom" clashes with the default entry and becomes "Custom (2)"; the default
    // entry keeps its name.
    EXPECT_EQ(names, (QStringList {"Custom", "Custom (2)", "office"})) << names.join("|").toStdString();
    // The new name reaches the file at once; whatever the file said, stored custom models are of
    // the custom model.
    EXPECT_EQ(ORModelPresets::initWithContestOfFile(path)->allPresetNames(), (QStringList {"Custom (2)", "office"}));
    EXPECT_EQ(model.presets()->presetForName("office")->modelId, 1u);

    ScriptedAlerts alerts({1}); // "Replace existing"
    // The spaces are trimmed and the case is ignored in the comparison, so this meets the stored
    // "office". Replacing it leaves just the new spelling.
    model.askName = [](const QString&) -> std::optional<QString> { return QStringLiteral("  Office "); };
    model.createRoutersFromModel(model.routerModels->modelForId(6));
    ASSERT_TRUE(model.saveAsCustomModel());
    ASSERT_EQ(alerts->shownAlerts().size(), 1u);
    EXPECT_EQ(alerts->shownAlerts()[0].buttons.size(), 3);
    EXPECT_EQ(ORModelPresets::initWithContestOfFile(path)->allPresetNames(), (QStringList {"Custom (2)", "Office"}));

    // Under the default entry's name only "Use suggested" and "No, thanks" are offered.
    alerts->pushAnswer(1);
    model.askName = [](const QString&) -> std::optional<QString> { return QStringLiteral("Custom"); };
    // Changes the radios so that they no longer equal the "Office" just saved; otherwise the
    // duplicate question could come before the one about the name.
    model.applyPower(3);
    EXPECT_FALSE(model.saveAsCustomModel());
    EXPECT_EQ(alerts->shownAlerts().back().buttons,
              (QStringList {"Use suggested", "No, thanks"}));
}

TEST_F(EditorFixture, ImportTakesNewModelsAsCustomAndSkipsEqualOnes)
{
    ScriptedAlerts alerts;
    const QString other = presetsFile();
    auto store = ORModelPresets::create();
    auto home = ORModelPreset::presetFromModel(catalogue()->modelForId(2).get());
    home->name = QStringLiteral("Home");
    home->modelId = 2;
    store->addPreset(home);
    ASSERT_TRUE(store->writeToFileAtPath(other, nullptr));

    // The result is the number of custom models taken in. Zero means the file was readable but
    // brought nothing new; -1 means it was refused.
    EXPECT_EQ(editor->importPresets(other), 1);
    // The file says model 2, yet an imported entry always belongs to the custom model, Id 1.
    EXPECT_EQ(editor->presets()->presetForName("Home")->modelId, 1u);
    EXPECT_EQ(editor->importPresets(other), 0);
    EXPECT_EQ(editor->presets()->allPresetNames(), QStringList {"Home"});

    // The same name with other settings comes in under a bracketed number.
    home->radios->first()->power = 3;
    // The store still holds the same preset object, so the power changed through "home" is what
    // gets written.
    ASSERT_TRUE(store->writeToFileAtPath(other, nullptr));
    EXPECT_EQ(editor->importPresets(other), 1);
    EXPECT_EQ(editor->presets()->allPresetNames(), (QStringList {"Home", "Home (2)"}));
    // None of the three imports above asks or reports anything, not even for the skipped or
    // renumbered model.
    EXPECT_TRUE(alerts->shownAlerts().empty());

    // A file with no named model: one critical alert, nothing taken.
    QFile bad(QDir(brisken_test::makeTempFolder("bad")).filePath("x.json"));
    ASSERT_TRUE(bad.open(QIODevice::WriteOnly));
    // Valid JSON, but an array of numbers without any model in it.
    bad.write("[1,2]");
    bad.close();
    EXPECT_EQ(editor->importPresets(bad.fileName()), -1);
    EXPECT_EQ(alerts->shownAlerts().size(), 1u);
}

TEST_F(EditorFixture, AFailedPresetWriteShowsOneAlertAndKeepsTheList)
{
    ScriptedAlerts alerts;
    // The folders in this path are not created, so opening the file for writing fails.
    const QString blocked = QDir(brisken_test::makeTempFolder("blocked")).filePath("no/such/folder/RouterModelPresets.json");
    ORPlanningRouterEditorModel model(blocked);
    model.routerModels = catalogue();
    model.refreshData();
    model.askName = [](const QString& proposed) -> std::optional<QString> { return proposed; };
    model.createRoutersFromModel(model.routerModels->modelForId(2));
    EXPECT_FALSE(model.saveAsCustomModel());
    EXPECT_EQ(alerts->shownAlerts().size(), 1u);
    EXPECT_FALSE(alerts->shownAlerts()[0].informativeText.isEmpty());
    // The new model must not stay in memory when it could not be stored, or the list would show an
    // entry that is lost at the next start.
    EXPECT_TRUE(model.presets()->allPresetNames().isEmpty());
    EXPECT_EQ(model.sortedPresets().size(), 1); // the default entry alone
}

TEST_F(EditorFixture, RadiosOfANewAccessPointAndTheApplyState)
{
    // Without a stored default height a new access point starts at 1 m, which is checked below.
    BriskenDefaults::standard().remove(ORPlanningRouterEditorModel::kDefaultHeightKey);
    // Set before the radios are created, since they take their position from it.
    editor->routerPosition = QPointF(3, 4);
    editor->createRoutersFromModel(editor->routerModels->modelForId(2));
    const auto radios = editor->routers();
    ASSERT_EQ(radios.size(), 2);
    EXPECT_EQ(radios[0]->band(), 0u);
    EXPECT_EQ(radios[1]->band(), 1u);
    for (const auto& radio : radios) {
        EXPECT_DOUBLE_EQ(radio->power(), 17.0);
        EXPECT_EQ(radio->channelWidth(), 20u);
        // At 20 MHz the centre is the primary channel itself.
        EXPECT_EQ(radio->channelCenter(), radio->channel());
        EXPECT_DOUBLE_EQ(radio->height(), 1.0);
        EXPECT_EQ(radio->position(), QPointF(3, 4));
        EXPECT_EQ(radio->securityModes(), QList<qint64> {4});
    }
    EXPECT_EQ(radios[0]->channel(), 1u);
    EXPECT_EQ(radios[1]->channel(), 36u);
    // The network name is made of the model's name and the band.
    EXPECT_EQ(radios[1]->ssid(), QStringLiteral("Dual, 5 GHz"));

    struct PowerCase {
        double typed, shown;
    };
    // Power is held within 0 to 40 dBm, and fractions are kept. The function returns the value
    // that was really set, so the field can show it.
    for (const PowerCase& c : {PowerCase {45, 40}, PowerCase {-3, 0}, PowerCase {12.5, 12.5}})
        EXPECT_DOUBLE_EQ(editor->applyPower(c.typed), c.shown);
    editor->applyPower(20);
    // A difference of 0.004 is too small to count and leaves exactly 20.
    editor->applyPower(20.004);
    EXPECT_DOUBLE_EQ(editor->currentEditedRadio()->power(), 20.0);

    // Adding a band turns the access point into the custom model, with no BSSID.
    for (const auto& radio : editor->routers())
        radio->setBssid(QStringLiteral("02:42:01:00:00:01"));
    ScriptedAlerts alerts({1, 0});
    // The first scripted answer declines, so the access point must keep its two radios; the second
    // one agrees.
    EXPECT_FALSE(editor->addBand(1));
    EXPECT_EQ(editor->routers().size(), 2);
    ASSERT_TRUE(editor->addBand(1));
    // Band 1 was there already, so this adds a second 5 GHz radio instead of merging the two.
    EXPECT_EQ(editor->routers().size(), 3);
    EXPECT_EQ(editor->modelLabel(), QStringLiteral("Custom"));
    for (const auto& radio : editor->routers()) {
        EXPECT_EQ(radio->modelId(), 1u);
        EXPECT_TRUE(radio->bssid().isEmpty());
    }
    // The radio just added becomes the edited one, and its name now follows the custom model.
    EXPECT_EQ(editor->currentEditedRadio()->band(), 1u);
    EXPECT_EQ(editor->currentEditedRadio()->ssid(), QStringLiteral("Custom, 5 GHz"));
}

TEST_F(EditorFixture, ApplyIsOnlyEnabledWhileSomethingDiffersFromTheEditedAccessPoint)
{
    editor->createRoutersFromModel(editor->routerModels->modelForId(2));
    const auto source = editor->routers();
    // A second editor opens the radios made by the first one, as when an existing access point is
    // edited. The source radios and the last visible one have to be set before refreshData, which
    // picks the mode and the edited radio from them.
    ORPlanningRouterEditorModel edit(presetsFile());
    edit.routerModels = editor->routerModels;
    edit.sourceRouters = source;
    // The 5 GHz radio was the last one shown, so editing starts there and not at the first radio.
    edit.lastVisibleRouter = source[1];
    edit.refreshData();
    EXPECT_EQ(edit.windowMode(), 1);
    EXPECT_EQ(edit.currentEditedRadio()->band(), 1u);
    EXPECT_EQ(edit.nextButtonTitle(), QStringLiteral("Apply changes"));
    EXPECT_FALSE(edit.sourceChanged());
    edit.applyChannel(44, 20, false);
    EXPECT_TRUE(edit.sourceChanged());
    // Going back to channel 36 clears the state again: it depends on a comparison with the source,
    // not on whether an edit was made.
    edit.applyChannel(36, 20, false);
    EXPECT_FALSE(edit.sourceChanged());
    edit.togglePhyMode(edit.currentEditedRadio()->phyModes()->first());
    EXPECT_FALSE(edit.sourceChanged()) << "the only PHY mode stays on";
}

TEST_F(EditorFixture, HeightIsClampedAndWarnsAboveTheZone)
{
    editor->createRoutersFromModel(editor->routerModels->modelForId(3));
    struct Case {
        bool metric;
        QString typed;
        double metres;
    };
    // The limits are 0 and 1000 m whatever the unit: 4000 ft are about 1219 m and so end at 1000.
    const Case cases[] = {{true, "1500", 1000}, {false, "4000", 1000}, {true, "-2", 0}, {true, "2.5", 2.5}};
    for (const Case& c : cases) {
        // The unit has to be set first, since the typed number is read in it.
        editor->isMetrics = c.metric;
        editor->applyHeightText(c.typed);
        EXPECT_NEAR(editor->routers().first()->height(), c.metres, 1e-9) << c.typed.toStdString();
    }
    editor->isMetrics = true;
    auto zone = BriskenSurveyZone::create();
    zone->setHeight(2.5);
    editor->zone = zone;
    const QString sep = QLocale().decimalPoint();
    // A height equal to the zone's gives no hint; only a greater one does.
    EXPECT_TRUE(editor->heightHintForText("2.5").isNull());
    // Both heights read 2.50 m once rounded, yet the hint appears, so the comparison uses the
    // unrounded values.
    const QString hint = editor->heightHintForText("2.502");
    EXPECT_TRUE(hint.startsWith(QStringLiteral("Zone height: 2%1").arg(sep) + "50 m, access point: 2" + sep + "50 m."))
        << hint.toStdString();
    editor->isMetrics = false;
    zone->setHeight(3);
    // 10 ft are 3.048 m and so above the zone's 3 m, which is shown as 9.84 ft.
    EXPECT_TRUE(editor->heightHintForText("10").contains(QStringLiteral("9%1").arg(sep) + "84 ft"));
}

TEST_F(EditorFixture, ConfirmStoresTheDefaultHeightOnlyOnceTheHeightStands)
{
    BriskenDefaults::standard().setValue(ORPlanningRouterEditorModel::kDefaultHeightKey, 1.0);
    auto zone = BriskenSurveyZone::create();
    zone->setHeight(2.5);
    editor->zone = zone;
    editor->createRoutersFromModel(editor->routerModels->modelForId(2));

    // Answer 0 is Cancel and 2 is "Keep limited"; both go to the same question, since the first
    // confirm changes nothing.
    ScriptedAlerts alerts({0, 2});
    ORPlanningRouterEditorModel::FieldTexts fields {QString(), editor->routerName(), QStringLiteral("3")};
    EXPECT_FALSE(editor->confirm(fields)) << "Cancel keeps the editor open";
    // A cancelled confirm must not store the height, or the next access point would start at a
    // value the user never settled on.
    EXPECT_DOUBLE_EQ(ORPlanningRouterEditorModel::defaultHeight(), 1.0);
    EXPECT_TRUE(editor->confirm(fields)) << "Keep limited";
    EXPECT_DOUBLE_EQ(ORPlanningRouterEditorModel::defaultHeight(), 3.0);
    // Keeping the zone limited accepts the 3 m for the access point and leaves the zone as it is.
    EXPECT_DOUBLE_EQ(zone->height(), 2.5);

    // The next new access point starts at the remembered height.
    editor->createRoutersFromModel(editor->routerModels->modelForId(2));
    EXPECT_DOUBLE_EQ(editor->routers().first()->height(), 3.0);
    // "Raise zone height" raises the zone to the access point.
    alerts->pushAnswer(1);
    fields.height = QStringLiteral("4");
    EXPECT_TRUE(editor->confirm(fields));
    EXPECT_DOUBLE_EQ(zone->height(), 4.0);
    // Reset puts every radio at 1 m whatever the default.
    editor->resetToDefaults();
    EXPECT_DOUBLE_EQ(editor->routers().first()->height(), 1.0);
}

TEST_F(EditorFixture, RenamingKeepsPinsAndRecentsAndAsksOnlyForAnotherModelsName)
{
    ScriptedAlerts alerts({1}); // "No, thanks" to the proposal
    editor->askName = [](const QString& proposed) -> std::optional<QString> { return proposed; };
    editor->createRoutersFromModel(editor->routerModels->modelForId(2));
    ASSERT_TRUE(editor->saveAsCustomModel()); // "Custom model"
    // A different power keeps the second save from being taken for a duplicate, which would use up
    // the scripted answer.
    editor->applyPower(9);
    ASSERT_TRUE(editor->saveAsCustomModel()); // "Custom model 2"
    auto first = editor->presets()->presetForName("Custom model");
    editor->togglePresetPin(first);
    // The newest save comes first. The pin does not change the recents, only the order of the
    // list.
    ASSERT_EQ(editor->recentPresets(), (QStringList {"Custom model 2", "Custom model"}));

    struct Case {
        const char* what;
        QString typed;
        bool renamed;
        QString nameAfter;
        size_t alertsAfter;
    };
    // The rows build on each other: each starts from the name the row before left. The alert count
    // is a running total, so a value that stays at 1 shows that a row asked nothing.
    const Case cases[] = {
        {"empty", "  ", false, "Custom model", 0},
        {"another model's name in other case, declined", "custom MODEL 2", false, "Custom model", 1},
        {"its own name in other case", "CUSTOM model", true, "CUSTOM model", 1},
        {"a new name", "Lobby", true, "Lobby", 1},
    };
    for (const Case& c : cases) {
        const bool renamed = editor->renamePreset(first, c.typed);
        EXPECT_EQ(renamed, c.renamed) << c.what;
        // Looked up again under its new name, so the next row works on the preset that is in the
        // list now.
        if (renamed)
            first = editor->presets()->presetForName(c.nameAfter);
        ASSERT_TRUE(first) << c.what;
        EXPECT_EQ(first->name, c.nameAfter) << c.what;
        EXPECT_EQ(alerts->shownAlerts().size(), c.alertsAfter) << c.what;
    }
    EXPECT_TRUE(editor->isPresetPinned(first));
    // The renamed model keeps its second place; a rename is not a use and does not move it to the
    // front.
    EXPECT_EQ(editor->recentPresets(), (QStringList {"Custom model 2", "Lobby"}));
    EXPECT_EQ(presetNames().mid(0, 2), (QStringList {"Custom", "Lobby"})) << "pinned first after the default entry";

    // Removing asks, then forgets the pin and the recent place.
    alerts->pushAnswer(0);
    // The answer 0 pushed above agrees to the removal.
    ASSERT_TRUE(editor->removePreset(first));
    EXPECT_FALSE(editor->isPresetPinned(first));
    EXPECT_EQ(editor->recentPresets(), QStringList {"Custom model 2"});
    // The default entry cannot be removed.
    EXPECT_FALSE(editor->removePreset(editor->defaultPreset()));
}

TEST_F(EditorFixture, PinsRecentsAndTheListTypeReachTheNextEditor)
{
    editor->togglePin(editor->routerModels->modelForId(4));
    editor->addModelToRecents(editor->routerModels->modelForId(6));
    editor->setWindowModelsType(1);
    editor->setSortReverse(true);

    // The second editor is given nothing but the catalogue, so the pin, the recents and the list
    // type must come from stored settings.
    ORPlanningRouterEditorModel next(presetsFile());
    next.routerModels = editor->routerModels;
    next.refreshData();
    EXPECT_TRUE(next.isModelPinned(next.routerModels->modelForId(4)));
    EXPECT_EQ(next.recentModels(), QList<quint64> {6});
    EXPECT_EQ(next.windowModelsType(), 1);
    EXPECT_TRUE(ORPlanningRouterEditorModel::sortReverse()) << "the sort choice lasts for the run";
}

TEST_F(EditorFixture, ACustomModelsOwnAntennaJoinsTheProjectsAntennas)
{
    // Counts the notices about changed antennas and supplies a fixed name when none is proposed,
    // as the window would.
    struct CountingDelegate : ORPlanningRouterWindowDelegate {
        int changes = 0;
        QString routerNameForRouters(const QList<BriskenRouterPtr>&, const QString& proposed, const ORRouterModel*,
                                     const ORModelPreset*) override
        {
            return proposed.isEmpty() ? QStringLiteral("AP") : proposed;
        }
        void antennasChanged() override { ++changes; }
    } delegate;
    editor->delegate = &delegate;
    // An empty but valid list; the editor needs one to file the antenna in.
    editor->importedAntennaModels = ORAntennaModels::initWithData(QByteArray("{\"JsonVersion\": 1, \"Vendor\": []}"));
    ASSERT_TRUE(editor->importedAntennaModels);

    auto panel = ORAntennaModel::create();
    panel->setName(QStringLiteral("Panel 60"));
    panel->setVendor(QStringLiteral("Acme"));
    panel->setGain(9);
    panel->setHorizontalDiagramValues(ORAntennaModel::Values(36, 0.0));
    panel->setVerticalDiagramValues(ORAntennaModel::Values(36, 0.0));
    // Both radios of the preset get the same antenna object, which is the case where it could be
    // added twice.
    auto preset = ORModelPreset::presetFromModel(editor->routerModels->modelForId(2).get());
    preset->name = QStringLiteral("Panels");
    for (auto& radio : *preset->radios)
        radio->antenna = panel;

    editor->createRoutersFromPreset(preset);
    ASSERT_EQ(editor->routers().size(), 2);
    EXPECT_TRUE(editor->importedAntennaModels->containsModel(panel));
    EXPECT_EQ(editor->importedAntennaModels->allModels().size(), 1) << "added once for both radios";
    // The radios share one antenna object, so a later change or removal in the project's list
    // concerns both alike.
    EXPECT_EQ(editor->routers()[0]->antenna(), editor->routers()[1]->antenna());
    // One notice for the whole access point, not one for each radio.
    EXPECT_EQ(delegate.changes, 1);
    EXPECT_EQ(editor->routerName(), QStringLiteral("AP"));
}
