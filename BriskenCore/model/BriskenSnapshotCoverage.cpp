/*
 * Works out what the measurements of a survey cover: their time span, whether a visualization has
 * anything to show, and the area around the points. The date functions walk the scan results held
 * by the path points. The data check picks one measured field per visualization, takes the largest
 * over the networks and compares it with a matching floor. The area is built from merged triangles
 * and discs. Nothing is stored between calls, so the results depend on the arguments alone.
 */
#include "BriskenSnapshotCoverage.h"

#include "BriskenNumericPolicy.h"
#include "BriskenSnapshotTriangulation.h"
#include "BriskenSurveyZone.h"
#include "BriskenVisualization.h"
#include "WSPath.h"
#include "WSWlanScanResult.h"

#include <algorithm>

namespace {
// Null for a missing point or a value of another type. The pointer is borrowed: the point's value
// has to outlive its use.
const WSWlanScanResult* coverageScanResult(const WSPointWithValuePtr& point)
{
    return point ? dynamic_cast<const WSWlanScanResult*>(point->value().get()) : nullptr;
}
} // namespace

// The first point decides whether the fallback applies; the loop then searches all points, since a
// later path may hold an older scan. With 10:05 at the first point and 09:50 in the second path,
// the result is 09:50. An invalid first date gives way to any valid one, and if none is valid the
// invalid date is returned, not the fallback.
QDateTime BriskenSnapshotCoverage::startDate(const BriskenScanPaths& paths, const QDateTime& fallback)
{
    if (paths.empty() || paths[0].empty())
        return fallback;
    const WSWlanScanResult* first = coverageScanResult(paths[0].front());
    if (!first)
        return fallback;
    QDateTime result = first->scanDate();
    for (const auto& path : paths) {
        for (const auto& point : path) {
            const WSWlanScanResult* scan = coverageScanResult(point);
            if (scan && scan->scanDate().isValid() && (!result.isValid() || scan->scanDate() < result))
                result = scan->scanDate();
        }
    }
    return result;
}

// Mirrors startDate, with the last point of the last path deciding on the fallback.
QDateTime BriskenSnapshotCoverage::finishDate(const BriskenScanPaths& paths, const QDateTime& fallback)
{
    if (paths.empty() || paths.back().empty())
        return fallback;
    const WSWlanScanResult* last = coverageScanResult(paths.back().back());
    if (!last)
        return fallback;
    QDateTime result = last->scanDate();
    for (const auto& path : paths) {
        for (const auto& point : path) {
            const WSWlanScanResult* scan = coverageScanResult(point);
            if (scan && scan->scanDate().isValid() && (!result.isValid() || scan->scanDate() > result))
                result = scan->scanDate();
        }
    }
    return result;
}

std::optional<double> BriskenSnapshotCoverage::fieldForVisualization(const WSNetwork& network, int kind)
{
    switch (kind) {
    case ORVisualizationTypeNoiseLevel:
    case ORVisualizationTypeTroubleNoise:
        return network.noise();
    case ORVisualizationTypeDownloadSpeed:
    case ORVisualizationTypeTroubleDownloadSpeed:
        return network.downloadSpeed();
    case ORVisualizationTypeUploadSpeed:
    case ORVisualizationTypeTroubleUploadSpeed:
        return network.uploadSpeed();
    case ORVisualizationTypeTxRate:
        return network.txRate();
    case ORVisualizationTypeIperfTCPDownloadSpeed:
        return network.iperfTCPDownloadSpeed();
    case ORVisualizationTypeIperfTCPUploadSpeed:
        return network.iperfTCPUploadSpeed();
    case ORVisualizationTypeIperfUDPDownloadSpeed:
        return network.iperfUDPDownloadSpeed();
    case ORVisualizationTypeIperfUDPUploadSpeed:
        return network.iperfUDPUploadSpeed();
    case ORVisualizationTypeIperfUDPJitter:
        return network.iperfUDPJitter();
    // Kinds not listed above read the signal strength, PHY-mode coverage among them.
    default:
        return network.rssi();
    }
}

double BriskenSnapshotCoverage::floorForVisualization(int kind)
{
    switch (kind) {
    case ORVisualizationTypeDownloadSpeed:
    case ORVisualizationTypeUploadSpeed:
    case ORVisualizationTypeTxRate:
    case ORVisualizationTypeIperfTCPDownloadSpeed:
    case ORVisualizationTypeIperfTCPUploadSpeed:
    case ORVisualizationTypeIperfUDPDownloadSpeed:
    case ORVisualizationTypeIperfUDPUploadSpeed:
    case ORVisualizationTypeIperfUDPJitter:
    case ORVisualizationTypeTroubleDownloadSpeed:
    case ORVisualizationTypeTroubleUploadSpeed:
        return 0.0;
    // Noise kinds land here too, being in dBm. A speed kind added to fieldForVisualization needs a
    // case above as well, or it is held against the dBm floor.
    default:
        return BriskenNumeric::kSignalFloorDbm;
    }
}

bool BriskenSnapshotCoverage::hasDataForVisualization(const BriskenNetworkList& networks, int visualizationType)
{
    if (visualizationType < 0 || visualizationType >= kORVisualizationTypeCount)
        return false;
    std::optional<double> largest;
    for (const auto& network : networks) {
        const auto value = fieldForVisualization(*network, visualizationType);
        if (value && (!largest || *value > *largest))
            largest = value;
    }
    // The comparison is strict: a largest download speed of exactly 0 counts as no data.
    if (!(largest.value_or(0.0) > floorForVisualization(visualizationType)))
        return false;
    if (visualizationType != ORVisualizationTypePHYModeCoverage)
        return true;
    // A signal is not enough here: some network must list a code above 0. Modes {0} do not count,
    // {0, 4} do.
    for (const auto& network : networks) {
        const auto& modes = network->phyModes();
        if (modes && !modes->empty() && *std::max_element(modes->begin(), modes->end()) > 0)
            return true;
    }
    return false;
}

QPainterPath BriskenSnapshotCoverage::surveyedArea(const BriskenScanPath& path, BriskenSurveyZone& zone, double diameter,
                                                  bool fillAreaBetweenPoints)
{
    QPainterPath area;
    // Overlapping discs and outlines must add up; the default odd-even rule would cut holes where
    // two overlap.
    area.setFillRule(Qt::WindingFill);
    if (fillAreaBetweenPoints) {
        WSDelauney plain;
        plain.setPointsFromArray(std::vector<WSPointPtr>(path.begin(), path.end()));
        WSVectorArray edges;
        for (const auto& triangle : plain.triangleArray()) {
            WSPath outline({triangle->vertex1(), triangle->vertex2(), triangle->vertex3()});
            outline.closePath();
            // With all triangles turning the same way, a shared edge appears once in each
            // direction. Triangles A-B-C and B-D-C give BC and CB; with that pair removed, the
            // border A-B-D-C remains.
            if (outline.isClockwise())
                outline.reverse();
            const auto& p = *outline.points();
            for (size_t i = 0; i < 3; ++i)
                edges.push_back(WSVector::vectorWithOrgDest(p[i], p[(i + 1) % 3]));
        }
        const WSVectorArray border = BriskenSnapshotTriangulation::removeCounterVectors(edges);
        for (const auto& outline : WSPath::pathsArrayFromVectorsArray(border)) {
            if (outline->isClockwise())
                outline->reverse();
            // The zone, which maps data points to the view, is set before the curve is requested.
            outline->setDelegate(&zone);
            if (const auto drawn = outline->bezierPath()) {
                area.addPath(*drawn);
                area.closeSubpath();
            }
        }
    }
    for (const auto& point : path) {
        const QPointF centre = zone.viewPointFromDataPoint(*point);
        // The radii are in view units: only the centre is converted, and a diameter of 30 gives
        // radii of 15.
        area.addEllipse(centre, diameter / 2.0, diameter / 2.0);
    }
    area.setFillRule(Qt::WindingFill);
    return area;
}
