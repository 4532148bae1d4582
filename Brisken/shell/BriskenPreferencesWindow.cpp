/*
 * Builds the preferences window in code and shows one pane at a time under a toolbar of exclusive
 * items. The constructor makes the panes and their toolbar items, but most texts, the stored
 * choices and the control connections wait for initPreferences(), to be run once before the window
 * is shown. A click on an item leads to switchTootbarOnView(), which swaps the pane in the holder
 * and sizes the window to suit. Interval, backup and analytics choices are kept in
 * BriskenDefaults, while a delegate, which may be unset, hears of backups, alias changes and scan
 * sample counts.
 */
#include "BriskenPreferencesWindow.h"

#include "ORCatalogueInstaller.h"

#include "BriskenDefaults.h"
#include "BriskenLocalization.h"
#include "BriskenPrefsActiveScanPane.h"
#include "BriskenPrefsAliasesPane.h"
#include "ORAnalyticsService.h"
#include "controls/BriskenPrefsPaneLayout.h"

#include <QAction>
#include <QActionGroup>
#include <QApplication>
#include <QCheckBox>
#include <QComboBox>
#include <QDesktopServices>
#include <QDir>
#include <QFileInfo>
#include <QFormLayout>
#include <QGroupBox>
#include <QKeyEvent>
#include <QLabel>
#include <QMessageBox>
#include <QPushButton>
#include <QScreen>
#include <QSlider>
#include <QToolBar>
#include <QUrl>
#include <QVBoxLayout>

#include <cmath>

namespace {
// Each interval is stored twice, as seconds and as the title shown; SelectDiscoverIntervalItem()
// tries the seconds first. The strings are the names settings are stored under, so correcting an
// odd spelling would leave choices saved under it unread.
const QString kAutoclearSecondsKey = QStringLiteral("BriskenDiscoverAutoclearOldTimeoutSeconds");
const QString kAutoclearTitleKey = QStringLiteral("BriskenDiscoverAutoclearOldTimeout");
const QString kEraseSecondsKey = QStringLiteral("BriskenDiscoverEraseOldDataSeconds");
const QString kEraseTitleKey = QStringLiteral("BriskenDiscoverEraseOldaData");
const QString kBackupKey = QStringLiteral("BriskenBackupProjects");

// The pane has no parent yet; addPaneItem() puts it under the holder, which then owns it.
QWidget* makePane(const QString& name)
{
    auto* pane = new QWidget;
    pane->setObjectName(name);
    return pane;
}

// Plain text keeps a localized string or a catalogue address from being read as markup.
QLabel* makeLabel(QWidget* parent)
{
    auto* label = new QLabel(parent);
    label->setTextFormat(Qt::PlainText);
    return label;
}

// Word wrap makes the label's height depend on its width, which switchTootbarOnView() allows for
// when it sizes the window. The placeholder colour sets a description apart from the titles and
// controls around it.
QLabel* makeDescription(QWidget* parent)
{
    QLabel* label = makeLabel(parent);
    label->setWordWrap(true);
    QPalette p = label->palette();
    p.setColor(QPalette::WindowText, p.color(QPalette::PlaceholderText));
    label->setPalette(p);
    return label;
}
}

BriskenPreferencesWindow::BriskenPreferencesWindow(QWidget* parent)
    : QMainWindow(parent)
{
    setObjectName(QStringLiteral("BriskenPreferencesWindow"));
    auto* toolbar = toolbar_ = addToolBar(QStringLiteral("panes"));
    toolbar->setObjectName(QStringLiteral("preferencesToolbar"));
    toolbar->setMovable(false);
    toolbar->setToolButtonStyle(Qt::ToolButtonTextUnderIcon);
    // Without this, a right click would bring up the main window's own menu, where the toolbar can
    // be hidden, and with it the way to change panes.
    toolbar->setContextMenuPolicy(Qt::PreventContextMenu);
    paneGroup_ = new QActionGroup(this);
    paneGroup_->setExclusive(true);
    // The holder stays the central widget while panes come and go in its layout. Passing the panes
    // themselves to setCentralWidget() would not do, as that call deletes the widget it replaces.
    paneHolder_ = new QWidget(this);
    auto* holderLayout = new QVBoxLayout(paneHolder_);
    holderLayout->setContentsMargins(0, 0, 0, 0);
    setCentralWidget(paneHolder_);

    // The panes are built first, because addPaneItem() below needs the finished widgets to
    // reparent and hide them.
    buildInspectorPane();
    buildMapViewPane();
    buildHeatmapPane();
    buildAliasesPane();
    buildActiveScanPane();
    buildBackupPane();
    buildPrivacyPane();

    // The order of these calls is the order of the items in the toolbar, since the group lists its
    // actions as they were added. Their texts stay empty until initStrings().
    toolbarItemDiscover = addPaneItem(QStringLiteral("toolbarItemDiscover"), viewPrefsDiscover, QStyle::SP_ComputerIcon);
    toolbarItemSurvey = addPaneItem(QStringLiteral("toolbarItemSurvey"), viewPrefsSurvey, QStyle::SP_FileDialogContentsView);
    toolbarItemHeatmap = addPaneItem(QStringLiteral("toolbarItemHeatmap"), viewPrefsHeatmap, QStyle::SP_DesktopIcon);
    toolbarItemAliases = addPaneItem(QStringLiteral("toolbarItemAliases"), viewPrefsAliases, QStyle::SP_FileDialogListView);
    toolbarItemActiveScan = addPaneItem(QStringLiteral("toolbarItemActiveScan"), viewPrefsActiveScan, QStyle::SP_DriveNetIcon);
    toolbarItembackup = addPaneItem(QStringLiteral("toolbarItembackup"), viewPrefsBackup, QStyle::SP_DriveHDIcon);
    toolbarItemPrivacy = addPaneItem(QStringLiteral("toolbarItemPrivacy"), viewPrefsPrivvacy, QStyle::SP_MessageBoxInformation);
    for (QAction* item : paneGroup_->actions())
        toolbar->addAction(item);

    // The code that uses these two callables tests them first, so clearing one just turns its
    // action off.
    revealInFileManager = [](const QString& path) { QDesktopServices::openUrl(QUrl::fromLocalFile(path)); };
    showErrorAlert = [this](const QString& message) {
        QMessageBox::critical(this, QCoreApplication::applicationName(), message);
    };
}

BriskenPreferencesWindow::~BriskenPreferencesWindow() = default;

// Each call makes a new window without a parent, so the caller owns it. It has no shown pane and
// no stored choices until initPreferences() has run.
BriskenPreferencesWindow* BriskenPreferencesWindow::preferencesWindow()
{
    return new BriskenPreferencesWindow;
}

// Ties a pane to a checkable toolbar item. The pane becomes a hidden child of the holder, panes_
// records that switchTootbarOnView() may show it, and paneItems_ leads from the pane back to its
// item for the title and the checked state.
QAction* BriskenPreferencesWindow::addPaneItem(const QString& objectName, QWidget* pane, QStyle::StandardPixmap icon)
{
    auto* item = new QAction(style()->standardIcon(icon), QString(), paneGroup_);
    item->setObjectName(objectName);
    item->setCheckable(true);
    pane->setParent(paneHolder_);
    pane->hide();
    panes_ << pane;
    paneItems_.insert(pane, item);
    // The signal comes from a click and not from setChecked(), so the setChecked() call in
    // switchTootbarOnView() does not lead back here. The map view pane is fitted once only, on its
    // first click, with its height worked out for a width of at least 480.
    connect(item, &QAction::triggered, this, [this, pane] {
        if (pane == viewPrefsSurvey && !mapViewFitted_) {
            mapViewFitted_ = true;
            pane->resize(pane->width(),
                         int(std::ceil(BriskenPrefsPaneLayout::fittingHeightForView(pane, std::max(pane->width(), 480)))));
        }
        switchTootbarOnView(pane);
    });
    return item;
}

// Makes the controls only: their titles come from initStrings(), and initPreferences() fills and
// connects the two pop-ups for clearing and erasing.
void BriskenPreferencesWindow::buildInspectorPane()
{
    viewPrefsDiscover = makePane(QStringLiteral("viewPrefsDiscover"));
    auto* form = new QFormLayout(viewPrefsDiscover);
    form->setContentsMargins(28, 24, 28, 24);
    form->setLabelAlignment(Qt::AlignRight | Qt::AlignVCenter);
    // The pop-ups keep their own width; stretched over a wide window they read as text fields.
    form->setFieldGrowthPolicy(QFormLayout::FieldsStayAtSizeHint);
    labelPrefsDiscoverScanInterval = makeLabel(viewPrefsDiscover);
    popupButtonPrefsDiscoverScanInterval = new QComboBox(viewPrefsDiscover);
    popupButtonPrefsDiscoverScanInterval->setObjectName(QStringLiteral("popupButtonPrefsDiscoverScanInterval"));
    labelPrefsDiscoverClearInactive = makeLabel(viewPrefsDiscover);
    popupButtonPrefsDiscoverClearInactive = new QComboBox(viewPrefsDiscover);
    popupButtonPrefsDiscoverClearInactive->setObjectName(QStringLiteral("popupButtonPrefsDiscoverClearInactive"));
    labelPrefsDiscoverEraseOld = makeLabel(viewPrefsDiscover);
    popupButtonPrefsDiscoverEraseOlderThen = new QComboBox(viewPrefsDiscover);
    popupButtonPrefsDiscoverEraseOlderThen->setObjectName(QStringLiteral("popupButtonPrefsDiscoverEraseOlderThen"));
    for (QComboBox* popup : {popupButtonPrefsDiscoverScanInterval, popupButtonPrefsDiscoverClearInactive,
                             popupButtonPrefsDiscoverEraseOlderThen})
        popup->setMinimumWidth(160);
    form->addRow(labelPrefsDiscoverScanInterval, popupButtonPrefsDiscoverScanInterval);
    form->addRow(labelPrefsDiscoverClearInactive, popupButtonPrefsDiscoverClearInactive);
    form->addRow(labelPrefsDiscoverEraseOld, popupButtonPrefsDiscoverEraseOlderThen);
}

// Lays out the map view controls, but this class sets only the three section titles. The check
// boxes, slider and pop-ups get no values or connections here; mapViewPane() passes them on to the
// survey workspace host's structure.
void BriskenPreferencesWindow::buildMapViewPane()
{
    viewPrefsSurvey = makePane(QStringLiteral("viewPrefsSurvey"));
    auto* column = new QVBoxLayout(viewPrefsSurvey);
    column->setContentsMargins(28, 20, 28, 20);
    // These helpers take the member pointer by reference and fill it in, so one call both makes a
    // widget and adds it to the column. The order of the calls below is therefore the order on
    // screen.
    auto section = [this, column](QLabel*& title) {
        title = makeLabel(viewPrefsSurvey);
        QFont bold = title->font();
        bold.setBold(true);
        title->setFont(bold);
        BriskenPrefsPaneLayout::configureTitleLabel(title, 255);
        column->addWidget(title);
    };
    auto box = [this, column](QCheckBox*& check, const char* name) {
        check = new QCheckBox(viewPrefsSurvey);
        check->setObjectName(QString::fromLatin1(name));
        column->addWidget(check);
    };
    auto row = [this, column](QLabel*& label, QWidget* control) {
        auto* line = new QHBoxLayout;
        label = makeLabel(viewPrefsSurvey);
        BriskenPrefsPaneLayout::configureTitleLabel(label, 177);
        // A shared least width lets the controls of the rows start at the same place, and the
        // stretch factor of 1 gives each control the width that is left.
        label->setMinimumWidth(177);
        line->addWidget(label);
        line->addWidget(control, 1);
        column->addLayout(line);
    };
    section(labelPrefsMapViewAllProjects);
    box(checkBoxPrefsSound, "checkBoxPrefsSound");
    // row() makes the label but not the control, so a slider or pop-up has to exist before its row
    // is added.
    sliderPrefsNumOfMeasurements = new QSlider(Qt::Horizontal, viewPrefsSurvey);
    sliderPrefsNumOfMeasurements->setObjectName(QStringLiteral("sliderPrefsNumOfMeasurements"));
    sliderPrefsNumOfMeasurements->setTickPosition(QSlider::TicksBelow);
    row(labelPrefsNumOfMesurements, sliderPrefsNumOfMeasurements);
    popupButtonPrefsSamplePointsIndicator = new QComboBox(viewPrefsSurvey);
    row(labelPrefsSamplePoinysIndicator, popupButtonPrefsSamplePointsIndicator);
    box(checkBoxPrefsSurveyUnderlyingMap, "checkBoxPrefsSurveyUnderlyingMap");
    box(checkBoxPrefsSurveyShowPath, "checkBoxPrefsSurveyShowPath");
    column->addWidget(BriskenPrefsPaneLayout::separator());
    section(labelPrefsMapViewSurveyProjects);
    box(checkBoxPrefsSurveyGreyUnmeasured, "checkBoxPrefsSurveyGreyUnmeasured");
    box(checkBoxPrefsSurveyShowDataBetweenSamples, "checkBoxPrefsSurveyShowDataBetweenSamples");
    column->addWidget(BriskenPrefsPaneLayout::separator());
    section(labelPrefsMapViewPlaningProjects);
    box(checkBoxPrefsSurveyShowApTitles, "checkBoxPrefsSurveyShowApTitles");
    box(checkBoxPrefsSurveyMultyFloorApPlacement, "checkBoxPrefsSurveyMultyFloorApPlacement");
    box(checkBoxPrefsDisplayAPName, "checkBoxPrefsDisplayAPName");
    popupButtonPrefsSurveyApMarkersSize = new QComboBox(viewPrefsSurvey);
    row(labelPrefsSurveyApMarkerSize, popupButtonPrefsSurveyApMarkersSize);
    column->addStretch(1);
}

void BriskenPreferencesWindow::buildHeatmapPane()
{
    viewPrefsHeatmap = makePane(QStringLiteral("viewPrefsHeatmap"));
    auto* column = new QVBoxLayout(viewPrefsHeatmap);
    column->setContentsMargins(28, 20, 28, 20);
    // The slot has a layout of its own, so its contents can change without disturbing the column,
    // whose stretch keeps them at the top.
    heatmapRowsSlot = new QWidget(viewPrefsHeatmap);
    heatmapRowsSlot->setObjectName(QStringLiteral("heatmapRowsSlot"));
    auto* slotLayout = new QVBoxLayout(heatmapRowsSlot);
    slotLayout->setContentsMargins(0, 0, 0, 0);
    QLabel* note = makeDescription(heatmapRowsSlot);
    note->setObjectName(QStringLiteral("heatmapPaneNote"));
    // This text is looked up while the window is being constructed, not in initStrings(), so the
    // localization has to be ready before the window is made.
    note->setText(localizedString(QStringLiteral("PREFS_HEATMAP_EMPTY_NOTE"),
                                  QStringLiteral("The settings of each heat-map kind (detail level, access-point "
                                                 "detection, value bounds) appear here once a survey has heat maps.")));
    slotLayout->addWidget(note);
    column->addWidget(heatmapRowsSlot);
    column->addStretch(1);
}

void BriskenPreferencesWindow::buildAliasesPane()
{
    aliasesPane = new BriskenPrefsAliasesPane;
    viewPrefsAliases = aliasesPane;
    // The flag tells the two cases apart: true asks the delegate to bring up the alias column,
    // false only to refresh the table. Both end in the same delegate call with a different
    // argument.
    aliasesPane->aliasesChanged = [this](bool showColumn) {
        if (showColumn)
            showAliasClumn();
        else
            refreshDiscoverTable();
    };
}

void BriskenPreferencesWindow::buildActiveScanPane()
{
    activeScanPane = new BriskenPrefsActiveScanPane;
    viewPrefsActiveScan = activeScanPane;
    // The delegate is looked up when the count changes, not when the pane is built, so it may be
    // set or replaced after construction.
    activeScanPane->scanSamplesCountChanged = [this](int count) {
        if (delegate_)
            delegate_->scanSamplesCountChanged(count);
    };
}

void BriskenPreferencesWindow::buildBackupPane()
{
    viewPrefsBackup = makePane(QStringLiteral("viewPrefsBackup"));
    auto* column = new QVBoxLayout(viewPrefsBackup);
    column->setContentsMargins(28, 24, 28, 24);
    checkboxPrefsBackup = new QCheckBox(viewPrefsBackup);
    checkboxPrefsBackup->setObjectName(QStringLiteral("checkboxPrefsBackup"));
    labelPrefsBachupDescription = makeDescription(viewPrefsBackup);
    buttonPrefsBackupFolder = new QPushButton(viewPrefsBackup);
    buttonPrefsBackupFolder->setObjectName(QStringLiteral("buttonPrefsBackupFolder"));
    column->addWidget(checkboxPrefsBackup);
    column->addWidget(labelPrefsBachupDescription);
    // Left alignment keeps the button at its natural width; without it the column would stretch
    // the button across the pane.
    column->addWidget(buttonPrefsBackupFolder, 0, Qt::AlignLeft);
    column->addStretch(1);
}

void BriskenPreferencesWindow::buildPrivacyPane()
{
    viewPrefsPrivvacy = makePane(QStringLiteral("viewPrefsPrivvacy"));
    auto* column = new QVBoxLayout(viewPrefsPrivvacy);
    column->setContentsMargins(28, 24, 28, 24);
    checkboxPrefsEnableAnalitics = new QCheckBox(viewPrefsPrivvacy);
    checkboxPrefsEnableAnalitics->setObjectName(QStringLiteral("checkboxPrefsEnableAnalitics"));
    labelPrefsEnebleAnaliticsDescription = makeDescription(viewPrefsPrivvacy);
    // A wrapped label can otherwise settle for a narrow, tall shape; the least width keeps the
    // paragraph readable and the pane low.
    labelPrefsEnebleAnaliticsDescription->setMinimumWidth(380);
    column->addWidget(checkboxPrefsEnableAnalitics);
    column->addWidget(labelPrefsEnebleAnaliticsDescription);
    labelPrefsCatalogueService = makeDescription(viewPrefsPrivvacy);
    labelPrefsCatalogueService->setObjectName(QStringLiteral("labelPrefsCatalogueService"));
    labelPrefsCatalogueService->setMinimumWidth(380);
    column->addSpacing(12);
    column->addWidget(labelPrefsCatalogueService);
    column->addStretch(1);
}

// Has to run before the first switchTootbarOnView(), because the toolbar texts set here double as
// window titles through titleForPane(), and their widths count towards the toolbar width that the
// window must hold.
void BriskenPreferencesWindow::initStrings()
{
    toolbarItemDiscover->setText(localizedString(QStringLiteral("PREFS_PANE_INSPECTOR_TITLE"), QStringLiteral("Inspector")));
    toolbarItemSurvey->setText(localizedString(QStringLiteral("PREFS_TOOLBAR_MAP_VIEW_LABEL"), QStringLiteral("Map View")));
    toolbarItemHeatmap->setText(localizedString(QStringLiteral("PREFS_TOOLBAR_HEATMAP_LABEL"), QStringLiteral("Heatmap")));
    toolbarItemAliases->setText(localizedString(QStringLiteral("PREFS_TOOLBAR_ALIASES_LABEL"), QStringLiteral("Aliases")));
    toolbarItemActiveScan->setText(localizedString(QStringLiteral("Pref_RadioButton_ActiveScan"), QStringLiteral("Scan")));
    toolbarItembackup->setText(localizedString(QStringLiteral("PREFS_TOOLBAR_BACKUP_LABEL"), QStringLiteral("Backup")));
    toolbarItemPrivacy->setText(localizedString(QStringLiteral("PREFS_TOOLBAR_PRIVACY"), QStringLiteral("Privacy")));

    labelPrefsDiscoverScanInterval->setText(
        localizedString(QStringLiteral("PREFS_DISCOVER_SCAN_INTERVAL_TITLE"), QStringLiteral("Wi-Fi scanning interval:")));
    labelPrefsDiscoverClearInactive->setText(localizedString(QStringLiteral("Pref_Text_ClearInactiveNetworks"),
                                                             QStringLiteral("Automatically clear inactive networks:")));
    labelPrefsDiscoverEraseOld->setText(
        localizedString(QStringLiteral("PREFS_DISCOVER_EARSE_OLD_DATA"), QStringLiteral("Erase data older than:")));
    labelPrefsMapViewAllProjects->setText(localizedString(
        QStringLiteral("PREFS_SURVEY_SAMPLE_SECTION_HEADER_TITLE_ALL_PROJECTS"), QStringLiteral("All projects:")));
    labelPrefsMapViewSurveyProjects->setText(localizedString(
        QStringLiteral("PREFS_SURVEY_SAMPLE_SECTION_HEADER_TITLE_SURVEY_PROJECTS"), QStringLiteral("Survey projects:")));
    labelPrefsMapViewPlaningProjects->setText(localizedString(
        QStringLiteral("PREFS_SURVEY_SAMPLE_SECTION_HEADER_TITLE_PLANING_PROJECTS"), QStringLiteral("Planning projects:")));
}

// Gives an empty string for null or for a widget that was never registered with addPaneItem().
QString BriskenPreferencesWindow::titleForPane(QWidget* pane) const
{
    QAction* item = paneItems_.value(pane);
    return item ? item->text() : QString();
}

QWidget* BriskenPreferencesWindow::currentPane() const
{
    return shownPane_;
}

// Keeps the old top-left corner and moves the window up only if the new height would pass the
// bottom of the screen. With a visible area from 0 to 1079, a top of 700 and a height of 500, the
// bottom would be 1199, so the top becomes 1080 - 500 = 580. A height of 1200 would give -120, and
// the outer maximum holds the top at 0. The + 1 is there because QRect::bottom() is the last row
// inside the rectangle.
QRect BriskenPreferencesWindow::paneWindowGeometry(const QRect& oldGeometry, const QSize& paneSize, const QRect& visible)
{
    QRect frame(oldGeometry.topLeft(), paneSize);
    if (visible.isValid() && frame.bottom() > visible.bottom())
        frame.moveTop(std::max(visible.top(), visible.bottom() + 1 - paneSize.height()));
    return frame;
}

// Centres the frame over another rectangle, then pulls it inside the visible area; an invalid
// area, as when no screen is known, skips the limits. With a visible width of 1920 from 0 and a
// frame 400 wide, a left edge of 1700 becomes 1520 and one of -50 becomes 0. The left and top
// limits are applied last, so a frame larger than the screen still shows its top-left corner.
QPoint BriskenPreferencesWindow::centredFramePosition(const QSize& frameSize, const QRect& over, const QRect& visible)
{
    QRect frame(QPoint(0, 0), frameSize);
    frame.moveCenter(over.center());
    if (visible.isValid()) {
        frame.moveLeft(std::max(visible.left(), std::min(frame.left(), visible.right() + 1 - frame.width())));
        frame.moveTop(std::max(visible.top(), std::min(frame.top(), visible.bottom() + 1 - frame.height())));
    }
    return frame.topLeft();
}

// Places the window only when it is not yet visible and there is a window to centre on. One that
// is already open stays where the user put it and is just brought to the front.
void BriskenPreferencesWindow::showOver(QWidget* over)
{
    if (!isVisible() && over) {
        // The frame is only known once the window manager has framed a window; before that the
        // title bar is taken as the main window's own.
        const QSize frameExtra = over->frameGeometry().size() - over->geometry().size();
        QScreen* screen = over->screen() ? over->screen() : QGuiApplication::primaryScreen();
        const QRect visible = screen ? screen->availableGeometry() : QRect();
        move(centredFramePosition(size() + frameExtra, over->frameGeometry(), visible));
    }
    show();
    raise();
    activateWindow();
}

// Escape closes the window only without modifiers. A focused control that uses the key itself gets
// it first, and other keys go on to the base class.
void BriskenPreferencesWindow::keyPressEvent(QKeyEvent* event)
{
    if (event->key() == Qt::Key_Escape && event->modifiers() == Qt::NoModifier) {
        close();
        event->accept();
        return;
    }
    QMainWindow::keyPressEvent(event);
}

// Swaps the shown pane and fits the window to the new one. Null, an unregistered widget or the
// pane already shown changes no layout, so a second click on the same item keeps a size the user
// has chosen.
void BriskenPreferencesWindow::switchTootbarOnView(QWidget* pane)
{
    if (pane && panes_.contains(pane) && shownPane_ != pane) {
        // What the window adds around the pane: measured once the window is laid out; before
        // its first show the sizes are Qt's placeholders, so the toolbar's height stands in.
        const QSize decoration = testAttribute(Qt::WA_WState_Created) && isVisible()
                                     ? size() - paneHolder_->size()
                                     : QSize(0, toolbar_->sizeHint().height());
        // removeWidget() neither hides nor deletes the pane. It stays a child of the holder, so it
        // must be hidden here or it would show through behind the next one.
        if (shownPane_) {
            paneHolder_->layout()->removeWidget(shownPane_);
            shownPane_->hide();
        }
        paneHolder_->layout()->addWidget(pane);
        if (pane == aliasesPane)
            aliasesPane->reloadData(); // the scanner may have changed aliases meanwhile
        pane->show();
        shownPane_ = pane;
        // Takes the larger of the pane's two size hints in each direction, and at least 460 by
        // 160, so that a nearly empty pane does not shrink the window to a sliver.
        QSize paneSize = pane->sizeHint().expandedTo(pane->minimumSizeHint()).expandedTo(QSize(460, 160));
        // The size hint alone can be too low for wrapped text. If the pane is 460 wide with a
        // height of 160 but its text needs 200 at that width, the height becomes 200.
        if (pane->layout() && pane->layout()->hasHeightForWidth())
            paneSize.setHeight(std::max(paneSize.height(), pane->layout()->totalHeightForWidth(paneSize.width())));
        QSize windowSize = paneSize + (decoration.isValid() ? decoration : QSize());
        // A window narrower than the toolbar would push items into the overflow menu: with a pane
        // of 460 and a toolbar of 620, the width is 620.
        windowSize.setWidth(std::max(windowSize.width(), toolbar_->sizeHint().width()));
        QScreen* screen = this->screen() ? this->screen() : QGuiApplication::primaryScreen();
        const QRect visible = screen ? screen->availableGeometry() : QRect();
        // A minimum left set on either widget would keep the window from shrinking when a large
        // pane gives way to a small one.
        paneHolder_->setMinimumSize(0, 0);
        setMinimumSize(0, 0);
        setGeometry(paneWindowGeometry(QRect(geometry().topLeft(), size()), windowSize, visible));
        // Needed when the switch does not come from a click. The exclusive group unchecks the
        // former item by itself.
        if (QAction* item = paneItems_.value(pane))
            item->setChecked(true);
    }
    // Stands outside the condition, so the title is renewed even if the pane was already showing.
    // A null pane leaves the title empty.
    setWindowTitle(titleForPane(pane));
}

// Fills a pop-up with intervals whose item data is the seconds and whose text is in the larger
// unit: 300 with divisor 60 reads "5 min", and 43200 with 3600 reads "12 hours". The division
// drops any remainder, so values should be multiples of the divisor. The last entry, "never",
// carries -1. Clearing first lets the list be filled again without duplicates.
void BriskenPreferencesWindow::fillIntervalPopup(QComboBox* popup, const QList<int>& values, const QString& unitKey,
                                                 const QString& unitText, int divisor)
{
    popup->clear();
    const QString unit = localizedString(unitKey, unitText);
    for (int seconds : values)
        popup->addItem(QStringLiteral("%1 %2").arg(seconds / divisor).arg(unit), seconds);
    popup->addItem(localizedString(QStringLiteral("DISCOVER_ERASE_OLD_DATA_NEVER"), QStringLiteral("never")), -1);
}

// Selects the entry that matches the stored choice: by seconds if a number is stored, otherwise by
// the stored title, and failing that by defaultSeconds. The title is not tried when a number is
// stored but is not in the list.
void BriskenPreferencesWindow::SelectDiscoverIntervalItem(QComboBox* popup, BriskenDefaults& defaults,
                                                          const QString& secondsKey, const QString& titleKey,
                                                          double defaultSeconds)
{
    if (!popup)
        return;
    QVariant value = defaults.value(secondsKey);
    bool isNumber = false;
    double seconds = 0;
    if (value.isValid()) {
        seconds = value.toDouble(&isNumber);
    }
    int index = -1;
    // The seconds are whole numbers that a double holds exactly, so comparing with == works here.
    if (isNumber) {
        for (int i = 0; i < popup->count(); ++i) {
            if (popup->itemData(i).toDouble() == seconds) {
                index = i;
                break;
            }
        }
    } else {
        // Titles are localized, so one saved under another language finds no entry and the default
        // below applies.
        const QVariant title = defaults.value(titleKey);
        if (title.isValid())
            index = popup->findText(title.toString(), Qt::MatchExactly);
    }
    // A stored 7200 is not among the clearing intervals, for instance, so the default of -1 picks
    // "never". If the default is not in the list either, the index stays -1 and the pop-up shows
    // no selection.
    if (index < 0) {
        for (int i = 0; i < popup->count(); ++i) {
            if (popup->itemData(i).toDouble() == defaultSeconds) {
                index = i;
                break;
            }
        }
    }
    popup->setCurrentIndex(index);
}

// Copies the selected entry to the member and to both stored keys, keeping seconds and title in
// step; "never" is kept as -1. With nothing selected it returns early, which leaves the stored
// choice untouched.
void BriskenPreferencesWindow::onPopupButtonPrefsDiscoverClearInactive()
{
    QComboBox* popup = popupButtonPrefsDiscoverClearInactive;
    if (popup->currentIndex() < 0)
        return;
    autoclearOldNetsInterval_ = popup->currentData().toDouble();
    BriskenDefaults::standard().setValue(kAutoclearSecondsKey, popup->currentData().toInt());
    BriskenDefaults::standard().setValue(kAutoclearTitleKey, popup->currentText());
}

// Follows the same pattern as the clearing interval, with its own member and keys: choosing "12
// hours" stores 43200 along with that title.
void BriskenPreferencesWindow::onPopupButtonPrefsDiscoverEraseDataOlderThen()
{
    QComboBox* popup = popupButtonPrefsDiscoverEraseOlderThen;
    if (popup->currentIndex() < 0)
        return;
    eraseOldDataTimeout_ = popup->currentData().toDouble();
    BriskenDefaults::standard().setValue(kEraseSecondsKey, popup->currentData().toInt());
    BriskenDefaults::standard().setValue(kEraseTitleKey, popup->currentText());
}

// Returns true when the backup folder is there or has just been made. A null path means there is
// nowhere to put it. The alert depends on both showAlert and the callable being set, while the
// result is the same with or without it.
bool BriskenPreferencesWindow::createBackupDirShowAlertOnError(bool showAlert)
{
    const QString folder = projectsBackupPath();
    if (folder.isNull()) {
        if (showAlert && showErrorAlert)
            showErrorAlert(localizedString(QStringLiteral("PREFS_BACKUP_NO_DOCUMENTS"),
                                           localized("PREFS_BACKUP_NO_DOCUMENTS", "There is no Documents folder to keep backups in.")));
        return false;
    }
    if (QFileInfo(folder).isDir())
        return true;
    // mkpath() also makes missing parent folders. It fails if something other than a folder
    // already has that name, which the isDir() test above lets through to here.
    if (QDir().mkpath(folder))
        return true;
    if (showAlert && showErrorAlert)
        showErrorAlert(localizedString(QStringLiteral("PREFS_BACKUP_FOLDER_ERROR"),
                                       localized("PREFS_BACKUP_FOLDER_ERROR_TEMPLATE", "The backup folder “%1” could not be created."))
                           .arg(folder));
    return false;
}

// Applies the check box state: the folder is prepared first, and if that fails the box is
// unchecked, so what gets stored is the state actually reached. Only a call with the check box as
// sender may raise an alert. Whenever the state ends up on, the delegate is asked for a backup at
// once.
void BriskenPreferencesWindow::onCheckboxEnableBackup(QObject* sender)
{
    // setChecked() does not emit clicked, so taking the tick back does not call this method again.
    if (checkboxPrefsBackup->isChecked() && !createBackupDirShowAlertOnError(sender == checkboxPrefsBackup))
        checkboxPrefsBackup->setChecked(false);
    const bool on = checkboxPrefsBackup->isChecked();
    buttonPrefsBackupFolder->setEnabled(on);
    BriskenDefaults::standard().setValue(kBackupKey, on);
    if (on)
        backupProjects();
}

// The button is enabled only while backups are on, which onCheckboxEnableBackup() allows only
// after the folder has been found or created.
void BriskenPreferencesWindow::onButtonShowBackupFolder()
{
    if (revealInFileManager)
        revealInFileManager(projectsBackupPath());
}

// The box asks whether to share, but the stored key says whether analytics are disabled, hence the
// negation. The setting is written out before the service, if there is one, is initialised again.
void BriskenPreferencesWindow::onCheckboxEnableAnalitics()
{
    BriskenDefaults::standard().setValue(ORAnalyticsService::kDisableAnalyticsKey, !checkboxPrefsEnableAnalitics->isChecked());
    BriskenDefaults::standard().synchronize();
    if (analyticsService_)
        analyticsService_->initAnalytics();
}

void BriskenPreferencesWindow::backupProjects()
{
    if (delegate_)
        delegate_->backupProjects();
}

void BriskenPreferencesWindow::showAliasClumn()
{
    if (delegate_)
        delegate_->aliasChangedNeedShowColumn(true);
}

// Uses the same delegate call as showAliasClumn(), with false because no column needs to be
// brought up.
void BriskenPreferencesWindow::refreshDiscoverTable()
{
    if (delegate_)
        delegate_->aliasChangedNeedShowColumn(false);
}

// Brings the built window to life: texts, pop-up entries, stored choices, connections and the
// first pane. Run it once, as each run would add the connections again and a click would then be
// handled twice. A delegate should be set beforehand if it is to receive the backup request made
// here.
void BriskenPreferencesWindow::initPreferences()
{
    initStrings();
    activeScanPane->initActiveScanPreferences();

    fillIntervalPopup(popupButtonPrefsDiscoverClearInactive, {60, 300, 600, 1800, 3600}, QStringLiteral("GLOB_MINUTES"),
                      QStringLiteral("min"), 60);
    fillIntervalPopup(popupButtonPrefsDiscoverEraseOlderThen, {43200, 86400}, QStringLiteral("App_Hour_Long"),
                      QStringLiteral("hours"), 3600);
    // activated is emitted for the user's choice only, so filling the pop-ups and restoring a
    // selection in code does not write settings.
    connect(popupButtonPrefsDiscoverClearInactive, &QComboBox::activated, this,
            &BriskenPreferencesWindow::onPopupButtonPrefsDiscoverClearInactive);
    connect(popupButtonPrefsDiscoverEraseOlderThen, &QComboBox::activated, this,
            &BriskenPreferencesWindow::onPopupButtonPrefsDiscoverEraseDataOlderThen);
    // Without a usable stored choice, inactive networks are never cleared (-1) and data is erased
    // after 12 hours (43200).
    SelectDiscoverIntervalItem(popupButtonPrefsDiscoverClearInactive, BriskenDefaults::standard(), kAutoclearSecondsKey,
                               kAutoclearTitleKey, -1);
    SelectDiscoverIntervalItem(popupButtonPrefsDiscoverEraseOlderThen, BriskenDefaults::standard(), kEraseSecondsKey,
                               kEraseTitleKey, 43200);
    // Selecting in code emits no activated signal, so the handlers are called directly. That loads
    // the interval members and writes back the entry in use, including a default that has just
    // been chosen.
    onPopupButtonPrefsDiscoverClearInactive();
    onPopupButtonPrefsDiscoverEraseDataOlderThen();

    // Checking the item does not emit triggered, so the pane has to be switched explicitly. This
    // comes after the pop-ups are filled, because their entries affect the size the pane asks for.
    toolbarItemDiscover->setChecked(true);
    switchTootbarOnView(viewPrefsDiscover);

    checkboxPrefsBackup->setText(
        localizedString(QStringLiteral("PREFS_BACKUP_ENABLE_CHECKBOX_TITLE"), QStringLiteral("Backup projects")));
    labelPrefsBachupDescription->setText(localizedString(
        QStringLiteral("PREFS_BACKUP_DESCRIPTION"), QStringLiteral("Automatic backup projects to Documents folder")));
    buttonPrefsBackupFolder->setText(
        localizedString(QStringLiteral("SHOW_IN_FINDER_PROJECT_MENU_TITLE"), QStringLiteral("Show in File Manager")));
    connect(buttonPrefsBackupFolder, &QPushButton::clicked, this, &BriskenPreferencesWindow::onButtonShowBackupFolder);
    // Backups count as on when nothing is stored. The later clicked connection does not react to
    // this call, so the handler is run by hand below.
    checkboxPrefsBackup->setChecked(BriskenDefaults::standard().boolForKey(kBackupKey, true));
    connect(checkboxPrefsBackup, &QCheckBox::clicked, this, [this] { onCheckboxEnableBackup(checkboxPrefsBackup); });
    // Passing the window rather than the check box as sender keeps a folder failure silent at this
    // point; the box is simply unchecked. If backups are on, this also asks the delegate for a
    // first backup.
    onCheckboxEnableBackup(this);

    connect(checkboxPrefsEnableAnalitics, &QCheckBox::clicked, this, &BriskenPreferencesWindow::onCheckboxEnableAnalitics);
    checkboxPrefsEnableAnalitics->setText(
        localizedString(QStringLiteral("PREFS_ENABLE_ANALITICS_CHECKBOX_TITLE"), QStringLiteral("Share Brisken Analytics")));
    labelPrefsEnebleAnaliticsDescription->setText(localized(
        "PREFS_ENABLE_ANALITICS_DESCRIPTION",
        "Brisken sends no usage data: nothing leaves your computer, whichever way this box is set."));
    // Catalogue updates reach a server only when the user names one.
    const QString catalogues = ORCatalogueInstaller::configuredServiceUrl();
    // An empty address selects the text saying that no server is contacted; otherwise the address
    // takes the place of %1. The address is read only at this point, so the label does not follow
    // a later change.
    labelPrefsCatalogueService->setText(
        catalogues.isEmpty()
            ? localized("PREFS_CATALOGUE_SERVICE_OFF",
                        "Wall material and access point catalogues are not updated: no catalogue address is set, so "
                        "Brisken contacts no server for them.")
            : localized("PREFS_CATALOGUE_SERVICE_ON_TEMPLATE", "Wall material and access point catalogues are updated from %1.")
                  .arg(catalogues));
    // Negated as in onCheckboxEnableAnalitics(): with no stored value the disable key reads false,
    // and the box starts checked.
    checkboxPrefsEnableAnalitics->setChecked(!BriskenDefaults::standard().boolForKey(ORAnalyticsService::kDisableAnalyticsKey, false));
}

// Copies pointers, not controls: the widgets still belong to this window, so the result must not
// be used after the window is gone. It can be called as soon as the constructor has finished.
BriskenSurveyWorkspaceHost::MapViewPane BriskenPreferencesWindow::mapViewPane() const
{
    BriskenSurveyWorkspaceHost::MapViewPane pane;
    pane.sliderPrefsNumOfMeasurements = sliderPrefsNumOfMeasurements;
    pane.labelPrefsNumOfMesurements = labelPrefsNumOfMesurements;
    pane.popupButtonPrefsSamplePointsIndicator = popupButtonPrefsSamplePointsIndicator;
    pane.labelPrefsSamplePoinysIndicator = labelPrefsSamplePoinysIndicator;
    pane.popupButtonPrefsSurveyApMarkersSize = popupButtonPrefsSurveyApMarkersSize;
    pane.labelPrefsSurveyApMarkerSize = labelPrefsSurveyApMarkerSize;
    pane.checkBoxPrefsSound = checkBoxPrefsSound;
    pane.checkBoxPrefsSurveyUnderlyingMap = checkBoxPrefsSurveyUnderlyingMap;
    pane.checkBoxPrefsSurveyShowPath = checkBoxPrefsSurveyShowPath;
    pane.checkBoxPrefsSurveyGreyUnmeasured = checkBoxPrefsSurveyGreyUnmeasured;
    pane.checkBoxPrefsSurveyShowDataBetweenSamples = checkBoxPrefsSurveyShowDataBetweenSamples;
    pane.checkBoxPrefsSurveyShowApTitles = checkBoxPrefsSurveyShowApTitles;
    pane.checkBoxPrefsSurveyMultyFloorApPlacement = checkBoxPrefsSurveyMultyFloorApPlacement;
    pane.checkBoxPrefsDisplayAPName = checkBoxPrefsDisplayAPName;
    return pane;
}
