#pragma once

#include <QWidget>

#include <functional>

class BriskenHeatmapDataScaleControlView;
class BriskenHeatmapDataScaleSelectionSubscriber;
class QCheckBox;
class QLabel;
class QSpinBox;

// One kind's value rows as the user edits them: the unit the rows show, the factor from the
// stored unit, the step and bounds in shown units, and the row titles. Both the panel and tests
// walk this table.
struct BriskenDataScaleRowsDescriptor {
    quint64 kind = 0;
    int rows = 0; // 0 none, 1 a threshold, 2 a pair
    double factor = 1;
    QString unit;
    int lower = 0;
    int upper = 0;
    QString firstTitle;
    QString secondTitle;
};
BriskenDataScaleRowsDescriptor BriskenDataScaleRowsForVisualizationType(quint64 kind);

// The side panel of the heat-map settings of the kind on screen, 350 wide: its data-scale choice,
// the value rows of the kind (hidden while Smart is chosen) and the hide-areas switch, on rounded
// cards. A value typed into a row is stored at once and makes the kind Custom.
class BriskenVisualizationSettingsPanel : public QWidget {
    Q_OBJECT
public:
    explicit BriskenVisualizationSettingsPanel(QWidget* parent = nullptr);

    void setDataScaleSelectionSubscriber(BriskenHeatmapDataScaleSelectionSubscriber* subscriber)
    {
        subscriber_ = subscriber;
    }
    quint64 visualizationType() const { return kind_; }
    // Shows the kind's stored choice and values.
    void setVisualizationType(quint64 kind);

    BriskenHeatmapDataScaleControlView* dataScaleControl() const { return control_; }
    QSpinBox* firstRow() const { return first_; }
    QSpinBox* secondRow() const { return second_; }
    QCheckBox* hideAreasBelowMinimumCheckbox() const { return hideBox_; }

    // A row changed the stored range of the kind (it is Custom now): rebuild what shows it.
    std::function<void(quint64)> rangeChangedByHand;
    std::function<void(bool)> hideAreasChanged;

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    void refresh();
    void rowEdited();

    BriskenHeatmapDataScaleSelectionSubscriber* subscriber_ = nullptr;
    quint64 kind_ = 0;
    bool refreshing_ = false;
    BriskenHeatmapDataScaleControlView* control_;
    QWidget* rowsCard_;
    QLabel* firstTitle_;
    QLabel* secondTitle_;
    QSpinBox* first_;
    QSpinBox* second_;
    QCheckBox* hideBox_;
};
