/*
 * Passes the report's settings and build requests to a shared heat-map maker and brings the
 * maker's progress and completion calls back to the report's delegate. The maker is given a relay
 * rather than the adapter, so the relay can outlive the adapter with its target cleared. A mutex
 * in the relay covers both changing the target and calling it, so a target being replaced is no
 * longer in use once setTarget returns.
 */
#include "ORAdvancedExportHeatMapMakerAdapter.h"
#include "ORAdvancedExportMapSettings.h"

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
        // The lock is held during the call and is not recursive, so a delegate must not set or
        // clear the delegate from inside its own callback.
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
    // The relay has no target yet; calls from the maker are dropped until setDelegate provides
    // one.
    if (maker_)
        maker_->setDelagate(relay_);
}

ORAdvancedExportHeatMapMakerAdapter::~ORAdvancedExportHeatMapMakerAdapter()
{
    // The target goes first, so that calls caused by the cancellation reach nobody. This also
    // waits for a delegate call in progress on another thread.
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
    ORAdvancedExportApplyConfigurationToMaker(*maker_, c);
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
