#pragma once

#include "BriskenHeatmapBuildTable.h"

#include "heatmap/ORBriskenHeatMapMaker.h"

#include <functional>
#include <memory>
#include <mutex>

class ORAdvancedExportDataScale;
class QObject;

// The maker's delegate for one build of a canvas: the build's progress goes to `progress` as the
// progress line reads it (on whichever thread reports it), and its end reaches `ended` by a
// queued call on the receiver's thread. Once detached it tells nothing.
class ORBriskenVisualizationBuildRelay : public ORBriskenHeatMapMakerDelegate {
public:
    ORBriskenVisualizationBuildRelay(QObject* receiver, quint64 kind, std::function<void(double)> progress,
                                     std::function<void(bool cancelled)> ended);
    void detach();
    void progressChangedToValue(double value) override;
    void heatMapDone() override;

private:
    std::mutex mutex_;
    QObject* receiver_;
    quint64 kind_;
    std::function<void(double)> progress_;
    std::function<void(bool)> ended_;
};

// Drives a canvas's own heat-map builds: keeps the maker (made at the first build), sets it up
// for the kind and starts it, and gives every build a relay of its own, so that the end of a
// replaced build is still heard and a canvas that is gone is told nothing.
class ORBriskenVisualizationBuildDriver {
public:
    // `progress` and `ended` are the canvas's; `receiver` is the canvas itself.
    ORBriskenVisualizationBuildDriver(QObject* receiver, std::function<void(double)> progress,
                                      std::function<void(bool cancelled)> ended);

    ORBriskenHeatMapMakerPtr maker() const { return maker_; }
    // Makes the maker on the first call (by the factory when there is one).
    void ensureMaker(const std::function<ORBriskenHeatMapMakerPtr()>& factory);
    // Stops what the maker still builds, configures it from the inputs and starts the new build.
    void start(const BriskenHeatmapBuildTable::Inputs& inputs, const ORAdvancedExportDataScale& dataScale);
    // A build ended (on the GUI thread).
    void ended(bool cancelled) { lastBuildSucceeded_ = !cancelled; }
    bool lastBuildSucceeded() const { return lastBuildSucceeded_; }
    // The canvas is going: its relay falls silent and the build stops.
    void shutDown();

private:
    QObject* receiver_;
    std::function<void(double)> progress_;
    std::function<void(bool)> ended_;
    ORBriskenHeatMapMakerPtr maker_;
    std::shared_ptr<ORBriskenVisualizationBuildRelay> relay_;
    bool lastBuildSucceeded_ = false;
};
