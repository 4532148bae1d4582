#pragma once

#include "ORBriskenAdvancedExportPage.h"
#include "ORBriskenSignalValuesCalculator.h"
#include "ORCatalogueVendorNames.h"

#include <QHash>
#include <QVariantMap>
#include <memory>
#include <optional>
#include <vector>

class BriskenRouter;
class BriskenSurveyProjectData;
class BriskenSurveyZoneSnapshot;
class ORRouterModels;
class DeviceMacToVendorsTranslator;
class WSNetwork;

// What the access-point table needs of one planned radio.
struct ORAdvancedExportPlannedRadio {
    QString name;
    QString bssid;
    double power = 0;        // dBm: the radio's own, else its catalogue model's, as the maps take it
    double antennaGain = 0;  // dBi
    QString vendorName;      // catalogue vendor and model of the radio's model; empty when unknown
    QString modelName;

    static ORAdvancedExportPlannedRadio radioForRouter(const BriskenRouter& router, const ORRouterModels* models);
};

// The networks a map shows, one row each, grouped by vendor (or catalogue vendor and model), with
// the value of the map's kind. The rows and their heights are computed once for a series of pages
// (configureNetworksForSnapshot) and shared by its continuation pages; each page takes the rows
// that fit from its firstRowNumber (counted from 1) on.
//
// Survey reports show the BSSID column; planning reports show the band power instead, name each
// row after its planned access point and may list the access points of other levels too. Texts
// from the air (SSIDs, aliases) are drawn as plain text.
class ORBriskenAdvancedExportVisTablePage : public ORBriskenAdvancedExportPage {
public:
    enum class RowType { Text, Group, Network };
    struct Row {
        RowType type = RowType::Text;
        QString title;
        std::shared_ptr<WSNetwork> network;
        std::optional<ORAdvancedExportPlannedRadio> router;
        double height = 40;
        quint64 networkNumber = 0; // running number of a network row, from 1
    };
    struct Series {
        std::vector<Row> rows;
        double headerHeight = 40;
    };

    quint64 visualizationType = 0;
    std::shared_ptr<BriskenSurveyProjectData> exportProject;
    std::optional<QVariantMap> aliasDictionary;
    std::shared_ptr<const DeviceMacToVendorsTranslator> vendorTanslator;
    quint64 firstRowNumber = 0;
    // Predicted values per access point, shared by every table page of one export so that a
    // snapshot's prediction is reduced once; none computes them afresh for this page.
    std::shared_ptr<ORPlanningSignalValuesCache> predictiveTableValuesCache;
    // Predicted values by BSSID ("rssi": strongest signal, "sir") of planning snapshots, the planned
    // radios of the listed snapshots by BSSID and the project's catalogue vendors: filled by
    // configureNetworksForSnapshot (tests and the quick report may set them by hand).
    QHash<QString, QVariantMap> predictiveValuesByBSSID;
    QHash<QString, ORAdvancedExportPlannedRadio> routersByBSSID;
    // Catalogue vendors of planning projects: name and BSSID prefix, in catalogue order; a vendor
    // whose first model is the custom model is shown as "Custom".
    using CatalogueVendor = ORCatalogueVendorNames::Vendor;
    QList<CatalogueVendor> catalogueVendors;

    ORAdvancedExportPageKind pageKind() const override { return ORAdvancedExportPageKind::VisTable; }

    // Chooses the networks: the selected ones of the snapshot that have data for the kind, and,
    // when asked, those of planned access points on the levels near it. In a planning project it
    // also takes the planned radios, the catalogue vendors and the predicted values (through the
    // shared cache). Computes the rows.
    void configureNetworksForSnapshot(const std::shared_ptr<BriskenSurveyZoneSnapshot>& snapshot,
                                      const std::optional<QStringList>& bssids, bool includeCurrentLevel,
                                      bool includeOtherLevels, const ORAdvancedExportTextMeasurer& measurer);
    // For tests and the quick report: rows from lists of networks.
    void configureWithNetworks(const std::vector<std::shared_ptr<WSNetwork>>& currentLevel,
                               const std::vector<std::shared_ptr<WSNetwork>>& otherLevels, bool currentLevelListed,
                               const ORAdvancedExportTextMeasurer& measurer);
    // A page of the same series starting at the row.
    std::shared_ptr<ORBriskenAdvancedExportVisTablePage> continuationPageFromRow(quint64 firstRow) const;
    // The first page (configured, from row 1) and its continuation pages: each takes the rows that
    // fit from where the one before ended, and a page that can take none ends the series.
    static std::vector<std::shared_ptr<ORBriskenAdvancedExportVisTablePage>>
    pagesOfSeries(std::shared_ptr<ORBriskenAdvancedExportVisTablePage> first);

    const std::vector<Row>& displayRows() const;
    double headerHeight() const;
    quint64 numberOfRows() const;

    // ---- texts and values
    QString groupTitleForNetwork(const WSNetwork& network) const;
    QString vendorNameForBSSID(const QString& bssid) const;
    QString aliasForNetwork(const WSNetwork& network) const;
    // Name and, on a second line, the SSID (planning) or the alias (survey).
    std::pair<QString, QString> nameLinesForNetwork(const WSNetwork& network,
                                                    const std::optional<ORAdvancedExportPlannedRadio>& router) const;
    QString valueStringForNetwork(const WSNetwork& network) const;
    static QString formattedValueString(double value, const QString& unit, int kind);
    static QString bandPowerStringForRouter(const std::optional<ORAdvancedExportPlannedRadio>& router);
    QString valueTableCaption() const;
    double valueColumnX() const;
    double valueColumnWidth() const;
    bool shouldDrawBSSIDColumn() const { return reportStyle == 0; }
    bool shouldDrawBandPowerColumn() const { return reportStyle != 0; }

    ORAdvancedExportTextStyle headerTextAttrDict() const;
    ORAdvancedExportTextStyle nameTextAttrDict() const;
    ORAdvancedExportTextStyle dataTextAttrDict() const;
    ORAdvancedExportTextStyle valueTextAttrDict() const;

    void drawPage(ORAdvancedExportPageCanvas& canvas) override;

private:
    struct Column {
        QString title;
        double x;
        double width;
    };
    std::vector<Column> columns() const;
    void addRoutersFromSnapshot(BriskenSurveyZoneSnapshot& snapshot, const ORRouterModels* models);
    std::vector<Row> groupedRowsForNetworks(const std::vector<std::shared_ptr<WSNetwork>>& networks) const;
    double heightForText(const ORAdvancedExportTextMeasurer& measurer, const QString& text,
                         const ORAdvancedExportTextStyle& style, double width, int maximumLines) const;
    void buildSeries(const std::vector<std::shared_ptr<WSNetwork>>& current,
                     const std::vector<std::shared_ptr<WSNetwork>>& other, bool currentListed,
                     const ORAdvancedExportTextMeasurer& measurer);
    void drawCellText(ORAdvancedExportPageCanvas& canvas, const QString& text, const ORAdvancedExportTextStyle& style,
                      const QRectF& cell) const;

    std::shared_ptr<const Series> series_;
};
