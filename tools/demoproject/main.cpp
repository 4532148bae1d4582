// Writes the demonstration survey at build time: the office plan rendered from its SVG to a PNG,
// and a survey project of one zone holding that plan at its true scale, with one empty snapshot
// ready to be measured. Given the walk recording, it also writes the sample survey the program
// ships: the same office measured along the walk, one point per recorded scan, at the places the
// recording was made for, with the office's own networks chosen.
//
//     brisken_demoproject <office-plan.svg> <office-plan.png> <survey.brisku> [<walk.json> <sample.brisku>]

#include "BriskenMapImage.h"
#include "BriskenNames.h"
#include "BriskenSurveyProjectData.h"
#include "BriskenSurveyZone.h"
#include "BriskenSurveyZoneSnapshot.h"
#include "WSPointWithValue.h"
#include "WSWlanScanResult.h"
#include "wifi/BriskenReplayWiFiBackend.h"

#include <QDateTime>
#include <QFile>
#include <QLineF>
#include <QGuiApplication>
#include <QImage>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QPainter>
#include <QSvgRenderer>

#include <algorithm>
#include <cstdio>
#include <vector>

namespace {

// The plan is 30 m x 20 m; 40 pixels per metre keep walls sharp at the usual zooms.
constexpr double kWidthMetres = 30.0;
constexpr double kHeightMetres = 20.0;
constexpr double kPixelsPerMetre = 40.0;

int fail(const char* what, const QString& path)
{
    std::fprintf(stderr, "brisken_demoproject: %s %s\n", what, qPrintable(path));
    return 1;
}

// The walk of the recording: its corners in metres, walked at an even pace, one scan a step
// (resources/wifi/make-office-walk.py places the scans the same way).
const std::vector<QPointF> kWalkCorners {{2.0, 8.5}, {13.8, 8.5}, {13.8, 3.0}, {13.8, 8.5}, {25.8, 8.5},
                                         {25.8, 3.5}, {25.8, 8.5}, {26.5, 8.5}, {26.5, 16.0}, {26.5, 8.5},
                                         {10.0, 8.5}, {10.0, 14.5}, {18.0, 14.5}, {18.0, 17.0}, {4.0, 17.0}};

std::vector<QPointF> walkPlaces(int steps)
{
    double total = 0;
    for (std::size_t i = 1; i < kWalkCorners.size(); ++i)
        total += QLineF(kWalkCorners[i - 1], kWalkCorners[i]).length();
    std::vector<QPointF> places;
    for (int step = 0; step < steps; ++step) {
        double left = steps > 1 ? total * step / (steps - 1) : 0;
        QPointF at = kWalkCorners.back();
        for (std::size_t i = 1; i < kWalkCorners.size(); ++i) {
            const QLineF leg(kWalkCorners[i - 1], kWalkCorners[i]);
            if (left <= leg.length() || i + 1 == kWalkCorners.size()) {
                at = leg.pointAt(leg.length() > 0 ? std::min(1.0, left / leg.length()) : 0.0);
                break;
            }
            left -= leg.length();
        }
        places.push_back(at);
    }
    return places;
}

// The office measured along the walk: each recorded scan becomes the point where it was made.
// Networks a person can join (open, or remembered by the recording's machine) are chosen, as a
// measurement in the program chooses them.
bool measureAlongTheWalk(const QString& walkPath, const BriskenSurveyZoneSnapshotPtr& snapshot, const QDateTime& start)
{
    BriskenError error;
    const auto backend = BriskenReplayWiFiBackend::fromFile(walkPath, &error);
    if (!backend)
        return false;
    QFile file(walkPath);
    const int scans = file.open(QIODevice::ReadOnly)
                          ? int(QJsonDocument::fromJson(file.readAll()).object().value(QStringLiteral("scans")).toArray().size())
                          : 0;
    const QStringList remembered = backend->rememberedNetworkSSIDs();
    QStringList chosen;
    const std::vector<QPointF> places = walkPlaces(scans);
    for (int i = 0; i < scans; ++i) {
        const auto entries = backend->scan(std::nullopt, true, &error);
        if (!entries)
            continue;
        const std::vector<WSScanEntry> heard(entries->cbegin(), entries->cend());
        WSWlanScanResultPtr result = WSWlanScanResult::wlanScanResultWithCWNetworkArray(heard);
        result->removeNetsWithEmptyMac();
        result->removeDublicateNetworksWithCalculatingMidValue(true);
        // Ten seconds a scan, as the program paces them.
        result->setScanDate(start.addSecs(10 * i));
        result->calculateInterferenceValues();
        for (const WSNetworkPtr& network : result->scanResultArray()) {
            const auto& modes = network->securityModes();
            const bool open = modes && modes->contains(0);
            if ((open || network->hasProfile() || remembered.contains(network->ssid())) && !chosen.contains(network->bssid()))
                chosen << network->bssid();
        }
        // Where the walk passes a place again, the first scan there stands.
        snapshot->addScanPointToPathWithNum(std::make_shared<WSPointWithValue>(places[std::size_t(i)].x(), places[std::size_t(i)].y(),
                                                                               WSMathValue(result)),
                                            0);
    }
    snapshot->setSelectedNetworksBSSIDs(chosen);
    return snapshot->pointsCount() > 0 && !chosen.isEmpty();
}

}

int main(int argc, char** argv)
{
    qputenv("QT_QPA_PLATFORM", "offscreen");
    QGuiApplication app(argc, argv);
    if (argc != 4 && argc != 6) {
        std::fprintf(stderr, "usage: brisken_demoproject <plan.svg> <plan.png> <survey.brisku> [<walk.json> <sample.brisku>]\n");
        return 2;
    }
    const QString svgPath = QString::fromLocal8Bit(argv[1]);
    const QString pngPath = QString::fromLocal8Bit(argv[2]);
    const QString surveyPath = QString::fromLocal8Bit(argv[3]);

    QSvgRenderer renderer(svgPath);
    if (!renderer.isValid())
        return fail("cannot read the plan", svgPath);
    QImage plan(int(kWidthMetres * kPixelsPerMetre), int(kHeightMetres * kPixelsPerMetre), QImage::Format_RGB32);
    plan.fill(Qt::white);
    {
        QPainter painter(&plan);
        painter.setRenderHint(QPainter::Antialiasing);
        renderer.render(&painter, QRectF(QPointF(0, 0), QSizeF(plan.size())));
    }
    if (!plan.save(pngPath, "PNG"))
        return fail("cannot write", pngPath);

    auto project = BriskenSurveyProjectData::create();
    project->setProjectName(QStringLiteral("Harbour Works office"));
    project->setProjectDescription(QStringLiteral("Demonstration survey: the office plan, ready to be measured."));
    // A fixed date keeps the file the same from build to build.
    const QDateTime created(QDate(2026, 1, 12), QTime(9, 0), Qt::UTC);
    project->setTimeCreated(created);
    auto zone = BriskenSurveyZone::create();
    zone->setName(QStringLiteral("Office"));
    zone->setMapImage(BriskenMapImage::imageWithBitmap(plan));
    // The zone's scale is map pixels per centimetre.
    zone->setScale(kPixelsPerMetre / 100.0);
    zone->setScanDiameterCm(150);
    zone->setMapGuid(QStringLiteral("DEMO-OFFICE-PLAN"));
    project->addZone(zone);
    auto snapshot = BriskenSurveyZoneSnapshot::create();
    snapshot->setName(nameForSurveyWithNumberAndDate(1, created));
    snapshot->setDate(created);
    zone->addSnapshot(snapshot);
    if (!project->saveProjectToPath(surveyPath))
        return fail("cannot write", surveyPath);
    if (argc == 4)
        return 0;

    const QString walkPath = QString::fromLocal8Bit(argv[4]);
    const QString samplePath = QString::fromLocal8Bit(argv[5]);
    auto sample = BriskenSurveyProjectData::create();
    sample->setProjectName(QStringLiteral("Harbour Works sample survey"));
    sample->setProjectDescription(QStringLiteral("A sample survey: the office measured along a walk past its six access points."));
    sample->setTimeCreated(created);
    auto measuredZone = BriskenSurveyZone::create();
    measuredZone->setName(QStringLiteral("Office"));
    measuredZone->setMapImage(BriskenMapImage::imageWithBitmap(plan));
    measuredZone->setScale(kPixelsPerMetre / 100.0);
    measuredZone->setScanDiameterCm(150);
    measuredZone->setMapGuid(QStringLiteral("DEMO-OFFICE-PLAN"));
    sample->addZone(measuredZone);
    auto walked = BriskenSurveyZoneSnapshot::create();
    walked->setName(nameForSurveyWithNumberAndDate(1, created));
    walked->setDate(created);
    measuredZone->addSnapshot(walked);
    if (!measureAlongTheWalk(walkPath, walked, created))
        return fail("cannot play the walk", walkPath);
    if (!sample->saveProjectToPath(samplePath))
        return fail("cannot write", samplePath);
    return 0;
}
