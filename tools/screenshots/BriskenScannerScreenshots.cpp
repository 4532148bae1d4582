/*
 * Registers the steps that photograph the Wi-Fi scanner and holds the helpers they share. Most
 * steps work on the running program's own scanner: they fetch it through scannerShot, bring it to
 * the wanted state, let events run, then grab a widget or save a composed image. The long signal
 * graph and two of the empty states use a temporary view instead, with a clock or an environment
 * variable changed for the time it lives. The steps share one program scanner, so what one leaves
 * checked, filtered or stopped is what the next one meets.
 */
#include "scanner/BriskenDiscoverFilterItem.h"
#include "scanner/BriskenDiscoverFiltersController.h"
#include "scanner/BriskenDiscoverView.h"
#include "scanner/BriskenFilterWindow.h"
#include "BriskenNetworkStatistic.h"
#include "scanner/BriskenScannerModel.h"
#include "CWInterfaceWraper.h"
#include "wifi/BriskenReplayWiFiBackend.h"
#include "wifi/BriskenWiFiBackendFactory.h"
#include "controls/ORSegmentedControl.h"
#include "support/BriskenScannerHost.h"
#include "BriskenScreenshotRegistry.h"

#include <QAbstractButton>
#include <QButtonGroup>
#include <QLineEdit>
#include <QPainter>
#include <QTableView>
#include <QToolBar>
#include <QToolButton>

#include <QDateTime>

#include <atomic>

namespace {

// The scanner as the program runs it: the main window, its scanner view and the filter panel.
struct ScannerShot {
    // The top-level window around the view. All three pointers are borrowed from the program and
    // stay null when it has no scanner host.
    QWidget* window = nullptr;
    BriskenDiscoverView* view = nullptr;
    BriskenFilterWindow* filters = nullptr;
};

// Switches the program to the live scanner before looking anything up, so a step may follow one
// that left another mode showing. Callers must check the pointers they use.
ScannerShot scannerShot(BriskenScreenshotContext& context)
{
    BriskenScreenshotProgram& app = context.app();
    app.setCurrentMode(0);
    ScannerShot shot;
    if (BriskenScannerHost* host = app.discoverMainView()) {
        // The host hands out general widgets; qobject_cast gives null when one is of another
        // class, so view and filters can be null even though window is set.
        shot.view = qobject_cast<BriskenDiscoverView*>(host->view());
        shot.filters = qobject_cast<BriskenFilterWindow*>(host->filterPanel());
        shot.window = host->view()->window();
    }
    return shot;
}

// Counts the scans in the history without the marker rows that a stop or start leaves. A history
// of 5 scans and 2 markers gives 5, so waiting for this number to grow waits for a real scan.
int scanCount(const BriskenScannerModel& model)
{
    // The lock is held for the whole loop, so the history cannot change under the iteration when a
    // scan is being stored.
    std::lock_guard guard(model.lock());
    int n = 0;
    for (const auto& value : model.historyDict())
        n += value.isMarker() ? 0 : 1;
    return n;
}

// Six minutes of the recording, heard in a few seconds: a view of its own whose clock moves 10 s
// with every scan, with the interface's pacing clock moving as fast.
// One scan loop runs at a time in the program: the program's own scanner pauses meanwhile.
void signalGraphShot(BriskenScreenshotContext& context, BriskenDiscoverView* programView)
{
    // Loaded before anything is paused or replaced: without a readable recording the step returns
    // here and leaves the program's scanner running.
    auto backend = BriskenReplayWiFiBackend::fromFile(configuredWiFiReplayFile());
    if (!backend)
        return;
    QAbstractButton* programButton = programView->buttonToolbarDiscoverScan();
    programView->stopScan();
    // Stopping takes effect over several events, so the wait covers both the end of the scan and
    // the button being enabled again. A missing button does not hold it up.
    context.settleUntil([&] { return !programView->isDiscoverScanning() && (!programButton || programButton->isEnabled()); });
    std::shared_ptr<CWInterfaceWraper> iface(new CWInterfaceWraper(std::move(backend)));
    // The counter is shared with the clock function, which outlives this statement, and is atomic
    // so that readings from different threads still get different values.
    auto tick = std::make_shared<std::atomic<long long>>(0);
    // Every reading moves the pacing clock on by 20 s, starting at 1,000,000,000, then
    // 1,000,000,020, so scans that follow each other within milliseconds look well spaced.
    CWInterfaceWraper::setClockForTesting(
        [tick] { return std::chrono::system_clock::time_point(std::chrono::seconds(1'000'000'000 + 20 * (*tick)++)); });
    // A time left by the program's own scans comes from the real clock and would lie ahead of the
    // replaced one, so it is forgotten first.
    CWInterfaceWraper::setLastSuccessfulScanTimeForTesting(std::nullopt);
    {
        // The inner block destroys this view, and the model its clock function points to, before
        // the shared pacing clock is put back.
        BriskenDiscoverView view;
        view.setInterfaceSource([iface] { return iface; });
        view.setScanErrorHandler([](const std::optional<BriskenError>&) {});
        view.initDiscover();
        view.setRepeatTimeout(0.02);
        BriskenScannerModel* model = &view.model();
        const double start = double(QDateTime::currentSecsSinceEpoch()) - 370;
        // The time follows the length of the history, not the wall clock. With 36 dates stored it
        // reads start + 360, which is 10 s before the moment the step began, so the curve ends
        // close to the present.
        model->setClock([model, start] { return start + 10.0 * double(model->historyDatesArray().size()); });
        view.resize(programView->size());
        view.show();
        view.startScan();
        // Allows a minute instead of the default 15 s. If the 36 scans do not arrive in time, the
        // picture is taken with those that did.
        context.settleUntil([model] { return scanCount(*model) >= 36; }, 60000);
        // Stopped and waited for before the rows are touched, so that no further scan changes the
        // table between checking, selecting and grabbing.
        view.stopScan();
        context.settleUntil([&view] { return !view.isDiscoverScanning(); });
        for (int row = 0; row < 6; ++row)
            view.setRowChecked(row, true);
        view.tableViewMainDiscover()->selectRow(1);
        view.onDiscoverViewMode(1);
        context.settle(300);
        context.grab(&view, QStringLiteral("scanner-graph-signal"));
    }
    // The clock and the last scan time are static, thus shared with the program's scanner. Both
    // are cleared before it starts again, or it would be paced against times from this step.
    CWInterfaceWraper::setClockForTesting({});
    CWInterfaceWraper::setLastSuccessfulScanTimeForTesting(std::nullopt);
    programView->startScan();
}

// Goes through the segment's button, so the view hears the same signals as from a user's click.
// Does nothing when the control is of another class.
void clickSegment(BriskenDiscoverView* view, int segment)
{
    if (auto* modes = qobject_cast<ORSegmentedControl*>(view->segmentedDiscoverModeControl()))
        modes->segmentButton(segment)->click();
}

// A view of its own, beside the program's, for the empty states that need another Wi-Fi
// interface than the recording the program plays.
void emptyStateShot(BriskenScreenshotContext& context, const QString& name, const QByteArray& replay)
{
    // Read before either branch below changes it. The variable belongs to the whole process, so
    // the change has to be in place before the view is built and lasts beyond the view's block.
    const QByteArray kept = qgetenv("BRISKEN_WIFI_REPLAY");
    if (replay.isEmpty())
        qunsetenv("BRISKEN_WIFI_REPLAY");
    else
        qputenv("BRISKEN_WIFI_REPLAY", replay);
    {
        BriskenDiscoverView view;
        if (replay.isEmpty())
            view.setInterfaceSource([] { return std::shared_ptr<CWInterfaceWraper>(); });
        // No modal alert in a picture run: the empty state carries the message.
        view.setScanErrorHandler([](const std::optional<BriskenError>&) {});
        view.initDiscover();
        view.resize(1100, 560);
        view.show();
        view.startScan();
        // Idle alone is not enough, as the view may be idle before its message is set; the text
        // must be there too.
        context.settleUntil([&view] { return !view.isDiscoverScanning() && !view.emptyStateText().isEmpty(); });
        context.settle(100);
        context.grab(&view, name);
    }
    qputenv("BRISKEN_WIFI_REPLAY", kept);
}

}

// The scanner's pictures: the network table, the graphs, the details, the filter panel, the empty
// states and the scan button scanning and stopped.
void registerScannerScreenshots(BriskenScreenshotRegistry& registry)
{
    registry.add(QStringLiteral("scanner-table"), [](BriskenScreenshotContext& context) {
        BriskenScreenshotProgram& app = context.app();
        app.setCurrentMode(0);
        // A fixed wait rather than a condition, giving the table time to fill with some scans.
        context.settle(1500);
        if (BriskenScannerHost* host = app.discoverMainView())
            context.grab(host->view(), QStringLiteral("scanner-table"));
    });

    registry.add(QStringLiteral("scanner-graphs"), [](BriskenScreenshotContext& context) {
        const ScannerShot shot = scannerShot(context);
        if (!shot.view)
            return;
        // Waits for the first results, since there would be no rows to check or select without
        // them.
        context.settleUntil([&] { return !shot.view->model().scanResultArray().isEmpty(); });
        // Five networks checked and the strongest highlighted, as after a few clicks.
        for (int row = 0; row < 5; ++row)
            shot.view->setRowChecked(row, true);
        shot.view->tableViewMainDiscover()->selectRow(0);
        clickSegment(shot.view, 1);
        // The numbers are ids in the view's button group; an id without a button gives null and
        // its click is skipped, but the picture is still taken.
        const std::pair<int, const char*> graphs[] = {{1, "scanner-graph-channels-24ghz"}, {2, "scanner-graph-channels-5ghz"}};
        for (const auto& [mode, name] : graphs) {
            if (QAbstractButton* radio = shot.view->graphModeButtons()->button(mode))
                radio->click();
            // Selected again after the mode change, so the highlight is in place for each picture
            // whatever the change did to the selection.
            shot.view->tableViewMainDiscover()->selectRow(0);
            context.settle(300);
            context.grab(shot.window, QLatin1String(name));
        }
        // Back to the first graph mode and the first segment, since later steps use this same
        // view.
        if (QAbstractButton* radio = shot.view->graphModeButtons()->button(0))
            radio->click();
        clickSegment(shot.view, 0);
        context.settle(100);
    });

    registry.add(QStringLiteral("scanner-filter-panel"), [](BriskenScreenshotContext& context) {
        const ScannerShot shot = scannerShot(context);
        QLineEdit* search = shot.view ? shot.view->searchFieldToolbarFilter() : nullptr;
        if (!shot.filters || !search)
            return;
        search->setFocus(Qt::MouseFocusReason);
        // The panel is opened before the filter is added, so it is on screen with a position of
        // its own when the picture is composed.
        shot.filters->showFiltersMenu();
        BriskenDiscoverFiltersController* filters = shot.filters->filterController();
        filters->addFilter(BriskenDiscoverFilterItem(BriskenDiscoverFilterTypeBand, {}));
        filters->chooseValue(0, 2, true);  // 5 GHz
        context.settle(400);
        // The panel is a window of its own: drawn where it stands over the main window.
        QImage picture = shot.window->grab().toImage();
        {
            QPainter painter(&picture);
            // A window's pos() is in screen coordinates and the picture's are the main window's.
            // With the main window's contents starting at (100, 80) and the panel at (700, 130),
            // it is drawn at (600, 50). The painter's block ends its work on the image before that
            // is saved.
            painter.drawImage(shot.window->mapFromGlobal(shot.filters->pos()), shot.filters->grab().toImage());
        }
        context.save(picture, QStringLiteral("scanner-filter-panel"));
        // The filter would otherwise go on hiding networks in the steps that follow.
        filters->removeAllFilters();
        shot.filters->hideFiltersMenu();
        shot.view->tableViewMainDiscover()->setFocus();
        context.settle(100);
    });

    registry.add(QStringLiteral("scanner-empty"), [](BriskenScreenshotContext& context) {
        const ScannerShot shot = scannerShot(context);
        QLineEdit* search = shot.view ? shot.view->searchFieldToolbarFilter() : nullptr;
        if (!search)
            return;
        // A search that matches nothing heard.
        search->setText(QStringLiteral("no such network"));
        context.settle(300);
        context.grab(shot.view, QStringLiteral("scanner-empty"));
        // Emptied for the same reason: the search field is the program's own.
        search->clear();
        context.settle(100);
    });
    registry.add(QStringLiteral("scanner-details"), [](BriskenScreenshotContext& context) {
        const ScannerShot shot = scannerShot(context);
        if (!shot.view || shot.view->model().scanResultArray().isEmpty())
            return;
        // A stop and a start leave their marker rows in the history.
        QAbstractButton* button = shot.view->buttonToolbarDiscoverScan();
        shot.view->stopScan();
        context.settleUntil([&] { return !shot.view->isDiscoverScanning() && (!button || button->isEnabled()); });
        // Counted after the scanner has come to rest, so that the wait below ends with a scan made
        // after the restart, not with a late one from before.
        const int scans = scanCount(shot.view->model());
        shot.view->startScan();
        context.settleUntil([&] { return scanCount(shot.view->model()) > scans; });
        shot.view->showDetailsViewForNetwork(shot.view->model().scanResultArray().constFirst()->bssid());
        context.settle(200);
        context.grab(shot.window, QStringLiteral("scanner-details"));
        shot.view->closeDetailsView();
        context.settle(100);
    });

    // Stops and starts the program's scanner: after the pictures of its live table.
    registry.add(QStringLiteral("scanner-graph-signal"), [](BriskenScreenshotContext& context) {
        const ScannerShot shot = scannerShot(context);
        if (shot.view)
            signalGraphShot(context, shot.view);
    });
    registry.add(QStringLiteral("scanner-empty-no-interface"), [](BriskenScreenshotContext& context) {
        emptyStateShot(context, QStringLiteral("scanner-empty-no-interface"), QByteArray());
    });
    registry.add(QStringLiteral("scanner-empty-bad-recording"), [](BriskenScreenshotContext& context) {
        emptyStateShot(context, QStringLiteral("scanner-empty-bad-recording"), QByteArrayLiteral("/tmp/no-such-folder/office-scan.json"));
    });

    registry.add(QStringLiteral("scanner-scan-button"), [](BriskenScreenshotContext& context) {
        const ScannerShot shot = scannerShot(context);
        QAbstractButton* button = shot.view ? shot.view->buttonToolbarDiscoverScan() : nullptr;
        auto* toolbar = shot.window ? shot.window->findChild<QToolBar*>() : nullptr;
        if (!button || !toolbar)
            return;
        auto strip = [&](const QString& name) {
            // QRect::bottom() is the last row inside the rectangle, hence the + 1: a toolbar at 0
            // and 40 high has bottom 39 and needs a strip of 40.
            const QRect area(QPoint(0, 0), QSize(shot.window->width(), toolbar->geometry().bottom() + 1));
            context.save(shot.window->grab(area).toImage(), name);
        };
        // The button toggles, so the step has to begin with a running scanner; the first click
        // then stops it and the last one starts it again.
        context.settleUntil([&] { return shot.view->isDiscoverScanning(); });
        context.settle(200);
        strip(QStringLiteral("scanner-scan-button-scanning"));
        button->click();
        context.settleUntil([&] { return !shot.view->isDiscoverScanning() && button->isEnabled(); });
        context.settle(200);
        strip(QStringLiteral("scanner-scan-button-stopped"));
        button->click();
        context.settle(100);
    });
}
