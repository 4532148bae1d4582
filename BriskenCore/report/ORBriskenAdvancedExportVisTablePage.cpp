/*
 * Lays out and draws the report table that lists networks with their channel, PHY, security and
 * one value for the visualization kind, split over as many pages as the rows need. Either
 * configure method ends in buildSeries, which groups and numbers the networks, measures the rows
 * and header, and stores the result in a series shared by the pages. pagesOfSeries then copies the
 * configured page again and again, moving the first row on by what the previous page could hold.
 * numberOfRows and drawPage read the same stored heights, so a page draws exactly the rows it was
 * counted for. Configuration therefore has to come before paging and drawing.
 */
#include "ORBriskenAdvancedExportVisTablePage.h"

#include "ORAdvancedExportText.h"
#include "BriskenLocalization.h"
#include "BriskenPredictiveProjectData.h"
#include "BriskenPredictiveSnapshot.h"
#include "BriskenRouter.h"
#include "BriskenSurveyBuilding.h"
#include "BriskenSurveyProjectData.h"
#include "BriskenSurveyZone.h"
#include "BriskenSurveyZoneSnapshot.h"
#include "DeviceMacToVendorsTranslator.h"
#include "ORAdvancedExportPageCanvas.h"
#include "ORAdvancedExportScale.h"
#include "ORAntennaModel.h"
#include "ORBriskenHeatMapMaker.h"
#include "ORHeatMapRaster.h"
#include "ORRouterModels.h"
#include "WSNetwork.h"

#include <cmath>

namespace {

// The least height of a network row. It also stands in for the height of an empty text and for the
// header of a page that has no series yet.
constexpr double kMinimumRowHeight = 40;
// Has to equal the width of the name column in columns(). Row heights are measured with this
// width, while drawPage wraps the name to the column's own width.
constexpr double kNameWidth = 90;
constexpr int kNameMaximumLines = 4;

// Letter case is ignored. A list that is not set matches nothing, so an absent selection yields no
// networks rather than all of them, and a network without a BSSID is never selected.
bool listContainsBSSID(const std::optional<QStringList>& list, const QString& bssid)
{
    return list && !bssid.isEmpty() && list->contains(bssid, Qt::CaseInsensitive);
}


}

// ---- choosing the networks

ORAdvancedExportPlannedRadio ORAdvancedExportPlannedRadio::radioForRouter(const BriskenRouter& router, const ORRouterModels* models)
{
    // Copies what the table needs from the router into a plain value. Without models the vendor
    // and model names stay empty, and groupTitleForNetwork then falls back to the vendor found by
    // BSSID.
    ORAdvancedExportPlannedRadio radio;
    radio.name = router.name();
    radio.bssid = router.bssid();
    const auto antenna = router.antenna();
    radio.antennaGain = antenna ? antenna->gain() : 0.0;
    // The power the maps predict with, so that the column and the maps agree.
    radio.power = ORHeatMapRaster::radiatedPower(router, models) - radio.antennaGain;
    if (models) {
        const auto vendor = models->vendorForModelId(router.modelId());
        const auto model = models->modelForId(router.modelId());
        radio.vendorName = vendor ? vendor->name() : QString();
        radio.modelName = model ? model->name() : QString();
    }
    return radio;
}

// Adds to routersByBSSID without clearing it, so the levels gather in one map; inserting a BSSID
// that is already there replaces the earlier entry. A snapshot that is not predictive adds
// nothing, and routers without a BSSID are left out because they have no key.
void ORBriskenAdvancedExportVisTablePage::addRoutersFromSnapshot(BriskenSurveyZoneSnapshot& snapshot, const ORRouterModels* models)
{
    const auto* planning = dynamic_cast<BriskenPredictiveSnapshot*>(&snapshot);
    if (!planning)
        return;
    for (const auto& router : planning->routers()) {
        if (router && !router->bssid().isEmpty())
            routersByBSSID.insert(router->bssid(), ORAdvancedExportPlannedRadio::radioForRouter(*router, models));
    }
}

// Collects the networks of the snapshot and, on request, of the nearby zones, then builds the
// series. Routers, catalogue vendors and predicted values are filled in before buildSeries runs,
// because grouping and naming the rows already read the first two. A null snapshot still builds a
// series, one with a header height and no rows.
void ORBriskenAdvancedExportVisTablePage::configureNetworksForSnapshot(const std::shared_ptr<BriskenSurveyZoneSnapshot>& snapshot,
                                                                        const std::optional<QStringList>& bssids,
                                                                        bool includeCurrentLevel, bool includeOtherLevels,
                                                                        const ORAdvancedExportTextMeasurer& measurer)
{
    std::vector<std::shared_ptr<WSNetwork>> current;
    std::vector<std::shared_ptr<WSNetwork>> other;
    routersByBSSID.clear();
    const auto planningProject = std::dynamic_pointer_cast<BriskenPredictiveProjectData>(exportProject);
    const auto models = planningProject ? planningProject->routerModels() : nullptr;
    if (models) {
        catalogueVendors = ORCatalogueVendorNames::vendorsOfCatalogue(models.get());
    }
    if (snapshot) {
        addRoutersFromSnapshot(*snapshot, models.get());
        for (const auto& network : snapshot->allNetsList()) {
            // The network needs both data for this visualization kind and a place in the caller's
            // list. Other levels are filtered by the selection of their own snapshot instead.
            if (network && hasDataForNetworkAndVisulizeType(*network, visualizationType)
                && listContainsBSSID(bssids, network->bssid()))
                current.push_back(network);
        }
        const auto zone = snapshot->parentZone();
        const auto building = zone ? zone->parentBuilding() : nullptr;
        if (includeOtherLevels && zone && building) {
            for (const auto& near : building->effectiveZonesForZone(zone).value_or(BriskenSurveyBuilding::ZoneList())) {
                // The zone itself is passed over if the list holds it; otherwise its networks
                // would appear a second time under the other levels.
                if (!near || near.get() == zone.get())
                    continue;
                // Only the active snapshot of a nearby zone counts, and only a predictive one. A
                // surveyed zone adds neither routers nor networks.
                const auto active = near->activeSnapshot();
                if (!active || !active->isPredictive())
                    continue;
                // Takes in all routers of that level, even those whose networks are not selected,
                // as the map only serves lookups by the rows made later.
                addRoutersFromSnapshot(*active, models.get());
                const auto selected = active->selectedNetworksBSSIDs();
                for (const auto& network : active->allNetsList()) {
                    if (network && listContainsBSSID(selected, network->bssid())
                        && hasDataForNetworkAndVisulizeType(*network, visualizationType))
                        other.push_back(network);
                }
            }
        }
        // The predicted strongest signal or SIR of each planned access point, for the kinds that
        // show one.
        const int kind = static_cast<int>(visualizationType);
        // These kinds and the two SIR kinds together are the predictedKinds of
        // valueStringForNetwork. Keep the two lists in step: a kind added only here would have its
        // values computed but not shown.
        const bool maxSignal = kind == 0 || kind == 3 || kind == 4 || kind == 6 || kind == 7 || kind == 17 || kind == 20;
        const bool sir = kind == 2 || kind == 19;
        if (std::dynamic_pointer_cast<BriskenPredictiveSnapshot>(snapshot) && (maxSignal || sir)) {
            ORBriskenSignalValuesCalculator calculator;
            if (const auto values = calculator.planningSignalValuesByBSSIDForSnapshot(
                    snapshot, exportProject, maxSignal, sir, predictiveTableValuesCache.get()))
                predictiveValuesByBSSID = *values;
        }
    }
    buildSeries(current, other, includeCurrentLevel, measurer);
}

// Splits a configured series into pages. The count of placed rows starts at 0, so the first page
// has to begin at row 1. With 45 rows and room for 20 on a page, the pages begin at rows 1, 21 and
// 41; the next would begin at 46, reports no rows and ends the loop. A series without rows gives
// an empty list, not a blank page.
std::vector<std::shared_ptr<ORBriskenAdvancedExportVisTablePage>>
ORBriskenAdvancedExportVisTablePage::pagesOfSeries(std::shared_ptr<ORBriskenAdvancedExportVisTablePage> first)
{
    std::vector<std::shared_ptr<ORBriskenAdvancedExportVisTablePage>> pages;
    quint64 placed = 0;
    for (auto page = std::move(first); page;) {
        const quint64 rows = page->numberOfRows();
        if (rows == 0)
            break;
        pages.push_back(page);
        placed += rows;
        page = page->continuationPageFromRow(placed + 1);
    }
    return pages;
}

// Takes both lists as they are, with no filter by data or selection. It fills neither the routers
// nor the predicted values, so rows use whatever the page already holds of them.
void ORBriskenAdvancedExportVisTablePage::configureWithNetworks(const std::vector<std::shared_ptr<WSNetwork>>& currentLevel,
                                                                const std::vector<std::shared_ptr<WSNetwork>>& otherLevels,
                                                                bool currentLevelListed,
                                                                const ORAdvancedExportTextMeasurer& measurer)
{
    buildSeries(currentLevel, otherLevels, currentLevelListed, measurer);
}

// The copy shares the series through its pointer, so rows, numbers and heights are not worked out
// again and the page differs from its source only in where it starts. firstRow counts from 1.
std::shared_ptr<ORBriskenAdvancedExportVisTablePage> ORBriskenAdvancedExportVisTablePage::continuationPageFromRow(quint64 firstRow) const
{
    auto page = std::make_shared<ORBriskenAdvancedExportVisTablePage>(*this);
    page->firstRowNumber = firstRow;
    return page;
}

std::vector<ORBriskenAdvancedExportVisTablePage::Row>
ORBriskenAdvancedExportVisTablePage::groupedRowsForNetworks(const std::vector<std::shared_ptr<WSNetwork>>& networks) const
{
    // Groups in order of first appearance, networks in their order inside a group; nothing sorted.
    QList<QString> keys;
    // A hash has no dependable order, so the list of keys keeps it. For networks titled A, B, A
    // the rows become group A with the first and third network, then group B with the second.
    QHash<QString, std::vector<std::shared_ptr<WSNetwork>>> groups;
    for (const auto& network : networks) {
        // A network without a group title is grouped by its SSID. That only decides which networks
        // stand together; the group row still shows the title of its first member.
        QString key = groupTitleForNetwork(*network);
        if (key.isEmpty())
            key = network->ssid();
        if (!groups.contains(key))
            keys.append(key);
        groups[key].push_back(network);
    }
    std::vector<Row> rows;
    for (const QString& key : keys) {
        const auto& members = groups[key];
        Row group;
        group.type = RowType::Group;
        group.title = groupTitleForNetwork(*members.front());
        rows.push_back(group);
        for (const auto& network : members) {
            Row row;
            row.type = RowType::Network;
            row.network = network;
            // The radio is copied into the row, so drawing needs no further lookup for the name
            // and power. Without a match the row has no router and shows the network's own
            // details.
            if (routersByBSSID.contains(network->bssid()))
                row.router = routersByBSSID.value(network->bssid());
            rows.push_back(row);
        }
    }
    return rows;
}

// Makes the rows of the whole series and measures them once. Names, captions and columns depend on
// the report style, the visualization type, the project and the aliases, so those have to be set
// before this runs; changing them later leaves the heights as measured here.
void ORBriskenAdvancedExportVisTablePage::buildSeries(const std::vector<std::shared_ptr<WSNetwork>>& current,
                                                      const std::vector<std::shared_ptr<WSNetwork>>& other,
                                                      bool currentListed, const ORAdvancedExportTextMeasurer& measurer)
{
    auto series = std::make_shared<Series>();
    const std::vector<std::shared_ptr<WSNetwork>> listed = currentListed ? current : std::vector<std::shared_ptr<WSNetwork>>();
    auto append = [&](const std::vector<Row>& rows) { series->rows.insert(series->rows.end(), rows.begin(), rows.end()); };
    // Only style 1 sets caption rows and lists the other levels. With any other style the other
    // levels are ignored and the current level appears without a caption. A level with no networks
    // gets no caption either.
    if (reportStyle == 1 && (currentListed || !other.empty())) {
        if (!listed.empty()) {
            Row text;
            text.title = localized("Report_NetworkCountCurrent", "APs from current level");
            series->rows.push_back(text);
            append(groupedRowsForNetworks(listed));
        }
        if (!other.empty()) {
            Row text;
            text.title = localized("Report_NetworkCountCurrentOther", "APs from other levels");
            series->rows.push_back(text);
            append(groupedRowsForNetworks(other));
        }
    } else {
        append(groupedRowsForNetworks(listed));
    }
    quint64 number = 0;
    // Numbering runs over the finished rows, so it carries on from the current level to the
    // others: after 12 networks the first from another level is 13. Caption and group rows take no
    // number and keep the height a Row starts with.
    for (Row& row : series->rows) {
        if (row.type != RowType::Network)
            continue;
        row.networkNumber = ++number;
        const auto [name, second] = nameLinesForNetwork(*row.network, row.router);
        // The name and the second line are measured apart because their styles differ. If both
        // styles had a line height of 10, a one-line name gives 10 + 8 = 18 and the second line
        // makes it 28, raised to 40. A name of four lines or more gives 48, or 58 with a second
        // line.
        double h = heightForText(measurer, name, nameTextAttrDict(), kNameWidth, kNameMaximumLines);
        if (!second.isEmpty())
            h += measurer.wrappedHeightOfText(second, dataTextAttrDict(), kNameWidth);
        row.height = std::max(kMinimumRowHeight, std::ceil(h));
    }
    // The header is as high as its tallest title, at most four lines of text each. The number
    // column, recognised by its localized title, keeps it from falling below the minimum row
    // height.
    double header = 0;
    for (const Column& column : columns()) {
        double h = heightForText(measurer, column.title, headerTextAttrDict(), column.width, 4);
        if (column.title == localized("GP_COL_ID", "#"))
            h = std::max(h, kMinimumRowHeight);
        header = std::max(header, h);
    }
    series->headerHeight = std::ceil(header);
    // A new series replaces the pointer and the old object is left unchanged, so continuation
    // pages copied earlier keep the rows they were made with.
    series_ = series;
}

// The height of a cell for the text, with text beyond maximumLines not counted. The 8 added is the
// margin that drawCellText takes off again, so the two have to change together.
double ORBriskenAdvancedExportVisTablePage::heightForText(const ORAdvancedExportTextMeasurer& measurer, const QString& text,
                                                          const ORAdvancedExportTextStyle& style, double width,
                                                          int maximumLines) const
{
    if (text.isEmpty())
        return kMinimumRowHeight;
    const double line = measurer.lineHeight(style);
    const double h = std::min(measurer.wrappedHeightOfText(text, style, width), maximumLines * line);
    return std::ceil(h + 8);
}

const std::vector<ORBriskenAdvancedExportVisTablePage::Row>& ORBriskenAdvancedExportVisTablePage::displayRows() const
{
    // Static so that the returned reference stays valid for a page that has not been configured.
    static const std::vector<Row> none;
    return series_ ? series_->rows : none;
}

double ORBriskenAdvancedExportVisTablePage::headerHeight() const
{
    return series_ ? series_->headerHeight : kMinimumRowHeight;
}

// Counts the rows that fit whole from firstRowNumber on; a row is never split between pages. With
// a content height of 500 and a header of 40, 420 is left: ten rows of 40 fit, and the eleventh
// finds only 20.
quint64 ORBriskenAdvancedExportVisTablePage::numberOfRows() const
{
    const auto& rows = displayRows();
    // Row numbers count from 1. Zero has to be caught here, as the subtraction below would wrap
    // round, and a start past the last row is what tells pagesOfSeries to stop.
    if (firstRowNumber == 0 || firstRowNumber > rows.size())
        return 0;
    // The same 40 and header height that drawPage leaves above the first row. If one side changes
    // alone, the rows counted no longer match the space they are drawn in.
    double available = contentDrawRectForBox().height() - 40 - headerHeight();
    quint64 count = 0;
    for (size_t i = firstRowNumber - 1; i < rows.size(); ++i) {
        if (rows[i].height > available)
            break;
        available -= rows[i].height;
        ++count;
    }
    return count;
}

// ---- texts

QString ORBriskenAdvancedExportVisTablePage::groupTitleForNetwork(const WSNetwork& network) const
{
    // Vendor and model make the title only in a predictive project and only when both are known,
    // so access points of one model stand together. Otherwise networks are grouped by vendor
    // alone.
    const auto router = routersByBSSID.find(network.bssid());
    if (router != routersByBSSID.end() && exportProject && exportProject->isPredictiveProject()
        && !router->vendorName.isEmpty() && !router->modelName.isEmpty())
        return QStringLiteral("%1 - %2").arg(router->vendorName, router->modelName);
    return vendorNameForBSSID(network.bssid());
}

QString ORBriskenAdvancedExportVisTablePage::vendorNameForBSSID(const QString& bssid) const
{
    // The catalogue is handed over only for a predictive project; a survey passes an empty one and
    // relies on the translator, if there is one. When no name is found the localized word for
    // unknown is used, which puts such networks into one group.
    const bool planning = exportProject && exportProject->isPredictiveProject();
    ORCatalogueVendorNames::Fallback fromTable;
    if (vendorTanslator)
        fromTable = [this](const QString& text) { return vendorTanslator->shortVendorNameFromNetworkBSSID(text); };
    return ORCatalogueVendorNames::vendorNameForBSSID(planning ? catalogueVendors : QList<CatalogueVendor>(), bssid, fromTable)
        .value_or(localized("FILTER_SECURITY_UNKNOWN", "Unknown"));
}

// The first alias that is not empty wins: the page's own dictionary, then the project's
// dictionary, then the project's lookup by BSSID. The result is empty when none of them knows the
// network.
QString ORBriskenAdvancedExportVisTablePage::aliasForNetwork(const WSNetwork& network) const
{
    const QString bssid = network.bssid();
    QString alias = aliasDictionary ? aliasDictionary->value(bssid).toString() : QString();
    if (alias.isEmpty() && exportProject) {
        if (const auto projectAliases = exportProject->aliasDictionary())
            alias = projectAliases->value(bssid).toString();
        if (alias.isEmpty())
            alias = exportProject->aliasForBSSID(bssid);
    }
    return alias;
}

// Used both to measure the row and to draw it, so the two see the same text. For SSID Office on a
// router named AP-1, style 1 gives AP-1 above Office; another style gives Office above the alias.
// An empty second line means the row has none.
std::pair<QString, QString> ORBriskenAdvancedExportVisTablePage::nameLinesForNetwork(
    const WSNetwork& network, const std::optional<ORAdvancedExportPlannedRadio>& router) const
{
    QString name = network.ssid();
    if (name.isEmpty())
        name = network.bssid();
    if (name.isEmpty())
        name = localized("HIDDEN_NETWORK_SSID_STR", "[Hidden SSID]");
    QString second;
    if (reportStyle == 1) {
        if (router && !router->name.isEmpty())
            name = router->name;
        if (!network.ssid().isEmpty())
            second = network.ssid();
    } else {
        second = aliasForNetwork(network);
    }
    return {name, second};
}

QString ORBriskenAdvancedExportVisTablePage::formattedValueString(double value, const QString& unit, int kind)
{
    QString number;
    // Speeds and jitter keep two decimals and the other kinds are whole numbers. Those are rounded
    // before printing because %.0f on its own takes halves to the even neighbour: -66.5 would come
    // out as -66 instead of -67.
    switch (kind) {
    case 8: case 9: case 11: case 12: case 13: case 14: case 15: case 21: case 22:
        number = QString::asprintf("%.2f", value);
        break;
    default:
        number = QString::asprintf("%.0f", static_cast<double>(ORAdvancedExportScale::roundHalfAwayFromZero(value)));
        break;
    }
    return QStringLiteral("%1 %2").arg(number, unit);
}

// A predicted value comes first where the kind has one; failing that, the network's own figure is
// shown. The unit is chosen together with the value, and a value that is absent or not finite
// becomes a dash.
QString ORBriskenAdvancedExportVisTablePage::valueStringForNetwork(const WSNetwork& network) const
{
    const int kind = static_cast<int>(visualizationType);
    const QString dB = localized("DB_STR", "dB");
    const QString dBm = localized("DBM_STR", "dBm");
    const QString mbps = localized("MBPS_STR", "Mbps");
    static const QList<int> predictedKinds{0, 2, 3, 4, 6, 7, 17, 19, 20};
    const QString bssid = network.bssid();
    if (predictedKinds.contains(kind) && !bssid.isEmpty() && predictiveValuesByBSSID.contains(bssid)) {
        const bool sir = kind == 2 || kind == 19;
        const QVariant value = predictiveValuesByBSSID.value(bssid).value(sir ? QStringLiteral("sir") : QStringLiteral("rssi"));
        // A missing entry gives an invalid variant, whose conversion fails. The code then goes on
        // to the network's own value instead of showing a zero.
        bool ok = false;
        const double number = value.toDouble(&ok);
        if (ok)
            return formattedValueString(number, sir ? dB : dBm, kind);
    }
    // Divides by a million for Mbps and raises negative speeds to zero: 54300000 becomes 54.3 and
    // is printed as 54.30 Mbps. A missing speed stays missing, so it ends as a dash and not as
    // 0.00.
    auto megabits = [](std::optional<double> v) -> std::optional<double> {
        if (!v)
            return std::nullopt;
        return std::max(0.0, *v / 1000000.0);
    };
    std::optional<double> value;
    QString unit = dBm;
    switch (kind) {
    case 1: case 16: value = network.maxSNR() ? network.maxSNR() : network.rssiToNoise(); unit = dB; break;
    case 2: case 19: value = network.rssiToInterference(); unit = dB; break;
    case 5: case 18: value = network.noise(); break;
    case 8: case 21: value = megabits(network.downloadSpeed()); unit = mbps; break;
    case 9: case 22: value = megabits(network.uploadSpeed()); unit = mbps; break;
    // The transmit rate is shown as Mbps without the division the other speeds get, and
    // formattedValueString prints it as a whole number.
    case 10: value = network.txRate() ? std::optional<double>(std::max(0.0, *network.txRate())) : std::nullopt; unit = mbps; break;
    case 11: value = megabits(network.iperfTCPDownloadSpeed()); unit = mbps; break;
    case 12: value = megabits(network.iperfTCPUploadSpeed()); unit = mbps; break;
    case 13: value = megabits(network.iperfUDPDownloadSpeed()); unit = mbps; break;
    case 14: value = megabits(network.iperfUDPUploadSpeed()); unit = mbps; break;
    case 15:
        // Multiplied by 1000 for milliseconds: 0.0035 is shown as 3.50 ms.
        value = network.iperfUDPJitter() ? std::optional<double>(*network.iperfUDPJitter() * 1000) : std::nullopt;
        unit = localized("MS_DIM_STR", "ms");
        break;
    // Besides the signal kinds, any kind not named above ends here with the signal level in dBm,
    // matching the default caption of valueTableCaption.
    default: value = network.rssi(); break;
    }
    if (!value || !std::isfinite(*value))
        return QStringLiteral("-");
    return formattedValueString(*value, unit, kind);
}

QString ORBriskenAdvancedExportVisTablePage::bandPowerStringForRouter(const std::optional<ORAdvancedExportPlannedRadio>& router)
{
    if (!router)
        return QStringLiteral("-");
    // Adds back the gain that radioForRouter took off, so the column shows the radiated power: 23
    // with a gain of 3 is stored as 20 and printed as 23 dBm.
    return QStringLiteral("%1 %2").arg(QString::asprintf("%.0f", router->power + router->antennaGain),
                                       localized("DBM_STR", "dBm"));
}

// The cases pair the same kinds as valueStringForNetwork. A new kind needs an entry in both, or
// its column would carry the signal caption above another value.
QString ORBriskenAdvancedExportVisTablePage::valueTableCaption() const
{
    const char* key = "RSSI_NAME_STR";
    const char* text = "Signal level";
    switch (visualizationType) {
    case 1: case 16: key = "SNR_COLUMN_TITLE"; text = "SNR"; break;
    case 2: case 19: key = "SIR_COLUMN_TITLE"; text = "SIR"; break;
    case 5: case 18: key = "NOISE_NAME_STR"; text = "Noise level"; break;
    case 8: case 21: key = "DOWNLOAS_SPEED_STR"; text = "Download speed"; break;
    case 9: case 22: key = "UPLOAD_SPEED_STR"; text = "Upload speed"; break;
    case 10: key = "TX_RATE_STR"; text = "Wireless transmit rate"; break;
    case 11: key = "IPERF_TCP_DOWNLOAS_SPEED_STR"; text = "Iperf TCP download speed"; break;
    case 12: key = "IPERF_TCP_UPLOAD_SPEED_STR"; text = "Iperf TCP upload speed"; break;
    case 13: key = "IPERF_UDP_DOWNLOAS_SPEED_STR"; text = "Iperf UDP download speed"; break;
    case 14: key = "IPERF_UDP_UPLOAD_SPEED_STR"; text = "Iperf UDP upload speed"; break;
    case 15: key = "IPERF_UDP_JITTER_STR"; text = "Iperf UDP jitter"; break;
    default: break;
    }
    return localized("EXPORT_VIS_TABLE_MAX_VALUE_PREFIX", "Max ") + localized(key, text);
}

double ORBriskenAdvancedExportVisTablePage::valueColumnX() const
{
    // The value column starts to the right of the columns present. With neither BSSID nor band
    // power it takes the place of the latter at 412 and is 155 wide, ending at 567, the same edge
    // as 478 + 89 with band power.
    return shouldDrawBSSIDColumn() ? 470 : (shouldDrawBandPowerColumn() ? 478 : 412);
}

double ORBriskenAdvancedExportVisTablePage::valueColumnWidth() const
{
    return shouldDrawBSSIDColumn() || shouldDrawBandPowerColumn() ? 89 : 155;
}

// The order here is the order in which drawPage fills the cells. Positions are fixed page
// coordinates, so a changed width means moving the columns after it. The band power column at 412
// fits the layout without BSSID, where Security ends at 335 + 75 = 410.
std::vector<ORBriskenAdvancedExportVisTablePage::Column> ORBriskenAdvancedExportVisTablePage::columns() const
{
    const bool survey = shouldDrawBSSIDColumn();
    std::vector<Column> result{
        {localized("GP_COL_ID", "#"), survey ? 63.0 : 93.0, 30},
        {localized("Report_RouterName", "Router name"), survey ? 90.0 : 123.0, 90},
    };
    if (survey)
        result.push_back({localized("VP_COL_BSSID", "BSSID"), 183, 90});
    result.push_back({localized("VP_COL_CHANNEL", "Channel"), survey ? 276.0 : 218.0, 70});
    result.push_back({localized("VP_COL_PHY", "PHY"), survey ? 349.0 : 292.0, 40});
    result.push_back({localized("VP_COL_SECURITY", "Security"), survey ? 392.0 : 335.0, 75});
    if (shouldDrawBandPowerColumn())
        result.push_back({localized("Report_BandPower", "Band power"), 412, 58});
    result.push_back({valueTableCaption(), valueColumnX(), valueColumnWidth()});
    return result;
}

namespace {

ORAdvancedExportTextStyle tableStyle(double size, QFont::Weight weight)
{
    ORAdvancedExportTextStyle s;
    s.pointSize = size;
    s.weight = weight;
    s.color = QColor(39, 39, 39);
    return s;
}

}

// buildSeries measures with these same styles, so a new size or weight given here changes the row
// and header heights together with the drawn text.
ORAdvancedExportTextStyle ORBriskenAdvancedExportVisTablePage::headerTextAttrDict() const { return tableStyle(9, QFont::Normal); }
ORAdvancedExportTextStyle ORBriskenAdvancedExportVisTablePage::nameTextAttrDict() const { return tableStyle(8, QFont::DemiBold); }
ORAdvancedExportTextStyle ORBriskenAdvancedExportVisTablePage::dataTextAttrDict() const { return tableStyle(8, QFont::Normal); }
ORAdvancedExportTextStyle ORBriskenAdvancedExportVisTablePage::valueTextAttrDict() const { return tableStyle(8, QFont::DemiBold); }

// ---- drawing

void ORBriskenAdvancedExportVisTablePage::drawCellText(ORAdvancedExportPageCanvas& canvas, const QString& text,
                                                       const ORAdvancedExportTextStyle& style, const QRectF& cell) const
{
    const ORAdvancedExportTextMeasurer& m = canvas.measurer();
    double h = m.lineHeight(style);
    const bool wraps = m.widthOfText(text, style) > cell.width();
    if (wraps)
        h = m.wrappedHeightOfText(text, style, cell.width());
    h = std::min(h, std::max(0.0, cell.height() - 8));
    const QRectF r(cell.x(), cell.y() + (cell.height() - h) / 2, cell.width(), h);
    canvas.drawTextWrapped(text, style, r, true);
}

void ORBriskenAdvancedExportVisTablePage::drawPage(ORAdvancedExportPageCanvas& canvas)
{
    // The base page is drawn first so that the table lies on top of it.
    ORBriskenAdvancedExportPage::drawPage(canvas);
    const QRectF c = contentDrawRectForBox();
    // The vertical axis points up, so the top edge is y plus height and the rows go down by
    // subtraction. For content from 50 to 750 and a header of 40, the header's lower edge is 670
    // and a first row of 40 covers 630 to 670.
    const double top = c.y() + c.height();
    const double header = headerHeight();
    const double headerBottom = top - 40 - header;
    const auto cols = columns();
    for (const Column& column : cols)
        drawCellText(canvas, column.title, headerTextAttrDict(), QRectF(column.x, headerBottom, column.width, header));
    const auto& rows = displayRows();
    const quint64 count = numberOfRows();
    double y = headerBottom;
    const QColor line(192, 192, 192);
    for (quint64 i = 0; i < count; ++i) {
        // The index runs over the whole series, not this page. numberOfRows has already limited
        // count to the rows that exist and fit, so it stays within the list.
        const Row& row = rows[firstRowNumber - 1 + i];
        canvas.strokeLine(QPointF(c.x(), y), QPointF(c.x() + c.width(), y), line, 0.5);
        y -= row.height;
        const QRectF rowRect(c.x(), y, c.width(), row.height);
        if (row.type == RowType::Text) {
            canvas.fillRect(rowRect, QColor(242, 242, 247));
            // Captions and group titles ignore the columns and run from 63 to the right edge of
            // the content.
            drawCellText(canvas, row.title, dataTextAttrDict(), QRectF(63, y, c.x() + c.width() - 63, row.height));
        } else if (row.type == RowType::Group) {
            drawCellText(canvas, row.title, nameTextAttrDict(), QRectF(63, y, c.x() + c.width() - 63, row.height));
        } else {
            WSNetwork& network = *row.network;
            const auto [name, second] = nameLinesForNetwork(network, row.router);
            // Moves on by one after each cell. The optional cells have to test the same conditions
            // as columns(); otherwise every later cell would land under the wrong title.
            size_t col = 0;
            drawCellText(canvas, QString::number(row.networkNumber), headerTextAttrDict(),
                         QRectF(cols[col].x, y, cols[col].width, row.height));
            ++col;
            // Both name lines are drawn as one block so that they are centred together; the line
            // break belongs to the second run, which keeps its own style.
            std::vector<ORAdvancedExportPageCanvas::Run> runs{{name, nameTextAttrDict()}};
            if (!second.isEmpty())
                runs.push_back({QStringLiteral("\n") + second, dataTextAttrDict()});
            // The row height came from measuring the two texts separately. Limiting the block to
            // the row height less 8 keeps it inside the row even if the joined runs come out
            // taller.
            const double nameHeight = std::min(row.height - 8, ORAdvancedExportPageCanvas::wrappedHeightOfRuns(runs, cols[col].width));
            canvas.drawRunsWrapped(runs, QRectF(cols[col].x, y + (row.height - nameHeight) / 2, cols[col].width, nameHeight), true);
            ++col;
            if (shouldDrawBSSIDColumn()) {
                drawCellText(canvas, network.bssid(), dataTextAttrDict(), QRectF(cols[col].x, y, cols[col].width, row.height));
                ++col;
            }
            // Channel and band share one cell: channel text 36 and band text 5 read 36 (5 GHz).
            const QString channel = QStringLiteral("%1 (%2)").arg(
                channelStringsForNetwork(network),
                QStringLiteral("%1 %2").arg(network.frequencyBandString(), localized("GHZ_DIM_STR", "GHz")));
            drawCellText(canvas, channel, dataTextAttrDict(), QRectF(cols[col].x, y, cols[col].width, row.height));
            ++col;
            QString phy = WSNetwork::stringForPHYModes(network.phyModes().value_or(WSCodeList()));
            drawCellText(canvas, phy.isEmpty() ? QStringLiteral("-") : phy, dataTextAttrDict(),
                         QRectF(cols[col].x, y, cols[col].width, row.height));
            ++col;
            QString security = WSNetwork::stringForSecurityModes(network.securityModes().value_or(WSCodeList()));
            // Unknown security is recognised by its localized text and shown as a dash, like an
            // empty one.
            if (security.isEmpty() || security == localized("FILTER_SECURITY_UNKNOWN", "Unknown"))
                security = QStringLiteral("-");
            drawCellText(canvas, security, dataTextAttrDict(), QRectF(cols[col].x, y, cols[col].width, row.height));
            ++col;
            if (shouldDrawBandPowerColumn()) {
                drawCellText(canvas, bandPowerStringForRouter(row.router), valueTextAttrDict(),
                             QRectF(cols[col].x, y, cols[col].width, row.height));
                ++col;
            }
            // The value is the last column in each layout, so col is not moved on after it.
            drawCellText(canvas, valueStringForNetwork(network), valueTextAttrDict(),
                         QRectF(cols[col].x, y, cols[col].width, row.height));
        }
    }
    // Each row draws the line above itself, so the lower edge of the last row needs this one more.
    // On a page without rows it lies directly under the header.
    canvas.strokeLine(QPointF(c.x(), y), QPointF(c.x() + c.width(), y), line, 0.5);
}
