/*
 * Keeps a snapshot's maps as length-prefixed records in a shared file and turns them back into
 * pages one map at a time. appendMap lays out the tables only to count them, then writes the
 * record. rewindSeries goes back to the first record, after which nextPageGroup or outlineEntries
 * reads forward. Both move the same read position, so a rewind has to come between an outline and
 * the pages. The page count taken while appending must still hold when the pages are made again.
 */
#include "ORAdvancedExportMapPageSeries.h"

#include "BriskenLocalization.h"
#include "BriskenSurveyProjectData.h"
#include "BriskenSurveyZoneSnapshot.h"
#include "ORAdvancedExportContentsItem.h"
#include "ORAdvancedExportDocumentStructure.h"
#include "ORAdvancedExportPageFactory.h"
#include "ORBriskenAdvancedExportVisMapPage.h"

#include <QDataStream>
#include <QFile>

namespace {

// A record is its length and its bytes; a length past this is a damaged file, not a map.
constexpr quint32 kLargestRecord = 64 * 1024 * 1024;

void failSeries(BriskenError* error, qint64 code, const QString& message)
{
    BriskenError::set(error, kBriskenErrorDomain, code, message);
}

QString recordsUnreadable(const QFile& file)
{
    return localized("EXPORT_MAP_RECORDS_UNREADABLE_TEMPLATE", "The report's maps could not be read back: %1").arg(file.errorString());
}

}

ORAdvancedExportMapPageSeries::ORAdvancedExportMapPageSeries(std::shared_ptr<const Report> report,
                                                             std::shared_ptr<BriskenSurveyZoneSnapshot> snapshot, bool otherLevels)
    : report_(std::move(report))
    , snapshot_(std::move(snapshot))
    , otherLevels_(otherLevels)
{
}

// The path is built with an empty caption because only its number of items is wanted.
qsizetype ORAdvancedExportMapPageSeries::mapPathLength() const
{
    return report_->structure->pagePathItemsForVisualizationInSnapshot(snapshot_, QString()).size();
}

// The index is the map's place in the series, from 0, and finds a kept image; it is separate from
// map.number, which goes into the visible numbering.
std::shared_ptr<ORBriskenAdvancedExportVisMapPage> ORAdvancedExportMapPageSeries::mapPage(const Map& map, qsizetype index) const
{
    auto page = report_->factory->make<ORBriskenAdvancedExportVisMapPage>(ORAdvancedExportPageKind::VisMap);
    page->colontitleItems = report_->structure->pagePathItemsForVisualizationInSnapshot(snapshot_, map.caption);
    page->pagesByPagePathItems = report_->pageMap;
    // A map page is its own path page; nextPageGroup points the table pages behind it to the same
    // page.
    page->pathPage = page.get();
    page->visualizationNumberString = report_->structure->numberStringForVisualizationInSnapshot(snapshot_, map.number);
    page->visualizationName = map.caption;
    page->legendGradient = report_->legendStops;
    page->visualizationType = map.visualizationType;
    page->color2GHZ = report_->color2GHZ;
    page->color5GHZ = report_->color5GHZ;
    page->color6GHZ = report_->color6GHZ;
    page->reportStyle = report_->reportStyle;
    page->perAPsFolder = map.perAPsFolder;
    page->minValue = map.minValue;
    page->maxValue = map.maxValue;
    page->minVisValue = map.minVisValue;
    page->maxVisValue = map.maxVisValue;
    page->visualizationImagePath = map.imagePath;
    if (map.imagePath.isEmpty())
        page->visualizationImage = keptImages_.value(index);
    return page;
}

// Runs twice for a map, once in appendMap to count and once in nextPageGroup to draw. One table is
// configured with the chosen networks and then split into its pages, so whatever affects the rows
// must stay the same between the two runs.
std::vector<std::shared_ptr<ORBriskenAdvancedExportVisTablePage>> ORAdvancedExportMapPageSeries::tablePages(const Map& map) const
{
    const Report& report = *report_;
    if (!report.listsCurrentLevel && !report.listsOtherLevels)
        return {};
    auto table = report.factory->make<ORBriskenAdvancedExportVisTablePage>(ORAdvancedExportPageKind::VisTable);
    table->colontitleItems = report.structure->pagePathItemsForVisualizationInSnapshot(snapshot_, map.caption);
    table->pagesByPagePathItems = report.pageMap;
    table->visualizationType = map.visualizationType;
    table->reportStyle = report.reportStyle;
    table->exportProject = report.project;
    // The lookup inserts an empty entry for a type not met before. Since this is a reference into
    // the shared hash, the cache assigned below is found again by later maps of that type.
    auto& predicted = (*report.predictedValues)[map.visualizationType];
    if (!predicted)
        predicted = std::make_shared<ORPlanningSignalValuesCache>();
    table->predictiveTableValuesCache = predicted;
    table->aliasDictionary = report.project ? report.project->aliasDictionary() : std::nullopt;
    table->vendorTanslator = report.vendorTranslator;
    table->configureNetworksForSnapshot(snapshot_, map.bssids, report.listsCurrentLevel, otherLevels_, *report.measurer);
    table->firstRowNumber = 1;
    return ORBriskenAdvancedExportVisTablePage::pagesOfSeries(table);
}

bool ORAdvancedExportMapPageSeries::appendMap(const Map& map, const QImage& keptImage, BriskenError* error)
{
    QFile& file = *report_->records;
    const quint32 tables = static_cast<quint32>(tablePages(map).size());
    QByteArray bytes;
    {
        QDataStream out(&bytes, QIODevice::WriteOnly);
        // The stream version and the order of the fields must match readRecord; a change here
        // needs the same change there.
        out.setVersion(QDataStream::Qt_6_4);
        // Whether there is a network list is written apart from the list itself, so that no list
        // and an empty list stay different when read back.
        out << map.caption << map.number << map.visualizationType << map.perAPsFolder << map.minValue << map.maxValue
            << map.minVisValue << map.maxVisValue << map.imagePath << map.bssids.has_value()
            << map.bssids.value_or(QStringList()) << tables;
    }
    const qint64 end = file.size();
    const quint32 length = static_cast<quint32>(bytes.size());
    if (!file.seek(end) || file.write(reinterpret_cast<const char*>(&length), sizeof(length)) != sizeof(length)
        || file.write(bytes) != bytes.size()) {
        failSeries(error, 26, localized("EXPORT_MAP_RECORDS_NOT_WRITTEN_TEMPLATE", "The report's maps could not be kept for writing: %1").arg(file.errorString()));
        return false;
    }
    // Reading goes from one record to the next by length alone, starting here. The records of a
    // series must therefore lie together: all its maps are appended before another series writes
    // to the same file.
    if (firstRecord_ < 0)
        firstRecord_ = end;
    if (map.imagePath.isEmpty())
        keptImages_.insert(mapCount_, keptImage);
    // The counters move only after the record is written, so a failed write adds no map. A map
    // with two table pages adds 3 to the page count.
    mapCount_ += 1;
    pageCount_ += 1 + static_cast<qsizetype>(tables);
    return true;
}

bool ORAdvancedExportMapPageSeries::readRecord(Record* record, BriskenError* error)
{
    QFile& file = *report_->records;
    quint32 length = 0;
    // The length is checked before the record is read, so a damaged one cannot ask for a huge
    // buffer.
    if (!file.seek(readPosition_) || file.read(reinterpret_cast<char*>(&length), sizeof(length)) != sizeof(length)
        || length > kLargestRecord) {
        failSeries(error, 27, recordsUnreadable(file));
        return false;
    }
    const QByteArray bytes = file.read(length);
    // Fewer bytes than announced means that the file ends inside the record or could not be read.
    if (bytes.size() != static_cast<qsizetype>(length)) {
        failSeries(error, 27, recordsUnreadable(file));
        return false;
    }
    QDataStream in(bytes);
    in.setVersion(QDataStream::Qt_6_4);
    Map& map = record->map;
    bool hasNetworks = false;
    QStringList networks;
    in >> map.caption >> map.number >> map.visualizationType >> map.perAPsFolder >> map.minValue >> map.maxValue
        >> map.minVisValue >> map.maxVisValue >> map.imagePath >> hasNetworks >> networks >> record->tablePages;
    if (in.status() != QDataStream::Ok) {
        failSeries(error, 27, recordsUnreadable(file));
        return false;
    }
    map.bssids = hasNetworks ? std::optional<QStringList>(networks) : std::nullopt;
    // The position moves only after a complete record: a length of 200 moves it by 204, the four
    // bytes of the length included.
    readPosition_ += static_cast<qint64>(sizeof(length)) + length;
    return true;
}

bool ORAdvancedExportMapPageSeries::rewindSeries(BriskenError* error)
{
    // Without maps this is -1, which is harmless because the readers compare with mapCount_ before
    // they seek.
    readPosition_ = firstRecord_;
    readMaps_ = 0;
    if (mapCount_ > 0 && !report_->records->flush()) {
        failSeries(error, 27, recordsUnreadable(*report_->records));
        return false;
    }
    return true;
}

// An empty group is returned both at the end of the series and on failure; only a failure also
// reports an error.
std::vector<ORAdvancedExportDocumentPagePtr> ORAdvancedExportMapPageSeries::nextPageGroup(BriskenError* error)
{
    std::vector<ORAdvancedExportDocumentPagePtr> group;
    if (readMaps_ >= mapCount_)
        return group;
    Record record;
    if (!readRecord(&record, error))
        return group;
    auto map = mapPage(record.map, readMaps_);
    readMaps_ += 1;
    const auto tables = tablePages(record.map);
    // The rows are chosen again from the snapshot; were they to make another number of pages,
    // every later page number would be wrong.
    if (tables.size() != record.tablePages) {
        failSeries(error, 28, localized("EXPORT_MAP_TABLES_CHANGED", "The access-point tables of a map changed while the report was written."));
        return group;
    }
    group.push_back(map);
    for (const auto& table : tables) {
        // This is a plain pointer, so the map page must live as long as its tables; the group
        // holds them together.
        table->pathPage = map.get();
        group.push_back(table);
    }
    return group;
}

// Page offsets come from the counts in the records, so no page is made for the outline. Maps with
// 2, 0 and 1 table pages start at offsets 0, 3 and 4.
bool ORAdvancedExportMapPageSeries::outlineEntries(std::vector<OutlineEntry>* entries, BriskenError* error)
{
    entries->clear();
    if (!rewindSeries(error))
        return false;
    const QString title = localized("ADVANCED_EXPORT_VISUALIZATION_TITLE", "Visualization");
    qsizetype offset = 0;
    for (qsizetype i = 0; i < mapCount_; ++i) {
        Record record;
        if (!readRecord(&record, error))
            return false;
        const QString prefix = ORBriskenAdvancedExportPage::titlePrefixWithTitle(
            title, report_->structure->numberStringForVisualizationInSnapshot(snapshot_, record.map.number));
        entries->push_back({ORAdvancedExportContentsItem::itemWithType(6, 0, prefix, record.map.caption, nullptr).label(), offset});
        offset += 1 + static_cast<qsizetype>(record.tablePages);
    }
    return true;
}
