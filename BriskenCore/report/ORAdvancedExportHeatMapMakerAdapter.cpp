#include "ORAdvancedExportHeatMapMakerAdapter.h"

#include "BriskenMapImage.h"
#include "BriskenPredictiveProjectData.h"
#include "BriskenSurveyZone.h"
#include "BriskenSurveyZoneSnapshot.h"
#include "ORBriskenHeatMapMaker.h"

#include <QPainter>
#include <cmath>

// Holds the report's delegate for the maker; cleared when the adapter goes, so that a build still
// running then calls nobody.
class ORAdvancedExportHeatMapMakerAdapter::Relay : public ORBriskenHeatMapMakerDelegate {
public:
    void setTarget(ORAdvancedExportMapMakerDelegate* target)
    {
        std::lock_guard lock(mutex_);
        target_ = target;
    }
    void progressChangedToValue(double value) override
    {
        std::lock_guard lock(mutex_);
        if (target_)
            target_->progressChangedToValue(value);
    }
    void heatMapDone() override
    {
        std::lock_guard lock(mutex_);
        if (target_)
            target_->heatMapDone();
    }

private:
    std::mutex mutex_;
    ORAdvancedExportMapMakerDelegate* target_ = nullptr;
};

ORAdvancedExportHeatMapMakerAdapter::ORAdvancedExportHeatMapMakerAdapter(std::shared_ptr<ORBriskenHeatMapMaker> maker)
    : maker_(std::move(maker))
    , relay_(std::make_shared<Relay>())
{
    if (maker_)
        maker_->setDelagate(relay_);
}

ORAdvancedExportHeatMapMakerAdapter::~ORAdvancedExportHeatMapMakerAdapter()
{
    relay_->setTarget(nullptr);
    if (maker_)
        maker_->cancelBuildingHeatmap();
}

void ORAdvancedExportHeatMapMakerAdapter::setDelegate(ORAdvancedExportMapMakerDelegate* delegate)
{
    relay_->setTarget(delegate);
}

void ORAdvancedExportHeatMapMakerAdapter::configure(const ORAdvancedExportMapConfiguration& c)
{
    configuration_ = c;
    ORBriskenHeatMapMaker& m = *maker_;
    m.setMinValue(c.minValue);
    m.setMaxValue(c.maxValue);
    m.setTroubleCriticalValue(c.troubleCriticalValue);
    m.setTroubleAcceptableValue(c.troubleAcceptableValue);
    m.setNumSteps(static_cast<quint64>(std::max(0, c.numSteps)));
    m.setMinRSSIAPsCountCovarage(c.minRSSIAPsCountCovarage);
    m.setMinRSSIModePHYCovarage(c.minRSSIModePHYCovarage);
    m.setMinRSSIFreqBandCoverage(c.minRSSIFreqBandCoverage);
    m.setSelectedBSSIDsOverride(c.selectedBSSIDsOverride);
    m.setSurveySnapshot(c.surveySnapshot);
    m.setVisualizationType(static_cast<quint64>(c.visualizationType));
    QMap<QString, QString> aliases;
    if (c.aliasDictionary) {
        for (auto it = c.aliasDictionary->constBegin(); it != c.aliasDictionary->constEnd(); ++it)
            aliases.insert(it.key(), it.value().toString());
    }
    m.setAliasDictionary(aliases);
    m.setShowAPmarkersCurrentFloor(c.showAPmarkersCurrentFloor);
    m.setShowAPmarkersOtherFloors(c.showAPmarkersOtherFloors);
    m.setHeatmapDetailsLevel(c.heatmapDetailsLevel);
    m.setLegendGradient(c.legendGradient);
    m.setHeatmapImage(QImage());
    m.setColorCoverage24GHz(c.colorCoverage24GHz);
    m.setColorCoverage5GHz(c.colorCoverage5GHz);
    m.setColorCoverage6GHz(c.colorCoverage6GHz);
    m.setIsShowPath(c.isShowPath);
    m.setIsGrayUnmesured(c.isGrayUnmesured);
    m.setHideAreasBelowMinimum(c.hideAreasBelowMinimum);
    m.setApMarkerType(c.apMarkerType);
    m.setIsShowAPTitles(c.isShowAPTitles);
    m.setIsShowAPName(c.isShowAPName);
    m.setGroupsAPMarkers(c.groupsAPMarkers);
    m.setIsShowDataBeetweenSamples(c.isShowDataBeetweenSamples);
    m.setMinRSSIShowAP(c.minRSSIShowAP);
    m.setScanMarkerType(c.scanMarkerType);
    m.setIsShowMap(c.isShowMap);
    m.setIsShowWalls(c.isShowWalls);
    // A planning map predicts through the project's own catalogues: walls that name a catalogue
    // material take its absorption, and access points without a power of their own take their
    // model's. A survey map has neither.
    const auto planning = std::dynamic_pointer_cast<BriskenPredictiveProjectData>(c.project);
    m.setWallMaterials(planning ? planning->wallMaterials() : nullptr);
    m.setRouterModels(planning ? planning->routerModels() : nullptr);
}

void ORAdvancedExportHeatMapMakerAdapter::startBuildingHeatmap()
{
    maker_->startBuildingHeatmap();
}

void ORAdvancedExportHeatMapMakerAdapter::cancelBuildingHeatmap()
{
    maker_->cancelBuildingHeatmap();
}

double ORAdvancedExportHeatMapMakerAdapter::minValue() const
{
    return maker_->minValue();
}

double ORAdvancedExportHeatMapMakerAdapter::maxValue() const
{
    return maker_->maxValue();
}

QImage ORAdvancedExportHeatMapMakerAdapter::exportImage(double scale, bool clipSurveyed)
{
    // The maker holds the page's switches (map, walls, path, markers, titles) from configure().
    return maker_->exportImageWithScale(scale, clipSurveyed);
}
