#pragma once

#include <QHash>
#include <QMainWindow>
#include <QStringList>
#include <QUrl>

#include <functional>

class QAction;
class QLabel;
class QMenu;
class QToolBar;
class QToolButton;
class QWidgetAction;
class ORActionView;
class ORSearchField;
class ORSegmentedControl;
class BriskenSlideView;

// Accepts project files dropped on the main window.
class ORBriskenMainWindowDragNDropDelegate {
public:
    virtual ~ORBriskenMainWindowDragNDropDelegate() = default;
    virtual void mainWindowDidReceiveFile(const QString& path) = 0;
};

// The main window, built in code: a toolbar whose items are put together from identifier lists,
// the menu bar, the tips panel with the three mode cards, and the content area that shows the
// current mode's view. It holds the controls; the application delegate decides what they show
// and do.
class BriskenMainWindow : public QMainWindow {
    Q_OBJECT
public:
    explicit BriskenMainWindow(QWidget* parent = nullptr);
    ~BriskenMainWindow() override;

    // ---- toolbar
    QToolBar* toolbar = nullptr;
    QLabel* labelToolbarTitle = nullptr;
    ORSegmentedControl* segmentedControlMainNavigation = nullptr;
    ORSegmentedControl* segmentedDiscoverModeControl = nullptr;
    QToolButton* buttonToolbarDiscoverScan = nullptr;
    QToolButton* buttonToolbarExport = nullptr;
    ORSearchField* searchFieldToolbarFilter = nullptr;
    ORSearchField* searchFieldButtonSurveyStartScreen = nullptr;
    QToolButton* buttonToolbarCancel = nullptr;
    QToolButton* buttonToolbarEndSurvey = nullptr;
    QToolButton* toolbarButtonSidebarSwitch = nullptr;
    QToolButton* buttonToolbarBuildHeatmap = nullptr;
    QToolButton* buttonToolbarEditZone = nullptr;
    QToolButton* buttonToolbarEditSnapshot = nullptr;
    QToolButton* buttonToolbarSurveyExport = nullptr;
    QToolButton* popupButtonToolbarSurveyAdd = nullptr;
    QToolButton* popupButtonToolbarHelp = nullptr;
    QToolButton* toolbarButtonShowDetails = nullptr;
    QWidgetAction* toolbarItemButtonBuildHeatmap = nullptr;
    QWidgetAction* toolbarItemButtonEditSnapshot = nullptr;
    QWidgetAction* toolbarItemButtonEditZone = nullptr;
    QWidgetAction* toolbarItemButtonSurveyExport = nullptr;
    QWidgetAction* toolbarItemDiscoverScanControls = nullptr;
    QWidgetAction* toolbarItemDiscoverModeControls = nullptr;

    // ---- content
    QWidget* mainSubview = nullptr;
    BriskenSlideView* viewMainContent = nullptr;
    QWidget* viewDetales = nullptr;
    ORActionView* actionViewDetailsDiscover = nullptr;
    ORActionView* actionViewDetailsSurvey = nullptr;
    ORActionView* actionViewDetailsPlanning = nullptr;
    QLabel* labelDetailsDiscover = nullptr;
    QLabel* labelDetailsSurvey = nullptr;
    QLabel* labelDetailsPlanning = nullptr;
    QToolButton* buttonCloseDetailedSwitch = nullptr;

    // ---- menus
    QMenu* menuMainFile = nullptr;
    QMenu* menuMainEdit = nullptr;
    QMenu* menuMainView = nullptr;
    QMenu* menuMainWindow = nullptr;
    QMenu* menuMainHelp = nullptr;
    QAction* menuItemFileNew = nullptr;
    QAction* menuItemFileOpen = nullptr;
    QAction* menuItemFileClose = nullptr;
    QAction* menuItemFileSave = nullptr;
    QAction* menuItemFileSaveAs = nullptr;
    QAction* menuItemExportReport = nullptr;
    QAction* menuItemExportMap = nullptr;
    QAction* menuItemProjectInfo = nullptr;
    QAction* menuItemQuitBrisken = nullptr;
    QAction* menuItemEditUndo = nullptr;
    QAction* menuItemEditRedo = nullptr;
    QAction* menuItemEditCut = nullptr;
    QAction* menuItemEditCopy = nullptr;
    QAction* menuItemEditPaste = nullptr;
    QAction* menuItemEditDelete = nullptr;
    QAction* menuItemEditSelectAll = nullptr;
    QAction* menuItemEditFind = nullptr;
    QAction* menuItemPrefereces = nullptr;
    QAction* menuItemMainViewInspector = nullptr;
    QAction* menuItemMainViewSurvey = nullptr;
    QAction* menuItemMainViewPlanning = nullptr;
    QAction* menuItemShowHideDetailedSwitch = nullptr;
    QAction* menuItemWindowMinimize = nullptr;
    QAction* menuItemWindowZoom = nullptr;
    QAction* menuItemWindowBringAllFront = nullptr;
    QAction* menuItemBriskenHelp = nullptr;
    QAction* menuItemCheckForUpdates = nullptr;
    QAction* menuItemAboutBrisken = nullptr;

    // The toolbar item of an identifier (flexible spaces are made afresh by appendToolbarItem).
    QWidgetAction* toolbarItem(const QString& identifier) const;
    // The identifiers of the toolbar's items, left to right.
    QStringList toolbarIdentifiers() const;
    void removeAllToolbarItems();
    void appendToolbarItem(const QString& identifier);
    void removeToolbarItem(QWidgetAction* item);
    bool toolbarContains(QWidgetAction* item) const;
    // The item between the two flexible spaces (the mode control, a title) stands at the
    // toolbar's centre whatever the items at either end are: the spaces are sized to put it
    // there, and again whenever the toolbar or one of its items changes size.
    void centreToolbarMiddleItem();

    // Sheets (window-modal dialogs) open on the window.
    int openSheetCount() const { return openSheets_; }
    void sheetWillBegin();
    void sheetDidEnd();
    // Told when a modal dialog of this window shows and when it goes (each dialog once); unset,
    // the window counts it itself.
    std::function<void()> sheetBegan;
    std::function<void()> sheetEnded;

    void setDragNDropDelegate(ORBriskenMainWindowDragNDropDelegate* delegate) { dragNDropDelegate_ = delegate; }
    void setAcceptedExtensions(const QStringList& extensions) { acceptedExtensions_ = extensions; }
    QStringList acceptedExtensions() const { return acceptedExtensions_; }
    // The path a drop of `urls` would open, or empty when the drop is refused.
    QString acceptedDropPath(const QList<QUrl>& urls, bool copyAllowed) const;

    // Enables each Edit-menu item by whether the focused view can act on it (done again whenever
    // the menu opens, the focus moves, or a key could reach an item's shortcut).
    void updateEditMenu();

    // Asked before the window closes; false keeps it open.
    std::function<bool()> shouldClose;
    // Told when the window has closed.
    std::function<void()> willClose;
    // Told on a click into the window, a move, a resize and when it stops being active.
    std::function<void()> userInterrupted;

protected:
    void closeEvent(QCloseEvent* event) override;
    void dragEnterEvent(QDragEnterEvent* event) override;
    void dropEvent(QDropEvent* event) override;
    void mousePressEvent(QMouseEvent* event) override;
    void moveEvent(QMoveEvent* event) override;
    void resizeEvent(QResizeEvent* event) override;
    void changeEvent(QEvent* event) override;
    bool event(QEvent* event) override;
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    void buildToolbar();
    void buildContent();
    void buildMenus();
    void routeEditMenu();
    QWidgetAction* makeItem(const QString& identifier, QWidget* widget);

    QHash<QString, QWidgetAction*> items_;
    QList<QWidgetAction*> spaces_;
    bool centringPending_ = false;
    QList<QPair<QAction*, int>> editItems_;
    int openSheets_ = 0;
    class SheetWatcher;
    SheetWatcher* sheetWatcher_ = nullptr;
    ORBriskenMainWindowDragNDropDelegate* dragNDropDelegate_ = nullptr;
    QStringList acceptedExtensions_;
};
