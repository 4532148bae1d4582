#pragma once

#include <QList>
#include <QPointer>
#include <QString>
#include <QWidget>

#include <functional>

class BriskenHeatmapDataScaleControlView;
class BriskenHeatmapDataScaleSelectionSubscriber;
class QCheckBox;
class QComboBox;
class QLabel;
class QPushButton;
class QVBoxLayout;

// An entry of the visualization pop-ups (the workspace's header and this pane): a disabled
// section header (tag -1) or a kind, listed under its header.
struct BriskenVisualizationPopupEntry {
    QString title;
    qint64 tag = -1;
    // Names the headers, so a snapshot's list can hide the one of a group it does not offer.
    QString headerName;
    bool isHeader() const { return tag < 0; }
};
// Passive scanning, then kinds 0 to 7; Active scanning, 8 to 15; Troubleshooting, 16 to 22.
QList<BriskenVisualizationPopupEntry> BriskenVisualizationPopupEntries();

// One fixed place in the Preferences heat-map column: at least its nominal height, taller when its
// row needs it. A row put in fills it.
class BriskenPrefsHeatmapSlotView : public QWidget {
    Q_OBJECT
public:
    BriskenPrefsHeatmapSlotView(int height, QWidget* parent);
    // Takes the row (or nothing) in place of the one it held, which is handed back unparented.
    void setRow(QWidget* row);
    QWidget* row() const { return row_; }

private:
    QPointer<QWidget> row_;
};

// The Preferences heat-map pane: the common rows (access-point detection, detail level, legend
// scheme), then the kind whose settings are shown, its data-scale choice, its one or two value rows
// and the "Hide areas below minimum" switch. The pane knows no settings records: the workspace puts
// the rows into the slots and swaps the value rows when another kind is chosen. A data-scale
// choice is stored first and then told to the subscriber.
class BriskenPrefsHeatmapRows : public QWidget {
    Q_OBJECT
public:
    explicit BriskenPrefsHeatmapRows(QWidget* parent = nullptr);

    void setDataScaleSelectionSubscriber(BriskenHeatmapDataScaleSelectionSubscriber* subscriber)
    {
        subscriber_ = subscriber;
    }
    // The kind of the selected item; -1 for none.
    qint64 visualizationType() const;
    // Selects the kind in the pop-up (the user's choice afterwards; reports like a choice).
    void setVisualizationType(quint64 kind);
    // Shows the kind's stored choice, a Smart where it cannot be turned to Default and told.
    void syncDataScaleSelectionForVisualizationType(quint64 kind);
    // Shows a choice without storing it.
    void syncDataScaleSelection(int selection);

    void placeCommonRows(QWidget* apDetection, QWidget* detailLevel, QWidget* legend);
    // The chosen kind's rows; the second may be none.
    void placeValueRows(QWidget* first, QWidget* second);

    QComboBox* visualizationTypePopup() const { return kindPopup_; }
    QLabel* visualizationTypeLabel() const { return kindLabel_; }
    BriskenHeatmapDataScaleControlView* dataScaleControl() const { return control_; }
    QCheckBox* hideAreasBelowMinimumCheckbox() const { return hideBox_; }
    BriskenPrefsHeatmapSlotView* apDetectSlot() const { return apDetectSlot_; }
    BriskenPrefsHeatmapSlotView* detailLevelSlot() const { return detailLevelSlot_; }
    BriskenPrefsHeatmapSlotView* legendSlot() const { return legendSlot_; }
    BriskenPrefsHeatmapSlotView* minValueSlot() const { return minValueSlot_; }
    BriskenPrefsHeatmapSlotView* maxValueSlot() const { return maxValueSlot_; }

    // The user chose another kind in the pop-up: the workspace places its rows.
    std::function<void(qint64 kind)> visualizationTypeChosen;
    std::function<void(bool)> hideAreasChanged;
    // The Reset button: the workspace resets the kind on screen.
    std::function<void()> resetRequested;
    QPushButton* resetButton() const { return resetButton_; }

    void updateSlidersVisibility();
    // The pane's height: its rows at the width of the Preferences window with Default shown plus
    // 16, or with Smart when that needs more.
    int fittingPaneHeight();
    int fittingStackHeightForSelection(int selection);
    // Sets the pane to its fitting height; the window grows or shrinks with it, keeping its top
    // edge on the screen's usable area.
    void fitContent();
    static constexpr double kFittingWidth = 620;

private:
    void applyDataScaleSelection(int selection);

    BriskenHeatmapDataScaleSelectionSubscriber* subscriber_ = nullptr;
    QVBoxLayout* column_;
    BriskenPrefsHeatmapSlotView* apDetectSlot_;
    BriskenPrefsHeatmapSlotView* detailLevelSlot_;
    BriskenPrefsHeatmapSlotView* legendSlot_;
    BriskenPrefsHeatmapSlotView* minValueSlot_;
    BriskenPrefsHeatmapSlotView* maxValueSlot_;
    QLabel* kindLabel_;
    QComboBox* kindPopup_;
    BriskenHeatmapDataScaleControlView* control_;
    QCheckBox* hideBox_;
    QPushButton* resetButton_;
};
