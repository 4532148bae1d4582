#pragma once

#include "ORAdvancedExportPageSeries.h"
#include "ORAdvancedExportTextMeasurer.h"
#include "ORBriskenAdvancedExportPage.h"
#include "ORBriskenAdvancedExportVisTablePage.h"

#include <QColor>
#include <QGradientStops>
#include <QHash>
#include <QImage>
#include <QStringList>

#include <memory>
#include <optional>
#include <vector>

class BriskenSurveyProjectData;
class ORAdvancedExportDocumentStructure;
class BriskenSurveyZoneSnapshot;
class DeviceMacToVendorsTranslator;
class ORAdvancedExportPageFactory;
class ORBriskenAdvancedExportVisMapPage;
class QFile;

// The map pages of one snapshot, each followed by the access-point tables of its map. While the
// report is laid out a map leaves only a record, in a file the report's series share, and the
// count of its table pages; its pages are made again from the record when the report is drawn
// and let go once drawn. So a report holds no map or table page before it is written, and one
// map's pages at a time while it is written.
class ORAdvancedExportMapPageSeries : public ORAdvancedExportPageSeries {
public:
    // What the maps of one report share.
    struct Report {
        // The records of every series of the report, one series after another.
        std::shared_ptr<QFile> records;
        std::shared_ptr<ORAdvancedExportPageFactory> factory;
        // Page paths and numbers of the maps.
        std::shared_ptr<const ORAdvancedExportDocumentStructure> structure;
        ORAdvancedExportPageMapPtr pageMap;
        QGradientStops legendStops;
        QColor color2GHZ;
        QColor color5GHZ;
        QColor color6GHZ;
        quint64 reportStyle = 0;
        // The access-point tables: none unless one of the lists is asked for.
        bool listsCurrentLevel = false;
        bool listsOtherLevels = false;
        std::shared_ptr<BriskenSurveyProjectData> project;
        // Predicted per-access-point values of planning snapshots, one cache for each kind of map:
        // a cache entry holds only the values its last kind asked for, and a table reads them
        // again when drawn, once the snapshot's calculation has been let go.
        std::shared_ptr<QHash<quint64, std::shared_ptr<ORPlanningSignalValuesCache>>> predictedValues =
            std::make_shared<QHash<quint64, std::shared_ptr<ORPlanningSignalValuesCache>>>();
        std::shared_ptr<const DeviceMacToVendorsTranslator> vendorTranslator;
        ORAdvancedExportTextMeasurerPtr measurer;
    };
    // One map as its page shows it.
    struct Map {
        QString caption;
        quint64 number = 0; // within the snapshot, from 1
        quint64 visualizationType = 0;
        QString perAPsFolder; // null: no note
        qint64 minValue = 0;
        qint64 maxValue = 0;
        qint64 minVisValue = 0;
        qint64 maxVisValue = 0;
        QString imagePath; // empty: the page keeps the image (its file could not be written)
        std::optional<QStringList> bssids; // the networks its tables list
    };

    // otherLevels: the tables list the access points of the snapshot's other levels too.
    ORAdvancedExportMapPageSeries(std::shared_ptr<const Report> report, std::shared_ptr<BriskenSurveyZoneSnapshot> snapshot,
                                  bool otherLevels);

    // Counts the map's pages (laying out its tables) and writes its record; false, with the
    // reason, when the record cannot be written.
    bool appendMap(const Map& map, const QImage& keptImage, BriskenError* error);
    qsizetype mapCount() const { return mapCount_; }
    // The length of its maps' page paths (the snapshot's and the caption).
    qsizetype mapPathLength() const;

    ORAdvancedExportPageKind pageKind() const override { return ORAdvancedExportPageKind::VisMap; }
    qsizetype seriesPageCount() const override { return pageCount_; }
    bool rewindSeries(BriskenError* error) override;
    std::vector<ORAdvancedExportDocumentPagePtr> nextPageGroup(BriskenError* error) override;
    bool outlineEntries(std::vector<OutlineEntry>* entries, BriskenError* error) override;

private:
    struct Record {
        Map map;
        quint32 tablePages = 0;
    };
    std::shared_ptr<ORBriskenAdvancedExportVisMapPage> mapPage(const Map& map, qsizetype index) const;
    std::vector<std::shared_ptr<ORBriskenAdvancedExportVisTablePage>> tablePages(const Map& map) const;
    // The record at the read position, which moves past it.
    bool readRecord(Record* record, BriskenError* error);

    std::shared_ptr<const Report> report_;
    std::shared_ptr<BriskenSurveyZoneSnapshot> snapshot_;
    bool otherLevels_ = false;
    qint64 firstRecord_ = -1; // where the series' records start in the file
    qint64 readPosition_ = 0;
    qsizetype mapCount_ = 0;
    qsizetype pageCount_ = 0;
    qsizetype readMaps_ = 0;
    // The images of maps whose file could not be written, by map index.
    QHash<qsizetype, QImage> keptImages_;
};
