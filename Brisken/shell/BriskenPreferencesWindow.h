#pragma once

#include "support/BriskenSurveyWorkspaceHost.h"

#include <QHash>
#include <QMainWindow>
#include <QPointer>
#include <QStyle>

#include <functional>

#include <memory>

class QAction;
class QActionGroup;
class QCheckBox;
class QComboBox;
class QLabel;
class QPushButton;
class QSlider;
class QToolBar;
class ORAnalyticsService;
class BriskenDefaults;
class BriskenPrefsActiveScanPane;
class BriskenPrefsAliasesPane;

// What the Preferences window reports to the rest of the program.
class BriskenPreferencesWindowDelegate {
public:
    virtual ~BriskenPreferencesWindowDelegate() = default;
    virtual void scanSamplesCountChanged(int) {}
    virtual void aliasChangedNeedShowColumn(bool) {}
    virtual void backupProjects() {}
};

// The Preferences window: seven panes switched by a toolbar (Inspector, Map View, Heatmap,
// Aliases, Scan, Backup, Privacy), every setting kept in the user defaults under its key. The
// Map View pane is filled by the survey workspace, the Heatmap pane by the heat-map views and
// the scan-interval popup by the live scanner; this window owns the rest.
class BriskenPreferencesWindow : public QMainWindow {
    Q_OBJECT
public:
    explicit BriskenPreferencesWindow(QWidget* parent = nullptr);
    ~BriskenPreferencesWindow() override;

    static BriskenPreferencesWindow* preferencesWindow();

    void setPreferencesDelegate(BriskenPreferencesWindowDelegate* delegate) { delegate_ = delegate; }
    BriskenPreferencesWindowDelegate* preferencesDelegate() const { return delegate_; }
    void setAnalyticsService(ORAnalyticsService* service) { analyticsService_ = service; }

    // The one-time set-up: texts, the interval popups with their stored choices, the backup and
    // analytics boxes, the Inspector pane shown.
    void initPreferences();
    void initStrings();
    // The Map View pane's controls, as the survey workspace fills and reads them.
    BriskenSurveyWorkspaceHost::MapViewPane mapViewPane() const;

    double autoclearOldNetsInterval() const { return autoclearOldNetsInterval_; }
    double eraseOldDataTimeout() const { return eraseOldDataTimeout_; }

    // Shows a pane and titles the window with its label; the window's top edge stays where it was.
    void switchTootbarOnView(QWidget* pane);
    QWidget* currentPane() const;
    QString titleForPane(QWidget* pane) const;
    // Where the window goes for a pane of `paneSize`: same top-left unless the bottom would leave
    // the visible screen, then moved up, never above the visible top.
    static QRect paneWindowGeometry(const QRect& oldGeometry, const QSize& paneSize, const QRect& visible);
    // Where a window of `frameSize` (title bar included) goes to stand centred over `over`, moved
    // back inside `visible` where it would leave it, its top never above the visible top.
    static QPoint centredFramePosition(const QSize& frameSize, const QRect& over, const QRect& visible);
    // Opens the window over `over` (centred when it was closed) and brings it to the front.
    void showOver(QWidget* over);

    // Selects the stored item of an interval popup: the seconds key's number, else the legacy
    // title, else the default's item, else nothing.
    static void SelectDiscoverIntervalItem(QComboBox* popup, BriskenDefaults& defaults, const QString& secondsKey,
                                           const QString& titleKey, double defaultSeconds);

    void onPopupButtonPrefsDiscoverClearInactive();
    void onPopupButtonPrefsDiscoverEraseDataOlderThen();
    void onCheckboxEnableBackup(QObject* sender);
    void onButtonShowBackupFolder();
    bool createBackupDirShowAlertOnError(bool showAlert);
    void onCheckboxEnableAnalitics();

    void backupProjects();
    void showAliasClumn();
    void refreshDiscoverTable();

    // ---- panes
    QWidget* viewPrefsDiscover = nullptr;
    QWidget* viewPrefsSurvey = nullptr;
    QWidget* viewPrefsHeatmap = nullptr;
    QWidget* viewPrefsAliases = nullptr;
    QWidget* viewPrefsActiveScan = nullptr;
    QWidget* viewPrefsBackup = nullptr;
    QWidget* viewPrefsPrivvacy = nullptr;

    // ---- toolbar
    QAction* toolbarItemDiscover = nullptr;
    QAction* toolbarItemSurvey = nullptr;
    QAction* toolbarItemHeatmap = nullptr;
    QAction* toolbarItemAliases = nullptr;
    QAction* toolbarItemActiveScan = nullptr;
    QAction* toolbarItembackup = nullptr;
    QAction* toolbarItemPrivacy = nullptr;

    // ---- Inspector
    QComboBox* popupButtonPrefsDiscoverScanInterval = nullptr;
    QComboBox* popupButtonPrefsDiscoverClearInactive = nullptr;
    QComboBox* popupButtonPrefsDiscoverEraseOlderThen = nullptr;
    QLabel* labelPrefsDiscoverScanInterval = nullptr;
    QLabel* labelPrefsDiscoverClearInactive = nullptr;
    QLabel* labelPrefsDiscoverEraseOld = nullptr;

    // ---- Map View (filled by the survey workspace)
    QLabel* labelPrefsMapViewAllProjects = nullptr;
    QLabel* labelPrefsMapViewSurveyProjects = nullptr;
    QLabel* labelPrefsMapViewPlaningProjects = nullptr;
    QCheckBox* checkBoxPrefsSound = nullptr;
    QLabel* labelPrefsNumOfMesurements = nullptr;
    QSlider* sliderPrefsNumOfMeasurements = nullptr;
    QLabel* labelPrefsSamplePoinysIndicator = nullptr;
    QComboBox* popupButtonPrefsSamplePointsIndicator = nullptr;
    QCheckBox* checkBoxPrefsSurveyUnderlyingMap = nullptr;
    QCheckBox* checkBoxPrefsSurveyShowPath = nullptr;
    QCheckBox* checkBoxPrefsSurveyGreyUnmeasured = nullptr;
    QCheckBox* checkBoxPrefsSurveyShowDataBetweenSamples = nullptr;
    QCheckBox* checkBoxPrefsSurveyShowApTitles = nullptr;
    QCheckBox* checkBoxPrefsSurveyMultyFloorApPlacement = nullptr;
    QCheckBox* checkBoxPrefsDisplayAPName = nullptr;
    QLabel* labelPrefsSurveyApMarkerSize = nullptr;
    QComboBox* popupButtonPrefsSurveyApMarkersSize = nullptr;

    // ---- Backup
    QCheckBox* checkboxPrefsBackup = nullptr;
    QLabel* labelPrefsBachupDescription = nullptr;
    QPushButton* buttonPrefsBackupFolder = nullptr;

    // ---- Privacy
    QCheckBox* checkboxPrefsEnableAnalitics = nullptr;
    QLabel* labelPrefsEnebleAnaliticsDescription = nullptr;
    QLabel* labelPrefsCatalogueService = nullptr;

    // The Scan and Aliases panes, each a widget of its own.
    BriskenPrefsActiveScanPane* activeScanPane = nullptr;
    BriskenPrefsAliasesPane* aliasesPane = nullptr;

    // The Heatmap pane's own slot for setting rows (the heat-map views fill it).
    QWidget* heatmapRowsSlot = nullptr;

    // Where "Show in File Manager" sends the backup folder (replaceable for tests).
    std::function<void(const QString& path)> revealInFileManager;
    // Runs the error alert when the backup folder cannot be made (replaceable for tests).
    std::function<void(const QString& message)> showErrorAlert;

protected:
    // Escape that no control inside took closes the window, as it would a dialog.
    void keyPressEvent(QKeyEvent* event) override;

    // Pane construction, split per pane.
    void buildInspectorPane();
    void buildMapViewPane();
    void buildHeatmapPane();
    void buildAliasesPane();
    void buildActiveScanPane();
    void buildBackupPane();
    void buildPrivacyPane();

private:
    QAction* addPaneItem(const QString& objectName, QWidget* pane, QStyle::StandardPixmap icon);
    void fillIntervalPopup(QComboBox* popup, const QList<int>& values, const QString& unitKey, const QString& unitText,
                           int divisor);

    BriskenPreferencesWindowDelegate* delegate_ = nullptr;
    ORAnalyticsService* analyticsService_ = nullptr;
    double autoclearOldNetsInterval_ = -1;
    double eraseOldDataTimeout_ = 43200;
    // Holds only the pane on show, so the window takes that pane's size.
    QWidget* paneHolder_ = nullptr;
    QToolBar* toolbar_ = nullptr;
    QWidget* shownPane_ = nullptr;
    QList<QWidget*> panes_;
    QActionGroup* paneGroup_ = nullptr;
    QHash<QWidget*, QAction*> paneItems_;
    bool mapViewFitted_ = false;
};
