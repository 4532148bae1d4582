#pragma once

#include <QString>
#include <QVariantList>
#include <QVariantMap>

#include <functional>
#include <optional>

// Second copies of listed projects in "Brisken Backups" in the user's Documents folder, named
// after the project. Every project has a file of its own there: two projects whose names clean
// to the same file name ("a/b" and "a:b", or equal names) get numbered names. A new backup is
// written before the old one goes, and a file goes only when it lies in the backup folder and no
// other listed project names it.
namespace ORProjectBackups {

inline const QString kSettingKey = QStringLiteral("BriskenBackupProjects");

// Whether backups are on (the setting is absent or true).
bool isEnabled();
// "SurveyProjects" or "PredictiveProjects" in the backup folder; null without a Documents folder.
QString folderForKind(int kind);
// The project name with / \ ? * | " < > : and line breaks each made "-".
QString cleanedName(const QString& name);
// Whether the item's backup is missing or older or of another size than the project file.
bool isStale(const QVariantMap& item);

// Writes the backup of `item` and answers the item with its new `BackupPath`; none when nothing
// was written (backups off, a sample, a failure: those are logged). `items` is the whole list,
// which tells the names other projects' backups use.
std::optional<QVariantMap> backupItem(const QVariantMap& item, const QVariantList& items, bool isSample);

// The two halves of a backup, for a writer that copies without holding the list: where the
// item's backup goes (its folder made; empty when no backup is to be written), and the copy
// itself, written beside the target and renamed over it (false, logged, on a failure).
QString backupPathFor(const QVariantMap& item, const QVariantList& items, bool isSample);
bool writeBackupCopy(const QString& projectPath, const QString& target);
// Called after every piece of a copy is written (tests hold a copy halfway with it); none by default.
void setCopyChunkObserver(std::function<void()> observer);

// Deletes the backup an item names when it lies in a backup folder and no other item of `items`
// names it; false when nothing was deleted.
bool removeBackupOfItem(const QVariantMap& item, const QVariantList& items);

} // namespace ORProjectBackups
