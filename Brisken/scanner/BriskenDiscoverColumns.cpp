/*
 * Defines the network table's columns and turns the user's column layout and sort order into
 * storable values and back. The column list is the base: the default layout is built from it row
 * by row, so an index found by identifier fits both lists. Reading a stored layout starts from
 * those defaults and overlays what passes the checks, so every column ends up in the result
 * exactly once. Stored sort text is read entry by entry, and an entry that fails its checks is
 * dropped without losing the others.
 */
#include "BriskenDiscoverColumns.h"

#include "BriskenLocalization.h"

#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QSet>

#include <cmath>
#include <cstdio>

QString BriskenDiscoverColumn::title() const
{
    return localizedString(QLatin1String(titleKey), QString::fromUtf8(titleDefault));
}

// With no tooltip key the default text is not read either, so a row may leave both null, as ALIAS
// does.
QString BriskenDiscoverColumn::tooltip() const
{
    if (!tooltipKey)
        return title();
    return localizedString(QLatin1String(tooltipKey), QString::fromUtf8(tooltipDefault));
}

const QList<BriskenDiscoverColumn>& BriskenDiscoverColumns::columns()
{
    // Row order is the default column order, and the first fixedColumnCount() rows must stay SSID
    // and BSSID, because layoutFromStored() pins columns by index. The identifiers are also what
    // stored layouts are matched by: renaming one makes its stored entry unknown, and the column
    // falls back to its defaults. The list is built once, on the first call, so the returned
    // reference stays valid.
    static const QList<BriskenDiscoverColumn> table = {
        {"SSID", "SSID_COLUMN_TITLE", "SSID", 200, 120, 300, true, "ssid", true, "Discover_Column_SortBySsid", "SSID (Network name)", true},
        {"BSSID", "VP_COL_BSSID", "BSSID", 125, 60, 160, true, "bssid", true, "BSSID_COLUMN_TOOLTIP", "BSSID (MAC)", true},
        {"ALIAS", "AP_ALIAS_STR", "Alias", 80, 40, 300, false, "alias", true, nullptr, nullptr, true},
        {"GRAPH", "GRAPH_COLUMN_TITLE", "Graph", 80, 80, 200, true, "rssi", false, "GRAPH_COLUMN_TOOLTIP", "Graph", false},
        {"CHANNEL", "VP_COL_CHANNEL", "Channel", 35, 30, 100, true, "channel", true, nullptr, nullptr, true},
        {"FREQUENCY", "Discover_ChartLabel_Frequency", "Frequency", 50, 30, 100, false, "channelFrequency", true, "FREQ_COLUMN_TOOLTIP", "Base channel frequency (MHz)", false},
        {"CHANNEL_WIDTH", "MENU_DISCOVER_FILTER_TYPE_CHANNEL_WIDTH", "Channel width", 50, 30, 100, false, "frequencyWidth", true, "CHANNEL_WIDTH_TOOLTIP", "Channel width (MHz)", true},
        {"BAND", "App_FilterByBand", "Band", 30, 30, 100, true, "band", true, nullptr, nullptr, true},
        {"SECURITY", "VP_COL_SECURITY", "Security", 90, 60, 200, true, "securityMode", true, nullptr, nullptr, true},
        {"VENDOR", "VP_COL_VENDOR", "Vendor", 100, 60, 300, true, "vendor", true, nullptr, nullptr, true},
        {"TYPE", "Discover_Col_Type_Export", "Type", 60, 40, 100, false, "type", true, nullptr, nullptr, true},
        {"MODE_PHI", "MENU_DISCOVER_FILTER_TYPE_MODE", "Mode", 40, 40, 100, true, "phyMode", true, nullptr, nullptr, true},
        {"LEVEL", "Survey_AccessPointSortType_BySnr", "Level (SNR)", 80, 80, 200, true, "snr", false, nullptr, nullptr, false},
        {"SNR", "SNR_COLUMN_TITLE", "SNR", 40, 30, 100, false, "snr", false, "SNR_COLUMN_TOOLTIP", "Signal-to-noise ratio (dB)", true},
        {"SIGNAL", "Discover_DataGridColumn_RecordRssi", "Signal", 40, 30, 100, true, "rssi", false, "SIGNAL_COLUMN_TOOLTIP", "Signal (dBm)", true},
        {"SIGNAL_PERC", "SIGNAL_PERC_COLUMN_TITLE", "Signal %", 40, 30, 100, false, "signalPercent", false, nullptr, nullptr, true},
        {"AVG_SIGNAL", "AVG_COLUMN_TITLE", "Avg", 40, 30, 100, true, "avgRSSI", false, "AVG_COLUMN_TOOLTIP", "Average signal (dBm)", true},
        {"MAX_SIGNAL", "MAX_COLUMN_TITLE", "Max", 40, 30, 100, true, "maxRSSI", false, "MAX_COLUMN_TOOLTIP", "Maximum signal (dBm)", true},
        {"MIN_SIGNAL", "MIN_COLUMN_TITLE", "Min", 40, 30, 100, true, "minRSSI", false, "MIN_COLUMN_TOOLTIP", "Minimum signal (dBm)", true},
        {"NOISE", "DISCOVER_TABULAR_DATA_AVERAGE_NOISE", "Noise", 40, 30, 100, true, "noise", false, "NOISE_COLUMN_TOOLTIP", "Noise (dBm)", true},
        {"NOISE_PERC", "NOISE_PERC_COLUMN_TITLE", "Noise %", 40, 30, 100, false, "noisePercent", false, nullptr, nullptr, true},
        {"LAST_SEEN", "LAST_SEEN_COLUMN_TITLE", "Last seen", 80, 50, 160, true, "lastSeen", false, nullptr, nullptr, true},
    };
    return table;
}

// An exact, case-sensitive match. The result also indexes defaultLayout(), which keeps the same
// order.
int BriskenDiscoverColumns::indexOf(const QString& identifier)
{
    const QList<BriskenDiscoverColumn>& all = columns();
    for (int i = 0; i < all.size(); ++i) {
        if (identifier == QLatin1String(all[i].identifier))
            return i;
    }
    return -1;
}

QList<BriskenDiscoverColumnState> BriskenDiscoverColumns::defaultLayout()
{
    QList<BriskenDiscoverColumnState> layout;
    for (const BriskenDiscoverColumn& c : columns())
        layout << BriskenDiscoverColumnState{c.id(), !c.shown, c.width};
    return layout;
}

// Places the fixed columns, then the stored ones in stored order, then the rest. For example,
// stored BAND, SSID, CHANNEL gives SSID, BSSID, BAND, CHANNEL, followed by ALIAS, GRAPH, FREQUENCY
// and so on in default order. An empty list gives the default layout.
QList<BriskenDiscoverColumnState> BriskenDiscoverColumns::layoutFromStored(const QVariant& stored)
{
    const QList<BriskenDiscoverColumnState> defaults = defaultLayout();
    // A setting that was never written is an invalid variant and ends here too. A string list
    // passes, but none of its entries is a map, so the result is again the default.
    if (stored.typeId() != QMetaType::QVariantList && stored.typeId() != QMetaType::QStringList)
        return defaults;
    QList<BriskenDiscoverColumnState> layout;
    // Holds the identifiers already in the layout, which stops repeats in the loop and tells the
    // last step which columns are still missing.
    QSet<QString> placed;
    // The fixed columns lead whatever the stored order says.
    for (int i = 0; i < fixedColumnCount(); ++i) {
        layout << defaults[i];
        placed.insert(defaults[i].identifier);
    }
    for (const QVariant& entry : stored.toList()) {
        if (entry.typeId() != QMetaType::QVariantMap)
            continue;
        const QVariantMap map = entry.toMap();
        const QString id = map.value(QStringLiteral("identifier")).toString();
        const int index = indexOf(id);
        if (index < 0)
            continue;
        bool ok = false;
        const double width = map.value(QStringLiteral("width")).toDouble(&ok);
        // The table never stores a width outside the column's own bounds; anything else (not a
        // number, infinite, past an int) is damage, and the column keeps its default width.
        const BriskenDiscoverColumn& column = columns().at(index);
        // The checks come before the cast because converting a double outside int's range is
        // undefined. A bad width is replaced, not clamped: for CHANNEL (30 to 100, default 35) a
        // stored 64.7 becomes 64, while 120 becomes 35. A missing width leaves ok false and also
        // keeps the default.
        ok = ok && std::isfinite(width) && width >= column.minWidth && width <= column.maxWidth;
        // A fixed column takes only its width from the store; its position and visibility stay as
        // they are. The index is valid in layout because the fixed columns were added first, in
        // column order.
        if (index < fixedColumnCount()) {
            if (ok)
                layout[index].width = int(width);
            continue;
        }
        // The first entry for a movable column wins, and later ones are ignored whole.
        if (placed.contains(id))
            continue;
        placed.insert(id);
        BriskenDiscoverColumnState state = defaults[index];
        // Without this test a missing flag would read as false and show a column that is hidden by
        // default.
        if (map.contains(QStringLiteral("isHidden")))
            state.hidden = map.value(QStringLiteral("isHidden")).toBool();
        if (ok)
            state.width = int(width);
        layout << state;
    }
    // Columns the stored layout did not know (added since) come last, as new columns do.
    for (const BriskenDiscoverColumnState& column : defaults) {
        if (!placed.contains(column.identifier))
            layout << column;
    }
    return layout;
}

// List order carries the column order, so no position is stored. Nothing is checked here;
// layoutFromStored() does that on reading.
QVariantList BriskenDiscoverColumns::storedFromLayout(const QList<BriskenDiscoverColumnState>& layout)
{
    QVariantList list;
    for (const BriskenDiscoverColumnState& s : layout) {
        list << QVariantMap{{QStringLiteral("identifier"), s.identifier},
                            {QStringLiteral("isHidden"), s.hidden},
                            {QStringLiteral("width"), s.width}};
    }
    return list;
}

// An empty sort is written as "[]", which reads back as an empty list and not as nullopt.
QString BriskenDiscoverColumns::storedFromSort(const QList<BriskenDiscoverSortDescriptor>& sort)
{
    QJsonArray array;
    for (const BriskenDiscoverSortDescriptor& d : sort)
        array << QJsonObject{{QStringLiteral("key"), d.key}, {QStringLiteral("ascending"), d.ascending}};
    return QString::fromUtf8(QJsonDocument(array).toJson(QJsonDocument::Compact));
}

// Callers can tell two cases apart: nullopt means the value is not a JSON list at all, while an
// empty list means it was one but held no usable entry.
std::optional<QList<BriskenDiscoverSortDescriptor>> BriskenDiscoverColumns::sortFromStored(const QVariant& stored)
{
    if (stored.typeId() != QMetaType::QString)
        return std::nullopt;
    // Text that does not parse gives a null document, which the array test below turns away.
    const QJsonDocument doc = QJsonDocument::fromJson(stored.toString().toUtf8());
    if (!doc.isArray())
        return std::nullopt;
    QList<BriskenDiscoverSortDescriptor> sort;
    for (const QJsonValue& v : doc.array()) {
        const QJsonObject o = v.toObject();
        const QString key = o.value(QStringLiteral("key")).toString();
        // The direction must be a real JSON boolean, so 1 or "true" is skipped. An entry that is
        // not an object becomes an empty one and fails here as well.
        if (!BriskenScannerModel::isKnownSortKey(key) || !o.value(QStringLiteral("ascending")).isBool()) {
            std::fprintf(stderr, "BriskenDiscoverColumns::sortFromStored: unknown sort entry skipped\n");
            continue;
        }
        sort << BriskenDiscoverSortDescriptor{key, o.value(QStringLiteral("ascending")).toBool()};
    }
    return sort;
}
