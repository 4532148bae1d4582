#pragma once

#include "BriskenScannerModel.h"

#include <QColor>
#include <QDateTime>
#include <QPainterPath>
#include <QRectF>
#include <QString>

#include <optional>

class BriskenNetworkStatistic;
class DeviceMacToVendorsTranslator;

// What the scanner's table cells, tooltips and sparklines show, without any widget.
namespace BriskenDiscoverCellText {

// A text template filled left to right: "%@", "%ld" and "%lu" take the values in turn, "%1" to "%9"
// the value of that number. A value is inserted once and never read as a placeholder itself.
QString fillTemplate(const QString& templ, const QStringList& values);
// The SSID as listed: "[Hidden SSID]" for an empty one.
QString shownSSID(const QString& ssid);
// "now" up to 2 s, else "<duration> ago"; empty for no date.
QString lastSeenFromDate(const QDateTime& date, double nowUnixSeconds);
// The text of a plain cell of the network table (see the column identifiers).
QString textForColumn(const QString& identifier, BriskenNetworkStatistic& network, double nowUnixSeconds);
// The multi-line description of a network (plain text); empty for none.
QString tooltipStringFromNetwork(BriskenNetworkStatistic* network, const DeviceMacToVendorsTranslator* vendors);
// Plain text made safe for a tooltip, which Qt would otherwise read as markup when it looks like
// some: escaped, lines kept.
QString plainTextToolTip(const QString& text);

// The SNR bar and sparkline colour: red up to 20, orange 21 to 40, green above.
QColor levelColorForSNR(std::optional<qint64> snr);
// The whole-dB SNR of a row, 0 when unknown.
qint64 integerSNR(std::optional<qint64> snr);
// Spaces of the placeholder bar of a column in a placeholder row.
int placeholderSpaces(const QString& identifier, int row);

// A network's signal over the newest timeInterval seconds of the history as a closed outline in
// a y-down rectangle (the plot is the rectangle inset by 1): baseline for markers and absence,
// -96 dBm on the baseline, -10 dBm at the top. Empty when there is nothing to draw.
QPainterPath sparklinePath(const QStringList& historyDatesArray, const BriskenDiscoverHistoryDict& historyDict,
                           const QString& bssid, const QRectF& bounds, double timeInterval);

}
