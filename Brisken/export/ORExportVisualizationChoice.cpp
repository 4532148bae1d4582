/*
 * Holds three flags per visualization kind in a list whose index is the kind, and carries that
 * list to and from the user defaults. Changes go through set, which keeps the per-AP and per-band
 * flags dependent on export; the bulk methods call it too. They stay in memory until save is
 * called. The static methods describe the table that shows the choice.
 */
#include "ORExportVisualizationChoice.h"

#include "BriskenDefaults.h"
#include "BriskenLocalization.h"
#include "BriskenVisualization.h"

namespace {

const QString kExport = QStringLiteral("export");
const QString kPerAPs = QStringLiteral("perAPs");
const QString kPerBand = QStringLiteral("perFreqBand");

}

QVariantMap ORExportVisualizationChoice::defaultEntry()
{
    return QVariantMap{{kExport, true}, {kPerAPs, false}, {kPerBand, false}};
}

QString ORExportVisualizationChoice::columnKey(Column column)
{
    switch (column) {
    case PerAPs: return kPerAPs;
    case PerFreqBand: return kPerBand;
    default: return kExport;
    }
}

void ORExportVisualizationChoice::load()
{
    BriskenDefaults& defaults = BriskenDefaults::standard();
    defaults.synchronize();
    const QVariantList stored = defaults.arrayForKey(kDefaultsKey);
    entries_.clear();
    // The position in the list is the kind, so a list of another length cannot be matched to kinds
    // and is dropped as a whole.
    if (stored.size() == kKindCount) {
        for (const QVariant& v : stored)
            entries_.append(v.toMap());
    } else {
        for (int k = 0; k < kKindCount; ++k)
            entries_.append(defaultEntry());
    }
}

void ORExportVisualizationChoice::save() const
{
    QVariantList list;
    for (const QVariantMap& entry : entries_)
        list.append(entry);
    BriskenDefaults& defaults = BriskenDefaults::standard();
    defaults.setValue(kDefaultsKey, list);
    defaults.synchronize();
}

// Before load the list is empty and every kind reads as off; a key missing from an entry also
// reads as off.
bool ORExportVisualizationChoice::isOn(int kind, Column column) const
{
    if (kind < 0 || kind >= entries_.size())
        return false;
    return entries_[kind].value(columnKey(column)).toBool();
}

void ORExportVisualizationChoice::set(int kind, Column column, bool on)
{
    // Loading first keeps the other kinds' stored choice and guarantees 23 entries, so the range
    // check below also protects the index.
    if (entries_.size() < kKindCount)
        load();
    if (kind < 0 || kind >= kKindCount)
        return;
    QVariantMap& entry = entries_[kind];
    switch (column) {
    case Export:
        entry[kExport] = on;
        if (!on) {
            entry[kPerAPs] = false;
            entry[kPerBand] = false;
        }
        break;
    case PerAPs:
        // Asking for per-AP maps on kind 3 or 20 stores false, even through selectAll.
        entry[kPerAPs] = on && entry.value(kExport).toBool() && allowsPerAPs(kind);
        break;
    case PerFreqBand:
        entry[kPerBand] = on && entry.value(kExport).toBool();
        break;
    }
}

bool ORExportVisualizationChoice::anyExported() const
{
    for (int k = 0; k < entries_.size(); ++k) {
        if (isOn(k, Export))
            return true;
    }
    return false;
}

// Kinds a planning project does not offer keep their flags. The two dependent columns are switched
// on only for kinds already exported.
void ORExportVisualizationChoice::selectAll(Column column, bool planning)
{
    for (int k = 0; k < kKindCount; ++k) {
        if (planning && !visualizationEnabledInPredictive(k))
            continue;
        if (column == Export || isOn(k, Export))
            set(k, column, true);
    }
}

// Clearing the Export column clears the other two as well, through set. Before load it does
// nothing.
void ORExportVisualizationChoice::deselectAll(Column column)
{
    for (int k = 0; k < entries_.size(); ++k)
        set(k, column, false);
}

QList<int> ORExportVisualizationChoice::rows(bool planning)
{
    QList<int> rows;
    for (int k = 0; k < kKindCount; ++k) {
        if (planning && !visualizationEnabledInPredictive(k))
            continue;
        // A title goes in just before the first kind of its group. The troubleshooting title
        // belongs before 16, but a planning project may skip that kind; then 17 brings the title,
        // giving -3, 17. If 16 was offered, the contains test prevents a second title.
        if (k == 0)
            rows.append(kGroupPassive);
        else if (k == 8 && !planning)
            rows.append(kGroupActive);
        else if (k == 16 || (planning && k == 17 && !rows.contains(kGroupTrouble)))
            rows.append(kGroupTrouble);
        rows.append(k);
    }
    return rows;
}

bool ORExportVisualizationChoice::allowsPerAPs(int kind)
{
    return kind != 3 && kind != 20;
}

QString ORExportVisualizationChoice::groupTitle(int group)
{
    switch (group) {
    case kGroupPassive: return localized("POPUP_PASSIVE_STR", "Passive scanning");
    case kGroupActive: return localized("POPUP_ACTIVE_STR", "Active scanning");
    case kGroupTrouble: return localized("TROUBLE_NAME_STR", "Troubleshooting");
    default: return QString();
    }
}
