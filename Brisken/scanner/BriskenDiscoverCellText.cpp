/*
 * Turns a network's statistics into what the table shows: column texts, tooltip, level colour,
 * placeholder lengths and sparkline shape. The functions keep no state of their own; the time,
 * vendor list and history are passed in, while aliases and translations are looked up globally.
 * Column ids are the strings the cell delegate also branches on. The delegate strokes and fills
 * the sparkline path and must hold the model's lock while it is built from the history.
 */
#include "BriskenDiscoverCellText.h"

#include "BriskenAliasStore.h"
#include "BriskenFormatting.h"
#include "BriskenLocalization.h"
#include "BriskenNetworkStatistic.h"
#include "BriskenWiFi.h"
#include "DeviceMacToVendorsTranslator.h"
#include "WSNetwork.h"

#include <cmath>

namespace BriskenDiscoverCellText {

// Fills a translated template in one pass. "%@", "%ld" and "%lu" take the next value in turn,
// while "%1" to "%9" pick by position without advancing that count: "%2 of %1" with a and b gives
// "b of a". Inserted values are not scanned again, so a percent sign inside one stays as it is. A
// missing value becomes empty text.
QString fillTemplate(const QString& templ, const QStringList& values)
{
    QString out;
    qsizetype next = 0;
    for (qsizetype i = 0; i < templ.size(); ++i) {
        // The bounds check guarantees that rest has a first character; a percent sign at the very
        // end is copied as text.
        if (templ[i] == QLatin1Char('%') && i + 1 < templ.size()) {
            const QStringView rest = QStringView(templ).mid(i + 1);
            if (rest.startsWith(QLatin1String("@"))) {
                out += values.value(next++);
                i += 1;
                continue;
            }
            if (rest.startsWith(QLatin1String("ld")) || rest.startsWith(QLatin1String("lu"))) {
                out += values.value(next++);
                i += 2;
                continue;
            }
            if (rest[0] >= QLatin1Char('1') && rest[0] <= QLatin1Char('9')) {
                // One digit is read, so "%12" is the first value followed by a 2.
                out += values.value(rest[0].unicode() - '1');
                i += 1;
                continue;
            }
        }
        out += templ[i];
    }
    return out;
}

QString shownSSID(const QString& ssid)
{
    if (!ssid.isEmpty())
        return ssid;
    return localizedString(QStringLiteral("HIDDEN_NETWORK_SSID_STR"), QStringLiteral("[Hidden SSID]"));
}

QString lastSeenFromDate(const QDateTime& date, double now)
{
    if (!date.isValid())
        return QString();
    // now is in seconds since the epoch and the date in milliseconds, hence the division.
    const double elapsed = now - double(date.toMSecsSinceEpoch()) / 1000.0;
    const double rounded = std::round(elapsed);
    // 2.4 seconds round to 2 and read as now, 2.5 round to 3 and read as ago. A date slightly
    // ahead of now gives a negative number and also reads as now.
    if (rounded <= 2)
        return localizedString(QStringLiteral("DISCOVER_LAST_SEEN_NOW"), QStringLiteral("now"));
    return fillTemplate(localizedString(QStringLiteral("DISCOVER_LAST_SEEN_AGO"), QStringLiteral("%@ ago")),
                        {timeStringFromTimeInterval(rounded)});
}

QString textForColumn(const QString& id, BriskenNetworkStatistic& n, double now)
{
    if (id == QLatin1String("SSID"))
        return shownSSID(n.ssid());
    if (id == QLatin1String("BSSID"))
        return n.bssid();
    if (id == QLatin1String("CHANNEL"))
        return channelStringsForNetworkStat(n);
    if (id == QLatin1String("FREQUENCY"))
        return QString::number(qint64(n.channelFrequency()));
    if (id == QLatin1String("CHANNEL_WIDTH"))
        return QString::number(n.frequencyWidth());
    if (id == QLatin1String("SECURITY"))
        return n.securityMode();
    if (id == QLatin1String("SIGNAL"))
        return QString::number(n.rssi());
    if (id == QLatin1String("NOISE"))
        return QString::number(n.noise());
    if (id == QLatin1String("MODE_PHI"))
        return n.phyModes() ? WSNetwork::stringForPHYModes(*n.phyModes()) : QString();
    if (id == QLatin1String("VENDOR"))
        return n.vendor();
    if (id == QLatin1String("TYPE"))
        return n.type();
    if (id == QLatin1String("MAX_SIGNAL"))
        return QString::number(n.maxRSSI());
    if (id == QLatin1String("AVG_SIGNAL"))
        return QString::number(n.avgRSSI());
    if (id == QLatin1String("MIN_SIGNAL"))
        return QString::number(n.minRSSI());
    if (id == QLatin1String("LAST_SEEN"))
        return lastSeenFromDate(n.lastSeen(), now);
    if (id == QLatin1String("SNR"))
        return QString::number(integerSNR(n.snr()));
    // Only "%1" is replaced and the last percent sign stays, so 57 becomes "57%".
    if (id == QLatin1String("SIGNAL_PERC"))
        return QStringLiteral("%1%").arg(n.signalPercent());
    if (id == QLatin1String("NOISE_PERC"))
        return QStringLiteral("%1%").arg(n.noisePercent());
    if (id == QLatin1String("BAND"))
        return n.band();
    if (id == QLatin1String("ALIAS")) {
        const QString alias = globalAliasesValueForKey(n.bssid());
        return alias.isNull() ? QString() : alias;
    }
    // Reached for LEVEL and GRAPH as well, which the delegate paints without text.
    return QString();
}

QString tooltipStringFromNetwork(BriskenNetworkStatistic* n, const DeviceMacToVendorsTranslator* vendors)
{
    if (!n)
        return QString();
    const QString noBSSID = QStringLiteral("00:00:00:00:00:00");
    QString bssid = n->bssid();
    QString vendor = QStringLiteral("-");
    if (vendors) {
        if (const std::optional<QString> v = vendors->shortVendorNameFromNetworkBSSID(bssid); v && !v->isEmpty())
            vendor = *v;
    }
    QString security = WSNetwork::stringForSecurityModes(n->securityModes());
    // The local copy is overwritten with a dash, which is why the later test asks the network for
    // its BSSID again.
    if (bssid == noBSSID)
        bssid = vendor = security = QStringLiteral("-");
    QString channel = channelStringsForNetworkStat(*n);
    const QString band = n->frequencyBandString();
    if (!band.isEmpty()) {
        // The first arg call fills places 1 to 3 together, the next ones 4 and 5. Channel 36 in
        // band 5 at width 80 reads "36 (5 GHz, 80 MHz)".
        channel = QStringLiteral("%1 (%2 %3, %4 %5)")
                      .arg(channel, band, localizedString(QStringLiteral("GHZ_DIM_STR"), QStringLiteral("GHz")))
                      .arg(n->frequencyWidth())
                      .arg(localizedString(QStringLiteral("MHZ_DIM_STR"), QStringLiteral("MHz")));
    }
    // Comes after the composition so that the dash replaces the band and width too.
    if (n->channel() <= 0)
        channel = QStringLiteral("-");
    QString phy = n->phyModes() ? WSNetwork::stringForPHYModes(*n->phyModes()) : QString();
    if (phy.isEmpty())
        phy = QStringLiteral("-");
    // Compares translated text, so it depends on stringForSecurityModes giving the same wording
    // for unknown security.
    if (security == localized("FILTER_SECURITY_UNKNOWN", "Unknown"))
        security = QStringLiteral("-");

    // Both values go in with one arg call, so a "%1" inside a network name is not taken for a
    // place to fill.
    auto line = [](const char* key, const char* label, const QString& value) {
        return QStringLiteral("%1 %2").arg(localizedString(QLatin1String(key), QLatin1String(label)), value);
    };
    const QString ssidLine = line("SURVEY_SIDEBAR_INFO_NETWORK_SSID", "SSID:", n->ssid());
    QString text;
    if (n->bssid() == noBSSID) {
        text = ssidLine;
    } else {
        text = QStringList{ssidLine,
                           line("SURVEY_SIDEBAR_INFO_NETWORK_BSSID", "BSSID:", bssid),
                           line("SURVEY_SIDEBAR_INFO_NETWORK_VENDOR", "Vendor:", vendor),
                           line("SURVEY_SIDEBAR_INFO_NETWORK_PHY", "Mode PHY:", phy),
                           line("SURVEY_SIDEBAR_INFO_NETWORK_SECURITY", "Security:", security),
                           line("SURVEY_SIDEBAR_INFO_NETWORK_CHANNEL", "Channel:", channel)}
                   .join(QLatin1Char('\n'));
    }
    // Added in both cases, so an entry reduced to its SSID line can still show an alias.
    const QString alias = globalAliasesValueForKey(n->bssid());
    if (!alias.isNull())
        text += QLatin1Char('\n') + line("SURVEY_SIDEBAR_INFO_NETWORK_ALIAS", "Alias:", alias);
    return text;
}

QString plainTextToolTip(const QString& text)
{
    if (text.isEmpty())
        return text;
    // Qt tooltips may interpret text as markup, so names are escaped first. Line breaks are
    // converted afterwards, as escaping would otherwise turn the inserted break tags into visible
    // text.
    QString html = text.toHtmlEscaped();
    html.replace(QLatin1Char('\n'), QLatin1String("<br>"));
    return QStringLiteral("<p style='white-space:pre'>%1</p>").arg(html);
}

qint64 integerSNR(std::optional<qint64> snr)
{
    // A missing SNR counts as 0 and therefore gets the lowest colour.
    return snr.value_or(0);
}

QColor levelColorForSNR(std::optional<qint64> snr)
{
    const qint64 value = integerSNR(snr);
    // 20 is still red, 21 to 40 orange, and 41 upwards green.
    if (value >= 41)
        return QColor(23, 181, 95);
    if (value >= 21)
        return QColor(253, 138, 55);
    return QColor(255, 89, 81);
}

int placeholderSpaces(const QString& id, int row)
{
    // Some columns alternate between two lengths by row, such as 43 and 37 for the SSID.
    const bool even = row % 2 == 0;
    if (id == QLatin1String("SSID") || id == QLatin1String("SECURITY"))
        return even ? 43 : 37;
    if (id == QLatin1String("BSSID"))
        return 37;
    if (id == QLatin1String("VENDOR") || id == QLatin1String("ALIAS"))
        return even ? 26 : 20;
    if (id == QLatin1String("MODE_PHI") || id == QLatin1String("TYPE"))
        return 10;
    static const char* shortOnes[] = {"CHANNEL", "FREQUENCY", "CHANNEL_WIDTH", "SIGNAL", "NOISE", "MAX_SIGNAL", "AVG_SIGNAL",
                                      "MIN_SIGNAL", "LAST_SEEN", "SNR", "SIGNAL_PERC", "NOISE_PERC", "BAND"};
    for (const char* s : shortOnes) {
        if (id == QLatin1String(s))
            return 6;
    }
    // For columns not listed the delegate draws no text bar.
    return 0;
}

// Builds the signal history as a closed shape, walking from the newest sample at the right edge to
// older ones on the left. The dates must be sorted newest first; each is a time in seconds written
// as text and also the key into dict.
QPainterPath sparklinePath(const QStringList& dates, const BriskenDiscoverHistoryDict& dict, const QString& bssid,
                           const QRectF& bounds, double T)
{
    QPainterPath path;
    // An interval of zero would divide by zero in xFor.
    if (dates.isEmpty() || bssid.isEmpty() || T <= 0)
        return path;
    const QRectF plot = bounds.adjusted(1, 1, -1, -1);
    const double x = plot.left();
    const double w = plot.width();
    const double h = plot.height();
    // The plot is drawn y-up from the baseline; this is the one place it turns into y-down.
    const double baseline = plot.bottom();
    auto yFor = [&](double level) { return baseline - level / 86.0 * h; };

    const double t0 = dates.constFirst().toDouble();
    const double left = t0 - T;
    // With T 120 and a plot 100 wide starting at 1, the newest sample lands at 101, one 60 seconds
    // older at 51 and one 120 seconds older at 1.
    auto xFor = [&](double t) { return (t - left) * w / T + x; };
    auto levelAt = [&](const QString& key, bool* present) {
        const auto it = dict.constFind(key);
        const BriskenDiscoverRecord* r = it == dict.constEnd() ? nullptr : it->recordForBSSID(bssid);
        *present = r != nullptr;
        // Shifts the signal so that -96 dBm lies on the baseline and -10 dBm at the full 86; -53
        // gives 43, half the height.
        return r ? double(r->rssi) + 96.0 : 0.0;
    };

    bool present = false;
    double level = levelAt(dates.constFirst(), &present);
    double lastX = xFor(t0);
    path.moveTo(lastX, baseline);
    // If the newest scan lacks the network, the level is 0 and this line has no height.
    path.lineTo(lastX, yFor(level));
    bool wasPresent = present;
    for (qsizetype i = 1; i < dates.size(); ++i) {
        const double t = dates[i].toDouble();
        const double X = xFor(t);
        level = levelAt(dates[i], &present);
        // Gaps have upright sides. For a network seen, missed and seen again, the line drops at
        // the first position, follows the baseline past the second to the third, and rises there.
        if (present) {
            if (!wasPresent)
                path.lineTo(X, baseline);
            path.lineTo(X, yFor(level));
        } else {
            if (wasPresent)
                path.lineTo(lastX, baseline);
            path.lineTo(X, baseline);
        }
        wasPresent = present;
        lastX = X;
        // Checked after drawing, so the first sample at or beyond the interval is included and the
        // line reaches the left edge.
        if (t0 - t >= T)
            break;
    }
    // Returns to the baseline and follows it to the left edge, so that filling covers the area
    // under the line. A history shorter than T leaves a flat stretch there.
    path.lineTo(lastX, baseline);
    path.lineTo(x, baseline);
    return path;
}

}
