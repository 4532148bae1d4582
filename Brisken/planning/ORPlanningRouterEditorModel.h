#pragma once

#include "BriskenError.h"
#include "BriskenRouter.h"
#include "ORAntennaModels.h"
#include "ORModelPresets.h"
#include "ORPlanningChannelRules.h"
#include "ORRouterModels.h"

#include <QHash>
#include <QList>
#include <QPointF>
#include <QSet>
#include <QString>

#include <functional>
#include <memory>
#include <optional>

class BriskenSurveyZone;

// What the access-point editor asks of whoever opened it (the survey workspace).
class ORPlanningRouterWindowDelegate {
public:
    virtual ~ORPlanningRouterWindowDelegate() = default;
    // A unique access-point name for the proposal; null counts as empty.
    virtual QString routerNameForRouters(const QList<BriskenRouterPtr>& sourceRouters, const QString& proposedName,
                                         const ORRouterModel* model, const ORModelPreset* preset) = 0;
    virtual quint64 countOfApsForAntennaModel(const ORAntennaModelPtr&) { return 0; }
    virtual void removeAntennaModel(const ORAntennaModelPtr&) {}
    // The project's access points that use `antenna` get `replacement`.
    virtual void replaceAntennaModel(const ORAntennaModelPtr& /*antenna*/, const ORAntennaModelPtr& /*replacement*/) {}
    virtual void antennasChanged() {}
};

// The access-point editor without its window: the model and custom-model lists with search,
// sort, pins and recents; the custom-model store; the radios being edited with their channel,
// power and height rules; and the confirm sequence. The dialog shows and drives it. Questions go
// through the shared alert presenter, the custom-model name through `askName`.
class ORPlanningRouterEditorModel {
public:
    static inline const QString kLastViewKey = QStringLiteral("RouterWindowLastView");
    static inline const QString kPinnedModelsKey = QStringLiteral("PlanningPinnedModels");
    static inline const QString kRecentModelsKey = QStringLiteral("PlanningRecentModels");
    static inline const QString kPinnedPresetsKey = QStringLiteral("PlanningPinnedPresets");
    static inline const QString kRecentPresetsKey = QStringLiteral("PlanningRecentPresets");
    static inline const QString kDefaultHeightKey = QStringLiteral("DefaultRouterHeight");
    static constexpr int kRecentsLimit = 10;
    static constexpr double kMaxPower = 40.0;
    static constexpr double kMaxHeightMetres = 1000.0;
    static constexpr double kFeetPerMetre = 3.2808399;
    static constexpr double kHeightTolerance = 0.001;

    // The custom models live in `presetsPath` (RouterModelPresets.json in the application-support
    // folder unless a caller names another file).
    explicit ORPlanningRouterEditorModel(QString presetsPath = QString());

    // ---- inputs, set before refreshData
    bool isMetrics = true;
    QPointF routerPosition;
    ORRouterModelsPtr routerModels;
    QList<BriskenRouterPtr> sourceRouters;
    BriskenRouterPtr lastVisibleRouter;
    ORPlanningRouterWindowDelegate* delegate = nullptr;
    bool needShowHintAddBand = true;
    std::shared_ptr<BriskenSurveyZone> zone;
    // The project's own antennas, changed in place: a custom model's antenna that the project
    // lacks is added when radios are made from it.
    ORAntennaModelsPtr importedAntennaModels;
    // The name sheet: the proposed name in, the typed name out, none for Cancel.
    std::function<std::optional<QString>(const QString& proposed)> askName;

    void refreshData();

    // ---- panes and lists
    int windowMode() const { return windowMode_; }
    void setWindowMode(int mode) { windowMode_ = mode; }
    int windowModelsType() const { return windowModelsType_; }
    // Stored at once under RouterWindowLastView.
    void setWindowModelsType(int type);
    QString nextButtonTitle() const;

    // The run-wide sort choice shared by every editor.
    static bool sortReverse();
    static bool sortRecents();
    void setSortReverse(bool reverse);
    void setSortRecents(bool recents);

    QString searchText() const { return search_; }
    void setSearchText(const QString& text);

    const QList<ORRouterVendorPtr>& sortedVendors();
    // -1 without a selected vendor.
    int selectedVendorRow() const { return selectedVendor_; }
    void setSelectedVendorRow(int row);
    const QList<ORRouterModelPtr>& sortedModels();
    QList<ORRouterModelPtr> sortedModelsForVendor(const ORRouterVendorPtr& vendor) const;
    const QList<ORModelPresetPtr>& sortedPresets();
    // "Custom": the custom model's default radios, never stored.
    ORModelPresetPtr defaultPreset() const;
    QString defaultPresetName() const;
    bool isDefaultPreset(const ORModelPresetPtr& preset) const;

    bool isModelPinned(const ORRouterModelPtr& model) const;
    bool isPresetPinned(const ORModelPresetPtr& preset) const;
    bool vendorHasPinnedModels(const ORRouterVendorPtr& vendor) const;
    void togglePin(const ORRouterModelPtr& model);
    void togglePresetPin(const ORModelPresetPtr& preset);
    void addModelToRecents(const ORRouterModelPtr& model);
    void addPresetToRecents(const ORModelPresetPtr& preset);
    QList<quint64> recentModels() const { return recentModels_; }
    QStringList recentPresets() const { return recentPresets_; }

    static QString infoStringForModel(const ORRouterModel& model, bool showModes);
    static QString infoStringForPreset(const ORModelPreset& preset);
    // The row menus: "Add AP on map" while adding; Rename and Remove for stored custom models.
    QStringList menuForModel() const;
    QStringList menuForPreset(const ORModelPresetPtr& preset) const;

    // ---- custom models
    ORModelPresetsPtr presets() const { return presets_; }
    // The current radios as a new custom model, after the duplicate and name questions; false
    // when nothing was stored.
    bool saveAsCustomModel();
    bool renamePreset(const ORModelPresetPtr& preset, const QString& typed);
    bool removePreset(const ORModelPresetPtr& preset);
    // The number of custom models taken; -1 with the alert when the file yields none.
    int importPresets(const QString& path);
    bool exportPresets(const QString& path);

    // ---- radios
    QList<BriskenRouterPtr> routers() const { return routers_; }
    ORRouterModelPtr currentModel() const { return currentModel_; }
    ORModelPresetPtr currentPreset() const { return currentPreset_; }
    BriskenRouterPtr currentEditedRadio() const { return currentEditedRadio_; }
    void setCurrentEditedRadio(const BriskenRouterPtr& radio) { currentEditedRadio_ = radio; }
    QString routerName() const;

    void createRoutersFromModel(const ORRouterModelPtr& model);
    void createRoutersFromPreset(const ORModelPresetPtr& preset);
    // Next in pane 0 with the selected row of the shown list; false without one.
    bool chooseSelected(int row);
    // Turns a catalogue access point into the custom model after asking; true when it is one.
    bool changeModelToCustom();
    bool addBand(quint64 band);
    bool deleteBand(int row);
    void resetToDefaults();

    // The edited radio's settings; each returns what the control shows afterwards.
    QString applyName(const QString& text);
    QString applySsid(const QString& text);
    void applySecurity(qint64 mode);
    // Flips one PHY mode; the last one stays.
    void togglePhyMode(qint64 mode);
    double applyPower(double value);
    ORPlanningChannelChoice applyChannel(quint64 channel, quint64 width, bool upper);
    void setRadioChecked(const BriskenRouterPtr& radio, bool checked);
    QList<quint64> supportedChannels() const;
    QList<qint64> supportedModes() const;
    QList<qint64> supportedSecurities() const;
    QList<quint64> supportedWidths() const;
    QString defaultSSID() const;
    // Power plus the antenna's gain, as "(With antenna: …)".
    QString powerWithAntennaText() const;
    QString modelLabel() const;
    QString heightLabel() const;

    // ---- height, in the unit shown
    double displayHeight() const;
    // The field's text taken into every radio; the text the field shows afterwards.
    QString applyHeightText(const QString& text);
    // The hint while typing, or null when the height fits the zone.
    QString heightHintForText(const QString& text) const;
    // The question on confirm; false keeps the editor open.
    bool validateRouterHeight(const QString& text);
    static double defaultHeight();

    bool sourceChanged() const;

    // Next in pane 1 with the fields' texts: true when the sheet ends with code 1, false when the
    // editor stays open (a corrected name or height, or a refused height question).
    struct FieldTexts {
        QString ssid;
        QString name;
        QString height;
    };
    bool confirm(FieldTexts& fields);

    // The number text the height field shows for metres.
    QString heightText(double metres) const;

private:
    template <class T, class Key>
    void sortByKeys(QList<T>& list, Key key) const;
    void rebuildVendors();
    void rebuildModels();
    void rebuildPresets();
    bool commitPresets(const ORModelPresetsPtr& next);
    void finishNewRadios(QList<BriskenRouterPtr> radios);
    void sortBands();
    double parseHeight(const QString& text) const;

    QString presetsPath_;
    ORModelPresetsPtr presets_;
    int windowMode_ = 0;
    int windowModelsType_ = 0;
    QString search_;
    std::optional<QList<ORRouterVendorPtr>> sortedVendors_;
    std::optional<QList<ORRouterModelPtr>> sortedModels_;
    std::optional<QList<ORModelPresetPtr>> sortedPresets_;
    QList<ORRouterVendorPtr> noVendors_;
    QList<ORRouterModelPtr> noModels_;
    int selectedVendor_ = -1;

    QSet<quint64> pinnedModels_;
    QList<quint64> recentModels_;
    QSet<QString> pinnedPresets_;
    QStringList recentPresets_;

    QList<BriskenRouterPtr> routers_;
    ORRouterModelPtr currentModel_;
    ORModelPresetPtr currentPreset_;
    BriskenRouterPtr currentEditedRadio_;
    bool userChangeName_ = false;
};
