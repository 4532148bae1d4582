#pragma once

#include "BriskenError.h"
#include "ORAdvancedExportDataScale.h"
#include "ORAdvancedExportDocumentPage.h"
#include "ORAdvancedExportDocumentSettings.h"
#include "ORAdvancedExportMapMaker.h"
#include "ORAdvancedExportReportInfo.h"
#include "ORAdvancedExportTextMeasurer.h"
#include "ORAdvancedExportTroubleSettings.h"
#include "ORAdvancedExportVisualizationSettings.h"

#include <QImage>
#include <QList>
#include <QString>
#include <QStringList>
#include <QVariantMap>

#include <atomic>
#include <condition_variable>
#include <memory>
#include <mutex>
#include <optional>
#include <thread>

class BriskenSurveyProjectData;
class BriskenSurveyZoneSnapshot;
class DeviceMacToVendorsTranslator;
class ORAdvancedExportPageFactory;

// How an export ended. pdfPath is set when the PDF was written; pdfPathToOpen when the user asked
// for the report to be opened and it was written (the receiver opens it on its main thread).
struct ORAdvancedExportResult {
    bool succeeded = false;
    bool cancelled = false;
    QString pdfPath;
    QString pdfPathToOpen;
    QString errorMessage;
    // Problems that did not stop the report (maps whose PNG could not be written, ...).
    QStringList warnings;
    // Where the time went, in seconds: waiting for and drawing maps, encoding PNG files, writing
    // the PDF, and the whole run (the rest is the report's own layout).
    struct Timings {
        double maps = 0;
        double png = 0;
        double pdf = 0;
        double total = 0;
    } timings;
    // The pages of the written document in order. A map page and its access-point tables are made
    // while they are drawn and let go, so they come by their kind alone; every other page comes
    // with the page itself, numbered.
    struct Page {
        ORAdvancedExportPageKind kind;
        std::shared_ptr<ORAdvancedExportDocumentPage> page;
    };
    QList<Page> pages;
};

// Hears an export. progressTotal arrives mostly on the heat-map maker's thread, its last call
// and exportFinished on the export thread; the receiver moves user-interface work to its main
// thread. exportFinished comes exactly once per started export.
class ORAdvancedExportBuilderDelegate {
public:
    virtual ~ORAdvancedExportBuilderDelegate() = default;
    // Overall percent, percent of the map under way (-1: not measurable) and the step text.
    virtual void progressTotal(double total, double currentStep, const QString& stepDescription) = 0;
    virtual void exportFinished(const ORAdvancedExportResult& result) { }
};

// The rendered map of one kind and the values its page prints (display units).
struct ORAdvancedExportVisualizationRenderResult {
    QImage image;
    double minValue = 0;
    double maxValue = 0;
    double minLimitValue = 0;
    double maxLimitValue = 0;
};

// Turns a project and its chosen snapshots into one PDF report and a folder tree of PNG heat maps.
// Everything runs on one export thread of the builder; maps are drawn one at a time by one
// heat-map maker on its own thread while the export thread waits (polling every 10 ms, so that a
// cancel always ends the wait).
//
// The report is written into a hidden sibling of the chosen folder and moved into place only when
// its PDF has been written; a folder that holds anything but an earlier report is never replaced.
// One export runs at a time: startExport refuses while one is under way.
class ORAdvancedExportBuilder : public ORAdvancedExportMapMakerDelegate {
public:
    using SnapshotPtr = std::shared_ptr<BriskenSurveyZoneSnapshot>;

    ORAdvancedExportBuilder(const ORAdvancedExportDocumentSettings& documentSettings,
                            const ORAdvancedExportReportInfo& reportInfo);
    ~ORAdvancedExportBuilder() override;

    ORAdvancedExportBuilder(const ORAdvancedExportBuilder&) = delete;
    ORAdvancedExportBuilder& operator=(const ORAdvancedExportBuilder&) = delete;

    // ---- configuration, set before startExport
    void setExportProject(std::shared_ptr<BriskenSurveyProjectData> project);
    void setExportedSnapshots(const QList<SnapshotPtr>& snapshots);
    // Entry k belongs to kind k: "export", "perAPs" and "perFreqBand" booleans.
    void setExportedVisualizations(const QList<QVariantMap>& visualizations);
    void setExportFolderPath(const QString& path);
    void setProgressDelegate(std::shared_ptr<ORAdvancedExportBuilderDelegate> delegate);
    void setFrequencyBandColors(quint64 scheme);
    void setVendorTanslator(std::shared_ptr<const DeviceMacToVendorsTranslator> translator);
    // The maker that draws the maps; without one the builder makes an adapter over a new
    // heat-map maker at the first map.
    void setMapMaker(ORAdvancedExportMapMakerPtr maker);
    void setDataScale(ORAdvancedExportDataScalePtr dataScale);
    void setPageFactory(std::shared_ptr<ORAdvancedExportPageFactory> factory);
    void setTextMeasurer(ORAdvancedExportTextMeasurerPtr measurer);

    quint64 legendGradientType() const;
    void setLegendGradientType(quint64 type);
    quint64 reportStyle() const { return reportStyle_.load(); }

    // ---- running
    // Checks the destination and starts the export thread; false (with the reason) when an export
    // is already under way, nothing is configured or the destination may not be replaced.
    bool startExport(BriskenError* error = nullptr);
    void cancelExport();
    bool isExporting() const;
    // Blocks until the export thread has ended (teardown, tests).
    void waitUntilFinished();

    // ---- maker delegate (maker's thread)
    void progressChangedToValue(double percent) override;
    void heatMapDone() override;

    // ---- pure helpers
    // Maps planned for the snapshots and kinds, data availability aside.
    static quint64 totalStepsCount(const QList<SnapshotPtr>& snapshots, const QList<QVariantMap>& visualizations);
    static void colorsForFrequencyBandScheme(quint64 scheme, QColor* color24, QColor* color5, QColor* color6);

private:
    struct Run;

    void threadBody();
    void runExport(Run& run);
    bool isCancelled() const { return cancelled_.load(); }
    // Starts one build and waits until it answers or the export is cancelled; false when
    // cancelled.
    bool buildAndWait();
    std::optional<ORAdvancedExportVisualizationRenderResult> render(Run& run, int kind, const SnapshotPtr& snapshot,
                                                                    const std::optional<QStringList>& bssids);
    std::optional<ORAdvancedExportVisualizationRenderResult> renderMap(Run& run, int kind, const SnapshotPtr& snapshot,
                                                                       const std::optional<QStringList>& bssids);
    void finishStep();
    void reportProgress(double total, double current, const QString& description);

    // Configuration (set before start, read by the export thread).
    mutable std::mutex configMutex_;
    ORAdvancedExportDocumentSettings documentSettings_;
    ORAdvancedExportReportInfo reportInfo_;
    ORAdvancedExportVisualizationSettings visualizationSettings_;
    ORAdvancedExportTroubleSettings troubleSettings_;
    std::shared_ptr<BriskenSurveyProjectData> exportProject_;
    QList<SnapshotPtr> exportedSnapshots_;
    QList<QVariantMap> exportedVisualizations_;
    QString exportFolderPath_;
    quint64 frequencyBandColors_ = 0;
    std::shared_ptr<const DeviceMacToVendorsTranslator> vendorTanslator_;
    ORAdvancedExportMapMakerPtr maker_;
    ORAdvancedExportDataScalePtr dataScale_;
    std::shared_ptr<ORAdvancedExportPageFactory> pageFactory_;
    ORAdvancedExportTextMeasurerPtr measurer_;
    std::atomic<quint64> reportStyle_{0};

    // The delegate has a lock of its own: progress comes from the maker's thread while it holds
    // its own locks, so it must not wait for the configuration lock.
    mutable std::mutex delegateMutex_;
    std::shared_ptr<ORAdvancedExportBuilderDelegate> delegate_;

    // The export thread and its state.
    mutable std::mutex threadMutex_;
    std::thread exportThread_;
    std::atomic<bool> running_{false};
    std::atomic<bool> cancelled_{false};
    std::unique_ptr<class ORAdvancedExportReportFolder> folder_;

    // The wait for one map.
    std::mutex buildMutex_;
    std::condition_variable buildCondition_;
    bool heatmapBuildCompleted_ = false;

    // Progress, written by the export thread and read by the maker's thread.
    std::mutex progressMutex_;
    quint64 totalStepsCount_ = 0;
    quint64 currentStep_ = 0;
    double stepAverageTime_ = 0;
    qint64 lastStepTimeMs_ = 0;
    QString currentProgressDescription_;
};
