#pragma once

#include "ORAdvancedExportBuilder.h"

#include <QBrush>
#include <QColor>
#include <QObject>
#include <QPointer>

#include <functional>
#include <memory>

class ExportProgressWindow;
class ORAdvancedExportSetupWindow;
class BriskenSurveyProjectData;
class QWidget;

// What the map view shows, copied on the GUI thread: a full report takes a few switches (the
// rest comes from the wizard), the quick exports draw the map as it is on screen.
struct ORExportMapViewSettings {
    quint64 visualizationType = 0;
    bool isShowAPName = true;
    bool isShowDataBeetweenSamples = false;
    bool isShowMap = true;
    bool isShowWalls = true;
    bool isMetrics = true;
    bool isShowPath = true;
    bool isGrayUnmesured = true;
    bool isShowAPTitles = true;
    bool showAPmarkersCurrentFloor = true;
    bool showAPmarkersOtherFloors = true;
    quint64 apMarkerType = 2;
    quint64 scanMarkerType = 1;
    quint64 legendGradientType = 0;
    quint64 frequencyBandColors = 0;
    std::optional<QVariantMap> aliasDictionary;
    // What the canvas draws with; empty or invalid: the scheme's own.
    QGradientStops legendGradient;
    QColor colorCoverage24GHz, colorCoverage5GHz, colorCoverage6GHz;
};

// The full report, from the accepted wizard to the finished PDF: checks the chosen folder, fills
// the report's records from the wizard and the map view, runs the report builder and shows its
// progress. The builder's callbacks arrive on its threads and are moved to this object's thread;
// the progress window's Cancel cancels the builder.
class ORAdvancedExportAction : public QObject {
    Q_OBJECT
public:
    explicit ORAdvancedExportAction(QWidget* window, QObject* parent = nullptr);
    ~ORAdvancedExportAction() override;

    void setMapViewSettings(const ORExportMapViewSettings& settings) { mapView_ = settings; }
    void setVendorTranslator(std::shared_ptr<const DeviceMacToVendorsTranslator> translator) { translator_ = std::move(translator); }
    void setDataScale(ORAdvancedExportDataScalePtr scale) { dataScale_ = std::move(scale); }
    // Opens the finished report; the desktop's default viewer unless replaced (tests).
    void setFileOpener(std::function<void(const QString&)> opener) { opener_ = std::move(opener); }

    // The records the wizard's steps fill.
    static ORAdvancedExportDocumentSettings documentSettings(const ORAdvancedExportSetupWindow& wizard,
                                                             const ORExportMapViewSettings& mapView, bool open, bool clip);
    static ORAdvancedExportReportInfo reportInfo(const ORAdvancedExportSetupWindow& wizard);

    // Starts the report of the project into the folder with the wizard's choice. False, with the
    // reason, when the folder may not be replaced or the builder refuses; nothing is written then.
    bool start(std::shared_ptr<BriskenSurveyProjectData> project, const ORAdvancedExportSetupWindow& wizard,
               const QString& folderPath, bool open, bool clip, BriskenError* error);
    void cancel();
    bool isRunning() const { return builder_ != nullptr; }

    ExportProgressWindow* progressWindow() const;

signals:
    // After the builder has started, with the kind's usage name.
    void reportStarted(const QString& reportType);
    void progressChanged(double total, double step, const QString& description);
    void exportFinished(const ORAdvancedExportResult& result);

private:
    class Bridge;
    void onProgress(double total, double step, const QString& description);
    void onFinished(const ORAdvancedExportResult& result);

    QPointer<QWidget> window_;
    QPointer<ExportProgressWindow> progress_;
    ORExportMapViewSettings mapView_;
    std::shared_ptr<const DeviceMacToVendorsTranslator> translator_;
    ORAdvancedExportDataScalePtr dataScale_;
    std::function<void(const QString&)> opener_;
    std::unique_ptr<ORAdvancedExportBuilder> builder_;
    std::shared_ptr<Bridge> bridge_;
};
