/*
 * Holds the state behind an access point editor: it lists catalogue models by vendor and stored
 * custom models, turns the chosen one into editable radios, and checks the text fields on
 * confirmation. Radio edits land in routers_, which holds copies of sourceRouters or radios built
 * from the chosen model, and the per-radio setters act on currentEditedRadio_. The sorted lists
 * are optional caches, dropped or rebuilt when the search, sort order, pins or recents change.
 * refreshData has to run after the inputs are set, since it makes the copies and picks the pane.
 * Custom models are changed in a copy of the store that commitPresets writes to disk before
 * adopting it.
 */
#include "ORPlanningRouterEditorModel.h"

#include "BriskenFormatting.h"
#include "BriskenAlert.h"
#include "BriskenDefaults.h"
#include "BriskenLocalization.h"
#include "BriskenNames.h"
#include "BriskenSurveyBuilding.h"
#include "BriskenSurveyZone.h"
#include "BriskenWiFi.h"

#include <QDir>
#include <QLocale>

#include <algorithm>
#include <cmath>

namespace {

// The sort choice lasts for the run and is shared by every editor window.
bool gSortReverse = false;
bool gSortRecents = true;

QString bandText(quint64 band)
{
    switch (band) {
    case 0:
        return QStringLiteral("2.4");
    case 1:
        return QStringLiteral("5");
    case 2:
        return QStringLiteral("6");
    default:
        return QString();
    }
}

QString ghz() { return localizedString(QStringLiteral("GHZ_DIM_STR"), QStringLiteral("GHz")); }
QString dbm() { return localizedString(QStringLiteral("DBM_STR"), QStringLiteral("dBm")); }
QString customName()
{
    return localizedString(QStringLiteral("PREDICTIVE_CUSTOM_ROUTER_VENDOR_NAME"), QStringLiteral("Custom"));
}
QString customModelName()
{
    return localizedString(QStringLiteral("CUSTOM_PRESET_DEFAULT_NAME"), QStringLiteral("Custom model"));
}

// An empty search matches everything, so callers need no separate test for it.
bool contains(const QString& text, const QString& search)
{
    return search.isEmpty() || text.contains(search, Qt::CaseInsensitive);
}

// Rounded half away from zero.
long roundedPower(double power) { return std::lround(power); }

QVariantList toVariantList(const QList<quint64>& values)
{
    QVariantList list;
    for (quint64 value : values)
        list.append(QVariant::fromValue(value));
    return list;
}

QVariantList toVariantList(const QStringList& values)
{
    QVariantList list;
    for (const QString& value : values)
        list.append(value);
    return list;
}

// Case-insensitive, character by character, never by the user's locale.
int compareNames(const QString& a, const QString& b) { return QString::compare(a, b, Qt::CaseInsensitive); }

// Gives a separate store whose membership can change without touching the original; a null store
// gives an empty one. Code that alters a preset makes its own ORModelPreset first, because the
// entries added here come straight from the old store.
ORModelPresetsPtr copyOfStore(const ORModelPresetsPtr& store)
{
    auto copy = ORModelPresets::create();
    if (store) {
        for (const QString& name : store->allPresetNames())
            copy->addPreset(store->presetForName(name));
    }
    return copy;
}

} // namespace

ORPlanningRouterEditorModel::ORPlanningRouterEditorModel(QString presetsPath)
    : presetsPath_(std::move(presetsPath))
{
    if (presetsPath_.isEmpty() && !appSupportPath().isEmpty())
        presetsPath_ = QDir(appSupportPath()).filePath(ORModelPresets::kFileName);
    // A missing path or a file that gives no store leaves an empty one, so presets_ is never null
    // afterwards. Without a path the editor still works, but commitPresets refuses each change.
    presets_ = presetsPath_.isEmpty() ? nullptr : ORModelPresets::initWithContestOfFile(presetsPath_);
    if (!presets_)
        presets_ = ORModelPresets::create();
    // Whatever a file says, every stored custom model is of the custom model.
    for (const QString& name : presets_->allPresetNames())
        presets_->presetForName(name)->modelId = ORRouterModel::kCustomModelId;

    BriskenDefaults& defaults = BriskenDefaults::standard();
    for (const QVariant& id : defaults.arrayForKey(kRecentModelsKey))
        recentModels_.append(id.toULongLong());
    for (const QVariant& id : defaults.arrayForKey(kPinnedModelsKey))
        pinnedModels_.insert(id.toULongLong());
    for (const QVariant& name : defaults.arrayForKey(kRecentPresetsKey))
        recentPresets_.append(name.toString());
    for (const QVariant& name : defaults.arrayForKey(kPinnedPresetsKey))
        pinnedPresets_.insert(name.toString());
    // Only a stored 1 selects the custom models; any other value falls back to the catalogue.
    windowModelsType_ = defaults.integerForKey(kLastViewKey, 0) == 1 ? 1 : 0;
}

// ---------------------------------------------------------------- inputs and panes

void ORPlanningRouterEditorModel::refreshData()
{
    // Edits go to copies, so sourceRouters keeps the state that sourceChanged later compares
    // against.
    routers_.clear();
    for (const BriskenRouterPtr& source : sourceRouters)
        routers_.append(source->copy());
    // Existing radios already have a name worth keeping, and this flag makes finishNewRadios carry
    // it over when another model is chosen.
    if (!routers_.isEmpty())
        userChangeName_ = true;
    // Dropping the caches makes the next reader rebuild them from the current inputs. With the
    // vendor row at -1, rebuildVendors then picks row 0, or stays at -1 when no vendor is listed.
    sortedVendors_.reset();
    sortedModels_.reset();
    sortedPresets_.reset();
    selectedVendor_ = -1;
    if (routers_.isEmpty()) {
        windowMode_ = 0;
        return;
    }
    // The first radio as given decides the model for the whole access point, so this is read
    // before sortBands may put another radio in front.
    currentModel_ = routerModels ? routerModels->modelForId(routers_.first()->modelId()) : nullptr;
    sortBands();
    windowMode_ = 1;
    currentEditedRadio_ = routers_.first();
    // Reopens on the band that was last in view, else on the lowest band. The loop does not stop
    // at a match, so of two radios on that band the later one is selected.
    if (lastVisibleRouter) {
        for (const BriskenRouterPtr& radio : routers_) {
            if (radio->band() == lastVisibleRouter->band())
                currentEditedRadio_ = radio;
        }
    }
}

// Switching also picks up a search typed while the other list was showing, because setSearchText
// refreshes only the current one. Dropping sortedVendors_ makes rebuildVendors forget the old
// selection, so a return to the catalogue starts at its first vendor.
void ORPlanningRouterEditorModel::setWindowModelsType(int type)
{
    windowModelsType_ = type == 1 ? 1 : 0;
    if (windowModelsType_ == 1)
        rebuildPresets();
    else {
        sortedModels_.reset();
        sortedVendors_.reset();
    }
    BriskenDefaults::standard().setValue(kLastViewKey, windowModelsType_);
    BriskenDefaults::standard().synchronize();
}

QString ORPlanningRouterEditorModel::nextButtonTitle() const
{
    switch (windowMode_) {
    case 1:
        // With no source radios the editor is creating a new access point rather than changing
        // one, which is why the title speaks of adding.
        return sourceRouters.isEmpty()
                   ? localizedString(QStringLiteral("ROUTER_SETTINGS_BUTTON_ADD_ROUTER_TITLE"), QStringLiteral("Add AP on map"))
                   : localizedString(QStringLiteral("ROUTER_SETTINGS_BUTTON_APPLY_CHANGES_TITLE"), QStringLiteral("Apply changes"));
    case 2:
        return localizedString(QStringLiteral("SELECT_BUTTON_TITLE"), QStringLiteral("Select"));
    default:
        return localizedString(QStringLiteral("EXPORT_WINDOW_BUTTON_SELECT_TITLE"), QStringLiteral("Next..."));
    }
}

bool ORPlanningRouterEditorModel::sortReverse() { return gSortReverse; }
bool ORPlanningRouterEditorModel::sortRecents() { return gSortRecents; }

// The order of the rebuilds matters: rebuildVendors finds the selected vendor's new row and resets
// the model list, so rebuildModels has to follow it.
void ORPlanningRouterEditorModel::setSortReverse(bool reverse)
{
    gSortReverse = reverse;
    rebuildVendors();
    rebuildModels();
    rebuildPresets();
}

void ORPlanningRouterEditorModel::setSortRecents(bool recents)
{
    gSortRecents = recents;
    rebuildVendors();
    rebuildModels();
    rebuildPresets();
}

// Touches only the list in view; the other is brought up to date by setWindowModelsType when the
// user switches to it.
void ORPlanningRouterEditorModel::setSearchText(const QString& text)
{
    search_ = text;
    if (windowModelsType_ == 1) {
        rebuildPresets();
    } else {
        // No vendor is remembered across a search: the first one is shown.
        sortedVendors_.reset();
        sortedModels_.reset();
        selectedVendor_ = -1;
    }
}

// ---------------------------------------------------------------- lists

// Sorts by pin, then (while recents are on) by recent position, then by name; only the name
// order turns round under "Z - A". Keys are computed once per entry, not per comparison, so a
// large catalogue re-sorts within a keystroke.
template <class T, class Key>
void ORPlanningRouterEditorModel::sortByKeys(QList<T>& list, Key key) const
{
    struct Entry {
        bool pinned;
        qsizetype recent;
        QString name;
        T value;
    };
    std::vector<Entry> entries;
    entries.reserve(size_t(list.size()));
    for (const T& value : list) {
        auto [pinned, recent, name] = key(value);
        // While recents are off each entry gets the same -1, so that comparison ties and the name
        // decides within the pinned and unpinned groups.
        entries.push_back(Entry {pinned, gSortRecents ? recent : -1, name, value});
    }
    const bool reverse = gSortReverse;
    // The sort is stable, so names that differ only in case compare equal and keep their incoming
    // order, also when reversed.
    std::stable_sort(entries.begin(), entries.end(), [reverse](const Entry& a, const Entry& b) {
        if (a.pinned != b.pinned)
            return a.pinned;
        if (a.recent != b.recent) {
            // A negative position means the entry is not among the recents and belongs after those
            // that are: positions -1, 2 and 0 sort as 0, 2, -1. A plain comparison would put -1
            // first.
            if (a.recent < 0 || b.recent < 0)
                return a.recent >= 0;
            return a.recent < b.recent;
        }
        const int order = compareNames(a.name, b.name);
        return reverse ? order > 0 : order < 0;
    });
    list.clear();
    for (Entry& entry : entries)
        list.append(std::move(entry.value));
}

// Returns the vendor's models that pass the current search, in display order. A null vendor gives
// an empty list.
QList<ORRouterModelPtr> ORPlanningRouterEditorModel::sortedModelsForVendor(const ORRouterVendorPtr& vendor) const
{
    QList<ORRouterModelPtr> models;
    if (!vendor)
        return models;
    const QString vendorName = vendor->name();
    // When the vendor's own name matches, all of its models are shown. Otherwise the search runs
    // over vendor and model name joined by a space, so text that spans both still matches: "th n"
    // finds model "N5" of vendor "North".
    const bool all = contains(vendorName, search_);
    for (const ORRouterModelPtr& model : vendor->routers()) {
        if (all || contains(vendorName + QLatin1Char(' ') + model->name(), search_))
            models.append(model);
    }
    sortByKeys(models, [this](const ORRouterModelPtr& model) {
        return std::make_tuple(pinnedModels_.contains(model->modelId()), recentModels_.indexOf(model->modelId()),
                               model->name());
    });
    return models;
}

// Counts only models that pass the search, so a pin on a filtered-out model does not mark the
// vendor. The pin key in rebuildVendors follows the same rule, and the two need to agree for the
// mark and the position to match.
bool ORPlanningRouterEditorModel::vendorHasPinnedModels(const ORRouterVendorPtr& vendor) const
{
    if (!vendor || pinnedModels_.isEmpty())
        return false;
    const QList<ORRouterModelPtr> models = sortedModelsForVendor(vendor);
    return std::any_of(models.begin(), models.end(),
                       [this](const ORRouterModelPtr& model) { return pinnedModels_.contains(model->modelId()); });
}

// Rebuilds the vendor list and keeps the selection by pointer rather than by row, since sorting
// and filtering move rows.
void ORPlanningRouterEditorModel::rebuildVendors()
{
    ORRouterVendorPtr remembered;
    if (sortedVendors_ && selectedVendor_ >= 0 && selectedVendor_ < sortedVendors_->size())
        remembered = sortedVendors_->at(selectedVendor_);

    QList<ORRouterVendorPtr> vendors;
    QHash<const ORRouterVendor*, bool> pinned;
    if (routerModels) {
        // The vendor that owns the custom model is left out of the catalogue, because custom
        // models have their own list.
        const ORRouterVendorPtr customVendor = routerModels->vendorForModelId(ORRouterModel::kCustomModelId);
        for (const ORRouterVendorPtr& vendor : routerModels->vendors()) {
            if (vendor == customVendor)
                continue;
            const QString name = vendor->name();
            bool listed = search_.isEmpty() || contains(name, search_);
            bool hasPin = false;
            // One walk over the vendor's models answers both the search and the pin key.
            if (!listed || !pinnedModels_.isEmpty()) {
                const bool all = contains(name, search_);
                for (const ORRouterModelPtr& model : vendor->routers()) {
                    if (!all && !contains(name + QLatin1Char(' ') + model->name(), search_))
                        continue;
                    listed = true;
                    if (pinnedModels_.contains(model->modelId())) {
                        hasPin = true;
                        break;
                    }
                    // Without any pins the first matching model settles that the vendor is listed.
                    // With pins the walk goes on, as a later model may still be pinned and lift
                    // the vendor to the top group.
                    if (pinnedModels_.isEmpty())
                        break;
                }
            }
            if (listed) {
                vendors.append(vendor);
                pinned.insert(vendor.get(), hasPin);
            }
        }
    }
    QHash<quint64, qsizetype> recentIndex;
    // The inner lookup keeps the first position of a repeated id, so a list of 7, 9, 7 maps 7 to 0
    // and 9 to 1. Overwriting would make the model look older than it is.
    for (qsizetype i = 0; i < recentModels_.size(); ++i)
        recentIndex.insert(recentModels_[i], recentIndex.value(recentModels_[i], i));
    sortByKeys(vendors, [&](const ORRouterVendorPtr& vendor) {
        // A vendor is as recent as its most recently used model, whether or not the search shows
        // that model; -1 means none of them was used.
        qsizetype recent = -1;
        if (!recentIndex.isEmpty()) {
            for (const ORRouterModelPtr& model : vendor->routers()) {
                const auto it = recentIndex.constFind(model->modelId());
                if (it != recentIndex.constEnd() && (recent < 0 || *it < recent))
                    recent = *it;
            }
        }
        return std::make_tuple(pinned.value(vendor.get()), recent, vendor->name());
    });
    sortedVendors_ = vendors;
    const qsizetype at = remembered ? vendors.indexOf(remembered) : -1;
    // A vendor that the search has filtered out hands the selection to row 0, and an empty list
    // leaves -1. The model list is reset afterwards because it belongs to whichever vendor is
    // selected now.
    selectedVendor_ = at >= 0 ? int(at) : (vendors.isEmpty() ? -1 : 0);
    sortedModels_.reset();
}

void ORPlanningRouterEditorModel::rebuildModels()
{
    // Without a valid vendor the list stays unset, and sortedModels then returns the empty
    // noModels_.
    if (!sortedVendors_ || selectedVendor_ < 0 || selectedVendor_ >= sortedVendors_->size()) {
        sortedModels_.reset();
        return;
    }
    sortedModels_ = sortedModelsForVendor(sortedVendors_->at(selectedVendor_));
}

// The reference points into the cache, so it must not be kept across a call that resets or
// rebuilds the list, such as a search, a pin or a sort change.
const QList<ORRouterVendorPtr>& ORPlanningRouterEditorModel::sortedVendors()
{
    if (!sortedVendors_)
        rebuildVendors();
    return *sortedVendors_;
}

void ORPlanningRouterEditorModel::setSelectedVendorRow(int row)
{
    // A pending rebuild has to happen before the row is stored, because rebuildVendors sets the
    // selection itself and would overwrite the new row.
    sortedVendors();
    selectedVendor_ = row >= 0 && row < sortedVendors_->size() ? row : -1;
    rebuildModels();
}

const QList<ORRouterModelPtr>& ORPlanningRouterEditorModel::sortedModels()
{
    // Vendors come first: rebuilding them picks the selected vendor and drops a model list that
    // belonged to the previous one.
    sortedVendors();
    if (!sortedModels_)
        rebuildModels();
    return sortedModels_ ? *sortedModels_ : noModels_;
}

QString ORPlanningRouterEditorModel::defaultPresetName() const { return customName(); }

// Builds a new object on every call, so two results are never the same pointer and have to be
// compared by name, as isDefaultPreset does. When the catalogue yields no preset for the custom
// model, the entry has an empty radio list.
ORModelPresetPtr ORPlanningRouterEditorModel::defaultPreset() const
{
    const ORRouterModelPtr custom = routerModels ? routerModels->modelForId(ORRouterModel::kCustomModelId) : nullptr;
    ORModelPresetPtr preset = ORModelPreset::presetFromModel(custom.get());
    if (!preset) {
        preset = std::make_shared<ORModelPreset>();
        preset->radios = QList<ORModelPresetRadioPtr>();
    }
    preset->modelId = ORRouterModel::kCustomModelId;
    preset->name = defaultPresetName();
    return preset;
}

// The name alone identifies the default entry, which is why saving, renaming, importing and
// listing all treat that name as reserved.
bool ORPlanningRouterEditorModel::isDefaultPreset(const ORModelPresetPtr& preset) const
{
    return preset && preset->name == defaultPresetName();
}

void ORPlanningRouterEditorModel::rebuildPresets()
{
    const QString defaultName = defaultPresetName();
    // The reserved names include those that the search hides, so a new name cannot collide with a
    // model that is not in view.
    QStringList reserved = presets_->allPresetNames();
    reserved.append(defaultName);
    QList<ORModelPresetPtr> list;
    bool renamed = false;
    auto next = copyOfStore(presets_);
    // Walks the current store while the changes go into next, so renaming an entry does not
    // disturb the loop. A model hidden by the search is skipped before the name check and is dealt
    // with by a later rebuild that lists it.
    for (const QString& name : presets_->allPresetNames()) {
        if (!contains(name, search_))
            continue;
        ORModelPresetPtr preset = presets_->presetForName(name);
        // A stored model may not carry the default entry's name; it is listed as "Custom (2)".
        if (name == defaultName) {
            auto moved = std::make_shared<ORModelPreset>(*preset);
            moved->name = uniqueNameForNameWithNamesArray(name, reserved, true, true);
            next->removePresetForName(name);
            next->addPreset(moved);
            reserved.append(moved->name);
            preset = moved;
            renamed = true;
        }
        list.append(preset);
    }
    // On a failed write the file keeps the old name (the user was told); the list still shows
    // the name the model is known by from now on.
    if (renamed)
        commitPresets(next);
    sortByKeys(list, [this](const ORModelPresetPtr& preset) {
        return std::make_tuple(pinnedPresets_.contains(preset->name), recentPresets_.indexOf(preset->name), preset->name);
    });
    // The default entry is added after sorting, so it stays on top whatever the pins, recents or
    // name direction say.
    if (contains(defaultName, search_))
        list.prepend(defaultPreset());
    sortedPresets_ = list;
}

const QList<ORModelPresetPtr>& ORPlanningRouterEditorModel::sortedPresets()
{
    if (!sortedPresets_)
        rebuildPresets();
    return *sortedPresets_;
}

// ---------------------------------------------------------------- pins and recents

bool ORPlanningRouterEditorModel::isModelPinned(const ORRouterModelPtr& model) const
{
    return model && pinnedModels_.contains(model->modelId());
}

bool ORPlanningRouterEditorModel::isPresetPinned(const ORModelPresetPtr& preset) const
{
    return preset && pinnedPresets_.contains(preset->name);
}

void ORPlanningRouterEditorModel::togglePin(const ORRouterModelPtr& model)
{
    if (!model)
        return;
    // The removal reports whether the id was there, so a single call both tests for a pin and
    // clears it.
    if (!pinnedModels_.remove(model->modelId()))
        pinnedModels_.insert(model->modelId());
    BriskenDefaults::standard().setValue(
        kPinnedModelsKey, toVariantList(QList<quint64>(pinnedModels_.begin(), pinnedModels_.end())));
    // A pin is the first sort key of both lists, so the vendor may move as well as the model. The
    // selected vendor stays selected wherever it lands.
    rebuildVendors();
    rebuildModels();
}

// Pins of custom models are kept by name, since the models have no id of their own: they all share
// kCustomModelId. The default entry takes no pin because it is already fixed at the top.
void ORPlanningRouterEditorModel::togglePresetPin(const ORModelPresetPtr& preset)
{
    if (!preset || preset->name.isEmpty() || isDefaultPreset(preset))
        return;
    if (!pinnedPresets_.remove(preset->name))
        pinnedPresets_.insert(preset->name);
    BriskenDefaults::standard().setValue(
        kPinnedPresetsKey, toVariantList(QStringList(pinnedPresets_.begin(), pinnedPresets_.end())));
    rebuildPresets();
}

void ORPlanningRouterEditorModel::addModelToRecents(const ORRouterModelPtr& model)
{
    if (!model || model->modelId() == ORRouterModel::kCustomModelId)
        return;
    // Removing the id before putting it in front keeps ids unique and the newest first: choosing 5
    // from 3, 5, 7 gives 5, 3, 7. The cut at kRecentsLimit then drops the oldest.
    recentModels_.removeAll(model->modelId());
    recentModels_.prepend(model->modelId());
    recentModels_ = recentModels_.mid(0, kRecentsLimit);
    BriskenDefaults::standard().setValue(kRecentModelsKey, toVariantList(recentModels_));
    // While recents are off the order does not depend on them, so the lists are left alone. The
    // choice is still stored and counts once recents are switched on.
    if (gSortRecents) {
        rebuildVendors();
        rebuildModels();
    }
}

void ORPlanningRouterEditorModel::addPresetToRecents(const ORModelPresetPtr& preset)
{
    if (!preset || preset->name.isEmpty() || isDefaultPreset(preset))
        return;
    // Same move to the front as for catalogue models, but keyed by name. That is why renamePreset
    // has to carry the entry over to the new name.
    recentPresets_.removeAll(preset->name);
    recentPresets_.prepend(preset->name);
    recentPresets_ = recentPresets_.mid(0, kRecentsLimit);
    BriskenDefaults::standard().setValue(kRecentPresetsKey, toVariantList(recentPresets_));
    if (gSortRecents)
        rebuildPresets();
}

// ---------------------------------------------------------------- texts and menus

QString ORPlanningRouterEditorModel::infoStringForModel(const ORRouterModel& model, bool showModes)
{
    QStringList parts;
    for (quint64 band : {0u, 1u, 2u}) {
        if (!model.hasBand(band))
            continue;
        if (showModes)
            parts.append(QStringLiteral("%1 %2 %3").arg(bandText(band), ghz(),
                                                        stringForPHYModes(model.phyModesForBand(band).value_or(QList<qint64>()))));
        else
            parts.append(QStringLiteral("%1 %2").arg(bandText(band), ghz()));
    }
    // A catalogue model has one power for all bands, so it is added once at the end, as in "2.4
    // GHz, 5 GHz, 20 dBm". infoStringForPreset instead gives each radio its own figure.
    parts.append(QStringLiteral("%1 %2").arg(roundedPower(model.power())).arg(dbm()));
    return parts.join(QStringLiteral(", "));
}

QString ORPlanningRouterEditorModel::infoStringForPreset(const ORModelPreset& preset)
{
    QStringList parts;
    for (const ORModelPresetRadioPtr& radio : preset.radios.value_or(QList<ORModelPresetRadioPtr>())) {
        // Bands above 2 have no text in bandText and would leave a gap in the line, so such radios
        // are passed over, as are null ones.
        if (!radio || radio->band > 2)
            continue;
        parts.append(QStringLiteral("%1 %2 %3 %4 %5")
                         .arg(bandText(radio->band), ghz(), stringForPHYModes(radio->phyModes))
                         .arg(roundedPower(radio->power))
                         .arg(dbm()));
    }
    return parts.join(QStringLiteral(", "));
}

QStringList ORPlanningRouterEditorModel::menuForModel() const
{
    // While an existing access point is being edited there is nothing to add to the map, so the
    // menu is empty.
    if (!sourceRouters.isEmpty())
        return {};
    return {localizedString(QStringLiteral("ROUTER_SETTINGS_BUTTON_ADD_ROUTER_TITLE"), QStringLiteral("Add AP on map"))};
}

QStringList ORPlanningRouterEditorModel::menuForPreset(const ORModelPresetPtr& preset) const
{
    QStringList items = menuForModel();
    // The default entry is built in code and not held in the store, so it offers neither renaming
    // nor removal.
    if (preset && !isDefaultPreset(preset)) {
        items.append(localizedString(QStringLiteral("MENU_ITEM_RENAME_TITLE"), QStringLiteral("Rename")));
        items.append(localizedString(QStringLiteral("DISCOVER_FILTER_BUTTON_DELETE_TITLE"), QStringLiteral("Remove")));
    }
    return items;
}

// ---------------------------------------------------------------- custom models

// Writes the new store first and takes it only when the file took it, so that a failed write
// leaves both the file and the list as they were; the user is told why.
bool ORPlanningRouterEditorModel::commitPresets(const ORModelPresetsPtr& next)
{
    BriskenError error;
    // A store without a path counts as a failed write, so the caller gets false and keeps the old
    // list.
    if (presetsPath_.isEmpty() || !next->writeToFileAtPath(presetsPath_, &error)) {
        BriskenAlertRequest alert;
        alert.messageText = localizedString(QStringLiteral("ERROR_SAVE_PRESETS"), QStringLiteral("Couldn't save custom models"));
        alert.informativeText = error.message.isEmpty() ? presetsPath_ : error.message;
        alert.style = BriskenAlertStyle::Critical;
        runBriskenAlert(alert);
        return false;
    }
    presets_ = next;
    return true;
}

// Saves the current radios as a named custom model. The loop repeats only after a blank name, and
// then starts from the beginning, so the question about identical settings may be asked again.
// False means nothing was saved: there was nothing to save, the user backed out, or the write
// failed.
bool ORPlanningRouterEditorModel::saveAsCustomModel()
{
    for (;;) {
        ORModelPresetPtr candidate = ORModelPreset::presetFromRouters(routers_);
        if (!candidate)
            return false;
        candidate->modelId = ORRouterModel::kCustomModelId;
        // A null string means that no stored model has these settings. Identical settings are
        // allowed under a second name, but only after the user agrees.
        const QString same = presets_->nameForPreset(*candidate);
        if (!same.isNull()) {
            BriskenAlertRequest alert;
            alert.messageText = localizedString(QStringLiteral("ALERT_SAME_SETTINGS_WARNING"), QStringLiteral("Saving duplicate"));
            alert.informativeText = localizedString(QStringLiteral("ALERT_SAME_SETTINGS_PRESET_INFO_TEMPLATE"),
                                                    localized("ROUTER_CUSTOM_MODEL_SAME_SETTINGS_TEMPLATE", "Custom model \"%1\" with same settings already exist"))
                                        .arg(same);
            alert.buttons = {localizedString(QStringLiteral("AppMessage_Button_Yes"), QStringLiteral("Yes")),
                             localizedString(QStringLiteral("Reporter_Button_Cancel"), QStringLiteral("Cancel"))};
            // The alert returns the index of the pressed button in the order of the list, so 0 is
            // "Yes" here.
            if (runBriskenAlert(alert) != 0)
                return false;
        }
        // Both the proposed name and the check of the typed one use this list, so neither can
        // settle on the default entry's name.
        QStringList reserved = presets_->allPresetNames();
        reserved.append(defaultPresetName());
        const QString proposed = uniqueNameForNameWithNamesArray(customModelName(), reserved, true, false);
        if (!askName)
            return false;
        const std::optional<QString> answer = askName(proposed);
        if (!answer)
            return false;
        const QString typed = answer->trimmed();
        if (typed.isEmpty())
            continue;
        QString name = typed;
        auto next = copyOfStore(presets_);
        const QString unique = uniqueNameForNameWithNamesArray(typed, reserved, true, true);
        if (unique != typed) {
            // The default entry is not in the store, so there is nothing to replace under its name
            // and that button is left out. Index 1 then means "No, thanks", and for this reason
            // the branch below tests canReplace together with the index.
            const bool canReplace = typed != defaultPresetName();
            BriskenAlertRequest alert;
            alert.messageText = localizedString(QStringLiteral("ALERT_NAME_IS_TAKEN_TEMPLATE"),
                                                localized("ALERT_NAME_IS_TAKEN_TEMPLATE", "This name is already taken. Would you like to use \"%1\" instead?"))
                                    .arg(unique);
            alert.buttons = {localizedString(QStringLiteral("DgBox_NameAlreadyExistsError_Confirm"), QStringLiteral("Use suggested"))};
            if (canReplace)
                alert.buttons.append(localizedString(QStringLiteral("ALERT_NAME_IS_TAKEN_REPLACE_BUTTON"), QStringLiteral("Replace existing")));
            alert.buttons.append(localizedString(QStringLiteral("DgBox_NameAlreadyExistsError_Ignore"), QStringLiteral("No, thanks")));
            const int answerIndex = runBriskenAlert(alert);
            if (answerIndex == 0) {
                name = unique;
            } else if (canReplace && answerIndex == 1) {
                // Replacing ignores case: typing "office" removes a stored "Office", so no two
                // entries are left that differ only in case.
                for (const QString& stored : presets_->allPresetNames()) {
                    if (stored.compare(typed, Qt::CaseInsensitive) == 0)
                        next->removePresetForName(stored);
                }
            } else {
                return false;
            }
        }
        candidate->name = name;
        next->addPreset(candidate);
        // The write comes before the recents are touched, so a failed save does not leave a recent
        // entry for a model that does not exist.
        if (!commitPresets(next))
            return false;
        addPresetToRecents(candidate);
        // addPresetToRecents rebuilds the list only while recents are on, so the new model needs
        // this call to show up in the other case.
        rebuildPresets();
        return true;
    }
}

// Gives a stored model a new name. False covers the default entry, a model that is no longer
// stored, a blank or unchanged name, a refused suggestion and a failed write; in each case the old
// name stays.
bool ORPlanningRouterEditorModel::renamePreset(const ORModelPresetPtr& preset, const QString& text)
{
    if (!preset || isDefaultPreset(preset) || !presets_->presetForName(preset->name))
        return false;
    QString typed = text.trimmed();
    if (typed.isEmpty() || typed == preset->name)
        return false;
    QStringList reserved = presets_->allPresetNames();
    reserved.append(defaultPresetName());
    // The model's own name is taken off the list, otherwise changing only its case, such as
    // "Office" to "office", could be reported as a clash with itself.
    reserved.removeAll(preset->name);
    const QString unique = uniqueNameForNameWithNamesArray(typed, reserved, true, true);
    if (unique != typed) {
        if (!showNameIsTakenAlertChangeWithName(unique))
            return false;
        typed = unique;
    }
    const QString old = preset->name;
    // The new name goes on a copy, because the original object is still in the current store and
    // has to keep its name if the write fails.
    auto renamed = std::make_shared<ORModelPreset>(*preset);
    renamed->name = typed;
    auto next = copyOfStore(presets_);
    next->removePresetForName(old);
    next->addPreset(renamed);
    if (!commitPresets(next))
        return false;
    if (pinnedPresets_.remove(old))
        pinnedPresets_.insert(typed);
    if (const qsizetype at = recentPresets_.indexOf(old); at >= 0)
        recentPresets_[at] = typed;
    // confirm adds currentPreset_ to the recents by name, so a pointer to the old object would
    // bring the old name back.
    if (currentPreset_ == preset)
        currentPreset_ = renamed;
    rebuildPresets();
    return true;
}

// Removes a stored model after confirmation. Radios already built from it stay in the editor,
// since they do not depend on the store.
bool ORPlanningRouterEditorModel::removePreset(const ORModelPresetPtr& preset)
{
    if (!preset || isDefaultPreset(preset))
        return false;
    BriskenAlertRequest alert;
    alert.messageText = localizedString(QStringLiteral("ALERT_REMOVE_PRESET_TITLE"), QStringLiteral("Please confirm custom model removal"));
    alert.informativeText = localizedString(QStringLiteral("ALERT_REMOVE_PRESET_INFO_TEMPLATE"), QStringLiteral("Custom model \"%1\" will be removed"))
                                .arg(preset->name);
    alert.buttons = {localizedString(QStringLiteral("REMOVE_SURVEY_ALERT_BUTTON_STR"), QStringLiteral("Remove")),
                     localizedString(QStringLiteral("Reporter_Button_Cancel"), QStringLiteral("Cancel"))};
    if (runBriskenAlert(alert) != 0)
        return false;
    auto next = copyOfStore(presets_);
    next->removePresetForName(preset->name);
    if (!commitPresets(next))
        return false;
    pinnedPresets_.remove(preset->name);
    recentPresets_.removeAll(preset->name);
    rebuildPresets();
    return true;
}

// Returns how many models were taken over, or -1 when the file holds none or cannot be used. Zero
// covers both a file whose models are all here already and a failed write, for which commitPresets
// has already shown an alert.
int ORPlanningRouterEditorModel::importPresets(const QString& path)
{
    const ORModelPresetsPtr file = ORModelPresets::initWithContestOfFile(path);
    if (!file || file->allPresetNames().isEmpty()) {
        BriskenAlertRequest alert;
        alert.messageText = localizedString(QStringLiteral("IMPORT_AP_PRESET_ERROR"), QStringLiteral("Couldn't import AP presets from this file"));
        alert.style = BriskenAlertStyle::Critical;
        runBriskenAlert(alert);
        return -1;
    }
    auto next = copyOfStore(presets_);
    int taken = 0;
    for (const QString& name : file->allPresetNames()) {
        const ORModelPresetPtr incoming = file->presetForName(name);
        // A model with the same name and equal content is skipped, so importing the same file
        // twice does not fill the list with copies. The same name with different settings is
        // imported under a free name.
        if (const ORModelPresetPtr own = next->presetForName(name); own && own->isEqual(*incoming))
            continue;
        // The list is taken anew from next on each pass, so names added earlier in this import
        // count as taken too.
        QStringList reserved = next->allPresetNames();
        reserved.append(defaultPresetName());
        auto imported = std::make_shared<ORModelPreset>(*incoming);
        imported->name = uniqueNameForNameWithNamesArray(name, reserved, true, true);
        // A file may name any model; what it holds is a custom model all the same.
        imported->modelId = ORRouterModel::kCustomModelId;
        next->addPreset(imported);
        ++taken;
    }
    // The whole import is one write: either every new model is adopted or none is.
    if (taken > 0 && !commitPresets(next))
        return 0;
    rebuildPresets();
    return taken;
}

// Writes the whole adopted store; a search that narrows the list has no effect on the exported
// file.
bool ORPlanningRouterEditorModel::exportPresets(const QString& path)
{
    BriskenError error;
    if (presets_->writeToFileAtPath(path, &error))
        return true;
    BriskenAlertRequest alert;
    alert.messageText = error.message.isEmpty() ? path : error.message;
    alert.style = BriskenAlertStyle::Critical;
    runBriskenAlert(alert);
    return false;
}

// ---------------------------------------------------------------- radios

QString ORPlanningRouterEditorModel::routerName() const
{
    // The radios of an access point share one name, which applyName sets on all of them, so the
    // first one speaks for the rest.
    return routers_.isEmpty() ? QString() : routers_.first()->name();
}

double ORPlanningRouterEditorModel::defaultHeight()
{
    return BriskenDefaults::standard().doubleForKey(kDefaultHeightKey, 1.0);
}

void ORPlanningRouterEditorModel::finishNewRadios(QList<BriskenRouterPtr> radios)
{
    // The old name has to be read before routers_ is replaced. It is carried over only when the
    // user chose it or it came with existing radios; otherwise the new radios start without one.
    const QString name = userChangeName_ && !routers_.isEmpty() ? routers_.first()->name() : QString();
    const double height = defaultHeight();
    for (const BriskenRouterPtr& radio : radios) {
        radio->setPosition(routerPosition);
        radio->setName(name);
        radio->setHeight(height);
    }
    // The new radios are in place before applyName runs, because it reads the current name from
    // routers_ and writes the result back to them. With an empty name the delegate gets the chance
    // to supply one for the new model.
    routers_ = radios;
    sortBands();
    currentEditedRadio_ = routers_.isEmpty() ? nullptr : routers_.first();
    applyName(name);
}

void ORPlanningRouterEditorModel::createRoutersFromModel(const ORRouterModelPtr& model)
{
    // Set before the radios are finished, since applyName hands the model to the delegate when it
    // asks for a name. A null model leaves the editor without radios.
    currentModel_ = model;
    QList<BriskenRouterPtr> radios;
    if (model) {
        for (quint64 band : {0u, 1u, 2u}) {
            if (!model->hasBand(band))
                continue;
            // A band for which the model yields no default radio is skipped, so the list never
            // holds a null entry from here.
            if (BriskenRouterPtr radio = model->defaultRouterForBand(band)) {
                radio->setChecked(true);
                radios.append(radio);
            }
        }
    }
    finishNewRadios(radios);
}

void ORPlanningRouterEditorModel::createRoutersFromPreset(const ORModelPresetPtr& preset)
{
    currentPreset_ = preset;
    // Radios from a stored model are edited under the catalogue's custom model, which then decides
    // the channels, modes and securities on offer.
    currentModel_ = routerModels ? routerModels->modelForId(ORRouterModel::kCustomModelId) : nullptr;
    QList<BriskenRouterPtr> radios;
    if (preset) {
        for (const ORModelPresetRadioPtr& presetRadio : preset->radios.value_or(QList<ORModelPresetRadioPtr>())) {
            BriskenRouterPtr radio = presetRadio ? presetRadio->routerFromRadio() : nullptr;
            if (!radio)
                continue;
            radio->setModelId(preset->modelId);
            // The two default antennas are left as they are; any other one is replaced by the
            // entry that the project's list returns.
            const ORAntennaModelPtr antenna = radio->antenna();
            // Radios refer to the project's entry of their antenna, which is added when missing.
            if (antenna && importedAntennaModels && !antenna->isEqual(ORAntennaModel::defaultOmnidirectionalAntenna()) &&
                !antenna->isEqual(ORAntennaModel::defaultDirectionalAntenna())) {
                // Has to be read before addModel, after which the antenna would be known in any
                // case and the delegate would never hear of a new one.
                const bool known = importedAntennaModels->containsModel(antenna);
                radio->setAntenna(importedAntennaModels->addModel(antenna));
                if (!known && delegate)
                    delegate->antennasChanged();
            }
            radios.append(radio);
        }
    }
    finishNewRadios(radios);
}

// The row counts in the list as it is currently sorted and filtered. A row outside it changes
// nothing and leaves the window mode as it was; a valid one replaces the radios and opens the
// editor pane.
bool ORPlanningRouterEditorModel::chooseSelected(int row)
{
    if (windowModelsType_ == 0) {
        const QList<ORRouterModelPtr>& models = sortedModels();
        if (row < 0 || row >= models.size())
            return false;
        createRoutersFromModel(models[row]);
    } else {
        const QList<ORModelPresetPtr>& presets = sortedPresets();
        if (row < 0 || row >= presets.size())
            return false;
        createRoutersFromPreset(presets[row]);
    }
    windowMode_ = 1;
    return true;
}

// Stable, so several radios on one band keep their relative order. The row passed to deleteBand
// counts in this order.
void ORPlanningRouterEditorModel::sortBands()
{
    std::stable_sort(routers_.begin(), routers_.end(),
                     [](const BriskenRouterPtr& a, const BriskenRouterPtr& b) { return a->band() < b->band(); });
}

// Asks before a catalogue model is given up, because a changed set of radios no longer matches it.
// On refusal nothing changes; on consent each radio takes the custom model id and loses its BSSID,
// while its other settings stay.
bool ORPlanningRouterEditorModel::changeModelToCustom()
{
    BriskenAlertRequest alert;
    alert.messageText = localizedString(QStringLiteral("ALERT_MODEL_TO_CUSTOM_TEMPLATE"), QStringLiteral("Change model to \"%1\"?")).arg(customName());
    alert.informativeText = localizedString(QStringLiteral("ALERT_MODEL_TO_CUSTOM_INFO_TEMPLATE"),
                                            localized("ROUTER_RADIOS_CHANGE_MODEL_TEMPLATE", "Adding or removing radios will change model to \"%1\""))
                                .arg(customName());
    alert.buttons = {localizedString(QStringLiteral("CONTINUE_BUTTON_TITLE_STR"), QStringLiteral("Continue")),
                     localizedString(QStringLiteral("Reporter_Button_Cancel"), QStringLiteral("Cancel"))};
    if (runBriskenAlert(alert) != 0)
        return false;
    // Null when there is no catalogue, so addBand checks the model again after this call.
    currentModel_ = routerModels ? routerModels->modelForId(ORRouterModel::kCustomModelId) : nullptr;
    for (const BriskenRouterPtr& radio : routers_) {
        radio->setModelId(ORRouterModel::kCustomModelId);
        radio->setBssid(QString());
    }
    return true;
}

bool ORPlanningRouterEditorModel::addBand(quint64 band)
{
    // Radios that already are of the custom model need no question. The preset falls back to the
    // default entry because the radios no longer match the stored one, and confirm then adds
    // nothing to the recents, as the default entry is not recorded there.
    if (currentModel_ && currentModel_->modelId() == ORRouterModel::kCustomModelId)
        currentPreset_ = defaultPreset();
    else if (!changeModelToCustom())
        return false;
    if (!currentModel_)
        return false;
    // All radios of an access point hang at one height, so a new one takes it from the first; the
    // stored default serves only when there is none.
    const double height = routers_.isEmpty() ? defaultHeight() : routers_.first()->height();
    BriskenRouterPtr radio = currentModel_->defaultRouterForBand(band);
    radio->setChecked(true);
    radio->setName(routerName());
    radio->setPosition(routerPosition);
    radio->setHeight(height);
    routers_.append(radio);
    sortBands();
    currentEditedRadio_ = radio;
    if (needShowHintAddBand)
        needShowHintAddBand = false;
    return true;
}

// The last radio cannot be deleted, so an access point keeps at least one. This is tested before
// the question about the custom model, so a refused row never leads to an alert.
bool ORPlanningRouterEditorModel::deleteBand(int row)
{
    if (routers_.size() < 2 || row < 0 || row >= routers_.size())
        return false;
    if (currentModel_ && currentModel_->modelId() == ORRouterModel::kCustomModelId)
        currentPreset_ = defaultPreset();
    else if (!changeModelToCustom())
        return false;
    const BriskenRouterPtr removed = routers_.takeAt(row);
    // The selection moves to the radio that slid into the freed row, or to the new last one:
    // deleting row 2 of three selects row 1, deleting row 0 selects the former row 1. Deleting
    // another radio leaves the selection alone.
    if (currentEditedRadio_ == removed)
        currentEditedRadio_ = routers_.value(std::min<qsizetype>(row, routers_.size() - 1));
    return true;
}

// Rebuilds the radios from the current model, which throws away edits to channels, power and the
// like. The loop comes afterwards because finishNewRadios sets the remembered height, and a reset
// goes to 1 metre instead.
void ORPlanningRouterEditorModel::resetToDefaults()
{
    createRoutersFromModel(currentModel_);
    for (const BriskenRouterPtr& radio : routers_)
        radio->setHeight(1.0);
}

QString ORPlanningRouterEditorModel::applyName(const QString& text)
{
    // Returns the name that is in force afterwards, for the text field to show. confirm compares
    // it with what was typed to find out whether it was changed on the way.
    const QString typed = text.trimmed();
    const QString current = routerName();
    if (!typed.isEmpty() && typed != current)
        userChangeName_ = true;
    QString name = typed;
    if (delegate) {
        // The delegate has the last word on names: it may return another one for a typed name, or
        // supply one when the text is blank. Without a delegate the trimmed text is used as it is.
        name = delegate->routerNameForRouters(sourceRouters, typed, currentModel_.get(), currentPreset_.get());
        if (name.isNull())
            name = QString();
        // A substitute for something the user typed needs consent, and a refusal goes back to the
        // current name. For blank text the delegate's name is taken without asking.
        if (!typed.isEmpty() && name != typed && !showNameIsTakenAlertChangeWithName(name))
            name = current;
    }
    // Nothing has to be written to the radios here. An empty result keeps the current name, so
    // clearing the field does not blank the radios.
    if (name.isEmpty() || name == current || routers_.isEmpty())
        return name.isEmpty() ? current : name;
    for (const BriskenRouterPtr& radio : routers_)
        radio->setName(name);
    return name;
}

QString ORPlanningRouterEditorModel::defaultSSID() const
{
    if (!currentModel_ || !currentEditedRadio_)
        return QString();
    return currentModel_->defaultSSIDForBand(currentEditedRadio_->band());
}

// Trims the text, cuts it to 32 characters and falls back to the model's default for the band when
// nothing is left. The returned text belongs in the field, as it may differ from what was typed.
QString ORPlanningRouterEditorModel::applySsid(const QString& text)
{
    QString ssid = text.trimmed().left(32);
    if (ssid.isEmpty())
        ssid = defaultSSID();
    if (currentEditedRadio_ && ssid != currentEditedRadio_->ssid())
        currentEditedRadio_->setSsid(ssid);
    return ssid;
}

QList<quint64> ORPlanningRouterEditorModel::supportedChannels() const
{
    QList<quint64> channels;
    if (!currentEditedRadio_)
        return channels;
    const quint64 band = currentEditedRadio_->band();
    // The model's own channel list wins when it has one for the band; otherwise the general list
    // of the band is used.
    const QList<int> list = currentModel_ && currentModel_->channelsForBand(band) ? *currentModel_->channelsForBand(band)
                                                                                 : channelsForBand(int(band));
    for (int channel : list)
        channels.append(quint64(channel));
    return channels;
}

QList<qint64> ORPlanningRouterEditorModel::supportedModes() const
{
    if (!currentEditedRadio_ || !currentModel_)
        return {};
    return currentModel_->phyModesForBand(currentEditedRadio_->band()).value_or(QList<qint64>());
}

QList<qint64> ORPlanningRouterEditorModel::supportedSecurities() const
{
    QList<qint64> modes = currentModel_ ? currentModel_->securityModes() : QList<qint64>();
    // Mode 0 is put in front when the model does not list it, so the choice is never empty, even
    // without a model.
    if (!modes.contains(0))
        modes.prepend(0);
    return modes;
}

QList<quint64> ORPlanningRouterEditorModel::supportedWidths() const
{
    // Widths depend on the band alone and not on the model. applyChannel passes the same list to
    // the channel rules.
    return currentEditedRadio_ ? ORRouterModel::channelWidthsForBand(currentEditedRadio_->band()) : QList<quint64>();
}

void ORPlanningRouterEditorModel::applySecurity(qint64 mode)
{
    // The radio is left with exactly one security mode; other modes it had are replaced.
    if (currentEditedRadio_ && currentEditedRadio_->securityModes() != QList<qint64> {mode})
        currentEditedRadio_->setSecurityModes(QList<qint64> {mode});
}

void ORPlanningRouterEditorModel::togglePhyMode(qint64 mode)
{
    if (!currentEditedRadio_)
        return;
    QList<qint64> selected = currentEditedRadio_->phyModes().value_or(QList<qint64>());
    QList<qint64> choice;
    // Walking the supported modes rather than the selected ones keeps the model's order and drops
    // modes it does not support. With 1, 2, 4 supported and 2, 4 selected, toggling 1 gives 1, 2,
    // 4.
    for (qint64 supported : supportedModes()) {
        const bool on = supported == mode ? !selected.contains(supported) : selected.contains(supported);
        if (on)
            choice.append(supported);
    }
    // Switching off the last mode is refused: with only 2 selected, toggling 2 empties the choice
    // and the old selection is put back. A radio that had no modes at all gets the last supported
    // one instead.
    if (choice.isEmpty())
        choice = selected;
    if (choice.isEmpty() && !supportedModes().isEmpty())
        choice = {supportedModes().last()};
    currentEditedRadio_->setPhyModes(choice);
}

double ORPlanningRouterEditorModel::applyPower(double value)
{
    // std::clamp would pass NaN through, so a value that is not finite becomes 0 first. The result
    // lies between 0 and kMaxPower and is returned even when it is too close to the radio's power
    // to be written.
    const double power = std::clamp(std::isfinite(value) ? value : 0.0, 0.0, kMaxPower);
    if (currentEditedRadio_ && std::abs(power - currentEditedRadio_->power()) >= BriskenRouter::kPowerTolerance)
        currentEditedRadio_->setPower(power);
    return power;
}

ORPlanningChannelChoice ORPlanningRouterEditorModel::applyChannel(quint64 channel, quint64 width, bool upper)
{
    if (!currentEditedRadio_)
        return {};
    const ORPlanningChannelChoice choice =
        planningChannelChoice(currentEditedRadio_->band(), channel, width, upper, supportedWidths());
    // Channel, width and centre are written together from one choice, since a centre computed for
    // another width would describe a different block. The width may be narrower than requested, so
    // callers show the returned choice.
    currentEditedRadio_->setChannel(choice.channel);
    currentEditedRadio_->setChannelWidth(choice.width);
    currentEditedRadio_->setChannelCenter(choice.center);
    return choice;
}

void ORPlanningRouterEditorModel::setRadioChecked(const BriskenRouterPtr& radio, bool checked)
{
    // A radio that is no longer part of the edited set is ignored, which covers a late click after
    // the list has changed.
    if (radio && routers_.contains(radio))
        radio->setChecked(checked);
}

QString ORPlanningRouterEditorModel::powerWithAntennaText() const
{
    if (!currentEditedRadio_)
        return QString();
    const ORAntennaModelPtr antenna = currentEditedRadio_->antenna();
    // A missing antenna counts as no gain: 20 dBm with a gain of 3.5 shows 23.5, and without an
    // antenna it stays 20.
    const double total = currentEditedRadio_->power() + (antenna ? antenna->gain() : 0.0);
    // A total that gives no number text (a damaged power or gain) shows nothing.
    if (!std::isfinite(total))
        return QString();
    return localizedString(QStringLiteral("POWER_WITH_ANTENNA_GAIN_TEMPLATE"), QStringLiteral("(With antenna: %1)"))
        .arg(stringForDouble(total));
}

QString ORPlanningRouterEditorModel::modelLabel() const
{
    // No model at all reads as custom, the same as the custom model itself.
    if (!currentModel_ || currentModel_->modelId() == ORRouterModel::kCustomModelId)
        return customName();
    const ORRouterVendorPtr vendor = routerModels ? routerModels->vendorForModelId(currentModel_->modelId()) : nullptr;
    return QStringLiteral("%1 / %2").arg(vendor ? vendor->name() : QString(), currentModel_->name());
}

QString ORPlanningRouterEditorModel::heightLabel() const
{
    const QString unit = isMetrics ? localizedString(QStringLiteral("METER_ABBREVATION_STRING"), QStringLiteral("m"))
                                   : localizedString(QStringLiteral("FEETS_ABBREVATION_STRING"), QStringLiteral("ft"));
    return localizedString(QStringLiteral("AP_HEIGHT_WITH_UNITS_TEMPLATE"), QStringLiteral("AP height, %1:")).arg(unit);
}

// ---------------------------------------------------------------- height

double ORPlanningRouterEditorModel::displayHeight() const
{
    // Heights are held in metres throughout; feet exist only in what is shown and typed.
    const double metres = routers_.isEmpty() ? defaultHeight() : routers_.first()->height();
    return isMetrics ? metres : metres * kFeetPerMetre;
}

QString ORPlanningRouterEditorModel::heightText(double metres) const
{
    const double shown = isMetrics ? metres : metres * kFeetPerMetre;
    // The group separator is removed so that the text stays a plain number in an edit field. Feet
    // get four decimals, so less is lost when the text is read back and converted to metres.
    return QLocale().toString(shown, 'f', isMetrics ? 2 : 4).remove(QLocale().groupSeparator());
}

// Text that is not a number reads as 0; both the locale's separator and "." are accepted.
double ORPlanningRouterEditorModel::parseHeight(const QString& text) const
{
    bool ok = false;
    const QString trimmed = text.trimmed();
    // In a locale with a decimal comma, "2,5" is read here, while "2.5" is left to the second
    // attempt once this one refuses it.
    double value = QLocale().toDouble(trimmed, &ok);
    if (!ok)
        value = QString(trimmed).replace(QLocale().decimalPoint(), QStringLiteral(".")).toDouble(&ok);
    return ok && std::isfinite(value) ? value : 0.0;
}

QString ORPlanningRouterEditorModel::applyHeightText(const QString& text)
{
    // A blank field is no instruction to use 0: the radios keep their height and the field gets it
    // back as text.
    if (text.trimmed().isEmpty())
        return heightText(routers_.isEmpty() ? defaultHeight() : routers_.first()->height());
    const double raw = parseHeight(text);
    // Only a value that had to be limited has its text rewritten; otherwise the user's own
    // spelling stays in the field. Entering -2 sets 0 and shows the new text, and a height above
    // kMaxHeightMetres is treated likewise.
    bool corrected = raw < 0;
    const double value = std::max(0.0, raw);
    double metres = isMetrics ? value : value / kFeetPerMetre;
    if (metres > kMaxHeightMetres) {
        metres = kMaxHeightMetres;
        corrected = true;
    }
    for (const BriskenRouterPtr& radio : routers_)
        radio->setHeight(metres);
    return corrected ? heightText(metres) : text.trimmed();
}

QString ORPlanningRouterEditorModel::heightHintForText(const QString& text) const
{
    // Without a zone there is no ceiling to compare with, so there is no hint. An empty result
    // stands for no hint in the other cases too.
    if (!zone)
        return QString();
    const double value = parseHeight(text);
    const double metres = isMetrics ? value : value / kFeetPerMetre;
    // The tolerance absorbs the rounding of a conversion from feet, so an access point set exactly
    // to the ceiling gives no hint.
    if (metres - zone->height() <= kHeightTolerance)
        return QString();
    const QString unit = isMetrics ? localizedString(QStringLiteral("METER_ABBREVATION_STRING"), QStringLiteral("m"))
                                   : localizedString(QStringLiteral("FEETS_ABBREVATION_STRING"), QStringLiteral("ft"));
    auto format = [&](double m) {
        const double shown = isMetrics ? m : m * kFeetPerMetre;
        // asprintf writes a point whatever the locale, so it is exchanged for the locale's own
        // separator afterwards.
        QString text = QString::asprintf("%.2f", shown);
        text.replace(QLatin1Char('.'), QLocale().decimalPoint());
        return text + QLatin1Char(' ') + unit;
    };
    return localizedString(QStringLiteral("ROUTER_HEIGHT_HINT_TEMPLATE"),
                           localized("ROUTER_HEIGHT_HINT_TEMPLATE", "Zone height: %1, access point: %2.\nAccess point height cannot exceed the zone height. Adjust one of them."))
        .arg(format(zone->height()), format(metres));
}

bool ORPlanningRouterEditorModel::validateRouterHeight(const QString& text)
{
    if (!zone)
        return true;
    // Applies the same limits as applyHeightText, so that the height compared with the zone is the
    // one the radios received.
    const double value = std::max(0.0, parseHeight(text));
    const double metres = std::min(isMetrics ? value : value / kFeetPerMetre, kMaxHeightMetres);
    if (metres - zone->height() <= kHeightTolerance)
        return true;
    BriskenAlertRequest alert;
    alert.messageText = localizedString(QStringLiteral("AP_HEIGHT_ALERT_TITLE"),
                                        localized("AP_HEIGHT_ALERT_TITLE", "You’re increasing an access point height above the zone ceiling."));
    alert.informativeText = localizedString(
        QStringLiteral("AP_HEIGHT_ALERT_TEXT"),
        QStringLiteral("You can keep it as it is (its height will be capped at the zone ceiling), or raise the zone height to match this access point."));
    alert.buttons = {localizedString(QStringLiteral("Reporter_Button_Cancel"), QStringLiteral("Cancel")),
                     localizedString(QStringLiteral("Button_RaiseHeight"), QStringLiteral("Raise zone height")),
                     localizedString(QStringLiteral("Button_KeepLimited"), QStringLiteral("Keep limited"))};
    // Only raising changes anything here; keeping the height merely lets confirmation go on.
    // Cancel is index 0 and shares the default branch, so an unexpected answer also counts as a
    // refusal.
    switch (runBriskenAlert(alert)) {
    case 1:
        zone->setHeight(metres);
        // The building's propagation context holds the old height; it is built again.
        if (const auto building = zone->parentBuilding())
            building->setBuildingCalculator(nullptr);
        return true;
    case 2:
        return true;
    default:
        return false;
    }
}

// ---------------------------------------------------------------- confirm

bool ORPlanningRouterEditorModel::sourceChanged() const
{
    // A radio added or removed is a change in itself, and with equal counts it is enough to look
    // for each source among the edited radios.
    if (routers_.size() != sourceRouters.size())
        return true;
    // Each source needs an equal radio somewhere in the list, not at the same index, because
    // routers_ is sorted by band and the sources may not be.
    return std::any_of(sourceRouters.begin(), sourceRouters.end(), [this](const BriskenRouterPtr& source) {
        return std::none_of(routers_.begin(), routers_.end(),
                            [&](const BriskenRouterPtr& radio) { return radio->isEqual(source); });
    });
}

bool ORPlanningRouterEditorModel::confirm(FieldTexts& fields)
{
    // The fields are applied in turn and each is overwritten with the text now in force. A false
    // result further down stops the confirmation but does not undo what was already applied to the
    // radios.
    fields.ssid = applySsid(fields.ssid);

    const QString typedName = fields.name;
    fields.name = applyName(typedName);
    // A name that came back different, through a substitute or just trimmed spaces, stops here so
    // that the user sees it before confirming again.
    if (fields.name != typedName)
        return false;

    // The typed height is read before applyHeightText replaces the text, so a correction shows up
    // as a difference. A blank field reads as 0 and comes back as the current height, for instance
    // 1.00, which stops the confirmation; a mere change of spelling does not.
    const double before = parseHeight(fields.height);
    fields.height = applyHeightText(fields.height);
    if (std::abs(parseHeight(fields.height) - before) > 0.01)
        return false;

    // Runs after the height has been applied and limited, so the question about the zone concerns
    // the final value.
    if (!validateRouterHeight(fields.height))
        return false;

    // Remembered only once the height stands, so a refused question leaves the default alone.
    const double reference = sourceRouters.isEmpty() ? defaultHeight() : sourceRouters.first()->height();
    // The default changes only when the height was really altered, measured against the first
    // source radio or, for a new access point, against the default itself.
    if (!routers_.isEmpty() && std::abs(routers_.first()->height() - reference) >= kHeightTolerance)
        BriskenDefaults::standard().setValue(kDefaultHeightKey, routers_.first()->height());

    // The list in view tells where the choice came from. Both calls ignore a null, and neither the
    // custom model nor the default entry is recorded.
    if (windowModelsType_ == 0)
        addModelToRecents(currentModel_);
    else
        addPresetToRecents(currentPreset_);
    return true;
}
