#pragma once

#include <QColor>
#include <QGradientStops>
#include <QImage>
#include <QStringList>
#include <QVariantMap>
#include <memory>
#include <optional>

class BriskenSurveyProjectInterface;
class BriskenSurveyZoneSnapshot;

// Hears one heat-map build; called on the maker's build thread.
class ORAdvancedExportMapMakerDelegate {
public:
    virtual ~ORAdvancedExportMapMakerDelegate() = default;
    // Percent of the build under way; every build opens with -1 and then 0.
    virtual void progressChangedToValue(double percent) = 0;
    // The build ended, finished or stopped.
    virtual void heatMapDone() = 0;
};

// Everything the report sets on the heat-map maker for one map.
struct ORAdvancedExportMapConfiguration {
    std::shared_ptr<BriskenSurveyZoneSnapshot> surveySnapshot;
    std::shared_ptr<BriskenSurveyProjectInterface> project; // planning projects: wall materials, router models
    int visualizationType = 0;
    std::optional<QStringList> selectedBSSIDsOverride;
    std::optional<QVariantMap> aliasDictionary;
    double minValue = 0;
    double maxValue = 0;
    double troubleCriticalValue = 0;
    double troubleAcceptableValue = 0;
    int numSteps = 100;
    double minRSSIAPsCountCovarage = 0;
    double minRSSIModePHYCovarage = 0;
    double minRSSIFreqBandCoverage = 0;
    bool showAPmarkersCurrentFloor = false;
    bool showAPmarkersOtherFloors = false;
    quint64 heatmapDetailsLevel = 1;
    QGradientStops legendGradient;
    QColor colorCoverage24GHz;
    QColor colorCoverage5GHz;
    QColor colorCoverage6GHz;
    // Drawing switches of the exported image.
    bool isShowPath = false;
    bool isGrayUnmesured = true;
    bool hideAreasBelowMinimum = false;
    quint64 apMarkerType = 0;
    bool isShowAPTitles = false;
    bool isShowAPName = false;
    bool groupsAPMarkers = false;
    bool isShowDataBeetweenSamples = false;
    double minRSSIShowAP = -50;
    quint64 scanMarkerType = 0;
    bool isShowMap = false;
    bool isShowWalls = false;
};

// What the report builder needs of a heat-map maker: configure it, start a build that answers
// through the delegate, cancel it, read the scale it used and take the export image. The program
// hands the builder an adapter over its heat-map maker; tests hand it fakes.
class ORAdvancedExportMapMaker {
public:
    virtual ~ORAdvancedExportMapMaker() = default;

    virtual void setDelegate(ORAdvancedExportMapMakerDelegate* delegate) = 0;
    virtual void configure(const ORAdvancedExportMapConfiguration& configuration) = 0;
    // Cancels any build under way and starts a new one; returns at once (or after answering).
    virtual void startBuildingHeatmap() = 0;
    virtual void cancelBuildingHeatmap() = 0;
    // The scale of the last build (a maker may widen it to its data).
    virtual double minValue() const = 0;
    virtual double maxValue() const = 0;
    // The current heat map drawn at the scale (image pixels per map pixel), the whole map or only
    // the surveyed area.
    virtual QImage exportImage(double scale, bool clipSurveyed) = 0;
};

using ORAdvancedExportMapMakerPtr = std::shared_ptr<ORAdvancedExportMapMaker>;
