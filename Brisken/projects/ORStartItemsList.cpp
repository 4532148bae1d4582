/*
 * Holds the start items in items_, combining projects from the list file with the sample projects
 * of the application, and keeps both stored. load starts the watcher and fills the list through
 * reload; later file notices reload it again when the content is not what was last read or
 * written. Edits replace an item through storeItem, then call save and emit changed. save splits
 * the list again: samples go to the defaults, other items to the file. mutex_ guards items_ and
 * reservedBackups_ and is recursive, because methods that hold it call others that lock it too.
 */
#include "ORStartItemsList.h"

#include "BriskenAlert.h"
#include "BriskenDefaults.h"
#include "BriskenLocalization.h"
#include "BriskenPredictiveProjectData.h"
#include "BriskenSurveyProjectData.h"
#include "BriskenSurveyZone.h"
#include "BriskenSurveyZoneSnapshot.h"
#include "ORProjectBackups.h"
#include "ORProjectThumbnails.h"
#include "ORStartItems.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QFileSystemWatcher>
#include <QRegularExpression>
#include <QSet>

#include <cstdio>

namespace {

// Samples are kept by file name, not by path. The second key lists the exceptions: a sample
// missing from it is a favorite.
const QString kLastOpenedSamplesKey = QStringLiteral("BriskenLastOpenedSamples");
const QString kUnfavoritedSamplesKey = QStringLiteral("BriskenUnfavoritedSamples");

using namespace ORStartItem;

// Kind 1 means a predictive project and any other value a survey project; kindOfPath and
// samplePaths use the same numbers.
BriskenSurveyProjectInfoPtr infoOfKind(const QString& path, int kind)
{
    return kind == 1 ? BriskenPredictiveProjectData::infoForProjectAtPath(path)
                     : BriskenSurveyProjectData::infoForProjectAtPath(path);
}

int kindOfPath(const QString& path)
{
    return QFileInfo(path).suffix().compare(QLatin1String("briskp"), Qt::CaseInsensitive) == 0 ? 1 : 0;
}

// Thumbnails are deleted only when they are ours: a file directly in the thumbnails folder.
void removeThumbnailOf(const QVariantMap& item)
{
    const QString thumbnail = item.value(kProjectThumbnailPath).toString();
    if (thumbnail.isEmpty() || !QFileInfo(thumbnail).isFile())
        return;
    // The path comes from an item, and items come from a file other processes can write. Without
    // this test a changed entry could have an unrelated file deleted.
    if (!isInsideFolder(thumbnail, ORProjectThumbnails::thumbnailsFolder()))
        return;
    if (!QFile::remove(thumbnail))
        std::fprintf(stderr, "Error removing file at path: %s\n", qPrintable(thumbnail));
}

// The building names an item lacks (written by older versions), read from its file.
std::optional<QVariantMap> migratedBuildingNames(const QVariantMap& item)
{
    // No result means the item is fine as it is; a returned copy tells reload to keep that copy
    // and save the list. Three stored names of which validBuildingNames keeps two give a copy with
    // those two.
    const QVariant names = item.value(kProjectBuildingsNames);
    if (names.typeId() == QMetaType::QVariantList || names.typeId() == QMetaType::QStringList) {
        const QStringList valid = validBuildingNames(names);
        if (valid.size() == names.toList().size())
            return std::nullopt;
        QVariantMap copy = item;
        copy.insert(kProjectBuildingsNames, valid);
        return copy;
    }
    QStringList found;
    if (const auto info = infoOfKind(path(item), kind(item)))
        if (const auto buildings = info->buildingsInfo())
            for (const auto& building : *buildings)
                if (building && !building->name().isEmpty())
                    found << building->name();
    QVariantMap copy = item;
    // Inserted even when nothing was found. The empty list is saved with the item, so the next
    // reload takes the branch above and does not open the project file again.
    copy.insert(kProjectBuildingsNames, found);
    return copy;
}

} // namespace

// Sets the path without reading anything; load does that. Without a support folder the path stays
// empty, and then startWatching does nothing and save returns false after storing the sample
// state.
ORStartItemsList::ORStartItemsList(QObject* parent)
    : QObject(parent)
{
    const QString support = appSupportPath();
    if (!support.isEmpty())
        file_.setPath(QDir(support).filePath(QStringLiteral("startItems.plist")));
}

ORStartItemsList::~ORStartItemsList() = default;

// Deleting the watcher drops its watches on the old file and folder before new ones are set. The
// items are not read again here.
void ORStartItemsList::setListPath(const QString& path)
{
    file_.setPath(path);
    if (watcher_) {
        delete watcher_.data();
        startWatching();
    }
}

// Watching starts first, so a change made during the read still raises a notice. loaded_ is set
// last because reload keeps the current list on a read error only after a first load.
void ORStartItemsList::load()
{
    startWatching();
    reload();
    loaded_ = true;
}

// Can be called repeatedly: it adds just the watches that are missing. fileNotice relies on this,
// since QFileSystemWatcher stops watching a file that was removed or renamed.
void ORStartItemsList::startWatching()
{
    if (file_.path().isEmpty())
        return;
    if (!watcher_) {
        watcher_ = new QFileSystemWatcher(this);
        connect(watcher_, &QFileSystemWatcher::fileChanged, this, [this] { fileNotice(); });
        connect(watcher_, &QFileSystemWatcher::directoryChanged, this, [this] { fileNotice(); });
    }
    // The folder too: an atomic replace puts a new file in place of the watched one, and the
    // folder's notice is how the new file is seen (and watched again).
    const QString folder = QFileInfo(file_.path()).absolutePath();
    // A folder that doesn't exist can't be watched, so it is created even before there is a list
    // to save.
    QDir().mkpath(folder);
    if (!watcher_->directories().contains(folder))
        watcher_->addPath(folder);
    if (QFileInfo::exists(file_.path()) && !watcher_->files().contains(file_.path()))
        watcher_->addPath(file_.path());
}

// One replacement can raise several notices, from the file and from the folder. The first reload
// refreshes the remembered signature, so the later ones find no change and stop here.
void ORStartItemsList::fileNotice()
{
    startWatching();
    if (!file_.hasChangedSinceLastAccess())
        return;
    ++externalReloads_;
    reload();
}

// Rebuilds the list from scratch: valid file items in file order, then survey samples, then
// predictive samples. Entries that were dropped or completed on the way set changedOnDisk, which
// writes the corrected list back.
void ORStartItemsList::reload()
{
    std::unique_lock<std::recursive_mutex> lock(mutex_);
    QString error;
    std::optional<QVariantList> read = file_.read(&error);
    // A file that exists but can't be read leaves a loaded list untouched. A missing file counts
    // as an empty list, which leaves the samples. On the first load an unreadable file also leads
    // to samples alone, and since changedOnDisk stays false the file is not overwritten here.
    if (!read && loaded_ && QFileInfo::exists(file_.path())) {
        std::fprintf(stderr, "reloadStartItemsList keeps the list: %s\n", qPrintable(error));
        return;
    }
    bool changedOnDisk = false;
    QVariantList kept;
    QSet<QString> keptPaths;
    const QVariantList previous = items_;
    for (const QVariant& v : read.value_or(QVariantList())) {
        const QVariantMap item = v.toMap();
        const QString p = path(item);
        // Samples are never listed in the file; one found there is another process's doing.
        if (p.isEmpty() || isSample(p)) {
            changedOnDisk = true;
            continue;
        }
        if (!QFileInfo(p).isFile()) {
            // The project file is gone, so its thumbnail goes with the item; the backup is not
            // touched here.
            removeThumbnailOf(item);
            changedOnDisk = true;
            continue;
        }
        // One item a project: a second item of the same file is dropped.
        const QString real = realPath(p);
        // Compared by real path, so two spellings that resolve to one file count as one project.
        // The first item in the file wins.
        if (keptPaths.contains(real)) {
            changedOnDisk = true;
            continue;
        }
        keptPaths.insert(real);
        if (auto migrated = migratedBuildingNames(item)) {
            kept.append(*migrated);
            changedOnDisk = true;
        } else {
            kept.append(item);
        }
    }

    const BriskenDefaults& defaults = BriskenDefaults::standard();
    const QVariantMap lastOpened = defaults.dictionaryForKey(kLastOpenedSamplesKey);
    const QVariantList unpinned = defaults.arrayForKey(kUnfavoritedSamplesKey);
    for (int k : {0, 1}) {
        for (const QString& sample : samplePaths(k)) {
            // The sample's item of the last reload keeps its thumbnail: no new file each time.
            std::optional<QVariantMap> item;
            const qsizetype before = indexOfPath(previous, sample);
            if (before >= 0)
                item = previous.at(before).toMap();
            else
                item = itemFromProjectFile(sample);
            if (!item)
                continue;
            const QString fileName = QFileInfo(sample).fileName();
            // Always set from the defaults, so the flag of a reused item can't go stale. A sample
            // whose file name is in unpinned gets false, any other gets true; save writes the
            // reverse.
            item->insert(kProjectFavorites, !unpinned.contains(fileName));
            if (lastOpened.contains(fileName))
                item->insert(kProjectLastOpenDate, lastOpened.value(fileName).toDateTime());
            kept.append(*item);
        }
    }
    // Has to come before save, which writes items_ and not kept.
    items_ = kept;
    if (changedOnDisk)
        save();
    // Released before the signal, so other threads can use the list while the slots run.
    lock.unlock();
    emit changed();
}

// Writes the whole of items_, not a single change, so callers update items_ first. Returns false
// when there is no path or when both attempts fail; items_ is not rolled back then, and a later
// save writes the same edits again.
bool ORStartItemsList::save()
{
    std::lock_guard<std::recursive_mutex> lock(mutex_);
    QVariantList listed;
    QVariantMap lastOpened;
    QVariantList unpinned;
    for (const QVariant& v : items_) {
        const QVariantMap item = v.toMap();
        // For samples just the last open date and a removed favorite mark are stored. Their other
        // values live in memory and are built again from the project file after a restart.
        if (isSample(path(item))) {
            const QString fileName = QFileInfo(path(item)).fileName();
            if (item.value(kProjectLastOpenDate).toDateTime().isValid())
                lastOpened.insert(fileName, item.value(kProjectLastOpenDate));
            if (!isFavorite(item))
                unpinned.append(fileName);
            continue;
        }
        listed.append(item);
    }
    BriskenDefaults& defaults = BriskenDefaults::standard();
    defaults.setValue(kLastOpenedSamplesKey, lastOpened);
    defaults.setValue(kUnfavoritedSamplesKey, unpinned);
    defaults.synchronize();

    // Tested after the defaults are written, so the sample state is stored even without a list
    // file.
    if (file_.path().isEmpty())
        return false;
    QDir().mkpath(QFileInfo(file_.path()).absolutePath());
    QString error;
    if (file_.write(listed, &error))
        return true;
    std::fprintf(stderr, "saveStartItemsList failed (%s), trying again\n", qPrintable(error));
    if (file_.write(listed, &error))
        return true;
    std::fprintf(stderr, "saveStartItemsList failed again: %s\n", qPrintable(error));
    BriskenAlertRequest request;
    request.messageText = localizedString(QStringLiteral("START_SCREEN_LIST_NOT_SAVED"),
                                          localized("START_ITEMS_SAVE_ERROR", "The project list could not be saved"));
    request.informativeText = QStringLiteral("%1: %2").arg(file_.path(), error);
    runBriskenAlert(request);
    return false;
}

// Returns a snapshot. Later changes to the list don't show in it, so code that acts on it after a
// while must look the item up again, as backupAll does.
QVariantList ORStartItemsList::items() const
{
    std::lock_guard<std::recursive_mutex> lock(mutex_);
    return items_;
}

// Replaces the list in memory and tells listeners, but does not write it; that takes a call to
// save.
void ORStartItemsList::setItems(const QVariantList& items)
{
    {
        std::lock_guard<std::recursive_mutex> lock(mutex_);
        items_ = items;
    }
    emit changed();
}

// The result is a copy: changing it has no effect until it goes back through storeItem or a method
// that calls it.
std::optional<QVariantMap> ORStartItemsList::itemForPath(const QString& p) const
{
    std::lock_guard<std::recursive_mutex> lock(mutex_);
    const qsizetype i = indexOfPath(items_, p);
    if (i < 0)
        return std::nullopt;
    return items_.at(i).toMap();
}

bool ORStartItemsList::isSample(const QString& p)
{
    return BriskenSurveyProjectData::isSampleProjectPath(p);
}

// Sorted by name, so samples keep the same order from one reload to the next. Empty when the
// application folder is unknown.
QStringList ORStartItemsList::samplePaths(int kind)
{
    const QString folder = BriskenSurveyProjectData::applicationBundlePath();
    if (folder.isEmpty())
        return {};
    QStringList paths;
    const QDir dir(folder);
    const QString pattern = kind == 1 ? QStringLiteral("*.briskp") : QStringLiteral("*.brisku");
    for (const QString& name : dir.entryList({pattern}, QDir::Files, QDir::Name))
        paths << dir.filePath(name);
    return paths;
}

// Builds an item without listing it, but leaves a new thumbnail file on disk. An item that ends up
// unused should go to discardItem, or that file remains. A project whose info can't be loaded
// still gives an item, with empty names and the current time as its dates; an empty path or a
// failed thumbnail gives none.
std::optional<QVariantMap> ORStartItemsList::itemFromProjectFile(const QString& p)
{
    if (p.isEmpty())
        return std::nullopt;
    const int k = kindOfPath(p);
    const auto info = infoOfKind(p, k);
    QStringList zones;
    QList<QImage> maps;
    QStringList buildings;
    if (info) {
        if (const auto list = info->buildingsInfo()) {
            for (const auto& building : *list) {
                if (!building)
                    continue;
                if (!building->name().isEmpty())
                    buildings << building->name();
                // Zones inside buildings come first and zones directly in the project follow.
                // Names and map images are added in pairs, and all the images go into one
                // thumbnail.
                for (const auto& zone : building->zonesInfo().value_or(QList<BriskenSurveyZoneInfoPtr>()))
                    if (zone) {
                        zones << zone->name();
                        maps << zone->mapImage();
                    }
            }
        }
        for (const auto& zone : info->zonesInfo().value_or(QList<BriskenSurveyZoneInfoPtr>()))
            if (zone) {
                zones << zone->name();
                maps << zone->mapImage();
            }
    }
    const QString thumbnail = ORProjectThumbnails::uniqueThumbnailPath();
    if (thumbnail.isEmpty() || !ORProjectThumbnails::saveImage(ORProjectThumbnails::thumbnailImageFromImages(maps), thumbnail)) {
        std::fprintf(stderr, "Can't save thumbnail image %s\n", qPrintable(thumbnail));
        return std::nullopt;
    }
    const QDateTime now = QDateTime::currentDateTimeUtc();
    QVariantMap item;
    item.insert(kProjectName, info ? info->projectName() : QString());
    item.insert(kProjectPath, p);
    item.insert(kProjectDescription, info ? info->projectDescription() : QString());
    item.insert(kProjectLastOpenDate, now);
    item.insert(kProjectZonesNames, zones);
    item.insert(kProjectBuildingsNames, buildings);
    item.insert(kProjectThumbnailPath, thumbnail);
    const QDateTime created = info ? info->projectDate() : QDateTime();
    const QDateTime modified = info ? info->projectModifiedDate() : QDateTime();
    item.insert(kProjectDate, created.isValid() ? created : now);
    item.insert(kProjectModifiedDate, modified.isValid() ? modified : now);
    // A neutral start value: listItem and moveProjectFile replace it with the mark of the entry
    // this item takes over from.
    item.insert(kProjectFavorites, false);
    // Stored as qint64 because that is the type integers have when read back from the list file.
    item.insert(kProjectType, qint64(k));
    return item;
}

// Replaces the entry with the same path, or adds one, always at the end: storing A in A, B, C
// gives B, C, A. It neither saves nor emits changed, so callers do both. The returned item can
// differ from the one passed in, as the backup step may have changed it, so callers go on with the
// result.
QVariantMap ORStartItemsList::storeItem(const QVariantMap& item, bool backup)
{
    std::lock_guard<std::recursive_mutex> lock(mutex_);
    QVariantMap stored = item;
    // When backupItem returns nothing, the item is stored as it was given.
    if (backup)
        if (auto backedUp = ORProjectBackups::backupItem(stored, itemsWithReservedBackups(), isSample(path(stored))))
            stored = *backedUp;
    QVariantList copy = items_;
    const qsizetype i = indexOfPath(copy, path(item));
    if (i >= 0)
        copy.removeAt(i);
    copy.append(stored);
    items_ = copy;
    return stored;
}

// Adding a project that is already listed refreshes its entry, because listItem looks for the same
// path first.
std::optional<QVariantMap> ORStartItemsList::addProjectFile(const QString& p)
{
    const auto item = itemFromProjectFile(p);
    if (!item)
        return std::nullopt;
    return listItem(*item);
}

// Changes the list, not the files: the project must already be readable at the new path, since the
// new item is built from there. An old path that isn't listed makes this a plain add.
std::optional<QVariantMap> ORStartItemsList::moveProjectFile(const QString& from, const QString& to)
{
    auto item = itemFromProjectFile(to);
    if (!item)
        return std::nullopt;
    // With the same file on both sides there is no second entry to remove, and listItem does the
    // whole refresh.
    if (from.isEmpty() || realPath(from) == realPath(to))
        return listItem(*item);
    // One step for other writers: the list is never saved with both items or neither.
    std::lock_guard<std::recursive_mutex> lock(mutex_);
    {
        const qsizetype i = indexOfPath(items_, from);
        if (i >= 0) {
            const QVariantMap old = items_.at(i).toMap();
            item->insert(kProjectFavorites, isFavorite(old));
            // The backup keeps following the project, under its own name.
            for (const QString& key : {kBackupPath, kProjectSkipUpdateVersion, kProjectSkipShowAddBandHint, kProjectHasMapGuid})
                if (old.contains(key) && !item->contains(key))
                    item->insert(key, old.value(key));
            // The new item has its own thumbnail, so the old file has no more use.
            removeThumbnailOf(old);
            QVariantList copy = items_;
            copy.removeAt(i);
            items_ = copy;
        }
    }
    // Runs with the lock still held; listItem and save lock again, which the recursive mutex
    // allows.
    return listItem(*item);
}

// Takes a freshly built item and carries over what an existing entry for the same path knows.
// Values already in the new item win over the old ones, except the favorite mark, which is always
// taken from the old entry.
QVariantMap ORStartItemsList::listItem(const QVariantMap& built)
{
    QVariantMap item = built;
    QVariantMap stored;
    {
        std::lock_guard<std::recursive_mutex> lock(mutex_);
        const qsizetype i = indexOfPath(items_, path(item));
        if (i >= 0) {
            const QVariantMap old = items_.at(i).toMap();
            item.insert(kProjectFavorites, isFavorite(old));
            // What the user answered for the project is not in its file: a refresh keeps it.
            for (const QString& key : {kBackupPath, kProjectSkipUpdateVersion, kProjectSkipShowAddBandHint, kProjectHasMapGuid})
                if (old.contains(key) && !item.contains(key))
                    item.insert(key, old.value(key));
            // With equal paths the file still belongs to the new item and must stay.
            if (old.value(kProjectThumbnailPath) != item.value(kProjectThumbnailPath))
                removeThumbnailOf(old);
        }
        stored = storeItem(item, true);
        save();
    }
    emit changed();
    return stored;
}

// Undoes the lasting effect of itemFromProjectFile for an item that won't be listed. Calling it
// for a listed item would leave that entry without its image.
void ORStartItemsList::discardItem(const QVariantMap& item)
{
    removeThumbnailOf(item);
}

// Returns how many entries left the list. Samples and unlisted paths are skipped, and a path given
// twice counts once, as the second lookup no longer finds it.
int ORStartItemsList::removeItems(const QStringList& paths)
{
    int removed = 0;
    {
        std::lock_guard<std::recursive_mutex> lock(mutex_);
        QVariantList copy = items_;
        for (const QString& p : paths) {
            // Looked up in the working copy on each round, because every removal shifts the
            // positions behind it.
            const qsizetype i = indexOfPath(copy, p);
            if (i < 0)
                continue;
            const QVariantMap item = copy.at(i).toMap();
            const QString projectPath = path(item);
            if (isSample(projectPath))
                continue;
            removeThumbnailOf(item);
            ORProjectBackups::removeBackupOfItem(item, copy);
            // The user confirmed this removal: the project file named by its own item goes.
            if (QFileInfo(projectPath).isFile() && !QFile::remove(projectPath))
                std::fprintf(stderr, "Error removing file at path: %s\n", qPrintable(projectPath));
            // Reached even when the project file could not be deleted: that is logged, and the
            // entry still goes and is counted.
            copy.removeAt(i);
            ++removed;
        }
        items_ = copy;
        save();
    }
    emit changed();
    return removed;
}

QVariantMap ORStartItemsList::setFavorite(const QVariantMap& item, bool favorite)
{
    return setItemValue(item, kProjectFavorites, favorite);
}

QVariantMap ORStartItemsList::setSkipUpdateVersion(const QVariantMap& item, qint64 version)
{
    return setItemValue(item, kProjectSkipUpdateVersion, version);
}

QVariantMap ORStartItemsList::setSkipShowAddBandHint(const QVariantMap& item, bool skip)
{
    return setItemValue(item, kProjectSkipShowAddBandHint, skip);
}

QVariantMap ORStartItemsList::setHasMapGuid(const QVariantMap& item, bool has)
{
    return setItemValue(item, kProjectHasMapGuid, has);
}

// The whole item passed in replaces the listed one, not just this key. Pass a current item, or
// newer values in the list are overwritten by older ones. No backup is made, since the project
// file doesn't change.
QVariantMap ORStartItemsList::setItemValue(const QVariantMap& item, const QString& key, const QVariant& value)
{
    QVariantMap stored = item;
    stored.insert(key, value);
    {
        std::lock_guard<std::recursive_mutex> lock(mutex_);
        stored = storeItem(stored, false);
        save();
    }
    emit changed();
    return stored;
}

// Returns the item unchanged when the rename is refused. Refusals emit changed too, so a view that
// still shows the typed text can go back to the stored name.
QVariantMap ORStartItemsList::rename(const QVariantMap& item, const QString& typed,
                                     const std::function<bool(const QString&)>& askToUseUnique)
{
    // Removes spaces and tabs at both ends and keeps those inside: a typed "  Main  Hall " becomes
    // "Main  Hall".
    const QString trimmed = QString(typed).remove(QRegularExpression(QStringLiteral("^[ \\t]+|[ \\t]+$")));
    if (trimmed.isEmpty() || trimmed == name(item) || isSample(path(item))) {
        emit changed();
        return item;
    }
    const QString unique = uniqueProjectName(items(), trimmed, name(item), kind(item));
    // A name that had to be altered to be unique needs the caller's consent; without a callback
    // the rename is refused.
    if (unique != trimmed && !(askToUseUnique && askToUseUnique(unique))) {
        emit changed();
        return item;
    }
    return applyFileEdit(item, kProjectName, unique, [](const QString& file, int k, const QString& value, BriskenError* error, QDateTime* modified) {
        return k == 1 ? BriskenPredictiveProjectData::renameProjectOnPath(file, value, error, modified)
                      : BriskenSurveyProjectData::renameProjectOnPath(file, value, error, modified);
    });
}

QVariantMap ORStartItemsList::changeDescription(const QVariantMap& item, const QString& description)
{
    // Unlike a refused rename, this returns without emitting changed.
    if (description == item.value(kProjectDescription).toString() || isSample(path(item)))
        return item;
    return applyFileEdit(item, kProjectDescription, description,
                         [](const QString& file, int k, const QString& value, BriskenError* error, QDateTime* modified) {
                             return k == 1 ? BriskenPredictiveProjectData::changeDescriptionOfProjectOnPath(file, value, error, modified)
                                           : BriskenSurveyProjectData::changeDescriptionOfProjectOnPath(file, value, error, modified);
                         });
}

// Edits the project file first and the list only after that succeeded, so a failed edit can't
// leave the list showing a value the file doesn't have.
QVariantMap ORStartItemsList::applyFileEdit(const QVariantMap& item, const QString& key, const QString& value,
                                            const FileEdit& edit)
{
    BriskenError error;
    QDateTime modified;
    if (edit(path(item), kind(item), value, &error, &modified))
        return recordFileEdit(item, {{key, value}}, modified);
    emit changed();
    return item;
}

QVariantMap ORStartItemsList::recordFileEdit(const QVariantMap& item, const QVariantMap& changes, const QDateTime& modified)
{
    QVariantMap stored = item;
    for (auto it = changes.begin(); it != changes.end(); ++it)
        stored.insert(it.key(), it.value());
    // An edit that reports no valid time leaves the earlier modified date in place.
    if (modified.isValid())
        stored.insert(kProjectModifiedDate, modified);
    {
        std::lock_guard<std::recursive_mutex> lock(mutex_);
        // Asks for a backup because the project file has just changed, unlike setItemValue.
        stored = storeItem(stored, true);
        save();
    }
    emit changed();
    return stored;
}

// Call with mutex_ held: it reads items_ and reservedBackups_ without locking. Each reserved name
// is added as an item with nothing but a backup path, so code that looks for free names sees it as
// taken.
QVariantList ORStartItemsList::itemsWithReservedBackups() const
{
    // Backups being written outside the lock hold their file names like listed backups do.
    QVariantList items = items_;
    for (const QString& reserved : reservedBackups_)
        items.append(QVariantMap{{kBackupPath, reserved}});
    return items;
}

// Works in three steps for each project: choose and reserve a target under the lock, copy without
// the lock, then lock again and record the result. As the list can change during the copy, nothing
// read before it is trusted afterwards. Returns the number of backups recorded.
int ORStartItemsList::backupAll()
{
    int written = 0;
    for (const QVariant& v : items()) {
        const QString projectPath = path(v.toMap());
        if (isSample(projectPath) || !QFileInfo(projectPath).isFile())
            continue;
        QString target;
        {
            std::lock_guard<std::recursive_mutex> lock(mutex_);
            // The live item: another writer may have changed it since the snapshot was taken.
            const qsizetype i = indexOfPath(items_, projectPath);
            // Skips a project that left the list since the snapshot, or whose backup is still
            // current.
            if (i < 0 || !ORProjectBackups::isStale(items_.at(i).toMap()))
                continue;
            target = ORProjectBackups::backupPathFor(items_.at(i).toMap(), itemsWithReservedBackups(), false);
            if (target.isEmpty())
                continue;
            reservedBackups_ << target;
        }
        // A large project takes a while to copy; the list stays free for the window meanwhile.
        const bool copied = ORProjectBackups::writeBackupCopy(projectPath, target);
        std::lock_guard<std::recursive_mutex> lock(mutex_);
        // Done before anything else, so the name is released after a failed copy as well. A
        // reservation left behind would block that name for as long as this object lives.
        reservedBackups_.removeOne(target);
        // Looked up again because storeItem moves entries to the end and removals shift them, so
        // the earlier index may point to another project.
        const qsizetype i = indexOfPath(items_, projectPath);
        if (!copied)
            continue;
        if (i < 0) {
            // The project left the list while it was copied: its copy goes with it.
            const QVariantMap gone{{kProjectPath, projectPath}, {kBackupPath, target}};
            ORProjectBackups::removeBackupOfItem(gone, itemsWithReservedBackups());
            continue;
        }
        const QVariantMap current = items_.at(i).toMap();
        // Starts from the live item and changes only the backup path, so edits made during the
        // copy survive.
        QVariantMap updated = current;
        updated.insert(kBackupPath, target);
        const QString old = current.value(kBackupPath).toString();
        // When the new copy has replaced the old one at the same path, removing the old backup
        // would delete the new one.
        if (!old.isEmpty() && QFileInfo(old).absoluteFilePath() != QFileInfo(target).absoluteFilePath())
            ORProjectBackups::removeBackupOfItem(current, itemsWithReservedBackups());
        QVariantList copy = items_;
        // Replaced in place: unlike storeItem, a backup run leaves the order of the list alone.
        copy[i] = updated;
        items_ = copy;
        ++written;
    }
    // One save and one signal cover the whole run, and a run that wrote nothing causes neither.
    if (written > 0) {
        save();
        emit changed();
    }
    return written;
}

// Records when the project was opened and which zone and snapshots were active, so that
// restoreLastActiveStateForProject can bring them back. Does nothing for a project that isn't
// listed.
void ORStartItemsList::updateLastOpenedProject(const BriskenSurveyProjectData& project)
{
    const auto listed = itemForPath(project.projectPath());
    if (project.projectPath().isEmpty() || !listed)
        return;
    QVariantMap item = *listed;
    item.insert(kProjectLastOpenDate, QDateTime::currentDateTime());
    const auto active = project.activeZone();
    if (active && !active->name().isEmpty())
        item.insert(kProjectLastActiveZoneName, active->name());
    else
        item.remove(kProjectLastActiveZoneName);
    // Maps zone names to snapshot names, so zones or snapshots without a name can't be recorded.
    // If two zones share a name, the later one wins.
    QVariantMap snapshots;
    for (const auto& zone : project.allZones()) {
        const auto snapshot = zone->activeSnapshot();
        if (!zone->name().isEmpty() && snapshot && !snapshot->name().isEmpty())
            snapshots.insert(zone->name(), snapshot->name());
    }
    if (const auto* plan = dynamic_cast<const BriskenPredictiveProjectData*>(&project)) {
        item.insert(kProjectSkipShowAddBandHint, !plan->needShowHintPlanningAddBand());
        // Version 0 is not written, so an earlier answer stored in the item stays.
        if (plan->skipUpdateWallsVersion() != 0)
            item.insert(kProjectSkipUpdateVersion, qint64(plan->skipUpdateWallsVersion()));
    }
    if (snapshots.isEmpty())
        item.remove(kProjectActiveSnapshotsByZoneName);
    else
        item.insert(kProjectActiveSnapshotsByZoneName, snapshots);
    {
        std::lock_guard<std::recursive_mutex> lock(mutex_);
        // No backup here: this records how the project was used, not a change to its file.
        storeItem(item, false);
        save();
    }
    emit changed();
}

// Counterpart of updateLastOpenedProject. Samples are left out, in line with save, which doesn't
// store their zones or snapshots.
void ORStartItemsList::restoreLastActiveStateForProject(BriskenSurveyProjectData& project) const
{
    const QString projectPath = project.projectPath();
    if (projectPath.isEmpty() || isSample(projectPath))
        return;
    const auto item = itemForPath(projectPath);
    if (!item)
        return;
    const QVariantMap snapshots = item->value(kProjectActiveSnapshotsByZoneName).toMap();
    for (auto it = snapshots.cbegin(); it != snapshots.cend(); ++it) {
        const auto zone = project.zoneWithName(it.key());
        // Names can be out of date when zones or snapshots were renamed or deleted since; those
        // are passed over and the zone keeps its current snapshot.
        if (!zone)
            continue;
        if (const auto snapshot = zone->snapshotWithName(it.value().toString()))
            zone->setActiveSnapshot(snapshot);
    }
    project.setActiveZone(project.zoneWithName(item->value(kProjectLastActiveZoneName).toString()));
}
