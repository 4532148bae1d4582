/*
 * Presents the scanner model's listed networks to a table view without keeping a copy: row n is
 * entry n of scanResultArray(), and data() looks the entry up on each call. Cell texts come from
 * BriskenDiscoverCellText, while fonts, colours and flags are worked out here. awaiting_ switches
 * the whole model to placeholder rows. Its setter and the one for the connected BSSID emit no
 * signal, so the view learns of such a change through reload().
 */
#include "BriskenDiscoverTableModel.h"

#include "BriskenAliasStore.h"
#include "BriskenDiscoverCellText.h"
#include "BriskenDiscoverColumns.h"
#include "BriskenNetworkStatistic.h"

#include <QFont>
#include <QGuiApplication>
#include <QPalette>

#include <cmath>

BriskenDiscoverTableModel::BriskenDiscoverTableModel(BriskenScannerModel& model, QObject* parent)
    : QAbstractTableModel(parent), model_(model)
{
}

int BriskenDiscoverTableModel::rowCount(const QModelIndex& parent) const
{
    // The table is flat: a cell has no children, so a valid parent has no rows.
    if (parent.isValid())
        return 0;
    if (awaiting_)
        return kPlaceholderRows;
    return int(model_.scanResultArray().size());
}

int BriskenDiscoverTableModel::columnCount(const QModelIndex& parent) const
{
    return parent.isValid() ? 0 : int(BriskenDiscoverColumns::columns().size());
}

BriskenScannerModel::StatisticPtr BriskenDiscoverTableModel::networkAtRow(int row) const
{
    const auto& listed = model_.scanResultArray();
    // Null means no network: while placeholders show, even if the list already has entries, and
    // for a row outside the list. Callers must test for it.
    if (awaiting_ || row < 0 || row >= listed.size())
        return nullptr;
    return listed.at(row);
}

int BriskenDiscoverTableModel::columnOfIdentifier(const QString& identifier) const
{
    return BriskenDiscoverColumns::indexOf(identifier);
}

bool BriskenDiscoverTableModel::isFresh(const BriskenNetworkStatistic& n) const
{
    const std::optional<QDateTime> last = model_.lastScanDate();
    if (!last)
        return true;
    // Fresh means seen within a second of the last scan, before or after it: 400 ms apart is
    // fresh, 1000 ms or more is not. Without any scan date, nothing is dimmed.
    return std::fabs(double(n.lastSeen().msecsTo(*last))) / 1000.0 < 1.0;
}

QVariant BriskenDiscoverTableModel::data(const QModelIndex& index, int role) const
{
    if (!index.isValid() || index.column() >= columnCount())
        return QVariant();
    const BriskenDiscoverColumn& column = BriskenDiscoverColumns::columns().at(index.column());
    const QString id = column.id();
    if (role == ColumnIdRole)
        return id;
    // Placeholder rows answer just the bar's spaces and, through the test above, the column id;
    // networkAtRow() would give null for them anyway.
    if (awaiting_) {
        if (role == PlaceholderRole)
            return BriskenDiscoverCellText::placeholderSpaces(id, index.row());
        return QVariant();
    }
    const BriskenScannerModel::StatisticPtr n = networkAtRow(index.row());
    if (!n)
        return QVariant();
    switch (role) {
    case Qt::DisplayRole:
        if (id == QLatin1String("LEVEL") || id == QLatin1String("GRAPH"))
            return QVariant();
        return BriskenDiscoverCellText::textForColumn(id, *n, model_.now());
    // The alias editor opens with the same text the cell shows; the other columns have nothing to
    // edit.
    case Qt::EditRole:
        if (id == QLatin1String("ALIAS"))
            return BriskenDiscoverCellText::textForColumn(id, *n, model_.now());
        return QVariant();
    case Qt::ToolTipRole:
        if (id == QLatin1String("SSID") || id == QLatin1String("BSSID") || id == QLatin1String("ALIAS"))
            return BriskenDiscoverCellText::plainTextToolTip(
                BriskenDiscoverCellText::tooltipStringFromNetwork(n.get(), vendors_.get()));
        return QVariant();
    case RawTooltipRole:
        return BriskenDiscoverCellText::tooltipStringFromNetwork(n.get(), vendors_.get());
    case Qt::ForegroundRole: {
        const QPalette palette = QGuiApplication::palette();
        const bool fresh = isFresh(*n);
        QColor colour = palette.color(QPalette::Text);
        // The BSSID is dimmed even when fresh; a network that is not fresh drops to 0.35 in all
        // columns.
        if (id == QLatin1String("BSSID"))
            colour.setAlphaF(fresh ? 0.7 : 0.35);
        else if (!fresh)
            colour.setAlphaF(0.35);
        return colour;
    }
    case Qt::FontRole: {
        QFont font;
        // An empty connected_ means no known connection; without that test it would match a
        // network whose BSSID is empty.
        if (id == QLatin1String("SSID") && !connected_.isEmpty() && connected_ == n->bssid())
            font.setBold(true);
        else if (id == QLatin1String("BSSID"))
            font.setPointSizeF(font.pointSizeF() - 1);
        return font;
    }
    case Qt::TextAlignmentRole:
        return int(Qt::AlignLeft | Qt::AlignVCenter);
    case BSSIDRole:
        return n->bssid();
    case CheckedRole:
        return model_.isChecked(n->bssid());
    case PinnedRole:
        return model_.isPinned(n->bssid());
    case ColorRole:
        return model_.colorForBSSID(n->bssid());
    case SecuredRole:
        // A single 0 among the modes makes the network count as not secured, even beside other
        // modes.
        return !n->securityModes().contains(0);
    case ConnectedRole:
        return !connected_.isEmpty() && connected_ == n->bssid();
    case SNRRole:
        return BriskenDiscoverCellText::integerSNR(n->snr());
    case FreshRole:
        return isFresh(*n);
    default:
        return QVariant();
    }
}

QVariant BriskenDiscoverTableModel::headerData(int section, Qt::Orientation orientation, int role) const
{
    // The base class answers for row headers and for sections out of range, which must not reach
    // at() below.
    if (orientation != Qt::Horizontal || section < 0 || section >= columnCount())
        return QAbstractTableModel::headerData(section, orientation, role);
    const BriskenDiscoverColumn& column = BriskenDiscoverColumns::columns().at(section);
    if (role == Qt::DisplayRole)
        return column.title();
    if (role == Qt::ToolTipRole)
        return BriskenDiscoverCellText::plainTextToolTip(column.tooltip());
    if (role == Qt::TextAlignmentRole)
        return int(Qt::AlignLeft | Qt::AlignVCenter);
    return QVariant();
}

Qt::ItemFlags BriskenDiscoverTableModel::flags(const QModelIndex& index) const
{
    if (!index.isValid())
        return Qt::NoItemFlags;
    // Placeholders can be neither selected nor edited, as no network stands behind them.
    if (awaiting_)
        return Qt::ItemIsEnabled;
    Qt::ItemFlags f = Qt::ItemIsEnabled | Qt::ItemIsSelectable;
    if (BriskenDiscoverColumns::columns().at(index.column()).id() == QLatin1String("ALIAS"))
        f |= Qt::ItemIsEditable;
    return f;
}

bool BriskenDiscoverTableModel::setData(const QModelIndex& index, const QVariant& value, int role)
{
    if (role != Qt::EditRole || !index.isValid()
        || BriskenDiscoverColumns::columns().at(index.column()).id() != QLatin1String("ALIAS"))
        return false;
    const BriskenScannerModel::StatisticPtr n = networkAtRow(index.row());
    // False tells the view that nothing was stored, as happens when the row has gone or
    // placeholders are showing.
    if (!n)
        return false;
    const QString text = value.toString();
    // An empty alias removes it; the store caps the length.
    globalAliasesSetValueForKey(text.isEmpty() ? QString() : text, n->bssid());
    // The view repaints this one cell; the second signal carries the BSSID so that listeners
    // outside the table can follow.
    emit dataChanged(index, index);
    emit aliasStored(n->bssid());
    return true;
}

void BriskenDiscoverTableModel::reload()
{
    // Nothing happens between the two calls because the data lives in the scanner model and has
    // changed already. A reset makes the view reread everything, and it drops the selection and
    // any persistent indexes.
    beginResetModel();
    endResetModel();
}

void BriskenDiscoverTableModel::refreshLastSeen()
{
    const int rows = rowCount();
    // With no rows the last index would be row -1, which is invalid.
    if (rows == 0)
        return;
    const int column = columnOfIdentifier(QStringLiteral("LAST_SEEN"));
    // Naming the role limits the update to the texts of one column, much cheaper than a reset for
    // something refreshed often.
    emit dataChanged(index(0, column), index(rows - 1, column), {Qt::DisplayRole});
}
