#include "BriskenMainWindow.h"

#include "BriskenApplicationIcon.h"
#include "BriskenDefaults.h"
#include "BriskenSlideView.h"
#include "BriskenToolbarLayout.h"
#include "controls/ORActionView.h"
#include "controls/ORSearchField.h"
#include "controls/ORSegmentedControl.h"
#include "support/BriskenEditCommands.h"

#include <QAction>
#include <QApplication>
#include <QCloseEvent>
#include <QDialog>
#include <QDragEnterEvent>
#include <QDropEvent>
#include <QFileInfo>
#include <QHBoxLayout>
#include <QLabel>
#include <QMenu>
#include <QMenuBar>
#include <QMimeData>
#include <QSet>
#include <QStyle>
#include <QToolBar>
#include <QToolButton>
#include <QVBoxLayout>
#include <QWidgetAction>

namespace L = BriskenToolbarLayout;

namespace {
// The window's size, place and maximized state as the last run left them.
const QString kMainWindowFrameKey = QStringLiteral("BriskenMainWindowFrame");
}

namespace {
QToolButton* makeToolButton(QWidget* parent, const QString& objectName, QStyle::StandardPixmap icon = QStyle::SP_CustomBase)
{
    auto* button = new QToolButton(parent);
    button->setObjectName(objectName);
    button->setToolButtonStyle(Qt::ToolButtonTextBesideIcon);
    button->setAutoRaise(true);
    if (icon != QStyle::SP_CustomBase)
        button->setIcon(button->style()->standardIcon(icon));
    return button;
}
}

// Every modal dialog whose parent lies in the window is one of its sheets, whoever opened it
// (the start screen's progress, a name sheet, an alert, a file panel): counted while it shows.
class BriskenMainWindow::SheetWatcher : public QObject {
public:
    explicit SheetWatcher(BriskenMainWindow* window)
        : QObject(window)
        , window_(window)
    {
        qApp->installEventFilter(this);
    }
    ~SheetWatcher() override { qApp->removeEventFilter(this); }

protected:
    bool eventFilter(QObject* watched, QEvent* event) override
    {
        const QEvent::Type type = event->type();
        if (type != QEvent::Show && type != QEvent::Hide)
            return false;
        auto* dialog = qobject_cast<QDialog*>(watched);
        if (!dialog || !dialog->isWindow())
            return false;
        if (type == QEvent::Hide) {
            end(dialog);
            return false;
        }
        QWidget* parent = dialog->parentWidget();
        if (!parent || parent->window() != window_ || dialog->windowModality() == Qt::NonModal || shown_.contains(dialog))
            return false;
        shown_.insert(dialog);
        // A sheet deleted while shown ends too.
        connect(dialog, &QObject::destroyed, this, [this, dialog] { end(dialog); });
        if (window_->sheetBegan)
            window_->sheetBegan();
        else
            window_->sheetWillBegin();
        return false;
    }

private:
    void end(QObject* dialog)
    {
        if (!shown_.remove(dialog))
            return;
        disconnect(dialog, &QObject::destroyed, this, nullptr);
        if (window_->sheetEnded)
            window_->sheetEnded();
        else
            window_->sheetDidEnd();
    }

    BriskenMainWindow* window_;
    QSet<QObject*> shown_;
};

BriskenMainWindow::BriskenMainWindow(QWidget* parent)
    : QMainWindow(parent)
{
    setObjectName(QStringLiteral("BriskenMainWindow"));
    // The title shows the edited mark of an open project with unsaved changes.
    setWindowTitle(QStringLiteral("Brisken[*]"));
    setWindowIcon(BriskenApplicationIcon::icon());
    setAcceptDrops(true);
    resize(1180, 760);
    setMinimumSize(900, 560);
    buildToolbar();
    buildContent();
    buildMenus();
    // A stored frame that cannot be read keeps the default one; one on a screen that is gone is
    // moved onto a present screen.
    const QVariant frame = BriskenDefaults::standard().value(kMainWindowFrameKey);
    if (frame.typeId() == QMetaType::QByteArray)
        restoreGeometry(frame.toByteArray());
    sheetWatcher_ = new SheetWatcher(this);
}

BriskenMainWindow::~BriskenMainWindow()
{
    // Dialogs going with the window are no sheets ending for the program any more.
    delete sheetWatcher_;
    sheetWatcher_ = nullptr;
    // Focus moves while the child widgets go, after this class's part of the window is gone.
    disconnect(qApp, &QApplication::focusChanged, this, nullptr);
    toolbar->removeEventFilter(this);
    // The toolbar items' widgets belong to this window even while their item is off the toolbar.
    removeAllToolbarItems();
}

QWidgetAction* BriskenMainWindow::makeItem(const QString& identifier, QWidget* widget)
{
    auto* item = new QWidgetAction(this);
    item->setObjectName(identifier);
    item->setDefaultWidget(widget);
    items_.insert(identifier, item);
    return item;
}

void BriskenMainWindow::buildToolbar()
{
    toolbar = new QToolBar(this);
    toolbar->setObjectName(QStringLiteral("toolbar"));
    toolbar->setMovable(false);
    toolbar->setFloatable(false);
    toolbar->setContextMenuPolicy(Qt::PreventContextMenu);
    toolbar->setIconSize(QSize(18, 18));
    addToolBar(Qt::TopToolBarArea, toolbar);
    toolbar->installEventFilter(this);

    buttonToolbarDiscoverScan = makeToolButton(this, QStringLiteral("buttonToolbarDiscoverScan"), QStyle::SP_MediaPlay);
    buttonToolbarDiscoverScan->setCheckable(true);
    toolbarItemDiscoverScanControls = makeItem(L::kDiscoverScan, buttonToolbarDiscoverScan);

    segmentedDiscoverModeControl = new ORSegmentedControl(2, this);
    segmentedDiscoverModeControl->setObjectName(QStringLiteral("segmentedDiscoverModeControl"));
    segmentedDiscoverModeControl->setImage(0, style()->standardIcon(QStyle::SP_FileDialogDetailedView));
    segmentedDiscoverModeControl->setImage(1, style()->standardIcon(QStyle::SP_FileDialogInfoView));
    segmentedDiscoverModeControl->setSelectedSegment(0);
    for (int i = 0; i < 2; ++i) {
        segmentedDiscoverModeControl->segmentButton(i)->setMinimumWidth(34);
        segmentedDiscoverModeControl->segmentButton(i)->setToolButtonStyle(Qt::ToolButtonIconOnly);
    }
    toolbarItemDiscoverModeControls = makeItem(L::kDiscoverMode, segmentedDiscoverModeControl);

    // The mode control carries the tips toggle and the help pull-down beside it.
    auto* modeBox = new QWidget(this);
    auto* modeLayout = new QHBoxLayout(modeBox);
    modeLayout->setContentsMargins(0, 0, 0, 0);
    modeLayout->setSpacing(6);
    segmentedControlMainNavigation = new ORSegmentedControl(3, modeBox);
    segmentedControlMainNavigation->setObjectName(QStringLiteral("segmentedControlMainNavigation"));
    toolbarButtonShowDetails = makeToolButton(modeBox, QStringLiteral("toolbarButtonShowDetails"),
                                              QStyle::SP_MessageBoxInformation);
    toolbarButtonShowDetails->setToolButtonStyle(Qt::ToolButtonIconOnly);
    popupButtonToolbarHelp = makeToolButton(modeBox, QStringLiteral("popupButtonToolbarHelp"),
                                            QStyle::SP_MessageBoxQuestion);
    popupButtonToolbarHelp->setToolButtonStyle(Qt::ToolButtonIconOnly);
    popupButtonToolbarHelp->setPopupMode(QToolButton::InstantPopup);
    popupButtonToolbarHelp->setMenu(new QMenu(popupButtonToolbarHelp));
    modeLayout->addWidget(segmentedControlMainNavigation);
    modeLayout->addWidget(toolbarButtonShowDetails);
    modeLayout->addWidget(popupButtonToolbarHelp);
    makeItem(L::kModeControl, modeBox);

    searchFieldToolbarFilter = new ORSearchField(this);
    searchFieldToolbarFilter->setObjectName(QStringLiteral("searchFieldToolbarFilter"));
    makeItem(L::kSearch, searchFieldToolbarFilter);

    buttonToolbarExport = makeToolButton(this, QStringLiteral("buttonToolbarExport"), QStyle::SP_DialogSaveButton);
    makeItem(L::kExport, buttonToolbarExport);

    searchFieldButtonSurveyStartScreen = new ORSearchField(this);
    searchFieldButtonSurveyStartScreen->setObjectName(QStringLiteral("searchFieldButtonSurveyStartScreen"));
    makeItem(L::kSearchSurvey, searchFieldButtonSurveyStartScreen);

    buttonToolbarCancel = makeToolButton(this, QStringLiteral("buttonToolbarCancel"));
    makeItem(L::kCancel, buttonToolbarCancel);

    labelToolbarTitle = new QLabel(this);
    labelToolbarTitle->setObjectName(QStringLiteral("labelToolbarTitle"));
    labelToolbarTitle->setTextFormat(Qt::PlainText);
    QFont titleFont = labelToolbarTitle->font();
    titleFont.setBold(true);
    labelToolbarTitle->setFont(titleFont);
    makeItem(L::kTitle, labelToolbarTitle);

    buttonToolbarEndSurvey = makeToolButton(this, QStringLiteral("buttonToolbarEndSurvey"), QStyle::SP_ArrowBack);
    makeItem(L::kEndSurvey, buttonToolbarEndSurvey);
    // The Add pull-down rides in the sidebar switch's item, so it is on the toolbar exactly where
    // the switch is: while a survey or plan is open.
    auto* sidebarBox = new QWidget(this);
    auto* sidebarLayout = new QHBoxLayout(sidebarBox);
    sidebarLayout->setContentsMargins(0, 0, 0, 0);
    sidebarLayout->setSpacing(4);
    toolbarButtonSidebarSwitch = makeToolButton(sidebarBox, QStringLiteral("toolbarButtonSidebarSwitch"),
                                                QStyle::SP_FileDialogListView);
    toolbarButtonSidebarSwitch->setToolButtonStyle(Qt::ToolButtonIconOnly);
    sidebarLayout->addWidget(toolbarButtonSidebarSwitch);
    popupButtonToolbarSurveyAdd = makeToolButton(sidebarBox, QStringLiteral("popupButtonToolbarSurveyAdd"));
    popupButtonToolbarSurveyAdd->setPopupMode(QToolButton::InstantPopup);
    sidebarLayout->addWidget(popupButtonToolbarSurveyAdd);
    makeItem(L::kSidebarSwitch, sidebarBox);
    buttonToolbarBuildHeatmap = makeToolButton(this, QStringLiteral("buttonToolbarBuildHeatmap"), QStyle::SP_BrowserReload);
    toolbarItemButtonBuildHeatmap = makeItem(L::kBuildHeatmap, buttonToolbarBuildHeatmap);
    buttonToolbarEditZone = makeToolButton(this, QStringLiteral("buttonToolbarEditZone"), QStyle::SP_FileDialogContentsView);
    toolbarItemButtonEditZone = makeItem(L::kEditZone, buttonToolbarEditZone);
    buttonToolbarEditSnapshot = makeToolButton(this, QStringLiteral("buttonToolbarEditSnapshot"));
    toolbarItemButtonEditSnapshot = makeItem(L::kEditSnapshot, buttonToolbarEditSnapshot);
    buttonToolbarSurveyExport = makeToolButton(this, QStringLiteral("buttonToolbarSurveyExport"), QStyle::SP_DialogSaveButton);
    toolbarItemButtonSurveyExport = makeItem(L::kExportSurvey, buttonToolbarSurveyExport);

    // Hidden until an item puts them on the toolbar.
    for (QWidgetAction* item : std::as_const(items_))
        item->defaultWidget()->hide();
}

void BriskenMainWindow::buildContent()
{
    mainSubview = new QWidget(this);
    mainSubview->setObjectName(QStringLiteral("mainSubview"));
    auto* column = new QVBoxLayout(mainSubview);
    column->setContentsMargins(0, 0, 0, 0);
    column->setSpacing(0);

    viewDetales = new QWidget(mainSubview);
    viewDetales->setObjectName(QStringLiteral("viewDetales"));
    auto* tips = new QHBoxLayout(viewDetales);
    tips->setContentsMargins(14, 10, 6, 10);
    tips->setSpacing(12);
    auto makeCard = [this, tips](ORActionView*& card, QLabel*& label, const QString& name) {
        card = new ORActionView(viewDetales);
        card->setObjectName(name);
        card->setMinimumHeight(70);
        auto* layout = new QVBoxLayout(card);
        layout->setContentsMargins(16, 10, 16, 12);
        label = new QLabel(card);
        label->setWordWrap(true);
        label->setTextFormat(Qt::RichText);
        label->setAttribute(Qt::WA_TransparentForMouseEvents);
        layout->addWidget(label);
        tips->addWidget(card, 1);
    };
    makeCard(actionViewDetailsDiscover, labelDetailsDiscover, QStringLiteral("actionViewDetailsDiscover"));
    makeCard(actionViewDetailsSurvey, labelDetailsSurvey, QStringLiteral("actionViewDetailsSurvey"));
    makeCard(actionViewDetailsPlanning, labelDetailsPlanning, QStringLiteral("actionViewDetailsPlanning"));
    buttonCloseDetailedSwitch = makeToolButton(viewDetales, QStringLiteral("buttonCloseDetailedSwitch"),
                                               QStyle::SP_TitleBarCloseButton);
    buttonCloseDetailedSwitch->setToolButtonStyle(Qt::ToolButtonIconOnly);
    tips->addWidget(buttonCloseDetailedSwitch, 0, Qt::AlignTop);
    column->addWidget(viewDetales);

    viewMainContent = new BriskenSlideView(mainSubview);
    viewMainContent->setObjectName(QStringLiteral("viewMainContent"));
    column->addWidget(viewMainContent, 1);
    setCentralWidget(mainSubview);
}

void BriskenMainWindow::buildMenus()
{
    QMenuBar* bar = menuBar();
    menuMainFile = bar->addMenu(QString());
    menuItemFileNew = menuMainFile->addAction(QString());
    menuItemFileNew->setShortcut(QKeySequence::New);
    menuItemFileOpen = menuMainFile->addAction(QString());
    menuItemFileOpen->setShortcut(QKeySequence::Open);
    menuMainFile->addSeparator();
    menuItemFileClose = menuMainFile->addAction(QString());
    // Ctrl+W on every desktop, with whatever the platform adds (Ctrl+F4 where that is the rule).
    QList<QKeySequence> closeKeys = QKeySequence::keyBindings(QKeySequence::Close);
    if (!closeKeys.contains(QKeySequence(Qt::CTRL | Qt::Key_W)))
        closeKeys.prepend(QKeySequence(Qt::CTRL | Qt::Key_W));
    menuItemFileClose->setShortcuts(closeKeys);
    // Close acts on whichever of the program's windows is in front (Preferences, About), so its
    // key works in all of them, not only in this one.
    menuItemFileClose->setShortcutContext(Qt::ApplicationShortcut);
    menuItemFileSave = menuMainFile->addAction(QString());
    menuItemFileSave->setShortcut(QKeySequence::Save);
    menuItemFileSaveAs = menuMainFile->addAction(QString());
    menuItemFileSaveAs->setShortcut(QKeySequence(Qt::CTRL | Qt::SHIFT | Qt::Key_S));
    menuMainFile->addSeparator();
    menuItemExportReport = menuMainFile->addAction(QString());
    menuItemExportMap = menuMainFile->addAction(QString());
    menuItemProjectInfo = menuMainFile->addAction(QString());
    menuItemProjectInfo->setShortcut(QKeySequence(Qt::CTRL | Qt::Key_I));
    menuMainFile->addSeparator();
    menuItemQuitBrisken = menuMainFile->addAction(QString());
    // Ctrl+Q on every desktop: the platform's Quit binding is empty where no desktop theme
    // supplies one. It quits from any of the program's windows.
    QList<QKeySequence> quitKeys = QKeySequence::keyBindings(QKeySequence::Quit);
    if (!quitKeys.contains(QKeySequence(Qt::CTRL | Qt::Key_Q)))
        quitKeys.prepend(QKeySequence(Qt::CTRL | Qt::Key_Q));
    menuItemQuitBrisken->setShortcuts(quitKeys);
    menuItemQuitBrisken->setShortcutContext(Qt::ApplicationShortcut);
    menuItemQuitBrisken->setMenuRole(QAction::QuitRole);

    menuMainEdit = bar->addMenu(QString());
    menuItemEditUndo = menuMainEdit->addAction(QString());
    menuItemEditUndo->setShortcut(QKeySequence::Undo);
    menuItemEditRedo = menuMainEdit->addAction(QString());
    menuItemEditRedo->setShortcut(QKeySequence::Redo);
    menuMainEdit->addSeparator();
    menuItemEditCut = menuMainEdit->addAction(QString());
    menuItemEditCut->setShortcut(QKeySequence::Cut);
    menuItemEditCopy = menuMainEdit->addAction(QString());
    menuItemEditCopy->setShortcut(QKeySequence::Copy);
    menuItemEditPaste = menuMainEdit->addAction(QString());
    menuItemEditPaste->setShortcut(QKeySequence::Paste);
    menuItemEditDelete = menuMainEdit->addAction(QString());
    menuItemEditSelectAll = menuMainEdit->addAction(QString());
    menuItemEditSelectAll->setShortcut(QKeySequence::SelectAll);
    menuMainEdit->addSeparator();
    menuItemEditFind = menuMainEdit->addAction(QString());
    menuItemEditFind->setShortcut(QKeySequence::Find);
    menuMainEdit->addSeparator();
    menuItemPrefereces = menuMainEdit->addAction(QString());
    menuItemPrefereces->setShortcut(QKeySequence::Preferences);
    // Desktops other than the Mac have no standard key for it; Ctrl+, is the common one.
    if (menuItemPrefereces->shortcut().isEmpty())
        menuItemPrefereces->setShortcut(QKeySequence(Qt::CTRL | Qt::Key_Comma));
    menuItemPrefereces->setMenuRole(QAction::PreferencesRole);
    routeEditMenu();

    menuMainView = bar->addMenu(QString());
    menuItemMainViewInspector = menuMainView->addAction(QString());
    menuItemMainViewInspector->setShortcut(QKeySequence(Qt::CTRL | Qt::Key_1));
    menuItemMainViewSurvey = menuMainView->addAction(QString());
    menuItemMainViewSurvey->setShortcut(QKeySequence(Qt::CTRL | Qt::Key_2));
    menuItemMainViewPlanning = menuMainView->addAction(QString());
    menuItemMainViewPlanning->setShortcut(QKeySequence(Qt::CTRL | Qt::Key_3));
    menuMainView->addSeparator();
    menuItemShowHideDetailedSwitch = menuMainView->addAction(QString());

    menuMainWindow = bar->addMenu(QString());
    menuItemWindowMinimize = menuMainWindow->addAction(QString());
    menuItemWindowMinimize->setShortcut(QKeySequence(Qt::CTRL | Qt::Key_M));
    connect(menuItemWindowMinimize, &QAction::triggered, this, &QWidget::showMinimized);
    menuItemWindowZoom = menuMainWindow->addAction(QString());
    connect(menuItemWindowZoom, &QAction::triggered, this,
            [this] { isMaximized() ? showNormal() : showMaximized(); });
    menuItemWindowBringAllFront = menuMainWindow->addAction(QString());
    connect(menuItemWindowBringAllFront, &QAction::triggered, this, [this] {
        raise();
        activateWindow();
    });

    menuMainHelp = bar->addMenu(QString());
    menuItemBriskenHelp = menuMainHelp->addAction(QString());
    menuItemBriskenHelp->setShortcut(QKeySequence::HelpContents);
    menuItemCheckForUpdates = menuMainHelp->addAction(QString());
    menuMainHelp->addSeparator();
    menuItemAboutBrisken = menuMainHelp->addAction(QString());
    menuItemAboutBrisken->setMenuRole(QAction::AboutRole);
}

void BriskenMainWindow::routeEditMenu()
{
    // The items are the window's only holders of these keys: a view that wants them takes the
    // commands through BriskenEditTarget instead of a shortcut of its own, which would make the
    // key ambiguous and fire neither.
    const std::pair<QAction*, BriskenEditCommand> items[] = {
        {menuItemEditUndo, BriskenEditCommand::Undo},       {menuItemEditRedo, BriskenEditCommand::Redo},
        {menuItemEditCut, BriskenEditCommand::Cut},         {menuItemEditCopy, BriskenEditCommand::Copy},
        {menuItemEditPaste, BriskenEditCommand::Paste},     {menuItemEditDelete, BriskenEditCommand::Delete},
        {menuItemEditSelectAll, BriskenEditCommand::SelectAll},
    };
    for (const auto& [action, command] : items) {
        editItems_.append({action, int(command)});
        connect(action, &QAction::triggered, this,
                [command] { BriskenEditCommands::perform(QApplication::focusWidget(), command); });
    }
    connect(menuMainEdit, &QMenu::aboutToShow, this, &BriskenMainWindow::updateEditMenu);
    connect(qApp, &QApplication::focusChanged, this, &BriskenMainWindow::updateEditMenu);
    updateEditMenu();
}

void BriskenMainWindow::updateEditMenu()
{
    QWidget* focus = QApplication::focusWidget();
    if (focus && focus->window() != this)
        focus = nullptr;
    for (const auto& [action, command] : std::as_const(editItems_))
        action->setEnabled(BriskenEditCommands::canPerform(focus, BriskenEditCommand(command)));
}

bool BriskenMainWindow::event(QEvent* event)
{
    // A key press first asks the focused widget whether it takes the key itself; when it does
    // not, the event climbs to the window. What the view can do may have changed since the focus
    // arrived (a row selected, text typed), so the items are brought up to date before Qt
    // looks for a shortcut.
    if (event->type() == QEvent::ShortcutOverride)
        updateEditMenu();
    return QMainWindow::event(event);
}

QWidgetAction* BriskenMainWindow::toolbarItem(const QString& identifier) const
{
    return items_.value(identifier);
}

QStringList BriskenMainWindow::toolbarIdentifiers() const
{
    QStringList identifiers;
    for (QAction* action : toolbar->actions())
        identifiers << action->objectName();
    return identifiers;
}

void BriskenMainWindow::removeAllToolbarItems()
{
    if (!toolbar)
        return;
    while (!toolbar->actions().isEmpty())
        toolbar->removeAction(toolbar->actions().constFirst());
    qDeleteAll(spaces_);
    spaces_.clear();
}

void BriskenMainWindow::appendToolbarItem(const QString& identifier)
{
    if (identifier == L::kFlexibleSpace) {
        // Sized by centreToolbarMiddleItem rather than stretched: two stretched spaces share the
        // room equally, which centres the middle item only when both ends are equally wide.
        auto* spacer = new QWidget;
        spacer->setSizePolicy(QSizePolicy::Fixed, QSizePolicy::Preferred);
        spacer->setFixedWidth(0);
        auto* item = new QWidgetAction(this);
        item->setObjectName(identifier);
        item->setDefaultWidget(spacer);
        spaces_ << item;
        toolbar->addAction(item);
        return;
    }
    if (QWidgetAction* item = items_.value(identifier))
        toolbar->addAction(item);
}

void BriskenMainWindow::centreToolbarMiddleItem()
{
    centringPending_ = false;
    if (spaces_.size() != 2)
        return;
    const QList<QAction*> actions = toolbar->actions();
    const qsizetype at = actions.indexOf(spaces_.at(0));
    if (at < 0 || actions.indexOf(spaces_.at(1)) != at + 2)
        return;
    QWidget* left = toolbar->widgetForAction(spaces_.at(0));
    QWidget* right = toolbar->widgetForAction(spaces_.at(1));
    QWidget* middle = toolbar->widgetForAction(actions.at(at + 1));
    QWidget* first = toolbar->widgetForAction(actions.constFirst());
    QWidget* last = toolbar->widgetForAction(actions.constLast());
    if (!left || !right || !middle || !first || !last || !toolbar->isVisible())
        return;
    int newLeft = 0;
    int newRight = 0;
    if (last->isVisible() && middle->isVisible()) {
        // Measured on the laid-out toolbar: the room left free after the last item (beyond the
        // margin that the first item also has) goes to the spaces, split so that the middle
        // item's centre meets the toolbar's.
        const QRect area = toolbar->contentsRect();
        const int margin = first->geometry().left() - area.left();
        const int freeAtEnd = area.right() - margin - last->geometry().right();
        // The mode control is centred itself; the buttons beside it in its box hang to the right.
        QWidget* anchor = segmentedControlMainNavigation->parentWidget() == middle ? segmentedControlMainNavigation : middle;
        const int offset = toolbar->rect().center().x() - anchor->mapTo(toolbar, anchor->rect().center()).x();
        newLeft = std::max(0, left->width() + offset);
        newRight = std::max(0, right->width() + freeAtEnd - (newLeft - left->width()));
    }
    // Items pushed into the overflow menu: the spaces give their room up first.
    if (newLeft != left->width() || newRight != right->width()) {
        left->setFixedWidth(newLeft);
        right->setFixedWidth(newRight);
    }
}

bool BriskenMainWindow::eventFilter(QObject* watched, QEvent* event)
{
    if (watched == toolbar && !centringPending_
        && (event->type() == QEvent::Resize || event->type() == QEvent::LayoutRequest || event->type() == QEvent::Show)) {
        // After the toolbar's own layout has run, so that the items' places are known.
        centringPending_ = true;
        QMetaObject::invokeMethod(this, &BriskenMainWindow::centreToolbarMiddleItem, Qt::QueuedConnection);
    }
    return QMainWindow::eventFilter(watched, event);
}

void BriskenMainWindow::removeToolbarItem(QWidgetAction* item)
{
    if (!item)
        return;
    toolbar->removeAction(item);
    // Taking a widget item off the toolbar leaves its widget without a parent; shown later, it
    // would come up as a window of its own. Keep it in the window, hidden, until it returns.
    if (QWidget* widget = item->defaultWidget(); widget && !widget->parentWidget()) {
        widget->setParent(this);
        widget->hide();
    }
}

bool BriskenMainWindow::toolbarContains(QWidgetAction* item) const
{
    return item && toolbar->actions().contains(item);
}

void BriskenMainWindow::sheetWillBegin()
{
    ++openSheets_;
}

void BriskenMainWindow::sheetDidEnd()
{
    if (openSheets_ > 0)
        --openSheets_;
}

void BriskenMainWindow::closeEvent(QCloseEvent* event)
{
    if (shouldClose && !shouldClose()) {
        event->ignore();
        return;
    }
    event->accept();
    BriskenDefaults& defaults = BriskenDefaults::standard();
    defaults.setValue(kMainWindowFrameKey, saveGeometry());
    defaults.synchronize();
    if (willClose)
        willClose();
}

QString BriskenMainWindow::acceptedDropPath(const QList<QUrl>& urls, bool copyAllowed) const
{
    // Exactly one local file whose extension (in lower case) is one of the accepted ones.
    if (urls.size() != 1 || !copyAllowed || !urls.first().isLocalFile())
        return QString();
    const QString path = urls.first().toLocalFile();
    return acceptedExtensions_.contains(QFileInfo(path).suffix().toLower()) ? path : QString();
}

void BriskenMainWindow::dragEnterEvent(QDragEnterEvent* event)
{
    if (!acceptedDropPath(event->mimeData()->urls(), event->possibleActions() & Qt::CopyAction).isEmpty()) {
        event->setDropAction(Qt::CopyAction);
        event->accept();
    }
}

void BriskenMainWindow::dropEvent(QDropEvent* event)
{
    const QString path = acceptedDropPath(event->mimeData()->urls(), event->possibleActions() & Qt::CopyAction);
    if (path.isEmpty() || !dragNDropDelegate_)
        return;
    event->setDropAction(Qt::CopyAction);
    event->accept();
    dragNDropDelegate_->mainWindowDidReceiveFile(path);
}

void BriskenMainWindow::mousePressEvent(QMouseEvent* event)
{
    if (userInterrupted)
        userInterrupted();
    QMainWindow::mousePressEvent(event);
}

void BriskenMainWindow::moveEvent(QMoveEvent* event)
{
    if (userInterrupted)
        userInterrupted();
    QMainWindow::moveEvent(event);
}

void BriskenMainWindow::resizeEvent(QResizeEvent* event)
{
    if (userInterrupted)
        userInterrupted();
    QMainWindow::resizeEvent(event);
}

void BriskenMainWindow::changeEvent(QEvent* event)
{
    if (event->type() == QEvent::ActivationChange && !isActiveWindow() && userInterrupted)
        userInterrupted();
    QMainWindow::changeEvent(event);
}
