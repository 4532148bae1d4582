#pragma once

#include <QObject>
#include <QPointF>
#include <QStringList>
#include <QVariantMap>

#include <atomic>
#include <memory>
#include <optional>

class BriskenPredictiveSnapshot;
class BriskenSurveyZone;
class BriskenWorkQueue;
class ORBriskenVisualizationView;
class WSWlanScanResult;

// The values of the selected networks under the pointer: what the networks list shows in its
// value column and what the legend marks.
namespace BriskenCursorValues {

// The coverage thresholds of the access-point count, band and PHY-mode kinds (dBm).
struct Thresholds {
    double apCount = -75;
    double frequencyBand = -75;
    double phyMode = -75;
};

// The value dictionary of one scan result for a kind: one entry per network (a number, or a text
// for the speed kinds), "maxValue" (and "maxValueStr") for the legend, "modesArray",
// "freqBandsArray" and "netCount". No scan result gives the dictionary of a place without data.
QVariantMap valueDictionary(const WSWlanScanResult* scan, quint64 kind, const QStringList& selected,
                            const Thresholds& thresholds);

// The highest preview level (0 weakest to 4 strongest) of each checked planned access point
// whose outlines hold the data point (metres), and "maxLevel" (-1 for none). A hole of a level
// cancels that level there.
QVariantMap previewLevels(const BriskenPredictiveSnapshot& snapshot, const QPointF& dataPoint);

// Whether a map-image point lies outside every crop area of the zone (false without crop areas).
bool isPointOutsideCropPaths(const BriskenSurveyZone& zone, const QPointF& mapPoint);

}

// Follows the pointer over the heat-map canvas and works out the values under it. Look-ups run
// on a worker, one at a time: moves that arrive meanwhile are coalesced to the latest point, and
// a result whose point has been overtaken is never shown, so fast moves neither pile up work nor
// show values out of order.
class BriskenCursorValueTracker : public QObject {
    Q_OBJECT
public:
    explicit BriskenCursorValueTracker(ORBriskenVisualizationView* canvas, QObject* parent = nullptr);
    ~BriskenCursorValueTracker() override;

    BriskenCursorValues::Thresholds thresholds;

    // A pointer move to a map point (the canvas's mouseMovedToPoint).
    void mouseMovedToPoint(const QPointF& mapPoint);
    // The pointer left the canvas.
    void mouseExitedFromView();

    QVariantMap valueDictionary() const { return values_; }
    bool isValueLabelShown() const { return labelShown_; }
    // Look-ups started so far (for tests and the benchmark).
    int lookupsStarted() const { return lookupsStarted_; }
    bool isLookupInFlight() const { return inFlight_; }

Q_SIGNALS:
    // The dictionary changed; `showLabel` says whether the legend shows its value label.
    void valuesChanged(const QVariantMap& values, bool showLabel);

private:
    void startLookup(const QPointF& mapPoint);
    void lookupFinished(quint64 generation, const QVariantMap& values, bool showLabel);
    void apply(const QVariantMap& values, bool showLabel);

    ORBriskenVisualizationView* canvas_;
    std::unique_ptr<BriskenWorkQueue> pool_;
    QVariantMap values_;
    bool labelShown_ = false;
    bool inFlight_ = false;
    std::optional<QPointF> pending_;
    quint64 generation_ = 0;
    int lookupsStarted_ = 0;
};
