// Conversion of the zones and surveys of the old single-file survey document.

#include "BriskenMapImage.h"
#include "BriskenLocalization.h"
#include "BriskenSurveyZone.h"
#include "BriskenSurveyZoneSnapshot.h"
#include "WSNetwork.h"
#include "WSPlanData.h"
#include "WSPlanDataMerged.h"
#include "WSWlanScanResult.h"

#include <algorithm>
#include <cmath>
#include <cstdio>

namespace {
// Text order in which runs of digits compare as numbers, so "Survey 2" sorts before "Survey 10".
int compareNumerically(const QString& a, const QString& b)
{
    qsizetype i = 0, j = 0;
    while (i < a.size() && j < b.size()) {
        if (a[i].isDigit() && b[j].isDigit()) {
            qsizetype ei = i, ej = j;
            while (ei < a.size() && a[ei].isDigit())
                ++ei;
            while (ej < b.size() && b[ej].isDigit())
                ++ej;
            // Compare the runs without their leading zeros: longer means larger.
            qsizetype si = i, sj = j;
            while (si + 1 < ei && a[si] == QLatin1Char('0'))
                ++si;
            while (sj + 1 < ej && b[sj] == QLatin1Char('0'))
                ++sj;
            if (ei - si != ej - sj)
                return ei - si < ej - sj ? -1 : 1;
            for (; si < ei; ++si, ++sj) {
                if (a[si] != b[sj])
                    return a[si] < b[sj] ? -1 : 1;
            }
            i = ei;
            j = ej;
            continue;
        }
        if (a[i] != b[j])
            return a[i] < b[j] ? -1 : 1;
        ++i;
        ++j;
    }
    if (i < a.size())
        return 1;
    return j < b.size() ? -1 : 0;
}

// The map of a survey whose plan gives none (no image, an image that cannot be read, a drawing
// without size): a white map that holds every measured point, so that the data arrive and the
// project can be saved. Its size stays within the plan images' budget; the scale follows.
std::shared_ptr<BriskenMapImage> blankMapForPlan(WSPlanData& plan, double* scale)
{
    double width = 1000, height = 1000; // centimetres: at least 10 m x 10 m
    const double margin = std::max(plan.minDistanseBetweenPoints(), 100.0);
    auto cover = [&](const WSPointWithValuePtr& point) {
        if (point && std::isfinite(point->x()) && std::isfinite(point->y())) {
            width = std::max(width, point->x() + margin);
            height = std::max(height, point->y() + margin);
        }
    };
    for (const auto& point : plan.dataPoints().value_or(std::vector<WSPointWithValuePtr>()))
        cover(point);
    if (const auto& positions = plan.apManualPositionDictionary()) {
        for (auto it = positions->cbegin(); it != positions->cend(); ++it)
            cover(it.value());
    }
    QSizeF points(width * *scale, height * *scale);
    const double area = points.width() * points.height();
    if (area > WSPlanData::kMaxImageArea) {
        const double c = std::sqrt(area / WSPlanData::kMaxImageArea);
        points /= c;
        *scale /= c;
    }
    // Whole pixels, rounded up: the map only grows past the points.
    QImage white(int(std::ceil(points.width())), int(std::ceil(points.height())), QImage::Format_RGB32);
    if (white.isNull())
        return nullptr;
    white.fill(Qt::white);
    return BriskenMapImage::imageWithBitmap(white);
}

WSPointWithValuePtr convertedPoint(const WSPointWithValuePtr& point, double mapHeightMetres)
{
    return WSPointWithValue::pointWithXYValue(point->x() / 100.0, mapHeightMetres - point->y() / 100.0, point->value());
}
}

std::shared_ptr<BriskenSurveyZone> BriskenSurveyZone::initWithZoneData(
    const std::vector<std::pair<QString, std::shared_ptr<WSPlanData>>>& zoneData, QString* error)
{
    auto zone = create();
    zone->setScanDiameterCm(300);
    zone->setScale(100);

    auto ordered = zoneData;
    std::stable_sort(ordered.begin(), ordered.end(),
                     [](const auto& a, const auto& b) { return compareNumerically(a.first, b.first) < 0; });
    for (const auto& [surveyName, plan] : ordered) {
        if (!plan)
            continue;
        double scale = plan->scale();
        auto image = plan->planImage();
        if (image && !image->isPdf()) {
            // A bitmap map is one point per pixel. A file that records another resolution, and
            // the plan's own reduction (whole pixels for a fractional size in points), both
            // change the size; the scale follows, so the measured points stay where they were.
            const QSize pixels = image->pixelSize();
            if (image->size().width() > 0 && image->size().width() != pixels.width()) {
                scale *= pixels.width() / image->size().width();
                image->setSize(QSizeF(pixels));
            }
            // Many pixels to the point can still leave far more pixels than the plan's budget:
            // reduced by the plan's own rule, applied to the pixels.
            const double area = double(pixels.width()) * pixels.height();
            const double c = std::sqrt(area / WSPlanData::kMaxImageArea);
            if (c >= 1.2) {
                if (auto reduced = resizedImage(image, QSizeF(pixels.width() / c, pixels.height() / c))) {
                    const QSize fewer = reduced->pixelSize();
                    reduced->setSize(QSizeF(fewer));
                    scale *= double(fewer.width()) / pixels.width();
                    image = std::move(reduced);
                }
            }
        } else if (image && image->pixelSize().isEmpty()) {
            // A PDF page is drawn at one pixel per point.
            const auto whole = [](double points) { return int(std::clamp(points, 0.0, 1.0e9)); };
            image->setPixelSize(QSize(whole(image->size().width()), whole(image->size().height())));
        }
        if (!image && std::isfinite(scale) && scale > 0) {
            std::fprintf(stderr, "BriskenSurveyZone::initWithZoneData: the survey \"%s\" has no readable map; "
                                 "it gets a blank one\n", qPrintable(surveyName));
            image = blankMapForPlan(*plan, &scale);
        }
        if (!zone->setScale(scale)) {
            if (error)
                *error = localized("OLD_SURVEY_NO_SCALE_ERROR_TEMPLATE", "The survey \"%1\" has no usable map scale.").arg(surveyName);
            return nullptr;
        }
        zone->setMapImage(image);
        zone->setScanDiameterCm(plan->minDistanseBetweenPoints());
        zone->addSnapshot(BriskenSurveyZoneSnapshot::initWithPlanData(plan, zone));
    }
    return zone;
}

std::shared_ptr<BriskenSurveyZoneSnapshot> BriskenSurveyZoneSnapshot::initWithPlanData(
    const std::shared_ptr<WSPlanData>& plan, const std::shared_ptr<BriskenSurveyZone>& zone)
{
    auto snapshot = create();
    snapshot->setParentZone(zone);
    snapshot->setName(plan->name());
    snapshot->setDescription(plan->description());

    std::vector<BriskenScanPath> paths;
    paths.push_back(plan->dataPoints().value_or(BriskenScanPath()));
    if (const auto& selected = plan->selectedNetworksBSSIDs())
        snapshot->setSelectedNetworksBSSIDs(*selected);
    if (const auto& groups = plan->customGroupDictionary()) {
        GroupsDictionary bssidGroups;
        for (auto it = groups->cbegin(); it != groups->cend(); ++it) {
            QStringList bssids;
            for (const auto& network : it.value()) {
                if (network)
                    bssids.append(network->bssid());
            }
            bssidGroups.insert(it.key(), bssids);
        }
        snapshot->setCustomGroupsDictionary(bssidGroups);
    }
    snapshot->setIsActiveScanOnlyConnected(plan->isActiveScanOnlyConnected());
    if (const auto& ssids = plan->activeScanningNetworksSSIDs())
        snapshot->setActiveScanningNetworksSSIDs(*ssids);
    if (auto merged = std::dynamic_pointer_cast<WSPlanDataMerged>(plan); merged && merged->addPlanData()) {
        for (const auto& added : *merged->addPlanData()) {
            if (added)
                paths.push_back(added->dataPoints().value_or(BriskenScanPath()));
        }
    }

    // Records of old documents get their information elements read again with today's rules.
    QDateTime earliest = QDateTime::currentDateTime();
    for (const auto& path : paths) {
        for (const auto& point : path) {
            auto result = std::dynamic_pointer_cast<WSWlanScanResult>(point ? point->value() : nullptr);
            if (!result)
                continue;
            if (result->scanDate().isValid() && result->scanDate() < earliest)
                earliest = result->scanDate();
            for (const auto& network : result->scanResultArray()) {
                if (network)
                    network->parseIEData(network->ieData());
            }
            result->calculateInterferenceValues();
        }
    }

    // Old coordinates: centimetres, y up from the bottom edge of the map; ours: metres, y down.
    double mapHeight = 0;
    if (zone && zone->mapImage() && zone->scale() > 0)
        mapHeight = zone->mapToPixel().pixelsToMetres(zone->mapImage()->size().height());
    for (const auto& path : paths) {
        BriskenScanPath converted;
        converted.reserve(path.size());
        for (const auto& point : path) {
            if (point)
                converted.push_back(convertedPoint(point, mapHeight));
        }
        snapshot->addPath(converted);
    }
    if (const auto& positions = plan->apManualPositionDictionary()) {
        PositionDictionary moved;
        for (auto it = positions->cbegin(); it != positions->cend(); ++it) {
            if (it.value())
                moved.insert(it.key(), convertedPoint(it.value(), mapHeight));
        }
        snapshot->setApManualPositionDictionary(moved);
    }
    snapshot->setDate(earliest);
    snapshot->updateDelauney();
    return snapshot;
}
