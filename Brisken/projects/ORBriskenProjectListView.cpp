/*
 * Shows the listed projects as cards and carries out what the user does with them. rebuildCards
 * turns the items of list_ into model rows; later steps find a project again by its path, because
 * a rebuild replaces the rows. File work goes through runOnWorker, which gives each job a cancel
 * flag whose pointer also identifies the job in sheetJobs_. Results come back to the view's thread
 * as queued calls, and opening, importing and merging read the flag again there. sheetJobs_ is
 * used on that thread, while loadingMutex_ guards what the worker shares with Cancel.
 */
#include "ORBriskenProjectListView.h"
#include "ORListedProjectGetInfo.h"

#include "BriskenAlert.h"
#include "BriskenDefaults.h"
#include "BriskenFormatting.h"
#include "BriskenLocalization.h"
#include "BriskenNames.h"
#include "BriskenPredictiveProjectData.h"
#include "BriskenSurveyProjectData.h"
#include "BriskenSurveyZone.h"
#include "BriskenSurveyZoneSnapshot.h"
#include "WSNetwork.h"
#include "BriskenWorkQueue.h"
#include "ORBriskenMergeProjectsWindow.h"
#include "ORStartItems.h"
#include "ORStartItemsList.h"
#include "ORStartScreenCardDelegate.h"
#include "ORRouterModels.h"
#include "ORWallMaterials.h"
#include "controls/ORProgressSheet.h"

#include <QAction>
#include <QActionGroup>
#include <QApplication>
#include <QCoreApplication>
#include <QDir>
#include <QEventLoop>
#include <QFile>
#include <QFileDialog>
#include <QSaveFile>
#include <QFileInfo>
#include <QHBoxLayout>
#include <QLabel>
#include <QMenu>
#include <QProgressBar>
#include <QPushButton>
#include <QStandardItemModel>
#include <QStandardPaths>
#include <QThread>
#include <QTimer>
#include <QToolButton>
#include <QUrl>
#include <QVBoxLayout>
#include <QXmlStreamReader>

#include <cstdio>
#include <limits>

namespace {

namespace K = ORStartItem;

// These keys name stored user settings; changing one drops the saved sort order or makes the
// recent list be collected anew.
const QString kSortModeKey = QStringLiteral("BriskenSurveyStartScreenSortMode");
const QString kSortAscendingKey = QStringLiteral("BriskenSurveyStartScreenSortAscending");
const QString kRecentKey = QStringLiteral("BriskenRecentProjectsToImport");

QString uiText(const char* key, const char* fallback)
{
    return localizedString(QString::fromLatin1(key), QString::fromUtf8(fallback));
}

// The position in this list is the sort mode itself: fillSortMenu passes the index to setSort,
// which stores it and hands it on to K::sortItems. Inserting or moving a title would change the
// meaning of modes already saved.
QStringList sortTitles()
{
    return {uiText("Survey_Text_ZoneName", "Project title"), uiText("Survey_ExplorerElementSortType_DateCreated", "Date created"),
            uiText("SURVEY_START_SCREEN_SORT_BY_DATE_MODIFIED", "Date modified"),
            uiText("SURVEY_START_SCREEN_SORT_BY_DATE_OPENED", "Last opened"),
            uiText("Survey_ExplorerElementSortType_ZoneCount", "Number of zones")};
}

// Looks at the last suffix and ignores case, so "Office.v2.BRISKP" counts as a project. An empty
// path has no suffix and fails, which recentProjectsPaths relies on for links that are not local
// files.
bool isProjectExtension(const QString& path)
{
    const QString suffix = QFileInfo(path).suffix().toLower();
    return suffix == QLatin1String("brisku") || suffix == QLatin1String("briskp") || suffix == QLatin1String("briskd");
}

// Kind 1 is a planning project; any other value is treated as a survey. Callers take an empty
// answer as a failure and must not copy or save to it.
QString uniquePathForKind(int kind)
{
    return kind == 1 ? BriskenPredictiveProjectData::uniqueProjectPath() : BriskenSurveyProjectData::uniqueProjectPath();
}

// Writes to message on failure alone, so a text the caller already holds survives a successful
// rename. The modification date that the rename reports is not passed on.
bool renameInFile(const QString& path, int kind, const QString& name, QString* message)
{
    BriskenError error;
    QDateTime modified;
    const bool ok = kind == 1 ? BriskenPredictiveProjectData::renameProjectOnPath(path, name, &error, &modified)
                              : BriskenSurveyProjectData::renameProjectOnPath(path, name, &error, &modified);
    if (!ok && message)
        *message = error.message;
    return ok;
}

} // namespace

ORBriskenProjectListView::ORBriskenProjectListView(QWidget* parent)
    : ORBackgroundView(parent)
    , list_(new ORStartItemsList(this))
    , worker_(std::make_unique<BriskenWorkQueue>(1))
{
    setObjectName(QStringLiteral("ORBriskenProjectListView"));
    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(8);

    auto* header = new QHBoxLayout;
    header->setContentsMargins(96, 16, 96, 0);
    title_ = new QLabel(uiText("NUM_PROJECTS_MENU_TITLE_PART", "Projects"), this);
    title_->setObjectName(QStringLiteral("labelTitle"));
    title_->setTextFormat(Qt::PlainText);
    QFont titleFont = title_->font();
    titleFont.setBold(true);
    titleFont.setPointSizeF(titleFont.pointSizeF() * 1.3);
    title_->setFont(titleFont);
    header->addWidget(title_);
    header->addStretch(1);
    sortButton_ = new QToolButton(this);
    sortButton_->setObjectName(QStringLiteral("popupButtonStartScreenSortBy"));
    sortButton_->setPopupMode(QToolButton::InstantPopup);
    sortButton_->setToolButtonStyle(Qt::ToolButtonTextOnly);
    sortMenu_ = new QMenu(sortButton_);
    sortButton_->setMenu(sortMenu_);
    header->addWidget(sortButton_);
    layout->addLayout(header);

    collection_ = new ORCollectionView(this);
    collection_->setObjectName(QStringLiteral("collectionViewStartScreen"));
    collection_->setFlow(QListView::LeftToRight);
    collection_->setWrapping(true);
    collection_->setMovement(QListView::Static);
    collection_->setUniformItemSizes(true);
    collection_->setSpacing(0);
    collection_->setFrameShape(QFrame::NoFrame);
    collection_->setMouseTracking(true);
    collection_->setEditTriggers(QAbstractItemView::EditKeyPressed);
    collection_->setMenuDelegate(this);
    model_ = new QStandardItemModel(this);
    collection_->setModel(model_);
    auto* cards = new ORStartScreenCardDelegate(collection_);
    // Create and import cards carry no item data, so the empty map stops a rename for them. The
    // callback passed to the list asks the user about another name when the typed one is taken.
    cards->setRenameHandler([this](const QModelIndex& card, const QString& name) {
        const QVariantMap item = card.data(ItemDataRole).toMap();
        if (item.isEmpty())
            return;
        list_->rename(item, name, [](const QString& suggestion) { return showNameIsTakenAlertChangeWithName(suggestion); });
    });
    cards->setPinHandler([this](const QModelIndex& card) {
        const QVariantMap item = card.data(ItemDataRole).toMap();
        if (item.isEmpty())
            return;
        list_->setFavorite(item, !K::isFavorite(item));
        // As the menu's pin does: the rebuilt cards come up with none selected.
        collection_->clearSelection();
    });
    cards->setCreateHandler([this] {
        if (delegate_)
            delegate_->startNewProject();
    });
    // The card is selected before its menu opens, so the highlight shows which project the menu is
    // for. The create card yields no menu, hence the null test. popup returns at once; the menu
    // stays alive because cardMenu_ keeps it until the next one is built.
    cards->setActionHandler([this](const QModelIndex& card, const QPoint& at) {
        collection_->selectionModel()->select(card, QItemSelectionModel::ClearAndSelect);
        if (QMenu* menu = collectionViewMenuForItems(collection_, {card}))
            menu->popup(collection_->viewport()->mapToGlobal(at));
    });
    collection_->setItemDelegate(cards);
    auto* cardsRow = new QHBoxLayout;
    // The side margins give up half of kGap, so that the cards, which are laid out with no spacing
    // of their own, can bring their gap themselves. With a gap of 20 the margin would be 96 - 10 =
    // 86.
    cardsRow->setContentsMargins(96 - ORStartScreenCardDelegate::kGap / 2, 0, 96 - ORStartScreenCardDelegate::kGap / 2, 20);
    cardsRow->addWidget(collection_);
    layout->addLayout(cardsRow, 1);

    // One sheet for every piece of work on the worker, over the window: what runs, a busy bar
    // and Cancel, which stops only the work the sheet names.
    progressSheet_ = new ORProgressSheet(this);
    connect(progressSheet_, &QDialog::finished, this, [this](int code) {
        // The window the sheet covered takes the keyboard again (not every platform hands it back).
        if (!QApplication::activeWindow() && window()->isVisible())
            window()->activateWindow();
        // finishSheetJob ends the sheet with done(1), so a normal end stops here and cancels
        // nothing.
        if (code != 0 || sheetJobs_.empty())
            return;
        // Cancel or Escape: the job shown stops; work queued behind it still runs.
        sheetJobs_.front().cancel->store(true);
        // The flag is set before the lock is taken. setLoadingDocument looks at the flag under the
        // same lock, so a Cancel meets either a registered document here or is noticed there.
        // Comparing the flags matters when the front job is only holding its sheet: the worker may
        // then be loading the document of the next job, which must go on.
        std::lock_guard<std::mutex> lock(loadingMutex_);
        if (loadingDocument_ && loadingCancel_ == sheetJobs_.front().cancel)
            loadingDocument_->cancelLoadProject();
    });
    // The create card acts on its click (as a push button), so a double click starts one project.
    connect(collection_, &QAbstractItemView::doubleClicked, this, [this](const QModelIndex& card) {
        if (card.data(CardKindRole).toInt() != CreateCard)
            activate(card);
    });
    // Queued, because the change often starts in a card's own handler, and an immediate rebuild
    // would clear the model while that handler or its editor still works with the card. It also
    // brings changes made on the worker over to this thread.
    connect(list_, &ORStartItemsList::changed, this, [this] { updateStartScreenItems(); }, Qt::QueuedConnection);

    BriskenDefaults& defaults = BriskenDefaults::standard();
    // Without a saved mode the initial members stay as they are. A saved mode without a saved
    // direction sorts ascending.
    if (defaults.contains(kSortModeKey)) {
        sortMode_ = int(defaults.integerForKey(kSortModeKey));
        sortAscending_ = defaults.contains(kSortAscendingKey) ? defaults.boolForKey(kSortAscendingKey) : true;
    }
    fillSortMenu();
}

ORBriskenProjectListView::~ORBriskenProjectListView()
{
    // Workers finish before the list they write goes.
    worker_.reset();
}

void ORBriskenProjectListView::loadStartItemsList()
{
    list_->load();
}

// Builds the menu from scratch each time, so the check marks and the button text follow sortMode_
// and sortAscending_. Each mode action keeps the current direction and each direction action keeps
// the current mode. The two action groups make the marks exclusive within their own half of the
// menu.
void ORBriskenProjectListView::fillSortMenu()
{
    sortMenu_->clear();
    const QStringList titles = sortTitles();
    auto* modes = new QActionGroup(sortMenu_);
    for (int i = 0; i < titles.size(); ++i) {
        QAction* action = sortMenu_->addAction(titles[i]);
        action->setCheckable(true);
        action->setChecked(i == sortMode_);
        modes->addAction(action);
        connect(action, &QAction::triggered, this, [this, i] { setSort(i, sortAscending_); });
    }
    sortMenu_->addSeparator();
    auto* directions = new QActionGroup(sortMenu_);
    for (bool ascending : {true, false}) {
        QAction* action = sortMenu_->addAction(ascending ? uiText("ASCENDING_MENU_ITEM", "Ascending") : uiText("DESCENDING_MENU_ITEM", "Descending"));
        action->setCheckable(true);
        action->setChecked(ascending == sortAscending_);
        directions->addAction(action);
        connect(action, &QAction::triggered, this, [this, ascending] { setSort(sortMode_, ascending); });
    }
    // The mode comes from stored settings and may be out of range. The button then names the
    // last-opened order instead of indexing past the titles, and no mode in the menu is checked.
    const int mode = sortMode_ >= 0 && sortMode_ < titles.size() ? sortMode_ : int(K::SortByLastOpened);
    sortButton_->setText(uiText("POPUP_BUTTON_DISCOVER_SORT_TEMPLATE", "Sort by %@ ").replace(QStringLiteral("%@"), titles[mode]));
}

// Members are set before the menu and the cards are refreshed, as both read them. The choice is
// saved even when it equals the current one.
void ORBriskenProjectListView::setSort(int mode, bool ascending)
{
    sortMode_ = mode;
    sortAscending_ = ascending;
    BriskenDefaults::standard().setValue(kSortModeKey, mode);
    BriskenDefaults::standard().setValue(kSortAscendingKey, ascending);
    fillSortMenu();
    updateStartScreenItems();
}

// Just stores the text. The cards keep showing the old filter until updateStartScreenItems is
// called.
void ORBriskenProjectListView::setFilterString(const QString& filter)
{
    filter_ = filter;
}

// May be called from any thread. On the view's own thread the cards are new when this returns;
// from elsewhere the rebuild is queued and happens later.
void ORBriskenProjectListView::updateStartScreenItems()
{
    if (QThread::currentThread() == thread()) {
        rebuildCards();
        return;
    }
    QMetaObject::invokeMethod(this, [this] { rebuildCards(); }, Qt::QueuedConnection);
}

// Refills the model in a fixed order: the create card, then recent files to import (not while
// planning projects are shown), then the sorted projects. Must run on the view's thread. Model
// indexes held from before are invalid afterwards, so anything that has to outlast a rebuild keeps
// a path or a persistent index.
void ORBriskenProjectListView::rebuildCards()
{
    QVariantList items = list_->items();
    K::sortItems(items, sortMode_, sortAscending_);

    // clear() drops the selection along with the rows, so it is remembered by path and restored at
    // the end. The create card has no path and therefore does not come back selected.
    QStringList selectedPaths;
    for (const QModelIndex& card : collection_->selectedItems())
        selectedPaths << card.data(PathRole).toString();

    const bool planning = showsPlanning();
    model_->clear();
    auto* create = new QStandardItem(uiText("NEW_SURVEY_START_SCREEN_ITEM_STR", "Create new..."));
    create->setData(CreateCard, CardKindRole);
    // The create card has no summary line: its picture and title say it all.
    create->setData(QString(), DescriptionRole);
    create->setToolTip(planning ? uiText("Predictive_ToolTip_CreateProject", "Create new project to plan and visualize future Wi-Fi coverage")
                                : uiText("Survey_ToolTip_CreateProject", "Create new project to visualize existing Wi-Fi coverage"));
    create->setEditable(false);
    model_->appendRow(create);

    if (!planning) {
        // A recent file that has gone or does not match the filter is skipped here but stays in
        // the stored list, so its card returns when the file or the filter allows it.
        for (const QString& path : recentProjectsPaths()) {
            const QString base = QFileInfo(path).completeBaseName();
            if (!QFileInfo(path).isFile() || (!filter_.isEmpty() && !base.contains(filter_, Qt::CaseInsensitive)))
                continue;
            auto* card = new QStandardItem(base);
            card->setData(ImportCard, CardKindRole);
            card->setData(path, PathRole);
            card->setData(uiText("START_SCREEN_IMPORT_LINE", "Import this project"), DescriptionRole);
            card->setToolTip(path);
            card->setEditable(false);
            model_->appendRow(card);
        }
    }

    // Counts the projects of the shown kinds before the text filter is applied. With five projects
    // and a filter that matches one, the count is 5 and the sort button stays visible; it hides
    // when there are fewer than two projects to sort.
    int kindCount = 0;
    for (const QVariant& v : items) {
        const QVariantMap item = v.toMap();
        if (!item.contains(K::kProjectName))
            continue;
        const qint64 type = item.value(K::kProjectType).toLongLong();
        if ((type == 1 && !showPlanning_) || (type == 0 && !showSurvey_))
            continue;
        ++kindCount;
        if (!K::matchesFilter(item, filter_))
            continue;
        const QString name = K::name(item);
        const qsizetype zones = K::zoneNames(item).size();
        const QDateTime modified = item.value(K::kProjectModifiedDate).toDateTime();
        const QString zoneWord = zones == 1 ? uiText("GLOB_ZONE", "zone") : uiText("GLOB_ZONES", "zones");
        auto* card = new QStandardItem(name);
        card->setData(ProjectCard, CardKindRole);
        card->setData(K::path(item), PathRole);
        // Gives a line such as "1 zone, ..." or "3 zones, ...". A missing or invalid modification
        // date is replaced by the current time, so the age text has a valid date to work from.
        card->setData(QStringLiteral("%1 %2, %3").arg(zones).arg(zoneWord, timeAgoStringFromDate(modified.isValid() ? modified : QDateTime::currentDateTime())),
                      DescriptionRole);
        card->setData(K::isFavorite(item), FavoriteRole);
        card->setData(int(zones), ZoneCountRole);
        card->setData(item.value(K::kProjectThumbnailPath), ThumbnailRole);
        // The whole item travels with the card. The rename and pin handlers and the context menu
        // read it back, and its absence tells them that a card is not a listed project.
        card->setData(item, ItemDataRole);
        const QString description = item.value(K::kProjectDescription).toString();
        card->setToolTip(description.isEmpty() ? name : QStringLiteral("%1\n%2").arg(name, description));
        card->setEditable(!ORStartItemsList::isSample(K::path(item)));
        model_->appendRow(card);
    }
    sortButton_->setVisible(kindCount >= 2);

    // A path that no longer has a card, because it was removed or filtered out, simply loses its
    // selection.
    for (int row = 0; row < model_->rowCount(); ++row) {
        const QModelIndex card = model_->index(row, 0);
        const QString path = card.data(PathRole).toString();
        if (!path.isEmpty() && selectedPaths.contains(path))
            collection_->selectionModel()->select(card, QItemSelectionModel::Select);
    }
    emit cardsRebuilt();
}

// Each item adds 0 or 1 to the sum. An item without a project name is left out, as it is in
// rebuildCards, but the text filter and the shown kinds play no part here.
quint64 ORBriskenProjectListView::projectsCountForType(int kind) const
{
    // The user's own projects: the shipped samples are not counted.
    quint64 n = 0;
    for (const QVariant& v : list_->items()) {
        const QVariantMap item = v.toMap();
        n += item.contains(K::kProjectName) && K::kind(item) == kind && !ORStartItemsList::isSample(K::path(item));
    }
    return n;
}

quint64 ORBriskenProjectListView::surveyProjectsCount() const
{
    return projectsCountForType(0);
}

quint64 ORBriskenProjectListView::planningProjectsCount() const
{
    return projectsCountForType(1);
}

// Returns the stored list when the key exists, even if it is empty. Otherwise it reads the
// desktop's recently-used.xbel once and stores the result. Entries qualify when they are local,
// readable project files, and duplicates are dropped. Importing or removing a card later takes its
// path out of the stored list.
QStringList ORBriskenProjectListView::recentProjectsPaths()
{
    BriskenDefaults& defaults = BriskenDefaults::standard();
    if (defaults.contains(kRecentKey)) {
        QStringList paths;
        for (const QVariant& v : defaults.arrayForKey(kRecentKey))
            paths << v.toString();
        return paths;
    }
    // Taken once from the desktop's list of recent documents; afterwards the list only shrinks.
    QStringList paths;
    QFile xbel(QDir(QStandardPaths::writableLocation(QStandardPaths::GenericDataLocation)).filePath(QStringLiteral("recently-used.xbel")));
    // A missing file or one of 16 MiB and more is skipped, which leaves the list empty.
    if (xbel.open(QIODevice::ReadOnly) && xbel.size() < 16 * 1024 * 1024) {
        QXmlStreamReader xml(&xbel);
        // A parse error also makes atEnd() true, so a damaged file ends the loop and the paths
        // found until then are kept.
        while (!xml.atEnd()) {
            if (xml.readNext() == QXmlStreamReader::StartElement && xml.name() == QLatin1String("bookmark")) {
                const QUrl url(xml.attributes().value(QLatin1String("href")).toString());
                const QString path = url.isLocalFile() ? url.toLocalFile() : QString();
                const QFileInfo info(path);
                if (isProjectExtension(path) && info.isFile() && info.isReadable() && !paths.contains(path))
                    paths << path;
            }
        }
    }
    // Stored even when empty: the existence of the key is what keeps the desktop's list from being
    // read again.
    defaults.setValue(kRecentKey, paths);
    defaults.synchronize();
    return paths;
}

// The single way to open a card, used by double click, keyboard and menu. What happens depends on
// the card's kind: a new project, an import, or opening the listed project through the delegate.
void ORBriskenProjectListView::activate(const QModelIndex& card)
{
    if (!card.isValid())
        return;
    // A rename still being typed is kept before the project is read.
    collection_->commitOpenEditor();
    switch (card.data(CardKindRole).toInt()) {
    case CreateCard:
        if (delegate_)
            delegate_->startNewProject();
        break;
    case ImportCard: importProjectFromPath(card.data(PathRole).toString()); break;
    default:
        if (delegate_)
            delegate_->openProjectAtPath(card.data(PathRole).toString());
        break;
    }
}

// Activation acts on exactly one card; with several selected nothing is opened.
void ORBriskenProjectListView::collectionViewActivateItems(ORCollectionView*, const QModelIndexList& items)
{
    if (items.size() == 1)
        activate(items.first());
}

void ORBriskenProjectListView::collectionViewDeleteItems(ORCollectionView*, const QModelIndexList& items)
{
    removeCards(items);
}

// Delete is offered as soon as one card other than the create card is selected. A sample counts
// too, although it cannot be deleted, because removeCards then tells the user why.
bool ORBriskenProjectListView::canPerformEditCommand(BriskenEditCommand command) const
{
    if (command == BriskenEditCommand::SelectAll)
        return model_->rowCount() > 0;
    if (command == BriskenEditCommand::Delete)
        for (const QModelIndex& card : collection_->selectedItems())
            if (card.data(CardKindRole).toInt() != CreateCard)
                return true;
    return false;
}

void ORBriskenProjectListView::performEditCommand(BriskenEditCommand command)
{
    if (command == BriskenEditCommand::SelectAll)
        collection_->selectAll();
    else if (command == BriskenEditCommand::Delete)
        removeCards(collection_->selectedItems());
}

// Sorts the chosen cards into listed projects and files to import, asks once for both, then
// removes each kind its own way. For an import card only the entry in the recent list goes; the
// file on disk is not touched. Samples and the create card are left out of both lists.
void ORBriskenProjectListView::removeCards(const QModelIndexList& cards)
{
    QStringList projects;
    QStringList imports;
    for (const QModelIndex& card : cards) {
        const int kind = card.data(CardKindRole).toInt();
        const QString path = card.data(PathRole).toString();
        if (kind == ProjectCard && !ORStartItemsList::isSample(path))
            projects << path;
        else if (kind == ImportCard)
            imports << path;
    }
    // Nothing here can be removed. A sample among the cards gets an explanation; the create card
    // alone, or an empty choice, ends without a message. The context menu relies on the latter
    // when its cards have vanished meanwhile.
    if (projects.isEmpty() && imports.isEmpty()) {
        bool anySample = false;
        for (const QModelIndex& card : cards)
            anySample |= card.data(CardKindRole).toInt() == ProjectCard;
        if (anySample) {
            BriskenAlertRequest request;
            request.messageText = uiText("AppMessageBox_Text_DeleteSampleProject", "You cannot delete the sample project.");
            runBriskenAlert(request);
        }
        return;
    }
    // Counts what will really be removed: two projects chosen together with a sample give 2, not
    // 3.
    const qsizetype n = projects.size() + imports.size();
    BriskenAlertRequest request;
    request.messageText = n == 1 ? uiText("REMOVE_PROJECT_ALERT_TITLE", "Delete Project")
                                 : QStringLiteral("%1 %2 %3").arg(uiText("DISCOVER_FILTER_BUTTON_DELETE_TITLE", "Remove")).arg(n).arg(uiText("NUM_PROJECTS_MENU_TITLE_PART", "Projects"));
    // One card is named, so the user sees which project goes.
    QString single;
    for (const QModelIndex& card : cards)
        if (card.data(CardKindRole).toInt() != CreateCard)
            single = card.data(Qt::DisplayRole).toString();
    request.informativeText = n == 1 ? uiText("REMOVE_NAMED_PROJECT_ALERT_MESSAGE", "Are you sure you want to remove the project \u201c%1\u201d?").arg(single)
                                     : uiText("MsgBox_Text_RemoveProjectCards", "Are you sure you want to remove selected projects?");
    // The order of the buttons is the order of the answers, so 0 is the removal. Any other answer
    // leaves everything as it is.
    request.buttons = {request.messageText, uiText("Reporter_Button_Cancel", "Cancel")};
    if (runBriskenAlert(request) != 0)
        return;
    if (!imports.isEmpty()) {
        QStringList recent = recentProjectsPaths();
        for (const QString& path : imports)
            recent.removeAll(path);
        BriskenDefaults::standard().setValue(kRecentKey, recent);
        BriskenDefaults::standard().synchronize();
    }
    // The recent list is not part of list_, so after removing import cards alone nothing else
    // would refresh the view.
    if (!projects.isEmpty())
        list_->removeItems(projects);
    else
        updateStartScreenItems();
}

// Builds the menu for the chosen cards and returns it without showing it, or null when there is
// nothing to offer. The previous menu is deleted first, so a pointer from an earlier call must not
// be kept. One card gets the full set of actions; several get removal, pinning and merging as far
// as their kinds permit.
QMenu* ORBriskenProjectListView::collectionViewMenuForItems(ORCollectionView*, const QModelIndexList& chosen)
{
    delete cardMenu_.data();
    cardMenu_ = new QMenu(this);
    cardMenu_->setObjectName(QStringLiteral("menuStartScreenCard"));
    // The create card is no part of a choice of several: it is left out and deselected.
    QModelIndexList items;
    for (const QModelIndex& card : chosen)
        if (chosen.size() == 1 || card.data(CardKindRole).toInt() != CreateCard)
            items << card;
    // Sizes differ only when the create card was dropped. The selection is then narrowed to the
    // same cards the menu acts on, so that highlight and effect agree.
    if (items.size() != chosen.size()) {
        QItemSelection selection;
        for (const QModelIndex& card : items)
            selection.select(card, card);
        collection_->selectionModel()->select(selection, QItemSelectionModel::ClearAndSelect);
    }
    if (items.isEmpty() || (items.size() == 1 && items.first().data(CardKindRole).toInt() == CreateCard))
        return nullptr;

    // The cards can be rebuilt while the menu is open. Persistent indexes turn invalid when their
    // rows go, where plain ones would dangle. Cards that vanished are skipped on removal, and if
    // none is left removeCards gets an empty list and does nothing.
    QList<QPersistentModelIndex> cards(items.begin(), items.end());
    auto addRemove = [this, cards](const QString& title) {
        QAction* remove = cardMenu_->addAction(title);
        connect(remove, &QAction::triggered, this, [this, cards] {
            QModelIndexList still;
            for (const QPersistentModelIndex& c : cards)
                if (c.isValid())
                    still << c;
            removeCards(still);
        });
    };
    const QString openTitle = uiText("OPEN_PROJECT_MENU_TITLE", "Open Project");
    const QString removeTitle = uiText("DISCOVER_FILTER_BUTTON_DELETE_TITLE", "Remove");
    const QString projectsWord = uiText("NUM_PROJECTS_MENU_TITLE_PART", "Projects");

    if (items.size() == 1) {
        const QPersistentModelIndex card(items.first());
        QAction* open = cardMenu_->addAction(openTitle);
        connect(open, &QAction::triggered, this, [this, card] { activate(card); });
        if (card.data(CardKindRole).toInt() == ImportCard) {
            addRemove(removeTitle);
            return cardMenu_.data();
        }
        const QVariantMap item = card.data(ItemDataRole).toMap();
        const QString path = K::path(item);
        cardMenu_->addSeparator();
        QAction* info = cardMenu_->addAction(uiText("GET_INFO_PROJECT_MENU_TITLE", "Get Info"));
        connect(info, &QAction::triggered, this, [this, path] { showInfoForProjectAtPath(path); });
        // Captured when the menu is built, so the action does the opposite of what its title
        // showed, even if the pin changed meanwhile.
        const bool favorite = K::isFavorite(item);
        QAction* pin = cardMenu_->addAction(favorite ? uiText("App_MenuItem_Unfavorite", "Favorited")
                                                     : uiText("MAKE_FAVORITE_PROJECT_MENU_TITLE", "Make Favorite"));
        // The item is fetched anew by path instead of using the card's copy, which may be out of
        // date by the time the action runs. A project no longer listed is passed over.
        connect(pin, &QAction::triggered, this, [this, path, favorite] {
            if (const auto current = list_->itemForPath(path))
                list_->setFavorite(*current, !favorite);
            collection_->clearSelection();
        });
        if (!ORStartItemsList::isSample(path)) {
            QAction* rename = cardMenu_->addAction(uiText("MENU_ITEM_RENAME_TITLE", "Rename"));
            // Starts the card's inline editor; the name typed there arrives at the rename handler
            // set in the constructor. The index is tested because a rebuild may have taken the
            // card away while the menu was open.
            connect(rename, &QAction::triggered, this, [this, card] {
                if (card.isValid())
                    collection_->edit(card);
            });
        }
        QAction* duplicate = cardMenu_->addAction(uiText("MENU_ITEM_DUPLICATE_TITLE", "Duplicate"));
        connect(duplicate, &QAction::triggered, this, [this, path] { duplicateProjectAtPath(path); });
        cardMenu_->addSeparator();
        QAction* exportAction = cardMenu_->addAction(uiText("BUTTON_EXPORT_SETUP_EXPORT_TITLE", "Export..."));
        // A project without zones has nothing worth handing on.
        exportAction->setEnabled(!K::zoneNames(item).isEmpty());
        connect(exportAction, &QAction::triggered, this, [this, path] { exportProjectAtPath(path); });
        cardMenu_->addSeparator();
        addRemove(removeTitle);
        return cardMenu_.data();
    }

    // The flags gather over all project cards: three of them start false and are raised by one
    // match, while allFavorite starts true and falls with the first project that is not pinned.
    bool anyImport = false, anyMergeable = false, anyPlanning = false, anySurvey = false, allFavorite = true;
    QStringList paths;
    for (const QModelIndex& card : items) {
        if (card.data(CardKindRole).toInt() != ProjectCard) {
            anyImport = true;
            continue;
        }
        const QVariantMap item = card.data(ItemDataRole).toMap();
        paths << K::path(item);
        anyMergeable |= K::hasMergeableData(item);
        anyPlanning |= K::kind(item) == 1;
        anySurvey |= K::kind(item) == 0;
        allFavorite &= K::isFavorite(item);
    }
    addRemove(QStringLiteral("%1 %2 %3").arg(removeTitle).arg(items.size()).arg(projectsWord));
    // An import card is no listed project yet, so pinning and merging cannot cover the whole
    // choice. With one among the cards, removal is the one thing offered.
    if (anyImport)
        return cardMenu_.data();
    // One action for the whole choice. With two of three projects pinned allFavorite is false, and
    // the action pins all three; with three of three it unpins them.
    QAction* pin = cardMenu_->addAction(allFavorite ? uiText("App_MenuItem_Unfavorite", "Favorited")
                                                    : uiText("MAKE_FAVORITE_PROJECT_MENU_TITLE", "Make Favorite"));
    pin->setCheckable(allFavorite);
    pin->setChecked(allFavorite);
    connect(pin, &QAction::triggered, this, [this, paths, allFavorite] {
        for (const QString& path : paths)
            if (const auto current = list_->itemForPath(path))
                list_->setFavorite(*current, !allFavorite);
        collection_->clearSelection();
    });
    // Survey and planning projects cannot become one project.
    if (anyPlanning && anySurvey)
        return cardMenu_.data();
    cardMenu_->addSeparator();
    QAction* merge = cardMenu_->addAction(QStringLiteral("%1 %2 %3...").arg(uiText("MERGE_PROJECT_MENU_TITLE", "Merge")).arg(items.size()).arg(projectsWord));
    // One project with mergeable data is enough to enable this; mergeProjectsAtPaths makes the
    // same test again from the list's current items.
    merge->setEnabled(anyMergeable);
    connect(merge, &QAction::triggered, this, [this, paths] { mergeProjectsAtPaths(paths); });
    return cardMenu_.data();
}

// ---- work on the worker

void ORBriskenProjectListView::runOnWorker(std::function<void()> work, const QString& title, Sheet sheet)
{
    // The flag is the job's identity as well as its stop signal: the sheet, the holds and the
    // loading document compare this pointer. A job without a sheet gets one too, but is not
    // entered in sheetJobs_. The queue on the sheet follows the order in which jobs are added
    // here, so this must run on the view's thread.
    const CancelFlag cancel = std::make_shared<std::atomic<bool>>(false);
    const bool shown = sheet != Sheet::None;
    if (shown) {
        sheetJobs_.push_back({cancel, title, sheet == Sheet::Cancellable});
        // Work queued behind other work waits for its turn on the sheet, and its title with it.
        if (sheetJobs_.size() == 1)
            showSheetJob();
    }
    // fetch_add returns the old value, so busyChanged(true) goes out when the count rises from 0
    // to 1 and not for further jobs. The count rises before the work is handed over, so there is
    // no moment at which waitUntilIdle could miss a job already accepted.
    if (busy_.fetch_add(1) == 0)
        emit busyChanged(true);
    // The job's flag is published around the work, so code running inside it can reach it through
    // runningJobCancel and setLoadingDocument. There is one such slot, which relies on jobs
    // running one after another. The lock is not held during the work itself, or a Cancel would
    // have to wait for its end.
    worker_->addOperation([this, shown, cancel, work = std::move(work)] {
        {
            std::lock_guard<std::mutex> lock(loadingMutex_);
            runningCancel_ = cancel;
        }
        work();
        {
            std::lock_guard<std::mutex> lock(loadingMutex_);
            runningCancel_.reset();
        }
        // Queued calls from one thread arrive in the order they were posted. A result that the
        // work posted is therefore handled before this, and a holdSheet made there is already
        // counted when holds is examined.
        QMetaObject::invokeMethod(this, [this, shown, cancel] {
            // Work that handed its result on may keep its sheet (and Cancel) up a little longer.
            if (shown && !sheetJobs_.empty() && sheetJobs_.front().cancel == cancel && sheetJobs_.front().holds > 0) {
                sheetJobs_.front().workDone = true;
                return;
            }
            finishSheetJob(cancel);
        }, Qt::QueuedConnection);
    });
}

// Ends a job: takes it off the sheet if it stands at the front, shows the next one or closes the
// sheet, and lowers the busy count. A job without a sheet skips the first part. It must run once
// for each runOnWorker call, otherwise busy_ no longer returns to 0.
void ORBriskenProjectListView::finishSheetJob(const CancelFlag& job)
{
    if (!sheetJobs_.empty() && sheetJobs_.front().cancel == job) {
        sheetJobs_.pop_front();
        if (sheetJobs_.empty())
            progressSheet_->done(1);
        else
            showSheetJob();
    }
    if (busy_.fetch_sub(1) == 1)
        emit busyChanged(false);
}

// Keeps the sheet and the busy state up after the work itself has ended, until releaseSheet is
// called as many times. It has to be called from a result handler posted by the work, before the
// job's own end arrives.
void ORBriskenProjectListView::holdSheet(const CancelFlag& job)
{
    if (!sheetJobs_.empty() && sheetJobs_.front().cancel == job)
        ++sheetJobs_.front().holds;
}

// Ends the job when the last hold goes and the work is done. Usual course: holds rises to 1, the
// job's end finds it and sets workDone, the release brings holds to 0 and finishes the job. Should
// the release come first, the job's end finds 0 holds and finishes by itself.
void ORBriskenProjectListView::releaseSheet(const CancelFlag& job)
{
    if (sheetJobs_.empty() || sheetJobs_.front().cancel != job)
        return;
    SheetJob& front = sheetJobs_.front();
    if (--front.holds == 0 && front.workDone)
        finishSheetJob(job);
}

// Fits the sheet to the job at the front; sheetJobs_ must not be empty. A sheet still open from
// the job before is reused with new texts, while one that a Cancel closed is opened again for the
// next job.
void ORBriskenProjectListView::showSheetJob()
{
    const SheetJob& job = sheetJobs_.front();
    auto* sheet = static_cast<ORProgressSheet*>(progressSheet_);
    sheet->setTitle(job.title);
    sheet->setDescription(QString());
    sheet->setCancelVisible(job.cancellable);
    // A job cancelled while it waited ends without showing itself.
    if (!job.cancel->load() && !sheet->isVisible())
        sheet->begin();
}

// Belongs at the start of the work, on the worker: later, in a queued result, the slot may already
// hold another job's flag. When nothing is running a fresh flag set to false is returned, so
// callers can use the answer without a null test.
ORBriskenProjectListView::CancelFlag ORBriskenProjectListView::runningJobCancel() const
{
    std::lock_guard<std::mutex> lock(loadingMutex_);
    return runningCancel_ ? runningCancel_ : std::make_shared<std::atomic<bool>>(false);
}

// Can be called from the worker, since the change is queued to the view's thread. The title is
// also kept in the job, so a later showSheetJob for it shows the new one.
void ORBriskenProjectListView::setSheetTexts(const CancelFlag& job, const QString& title, const QString& description)
{
    QMetaObject::invokeMethod(this, [this, job, title, description] {
        // Only while the sheet still stands for that work.
        if (sheetJobs_.empty() || sheetJobs_.front().cancel != job)
            return;
        sheetJobs_.front().title = title;
        auto* sheet = static_cast<ORProgressSheet*>(progressSheet_);
        sheet->setTitle(title);
        sheet->setDescription(description);
    }, Qt::QueuedConnection);
}

QString ORBriskenProjectListView::openingTitle(const QString& path) const
{
    // A listed project is named as its card names it; another file by its own name.
    if (const auto listed = list_->itemForPath(path))
        return uiText("Open_Project_Sheet_Template", "Opening %1").arg(K::name(*listed));
    return uiText("IMPORT_PROJECT_SHEET_TEMPLATE", "Import %1").arg(QFileInfo(path).completeBaseName());
}

// Tells Cancel which document is being loaded and for which job; null ends that. A Cancel may have
// come before the document was registered, when there was nothing to stop yet. The flag is
// therefore checked under the same lock, and the document is told to cancel at once.
void ORBriskenProjectListView::setLoadingDocument(std::shared_ptr<BriskenSurveyProjectData> document)
{
    std::lock_guard<std::mutex> lock(loadingMutex_);
    loadingDocument_ = std::move(document);
    loadingCancel_ = loadingDocument_ ? runningCancel_ : nullptr;
    if (loadingDocument_ && loadingCancel_ && loadingCancel_->load())
        loadingDocument_->cancelLoadProject();
}

// Processes events while waiting because the busy count falls in finishSheetJob, which arrives as
// a queued call on the view's thread. Blocking that thread without an event loop would keep the
// count from reaching 0. User input is processed too, so the view can change during the call.
void ORBriskenProjectListView::waitUntilIdle()
{
    while (isBusy())
        QCoreApplication::processEvents(QEventLoop::AllEvents | QEventLoop::WaitForMoreEvents, 100);
}

void ORBriskenProjectListView::showFailure(const QString& title, const QString& detail)
{
    std::fprintf(stderr, "%s: %s\n", qPrintable(title), qPrintable(detail));
    BriskenAlertRequest request;
    request.messageText = title;
    request.informativeText = detail;
    runBriskenAlert(request);
}

// Returns true when the project is already listed and its opening has been queued, so the caller
// has nothing more to do. The path stored in the list is opened, not the one passed in. Works from
// the worker as well.
bool ORBriskenProjectListView::openListed(const QString& path)
{
    const auto item = list_->itemForPath(path);
    if (!item)
        return false;
    const QString listed = K::path(*item);
    QMetaObject::invokeMethod(this, [this, listed] {
        if (delegate_)
            delegate_->openProjectAtPath(listed);
    }, Qt::QueuedConnection);
    return true;
}

namespace {

// Compared with the loader's error as text, so it must match that wording exactly and must not be
// translated. importProjectFromPath passes it on unchanged, which lets reportLoadFailure recognise
// it.
const QString kUnsupportedVersion = QStringLiteral("Unsupported project version");

std::shared_ptr<BriskenSurveyProjectData> documentOfKind(int kind)
{
    if (kind == 1)
        return BriskenPredictiveProjectData::create();
    return BriskenSurveyProjectData::create();
}

QString extensionOfKind(int kind)
{
    return kind == 1 ? BriskenPredictiveProjectData::kFileExtension : QStringLiteral("brisku");
}

// One zone with an identifier is enough; a project without zones gives false.
bool anyZoneHasMapGuid(const BriskenSurveyProjectData& project)
{
    for (const auto& zone : project.allZones())
        if (zone && !zone->mapGuid().isEmpty())
            return true;
    return false;
}

// What the window asks of a project the moment it shows it (the decoded plan of the level shown,
// and for a survey the triangulation, the merged network lists and the measured area of each
// level's shown snapshot) is worked out here, behind the sheet, instead of on the GUI thread. The
// map and the snapshots keep the results, which the same requests on the GUI thread then find.
// Stops between snapshots once `stop` holds.
void prepareShownProject(BriskenSurveyProjectData& project, const std::function<bool()>& stop)
{
    // A project may come without an active zone; the first one stands in for it.
    auto shown = project.activeZone();
    if (!shown && !project.allZones().isEmpty())
        shown = project.allZones().first();
    if (shown && shown->mapImage())
        shown->mapImage()->bitmap();
    // The survey calculations below do not apply to a planning project, so its map is all that is
    // prepared.
    if (project.isPredictiveProject())
        return;
    for (const auto& zone : project.allZones()) {
        const auto snapshot = zone ? zone->activeSnapshot() : nullptr;
        if (!snapshot || snapshot->isPredictive() || stop())
            continue;
        if (!snapshot->canCalculate())
            continue;
        snapshot->allNetsList();
        for (const bool filled : {true, false})
            snapshot->surveyedAreaForPathWithNum(0, filled);
        // Where the markers of the networks shown stand: each is estimated over every point.
        const QStringList shown = snapshot->selectedNetworksBSSIDs().value_or(QStringList());
        // Nothing is estimated when no network is selected. Minus infinity as the lowest signal
        // shuts out no reading. The stop test is repeated for each path, so a cancel does not have
        // to wait for a snapshot with many paths.
        for (quint64 path = 0; path < snapshot->pathsCount() && !shown.isEmpty() && !stop(); ++path)
            for (const auto& network : snapshot->allNetsListForPathWithNum(path).value_or(BriskenNetworkList()))
                if (network && shown.contains(network->bssid()))
                    snapshot->briskenPointForNetworkWithBSSIDWithMinRssiForPathNum(network->bssid(), -std::numeric_limits<double>::infinity(), path);
    }
}

} // namespace

// Answer 0 is the Update button, which leaves the update to the delegate. Without a delegate the
// alert is shown and nothing follows.
void ORBriskenProjectListView::showUnsupportedProjectVersionAlert()
{
    BriskenAlertRequest request;
    request.style = BriskenAlertStyle::Critical;
    request.messageText = uiText("UNSUPPORTED_VERSION_ALERT_TITLE", "Update Brisken to open project");
    request.informativeText = uiText("UNSUPPORTED_VERSION_ALERT_MESSAGE", "Project created in newer version.\nUpdate Brisken to open");
    request.buttons = {uiText("UPDATE_BUTTON_TITLE", "Update"), uiText("Reporter_Button_Cancel", "Cancel")};
    if (runBriskenAlert(request) == 0 && delegate_)
        delegate_->updateApp();
}

// A project of a newer version gets its own alert with an offer to update. For other errors the
// loader's text is shown, or the fallback when it gave none.
void ORBriskenProjectListView::reportLoadFailure(const QString& error, const QString& fallback, const QString& path)
{
    if (error == kUnsupportedVersion) {
        showUnsupportedProjectVersionAlert();
        return;
    }
    std::fprintf(stderr, "Couldn't import the project: %s\n", qPrintable(error.isEmpty() ? fallback : error));
    BriskenAlertRequest request;
    request.style = BriskenAlertStyle::Critical;
    request.messageText = uiText("ERROR_IMPORTING_PROJECT_ALERT_TITLE_TEMPLATE", "Couldn't import the project");
    // The file is named, so that a user who chose several knows which one failed.
    const QString reason = error.isEmpty() ? fallback : error;
    // The path is put in front unless the reason already contains it. The text that
    // importProjectFromPath builds ends with the path, so it is shown as it is and the path does
    // not appear twice.
    request.informativeText = path.isEmpty() || reason.contains(path) ? reason : QStringLiteral("%1: %2").arg(path, reason);
    runBriskenAlert(request);
}

// Loads the project on the worker and hands it to opened on the view's thread. The callback is not
// called when loading fails, which is reported, or when the user cancels, which is not. Cancel is
// looked at after loading, when the result arrives, and once more right before the callback.
void ORBriskenProjectListView::openProjectFromProjectItemData(const QVariantMap& item,
                                                              std::function<void(std::shared_ptr<BriskenSurveyProjectData>)> opened)
{
    const QString path = K::path(item);
    runOnWorker([this, item, path, opened = std::move(opened)] {
        const CancelFlag cancel = runningJobCancel();
        std::shared_ptr<BriskenSurveyProjectData> document = documentOfKind(K::kind(item));
        if (auto plan = std::dynamic_pointer_cast<BriskenPredictiveProjectData>(document)) {
            // What the user answered for this project before lives in its item, not in its file.
            plan->setSkipUpdateWallsVersion(item.value(K::kProjectSkipUpdateVersion).toULongLong());
            plan->setNeedShowHintPlanningAddBand(!item.value(K::kProjectSkipShowAddBandHint).toBool());
        }
        // Registered just for the duration of the load, so that Cancel can interrupt the reading
        // itself and not merely set the flag.
        setLoadingDocument(document);
        const bool loaded = document->loadProjectFromFileOnPath(path);
        setLoadingDocument(nullptr);
        bool cancelled = cancel->load() || document->isCanceled();
        // A file that asks for it is written back, and its list item is read again along with its
        // map identifier mark. If that saving fails the project still opens.
        if (loaded && !cancelled && document->needResave() && document->saveProjectToPath(path))
            if (const auto refreshed = list_->addProjectFile(path))
                list_->setHasMapGuid(*refreshed, anyZoneHasMapGuid(*document));
        if (loaded && !cancelled)
            prepareShownProject(*document, [cancel] { return cancel->load(); });
        cancelled = cancelled || cancel->load();
        // cancelled holds what the worker saw; the flag is read again because Cancel can be
        // pressed while this call waits in the queue.
        QMetaObject::invokeMethod(this, [this, document, path, loaded, cancelled, cancel, opened] {
            if (cancelled || cancel->load())
                return;
            if (!loaded) {
                reportLoadFailure(document->lastErrStr(), uiText("UNSUPPORTED_PROJECT_FILE", "Unsupported or incorrect project file"), path);
                return;
            }
            document->setProjectPath(path);
            // The sheet and its Cancel stay until the workspace shows the project: the loop turns
            // once more first, so a Cancel pressed as the load ended still drops it.
            holdSheet(cancel);
            Q_EMIT projectReadForOpening(path);
            QTimer::singleShot(0, this, [this, document, opened, cancel] {
                if (!cancel->load() && opened)
                    opened(document);
                // Outside the condition on purpose: a cancelled opening must give its hold back
                // too, or the job would stay on the sheet.
                releaseSheet(cancel);
            });
        }, Qt::QueuedConnection);
    }, uiText("Open_Project_Sheet_Template", "Opening %1").arg(K::name(item)));
}

// Brings an outside file into the list as a copy of its own and then opens that copy; the original
// is not changed. The suffix decides the kind: briskp is planning, the others are surveys. A file
// already in the list is opened without a new copy. The result is put in the list on the view's
// thread after a last look at Cancel, so until then the copy can be taken back.
void ORBriskenProjectListView::importProjectFromPath(const QString& path)
{
    // An old document is converted, not copied: it is read whole and cannot be stopped halfway.
    const bool old = QFileInfo(path).suffix().compare(QLatin1String("briskd"), Qt::CaseInsensitive) == 0;
    const int kind = QFileInfo(path).suffix().compare(QLatin1String("briskp"), Qt::CaseInsensitive) == 0 ? 1 : 0;
    runOnWorker([this, path, old, kind] {
        const CancelFlag cancel = runningJobCancel();
        if (openListed(path))
            return;
        // The file is named: the user may have chosen among several.
        const QString unreadable = uiText("UNSUPPORTED_PROJECT_FILE", "Unsupported or incorrect project file") + QLatin1Char('\n') + path;
        const QString copy = uniquePathForKind(kind);
        std::shared_ptr<BriskenSurveyProjectData> document = documentOfKind(kind);
        bool ok = false;
        QString message;
        if (copy.isEmpty() || !QFileInfo(path).isFile()) {
            message = uiText("START_SCREEN_FILE_UNREADABLE", "The file could not be read: %1").arg(path);
        } else {
            setLoadingDocument(document);
            if (old) {
                // The old format goes straight from the original into a newly saved file. Saving
                // is skipped when loading failed.
                ok = document->loadOldProjectFromFileOnPath(path) && document->saveProjectToPath(copy);
            } else if (QFile::copy(path, copy)) {
                // Loaded whole: a damaged file or one of a newer version is refused here, not
                // when the user opens it later.
                ok = document->loadProjectFromFileOnPath(copy);
                if (ok && document->needResave())
                    ok = document->saveProjectToPath(copy);
            } else {
                message = uiText("START_SCREEN_FILE_UNREADABLE", "The file could not be read: %1").arg(path);
            }
            setLoadingDocument(nullptr);
            // A message set further up says more and is kept. The version error passes through as
            // it is; anything else becomes the text that names the file.
            if (!ok && message.isEmpty())
                message = document->lastErrStr() == kUnsupportedVersion ? kUnsupportedVersion : unreadable;
        }
        if (ok) {
            const QString name = document->projectName();
            // The name inside the file may already belong to a listed project of this kind. The
            // copy is then renamed in its file; a failed rename makes the import fail. An empty
            // name is left alone.
            const QString unique = K::uniqueProjectName(list_->items(), name, QString(), kind);
            if (!name.isEmpty() && unique != name)
                ok = renameInFile(copy, kind, unique, &message);
        }
        const bool cancelled = cancel->load() || document->isCanceled();
        std::optional<QVariantMap> item;
        // Builds the item without listing it. If a Cancel is seen afterwards, discardItem gives up
        // the item and the list has not changed.
        if (ok && !cancelled)
            item = ORStartItemsList::itemFromProjectFile(copy);
        if (!item || cancelled) {
            // Nothing half-done stays behind: the copy goes with a failure or a cancel, and only a
            // failure is reported.
            if (!copy.isEmpty())
                QFile::remove(copy);
            if (item)
                ORStartItemsList::discardItem(*item);
            if (!cancelled)
                QMetaObject::invokeMethod(this, [this, message, unreadable, path] { reportLoadFailure(message, unreadable, path); },
                                          Qt::QueuedConnection);
            return;
        }
        if (ok)
            item->insert(K::kProjectHasMapGuid, anyZoneHasMapGuid(*document));
        // Delivered on this view's thread, where a Cancel pressed meanwhile is still seen.
        QMetaObject::invokeMethod(this, [this, path, copy, cancel, built = *item] {
            if (cancel->load()) {
                QFile::remove(copy);
                ORStartItemsList::discardItem(built);
                return;
            }
            list_->listItem(built);
            QStringList recent = recentProjectsPaths();
            // The file is now a listed project, so its import card goes. The settings are written
            // just when the path was in the recent list.
            if (recent.removeAll(path) > 0) {
                BriskenDefaults::standard().setValue(kRecentKey, recent);
                BriskenDefaults::standard().synchronize();
            }
            if (delegate_) {
                delegate_->openProjectAtPath(copy);
                delegate_->logStartScreenEvent(QStringLiteral("importProject"), {});
            }
        }, Qt::QueuedConnection);
    }, uiText("Open_Project_Sheet_Template", "Opening %1").arg(QFileInfo(path).fileName()), old ? Sheet::Plain : Sheet::Cancellable);
}

// Makes sure that a project's file holds its map identifiers before it is copied or exported. An
// item already marked returns at once. Otherwise the project is loaded and, if it asks for it,
// saved in place; a sample is not rewritten. Where no identifier is found and no saving is due,
// nothing is noted, so the next call reads the file again. It reads whole files and is called from
// jobs on the worker.
void ORBriskenProjectListView::resaveWithMapIdentifiers(const QVariantMap& item)
{
    if (item.value(K::kProjectHasMapGuid).toBool())
        return;
    const QString path = K::path(item);
    std::shared_ptr<BriskenSurveyProjectData> document = documentOfKind(K::kind(item));
    // A project that cannot be read is copied as it is.
    if (!document->loadProjectFromFileOnPath(path))
        return;
    if (document->needResave() && !ORStartItemsList::isSample(path)) {
        if (!document->saveProjectToPath(path))
            return;
        if (const auto refreshed = list_->addProjectFile(path))
            list_->setHasMapGuid(*refreshed, anyZoneHasMapGuid(*document));
    } else if (anyZoneHasMapGuid(*document)) {
        list_->setHasMapGuid(item, true);
    }
}

// Rebuilds at once instead of waiting for the queued update, since the new project may not have a
// card yet. The later update keeps the selection, because it restores it by path. If the filter
// hides the card, nothing ends up selected.
void ORBriskenProjectListView::selectCardOfPath(const QString& path)
{
    rebuildCards();
    collection_->clearSelection();
    for (int row = 0; row < model_->rowCount(); ++row)
        if (model_->index(row, 0).data(PathRole).toString() == path) {
            collection_->selectionModel()->select(model_->index(row, 0), QItemSelectionModel::Select);
            collection_->scrollTo(model_->index(row, 0));
        }
}

void ORBriskenProjectListView::duplicateProjectAtPath(const QString& path)
{
    const auto source = list_->itemForPath(path);
    if (!source)
        return;
    // Used for the sheet's title alone. The worker works out the name again, as the list may have
    // changed while the job waited.
    const QString copyName = K::uniqueCopyProjectName(list_->items(), K::name(*source), K::kind(*source));
    runOnWorker([this, path] {
        auto item = list_->itemForPath(path);
        if (!item)
            return;
        // Source and copy share the map identifiers, so a later merge knows their plans as one.
        resaveWithMapIdentifiers(*item);
        // Fetched again because the step before may have refreshed the item or marked it; the old
        // copy would miss that and pass an outdated mark to the duplicate.
        item = list_->itemForPath(path);
        if (!item)
            return;
        const int kind = K::kind(*item);
        const QString copy = uniquePathForKind(kind);
        QString message;
        // QFile::copy does not overwrite an existing file, so the copy needs a path that is still
        // free.
        bool ok = !copy.isEmpty() && QFile::copy(K::path(*item), copy);
        if (ok)
            ok = renameInFile(copy, kind, K::uniqueCopyProjectName(list_->items(), K::name(*item), kind), &message);
        std::optional<QVariantMap> listed;
        if (ok)
            listed = list_->addProjectFile(copy);
        // Covers a failed copy, rename and listing alike. The copied file is removed, so that no
        // unlisted duplicate stays on disk, and the alert names the project when there is no
        // better text.
        if (!listed) {
            if (!copy.isEmpty())
                QFile::remove(copy);
            const QString detail = message.isEmpty() ? K::name(*item) : message;
            QMetaObject::invokeMethod(this, [this, detail] {
                showFailure(uiText("START_SCREEN_DUPLICATE_FAILED", "The project could not be duplicated"), detail);
            }, Qt::QueuedConnection);
            return;
        }
        // The copy has the same content as its source, so it takes over the mark and need not be
        // read to find out. An item without a mark leaves the copy without one.
        if (item->contains(K::kProjectHasMapGuid))
            list_->setHasMapGuid(*listed, item->value(K::kProjectHasMapGuid).toBool());
        QMetaObject::invokeMethod(this, [this, copy] { selectCardOfPath(copy); }, Qt::QueuedConnection);
    }, uiText("SAVE_PROJECT_SHEET_TEMPLATE", "Saving %1").arg(copyName), Sheet::Plain);
}

// Returns an empty string when the user cancels. The default suffix is added by the dialog when
// the typed name has none.
QString ORBriskenProjectListView::askExportPath(QWidget* parent, const QString& name, const QString& extension)
{
    QFileDialog dialog(parent, uiText("EXPORT_PROJECT_PANEL_CAPTION", "Export project"));
    dialog.setAcceptMode(QFileDialog::AcceptSave);
    dialog.setFileMode(QFileDialog::AnyFile);
    dialog.setNameFilter(QStringLiteral("%1 (*.%2)").arg(uiText("PROJECT_FILE_TYPE", "Project"), extension));
    dialog.setDefaultSuffix(extension);
    dialog.selectFile(name + QLatin1Char('.') + extension);
    if (dialog.exec() == QDialog::Accepted && !dialog.selectedFiles().isEmpty())
        return dialog.selectedFiles().first();
    return QString();
}

// The target is chosen before any work starts, so cancelling the dialog leaves no trace. Writing
// then happens on the worker, after the project has been given its map identifiers. A failure is
// reported on the view's thread with the target in the title.
void ORBriskenProjectListView::exportProjectAtPath(const QString& path)
{
    const auto item = list_->itemForPath(path);
    if (!item)
        return;
    const int kind = K::kind(*item);
    const QString extension = extensionOfKind(kind);
    QString target = chooseExportPath ? chooseExportPath(K::name(*item), extension) : askExportPath(window(), K::name(*item), extension);
    if (target.isEmpty())
        return;
    // A replaced chooser, or a name typed with another ending, may lack the right suffix.
    // "Plan.pdf" becomes "Plan.pdf.brisku" for a survey, while "Plan.BRISKU" stays, as case is
    // ignored.
    if (QFileInfo(target).suffix().compare(extension, Qt::CaseInsensitive) != 0)
        target += QLatin1Char('.') + extension;
    runOnWorker([this, path, target] {
        if (const auto current = list_->itemForPath(path))
            resaveWithMapIdentifiers(*current);
        QString error;
        // Compared as real paths, so that two spellings of one location are recognised as the same
        // file.
        if (K::realPath(target) == K::realPath(path)) {
            error = uiText("EXPORT_PROJECT_ONTO_ITSELF", "The project cannot be exported onto its own file.");
        } else {
            QFile in(path);
            // QSaveFile writes to a temporary file and puts it in place on commit(). If writing
            // fails before that, a file already at the target keeps its old content.
            QSaveFile out(target);
            if (!in.open(QIODevice::ReadOnly)) {
                error = QStringLiteral("%1: %2").arg(path, in.errorString());
            } else if (!out.open(QIODevice::WriteOnly)) {
                error = QStringLiteral("%1: %2").arg(target, out.errorString());
            } else {
                // Mapped when the system allows, read in one piece otherwise.
                const qint64 size = in.size();
                // An empty file is not mapped; readAll then gives no bytes, and writing 0 of 0
                // counts as success.
                uchar* mapped = size > 0 ? in.map(0, size) : nullptr;
                // fromRawData does not copy, so the mapping has to outlive bytes. It does, since
                // the file object that owns it is declared in the enclosing block.
                const QByteArray bytes = mapped ? QByteArray::fromRawData(reinterpret_cast<const char*>(mapped), size) : in.readAll();
                if (out.write(bytes) != bytes.size() || !out.commit())
                    error = QStringLiteral("%1: %2").arg(target, out.errorString());
            }
        }
        if (!error.isEmpty())
            QMetaObject::invokeMethod(this, [this, error, target] {
                showFailure(uiText("ERROR_SAVING_PROJECT_ALERT_TITLE_TEMPLATE", "Error saving file to path: %1").arg(target), error);
            }, Qt::QueuedConnection);
    }, uiText("SAVE_PROJECT_SHEET_TEMPLATE", "Saving %1").arg(K::name(*item)), Sheet::Plain);
}

// Runs without a sheet and cannot be cancelled from one, but it counts as busy, so waitUntilIdle
// waits for it.
void ORBriskenProjectListView::backupAllProjects()
{
    runOnWorker([this] { list_->backupAll(); }, QString(), Sheet::None);
}

QMenu* ORBriskenProjectListView::cardMenu() const
{
    return cardMenu_.data();
}

ORBriskenMergeProjectsWindow* ORBriskenProjectListView::mergeWindow() const
{
    return qobject_cast<ORBriskenMergeProjectsWindow*>(mergeWindow_.data());
}

void ORBriskenProjectListView::giveMergedPlanCatalogues(BriskenPredictiveProjectData& result,
                                                        const QList<BriskenSurveyProjectDataPtr>& sources) const
{
    // The program's catalogues, as a new project gets them; but never older than one a source
    // already had: its walls and access points may name materials and models only that one knows.
    ORWallMaterialsPtr walls = delegate_ ? delegate_->programWallMaterials() : nullptr;
    ORRouterModelsPtr routers = delegate_ ? delegate_->programRouterModels() : nullptr;
    // A strictly higher version is needed to replace the choice so far, so on a tie the program's
    // catalogue, or that of the earlier source, stays. With the program at 3 and sources at 5 and
    // 4, the result gets 5. Walls and routers are chosen separately and may come from different
    // sources.
    for (const auto& source : sources) {
        auto plan = std::dynamic_pointer_cast<BriskenPredictiveProjectData>(source);
        if (!plan)
            continue;
        if (const auto own = plan->wallMaterials(); own && (!walls || own->version() > walls->version()))
            walls = own;
        if (const auto own = plan->routerModels(); own && (!routers || own->version() > routers->version()))
            routers = own;
    }
    result.setWallMaterials(walls);
    result.setRouterModels(routers);
}

// Works in two jobs with the merge sheet between them: the first loads the sources, the sheet lets
// the user choose, and the second saves what the sheet produced. A single planning project makes
// the whole merge a planning one; the menu does not offer it for a mixed choice. Paths that are no
// longer listed add nothing to the test for data.
void ORBriskenProjectListView::mergeProjectsAtPaths(const QStringList& paths)
{
    bool planning = false;
    bool anyData = false;
    for (const QString& path : paths)
        if (const auto item = list_->itemForPath(path)) {
            planning |= K::kind(*item) == 1;
            anyData |= K::hasMergeableData(*item);
        }
    if (paths.isEmpty() || !anyData)
        return;
    runOnWorker([this, paths, planning] {
        const CancelFlag cancel = runningJobCancel();
        QList<BriskenSurveyProjectDataPtr> sources;
        for (qsizetype i = 0; i < paths.size(); ++i) {
            const QString& path = paths.at(i);
            BriskenSurveyProjectDataPtr document;
            if (planning)
                document = BriskenPredictiveProjectData::create();
            else
                document = BriskenSurveyProjectData::create();
            // The sources are read only: nothing of the merge writes them. A cancel ends it quietly.
            if (cancel->load())
                return;
            // The texts change with each source, for example "Opening 2 of 3 projects..." for the
            // second of three. A single source needs no counter.
            setSheetTexts(cancel, openingTitle(path),
                          paths.size() > 1 ? uiText("Open_Project_Sheet_Desc_Template", "Opening %1 of %2 projects...").arg(i + 1).arg(paths.size())
                                           : QString());
            setLoadingDocument(document);
            const bool loaded = document->loadProjectFromFileOnPath(path);
            setLoadingDocument(nullptr);
            if (!loaded) {
                // Cancelling also makes the load fail, so this is sorted out before an error is
                // shown. A real failure ends the whole merge; it does not go on with the remaining
                // projects.
                if (cancel->load() || document->isCanceled())
                    return;
                const QString detail = document->lastErrStr().isEmpty() ? path : document->lastErrStr();
                QMetaObject::invokeMethod(this, [this, detail] {
                    showFailure(uiText("START_SCREEN_MERGE_FAILED", "The projects could not be merged"), detail);
                }, Qt::QueuedConnection);
                return;
            }
            sources << document;
        }
        QMetaObject::invokeMethod(this, [this, sources, planning, cancel] {
            if (cancel->load())
                return;
            const QString name = K::uniqueDefaultMergedProjectName(list_->items(), planning ? 1 : 0);
            // Reads the list when it is called, not when it is created, so it takes account of
            // projects added while the sheet is open. An empty entry gets the default name for a
            // merged project.
            auto validator = [this, planning](const QString& typed) {
                const int kind = planning ? 1 : 0;
                return typed.isEmpty() ? K::uniqueDefaultMergedProjectName(list_->items(), kind)
                                       : K::uniqueProjectName(list_->items(), typed, QString(), kind);
            };
            auto* sheet = new ORBriskenMergeProjectsWindow(sources, name, validator, window());
            // The sheet deletes itself when it closes. The accepted handler runs while it still
            // exists and takes the merged project as a shared pointer, which the saving job then
            // keeps alive.
            sheet->setAttribute(Qt::WA_DeleteOnClose);
            mergeWindow_ = sheet;
            connect(sheet, &QDialog::accepted, this, [this, sheet, sources] {
                BriskenSurveyProjectDataPtr merged = sheet->mergedProject();
                if (!merged)
                    return;
                // Must come before saving, so that the catalogues are set on the project when its
                // file is written. Surveys skip this.
                if (auto result = std::dynamic_pointer_cast<BriskenPredictiveProjectData>(merged))
                    giveMergedPlanCatalogues(*result, sources);
                runOnWorker([this, merged] {
                    const QString path = uniquePathForKind(merged->isPredictiveProject() ? 1 : 0);
                    // The three steps depend on each other and stop at the first that fails; a
                    // project counts as merged only when it is saved and listed.
                    if (path.isEmpty() || !merged->saveProjectToPath(path) || !list_->addProjectFile(path)) {
                        if (!path.isEmpty())
                            QFile::remove(path);
                        showFailure(uiText("START_SCREEN_MERGE_FAILED", "The projects could not be merged"),
                                    merged->lastErrStr());
                        return;
                    }
                    // The rebuild comes first, because the card to select does not exist before
                    // it.
                    QMetaObject::invokeMethod(this, [this, path] {
                        rebuildCards();
                        collection_->clearSelection();
                        for (int row = 0; row < model_->rowCount(); ++row)
                            if (model_->index(row, 0).data(PathRole).toString() == path)
                                collection_->selectionModel()->select(model_->index(row, 0), QItemSelectionModel::Select);
                    }, Qt::QueuedConnection);
                }, uiText("START_SCREEN_SAVING_MERGED", "Saving the merged project…"));
            });
            // open() shows the sheet modal to its window and returns at once, so the rest of the
            // merge happens in the accepted handler.
            sheet->open();
        }, Qt::QueuedConnection);
    }, openingTitle(paths.first()));
}
