#pragma once

#include <QMap>
#include <QString>
#include <QStringList>

#include <optional>

// The program-wide aliases: readable names for access points, keyed by BSSID, shared by all
// projects and kept in the user defaults under "BriskenGlobalAliases". The store may be absent
// until it is loaded or first written. One lock guards both the store's existence and its
// contents, so every function here may run on any thread.

using BriskenAliasMap = QMap<QString, QString>;

inline const QString kBriskenGlobalAliasesKey = QStringLiteral("BriskenGlobalAliases");
constexpr qsizetype kBriskenAliasMaxLength = 32;

// Drops the current store and loads the saved one; absent when nothing is saved.
void globalAliasesInit();
// Writes the store to the user defaults (removes the key when there is no store) and flushes them.
void globalAliasesSave();
// A copy of the whole store, absent when there is none.
std::optional<BriskenAliasMap> globalAliasesCopy();
int globalAliasesCount();
// All BSSIDs, absent when there is no store.
std::optional<QStringList> globalAliasesKeys();
// The alias of a BSSID, null when it has none.
QString globalAliasesValueForKey(const QString& bssid);
// Sets the alias of a BSSID, cut to 32 units ("…" last) without splitting a surrogate pair; a null
// alias removes it. Creates the store when needed and saves it.
void globalAliasesSetValueForKey(const QString& alias, const QString& bssid);
// Empties the store and saves it: an empty dictionary stays saved, or the key goes when there was
// no store.
void globalAliasesRemoveAllItems();
