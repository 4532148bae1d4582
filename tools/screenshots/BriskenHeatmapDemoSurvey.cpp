/*
 * Builds a made-up ground floor with known radio conditions for the heatmap pictures. One list of
 * access points and one list of walls feed everything: the drawn plan, the scans of the survey
 * variant and the signal outlines of the planning variant. Both variants get their signal
 * strengths from scanAt, so they agree with each other and with the walls on the map. Positions
 * are in metres on a floor of 20 x 12, and nothing is random, so the signal values repeat from run
 * to run.
 */
#include "BriskenHeatmapDemoSurvey.h"

#include "model/BriskenPredictiveSnapshot.h"
#include "model/BriskenRouter.h"
#include "model/BriskenSurveyZone.h"
#include "model/BriskenSurveyZoneSnapshot.h"
#include "platform/BriskenMapImage.h"
#include "scanning/WSNetwork.h"
#include "scanning/WSWlanScanResult.h"
#include "geometry/WSPoint.h"
#include "values/WSPath.h"
#include "values/WSPointWithValue.h"

#include <QPainter>

#include <algorithm>
#include <cmath>
#include <vector>

namespace {

// One transmitter of the model. For band 1, scanAt takes a further 5 dB off the power given here.
struct AccessPoint {
    QString bssid;
    QString ssid;
    QPointF position; // metres
    double power;     // dBm at one metre
    quint64 band;     // 0 2.4 GHz, 1 5 GHz
    qint64 channel;
};

// The BSSIDs must stay distinct: makePlanning uses them to pick one access point's reading out of
// a scan.
const std::vector<AccessPoint>& accessPoints()
{
    static const std::vector<AccessPoint> list = {
        { QStringLiteral("00:11:22:00:00:10"), QStringLiteral("Office"), QPointF(3.5, 3), -32, 0, 1 },
        { QStringLiteral("00:11:22:00:00:20"), QStringLiteral("Office"), QPointF(15.5, 8.5), -34, 0, 11 },
        { QStringLiteral("00:11:22:00:00:30"), QStringLiteral("Office-5G"), QPointF(10, 3), -38, 1, 44 },
    };
    return list;
}

// Walls of the plan in metres (a crossing costs 4 dB).
const std::vector<QLineF>& planWalls()
{
    // Only inner walls are listed. The outer rectangle is drawn separately in floorPlan and costs
    // no signal.
    static const std::vector<QLineF> walls = {
        QLineF(1, 6, 19, 6), QLineF(6, 1, 6, 6), QLineF(11, 1, 11, 6), QLineF(15, 1, 15, 6), QLineF(9, 6, 9, 11),
    };
    return walls;
}

// Computes what would be heard at a place given in metres. The signal falls by 28 dB for each
// tenfold distance and 4 dB for each wall. At (2, 2) the first access point is 1.8 m away with no
// wall between, so -32 - 7.2 rounds to -39 dBm. Each scan lists all the access points, however
// weak.
WSWlanScanResultPtr scanAt(const QPointF& at)
{
    std::vector<WSNetworkPtr> networks;
    for (const auto& ap : accessPoints()) {
        // The lower limit keeps the logarithm finite when the place is the access point itself.
        const double d = std::max(0.5, std::hypot(at.x() - ap.position.x(), at.y() - ap.position.y()));
        int crossings = 0;
        // Only a crossing within both segments counts; the lines prolonged would meet nearly every
        // wall. From (7, 8) to the first access point the path meets just the wall at y = 6, at x
        // = 5.6.
        for (const auto& wall : planWalls())
            if (QLineF(at, ap.position).intersects(wall, nullptr) == QLineF::BoundedIntersection)
                ++crossings;
        const double rssi = std::round(ap.power - 28 * std::log10(d) - 4 * crossings - (ap.band == 1 ? 5 : 0));
        auto n = std::make_shared<WSNetwork>();
        n->setBssid(ap.bssid);
        n->setSsid(ap.ssid);
        n->setRssi(std::max(-95.0, rssi));
        n->setNoise(-92);
        n->setChannel(ap.channel);
        n->setWifiBand(ap.band);
        n->setFrequencyWidth(20);
        n->setCenterChannel(quint64(ap.channel));
        // The speed follows the unclamped signal, so the limit of 1 keeps it positive at -95 dBm
        // and below. A signal of -39 gives 56 * 4e6.
        n->setDownloadSpeed(std::max(1.0, (rssi + 95) * 4e6));
        n->setUploadSpeed(std::max(1.0, (rssi + 95) * 2e6));
        networks.push_back(n);
    }
    auto scan = WSWlanScanResult::wlanScanResultWithWSNetworkArray(std::move(networks));
    scan->setScanDate(QDateTime::fromSecsSinceEpoch(1'765'000'000));
    return scan;
}

} // namespace

QImage BriskenHeatmapDemoSurvey::floorPlan(QSize size)
{
    QImage image(size, QImage::Format_ARGB32_Premultiplied);
    image.fill(QColor(250, 250, 248));
    QPainter painter(&image);
    painter.setRenderHint(QPainter::Antialiasing);
    // Pixels per metre. An image of 1000 x 600 gives 50 both ways, which is the zone scale of 0.5
    // pixels per centimetre set below; size and scale must change together or the points leave
    // their rooms.
    const double sx = size.width() / 20.0, sy = size.height() / 12.0;
    painter.setPen(QPen(QColor(90, 90, 90), 6));
    painter.drawRect(QRectF(1 * sx, 1 * sy, 18 * sx, 10 * sy));
    painter.setPen(QPen(QColor(120, 120, 120), 3));
    for (const auto& wall : planWalls())
        painter.drawLine(QLineF(wall.p1().x() * sx, wall.p1().y() * sy, wall.p2().x() * sx, wall.p2().y() * sy));
    painter.setPen(QColor(130, 130, 130));
    QFont font = painter.font();
    font.setPixelSize(int(sy * 0.45));
    painter.setFont(font);
    const std::pair<QPointF, const char*> rooms[] = { { { 2, 2 }, "Office" }, { { 7, 2 }, "Meeting" }, { { 12, 2 }, "Kitchen" },
                                                      { { 16, 2 }, "Store" },  { { 2, 7.2 }, "Open space" }, { { 10, 7.2 }, "Hall" } };
    // Text is placed by its baseline, so it is moved down 0.4 m to sit below the listed point.
    for (const auto& [at, name] : rooms)
        painter.drawText(QPointF(at.x() * sx, at.y() * sy + sy * 0.4), QString::fromLatin1(name));
    return image;
}

// Builds the measured variant: one walk as path 0 and, with extraPaths, three more points as path
// 1. All the access points are selected.
BriskenHeatmapDemoSurvey BriskenHeatmapDemoSurvey::make(bool extraPaths)
{
    BriskenHeatmapDemoSurvey demo;
    demo.zone = BriskenSurveyZone::create();
    demo.zone->setName(QStringLiteral("Ground floor"));
    demo.zone->setMapImage(BriskenMapImage::imageWithBitmap(floorPlan(QSize(1000, 600))));
    demo.zone->setScale(0.5);
    demo.zone->setScanDiameterCm(300);
    demo.snapshot = BriskenSurveyZoneSnapshot::create();
    demo.zone->addSnapshot(demo.snapshot);
    demo.snapshot->setParentZone(demo.zone);
    // A walk through the rooms, a data point every metre or two.
    const QPointF walk[] = { { 2, 2 },   { 3.5, 3.5 }, { 5, 2 },   { 5, 4.5 }, { 7, 4.5 }, { 8.5, 2 },   { 10, 4 },
                             { 12, 2 },  { 13.5, 4 },  { 16, 2.5 }, { 18, 4 }, { 18, 7 },  { 16.5, 9.5 }, { 14, 8 },
                             { 12, 10 }, { 10, 8 },    { 8, 7.5 },  { 6, 9.5 }, { 4, 8 },  { 2, 10 },    { 2.5, 7 } };
    for (const auto& at : walk)
        demo.snapshot->addScanPointToPathWithNum(WSPointWithValue::pointWithXYValue(at.x(), at.y(), scanAt(at)), 0, false);
    if (extraPaths) {
        for (const QPointF at : { QPointF(7, 8), QPointF(11, 8.8), QPointF(15, 10) })
            demo.snapshot->addScanPointToPathWithNum(WSPointWithValue::pointWithXYValue(at.x(), at.y(), scanAt(at)), 1, false);
    }
    for (const auto& ap : accessPoints())
        demo.bssids.append(ap.bssid);
    demo.snapshot->setSelectedNetworksBSSIDs(demo.bssids);
    demo.snapshot->canCalculate();
    return demo;
}

// Builds the planning variant on the same map. It has no scan points; each access point becomes a
// checked router carrying one outline per signal level.
BriskenHeatmapDemoSurvey BriskenHeatmapDemoSurvey::makePlanning()
{
    BriskenHeatmapDemoSurvey demo;
    demo.zone = BriskenSurveyZone::create();
    demo.zone->setName(QStringLiteral("Ground floor"));
    demo.zone->setMapImage(BriskenMapImage::imageWithBitmap(floorPlan(QSize(1000, 600))));
    demo.zone->setScale(0.5);
    auto planning = BriskenPredictiveSnapshot::create();
    demo.zone->addSnapshot(planning);
    planning->setParentZone(demo.zone);
    // Each level's outline: along 72 rays, the distance at which the signal falls to the level
    // (the same fall-off as the survey's access points, walls included), clipped to the floor.
    const double levels[] = { -95, -89, -78, -67, -55 };
    for (const auto& ap : accessPoints()) {
        auto router = BriskenRouter::create();
        router->setBssid(ap.bssid);
        router->setName(ap.ssid);
        router->setChecked(true);
        router->setPosition(ap.position);
        BriskenRouter::IsolineList isolines;
        for (double level : levels) {
            std::vector<WSPointPtr> points;
            for (int ray = 0; ray < 72; ++ray) {
                // 72 rays at 5 degree steps close the full circle; ray 18 points along positive y.
                const double angle = ray * 5 * M_PI / 180;
                const QPointF direction(std::cos(angle), std::sin(angle));
                // Starting off the centre keeps each outline from shrinking to a single point.
                double reach = 0.2;
                // The limit exceeds the floor's diagonal of about 20.6 m, so a ray ends at the
                // border or at the level before reaching it.
                while (reach < 25) {
                    const QPointF at = ap.position + direction * reach;
                    if (at.x() < 1 || at.x() > 19 || at.y() < 1 || at.y() > 11)
                        break;
                    const auto scan = scanAt(at);
                    // Lower than all the levels, so a scan without this access point would end the
                    // ray.
                    double rssi = -120;
                    for (const auto& n : scan->scanResultArray())
                        if (n->bssid() == ap.bssid)
                            rssi = n->rssi().value_or(-120);
                    // For the first access point, ray 0 at level -55 passes one wall and stops at
                    // about 5 m, where -32 - 19.6 - 4 rounds to -56. As scanAt reports nothing
                    // below -95, the -95 outline runs to the floor's border.
                    if (rssi < level)
                        break;
                    reach += 0.1;
                }
                const QPointF edge = ap.position + direction * reach;
                points.push_back(WSPoint::pointWithXY(edge.x(), edge.y()));
            }
            auto outline = WSPath::pathWithPoints(points);
            // All outlines are handed on with the same winding. The path is built from the points,
            // so it is made again once they are reversed.
            if (!outline->isClockwise()) {
                std::reverse(points.begin(), points.end());
                outline = WSPath::pathWithPoints(points);
            }
            isolines.push_back({ outline });
        }
        router->setIsolines(isolines);
        planning->addRouter(router);
        demo.bssids.append(ap.bssid);
    }
    demo.snapshot = planning;
    return demo;
}
