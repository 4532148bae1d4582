#pragma once

#include "BriskenDiscoverColumns.h"
#include "BriskenFormatting.h"
#include "BriskenScannerModel.h"

#include <QList>
#include <QLocale>
#include <QObject>
#include <QString>
#include <QStringList>
#include <QTimeZone>
#include <QVariantMap>

#include <functional>
#include <list>
#include <memory>

class QTableView;
class QThread;
class QWidget;
class BriskenDiscoverTableModel;
class BriskenNetworkStatistic;

// The scanner's copy and CSV export, without any widget. The table lines are rendered on the
// main thread when the export starts; the history is copied under the scanner's lock; the files
// are then built and written on a worker thread from those copies alone. The network table's
// driver of it, BriskenDiscoverExporter, follows below.
namespace BriskenDiscoverExport {

// How dates and numbers are written (the user's locale and zone; tests pin them).
struct Format {
    QLocale locale = QLocale::system();
    QTimeZone zone = briskenLocalTimeZone();
};

// One CSV field: always quoted, embedded quotes doubled (RFC 4180). A text a spreadsheet would
// run as a formula (starting with =, +, -, @, tab or carriage return, and not a plain number) is
// kept as text by a leading apostrophe.
QString csvField(const QString& value);
// Fields joined by commas.
QString csvLine(const QStringList& fields);

// The columns of the table text: shown ones in their order, without Level and Graph.
QStringList exportColumns(const QStringList& orderedIdentifiers, const QList<bool>& hidden);
QString tableHeaderLine(const QStringList& columns);
QString tableLine(const QStringList& columns, BriskenNetworkStatistic& network, const Format& format);

// "<date>, <time>" of a moment in the locale's short date and medium time.
QString dateText(double unixSeconds, const Format& format);

// "SSID (BSSID)" made into a file name: path separators, characters some systems refuse and
// control characters become "-"; the result is one path component of at most 255 bytes in
// UTF-8 with the extension, cut inside the SSID so that the BSSID always stays in the name.
QString fileNameForNetwork(const QString& ssid, const QString& bssid);

// What the worker needs, copied on the main thread (history under the scanner's lock).
struct Snapshot {
    QStringList columns;
    QString tableHeader;
    QStringList tableLines;  // one per listed network, in table order
    // Listed networks: BSSID and name (SSID now), in table order.
    QStringList listedBSSIDs;
    QStringList listedSSIDs;
    QStringList checked;
    QStringList historyKeys;  // newest first
    BriskenDiscoverHistoryDict history;
};

// Takes the copies (main thread).
Snapshot snapshotOf(BriskenScannerModel& model, const QStringList& columns, const Format& format);

// The per-network history files, keyed by BSSID: file name and text.
struct NetworkFile {
    QString fileName;
    QString text;
};
QMap<QString, NetworkFile> networkFiles(const Snapshot& snapshot, const Format& format);
// The table text: the header and one line per listed network.
QString allNetworksText(const Snapshot& snapshot);

struct Result {
    bool ok = false;
    QString folder;
    QString error;
    QStringList written;
};
// Writes every file into the folder (worker thread). Stops at the first failure; success only
// when every file, all_networks.csv included, was written.
Result writeFiles(const Snapshot& snapshot, const QString& folder, const Format& format);

// "Brisken-Export-dd-MM-yyyy HH.mm.ss" of a local time.
QString defaultFolderName(const QDateTime& now);

}

// The network table's copy and CSV export: the table text of its shown columns, the clipboard,
// the folder dialog and the worker threads that write the files.
class BriskenDiscoverExporter : public QObject {
    Q_OBJECT
public:
    // The table's columns in their shown order (the header's layout).
    using LayoutSource = std::function<QList<BriskenDiscoverColumnState>()>;
    using AnalyticsLogger = std::function<void(const QString& event, const QVariantMap& parameters)>;
    using FinishedHandler = std::function<void(bool ok, const QString& folderOrError)>;

    // owner parents the folder dialog.
    BriskenDiscoverExporter(QWidget* owner, QTableView* table, BriskenScannerModel& model,
                            BriskenDiscoverTableModel& tableModel, LayoutSource layout);
    // Waits for the exports under way.
    ~BriskenDiscoverExporter() override;

    // The table text of the shown columns (Level and Graph left out): header, one row, all.
    QStringList columnIdentifiers() const;
    QString headerLine() const;
    QString lineForRow(int row) const;
    QString allLines() const;

    // Whether a listed network is selected, and copying its line.
    bool hasSelectedNetwork() const;
    void copySelectedRow() const;

    // Asks for a folder and creates it; an empty text when the user cancels or it cannot be made
    // (the alert said why).
    QString chooseFolder();
    // Writes the CSV files into an existing folder on a worker thread; finished follows.
    void exportInFolder(const QString& folder, const AnalyticsLogger& analytics);
    void waitForExports();

    // What happens when an export ends (default: open the folder, or show the error).
    void setFinishedHandler(FinishedHandler handler) { finishedHandler_ = std::move(handler); }
    void reportFinished(bool ok, const QString& folderOrError);

signals:
    void finished(bool ok, const QString& folderOrError);

private:
    QWidget* owner_;
    QTableView* table_;
    BriskenScannerModel& model_;
    BriskenDiscoverTableModel& tableModel_;
    LayoutSource layout_;
    FinishedHandler finishedHandler_;
    std::list<std::unique_ptr<QThread>> exports_;
};
