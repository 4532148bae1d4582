// The walls inspector's plain rules: units and rounding, what a selection shows, and matching
// and naming of materials and custom presets.
#include "BriskenWallPoint.h"
#include "WallTestSupport.h"
#include "planning/ORWallInspectorValues.h"

#include <gtest/gtest.h>

namespace {

using planning_wall_test::makeWall;

// A project catalogue with one wall material and one door material.
class Catalogue : public BriskenWallMaterialCatalog {
public:
    // The first entry with the id is returned; an id the list does not hold, here any but 4 and 9,
    // gives no value.
    std::optional<BriskenWallMaterialEntry> materialForId(qint64 id) const override
    {
        for (const auto& e : entries)
            if (e.materialId == id)
                return e;
        return std::nullopt;
    }
    // An entry may carry several types and is then listed under each of them. A type without
    // entries gives an empty list.
    QList<BriskenWallMaterialEntry> materialsForType(quint64 type) const override
    {
        QList<BriskenWallMaterialEntry> out;
        for (const auto& e : entries)
            if (e.types.contains(type))
                out.append(e);
        return out;
    }
    // Each entry gives id, types, reflection and then absorption, whereas the matcher takes
    // absorption first. Type 1 is the wall and type 2 the door.
    QList<BriskenWallMaterialEntry> entries {{4, {1}, 0.4, 3.0}, {9, {2}, 0.1, 1.0}};
};

} // namespace

TEST(WallInspectorUnits, DisplayAndTypedValues)
{
    const ORWallInspectorUnits metric(true), imperial(false);
    // The metric text is the stored value times 8: 2.5 gives 20.00. The imperial text divides that
    // by 39.3701 inches to the metre: 0.508, shown as 0.51.
    EXPECT_EQ(metric.absorptionText(2.5), "20.00");
    EXPECT_EQ(imperial.absorptionText(2.5), "0.51");
    // A negative value stands for one that is not known or not shared and shows as blank, not as a
    // number.
    EXPECT_EQ(metric.absorptionText(-1), "");
    // 0.345 is 34.5 percent, and the half goes up to 35.
    EXPECT_EQ(ORWallInspectorUnits::reflectionText(0.345), "35");
    EXPECT_EQ(ORWallInspectorUnits::reflectionText(-1), "");
    // Metres show as centimetres with one decimal, or as inches with up to six: 3.25 * 39.3701 =
    // 127.952825.
    EXPECT_EQ(metric.lengthText(3.25), "325.0");
    EXPECT_EQ(imperial.lengthText(3.25), "127.952825");
    EXPECT_EQ(metric.lengthText(0.12345), "12.3");
    // The angle is stored in radians: -0.5 * 180 / pi = -28.648, shown with two decimals.
    EXPECT_EQ(ORWallInspectorUnits::angleText(-0.5), "-28.65");
    // A half moves away from zero on either side. Rounding to even would give -2 here and 0.12 on
    // the next line; 0.125 is exact in binary, so it is a true half.
    EXPECT_EQ(ORWallInspectorUnits::roundHalfAway(-2.5, 0), -3);
    EXPECT_EQ(ORWallInspectorUnits::roundHalfAway(0.125, 2), 0.13);

    struct Typed {
        const char* text;
        double stored;
    };
    // Typed values are divided by 8 and held between 0 and 15: 20 gives 2.5, 200 would give 25 and
    // stops at 15, and -4 is raised to 0.
    for (const Typed& t : {Typed {"20", 2.5}, Typed {"200", 15}, Typed {"-4", 0}})
        EXPECT_DOUBLE_EQ(*metric.absorptionFromText(t.text), t.stored) << t.text;
    // 0.508 * 39.3701 / 8 is only nearly 2.5, hence the tolerance.
    EXPECT_NEAR(*imperial.absorptionFromText("0.508"), 2.5, 0.001);
    // Percent becomes a fraction with three decimals, 0.3456 to 0.346, and stops at 1.
    EXPECT_DOUBLE_EQ(*ORWallInspectorUnits::reflectionFromText("34.56"), 0.346);
    EXPECT_DOUBLE_EQ(*ORWallInspectorUnits::reflectionFromText("150"), 1.0);
    // Blank text gives no value at all, so an emptied field is not mistaken for a typed 0.
    EXPECT_FALSE(metric.absorptionFromText("  ").has_value());

    struct Width {
        bool metric;
        const char* text;
        double metres;
        const char* shown;
    };
    // Widths are held between 0.01 m and 10 m in both units. 1000 inches would be 25.4 m, so 10 m
    // is stored and 393.701 shown. A width within the range, such as 15 cm, leaves the shown text
    // empty because nothing was corrected.
    const Width widths[] = {
        {true, "0", 0.01, "1.0"},       {true, "2000", 10, "1000.0"},
        {false, "0", 0.01, "0.393701"}, {false, "1000", 10, "393.701"},
        {true, "15", 0.15, ""},
    };
    for (const Width& w : widths) {
        // Declared anew for each row, so text from a corrected width cannot carry over to the
        // next.
        QString shown;
        EXPECT_DOUBLE_EQ(*ORWallInspectorUnits(w.metric).widthFromText(w.text, &shown), w.metres) << w.text;
        EXPECT_EQ(shown, w.shown) << w.text;
    }
}

TEST(WallSelectionSummary, CommonValuesShowDifferingOnesAreBlank)
{
    const auto none = ORWallSelectionSummary::summarise({});
    EXPECT_EQ(none.title, "No selected objects");

    // A 3-4-5 triangle gives the length 5 and the middle (1.5, 2); the title is the name makeWall
    // sets.
    const auto one = ORWallSelectionSummary::summarise({makeWall({0, 0}, {3, 4}, 0.2)});
    EXPECT_EQ(one.title, "Wall 7");
    EXPECT_DOUBLE_EQ(one.length, 5);
    EXPECT_EQ(one.centre, QPointF(1.5, 2));
    EXPECT_TRUE(one.lengthEditable);

    // Two walls of 10 and 20 cm: no common width; the colour they share stays.
    const auto widths = ORWallSelectionSummary::summarise({makeWall({0, 0}, {1, 0}, 0.1), makeWall({0, 1}, {1, 1}, 0.2)});
    EXPECT_EQ(widths.width, ORWallSelectionSummary::kDiffers);
    // The marker for differing widths has to turn into blank text, not into a length.
    EXPECT_EQ(ORWallInspectorUnits(true).lengthText(widths.width), "");
    EXPECT_EQ(widths.color, "#FF5C5C5C");
    EXPECT_EQ(widths.title, "Multiple selection");
    EXPECT_EQ(widths.centre, QPointF(0.5, 0.5));

    // A wall, a door and a window: mixed types, both groups shown, materials and values differ.
    auto door = makeWall({2, 0}, {3, 0}, 0.1, BriskenWall::TypeDoor, 9, 0.1, 1.0, "#FF08A935");
    // The window repeats the plain wall's absorption 2.5 and reflection 0.3, so it is the door
    // alone that makes these values differ.
    auto window = makeWall({4, 0}, {5, 0}, 0.1, BriskenWall::TypeWindow, 0, 2.5, 0.3, QString());
    const auto mixed = ORWallSelectionSummary::summarise({makeWall({0, 0}, {1, 0}, 0.1), door, window});
    EXPECT_EQ(mixed.title, "Multiple selection");
    EXPECT_EQ(mixed.type, 0u);
    // -1 says that the materials differ. It has to stay apart from 0, which a wall without a
    // catalogue material has.
    EXPECT_EQ(mixed.material, -1);
    EXPECT_TRUE(mixed.hasWall);
    EXPECT_TRUE(mixed.hasDoor);
    EXPECT_EQ(mixed.absorption, ORWallSelectionSummary::kDiffers);
    EXPECT_EQ(mixed.color, QString()); // the window has no colour and does not count; the door differs

    // Bends: the same within a degree keep the first wall's bend, more than that blank it.
    auto bent1 = makeWall({0, 0}, {1, 0}, 0.1);
    // 30.4 and 30.9 are half a degree apart, so the first wall's bend is shown as 30. Against 32
    // the gap is 1.6 degrees, and the bends count as different.
    bent1->setCurveAngle(30.4);
    auto bent2 = makeWall({0, 1}, {1, 1}, 0.1);
    bent2->setCurveAngle(30.9);
    EXPECT_EQ(ORWallSelectionSummary::summarise({bent1, bent2}).bend, 30);
    bent2->setCurveAngle(32);
    EXPECT_TRUE(ORWallSelectionSummary::summarise({bent1, bent2}).bendsDiffer);
    const auto single = ORWallSelectionSummary::summarise({bent1});
    EXPECT_FALSE(single.lengthEditable); // a bent wall's length cannot be typed
    // The ends are 1 m apart, so a length above 1 shows that it follows the curve and not the
    // straight line.
    EXPECT_GT(single.length, 1.0);
}

TEST(WallMaterialMatcher, ProjectCatalogueFirstThenPresetsOfTheType)
{
    Catalogue catalogue;
    ORMaterialPresets presets;
    // Both presets have the same values and differ only in type, so the cases below can tell
    // whether the type is respected.
    presets.addPreset(ORMaterialPreset::create("Plaster", 1, 2.0, 0.2), 1);
    presets.addPreset(ORMaterialPreset::create("Heavy door", 2, 2.0, 0.2), 2);

    // An empty preset name means that none should match; save says whether Save preset should be
    // offered.
    struct Case {
        const char* what;
        double a, r;
        quint64 type;
        qint64 material;
        const char* preset;
        bool save;
    };
    // 3.004 still finds the catalogue's 3.0, so values match within a small tolerance. Saving is
    // offered only when both values are known and neither a material nor a preset has them; with
    // -1 there is no single value to save.
    const Case cases[] = {
        {"catalogue material", 3.004, 0.4, 1, 4, "", false},
        {"door material is not a wall's", 1.0, 0.1, 1, 0, "", true},
        {"preset of the type", 2.0, 0.2, 1, 0, "Plaster", false},
        {"door preset for doors only", 2.0, 0.2, 2, 0, "Heavy door", false},
        {"nothing", 5.0, 0.5, 1, 0, "", true},
        {"values differ across the selection", -1, 0.5, 1, 0, "", false},
    };
    for (const Case& c : cases) {
        const auto m = ORWallMaterialMatcher::match(c.a, c.r, c.type, &catalogue, &presets);
        EXPECT_EQ(m.materialId, c.material) << c.what;
        EXPECT_EQ(m.preset ? m.preset->name : QString(""), c.preset) << c.what;
        EXPECT_EQ(m.showSavePreset, c.save) << c.what;
    }
    // A material that only the program-wide catalogue holds is no match for this project.
    Catalogue project;
    // Only the door entry is left, so the values that found material 4 above now give 0.
    project.entries = {{9, {2}, 0.1, 1.0}};
    EXPECT_EQ(ORWallMaterialMatcher::match(3.0, 0.4, 1, &project, &presets).materialId, 0);
}

TEST(WallMaterialMatcher, PresetNamesDuplicatesAndReplacing)
{
    ORMaterialPresets presets;
    presets.addPreset(ORMaterialPreset::create("Custom material", 1, 1.0, 0.1), 1);
    presets.addPreset(ORMaterialPreset::create("custom material 2", 1, 1.5, 0.1), 1);
    // The base name and number 2 are both taken, the latter in another case, so the next free
    // number is 3. Names are counted per type, and doors start again with the plain one.
    EXPECT_EQ(ORWallMaterialMatcher::proposedPresetName(1, &presets), "Custom material 3");
    EXPECT_EQ(ORWallMaterialMatcher::proposedPresetName(2, &presets), "Custom material");
    // 1.005 is close enough to 1.0 to be the same preset, but only within its own type.
    EXPECT_TRUE(ORWallMaterialMatcher::duplicateOf(1.005, 0.1, 1, &presets));
    EXPECT_FALSE(ORWallMaterialMatcher::duplicateOf(1.005, 0.1, 2, &presets));

    const QStringList catalogueNames {"Brick", "Concrete"};
    const auto fresh = ORWallMaterialMatcher::checkName("Glass", 1, catalogueNames, &presets);
    EXPECT_FALSE(fresh.taken);
    const auto catalogueName = ORWallMaterialMatcher::checkName("brick", 1, catalogueNames, &presets);
    EXPECT_TRUE(catalogueName.taken);
    // The suggestion keeps the user's spelling and adds a number. A name of the catalogue cannot
    // be replaced, while one of the user's own presets can.
    EXPECT_EQ(catalogueName.unique, "brick (2)");
    EXPECT_FALSE(catalogueName.replaceAllowed);
    EXPECT_FALSE(ORWallMaterialMatcher::checkName("Custom wall", 1, catalogueNames, &presets).replaceAllowed);
    const auto presetName = ORWallMaterialMatcher::checkName("CUSTOM MATERIAL", 1, catalogueNames, &presets);
    EXPECT_TRUE(presetName.taken);
    EXPECT_TRUE(presetName.replaceAllowed);

    // Replacing drops the case variant, so one name never stands twice.
    ORWallMaterialMatcher::addPreset(presets, ORMaterialPreset::create("CUSTOM MATERIAL", 1, 4.0, 0.4), true);
    const auto table = presets.presetsForType(1);
    // The table is dereferenced on the next line, so a missing one has to end the test.
    ASSERT_TRUE(table);
    EXPECT_EQ(table->keys(), (QStringList {"CUSTOM MATERIAL", "custom material 2"}));
}
