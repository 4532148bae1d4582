#include "ORBriskenProjectListView.h"
#include "ORListedProjectGetInfo.h"

#include "BriskenAlert.h"
#include "BriskenDefaults.h"
#include "BriskenFormatting.h"
#include "BriskenLocalization.h"
#include "BriskenNames.h"
#include "BriskenPredictiveProjectData.h"
#include "BriskenSurveyProjectData.h"
#include "BriskenWorkQueue.h"
#include "ORBriskenMergeProjectsWindow.h"
#include "ORStartItems.h"
#include "ORStartItemsList.h"
#include "ORStartScreenCardDelegate.h"

#include <QAction>
#include <QActionGroup>
#include <QCoreApplication>
#include <QDir>
#include <QEventLoop>
#include <QFile>
#include <QFileInfo>
#include <QHBoxLayout>
#include <QLabel>
#include <QMenu>
#include <QProgressBar>
#include <QPushButton>
#include <QStandardItemModel>
#include <QStandardPaths>
#include <QThread>
#include <QToolButton>
#include <QUrl>
#include <QVBoxLayout>
#include <QXmlStreamReader>

#include <cstdio>

namespace {

namespace K = ORStartItem;

const QString kSortModeKey = QStringLiteral("BriskenSurveyStartScreenSortMode");
const QString kSortAscendingKey = QStringLiteral("BriskenSurveyStartScreenSortAscending");
const QString kRecentKey = QStringLiteral("BriskenRecentProjectsToImport");

QString uiText(const char* key, const char* fallback)
{
    return localizedString(QString::fromLatin1(key), QString::fromUtf8(fallback));
}

QStringList sortTitles()
{
    return {uiText("Survey_Text_ZoneName", "Project title"), uiText("Survey_ExplorerElementSortType_DateCreated", "Date created"),
            uiText("SURVEY_START_SCREEN_SORT_BY_DATE_MODIFIED", "Date modified"),
            uiText("SURVEY_START_SCREEN_SORT_BY_DATE_OPENED", "Last opened"),
            uiText("Survey_ExplorerElementSortType_ZoneCount", "Number of zones")};
}

bool isProjectExtension(const QString& path)
{
    const QString suffix = QFileInfo(path).suffix().toLower();
    return suffix == QLatin1String("brisku") || suffix == QLatin1String("briskp") || suffix == QLatin1String("briskd");
}

QString uniquePathForKind(int kind)
{
    return kind == 1 ? BriskenPredictiveProjectData::uniqueProjectPath() : BriskenSurveyProjectData::uniqueProjectPath();
}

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
    cards->setRenameHandler([this](const QModelIndex& card, const QString& name) {
        const QVariantMap item = card.data(ItemDataRole).toMap();
        if (item.isEmpty())
            return;
        list_->rename(item, name, [](const QString& suggestion) { return showNameIsTakenAlertChangeWithName(suggestion); });
    });
    cards->setPinHandler([this](const QModelIndex& card) {
        const QVariantMap item = card.data(ItemDataRole).toMap();
        if (!item.isEmpty())
            list_->setFavorite(item, !K::isFavorite(item));
    });
    cards->setActionHandler([this](const QModelIndex& card, const QPoint& at) {
        collection_->selectionModel()->select(card, QItemSelectionModel::ClearAndSelect);
        if (QMenu* menu = collectionViewMenuForItems(collection_, {card}))
            menu->popup(collection_->viewport()->mapToGlobal(at));
    });
    collection_->setItemDelegate(cards);
    auto* cardsRow = new QHBoxLayout;
    cardsRow->setContentsMargins(96 - ORStartScreenCardDelegate::kGap / 2, 0, 96 - ORStartScreenCardDelegate::kGap / 2, 20);
    cardsRow->addWidget(collection_);
    layout->addLayout(cardsRow, 1);

    // One sheet for every piece of work on the worker: what runs, a busy bar and Cancel.
    progressSheet_ = new QFrame(this);
    progressSheet_->setObjectName(QStringLiteral("progressSheet"));
    static_cast<QFrame*>(progressSheet_)->setFrameShape(QFrame::StyledPanel);
    auto* sheetRow = new QHBoxLayout(progressSheet_);
    progressTitle_ = new QLabel(progressSheet_);
    progressTitle_->setTextFormat(Qt::PlainText);
    auto* bar = new QProgressBar(progressSheet_);
    bar->setRange(0, 0);
    bar->setMaximumWidth(200);
    cancelButton_ = new QPushButton(uiText("Reporter_Button_Cancel", "Cancel"), progressSheet_);
    cancelButton_->setObjectName(QStringLiteral("buttonCancelImportSheet"));
    sheetRow->addWidget(progressTitle_, 1);
    sheetRow->addWidget(bar);
    sheetRow->addWidget(cancelButton_);
    progressSheet_->hide();
    layout->addWidget(progressSheet_);
    connect(cancelButton_, &QPushButton::clicked, this, [this] {
        cancelled_.store(true);
        cancelButton_->setEnabled(false);
    });
    connect(this, &ORBriskenProjectListView::busyChanged, this, [this](bool busy) { progressSheet_->setVisible(busy); });
    connect(collection_, &QAbstractItemView::doubleClicked, this, [this](const QModelIndex& card) { activate(card); });
    connect(list_, &ORStartItemsList::changed, this, [this] { updateStartScreenItems(); }, Qt::QueuedConnection);

    BriskenDefaults& defaults = BriskenDefaults::standard();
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
    const int mode = sortMode_ >= 0 && sortMode_ < titles.size() ? sortMode_ : int(K::SortByLastOpened);
    sortButton_->setText(uiText("POPUP_BUTTON_DISCOVER_SORT_TEMPLATE", "Sort by %@ ").replace(QStringLiteral("%@"), titles[mode]));
}

void ORBriskenProjectListView::setSort(int mode, bool ascending)
{
    sortMode_ = mode;
    sortAscending_ = ascending;
    BriskenDefaults::standard().setValue(kSortModeKey, mode);
    BriskenDefaults::standard().setValue(kSortAscendingKey, ascending);
    fillSortMenu();
    updateStartScreenItems();
}

void ORBriskenProjectListView::setFilterString(const QString& filter)
{
    filter_ = filter;
}

void ORBriskenProjectListView::updateStartScreenItems()
{
    if (QThread::currentThread() == thread()) {
        rebuildCards();
        return;
    }
    QMetaObject::invokeMethod(this, [this] { rebuildCards(); }, Qt::QueuedConnection);
}

void ORBriskenProjectListView::rebuildCards()
{
    QVariantList items = list_->items();
    K::sortItems(items, sortMode_, sortAscending_);

    QStringList selectedPaths;
    for (const QModelIndex& card : collection_->selectedItems())
        selectedPaths << card.data(PathRole).toString();

    const bool planning = showsPlanning();
    model_->clear();
    auto* create = new QStandardItem(uiText("START_SCREEN_NEW_PROJECT", "New project"));
    create->setData(CreateCard, CardKindRole);
    create->setData(uiText("START_SCREEN_NEW_PROJECT_LINE", "Start from a floor plan"), DescriptionRole);
    create->setToolTip(planning ? uiText("Predictive_ToolTip_CreateProject", "Create new project to plan and visualize future Wi-Fi coverage")
                                : uiText("Survey_ToolTip_CreateProject", "Create new project to visualize existing Wi-Fi coverage"));
    create->setEditable(false);
    model_->appendRow(create);

    if (!planning) {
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
        card->setData(QStringLiteral("%1 %2, %3").arg(zones).arg(zoneWord, timeAgoStringFromDate(modified.isValid() ? modified : QDateTime::currentDateTime())),
                      DescriptionRole);
        card->setData(K::isFavorite(item), FavoriteRole);
        card->setData(int(zones), ZoneCountRole);
        card->setData(item.value(K::kProjectThumbnailPath), ThumbnailRole);
        card->setData(item, ItemDataRole);
        const QString description = item.value(K::kProjectDescription).toString();
        card->setToolTip(description.isEmpty() ? name : QStringLiteral("%1\n%2").arg(name, description));
        card->setEditable(!ORStartItemsList::isSample(K::path(item)));
        model_->appendRow(card);
    }
    sortButton_->setVisible(kindCount >= 2);

    for (int row = 0; row < model_->rowCount(); ++row) {
        const QModelIndex card = model_->index(row, 0);
        const QString path = card.data(PathRole).toString();
        if (!path.isEmpty() && selectedPaths.contains(path))
            collection_->selectionModel()->select(card, QItemSelectionModel::Select);
    }
    emit cardsRebuilt();
}

quint64 ORBriskenProjectListView::surveyProjectsCount() const
{
    quint64 n = 0;
    for (const QVariant& v : list_->items())
        n += K::kind(v.toMap()) == 0;
    return n;
}

quint64 ORBriskenProjectListView::planningProjectsCount() const
{
    quint64 n = 0;
    for (const QVariant& v : list_->items())
        n += K::kind(v.toMap()) == 1;
    return n;
}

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
    if (xbel.open(QIODevice::ReadOnly) && xbel.size() < 16 * 1024 * 1024) {
        QXmlStreamReader xml(&xbel);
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
    defaults.setValue(kRecentKey, paths);
    defaults.synchronize();
    return paths;
}

void ORBriskenProjectListView::activate(const QModelIndex& card)
{
    if (!card.isValid())
        return;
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

void ORBriskenProjectListView::collectionViewActivateItems(ORCollectionView*, const QModelIndexList& items)
{
    if (items.size() == 1)
        activate(items.first());
}

void ORBriskenProjectListView::collectionViewDeleteItems(ORCollectionView*, const QModelIndexList& items)
{
    removeCards(items);
}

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
    const qsizetype n = projects.size() + imports.size();
    BriskenAlertRequest request;
    request.messageText = n == 1 ? uiText("REMOVE_PROJECT_ALERT_TITLE", "Delete Project")
                                 : QStringLiteral("%1 %2 %3").arg(uiText("DISCOVER_FILTER_BUTTON_DELETE_TITLE", "Remove")).arg(n).arg(uiText("NUM_PROJECTS_MENU_TITLE_PART", "Projects"));
    request.informativeText = n == 1 ? uiText("REMOVE_PROJECT_ALERT_MESSAGE", "Are you sure you want to remove this project?")
                                     : uiText("MsgBox_Text_RemoveProjectCards", "Are you sure you want to remove selected projects?");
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
    if (!projects.isEmpty())
        list_->removeItems(projects);
    else
        updateStartScreenItems();
}

QMenu* ORBriskenProjectListView::collectionViewMenuForItems(ORCollectionView*, const QModelIndexList& items)
{
    delete cardMenu_.data();
    cardMenu_ = new QMenu(this);
    cardMenu_->setObjectName(QStringLiteral("menuStartScreenCard"));
    QModelIndexList projects;
    for (const QModelIndex& card : items)
        if (card.data(CardKindRole).toInt() == ProjectCard)
            projects << card;
    if (items.size() == 1) {
        const QModelIndex card = items.first();
        const int kind = card.data(CardKindRole).toInt();
        QAction* open = cardMenu_->addAction(kind == CreateCard ? uiText("START_SCREEN_NEW_PROJECT", "New project")
                                                                : kind == ImportCard ? uiText("SURVEY_MENU_IMPORT", "Import")
                                                                                     : uiText("SURVEY_MENU_OPEN", "Open"));
        connect(open, &QAction::triggered, this, [this, card = QPersistentModelIndex(card)] { activate(card); });
    }
    if (projects.size() == 1) {
        const QPersistentModelIndex card(projects.first());
        const QVariantMap item = card.data(ItemDataRole).toMap();
        const bool sample = ORStartItemsList::isSample(K::path(item));
        cardMenu_->addSeparator();
        const bool pinned = K::isFavorite(item);
        QAction* pin = cardMenu_->addAction(pinned ? uiText("SURVEY_MENU_UNPIN", "Unpin") : uiText("SURVEY_MENU_PIN", "Pin to top"));
        connect(pin, &QAction::triggered, this, [this, item, pinned] {
            list_->setFavorite(item, !pinned);
            collection_->clearSelection();
        });
        QAction* rename = cardMenu_->addAction(uiText("SURVEY_MENU_RENAME", "Rename"));
        rename->setEnabled(!sample);
        connect(rename, &QAction::triggered, this, [this, card] { collection_->edit(card); });
        QAction* duplicate = cardMenu_->addAction(uiText("SURVEY_MENU_DUPLICATE", "Duplicate"));
        connect(duplicate, &QAction::triggered, this, [this, path = K::path(item)] { duplicateProjectAtPath(path); });
        QAction* info = cardMenu_->addAction(uiText("SURVEY_MENU_GET_INFO", "Get Info"));
        connect(info, &QAction::triggered, this, [this, path = K::path(item)] { showInfoForProjectAtPath(path); });
    }
    QStringList mergeable;
    for (const QModelIndex& card : projects)
        if (K::hasMergeableData(card.data(ItemDataRole).toMap()))
            mergeable << card.data(PathRole).toString();
    if (projects.size() >= 2) {
        cardMenu_->addSeparator();
        QAction* merge = cardMenu_->addAction(uiText("MERGE_PROJECT_MENU_ITEM", "Merge…"));
        merge->setEnabled(!mergeable.isEmpty());
        QStringList paths;
        for (const QModelIndex& card : projects)
            paths << card.data(PathRole).toString();
        connect(merge, &QAction::triggered, this, [this, paths] { mergeProjectsAtPaths(paths); });
    }
    bool removable = false;
    for (const QModelIndex& card : items)
        removable |= card.data(CardKindRole).toInt() == ImportCard
                     || (card.data(CardKindRole).toInt() == ProjectCard && !ORStartItemsList::isSample(card.data(PathRole).toString()));
    if (!projects.isEmpty() || removable) {
        cardMenu_->addSeparator();
        QAction* remove = cardMenu_->addAction(uiText("SURVEY_MENU_REMOVE", "Remove…"));
        remove->setEnabled(removable);
        QList<QPersistentModelIndex> chosen(items.begin(), items.end());
        connect(remove, &QAction::triggered, this, [this, chosen] {
            QModelIndexList cards;
            for (const QPersistentModelIndex& c : chosen)
                if (c.isValid())
                    cards << c;
            removeCards(cards);
        });
    }
    return cardMenu_->isEmpty() ? nullptr : cardMenu_.data();
}

// ---- work on the worker

void ORBriskenProjectListView::runOnWorker(std::function<void()> work, const QString& title)
{
    progressTitle_->setText(title);
    if (busy_.fetch_add(1) == 0) {
        cancelled_.store(false);
        cancelButton_->setEnabled(true);
        emit busyChanged(true);
    }
    worker_->addOperation([this, work = std::move(work)] {
        work();
        QMetaObject::invokeMethod(this, [this] {
            if (busy_.fetch_sub(1) == 1)
                emit busyChanged(false);
        }, Qt::QueuedConnection);
    });
}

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

void ORBriskenProjectListView::importProjectFromPath(const QString& path)
{
    runOnWorker([this, path] {
        const QString failed = uiText("START_SCREEN_IMPORT_FAILED", "The project could not be imported");
        if (openListed(path))
            return;
        if (!QFileInfo(path).isFile()) {
            showFailure(failed, path);
            return;
        }
        const bool old = QFileInfo(path).suffix().compare(QLatin1String("briskd"), Qt::CaseInsensitive) == 0;
        const int kind = QFileInfo(path).suffix().compare(QLatin1String("briskp"), Qt::CaseInsensitive) == 0 ? 1 : 0;
        const QString copy = uniquePathForKind(kind);
        bool copied = false;
        if (copy.isEmpty()) {
            copied = false;
        } else if (old) {
            auto document = BriskenSurveyProjectData::create();
            copied = document->loadOldProjectFromFileOnPath(path) && document->saveProjectToPath(copy);
        } else {
            copied = QFile::copy(path, copy);
        }
        const auto info = copied ? (kind == 1 ? BriskenPredictiveProjectData::infoForProjectAtPath(copy)
                                              : BriskenSurveyProjectData::infoForProjectAtPath(copy))
                                 : nullptr;
        QString message;
        bool ok = bool(info);
        if (ok) {
            const QString name = info->projectName();
            const QString unique = K::uniqueProjectName(list_->items(), name, QString(), kind);
            if (!name.isEmpty() && unique != name)
                ok = renameInFile(copy, kind, unique, &message);
        }
        std::optional<QVariantMap> item;
        if (ok && !cancelled_.load())
            item = ORStartItemsList::itemFromProjectFile(copy);
        if (!item || cancelled_.load()) {
            // Nothing half-done stays behind: the copy goes with a failure or a cancel, and only a
            // failure is reported.
            if (!copy.isEmpty())
                QFile::remove(copy);
            if (item)
                ORStartItemsList::discardItem(*item);
            if (!cancelled_.load())
                showFailure(failed, message.isEmpty() ? path : QStringLiteral("%1: %2").arg(path, message));
            return;
        }
        // Delivered on this view's thread, where a Cancel pressed meanwhile is still seen.
        QMetaObject::invokeMethod(this, [this, path, copy, built = *item] {
            if (cancelled_.load()) {
                QFile::remove(copy);
                ORStartItemsList::discardItem(built);
                return;
            }
            list_->listItem(built);
            QStringList recent = recentProjectsPaths();
            if (recent.removeAll(path) > 0) {
                BriskenDefaults::standard().setValue(kRecentKey, recent);
                BriskenDefaults::standard().synchronize();
            }
            if (delegate_)
                delegate_->openProjectAtPath(copy);
        }, Qt::QueuedConnection);
    }, uiText("START_SCREEN_IMPORTING", "Importing the project…"));
}

void ORBriskenProjectListView::duplicateProjectAtPath(const QString& path)
{
    runOnWorker([this, path] {
        const QString failed = uiText("START_SCREEN_DUPLICATE_FAILED", "The project could not be duplicated");
        const auto item = list_->itemForPath(path);
        if (!item)
            return;
        const int kind = K::kind(*item);
        const QString copy = uniquePathForKind(kind);
        QString message;
        bool ok = !copy.isEmpty() && QFile::copy(K::path(*item), copy);
        if (ok)
            ok = renameInFile(copy, kind, K::uniqueCopyProjectName(list_->items(), K::name(*item), kind), &message);
        if (!ok || !list_->addProjectFile(copy)) {
            if (!copy.isEmpty())
                QFile::remove(copy);
            showFailure(failed, message.isEmpty() ? K::name(*item) : message);
        }
    }, uiText("START_SCREEN_DUPLICATING", "Duplicating the project…"));
}

void ORBriskenProjectListView::backupAllProjects()
{
    runOnWorker([this] { list_->backupAll(); }, uiText("START_SCREEN_BACKING_UP", "Backing up the projects…"));
}

QMenu* ORBriskenProjectListView::cardMenu() const
{
    return cardMenu_.data();
}

ORBriskenMergeProjectsWindow* ORBriskenProjectListView::mergeWindow() const
{
    return qobject_cast<ORBriskenMergeProjectsWindow*>(mergeWindow_.data());
}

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
        QList<BriskenSurveyProjectDataPtr> sources;
        for (const QString& path : paths) {
            BriskenSurveyProjectDataPtr document;
            if (planning)
                document = BriskenPredictiveProjectData::create();
            else
                document = BriskenSurveyProjectData::create();
            // The sources are read only: nothing of the merge writes them. A cancel ends it quietly.
            if (cancelled_.load())
                return;
            if (!document->loadProjectFromFileOnPath(path)) {
                if (cancelled_.load())
                    return;
                showFailure(uiText("START_SCREEN_MERGE_FAILED", "The projects could not be merged"),
                            document->lastErrStr().isEmpty() ? path : document->lastErrStr());
                return;
            }
            sources << document;
        }
        QMetaObject::invokeMethod(this, [this, sources, planning] {
            if (cancelled_.load())
                return;
            const QString name = K::uniqueDefaultMergedProjectName(list_->items(), planning ? 1 : 0);
            auto validator = [this, planning](const QString& typed) {
                const int kind = planning ? 1 : 0;
                return typed.isEmpty() ? K::uniqueDefaultMergedProjectName(list_->items(), kind)
                                       : K::uniqueProjectName(list_->items(), typed, QString(), kind);
            };
            auto* sheet = new ORBriskenMergeProjectsWindow(sources, name, validator, window());
            sheet->setAttribute(Qt::WA_DeleteOnClose);
            mergeWindow_ = sheet;
            connect(sheet, &QDialog::accepted, this, [this, sheet, sources] {
                BriskenSurveyProjectDataPtr merged = sheet->mergedProject();
                if (!merged)
                    return;
                // A planning result keeps the catalogues of the project it started from.
                auto result = std::dynamic_pointer_cast<BriskenPredictiveProjectData>(merged);
                auto first = std::dynamic_pointer_cast<BriskenPredictiveProjectData>(sources.first());
                if (result && first) {
                    result->setWallMaterials(first->wallMaterials());
                    result->setRouterModels(first->routerModels());
                }
                runOnWorker([this, merged] {
                    const QString path = uniquePathForKind(merged->isPredictiveProject() ? 1 : 0);
                    if (path.isEmpty() || !merged->saveProjectToPath(path) || !list_->addProjectFile(path)) {
                        if (!path.isEmpty())
                            QFile::remove(path);
                        showFailure(uiText("START_SCREEN_MERGE_FAILED", "The projects could not be merged"),
                                    merged->lastErrStr());
                        return;
                    }
                    QMetaObject::invokeMethod(this, [this, path] {
                        rebuildCards();
                        collection_->clearSelection();
                        for (int row = 0; row < model_->rowCount(); ++row)
                            if (model_->index(row, 0).data(PathRole).toString() == path)
                                collection_->selectionModel()->select(model_->index(row, 0), QItemSelectionModel::Select);
                    }, Qt::QueuedConnection);
                }, uiText("START_SCREEN_SAVING_MERGED", "Saving the merged project…"));
            });
            sheet->open();
        }, Qt::QueuedConnection);
    }, uiText("START_SCREEN_OPENING_PROJECTS", "Opening %1 projects…").arg(paths.size()));
}
