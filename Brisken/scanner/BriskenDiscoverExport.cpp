/*
 * Turns the scanner's table and its signal history into CSV text, for the clipboard or for a
 * folder of files. For an export, the exporter resolves the shown columns, has snapshotOf copy the
 * data, and hands that snapshot to a worker thread, where writeFiles builds one history file per
 * checked network and then all_networks.csv. The outcome travels back through the application's
 * event loop and is emitted as finished. Copying takes a shorter path: lineForRow and allLines
 * render table text directly, with the same header and line functions the export uses.
 */
#include "BriskenDiscoverExport.h"

#include "BriskenAlert.h"
#include "BriskenAliasStore.h"
#include "BriskenDiscoverCellText.h"
#include "BriskenDiscoverTableModel.h"
#include "BriskenLocalization.h"
#include "BriskenNetworkStatistic.h"
#include "BriskenWiFi.h"
#include "WSNetwork.h"

#include <QClipboard>
#include <QCoreApplication>
#include <QDesktopServices>
#include <QDir>
#include <QFileDialog>
#include <QFileInfo>
#include <QGuiApplication>
#include <QItemSelectionModel>
#include <QPointer>
#include <QSaveFile>
#include <QSet>
#include <QStandardPaths>
#include <QTableView>
#include <QThread>
#include <QUrl>

#include <cstdio>

namespace BriskenDiscoverExport {

namespace {
QString hiddenName()
{
    return localizedString(QStringLiteral("HIDDEN_NETWORK_SSID_STR"), QStringLiteral("[Hidden SSID]"));
}

// The whole text has to parse as a number, so "-67" passes while "-67 dBm" does not.
bool isPlainNumber(const QString& text)
{
    bool ok = false;
    text.toDouble(&ok);
    return ok;
}
}

// The apostrophe goes in before the quoting and so ends up inside the quotes: =A1 becomes "'=A1",
// while -67 becomes just "-67". Empty text skips the test, because front() needs at least one
// character.
QString csvField(const QString& value)
{
    QString text = value;
    if (!text.isEmpty() && !isPlainNumber(text)) {
        const QChar first = text.front();
        if (first == QLatin1Char('=') || first == QLatin1Char('+') || first == QLatin1Char('-') || first == QLatin1Char('@')
            || first == QLatin1Char('\t') || first == QLatin1Char('\r'))
            text.prepend(QLatin1Char('\''));
    }
    // Doubling comes before the outer quotes are added, or those would be doubled too: a"b becomes
    // "a""b".
    text.replace(QLatin1Char('"'), QLatin1String("\"\""));
    return QLatin1Char('"') + text + QLatin1Char('"');
}

QString csvLine(const QStringList& fields)
{
    QStringList quoted;
    quoted.reserve(fields.size());
    for (const QString& f : fields)
        quoted << csvField(f);
    return quoted.join(QLatin1Char(','));
}

QStringList exportColumns(const QStringList& ordered, const QList<bool>& hidden)
{
    QStringList out;
    for (qsizetype i = 0; i < ordered.size(); ++i) {
        // value(i) yields false past the end of the list, so a column without a hidden flag counts
        // as shown.
        if (hidden.value(i) || ordered[i] == QLatin1String("LEVEL") || ordered[i] == QLatin1String("GRAPH"))
            continue;
        out << ordered[i];
    }
    return out;
}

QString tableHeaderLine(const QStringList& columns)
{
    QStringList titles;
    for (const QString& id : columns) {
        const int index = BriskenDiscoverColumns::indexOf(id);
        titles << (index >= 0 ? BriskenDiscoverColumns::columns().at(index).title() : id);
    }
    return csvLine(titles);
}

QString dateText(double unixSeconds, const Format& format)
{
    const QDateTime moment = QDateTime::fromMSecsSinceEpoch(qint64(unixSeconds * 1000.0), format.zone);
    QString time = format.locale.timeFormat(QLocale::ShortFormat);
    // Seconds are spliced in when the short pattern has none: h:mm AP becomes h:mm:ss AP.
    if (!time.contains(QLatin1String("ss")))
        time.replace(QLatin1String("mm"), QLatin1String("mm:ss"));
    return format.locale.toString(moment.date(), QLocale::ShortFormat) + QStringLiteral(", ")
           + format.locale.toString(moment.time(), time);
}

// Gives one field per identifier in the given order, so a line matches the header made from the
// same list. Two columns bypass the cell text: the last seen time follows the passed locale and
// zone, and is empty when invalid; the frequency is computed from channel and band and written as
// a whole number without a unit.
QString tableLine(const QStringList& columns, BriskenNetworkStatistic& n, const Format& format)
{
    QStringList fields;
    for (const QString& id : columns) {
        if (id == QLatin1String("LAST_SEEN"))
            fields << (n.lastSeen().isValid() ? dateText(n.lastSeen().toMSecsSinceEpoch() / 1000.0, format) : QString());
        else if (id == QLatin1String("FREQUENCY"))
            fields << QString::number(qint64(frequencyForChannelAndBand(n.channel(), int(n.wifiBand()))));
        else
            fields << BriskenDiscoverCellText::textForColumn(id, n, 0);
    }
    return csvLine(fields);
}

// Cleans name and suffix separately, then shortens only the name. A BSSID such as
// 00:11:22:33:44:55 gives the suffix " (00-11-22-33-44-55).csv", which is 24 bytes and leaves 231
// for the name.
QString fileNameForNetwork(const QString& ssid, const QString& bssid)
{
    auto clean = [](const QString& text) {
        QString out;
        for (qsizetype i = 0; i < text.size(); ++i) {
            const QChar c = text[i];
            // A valid surrogate pair is copied whole and the index skips its second half; the test
            // below would otherwise turn an emoji into two dashes.
            if (c.isHighSurrogate() && i + 1 < text.size() && text[i + 1].isLowSurrogate()) {
                out += c;
                out += text[++i];
                continue;
            }
            static const QString refused = QStringLiteral("/\\?*|\"<>:");
            if (refused.contains(c) || c.isSurrogate() || c.unicode() < 0x20 || c.unicode() == 0x7f
                || c.category() == QChar::Other_Control || c.category() == QChar::Other_Format)
                out += QLatin1Char('-');
            else
                out += c;
        }
        return out;
    };
    const QString suffix = clean(QStringLiteral(" (%1).csv").arg(bssid));
    QString name = clean(ssid.isEmpty() ? hiddenName() : ssid);
    // One path component of at most 255 bytes; the cut never splits a character.
    const qsizetype budget = 255 - suffix.toUtf8().size();
    // The limit counts UTF-8 bytes while chop removes UTF-16 units, so the size is measured again
    // after each cut. If the cut takes a low surrogate, the high one left behind goes too.
    while (!name.isEmpty() && name.toUtf8().size() > budget) {
        name.chop(1);
        if (!name.isEmpty() && name.back().isHighSurrogate())
            name.chop(1);
    }
    // A name of dots alone would walk out of the folder once the suffix is dropped elsewhere.
    if (name.startsWith(QLatin1Char('.')))
        name.replace(0, 1, QLatin1Char('-'));
    return name + suffix;
}

// Index i in tableLines, listedBSSIDs and listedSSIDs means the same network, and networkFiles
// relies on that for the last two. The checked list and the history are read before the lock taken
// for the rows is released.
Snapshot snapshotOf(BriskenScannerModel& model, const QStringList& columns, const Format& format)
{
    Snapshot s;
    s.columns = columns;
    s.tableHeader = tableHeaderLine(columns);
    std::lock_guard guard(model.lock());
    for (const BriskenScannerModel::StatisticPtr& n : model.scanResultArray()) {
        s.tableLines << tableLine(columns, *n, format);
        s.listedBSSIDs << n->bssid();
        s.listedSSIDs << n->ssid();
    }
    s.checked = model.selectedNetBSSIDS();
    s.historyKeys = model.historyDatesArray();
    s.history = model.historyDict();
    return s;
}

// Walks the history once. For each entry found, a network that is both listed and checked gets its
// measurements, a start or stop line, or a row of dashes, so its gaps stay visible. A checked
// network that is no longer in the table gets a file too, but only with lines for its own records.
QMap<QString, NetworkFile> networkFiles(const Snapshot& snapshot, const Format& format)
{
    const QString header = localized("DISCOVER_CSV_HEADER", "Date,Signal(dBm),Noise(dBm),Channel,Security,Mode");
    const QSet<QString> checked(snapshot.checked.begin(), snapshot.checked.end());
    // Files are keyed by BSSID: one network whose name changes (a hidden SSID revealed) stays in
    // one file, named after its name in the table now.
    QStringList wanted;
    QMap<QString, NetworkFile> files;
    // These files are created up front with empty text, so their names come from the table and not
    // from an older record.
    for (qsizetype i = 0; i < snapshot.listedBSSIDs.size(); ++i) {
        if (checked.contains(snapshot.listedBSSIDs[i])) {
            wanted << snapshot.listedBSSIDs[i];
            files.insert(snapshot.listedBSSIDs[i], {fileNameForNetwork(snapshot.listedSSIDs[i], snapshot.listedBSSIDs[i]), QString()});
        }
    }
    // The header is added together with the first line, so a text that is still empty at the end
    // means no line was added. A null record is passed only for BSSIDs from wanted, whose entry
    // already exists, so a name made here comes from a real record.
    auto append = [&](const QString& bssid, const BriskenDiscoverRecord* record, const QString& line) {
        auto it = files.find(bssid);
        if (it == files.end())
            it = files.insert(bssid, {fileNameForNetwork(record ? record->ssid() : QString(), bssid), QString()});
        if (it->text.isEmpty())
            it->text = header;
        it->text += QLatin1Char('\n') + line;
    };
    const QString start = localizedString(QStringLiteral("DISCOVER_TABLE_START_STR"), QStringLiteral("Start Scanning"));
    const QString stop = localizedString(QStringLiteral("DISCOVER_TABLE_PAUSE_STR"), QStringLiteral("Scanning Stopped"));
    for (const QString& key : snapshot.historyKeys) {
        const auto entry = snapshot.history.constFind(key);
        if (entry == snapshot.history.constEnd())
            continue;
        const QString date = csvField(dateText(key.toDouble(), format));
        QSet<QString> remaining(wanted.begin(), wanted.end());
        if (!entry->isMarker()) {
            for (const BriskenDiscoverRecord& r : *entry->records) {
                if (checked.contains(r.bssid())) {
                    // Only the sign of the secondary channel is written: 36 with a positive value
                    // becomes "36, +1". That comma is why the field needs csvField.
                    QString channel = QString::number(r.channel);
                    if (r.secondaryChannel != 0)
                        channel += r.secondaryChannel > 0 ? QStringLiteral(", +1") : QStringLiteral(", -1");
                    const QString line = QStringList{date, QString::number(r.rssi), QString::number(r.noise), csvField(channel),
                                                     csvField(WSNetwork::stringForSecurityModes(r.securityModes())),
                                                     csvField(r.phyModes() ? WSNetwork::stringForPHYModes(*r.phyModes()) : QString())}
                                             .join(QLatin1Char(','));
                    append(r.bssid(), &r, line);
                }
                remaining.remove(r.bssid());
            }
        }
        for (const QString& bssid : wanted) {
            if (!remaining.contains(bssid))
                continue;
            // Marker lines hold just the date and the label, not all six columns. The dashes are
            // written without csvField, which would put an apostrophe before each, since a lone
            // dash is not a number.
            if (entry->kind == BriskenDiscoverHistoryValue::Start)
                append(bssid, nullptr, date + QLatin1Char(',') + csvField(start));
            else if (entry->kind == BriskenDiscoverHistoryValue::Pause)
                append(bssid, nullptr, date + QLatin1Char(',') + csvField(stop));
            else
                append(bssid, nullptr, date + QStringLiteral(",-,-,-,-,-"));
        }
    }
    // A checked network with no line at all gets no file.
    for (auto it = files.begin(); it != files.end();) {
        if (it->text.isEmpty())
            it = files.erase(it);
        else
            ++it;
    }
    return files;
}

QString allNetworksText(const Snapshot& snapshot)
{
    QString text = snapshot.tableHeader;
    for (const QString& line : snapshot.tableLines)
        text += QLatin1Char('\n') + line;
    return text;
}

namespace {
bool writeFile(const QString& folder, const QString& name, const QString& text, QString* error)
{
    const QString path = QDir(folder).filePath(name);
    // The name must stay one component inside the chosen folder.
    if (name.contains(QLatin1Char('/')) || QFileInfo(path).absolutePath() != QFileInfo(folder).absoluteFilePath()) {
        *error = localized("DISCOVER_EXPORT_REFUSED_FILE_NAME_ERROR_TEMPLATE", "Refused file name %1").arg(name);
        return false;
    }
    // QSaveFile writes to a temporary file and replaces the target on commit, so a failed write
    // leaves an existing file of that name as it was.
    QSaveFile file(path);
    if (!file.open(QIODevice::WriteOnly)) {
        *error = QStringLiteral("%1: %2").arg(path, file.errorString());
        return false;
    }
    const QByteArray bytes = text.toUtf8();
    if (file.write(bytes) != bytes.size() || !file.commit()) {
        *error = QStringLiteral("%1: %2").arg(path, file.errorString());
        file.cancelWriting();
        return false;
    }
    return true;
}
}

// Nothing here creates the folder, so it has to exist already. Files go out in BSSID order,
// because QMap is sorted by key, and the table text comes last. After a failure, the files written
// before it stay in the folder and are named in written.
Result writeFiles(const Snapshot& snapshot, const QString& folder, const Format& format)
{
    Result result;
    result.folder = folder;
    if (folder.isEmpty() || !QFileInfo(folder).isDir()) {
        result.error = localized("EXPORT_FOLDER_MISSING_TEMPLATE", "The export folder %1 does not exist").arg(folder);
        return result;
    }
    const QMap<QString, NetworkFile> files = networkFiles(snapshot, format);
    for (const NetworkFile& f : files) {
        if (!writeFile(folder, f.fileName, f.text, &result.error)) {
            std::fprintf(stderr, "BriskenDiscoverExport::writeFiles: %s\n", qPrintable(result.error));
            return result;
        }
        result.written << f.fileName;
    }
    if (!writeFile(folder, QStringLiteral("all_networks.csv"), allNetworksText(snapshot), &result.error)) {
        std::fprintf(stderr, "BriskenDiscoverExport::writeFiles: %s\n", qPrintable(result.error));
        return result;
    }
    result.written << QStringLiteral("all_networks.csv");
    result.ok = true;
    return result;
}

// The fixed locale keeps the name independent of the user's settings, and the time uses dots
// because some file systems refuse colons.
QString defaultFolderName(const QDateTime& now)
{
    return QStringLiteral("Brisken-Export-%1").arg(QLocale(QStringLiteral("en_US_POSIX")).toString(now, QStringLiteral("dd-MM-yyyy HH.mm.ss")));
}

}

// ---- the network table's exporter

BriskenDiscoverExporter::BriskenDiscoverExporter(QWidget* owner, QTableView* table, BriskenScannerModel& model,
                                                 BriskenDiscoverTableModel& tableModel, LayoutSource layout)
    : owner_(owner), table_(table), model_(model), tableModel_(tableModel), layout_(std::move(layout))
{
}

// Destroying a running QThread is fatal, so the threads must end before exports_ is torn down. A
// result already queued can still arrive later; its QPointer is null by then and no signal is
// sent.
BriskenDiscoverExporter::~BriskenDiscoverExporter()
{
    waitForExports();
}

// Blocks the calling thread. The finished signals go through the application's event loop, so they
// may still be pending when this returns.
void BriskenDiscoverExporter::waitForExports()
{
    // Exports work on their own copies; they only need to finish.
    for (auto& thread : exports_)
        thread->wait();
}

QStringList BriskenDiscoverExporter::columnIdentifiers() const
{
    QStringList ids;
    QList<bool> hidden;
    for (const BriskenDiscoverColumnState& c : layout_()) {
        ids << c.identifier;
        hidden << c.hidden;
    }
    return BriskenDiscoverExport::exportColumns(ids, hidden);
}

QString BriskenDiscoverExporter::headerLine() const
{
    const QStringList columns = columnIdentifiers();
    return columns.isEmpty() ? QString() : BriskenDiscoverExport::tableHeaderLine(columns);
}

// An empty result means there is no such row or no column to show. A real line cannot be empty,
// because even an empty field is written as two quotes; allLines and copySelectedRow rely on this.
QString BriskenDiscoverExporter::lineForRow(int row) const
{
    const QStringList columns = columnIdentifiers();
    const auto network = tableModel_.networkAtRow(row);
    if (!network || columns.isEmpty())
        return QString();
    return BriskenDiscoverExport::tableLine(columns, *network, {});
}

// The row count comes from the scanner model while each row is looked up through the table model,
// so a row the latter cannot supply is logged and skipped.
QString BriskenDiscoverExporter::allLines() const
{
    QString text = headerLine();
    const int rows = int(model_.scanResultArray().size());
    for (int row = 0; row < rows; ++row) {
        const QString line = lineForRow(row);
        if (line.isEmpty()) {
            std::fprintf(stderr, "Empty row string %d\n", row);
            continue;
        }
        text += QLatin1Char('\n') + line;
    }
    return text;
}

bool BriskenDiscoverExporter::hasSelectedNetwork() const
{
    const QModelIndexList rows = table_->selectionModel() ? table_->selectionModel()->selectedRows() : QModelIndexList();
    return !rows.isEmpty() && tableModel_.networkAtRow(rows.first().row()) != nullptr;
}

void BriskenDiscoverExporter::copySelectedRow() const
{
    const QModelIndexList rows = table_->selectionModel() ? table_->selectionModel()->selectedRows() : QModelIndexList();
    if (rows.isEmpty())
        return;
    const QString line = lineForRow(rows.first().row());
    if (line.isEmpty())
        return;
    QGuiApplication::clipboard()->setText(line);
}

// A save dialog lets the user name a folder that does not exist yet; mkpath then creates it with
// any missing parents, and also succeeds if it is already there.
QString BriskenDiscoverExporter::chooseFolder()
{
    const QString base = QStandardPaths::writableLocation(QStandardPaths::DocumentsLocation);
    const QString proposed = QDir(base).filePath(BriskenDiscoverExport::defaultFolderName(QDateTime::currentDateTime()));
    const QString path = QFileDialog::getSaveFileName(
        owner_, localizedString(QStringLiteral("DISCOVER_EXPORT_PANEL_TITLE"), QStringLiteral("Export to folder...")), proposed,
        QString(), nullptr, QFileDialog::ShowDirsOnly);
    if (path.isEmpty())
        return QString();
    if (!QDir().mkpath(path)) {
        std::fprintf(stderr, "Error creating export folder: %s\n", qPrintable(path));
        BriskenAlertRequest request;
        request.messageText = localizedString(QStringLiteral("DISCOVER_EXPORT_FAILED"), QStringLiteral("The export failed"));
        request.informativeText = localized("FOLDER_CREATE_ERROR_TEMPLATE", "The folder %1 could not be created.").arg(path);
        runBriskenAlert(request);
        return QString();
    }
    return path;
}

// The copies are taken before the thread starts, and the worker reads those instead of the model
// or the table.
void BriskenDiscoverExporter::exportInFolder(const QString& folder, const AnalyticsLogger& analytics)
{
    if (folder.isEmpty())
        return;
    const BriskenDiscoverExport::Format format;
    // Everything the worker reads is copied here, the history under the scanner's lock.
    auto snapshot = std::make_shared<BriskenDiscoverExport::Snapshot>(
        BriskenDiscoverExport::snapshotOf(model_, columnIdentifiers(), format));
    QPointer<BriskenDiscoverExporter> exporter(this);
    std::unique_ptr<QThread> thread(QThread::create([snapshot, folder, format, exporter, analytics] {
        const BriskenDiscoverExport::Result result = BriskenDiscoverExport::writeFiles(*snapshot, folder, format);
        // The context is the application object, not the exporter, so a complete export is still
        // logged when the exporter is gone. The QPointer is tested only inside this callback, on
        // the application's thread.
        QMetaObject::invokeMethod(
            QCoreApplication::instance(),
            [exporter, result, analytics] {
                // Only a complete export counts as one.
                if (result.ok && analytics)
                    analytics(QStringLiteral("report"), {{QStringLiteral("reportType"), QStringLiteral("CSV")}});
                if (exporter)
                    emit exporter->finished(result.ok, result.ok ? result.folder : result.error);
            },
            Qt::QueuedConnection);
    }));
    thread->start();
    exports_.push_back(std::move(thread));
    // Finished exports are dropped when the next one starts.
    exports_.remove_if([](const std::unique_ptr<QThread>& t) { return t->isFinished(); });
}

// An installed handler replaces the default behaviour entirely, alerts included. The text is a
// folder when ok is true and an error message otherwise, matching what exportInFolder emits.
void BriskenDiscoverExporter::reportFinished(bool ok, const QString& folderOrError)
{
    if (finishedHandler_) {
        finishedHandler_(ok, folderOrError);
        return;
    }
    if (ok) {
        // The file manager shows the files; where none opens, the user still learns that the
        // export is done and where it went.
        if (!QDesktopServices::openUrl(QUrl::fromLocalFile(folderOrError))) {
            BriskenAlertRequest request;
            request.messageText = localizedString(QStringLiteral("DISCOVER_EXPORT_DONE"), QStringLiteral("The CSV files are exported"));
            request.informativeText = QDir::toNativeSeparators(folderOrError);
            request.style = BriskenAlertStyle::Informational;
            runBriskenAlert(request);
        }
        return;
    }
    BriskenAlertRequest request;
    request.messageText = localizedString(QStringLiteral("DISCOVER_EXPORT_FAILED"), QStringLiteral("The export failed"));
    request.informativeText = folderOrError;
    runBriskenAlert(request);
}
