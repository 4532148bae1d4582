#pragma once

#include "BriskenCoding.h"
#include "ORPlanMakerData.h"
#include "WSMathProtocol.h"
#include "WSPointWithValue.h"

#include <QMap>
#include <QPointF>
#include <QSizeF>
#include <QStringList>

#include <limits>
#include <memory>
#include <mutex>
#include <optional>
#include <vector>

class BriskenKeyedArchiver;
class BriskenKeyedUnarchiver;
class BriskenMapImage;
class WSDelauney;
class WSNetwork;

// One survey of a zone in the old single-file survey document: the plan image (or a drawing
// made in the old plan maker), its scale in plan-image points per centimetre, the measured
// points in centimetres from the bottom-left corner (y up) and the survey's settings. Made only
// by decoding an old document, read once by the import that turns it into a zone and a
// snapshot, and never written.
class WSPlanData : public BriskenCoding {
public:
    using NetworkList = std::vector<std::shared_ptr<WSNetwork>>;
    using GroupDictionary = QMap<QString, NetworkList>;
    using PositionDictionary = QMap<QString, WSPointWithValuePtr>;
    // The platform's "not found" index.
    static constexpr qint64 kNotFound = std::numeric_limits<qint64>::max();
    // rescale() brings plan images down to about this many square points.
    static constexpr double kMaxImageArea = 12000000.0;

    WSPlanData();
    ~WSPlanData() override;
    static std::shared_ptr<WSPlanData> initWithCoder(BriskenKeyedUnarchiver& coder);

    QString archiveClassName() const override { return QStringLiteral("WSPlanData"); }
    void encodeWithCoder(BriskenKeyedArchiver&) const override {}

    // The plan image, else the drawing rendered once on white, else none.
    std::shared_ptr<BriskenMapImage> planImage();
    const ORPlanMakerDataPtr& planMakerData() const { return planMakerData_; }
    double scale() const { return scale_; }
    double minDistanseBetweenPoints() const { return minDistanseBetweenPoints_; }
    QString name() const { return name_; }
    void setName(const QString& name) { name_ = name; }
    QString description() const { return description_; }

    qint64 pointsCount() const;
    WSPointWithValuePtr dataPointAtIndex(qint64 index) const;
    virtual WSMathValue valueForPointAtIndex(qint64 index);
    // The plan view point (plan-image points) of the point at the index; (0, 0) when none.
    QPointF pointAtIndex(qint64 index) const;
    // A new list holding the points; none when there are no points.
    std::optional<std::vector<WSPointWithValuePtr>> dataPoints() const;

    const std::optional<QStringList>& selectedNetworksBSSIDs() const { return selectedNetworksBSSIDs_; }
    virtual void setSelectedNetworksBSSIDs(std::optional<QStringList> bssids) { selectedNetworksBSSIDs_ = std::move(bssids); }
    const std::optional<GroupDictionary>& customGroupDictionary() const { return customGroupDictionary_; }
    const std::optional<PositionDictionary>& apManualPositionDictionary() const { return apManualPositionDictionary_; }
    bool isActiveScanOnlyConnected() const { return isActiveScanOnlyConnected_; }
    const std::optional<QStringList>& activeScanningNetworksSSIDs() const { return activeScanningNetworksSSIDs_; }

    // (image width / scale, image height / scale) in centimetres; (0, 0) without an image.
    QSizeF size();
    // One record per BSSID over every point, the strongest values kept, sorted by SSID.
    std::optional<NetworkList> allNetsList() const;
    // Shrinks a plan image above the area budget by one factor and divides the scale by it.
    void rescale();

    std::optional<std::vector<WSPointWithValuePtr>> cornerPoints();
    void updateDelauney();
    void calculateDummyCornerValue();
    bool canCalculate();
    // The scan result interpolated at a plan view point; none outside the measured triangles.
    virtual WSMathValue valueForPoint(const QPointF& viewPoint);

    QPointF viewPointFromDataPoint(const WSPoint* point) const;
    WSPointWithValuePtr dataPointFromViewPoint(const QPointF& viewPoint) const;

    // Index of the first record whose BSSID equals the text exactly; kNotFound otherwise.
    static qint64 indexOfArrayWithBSSID(const NetworkList& networks, const QString& bssid);

    // Test hooks: old documents are the only source in the program.
    void setPlanImageForTesting(std::shared_ptr<BriskenMapImage> image) { planImage_ = std::move(image); }
    void setScaleForTesting(double scale) { scale_ = scale; }
    void setPlanMakerDataForTesting(ORPlanMakerDataPtr data) { planMakerData_ = std::move(data); }
    void setPointsForTesting(std::optional<std::vector<WSPointWithValuePtr>> points) { pointsArray_ = std::move(points); }

protected:
    // Reads every key of a plan into this object, in the order the document was written.
    void decodeFromCoder(BriskenKeyedUnarchiver& coder);
    static WSMathValue reducedScanResult(const WSMathValue& start, const std::vector<WSMathValue>& more);

private:
    std::shared_ptr<BriskenMapImage> planImage_;
    ORPlanMakerDataPtr planMakerData_;
    std::shared_ptr<BriskenMapImage> planMakerImageCache_;
    std::optional<std::vector<WSPointWithValuePtr>> pointsArray_;
    std::optional<std::vector<WSPointWithValuePtr>> boundPointsArray_;
    double scale_ = 0.0;
    double minDistanseBetweenPoints_ = 3.0;
    std::optional<QStringList> selectedNetworksBSSIDs_;
    QString name_;
    QString description_;
    std::optional<QStringList> activeScanningNetworksSSIDs_;
    bool isActiveScanOnlyConnected_ = false;
    std::optional<GroupDictionary> customGroupDictionary_;
    std::optional<PositionDictionary> apManualPositionDictionary_;
    std::unique_ptr<WSDelauney> delauney_;
    std::optional<std::vector<WSPointWithValuePtr>> cornerPoints_;
    mutable std::recursive_mutex pointsLock_;
    std::recursive_mutex planLock_;
};

using WSPlanDataPtr = std::shared_ptr<WSPlanData>;
