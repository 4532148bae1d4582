/*
 * Holds a survey plan's image, its measured points and the triangulation used to find values
 * between them. Decoding reads the plan, shrinks a large image and builds the triangles, from
 * which valueForPoint later answers. Points are stored in data units, which are view positions
 * divided by scale_, so image size and scale_ have to change together. pointsLock_ guards the
 * point list in its accessors and planLock_ the triangulation; where both are needed, planLock_ is
 * taken first. The drawn image, the corner points and the triangulation are built on first use and
 * kept.
 */
#include "WSPlanData.h"

#include "BriskenNames.h"
#include "BriskenLocalization.h"
#include "BriskenArchivedDrawingObjects.h"
#include "BriskenKeyedUnarchiver.h"
#include "BriskenMapImage.h"
#include "BriskenSurveyZone.h"
#include "WSDelauney.h"
#include "WSNetwork.h"
#include "WSTriangle.h"
#include "WSWlanScanResult.h"

#include <QPainter>

#include <algorithm>
#include <cmath>
#include <cstdio>

namespace {
// Entries that are not strings are dropped. The result is always a list, possibly an empty one, so
// callers test for an absent key or a null reference themselves.
std::optional<QStringList> stringListFromArray(const BriskenArchiveValue::Array& values)
{
    QStringList list;
    for (const BriskenArchiveValue& value : values) {
        if (value.kind() == BriskenArchiveValue::Kind::String)
            list.append(value.toString());
    }
    return list;
}

// Gives null for a null value as well as for a value of another kind, so callers need only one
// check.
std::shared_ptr<WSWlanScanResult> scanResultOf(const WSMathValue& value)
{
    return std::dynamic_pointer_cast<WSWlanScanResult>(value);
}

std::shared_ptr<WSNetwork> networkCopy(const std::shared_ptr<WSNetwork>& network)
{
    return std::dynamic_pointer_cast<WSNetwork>(network->copyValue());
}

bool lessThan(const std::optional<double>& a, const std::optional<double>& b)
{
    return a && b && *a < *b;
}

// Unlike lessThan, this is also true when nothing has been kept yet, so a speed measured at only
// some of the points still reaches the merged record.
bool missingOrLess(const std::optional<double>& kept, const std::optional<double>& seen)
{
    return seen && (!kept || *kept < *seen);
}
}

WSPlanData::WSPlanData() = default;
WSPlanData::~WSPlanData() = default;

// The returned object is not null even when decoding failed. Failure is recorded in the coder, so
// the caller has to ask the coder before using the plan.
std::shared_ptr<WSPlanData> WSPlanData::initWithCoder(BriskenKeyedUnarchiver& coder)
{
    auto self = std::make_shared<WSPlanData>();
    self->decodeFromCoder(coder);
    return self;
}

void WSPlanData::decodeFromCoder(BriskenKeyedUnarchiver& coder)
{
    // Only the first of the three image forms present is read.
    if (coder.containsKey(QStringLiteral("compressedImage"))) {
        const QByteArray data = coder.decodeData(QStringLiteral("compressedImage"));
        planImage_ = BriskenMapImage::imageWithData(data);
    } else if (coder.containsKey(QStringLiteral("pdfImageData"))) {
        const QByteArray data = coder.decodeData(QStringLiteral("pdfImageData"));
        planImage_ = BriskenMapImage::imageWithPdfData(data);
    } else if (coder.containsKey(QStringLiteral("planImage"))) {
        coder.decodeObjectOfClass<BriskenArchivedImage>(QStringLiteral("planImage"));
        std::fprintf(stderr, "WSPlanData::initWithCoder: a plan image kept as an image object cannot be read\n");
    }
    // An invalid image has to be dropped, because planImage prefers planImage_ and would otherwise
    // not fall back to the drawing.
    if (planImage_ && !planImage_->isValid()) {
        std::fprintf(stderr, "WSPlanData::initWithCoder: the plan image data cannot be read\n");
        planImage_.reset();
    }

    planMakerData_ = coder.decodeObjectOfClass<ORPlanMakerData>(QStringLiteral("planMakerData"));
    scale_ = coder.decodeDouble(QStringLiteral("scale"));
    if (coder.containsKey(QStringLiteral("points")))
        pointsArray_ = coder.decodeArrayOfObjectsOfClass<WSPointWithValue>(QStringLiteral("points"));
    if (coder.containsKey(QStringLiteral("bound")))
        boundPointsArray_ = coder.decodeArrayOfObjectsOfClass<WSPointWithValue>(QStringLiteral("bound"));
    // The name is read before the scale is checked because the failure message quotes it.
    name_ = coder.decodeString(QStringLiteral("name"), kMaxStoredNameLength);
    description_ = coder.decodeString(QStringLiteral("description"), kMaxStoredDescriptionLength);

    // Every plan coordinate divides by the scale: a plan without a usable one cannot be placed.
    if (!std::isfinite(scale_) || scale_ <= 0) {
        coder.failWithError(localized("OLD_DOCUMENT_NO_SCALE_TEMPLATE", "The survey \"%1\" of the old document has no usable map scale.").arg(name_));
        return;
    }

    minDistanseBetweenPoints_ = coder.decodeDouble(QStringLiteral("minDistanseBetweenPoints"));
    // cornerPoints pads the measured points by half this distance. With zero, a plan with a single
    // point would get all four corners on that point, and no triangle could be formed.
    if (minDistanseBetweenPoints_ == 0.0 || !std::isfinite(minDistanseBetweenPoints_))
        minDistanseBetweenPoints_ = 3.0;

    std::optional<QStringList> selection;
    if (coder.containsKey(QStringLiteral("activeNetworksBSSIDs"))
        && !coder.isNullReferenceForKey(QStringLiteral("activeNetworksBSSIDs")))
        selection = stringListFromArray(coder.decodeArray(QStringLiteral("activeNetworksBSSIDs")));
    setSelectedNetworksBSSIDs(selection);
    if (!selectedNetworksBSSIDs_) {
        QStringList bssids;
        // Without a stored selection, the networks seen at the points are selected, which is why
        // the points are decoded earlier. If there are none, the selection becomes an empty list
        // instead of staying unset.
        if (const auto networks = allNetsList()) {
            for (const auto& network : *networks)
                bssids.append(network->bssid());
        }
        selectedNetworksBSSIDs_ = bssids;
    }

    coder.decodeArray(QStringLiteral("hiddenNetworksToScan")); // read for its checks only
    if (coder.containsKey(QStringLiteral("activeScanningNetworks"))
        && !coder.isNullReferenceForKey(QStringLiteral("activeScanningNetworks")))
        activeScanningNetworksSSIDs_ = stringListFromArray(coder.decodeArray(QStringLiteral("activeScanningNetworks")));
    if (coder.containsKey(QStringLiteral("customGroupDictionary"))
        && !coder.isNullReferenceForKey(QStringLiteral("customGroupDictionary"))) {
        GroupDictionary groups;
        for (const auto& [key, value] : coder.decodeDictionary(QStringLiteral("customGroupDictionary"))) {
            NetworkList networks;
            for (const BriskenArchiveValue& entry : value.toArray()) {
                if (auto network = entry.toObjectOfClass<WSNetwork>())
                    networks.push_back(std::move(network));
            }
            // A group whose entries are all unreadable is kept as an empty group. In the position
            // dictionary below, an unreadable point drops its key altogether.
            groups.insert(key.toString(), std::move(networks));
        }
        customGroupDictionary_ = std::move(groups);
    }
    if (coder.containsKey(QStringLiteral("apManualPositionDictionary"))
        && !coder.isNullReferenceForKey(QStringLiteral("apManualPositionDictionary"))) {
        PositionDictionary positions;
        for (const auto& [key, value] : coder.decodeDictionary(QStringLiteral("apManualPositionDictionary"))) {
            if (auto point = value.toObjectOfClass<WSPointWithValue>())
                positions.insert(key.toString(), std::move(point));
        }
        apManualPositionDictionary_ = std::move(positions);
    }
    isActiveScanOnlyConnected_ = coder.decodeBool(QStringLiteral("isActiveScanOnlyConnected"));
    if (coder.hasFailed())
        return;

    rescale();
    canCalculate(); // leaves the triangulation built
}

std::shared_ptr<BriskenMapImage> WSPlanData::planImage()
{
    if (planImage_)
        return planImage_;
    if (!planMakerData_)
        return nullptr;
    if (planMakerImageCache_)
        return planMakerImageCache_;
    // Drawn at the drawing's own size, or smaller when that exceeds the pixel budget; the
    // image keeps the drawing's size in points so that the plan's scale still applies.
    const QSizeF drawingSize = planMakerData_->size();
    const QSizeF renderSize = planMakerData_->renderSize();
    // Neither this failure nor the one below is cached, so the next call tries to draw again.
    if (renderSize.isEmpty())
        return nullptr;
    const QImage drawing = planMakerData_->drawElementsWithSize(renderSize, nullptr, nullptr);
    if (drawing.isNull())
        return nullptr;
    QImage image(drawing.size(), QImage::Format_ARGB32_Premultiplied);
    // The drawing has a transparent ground, so it is laid over opaque white to look like a sheet
    // of paper.
    image.fill(Qt::white);
    QPainter painter(&image);
    painter.drawImage(QPoint(0, 0), drawing);
    painter.end();
    planMakerImageCache_ = BriskenMapImage::imageWithBitmap(image, drawingSize);
    return planMakerImageCache_;
}

qint64 WSPlanData::pointsCount() const
{
    std::lock_guard<std::recursive_mutex> lock(pointsLock_);
    return pointsArray_ ? qint64(pointsArray_->size()) : 0;
}

WSPointWithValuePtr WSPlanData::dataPointAtIndex(qint64 index) const
{
    std::lock_guard<std::recursive_mutex> lock(pointsLock_);
    // Test and read share one lock, so code that holds the same lock cannot shrink the list
    // between them.
    if (!pointsArray_ || index < 0 || index >= qint64(pointsArray_->size()))
        return nullptr;
    return (*pointsArray_)[size_t(index)];
}

WSMathValue WSPlanData::valueForPointAtIndex(qint64 index)
{
    const auto point = dataPointAtIndex(index);
    return point ? point->value() : nullptr;
}

QPointF WSPlanData::pointAtIndex(qint64 index) const
{
    const auto point = dataPointAtIndex(index);
    // An index out of range gives (0, 0), just like a point at the origin. dataPointAtIndex tells
    // the two apart by returning null.
    return point ? viewPointFromDataPoint(point.get()) : QPointF();
}

// Returns a copy of the list, so callers can walk through it without the lock, but the points
// themselves are shared with the plan. A missing list and an empty one both give nullopt, so a
// returned list has at least one point.
std::optional<std::vector<WSPointWithValuePtr>> WSPlanData::dataPoints() const
{
    std::lock_guard<std::recursive_mutex> lock(pointsLock_);
    if (!pointsArray_ || pointsArray_->empty())
        return std::nullopt;
    return *pointsArray_;
}

// The extent in data units: an image 4000 x 3000 at scale 40 gives 100 x 75. Without an image or a
// positive scale it is 0 x 0.
QSizeF WSPlanData::size()
{
    const auto image = planImage();
    if (!image || !(scale_ > 0))
        return QSizeF(0, 0);
    return QSizeF(image->size().width() / scale_, image->size().height() / scale_);
}

qint64 WSPlanData::indexOfArrayWithBSSID(const NetworkList& networks, const QString& bssid)
{
    for (size_t i = 0; i < networks.size(); ++i) {
        if (networks[i] && networks[i]->bssid() == bssid)
            return qint64(i);
    }
    return kNotFound;
}

// Merges the scans of all points into one record per BSSID. The first point decides whether the
// plan holds scans at all: if its value is of another kind the result is nullopt, whatever
// follows. Later points without a scan are skipped.
std::optional<WSPlanData::NetworkList> WSPlanData::allNetsList() const
{
    std::lock_guard<std::recursive_mutex> lock(pointsLock_);
    if (!pointsArray_ || pointsArray_->empty() || !pointsArray_->front()
        || !scanResultOf(pointsArray_->front()->value()))
        return std::nullopt;
    // Counts all points, including those skipped below for lack of a scan, so a network heard in
    // each scan can still have fewer successes than this total.
    const quint64 total = pointsArray_->size();
    NetworkList list;
    for (const auto& point : *pointsArray_) {
        const auto result = point ? scanResultOf(point->value()) : nullptr;
        if (!result)
            continue;
        for (const auto& seen : result->scanResultArray()) {
            if (!seen)
                continue;
            const qint64 index = indexOfArrayWithBSSID(list, seen->bssid());
            if (index == kNotFound) {
                // The merge writes maxima and counts into this record, so it has to be a copy;
                // otherwise the measurements of the stored point would change.
                auto copy = networkCopy(seen);
                copy->setSuccessCount(1);
                copy->setTotalCount(total);
                list.push_back(std::move(copy));
                continue;
            }
            WSNetwork& kept = *list[size_t(index)];
            // Each field keeps its own maximum, so the values of one record can come from
            // different points. Signals of -70, -55 and -60 leave -55. A reading missing on either
            // side changes nothing here.
            if (lessThan(kept.rssi(), seen->rssi()))
                kept.setRssi(seen->rssi());
            if (lessThan(kept.noise(), seen->noise()))
                kept.setNoise(seen->noise());
            if (lessThan(kept.maxSNR(), seen->maxSNR()))
                kept.setMaxSNR(seen->maxSNR());
            if (lessThan(kept.maxSIR(), seen->maxSIR()))
                kept.setMaxSIR(seen->maxSIR());
            if (missingOrLess(kept.downloadSpeed(), seen->downloadSpeed()))
                kept.setDownloadSpeed(seen->downloadSpeed());
            if (missingOrLess(kept.uploadSpeed(), seen->uploadSpeed()))
                kept.setUploadSpeed(seen->uploadSpeed());
            if (missingOrLess(kept.iperfTCPDownloadSpeed(), seen->iperfTCPDownloadSpeed()))
                kept.setIperfTCPDownloadSpeed(seen->iperfTCPDownloadSpeed());
            if (missingOrLess(kept.iperfTCPUploadSpeed(), seen->iperfTCPUploadSpeed()))
                kept.setIperfTCPUploadSpeed(seen->iperfTCPUploadSpeed());
            if (missingOrLess(kept.iperfUDPDownloadSpeed(), seen->iperfUDPDownloadSpeed()))
                kept.setIperfUDPDownloadSpeed(seen->iperfUDPDownloadSpeed());
            if (missingOrLess(kept.iperfUDPUploadSpeed(), seen->iperfUDPUploadSpeed()))
                kept.setIperfUDPUploadSpeed(seen->iperfUDPUploadSpeed());
            if (missingOrLess(kept.iperfUDPJitter(), seen->iperfUDPJitter()))
                kept.setIperfUDPJitter(seen->iperfUDPJitter());
            kept.setSuccessCount(kept.successCount() + 1);
        }
    }
    // The stable sort keeps networks whose names differ only in case, or not at all, in the order
    // in which they were first seen.
    std::stable_sort(list.begin(), list.end(), [](const auto& a, const auto& b) {
        return a->ssid().compare(b->ssid(), Qt::CaseInsensitive) < 0;
    });
    return list;
}

void WSPlanData::rescale()
{
    if (!planImage_)
        return; // a drawn plan is rendered within the budget instead
    const QSizeF points = planImage_->size();
    const double area = points.width() * points.height();
    if (!(area > kMaxImageArea))
        return;
    const double c = std::sqrt(area / kMaxImageArea);
    // c is a ratio of sides, so images up to about 1.44 times the allowed area are left as they
    // are: 1.3 times gives c of about 1.14 and no resampling, while 4 times gives c = 2 and halves
    // both sides.
    if (std::abs(c - 1.0) < 0.2)
        return;
    const QSizeF reduced(points.width() / c, points.height() / c);
    auto resized = BriskenSurveyZone::resizedImage(planImage_, reduced);
    if (!resized) {
        std::fprintf(stderr, "WSPlanData::rescale: the plan image could not be reduced\n");
        return;
    }
    resized->setSize(reduced);
    planImage_ = std::move(resized);
    // Dividing the scale by the same factor keeps size() and the stored points valid: a side of
    // 4000 at scale 40 is 100 units, and with c = 2 it becomes 2000 at scale 20, still 100. If the
    // resize fails, the return above leaves both untouched.
    scale_ /= c;
}

std::optional<std::vector<WSPointWithValuePtr>> WSPlanData::cornerPoints()
{
    // The same four objects have to be returned each time: updateDelauney puts them into the
    // triangulation, and canCalculate looks for values on them afterwards. Newly made corners
    // would have neither.
    if (cornerPoints_)
        return cornerPoints_;
    if (!planImage())
        return std::nullopt;
    const QSizeF extent = size();
    // The bounds start inside out, low at the far edge and high at 0, so that points pull them
    // into place. With d = 1.5, points at (5, 4) and (12, 6) on a 20 x 10 plan give x from 3.5 to
    // 13.5 and y from 2.5 to 7.5. A point near an edge can push a corner outside the image.
    double lowX = extent.width(), lowY = extent.height(), highX = 0, highY = 0;
    if (const auto points = dataPoints()) {
        const double d = minDistanseBetweenPoints_ / 2;
        for (const auto& point : *points) {
            lowX = std::min(lowX, point->x() - d);
            lowY = std::min(lowY, point->y() - d);
            highX = std::max(highX, point->x() + d);
            highY = std::max(highY, point->y() + d);
        }
    } else {
        lowX = lowY = 0;
    }
    cornerPoints_ = std::vector<WSPointWithValuePtr>{
        WSPointWithValue::pointWithXY(lowX, lowY), WSPointWithValue::pointWithXY(lowX, highY),
        WSPointWithValue::pointWithXY(highX, highY), WSPointWithValue::pointWithXY(highX, lowY)};
    return cornerPoints_;
}

// Replaces the points of the triangulation and triangulates again. canCalculate and valueForPoint
// call this while holding planLock_, so the mutex must be recursive.
void WSPlanData::updateDelauney()
{
    std::lock_guard<std::recursive_mutex> lock(planLock_);
    if (!delauney_)
        delauney_ = std::make_unique<WSDelauney>();
    std::vector<WSPointPtr> points;
    if (const auto measured = dataPoints())
        points.assign(measured->begin(), measured->end());
    delauney_->setPointsFromArray(points);
    if (!points.empty()) {
        // The corners extend the triangles past the outermost measured points; without them,
        // positions there would lie in no triangle and valueForPoint would return null.
        if (const auto corners = cornerPoints())
            delauney_->addPointsFromAray(std::vector<WSPointPtr>(corners->begin(), corners->end()));
        delauney_->triangulate();
    }
}

// The corners have no measurement of their own, so values for them are sought from the existing
// triangles. Without a triangulation or corners it does nothing, and canCalculate builds the
// triangulation before calling it.
void WSPlanData::calculateDummyCornerValue()
{
    std::lock_guard<std::recursive_mutex> lock(planLock_);
    if (!delauney_)
        return;
    const auto corners = cornerPoints();
    if (!corners)
        return;
    const WSTriangleArray triangles = delauney_->triangleArray();
    const std::vector<WSPointPtr> notUse(corners->begin(), corners->end());
    for (const auto& corner : *corners)
        WSTriangle::dummyValueForPoint(*corner, triangles, notUse, true);
}

// More than a query: it builds a missing triangulation and fills in missing corner values, then
// checks the corners again because that can fail. When there are no corners, having triangles is
// enough for true.
bool WSPlanData::canCalculate()
{
    std::lock_guard<std::recursive_mutex> lock(planLock_);
    if (!delauney_)
        updateDelauney();
    if (delauney_->triangleArray().empty())
        return false;
    const auto corners = cornerPoints();
    if (!corners)
        return true;
    auto missing = [&] {
        return std::any_of(corners->begin(), corners->end(), [](const auto& p) { return !p->value(); });
    };
    if (missing()) {
        calculateDummyCornerValue();
        if (missing())
            return false;
    }
    return true;
}

WSMathValue WSPlanData::valueForPoint(const QPointF& viewPoint)
{
    WSTriangleArray triangles;
    {
        // The triangles are copied out under the lock so that the search runs without it. A
        // triangulation built here gets no corner values, as canCalculate is what supplies them.
        std::lock_guard<std::recursive_mutex> lock(planLock_);
        if (!delauney_)
            updateDelauney();
        triangles = delauney_->triangleArray();
    }
    const auto point = dataPointFromViewPoint(viewPoint);
    if (!point)
        return nullptr;
    for (const auto& triangle : triangles) {
        if (!triangle->containsPoint(*point))
            continue;
        // All three vertices need a real value. If one is absent or holds the null marker, the
        // answer is null and the search ends, even when the position lies on an edge shared with
        // another triangle.
        for (const auto& vertex : {triangle->valuedVertex1(), triangle->valuedVertex2(), triangle->valuedVertex3()}) {
            if (!vertex || WSTriangle::isNullMarker(vertex->value()))
                return nullptr;
        }
        return triangle->valueInPoint(*point);
    }
    return nullptr;
}

QPointF WSPlanData::viewPointFromDataPoint(const WSPoint* point) const
{
    // The scale is view points per data unit: at scale 20 the data point (3, 4) lies at (60, 80),
    // and dataPointFromViewPoint divides back.
    return point ? QPointF(point->x() * scale_, point->y() * scale_) : QPointF();
}

WSPointWithValuePtr WSPlanData::dataPointFromViewPoint(const QPointF& viewPoint) const
{
    if (!(scale_ > 0))
        return nullptr;
    return WSPointWithValue::pointWithXY(viewPoint.x() / scale_, viewPoint.y() / scale_);
}

// Combines several scans into one result that carries the scan date of the first. The first value
// must be a scan, or the result is null, while values of another kind among the rest are skipped.
WSMathValue WSPlanData::reducedScanResult(const WSMathValue& start, const std::vector<WSMathValue>& more)
{
    const auto first = scanResultOf(start);
    if (!first)
        return nullptr;
    // Copies, so that taking the maxima never changes a stored point's records.
    std::vector<std::shared_ptr<WSNetwork>> networks;
    auto append = [&](const std::shared_ptr<WSWlanScanResult>& result) {
        if (!result)
            return;
        for (const auto& network : result->scanResultArray()) {
            if (network)
                networks.push_back(networkCopy(network));
        }
    };
    append(first);
    for (const WSMathValue& value : more)
        append(scanResultOf(value));
    auto combined = WSWlanScanResult::wlanScanResultWithWSNetworkArray(std::move(networks));
    combined->setScanDate(first->scanDate());
    // Until this call the list can hold the same network once per scan, so the merge has to come
    // after all scans have been appended.
    combined->removeDublicateNetworksWithCalculatingMaxValue();
    return combined;
}
