#include "BriskenDiscoverFiltersController.h"

void BriskenDiscoverFiltersController::setFilters(QList<BriskenDiscoverFilterItem> filters)
{
    filters_ = std::move(filters);
    updateFilters();
}

void BriskenDiscoverFiltersController::addFilter(const BriskenDiscoverFilterItem& filter)
{
    for (BriskenDiscoverFilterItem& existing : filters_) {
        if (existing.type() == filter.type()) {
            existing = filter;
            updateFilters();
            return;
        }
    }
    filters_ << filter;
    updateFilters();
}

void BriskenDiscoverFiltersController::removeFilterAtIndex(qsizetype index)
{
    if (index < 0 || index >= filters_.size())
        return;
    filters_.removeAt(index);
    updateFilters();
}

void BriskenDiscoverFiltersController::removeAllFilters()
{
    filters_.clear();
    updateFilters();
}

void BriskenDiscoverFiltersController::toggleValueOfFilterAtIndex(qsizetype index, const QVariant& value)
{
    if (index < 0 || index >= filters_.size())
        return;
    filters_[index].toggleValue(value);
    updateFilters();
}

void BriskenDiscoverFiltersController::updateFilters()
{
    if (panelRefresh_)
        panelRefresh_();
    if (delegate_)
        delegate_->filtersDidChangedOnFilterController(this);
}

void BriskenDiscoverFiltersController::updateChannelsAndVendors()
{
    if (panelRefresh_)
        panelRefresh_();
}

QString BriskenDiscoverFiltersController::filterStringFromFilter(const BriskenDiscoverFilterItem& filter,
                                                                 const QString& separator)
{
    if (!BriskenDiscoverFilterItem::isKnownType(filter.type()) || filter.values().isEmpty())
        return QString();
    if (filter.type() == BriskenDiscoverFilterTypeSearchText)
        return filter.values().constLast().toString();
    QStringList texts;
    for (const QVariant& v : filter.values())
        texts << BriskenDiscoverFilterItem::valueText(filter.type(), v);
    return texts.join(separator);
}

QString BriskenDiscoverFiltersController::filterStringFromFilters(const QList<BriskenDiscoverFilterItem>& filters)
{
    const QString bullet = QStringLiteral(" \u2022 ");
    QStringList parts;
    for (const BriskenDiscoverFilterItem& f : filters)
        parts << filterStringFromFilter(f, bullet);
    return parts.join(bullet);
}

QString BriskenDiscoverFiltersController::labelStringForFilters(const QList<BriskenDiscoverFilterItem>& filters)
{
    if (filters.isEmpty())
        return QString();
    if (filters.size() >= 2)
        return QStringLiteral("%1 filters").arg(filters.size());
    const BriskenDiscoverFilterItem& only = filters.constFirst();
    if (only.values().isEmpty())
        return QString();
    if (only.values().size() == 1)
        return filterStringFromFilter(only, QStringLiteral(", "));
    return BriskenDiscoverFilterItem::typeName(only.type());
}
