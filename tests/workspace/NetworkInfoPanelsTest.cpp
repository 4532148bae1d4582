/*
 * Checks the text that the network info panels show for the row picked in the networks sidebar.
 * Two tests build a project, show a real sidebar, click rows in its outline and read the labels
 * back by object name, one for a survey and one for a planning snapshot. The window has to be
 * exposed and the list refreshed before a row is clicked. The last test skips the widgets and asks
 * BriskenNetworkInfoValues directly for the edge cases of missing data.
 */
#include "SidebarsTestSupport.h"

#include "../model/SnapshotTestFixtures.h"
#include "catalogues/ORRouterModel.h"
#include "catalogues/ORRouterModels.h"
#include "model/BriskenPredictiveSnapshot.h"
#include "model/BriskenRouter.h"
#include "model/BriskenSurveyZoneSnapshot.h"
#include "storage/BriskenPredictiveProjectData.h"
#include "workspace/BriskenNetworkInfoPanels.h"
#include "workspace/BriskenNetworksSidebar.h"

#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QLabel>
#include <QTest>
#include <QToolButton>

#include <gtest/gtest.h>

using namespace sidebars_test;

namespace {

const QString kInfoHidden = QStringLiteral("00:11:22:00:00:01");
const QString kInfoNamed = QStringLiteral("00:11:22:00:00:02");
const QString kInfoOther = QStringLiteral("00:11:22:00:00:03");

// Finds a label by object name, so the names used in these tests must match the widgets letter for
// letter, odd spellings included. A missing label yields a text that names it, which makes the
// comparison fail readably instead of crashing on a null pointer.
QString infoValue(const BriskenNetworksSidebar& sidebar, const char* name)
{
    auto* label = sidebar.infoPanels()->findChild<QLabel*>(QLatin1String(name));
    return label ? label->text() : QStringLiteral("<no label %1>").arg(QLatin1String(name));
}

// Clicks the row as a user does; the panels follow the outline's current row.
void infoClickRow(BriskenNetworksSidebar& sidebar, const QModelIndex& index)
{
    auto* outline = sidebar.outline();
    // Scrolling comes first: the rectangle of a row outside the viewport would place the click
    // where no row is hit.
    outline->scrollTo(index);
    QTest::mouseClick(outline->viewport(), Qt::LeftButton, {}, outline->visualRect(index).center());
}

// A survey of one zone: a hidden network, a named one with a markup-looking alias and an open one.
std::shared_ptr<BriskenSurveyProjectData> infoSurveyProject()
{
    auto project = BriskenSurveyProjectData::create();
    addFreeZones(project, { "Office" });
    auto snapshot = BriskenSurveyZoneSnapshot::create();
    snapshot->setName("#1");
    // The last number is the channel. The panel shows 0 as "-" and starts the text for 36 with "36
    // (".
    const std::vector<snapshot_test::Heard> heard { { kInfoHidden, "", -50, -92, std::nullopt, 0 },
                                                    { kInfoNamed, "<b>Lab</b>", -60, -92, std::nullopt, 36 },
                                                    { kInfoOther, "Lab2", -70 } };
    BriskenScanPath path;
    for (int i = 0; i < 3; ++i)
        path.push_back(snapshot_test::makePoint(i, i % 2, heard));
    snapshot->addPath(path);
    project->zoneWithName("Office")->addSnapshot(snapshot);
    // The alias is stored in the project under the BSSID, apart from the snapshot that holds the
    // measurements.
    project->setAliasForBSSID(QStringLiteral("<img src=x>"), kInfoNamed);
    return project;
}

// Builds a small catalogue from JSON: model 1 of the vendor Custom and model 2 of Acme, both with
// band 0 alone. The static local is filled on the first call and shared afterwards, so the project
// and the test look up ids in the same object, and a test must not alter it.
ORRouterModelsPtr infoCatalogue()
{
    static const ORRouterModelsPtr catalogue = [] {
        const QJsonObject bands { { "0", QJsonObject { { "Mode", QJsonArray { "n" } } } } };
        const QJsonObject root {
            { "JsonVersion", 7 },
            { "Vendor", QJsonArray { QJsonObject { { "Name", "Custom" }, { "BSSID", "02:42:00" },
                                                   { "Model", QJsonArray { QJsonObject { { "Id", 1 }, { "Name", "Custom access point" }, { "Band", bands } } } } },
                                     QJsonObject { { "Name", "Acme" }, { "BSSID", "02:42:01" },
                                                   { "Model", QJsonArray { QJsonObject { { "Id", 2 }, { "Name", "Dual" }, { "Band", bands } } } } } } },
        };
        return ORRouterModels::initWithData(QJsonDocument(root).toJson());
    }();
    return catalogue;
}

}

TEST(NetworkInfoPanels, SurveyRowsShowTheirValuesAsPlainText)
{
    auto project = infoSurveyProject();
    BriskenNetworksSidebar sidebar;
    sidebar.resize(320, 600);
    sidebar.setProject(project);
    sidebar.setActiveZone(project->zoneWithName("Office"));
    // No custom groups are stored, so this grouping puts all three networks under a single
    // ungrouped row.
    sidebar.setGroupType(BriskenNetworkGroupType::Custom);
    sidebar.show();
    // Clicks and isVisible checks depend on a window that is really on screen, so the test waits
    // for it here.
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&sidebar));
    sidebar.refreshNetGroupList();
    const auto& model = sidebar.model();
    ASSERT_EQ(model.rowCount(), 1); // only the ungrouped group
    // A plain QModelIndex is not adjusted when its model changes. Reusing this one after the ticks
    // further down relies on the group row staying in place.
    const QModelIndex ungrouped = model.index(0, 0);

    struct Row {
        QString bssid;
        QString name, bssidText, alias, channelStart;
    };
    const Row rows[] = {
        { kInfoHidden, "[Hidden SSID]", kInfoHidden, "-", "-" },
        // Markup in a name or an alias is shown as typed.
        { kInfoNamed, "<b>Lab</b>", kInfoNamed, "<img src=x>", "36 (" },
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.bssid.toStdString());
        const QModelIndex index = model.indexForNetwork(row.bssid);
        ASSERT_TRUE(index.isValid());
        infoClickRow(sidebar, index);
        // Proves that the click reached the row. Had it missed, the labels would still describe
        // the row chosen before.
        ASSERT_EQ(sidebar.outline()->currentIndex(), index);
        EXPECT_TRUE(sidebar.infoPanels()->networkPanel()->isVisible());
        EXPECT_FALSE(sidebar.infoPanels()->plannedPanel()->isVisible());
        EXPECT_FALSE(sidebar.infoPanels()->groupPanel()->isVisible());
        EXPECT_EQ(infoValue(sidebar, "labelSidebarNetworkInfoNameValue"), row.name);
        EXPECT_EQ(infoValue(sidebar, "labelSidebarNetworkInfoBSSIDValue"), row.bssidText);
        EXPECT_EQ(infoValue(sidebar, "labelSidebarNetworkInfoAliasValue"), row.alias);
        EXPECT_TRUE(infoValue(sidebar, "labelSidebarNetworkInfoChannelValue").startsWith(row.channelStart))
            << infoValue(sidebar, "labelSidebarNetworkInfoChannelValue").toStdString();
        // Heard networks without PHY modes or a vendor read "-".
        EXPECT_EQ(infoValue(sidebar, "labelSidebarNetworkInfoModePHYValue"), QStringLiteral("-"));
        EXPECT_EQ(infoValue(sidebar, "labelSidebarNetworkInfoVendoeValue"), QStringLiteral("-"));
    }
    // QLabel's default format guesses, and would render a name such as <b>Lab</b> in bold. The
    // text comparisons above cannot notice that, because text() returns the same string either
    // way, so the format itself is checked. The search is recursive and takes in the labels of
    // hidden panels too.
    for (QLabel* label : sidebar.infoPanels()->findChildren<QLabel*>())
        EXPECT_EQ(label->textFormat(), Qt::PlainText) << label->objectName().toStdString();

    // The group counts the networks ticked in the list; a tick updates the shown count.
    infoClickRow(sidebar, ungrouped);
    EXPECT_TRUE(sidebar.infoPanels()->groupPanel()->isVisible());
    EXPECT_EQ(infoValue(sidebar, "labelSidebarGroupInfoNameValue"), QStringLiteral("UNGROUPED"));
    EXPECT_EQ(infoValue(sidebar, "labelSidebarGroupInfoNumberOfNetworksValue"), QStringLiteral("3"));
    EXPECT_EQ(infoValue(sidebar, "labelSidebarGroupInfoSelectedNetworksValue"), QStringLiteral("0"));
    clickCheckBox(sidebar.outline(), model.indexForNetwork(kInfoNamed));
    clickCheckBox(sidebar.outline(), model.indexForNetwork(kInfoOther));
    // Clicking the group row again makes its panel the current one, in case ticking a network has
    // moved the current row.
    infoClickRow(sidebar, ungrouped);
    EXPECT_EQ(infoValue(sidebar, "labelSidebarGroupInfoSelectedNetworksValue"), QStringLiteral("2"));

    // The details switch hides the panels and brings them back.
    QToolButton* details = sidebar.infoPanels()->detailsSwitch();
    ASSERT_TRUE(details->isVisible());
    QTest::mouseClick(details, Qt::LeftButton);
    EXPECT_FALSE(sidebar.infoPanels()->isVisible());
    // Choosing a row must not reopen the panels, yet they have to keep up with it. The group row
    // was current before this click, so the network panel seen after the next switch shows that
    // the choice was followed while hidden.
    infoClickRow(sidebar, model.indexForNetwork(kInfoHidden));
    EXPECT_FALSE(sidebar.infoPanels()->isVisible());
    QTest::mouseClick(details, Qt::LeftButton);
    EXPECT_TRUE(sidebar.infoPanels()->isVisible());
    EXPECT_TRUE(sidebar.infoPanels()->networkPanel()->isVisible());
}

// Power is rounded to whole dBm with halves going away from zero: 17.5 reads 18, -2.5 reads -3 and
// 2.4 reads 2. Model 1 is called "Custom access point" in the catalogue but shown as "Custom", and
// id 99, which the catalogue lacks, reads "-".
TEST(NetworkInfoPanels, PlannedRadiosShowModelPowerAndName)
{
    auto project = BriskenPredictiveProjectData::create();
    project->setRouterModels(infoCatalogue());
    addFreeZones(project, { "Plan" });
    auto planning = BriskenPredictiveSnapshot::create();
    planning->setName("Plan A");
    project->zoneWithName("Plan")->addSnapshot(planning);

    struct Radio {
        const char* name;
        quint64 modelId;
        double power;
        const char* model;
        const char* powerText;
    };
    const Radio radios[] = {
        { "Hall", 1, 17.5, "Custom", "18 dBm" },
        // Half a dBm below zero goes away from zero too.
        { "Lobby", 2, -2.5, "Dual", "-3 dBm" },
        { "Store", 99, 2.4, "-", "2 dBm" },
    };
    QStringList bssids;
    int number = 0;
    for (const Radio& radio : radios) {
        // All three routers start from the defaults of model 2 and then get their own model id, so
        // the name on the panel has to come from that id and not from the model they were made
        // with.
        auto router = infoCatalogue()->modelForId(2)->defaultRouterForBand(0);
        router->setName(QString::fromLatin1(radio.name));
        router->setModelId(radio.modelId);
        router->setPower(radio.power);
        // Gives the numbers 40, 41 and 42, so that each radio has an address of its own to be
        // found by in the list.
        router->setBssid(snapshot_test::bssidNumber(40 + number++));
        bssids << router->bssid();
        planning->addRouter(router);
    }

    BriskenNetworksSidebar sidebar;
    sidebar.resize(320, 600);
    sidebar.setProject(project);
    sidebar.setActiveZone(project->zoneWithName("Plan"));
    sidebar.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&sidebar));
    sidebar.refreshNetGroupList();
    // Walks radios and bssids side by side by position. The bound is written out, so a new radio
    // in the table needs it raised.
    for (int i = 0; i < 3; ++i) {
        SCOPED_TRACE(radios[i].name);
        const QModelIndex index = sidebar.model().indexForNetwork(bssids[i]);
        ASSERT_TRUE(index.isValid());
        infoClickRow(sidebar, index);
        EXPECT_TRUE(sidebar.infoPanels()->plannedPanel()->isVisible());
        EXPECT_FALSE(sidebar.infoPanels()->networkPanel()->isVisible());
        EXPECT_EQ(infoValue(sidebar, "labelSidebarNetworkPlanningInfoNameValue"), QString::fromLatin1(radios[i].name));
        EXPECT_EQ(infoValue(sidebar, "labelSidebarNetworkPlanningInfoBSSIDValue"), bssids[i]);
        EXPECT_EQ(infoValue(sidebar, "labelSidebarNetworkPlanningInfoModelValue"), QString::fromLatin1(radios[i].model));
        EXPECT_EQ(infoValue(sidebar, "labelSidebarNetworkPlanningInfoPowerValue"), QString::fromLatin1(radios[i].powerText));
    }
}

// An all-zero BSSID is treated as no address. Vendor and security then read "-" even though a
// vendor name and a security list are passed in, and channel 0 reads "-" as well.
TEST(NetworkInfoPanels, ZeroBSSIDNamesNoVendorAndNoSecurity)
{
    WSNetwork radio;
    radio.setSsid(QString());
    radio.setBssid(QStringLiteral("00:00:00:00:00:00"));
    radio.setChannel(0);
    radio.setSecurityModes(WSCodeList { 0 });
    const auto survey = BriskenNetworkInfoValues::forNetwork(radio, QString(), QStringLiteral("Acme"));
    EXPECT_EQ(survey.name, QStringLiteral("[Hidden SSID]"));
    EXPECT_EQ(survey.bssid, QStringLiteral("-"));
    EXPECT_EQ(survey.vendor, QStringLiteral("-"));
    EXPECT_EQ(survey.security, QStringLiteral("-"));
    EXPECT_EQ(survey.channel, QStringLiteral("-"));
    // The same radio with an address has its vendor and security.
    radio.setBssid(kInfoNamed);
    // Only the address has changed since the first call, so the difference in vendor and security
    // comes from it alone.
    const auto named = BriskenNetworkInfoValues::forNetwork(radio, QString(), QStringLiteral("Acme"));
    EXPECT_EQ(named.vendor, QStringLiteral("Acme"));
    EXPECT_NE(named.security, QStringLiteral("-"));
    // No radio behind a planning row: its own values read "-".
    const auto planned = BriskenNetworkInfoValues::forPlanned(radio, nullptr, nullptr, std::nullopt);
    // A planned row without a radio has "-" for its name, whereas a survey row without an SSID
    // reads "[Hidden SSID]".
    EXPECT_EQ(planned.name, QStringLiteral("-"));
    EXPECT_EQ(planned.power, QStringLiteral("-"));
    EXPECT_EQ(planned.model, QStringLiteral("-"));
    EXPECT_EQ(planned.vendor, QStringLiteral("-"));
}
