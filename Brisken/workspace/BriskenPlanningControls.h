#pragma once

#include <QObject>
#include <QPointer>
#include <QString>

class BriskenWorkspaceAPPlacement;
class BriskenWorkspaceMenusController;
class BriskenWorkspaceHost;
class ORHintPopoverController;
class ORPreviewPaletteColorSelectionView;
class QBoxLayout;
class QCheckBox;
class QMenu;
class QToolButton;
class QWidget;

// The controls of a planning snapshot in editing mode: the signal-level preview switch with its
// help popover and the "Add Access Point" button (with its "Hide" menu) in the header, and the
// preview palette chooser that a click on the preview legend opens over the map. It lives as a
// child of the workspace and holds no project state: what it shows follows the canvas.
class BriskenPlanningControls : public QObject {
    Q_OBJECT
public:
    // The controls go into the header row at `at`.
    BriskenPlanningControls(BriskenWorkspaceHost& view, QBoxLayout* header, int at);
    ~BriskenPlanningControls() override;

    // What "Add Access Point" adds through (the view makes it after its header).
    void setPlacement(BriskenWorkspaceAPPlacement* placement);
    // Where the add button's Hide item is remembered and the menus follow a palette choice (the
    // view hands it over once it made its menus).
    void setMenus(BriskenWorkspaceMenusController* menus);

    QWidget* viewPreviewModeControls = nullptr;
    QCheckBox* switchPreviewMode = nullptr;
    QToolButton* buttonPreviewModeHelp = nullptr;
    QToolButton* buttonPlanningAddRouter = nullptr;
    // The add button's context menu and its one item.
    QMenu* menuAddRouterButton = nullptr;
    ORPreviewPaletteColorSelectionView* previewPaletteColorSelectionView = nullptr;
    // The help text of the preview switch, shown while its popover is open.
    ORHintPopoverController* previewHelpPopover() const;

    // The help popover's text: what the preview shows and where the heat maps are.
    static QString helpAttrStr();

    // The canvas's mode, snapshot or project changed: the add button is shown in editing mode of
    // a planning snapshot unless the user hid it, and the palette goes away.
    void updateForCanvasMode();
    // The live preview decides whether the switch can be used (a plan that can be predicted).
    void setPreviewControlsVisible(bool visible);
    // The canvas's preview was switched: the switch follows it; the palette goes with it.
    void previewModeChanged();

    bool canShowPreviewPaletteColorSelectionView() const;
    void setPreviewPaletteColorSelectionViewVisible(bool visible);
    bool isPreviewPaletteVisible() const;
    // The legend's click outside heat-map mode.
    void togglePreviewPalette();
    // Keeps the palette above the legend in the canvas's lower left corner.
    void placePreviewPalette();

    void onButtonPreviewHelp();

protected:
    // While the palette shows, a press anywhere else in the window closes it.
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    bool isAddRouterButtonHidden() const;
    void onSwitchPreview(bool on);
    void onMenuShowHideAddRouterButton();
    void setMonitorInstalled(bool installed);

    BriskenWorkspaceHost& view_;
    QPointer<BriskenWorkspaceAPPlacement> placement_;
    QPointer<BriskenWorkspaceMenusController> menus_;
    QPointer<ORHintPopoverController> helpPopover_;
    bool monitorInstalled_ = false;
};
