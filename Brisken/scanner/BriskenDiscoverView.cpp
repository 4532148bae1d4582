/*
 * Keeps the list of networks heard by scans and shows it as a table, as graphs with a sidebar, as
 * one network's details or as an empty state. The view hands its work to a private object, which
 * holds the shared state and is the delegate of the scan control and the filter panel. Scans and
 * pauses go into the model and then through filterKeepingSelection(), which lists, reloads, picks
 * the page and updates counts and graphs; filter changes join at filterScanResultArray(). These
 * passes nest their locking on one thread, so the model's lock must be re-entrant. The interval
 * popup has to be set before initDiscover() for its choices to be connected.
 */
#include "BriskenDiscoverView.h"

#include "BriskenChannelGraphView.h"
#include "BriskenDefaults.h"
#include "BriskenDiscoverAliasEditing.h"
#include "BriskenDiscoverCellDelegate.h"
#include "BriskenDiscoverColumns.h"
#include "BriskenDiscoverDetailsPage.h"
#include "BriskenDiscoverEmptyPage.h"
#include "BriskenDiscoverExport.h"
#include "BriskenDiscoverFiltersController.h"
#include "BriskenDiscoverGraphPage.h"
#include "BriskenDiscoverHighlightBand.h"
#include "BriskenDiscoverRowMenu.h"
#include "BriskenDiscoverScanControl.h"
#include "BriskenDiscoverTableModel.h"
#include "BriskenDiscoverTableSettings.h"
#include "BriskenLocalization.h"
#include "BriskenNetworkStatistic.h"
#include "BriskenScannerImages.h"
#include "BriskenScannerModel.h"
#include "CWInterfaceWraper.h"
#include "ORBriskenDiscoverGraphView.h"
#include "WSNetwork.h"
#include "controls/ORSearchField.h"
#include "controls/ORSplitViewDelegate.h"
#include "controls/ORSegmentedControl.h"

#include <QAbstractButton>
#include <QAction>
#include <QButtonGroup>
#include <QCheckBox>
#include <QComboBox>
#include <QCoreApplication>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QHoverEvent>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QMouseEvent>
#include <QPushButton>
#include <QScopeGuard>
#include <QScrollBar>
#include <QShowEvent>
#include <QSignalBlocker>
#include <QStackedWidget>
#include <QTableView>
#include <QTimer>
#include <QVBoxLayout>

#include <cstdio>
#include <mutex>

// Holds the view's state and the steps its public methods share. It answers the delegate calls of
// the scan control, the filter panel and the graphs, and calls back into the view through q for
// what the view also offers publicly.
class BriskenDiscoverViewPrivate : public BriskenDiscoverFiltersControllerDelegate,
                                   public BriskenDiscoverGraphViewDelegate,
                                   public BriskenDiscoverScanControlDelegate {
public:
    // Members are built in the order they are declared, so the model exists before the table model
    // and the scan control that are given it. They go in reverse order: the scan control is gone
    // before the model it works on.
    explicit BriskenDiscoverViewPrivate(BriskenDiscoverView* view)
        : q(view), tableModel(model), scan(view, model, this)
    {
    }

    BriskenDiscoverView* q;
    BriskenScannerModel model;
    BriskenDiscoverTableModel tableModel;
    BriskenDiscoverScanControl scan;
    // These three are made late in the view's constructor because they need the table. The alias
    // editing is given a reference to the settings, so it is declared after them and destroyed
    // first.
    std::unique_ptr<BriskenDiscoverTableSettings> settings;
    std::unique_ptr<BriskenDiscoverExporter> exporter;
    std::unique_ptr<BriskenDiscoverAliasEditing> alias;
    BriskenDiscoverDetailsPage* details = nullptr;
    // The details are open in the table view. The flag survives a switch to the graphs, so going
    // back to the table brings the details up again until closeDetailsView() clears it.
    bool detailsShown = false;
    BriskenDiscoverCellDelegate* cellDelegate = nullptr;
    QObject* delegate = nullptr;
    QPointer<QWidget> windowPreferences;
    std::shared_ptr<DeviceMacToVendorsTranslator> vendorTranslator;
    BriskenDiscoverView::AnalyticsLogger analytics;
    // The toolbar's widgets belong to others and may be deleted before this view; a QPointer then
    // turns null, which is why every use tests it.
    QPointer<QLineEdit> searchField;
    QPointer<QWidget> modeControl;
    QPointer<QAbstractButton> exportButton;
    BriskenDiscoverFiltersController* filterController = nullptr;
    // The text for the active filters, kept here so that searchFieldLabel() can tell it even when
    // the search field is not an ORSearchField.
    QString searchLabel;

    QStackedWidget* stack = nullptr;
    QTableView* table = nullptr;
    BriskenDiscoverGraphPage* graph = nullptr;
    QTableView* sidebar = nullptr;  // the graph page's, for following the pointer
    QPushButton* contextButton = nullptr;
    BriskenDiscoverHighlightBand* band = nullptr;
    bool shownOnce = false;
    BriskenDiscoverEmptyPage* emptyPage = nullptr;
    QLabel* countsLabel = nullptr;
    QPushButton* selectAllButton = nullptr;
    // Drives the once-a-second update of the times in the LAST_SEEN column. It runs only after
    // startUpdateLastSeen(true).
    QTimer lastSeenTimer;

    // 0 is the table (or the details or the empty state in its place), 1 the graphs.
    // setDiscoverMode() lets no other value in.
    unsigned mode = 0;
    // The chosen graph, 0 to 3, the same numbers as the ids of the graph mode buttons. It keeps
    // its value while the table is shown, but then has no effect on the filter.
    unsigned graphMode = 0;
    bool initialised = false;
    // Where the pointer rests over the table's and the sidebar's rows (viewport coordinates).
    std::optional<QPoint> pointerInTable;
    std::optional<QPoint> pointerInSidebar;
    // Set while reloadKeepingSelection() sends a made-up hover event, so that eventFilter() does
    // not take it for news of the pointer.
    bool replayingHover = false;
    // The checked networks as last stored.
    std::optional<QStringList> storedChecked;

    // An alias being typed or a column being dragged holds the table still.
    bool tableHeld() const { return alias->isEdited() || settings->isColumnDragged(); }

    // Gathers what narrows the list: the search text, the band of the shown graph and the filter
    // panel's choices. A missing search field or panel simply leaves its part at the default.
    BriskenScannerModel::FilterInput filterInput() const
    {
        BriskenScannerModel::FilterInput input;
        if (searchField)
            input.searchText = searchField->text();
        // The band counts from 0 while the graph modes that have one count from 1: graph mode 3
        // gives band 2. Graph mode 0 and the table set no band, so networks of every band stay
        // listed.
        if (mode == 1 && graphMode >= 1 && graphMode <= 3)
            input.graphBand = int(graphMode) - 1;
        if (filterController)
            input.filters = filterController->filters();
        return input;
    }

    // True from the start of scanning until the model has results. The table shows placeholder
    // rows in that time, and the row menu and the graph page are withheld.
    bool awaitingFirstScan() const { return q->isDiscoverScanning() && !model.isScanResults(); }

    QString selectedBSSID() const
    {
        // A table can have a current cell in a row that is not selected, so both are checked.
        // Without the second test a row the user had deselected would still count as the chosen
        // network.
        const QModelIndex index = table->currentIndex();
        if (!index.isValid() || !table->selectionModel()->isRowSelected(index.row(), QModelIndex()))
            return QString();
        const auto network = tableModel.networkAtRow(index.row());
        return network ? network->bssid() : QString();
    }

    // Reloads the table and selects the network with this BSSID again, at whatever row it has now.
    // The selection is carried by BSSID because a row number may mean another network after a sort
    // or filter. An empty BSSID, or one no longer listed, leaves nothing selected.
    void reloadKeepingSelection(const QString& bssid)
    {
        // Where the user scrolled to: neither the reload nor selecting the kept row again may
        // move it (the view would otherwise scroll the selected row back into sight).
        struct Scrolled {
            QTableView* view;
            int vertical;
            int horizontal;
        };
        QList<Scrolled> scrolled;
        // The sidebar is looked after as well: a reload of the table model must not make it jump
        // either.
        for (QTableView* view : {table, sidebar}) {
            if (view)
                scrolled.append({view, view->verticalScrollBar()->value(), view->horizontalScrollBar()->value()});
        }
        // Runs at every way out of the method, the early returns included, and so after the row is
        // selected again. It is declared after the list it reads, which therefore still exists
        // when it runs.
        const auto restoreScrolled = qScopeGuard([&scrolled] {
            for (const Scrolled& s : scrolled) {
                // The reset left the scroll ranges to a later layout: lay out now so that the
                // values are not clipped to an empty range.
                s.view->doItemsLayout();
                s.view->verticalScrollBar()->setValue(s.vertical);
                s.view->horizontalScrollBar()->setValue(s.horizontal);
            }
        });
        // Set before the reload, so that the rows built by it are already the right kind,
        // placeholders or networks.
        tableModel.setAwaitingFirstScan(awaitingFirstScan());
        tableModel.reload();
        // The reload forgets which cell the pointer is over; the pin of its row shows again.
        for (const auto& [view, pointer] : {std::pair{table, pointerInTable}, std::pair{sidebar, pointerInSidebar}}) {
            // No position means the pointer is not over this table, and there is no hover to bring
            // back.
            if (!pointer || !view)
                continue;
            const QPointF at(*pointer);
            QHoverEvent hover(QEvent::HoverMove, at, view->viewport()->mapToGlobal(at), at);
            replayingHover = true;
            // sendEvent() delivers before it returns, so the flag around it covers exactly this
            // event. With postEvent() the flag would be down again by the time the event arrived.
            QCoreApplication::sendEvent(view->viewport(), &hover);
            replayingHover = false;
        }
        if (bssid.isEmpty())
            return;
        // The list may have been filtered or sorted since the BSSID was read, so its row is looked
        // up afresh.
        const qsizetype row = model.listedIndexOfBSSID(bssid);
        if (row < 0)
            return;
        // Selecting a row also makes it current, and with auto scroll on the view scrolls to the
        // current item. The former setting is put back instead of plain true, in case it was off.
        const bool autoScroll = table->hasAutoScroll();
        table->setAutoScroll(false);
        table->selectRow(int(row));
        table->setAutoScroll(autoScroll);
    }

    // The rows the user is looking at, each with the row it shows at now: while the pointer is
    // over either table all of them (a click aimed at one row must not land on a neighbour that
    // moved in meanwhile; they take their sorted places when it leaves), else the selected one.
    QList<BriskenScannerModel::HeldRow> heldRows() const
    {
        // With A, B and C listed and the pointer over any of them, the result is A at 0, B at 1
        // and C at 2. With the pointer elsewhere and B selected it is B at 1 alone, and A and C
        // are free to move.
        QList<BriskenScannerModel::HeldRow> held;
        // Placeholder rows stand for no network, so there is nothing to hold.
        if (tableModel.awaitingFirstScan())
            return held;
        if ((pointerInTable && table) || (pointerInSidebar && sidebar)) {
            for (int row = 0; row < tableModel.rowCount(); ++row) {
                if (const auto network = tableModel.networkAtRow(row))
                    held.append({network->bssid(), row});
            }
            return held;
        }
        const QString selected = selectedBSSID();
        if (!selected.isEmpty())
            held.append({selected, table->currentIndex().row()});
        return held;
    }

    // Reads the two ageing preferences anew before each result or pause is handed to the model, so
    // that a changed preference counts from the next one on, without a restart.
    void applyAgeingSettings()
    {
        const BriskenDefaults& defaults = BriskenDefaults::standard();
        model.setAutoclearOldNetsInterval(defaults.doubleForKey(kBriskenDiscoverAutoclearKey, -1));
        model.setEraseOldDataTimeout(defaults.doubleForKey(kBriskenDiscoverEraseOldDataKey, 43200));
    }

    // Takes in a finished scan. The model and the graphs are always brought up to date; the table
    // follows only when no alias is being typed and no column dragged.
    void handleScanResult(const QList<WSScanEntry>& networks, const QStringList& remembered,
                          const std::optional<QString>& connected)
    {
        std::lock_guard guard(model.lock());
        band->stopShadowAnimation();
        // Read before the new results go in, while the selected row still stands for the network
        // the user picked.
        const QString selected = selectedBSSID();
        // With no connected network, or a BSSID that cannot be normalised, the table model gets an
        // empty string, which also clears the mark of an earlier connection.
        tableModel.setConnectedBSSID(WSNetwork::normalizedBSSIDFromBSSID(connected).value_or(QString()));
        applyAgeingSettings();
        const bool aged = model.setScanResult(networks, remembered);
        allChannelsAndVendorsToFilters();
        updateGraph();
        // The new networks are in the model already; they reach the table with the next filter
        // pass that finds it free. Reloading now would break off the edit or the drag.
        if (tableHeld())
            return;
        if (aged)
            q->updateTableOnPause();
        // The held rows are worked out as an argument, before the filter inside runs, so they
        // describe the rows still on screen.
        filterKeepingSelection(selected, heldRows());
        // Comes last because the columns are measured by their contents, and the rows are in only
        // after the filter pass.
        settings->fitColumnsForFirstRows();
    }

    // Handles a pause between scans: the model gets no networks, only the current ageing settings,
    // and the list is then filtered anew, so that changes made by time alone show up without a new
    // scan.
    void handlePause()
    {
        std::lock_guard guard(model.lock());
        band->stopShadowAnimation();
        applyAgeingSettings();
        model.setScanResult(std::nullopt);
        filterKeepingSelection(selectedBSSID(), heldRows());
    }

    // Lists the networks anew; rows the user is looking at (heldRows()) stay where they are.
    void filterKeepingSelection(const QString& selected, const QList<BriskenScannerModel::HeldRow>& held = {})
    {
        // The order matters. Filtering makes the new list, holding rows rearranges that list, and
        // only then may the table reload from it. The page is chosen after that, since it depends
        // on whether anything is listed. Callers hold the model's lock throughout.
        model.filterScanResultArray(filterInput());
        model.holdRowsInPlace(held);
        reloadKeepingSelection(selected);
        // The mode is passed unchanged, so this normally only picks the page, for example the
        // empty one when the filter left nothing. It does not start another round:
        // setDiscoverMode() filters again only when the mode really changes.
        q->setDiscoverMode(mode);
        q->updateSelectedString();
        updateGraph();
    }

    // Tells the filter panel which channels and vendors there are to choose from. Called after
    // each scan, and once when a panel is attached.
    void allChannelsAndVendorsToFilters()
    {
        if (!filterController)
            return;
        QList<qint64> channels;
        QStringList vendors;
        model.channelsAndVendors(&channels, &vendors);
        // The panel rebuilds its rows for new values only, not under the user's pointer at
        // every scan.
        if (channels == filterController->channels() && vendors == filterController->vendors())
            return;
        filterController->setChannels(channels);
        filterController->setVendors(vendors);
        filterController->updateChannelsAndVendors();
    }

    // Redraws the graphs from the model with the selected network picked out. The test for null
    // covers calls made before the graph page exists.
    void updateGraph()
    {
        if (!graph)
            return;
        graph->updateGraphs(model, selectedBSSID());
    }

    // The graph changed its scale by itself, so the button with that id is checked to match. A
    // scale without a button leaves the buttons as they are.
    void graphScaleChanged(int scale) override
    {
        if (QAbstractButton* radio = graph && graph->spanButtons ? graph->spanButtons->button(scale) : nullptr)
            radio->setChecked(true);
    }

    void autoscrollChanged(bool on) override
    {
        // Only a real difference is written, and with the box's signals blocked: the graph has
        // already changed, and a toggle reported back would look like a press by the user.
        if (QCheckBox* autoscroll = graph ? graph->autoscroll : nullptr; autoscroll && autoscroll->isChecked() != on) {
            const QSignalBlocker quiet(autoscroll);
            autoscroll->setChecked(on);
        }
    }

    // A network was picked in a graph: selects its row in the table and scrolls it into view,
    // quite unlike reloadKeepingSelection(), which keeps the scroll position. A network the
    // filters hide is ignored.
    void selectionChangedToBSSID(const QString& bssid) override
    {
        const qsizetype row = model.listedIndexOfBSSID(bssid);
        if (row < 0)
            return;
        table->selectRow(int(row));
        table->scrollTo(tableModel.index(int(row), 0));
        // Needed even though a changed selection updates the graphs too: selecting the row that is
        // already selected emits no signal.
        updateGraph();
    }

    // The same title, description and image on both sides of the empty state: the table's page
    // and the graph sidebar's.
    void setEmptyState(const BriskenDiscoverEmptyPage::State& state)
    {
        // Both the empty page and the graph page must exist by now, so the constructor sets the
        // first state only after making the two.
        emptyPage->showState(state);
        graph->setSidebarEmptyState(state.title, state.description,
                                    BriskenScannerImages::pixmap(state.image, QSize(64, 64), q->devicePixelRatioF()));
    }

    void setEmptyWithErrorString(const QString& text) { setEmptyState(BriskenDiscoverEmptyPage::errorState(text)); }
    void setEmptyGeolocation() { setEmptyState(BriskenDiscoverEmptyPage::locationState()); }

    // The user changed the filters: the search field shows them as its label, and the list is
    // filtered at once. Clearing all filters takes the same way but is not logged.
    void filtersDidChangedOnFilterController(BriskenDiscoverFiltersController* controller) override
    {
        const QList<BriskenDiscoverFilterItem>& filters = controller->filters();
        searchLabel = BriskenDiscoverFiltersController::labelStringForFilters(filters);
        if (auto* field = qobject_cast<ORSearchField*>(searchField.data()))
            field->setLabelString(searchLabel);
        if (!filters.isEmpty() && analytics)
            analytics(QStringLiteral("inspectorAdvancedFilter"), {});
        q->filterScanResultArray();
    }

    int columnIndex(const QString& id) const { return BriskenDiscoverColumns::indexOf(id); }

    // Brings everything that shows checked networks up to date: the rows, the counts with the
    // stored list, and the graphs. The row menu and the Select All edit command end here.
    void afterSelectionChange()
    {
        q->refreshTable();
        q->updateSelectedString();
        updateGraph();
    }

    void resortAndReloadTable()
    {
        std::lock_guard guard(model.lock());
        // Taken before the sort: the table knows its selection by row, and after sorting that row
        // may hold a different network.
        const QString selected = selectedBSSID();
        model.sortScanResultArray();
        reloadKeepingSelection(selected);
    }

    // ---- what the scan control asks
    void scanControlDidScan(const QList<WSScanEntry>& networks, const QStringList& remembered,
                            const std::optional<QString>& connected) override
    {
        handleScanResult(networks, remembered, connected);
    }
    void scanControlDidPause() override { handlePause(); }
    // A run that ended by itself is announced here; stopScan() emits the same signal for a run it
    // stopped.
    void scanControlDidFinish() override { emit q->scanningChanged(false); }
    void scanControlRefreshWhilePaused() override { q->updateTableOnPause(); }
    void scanControlRequestsStop() override { q->stopScan(); }
    void scanControlRequestsStart() override { q->startScan(); }
    void scanControlShowsError(const QString& text) override { setEmptyWithErrorString(text); }
    void scanControlShowsLocationProblem() override { setEmptyGeolocation(); }
};

// ---- the view

BriskenDiscoverView::BriskenDiscoverView(QWidget* parent)
    : QWidget(parent), d(std::make_unique<BriskenDiscoverViewPrivate>(this))
{
    setObjectName(QStringLiteral("BriskenDiscoverView"));
    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(0);
    d->stack = new QStackedWidget(this);
    layout->addWidget(d->stack, 1);

    d->table = new QTableView(this);
    d->table->setObjectName(QStringLiteral("tableViewMainDiscover"));
    // Setting the model gives the table a new selection model, so connections to selectionModel()
    // have to come after this line.
    d->table->setModel(&d->tableModel);
    d->cellDelegate = new BriskenDiscoverCellDelegate(d->model, d->table);
    d->table->setItemDelegate(d->cellDelegate);
    d->table->setSelectionBehavior(QAbstractItemView::SelectRows);
    d->table->setSelectionMode(QAbstractItemView::SingleSelection);
    d->table->setEditTriggers(QAbstractItemView::DoubleClicked | QAbstractItemView::EditKeyPressed);
    d->table->setMouseTracking(true);
    // The pin of an unpinned network shows while the pointer is over its cell: the delegate
    // learns that from the hover state, which the view keeps only with hover events.
    d->table->viewport()->setAttribute(Qt::WA_Hover);
    d->table->viewport()->installEventFilter(this);
    d->table->setShowGrid(false);
    // The program's slim scroll bars: a scroll bar painted by the platform style fills its tall
    // gradients in slices on a shared thread pool and waits for them, at every row scrolled and
    // every re-sort, which a busy machine turns into visible stalls.
    d->table->setVerticalScrollBar(new OROverlayScroller(Qt::Vertical, d->table));
    d->table->setHorizontalScrollBar(new OROverlayScroller(Qt::Horizontal, d->table));
    d->table->setAlternatingRowColors(true);
    d->table->setWordWrap(false);
    d->table->setTextElideMode(Qt::ElideRight);
    d->table->verticalHeader()->hide();
    d->table->verticalHeader()->setDefaultSectionSize(24);
    d->table->verticalHeader()->setSectionResizeMode(QHeaderView::Fixed);
    d->table->setHorizontalScrollMode(QAbstractItemView::ScrollPerPixel);
    d->stack->addWidget(d->table);

    d->graph = new BriskenDiscoverGraphPage(d->model, d->tableModel, d->table, d.get(), this, this);
    d->sidebar = d->graph->sidebar;
    // clicked() comes only from the user, not from setChecked(), so the box can be set to match
    // the networks without checking or unchecking them all.
    connect(d->graph->sidebarSelectAll, &QCheckBox::clicked, this, [this] { onCheckboxDiscoverGraphSidebarSelectAll(); });
    connect(d->graph->graphModeButtons, &QButtonGroup::idClicked, this, [this](int id) { setDiscoverGraphMode(unsigned(id)); });
    d->graph->channelGraph->setSelectionChangedHandler([this](const QString& bssid) { d->selectionChangedToBSSID(bssid); });
    d->stack->addWidget(d->graph);

    d->emptyPage = new BriskenDiscoverEmptyPage(this);
    connect(d->emptyPage, &BriskenDiscoverEmptyPage::tryAgainClicked, this, &BriskenDiscoverView::startScan);
    d->stack->addWidget(d->emptyPage);
    d->setEmptyState(BriskenDiscoverEmptyPage::noNetworksState());

    d->details = new BriskenDiscoverDetailsPage(d->model, this);
    connect(d->details, &BriskenDiscoverDetailsPage::closeRequested, this, &BriskenDiscoverView::closeDetailsView);
    d->stack->addWidget(d->details);

    auto* bar = new QWidget(this);
    auto* barLayout = new QHBoxLayout(bar);
    barLayout->setContentsMargins(8, 4, 8, 4);
    d->selectAllButton = new QPushButton(bar);
    d->selectAllButton->setObjectName(QStringLiteral("buttonDiscoverSelectAll"));
    d->selectAllButton->setFlat(true);
    d->countsLabel = new QLabel(bar);
    d->countsLabel->setObjectName(QStringLiteral("textFieldDiscoverSelectedNets"));
    d->countsLabel->setTextFormat(Qt::PlainText);
    QPalette muted = d->countsLabel->palette();
    muted.setColor(QPalette::WindowText, muted.color(QPalette::PlaceholderText));
    d->countsLabel->setPalette(muted);
    // The context button: the row menu of the selected network, without Select all and
    // Deselect all, which the button beside it offers.
    d->contextButton = new QPushButton(QStringLiteral("\u2026"), bar);
    d->contextButton->setObjectName(QStringLiteral("buttonDiscoverMainContext"));
    d->contextButton->setFlat(true);
    d->contextButton->setToolTip(localizedString(QStringLiteral("Discover_ToolTip_MoreActions"), QStringLiteral("More actions for the selected network")));
    barLayout->addWidget(d->selectAllButton);
    barLayout->addWidget(d->contextButton);
    barLayout->addStretch(1);
    barLayout->addWidget(d->countsLabel);
    layout->addWidget(bar);

    connect(d->contextButton, &QPushButton::clicked, this, &BriskenDiscoverView::onButtonDiscoverMainContext);
    // The band lies on the table's viewport. startScan() sets it going while there are no results
    // yet, and the first result or pause stops it.
    d->band = new BriskenDiscoverHighlightBand(d->table->viewport());
    d->lastSeenTimer.setInterval(1000);
    connect(&d->lastSeenTimer, &QTimer::timeout, this, [this] {
        const int column = d->columnIndex(QStringLiteral("LAST_SEEN"));
        // Nothing is refreshed for a hidden column, nor during an alias edit or a column drag,
        // which a refresh could disturb.
        if (d->tableHeld() || d->table->horizontalHeader()->isSectionHidden(column))
            return;
        d->tableModel.refreshLastSeen();
    });
    connect(d->selectAllButton, &QPushButton::clicked, this, &BriskenDiscoverView::onButtonDiscoverSelectAll);
    // The table and the sidebar share these handlers, which look a row up in the table model. Both
    // views must therefore number their rows alike; a sidebar sorted on its own would check or pin
    // the wrong network.
    for (BriskenDiscoverCellDelegate* cells : {d->cellDelegate, d->graph->sidebarDelegate}) {
        // The cell delegate only reports the click. The new state is the opposite of what the
        // model says now: a checked row gives false.
        connect(cells, &BriskenDiscoverCellDelegate::checkboxClicked, this, [this](const QModelIndex& index) {
            setRowChecked(index.row(), !index.data(BriskenDiscoverTableModel::CheckedRole).toBool());
        });
        connect(cells, &BriskenDiscoverCellDelegate::pinClicked, this, [this](const QModelIndex& index) { toggleRowPinned(index.row()); });
    }
    // The settings come first because the alias editing is handed a reference to them. The
    // exporter asks for the column layout through a function instead, so each export uses the
    // columns as they are then.
    d->settings = std::make_unique<BriskenDiscoverTableSettings>(
        this, d->table, d->model, d->tableModel,
        BriskenDiscoverTableSettings::Hooks{[this] { d->resortAndReloadTable(); }, [this] { updateTableOnPause(); }});
    d->exporter = std::make_unique<BriskenDiscoverExporter>(this, d->table, d->model, d->tableModel,
                                                            [this] { return d->settings->currentLayout(); });
    d->alias = std::make_unique<BriskenDiscoverAliasEditing>(
        d->table, d->model, d->tableModel, *d->settings, d->cellDelegate,
        BriskenDiscoverAliasEditing::Hooks{[this] { updateTableOnPause(); }, [this] { refreshTable(); },
                                           [this] { emit aliasesEditedInPlace(); }});
    // Called once all three helpers exist, since tableHeld(), which the hooks go through, uses
    // both the settings and the alias editing.
    d->settings->buildHeader();

    d->table->setContextMenuPolicy(Qt::CustomContextMenu);
    connect(d->table, &QWidget::customContextMenuRequested, this, [this](const QPoint& at) {
        const QModelIndex index = d->table->indexAt(at);
        // A click below the last row passes -1, which still brings a menu, just without a network.
        // There is none while the first scan is awaited.
        QMenu* menu = menuForRow(index.isValid() ? index.row() : -1);
        if (!menu)
            return;
        // A fresh menu is built for each click, so each deletes itself on closing. They would
        // otherwise pile up as children of the view.
        menu->setAttribute(Qt::WA_DeleteOnClose);
        menu->popup(d->table->viewport()->mapToGlobal(at));
    });
    connect(d->table->selectionModel(), &QItemSelectionModel::selectionChanged, this, [this] { d->updateGraph(); });
    // A double click opens the details. The column in an index is the logical one, unaffected by
    // the user's moving columns about, so the look-up finds the Alias column wherever it is shown.
    connect(d->table, &QAbstractItemView::doubleClicked, this, [this](const QModelIndex& index) {
        const auto network = d->tableModel.networkAtRow(index.row());
        if (!network || BriskenDiscoverColumns::columns().at(index.column()).id() == QLatin1String("ALIAS"))
            return;  // the Alias cell edits in place
        showDetailsViewForNetwork(network->bssid());
    });

    // The exporter's signal is passed on as the view's own, and the view listens to that one too.
    // Whoever listens to exportFinished thus hears of the same exports that are reported to the
    // user.
    connect(d->exporter.get(), &BriskenDiscoverExporter::finished, this, &BriskenDiscoverView::exportFinished);
    connect(this, &BriskenDiscoverView::exportFinished, this,
            [this](bool ok, const QString& folderOrError) { d->exporter->reportFinished(ok, folderOrError); });
}

// The private object is destroyed after this body but before the child widgets, which QWidget's
// destructor deletes. So all that could still call into it is stopped here: event filters, running
// exports, scan loops and the filter panel.
BriskenDiscoverView::~BriskenDiscoverView()
{
    // The tables go after this object's state: their last events must not reach it.
    d->table->viewport()->removeEventFilter(this);
    d->sidebar->viewport()->removeEventFilter(this);
    d->exporter->waitForExports();
    d->scan.shutDown();
    // The panel is not owned and may live on. It is let go only if it still reports to this view;
    // another view may have taken it over meanwhile, and that link must stay.
    if (d->filterController && d->filterController->delegate() == d.get())
        d->filterController->setDelegate(nullptr);
}

BriskenDiscoverView* BriskenDiscoverView::discoverView(QWidget* parent)
{
    return new BriskenDiscoverView(parent);
}

void BriskenDiscoverView::setDiscoverDelegate(QObject* delegate) { d->delegate = delegate; }
QObject* BriskenDiscoverView::discoverDelegate() const { return d->delegate; }
void BriskenDiscoverView::setWindowPreferences(QWidget* window) { d->windowPreferences = window; }
QWidget* BriskenDiscoverView::windowPreferences() const { return d->windowPreferences; }
void BriskenDiscoverView::setPopupButtonPrefsDiscoverScanInterval(QComboBox* popup) { d->scan.setIntervalPopup(popup); }
QComboBox* BriskenDiscoverView::popupButtonPrefsDiscoverScanInterval() const { return d->scan.intervalPopup(); }

void BriskenDiscoverView::setVendorTranslator(std::shared_ptr<DeviceMacToVendorsTranslator> translator)
{
    // Both models get the translator, and the view keeps it for vendorTranslator(). The pointer is
    // shared, so it lives as long as any of them holds it.
    d->vendorTranslator = translator;
    d->model.setVendorTranslator(translator);
    d->tableModel.setVendorTranslator(translator);
}

std::shared_ptr<DeviceMacToVendorsTranslator> BriskenDiscoverView::vendorTranslator() const { return d->vendorTranslator; }
void BriskenDiscoverView::setAnalyticsService(AnalyticsLogger logger) { d->analytics = std::move(logger); }

void BriskenDiscoverView::setSearchFieldToolbarFilter(QLineEdit* field)
{
    d->searchField = field;
}

QLineEdit* BriskenDiscoverView::searchFieldToolbarFilter() const { return d->searchField; }
void BriskenDiscoverView::setSegmentedDiscoverModeControl(QWidget* control)
{
    // The unique connection below makes it harmless to pass the same control twice; each click
    // would otherwise be handled twice. It needs a member function as its target, since Qt cannot
    // compare lambdas.
    d->modeControl = control;
    if (auto* segments = qobject_cast<ORSegmentedControl*>(control))
        connect(segments, &ORSegmentedControl::selectionChanged, this, &BriskenDiscoverView::onDiscoverViewMode, Qt::UniqueConnection);
}
QWidget* BriskenDiscoverView::segmentedDiscoverModeControl() const { return d->modeControl; }
void BriskenDiscoverView::setButtonToolbarExport(QAbstractButton* button)
{
    d->exportButton = button;
    if (button)
        connect(button, &QAbstractButton::clicked, this, &BriskenDiscoverView::discoverExportToCSV, Qt::UniqueConnection);
}
QAbstractButton* BriskenDiscoverView::buttonToolbarExport() const { return d->exportButton; }

void BriskenDiscoverView::setButtonToolbarDiscoverScan(QAbstractButton* button)
{
    d->scan.setScanButton(button);
    if (button)
        connect(button, &QAbstractButton::clicked, this, &BriskenDiscoverView::onButtonDiscoverScan, Qt::UniqueConnection);
}

QAbstractButton* BriskenDiscoverView::buttonToolbarDiscoverScan() const { return d->scan.scanButton(); }

void BriskenDiscoverView::setFilterController(BriskenDiscoverFiltersController* controller)
{
    // The former panel stops reporting here, unless it has been given another delegate in the
    // meantime. Passing null just detaches it.
    if (d->filterController && d->filterController->delegate() == d.get())
        d->filterController->setDelegate(nullptr);
    d->filterController = controller;
    if (controller) {
        controller->setDelegate(d.get());
        // Fills the new panel with the channels and vendors known so far, so it need not wait for
        // the next scan.
        d->allChannelsAndVendorsToFilters();
    }
}

BriskenDiscoverFiltersController* BriskenDiscoverView::filterController() const { return d->filterController; }

// Restores the stored state and brings up the first page. Only the first call does anything, so a
// later one cannot put old settings over what the user has changed since.
void BriskenDiscoverView::initDiscover()
{
    if (d->initialised)
        return;
    d->initialised = true;
    const BriskenDefaults& defaults = BriskenDefaults::standard();
    QStringList lastChecked;
    for (const QVariant& v : defaults.arrayForKey(kBriskenDiscoverLastCheckedKey))
        lastChecked << v.toString();
    QStringList pinned;
    for (const QVariant& v : defaults.arrayForKey(kBriskenDiscoverFavoritesKey))
        pinned << v.toString();
    // Has to come before updateSelectedString(), which writes the model's checked networks back to
    // the defaults. Its first call always writes, as nothing counts as stored yet, and would
    // replace the user's list with one not yet loaded.
    d->model.setLastCheckedNets(lastChecked);
    d->model.setPinnedBSSIDs(pinned);
    // The 6 GHz channel graph only for an interface that scans 6 GHz.
    const std::shared_ptr<CWInterfaceWraper> iface = currentInterface();
    // With no interface at all the button is hidden too.
    if (QAbstractButton* sixGHz = d->graph->graphModeButtons->button(3))
        sixGHz->setVisible(iface && iface->supportedBands().contains(3));
    loadTableSettings();
    updateSelectedString();
    initTimeoutMenu();
    initFilters();
    // Ends in a filter pass, which fills the table and chooses the page to start with.
    setDiscoverGraphMode(0);
}

unsigned BriskenDiscoverView::discoverMode() const { return d->mode; }

// Switches between table and graphs and picks the page to show. The page is chosen on every call,
// even when the mode stays, because it also depends on the listing, the awaited scan and the open
// details; filterKeepingSelection() relies on that.
void BriskenDiscoverView::setDiscoverMode(unsigned requested)
{
    // Anything but 1 means the table, so a request for 2 gives 0.
    unsigned mode = requested == 1 ? 1 : 0;
    // The graphs need a scan: while the first one is awaited the table keeps its placeholder
    // rows and the toolbar control goes back to the table.
    const bool placeholder = d->awaitingFirstScan();
    if (mode == 1 && placeholder)
        mode = 0;
    // The control shows the view in force (the details open in the table view, for one).
    if (auto* segments = qobject_cast<ORSegmentedControl*>(d->modeControl.data()); segments && segments->selectedSegment() != int(mode))
        segments->setSelectedSegment(int(mode));
    // Counts the networks that passed the filter, not all those heard: a search that matches
    // nothing leads to the empty page as well.
    const bool hasRecords = !d->model.scanResultArray().isEmpty();
    QWidget* page = nullptr;
    if (mode == 1) {
        page = d->graph;
        d->graph->showSidebarRows(hasRecords);
    } else if (placeholder || hasRecords || d->detailsShown) {
        // Open details stay in front even when the list has become empty, so a filter or an ageing
        // network does not close them under the user.
        page = d->detailsShown ? d->details : static_cast<QWidget*>(d->table);
    } else {
        // Nothing listed and nothing awaited: the empty state says why.
        page = d->emptyPage;
    }
    d->stack->setCurrentWidget(page);
    if (mode == d->mode)
        return;
    // Must be set before the filter pass below. That pass calls this method again with the stored
    // mode, and finding it unchanged is what ends the recursion.
    d->mode = mode;
    if (mode == 1 && d->analytics)
        d->analytics(QStringLiteral("inspectorCharts"), {});
    // The mode is part of the filter: the graphs may limit the list to one band, the table does
    // not.
    filterScanResultArray();
}

// Goes the same way as a real scan, but with no remembered networks and none connected, so it
// clears an earlier connection mark.
void BriskenDiscoverView::storeScanResultForTesting(const QList<WSScanEntry>& networks)
{
    d->handleScanResult(networks, {}, std::nullopt);
}

QString BriskenDiscoverView::emptyStateText() const
{
    // The page keeps its last text while hidden, so the text counts only when the page is in
    // front.
    if (d->stack->currentWidget() != d->emptyPage)
        return QString();
    return d->emptyPage->text();
}

void BriskenDiscoverView::setScanErrorCountdownSteppedByHand(bool byHand)
{
    d->scan.setScanErrorCountdownSteppedByHand(byHand);
}

bool BriskenDiscoverView::stepScanErrorCountdown()
{
    return d->scan.stepScanErrorCountdown();
}

unsigned BriskenDiscoverView::discoverGraphMode() const { return d->graphMode; }

// Chooses one of the graphs and filters again, since graph modes 1 to 3 narrow the list to their
// band while the graphs are shown. A mode above 3 changes no graph and only filters.
void BriskenDiscoverView::setDiscoverGraphMode(unsigned mode)
{
    if (mode > 3) {
        filterScanResultArray();
        return;
    }
    d->graphMode = mode;
    d->graph->showGraphMode(mode);
    filterScanResultArray();
}

BriskenChannelGraphView* BriskenDiscoverView::channelGraphView() const
{
    return d->graph->channelGraph;
}

ORBriskenDiscoverGraphView* BriskenDiscoverView::signalGraphView() const
{
    return d->graph->signalGraph;
}

void BriskenDiscoverView::onDiscoverViewMode(int segment)
{
    // No segment chosen (-1) counts as the table, and the test also keeps a negative number from
    // turning into a huge unsigned one.
    setDiscoverMode(segment < 1 ? 0 : unsigned(segment));
}

void BriskenDiscoverView::onCheckboxDiscoverGraphSidebarSelectAll()
{
    std::lock_guard guard(d->model.lock());
    // A box in the partly checked state counts as on, so it checks all networks.
    const bool on = d->graph->sidebarSelectAll->checkState() != Qt::Unchecked;
    // Every network heard, also those the filters hide; or none.
    for (const auto& network : d->model.rawScanResultArray())
        d->model.setChecked(network->bssid(), on);
    // The check marks have changed in the model only; these three calls bring the rows, the counts
    // and stored list, and the graphs into line.
    refreshTable();
    updateSelectedString();
    d->updateGraph();
}

void BriskenDiscoverView::onButtonDiscoverMainContext()
{
    const QModelIndex current = d->table->currentIndex();
    // As in selectedBSSID(), a current row that is not selected does not count. The menu is then
    // built for no row.
    const int row = current.isValid() && d->table->selectionModel()->isRowSelected(current.row(), QModelIndex()) ? current.row() : -1;
    QMenu* menu = menuForRow(row);
    if (!menu)
        return;
    // The two entries are found by their text, so these keys must stay the same as those the row
    // menu uses; otherwise the entries would stay in the menu.
    const QStringList dropped = {localizedString(QStringLiteral("EXPORT_SELECT_ALL_MENU_ITEM_TITLE"), QStringLiteral("Select all")),
                                 localizedString(QStringLiteral("EXPORT_DESELECT_ALL_MENU_ITEM_TITLE"), QStringLiteral("Deselect all"))};
    // actions() returns a list of its own, so taking entries out of the menu does not disturb the
    // loop.
    for (QAction* action : menu->actions()) {
        if (dropped.contains(action->text()))
            menu->removeAction(action);
    }
    menu->setAttribute(Qt::WA_DeleteOnClose);
    menu->popup(d->contextButton->mapToGlobal(QPoint(0, 0)));
}

QCheckBox* BriskenDiscoverView::checkBoxDiscoverGraphInactives() const { return d->graph->inactives; }
QCheckBox* BriskenDiscoverView::checkBoxDiscoverGraphSidebarSelectAll() const { return d->graph->sidebarSelectAll; }
QAbstractButton* BriskenDiscoverView::buttonDiscoverMainContext() const { return d->contextButton; }
QButtonGroup* BriskenDiscoverView::graphModeButtons() const { return d->graph->graphModeButtons; }
QString BriskenDiscoverView::legendText() const { return d->graph->legendText(); }
QString BriskenDiscoverView::scanButtonImage() const { return d->scan.scanButtonImage(); }
bool BriskenDiscoverView::isHighlightBandRunning() const { return d->band->isRunning(); }
QString BriskenDiscoverView::emptyStateImage() const { return d->emptyPage->imageName(); }
QTableView* BriskenDiscoverView::tableViewDiscoverTabularData() const { return d->details->historyTable(); }
QTableView* BriskenDiscoverView::tableViewDiscoverGraphSidebar() const { return d->sidebar; }

void BriskenDiscoverView::showEvent(QShowEvent* event)
{
    QWidget::showEvent(event);
    // Only the first showing fits the columns. Doing so each time would undo widths the user has
    // set since.
    if (d->shownOnce)
        return;
    d->shownOnce = true;
    // Without a stored layout the columns start as wide as their titles (and rows) need.
    d->settings->fitColumnsWhenFirstShown();
}

// Follows the pointer over the rows of the table and the sidebar, which heldRows() and the hover
// replay depend on. It only watches: every event goes on to the base class and then to its view.
bool BriskenDiscoverView::eventFilter(QObject* watched, QEvent* event)
{
    std::optional<QPoint>* pointer = nullptr;
    if (d->table && watched == d->table->viewport())
        pointer = &d->pointerInTable;
    else if (d->sidebar && watched == d->sidebar->viewport())
        pointer = &d->pointerInSidebar;
    if (!pointer)
        return QWidget::eventFilter(watched, event);
    switch (event->type()) {
    case QEvent::HoverEnter:
    case QEvent::HoverMove:
        // A replayed event carries the position stored before, which says nothing new about where
        // the pointer is.
        if (!d->replayingHover)
            *pointer = static_cast<QHoverEvent*>(event)->position().toPoint();
        break;
    case QEvent::MouseMove:
        *pointer = static_cast<QMouseEvent*>(event)->position().toPoint();
        break;
    case QEvent::HoverLeave:
    case QEvent::Leave:
        // Leaving can be reported by both HoverLeave and Leave. The first one clears the position,
        // so the second finds none and the list is not filtered twice.
        if (pointer->has_value()) {
            pointer->reset();
            // The rows that held still for the pointer take their sorted places.
            if (!d->tableHeld()) {
                std::lock_guard guard(d->model.lock());
                const QString selected = d->selectedBSSID();
                // The position is cleared by now, so heldRows() usually returns only the selected
                // row: that one stays put while the others move around it. If the pointer is known
                // to be over the other table, all rows still hold.
                d->filterKeepingSelection(selected, d->heldRows());
            }
        }
        break;
    default:
        break;
    }
    return QWidget::eventFilter(watched, event);
}

void BriskenDiscoverView::setInterfaceSource(InterfaceSource source)
{
    d->scan.setInterfaceSource(std::move(source));
}

void BriskenDiscoverView::setScanErrorHandler(std::function<void(const std::optional<BriskenError>&)> handler)
{
    d->scan.setScanErrorHandler(std::move(handler));
}

std::shared_ptr<CWInterfaceWraper> BriskenDiscoverView::currentInterface()
{
    return d->scan.currentInterface();
}

bool BriskenDiscoverView::isDiscoverScanning() const
{
    return d->scan.isScanning();
}

void BriskenDiscoverView::startScan()
{
    // A second start during a live run is ignored, so there are never two loops feeding the model.
    if (d->scan.hasLiveRun())
        return;
    d->scan.reapLoops();
    d->model.markStart();
    d->scan.startLoop();
    // The band runs only until the first results; a restart with networks already in the model
    // does without it.
    if (!d->model.isScanResults())
        d->band->startShadowAnimation();
    d->scan.updateScanButton(true);
    emit scanningChanged(true);
    // Has to follow the start of the loop. Scanning with no results makes awaitingFirstScan()
    // true, and this pass then swaps the empty page for the table with its placeholder rows.
    filterScanResultArray();
}

void BriskenDiscoverView::stopScan()
{
    // The signal goes out only if stopLoop() reports that it stopped something, so stopping twice
    // is not announced twice.
    if (d->scan.stopLoop())
        emit scanningChanged(false);
}

void BriskenDiscoverView::onButtonDiscoverScan()
{
    if (d->scan.hasRun())
        stopScan();
    else
        startScan();
}

void BriskenDiscoverView::startUpdateLastSeen(bool start)
{
    // Starting a running QTimer begins its interval anew. Calls coming more than once a second
    // would then keep it from ever firing, hence the test.
    if (start && !d->lastSeenTimer.isActive())
        d->lastSeenTimer.start();
    else if (!start)
        d->lastSeenTimer.stop();
}

QTableView* BriskenDiscoverView::tableViewMainDiscover() const { return d->table; }

void BriskenDiscoverView::showAliasColumn()
{
    d->alias->showColumn();
}

void BriskenDiscoverView::aliasChangedNeedShowColumn(bool showColumn)
{
    if (showColumn)
        showAliasColumn();
    // Reloads the rows to show the new alias but neither filters nor sorts, so each network stays
    // at its row.
    d->reloadKeepingSelection(d->selectedBSSID());
}

bool BriskenDiscoverView::isAliasEdited() const { return d->alias->isEdited(); }

void BriskenDiscoverView::initTimeoutMenu()
{
    const int chosen = d->scan.fillIntervalPopup();
    // activated() is emitted for the user's choices only, not when the popup is filled or set by
    // code. The stored choice is therefore applied by the direct call below, which also works
    // without a popup.
    if (QComboBox* popup = d->scan.intervalPopup())
        connect(popup, &QComboBox::activated, this, &BriskenDiscoverView::onMenuScanTimeout, Qt::UniqueConnection);
    onMenuScanTimeout(chosen);
}

void BriskenDiscoverView::onMenuScanTimeout(int index)
{
    const std::optional<int> seconds = BriskenDiscoverScanControl::intervalSecondsAt(index);
    // An index that stands for no interval changes nothing, neither the running interval nor the
    // stored choice.
    if (!seconds)
        return;
    setRepeatTimeout(*seconds);
    d->scan.storeIntervalChoice(index);
    updateTableOnPause();
}

BriskenScannerModel& BriskenDiscoverView::model() const { return d->model; }
BriskenDiscoverTableModel* BriskenDiscoverView::tableModel() const { return &d->tableModel; }
double BriskenDiscoverView::repeatTimeout() const { return d->scan.repeatTimeout(); }

void BriskenDiscoverView::setRepeatTimeout(double seconds)
{
    // The sparkline covers twelve scan intervals: scanning every 5 seconds gives 60. The two are
    // set together so that a longer interval does not leave it with fewer points.
    d->cellDelegate->setSparklineInterval(12.0 * seconds);
    d->scan.setRepeatTimeout(seconds);
}
QString BriskenDiscoverView::selectedNetworksText() const { return d->countsLabel->text(); }
QString BriskenDiscoverView::selectAllButtonTitle() const { return d->selectAllButton->text(); }
QString BriskenDiscoverView::searchFieldLabel() const { return d->searchLabel; }

bool BriskenDiscoverView::hasFilter() const
{
    return BriskenScannerModel::hasFilter(d->filterInput());
}

void BriskenDiscoverView::filterScanResultArray()
{
    std::lock_guard guard(d->model.lock());
    // No rows are held here. After a change of filter, search text or mode the user expects the
    // new order at once, whereas a scan arriving unasked leaves the rows under the pointer alone.
    d->filterKeepingSelection(d->selectedBSSID());
}

// Brings the counts, the button and the check boxes up to date with the model, and stores the
// checked networks. Every way of checking a network has to end here, or the change is lost at the
// next start.
void BriskenDiscoverView::updateSelectedString()
{
    std::lock_guard guard(d->model.lock());
    // Stored when they change, not at every refresh: each store writes the settings file.
    if (d->storedChecked != d->model.selectedNetBSSIDS()) {
        d->storedChecked = d->model.selectedNetBSSIDS();
        BriskenDefaults& defaults = BriskenDefaults::standard();
        defaults.setValue(kBriskenDiscoverLastCheckedKey, QVariant(*d->storedChecked));
        defaults.synchronize();
    }
    d->countsLabel->setText(d->model.selectedString(hasFilter(), d->awaitingFirstScan()));
    // The title says what the next press does.
    const bool allChecked = d->model.selectAllButtonDeselects();
    // With nothing listed there is nothing to select or deselect.
    d->selectAllButton->setEnabled(!d->model.scanResultArray().isEmpty());
    d->selectAllButton->setText(allChecked
                                    ? localizedString(QStringLiteral("EXPORT_DESELECT_ALL_MENU_ITEM_TITLE"), QStringLiteral("Deselect all"))
                                    : localizedString(QStringLiteral("EXPORT_SELECT_ALL_MENU_ITEM_TITLE"), QStringLiteral("Select all")));
    // Repaints the visible rows without reloading them. setRowChecked() relies on this for its
    // check mark to appear in the table.
    d->table->viewport()->update();
}

void BriskenDiscoverView::onButtonDiscoverSelectAll()
{
    std::lock_guard guard(d->model.lock());
    d->model.pressSelectAllButton();
    refreshTable();
    updateSelectedString();
    d->updateGraph();
}

// Checks or unchecks a single network. The table is not reloaded, as neither the order nor the set
// of rows is touched; a repaint is enough. A row without a network changes nothing.
void BriskenDiscoverView::setRowChecked(int row, bool checked)
{
    const auto network = d->tableModel.networkAtRow(row);
    if (!network) {
        std::fprintf(stderr, "%s, Out of range\n", "BriskenDiscoverView::setRowChecked");
        return;
    }
    d->model.setChecked(network->bssid(), checked);
    updateSelectedString();
    d->updateGraph();
}

void BriskenDiscoverView::toggleRowPinned(int row)
{
    const auto network = d->tableModel.networkAtRow(row);
    if (!network) {
        std::fprintf(stderr, "%s, Out of range\n", "BriskenDiscoverView::toggleRowPinned");
        return;
    }
    d->model.togglePinned(network->bssid());
    BriskenDefaults& defaults = BriskenDefaults::standard();
    // Written at once under the key that initDiscover() reads, so a pin survives even if the
    // program ends without saving its settings.
    defaults.setValue(kBriskenDiscoverFavoritesKey, QVariant(d->model.pinnedBSSIDsArray()));
    defaults.synchronize();
    // Sorts the list again as well as reloading it, with the selection following its network to
    // the new row.
    d->resortAndReloadTable();
}

void BriskenDiscoverView::saveTableSettings()
{
    d->settings->save();
}

void BriskenDiscoverView::loadTableSettings()
{
    d->settings->load();
}

// Shows the model's current values without filtering or sorting. Open details are refreshed too,
// for the network they already show, and also while the graphs are in front of them.
void BriskenDiscoverView::refreshTable()
{
    std::lock_guard guard(d->model.lock());
    d->reloadKeepingSelection(d->selectedBSSID());
    if (d->detailsShown)
        d->details->showNetwork(d->details->bssid());
}

// The refresh for moments the user did not choose, such as a timer or a pause: it gives way to an
// alias edit or a column drag. Use refreshTable() where the change must show at once.
void BriskenDiscoverView::updateTableOnPause()
{
    if (d->tableHeld())
        return;
    refreshTable();
}

// ---- copy and CSV export

QStringList BriskenDiscoverView::exportColumnIdentifiers() const
{
    return d->exporter->columnIdentifiers();
}

QString BriskenDiscoverView::currentTableDataHeaderString() const
{
    return d->exporter->headerLine();
}

QString BriskenDiscoverView::currentTableDataStringForRow(int row) const
{
    return d->exporter->lineForRow(row);
}

QString BriskenDiscoverView::currentTableData() const
{
    return d->exporter->allLines();
}

void BriskenDiscoverView::copySelectedRow()
{
    d->exporter->copySelectedRow();
}

bool BriskenDiscoverView::canPerformEditCommand(BriskenEditCommand command) const
{
    switch (command) {
    case BriskenEditCommand::Copy:
        return d->exporter->hasSelectedNetwork();
    case BriskenEditCommand::SelectAll:
        // A network in the first row means the list is not empty. Placeholder rows do not count.
        return d->tableModel.networkAtRow(0) != nullptr;
    default:
        return false;
    }
}

void BriskenDiscoverView::performEditCommand(BriskenEditCommand command)
{
    if (command == BriskenEditCommand::Copy) {
        copySelectedRow();
    } else if (command == BriskenEditCommand::SelectAll) {
        // Goes to the model because the table itself can select only one row. Just the listed
        // networks are meant, unlike the sidebar's box, which takes in those the filters hide.
        d->model.selectAllListed();
        d->afterSelectionChange();
    }
}

void BriskenDiscoverView::setExportFinishedHandler(std::function<void(bool, const QString&)> handler)
{
    d->exporter->setFinishedHandler(std::move(handler));
}

void BriskenDiscoverView::discoverExportToCSV()
{
    const QString folder = d->exporter->chooseFolder();
    // An empty folder means the user cancelled the choice, and nothing is exported.
    if (!folder.isEmpty())
        exportCSVFilesInFolder(folder);
}

void BriskenDiscoverView::exportCSVFilesInFolder(const QString& folder)
{
    d->exporter->exportInFolder(folder, d->analytics);
}

// ---- row menu and details

QMenu* BriskenDiscoverView::menuForRow(int row)
{
    // Placeholder rows have no network to act on. Callers must be ready for null, and otherwise
    // see to it that the menu is deleted.
    if (d->awaitingFirstScan())
        return nullptr;
    const auto network = d->tableModel.networkAtRow(row);
    // The menu's actions work with the BSSID, not the row, so they still hit the right network if
    // the list is reordered while the menu is open.
    const QString bssid = network ? network->bssid() : QString();
    QMenu* menu = BriskenDiscoverRowMenu::build(
        this, d->model, bssid, network != nullptr, row >= 0, *d->alias,
        {[this] { d->afterSelectionChange(); }, [this] { copySelectedRow(); },
         [this](const QString& chosen) { showDetailsViewForNetwork(chosen); }});
    // Selects the row so that the user sees which network the menu is for, and because Copy works
    // on the selected row.
    if (row >= 0 && network)
        d->table->selectRow(row);
    return menu;
}

void BriskenDiscoverView::showDetailsViewForNetwork(const QString& bssid)
{
    // A network that has gone or is hidden by the filters opens no details, and the page stays as
    // it is.
    if (d->model.listedIndexOfBSSID(bssid) < 0)
        return;
    d->details->showNetwork(bssid);
    // Set before the mode, since setDiscoverMode() reads the flag to put the details in the
    // table's place. From the graphs this also switches to the table view.
    d->detailsShown = true;
    setDiscoverMode(0);
    if (d->analytics)
        d->analytics(QStringLiteral("inspectorNetworkLog"), {});
}

void BriskenDiscoverView::closeDetailsView()
{
    d->detailsShown = false;
    // The mode stays the same; the call is made for its choice of page. That is the table, or the
    // empty page if nothing is listed any more.
    setDiscoverMode(d->mode);
}

bool BriskenDiscoverView::isDetailsViewShown() const
{
    // Asks which page is in front, not the flag: the details can be open and yet covered by the
    // graphs.
    return d->stack->currentWidget() == d->details;
}

QStringList BriskenDiscoverView::detailsAverageTexts() const
{
    return d->details->averageTexts();
}

void BriskenDiscoverView::startEditAliasForNetwork(const QString& bssid)
{
    d->alias->startEditing(bssid);
}
