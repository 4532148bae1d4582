#pragma once

#include "BriskenZonePanelValues.h"

#include <QWidget>

#include <functional>
#include <memory>
#include <optional>

class BriskenSurveyZone;
class QComboBox;
class QLabel;
class QLineEdit;
class QToolButton;

// The panel under the project outline: the selected level's name and height, or its floor slab's
// name, thickness, material, absorption and reflection. Edits are written to the zone when a field
// is left; typing in absorption or reflection only moves the material choice along.
class BriskenZoneInfoPanel : public QWidget {
    Q_OBJECT
public:
    explicit BriskenZoneInfoPanel(QWidget* parent = nullptr);

    void setMetric(bool metric);
    void setPresets(const QList<BriskenZonePanelValues::Preset>& presets, const QStringList& names);
    void showZone(const std::shared_ptr<BriskenSurveyZone>& zone);
    void showSlab(const std::shared_ptr<BriskenSurveyZone>& zone);
    void hideDetails();

    // Renames go through the workspace's rules; the answer is the zone's name afterwards.
    std::function<QString(const QString& oldName, const QString& text)> renameZone;
    // Stops a running heat-map build; asked before a change that the build reads is made.
    std::function<void()> cancelHeatmapBuild;
    // A change that alters the heat map: the map is rebuilt by the workspace.
    std::function<void()> heatmapInputChanged;
    std::function<void()> markChanged;

    QLineEdit* nameField() const { return zoneName_; }
    QLineEdit* heightField() const { return height_; }
    QLabel* heightTitle() const { return heightTitle_; }
    QLineEdit* slabNameField() const { return slabName_; }
    QLineEdit* thicknessField() const { return thickness_; }
    QLineEdit* absorptionField() const { return absorption_; }
    QLineEdit* reflectionField() const { return reflection_; }
    QComboBox* materialPopup() const { return material_; }
    bool isShowingSlab() const;
    // Each page's information button (Get Info) and menu button.
    QToolButton* buttonZoneInfoInfo = nullptr;
    QToolButton* buttonZoneInfoMenu = nullptr;
    QToolButton* buttonZoneOverlapInfoInfo = nullptr;
    QToolButton* buttonZoneOverlapInfoMenu = nullptr;

    // Values edited elsewhere (Get Info), stored as given: a changed height or slab makes the heat
    // map again as the panel's own edits do, and the panel shows the values when it shows that
    // zone. Each answers whether anything changed. A height below some planned access point of
    // the zone asks first whether to lower them, keep them, or leave the height.
    bool setZoneHeight(const std::shared_ptr<BriskenSurveyZone>& zone, double height);
    struct SlabValues {
        std::optional<double> thickness, absorption, reflection;
    };
    bool setSlabValues(const std::shared_ptr<BriskenSurveyZone>& zone, const SlabValues& values);

signals:
    // The buttons of the page shown, for its zone (`slab`: the zone's floor slab page); the menu
    // pops up at `button`.
    void infoRequested(const std::shared_ptr<BriskenSurveyZone>& zone, bool slab);
    void menuRequested(const std::shared_ptr<BriskenSurveyZone>& zone, bool slab, QToolButton* button);

private:
    enum class CeilingChoice { Cancel, SetToCeiling, KeepLimited };
    // Lowering a zone below its planned access points: cancel, lower them too, or keep them.
    static CeilingChoice askAboutAccessPointsAbove();
    QWidget* pageTitleRow(QWidget* page, const QString& title, QToolButton** info, QToolButton** menu, bool slab);
    void refreshZone();
    void refreshSlab();
    void applyHeight();
    void applyThickness();
    void applyAbsorptionAndReflection();
    void followTyping();
    void slabChanged();
    void stopMapWorkOf(const std::shared_ptr<BriskenSurveyZone>& zone);
    void slabChangedOf(const std::shared_ptr<BriskenSurveyZone>& zone);

    std::shared_ptr<BriskenSurveyZone> zone_;
    bool metric_ = true;
    QList<BriskenZonePanelValues::Preset> presets_;
    QWidget* zonePage_ = nullptr;
    QWidget* slabPage_ = nullptr;
    QLineEdit* zoneName_ = nullptr;
    QLineEdit* height_ = nullptr;
    QLabel* heightTitle_ = nullptr;
    QLineEdit* slabName_ = nullptr;
    QLineEdit* thickness_ = nullptr;
    QLabel* thicknessTitle_ = nullptr;
    QComboBox* material_ = nullptr;
    QLineEdit* absorption_ = nullptr;
    QLabel* absorptionTitle_ = nullptr;
    QLineEdit* reflection_ = nullptr;
};
