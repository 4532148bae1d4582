#pragma once

#include "BriskenError.h"
#include "ORStartItemsFile.h"

#include <QDateTime>
#include <QObject>
#include <QPointer>
#include <QStringList>
#include <QVariantList>
#include <QVariantMap>

#include <functional>
#include <mutex>
#include <optional>

class BriskenSurveyProjectData;
class QFileSystemWatcher;

// The model of the start screen: the listed projects (start items) read from and written to the
// project list file, the shipped samples added on every reload, and the edits of listed projects
// that do not open them. Every change of the list goes through one lock; `changed` is emitted
// after each (possibly from a worker thread) so the cards are rebuilt.
class ORStartItemsList : public QObject {
    Q_OBJECT
public:
    explicit ORStartItemsList(QObject* parent = nullptr);
    ~ORStartItemsList() override;

    // The list file; "startItems.plist" in the application-support folder by default.
    void setListPath(const QString& path);
    QString listPath() const { return file_.path(); }

    // Starts watching the list file, then reads it.
    void load();
    // Reads the file: items whose project is gone are dropped (with their thumbnails), building
    // names of old items are filled in, samples are added. An unreadable file at a change notice
    // keeps the list as it is (another process may be halfway through writing).
    void reload();
    // Writes every item but the samples; the samples' pins and dates go to the user defaults.
    // A failed write is retried once, then reported in an alert.
    bool save();
    // Number of reloads caused by a change of the file (tests, diagnostics).
    int externalReloadCount() const { return externalReloads_; }

    QVariantList items() const;
    void setItems(const QVariantList& items);
    std::optional<QVariantMap> itemForPath(const QString& path) const;

    // The item a project file makes (read without loading the project; a new thumbnail); none
    // when the file cannot be read or the thumbnail not stored.
    static std::optional<QVariantMap> itemFromProjectFile(const QString& path);
    // Lists the project file (replacing the item of the same path, keeping its pin), backs it up
    // and saves the list. The new item, or none.
    std::optional<QVariantMap> addProjectFile(const QString& path);
    // The project of `from` now lives at `to` (saved there under a new file name): `to` is listed
    // in the place of `from`, with its pin and what the user answered for it; the file at `from`
    // stays on disk. Without an item of `from`, `to` is simply listed. The new item, or none.
    std::optional<QVariantMap> moveProjectFile(const QString& from, const QString& to);

    // Lists an item built by itemFromProjectFile (its pin kept when the path was listed), backs it
    // up and saves; the stored item.
    QVariantMap listItem(const QVariantMap& item);
    // Forgets an item that was built but not listed: its thumbnail goes.
    static void discardItem(const QVariantMap& item);

    static bool isSample(const QString& path);
    static QStringList samplePaths(int kind);

    // Removes the items of the paths with their thumbnails, project files and backups (samples
    // are passed over; only files in our own folders or named by the item are deleted).
    // Answers the number of items removed.
    int removeItems(const QStringList& paths);
    // Pins or unpins; the new item.
    QVariantMap setFavorite(const QVariantMap& item, bool favorite);
    QVariantMap setSkipUpdateVersion(const QVariantMap& item, qint64 version);
    QVariantMap setSkipShowAddBandHint(const QVariantMap& item, bool skip);
    QVariantMap setHasMapGuid(const QVariantMap& item, bool has);
    // Renames the project inside its file and in its item; `askToUseUnique` is asked when the
    // typed name is taken (with the unique name proposed) and answers whether to use it. The item
    // current afterwards.
    QVariantMap rename(const QVariantMap& item, const QString& typed, const std::function<bool(const QString&)>& askToUseUnique);
    QVariantMap changeDescription(const QVariantMap& item, const QString& description);
    // Backs up every item whose backup is stale; the number written. The copies are made without
    // holding the list, so readers of the list never wait for them.
    int backupAll();
    // After an in-place edit of the item's file that succeeded elsewhere: the item takes
    // `changes` and the file's new modification date, is backed up and saved. The item after.
    QVariantMap recordFileEdit(const QVariantMap& item, const QVariantMap& changes, const QDateTime& modified);

    // A listed project being closed: the item's last-opened date becomes now, and it records the
    // project's active zone and the active snapshot of every zone. Nothing when not listed.
    void updateLastOpenedProject(const BriskenSurveyProjectData& project);
    // A listed project just loaded: the recorded snapshots become active again, and the recorded
    // zone the project's active zone (none when that zone is gone or none was recorded). A project
    // without a path, a sample or one not listed is left as it is.
    void restoreLastActiveStateForProject(BriskenSurveyProjectData& project) const;

signals:
    void changed();

private:
    void startWatching();
    void fileNotice();
    // A key of the item only (no file edit, no backup), saved.
    QVariantMap setItemValue(const QVariantMap& item, const QString& key, const QVariant& value);
    // Edits the project file in place; on success the item takes the value under `key` and the
    // file's new modification date, is backed up and saved. The cards are rebuilt either way.
    using FileEdit = std::function<bool(const QString& path, int kind, const QString& value, BriskenError* error,
                                        QDateTime* modified)>;
    QVariantMap applyFileEdit(const QVariantMap& item, const QString& key, const QString& value, const FileEdit& edit);
    // Replaces the item of the same path (or appends) and backs it up; under the lock.
    QVariantMap storeItem(const QVariantMap& item, bool backup);

    // The list with the backups being written (their names are taken); under the lock.
    QVariantList itemsWithReservedBackups() const;

    mutable std::recursive_mutex mutex_;
    QVariantList items_;
    QStringList reservedBackups_;
    ORStartItemsFile file_;
    QPointer<QFileSystemWatcher> watcher_;
    int externalReloads_ = 0;
    bool loaded_ = false;
};
