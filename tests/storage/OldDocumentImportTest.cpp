// Import of old single-file survey documents. The fixtures are keyed archives written here in
// the old document's structure: a root dictionary, plans under the old class names and keys.

#include "BriskenArchivedDrawingObjects.h"
#include "BriskenKeyedArchiver.h"
#include "BriskenKeyedUnarchiver.h"
#include "BriskenMapImageHeader.h"
#include "BriskenMapImage.h"
#include "BriskenSurveyProjectData.h"
#include "BriskenSurveyZone.h"
#include "BriskenSurveyZoneSnapshot.h"
#include "ORPlanMakerData.h"
#include "TestSupport.h"
#include "ArchiveTestSupport.h"
#include "WSNetwork.h"
#include "WSPlanData.h"
#include "WSPlanDataMerged.h"
#include "WSScanEntry.h"
#include "WSWlanScanResult.h"

#include <gtest/gtest.h>

#include <QBuffer>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QImageWriter>
#include <QImage>
#include <QMap>
#include <QPainter>

#include <cmath>

namespace {

// Encodes a flat light grey RGB32 image as PNG in memory. The tests check the size of the map that
// comes out of the import, not its picture, so the colour carries no meaning.
QByteArray pngOfSize(int width, int height)
{
    QImage image(width, height, QImage::Format_RGB32);
    image.fill(Qt::lightGray);
    QByteArray bytes;
    QBuffer buffer(&bytes);
    buffer.open(QIODevice::WriteOnly);
    image.save(&buffer, "PNG");
    return bytes;
}

// Builds one scan result holding one network record per (BSSID, RSSI) pair. The SSID is made from
// the BSSID's last two characters, so "00:11:22:33:44:01" becomes "Net 01". Channel and band are
// the same for all records; the tests tell networks apart by BSSID and signal.
WSWlanScanResultPtr scanAt(const QDateTime& date, const std::vector<std::pair<QString, int>>& networks)
{
    std::vector<WSNetworkPtr> records;
    for (const auto& [bssid, rssi] : networks) {
        WSScanEntry entry;
        entry.bssid = bssid;
        entry.ssid = QByteArray("Net ") + bssid.right(2).toLatin1();
        entry.channel = 6;
        entry.band = WSScanEntry::Band::GHz2;
        entry.rssi = rssi;
        records.push_back(WSNetwork::networkWithNetwork(entry));
    }
    auto result = WSWlanScanResult::wlanScanResultWithWSNetworkArray(std::move(records));
    // The date matters to the import tests: an unnamed survey takes its name and date from its
    // first scan, and the project its creation time from the earliest zone.
    result->setScanDate(date);
    return result;
}

// A survey plan as the old program archived it.
class OldPlan : public BriskenCoding {
public:
    // Written as the archive's class name and also used to choose the class chain. Setting it to
    // "WSPlanDataMerged" makes a merged plan, and an unknown name such as "WSSomethingElse" makes
    // a document the import has to refuse.
    QString className = QStringLiteral("WSPlanData");
    QByteArray png;
    QByteArray pdf;
    // Map points per centimetre. With the default 800 x 1000 image, 2.0 makes a map of 400 cm x
    // 500 cm.
    double scale = 2.0;
    // Positions are in centimetres with y counted up from the lower edge of the map, while the
    // imported snapshot has metres with y counted down. manualPositions uses the same old
    // coordinates.
    std::vector<WSPointWithValuePtr> points;
    QString name;
    QString description;
    // Left unset, the key is missing from the archive; set to 0.0, the key is present with a zero.
    // The two are different inputs for the import.
    std::optional<double> minDistance;
    std::optional<QStringList> selected;
    std::map<QString, WSPointWithValuePtr> manualPositions;
    // Further walks of a merged plan. They are encoded through this same class, so an added plan
    // carries its own image, scale and points, and each becomes a path of its own on import.
    std::vector<std::shared_ptr<OldPlan>> added;
    BriskenCodingPtr planMakerData;
    QByteArray tiff;

    QString archiveClassName() const override { return className; }
    // The chain lists the class followed by its ancestors, as a keyed archive records it. A merged
    // plan names WSPlanData as its parent; any other class name is followed directly by NSObject,
    // so an unknown class has no known plan class to fall back on.
    QStringList archiveClassChain() const override
    {
        if (className == QLatin1String("WSPlanDataMerged"))
            return {className, QStringLiteral("WSPlanData"), QStringLiteral("NSObject")};
        return {className, QStringLiteral("NSObject")};
    }
    // Writes the plan under the old keys. Optional parts are left out altogether when unset, which
    // lets a test choose between a missing key and an empty or zero value.
    void encodeWithCoder(BriskenKeyedArchiver& coder) const override
    {
        if (!png.isEmpty())
            coder.encodeData(QStringLiteral("compressedImage"), png);
        // Shares the key "compressedImage" with the PNG above, so a test that sets tiff has to
        // clear png first, or the same key would be written twice.
        if (!tiff.isEmpty())
            coder.encodeData(QStringLiteral("compressedImage"), tiff);
        if (planMakerData)
            coder.encodeObject(QStringLiteral("planMakerData"), planMakerData);
        if (!pdf.isEmpty())
            coder.encodeData(QStringLiteral("pdfImageData"), pdf);
        coder.encodeDouble(QStringLiteral("scale"), scale);
        coder.encodeArrayOfObjects(QStringLiteral("points"), points);
        coder.encodeString(QStringLiteral("name"), name);
        coder.encodeString(QStringLiteral("description"), description);
        // Tests whether a value is present, not whether it is non-zero, so a minimum distance of
        // 0.0 still reaches the archive.
        if (minDistance)
            coder.encodeDouble(QStringLiteral("minDistanseBetweenPoints"), *minDistance);
        // An empty list that is set would still be written, as an empty array. With the key
        // absent, the import builds the selection from the networks that were heard.
        if (selected) {
            BriskenArchiveValue::Array values;
            for (const QString& bssid : *selected)
                values.emplace_back(bssid);
            coder.encodeArray(QStringLiteral("activeNetworksBSSIDs"), values);
        }
        if (!manualPositions.empty()) {
            BriskenArchiveValue::Dictionary entries;
            for (const auto& [bssid, point] : manualPositions)
                entries.emplace_back(BriskenArchiveValue(bssid), BriskenArchiveValue(point));
            coder.encodeDictionary(QStringLiteral("apManualPositionDictionary"), entries);
        }
        if (!added.empty())
            coder.encodeArrayOfObjects(QStringLiteral("addPlanData"), added);
    }
};
using OldPlanPtr = std::shared_ptr<OldPlan>;

// Makes an importable plan with a default map and one single-network scan per place, a minute
// apart. BSSIDs repeat after three and the signal falls by 1 dB a point: places 0, 1, 2 and 3 hear
// ...:00 at -50, ...:01 at -51, ...:02 at -52 and ...:00 again at -53. Three or more places
// therefore give three distinct networks, and an empty list gives a plan with a map and no points.
OldPlanPtr planWithPoints(const std::vector<QPointF>& places, const QDateTime& firstDate, int mapHeight = 1000)
{
    auto plan = std::make_shared<OldPlan>();
    plan->png = pngOfSize(800, mapHeight);
    for (size_t i = 0; i < places.size(); ++i) {
        const auto scan = scanAt(firstDate.addSecs(qint64(i) * 60),
                                 {{QStringLiteral("00:11:22:33:44:0%1").arg(i % 3), -50 - int(i)}});
        plan->points.push_back(WSPointWithValue::pointWithXYValue(places[i].x(), places[i].y(), scan));
    }
    return plan;
}

// The root dictionary of an old document in editable form. The defaults describe a version 2 file,
// so a test changes just the part it is about and calls archive() when it is done; later changes
// don't affect bytes already made.
struct Document {
    QString version = QStringLiteral("2.1");
    QString name = QStringLiteral("Old survey");
    QString description = QStringLiteral("From the archive");
    // Zone key -> (version 1) one plan, or (version 2) survey name -> plan.
    std::vector<std::pair<QString, BriskenArchiveValue>> zones;
    // Zone keys in the order they should appear. Unset, the key is omitted, and the import still
    // has to bring in all the zones.
    std::optional<QStringList> order;
    // Keyed by the zone's name after invalid characters are replaced but before a number is
    // appended: "Hall- B" describes the zone archived as "Hall: B".
    QMap<QString, QString> descriptions;
    // BSSID -> the name the user gave that access point.
    QMap<QString, QString> aliases;

    QByteArray archive() const
    {
        BriskenArchiveValue::Dictionary root;
        // Null, not empty, means "no version": QString() drops the key, whereas an empty but
        // non-null string would be written as a version.
        if (!version.isNull())
            root.emplace_back(BriskenArchiveValue("version"), BriskenArchiveValue(version));
        root.emplace_back(BriskenArchiveValue("surveyName"), BriskenArchiveValue(name));
        root.emplace_back(BriskenArchiveValue("projectDescription"), BriskenArchiveValue(description));
        BriskenArchiveValue::Dictionary data;
        // Entries go in as listed, without sorting, so a test can archive zones in an awkward
        // order and check what the import makes of it.
        for (const auto& [key, value] : zones)
            data.emplace_back(BriskenArchiveValue(key), value);
        root.emplace_back(BriskenArchiveValue("data2"), BriskenArchiveValue(std::move(data)));
        if (order) {
            BriskenArchiveValue::Array keys;
            for (const QString& key : *order)
                keys.emplace_back(key);
            root.emplace_back(BriskenArchiveValue("order"), BriskenArchiveValue(std::move(keys)));
        }
        root.emplace_back(BriskenArchiveValue("zonesDescriptions"),
                          BriskenArchiveValue::dictionaryFromStringMap(descriptions));
        root.emplace_back(BriskenArchiveValue("aliases"), BriskenArchiveValue::dictionaryFromStringMap(aliases));
        return BriskenKeyedArchiver::archivedDataWithRootObject(BriskenArchiveValue(std::move(root)));
    }
};

// Wraps plans as a version 2 zone value, a dictionary of survey name -> plan. Entries keep the
// order given, which the natural-order test uses by passing "10" before "2".
BriskenArchiveValue surveys(std::vector<std::pair<QString, OldPlanPtr>> plans)
{
    BriskenArchiveValue::Dictionary entries;
    for (auto& [name, plan] : plans)
        entries.emplace_back(BriskenArchiveValue(name), BriskenArchiveValue(plan));
    return BriskenArchiveValue(std::move(entries));
}

// Writes the bytes to a file in a temporary folder and returns its path. The QFile is local, so it
// is flushed and closed before the caller gets the path and opens the file for reading.
QString writeDocument(const QByteArray& bytes)
{
    const QString path = QDir(brisken_test::makeTempFolder(QStringLiteral("old"))).filePath(QStringLiteral("survey.briskd"));
    QFile file(path);
    EXPECT_TRUE(file.open(QIODevice::WriteOnly));
    file.write(bytes);
    return path;
}

// Runs the whole import through a real file. The project is returned even when loading fails, so
// that the refusal test can look at its error text and zones; callers have to check *ok before
// relying on its contents.
std::shared_ptr<BriskenSurveyProjectData> import(const QByteArray& bytes, bool* ok)
{
    auto project = BriskenSurveyProjectData::create();
    *ok = project->loadProjectFromFileOnPath(writeDocument(bytes));
    return project;
}

// Fixed in UTC so that expected dates and the names derived from them don't depend on the time
// zone of the machine running the tests.
const QDateTime kFirstScan(QDate(2019, 4, 2), QTime(9, 30), Qt::UTC);

} // namespace

// In a version 1 document the zone's value is the plan itself, without a dictionary of surveys
// around it. The plans here have no name, so the snapshot has to be named from its number and
// date.
TEST(OldDocumentImport, VersionOneZonesGetOneNamedSnapshotWithFlippedCoordinates)
{
    Document doc;
    doc.version = QStringLiteral("1.4");
    auto a = planWithPoints({{200, 300}, {400, 300}, {300, 600}}, kFirstScan);
    a->manualPositions[QStringLiteral("00:11:22:33:44:00")] = WSPointWithValue::pointWithXY(100, 900);
    // Three days earlier than zone A although it comes second, so that a creation time taken from
    // the first zone would fail the last check.
    auto b = planWithPoints({{50, 50}, {150, 50}, {100, 150}}, kFirstScan.addDays(-3));
    doc.zones = {{QStringLiteral("A"), BriskenArchiveValue(a)}, {QStringLiteral("B"), BriskenArchiveValue(b)}};
    doc.order = QStringList{QStringLiteral("A"), QStringLiteral("B")};
    doc.aliases[QStringLiteral("00:11:22:33:44:00")] = QStringLiteral("Lobby AP");

    bool ok = false;
    const auto project = import(doc.archive(), &ok);
    ASSERT_TRUE(ok) << qPrintable(project->lastErrStr());
    EXPECT_EQ(project->projectName(), QStringLiteral("Old survey"));
    EXPECT_EQ(project->aliasForBSSID(QStringLiteral("00:11:22:33:44:00")), QStringLiteral("Lobby AP"));
    ASSERT_EQ(project->zonesNames(), (QStringList{QStringLiteral("A"), QStringLiteral("B")}));

    const auto zoneA = project->zoneWithName(QStringLiteral("A"));
    ASSERT_EQ(zoneA->snapshots().size(), 1);
    const auto snapshot = zoneA->snapshots().first();
    EXPECT_EQ(snapshot->name(), BriskenSurveyProjectData::nameForSurveyWithNumberDate(1, kFirstScan));
    EXPECT_EQ(snapshot->date(), kFirstScan);
    // Map 1000 points high at 2 points per cm: 5 m; (200 cm, 300 cm up) lands at (2 m, 2 m down).
    const auto first = snapshot->dataPointAtIndexForPathNum(0, 0);
    ASSERT_TRUE(first);
    EXPECT_NEAR(first->x(), 2.0, 1e-9);
    EXPECT_NEAR(first->y(), 2.0, 1e-9);
    const auto manual = snapshot->apManualPositionDictionary()->value(QStringLiteral("00:11:22:33:44:00"));
    ASSERT_TRUE(manual);
    EXPECT_NEAR(manual->x(), 1.0, 1e-9);
    // The position was put 900 cm up on a map 500 cm high. Flipping gives 5 - 9 = -4 m: a manual
    // position outside the map is converted like any other and not clamped to the edge.
    EXPECT_NEAR(manual->y(), 5.0 - 9.0, 1e-9);
    // Without "activeNetworksBSSIDs" the selection is built from the networks that were heard.
    EXPECT_EQ(snapshot->selectedNetworksBSSIDs()->size(), 3);
    // The project was created when its earliest zone was surveyed.
    EXPECT_EQ(project->timeCreated(), kFirstScan.addDays(-3));
}

// Two rules in one document: a merged plan becomes a single snapshot whose path 0 is the plan's
// own points, followed by one path per added plan; and with no "order" key no zone is lost. The
// zone count is checked, not their order.
TEST(OldDocumentImport, MergedPlansGiveOnePathPerPlanAndUnorderedZonesAllArrive)
{
    auto base = planWithPoints({{100, 100}, {300, 100}, {200, 300}}, kFirstScan);
    base->className = QStringLiteral("WSPlanDataMerged");
    // Names one of the three networks the plan's points heard. The import must keep this choice as
    // it is and not widen it to the others.
    base->selected = QStringList{QStringLiteral("00:11:22:33:44:00")};
    base->added = {planWithPoints({{110, 100}, {310, 100}}, kFirstScan),
                   planWithPoints({{120, 100}}, kFirstScan)};
    auto second = planWithPoints({{1, 1}}, kFirstScan);
    second->name = QStringLiteral("Second walk");
    auto tenth = planWithPoints({{2, 2}}, kFirstScan);
    tenth->name = QStringLiteral("Tenth walk");
    Document doc;
    // "10" is placed before "2" on purpose: both the archived order and a plain text sort would
    // put "10" first, so only a numeric comparison passes.
    doc.zones = {{QStringLiteral("Ground"), surveys({{QStringLiteral("Walk"), base}})},
                 {QStringLiteral("Roof"), surveys({{QStringLiteral("10"), tenth}, {QStringLiteral("2"), second}})}};
    bool ok = false;
    const auto project = import(doc.archive(), &ok);
    ASSERT_TRUE(ok) << qPrintable(project->lastErrStr());
    ASSERT_EQ(project->allZones().size(), 2);

    const auto ground = project->zoneWithName(QStringLiteral("Ground"));
    ASSERT_EQ(ground->snapshots().size(), 1);
    const auto merged = ground->snapshots().first();
    ASSERT_EQ(merged->pathsCount(), 3u);
    EXPECT_EQ(merged->dataPointsForPathWithNum(0)->size(), 3u);
    EXPECT_EQ(merged->dataPointsForPathWithNum(1)->size(), 2u);
    EXPECT_EQ(merged->dataPointsForPathWithNum(2)->size(), 1u);
    EXPECT_EQ(*merged->selectedNetworksBSSIDs(), QStringList{QStringLiteral("00:11:22:33:44:00")});

    // Surveys of a zone are converted in natural order: "2" before "10".
    const auto roof = project->zoneWithName(QStringLiteral("Roof"));
    ASSERT_EQ(roof->snapshots().size(), 2);
    // The snapshot takes the plan's own name; the dictionary key "2" serves for sorting.
    EXPECT_EQ(roof->snapshots()[0]->name(), QStringLiteral("Second walk"));
    EXPECT_EQ(roof->snapshots()[1]->name(), QStringLiteral("Tenth walk"));
}

// The colon in "Hall: B" becomes a hyphen, and the changed name gets a number even though no other
// zone here is called "Hall- B". "LAB" differs from "Lab" in case alone, which counts as the same
// name, so the later one becomes "LAB 1". The plans have no points, which is no reason to refuse
// them.
TEST(OldDocumentImport, ZoneKeysAreMadeIntoValidDistinctNames)
{
    Document doc;
    doc.zones = {{QStringLiteral("Hall: B"), surveys({{QStringLiteral("s"), planWithPoints({}, kFirstScan)}})},
                 {QStringLiteral("Lab"), surveys({{QStringLiteral("s"), planWithPoints({}, kFirstScan)}})},
                 {QStringLiteral("LAB"), surveys({{QStringLiteral("s"), planWithPoints({}, kFirstScan)}})}};
    doc.order = QStringList{QStringLiteral("Hall: B"), QStringLiteral("Lab"), QStringLiteral("LAB")};
    doc.descriptions[QStringLiteral("Hall- B")] = QStringLiteral("East wing");
    bool ok = false;
    const auto project = import(doc.archive(), &ok);
    ASSERT_TRUE(ok) << qPrintable(project->lastErrStr());
    EXPECT_EQ(project->zonesNames(),
              (QStringList{QStringLiteral("Hall- B 1"), QStringLiteral("Lab"), QStringLiteral("LAB 1")}));
    EXPECT_EQ(project->zoneWithName(QStringLiteral("Hall- B 1"))->description(), QStringLiteral("East wing"));
}

// A refused document must report failure, leave a message and leave the project without zones.
// Each variant starts from one good document and spoils one thing, so a refusal can be traced to
// that thing.
TEST(OldDocumentImport, RefusedDocumentsFinishWithAMessageAndAddNoZone)
{
    Document good;
    good.zones = {{QStringLiteral("Z"), surveys({{QStringLiteral("s"), planWithPoints({{1, 1}}, kFirstScan)}})}};
    const QByteArray valid = good.archive();

    Document unknownVersion = good;
    unknownVersion.version = QStringLiteral("3.0");
    Document noVersion = good;
    // A null string makes archive() omit the key, which is a different case from an unknown
    // version.
    noVersion.version = QString();
    // A new plan instead of a change to the good one, so the other variants keep a usable scale.
    // Zero can't be used to turn map points into centimetres.
    auto zeroScale = planWithPoints({{1, 1}}, kFirstScan);
    zeroScale->scale = 0;
    Document badScale = good;
    badScale.zones = {{QStringLiteral("Z"), surveys({{QStringLiteral("s"), zeroScale}})}};
    Document wrongType = good;
    wrongType.zones = {{QStringLiteral("Z"), BriskenArchiveValue(QStringLiteral("not a plan"))}};
    auto foreign = planWithPoints({}, kFirstScan);
    foreign->className = QStringLiteral("WSSomethingElse");
    Document unknownClass = good;
    unknownClass.zones = {{QStringLiteral("Z"), surveys({{QStringLiteral("s"), foreign}})}};

    // The cases go from damage to the container (half the bytes, plain text) through a well-formed
    // archive with the wrong root to a proper root with one bad entry, so the different stages of
    // reading are exercised. The labels are printed when a check fails.
    const std::vector<std::pair<const char*, QByteArray>> cases = {
        {"truncated", valid.left(valid.size() / 2)},
        {"not an archive", QByteArray("just some text")},
        {"root is a list", BriskenKeyedArchiver::archivedDataWithRootObject(
                               BriskenArchiveValue(BriskenArchiveValue::Array{BriskenArchiveValue("x")}))},
        {"version 3.0", unknownVersion.archive()},
        {"no version", noVersion.archive()},
        {"scale 0", badScale.archive()},
        {"zone of the wrong type", wrongType.archive()},
        {"class not allowed", unknownClass.archive()},
    };
    for (const auto& [what, bytes] : cases) {
        // Starts as true, so that false can only have come from the import.
        bool ok = true;
        const auto project = import(bytes, &ok);
        EXPECT_FALSE(ok) << what;
        EXPECT_FALSE(project->lastErrStr().isEmpty()) << what;
        EXPECT_TRUE(project->allZones().isEmpty()) << what;
    }
    // A version it does not know still leaves the file's texts, as the import read them first.
    bool ok = true;
    const auto project = import(unknownVersion.archive(), &ok);
    EXPECT_EQ(project->projectName(), QStringLiteral("Old survey"));
}

// The reduction factor is c = sqrt(area / budget), with a budget of 12 million. 5000 x 3000 is 15
// million, c = sqrt(1.25) = 1.118, and is left alone although above the budget. 6000 x 4000 is 24
// million, c = sqrt(2), and is reduced to about 4242.6 x 2828.4.
TEST(OldPlan, RescaleShrinksOnlyImagesWellAboveTheBudget)
{
    struct Case {
        QSizeF points;
        QSizeF expected;
        double scaleFactor;
    };
    const std::vector<Case> cases = {
        {{5000, 3000}, {5000, 3000}, 1.0},                       // c ~ 1.118: left alone
        {{6000, 4000}, {6000 / std::sqrt(2.0), 4000 / std::sqrt(2.0)}, 1 / std::sqrt(2.0)},
    };
    for (const Case& c : cases) {
        WSPlanData plan;
        // A PDF keeps fractional sizes, so the result can be compared with the exact quotient.
        // Bitmaps, which end on whole pixels, are covered by the import test for large images.
        plan.setPlanImageForTesting(BriskenMapImage::imageWithPdfData(brisken_test::makeTestPdf(c.points)));
        plan.setScaleForTesting(3.0);
        plan.rescale();
        EXPECT_NEAR(plan.planImage()->size().width(), c.expected.width(), 0.5);
        EXPECT_NEAR(plan.planImage()->size().height(), c.expected.height(), 0.5);
        // The scale shrinks with the image so that real distances stay put: 6000 / 3 = 2000 cm
        // before, 4242.6 / 2.1213 = 2000 cm after.
        EXPECT_NEAR(plan.scale(), 3.0 * c.scaleFactor, 1e-9);
    }
}

// Three points: ...:01 is heard at two of them (-70 and -55), ...:02 at one. The list merges these
// into two records, counting in how many points out of all three each network was heard.
TEST(OldPlan, AllNetsListKeepsOneRecordPerBssidWithTheStrongestSignal)
{
    WSPlanData plan;
    std::vector<WSPointWithValuePtr> points;
    points.push_back(WSPointWithValue::pointWithXYValue(0, 0, scanAt(kFirstScan, {{"aa:00:00:00:00:01", -70}})));
    points.push_back(WSPointWithValue::pointWithXYValue(5, 0, scanAt(kFirstScan, {{"aa:00:00:00:00:01", -55}})));
    points.push_back(WSPointWithValue::pointWithXYValue(5, 5, scanAt(kFirstScan, {{"aa:00:00:00:00:02", -60}})));
    plan.setPointsForTesting(points);
    const auto list = plan.allNetsList();
    ASSERT_TRUE(list);
    ASSERT_EQ(list->size(), 2u);
    // The list's order is not part of the rule, so the record of ...:01 is found by its success
    // count and the index check below adapts to where it was.
    const auto& first = (*list)[0]->successCount() == 2 ? (*list)[0] : (*list)[1];
    EXPECT_EQ(WSPlanData::indexOfArrayWithBSSID(*list, first->bssid()), first == (*list)[0] ? 0 : 1);
    EXPECT_EQ(first->successCount(), 2u);
    EXPECT_EQ(first->totalCount(), 3u);
    EXPECT_DOUBLE_EQ(*first->rssi(), -55);
    // The points keep their own records.
    const auto stored = std::dynamic_pointer_cast<WSWlanScanResult>(points[0]->value());
    // The merged record must be a separate copy: if the strongest signal were written into the
    // scan's own record, point 0 would now read -55 and the survey data would be changed by merely
    // listing the networks.
    EXPECT_DOUBLE_EQ(*stored->scanResultArray()[0]->rssi(), -70);
    EXPECT_EQ(WSPlanData::indexOfArrayWithBSSID({}, "x"), WSPlanData::kNotFound);
}

// Draws a filled, outlined box and a bare line, then samples pixels. Drawing coordinates count y
// up and image rows count down, so on a 600 high image y = 300 is row 300, but y = 100..200 is
// rows 500..400.
TEST(OldPlan, DrawnPlansRenderOnWhiteWithTheFillOverTheStroke)
{
    auto drawing = std::make_shared<ORPlanMakerData>();
    drawing->setSize(QSizeF(800, 600));
    auto rect = std::make_shared<ORPlanMakerElement>();
    QPainterPath box;
    box.addRect(100, 100, 200, 100); // drawing points, y up: rows 400..500 of the image
    rect->setElementPath(box);
    rect->setNeedFill(true);
    rect->setNeedStroke(true);
    // Half the width falls outside the path, so the outline reaches 10 points beyond the box, to
    // row 390. That is why row 395 is sampled below.
    rect->setLineWidth(20);
    rect->setColor(QColor(128, 128, 128));
    auto line = std::make_shared<ORPlanMakerElement>();
    QPainterPath stroke;
    stroke.moveTo(400, 300);
    stroke.lineTo(700, 300);
    line->setElementPath(stroke);
    line->setNeedStroke(true);
    line->setLineWidth(10);
    drawing->setElements({rect, line});

    WSPlanData plan;
    plan.setPlanMakerDataForTesting(drawing);
    plan.setScaleForTesting(1.0);
    const auto image = plan.planImage();
    ASSERT_TRUE(image);
    const QImage pixels = image->bitmap();
    ASSERT_EQ(pixels.size(), QSize(800, 600));
    EXPECT_EQ(QColor(pixels.pixel(10, 10)), QColor(Qt::white));
    EXPECT_EQ(QColor(pixels.pixel(200, 450)), QColor(128, 128, 128));  // inside the box
    EXPECT_EQ(QColor(pixels.pixel(200, 395)), QColor(128, 128, 128));  // outer half of its line
    EXPECT_EQ(QColor(pixels.pixel(550, 300)), QColor(Qt::black));      // the stroked line, black by default
    // The line ends at x = 700; its round cap adds a radius of 5, up to 705. A flat cap would
    // leave this pixel white.
    EXPECT_EQ(QColor(pixels.pixel(703, 300)), QColor(Qt::black));      // with its round cap

    // A drawing that claims a huge size is rendered within the pixel budget, keeping its size in
    // points so that the plan's scale still applies.
    drawing->setSize(QSizeF(100000, 60000));
    // A fresh plan, so its image is first asked for after the size has changed.
    WSPlanData huge;
    huge.setPlanMakerDataForTesting(drawing);
    huge.setScaleForTesting(1.0);
    const auto big = huge.planImage();
    ASSERT_TRUE(big);
    // Multiplied as double because an image made at the claimed size would have 6 billion pixels,
    // which overflows int and could slip under the limit. The 0.1 % allows for rounding to whole
    // pixels.
    EXPECT_LE(double(big->pixelSize().width()) * big->pixelSize().height(), ORPlanMakerData::kMaxRenderPixels * 1.001);
    EXPECT_EQ(big->size(), QSizeF(100000, 60000));
}

// The plan carries both a PNG of 800 x 1000 and a PDF of 300 x 300. The pixel size and isPdf()
// show which of them was taken.
TEST(OldDocumentImport, TheFirstImageFormWinsAndAZeroScanDiameterReadsAsThree)
{
    auto plan = planWithPoints({{10, 10}, {60, 10}, {30, 60}}, kFirstScan);
    plan->pdf = brisken_test::makeTestPdf(QSizeF(300, 300));
    // Written to the archive as an explicit zero, which the import replaces with 3 cm.
    plan->minDistance = 0.0;
    Document doc;
    doc.zones = {{QStringLiteral("Z"), surveys({{QStringLiteral("s"), plan}})}};
    bool ok = false;
    const auto project = import(doc.archive(), &ok);
    ASSERT_TRUE(ok) << qPrintable(project->lastErrStr());
    const auto zone = project->zoneWithName(QStringLiteral("Z"));
    ASSERT_TRUE(zone->mapImage());
    EXPECT_FALSE(zone->mapImage()->isPdf());
    EXPECT_EQ(zone->mapImage()->pixelSize(), QSize(800, 1000));
    EXPECT_DOUBLE_EQ(zone->scale(), 2.0);
    EXPECT_DOUBLE_EQ(zone->scanDiameterCm(), 3.0);
}

namespace {

using brisken_test::archived;

// A version-2 document of one zone holding one survey, imported; nullptr (and a test failure)
// when the import refuses it.
std::shared_ptr<BriskenSurveyProjectData> importOneSurvey(const QString& zone, const OldPlanPtr& plan)
{
    Document doc;
    doc.zones = {{zone, surveys({{QStringLiteral("s"), plan}})}};
    bool ok = false;
    auto project = import(doc.archive(), &ok);
    // EXPECT instead of ASSERT because ASSERT returns without a value and so can't be used in a
    // function that returns one. The null result lets the caller stop with its own ASSERT.
    EXPECT_TRUE(ok) << qPrintable(project->lastErrStr());
    return ok ? project : nullptr;
}

// A plan-maker shape as the old program archived it: an outline (of which only the line width
// can be read), its flags and a colour.
BriskenCodingPtr oldShape(const BriskenCodingPtr& color)
{
    const auto path = archived(QStringLiteral("NSBezierPath"),
                               [](BriskenKeyedArchiver& c) { c.encodeDouble(QStringLiteral("NSLineWidth"), 2.0); });
    // The lambda captures by value because it runs later, when the document is archived, long
    // after this function's parameters are gone.
    return archived(QStringLiteral("ORPlanMakerElement"), [path, color](BriskenKeyedArchiver& c) {
        c.encodeObject(QStringLiteral("elementPath"), path);
        c.encodeInt64(QStringLiteral("elementType"), 1);
        c.encodeBool(QStringLiteral("needFill"), true);
        c.encodeBool(QStringLiteral("needStroke"), true);
        c.encodeObject(QStringLiteral("color"), color);
    });
}

// A drawing in its archived form, to be used as a plan's planMakerData or archived by itself as a
// root. The shapes may include classes or colours that can't be read.
BriskenCodingPtr oldDrawing(const QSizeF& size, const std::vector<BriskenCodingPtr>& shapes)
{
    return archived(QStringLiteral("ORPlanMakerData"), [size, shapes](BriskenKeyedArchiver& c) {
        // The size is stored in the form of a point, with the width as x and the height as y.
        c.encodePoint(QStringLiteral("size"), QPointF(size.width(), size.height()));
        c.encodeDouble(QStringLiteral("scale"), 1.0);
        c.encodeArrayOfObjects(QStringLiteral("elements"), shapes);
    });
}

// A grey colour in its simplest readable form, the white level as a plain number. Different levels
// let a test recognise which shapes survived.
BriskenCodingPtr greyInline(double white)
{
    return archived(QStringLiteral("NSColor"), [white](BriskenKeyedArchiver& c) {
        c.encodeInt64(QStringLiteral("NSColorSpace"), 3);
        c.encodeDouble(QStringLiteral("NSWhite"), white);
    });
}

// Maps the class names in the archive to the types that decode them. ORPlanMakerText is absent, so
// a shape of that class is unknown to the reader. This list serves the direct decoding in the
// test; the document import is not given it.
BriskenKeyedUnarchiver::AllowList drawingAllowList()
{
    BriskenKeyedUnarchiver::AllowList allow;
    allow.allow<ORPlanMakerData>(QStringLiteral("ORPlanMakerData"))
        .allow<ORPlanMakerElement>(QStringLiteral("ORPlanMakerElement"))
        .allow<BriskenArchivedColor>(QStringLiteral("NSColor"))
        .allow<BriskenArchivedBezierPath>(QStringLiteral("NSBezierPath"));
    return allow;
}

// The compression number is Qt's own for its TIFF writer: 0 for none, 1 for LZW. These differ from
// the values stored in the TIFF header. One flat colour makes the LZW form very much smaller than
// the plain one.
QByteArray tiffOfSize(int width, int height, int compression)
{
    QImage image(width, height, QImage::Format_RGB32);
    image.fill(QColor(200, 210, 220));
    QByteArray bytes;
    QBuffer buffer(&bytes);
    buffer.open(QIODevice::WriteOnly);
    QImageWriter writer(&buffer, "tiff");
    writer.setCompression(compression);
    EXPECT_TRUE(writer.write(image));
    return bytes;
}

} // namespace

// Colour components can be archived as text in a referenced data object, as bytes inline or as a
// plain number. In these cases spaces 3 and 4 hold a single grey level and 1 and 2 hold RGB, with
// an optional fourth component for alpha.
TEST(OldDrawing, ColoursAreReadInEachOfTheirArchivedForms)
{
    struct Case {
        const char* what;
        std::function<void(BriskenKeyedArchiver&)> encode;
        QColor expected;
    };
    const std::vector<Case> cases = {
        {"grey as referenced text", [](BriskenKeyedArchiver& c) {
             c.encodeInt64(QStringLiteral("NSColorSpace"), 3);
             c.encodeData(QStringLiteral("NSWhite"), QByteArray("0.5"));
         }, QColor::fromRgbF(0.5f, 0.5f, 0.5f)},
        {"grey as inline bytes", [](BriskenKeyedArchiver& c) {
             c.encodeInt64(QStringLiteral("NSColorSpace"), 4);
             // The length is given so that the closing zero byte is included: four characters plus
             // the terminator make 5. Without it QByteArray would stop at the zero, and a reader
             // that trips over a terminated string would go unnoticed.
             c.encodeBytes(QStringLiteral("NSWhite"), QByteArray("0.25\0", 5));
         }, QColor::fromRgbF(0.25f, 0.25f, 0.25f)},
        {"grey as an inline number", [](BriskenKeyedArchiver& c) {
             c.encodeInt64(QStringLiteral("NSColorSpace"), 3);
             c.encodeDouble(QStringLiteral("NSWhite"), 0.75);
         }, QColor::fromRgbF(0.75f, 0.75f, 0.75f)},
        {"RGB as inline bytes", [](BriskenKeyedArchiver& c) {
             c.encodeInt64(QStringLiteral("NSColorSpace"), 1);
             c.encodeBytes(QStringLiteral("NSRGB"), QByteArray("1 0 0"));
         }, QColor::fromRgbF(1, 0, 0)},
        {"RGB as referenced text", [](BriskenKeyedArchiver& c) {
             c.encodeInt64(QStringLiteral("NSColorSpace"), 2);
             c.encodeData(QStringLiteral("NSRGB"), QByteArray("0 0 1 0.5"));
         }, QColor::fromRgbF(0, 0, 1, 0.5f)},
    };
    BriskenKeyedUnarchiver::AllowList allow;
    allow.allow<BriskenArchivedColor>(QStringLiteral("NSColor"));
    for (const Case& c : cases) {
        BriskenError error;
        const auto color = BriskenKeyedUnarchiver::unarchiveRootObjectOfClass<BriskenArchivedColor>(
            BriskenKeyedArchiver::archivedDataWithRootObject(archived(QStringLiteral("NSColor"), c.encode)), allow, &error);
        ASSERT_TRUE(color) << c.what << ": " << error.message.toStdString();
        // Checked apart from the object itself, since an NSColor can decode and still have no
        // colour that could be read.
        ASSERT_TRUE(color->color()) << c.what;
        // Compared with a tolerance because QColor keeps components as 16-bit integers, so 0.5
        // comes back as about 0.50001.
        EXPECT_NEAR(color->color()->redF(), c.expected.redF(), 1e-3) << c.what;
        EXPECT_NEAR(color->color()->greenF(), c.expected.greenF(), 1e-3) << c.what;
        EXPECT_NEAR(color->color()->blueF(), c.expected.blueF(), 1e-3) << c.what;
        EXPECT_NEAR(color->color()->alphaF(), c.expected.alphaF(), 1e-3) << c.what;
    }
}

// One bad shape must cost neither the drawing nor the document. The same drawing is read twice,
// first directly to see which shapes remain, then as the map of a survey.
TEST(OldDocumentImport, ADrawingKeepsItsReadableShapesAndTheDocumentImports)
{
    // Between two readable shapes, one whose colour cannot be read (a date where the grey belongs)
    // and one of a class the import does not know.
    const auto broken = archived(QStringLiteral("NSColor"), [](BriskenKeyedArchiver& c) {
        c.encodeInt64(QStringLiteral("NSColorSpace"), 3);
        c.encodeDate(QStringLiteral("NSWhite"), kFirstScan);
    });
    const auto foreign = archived(QStringLiteral("ORPlanMakerText"), [](BriskenKeyedArchiver&) {});
    const auto drawing = oldDrawing(QSizeF(800, 600), {oldShape(greyInline(0.5)), oldShape(broken), foreign,
                                                       oldShape(greyInline(0.25))});

    BriskenError error;
    const auto decoded = BriskenKeyedUnarchiver::unarchiveRootObjectOfClass<ORPlanMakerData>(
        BriskenKeyedArchiver::archivedDataWithRootObject(drawing), drawingAllowList(), &error);
    ASSERT_TRUE(decoded) << error.message.toStdString();
    // Two of four remain, in their old order: the greys 0.5 and 0.25 identify the first and the
    // last shape.
    ASSERT_EQ(decoded->elements().size(), 2u);
    EXPECT_NEAR(decoded->elements()[0]->color()->redF(), 0.5, 1e-3);
    EXPECT_NEAR(decoded->elements()[1]->color()->redF(), 0.25, 1e-3);

    auto plan = planWithPoints({{100, 100}, {300, 100}, {200, 300}}, kFirstScan);
    // Removes the default PNG so that the drawing is the plan's map. Its 600 rows, against the
    // PNG's 1000, show in the last check that the map came from it.
    plan->png.clear();
    plan->planMakerData = drawing;
    const auto project = importOneSurvey(QStringLiteral("Drawn"), plan);
    ASSERT_TRUE(project);
    const auto zone = project->zoneWithName(QStringLiteral("Drawn"));
    ASSERT_TRUE(zone->mapImage());
    EXPECT_EQ(zone->mapImage()->pixelSize(), QSize(800, 600));
}

// Reducing a map must change the scale by the same factor, or the survey points would slide over
// the plan. PDFs reduce to fractional sizes, while bitmaps are cut to whole pixels: 4242.6 x
// 2828.4 becomes 4242 x 2828.
TEST(OldDocumentImport, LargePlanImagesFollowThePlansOwnReductionWithoutMovingPoints)
{
    struct Case {
        const char* what;
        QSizeF points;
        bool pdf;
        QSizeF expected;
        double scaleFactor;
    };
    const double root2 = std::sqrt(2.0);
    const std::vector<Case> cases = {
        {"bitmap 5000 x 3000, within the tolerance", {5000, 3000}, false, {5000, 3000}, 1.0},
        // Reduced to whole pixels, the map is one point per pixel and the scale follows the pixels.
        {"bitmap 6000 x 4000", {6000, 4000}, false, {4242, 2828}, 4242.0 / 6000.0},
        {"PDF 5000 x 3000", {5000, 3000}, true, {5000, 3000}, 1.0},
        {"PDF 6000 x 4000", {6000, 4000}, true, {6000 / root2, 4000 / root2}, 1 / root2},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        // At 3 points per cm the map is 40 m x 13.33 m (or 20 m x 10 m); a point 5 m up the plan.
        auto plan = planWithPoints({{1000, 500}, {1200, 500}, {1100, 700}}, kFirstScan);
        // At 3 points per cm, 5000 x 3000 covers 16.67 m x 10 m and 6000 x 4000 covers 20 m x
        // 13.33 m, before and after the reduction.
        plan->scale = 3.0;
        plan->png.clear();
        if (c.pdf)
            plan->pdf = brisken_test::makeTestPdf(c.points);
        else
            plan->png = pngOfSize(int(c.points.width()), int(c.points.height()));
        const auto project = importOneSurvey(QStringLiteral("Z"), plan);
        ASSERT_TRUE(project);
        const auto zone = project->zoneWithName(QStringLiteral("Z"));
        ASSERT_TRUE(zone->mapImage());
        EXPECT_NEAR(zone->mapImage()->size().width(), c.expected.width(), 0.05);
        EXPECT_NEAR(zone->mapImage()->size().height(), c.expected.height(), 0.05);
        // The bitmap reduced to 4242 pixels gets 3 x 0.707 = 2.121 points per cm, and 4242 / 2.121
        // is again 2000 cm.
        EXPECT_NEAR(zone->scale(), 3.0 * c.scaleFactor, 1e-9);
        const auto first = zone->snapshots().first()->dataPointAtIndexForPathNum(0, 0);
        ASSERT_TRUE(first);
        EXPECT_NEAR(first->x(), 10.0, 1e-6);
        // Whole pixels move the plan's lower edge, from which the old y counts, by under a pixel.
        EXPECT_NEAR(first->y(), c.points.height() / 3.0 / 100.0 - 5.0, 1e-4);
    }
}

// An uncompressed TIFF is packed again as LZW, and one that is already LZW keeps its bytes
// unchanged.
TEST(OldDocumentImport, AnImportedMapIsKeptForAutosaveAsLzwTiff)
{
    for (int compression : {0, 1}) { // none, LZW
        SCOPED_TRACE(compression);
        const QByteArray source = tiffOfSize(640, 480, compression);
        // Makes sure the fixture really has the compression asked for, in the header's own
        // numbering: 1 is none and 5 is LZW. Otherwise the test could pass without covering both
        // cases.
        ASSERT_EQ(BriskenMapImageHeader::read(source).tiffCompression(), compression == 1 ? 5 : 1);
        auto plan = planWithPoints({{10, 10}, {60, 10}, {30, 60}}, kFirstScan);
        // Both images are written under "compressedImage", so the default PNG has to go.
        plan->png.clear();
        plan->tiff = source;
        const auto project = importOneSurvey(QStringLiteral("Z"), plan);
        ASSERT_TRUE(project);
        const auto map = project->zoneWithName(QStringLiteral("Z"))->mapImage();
        ASSERT_TRUE(map);
        const QByteArray kept = map->tiffData();
        EXPECT_EQ(BriskenMapImageHeader::read(kept).tiffCompression(), BriskenMapImageHeader::kTiffLzw);
        if (compression == 1) {
            EXPECT_EQ(kept, source); // already LZW: the bytes read are kept
        } else {
            EXPECT_LT(kept.size(), source.size() / 10);
        }
    }
}

// Drawings of awkward sizes must still give the zone a map within the render limit, and the
// project must then save.
TEST(OldDocumentImport, DrawingsAboveTheBudgetImportWithAMapAndSave)
{
    // Sizes whose reduction to the budget lands a rounding error above it, and others.
    std::vector<QSizeF> sizes;
    // Dividing both sides by c should give exactly the budget, but in floating point the product
    // can come out slightly above it. The search collects four such sizes, which a strict
    // comparison with the budget after scaling would turn away.
    for (int w = 3000; w < 3100 && sizes.size() < 4; ++w) {
        for (int h = 4000; h < 4010 && sizes.size() < 4; ++h) {
            const double area = double(w) * h;
            const double c = std::sqrt(area / ORPlanMakerData::kMaxRenderPixels);
            if (area > ORPlanMakerData::kMaxRenderPixels && (w / c) * (h / c) > ORPlanMakerData::kMaxRenderPixels)
                sizes.emplace_back(w, h);
        }
    }
    // Stops the test if the search finds too few sizes, for instance after the budget is changed;
    // the rounding case would otherwise silently go untested.
    ASSERT_EQ(sizes.size(), 4u);
    sizes.emplace_back(3465, 3464);   // just above the budget
    sizes.emplace_back(40000, 30000); // far above it
    // 24 million points, the same area as 6000 x 4000, but the short side has only 200 to be
    // reduced from, so rounding it to whole pixels weighs far more.
    sizes.emplace_back(120000, 200);  // long and thin
    for (const QSizeF& size : sizes) {
        SCOPED_TRACE(testing::Message() << size.width() << " x " << size.height());
        auto plan = planWithPoints({{100, 100}, {300, 100}, {200, 150}}, kFirstScan);
        plan->png.clear();
        plan->planMakerData = oldDrawing(size, {oldShape(greyInline(0.5))});
        const auto project = importOneSurvey(QStringLiteral("Drawn"), plan);
        ASSERT_TRUE(project);
        const auto map = project->zoneWithName(QStringLiteral("Drawn"))->mapImage();
        ASSERT_TRUE(map);
        EXPECT_LE(double(map->pixelSize().width()) * map->pixelSize().height(),
                  ORPlanMakerData::kMaxRenderPixels * 1.001);
        const QString path = QDir(brisken_test::makeTempFolder(QStringLiteral("drawn")))
                                 .filePath(QStringLiteral("Drawn.brisken"));
        EXPECT_TRUE(project->saveProjectToPath(path)) << qPrintable(project->lastErrStr());
        EXPECT_TRUE(QFileInfo::exists(path));
    }
}

// An undecodable picture doesn't refuse the document. The blank map has to be sized from the
// points, since a default such as 4 m x 5 m could not hold a walk reaching 25 m across and 18 m
// up.
TEST(OldDocumentImport, ASurveyWithoutAReadableMapGetsABlankOneAndSaves)
{
    // Image bytes that do not decode: the points still arrive, on a blank map that holds them.
    auto plan = planWithPoints({{100, 100}, {2500, 100}, {1200, 1800}}, kFirstScan);
    // Not empty, so the image key is written and the import meets bytes it can't decode, not a
    // plan without an image.
    plan->png = QByteArray("not an image at all");
    const auto project = importOneSurvey(QStringLiteral("Blind"), plan);
    ASSERT_TRUE(project);
    const auto zone = project->zoneWithName(QStringLiteral("Blind"));
    ASSERT_TRUE(zone->mapImage());
    // Every point lies on the map.
    const QSizeF metres = zone->mapImage()->size() / zone->scale() / 100.0;
    const auto points = zone->snapshots().first()->dataPointsForPathWithNum(0);
    ASSERT_TRUE(points);
    ASSERT_EQ(points->size(), 3u);
    for (const auto& point : *points) {
        EXPECT_GE(point->x(), 0.0);
        // Guards the flip: a point 18 m up gets y = map height - 18 m, which would be negative on
        // a map that is too low.
        EXPECT_GE(point->y(), 0.0);
        EXPECT_LE(point->x(), metres.width());
        EXPECT_LE(point->y(), metres.height());
    }
    const QString path = QDir(brisken_test::makeTempFolder(QStringLiteral("blind"))).filePath(QStringLiteral("Blind.brisken"));
    EXPECT_TRUE(project->saveProjectToPath(path)) << qPrintable(project->lastErrStr());
}
