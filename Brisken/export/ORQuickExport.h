#pragma once

#include "ORAdvancedExportAction.h"
#include "ORAdvancedExportMapMaker.h"
#include "ORAdvancedExportTroubleSettings.h"
#include "ORAdvancedExportVisualizationSettings.h"
#include "ORExportNames.h"

#include "BriskenError.h"

#include <QImage>
#include <QObject>
#include <QStringList>

#include <memory>

class BriskenSurveyProjectData;
class BriskenSurveyZoneSnapshot;
class DeviceMacToVendorsTranslator;

// The quick exports of the map on screen: a one-map PDF with its access-point tables, and the
// heat map as a PNG image. Everything they need is copied into a request on the GUI thread; the
// work runs on a worker thread with a heat-map maker of its own, so the screen's maker and widgets
// are never touched off the GUI thread. Files are written atomically.
class ORQuickExport {
public:
    enum class Kind { QuickReport, HeatmapImage };

    struct Request {
        Kind kind = Kind::HeatmapImage;
        QString path;
        bool clipSurveyed = false;
        bool drawLegend = true;
        QImage legendImage; // drawn on the PNG when drawLegend
        std::shared_ptr<BriskenSurveyProjectData> project;
        std::shared_ptr<BriskenSurveyZoneSnapshot> snapshot;
        QSizeF zoneMapSize; // the plan's pixels
        ORAdvancedExportMapConfiguration map;
        // The quick report's page texts and numbers.
        QStringList headerItems;
        QString reportName;
        ORExportScaleValues scale;
        quint64 reportStyle = 0;
        bool otherLevels = false;
        std::shared_ptr<const DeviceMacToVendorsTranslator> translator;
    };

    // The request for the active snapshot as the map view shows it.
    static Request requestFor(Kind kind, std::shared_ptr<BriskenSurveyProjectData> project,
                              std::shared_ptr<BriskenSurveyZoneSnapshot> snapshot, const ORExportMapViewSettings& view,
                              const ORAdvancedExportVisualizationSettings& vis, const ORAdvancedExportTroubleSettings& trouble);

    // The image scale that draws the map (or its surveyed part) at `width` pixels. A surveyed part
    // without extent (one point, a straight walk) falls back to the whole map.
    static double imageScale(const QSizeF& mapSize, const QRectF& surveyed, bool clip, double width, bool* clipped);

    // Runs on the calling thread (a worker's); false with the reason when nothing was written.
    static bool run(const Request& request, BriskenError* error);
    // How much larger than on screen the PNG draws its legend, markers and titles: the picture is
    // the map (or its surveyed part) at its own resolution, which may be several screens wide.
    static double imageOverlayScale(const Request& request);
    // The heat map with a white band under it that holds the legend, so that the legend covers
    // nothing of the plan: the legend sits 20 of its points from the right and lower edges (its
    // device pixel ratio gives the points' size), and the picture widens when it is narrower
    // than the legend with its margins.
    static QImage withLegend(const QImage& map, const QImage& legend);
};

// Runs quick exports on a worker thread, one at a time, and reports their end on the GUI thread.
class ORQuickExportRunner : public QObject {
    Q_OBJECT
public:
    explicit ORQuickExportRunner(QObject* parent = nullptr);
    ~ORQuickExportRunner() override;
    void start(const ORQuickExport::Request& request);
    bool isRunning() const { return running_; }

signals:
    void finished(bool written, const QString& path, const QString& errorMessage);

private:
    struct Job;
    std::shared_ptr<Job> job_;
    bool running_ = false;
};
