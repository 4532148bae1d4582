#pragma once

#include <QWidget>

#include <functional>

class BriskenHeatmapDataScaleControlView;
class BriskenHeatmapDataScaleSelectionSubscriber;
class QCheckBox;
class QComboBox;

// The Preferences heat-map rows: the kind whose settings are shown, its data-scale choice and the
// "Hide areas below minimum" switch. A choice is stored first and then told to the subscriber (the
// survey workspace, which applies it and rebuilds what is on screen); the switch is saved with the
// visualization settings and reported through `hideAreasChanged`.
class BriskenPrefsHeatmapRows : public QWidget {
    Q_OBJECT
public:
    explicit BriskenPrefsHeatmapRows(QWidget* parent = nullptr);

    void setDataScaleSelectionSubscriber(BriskenHeatmapDataScaleSelectionSubscriber* subscriber)
    {
        subscriber_ = subscriber;
    }
    quint64 visualizationType() const;
    void setVisualizationType(quint64 kind);
    // Shows the stored choice of the kind on display; tells nobody.
    void syncDataScaleSelection(int selection);

    QComboBox* visualizationTypePopup() const { return kindPopup_; }
    BriskenHeatmapDataScaleControlView* dataScaleControl() const { return control_; }
    QCheckBox* hideAreasBelowMinimumCheckbox() const { return hideBox_; }

    std::function<void(bool)> hideAreasChanged;

private:
    void showStoredState();

    BriskenHeatmapDataScaleSelectionSubscriber* subscriber_ = nullptr;
    QComboBox* kindPopup_;
    BriskenHeatmapDataScaleControlView* control_;
    QCheckBox* hideBox_;
};
