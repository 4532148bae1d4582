#pragma once

#include "controls/ORBackgroundView.h"
#include "controls/ORTableViewWihContextMenu.h"
#include "support/BriskenEditCommands.h"

#include <QPointer>
#include <QStringList>
#include <QVariantMap>

#include <atomic>
#include <deque>
#include <functional>
#include <memory>
#include <mutex>

class BriskenPredictiveProjectData;
class BriskenSurveyProjectData;
class BriskenWorkQueue;
class ORBriskenMergeProjectsWindow;
class ORRouterModels;
class ORWallMaterials;
class ORStartItemsList;
class QDialog;
class QLabel;
class QMenu;
class QPushButton;
class QStandardItemModel;
class QToolButton;

// What the program does with the start screen's requests: open a listed project, begin a new one.
class ORBriskenProjectListViewDelegate {
public:
    virtual ~ORBriskenProjectListViewDelegate() = default;
    virtual void openProjectAtPath(const QString& path) = 0;
    virtual void startNewProject() = 0;
    // The user chose to update the program after a project of a newer version was refused.
    virtual void updateApp() {}
    // A usage event of the start screen (an import).
    virtual void logStartScreenEvent(const QString& /*name*/, const QVariantMap& /*parameters*/) {}
    // The program's wall-material and router-model catalogues (none when it has none).
    virtual std::shared_ptr<ORWallMaterials> programWallMaterials() const { return nullptr; }
    virtual std::shared_ptr<ORRouterModels> programRouterModels() const { return nullptr; }
};

// The start screen of the survey and planning modes: a card that creates a project, cards that
// offer recent documents for import, and a card per listed project of the mode's kind, sorted
// (pinned first) and filtered by the toolbar's search text. Cards open on a double click or
// Return, are removed with Delete, and have a menu (open, pin, rename, duplicate, remove).
// Imports, duplicates and backups run on a worker; `busyChanged` tells when one ends.
class ORBriskenProjectListView : public ORBackgroundView,
                                 public ORCollectionViewMenuDelegate,
                                 public BriskenEditTarget {
    Q_OBJECT
public:
    // Data roles of the card model.
    enum Role {
        CardKindRole = Qt::UserRole + 1, // CardKind
        PathRole,
        DescriptionRole,
        FavoriteRole,
        ZoneCountRole,
        ThumbnailRole,
        ItemDataRole,
    };
    enum CardKind { CreateCard = 0, ImportCard = 1, ProjectCard = 2 };

    explicit ORBriskenProjectListView(QWidget* parent = nullptr);
    ~ORBriskenProjectListView() override;

    void setDelegate(ORBriskenProjectListViewDelegate* delegate) { delegate_ = delegate; }
    ORStartItemsList* startItems() const { return list_; }
    // Reads the list (and starts watching its file).
    void loadStartItemsList();

    ORCollectionView* collectionViewStartScreen() const { return collection_; }
    QToolButton* popupButtonStartScreenSortBy() const { return sortButton_; }
    QStandardItemModel* cardModel() const { return model_; }
    // The card menu last made (by a right click or the card's action button).
    QMenu* cardMenu() const;

    void setShowSurveyProjects(bool show) { showSurvey_ = show; }
    void setShowPredictiveProjects(bool show) { showPlanning_ = show; }
    bool showsPlanning() const { return showPlanning_ && !showSurvey_; }
    void setFilterString(const QString& filter);
    QString filterString() const { return filter_; }
    void setSort(int mode, bool ascending);
    int sortMode() const { return sortMode_; }
    bool sortAscending() const { return sortAscending_; }

    // Rebuilds the cards; from any thread (the rebuild runs on this view's thread).
    void updateStartScreenItems();
    // The rebuild itself, on this view's thread.
    void rebuildCards();
    // Listed projects of a kind (0 survey, 1 planning), samples left out.
    quint64 projectsCountForType(int kind) const;
    quint64 surveyProjectsCount() const;
    quint64 planningProjectsCount() const;

    // Opens a project file: a listed one (or its backup) opens its item; another is copied into
    // the program's projects folder under a name unique among its kind, listed and opened. Runs
    // on the worker; failures are shown in an alert.
    void importProjectFromPath(const QString& path);
    // Copies a listed project under a copy name and lists the copy.
    void duplicateProjectAtPath(const QString& path);
    // Refreshes every stale backup on the worker, without a sheet: nothing the user waits for.
    void backupAllProjects();
    // Loads the listed project of `item` on the worker behind the "Opening" sheet (its Cancel stops
    // the load and says nothing); the loaded project goes to `opened` on this view's thread, a
    // failure to an alert.
    void openProjectFromProjectItemData(const QVariantMap& item,
                                        std::function<void(std::shared_ptr<BriskenSurveyProjectData>)> opened);
    // Copies a listed project's file to a place the user chooses, without opening it.
    void exportProjectAtPath(const QString& path);
    // A project of a newer version than this program reads: offers the update.
    void showUnsupportedProjectVersionAlert();
    // Where a card's export is written (the suggested name and the extension given); unset, a
    // save panel asks. Empty cancels.
    std::function<QString(const QString& suggestedName, const QString& extension)> chooseExportPath;
    // The save panel of a project export; empty when cancelled.
    static QString askExportPath(QWidget* parent, const QString& name, const QString& extension);
    // Get Info of a listed project: shown modally, editable unless it is a sample.
    void showInfoForProjectAtPath(const QString& path);
    // Loads the projects of the paths and opens the merge sheet on them; the merged project is
    // saved as a new listed project and its card selected.
    void mergeProjectsAtPaths(const QStringList& paths);
    ORBriskenMergeProjectsWindow* mergeWindow() const;
    bool isBusy() const { return busy_.load() > 0; }
    // The sheet shown while work runs; its Cancel drops what the work has not yet delivered.
    QDialog* progressSheet() const { return progressSheet_; }
    // Waits (running events) until no import, duplicate or backup is running; for tests and quit.
    void waitUntilIdle();

    // Removal of cards after the user's confirmation; samples are never removed.
    void removeCards(const QModelIndexList& cards);
    // The recent documents offered for import (our extensions only, existing files).
    static QStringList recentProjectsPaths();

    // ---- ORCollectionViewMenuDelegate
    QMenu* collectionViewMenuForItems(ORCollectionView* view, const QModelIndexList& items) override;
    void collectionViewActivateItems(ORCollectionView* view, const QModelIndexList& items) override;
    void collectionViewDeleteItems(ORCollectionView* view, const QModelIndexList& items) override;
    // ---- BriskenEditTarget: Select All and Delete act on the cards.
    bool canPerformEditCommand(BriskenEditCommand command) const override;
    void performEditCommand(BriskenEditCommand command) override;

signals:
    void cardsRebuilt();
    void busyChanged(bool busy);
    // A listed project was read and goes to the window at the next turn of the event loop; a
    // Cancel pressed before then still drops it.
    void projectReadForOpening(const QString& path);

private:
    void activate(const QModelIndex& card);
    // How a piece of work shows: a sheet with Cancel, a sheet the user cannot cancel, or nothing.
    enum class Sheet { Cancellable, Plain, None };
    void runOnWorker(std::function<void()> work, const QString& title, Sheet sheet = Sheet::Cancellable);
    // Each piece of work has its own Cancel flag: a Cancel stops the work the sheet shows and
    // never the work queued behind it.
    using CancelFlag = std::shared_ptr<std::atomic<bool>>;
    struct SheetJob {
        CancelFlag cancel;
        QString title;
        bool cancellable = true;
        // Kept up past the end of its work while held (the work's result still on its way).
        int holds = 0;
        bool workDone = false;
    };
    // The flag of the work running on the worker; called from that work.
    CancelFlag runningJobCancel() const;
    // The sheet shows the first job waiting for it.
    void showSheetJob();
    // The sheet's title and second line while `job` is the work it shows; from any thread.
    void setSheetTexts(const CancelFlag& job, const QString& title, const QString& description);
    // "Opening" with the card's name for a listed project, "Import" with the file's otherwise.
    QString openingTitle(const QString& path) const;
    // The document being loaded, which Cancel asks to stop.
    void setLoadingDocument(std::shared_ptr<BriskenSurveyProjectData> document);
    // Keeps the sheet of `job` (and the view busy) past the end of its work, until the matching
    // release; then the next job takes the sheet.
    void holdSheet(const CancelFlag& job);
    void releaseSheet(const CancelFlag& job);
    void finishSheetJob(const CancelFlag& job);
    // Loads a listed project that predates map identifiers and writes it back with them, so that
    // a copy of its file shares them; on the worker.
    void resaveWithMapIdentifiers(const QVariantMap& item);
    void selectCardOfPath(const QString& path);
    // The catalogues a merged planning project takes.
    void giveMergedPlanCatalogues(BriskenPredictiveProjectData& result,
                                  const QList<std::shared_ptr<BriskenSurveyProjectData>>& sources) const;
    // The alerts of a load that failed: the update offer for a newer version, else the error.
    void reportLoadFailure(const QString& error, const QString& fallback, const QString& path = QString());
    void fillSortMenu();
    void showFailure(const QString& title, const QString& detail);
    // The listed project opened by a path, when the path lists one.
    bool openListed(const QString& path);

    ORStartItemsList* list_ = nullptr;
    ORBriskenProjectListViewDelegate* delegate_ = nullptr;
    ORCollectionView* collection_ = nullptr;
    QStandardItemModel* model_ = nullptr;
    QLabel* title_ = nullptr;
    QToolButton* sortButton_ = nullptr;
    QMenu* sortMenu_ = nullptr;
    QPointer<QMenu> cardMenu_;
    QPointer<QDialog> mergeWindow_;
    std::unique_ptr<BriskenWorkQueue> worker_;
    std::atomic<int> busy_ {0};
    // The jobs with a sheet, in the worker's order; the first is running or next (this thread).
    std::deque<SheetJob> sheetJobs_;
    mutable std::mutex loadingMutex_;
    CancelFlag runningCancel_;
    std::shared_ptr<BriskenSurveyProjectData> loadingDocument_;
    CancelFlag loadingCancel_;
    QDialog* progressSheet_ = nullptr;
    QString filter_;
    bool showSurvey_ = true;
    bool showPlanning_ = false;
    int sortMode_ = 3;
    bool sortAscending_ = false;
    bool rebuildPosted_ = false;
};
