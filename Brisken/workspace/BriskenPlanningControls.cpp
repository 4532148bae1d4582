/*
 * Builds the header controls and the map's palette chooser for a planning snapshot and keeps them
 * in step with the canvas. The canvas holds the mode, the preview flag and the palette type; a
 * user's choice is written there, and the widgets are set again from what the canvas answers.
 * Showing or hiding the chooser goes through one setter, which also puts on and takes off an
 * application-wide event filter that closes it on a press elsewhere. Placement and menus arrive
 * after construction, so both pointers are tested before use.
 */
#include "BriskenPlanningControls.h"

#include "BriskenCursorValues.h"
#include "BriskenWorkspaceAPPlacement.h"
#include "BriskenWorkspaceCanvas.h"
#include "BriskenWorkspaceDocument.h"
#include "BriskenWorkspaceHost.h"
#include "BriskenWorkspaceMenusController.h"

#include "controls/ORSidebarWidgets.h"
#include "heatmapviews/ORPreviewPaletteColorSelectionView.h"
#include "model/BriskenSurveyZoneSnapshot.h"
#include "utilities/BriskenLocalization.h"

#include <QApplication>
#include <QBoxLayout>
#include <QCheckBox>
#include <QContextMenuEvent>
#include <QLabel>
#include <QMenu>
#include <QMouseEvent>
#include <QPainter>
#include <QToolButton>

namespace {

// The add button's plus, drawn so that it needs no image file and follows the palette.
QIcon planningAddIcon(const QColor& colour)
{
    // The pixmap has 36 device pixels at a ratio of 2, so the painter works in an 18 by 18 square.
    // The circle of radius 7 around (9, 9) spans 2 to 16, and the arms of the plus run from 5 to
    // 13. The ratio has to be set before the painter opens on the pixmap.
    QPixmap pixmap(36, 36);
    pixmap.setDevicePixelRatio(2);
    pixmap.fill(Qt::transparent);
    QPainter painter(&pixmap);
    painter.setRenderHint(QPainter::Antialiasing);
    painter.setPen(QPen(colour, 1.6));
    painter.drawEllipse(QPointF(9, 9), 7, 7);
    painter.drawLine(QPointF(9, 5), QPointF(9, 13));
    painter.drawLine(QPointF(5, 9), QPointF(13, 9));
    return QIcon(pixmap);
}

} // namespace

// The workspace widget becomes the QObject parent and so deletes this object. The host is kept as
// a reference and must outlive it.
BriskenPlanningControls::BriskenPlanningControls(BriskenWorkspaceHost& view, QBoxLayout* header, int at)
    : QObject(&view.workspaceWidget())
    , view_(view)
{
    setObjectName(QStringLiteral("planningControls"));
    QWidget* row = view.widgets().mainHeader;

    viewPreviewModeControls = new QWidget(row);
    viewPreviewModeControls->setObjectName(QStringLiteral("viewPreviewModeControls"));
    auto* preview = new QHBoxLayout(viewPreviewModeControls);
    preview->setContentsMargins(0, 0, 0, 0);
    preview->setSpacing(4);
    switchPreviewMode = new QCheckBox(localized("CheckBox_IsRaysMethodEnabled", "Signal level preview"), viewPreviewModeControls);
    switchPreviewMode->setObjectName(QStringLiteral("switchPreviewMode"));
    preview->addWidget(switchPreviewMode);
    buttonPreviewModeHelp = new QToolButton(viewPreviewModeControls);
    buttonPreviewModeHelp->setObjectName(QStringLiteral("buttonPreviewModeHelp"));
    buttonPreviewModeHelp->setText(QStringLiteral("?"));
    buttonPreviewModeHelp->setAutoRaise(true);
    preview->addWidget(buttonPreviewModeHelp);
    // Stays hidden until setPreviewControlsVisible(true); updateForCanvasMode only ever hides
    // these controls.
    viewPreviewModeControls->hide();
    header->insertWidget(at, viewPreviewModeControls);

    buttonPlanningAddRouter = new QToolButton(row);
    buttonPlanningAddRouter->setObjectName(QStringLiteral("buttonPlanningAddRouter"));
    buttonPlanningAddRouter->setText(localized("Predictive_Button_AddRouter", "Add Access Point"));
    buttonPlanningAddRouter->setToolButtonStyle(Qt::ToolButtonTextBesideIcon);
    buttonPlanningAddRouter->setIcon(planningAddIcon(row->palette().color(QPalette::ButtonText)));
    buttonPlanningAddRouter->setIconSize(QSize(18, 18));
    // With this policy Qt emits customContextMenuRequested on a right click; without it the Hide
    // menu would not open.
    buttonPlanningAddRouter->setContextMenuPolicy(Qt::CustomContextMenu);
    buttonPlanningAddRouter->hide();
    // The preview controls already took position `at`, so the button lands directly to their
    // right.
    header->insertWidget(at + 1, buttonPlanningAddRouter);
    menuAddRouterButton = new QMenu(buttonPlanningAddRouter);
    menuAddRouterButton->setObjectName(QStringLiteral("menuAddRouterButton"));
    connect(menuAddRouterButton->addAction(localized("HIDE_MENU_ITEM_TITLE", "Hide")), &QAction::triggered, this,
            &BriskenPlanningControls::onMenuShowHideAddRouterButton);
    connect(buttonPlanningAddRouter, &QToolButton::customContextMenuRequested, this, [this](const QPoint& at) {
        // The signal gives the point in the button's coordinates, while popup() wants screen
        // coordinates.
        menuAddRouterButton->popup(buttonPlanningAddRouter->mapToGlobal(at));
    });
    connect(buttonPlanningAddRouter, &QToolButton::clicked, this, [this] {
        if (placement_)
            placement_->addAccessPointAtVisibleCentre();
    });

    // toggled fires for setChecked() as well as for clicks, which is why the methods that copy the
    // canvas's state into the switch block its signals first.
    connect(switchPreviewMode, &QCheckBox::toggled, this, &BriskenPlanningControls::onSwitchPreview);
    connect(buttonPreviewModeHelp, &QToolButton::clicked, this, &BriskenPlanningControls::onButtonPreviewHelp);

    previewPaletteColorSelectionView = new ORPreviewPaletteColorSelectionView(view.canvas());
    previewPaletteColorSelectionView->setObjectName(QStringLiteral("previewPaletteColorSelectionView"));
    previewPaletteColorSelectionView->resize(220, ORPreviewPaletteColorSelectionView::preferredHeight());
    previewPaletteColorSelectionView->hide();
    // Over the chooser the pointer is off the map: the legend names no value there.
    previewPaletteColorSelectionView->installEventFilter(this);
    // The canvas may go first when the workspace is taken down: the press monitor goes with it.
    connect(previewPaletteColorSelectionView, &QObject::destroyed, this, [this] {
        // The member is a plain pointer, so it is cleared here; the palette methods and the event
        // filter test it for null and then do nothing.
        setMonitorInstalled(false);
        previewPaletteColorSelectionView = nullptr;
    });
    connect(previewPaletteColorSelectionView, &ORPreviewPaletteColorSelectionView::didSelectPaletteType, this, [this](quint64 type) {
        BriskenWorkspaceCanvas* canvas = view_.canvas();
        // The canvas takes the new type first, so that the legend, the heat map and the preview
        // are refreshed after the change and not before it.
        canvas->setPreviewPaletteType(type);
        view_.updateLegendImageHighlighting(false);
        canvas->refreshHeatmap();
        view_.document().refreshPreview();
        if (menus_)
            menus_->situationChanged();
    });
}

void BriskenPlanningControls::setPlacement(BriskenWorkspaceAPPlacement* placement)
{
    placement_ = placement;
}

void BriskenPlanningControls::setMenus(BriskenWorkspaceMenusController* menus)
{
    menus_ = menus;
    // The Hide flag can be read only from now on, so the button's visibility is worked out again.
    updateForCanvasMode();
}

BriskenPlanningControls::~BriskenPlanningControls()
{
    // If the palette is still open at this point, the application-wide filter is still on and
    // comes off here.
    setMonitorInstalled(false);
}

QString BriskenPlanningControls::helpAttrStr()
{
    return localized("Text_PreviewModeHint", "Preview Mode shows a predicted WiFi signal level.\n"
                                             "To view the heatmap visualisations, press the Heatmaps button in top bar.");
}

bool BriskenPlanningControls::isAddRouterButtonHidden() const
{
    // Until the menus are handed over the button counts as not hidden.
    return menus_ && menus_->isAddRouterButtonHidden();
}

void BriskenPlanningControls::onMenuShowHideAddRouterButton()
{
    // The Show menu holds the flag; its item and this one flip the same state.
    if (menus_)
        menus_->runShowCommand(BriskenWorkspaceMenus::ShowCommand::AddRouterButton, 0);
    // Applies the flipped flag to the button. This call also closes an open palette.
    updateForCanvasMode();
}

void BriskenPlanningControls::updateForCanvasMode()
{
    // Four things must hold for planning controls: there is an active snapshot, it is predictive,
    // the project is not empty and the canvas is in edit mode. The snapshot is tested first
    // because the pointer may be null.
    const auto snapshot = view_.document().activeSnapshot();
    const bool planningEditing = snapshot && snapshot->isPredictive() && !view_.isProjectEmpty()
        && view_.canvas()->visualizationViewMode() == ORBriskenVisualizationView::ModeEdit;
    buttonPlanningAddRouter->setVisible(planningEditing && !isAddRouterButtonHidden());
    if (!planningEditing)
        viewPreviewModeControls->hide();
    // Without the blocker setChecked() would emit toggled, and onSwitchPreview would write the
    // value straight back to the canvas.
    const QSignalBlocker quiet(switchPreviewMode);
    switchPreviewMode->setChecked(view_.canvas()->showPreviewHeatmap());
    setPreviewPaletteColorSelectionViewVisible(false);
}

void BriskenPlanningControls::setPreviewControlsVisible(bool visible)
{
    // Hiding the controls takes the palette along; showing them does not open it.
    viewPreviewModeControls->setVisible(visible);
    if (!visible)
        setPreviewPaletteColorSelectionViewVisible(false);
}

void BriskenPlanningControls::onSwitchPreview(bool on)
{
    // Only the canvas is told here. Closing the palette when the preview goes off is left to
    // previewModeChanged.
    view_.canvas()->setShowPreviewHeatmap(on);
}

void BriskenPlanningControls::previewModeChanged()
{
    const bool on = view_.canvas()->showPreviewHeatmap();
    {
        const QSignalBlocker quiet(switchPreviewMode);
        switchPreviewMode->setChecked(on);
    }
    if (!on)
        setPreviewPaletteColorSelectionViewVisible(false);
}

void BriskenPlanningControls::onButtonPreviewHelp()
{
    // A popup closes on any click outside it, so one help at a time is all there ever is.
    if (!helpPopover_) {
        // The popover is built on the first click and reused. The QPointer reads null once the
        // popover has been destroyed, and the next click then builds a new one.
        helpPopover_ = new ORHintPopoverController(buttonPreviewModeHelp);
        helpPopover_->setObjectName(QStringLiteral("previewHelpPopover"));
        helpPopover_->setMaxWidth(250);
        helpPopover_->labelHintText()->setAlignment(Qt::AlignCenter);
        helpPopover_->setAttrString(helpAttrStr());
    }
    // The popover is shown before its width is read and before the move, so that the position set
    // below is the last one applied.
    helpPopover_->showRelativeTo(buttonPreviewModeHelp);
    // Below the button, centred on it, but never past the window's edges (the button sits at
    // the header's right end).
    const QRect window = view_.workspaceWidget().window()->frameGeometry();
    const QPoint below = buttonPreviewModeHelp->mapToGlobal(QPoint(buttonPreviewModeHelp->width() / 2, buttonPreviewModeHelp->height()));
    const int width = helpPopover_->width();
    // With a window from 100 to 1000, a popover 250 wide and the button's centre at 950, the
    // centred x of 825 is pulled back to 750. The inner max keeps the upper bound from falling
    // under the lower one, which std::clamp requires; a popover wider than the window starts at
    // its left edge.
    const int x = std::clamp(below.x() - width / 2, window.left(), std::max(window.left(), window.right() - width));
    helpPopover_->move(x, below.y());
}

bool BriskenPlanningControls::canShowPreviewPaletteColorSelectionView() const
{
    const BriskenWorkspaceCanvas* canvas = view_.canvas();
    return canvas->visualizationViewMode() == ORBriskenVisualizationView::ModeEdit && canvas->showPreviewHeatmap();
}

bool BriskenPlanningControls::isPreviewPaletteVisible() const
{
    return previewPaletteColorSelectionView && previewPaletteColorSelectionView->isVisible();
}

void BriskenPlanningControls::setPreviewPaletteColorSelectionViewVisible(bool visible)
{
    if (!previewPaletteColorSelectionView)
        return;
    // A request to show is turned into a hide when the canvas is not in edit mode or its preview
    // is off, so visibility and the press monitor both follow `shown` and not the argument.
    const bool shown = visible && canShowPreviewPaletteColorSelectionView();
    if (shown) {
        // The selection is read from the canvas at each opening, and the palette is placed before
        // it becomes visible.
        previewPaletteColorSelectionView->setSelectedPaletteType(view_.canvas()->previewPaletteType());
        placePreviewPalette();
        previewPaletteColorSelectionView->raise();
    }
    previewPaletteColorSelectionView->setVisible(shown);
    setMonitorInstalled(shown);
}

void BriskenPlanningControls::togglePreviewPalette()
{
    if (canShowPreviewPaletteColorSelectionView())
        setPreviewPaletteColorSelectionViewVisible(!isPreviewPaletteVisible());
}

void BriskenPlanningControls::placePreviewPalette()
{
    if (!previewPaletteColorSelectionView)
        return;
    const QWidget* canvas = view_.canvas();
    // Leaves a gap of 6 over the legend: on a canvas 600 high a palette of 200 goes to y = 600 - 9
    // - 28 - 6 - 200 = 357. On a canvas too short for it the palette starts at the top edge.
    const int height = previewPaletteColorSelectionView->height();
    // Above the legend, which sits 9 points from the corner and is 28 high.
    previewPaletteColorSelectionView->move(9, std::max(0, canvas->height() - 9 - 28 - 6 - height));
}

void BriskenPlanningControls::setMonitorInstalled(bool installed)
{
    // Repeated calls with the same value do nothing, so each install is matched by one removal.
    if (installed == monitorInstalled_)
        return;
    monitorInstalled_ = installed;
    if (installed)
        qApp->installEventFilter(this);
    else
        qApp->removeEventFilter(this);
}

bool BriskenPlanningControls::eventFilter(QObject* watched, QEvent* event)
{
    // This filter sits on the palette itself and, while the palette shows, on the whole
    // application. Events are passed on to the base class and not consumed, so a press that closes
    // the palette still reaches the widget under it.
    if (watched == previewPaletteColorSelectionView && event->type() == QEvent::Enter) {
        view_.canvas()->cursorValues().mouseExitedFromView();
        return QObject::eventFilter(watched, event);
    }
    if (event->type() != QEvent::MouseButtonPress || !previewPaletteColorSelectionView || !previewPaletteColorSelectionView->isVisible())
        return QObject::eventFilter(watched, event);
    auto* widget = qobject_cast<QWidget*>(watched);
    // Qt also delivers presses to window objects that are not widgets; those are passed over, as
    // are presses in other top-level windows such as popups.
    if (!widget || widget->window() != view_.workspaceWidget().window())
        return QObject::eventFilter(watched, event);
    // A click on the palette picks a colour; one on the legend toggles the palette itself.
    const bool inside = widget == previewPaletteColorSelectionView || previewPaletteColorSelectionView->isAncestorOf(widget)
        || view_.isLegendButton(widget);
    // The legend has to count as inside: closing the palette on the press would make the legend's
    // own toggle open it again.
    if (!inside)
        setPreviewPaletteColorSelectionViewVisible(false);
    return QObject::eventFilter(watched, event);
}

ORHintPopoverController* BriskenPlanningControls::previewHelpPopover() const
{
    return helpPopover_;
}
