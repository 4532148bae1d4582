/*
 * Holds an optional alias map in memory behind one mutex and mirrors it to the user defaults.
 * Readers look only at the memory copy, while the functions that change it write the whole map
 * back before they release the lock. globalAliasesInit must run before the first change: a setter
 * that finds no store starts from an empty map and saves that over the stored dictionary.
 */
#include "BriskenAliasStore.h"

#include "BriskenDefaults.h"
#include "BriskenNames.h"

#include <QVariantMap>

#include <cstdio>
#include <mutex>

namespace {

// The store and its lock. Creating and replacing the store happen under the same lock as reading
// and changing it, so a late load can never race a setter.
std::mutex g_globalAliasesMutex;
std::optional<BriskenAliasMap> g_globalAliases;

// The caller must already hold g_globalAliasesMutex; it is not recursive, so locking it again here
// would deadlock. An absent store removes the key, whereas an empty one is written as an empty
// dictionary, which lets globalAliasesInit tell the two apart.
void saveLocked()
{
    BriskenDefaults& defaults = BriskenDefaults::standard();
    if (!g_globalAliases) {
        defaults.remove(kBriskenGlobalAliasesKey);
    } else {
        QVariantMap stored;
        for (auto it = g_globalAliases->constBegin(); it != g_globalAliases->constEnd(); ++it)
            stored.insert(it.key(), it.value());
        defaults.setValue(kBriskenGlobalAliasesKey, stored);
    }
    defaults.synchronize();
}

QString cutAlias(const QString& alias)
{
    if (alias.size() <= kBriskenAliasMaxLength)
        return alias;
    // One unit is kept for the ellipsis: a 40-unit alias keeps at most 31 units plus "…", while
    // one of exactly 32 passes unchanged above.
    return leftWithoutSplittingSurrogates(alias, kBriskenAliasMaxLength - 1) + QChar(0x2026);
}

} // namespace

void globalAliasesInit()
{
    // The saved store is read under the lock too: a setter that saved between the read and the
    // replacement would otherwise be lost.
    std::lock_guard lock(g_globalAliasesMutex);
    BriskenDefaults& defaults = BriskenDefaults::standard();
    if (!defaults.contains(kBriskenGlobalAliasesKey)) {
        g_globalAliases.reset();
        return;
    }
    BriskenAliasMap loaded;
    const QVariantMap stored = defaults.dictionaryForKey(kBriskenGlobalAliasesKey);
    for (auto it = stored.constBegin(); it != stored.constEnd(); ++it) {
        // A skipped entry never reaches memory, so the next save drops it from the defaults as
        // well.
        if (it.value().typeId() != QMetaType::QString) {
            std::fprintf(stderr, "globalAliasesInit skips the alias of %s: not a text\n", qUtf8Printable(it.key()));
            continue;
        }
        loaded.insert(it.key(), it.value().toString());
    }
    g_globalAliases = std::move(loaded);
}

void globalAliasesSave()
{
    std::lock_guard lock(g_globalAliasesMutex);
    saveLocked();
}

std::optional<BriskenAliasMap> globalAliasesCopy()
{
    std::lock_guard lock(g_globalAliasesMutex);
    // The result is copied before the lock is released, so callers can go through it without
    // holding the lock.
    return g_globalAliases;
}

int globalAliasesCount()
{
    std::lock_guard lock(g_globalAliasesMutex);
    return g_globalAliases ? int(g_globalAliases->size()) : 0;
}

std::optional<QStringList> globalAliasesKeys()
{
    std::lock_guard lock(g_globalAliasesMutex);
    if (!g_globalAliases)
        return std::nullopt;
    return g_globalAliases->keys();
}

QString globalAliasesValueForKey(const QString& bssid)
{
    std::lock_guard lock(g_globalAliasesMutex);
    if (!g_globalAliases)
        return QString();
    return g_globalAliases->value(bssid, QString());
}

void globalAliasesSetValueForKey(const QString& alias, const QString& bssid)
{
    if (bssid.isEmpty()) {
        std::fprintf(stderr, "globalAliasesSetValueForKey ignores an alias without a BSSID\n");
        return;
    }
    // Only a null alias means removal; an empty but non-null one is stored as an empty text.
    const QString cut = alias.isNull() ? QString() : cutAlias(alias);
    std::lock_guard lock(g_globalAliasesMutex);
    if (!g_globalAliases)
        g_globalAliases.emplace();
    if (cut.isNull())
        g_globalAliases->remove(bssid);
    else
        g_globalAliases->insert(bssid, cut);
    saveLocked();
}

void globalAliasesRemoveAllItems()
{
    std::lock_guard lock(g_globalAliasesMutex);
    if (g_globalAliases)
        g_globalAliases->clear();
    saveLocked();
}
