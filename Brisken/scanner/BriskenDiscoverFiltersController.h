#pragma once

#include "BriskenDiscoverFilterItem.h"

#include <QList>
#include <QString>
#include <QStringList>

#include <functional>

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
};
