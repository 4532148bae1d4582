#pragma once

#include <QDateTime>
#include <QString>
#include <QStringList>
#include <QVariantList>
#include <QVariantMap>

// One record of the project list ("startItems.plist"): a dictionary of at most 17 keys. Items
// are values: every change copies the item. An absent boolean reads as false, an absent number
// as 0. The helpers here use no state and run on any thread.
namespace ORStartItem {

inline const QString kProjectPath = QStringLiteral("ProjectPath");
inline const QString kProjectName = QStringLiteral("ProjectName");
inline const QString kProjectDescription = QStringLiteral("ProjectDescription");
inline const QString kProjectDate = QStringLiteral("ProjectDate");
inline const QString kProjectModifiedDate = QStringLiteral("ProjectModifiedDate");
inline const QString kProjectLastOpenDate = QStringLiteral("ProjectLastOpenDate");
inline const QString kProjectZonesNames = QStringLiteral("ProjectZonesNames");
inline const QString kProjectBuildingsNames = QStringLiteral("ProjectBuildingsNames");
inline const QString kProjectThumbnailPath = QStringLiteral("ProjectThumbnailPath");
inline const QString kProjectType = QStringLiteral("ProjectType");
inline const QString kProjectFavorites = QStringLiteral("ProjectFavorites");
inline const QString kProjectHasMapGuid = QStringLiteral("ProjectHasMapGuid");
inline const QString kProjectSkipUpdateVersion = QStringLiteral("ProjectSkipUpdateVersion");
inline const QString kProjectSkipShowAddBandHint = QStringLiteral("ProjectSkipShowAddBandHint");
inline const QString kProjectLastActiveZoneName = QStringLiteral("ProjectLastActiveZoneName");
inline const QString kProjectActiveSnapshotsByZoneName = QStringLiteral("ProjectActiveSnapshotsByZoneName");
inline const QString kBackupPath = QStringLiteral("BackupPath");

// The sort modes of the start screen.
enum SortMode { SortByTitle = 0, SortByDateCreated = 1, SortByDateModified = 2, SortByLastOpened = 3, SortByZoneCount = 4 };

QString path(const QVariantMap& item);
QString name(const QVariantMap& item);
// 1 planning, 0 survey: `ProjectType` when present, else the file's extension.
int kind(const QVariantMap& item);
bool isFavorite(const QVariantMap& item);
QStringList zoneNames(const QVariantMap& item);
// The elements of `value` that are texts of non-zero length, in order.
QStringList validBuildingNames(const QVariant& value);
QStringList buildingNames(const QVariantMap& item);
bool hasMergeableData(const QVariantMap& item);

// Whether the filter text occurs (ignoring case) in the name, a zone name or a building name;
// an empty filter admits every item.
bool matchesFilter(const QVariantMap& item, const QString& filter);

// The start screen's order: pinned first whatever the direction; then by the mode, ties by
// name; descending reverses mode and tie-break. A missing date sorts before every date.
// Stable: items that compare equal keep their order.
void sortItems(QVariantList& items, int mode, bool ascending);

// ---- names
// The names of every listed item of the kind (samples too).
QStringList allNamesForKind(const QVariantList& items, int kind);
// A name unique among the kind, the project's own current name excluded; empty wanted name
// gives the old name or the default one.
QString uniqueProjectName(const QVariantList& items, const QString& wanted, const QString& oldName, int kind);
QString uniqueDefaultProjectName(const QVariantList& items, int kind);
QString uniqueDefaultMergedProjectName(const QVariantList& items, int kind);
// The name of a copy, unique among every name of the kind (not only the cards on show).
QString uniqueCopyProjectName(const QVariantList& items, const QString& name, int kind);

// ---- paths
// Whether `path` names something inside `folder` (real paths, on a folder boundary); a path
// equal to the folder itself is not inside.
bool isInsideFolder(const QString& path, const QString& folder);
// The real path of a file (links and ".." resolved when it exists, else cleaned).
QString realPath(const QString& path);
// The index of the item whose project or backup path equals `path` exactly (real paths), or -1.
qsizetype indexOfPath(const QVariantList& items, const QString& path);

} // namespace ORStartItem
