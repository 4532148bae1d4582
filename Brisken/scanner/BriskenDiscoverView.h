#pragma once

#include "support/BriskenEditCommands.h"

#include <QPointer>
#include <QString>
#include <QVariantMap>
#include <QWidget>

#include <functional>
#include <memory>
#include <optional>

class QAbstractButton;
class QButtonGroup;
class QCheckBox;
class QComboBox;
class QLineEdit;
class QMenu;
class QTableView;
class QTimer;
class DeviceMacToVendorsTranslator;
class BriskenDiscoverFiltersController;
class BriskenScannerModel;
class BriskenDiscoverScanLoop;
class BriskenDiscoverTableModel;
class BriskenDiscoverViewPrivate;
class BriskenChannelGraphView;
class ORBriskenDiscoverGraphView;
class CWInterfaceWraper;
struct BriskenError;
struct WSScanEntry;

// The live scanner of the inspector mode: scans the air on a thread of its own at the chosen
// interval, keeps every network heard since launch with its history, and lists them in a
// configurable table. The data and its rules live in BriskenScannerModel; this widget shows it
// and wires the toolbar controls the application hands over.
//
// Start-up order: discoverView(), the setters of the handed-over controls, initDiscover() once;
// then startScan()/stopScan() when the user enters or leaves the inspector mode.
class BriskenDiscoverView : public QWidget, public BriskenEditTarget {
    Q_OBJECT
public:
    using AnalyticsLogger = std::function<void(const QString& event, const QVariantMap& parameters)>;

    explicit BriskenDiscoverView(QWidget* parent = nullptr);
    ~BriskenDiscoverView() override;

    // The single scanner view of the run, built and ready for its properties.
    static BriskenDiscoverView* discoverView(QWidget* parent = nullptr);

    // ---- handed over at start-up (all optional; each may be null)
    void setDiscoverDelegate(QObject* delegate);
    QObject* discoverDelegate() const;
    // The Preferences window; the scanner only keeps it to parent its alerts. The ageing settings
    // are read from the user defaults the window writes.
    void setWindowPreferences(QWidget* window);
    QWidget* windowPreferences() const;
    // The Preferences window's scan-interval pop-up, filled by initTimeoutMenu().
    void setPopupButtonPrefsDiscoverScanInterval(QComboBox* popup);
    QComboBox* popupButtonPrefsDiscoverScanInterval() const;
    void setVendorTranslator(std::shared_ptr<DeviceMacToVendorsTranslator> translator);
    std::shared_ptr<DeviceMacToVendorsTranslator> vendorTranslator() const;
    void setAnalyticsService(AnalyticsLogger logger);
    // The toolbar's search field; its text narrows the list. When the field has a
    // "setLabelString(QString)" slot, the filter label is shown through it.
    void setSearchFieldToolbarFilter(QLineEdit* field);
    QLineEdit* searchFieldToolbarFilter() const;
    // The toolbar's mode control; a segmented control's selection goes to onDiscoverViewMode().
    void setSegmentedDiscoverModeControl(QWidget* control);
    QWidget* segmentedDiscoverModeControl() const;
    void setButtonToolbarExport(QAbstractButton* button);
    QAbstractButton* buttonToolbarExport() const;
    void setButtonToolbarDiscoverScan(QAbstractButton* button);
    QAbstractButton* buttonToolbarDiscoverScan() const;
    void setFilterController(BriskenDiscoverFiltersController* controller);
    BriskenDiscoverFiltersController* filterController() const;

    // One-time set-up, after the properties above.
    void initDiscover();
    // Nothing to do: the filter panel sets itself up.
    void initFilters() {}

    // 0 the network table, 1 the graphs.
    unsigned discoverMode() const;
    void setDiscoverMode(unsigned mode);

    void startScan();
    void stopScan();
    bool isDiscoverScanning() const;
    // YES starts the 1 s refresh of the "Last seen" column unless it runs; NO stops it.
    void startUpdateLastSeen(bool start);

    QTableView* tableViewMainDiscover() const;
    // After aliases were changed elsewhere: YES also shows the Alias column; the table reloads.
    void aliasChangedNeedShowColumn(bool showColumn);

    // Fills the scan-interval pop-up (10 s, 30 s, 1 min) and applies the stored choice.
    void initTimeoutMenu();
    // A choice in the pop-up (its index).
    void onMenuScanTimeout(int index);

    // The headless state (for the graphs, exports and tests).
    BriskenScannerModel& model() const;
    BriskenDiscoverTableModel* tableModel() const;
    // Scan interval in seconds (the pop-up offers 10, 30 and 60; tests use shorter ones).
    double repeatTimeout() const;
    void setRepeatTimeout(double seconds);

    // The counts text under the table ("3 of 12 networks selected", ...).
    QString selectedNetworksText() const;
    // The select-all button's title ("Select all" / "Deselect all").
    QString selectAllButtonTitle() const;
    // The label the search field shows for the current filters.
    QString searchFieldLabel() const;
    // Whether the listed networks are narrowed (search text, filters, a channel graph).
    bool hasFilter() const;
    // The graph mode (0 signal, 1 to 3 the channel graphs of 2.4, 5 and 6 GHz).
    unsigned discoverGraphMode() const;
    void setDiscoverGraphMode(unsigned mode);

    // Rebuilds the listed networks from every network heard with the search and filters.
    void filterScanResultArray();
    void updateSelectedString();
    // Stores and applies the column layout and sort in the user defaults.
    void saveTableSettings();
    void loadTableSettings();
    // Checks or unchecks the network of a listed row; pins or unpins it.
    void setRowChecked(int row, bool checked);
    void toggleRowPinned(int row);
    // The select-all button: checks every listed network, or unchecks them when all are checked.
    void onButtonDiscoverSelectAll();
    // Shows the Alias column (saving the layout) when it is hidden.
    void showAliasColumn();
    bool isAliasEdited() const;

    // For tests: where the scanner finds its Wi-Fi interface (default: the system's), and what a
    // scan failure does (default: the scan-error alert, "Try again" restarting).
    using InterfaceSource = std::function<std::shared_ptr<CWInterfaceWraper>()>;
    void setInterfaceSource(InterfaceSource source);
    void setScanErrorHandler(std::function<void(const std::optional<BriskenError>&)> handler);
    // The scanner's Wi-Fi interface, made on first use; null without one.
    std::shared_ptr<CWInterfaceWraper> currentInterface();

    // For tests and benchmarks: one scan handed over as the scan loop hands it, here on the main
    // thread and without a scan thread.
    void storeScanResultForTesting(const QList<WSScanEntry>& networks);

    // The empty state's title and description while it is shown, else an empty text.
    QString emptyStateText() const;
    // For tests: the scan-error alert's countdown moves only when stepScanErrorCountdown() is
    // called, instead of once a second by a timer.
    void setScanErrorCountdownSteppedByHand(bool byHand);
    // For tests: one second of the open scan-error alert's countdown; false when none is open.
    bool stepScanErrorCountdown();

    // The controls of the graph view and under the table, and what they show.
    QCheckBox* checkBoxDiscoverGraphInactives() const;
    QCheckBox* checkBoxDiscoverGraphSidebarSelectAll() const;
    QAbstractButton* buttonDiscoverMainContext() const;
    // The four graph-mode radios (ids 0 signal, 1 to 3 the channel graphs).
    QButtonGroup* graphModeButtons() const;
    // The legend's captions, "solid/dashed".
    QString legendText() const;
    QTableView* tableViewDiscoverTabularData() const;
    QTableView* tableViewDiscoverGraphSidebar() const;
    // The scan button's image now ("actionBarSessionStart", "actionBarSessionStop" or
    // "actionBarSessionStopSquare"), whether the highlight band sweeps the table, and the
    // empty state's image.
    QString scanButtonImage() const;
    bool isHighlightBandRunning() const;
    QString emptyStateImage() const;

    // The channel graph of the graph view (modes 1 to 3).
    BriskenChannelGraphView* channelGraphView() const;
    // The signal-over-time graph of the graph view (mode 0).
    ORBriskenDiscoverGraphView* signalGraphView() const;

    // ---- row menu and details
    // The context menu of a row (-1: none); null while the first scan is awaited. The caller
    // owns the menu. A row of 0 or more becomes the selected row.
    QMenu* menuForRow(int row);
    // Fills and shows the details of a listed network (history table and averages).
    void showDetailsViewForNetwork(const QString& bssid);
    void closeDetailsView();
    bool isDetailsViewShown() const;
    // The three averages as the details view shows them: signal, noise, SNR.
    QStringList detailsAverageTexts() const;
    // Starts editing the alias of a listed network in the table.
    void startEditAliasForNetwork(const QString& bssid);

    // ---- copy and CSV export
    // The table text of the shown columns (Level and Graph left out): header, one row, all.
    QStringList exportColumnIdentifiers() const;
    QString currentTableDataHeaderString() const;
    QString currentTableDataStringForRow(int row) const;
    QString currentTableData() const;
    // Copies the selected row's line; nothing without a selected row.
    void copySelectedRow();
    // Asks for a folder, creates it and writes the CSV files on a worker thread.
    void discoverExportToCSV();
    // Writes the CSV files into an existing folder on a worker thread; exportFinished follows.
    void exportCSVFilesInFolder(const QString& folder);
    // What happens when an export ends (default: open the folder, or show the error).
    void setExportFinishedHandler(std::function<void(bool ok, const QString& folderOrError)> handler);

    // ---- the Edit menu: Copy copies the selected row, Select All selects every listed network
    bool canPerformEditCommand(BriskenEditCommand command) const override;
    void performEditCommand(BriskenEditCommand command) override;

public slots:
    void onDiscoverViewMode(int segment);
    // The sidebar's check box: every network heard checked, or none.
    void onCheckboxDiscoverGraphSidebarSelectAll();
    // The button under the table: the selected row's menu.
    void onButtonDiscoverMainContext();
    void onButtonDiscoverScan();
    void refreshTable();
    void updateTableOnPause();

protected:
    void showEvent(QShowEvent* event) override;
    // Follows the pointer over the network table and the sidebar (rows under it hold still).
    bool eventFilter(QObject* watched, QEvent* event) override;

signals:
    void exportFinished(bool ok, const QString& folderOrError);
    // An alias was stored from the table; the Preferences window's alias list should reload.
    void aliasesEditedInPlace();
    // Scanning started or stopped (for the toolbar).
    void scanningChanged(bool scanning);

private:
    std::unique_ptr<BriskenDiscoverViewPrivate> d;
    friend class BriskenDiscoverViewPrivate;
};
