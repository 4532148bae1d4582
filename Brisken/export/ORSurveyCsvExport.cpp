#include "ORSurveyCsvExport.h"

#include "BriskenLocalization.h"
#include "BriskenSurveyZoneSnapshot.h"
#include "ORExportNames.h"
#include "WSNetwork.h"
#include "WSPointWithValue.h"
#include "WSWlanScanResult.h"

#include <QDir>
#include <QFileInfo>
#include <QHash>
#include <QLocale>
#include <QSaveFile>
#include <QSet>

namespace {

constexpr double kCsvFeetPerMetre = 3.2808399;

QString fixed2(double value)
{
    return QString::asprintf("%.2f", value);
}

// Numbers of the merged scan result keep every digit they have; whole values have none.
QString plainNumber(const std::optional<double>& value)
{
    return value ? QString::number(*value, 'g', QLocale::FloatingPointShortest) : QString();
}

QString speed(const std::optional<double>& bitsPerSecond)
{
    return fixed2(bitsPerSecond.value_or(0) / 1'000'000.0);
}

QString quoted(const QString& field)
{
    return QLatin1Char('"') + field + QLatin1Char('"');
}

QString headerLine(const QString& unit)
{
    const QStringList fields{QStringLiteral("Point #"),
                             QStringLiteral("Point X (%1)").arg(unit),
                             QStringLiteral("Point Y (%1)").arg(unit),
                             QStringLiteral("Signal (dBm)"),
                             QStringLiteral("Noise (dBm)"),
                             QStringLiteral("Channel"),
                             QStringLiteral("PHY Modes"),
                             QStringLiteral("Security Modes"),
                             QStringLiteral("Download Speed(Mbps)"),
                             QStringLiteral("Upload Speed(Mbps)"),
                             QStringLiteral("Iperf3 TCP Download Speed(Mbps)"),
                             QStringLiteral("Iperf3 TCP Upload Speed(Mbps)"),
                             QStringLiteral("Iperf3 UDP Download Speed(Mbps)"),
                             QStringLiteral("Iperf3 UDP Upload Speed(Mbps)")};
    QStringList line;
    for (const QString& f : fields)
        line.append(quoted(f));
    return line.join(QLatin1Char(','));
}

QString heardRow(quint64 n, const QString& x, const QString& y, WSNetwork& network)
{
    const QStringList fields{QString::number(n),
                             x,
                             y,
                             plainNumber(network.rssi()),
                             plainNumber(network.noise()),
                             channelStringsForNetwork(network),
                             WSNetwork::stringForPHYModes(network.phyModes().value_or(WSCodeList{})),
                             WSNetwork::stringForSecurityModes(network.securityModes().value_or(WSCodeList{})),
                             speed(network.downloadSpeed()),
                             speed(network.uploadSpeed()),
                             speed(network.iperfTCPDownloadSpeed()),
                             speed(network.iperfTCPUploadSpeed()),
                             speed(network.iperfUDPDownloadSpeed()),
                             speed(network.iperfUDPUploadSpeed())};
    QStringList line;
    for (const QString& f : fields)
        line.append(quoted(f));
    return line.join(QLatin1Char(','));
}

QString notHeardRow(quint64 n, const QString& x, const QString& y)
{
    QString line = QString::number(n) + QLatin1Char(',') + quoted(x) + QLatin1Char(',') + quoted(y);
    for (int i = 0; i < 11; ++i)
        line += QStringLiteral(",\"\"");
    return line;
}

}

QList<ORSurveyCsvExport::File> ORSurveyCsvExport::filesForSnapshot(BriskenSurveyZoneSnapshot& snapshot, bool metrics)
{
    const QStringList selected = snapshot.selectedNetworksBSSIDs().value_or(QStringList());
    const QSet<QString> selectedSet(selected.begin(), selected.end());

    QHash<QString, QString> ssidByBssid;
    for (const WSNetworkPtr& network : snapshot.allNetsList()) {
        if (network && selectedSet.contains(network->bssid())) {
            const QString ssid = network->ssid();
            ssidByBssid.insert(network->bssid(),
                               ssid.isEmpty() ? localized("HIDDEN_NETWORK_SSID_STR", "[Hidden SSID]") : ssid);
        }
    }

    const QString unit = metrics ? localized("METER_ABBREVATION_STRING", "m") : localized("FEETS_ABBREVATION_STRING", "ft");
    const double factor = metrics ? 1.0 : kCsvFeetPerMetre;
    QHash<QString, QString> textByBssid;
    auto append = [&](const QString& bssid, const QString& row) {
        QString& text = textByBssid[bssid];
        if (text.isEmpty())
            text = headerLine(unit);
        text += QLatin1Char('\n') + row;
    };

    quint64 n = 0;
    for (const WSPointWithValuePtr& point : snapshot.dataPointsForAllPaths()) {
        if (!point)
            continue;
        const QString x = fixed2(point->x() * factor);
        const QString y = fixed2(point->y() * factor);
        QSet<QString> remaining = selectedSet;
        if (auto scan = std::dynamic_pointer_cast<WSWlanScanResult>(point->value())) {
            for (const WSNetworkPtr& network : scan->scanResultArray()) {
                if (network && remaining.remove(network->bssid()))
                    append(network->bssid(), heardRow(n, x, y, *network));
            }
        }
        for (const QString& bssid : selected) {
            if (remaining.contains(bssid))
                append(bssid, notHeardRow(n, x, y));
        }
        ++n;
    }

    QList<File> files;
    QSet<QString> done;
    for (const QString& bssid : selected) {
        if (done.contains(bssid) || !textByBssid.contains(bssid))
            continue;
        done.insert(bssid);
        // A network the snapshot's list lacks still gets a file, named by its address.
        const QString ssid = ssidByBssid.value(bssid, localized("HIDDEN_NETWORK_SSID_STR", "[Hidden SSID]"));
        files.append({bssid, ORExportNames::csvFileName(ssid, bssid), textByBssid.value(bssid).toUtf8()});
    }
    return files;
}

bool ORSurveyCsvExport::writeFiles(const QList<File>& files, const QString& folderPath, BriskenError* error)
{
    const QFileInfo folder(folderPath);
    if (folder.exists() || folder.isSymLink()) {
        BriskenError::set(error, kBriskenErrorDomain, 17,
                          localized("Text_ItemAlreadyExists", "“%1” couldn’t be created because an item with the same name already exists.")
                              .arg(folder.fileName()));
        return false;
    }
    if (!QDir().mkdir(folderPath)) {
        BriskenError::set(error, kBriskenErrorDomain, 1,
                          localized("Text_FolderNotCreated", "The folder “%1” couldn’t be created.").arg(folderPath));
        return false;
    }
    const QDir dir(folderPath);
    for (const File& file : files) {
        QSaveFile out(dir.filePath(file.fileName));
        if (!out.open(QIODevice::WriteOnly) || out.write(file.text) != file.text.size() || !out.commit()) {
            BriskenError::set(error, kBriskenErrorDomain, 2,
                              localized("Text_FileNotWritten", "The file “%1” couldn’t be saved: %2")
                                  .arg(file.fileName, out.errorString()));
            return false;
        }
    }
    return true;
}

QString ORSurveyCsvExport::defaultFolderName(const QString& project, const QString& zone, const QString& snapshot)
{
    return QStringLiteral("%1-%2-%3").arg(project, zone, snapshot);
}
