/*
 * Turns kind numbers, user-supplied names and settings into the texts and numbers that go with an
 * exported file. The file name builders first put the parts together and then clean the whole
 * string, so whatever a project, zone or network name brings in passes through the same
 * replacement. The scale numbers are picked by visualization kind, brought to display units and
 * rounded last. The functions share no changing state; what they return depends on their arguments
 * and, for visualization names, on the lookups they call.
 */
#include "ORExportNames.h"

#include "BriskenLocalization.h"
#include "BriskenVisualization.h"
#include "ORAdvancedExportTroubleSettings.h"
#include "ORAdvancedExportVisualizationSettings.h"

#include <cmath>

QString ORExportNames::analyticsName(int kind)
{
    // The case numbers repeat the values of ORExportKind, so a change in that enum's order has to
    // be made here too.
    switch (kind) {
    case 0: return QStringLiteral("Advanced");
    case 1: return QStringLiteral("Quick");
    case 2: return QStringLiteral("Heatmap");
    case 3: return QStringLiteral("CSV");
    default: return QString();
    }
}

QString ORExportNames::reportName(quint64 kind)
{
    if (kind >= 1 && kind <= 22) {
        // A kind in range whose lookup gives nothing falls through to the signal level name, like
        // 0 and 23.
        if (auto name = visualizationNameByIndex(kind))
            return *name;
    }
    return localized("RSSI_NAME_STR", "Signal level");
}

QString ORExportNames::replaceReservedCharacters(QString text)
{
    // Each match is swapped for one space, so the length stays the same; the text came by value,
    // so the caller's string is untouched.
    static const QString reserved = QStringLiteral("/\\?*|\"<>:\r\n");
    for (QChar& c : text) {
        if (reserved.contains(c))
            c = QLatin1Char(' ');
    }
    return text;
}

QString ORExportNames::reportFileName(const QString& project, const QString& zone, const QString& snapshot,
                                      quint64 kind)
{
    const QString name = QStringLiteral("[%1][%2][%3][%4]").arg(project, zone, snapshot, reportName(kind));
    // Project "A/B", zone "Floor 1", snapshot "S:2" and kind 0 give "[a b][floor 1][s 2][signal
    // level]" with the English name.
    return replaceReservedCharacters(name.toLower());
}

QString ORExportNames::csvFileName(const QString& ssid, const QString& bssid)
{
    QString name = replaceReservedCharacters(QStringLiteral("%1(%2).csv").arg(ssid, bssid));
    // SSIDs are 32 arbitrary bytes: control characters, the replacement character of bytes that
    // were not UTF-8 and unpaired surrogates have no business in a file name.
    for (qsizetype i = 0; i < name.size(); ++i) {
        const QChar c = name.at(i);
        // A surrogate counts as paired only with its direct neighbour: in high, high, low the
        // first becomes a space and the other two stay as one character.
        const bool pairedHigh = c.isHighSurrogate() && i + 1 < name.size() && name.at(i + 1).isLowSurrogate();
        const bool pairedLow = c.isLowSurrogate() && i > 0 && name.at(i - 1).isHighSurrogate();
        if (c.category() == QChar::Other_Control || c == QChar::ReplacementCharacter || c.isNonCharacter()
            || (c.isSurrogate() && !pairedHigh && !pairedLow))
            name[i] = QLatin1Char(' ');
    }
    // A leading dot would hide the file (and ".." alone would name the parent).
    qsizetype start = 0;
    // Runs after the replacements, so a line feed in front of a dot, by now a space, goes as well.
    // The "(" before the BSSID stops the loop at the latest, so the name can't end up empty.
    while (start < name.size() && (name.at(start) == QLatin1Char('.') || name.at(start) == QLatin1Char(' ')))
        ++start;
    return name.mid(start);
}

namespace {

qint64 roundedHalfAway(double value)
{
    // Converting NaN or infinity to an integer is undefined in C++, hence the 0; 2.5 gives 3 and
    // -2.5 gives -3.
    return std::isfinite(value) ? static_cast<qint64>(std::round(value)) : 0;
}

}

ORExportScaleValues ORExportNames::scaleValues(int kind, const ORAdvancedExportVisualizationSettings& vis,
                                               const ORAdvancedExportTroubleSettings& trouble)
{
    constexpr double mega = 1'000'000.0;
    double minValue = 0, maxValue = 0, minVis = 0, maxVis = 0;
    auto gradient = [&](double lo, double hi, double visLo, double visHi) {
        minValue = lo;
        maxValue = hi;
        minVis = visLo;
        maxVis = visHi;
    };
    switch (kind) {
    case 0: gradient(vis.minSignalValue(), vis.maxSignalValue(), -96, -10); break;
    case 1: gradient(vis.minSNRValue(), vis.maxSNRValue(), 0, 86); break;
    case 2: gradient(vis.minSIRValue(), vis.maxSIRValue(), 0, 86); break;
    case 3: gradient(vis.minSecondarySignalValue(), vis.maxSecondarySignalValue(), -96, -10); break;
    // Kinds 4, 6 and 7 have a single threshold rather than a range: it travels in minValue and the
    // other three stay 0.
    case 4: gradient(vis.rssiForAPCountCoverage(), 0, 0, 0); break;
    case 5: gradient(vis.minNoiseValue(), vis.maxNoiseValue(), -96, -10); break;
    case 6: gradient(vis.rssiForFreqCoverage(), 0, 0, 0); break;
    case 7: gradient(vis.rssiForModeCoverage(), 0, 0, 0); break;
    case 8: gradient(vis.minDownloadSpeed() / mega, vis.maxDownloadSpeed() / mega, 0, 10000); break;
    case 9: gradient(vis.minUploadSpeed() / mega, vis.maxUploadSpeed() / mega, 0, 10000); break;
    case 10: gradient(vis.minTxRate(), vis.maxTxRate(), 0, 10000); break;
    case 11: gradient(vis.minIperfTCPDownloadSpeed() / mega, vis.maxIperfTCPDownloadSpeed() / mega, 0, 10000); break;
    case 12: gradient(vis.minIperfTCPUploadSpeed() / mega, vis.maxIperfTCPUploadSpeed() / mega, 0, 10000); break;
    case 13: gradient(vis.minIperfUDPDownloadSpeed() / mega, vis.maxIperfUDPDownloadSpeed() / mega, 0, 10000); break;
    case 14: gradient(vis.minIperfUDPUploadSpeed() / mega, vis.maxIperfUDPUploadSpeed() / mega, 0, 10000); break;
    case 15: gradient(vis.minIperfUDPJitter() * 1000, vis.maxIperfUDPJitter() * 1000, 0, 100); break;
    // From here to kind 22 the critical limit goes in minValue and the good one in maxValue,
    // without sorting by size.
    case 16: gradient(trouble.snrCritical(), trouble.snrGood(), 0, 0); break;
    case 17: gradient(trouble.rssiCritical(), trouble.rssiGood(), 0, 0); break;
    case 18: gradient(trouble.noiseCritical(), trouble.noiseGood(), 0, 0); break;
    case 19: gradient(trouble.sirCritical(), trouble.sirGood(), 0, 0); break;
    case 20: gradient(trouble.rssiSecondaryCritical(), trouble.rssiSecondaryGood(), 0, 0); break;
    case 21: gradient(trouble.downSpeedCritical() / mega, trouble.downSpeedGood() / mega, 0, 0); break;
    case 22: gradient(trouble.upSpeedCritical() / mega, trouble.upSpeedGood() / mega, 0, 0); break;
    default: break;
    }
    // The order must match the fields of ORExportScaleValues. Rounding comes after scaling:
    // 1,500,000 becomes 1.5 and then 2.
    return {roundedHalfAway(minValue), roundedHalfAway(maxValue), roundedHalfAway(minVis), roundedHalfAway(maxVis)};
}

QRect ORExportNames::legendRect(const QSize& image, const QSize& legend, int margin)
{
    // An 800 by 600 image with a 200 by 100 legend and margin 20 puts the legend's corner at (580,
    // 480).
    return QRect(QPoint(image.width() - legend.width() - margin, image.height() - legend.height() - margin), legend);
}
