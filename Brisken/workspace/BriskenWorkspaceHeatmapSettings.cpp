/*
 * Ties the heat-map settings to the open workspace in three places: a panel at the right edge of
 * the canvas, the heat-map pane of Preferences and the Map View pane. The first two take their
 * rows from one shared handlers object, whose hooks carry a change back to the canvas, the
 * document and the other place. An application-wide event filter, installed just while the panel
 * is open, closes it on a press outside. The Map View pane is filled from stored defaults, then
 * connected, then refreshed from the document and canvas; in that order, filling writes nothing
 * back.
 */
#include "BriskenWorkspaceHeatmapSettings.h"

#include "BriskenDefaults.h"
#include "BriskenLocalization.h"
#include "BriskenWorkspaceCanvas.h"
#include "BriskenWorkspaceDocument.h"
#include "BriskenWorkspaceHost.h"
#include "controls/ORBriskenVisualizationSettingsView.h"
#include "heatmapviews/BriskenHeatmapDataScale.h"
#include "heatmapviews/BriskenHeatmapSettingsHandlers.h"
#include "heatmapviews/BriskenPrefsHeatmapRows.h"
#include "heatmapviews/BriskenVisualizationSettingsPanel.h"
#include "model/BriskenSurveyBuilding.h"
#include "model/BriskenSurveyZoneSnapshot.h"
#include "storage/BriskenSurveyProjectData.h"
#include "utilities/BriskenVisualization.h"

#include <QApplication>
#include <QCheckBox>
#include <QComboBox>
#include <QLabel>
#include <QLayout>
#include <QMouseEvent>
#include <QSlider>
#include <QToolButton>

// Being a child of the workspace widget, this object is deleted with it at the latest, and the
// hooks that capture `this` rely on that. They ask view_ for the canvas at each call, because it
// may not exist yet when they are made.
BriskenWorkspaceHeatmapSettings::BriskenWorkspaceHeatmapSettings(BriskenWorkspaceHost& view)
    : QObject(&view.workspaceWidget())
    , view_(view)
{
    BriskenHeatmapSettingsHandlers::Hooks hooks;
    // Works on a fresh reading of the stored settings, so it needs nothing from this object and
    // captures nothing.
    hooks.makeDataScaleCustom = [](quint64 kind) {
        BriskenStoredHeatmapSettings stored;
        BriskenHeatmapDataScaleController controller(stored.visualization, stored.trouble);
        controller.saveManualDataScaleChangeAsCustomForVisualizationType(kind);
        // The Preferences pane shows Custom when it shows that kind.
    };
    hooks.updateLegendImage = [this] { view_.updateLegendImageHighlighting(false); };
    hooks.rebuildVisualization = [this] { rebuildIfHeatmapShown(); };
    hooks.updateAPMarkers = [this](double minimum) {
        if (view_.canvas())
            view_.canvas()->setMinRSSIShowAP(minimum);
    };
    // Walks all buildings of the project, not just the one on screen, and passes over null
    // entries. Without an open project it does nothing.
    hooks.resetBuildingCalculations = [this] {
        if (const auto project = view_.document().project())
            for (const auto& building : project->buildings())
                if (building)
                    building->resetBuildingCalculations();
    };
    hooks.isPlanningHeatmapOnScreen = [this] {
        return view_.canvas()
               && view_.canvas()->visualizationViewMode() == ORBriskenVisualizationView::ModeHeatmap
               && isPredictiveSnapshot();
    };
    // A type without a gradient gives an empty list of stops, so the legend does not keep the
    // gradient of the type shown before.
    hooks.legendGradientChanged = [this](int type) {
        if (view_.canvas())
            view_.canvas()->setLegendGradient(legendGradientForType(type, 1).value_or(QGradientStops()));
    };
    hooks.settingsSaved = [this] {
        // The panel shows the values as stored; the Preferences rows are kept by the handlers.
        if (isPanelVisible()) {
            handlers_->refreshCommonRows();
            handlers_->refreshKindRows(BriskenHeatmapSettingsHandlers::View::Panel, currentKind());
        }
        // A negative type means the pane shows no kind. It is tested before the comparison because
        // currentKind() never answers a negative, so "no kind" must not be taken for kind 0.
        if (preferences_ && preferences_->visualizationType() >= 0 && preferences_->visualizationType() == qint64(currentKind()))
            preferences_->syncDataScaleSelection(BriskenHeatmapDataScaleSettingsStore::selectionForVisualizationType(currentKind()));
    };
    // The settingsSaved hook uses handlers_ itself, so it can run only after this assignment is
    // complete.
    handlers_ = std::make_unique<BriskenHeatmapSettingsHandlers>(std::move(hooks));
}

BriskenWorkspaceHeatmapSettings::~BriskenWorkspaceHeatmapSettings()
{
    // The flag is still set here when the object goes away with the panel open; a closed panel has
    // already taken the filter out.
    if (clickMonitor_)
        qApp->removeEventFilter(this);
}

// The document's type can be negative, and a plain cast would turn -1 into a huge unsigned number.
// With the clamp, -1 becomes kind 0 and 4 stays 4.
quint64 BriskenWorkspaceHeatmapSettings::currentKind() const
{
    return quint64(std::max(0, view_.document().visualizeType()));
}

// The active snapshot decides for itself; the kind of project counts only while no snapshot is
// active.
bool BriskenWorkspaceHeatmapSettings::isPredictiveSnapshot() const
{
    const auto snapshot = view_.document().activeSnapshot();
    return snapshot ? snapshot->isPredictive() : view_.isPlanningProject();
}

// In other view modes nothing is built, so a settings change costs no calculation while no heat
// map is shown.
void BriskenWorkspaceHeatmapSettings::rebuildIfHeatmapShown()
{
    if (view_.canvas() && view_.canvas()->visualizationViewMode() == ORBriskenVisualizationView::ModeHeatmap)
        view_.document().build();
}

// ---- side panel

bool BriskenWorkspaceHeatmapSettings::isPanelVisible() const
{
    // isHidden() tells whether the panel itself was hidden, not whether it can be seen now. A
    // panel left open in a minimised window therefore still counts as open.
    return panel_ && !panel_->isHidden();
}

void BriskenWorkspaceHeatmapSettings::togglePanel()
{
    setPanelVisible(!isPanelVisible());
}

// Hiding keeps the panel object and drops its rows; showing makes the panel on first use and
// fetches the rows anew. Showing an open panel again is allowed and just refreshes it.
void BriskenWorkspaceHeatmapSettings::setPanelVisible(bool visible)
{
    if (!visible) {
        if (!panel_)
            return;
        panel_->hide();
        panel_->removeSettingsSubviews();
        // The flag pairs each installation of the filter with one removal, however often the panel
        // is shown or hidden in a row.
        if (clickMonitor_) {
            qApp->removeEventFilter(this);
            clickMonitor_ = false;
        }
        return;
    }
    // The canvas is the panel's parent, so without one a request to show is dropped.
    if (!view_.canvas())
        return;
    // Made once and then reused, so the subscriber and the callback below are also set once.
    if (!panel_) {
        panel_ = new BriskenVisualizationSettingsPanel(view_.canvas());
        panel_->hide();
        panel_->setDataScaleSelectionSubscriber(view_.dataScaleSubscriber());
        // setChecked() does nothing when the box already has that state, so the panel's box and
        // the Preferences box cannot keep setting each other.
        panel_->hideAreasChanged = [this](bool hide) {
            // The panel stored the switch; the Preferences box follows.
            if (preferences_)
                preferences_->hideAreasBelowMinimumCheckbox()->setChecked(hide);
            if (shouldRebuildForHideAreasBelowMinimumChange())
                view_.document().build();
        };
    }
    // Kind and rows are set at every showing, since the document's kind and the active snapshot
    // may have changed while the panel was closed.
    panel_->setVisualizationType(currentKind());
    panel_->setSettingsViews(handlers_->visualizeSettingsViews(currentKind(), isPredictiveSnapshot()));
    updatePanelLayout();
    panel_->show();
    panel_->raise();
    if (!clickMonitor_) {
        qApp->installEventFilter(this);
        clickMonitor_ = true;
    }
}

// The panel does not follow the canvas by itself, so this has to be called again whenever the
// canvas changes size.
void BriskenWorkspaceHeatmapSettings::updatePanelLayout()
{
    if (!panel_ || !view_.canvas())
        return;
    const QWidget* canvas = view_.canvas();
    // A fixed 350 wide strip at the right edge, over the full height: on a canvas 1200 wide it
    // starts at x = 850. On one narrower than 350 the start is negative and the left part is cut
    // off.
    panel_->setGeometry(canvas->width() - 350, 0, 350, canvas->height());
}

// Sees the events of the whole application while the panel is open. It only watches: the base
// class answers false, so the press that closes the panel still reaches the control under it.
bool BriskenWorkspaceHeatmapSettings::eventFilter(QObject* watched, QEvent* event)
{
    if (event->type() == QEvent::MouseButtonPress && isPanelVisible()) {
        // Presses also pass through here for objects that are not widgets, such as native window
        // objects. The cast gives null for those and they are ignored; the widget's own press
        // follows.
        auto* widget = qobject_cast<QWidget*>(watched);
        const auto* press = static_cast<QMouseEvent*>(event);
        // A press inside the panel, on one of its pop-ups, or on the legend (which toggles the
        // panel itself) keeps it open.
        const bool inside = widget
                            && (widget == panel_ || panel_->isAncestorOf(widget) || widget->window() != panel_->window()
                                || view_.isLegendButton(widget));
        if (!inside && widget && widget->isWidgetType()) {
            const QPoint global = press->globalPosition().toPoint();
            // The position is tested as well as the widget, because a press ignored by a control
            // in the panel travels on to its parents. It then arrives here with the canvas as its
            // target although it was made inside the panel.
            if (!panel_->rect().contains(panel_->mapFromGlobal(global)))
                setPanelVisible(false);
        }
    }
    return QObject::eventFilter(watched, event);
}

// ---- Preferences heat-map pane

void BriskenWorkspaceHeatmapSettings::initPreferencesPane(QWidget* slot)
{
    // The pane is built once; later calls change nothing.
    if (!slot || preferences_)
        return;
    if (auto* note = slot->findChild<QWidget*>(QStringLiteral("heatmapPaneNote")))
        note->hide();
    preferences_ = new BriskenPrefsHeatmapRows(slot);
    preferences_->setDataScaleSelectionSubscriber(view_.dataScaleSubscriber());
    using View = BriskenHeatmapSettingsHandlers::View;
    // The common rows get their current values before they are placed, as showPreferencesKind()
    // refreshes just the rows that belong to a kind.
    handlers_->refreshCommonRows();
    preferences_->placeCommonRows(handlers_->apDetectionRow(View::Preferences), handlers_->detailLevelRow(View::Preferences),
                                  handlers_->legendRow(View::Preferences));
    preferences_->visualizationTypeChosen = [this](qint64 kind) { showPreferencesKind(kind); };
    preferences_->hideAreasChanged = [this](bool hide) { hideAreasChangedInPreferences(hide); };
    preferences_->resetRequested = [this] { resetCurrentKind(); };
    preferences_->setVisualizationType(currentKind());
    // The kind is read back from the pane rather than passed straight on, so the rows match what
    // the pane really shows, including none.
    showPreferencesKind(preferences_->visualizationType());
    if (slot->layout())
        slot->layout()->addWidget(preferences_);
}

// Places the value rows of one kind in the pane; a negative kind empties both places.
void BriskenWorkspaceHeatmapSettings::showPreferencesKind(qint64 kind)
{
    if (!preferences_)
        return;
    using View = BriskenHeatmapSettingsHandlers::View;
    if (kind < 0) {
        preferences_->placeValueRows(nullptr, nullptr);
        return;
    }
    // The order matters: reload the stored settings, write them into the rows, then place the
    // rows. Placed without the reload, they could show values from before a change made elsewhere.
    handlers_->reload();
    handlers_->refreshKindRows(View::Preferences, quint64(kind));
    const auto rows = handlers_->kindRows(View::Preferences, quint64(kind));
    // value() answers null past the end of the list, so a kind with fewer than two rows leaves the
    // remaining place empty.
    preferences_->placeValueRows(rows.value(0), rows.value(1));
}

void BriskenWorkspaceHeatmapSettings::hideAreasChangedInPreferences(bool hide)
{
    // The pane stored the switch; the panel's box follows.
    if (panel_ && panel_->hideAreasBelowMinimumCheckbox())
        panel_->hideAreasBelowMinimumCheckbox()->setChecked(hide);
    if (shouldRebuildForHideAreasBelowMinimumChange())
        view_.document().build();
}

// The switch matters to the picture only when a heat map of a gradient kind is on screen and the
// active snapshot has networks selected. A missing selection counts the same as an empty one.
bool BriskenWorkspaceHeatmapSettings::shouldRebuildForHideAreasBelowMinimumChange() const
{
    const auto snapshot = view_.document().activeSnapshot();
    if (!snapshot || !view_.canvas()
        || view_.canvas()->visualizationViewMode() != ORBriskenVisualizationView::ModeHeatmap)
        return false;
    const auto selected = snapshot->selectedNetworksBSSIDs();
    return BriskenHeatmapDataScaleSettingsStore::isGradientVisualizationType(currentKind()) && selected && !selected->isEmpty();
}

// Called with the kind whose data scale changed, which need not be the kind on show. The panel
// renews its rows only for its own kind.
void BriskenWorkspaceHeatmapSettings::dataScaleSelectionDidChange(quint64 kind, int selection)
{
    if (isPanelVisible() && panel_->visualizationType() == kind)
        panel_->setSettingsViews(handlers_->visualizeSettingsViews(kind, isPredictiveSnapshot()));
    if (preferences_) {
        const qint64 shown = preferences_->visualizationType();
        // The new selection is passed on only if the pane shows the changed kind; otherwise the
        // pane gets the stored selection of its own kind. If kind 3 is current and changes while
        // the pane shows 5, the selection stored for 5 is set. With no kind shown, the lookup uses
        // 0.
        if (kind == currentKind() || shown == qint64(kind))
            preferences_->syncDataScaleSelection(shown == qint64(kind) ? selection
                                                                       : BriskenHeatmapDataScaleSettingsStore::selectionForVisualizationType(quint64(std::max<qint64>(shown, 0))));
        // Refreshed even when another kind changed, so the rows on show agree with what is stored
        // now.
        if (shown >= 0) {
            handlers_->reload();
            handlers_->refreshKindRows(BriskenHeatmapSettingsHandlers::View::Preferences, quint64(shown));
        }
    }
}

void BriskenWorkspaceHeatmapSettings::resetCurrentKind()
{
    const quint64 kind = currentKind();
    handlers_->resetHeatmapSettingsForVisualizationType(kind, isPredictiveSnapshot());
    showResetValues();
}

// Every reset ends here. The stored settings must be reset first, because both places read their
// values again from the handlers.
void BriskenWorkspaceHeatmapSettings::showResetValues()
{
    if (preferences_)
        showPreferencesKind(preferences_->visualizationType());
    if (isPanelVisible())
        panel_->setSettingsViews(handlers_->visualizeSettingsViews(currentKind(), isPredictiveSnapshot()));
}

void BriskenWorkspaceHeatmapSettings::resetHeatmapSettingsToDefault()
{
    handlers_->resetAllSettings();
    showResetValues();
}

// Resets the given kind, which may differ from the current one; the rows shown afterwards are
// still those of the kinds on show.
void BriskenWorkspaceHeatmapSettings::resetHeatmapSettingsToDefaultForVisualizationType(quint64 kind)
{
    handlers_->resetSettingsForVisualizationType(kind);
    showResetValues();
}

bool BriskenWorkspaceHeatmapSettings::isDefaultHeatmapSettingsForVisualizationType(quint64 kind) const
{
    return BriskenHeatmapSettingsHandlers::isDefaultSettingsForVisualizationType(kind);
}

// Answers a set of flags that depends on the kind and on whether the snapshot is predictive. The
// reset and the default test below use the same set, so they agree on what is visible.
quint64 BriskenWorkspaceHeatmapSettings::visibleHeatmapCommonSettings() const
{
    return BriskenHeatmapSettingsPanelCoordinator::visibleCommonSettingsForVisualizationType(currentKind(), isPredictiveSnapshot());
}

// Names all three flags, so common settings that the current kind does not show are reset too.
void BriskenWorkspaceHeatmapSettings::resetCommonHeatmapSettingsToDefault()
{
    handlers_->resetCommonSettings(BriskenHeatmapCommonSettingLegendType | BriskenHeatmapCommonSettingDetailLevel
                                   | BriskenHeatmapCommonSettingAPDetection);
    showResetValues();
}

void BriskenWorkspaceHeatmapSettings::resetVisibleCommonHeatmapSettingsToDefault()
{
    handlers_->resetCommonSettings(visibleHeatmapCommonSettings());
    showResetValues();
}

// Tests the visible settings alone: a changed setting that the current kind hides does not make
// the answer false.
bool BriskenWorkspaceHeatmapSettings::isDefaultCommonHeatmapSettings() const
{
    return BriskenHeatmapSettingsHandlers::isDefaultCommonSettings(visibleHeatmapCommonSettings());
}

// ---- Map View pane

void BriskenWorkspaceHeatmapSettings::fillMapViewPane(const BriskenSurveyWorkspaceHost::MapViewPane& pane)
{
    // The slider stands for the whole pane: without it the pane counts as not built. With it, the
    // other controls are used unchecked, so all of them must be there.
    if (!pane.sliderPrefsNumOfMeasurements)
        return;
    // Cleared first so that a second filling adds no duplicates. Each item carries the stored
    // value as its data, which is not its position: "None" is third in the list but has the value
    // 0.
    pane.popupButtonPrefsSamplePointsIndicator->clear();
    pane.popupButtonPrefsSamplePointsIndicator->addItem(localized("MENU_ITEM_SURVEY_TOGGLE_SAMPLING_POINTS_SIMPLE", "Simple"), 1);
    pane.popupButtonPrefsSamplePointsIndicator->addItem(localized("MENU_ITEM_SURVEY_TOGGLE_SAMPLING_POINTS_DETAILED", "Detailed"), 2);
    pane.popupButtonPrefsSamplePointsIndicator->addItem(localized("App_FilterNoValue", "None"), 0);
    pane.popupButtonPrefsSurveyApMarkersSize->clear();
    pane.popupButtonPrefsSurveyApMarkersSize->addItem(localized("Survey_AccessPointMarkerType_Large", "Large"), 2);
    pane.popupButtonPrefsSurveyApMarkersSize->addItem(localized("Survey_AccessPointMarkerType_Medium", "Medium"), 1);
    pane.popupButtonPrefsSurveyApMarkersSize->addItem(localized("Survey_AccessPointMarkerType_Small", "Small"), 0);
    // The range comes before the value because a slider clamps to its range: a stored 9 shows as
    // 5, a stored 0 as 1.
    pane.sliderPrefsNumOfMeasurements->setRange(1, 5);
    pane.sliderPrefsNumOfMeasurements->setValue(int(BriskenDefaults::standard().integerForKey(QStringLiteral("scanSamplesCount"), 3)));
    pane.labelPrefsNumOfMesurements->setText(localized("PREFS_SURVEY_NUMBER_OF_MES_IN_SAMPLE_TITLE", "Number of measurements per data point:"));
    pane.labelPrefsSamplePoinysIndicator->setText(localized("PREFS_SURVEY_SAMPLE_INDICATOR_TYPE_TITLE", "Data points indicator:"));
    pane.labelPrefsSurveyApMarkerSize->setText(localized("PREFS_SURVEY_AP_MARKERS_SIZE_TITLE", "AP markers size:"));
    pane.checkBoxPrefsSound->setText(localized("Pref_CheckBox_IsSoundNotificationEnabled", "Sound after placing data point"));
    pane.checkBoxPrefsSurveyUnderlyingMap->setText(localized("PREFS_SURVEY_SHOW_MAP", "Map background"));
    pane.checkBoxPrefsSurveyShowPath->setText(localized("MENU_ITEM_SURVEY_TOGGLE_PATH", "Path between data points"));
    pane.checkBoxPrefsSurveyGreyUnmeasured->setText(localized("PREFS_SURVEY_GREY_UNMESURED", "Grey out unmeasured area"));
    pane.checkBoxPrefsSurveyShowDataBetweenSamples->setText(localized("Survey_MenuItem_IsInterpolatedRegionVisible", "Fill gaps between data points"));
    pane.checkBoxPrefsSurveyShowApTitles->setText(localized("PREFS_SURVEY_SHOW_AP_TITLES", "Display AP SSID"));
    pane.checkBoxPrefsSurveyMultyFloorApPlacement->setText(localized("MENU_ITEM_SURVEY_TOGGLE_MULTIFLOOR", "Multifloor APs placement"));
    pane.checkBoxPrefsDisplayAPName->setText(localized("PREFS_SURVEY_DISPLAY_AP_NAMES", "Display AP name"));
    // First-run values; the workspace then shows the values in force.
    BriskenDefaults& d = BriskenDefaults::standard();
    pane.checkBoxPrefsSound->setChecked(d.boolForKey(QStringLiteral("playSoundOnScan"), true));
    pane.checkBoxPrefsSurveyUnderlyingMap->setChecked(d.boolForKey(QStringLiteral("isDrawBgMap"), true));
    pane.checkBoxPrefsSurveyShowPath->setChecked(d.boolForKey(QStringLiteral("isDrawPath"), true));
    pane.checkBoxPrefsSurveyGreyUnmeasured->setChecked(d.boolForKey(QStringLiteral("grayUnmeasuredArea"), true));
    pane.checkBoxPrefsSurveyShowDataBetweenSamples->setChecked(d.boolForKey(QStringLiteral("showDataBetweenPoints"), true));
    pane.checkBoxPrefsSurveyShowApTitles->setChecked(d.boolForKey(QStringLiteral("showAPsTitles"), true));
    pane.checkBoxPrefsDisplayAPName->setChecked(d.boolForKey(QStringLiteral("showAPName"), true));
    pane.checkBoxPrefsSurveyMultyFloorApPlacement->setChecked(d.boolForKey(QStringLiteral("multiFlorAPPlacement"), false));
    // Finds the item by its stored value, not by position: samplePointsType 2 selects "Detailed"
    // at index 1. findData() answers -1 for an unknown value, and the first item then stays
    // selected.
    auto select = [](QComboBox* popup, qint64 tag) {
        const int index = popup->findData(QVariant(int(tag)));
        if (index >= 0)
            popup->setCurrentIndex(index);
    };
    select(pane.popupButtonPrefsSamplePointsIndicator, d.integerForKey(QStringLiteral("samplePointsType"), 1));
    select(pane.popupButtonPrefsSurveyApMarkersSize, d.integerForKey(QStringLiteral("apMarkersSize"), 2));
}

void BriskenWorkspaceHeatmapSettings::connectMapViewPane(const BriskenSurveyWorkspaceHost::MapViewPane& pane)
{
    // A pane is recognised by its slider. Connecting the same one twice would run each handler
    // twice per click.
    if (!pane.sliderPrefsNumOfMeasurements || mapViewPane_.sliderPrefsNumOfMeasurements == pane.sliderPrefsNumOfMeasurements)
        return;
    // Stored before connecting, since the handlers below read their controls from this copy.
    mapViewPane_ = pane;
    fillMapViewPane(pane);
    // The box and pop-up handlers hold this pointer, so the canvas must outlive their connections.
    // Without a canvas they are left unconnected, while the slider and the sound box still work
    // through the document.
    auto* canvas = view_.canvas();
    connect(pane.sliderPrefsNumOfMeasurements, &QSlider::valueChanged, this, [this](int value) {
        // Values passed during a drag are skipped and sliderReleased below stores the final one.
        // Keyboard and wheel changes come without a drag and are stored here, unless the document
        // already has that count.
        if (!mapViewPane_.sliderPrefsNumOfMeasurements->isSliderDown() && unsigned(value) != view_.document().scanSamplesCount())
            view_.document().setScanSamplesCount(unsigned(value));
    });
    connect(pane.sliderPrefsNumOfMeasurements, &QSlider::sliderReleased, this,
            [this] { view_.document().setScanSamplesCount(unsigned(mapViewPane_.sliderPrefsNumOfMeasurements->value())); });
    connect(pane.checkBoxPrefsSound, &QCheckBox::clicked, this, [this] {
        // Only the on state counts as on.
        view_.document().setPlaySoundOnScan(mapViewPane_.checkBoxPrefsSound->checkState() == Qt::Checked);
    });
    // Uses clicked, which setChecked() does not emit, so updateSurveyPrefs() can set the boxes
    // without calling the canvas setters again.
    auto box = [this, canvas](QCheckBox* control, void (ORBriskenVisualizationView::*setter)(bool)) {
        if (!control || !canvas)
            return;
        connect(control, &QCheckBox::clicked, this, [control, canvas, setter] { (canvas->*setter)(control->checkState() == Qt::Checked); });
    };
    box(pane.checkBoxPrefsSurveyShowPath, &ORBriskenVisualizationView::setIsShowPath);
    box(pane.checkBoxPrefsSurveyGreyUnmeasured, &ORBriskenVisualizationView::setIsGrayUnmesured);
    box(pane.checkBoxPrefsSurveyShowDataBetweenSamples, &ORBriskenVisualizationView::setIsShowDataBeetweenSamples);
    box(pane.checkBoxPrefsSurveyShowApTitles, &ORBriskenVisualizationView::setIsShowAPTitles);
    box(pane.checkBoxPrefsDisplayAPName, &ORBriskenVisualizationView::setIsShowAPName);
    box(pane.checkBoxPrefsSurveyMultyFloorApPlacement, &ORBriskenVisualizationView::setIsMultifloorAPPlacement);
    if (pane.checkBoxPrefsSurveyUnderlyingMap && canvas)
        connect(pane.checkBoxPrefsSurveyUnderlyingMap, &QCheckBox::clicked, this, [this, canvas] {
            canvas->setIsShowMap(mapViewPane_.checkBoxPrefsSurveyUnderlyingMap->checkState() == Qt::Checked);
        });
    if (pane.popupButtonPrefsSamplePointsIndicator && canvas)
        connect(pane.popupButtonPrefsSamplePointsIndicator, &QComboBox::activated, this, [this, canvas](int index) {
            canvas->setScanMarkerType(quint64(mapViewPane_.popupButtonPrefsSamplePointsIndicator->itemData(index).toLongLong()));
            updateSurveyPrefs();
        });
    if (pane.popupButtonPrefsSurveyApMarkersSize && canvas)
        connect(pane.popupButtonPrefsSurveyApMarkersSize, &QComboBox::activated, this, [this, canvas](int index) {
            canvas->setApMarkerType(quint64(mapViewPane_.popupButtonPrefsSurveyApMarkersSize->itemData(index).toLongLong()));
            updateSurveyPrefs();
        });
    // Replaces the stored defaults from filling with the values in force in the document and
    // canvas.
    updateSurveyPrefs();
}

void BriskenWorkspaceHeatmapSettings::updateSurveyPrefs()
{
    const auto& pane = *view_.handedControls().preferencesMapViewPane;
    auto* canvas = view_.canvas();
    // Does nothing until the Preferences window, its Map View pane and the canvas all exist, so it
    // can be called at any time after a change.
    if (!view_.handedControls().preferencesWindow || !pane.sliderPrefsNumOfMeasurements || !canvas)
        return;
    // Blocked so that showing a value cannot change it. With a count of 8 the slider would clamp
    // to 5, and the valueChanged handler, finding 5 different from 8, would store 5 in the
    // document.
    const QSignalBlocker quiet(pane.sliderPrefsNumOfMeasurements);
    pane.sliderPrefsNumOfMeasurements->setValue(int(view_.document().scanSamplesCount()));
    auto tick = [](QCheckBox* box, bool on) {
        if (box)
            box->setChecked(on);
    };
    tick(pane.checkBoxPrefsSound, view_.document().playSoundOnScan());
    tick(pane.checkBoxPrefsSurveyUnderlyingMap, canvas->isShowMap());
    tick(pane.checkBoxPrefsSurveyShowPath, canvas->isShowPath());
    tick(pane.checkBoxPrefsSurveyGreyUnmeasured, canvas->isGrayUnmesured());
    tick(pane.checkBoxPrefsSurveyShowDataBetweenSamples, canvas->isShowDataBeetweenSamples());
    tick(pane.checkBoxPrefsSurveyShowApTitles, canvas->isShowAPTitles());
    tick(pane.checkBoxPrefsDisplayAPName, canvas->isShowAPName());
    tick(pane.checkBoxPrefsSurveyMultyFloorApPlacement, canvas->isMultifloorAPPlacement());
    auto select = [](QComboBox* popup, quint64 tag) {
        if (!popup)
            return;
        // Looks up the item by its data again: marker type 0 selects "None" at index 2. A type
        // that no item carries leaves the selection as it was.
        const int index = popup->findData(QVariant(int(tag)));
        const QSignalBlocker quiet(popup);
        if (index >= 0)
            popup->setCurrentIndex(index);
    };
    select(pane.popupButtonPrefsSamplePointsIndicator, canvas->scanMarkerType());
    select(pane.popupButtonPrefsSurveyApMarkersSize, canvas->apMarkerType());
}
