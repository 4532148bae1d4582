/*
 * Presents the scanner's history as a flat table for one BSSID. Nothing is copied: row count and
 * cells are read from the scanner model on each request, with a row's number picking a history key
 * and the key picking the entry. The scanner must therefore outlive this model, and setBSSID() has
 * to be called again after the history changes, since it is what tells the views to reload.
 */
#include "BriskenDiscoverDetailsModel.h"

#include "BriskenFormatting.h"
#include "BriskenLocalization.h"
#include "BriskenScannerModel.h"
#include "WSNetwork.h"

#include <QColor>
#include <QLocale>

// Resets even when the BSSID is unchanged, because the same network may have new history rows.
void BriskenDiscoverDetailsModel::setBSSID(const QString& bssid)
{
    beginResetModel();
    bssid_ = bssid;
    endResetModel();
}

// A valid parent has no children in a flat table, and without a chosen network there are no rows.
int BriskenDiscoverDetailsModel::rowCount(const QModelIndex& parent) const
{
    return parent.isValid() || bssid_.isEmpty() ? 0 : int(model_.historyDatesArray().size());
}

QVariant BriskenDiscoverDetailsModel::headerData(int section, Qt::Orientation orientation, int role) const
{
    if (orientation != Qt::Horizontal || role != Qt::DisplayRole)
        return QAbstractTableModel::headerData(section, orientation, role);
    switch (section) {
    case 0: return localizedString(QStringLiteral("Discover_Col_Time_Export"), QStringLiteral("Time"));
    case 1: return localizedString(QStringLiteral("Discover_DataGridColumn_RecordRssi"), QStringLiteral("Signal"));
    case 2: return localizedString(QStringLiteral("DISCOVER_TABULAR_DATA_AVERAGE_NOISE"), QStringLiteral("Noise"));
    case 3: return localizedString(QStringLiteral("VP_COL_CHANNEL"), QStringLiteral("Channel"));
    default: return localizedString(QStringLiteral("VP_COL_SECURITY"), QStringLiteral("Security"));
    }
}

QVariant BriskenDiscoverDetailsModel::data(const QModelIndex& index, int role) const
{
    const QStringList& keys = model_.historyDatesArray();
    // The row is checked against the current history, which may be shorter than when the view last
    // asked for the count.
    if (!index.isValid() || index.row() >= keys.size())
        return QVariant();
    const QString& key = keys[index.row()];
    const BriskenDiscoverHistoryValue value = model_.historyDict().value(key);
    // Start rows are green and the other markers red. The role is answered for the whole row,
    // though only the time column has text there.
    if (role == Qt::ForegroundRole && value.isMarker())
        return value.kind == BriskenDiscoverHistoryValue::Start ? QColor(40, 140, 70) : QColor(227, 67, 64);
    if (role != Qt::DisplayRole)
        return QVariant();
    if (index.column() == 0) {
        // History keys are Unix times in seconds, kept as text.
        const QDateTime moment = localDateFromUnixTime(key.toDouble());
        const QString time = QLocale().toString(moment.time(), QLocale::ShortFormat).contains(QLatin1String("ss"))
                                 ? QLocale().toString(moment.time(), QLocale::ShortFormat)
                                 : moment.time().toString(QStringLiteral("HH:mm:ss"));
        if (value.kind == BriskenDiscoverHistoryValue::Start)
            return QStringLiteral("%1 • %2").arg(time, localizedString(QStringLiteral("DISCOVER_TABLE_START_STR"), QStringLiteral("Start Scanning")));
        if (value.kind == BriskenDiscoverHistoryValue::Pause)
            return QStringLiteral("%1 • %2").arg(time, localizedString(QStringLiteral("DISCOVER_TABLE_PAUSE_STR"), QStringLiteral("Scanning Stopped")));
        return time;
    }
    // Marker rows stay blank beyond the time column, unlike a scan that did not contain this
    // network, which shows "-".
    if (value.isMarker())
        return QVariant();
    const BriskenDiscoverRecord* r = value.recordForBSSID(bssid_);
    if (!r)
        return QStringLiteral("-");
    switch (index.column()) {
    case 1: return QString::number(r->rssi);
    case 2: return QString::number(r->noise);
    case 3:
        // Only the sign of the secondary channel is shown: channel 36 with 0 gives "36", with a
        // positive value "36, +1", with a negative one "36, -1".
        return r->secondaryChannel == 0 ? QString::number(r->channel)
                                        : QStringLiteral("%1, %2").arg(r->channel).arg(r->secondaryChannel > 0 ? QStringLiteral("+1") : QStringLiteral("-1"));
    default: return WSNetwork::stringForSecurityModes(r->securityModes());
    }
}
