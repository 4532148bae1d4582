/*
 * Checks, mostly by tables, the plain calculations behind the workspace: typed values converted to
 * stored ones, presets matched to values, the empty-state layout, and names and titles for
 * visualizations. The functions are called directly with numbers and no widget is created. Each
 * table row carries a name or number that is added to the failure message, so a failing row can be
 * found.
 */
#include "workspace/BriskenWorkspaceEmptyState.h"
#include "workspace/BriskenZonePanelValues.h"

#include <gtest/gtest.h>

namespace values = BriskenZonePanelValues;

TEST(ZonePanelValues, TypedValuesTable)
{
    struct Case {
        const char* name;
        double stored;
        double expected;
    };
    // Stored values are computed while the table is built. Absorption in dB/m is divided by 8 and
    // capped: 32 gives 4, and 200 would give 25 but stops at 15. Thickness is kept within 0.1 to 3
    // m and height within 1 to 1000 m, after any conversion from feet.
    const Case cases[] = {
        { "32 dB/m", values::absorptionFromDisplay(32, true), 4.0 },
        { "200 dB/m hits the limit", values::absorptionFromDisplay(200, true), 15.0 },
        { "limit shown", values::absorptionForDisplay(15, true), 120.0 },
        { "1 ft thickness", values::slabThicknessFromDisplay(1, false), 1 / 3.2808399 },
        { "20 ft thickness", values::slabThicknessFromDisplay(20, false), 3.0 },
        { "0.01 m thickness", values::slabThicknessFromDisplay(0.01, true), 0.1 },
        { "height 0.5 m", values::zoneHeightFromDisplay(0.5, true), 1.0 },
        { "height 5000 m", values::zoneHeightFromDisplay(5000, true), 1000.0 },
        { "height 10 ft", values::zoneHeightFromDisplay(10, false), 10 / 3.2808399 },
        { "reflection 31 %", values::reflectionFromDisplay(31), 0.31 },
        { "reflection 150 %", values::reflectionFromDisplay(150), 1.0 },
    };
    for (const Case& c : cases)
        EXPECT_NEAR(c.stored, c.expected, 1e-9) << c.name;
    // 31.5 % is rounded up to 32, while -1 is passed through and not scaled to -100.
    EXPECT_EQ(values::reflectionForDisplay(0.315), 32);
    EXPECT_EQ(values::reflectionForDisplay(-1), -1);
}

TEST(ZonePanelValues, MatchingValuesSelectAPreset)
{
    const QList<values::Preset> presets { { 11, 4.0, 0.31 }, { 12, 2.5, 0.2 } };
    // 20 dB/m becomes 2.5 and 20 % becomes 0.2, exactly preset 12.
    EXPECT_EQ(values::matchingPreset(presets, values::absorptionFromDisplay(20, true), values::reflectionFromDisplay(20), true), 12);
    EXPECT_EQ(values::matchingPreset(presets, 4.005, 0.305, true), 11);
    // An absorption off by 0.005 still matched above; 0.02 is too far in metres, and 0 means no
    // preset.
    EXPECT_EQ(values::matchingPreset(presets, 4.02, 0.31, true), 0);
    // Feet widen the absorption tolerance.
    EXPECT_EQ(values::matchingPreset(presets, 4.02, 0.31, false), 11);
}

TEST(WorkspaceEmptyState, Table)
{
    struct Case {
        const char* name;
        bool hasProject;
        int zones;
        int buildings;
        bool planning;
        bool projectEmpty;
        bool sidebarEmpty;
        bool cards;
        int cardsHeight;
        int headerHeight;
    };
    // Without zones, a second building is enough to bring up the cards. Wherever cards show, the
    // header is 60 higher than they are.
    const Case cases[] = {
        { "no project", false, 0, 0, false, true, true, false, 0, 0 },
        { "only free zones, none", true, 0, 1, true, true, true, false, 0, 0 },
        { "a second building without zones", true, 0, 2, true, true, false, true, 70, 130 },
        { "survey with a zone", true, 1, 1, false, false, false, true, 56, 116 },
        { "planning with a zone", true, 3, 2, true, false, false, true, 70, 130 },
    };
    for (const Case& c : cases) {
        const auto state = BriskenWorkspaceEmptyState::compute(c.hasProject, c.zones, c.buildings, c.planning);
        EXPECT_EQ(state.projectEmpty, c.projectEmpty) << c.name;
        EXPECT_EQ(state.sidebarEmpty, c.sidebarEmpty) << c.name;
        EXPECT_EQ(state.showCards, c.cards) << c.name;
        // The building card has no column of its own: it is expected only where cards show in a
        // planning project.
        EXPECT_EQ(state.showBuildingCard, c.cards && c.planning) << c.name;
        EXPECT_EQ(state.cardsHeight, c.cardsHeight) << c.name;
        EXPECT_EQ(state.headerHeight, c.headerHeight) << c.name;
    }
}

#include "workspace/BriskenVisualizationKindInfo.h"

TEST(VisualizationKindInfo, IconsAnalyticsAndZoomTitles)
{
    struct Case {
        int kind;
        const char* icon;
        const char* analytics;
    };
    // Kind 23 has no entry: its icon name is empty and its analytics name is the number itself.
    const Case cases[] = {
        { 0, "visBasic", "Signal" }, { 4, "visQuantity", "QuantityAPS" }, { 5, "visBasic", "Noise" },
        { 6, "visFrequency", "Frequency" }, { 7, "visPHYMode", "PHY" }, { 15, "visBasic", "UDPJitter" },
        { 16, "visIssues", "TroubleSNR" }, { 22, "visIssues", "TroubleUpSpeed" }, { 23, "", "23" },
    };
    for (const Case& c : cases) {
        EXPECT_EQ(BriskenVisualizationKindInfo::iconName(c.kind), QString::fromLatin1(c.icon)) << c.kind;
        EXPECT_EQ(BriskenVisualizationKindInfo::analyticsName(c.kind), QString::fromLatin1(c.analytics)) << c.kind;
    }
    EXPECT_EQ(BriskenVisualizationKindInfo::zoomTitle(1.0), QStringLiteral("100%"));
    // 33.3 is shown as a whole percentage.
    EXPECT_EQ(BriskenVisualizationKindInfo::zoomTitle(0.333), QStringLiteral("33%"));
    EXPECT_EQ(BriskenVisualizationKindInfo::zoomTitle(1.5), QStringLiteral("150%"));
}
