/*
 * Reads and orders the records of the project list, which are plain dictionaries that may lack
 * keys. Small readers such as kind, zoneNames and buildingNames turn loose values into fixed
 * types, and filtering, sorting and naming build on them rather than on the raw keys. Names are
 * made unique within one kind only, from the list allNamesForKind collects. Lookups by path
 * compare resolved paths, so different spellings of one file meet.
 */
#include "ORStartItems.h"

#include "BriskenLocalization.h"
#include "BriskenNames.h"
#include "BriskenSurveyProjectData.h"

#include <QDir>
#include <QFileInfo>

#include <algorithm>

namespace ORStartItem {

QString realPath(const QString& path)
{
    return BriskenSurveyProjectData::realPath(path);
}

namespace {

// Returns a negative, zero or positive number. With only the second date present the result is 0 -
// 1 = -1; with both missing it is 0, and sortItems falls back to the names.
int compareDates(const QVariant& a, const QVariant& b)
{
    const QDateTime da = a.toDateTime();
    const QDateTime db = b.toDateTime();
    // A missing date is the earliest of all, so the order stays total and the sort stable.
    if (!da.isValid() || !db.isValid())
        return int(da.isValid()) - int(db.isValid());
    return da < db ? -1 : (db < da ? 1 : 0);
}

} // namespace

QString path(const QVariantMap& item)
{
    return item.value(kProjectPath).toString();
}

QString name(const QVariantMap& item)
{
    return item.value(kProjectName).toString();
}

int kind(const QVariantMap& item)
{
    // A stored type wins over the extension, and a stored value other than 1 counts as 0. Without
    // the key, "Plan.BRISKP" gives 1, while another extension or an empty path gives 0.
    if (item.contains(kProjectType))
        return item.value(kProjectType).toLongLong() == 1 ? 1 : 0;
    const QString p = path(item);
    return !p.isEmpty() && QFileInfo(p).suffix().compare(QLatin1String("briskp"), Qt::CaseInsensitive) == 0 ? 1 : 0;
}

bool isFavorite(const QVariantMap& item)
{
    return item.value(kProjectFavorites).toBool();
}

QStringList zoneNames(const QVariantMap& item)
{
    QStringList names;
    const QVariant value = item.value(kProjectZonesNames);
    // Unlike the building names, empty texts are kept here, so the size of the result is the
    // number of stored entries, which the sort by zone count relies on.
    if (value.canConvert<QVariantList>())
        for (const QVariant& v : value.toList())
            names << v.toString();
    return names;
}

QStringList validBuildingNames(const QVariant& value)
{
    QStringList names;
    // Only real lists pass; a single text is refused rather than treated as a list of one. From
    // the list "A", "", 5 only "A" remains.
    if (value.typeId() != QMetaType::QVariantList && value.typeId() != QMetaType::QStringList)
        return names;
    for (const QVariant& v : value.toList())
        if (v.typeId() == QMetaType::QString && !v.toString().isEmpty())
            names << v.toString();
    return names;
}

QStringList buildingNames(const QVariantMap& item)
{
    return validBuildingNames(item.value(kProjectBuildingsNames));
}

bool hasMergeableData(const QVariantMap& item)
{
    // Counts entries, so a single zone with an empty name is enough.
    return !zoneNames(item).isEmpty() || !buildingNames(item).isEmpty();
}

bool matchesFilter(const QVariantMap& item, const QString& filter)
{
    if (filter.isEmpty())
        return true;
    if (name(item).contains(filter, Qt::CaseInsensitive))
        return true;
    for (const QString& zone : zoneNames(item))
        if (zone.contains(filter, Qt::CaseInsensitive))
            return true;
    for (const QString& building : buildingNames(item))
        if (building.contains(filter, Qt::CaseInsensitive))
            return true;
    return false;
}

void sortItems(QVariantList& items, int mode, bool ascending)
{
    // The comparison before the direction: negative when a comes first in ascending order.
    auto byMode = [&](const QVariantMap& a, const QVariantMap& b) {
        int result = 0;
        switch (mode) {
        case SortByDateCreated: result = compareDates(a.value(kProjectDate), b.value(kProjectDate)); break;
        case SortByDateModified: result = compareDates(a.value(kProjectModifiedDate), b.value(kProjectModifiedDate)); break;
        case SortByLastOpened: result = compareDates(a.value(kProjectLastOpenDate), b.value(kProjectLastOpenDate)); break;
        case SortByZoneCount: {
            const qsizetype na = zoneNames(a).size();
            const qsizetype nb = zoneNames(b).size();
            result = na < nb ? -1 : (nb < na ? 1 : 0);
            break;
        }
        // Sorting by title, like an unknown mode, leaves the result at 0 and so is decided by the
        // name comparison below.
        default: break;
        }
        if (result == 0)
            result = compareNamesAsRead(name(a), name(b));
        return result;
    };
    // The records are unpacked once, so the comparisons do not convert a QVariant each time.
    std::vector<QVariantMap> maps;
    maps.reserve(size_t(items.size()));
    for (const QVariant& v : items)
        maps.push_back(v.toMap());
    std::stable_sort(maps.begin(), maps.end(), [&](const QVariantMap& a, const QVariantMap& b) {
        const bool fa = isFavorite(a);
        const bool fb = isFavorite(b);
        // Decided before the direction is looked at, which keeps pinned items on top in descending
        // order too.
        if (fa != fb)
            return fa;
        const int c = byMode(a, b);
        // Descending order tests c > 0 instead of reversing the sorted list or negating c < 0.
        // Equal items thus compare false both ways, as std::stable_sort requires, and keep their
        // order.
        return ascending ? c < 0 : c > 0;
    });
    items.clear();
    for (QVariantMap& m : maps)
        items.append(QVariant(std::move(m)));
}

QStringList allNamesForKind(const QVariantList& items, int k)
{
    QStringList names;
    for (const QVariant& v : items) {
        const QVariantMap item = v.toMap();
        // Records without a name key are left out, so they do not add an empty name to the used
        // ones.
        if (kind(item) == k && item.contains(kProjectName))
            names << name(item);
    }
    return names;
}

// Only names of the same kind are taken into account, so a survey and a planning project may both
// bear the default name.
QString uniqueDefaultProjectName(const QVariantList& items, int k)
{
    return uniqueNameForNameWithNamesArray(localized("DEFAULT_PROJECT_NAME", "Project"), allNamesForKind(items, k), true,
                                           false);
}

QString uniqueDefaultMergedProjectName(const QVariantList& items, int k)
{
    return uniqueNameForNameWithNamesArray(localized("Survey_MergedProjectDefaultName", "Merged project"),
                                           allNamesForKind(items, k), true, false);
}

QString uniqueProjectName(const QVariantList& items, const QString& wanted, const QString& oldName, int k)
{
    if (wanted.isEmpty())
        return oldName.isEmpty() ? uniqueDefaultProjectName(items, k) : oldName;
    QStringList names = allNamesForKind(items, k);
    // Without this a project saved under its present name would clash with itself and be renamed.
    if (!oldName.isEmpty())
        names.removeAll(oldName);
    const QString unique = uniqueNameForNameWithNamesArray(wanted, names, true, true);
    // An empty answer from the helper means the old name stays.
    return unique.isEmpty() ? oldName : unique;
}

QString uniqueCopyProjectName(const QVariantList& items, const QString& projectName, int k)
{
    // The original's own name stays among the used ones, unlike in uniqueProjectName, because the
    // copy will stand beside it.
    return duplicateNameForNameWithUsedNames(projectName, allNamesForKind(items, k));
}

bool isInsideFolder(const QString& path, const QString& folder)
{
    return BriskenSurveyProjectData::isPathInsideFolder(path, folder);
}

qsizetype indexOfPath(const QVariantList& items, const QString& wanted)
{
    if (wanted.isEmpty())
        return -1;
    // Resolved once before the loop; the paths of the items are resolved as they are reached, and
    // the first match ends the search.
    const QString target = realPath(wanted);
    for (qsizetype i = 0; i < items.size(); ++i) {
        const QVariantMap item = items.at(i).toMap();
        const QString p = path(item);
        // An item without a project path is passed over entirely, its backup path included.
        if (p.isEmpty())
            continue;
        if (realPath(p) == target)
            return i;
        // A backup counts as its project, so opening the backup file leads to the item already
        // listed.
        const QString backup = item.value(kBackupPath).toString();
        if (!backup.isEmpty() && realPath(backup) == target)
            return i;
    }
    return -1;
}

} // namespace ORStartItem
