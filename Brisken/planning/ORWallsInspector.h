#pragma once

#include "ORWallInspectorValues.h"
#include "ORWallMaterials.h"
#include "controls/ORProgressSheet.h"
#include "mapcanvas/BriskenWallEditor.h"

#include <QPointer>
#include <QWidget>

#include <array>
#include <memory>

class BriskenWorkQueue;

class QAbstractButton;
class QButtonGroup;
class QLabel;
class QLineEdit;
class QMenu;
class QSlider;
class QSpinBox;
class QToolButton;
class QPushButton;

// The walls and materials sidebar beside a wall editor: tools, undo and redo, the plan PNG
// export, and the inspector of the selected walls or of the next wall a tool draws. It never
// changes a wall itself; every edit goes through the editor's setters, and it becomes the
// editor's drawing delegate.
//
// Hosting it (walls step of the new-zone wizard, zone editing): make one, call setWallEditor()
// with the canvas's editor, setProjectMaterials() with the open project's catalogue, setPresets()
// with the program's preset set, and connect wallsEdited() to mark the zone's walls as edited
// and the project as changed. Call setWallEditor(nullptr) before the canvas goes away.
class ORWallsInspector : public QWidget, public BriskenZoneViewDrawWallDelegate {
    Q_OBJECT
public:
    static const std::array<QString, 7> kColours;
    // The page about absorption and reflection values; no address is built in, and the help
    // button shows only while one is set.
    static inline const QString kHelpAddressKey = QStringLiteral("WallMaterialHelpAddress");

    explicit ORWallsInspector(QWidget* parent = nullptr);
    ~ORWallsInspector() override;

    void setWallEditor(BriskenWallEditor* editor);
    BriskenWallEditor* wallEditor() const { return editor_; }
    void setMetric(bool metric);
    // The open project's catalogue: the menu lists it and matching searches it (the catalogue
    // interface defaults to the one of `materials`).
    void setProjectMaterials(ORWallMaterialsPtr materials,
                             std::shared_ptr<const BriskenWallMaterialCatalog> catalogue = nullptr);
    // The program-wide presets and the file they are saved to.
    void setPresets(ORMaterialPresetsPtr presets, const QString& path);
    ORMaterialPresetsPtr presets() const { return presets_; }

    // The delegate callbacks of the wall editor.
    void instrumentChanged(quint64 instrument) override;
    void selectedWallsChanged(const QList<BriskenWallPtr>& walls) override;
    void wallsModified() override;
    void refresh();

    // Writes the zone's map with its walls as PNG on the worker pool behind a progress sheet; a
    // failure is shown in an alert once the sheet is gone, then exportFinished follows.
    void exportPlan(const QString& path);
    ORProgressSheet* exportProgressSheet() const { return exportSheet_; }

    // The controls, for hosts and tests.
    QAbstractButton* toolButton(quint64 instrument) const;
    QAbstractButton* undoButton() const;
    QAbstractButton* redoButton() const;
    QLabel* titleLabel() const { return title_; }
    QLineEdit* widthField() const { return width_; }
    QLineEdit* lengthField() const { return length_; }
    QLineEdit* centreXField() const { return centreX_; }
    QLineEdit* centreYField() const { return centreY_; }
    QLineEdit* angleField() const { return angle_; }
    QLineEdit* absorptionField() const { return absorption_; }
    QLineEdit* reflectionField() const { return reflection_; }
    QSlider* bendSlider() const { return bendSlider_; }
    QToolButton* valuesHelpButton() const { return valuesHelp_; }
    QWidget* bendGroup() const { return bendGroup_; }
    QWidget* orientationGroup() const { return orientationGroup_; }
    QWidget* inspectorGroup() const { return inspector_; }
    QWidget* emptyGroup() const { return empty_; }
    QAbstractButton* colourButton(int i) const;
    QToolButton* materialsButton() const { return materials_; }
    QToolButton* exportButton() const { return export_; }
    QMenu* materialsMenu() const { return menu_; }
    QPushButton* savePresetButton() const { return savePreset_; }
    // The type whose materials the menu lists (0: none).
    quint64 menuType() const { return menuType_; }
    // The entry the menu shows: a catalogue id, 0 for the custom entry, -1 for a preset or none.
    qint64 chosenTag() const { return chosenTag_; }

    // Asked for a preset name: the proposal in, the typed name out; false when cancelled. The
    // default opens a text-input dialog; tests replace it.
    std::function<bool(const QString& proposal, QString& name)> askPresetName;
    // Where the plan PNG goes; empty when cancelled. Default: a save panel; tests replace it.
    std::function<QString(const QString& suggestedName)> chooseExportPath;
    // Asked to choose among buttons (texts); answers the index, -1 for cancel. Default: a message box.
    std::function<int(const QString& message, const QString& info, const QStringList& buttons)> ask;

signals:
    // The walls changed through an edit here or on the canvas.
    void wallsEdited();
    void exportFinished(bool ok, const QString& message);

private:
    void buildUi();
    void fillMaterials(quint64 type);
    void showMaterialChoice(qint64 tag, const QString& presetName = QString());
    void updateAbsorption(double absorption, double reflection);
    void selectMatching(double absorption, double reflection);
    void applyAbsorptionAndReflection();
    void chooseMaterial(qint64 tag);
    void activatePreset(const ORMaterialPresetPtr& preset);
    void deletePreset(const ORMaterialPresetPtr& preset);
    void savePreset();
    bool writePresets();
    void selectColour(const QString& colour);
    void setBendControls(int value);
    void finishBend();
    void updateUndoButtons();
    QStringList catalogueNames(quint64 type) const;

    BriskenWallEditor* editor_ = nullptr;
    ORWallInspectorUnits units_ {true};
    ORWallMaterialsPtr materialsCatalogue_;
    std::shared_ptr<const BriskenWallMaterialCatalog> catalogue_;
    ORMaterialPresetsPtr presets_;
    QString presetsPath_;
    quint64 menuType_ = 0;
    qint64 chosenTag_ = 0;
    bool refreshing_ = false;
    bool bendOpen_ = false;

    QButtonGroup* tools_ = nullptr;
    QToolButton* undo_ = nullptr;
    QToolButton* redo_ = nullptr;
    QToolButton* export_ = nullptr;
    QWidget* inspector_ = nullptr;
    QWidget* empty_ = nullptr;
    QLabel* title_ = nullptr;
    QLabel* dimensionsLabel_ = nullptr;
    QLabel* positionLabel_ = nullptr;
    QLabel* absorptionLabel_ = nullptr;
    QLineEdit* width_ = nullptr;
    QLineEdit* length_ = nullptr;
    QLineEdit* centreX_ = nullptr;
    QLineEdit* centreY_ = nullptr;
    QLineEdit* angle_ = nullptr;
    QWidget* params_ = nullptr;
    QWidget* bendGroup_ = nullptr;
    QSlider* bendSlider_ = nullptr;
    QSpinBox* bendSpin_ = nullptr;
    QToolButton* valuesHelp_ = nullptr;
    QWidget* orientationGroup_ = nullptr;
    QButtonGroup* colours_ = nullptr;
    QToolButton* materials_ = nullptr;
    QMenu* menu_ = nullptr;
    QLineEdit* absorption_ = nullptr;
    QLineEdit* reflection_ = nullptr;
    QPushButton* savePreset_ = nullptr;
    std::unique_ptr<BriskenWorkQueue> exportQueue_;
    QPointer<ORProgressSheet> exportSheet_;
};
