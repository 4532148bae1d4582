/*
 * Passes one heat-map build's reports from the maker to the canvas, and starts and stops those
 * builds. Each start gives the maker a new relay, which checks its receiver under a mutex before
 * telling it something, so that detach() can silence it from another thread. Progress runs
 * straight on the reporting thread, while the end is posted to the receiver's event loop.
 * ensureMaker has to run before start, which dereferences the maker.
 */
#include "ORBriskenVisualizationBuildRelay.h"

#include "platform/BriskenWorkQueue.h"
#include "heatmap/ORAdvancedExportDataScale.h"
#include "heatmap/ORAdvancedExportMapSettings.h"

#include <QMetaObject>
#include <QObject>

ORBriskenVisualizationBuildRelay::ORBriskenVisualizationBuildRelay(QObject* receiver, quint64 kind,
                                                                   std::function<void(double)> progress,
                                                                   std::function<void(bool cancelled)> ended)
    : receiver_(receiver)
    , kind_(kind)
    , progress_(std::move(progress))
    , ended_(std::move(ended))
{
}

void ORBriskenVisualizationBuildRelay::detach()
{
    // Progress is delivered with this lock held, so detaching waits for a call under way. For the
    // same reason the progress callback must not detach its own relay: the mutex is not recursive.
    std::lock_guard lock(mutex_);
    receiver_ = nullptr;
}

void ORBriskenVisualizationBuildRelay::progressChangedToValue(double value)
{
    std::lock_guard lock(mutex_);
    if (receiver_)
        progress_(BriskenHeatmapBuildTable::progressForKind(kind_, value));
}

void ORBriskenVisualizationBuildRelay::heatMapDone()
{
    // Read on the reporting thread, because the queued call runs later on another one.
    const bool cancelled = briskenCurrentWorkIsCancelled();
    std::lock_guard lock(mutex_);
    if (!receiver_)
        return;
    // The callback is copied into the call, which therefore does not need the relay to live until
    // it runs.
    QMetaObject::invokeMethod(receiver_, [ended = ended_, cancelled] { ended(cancelled); }, Qt::QueuedConnection);
}

ORBriskenVisualizationBuildDriver::ORBriskenVisualizationBuildDriver(QObject* receiver,
                                                                     std::function<void(double)> progress,
                                                                     std::function<void(bool cancelled)> ended)
    : receiver_(receiver)
    , progress_(std::move(progress))
    , ended_(std::move(ended))
{
}

void ORBriskenVisualizationBuildDriver::ensureMaker(const std::function<ORBriskenHeatMapMakerPtr()>& factory)
{
    if (!maker_)
        maker_ = factory ? factory() : ORBriskenHeatMapMaker::create();
}

void ORBriskenVisualizationBuildDriver::start(const BriskenHeatmapBuildTable::Inputs& inputs,
                                              const ORAdvancedExportDataScale& dataScale)
{
    // The old build is told to stop before the maker's settings are changed.
    maker_->cancelBuildingHeatmap();
    ORAdvancedExportApplyConfigurationToMaker(*maker_, BriskenHeatmapBuildTable::configurationForKind(inputs, dataScale));
    // The replaced build's end goes to whichever relay the maker holds when it comes: the old
    // one is let go only after the maker took the new one, so that end is never lost.
    const std::shared_ptr<ORBriskenVisualizationBuildRelay> previous = relay_;
    relay_ = std::make_shared<ORBriskenVisualizationBuildRelay>(receiver_, inputs.kind, progress_, ended_);
    maker_->setDelagate(relay_);
    if (previous)
        previous->detach();
    maker_->startBuildingHeatmap();
}

void ORBriskenVisualizationBuildDriver::shutDown()
{
    if (relay_)
        relay_->detach();
    if (maker_)
        maker_->cancelBuildingHeatmap();
}
