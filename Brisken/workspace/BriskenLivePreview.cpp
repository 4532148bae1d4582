#include "BriskenLivePreview.h"

#include "catalogues/ORRouterModels.h"
#include "catalogues/ORWallMaterials.h"
#include "model/BriskenPredictiveSnapshot.h"
#include "model/BriskenRouter.h"
#include "model/BriskenSurveyZone.h"
#include "model/BriskenSurveyZoneSnapshot.h"
#include "utilities/BriskenVisualization.h"

#include <QMetaObject>

BriskenLivePreview::BriskenLivePreview(Handlers handlers)
    : handlers_(std::move(handlers))
{
}

BriskenLivePreview::~BriskenLivePreview()
{
    runner_.cancelAll();
}

bool BriskenLivePreview::isIdle() const
{
    return runner_.isIdle() && deliveries_.load() == 0;
}

void BriskenLivePreview::cancel()
{
    runner_.cancelAll();
}

BriskenLivePreview::Outcome BriskenLivePreview::updatePreviewHeatmap(const State& state)
{
    const auto showControls = [this](bool visible) {
        ++deliveries_;
        QMetaObject::invokeMethod(
            &context_,
            [this, visible] {
                --deliveries_;
                if (handlers_.setPreviewControlsVisible)
                    handlers_.setPreviewControlsVisible(visible);
            },
            Qt::QueuedConnection);
    };
    const auto redrawLater = [this] {
        ++deliveries_;
        QMetaObject::invokeMethod(
            &context_,
            [this] {
                --deliveries_;
                if (handlers_.redrawCanvas)
                    handlers_.redrawCanvas();
            },
            Qt::QueuedConnection);
    };

    const auto planning = std::dynamic_pointer_cast<BriskenPredictiveSnapshot>(state.snapshot);
    if (state.canvasMode != BriskenCanvasMode::Editing || !planning || !planning->isPredictive()) {
        runner_.cancelAll();
        showControls(false);
        if (handlers_.redrawCanvas)
            handlers_.redrawCanvas();
        return Outcome::NotPlanningEditing;
    }
    if (!planning->canCalculate()) {
        runner_.cancelAll();
        redrawLater();
        showControls(false);
        return Outcome::CannotCalculate;
    }
    showControls(true);
    if (!state.showPreviewHeatmap || !state.isPlanningProject) {
        runner_.cancelAll();
        return Outcome::PreviewOff;
    }
    const int level = BriskenPreviewPlan::levelOf(planning);
    if (level < 0) {
        runner_.cancelAll();
        return Outcome::CannotCalculate;
    }

    // The copies are made here, on the thread that owns the live plan; the job sees only them.
    auto signature = BriskenPreviewPlan::signatureOf(planning, state.wallMaterials);
    if (!plan_ || !(plan_->signature() == signature)) {
        // The old copy's engine context can be large; it is freed on the worker, not here.
        runner_.retire(std::move(plan_));
        plan_ = BriskenPreviewPlan::copyOf(planning, std::move(signature));
        ++planCopies_;
    }
    if (!plan_) {
        runner_.cancelAll();
        return Outcome::CannotCalculate;
    }
    auto plan = plan_;
    const std::shared_ptr<BriskenSurveyZone> zone = planning->parentZone();
    const auto outlinesLevel = outlinesLevel_.lock();
    auto radios = plan->radiosOf(planning, !outlinesLevel || outlinesLevel != zone);
    const std::weak_ptr<BriskenSurveyZone> looked = zone;
    // The catalogues never change once made: holding them keeps the job's view of them even when
    // the project swaps in another.
    auto materials = state.wallMaterials;
    auto models = state.routerModels;
    const QList<double> weights = previewIsolineValues();

    BriskenPreviewJobRunner::Job job;
    job.run = [this, plan, radios, level, looked, materials, models, weights](quint64 generation,
                                                                              const std::atomic<bool>& cancelled) mutable {
        if (!plan->calculate(radios, level, materials, models, weights, cancelled))
            return;
        ++deliveries_;
        QMetaObject::invokeMethod(
            &context_,
            [this, generation, looked, radios = std::move(radios)]() mutable {
                deliver(generation, looked, std::move(radios));
            },
            Qt::QueuedConnection);
    };
    job.interrupt = [plan] { plan->interrupt(); };
    runner_.submit(std::move(job));
    return Outcome::Started;
}

void BriskenLivePreview::deliver(quint64 generation, const std::weak_ptr<BriskenSurveyZone>& level,
                                 QList<BriskenPreviewPlan::Radio> radios)
{
    --deliveries_;
    // A later request or a cancel came after this one was asked for: its outlines are stale.
    if (!runner_.isCurrent(generation))
        return;
    outlinesLevel_ = level;
    for (const auto& radio : radios) {
        if (!radio.calculated)
            continue;
        const auto live = radio.live.lock();
        // A radio changed without a new request keeps what it had; the next request fixes it.
        if (!live || live->position() != radio.copy->position() || !live->isEqual(radio.copy))
            continue;
        live->setIsolines(radio.copy->isolines());
        // The heat map may have been built since the flag went up (a level aligned or shown, the
        // building reset): its raster is current and stays.
        live->clearNeedRebuildData();
    }
    if (handlers_.previewReady)
        handlers_.previewReady();
}
