/*
 * Shows details of a row of the networks list in one of three panels: a network, a planned access
 * point, or a group with its counts. showInfoForRow picks the case by row kind; the
 * showSidebarInfo methods turn the data into texts, write them into labels found by object name
 * and then make their panel the visible one. The network texts come from free functions that touch
 * no widget and put a dash for what is missing. Whether the whole view shows depends on the
 * switch, which is applied after each panel change, so values stay current while it is hidden.
 */
#include "BriskenNetworkInfoPanels.h"

#include "BriskenNetworksOutlineModel.h"
#include "BriskenWorkspaceMenus.h"

#include "catalogues/ORAntennaModel.h"
#include "catalogues/ORRouterModel.h"
#include "catalogues/ORRouterModels.h"
#include "model/BriskenPredictiveSnapshot.h"
#include "model/BriskenRouter.h"
#include "model/BriskenSurveyZone.h"
#include "model/BriskenSurveyZoneSnapshot.h"
#include "storage/BriskenPredictiveProjectData.h"
#include "utilities/BriskenLocalization.h"

#include <QGridLayout>
#include <QLabel>
#include <QPainter>
#include <QToolButton>
#include <QVBoxLayout>

#include <cmath>

namespace {

// A network with this BSSID gets a dash for BSSID, vendor and security, and no planned access
// point is looked up for it.
const QString kInfoPanelZeroBSSID = QStringLiteral("00:00:00:00:00:00");

QString infoPanelText(const char* key, const char* fallback)
{
    return localizedString(QString::fromLatin1(key), QString::fromUtf8(fallback));
}

QString dashIfEmpty(const QString& text) { return text.isEmpty() ? QStringLiteral("-") : text; }

QString ssidText(const WSNetwork& network)
{
    return network.ssid().isEmpty() ? infoPanelText("HIDDEN_NETWORK_SSID_STR", "[Hidden SSID]") : network.ssid();
}

QString phyModesText(const WSNetwork& network)
{
    const WSCodeList modes = network.phyModes().value_or(WSCodeList());
    return modes.isEmpty() ? QStringLiteral("-") : dashIfEmpty(WSNetwork::stringForPHYModes(modes));
}

QString securityModesText(const WSNetwork& network)
{
    const QString text = WSNetwork::stringForSecurityModes(network.securityModes().value_or(WSCodeList()));
    // Unknown security is recognised by its localized text, so the key and fallback here must give
    // the same text as stringForSecurityModes returns for it.
    if (network.bssid() == kInfoPanelZeroBSSID || text == infoPanelText("FILTER_SECURITY_UNKNOWN", "Unknown"))
        return QStringLiteral("-");
    return dashIfEmpty(text);
}

QString vendorText(const WSNetwork& network, const std::optional<QString>& vendor)
{
    if (network.bssid() == kInfoPanelZeroBSSID || !vendor)
        return QStringLiteral("-");
    return dashIfEmpty(*vendor);
}

// The "i" of the details switch, drawn so the sidebar needs no image files.
QIcon detailsSwitchIcon()
{
    // The ring is centred at 9, 9 with radius 7, in the middle of the 18 by 18 icon size set on
    // the switch. It is drawn first, while the painter still has the pen it came with.
    return BriskenWorkspaceMenus::drawnSymbol([](QPainter& painter) {
        painter.drawEllipse(QPointF(9, 9), 7, 7);
        // Dot and stem are filled shapes. A pen would add an outline around them and narrow the
        // gap between the dot, which ends at y 6.7, and the stem, which starts at 7.6.
        painter.setPen(Qt::NoPen);
        painter.setBrush(QColor(0x55, 0x5B, 0x66));
        painter.drawEllipse(QPointF(9, 5.6), 1.1, 1.1);
        painter.drawRoundedRect(QRectF(8.1, 7.6, 1.8, 6), 0.6, 0.6);
    });
}

}

namespace BriskenNetworkInfoValues {

// Alias and vendor are looked up by the caller, so this needs neither the project nor the vendor
// table.
Network forNetwork(const WSNetwork& network, const QString& alias, const std::optional<QString>& vendor)
{
    Network values;
    values.name = ssidText(network);
    values.bssid = network.bssid() == kInfoPanelZeroBSSID ? QStringLiteral("-") : dashIfEmpty(network.bssid());
    values.alias = dashIfEmpty(alias);
    values.vendor = vendorText(network, vendor);
    values.phy = phyModesText(network);
    values.security = securityModesText(network);
    values.channel = BriskenNetworksOutlineModel::channelTextFor(network);
    return values;
}

// Router and model may each be null; the texts that depend on them then become dashes, while the
// network's own values are still shown.
Planned forPlanned(const WSNetwork& network, const BriskenRouter* router, const ORRouterModel* model,
                   const std::optional<QString>& vendor)
{
    // The shared values go through forNetwork so both panels apply the same dash rules; the alias
    // is passed empty because it is not taken over into the planned values.
    const Network heard = forNetwork(network, QString(), vendor);
    Planned values;
    values.name = router ? dashIfEmpty(router->name()) : QStringLiteral("-");
    values.ssid = heard.name;
    values.bssid = heard.bssid;
    values.vendor = heard.vendor;
    values.phy = heard.phy;
    values.security = heard.security;
    values.channel = heard.channel;
    values.model = QStringLiteral("-");
    if (model)
        values.model = model->modelId() == ORRouterModel::kCustomModelId
                           ? infoPanelText("PREDICTIVE_CUSTOM_ROUTER_VENDOR_NAME", "Custom")
                           : dashIfEmpty(model->name());
    // Half a dBm goes away from zero, as the editor rounds it.
    values.power = router ? QStringLiteral("%1 %2").arg(QString::number(std::round(router->power()), 'f', 0),
                                                       infoPanelText("DBM_STR", "dBm"))
                          : QStringLiteral("-");
    const auto antenna = router ? router->antenna() : nullptr;
    values.antenna = antenna ? dashIfEmpty(antenna->uiName()) : QStringLiteral("-");
    return values;
}

}

// The label names given here are the addresses setValues writes to. They must match the names in
// the showSidebarInfo methods letter for letter, because a name that finds no label is skipped
// without a message.
BriskenNetworkInfoPanels::BriskenNetworkInfoPanels(QWidget* parent)
    : QWidget(parent)
{
    setObjectName(QStringLiteral("sidebarNetworksDetailsView"));
    const QString networkTitle = infoPanelText("SURVEY_SIDEBAR_INFO_NETWORKS_TITLE", "Network info");
    const QString ssid = infoPanelText("SURVEY_SIDEBAR_INFO_NETWORK_SSID", "SSID:");
    const QString bssid = infoPanelText("SURVEY_SIDEBAR_INFO_NETWORK_BSSID", "BSSID:");
    const QString vendor = infoPanelText("SURVEY_SIDEBAR_INFO_NETWORK_VENDOR", "Vendor:");
    const QString phy = infoPanelText("SURVEY_SIDEBAR_INFO_NETWORK_PHY", "Mode PHY:");
    const QString security = infoPanelText("SURVEY_SIDEBAR_INFO_NETWORK_SECURITY", "Security:");
    const QString channel = infoPanelText("SURVEY_SIDEBAR_INFO_NETWORK_CHANNEL", "Channel:");
    network_ = makePanel(QStringLiteral("viewSidebarNetworkInfo"), networkTitle,
                         { { ssid, QStringLiteral("labelSidebarNetworkInfoNameValue") },
                           { bssid, QStringLiteral("labelSidebarNetworkInfoBSSIDValue") },
                           { infoPanelText("SURVEY_SIDEBAR_INFO_NETWORK_ALIAS", "Alias:"), QStringLiteral("labelSidebarNetworkInfoAliasValue") },
                           { vendor, QStringLiteral("labelSidebarNetworkInfoVendoeValue") },
                           { phy, QStringLiteral("labelSidebarNetworkInfoModePHYValue") },
                           { security, QStringLiteral("labelSidebarNetworkInfoSecurityValue") },
                           { channel, QStringLiteral("labelSidebarNetworkInfoChannelValue") } });
    // These labels carry their own names even where the captions are shared with the other panel:
    // setValues searches the whole widget, so equal names would make it fill only one of the two.
    planned_ = makePanel(QStringLiteral("viewSidebarPlanningNetworkInfo"), networkTitle,
                         { { infoPanelText("ROUTER_SETTINGS_AP_NAME", "AP name:"), QStringLiteral("labelSidebarNetworkPlanningInfoNameValue") },
                           { ssid, QStringLiteral("labelSidebarNetworkPlanningInfoSSIDValue") },
                           { bssid, QStringLiteral("labelSidebarNetworkPlanningInfoBSSIDValue") },
                           { vendor, QStringLiteral("labelSidebarNetworkPlanningInfoVendorValue") },
                           { infoPanelText("SURVEY_SIDEBAR_INFO_ROUTER_MODEL_NAME", "Model:"), QStringLiteral("labelSidebarNetworkPlanningInfoModelValue") },
                           { phy, QStringLiteral("labelSidebarNetworkPlanningInfoModePHYValue") },
                           { security, QStringLiteral("labelSidebarNetworkPlanningInfoSecurityValue") },
                           { channel, QStringLiteral("labelSidebarNetworkPlanningInfoChannelValue") },
                           { infoPanelText("SURVEY_SIDEBAR_INFO_ROUTER_POWER", "Power:"), QStringLiteral("labelSidebarNetworkPlanningInfoPowerValue") },
                           { infoPanelText("ANTENNA_MODEL_TITLE", "Antenna model:"), QStringLiteral("labelSidebarNetworkPlanningInfoAntennaValue") } });
    group_ = makePanel(QStringLiteral("viewSidebarGroupInfo"), infoPanelText("SURVEY_SIDEBAR_INFO_GROUP_TITLE", "Group info"),
                       { { infoPanelText("SurveyDetails_Text_ProjectName", "Name:"), QStringLiteral("labelSidebarGroupInfoNameValue") },
                         { infoPanelText("SURVEY_SIDEBAR_INFO_GROUP_NUUMBER_OF_NETWORKS", "Number of networks:"),
                           QStringLiteral("labelSidebarGroupInfoNumberOfNetworksValue") },
                         { infoPanelText("SURVEY_SIDEBAR_INFO_GROUP_NUUMBER_OF_SELECTED_NETWORKS", "Selected networks:"),
                           QStringLiteral("labelSidebarGroupInfoSelectedNetworksValue") } });
    auto* column = new QVBoxLayout(this);
    column->setContentsMargins(8, 6, 8, 8);
    column->setSpacing(0);
    for (QWidget* panel : { network_, planned_, group_ })
        column->addWidget(panel);

    // The list's bar takes the switch; until then it is ours.
    switch_ = new QToolButton(this);
    switch_->setObjectName(QStringLiteral("buttonSidebarNetworkDetailsSwitch"));
    switch_->setCheckable(true);
    // Unchecked means the details are shown, the reverse of what a checkable button suggests at
    // first sight.
    switch_->setChecked(false);
    switch_->setAutoRaise(true);
    switch_->setIcon(detailsSwitchIcon());
    switch_->setIconSize(QSize(18, 18));
    switch_->setToolTip(infoPanelText("App_ToolTip_NetworkInfoPanel", "Show/hide network info"));
    connect(switch_, &QToolButton::toggled, this, [this] { onButtonSidebarNetworkDetailsSwitch(); });
    // Must come after switch_ is created, because it ends by reading its state. It also leaves one
    // panel visible instead of three stacked ones.
    showNetworkSidebarInfoView(group_);
}

// Row 0 of the grid holds the heading across both columns; captions and values follow from row 1,
// in the order of rows. Values start empty and are found later by their object names.
QWidget* BriskenNetworkInfoPanels::makePanel(const QString& objectName, const QString& title,
                                             const QList<QPair<QString, QString>>& rows)
{
    auto* panel = new QWidget(this);
    panel->setObjectName(objectName);
    auto* grid = new QGridLayout(panel);
    grid->setContentsMargins(0, 0, 0, 0);
    grid->setHorizontalSpacing(8);
    grid->setVerticalSpacing(2);
    auto* heading = new QLabel(title, panel);
    heading->setTextFormat(Qt::PlainText);
    QFont bold = heading->font();
    bold.setBold(true);
    heading->setFont(bold);
    grid->addWidget(heading, 0, 0, 1, 2);
    int line = 1;
    for (const auto& [caption, valueName] : rows) {
        auto* name = new QLabel(caption, panel);
        name->setTextFormat(Qt::PlainText);
        // Taking the dimmed colour from the palette role lets captions follow a palette change,
        // which a fixed colour would not.
        name->setForegroundRole(QPalette::PlaceholderText);
        auto* value = new QLabel(panel);
        value->setObjectName(valueName);
        // SSIDs and aliases are whatever someone typed: never read as markup.
        value->setTextFormat(Qt::PlainText);
        value->setTextInteractionFlags(Qt::TextSelectableByMouse);
        // A long name is cut at the sidebar's edge instead of widening it.
        value->setSizePolicy(QSizePolicy::Ignored, QSizePolicy::Preferred);
        // With the Ignored policy the text's width no longer counts; this keeps a narrow strip of
        // the value in place.
        value->setMinimumWidth(20);
        grid->addWidget(name, line, 0, Qt::AlignLeft | Qt::AlignTop);
        grid->addWidget(value, line, 1);
        ++line;
    }
    grid->setColumnStretch(1, 1);
    return panel;
}

// Only the labels named in the list change; others keep their former text. Each caller therefore
// passes all the values of its panel, with a dash or an empty text where there is none, or a
// previous row's data would remain.
void BriskenNetworkInfoPanels::setValues(std::initializer_list<std::pair<const char*, QString>> values)
{
    // findChild searches below the direct children too, which is needed because the labels belong
    // to the panels, not to this widget.
    for (const auto& [objectName, text] : values)
        if (auto* label = findChild<QLabel*>(QLatin1String(objectName))) {
            label->setText(text);
            // A value cut at the sidebar's edge can still be read whole; typed names are never
            // read as markup.
            label->setToolTip(text.isEmpty() ? QString() : QStringLiteral("<p style='white-space:pre'>%1</p>").arg(text.toHtmlEscaped()));
        }
}

void BriskenNetworkInfoPanels::showNetworkSidebarInfoView(QWidget* panel)
{
    for (QWidget* each : { planned_, network_, group_ })
        each->setVisible(each == panel);
    // Choosing a panel must not reopen a view the user has switched off, so the switch is applied
    // again here.
    onButtonSidebarNetworkDetailsSwitch();
}

void BriskenNetworkInfoPanels::onButtonSidebarNetworkDetailsSwitch()
{
    // Hidden while the switch is on. Without a parent there is nothing to show it in.
    if (switch_->isChecked())
        hide();
    else if (parentWidget())
        show();
}

void BriskenNetworkInfoPanels::showInfoForRow(const BriskenNetworksOutlineModel& model, const QModelIndex& index)
{
    using Kind = BriskenNetworksOutlineModel::RowKind;
    // The model is captured by reference, so this must not be kept beyond the call;
    // showSidebarInfoForGroup only counts with it.
    const auto isTicked = [&model](const QString& bssid) { return model.isTicked(bssid); };
    // An invalid index shows the group panel with an empty name and two zeros.
    if (!index.isValid()) {
        showSidebarInfoForGroup(QString(), {}, isTicked);
        return;
    }
    switch (model.kindOf(index)) {
    case Kind::Network: {
        // A row without a network leaves the panels as they are. A missing zone entry passes a
        // null snapshot, which selects the plain network panel.
        const WSNetworkPtr network = model.networkAt(index);
        const BriskenZoneNetworkGroups* entry = model.zoneEntryOf(index);
        if (network)
            showSidebarInfoForNetwork(*network, entry ? entry->snapshot.get() : nullptr);
        return;
    }
    case Kind::Group: {
        const BriskenNetworkGroup* group = model.groupOf(index);
        showSidebarInfoForGroup(group ? group->name : QString(), group ? group->networks : std::vector<WSNetworkPtr>(), isTicked);
        return;
    }
    case Kind::Zone: {
        // A zone reuses the group panel: its name stands as the group name and all its networks
        // are counted.
        const BriskenZoneNetworkGroups* entry = model.zoneEntryOf(index);
        showSidebarInfoForGroup(entry && entry->zone ? entry->zone->name() : QString(),
                                entry ? entry->allNetworks : std::vector<WSNetworkPtr>(), isTicked);
        return;
    }
    }
}

void BriskenNetworkInfoPanels::showSidebarInfoForNetwork(const WSNetwork& network, BriskenSurveyZoneSnapshot* snapshot)
{
    const QString bssid = network.bssid();
    const std::optional<QString> vendor = vendorFor ? vendorFor(bssid) : std::nullopt;
    if (snapshot && snapshot->isPredictive()) {
        const auto* planning = dynamic_cast<BriskenPredictiveSnapshot*>(snapshot);
        // The pointers from here on may be null: a snapshot or project of another type, the zero
        // BSSID, an unmatched BSSID, no model list. Each step guards the next, and forPlanned
        // turns the gaps into dashes.
        const auto router = planning && bssid != kInfoPanelZeroBSSID ? planning->routerWithBSSID(bssid) : nullptr;
        const auto planningProject = std::dynamic_pointer_cast<BriskenPredictiveProjectData>(project_);
        const auto models = planningProject ? planningProject->routerModels() : nullptr;
        const auto model = router && models ? models->modelForId(router->modelId()) : nullptr;
        const auto values = BriskenNetworkInfoValues::forPlanned(network, router.get(), model.get(), vendor);
        setValues({ { "labelSidebarNetworkPlanningInfoNameValue", values.name },
                    { "labelSidebarNetworkPlanningInfoSSIDValue", values.ssid },
                    { "labelSidebarNetworkPlanningInfoBSSIDValue", values.bssid },
                    { "labelSidebarNetworkPlanningInfoVendorValue", values.vendor },
                    { "labelSidebarNetworkPlanningInfoModelValue", values.model },
                    { "labelSidebarNetworkPlanningInfoModePHYValue", values.phy },
                    { "labelSidebarNetworkPlanningInfoSecurityValue", values.security },
                    { "labelSidebarNetworkPlanningInfoChannelValue", values.channel },
                    { "labelSidebarNetworkPlanningInfoPowerValue", values.power },
                    { "labelSidebarNetworkPlanningInfoAntennaValue", values.antenna } });
        showNetworkSidebarInfoView(planned_);
        return;
    }
    // Without a project there is no alias, and forNetwork turns the empty text into a dash.
    const QString alias = project_ ? project_->aliasForBSSID(bssid) : QString();
    const auto values = BriskenNetworkInfoValues::forNetwork(network, alias, vendor);
    setValues({ { "labelSidebarNetworkInfoNameValue", values.name },
                { "labelSidebarNetworkInfoBSSIDValue", values.bssid },
                { "labelSidebarNetworkInfoAliasValue", values.alias },
                { "labelSidebarNetworkInfoVendoeValue", values.vendor },
                { "labelSidebarNetworkInfoModePHYValue", values.phy },
                { "labelSidebarNetworkInfoSecurityValue", values.security },
                { "labelSidebarNetworkInfoChannelValue", values.channel } });
    showNetworkSidebarInfoView(network_);
}

void BriskenNetworkInfoPanels::showSidebarInfoForGroup(const QString& name, const std::vector<WSNetworkPtr>& networks,
                                                       const std::function<bool(const QString& bssid)>& isTicked)
{
    // Null entries are not counted as ticked but do count in the total, which is the plain list
    // size. Five networks with two ticked show 5 and 2. An unset isTicked gives 0, since calling
    // an empty std::function would throw.
    qint64 ticked = 0;
    for (const auto& network : networks)
        if (network && isTicked && isTicked(network->bssid()))
            ++ticked;
    setValues({ { "labelSidebarGroupInfoNameValue", name },
                { "labelSidebarGroupInfoNumberOfNetworksValue", QString::number(qint64(networks.size())) },
                { "labelSidebarGroupInfoSelectedNetworksValue", QString::number(ticked) } });
    showNetworkSidebarInfoView(group_);
}
