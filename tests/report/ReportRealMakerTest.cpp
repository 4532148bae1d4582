// Reports drawn through the program's own heat-map maker (and, for planning, the propagation
// engine), read back from the written PDF and PNG files.
#include "ReportExportSupport.h"
#include "TestSupport.h"

#include "BriskenDefaults.h"
#include "BriskenPredictiveProjectData.h"
#include "BriskenPredictiveSnapshot.h"
#include "BriskenRouter.h"
#include "BriskenWall.h"
#include "BriskenWallPoint.h"
#include "ORAdvancedExportDataScale.h"
#include "ORAdvancedExportHeatMapMakerAdapter.h"
#include "ORAntennaModel.h"
#include "ORBriskenAdvancedExportProjectInfoPage.h"
#include "ORBriskenAdvancedExportSnapshotInfoPage.h"
#include "ORBriskenAdvancedExportVisMapPage.h"
#include "ORBriskenAdvancedExportVisTablePage.h"
#include "ORBriskenSignalValuesCalculator.h"
#include "ORRouterModels.h"
#include "ORWallMaterials.h"
#include "OptionalInputs.h"

#include <QFileInfo>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QLocale>
#include <QRegularExpression>
#include <QHash>
#include <QSet>

#include <gtest/gtest.h>

using namespace report_test;

namespace real_maker_test {

// ---- reading the PDF back

struct Word {
    QString text;
    double xMin, yMin, xMax, yMax; // poppler's page coordinates: y grows downwards from the top
    double yCentre() const { return (yMin + yMax) / 2; }
};

QList<Word> wordsOnPage(const QString& pdf, qsizetype index)
{
    const QString number = QString::number(index + 1);
    const QString xml = runTool(QStringLiteral("pdftotext"), {QStringLiteral("-bbox"), QStringLiteral("-f"), number,
                                                              QStringLiteral("-l"), number, pdf, QStringLiteral("-")});
    QList<Word> words;
    static const QRegularExpression word(QStringLiteral(
        "<word xMin=\"([-\\d.]+)\" yMin=\"([-\\d.]+)\" xMax=\"([-\\d.]+)\" yMax=\"([-\\d.]+)\">([^<]*)</word>"));
    for (auto it = word.globalMatch(xml); it.hasNext();) {
        const auto m = it.next();
        QString text = m.captured(5);
        text.replace(QStringLiteral("&amp;"), QStringLiteral("&")).replace(QStringLiteral("&lt;"), QStringLiteral("<"))
            .replace(QStringLiteral("&gt;"), QStringLiteral(">")).replace(QStringLiteral("&quot;"), QStringLiteral("\""));
        words.append({text, m.captured(1).toDouble(), m.captured(2).toDouble(), m.captured(3).toDouble(), m.captured(4).toDouble()});
    }
    return words;
}

// The first word equal to the text that starts between the two x, or none.
std::optional<Word> findWord(const QList<Word>& words, const QString& text, double rightOf = -1, double leftOf = 1e9)
{
    for (const Word& w : words) {
        if (w.text == text && w.xMin > rightOf && w.xMin < leftOf)
            return w;
    }
    return std::nullopt;
}

// Whether every word of the text lies within `reach` of the y.
bool hasWordsAround(const QList<Word>& words, double y, double reach, const QString& text)
{
    for (const QString& part : text.split(QLatin1Char(' '), Qt::SkipEmptyParts)) {
        bool found = false;
        for (const Word& w : words)
            found = found || (w.text == part && std::abs(w.yCentre() - y) <= reach);
        if (!found)
            return false;
    }
    return true;
}

// The words whose centre lies within `reach` of the y, left to right, joined by spaces.
QString lineAround(const QList<Word>& words, double y, double reach)
{
    QList<Word> line;
    for (const Word& w : words) {
        if (std::abs(w.yCentre() - y) <= reach)
            line.append(w);
    }
    std::sort(line.begin(), line.end(), [](const Word& a, const Word& b) { return a.xMin < b.xMin; });
    QStringList texts;
    for (const Word& w : line)
        texts.append(w.text);
    return texts.join(QLatin1Char(' '));
}

// Rows of pdfimages -list: (page, type, width, height, object number).
struct ListedImage {
    int page;
    QString type;
    int width, height, object;
};

QList<ListedImage> listedImages(const QString& pdf)
{
    QList<ListedImage> images;
    const QStringList lines = runTool(QStringLiteral("pdfimages"), {QStringLiteral("-list"), pdf}).split(QLatin1Char('\n'));
    for (const QString& line : lines.mid(2)) {
        const QStringList f = line.simplified().split(QLatin1Char(' '));
        if (f.size() < 12)
            continue;
        images.append({f[0].toInt(), f[2], f[3].toInt(), f[4].toInt(), f[10].toInt()});
    }
    return images;
}

template <typename Page>
QList<qsizetype> pageIndexes(const ORAdvancedExportResult& result, const std::function<bool(const Page&)>& match = nullptr)
{
    QList<qsizetype> indexes;
    for (qsizetype i = 0; i < result.pages.size(); ++i) {
        const auto page = std::dynamic_pointer_cast<Page>(result.pages.at(i).page);
        if (page && (!match || match(*page)))
            indexes.append(i);
    }
    return indexes;
}

// ---- exporting with the real maker

// The map pages come in `maps` as drawn, when asked for: the report lets them go.
ORAdvancedExportResult exportThroughRealMaker(const ORAdvancedExportDocumentSettings& settings, const ORAdvancedExportReportInfo& info,
                                              const std::shared_ptr<BriskenSurveyProjectData>& project,
                                              const QList<BriskenSurveyZoneSnapshotPtr>& snapshots, const QList<QVariantMap>& kinds,
                                              const QString& folder,
                                              std::vector<std::shared_ptr<ORBriskenAdvancedExportVisMapPage>>* maps = nullptr)
{
    auto factory = std::make_shared<MapKeepingFactory>();
    const auto result = exportReport(settings, info, project, snapshots, kinds, folder, ORBriskenHeatMapMaker::create(), factory);
    if (maps)
        *maps = factory->maps();
    return result;
}

ORAdvancedExportDocumentSettings fullSettings()
{
    ORAdvancedExportDocumentSettings settings;
    settings.isTitlePage = true;
    settings.isGeneralInfoPage = true;
    settings.isAPList = true;
    settings.isShowMap = true;
    settings.isShowMapWalls = true;
    settings.isDrawAPMarkers = true;
    settings.isDrawAPTitles = true;
    settings.isDrawAPName = true;
    settings.isMetrics = true;
    settings.isShowDataBeetweenSamples = true;
    return settings;
}

ORAdvancedExportReportInfo reportInfo(const QString& name)
{
    ORAdvancedExportReportInfo info;
    info.projectName = name;
    info.surveyorName = QStringLiteral("R. Vale");
    info.companyName = QStringLiteral("Tarvo Networks");
    info.dateString = QStringLiteral("16 December 2026");
    return info;
}

const QDateTime kCreated(QDate(2026, 3, 2), QTime(9, 30));
const QDateTime kModified(QDate(2026, 11, 28), QTime(17, 5));
const QDateTime kWalkStart(QDate(2026, 5, 4), QTime(10, 0));

// ---- the survey: one free zone, a walk of nine points over which two networks fade in opposite
// directions; quiet noise everywhere.

struct SurveyWalk {
    std::shared_ptr<BriskenSurveyProjectData> project;
    BriskenSurveyZonePtr zone;
    BriskenSurveyZoneSnapshotPtr snapshot;
};

SurveyWalk makeSurveyWalk()
{
    SurveyWalk s;
    s.project = BriskenSurveyProjectData::create();
    if (s.project->buildings().isEmpty()) {
        auto freeZones = BriskenSurveyBuilding::create();
        freeZones->setParentProject(s.project);
        s.project->setBuildings({freeZones});
    }
    s.project->setProjectName(QStringLiteral("Harbour Office"));
    s.project->setTimeCreated(kCreated);
    s.project->setTimeModified(kModified);
    s.zone = makeZone(QStringLiteral("Office floor"));
    s.zone->setScanDiameterCm(300);
    s.project->buildings().first()->addZone(s.zone);
    s.snapshot = BriskenSurveyZoneSnapshot::create();
    s.snapshot->setName(QStringLiteral("Morning walk"));
    s.zone->addSnapshot(s.snapshot);
    int n = 0;
    for (int iy = 0; iy < 3; ++iy) {
        for (int ix = 0; ix < 3; ++ix) {
            std::vector<WSNetworkPtr> networks;
            for (int k = 0; k < 2; ++k) {
                auto network = std::make_shared<WSNetwork>();
                network->setBssid(bssid(k + 1));
                network->setSsid(k == 0 ? QStringLiteral("Office") : QStringLiteral("Office guests"));
                network->setRssi(k == 0 ? -38.0 - 7 * (ix + iy) : -82.0 + 6 * (ix + iy));
                network->setNoise(-95);
                network->setChannel(k == 0 ? 6 : 36);
                network->setWifiBand(k == 0 ? 0 : 1);
                network->setFrequencyWidth(20);
                network->setSecurityModes(WSCodeList{4});
                network->setPhyModes(WSCodeList{4});
                networks.push_back(network);
            }
            auto scan = WSWlanScanResult::wlanScanResultWithWSNetworkArray(std::move(networks));
            scan->setScanDate(kWalkStart.addSecs(600 * n++));
            s.snapshot->addScanPointToPathWithNum(WSPointWithValue::pointWithXYValue(1.5 + 3.5 * ix, 1.2 + 2.5 * iy, scan), 0, false);
        }
    }
    s.snapshot->setSelectedNetworksBSSIDs(QStringList{bssid(1), bssid(2)});
    s.project->setTimeModified(kModified); // adding zones and points touched it
    return s;
}

// Colours of a PNG inside a rectangle (image pixels).
struct Colours {
    int distinct = 0;
    int green = 0; // clearly green
    int red = 0;   // clearly red
    QColor commonest;
};

Colours coloursIn(const QImage& image, const QRect& area)
{
    Colours c;
    QHash<QRgb, int> seen;
    const QRect r = area.intersected(image.rect());
    for (int y = r.top(); y <= r.bottom(); ++y) {
        for (int x = r.left(); x <= r.right(); ++x) {
            const QColor p = image.pixelColor(x, y);
            seen[p.rgb()] += 1;
            if (p.green() > p.red() + 60 && p.green() > p.blue() + 60)
                ++c.green;
            if (p.red() > p.green() + 100 && p.red() > p.blue() + 100)
                ++c.red;
        }
    }
    c.distinct = static_cast<int>(seen.size());
    int most = 0;
    for (auto it = seen.constBegin(); it != seen.constEnd(); ++it) {
        if (it.value() > most) {
            most = it.value();
            c.commonest = QColor::fromRgb(it.key());
        }
    }
    return c;
}

// The PNG saved for a map page, in the report folder the export moved into place.
QImage mapImageOf(const ORAdvancedExportResult& result, const ORBriskenAdvancedExportVisMapPage& page)
{
    if (page.visualizationImagePath.isEmpty())
        return QImage();
    const QString relative = page.visualizationImagePath.section(QStringLiteral("/images/"), -1);
    return QImage(QFileInfo(result.pdfPath).dir().filePath(QStringLiteral("images/") + relative));
}

// ---- the planning project: one free zone of 12 m x 8 m split by a catalogue concrete wall, "AP
// West" (two radios, power from its catalogue model) west of it and "AP East" (one radio, a power
// of its own) east of it, both on 2.4 GHz channel 6.

QByteArray planningModelsJson()
{
    const QJsonObject low{{"Channel", QJsonArray{1, 6, 11}}, {"Mode", QJsonArray{"n"}}};
    const QJsonObject high{{"Channel", QJsonArray{36, 40, 44, 48}}, {"Mode", QJsonArray{"ac"}}};
    const QJsonArray acme{QJsonObject{{"Id", 7}, {"Name", "Seven"}, {"Power", 17}, {"Band", QJsonObject{{"0", low}, {"1", high}}}}};
    const QJsonObject root{{"JsonVersion", 7},
                           {"Vendor", QJsonArray{QJsonObject{{"Name", "Acme"}, {"BSSID", "0A:BB:CC"}, {"Model", acme}}}}};
    return QJsonDocument(root).toJson(QJsonDocument::Compact);
}

QByteArray planningMaterialsJson()
{
    const QJsonArray list{
        QJsonObject{{"Id", 12}, {"Name", "Concrete"}, {"Absorption", 10.6}, {"Reflection", 0.39}, {"Type", QJsonArray{1}}}};
    return QJsonDocument(QJsonObject{{"JsonVersion", 3}, {"Material", list}}).toJson(QJsonDocument::Compact);
}

struct PlannedQuay {
    std::shared_ptr<BriskenPredictiveProjectData> project;
    BriskenSurveyZonePtr zone;
    std::shared_ptr<BriskenPredictiveSnapshot> snapshot;
    BriskenRouterPtr west24, west5, east;
};

BriskenRouterPtr plannedRadio(const QString& name, const QString& ssid, QPointF position, double power, quint64 band)
{
    auto router = BriskenRouter::create();
    router->setName(name);
    router->setSsid(ssid);
    router->setModelId(7);
    router->setPosition(position);
    router->setHeight(2.5);
    router->setPower(power);
    router->setBand(band);
    router->setChannel(band == 0 ? 6 : 36);
    router->setChannelCenter(band == 0 ? 6 : 36);
    router->setChannelWidth(20);
    router->setAntenna(ORAntennaModel::defaultOmnidirectionalAntenna());
    router->setPhyModes(BriskenRouter::CodeList{4});
    router->setSecurityModes(BriskenRouter::CodeList{4});
    router->setChecked(true);
    return router;
}

PlannedQuay makePlannedQuay()
{
    PlannedQuay p;
    p.project = BriskenPredictiveProjectData::create();
    p.project->setProjectName(QStringLiteral("Quay Planning"));
    p.project->setRouterModels(ORRouterModels::initWithData(planningModelsJson()));
    p.project->setWallMaterials(ORWallMaterials::initWithData(planningMaterialsJson()));
    p.zone = BriskenSurveyZone::create();
    p.zone->setName(QStringLiteral("Quay hall"));
    QImage map(120, 80, QImage::Format_ARGB32);
    map.fill(Qt::white);
    p.zone->setMapImage(BriskenMapImage::imageWithBitmap(map));
    p.zone->setScale(0.1); // 10 map pixels a metre
    p.zone->setHeight(3.0);
    EXPECT_TRUE(p.project->addZone(p.zone));
    // The wall names its catalogue material and carries no absorption of its own.
    auto wall = BriskenWall::create();
    auto a = BriskenWallPoint::create();
    a->setLocation(QPointF(6, 0.2));
    auto b = BriskenWallPoint::create();
    b->setLocation(QPointF(6, 7.8));
    wall->setStart(a);
    wall->setEnd(b);
    wall->setStartWidth(0.3);
    wall->setEndWidth(0.3);
    wall->setAbsorption(0);
    wall->setReflection(0);
    wall->setType(BriskenWall::TypeWall);
    wall->setMaterial(12);
    p.zone->setWalls(BriskenSurveyZone::WallList{wall});
    p.snapshot = BriskenPredictiveSnapshot::create();
    p.snapshot->setName(QStringLiteral("Plan A"));
    p.snapshot->setIsPredictive(true);
    p.zone->addSnapshot(p.snapshot);
    p.zone->setActiveSnapshot(p.snapshot);
    // Below the floor of any signal: the radio takes its model's power.
    p.west24 = plannedRadio(QStringLiteral("AP West"), QStringLiteral("Corp"), QPointF(3, 4), -100, 0);
    p.west5 = plannedRadio(QStringLiteral("AP West"), QStringLiteral("Corp-5G"), QPointF(3, 4), -100, 1);
    p.east = plannedRadio(QStringLiteral("AP East"), QStringLiteral("Corp"), QPointF(9, 4), 14, 0);
    for (const auto& router : {p.west24, p.west5, p.east})
        p.snapshot->addRouter(router);
    p.snapshot->setSelectedNetworksBSSIDs(QStringList{p.west24->bssid(), p.west5->bssid(), p.east->bssid()});
    p.project->setTimeCreated(kCreated);
    p.project->setTimeModified(kModified); // adding zones and radios touched it
    return p;
}

// Listens for the end of one build of a maker.
class BuildDone : public ORBriskenHeatMapMakerDelegate {
public:
    void progressChangedToValue(double) override { }
    void heatMapDone() override
    {
        std::lock_guard lock(mutex_);
        done_ = true;
        condition_.notify_all();
    }
    bool wait()
    {
        std::unique_lock lock(mutex_);
        return condition_.wait_for(lock, brisken_test::kEventCeiling, [this] { return done_; });
    }

private:
    std::mutex mutex_;
    std::condition_variable condition_;
    bool done_ = false;
};

// One planning build of the snapshot by a maker of its own, with the project's catalogues: it
// leaves the loss rasters on the radios, as the report's maker does.
std::shared_ptr<ORBriskenHeatMapMaker> predict(const PlannedQuay& p)
{
    auto maker = ORBriskenHeatMapMaker::create();
    auto done = std::make_shared<BuildDone>();
    maker->setDelagate(done);
    maker->setRouterModels(p.project->routerModels());
    maker->setWallMaterials(p.project->wallMaterials());
    maker->setVisualizationType(0);
    maker->setMinValue(-96);
    maker->setMaxValue(-10);
    maker->setNumSteps(100);
    maker->setHeatmapDetailsLevel(1);
    maker->setLegendGradient(QGradientStops{{0.0, QColor(Qt::blue)}, {1.0, QColor(Qt::red)}});
    maker->setSurveySnapshot(p.snapshot);
    maker->startBuildingHeatmap();
    EXPECT_TRUE(done->wait());
    EXPECT_TRUE(brisken_test::waitUntil([&] { return !maker->isBuilding(); }));
    return maker;
}

// How many pixel rows of the image between the x bounds hold dark ink (title shadows).
int inkRows(const QImage& image, int left, int right)
{
    int rows = 0;
    for (int y = 0; y < image.height(); ++y) {
        for (int x = std::max(0, left); x < std::min(image.width(), right); ++x) {
            const QColor c = image.pixelColor(x, y);
            if (c.alpha() > 128 && std::max({c.red(), c.green(), c.blue()}) < 90) {
                ++rows;
                break;
            }
        }
    }
    return rows;
}

} // namespace real_maker_test

using namespace real_maker_test;

TEST(ReportRealMaker, SurveyReportMapsTitleDatesAndTextReadBack)
{
    if (!hasTool(QStringLiteral("pdftotext")) || !hasTool(QStringLiteral("pdfimages")))
        BRISKEN_SKIP_WITHOUT_INPUT("poppler's pdftotext and pdfimages are not installed");
    const SurveyWalk s = makeSurveyWalk();
    std::vector<std::shared_ptr<ORBriskenAdvancedExportVisMapPage>> maps;
    const auto result = exportThroughRealMaker(fullSettings(), reportInfo(QStringLiteral("Harbour Office")), s.project, {s.snapshot},
                                               visualizations({0, 18}), reviewFolder(QStringLiteral("real-maker-survey")), &maps);
    ASSERT_TRUE(result.succeeded) << result.errorMessage.toStdString();
    std::printf("survey report through the real maker: %s\n", qPrintable(result.pdfPath));
    const QString pdf = result.pdfPath;

    // The maps are real heat maps: the signal map has many colours over the walk; the
    // troubleshooting noise map is green where the noise is quiet, which is everywhere here.
    ASSERT_EQ(maps.size(), 2u);
    const QImage signal = mapImageOf(result, *maps[0]);
    const QImage noise = mapImageOf(result, *maps[1]);
    ASSERT_FALSE(signal.isNull());
    ASSERT_FALSE(noise.isNull());
    // The walk spans 1.5..8.5 m of the 10 m width and 1.2..6.2 m of the 7.5 m height.
    const auto walk = [](const QImage& image) {
        return QRect(int(image.width() * 0.2), int(image.height() * 0.2), int(image.width() * 0.6), int(image.height() * 0.6));
    };
    EXPECT_GT(coloursIn(signal, walk(signal)).distinct, 50);
    const Colours quiet = coloursIn(noise, walk(noise));
    EXPECT_GT(quiet.green, walk(noise).width() * walk(noise).height() / 2);
    EXPECT_LT(quiet.red, quiet.green / 20);
    // Exactly the troubleshooting green (99, 218, 56), laid at 70 % over the grey plan (235).
    EXPECT_NEAR(quiet.commonest.red(), 0.7 * 99 + 0.3 * 235, 3);
    EXPECT_NEAR(quiet.commonest.green(), 0.7 * 218 + 0.3 * 235, 3);
    EXPECT_NEAR(quiet.commonest.blue(), 0.7 * 56 + 0.3 * 235, 3);

    // Title page: the project name in 40-point type starts 87 points in, its line's top 36 points
    // below the logo box (842 - 564 + 36 = 314 from the top).
    const QList<Word> title = wordsOnPage(pdf, 0);
    const auto harbour = findWord(title, QStringLiteral("HARBOUR"));
    ASSERT_TRUE(harbour);
    EXPECT_NEAR(harbour->xMin, 87, 2);
    EXPECT_GT(harbour->yMin, 314 - 1);
    EXPECT_LT(harbour->yMin, 314 + 14);
    EXPECT_GT(harbour->yMax - harbour->yMin, 30); // the 40-point name, not another line
    // No ligatures: "Office" is found as it is written.
    EXPECT_TRUE(findWord(title, QStringLiteral("OFFICE")));

    // The dates blocks: each date on its dot's baseline, 18 points above its label, the start
    // date in the left column and the finish date in the right one.
    const QLocale locale;
    auto checkDates = [&](qsizetype index, const QString& startLabel, const QString& finishLabel, const QDateTime& start,
                          const QDateTime& finish) {
        SCOPED_TRACE(startLabel.toStdString());
        const QList<Word> words = wordsOnPage(pdf, index);
        const auto left = findWord(words, startLabel);
        const auto right = findWord(words, finishLabel);
        ASSERT_TRUE(left && right);
        // Each line is the date, " at " and the time; the times tell the two apart.
        const QString startTime = locale.toString(start.toLocalTime().time(), QLocale::ShortFormat);
        const QString finishTime = locale.toString(finish.toLocalTime().time(), QLocale::ShortFormat);
        ASSERT_NE(startTime, finishTime);
        const auto startWord = findWord(words, startTime);
        const auto finishWord = findWord(words, finishTime);
        ASSERT_TRUE(startWord && finishWord);
        EXPECT_GT(startWord->xMin, left->xMin);
        EXPECT_LT(startWord->xMax, right->xMin);
        EXPECT_GT(finishWord->xMin, right->xMin);
        QList<Word> startColumn;
        for (const Word& w : words) {
            if (w.xMin > left->xMin - 1 && w.xMin < right->xMin - 1)
                startColumn.append(w);
        }
        EXPECT_EQ(lineAround(startColumn, startWord->yCentre(), 2).section(QLatin1Char(' '), 0, 0),
                  locale.toString(start.toLocalTime().date(), QLocale::ShortFormat).section(QLatin1Char(' '), 0, 0));
        // Baselines 18 points apart (bottoms of 8- and 10-point text differ by under a point).
        EXPECT_NEAR(left->yMax - startWord->yMax, 18, 1.5);
        EXPECT_NEAR(right->yMax - finishWord->yMax, 18, 1.5);
    };
    const auto info = pageIndexes<ORBriskenAdvancedExportProjectInfoPage>(result);
    ASSERT_EQ(info.size(), 1);
    checkDates(info[0], QStringLiteral("Created"), QStringLiteral("Modified"), kCreated, kModified);
    const auto snapshotPage = pageIndexes<ORBriskenAdvancedExportSnapshotInfoPage>(result);
    ASSERT_EQ(snapshotPage.size(), 1);
    checkDates(snapshotPage[0], QStringLiteral("Started"), QStringLiteral("Completed"), kWalkStart, kWalkStart.addSecs(600 * 8));

    // The access-point table of the signal map: both networks with their strongest signal.
    const QList<Word> table = wordsOnPage(pdf, static_cast<qsizetype>(maps[0]->pageNumber()));
    // No ligatures in body text either: the header and the SSID read "Office", not "O" and "ffi".
    EXPECT_TRUE(findWord(table, QStringLiteral("Office")));
    const auto office = findWord(table, bssid(1).toLower()) ? findWord(table, bssid(1).toLower()) : findWord(table, bssid(1));
    ASSERT_TRUE(office);
    EXPECT_TRUE(lineAround(table, office->yCentre(), 12).contains(QStringLiteral("-38 dBm")))
        << lineAround(table, office->yCentre(), 12).toStdString();

    // Icons and the header's chevron are embedded once for the whole document: the images drawn
    // on the pages outnumber the images the file holds.
    const auto images = listedImages(pdf);
    QSet<int> objects;
    QSet<int> pagesWithChevron;
    QSet<int> chevronObjects;
    for (const ListedImage& image : images) {
        if (image.type != QStringLiteral("image"))
            continue;
        objects.insert(image.object);
        if (image.width == 20 && image.height == 32) {
            pagesWithChevron.insert(image.page);
            chevronObjects.insert(image.object);
        }
    }
    EXPECT_GE(pagesWithChevron.size(), 3);
    EXPECT_EQ(chevronObjects.size(), 1);
    // Two maps, two legends, the chevron and a dozen icons, each once; about 70 images are drawn.
    EXPECT_LE(objects.size(), 20) << "images embedded: " << objects.size() << " for " << images.size() << " drawn";
    EXPECT_GT(images.size(), 3 * objects.size());
}

TEST(ReportRealMaker, PlanningReportTablesNameThePlannedAccessPointsWithTheirPredictions)
{
    if (!hasTool(QStringLiteral("pdftotext")))
        BRISKEN_SKIP_WITHOUT_INPUT("poppler's pdftotext is not installed");
    const PlannedQuay p = makePlannedQuay();
    std::vector<std::shared_ptr<ORBriskenAdvancedExportVisMapPage>> maps;
    const auto result = exportThroughRealMaker(fullSettings(), reportInfo(QStringLiteral("Quay Planning")), p.project, {p.snapshot},
                                               visualizations({0, 2}), reviewFolder(QStringLiteral("real-maker-planning")), &maps);
    ASSERT_TRUE(result.succeeded) << result.errorMessage.toStdString();
    std::printf("planning report through the real maker: %s\n", qPrintable(result.pdfPath));
    const QString pdf = result.pdfPath;

    // The expected predictions: the same snapshot predicted again with the project's catalogues
    // (the report hands the radios' earlier state back when it ends).
    const auto maker = predict(p);
    ORBriskenSignalValuesCalculator calculator;
    const auto expected = calculator.planningSignalValuesByBSSIDForSnapshot(p.snapshot, p.project, true, true, nullptr);
    ASSERT_TRUE(expected);
    const double gain = ORAntennaModel::defaultOmnidirectionalAntenna()->gain();

    ASSERT_EQ(maps.size(), 2u);
    // The planning map is a real prediction: many colours.
    const QImage signal = mapImageOf(result, *maps[0]);
    ASSERT_FALSE(signal.isNull());
    EXPECT_GT(coloursIn(signal, signal.rect()).distinct, 50);

    struct Expect {
        BriskenRouterPtr router;
        QString channel;
        double power;
    };
    const std::vector<Expect> rows{{p.west24, QStringLiteral("(2.4"), 17}, {p.west5, QStringLiteral("(5"), 17}, {p.east, QStringLiteral("(2.4"), 14}};
    for (const auto& [kind, key, unit] : {std::tuple{0, QStringLiteral("rssi"), QStringLiteral("dBm")},
                                          std::tuple{2, QStringLiteral("sir"), QStringLiteral("dB")}}) {
        SCOPED_TRACE(kind);
        // The map's one table page follows it.
        QList<qsizetype> tables;
        for (const auto& map : maps) {
            const auto next = static_cast<qsizetype>(map->pageNumber());
            if (map->visualizationType == quint64(kind) && next < result.pages.size()
                && result.pages.at(next).kind == ORAdvancedExportPageKind::VisTable)
                tables.append(next);
        }
        ASSERT_EQ(tables.size(), 1);
        const QList<Word> words = wordsOnPage(pdf, tables[0]);
        // One group: catalogue vendor and model.
        const auto acme = findWord(words, QStringLiteral("Acme"));
        ASSERT_TRUE(acme);
        EXPECT_EQ(lineAround(words, acme->yCentre(), 3), QStringLiteral("Acme - Seven"));
        // Rows numbered 1..3 in the "#" column, each named after its access point, with its band
        // power (own or model power plus antenna gain) and its predicted value.
        for (size_t i = 0; i < rows.size(); ++i) {
            SCOPED_TRACE(i);
            const auto number = findWord(words, QString::number(i + 1), 90, 123);
            ASSERT_TRUE(number);
            const QString line = lineAround(words, number->yCentre(), 14);
            const auto& row = rows[i];
            EXPECT_TRUE(hasWordsAround(words, number->yCentre(), 14, row.router->name())) << line.toStdString();
            EXPECT_TRUE(hasWordsAround(words, number->yCentre(), 14, row.router->ssid())) << line.toStdString();
            EXPECT_TRUE(line.contains(row.channel)) << line.toStdString();
            EXPECT_TRUE(line.contains(QStringLiteral(" n WPA2-Personal "))) << line.toStdString();
            EXPECT_TRUE(line.contains(QString::asprintf("%.0f dBm", row.power + gain))) << line.toStdString();
            const double value = expected->value(row.router->bssid()).value(key).toDouble();
            const QString shown = ORBriskenAdvancedExportVisTablePage::formattedValueString(value, unit, kind);
            EXPECT_TRUE(line.endsWith(shown)) << line.toStdString() << " / expected " << shown.toStdString();
        }
    }

    // "Predictive survey dates" is too wide for one line beside its icon: it wraps and stays clear
    // of the start dot, 10 points left of the "Created" column.
    const auto info = pageIndexes<ORBriskenAdvancedExportProjectInfoPage>(result);
    ASSERT_EQ(info.size(), 1);
    const QList<Word> infoWords = wordsOnPage(pdf, info[0]);
    const auto created = findWord(infoWords, QStringLiteral("Created"));
    ASSERT_TRUE(created);
    for (const QString& part : {QStringLiteral("Predictive"), QStringLiteral("survey"), QStringLiteral("dates")}) {
        const auto word = findWord(infoWords, part);
        ASSERT_TRUE(word) << part.toStdString();
        EXPECT_LT(word->xMax, created->xMin - 10) << part.toStdString();
    }

    // Several SSIDs under one marker stand on lines of their own: AP West's two SSIDs take about
    // twice the height of AP East's one (markers left out, SSID rows only, on a plain map).
    maker->setHeatmapImage(QImage());
    maker->setIsShowMap(true);
    maker->setShowAPmarkersCurrentFloor(true);
    maker->setIsShowAPTitles(true);
    maker->setIsShowAPName(false);
    maker->setApMarkerType(3);
    maker->setMinRSSIShowAP(-96);
    const QImage titles = maker->exportImageWithScale(4, false);
    ASSERT_EQ(titles.width(), 480);
    const int west = inkRows(titles, 0, 240);
    const int east = inkRows(titles, 240, 480);
    EXPECT_GT(east, 5);
    EXPECT_GT(west, east * 17 / 10) << "west " << west << ", east " << east;
}

TEST(ReportRealMaker, TheAdapterHandsTheMakerThePlanningCatalogues)
{
    const PlannedQuay p = makePlannedQuay();
    auto maker = ORBriskenHeatMapMaker::create();
    ORAdvancedExportHeatMapMakerAdapter adapter(maker);
    ORAdvancedExportMapConfiguration c;
    c.project = p.project;
    adapter.configure(c);
    EXPECT_EQ(maker->routerModels(), p.project->routerModels());
    EXPECT_EQ(maker->wallMaterials(), p.project->wallMaterials());
    // A survey project has none, and none stays from an earlier planning map.
    c.project = BriskenSurveyProjectData::create();
    adapter.configure(c);
    EXPECT_FALSE(maker->routerModels());
    EXPECT_FALSE(maker->wallMaterials());
}

TEST(ReportRealMaker, SmartScaleTakesTheRangeOfTheData)
{
    // Normalisation: either pair of keys, outward to whole steps, a top that is not above the
    // bottom repaired.
    struct Case {
        QVariantMap range;
        int kind;
        double low, high;
    };
    const std::vector<Case> cases{
        {{{"minRssi", -83.4}, {"rssi", -41.2}}, 0, -84, -41},
        {{{"minSignalValue", -120}, {"maxSignalValue", 0}}, 0, -96, -10},
        {{{"minSignalValue", -50}, {"maxSignalValue", -50}}, 0, -51, -50},
        {{{"minRssi", 12300000}, {"rssi", 12300000}}, 8, 12000000, 13000000},
    };
    for (const Case& c : cases) {
        const auto values = ORAdvancedExportDataScale::normalizedValues(c.range, c.kind);
        ASSERT_TRUE(values);
        EXPECT_DOUBLE_EQ(values->first, c.low);
        EXPECT_DOUBLE_EQ(values->second, c.high);
    }

    // A custom range saved under the other pair of keys reaches the report too.
    BriskenDefaults::standard().setValue(QStringLiteral("BriskenHeatmapDataScaleSelections"), QVariantMap{{QStringLiteral("0"), 2}});
    BriskenDefaults::standard().setValue(QStringLiteral("BriskenHeatmapCustomDataScaleValues"),
                                         QVariantMap{{QStringLiteral("0"), QVariantMap{{"minSignalValue", -80.5}, {"maxSignalValue", -40}}}});
    ORAdvancedExportDataScale custom;
    const auto saved = custom.valuesForSnapshot(nullptr, 0, std::nullopt, nullptr);
    BriskenDefaults::standard().remove(QStringLiteral("BriskenHeatmapCustomDataScaleValues"));
    ASSERT_TRUE(saved);
    EXPECT_DOUBLE_EQ(saved->first, -81);
    EXPECT_DOUBLE_EQ(saved->second, -40);

    // With the smart choice, the signal map of the survey is scaled to its data: the strongest
    // network's weakest point (-66) to its strongest one (-38).
    BriskenDefaults::standard().setValue(QStringLiteral("BriskenHeatmapDataScaleSelections"), QVariantMap{{QStringLiteral("0"), 1}});
    const SurveyWalk s = makeSurveyWalk();
    ORAdvancedExportDataScale scale;
    const auto values = scale.valuesForSnapshot(s.snapshot, 0, QStringList{bssid(1)}, s.project);
    BriskenDefaults::standard().remove(QStringLiteral("BriskenHeatmapDataScaleSelections"));
    ASSERT_TRUE(values);
    EXPECT_DOUBLE_EQ(values->first, -66);
    EXPECT_DOUBLE_EQ(values->second, -38);
}



TEST(ReportRealMaker, SmartScaleOfAPlanningMapIsThePredictedRange)
{
    // Before the first build there is no prediction to take a range from; the map is built again
    // once there is, and its page prints the predicted range snapped to whole decibels.
    BriskenDefaults::standard().setValue(QStringLiteral("BriskenHeatmapDataScaleSelections"), QVariantMap{{QStringLiteral("0"), 1}});
    const PlannedQuay p = makePlannedQuay();
    ORAdvancedExportDocumentSettings settings;
    settings.isShowMap = true;
    std::vector<std::shared_ptr<ORBriskenAdvancedExportVisMapPage>> maps;
    const auto result = exportThroughRealMaker(settings, reportInfo(QStringLiteral("Quay Planning")), p.project, {p.snapshot},
                                               visualizations({0}), reviewFolder(QStringLiteral("real-maker-planning-smart")), &maps);
    BriskenDefaults::standard().remove(QStringLiteral("BriskenHeatmapDataScaleSelections"));
    ASSERT_TRUE(result.succeeded) << result.errorMessage.toStdString();
    predict(p);
    ORBriskenSignalValuesCalculator calculator;
    const auto range = calculator.planningHeatmapSignalScaleValuesForSnapshot(p.snapshot, 0, p.project);
    ASSERT_TRUE(range);
    const auto expected = ORAdvancedExportDataScale::normalizedValues(*range, 0);
    ASSERT_TRUE(expected);
    ASSERT_EQ(maps.size(), 1u);
    const auto& page = maps[0];
    EXPECT_EQ(page->minValue, qint64(expected->first));
    EXPECT_EQ(page->maxValue, qint64(expected->second));
    EXPECT_NE(page->minValue, -96); // not the default range
}

TEST(ReportPlanningTable, OtherLevelsAreListedByAccessPointNameWithTheirPredictions)
{
    // A building of two levels, one radio each; loss rasters of 3 x 2 cells set by hand.
    auto project = BriskenPredictiveProjectData::create();
    project->setRouterModels(ORRouterModels::initWithData(planningModelsJson()));
    auto freeZones = BriskenSurveyBuilding::create();
    auto building = BriskenSurveyBuilding::create();
    building->setName(QStringLiteral("Depot"));
    for (const auto& b : {freeZones, building})
        b->setParentProject(project);
    project->setBuildings({freeZones, building});
    std::vector<BriskenRouterPtr> radios;
    QList<std::shared_ptr<BriskenPredictiveSnapshot>> plans;
    for (const QString& level : {QStringLiteral("Ground"), QStringLiteral("First")}) {
        auto zone = makeZone(level);
        building->addZone(zone);
        auto plan = BriskenPredictiveSnapshot::create();
        plan->setName(level + QStringLiteral(" plan"));
        plan->setIsPredictive(true);
        zone->addSnapshot(plan);
        zone->setActiveSnapshot(plan);
        auto radio = plannedRadio(QStringLiteral("AP ") + level, QStringLiteral("Depot"), QPointF(2, 2), radios.empty() ? 15 : -100, 0);
        plan->addRouter(radio);
        plan->setSelectedNetworksBSSIDs(QStringList{radio->bssid()});
        radios.push_back(radio);
        plans.append(plan);
    }
    // Set last: changing a level's selection drops the computed data of the whole building.
    for (const auto& radio : radios) {
        // Ground: losses 60..70 dB; First: 80..90 dB (a floor between).
        const float base = radio == radios.front() ? 60.f : 80.f;
        std::vector<float> losses{base, base + 2, base + 4, base + 6, base + 8, base + 10};
        radio->setSignalLossData(QByteArray(reinterpret_cast<const char*>(losses.data()), int(losses.size() * sizeof(float))));
        radio->setSignalLossDataWidth(3);
        radio->setSignalLossDataHeight(2);
    }
    const double gain = ORAntennaModel::defaultOmnidirectionalAntenna()->gain();

    FixedWidthMeasurer measurer;
    ORBriskenAdvancedExportVisTablePage page;
    page.reportStyle = 1;
    page.visualizationType = 0;
    page.exportProject = project;
    page.predictiveTableValuesCache = std::make_shared<ORPlanningSignalValuesCache>();
    page.configureNetworksForSnapshot(plans[0], plans[0]->selectedNetworksBSSIDs(), true, true, measurer);

    QStringList shown;
    for (const auto& row : page.displayRows()) {
        if (row.type == ORBriskenAdvancedExportVisTablePage::RowType::Network) {
            const auto [name, second] = page.nameLinesForNetwork(*row.network, row.router);
            shown.append(QStringLiteral("%1 | %2 | %3").arg(name, ORBriskenAdvancedExportVisTablePage::bandPowerStringForRouter(row.router),
                                                            page.valueStringForNetwork(*row.network)));
        } else {
            shown.append(row.title);
        }
    }
    // Ground radiates its own 15 dBm, First its model's 17 dBm (plus the antenna); the strongest
    // signal is the radiated power less the smallest loss.
    const QStringList expected{
        QStringLiteral("APs from current level"),
        QStringLiteral("Acme - Seven"),
        QStringLiteral("AP Ground | %1 dBm | %2 dBm").arg(15 + gain).arg(std::lround(15 + gain - 60)),
        QStringLiteral("APs from other levels"),
        QStringLiteral("Acme - Seven"),
        QStringLiteral("AP First | %1 dBm | %2 dBm").arg(17 + gain).arg(std::lround(17 + gain - 80)),
    };
    EXPECT_EQ(shown, expected);
    // The values were reduced once for the export and kept in the shared cache.
    EXPECT_EQ(page.predictiveTableValuesCache->size(), 1);
}
