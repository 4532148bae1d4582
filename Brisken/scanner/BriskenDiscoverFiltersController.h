#pragma once

#include "BriskenDiscoverFilterItem.h"

#include <QJsonArray>
#include <QList>
#include <QPair>
#include <QString>
#include <QStringList>

#include <functional>
#include <optional>

class BriskenDiscoverFiltersController;

// Told when the scanner's filters or search changed.
class BriskenDiscoverFiltersControllerDelegate {
public:
    virtual ~BriskenDiscoverFiltersControllerDelegate() = default;
    virtual void filtersDidChangedOnFilterController(BriskenDiscoverFiltersController* controller) = 0;
};

// The scanner's current filters (at most one per type), the channel and vendor value lists that
// the scanner hands in after each scan, and the texts that describe filters. The filter panel
// owns the one instance; the scanner view is its delegate. Main thread only.
class BriskenDiscoverFiltersController {
public:
    BriskenDiscoverFiltersController() = default;

    const QList<BriskenDiscoverFilterItem>& filters() const { return filters_; }
    // Replaces the list (a saved search being applied), then updateFilters().
    void setFilters(QList<BriskenDiscoverFilterItem> filters);
    // Adds a filter, replacing one of the same type, then updateFilters().
    void addFilter(const BriskenDiscoverFilterItem& filter);
    void removeFilterAtIndex(qsizetype index);
    void removeAllFilters();
    // The value of one filter switched on or off, then updateFilters().
    void toggleValueOfFilterAtIndex(qsizetype index, const QVariant& value);

    const QList<qint64>& channels() const { return channels_; }
    const QStringList& vendors() const { return vendors_; }
    void setChannels(QList<qint64> channels) { channels_ = std::move(channels); }
    void setVendors(QStringList vendors) { vendors_ = std::move(vendors); }

    BriskenDiscoverFiltersControllerDelegate* delegate() const { return delegate_; }
    void setDelegate(BriskenDiscoverFiltersControllerDelegate* delegate) { delegate_ = delegate; }
    // What the filter panel does when the lists or filters change (rebuild its rows).
    void setPanelRefresh(std::function<void()> refresh) { panelRefresh_ = std::move(refresh); }

    // Refreshes the panel, then tells the delegate.
    void updateFilters();
    // Refreshes the panel only.
    void updateChannelsAndVendors();

    // ---- the search text the panel shares with the toolbar
    QString searchText() const { return searchText_ ? searchText_() : QString(); }
    void setSearchTextSource(std::function<QString()> source) { searchText_ = std::move(source); }
    // Sets the search field's text (a saved search being applied).
    void setSearchTextSink(std::function<void(const QString&)> sink) { setSearchText_ = std::move(sink); }

    // ---- value menus
    // The items of a filter type's value menu after "All", as (title, value); the 6 GHz band
    // only when the interface supports it; vendor menus keep vendors already chosen.
    QList<QPair<QString, QVariant>> valueItems(const BriskenDiscoverFilterItem& filter, bool sixGHzSupported) const;
    // A value item chosen: position 0 ("All") empties the values, any other toggles its value.
    void chooseValue(qsizetype filterIndex, qsizetype position, bool sixGHzSupported);
    // The value pop-up's title: the chosen values' texts joined by ", " in menu order, or "All".
    QString valueTitle(const BriskenDiscoverFilterItem& filter, bool sixGHzSupported) const;
    // A type chosen in a row's type menu: another type replaces the filter and drops its values.
    void chooseType(qsizetype filterIndex, unsigned type);
    // The types a menu may offer: a row's own type, and types no other filter uses.
    bool isTypeAvailable(unsigned type, qsizetype forFilterIndex) const;

    // ---- saved searches (at most 10, oldest first), kept under "DISCOVER_SAVED_FILTER"
    using SavedSearch = QList<BriskenDiscoverFilterItem>;
    const QList<SavedSearch>& savedFilters() const { return saved_; }
    // Reads the stored list; anything unreadable leaves no saved searches.
    void loadSavedFilters();
    void savedFiltersToDefaults() const;
    // The current filters with values plus the search text as a saved search.
    SavedSearch currentSearch() const;
    bool checkSaveAvailable() const;
    void saveCurrentFilterWithStringFilterText(const QString& text);
    // A saved search clicked: applied outside edit mode, ticked or unticked in it.
    void savedFilterAction(qsizetype index);
    bool isSavedEdited() const { return savedEdited_; }
    void editFiltersChanged();
    const QList<SavedSearch>& checkedSavedFilters() const { return checkedSaved_; }
    void deleteCheckedSavedFilters();
    void deleteAllSavedFilters();
    static QJsonArray savedToJson(const QList<SavedSearch>& saved);
    static std::optional<QList<SavedSearch>> savedFromJson(const QString& text);

    // The panel's rows and their heights, as it lays them out.
    enum class Row { Spacer, Start, Reset, Filter, AddFilter, Separator, SavedCaption, Saved, Delete, NoSaved };
    struct RowView {
        Row kind;
        int height;
        qsizetype index = -1;  // the filter or saved search it shows
    };
    QList<RowView> rows() const;
    int panelHeight() const;

    static QString filterStringFromFilter(const BriskenDiscoverFilterItem& filter, const QString& separator);
    static QString filterStringFromFilters(const QList<BriskenDiscoverFilterItem>& filters);
    // The search field's badge for a filter list; empty for none.
    static QString labelStringForFilters(const QList<BriskenDiscoverFilterItem>& filters);

private:
    QList<BriskenDiscoverFilterItem> filters_;
    QList<qint64> channels_;
    QStringList vendors_;
    BriskenDiscoverFiltersControllerDelegate* delegate_ = nullptr;
    std::function<void()> panelRefresh_;
    std::function<QString()> searchText_;
    std::function<void(const QString&)> setSearchText_;
    QList<SavedSearch> saved_;
    QList<SavedSearch> checkedSaved_;
    bool savedEdited_ = false;
};

inline const QString kBriskenDiscoverSavedFilterKey = QStringLiteral("DISCOVER_SAVED_FILTER");
