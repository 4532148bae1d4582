/*
 * Compares the menus that ORZoneMenuBuilder makes with the entries expected for each kind of zone.
 * A test fills a context with a project, a zone, a presentation and perhaps a selection, and
 * passes it to the builder with a target that says which actions it answers. The resulting items
 * are flattened into strings, so a whole menu, its order and its disabled entries are compared in
 * one step. One test builds the real QMenu instead and follows a triggered action back to the
 * target.
 */
#include "SidebarsTestSupport.h"

#include "storage/BriskenPredictiveProjectData.h"
#include "workspace/ORZoneMenuBuilder.h"

#include <QMenu>

#include <gtest/gtest.h>

namespace {

// Every action answered, except the ones listed.
struct ZoneMenuTestTarget : ORZoneMenuTarget {
    // Empty unless a test fills it, so that in the other tests a disabled entry comes from the
    // context and not from the target.
    QList<ORZoneMenuAction> unanswered;
    // Holds copies in the order they were triggered, so a test can check both how often and with
    // what the target was called.
    QList<ORZoneMenuItem> performed;
    bool answersZoneMenuAction(ORZoneMenuAction action) const override { return !unanswered.contains(action); }
    void performZoneMenuItem(const ORZoneMenuItem& item) override { performed << item; }
};

// "Title" for an enabled item, "(Title)" for a disabled one, "-" for a separator, "Title>" with
// its submenu's entries after it.
QStringList zoneMenuShape(const QList<ORZoneMenuItem>& items)
{
    QStringList shape;
    for (const ORZoneMenuItem& item : items) {
        // Tested first, since a separator is written as a bare dash whatever its other fields
        // hold.
        if (item.separator) {
            shape << QStringLiteral("-");
            continue;
        }
        // An entry with a submenu is written without regard to its enabled flag, so these shapes
        // cannot show a disabled submenu.
        if (!item.submenu.isEmpty()) {
            shape << item.title + QLatin1Char('>');
            // Each level of nesting adds two spaces: Tower inside Add to Building becomes "
            // Tower", and a separator there "  -".
            for (const QString& entry : zoneMenuShape(item.submenu))
                shape << QStringLiteral("  ") + entry;
            continue;
        }
        shape << (item.enabled ? item.title : QLatin1Char('(') + item.title + QLatin1Char(')'));
    }
    return shape;
}

// Two projects to take zones from: a survey with two free zones, and a planning project with a
// building of three levels, a building of one level and two free zones. Together they give a
// bottom, a middle, a top and a lone level.
struct ZoneMenuProjects {
    std::shared_ptr<BriskenSurveyProjectData> survey = BriskenSurveyProjectData::create();
    std::shared_ptr<BriskenPredictiveProjectData> planning = BriskenPredictiveProjectData::create();
    BriskenSurveyBuildingPtr tower, annexe;
    ZoneMenuProjects()
    {
        sidebars_test::addFreeZones(survey, { QStringLiteral("Hall"), QStringLiteral("Yard") });
        // Tower is added before Annexe, and the Add to Building submenu is expected to list them
        // in that order.
        tower = sidebars_test::addBuilding(planning, QStringLiteral("Tower"), { QStringLiteral("T0"), QStringLiteral("T1"), QStringLiteral("T2") });
        annexe = sidebars_test::addBuilding(planning, QStringLiteral("Annexe"), { QStringLiteral("A0") });
        sidebars_test::addFreeZones(planning, { QStringLiteral("Shed"), QStringLiteral("Barn") });
    }
    // Searches the planning project only, and finds its free zones such as Shed as well as its
    // levels.
    BriskenSurveyZonePtr level(const QString& name) const { return planning->zoneWithName(name); }
};

// Fills the fields that the tests have in common and leaves the others at their defaults, so
// selectedZones, activeZone and hintHidden are set by the test that needs them. Of the
// presentations used here, 1 brings Get Info, Rename and the adding entries, and 0 leaves them
// out.
ORZoneMenuContext zoneMenuContext(const std::shared_ptr<BriskenSurveyProjectData>& project, const QString& zone, unsigned presentation,
                                  bool editingDisabled = false)
{
    ORZoneMenuContext context;
    context.projectData = project;
    // The QString() of the "no zone" case finds nothing, which leaves the context without a zone.
    context.zone = project->zoneWithName(zone);
    context.presentation = presentation;
    context.editingDisabled = editingDisabled;
    return context;
}

}

TEST(ZoneMenuBuilder, SingleZoneMenusFollowWhatTheZoneIs)
{
    ZoneMenuProjects p;
    ZoneMenuTestTarget target;
    auto oneZone = BriskenSurveyProjectData::create();
    sidebars_test::addFreeZones(oneZone, { QStringLiteral("Only") });
    struct Case {
        const char* what;
        ORZoneMenuContext context;
        QStringList shape;
    };
    // The place in the building decides the directions. T0 has T1 above it and nothing below, so
    // aligning and moving are enabled upwards only; T2 is the reverse, and A0 has no neighbour at
    // all. T1 could go both ways, so where all four of its entries are disabled, that comes from
    // editingDisabled alone. Detach level belongs to levels of a building, Add to Building to free
    // zones of a planning project, and Edit appears for planning zones but not for survey ones.
    const std::vector<Case> cases = {
        { "bottom level of three", zoneMenuContext(p.planning, QStringLiteral("T0"), 1),
          { "Get Info", "-", "Align with level above", "(Align with level below)", "-", "Rename", "Duplicate", "Edit", "Detach level",
            "Delete", "-", "Move level up", "(Move level down)", "-", "Add new level", "-", "Hide Hint" } },
        { "top level", zoneMenuContext(p.planning, QStringLiteral("T2"), 1),
          { "Get Info", "-", "(Align with level above)", "Align with level below", "-", "Rename", "Duplicate", "Edit", "Detach level",
            "Delete", "-", "(Move level up)", "Move level down", "-", "Add new level", "-", "Hide Hint" } },
        { "the one level of a building", zoneMenuContext(p.planning, QStringLiteral("A0"), 1),
          { "Get Info", "-", "(Align with level above)", "(Align with level below)", "-", "Rename", "Duplicate", "Edit",
            "Detach level", "Delete", "-", "(Move level up)", "(Move level down)", "-", "Add new level", "-", "Hide Hint" } },
        // Aligning: what edits rests; Get Info and Rename of the outline's menu stay.
        { "while levels are aligned", zoneMenuContext(p.planning, QStringLiteral("T1"), 1, true),
          { "Get Info", "-", "(Align with level above)", "(Align with level below)", "-", "Rename", "(Duplicate)", "(Edit)",
            "(Detach level)", "(Delete)", "-", "(Move level up)", "(Move level down)", "-", "(Add new level)", "-", "Hide Hint" } },
        { "a free zone of a survey", zoneMenuContext(p.survey, QStringLiteral("Hall"), 1),
          { "Get Info", "-", "Rename", "Duplicate", "Delete", "-", "Add New Zone", "-", "Hide Hint" } },
        // Every building but the free zones' own, in project order.
        { "a free zone of a planning project", zoneMenuContext(p.planning, QStringLiteral("Shed"), 1),
          { "Get Info", "-", "Rename", "Duplicate", "Edit", "Delete", "-", "Add to Building>", "  Add New Building", "  -", "  Tower",
            "  Annexe", "-", "Add New Zone", "-", "Hide Hint" } },
        { "the only zone", zoneMenuContext(oneZone, QStringLiteral("Only"), 1),
          { "Get Info", "-", "Rename", "Duplicate", "(Delete)", "-", "Add New Zone", "-", "Hide Hint" } },
        // The information button's menu: no Get Info, Rename nor Add.
        { "the information button", zoneMenuContext(p.planning, QStringLiteral("T1"), 0),
          { "Align with level above", "Align with level below", "-", "Duplicate", "Edit", "Detach level", "Delete", "-",
            "Move level up", "Move level down", "-", "Hide Hint" } },
        { "no zone", zoneMenuContext(p.survey, QString(), 1),
          { "Project Info...", "-", "(Rename)", "(Duplicate)", "(Delete)", "-", "Add New Zone", "-", "Hide Hint" } },
    };
    for (const Case& c : cases) {
        // All cases share one EXPECT line, so the trace is what tells a failing case from the
        // others.
        SCOPED_TRACE(c.what);
        EXPECT_EQ(zoneMenuShape(ORZoneMenuBuilder(c.context, &target).items()), c.shape);
    }

    ORZoneMenuContext hidden = zoneMenuContext(p.survey, QStringLiteral("Hall"), 0);
    // The last entry is a switch: the same place reads Hide Hint while the hint is visible.
    hidden.hintHidden = true;
    EXPECT_EQ(zoneMenuShape(ORZoneMenuBuilder(hidden, &target).items()).last(), QStringLiteral("Show Hint"));
}

TEST(ZoneMenuBuilder, SeveralFreeZonesShareOneMenu)
{
    ZoneMenuProjects p;
    ZoneMenuTestTarget target;
    ORZoneMenuContext context = zoneMenuContext(p.planning, QStringLiteral("Shed"), 1);
    // The zone under the pointer stays Shed, but with two zones selected the entries meant for one
    // zone, Get Info, Rename and Edit, drop out.
    context.selectedZones = { p.level(QStringLiteral("Shed")), p.level(QStringLiteral("Barn")) };
    const auto items = ORZoneMenuBuilder(context, &target).items();
    EXPECT_EQ(zoneMenuShape(items), QStringList({ "Duplicate", "Delete", "-", "Add to Building>", "  Add New Building", "  -", "  Tower",
                                                   "  Annexe", "-", "Add New Zone", "-", "Hide Hint" }));
    // The commands act on the selection; a building item names its building.
    EXPECT_EQ(items[1].action, ORZoneMenuAction::SelectedZonesDelete);
    EXPECT_EQ(items[1].zones, context.selectedZones);
    // Positions count separators: items[3] is Add to Building after Duplicate, Delete and a
    // separator, and within it Tower comes third, after Add New Building and a separator.
    EXPECT_EQ(items[3].submenu[2].building, p.tower);
    EXPECT_TRUE(items[3].submenu[0].newBuilding);

    // Every zone of the project selected: deleting them all would leave none.
    auto survey = BriskenSurveyProjectData::create();
    sidebars_test::addFreeZones(survey, { QStringLiteral("A"), QStringLiteral("B") });
    ORZoneMenuContext all = zoneMenuContext(survey, QStringLiteral("A"), 1);
    all.selectedZones = survey->allZones();
    // Only the first two entries matter here, so the rest of the menu is cut off before comparing.
    EXPECT_EQ(zoneMenuShape(ORZoneMenuBuilder(all, &target).items()).mid(0, 2), QStringList({ "Duplicate", "(Delete)" }));
}

TEST(ZoneMenuBuilder, TheMenuDisablesWhatTheTargetDoesNotAnswer)
{
    ZoneMenuProjects p;
    ZoneMenuTestTarget target;
    // T1 has a level above it, so the context by itself would leave aligning upwards enabled. Its
    // being disabled therefore shows the target's refusal.
    target.unanswered = { ORZoneMenuAction::AlignWithLevelAbove, ORZoneMenuAction::HideHint };
    // Without a parent the menu belongs to the unique_ptr. The builder is a temporary that is gone
    // after this line, so the actions have to work without it, while the target is declared
    // earlier and outlives the menu.
    std::unique_ptr<QMenu> menu(ORZoneMenuBuilder(zoneMenuContext(p.planning, QStringLiteral("T1"), 1), &target).buildMenu(nullptr));
    QStringList disabled;
    QAction* duplicate = nullptr;
    for (QAction* action : menu->actions()) {
        // Separators are actions too in a QMenu and are passed over, so that the list holds
        // commands only.
        if (!action->isSeparator() && !action->isEnabled())
            disabled << action->text();
        if (action->text() == QLatin1String("Duplicate"))
            duplicate = action;
    }
    EXPECT_EQ(disabled, QStringList({ "Align with level above", "Hide Hint" }));
    ASSERT_TRUE(duplicate);
    duplicate->trigger();
    // The target is called within trigger() itself, with no event loop running in between; exactly
    // one call is expected.
    ASSERT_EQ(target.performed.size(), 1);
    EXPECT_EQ(target.performed.first().action, ORZoneMenuAction::Duplicate);
    EXPECT_EQ(target.performed.first().zone, p.level(QStringLiteral("T1")));
}

TEST(ZoneMenuBuilder, AZoneOfTheHeaderPopupHasItsShortMenu)
{
    ZoneMenuProjects p;
    ZoneMenuTestTarget target;
    auto oneZone = BriskenSurveyProjectData::create();
    sidebars_test::addFreeZones(oneZone, { QStringLiteral("Only") });
    // Adds the zone currently shown to the common context, because the pop-up's first entry
    // depends on it.
    auto popup = [](const std::shared_ptr<BriskenSurveyProjectData>& project, const QString& zone, const QString& shown,
                    bool editingDisabled = false) {
        ORZoneMenuContext context = zoneMenuContext(project, zone, ORZoneMenuContext::zonesPopup, editingDisabled);
        context.activeZone = project->zoneWithName(shown);
        return context;
    };
    struct Case {
        const char* what;
        ORZoneMenuContext context;
        QStringList shape;
    };
    // Open is disabled when the zone clicked is the one shown, as with T1 and T1, and enabled for
    // Yard while Hall is shown. Even a level of a building gets no entries for aligning, moving or
    // detaching here, and the hint entry is absent too.
    const std::vector<Case> cases = {
        { "the zone shown", popup(p.planning, QStringLiteral("T1"), QStringLiteral("T1")),
          { "(Open)", "-", "Get Info", "-", "Rename", "Duplicate", "Edit", "Delete" } },
        { "another zone of a survey", popup(p.survey, QStringLiteral("Yard"), QStringLiteral("Hall")),
          { "Open", "-", "Get Info", "-", "Rename", "Duplicate", "Delete" } },
        { "the only zone", popup(oneZone, QStringLiteral("Only"), QStringLiteral("Only")),
          { "(Open)", "-", "Get Info", "-", "Rename", "Duplicate", "(Delete)" } },
        // Aligning or editing a shape: opening, information and the name stay.
        { "while editing rests", popup(p.planning, QStringLiteral("T0"), QStringLiteral("T1"), true),
          { "Open", "-", "Get Info", "-", "Rename", "(Duplicate)", "(Edit)", "(Delete)" } },
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        EXPECT_EQ(zoneMenuShape(ORZoneMenuBuilder(c.context, &target).items()), c.shape);
    }
    // The pop-up's menu is for one zone, also when it is among several selected free zones, and
    // there is none without a zone.
    ORZoneMenuContext selected = popup(p.planning, QStringLiteral("Shed"), QStringLiteral("T0"));
    selected.selectedZones = { p.level(QStringLiteral("Shed")), p.level(QStringLiteral("Barn")) };
    const auto items = ORZoneMenuBuilder(selected, &target).items();
    // Eight counts the two separators: Open, separator, Get Info, separator, Rename, Duplicate,
    // Edit, Delete. ASSERT guards the indexing up to items[7].
    ASSERT_EQ(items.size(), 8);
    EXPECT_EQ(items[0].action, ORZoneMenuAction::Open);
    // The label is still Rename, but the pop-up's entry carries an action of its own.
    EXPECT_EQ(items[4].action, ORZoneMenuAction::RenameInSheet);
    EXPECT_EQ(items[7].zone, p.level(QStringLiteral("Shed")));
    // With presentation 1 a missing zone still gives the project's menu; the pop-up gives an empty
    // list instead.
    EXPECT_TRUE(ORZoneMenuBuilder(popup(p.planning, QString(), QStringLiteral("T0")), &target).items().isEmpty());
}
