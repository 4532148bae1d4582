#pragma once

#include "BriskenActiveScanSetup.h"
#include "BriskenSurveyZoneSnapshot.h"
#include "ORActiveScanSetupWindow.h"

#include <QPointer>
#include <QToolButton>

#include <functional>

class QFrame;
class QPushButton;
class QRadioButton;

// The header pop-up of the survey window that shows a snapshot's speed-test choice ("Active
// scanning: …") and, when pressed, a small panel of three radio buttons with "Configure...",
// which opens ORActiveScanSetupWindow. The panel is a popup window shown without a nested event
// loop, so the rest of the window keeps running while it is open.
class BriskenActiveScanPopup : public QToolButton {
    Q_OBJECT
public:
    struct Hooks {
        // The active survey snapshot (null: none; the pop-up is then disabled).
        std::function<BriskenSurveyZoneSnapshotPtr()> snapshot;
        // Marks the project changed.
        std::function<void()> markChanged;
        // For the sheet; default: the current Wi-Fi interface's remembered SSIDs.
        ORActiveScanSetupWindow::RememberedSource remembered;
    };

    explicit BriskenActiveScanPopup(Hooks hooks, QWidget* parent = nullptr);

    // Shows the active snapshot's choice: the title, the radio that is on and whether
    // "Configure..." is enabled. Call when a snapshot is selected and after a measurement
    // excluded networks.
    void updateActiveScanSettings();

    // Shows or hides the panel under the button.
    void setPanelVisible(bool visible);
    bool isPanelVisible() const;

    QRadioButton* radioButton(BriskenActiveScanSetup::Choice choice) const;
    QPushButton* configureButton() const { return buttonConfigure_; }
    // The sheet while it is open.
    ORActiveScanSetupWindow* sheet() const { return sheet_; }

signals:
    // The snapshot's choice changed (by a radio button or the sheet).
    void activeScanSettingsChanged();

private:
    void onRadio(BriskenActiveScanSetup::Choice choice);
    void openSheet();

    Hooks hooks_;
    QFrame* panel_ = nullptr;
    QRadioButton* radioDisable_ = nullptr;
    QRadioButton* radioConnected_ = nullptr;
    QRadioButton* radioSelected_ = nullptr;
    QPushButton* buttonConfigure_ = nullptr;
    QPointer<ORActiveScanSetupWindow> sheet_;
};
