#pragma once

#include "ORMaterialPresets.h"
#include "support/BriskenEditCommands.h"

#include <QString>
#include <QVariantMap>
#include <QStringList>
#include <QWidget>

#include <functional>
#include <memory>
#include <optional>

class BriskenMapImage;
class BriskenSurveyProjectData;
class BriskenSurveyZone;
class BriskenWorkQueue;
class ORBriskenMapView;
class ORSegmentedControl;
class ORWallsInspector;
class QAbstractButton;
class QButtonGroup;
class QLabel;
class QLineEdit;
class QPushButton;
class QRadioButton;
class QSlider;
class QStackedWidget;
class QToolButton;

// What the zone sheet (or the new-project sheet) asked for: the zone's texts and its map source.
struct BriskenNewZoneRequest {
    QString name;
    QString description;
    int mapType = 0; // 0 a map file, 1 a blank canvas
    bool feet = false;
    double width = 0, length = 0, height = 0; // in the unit chosen
    QString mapFilePath;
};

// The new-zone wizard: the set-up canvas with the sidebar of the current step. A map file is
// calibrated, a blank canvas is drawn on (survey) or gets walls at once (planning); survey zones
// then choose the data-point size and the speed-test networks. The wizard builds the zone and
// adds it to the project; the life cycle decides what the screen shows around it.
//
// The Edit menu reaches the canvas from anywhere in the wizard: while walls or a drawing are
// edited, a click on the sidebar (its scroll area, a slider, a button) takes the keyboard focus
// from the canvas, and the menu still acts on what is being edited. A focused text field keeps
// its own text commands.
class BriskenNewZoneWizard : public QWidget, public BriskenEditTarget {
    Q_OBJECT
public:
    enum Step { StepDraw = 0, StepCalibration = 1, StepWalls = 2, StepPoints = 3, StepNone = 4 };
    enum ActiveScan { ActiveScanDisabled = 0, ActiveScanConnected = 1, ActiveScanSelected = 2 };

    explicit BriskenNewZoneWizard(QWidget* parent = nullptr);
    ~BriskenNewZoneWizard() override;

    bool canPerformEditCommand(BriskenEditCommand command) const override;
    void performEditCommand(BriskenEditCommand command) override;

    void setProject(std::shared_ptr<BriskenSurveyProjectData> project);
    std::shared_ptr<BriskenSurveyProjectData> project() const { return project_; }
    bool isPlanning() const;
    bool isMetric() const { return metric_; }
    void setMetric(bool metric);

    // Starts a zone. A blank canvas is ready at once; a map file is decoded on a worker and
    // the wizard shows it when mapReady() arrives. False when nothing could start.
    bool startZone(const BriskenNewZoneRequest& request);
    // Walls of an existing planning zone (mode "zone editing").
    void editZone(std::shared_ptr<BriskenSurveyZone> zone);
    std::shared_ptr<BriskenSurveyZone> zone() const { return zone_; }
    // Forgets the zone; the canvas shows nothing.
    void dropZone();
    int mapType() const { return mapType_; }
    bool isDecoding() const { return decoding_; }

    int step() const { return step_; }
    void setStep(int step);
    bool isEditingExistingZone() const { return editing_; }
    // The zone's walls changed since the wizard or the edit began.
    bool zoneWallsEdited() const { return zoneWallsEdited_; }

    // ---- step actions (the sidebar's buttons run them)
    void onButtonNewZoneMapContinue();
    bool setNewBaselineLength();
    void onButtonNewSurveyCalibrationContinue();
    void onSliderNewZonePointSetupRadius();
    void onButtonNewZonePointSetupPrev();
    void onButtonNewZonePointSetupNext();
    void onButtonNewZoneWallsPrev();
    void onButtonNewZoneWallsNext();
    void setActiveScan(int choice);
    // Adds the zone to the project, or refreshes its first snapshot when it is there already.
    void addCurrentZoneToProject();
    // Removes a zone that was added on the way (abandoning the wizard).
    void removeZoneFromProject();

    // ---- walls step
    // The user's presets the walls sidebar offers and saves to.
    void setMaterialPresets(ORMaterialPresetsPtr presets, const QString& path);
    ORWallsInspector* wallsInspector() const { return wallsInspector_; }

    // ---- drawing step
    // A picture dropped on the drawing canvas takes the blank canvas's place and is calibrated
    // next, as a map file chosen on the sheet is. False (with the refusal shown) for a file that
    // cannot be a map, or outside the drawing step.
    bool dropMapFile(const QString& path);
    QLabel* labelDropImage() const { return dropLabel_; }
    void selectDrawInstrument(int instrument);
    void updateDrawMapUndoRedoButtons();
    // Writes the drawn plan to a PNG at `path`; false when nothing was drawn or it failed.
    bool exportDrawnPlan(const QString& path);
    // The drawing tools' Export: asks where (named after the zone) and writes the plan there.
    bool onButtonNewSurveyMapDrawExport();
    // Where the drawn plan goes (the save panel; tests answer it themselves); empty when cancelled.
    std::function<QString(const QString& suggestedName)> chooseDrawnPlanPath;

    // The active-scan settings the next zone's first snapshot takes (kept for the whole run).
    static bool activeScanOnlyConnected();
    static QStringList activeScanSelectedNetworks();
    static void resetActiveScanSettings();
    // Picks the speed-test networks for "Enable for Selected" (the network sheet; tests answer
    // it themselves); none when cancelled.
    std::function<std::optional<QStringList>(const QStringList&)> chooseNetworks;
    // Usage events of the wizard (name, parameters, whether default parameters are added).
    std::function<void(const QString&, const QVariantMap&, bool)> logEvent;

    // ---- controls, for tests and pictures
    ORBriskenMapView* mapView() const { return map_; }
    QStackedWidget* sidebar() const { return sidebar_; }
    QLineEdit* textFieldCalibrationValue() const { return calibrationValue_; }
    ORSegmentedControl* calibrationUnits() const { return units_; }
    QRadioButton* radioCalibrationLine() const { return lineRadio_; }
    QRadioButton* radioCalibrationRect() const { return rectRadio_; }
    QPushButton* buttonCalibrationContinue() const { return calibrationContinue_; }
    QSlider* sliderScanPointSetup() const { return slider_; }
    QLabel* labelPointDescription() const { return pointDescription_; }
    QLabel* labelPointSize() const { return pointSize_; }
    QRadioButton* radioActiveScan(int choice) const;
    QPushButton* buttonConfigureActiveScan() const { return configure_; }
    QPushButton* buttonPointsPrevious() const { return pointsPrev_; }
    QPushButton* buttonStartScan() const { return startScan_; }
    QPushButton* buttonDrawContinue() const { return drawContinue_; }
    QPushButton* buttonWallsPrevious() const { return wallsPrev_; }
    QPushButton* buttonWallsContinue() const { return wallsNext_; }
    QToolButton* drawInstrumentButton(int instrument) const;
    QToolButton* buttonDrawUndo() const { return drawUndo_; }
    QToolButton* buttonDrawRedo() const { return drawRedo_; }
    QToolButton* buttonDrawSettings() const { return drawSettings_; }
    QWidget* drawToolGroup() const { return drawTools_; }

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

Q_SIGNALS:
    // A map file was decoded (true) or gave nothing (false).
    void mapReady(bool ok);
    void stepChanged(int step);
    // The zone is in the project and the wizard is done: show the project at this zone.
    void finished(const QString& zoneName);
    // The zone's walls changed (the toolbar's Cancel asks before dropping them).
    void wallsEdited();
    void zoneAddedToProject();

private:
    void buildSidebar();
    QWidget* buildDrawPage();
    QWidget* buildCalibrationPage();
    QWidget* buildWallsPage();
    QWidget* buildPointsPage();
    void showDecodedMap(std::shared_ptr<BriskenMapImage> image, quint64 generation);
    void decodeMapFile(const QString& path);
    void log(const QString& name, const QVariantMap& parameters = {}, bool addDefaultParameters = true);
    void logWizardDone();
    void makeZone(const BriskenNewZoneRequest& request);
    void updateActiveScanRadios();
    void onCalibrationPointsCount(qsizetype count);
    void onCalibrationMeasurement(double value);
    void noteWallsEdited();

    std::shared_ptr<BriskenSurveyProjectData> project_;
    std::shared_ptr<BriskenSurveyZone> zone_;
    std::unique_ptr<BriskenWorkQueue> decoder_;
    quint64 decodeGeneration_ = 0;
    bool decoding_ = false;
    bool editing_ = false;
    bool zoneWallsEdited_ = false;
    bool metric_ = true;
    int mapType_ = 0;
    int step_ = StepNone;
    quint64 wallsGeneration_ = 0;

    ORBriskenMapView* map_ = nullptr;
    QStackedWidget* sidebar_ = nullptr;
    QWidget* drawTools_ = nullptr;
    QButtonGroup* instruments_ = nullptr;
    QToolButton* drawUndo_ = nullptr;
    QToolButton* drawRedo_ = nullptr;
    QToolButton* drawSettings_ = nullptr;
    QToolButton* drawExport_ = nullptr;
    QPushButton* drawContinue_ = nullptr;
    QLineEdit* calibrationValue_ = nullptr;
    ORSegmentedControl* units_ = nullptr;
    QRadioButton* lineRadio_ = nullptr;
    QRadioButton* rectRadio_ = nullptr;
    QPushButton* calibrationContinue_ = nullptr;
    QPushButton* wallsPrev_ = nullptr;
    QPushButton* wallsNext_ = nullptr;
    QSlider* slider_ = nullptr;
    QLabel* pointDescription_ = nullptr;
    QLabel* pointSize_ = nullptr;
    QRadioButton* scanRadios_[3] = {nullptr, nullptr, nullptr};
    QPushButton* configure_ = nullptr;
    QPushButton* pointsPrev_ = nullptr;
    QPushButton* startScan_ = nullptr;
    ORWallsInspector* wallsInspector_ = nullptr;
    QLabel* dropLabel_ = nullptr;
};
