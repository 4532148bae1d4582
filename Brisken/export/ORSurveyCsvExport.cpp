/*
 * Turns a survey snapshot into one CSV text per selected network and saves the texts in a new
 * folder. filesForSnapshot gives each distinct selected BSSID an index, then walks the measurement
 * points once and adds one row per non-null point to every text: readings where the network was
 * heard, empty fields where it was not. Row k therefore means the same point in all files.
 * writeFiles takes the finished list and is the only part that touches the disk. The header and
 * the two row helpers repeat one column order, so a change to one has to be made in all three.
 */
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
    // QString::number ignores the user's locale and writes a point as the decimal mark, so
    // 8.20209975 comes out as 8.20 on every system.
    return QString::number(value, 'f', 2);
}

// Numbers of the merged scan result keep every digit they have; whole values have none.
QString plainNumber(const std::optional<double>& value)
{
    return value ? QString::number(*value, 'g', QLocale::FloatingPointShortest) : QString();
}

QString speed(const std::optional<double>& bitsPerSecond)
{
    // Bits per second become megabits: 54300000 gives 54.30. An absent speed is written as 0.00,
    // whereas an absent signal or noise leaves its field empty.
    return fixed2(bitsPerSecond.value_or(0) / 1'000'000.0);
}

QString quoted(const QString& field)
{
    return QLatin1Char('"') + field + QLatin1Char('"');
}

QString headerLine(const QString& unit)
{
    // Fourteen columns, in the order in which appendHeardRow adds its fields. The unit goes into
    // the two coordinate titles only, for example "Point X (ft)".
    const QStringList fields{localized("CSV_COL_POINT", "Point #"),
                             localized("CSV_COL_POINT_X_TEMPLATE", "Point X (%1)").arg(unit),
                             localized("CSV_COL_POINT_Y_TEMPLATE", "Point Y (%1)").arg(unit),
                             localized("CSV_COL_SIGNAL", "Signal (dBm)"),
                             localized("CSV_COL_NOISE", "Noise (dBm)"),
                             localized("CSV_COL_CHANNEL", "Channel"),
                             localized("CSV_COL_PHY_MODES", "PHY Modes"),
                             localized("CSV_COL_SECURITY_MODES", "Security Modes"),
                             localized("CSV_COL_DOWNLOAD_SPEED", "Download Speed(Mbps)"),
                             localized("CSV_COL_UPLOAD_SPEED", "Upload Speed(Mbps)"),
                             localized("CSV_COL_IPERF_TCP_DOWNLOAD", "Iperf3 TCP Download Speed(Mbps)"),
                             localized("CSV_COL_IPERF_TCP_UPLOAD", "Iperf3 TCP Upload Speed(Mbps)"),
                             localized("CSV_COL_IPERF_UDP_DOWNLOAD", "Iperf3 UDP Download Speed(Mbps)"),
                             localized("CSV_COL_IPERF_UDP_UPLOAD", "Iperf3 UDP Upload Speed(Mbps)")};
    QStringList line;
    for (const QString& f : fields)
        line.append(quoted(f));
    // No newline is added here: each row puts one in front of itself, so a finished text ends
    // without a newline.
    return line.join(QLatin1Char(','));
}

// The mode texts repeat from point to point; they are made once per distinct value.
struct TextCache {
    QHash<WSCodeList, QString> phy;
    QHash<WSCodeList, QString> security;

    // The reference points into the hash, and a later insertion may move the entry. Callers have
    // to copy the text before asking for another one, as appendHeardRow does by appending it at
    // once.
    const QString& phyText(const WSCodeList& modes)
    {
        auto it = phy.find(modes);
        if (it == phy.end())
            it = phy.insert(modes, WSNetwork::stringForPHYModes(modes));
        return *it;
    }
    const QString& securityText(const WSCodeList& modes)
    {
        auto it = security.find(modes);
        if (it == security.end())
            it = security.insert(modes, WSNetwork::stringForSecurityModes(modes));
        return *it;
    }
};

void appendQuoted(QString& line, const QString& field, bool first = false)
{
    if (!first)
        line += QLatin1Char(',');
    line += QLatin1Char('"');
    line += field;
    line += QLatin1Char('"');
}

void appendHeardRow(QString& text, const QString& n, const QString& x, const QString& y, WSNetwork& network, TextCache& cache)
{
    text += QLatin1Char('\n');
    appendQuoted(text, n, true);
    appendQuoted(text, x);
    appendQuoted(text, y);
    appendQuoted(text, plainNumber(network.rssi()));
    appendQuoted(text, plainNumber(network.noise()));
    appendQuoted(text, channelStringsForNetwork(network));
    // Absent modes are looked up as an empty list, so they share one cached text with a network
    // whose list is empty.
    appendQuoted(text, cache.phyText(network.phyModes().value_or(WSCodeList{})));
    appendQuoted(text, cache.securityText(network.securityModes().value_or(WSCodeList{})));
    appendQuoted(text, speed(network.downloadSpeed()));
    appendQuoted(text, speed(network.uploadSpeed()));
    appendQuoted(text, speed(network.iperfTCPDownloadSpeed()));
    appendQuoted(text, speed(network.iperfTCPUploadSpeed()));
    appendQuoted(text, speed(network.iperfUDPDownloadSpeed()));
    appendQuoted(text, speed(network.iperfUDPUploadSpeed()));
}

// Keeps a point in the file of a network that was not heard there. Number and position fill three
// columns and the eleven empty fields complete the fourteen. The number goes in without quotes
// here, while a heard row quotes it.
void appendNotHeardRow(QString& text, const QString& n, const QString& x, const QString& y)
{
    text += QLatin1Char('\n');
    text += n;
    appendQuoted(text, x);
    appendQuoted(text, y);
    text += QLatin1String(",\"\",\"\",\"\",\"\",\"\",\"\",\"\",\"\",\"\",\"\",\"\"");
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
            // insert() replaces, so when the snapshot lists a BSSID more than once, the last entry
            // decides the name.
            ssidByBssid.insert(network->bssid(),
                               ssid.isEmpty() ? localized("HIDDEN_NETWORK_SSID_STR", "[Hidden SSID]") : ssid);
        }
    }

    const QString unit = metrics ? localized("METER_ABBREVATION_STRING", "m") : localized("FEETS_ABBREVATION_STRING", "ft");
    const double factor = metrics ? 1.0 : kCsvFeetPerMetre;
    // One text per selected network (the first of a repeated BSSID), by index.
    QHash<QString, qsizetype> indexByBssid;
    // The size before each insertion is the next free index, so the indexes have no gaps: a
    // selection of A, B, A gives A 0 and B 1, and two texts are made.
    for (const QString& bssid : selected) {
        if (!indexByBssid.contains(bssid))
            indexByBssid.insert(bssid, indexByBssid.size());
    }
    std::vector<QString> texts(static_cast<size_t>(indexByBssid.size()));
    std::vector<char> heardHere(texts.size());
    TextCache cache;
    const QString header = headerLine(unit);

    quint64 n = 0;
    for (const WSPointWithValuePtr& point : snapshot.dataPointsForAllPaths()) {
        if (!point)
            continue;
        // Numbers start at 0 and count only the points that exist: with a null entry between two
        // points, these get 0 and 1.
        const QString number = QString::number(n);
        // Coordinates are multiplied by the factor before rounding: 2.5 stays 2.50 in metres and
        // becomes 8.20 in feet.
        const QString x = fixed2(point->x() * factor);
        const QString y = fixed2(point->y() * factor);
        // The marks belong to one point. Left over from the point before, they would suppress both
        // the readings and the empty row of this one.
        std::fill(heardHere.begin(), heardHere.end(), 0);
        // A point whose value is not a scan result is not dropped: nothing is marked as heard, and
        // the loop below gives it an empty row in every text.
        if (auto scan = std::dynamic_pointer_cast<WSWlanScanResult>(point->value())) {
            for (const WSNetworkPtr& network : scan->scanResultArray()) {
                if (!network)
                    continue;
                const auto it = indexByBssid.constFind(network->bssid());
                // Skips networks that are not selected and, when one scan holds a BSSID twice,
                // every entry after the first. A second row would break the match of rows between
                // the files.
                if (it == indexByBssid.constEnd() || heardHere[size_t(*it)])
                    continue;
                heardHere[size_t(*it)] = 1;
                QString& text = texts[size_t(*it)];
                if (text.isEmpty())
                    text = header;
                appendHeardRow(text, number, x, y, *network, cache);
            }
        }
        // Completes the point for the networks without a mark, which brings all texts to the same
        // number of rows.
        for (size_t i = 0; i < texts.size(); ++i) {
            if (heardHere[i])
                continue;
            if (texts[i].isEmpty())
                texts[i] = header;
            appendNotHeardRow(texts[i], number, x, y);
        }
        ++n;
    }
    QHash<QString, QString> textByBssid;
    // A text is still empty only when there was no point at all, since the header is added
    // together with the first row.
    for (auto it = indexByBssid.constBegin(); it != indexByBssid.constEnd(); ++it) {
        if (!texts[size_t(it.value())].isEmpty())
            textByBssid.insert(it.key(), texts[size_t(it.value())]);
    }

    QList<File> files;
    QSet<QString> done;
    // The stored selection is walked again because a QHash has no useful order; the set stops a
    // repeated BSSID from giving a second file.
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
    // exists() follows a link and reports false when its target is gone, so a dangling link needs
    // the second test to count as a name already taken.
    if (folder.exists() || folder.isSymLink()) {
        BriskenError::set(error, kBriskenErrorDomain, 17,
                          localized("Text_ItemAlreadyExists", "“%1” couldn’t be created because an item with the same name already exists.")
                              .arg(folder.fileName()));
        return false;
    }
    // mkdir makes only the last folder of the path, so its parent has to exist.
    if (!QDir().mkdir(folderPath)) {
        BriskenError::set(error, kBriskenErrorDomain, 1,
                          localized("Text_FolderNotCreated", "The folder “%1” couldn’t be created.").arg(folderPath));
        return false;
    }
    const QDir dir(folderPath);
    for (const File& file : files) {
        QSaveFile out(dir.filePath(file.fileName));
        // write() returns the number of bytes taken, or -1, so a short write counts as a failure
        // too. Until commit() succeeds the data sits in a temporary file, and leaving early drops
        // it without a file under the final name.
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
    // The three names are filled in during one pass, so a "%2" inside a project name stays as
    // typed.
    return QStringLiteral("%1-%2-%3").arg(project, zone, snapshot);
}
