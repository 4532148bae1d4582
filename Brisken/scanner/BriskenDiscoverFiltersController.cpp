#include "BriskenDiscoverFiltersController.h"

#include "BriskenDefaults.h"
#include "BriskenLocalization.h"

#include <QJsonDocument>
#include <QJsonObject>

#include <cstdio>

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
        return localized("DISCOVER_FILTERS_COUNT_TEMPLATE", "%1 filters").arg(filters.size());
    const BriskenDiscoverFilterItem& only = filters.constFirst();
    if (only.values().isEmpty())
        return QString();
    if (only.values().size() == 1)
        return filterStringFromFilter(only, QStringLiteral(", "));
    return BriskenDiscoverFilterItem::typeName(only.type());
}

// ---- value menus

QList<QPair<QString, QVariant>> BriskenDiscoverFiltersController::valueItems(const BriskenDiscoverFilterItem& filter,
                                                                           bool sixGHz) const
{
    QList<QPair<QString, QVariant>> items;
    const unsigned type = filter.type();
    auto coded = [&](int count) {
        for (int code = 1; code <= count; ++code)
            items << qMakePair(BriskenDiscoverFilterItem::valueText(type, code), QVariant(code));
    };
    switch (type) {
    case BriskenDiscoverFilterTypeBand: coded(sixGHz ? 3 : 2); break;
    case BriskenDiscoverFilterTypeSignalStrength: coded(5); break;
    case BriskenDiscoverFilterTypeSecurity: coded(11); break;
    case BriskenDiscoverFilterTypePHYMode: coded(6); break;
    case BriskenDiscoverFilterTypeChannelWidth: coded(5); break;
    case BriskenDiscoverFilterTypeChannel:
        for (const qint64 c : channels_)
            items << qMakePair(QString::number(c), QVariant(c));
        break;
    case BriskenDiscoverFilterTypeVendor: {
        QStringList names = vendors_;
        // A vendor chosen earlier stays offered after its networks are gone.
        for (const QVariant& v : filter.values()) {
            if (!names.contains(v.toString()))
                names << v.toString();
        }
        for (const QString& name : names)
            items << qMakePair(name, QVariant(name));
        break;
    }
    default: break;
    }
    return items;
}

void BriskenDiscoverFiltersController::chooseValue(qsizetype filterIndex, qsizetype position, bool sixGHz)
{
    if (filterIndex < 0 || filterIndex >= filters_.size())
        return;
    BriskenDiscoverFilterItem& filter = filters_[filterIndex];
    if (position == 0) {
        filter.setValues({});
    } else {
        const auto items = valueItems(filter, sixGHz);
        if (position - 1 >= items.size())
            return;
        filter.toggleValue(items[position - 1].second);
    }
    updateFilters();
}

QString BriskenDiscoverFiltersController::valueTitle(const BriskenDiscoverFilterItem& filter, bool sixGHz) const
{
    QStringList chosen;
    for (const auto& [title, value] : valueItems(filter, sixGHz)) {
        if (filter.containsValue(value))
            chosen << title;
    }
    return chosen.isEmpty() ? localizedString(QStringLiteral("FILTER_VALUE_ANY"), QStringLiteral("All")) : chosen.join(QStringLiteral(", "));
}

void BriskenDiscoverFiltersController::chooseType(qsizetype filterIndex, unsigned type)
{
    if (filterIndex < 0 || filterIndex >= filters_.size() || !isTypeAvailable(type, filterIndex))
        return;
    if (filters_[filterIndex].type() != type)
        filters_[filterIndex] = BriskenDiscoverFilterItem(type, {});
    updateFilters();
}

bool BriskenDiscoverFiltersController::isTypeAvailable(unsigned type, qsizetype forFilterIndex) const
{
    if (type < 1 || type > 7)
        return false;
    for (qsizetype i = 0; i < filters_.size(); ++i) {
        if (i != forFilterIndex && filters_[i].type() == type)
            return false;
    }
    return true;
}

// ---- saved searches

QJsonArray BriskenDiscoverFiltersController::savedToJson(const QList<SavedSearch>& saved)
{
    QJsonArray list;
    for (const SavedSearch& search : saved) {
        QJsonArray filters;
        for (const BriskenDiscoverFilterItem& f : search)
            filters << f.toJson();
        list << filters;
    }
    return list;
}

std::optional<QList<BriskenDiscoverFiltersController::SavedSearch>> BriskenDiscoverFiltersController::savedFromJson(const QString& text)
{
    const QJsonDocument doc = QJsonDocument::fromJson(text.toUtf8());
    if (!doc.isArray())
        return std::nullopt;
    QList<SavedSearch> saved;
    for (const QJsonValue& entry : doc.array()) {
        if (!entry.isArray())
            return std::nullopt;
        SavedSearch search;
        for (const QJsonValue& f : entry.toArray()) {
            // Only the filter types and value kinds the scanner knows are read back.
            const std::optional<BriskenDiscoverFilterItem> item = BriskenDiscoverFilterItem::fromJson(f.toObject());
            if (!item)
                return std::nullopt;
            search << *item;
        }
        if (!search.isEmpty())
            saved << search;
    }
    while (saved.size() > 10)
        saved.removeFirst();
    return saved;
}

void BriskenDiscoverFiltersController::loadSavedFilters()
{
    const QVariant stored = BriskenDefaults::standard().value(kBriskenDiscoverSavedFilterKey);
    saved_.clear();
    if (!stored.isValid())
        return;
    const auto list = stored.typeId() == QMetaType::QString ? savedFromJson(stored.toString()) : std::nullopt;
    if (!list) {
        std::fprintf(stderr, "BriskenDiscoverFiltersController::loadSavedFilters: stored saved searches unreadable, ignored\n");
        return;
    }
    saved_ = *list;
}

void BriskenDiscoverFiltersController::savedFiltersToDefaults() const
{
    BriskenDefaults& defaults = BriskenDefaults::standard();
    defaults.setValue(kBriskenDiscoverSavedFilterKey, QString::fromUtf8(QJsonDocument(savedToJson(saved_)).toJson(QJsonDocument::Compact)));
    defaults.synchronize();
}

BriskenDiscoverFiltersController::SavedSearch BriskenDiscoverFiltersController::currentSearch() const
{
    SavedSearch search;
    for (const BriskenDiscoverFilterItem& f : filters_) {
        if (!f.values().isEmpty())
            search << f;
    }
    const QString text = searchText();
    if (!text.isEmpty())
        search << BriskenDiscoverFilterItem(BriskenDiscoverFilterTypeSearchText, {text});
    return search;
}

bool BriskenDiscoverFiltersController::checkSaveAvailable() const
{
    const SavedSearch candidate = currentSearch();
    if (candidate.isEmpty())
        return false;
    return !saved_.contains(candidate);
}

void BriskenDiscoverFiltersController::saveCurrentFilterWithStringFilterText(const QString& text)
{
    SavedSearch search;
    for (const BriskenDiscoverFilterItem& f : filters_) {
        if (!f.values().isEmpty())
            search << f;
    }
    if (!text.isEmpty())
        search << BriskenDiscoverFilterItem(BriskenDiscoverFilterTypeSearchText, {text});
    if (!search.isEmpty()) {
        while (saved_.size() >= 10)
            saved_.removeFirst();
        saved_ << search;
    }
    savedFiltersToDefaults();
    updateChannelsAndVendors();
}

void BriskenDiscoverFiltersController::savedFilterAction(qsizetype index)
{
    if (index < 0 || index >= saved_.size())
        return;
    const SavedSearch search = saved_[index];
    if (savedEdited_) {
        if (checkedSaved_.contains(search))
            checkedSaved_.removeAll(search);
        else
            checkedSaved_ << search;
        updateChannelsAndVendors();
        return;
    }
    QString text;
    QList<BriskenDiscoverFilterItem> filters;
    for (const BriskenDiscoverFilterItem& f : search) {
        if (f.type() == BriskenDiscoverFilterTypeSearchText)
            text = f.values().isEmpty() ? QString() : f.values().constLast().toString();
        else
            filters << f;
    }
    filters_ = filters;
    if (setSearchText_)
        setSearchText_(text);
    updateFilters();
}

void BriskenDiscoverFiltersController::editFiltersChanged()
{
    savedEdited_ = !savedEdited_;
    updateChannelsAndVendors();
}

void BriskenDiscoverFiltersController::deleteCheckedSavedFilters()
{
    saved_.removeIf([&](const SavedSearch& s) { return checkedSaved_.contains(s); });
    checkedSaved_.clear();
    savedEdited_ = false;
    savedFiltersToDefaults();
    updateChannelsAndVendors();
}

void BriskenDiscoverFiltersController::deleteAllSavedFilters()
{
    saved_.clear();
    checkedSaved_.clear();
    savedEdited_ = false;
    savedFiltersToDefaults();
    updateChannelsAndVendors();
}

QList<BriskenDiscoverFiltersController::RowView> BriskenDiscoverFiltersController::rows() const
{
    QList<RowView> rows;
    if (!filters_.isEmpty()) {
        rows << RowView{Row::Spacer, 12} << RowView{Row::Reset, 30};
        for (qsizetype i = 0; i < filters_.size(); ++i)
            rows << RowView{Row::Filter, 34, i};
        if (filters_.size() <= 6)
            rows << RowView{Row::AddFilter, 32} << RowView{Row::Spacer, 8};
    } else {
        rows << RowView{Row::Start, 128};
    }
    rows << RowView{Row::Separator, 1};
    if (!saved_.isEmpty()) {
        rows << RowView{Row::Spacer, 6} << RowView{Row::SavedCaption, 30};
        for (qsizetype i = 0; i < saved_.size(); ++i)
            rows << RowView{Row::Saved, 30, i};
        rows << (savedEdited_ ? RowView{Row::Delete, 32} : RowView{Row::Spacer, 6});
        rows << RowView{Row::Spacer, 12};
    } else {
        rows << RowView{Row::NoSaved, 72};
    }
    return rows;
}

int BriskenDiscoverFiltersController::panelHeight() const
{
    int height = 0;
    for (const RowView& r : rows())
        height += r.height;
    return height;
}
