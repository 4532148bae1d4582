// The scanner as a user drives it: the toolbar controls the program hands over (the table/graph
// control, the scan button, the search field), the buttons of the view and its filter panel,
// each clicked through its own mouse handling.
#include "ScannerTestSupport.h"
#include "TestSupport.h"
#include "controls/ORNotClickableTextFiled.h"
#include "controls/ORSearchField.h"
#include "controls/ORSegmentedControl.h"
#include "controls/ORSplitViewDelegate.h"
#include "scanner/BriskenChannelGraphView.h"
#include "scanner/BriskenDiscoverColumns.h"
#include "scanner/BriskenDiscoverFiltersController.h"
#include "scanner/BriskenDiscoverTableModel.h"
#include "scanner/BriskenDiscoverView.h"
#include "scanner/BriskenFilterWindow.h"
#include "scanner/BriskenScannerModel.h"
#include "scanner/ORBriskenDiscoverGraphView.h"
#include "wifi/BriskenReplayWiFiBackend.h"
#include "scanning/BriskenNetworkStatistic.h"

#include <QAbstractItemView>
#include <QApplication>
#include <QButtonGroup>
#include <QCheckBox>
#include <QCursor>
#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QKeyEvent>
#include <QLabel>
#include <QMenu>
#include <QMouseEvent>
#include <QPushButton>
#include <QScrollBar>
#include <QSplitterHandle>
#include <QStyle>
#include <QTableView>
#include <QTemporaryDir>
#include <QTest>
#include <QTimer>
#include <QToolButton>
#include <QVBoxLayout>
#include <QWheelEvent>

#include <gtest/gtest.h>

using namespace scanner_test;

namespace {

using brisken_test::turnEventsUntil;

// A click in the middle of a widget (or at a point of it), through the window system as the mouse
// makes it: focus, press and release.
void click(QWidget* w, std::optional<QPoint> at = std::nullopt)
{
    ASSERT_NE(w, nullptr);
    QTest::mouseClick(w, Qt::LeftButton, Qt::NoModifier, at.value_or(w->rect().center()));
    QCoreApplication::processEvents();
}

void doubleClick(QWidget* w, const QPoint& at)
{
    QTest::mouseClick(w, Qt::LeftButton, Qt::NoModifier, at);
    QTest::mouseDClick(w, Qt::LeftButton, Qt::NoModifier, at);
    QCoreApplication::processEvents();
}

// The window as the program builds it: the toolbar's scan button, table/graph control and search
// field above the scanner view, handed over in the program's start-up order.
struct ScannerWindow {
    QWidget window;
    QToolButton* scanButton = nullptr;
    ORSegmentedControl* modes = nullptr;
    ORSearchField* search = nullptr;
    BriskenDiscoverView* view = nullptr;
    BriskenFilterWindow* filters = nullptr;
    QStringList events;
    std::vector<std::optional<BriskenError>> errors;

    explicit ScannerWindow(BriskenDiscoverView::InterfaceSource source)
    {
        auto* layout = new QVBoxLayout(&window);
        auto* toolbar = new QHBoxLayout;
        scanButton = new QToolButton(&window);
        scanButton->setCheckable(true);
        modes = new ORSegmentedControl(2, &window);
        modes->setLabel(0, QStringLiteral("Table"));
        modes->setLabel(1, QStringLiteral("Graph"));
        modes->setSelectedSegment(0);
        search = new ORSearchField(&window);
        toolbar->addWidget(scanButton);
        toolbar->addWidget(modes);
        toolbar->addStretch(1);
        toolbar->addWidget(search);
        layout->addLayout(toolbar);
        view = new BriskenDiscoverView(&window);
        layout->addWidget(view, 1);
        if (source)
            view->setInterfaceSource(std::move(source));
        view->setScanErrorHandler([this](const std::optional<BriskenError>& e) { errors.push_back(e); });
        view->setAnalyticsService([this](const QString& event, const QVariantMap&) { events << event; });
        view->setSearchFieldToolbarFilter(search);
        view->setSegmentedDiscoverModeControl(modes);
        view->setButtonToolbarDiscoverScan(scanButton);
        view->initDiscover();
        view->setRepeatTimeout(0.05);
        filters = new BriskenFilterWindow;
        filters->setSearchFieldToolbarFilter(search);
        filters->initFilters();
        view->setFilterController(filters->filterController());
        window.resize(1400, 800);
    }
    ~ScannerWindow()
    {
        // The view lets go of the filter controller when it goes; the panel owns the controller.
        delete view;
        delete filters;
    }

    void show()
    {
        window.show();
        window.activateWindow();
        turnEventsUntil([this] { return QApplication::activeWindow() == &window; });
    }

    int scans() const
    {
        std::lock_guard guard(view->model().lock());
        int n = 0;
        for (const auto& v : view->model().historyDict())
            n += v.isMarker() ? 0 : 1;
        return n;
    }

    void scanUntil(int count)
    {
        click(scanButton);
        ASSERT_TRUE(turnEventsUntil([&] { return scans() >= count; }));
    }

    void stopScanning()
    {
        click(scanButton);
        ASSERT_TRUE(turnEventsUntil([&] { return !view->isDiscoverScanning() && scanButton->isEnabled(); }));
    }
};

// Networks on both bands: 2.4 GHz channels 1 and 6, 5 GHz channels from 36 to 177.
std::shared_ptr<ScriptedBackend> mixedBands()
{
    auto backend = std::make_shared<ScriptedBackend>();
    ScriptedBackend::Answer answer;
    answer.networks << entry(QStringLiteral("AA:00:00:00:00:01"), "Lobby", -48, 1)
                    << entry(QStringLiteral("AA:00:00:00:00:02"), "Office", -61, 6);
    const int fives[] = {36, 100, 132, 136, 140, 144, 149, 165, 173, 177};
    int n = 3;
    for (const int channel : fives) {
        answer.networks << entry(QStringLiteral("AA:00:00:00:00:%1").arg(n, 2, 10, QLatin1Char('0')), "Five", -55 - n, channel,
                                 WSScanEntry::Band::GHz5, {4}, {3, 4}, 20);
        ++n;
    }
    backend->setFallback(answer);
    return backend;
}

BriskenDiscoverView::InterfaceSource sourceOf(const std::shared_ptr<ScriptedBackend>& backend)
{
    // The wrapper owns its backend; the test keeps the script through a forwarding backend.
    struct Forward : ScriptedBackend {
        std::shared_ptr<ScriptedBackend> target;
        std::optional<QList<WSScanEntry>> scan(const std::optional<QByteArray>& s, bool h, BriskenError* e) override
        {
            return target->scan(s, h, e);
        }
        QList<int> supportedChannelBands() const override { return {1, 2}; }
    };
    auto forward = std::make_unique<Forward>();
    forward->target = backend;
    std::shared_ptr<CWInterfaceWraper> iface(new CWInterfaceWraper(std::move(forward)));
    return [iface] { return iface; };
}

QWidget* shownPage(BriskenDiscoverView* view)
{
    for (const char* name : {"tableViewMainDiscover", "discoverGraphView", "discoverEmptyView", "discoverTabularDataView"}) {
        auto* page = view->findChild<QWidget*>(QLatin1String(name));
        if (page && page->isVisible())
            return page;
    }
    return nullptr;
}

class ScannerWindowTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        resetScannerDefaults();
        disableScanPacing();
    }
};

TEST_F(ScannerWindowTest, TheToolbarControlSwitchesBetweenTableAndGraphs)
{
    ScannerWindow w(sourceOf(mixedBands()));
    w.show();
    w.scanUntil(2);
    ASSERT_EQ(shownPage(w.view)->objectName(), QStringLiteral("tableViewMainDiscover"));

    click(w.modes->segmentButton(1));
    EXPECT_EQ(w.view->discoverMode(), 1u);
    EXPECT_EQ(shownPage(w.view)->objectName(), QStringLiteral("discoverGraphView"));
    EXPECT_TRUE(w.view->signalGraphView()->isVisible());
    EXPECT_EQ(w.view->legendText(), QStringLiteral("Signal/Noise"));
    EXPECT_EQ(w.events.count(QStringLiteral("inspectorCharts")), 1);
    // Asking again for the view shown logs nothing more.
    click(w.modes->segmentButton(1));
    EXPECT_EQ(w.events.count(QStringLiteral("inspectorCharts")), 1);

    // The 5 GHz channel graph: its radio, title, legend and the inactives box.
    click(w.view->graphModeButtons()->button(2));
    EXPECT_EQ(w.view->discoverGraphMode(), 2u);
    EXPECT_TRUE(w.view->channelGraphView()->isVisible());
    EXPECT_EQ(w.view->legendText(), QStringLiteral("Active/Inactive"));
    EXPECT_TRUE(w.view->checkBoxDiscoverGraphInactives()->isVisible());
    EXPECT_TRUE(w.view->channelGraphView()->showAvgValuesForInactive());
    click(w.view->checkBoxDiscoverGraphInactives(), QPoint(6, w.view->checkBoxDiscoverGraphInactives()->height() / 2));
    EXPECT_FALSE(w.view->channelGraphView()->showAvgValuesForInactive());
    for (const auto& network : w.view->model().scanResultArray())
        EXPECT_EQ(network->wifiBand(), 1u) << network->channel();

    // Every channel number drawn keeps clear of its neighbours, from 36 to 177.
    w.view->channelGraphView()->grab();
    const auto labels = w.view->channelGraphView()->channelLabels();
    QList<int> numbered;
    QRectF previous;
    for (const auto& label : labels) {
        if (!label.number)
            continue;
        numbered << label.channel;
        if (!previous.isNull()) {
            EXPECT_GE(label.number->left() - previous.right(), 3.0) << label.channel;
        }
        previous = *label.number;
    }
    EXPECT_TRUE(numbered.contains(36));
    EXPECT_TRUE(numbered.contains(177) || numbered.contains(173));
    EXPECT_GE(numbered.size(), 12);

    // The sidebar's box checks every network heard, filtered ones too, then none.
    QCheckBox* all = w.view->checkBoxDiscoverGraphSidebarSelectAll();
    ASSERT_TRUE(all->isVisible());
    const QPoint box(6, all->height() / 2);
    click(all, box);
    for (const auto& network : w.view->model().rawScanResultArray())
        EXPECT_TRUE(w.view->model().isChecked(network->bssid()));
    EXPECT_EQ(all->checkState(), Qt::Checked);
    click(all, box);
    EXPECT_TRUE(w.view->model().selectedNetBSSIDS().isEmpty());

    // Show details from the button under the graphs: the details open in the table view, and the
    // toolbar control says so.
    w.view->tableViewMainDiscover()->selectRow(0);
    bool shown = false;
    QTimer::singleShot(0, [&shown] {
        if (auto* menu = qobject_cast<QMenu*>(QApplication::activePopupWidget())) {
            for (QAction* action : menu->actions()) {
                if (action->text() == QStringLiteral("Show details")) {
                    menu->close();
                    action->trigger();
                    shown = true;
                    return;
                }
            }
        }
    });
    click(w.view->buttonDiscoverMainContext());
    ASSERT_TRUE(turnEventsUntil([&] { return shown; }));
    EXPECT_TRUE(w.view->isDetailsViewShown());
    EXPECT_EQ(w.modes->selectedSegment(), 0);
    click(w.view->findChild<QWidget*>(QStringLiteral("discoverTabularDataView"))->findChildren<QPushButton*>().constLast());
    EXPECT_FALSE(w.view->isDetailsViewShown());

    // Back to the table through the toolbar.
    click(w.modes->segmentButton(0));
    EXPECT_EQ(shownPage(w.view)->objectName(), QStringLiteral("tableViewMainDiscover"));

    // The button under the table opens the selected row's menu without Select/Deselect all.
    w.view->tableViewMainDiscover()->selectRow(0);
    QStringList titles;
    QTimer::singleShot(0, [&titles] {
        if (auto* menu = qobject_cast<QMenu*>(QApplication::activePopupWidget())) {
            for (QAction* action : menu->actions())
                titles << action->text();
            menu->close();
        }
    });
    click(w.view->buttonDiscoverMainContext());
    turnEventsUntil([&] { return !titles.isEmpty(); });
    EXPECT_FALSE(titles.contains(QStringLiteral("Select all")));
    EXPECT_FALSE(titles.contains(QStringLiteral("Deselect all")));
    EXPECT_TRUE(titles.contains(QStringLiteral("Invert selection")));
    EXPECT_TRUE(titles.contains(QStringLiteral("Show details")));
}

TEST_F(ScannerWindowTest, TheGraphsWaitForTheFirstScan)
{
    // No scan ever comes back: the table keeps its placeholder rows and the control its segment.
    auto backend = std::make_shared<ScriptedBackend>();
    backend->power = true;
    std::atomic<bool> release{false};
    struct Slow : ScriptedBackend {
        std::atomic<bool>* release = nullptr;
        std::optional<QList<WSScanEntry>> scan(const std::optional<QByteArray>&, bool, BriskenError*) override
        {
            while (!release->load())
                std::this_thread::sleep_for(std::chrono::milliseconds(10));
            return QList<WSScanEntry>();
        }
    };
    auto slow = std::make_unique<Slow>();
    slow->release = &release;
    std::shared_ptr<CWInterfaceWraper> iface(new CWInterfaceWraper(std::move(slow)));
    ScannerWindow w([iface] { return iface; });
    w.show();
    click(w.scanButton);
    ASSERT_TRUE(w.view->isDiscoverScanning());
    EXPECT_TRUE(w.view->isHighlightBandRunning());
    click(w.modes->segmentButton(1));
    EXPECT_EQ(w.view->discoverMode(), 0u);
    EXPECT_EQ(w.modes->selectedSegment(), 0);
    EXPECT_EQ(shownPage(w.view)->objectName(), QStringLiteral("tableViewMainDiscover"));
    EXPECT_TRUE(w.events.isEmpty());
    release = true;
    w.stopScanning();
    EXPECT_FALSE(w.view->isHighlightBandRunning());
}

TEST_F(ScannerWindowTest, TheScanButtonShowsStopWhileScanningAndPulses)
{
    ScannerWindow w(sourceOf(mixedBands()));
    w.show();
    EXPECT_EQ(w.view->scanButtonImage(), QStringLiteral("actionBarSessionStart"));
    EXPECT_FALSE(w.scanButton->icon().isNull());
    click(w.scanButton);
    // On a busy machine the pulse may have turned once before the click's events are done, so
    // either form of the stop image shows that the button stops.
    const QString afterClick = w.view->scanButtonImage();
    EXPECT_TRUE(afterClick == QStringLiteral("actionBarSessionStop")
                || afterClick == QStringLiteral("actionBarSessionStopSquare"))
        << afterClick.toStdString();
    // The band that swept the table (see TheGraphsWaitForTheFirstScan) ends with the first scan.
    ASSERT_TRUE(turnEventsUntil([&] { return w.scans() >= 1; }));
    EXPECT_FALSE(w.view->isHighlightBandRunning());
    // The stop image pulses between its two forms.
    ASSERT_TRUE(turnEventsUntil([&] { return w.view->scanButtonImage() == QStringLiteral("actionBarSessionStopSquare"); }));
    ASSERT_TRUE(turnEventsUntil([&] { return w.view->scanButtonImage() == QStringLiteral("actionBarSessionStop"); }));
    EXPECT_TRUE(w.scanButton->isChecked());
    w.stopScanning();
    EXPECT_EQ(w.view->scanButtonImage(), QStringLiteral("actionBarSessionStart"));
    EXPECT_FALSE(w.scanButton->isChecked());
    // A start with scans stored has no band.
    click(w.scanButton);
    EXPECT_FALSE(w.view->isHighlightBandRunning());
    w.stopScanning();
}

TEST_F(ScannerWindowTest, EmptyScansShowTheEmptyStateWithItsImage)
{
    auto backend = std::make_shared<ScriptedBackend>();
    ScannerWindow w(sourceOf(backend));
    w.show();
    w.scanUntil(2);
    EXPECT_EQ(shownPage(w.view)->objectName(), QStringLiteral("discoverEmptyView"));
    EXPECT_TRUE(w.view->emptyStateText().startsWith(QStringLiteral("No Networks found nearby.")));
    EXPECT_EQ(w.view->emptyStateImage(), QStringLiteral("emptyStateImageNotFound"));
    auto* image = w.view->findChild<QLabel*>(QStringLiteral("imageViewEmpty"));
    ASSERT_NE(image, nullptr);
    EXPECT_FALSE(image->pixmap().isNull());
    // The graph side says the same beside the graphs.
    click(w.modes->segmentButton(1));
    EXPECT_EQ(shownPage(w.view)->objectName(), QStringLiteral("discoverGraphView"));
    auto* sidebarEmpty = w.view->findChild<QWidget*>(QStringLiteral("viewDiscoverGraphSidebarEmpty"));
    ASSERT_NE(sidebarEmpty, nullptr);
    EXPECT_TRUE(sidebarEmpty->isVisible());
    EXPECT_FALSE(w.view->tableViewDiscoverGraphSidebar()->isVisible());
    w.stopScanning();
}

TEST_F(ScannerWindowTest, ABadRecordingNamesItsFileAndFault)
{
    QTemporaryDir folder;
    ASSERT_TRUE(folder.isValid());
    struct Case {
        const char* file;
        const char* content;  // nullptr: no such file
        const char* fault;
    };
    // Every fault of a recording is the replay backend's test; here the scanner shows two of them,
    // one that used to read as missing hardware and one that used to pass in silence.
    const Case cases[] = {
        {"missing.json", nullptr, "there is no such file"},
        {"empty.json", "{\"scans\": []}", "its \"scans\" list is empty"},
    };
    for (const Case& c : cases) {
        const QString path = folder.filePath(QLatin1String(c.file));
        if (c.content) {
            QFile file(path);
            ASSERT_TRUE(file.open(QIODevice::WriteOnly));
            file.write(c.content);
        }
        qputenv("BRISKEN_WIFI_REPLAY", QFile::encodeName(path));
        {
            ScannerWindow w(nullptr);  // the program's own interface: the configured replay
            w.show();
            click(w.scanButton);
            // The scan stops before the ended run hands the page back from the table's placeholder rows
            // to the empty state: wait for the page a person would read.
            ASSERT_TRUE(turnEventsUntil([&] {
                return !w.errors.empty() && !w.view->isDiscoverScanning() && !w.view->emptyStateText().isEmpty();
            })) << c.file;
            ASSERT_TRUE(w.errors.front().has_value());
            EXPECT_EQ(w.errors.front()->code, kBriskenWiFiErrorReplayUnreadable) << c.file;
            const QString shown = w.view->emptyStateText();
            EXPECT_TRUE(shown.contains(path)) << qPrintable(shown);
            EXPECT_TRUE(shown.contains(QLatin1String(c.fault))) << qPrintable(shown);
            EXPECT_FALSE(shown.contains(QStringLiteral("no Wi-Fi interface"))) << qPrintable(shown);
        }
        qunsetenv("BRISKEN_WIFI_REPLAY");
    }
}

TEST_F(ScannerWindowTest, DetailsMarkerRowsStayOnOneLine)
{
    ScannerWindow w(sourceOf(mixedBands()));
    w.show();
    w.scanUntil(2);
    w.stopScanning();
    w.scanUntil(4);
    w.stopScanning();
    // A double click on a row opens its details.
    QTableView* table = w.view->tableViewMainDiscover();
    const QRect cell = table->visualRect(table->model()->index(0, BriskenDiscoverColumns::indexOf(QStringLiteral("SSID"))));
    doubleClick(table->viewport(), cell.center());
    ASSERT_TRUE(w.view->isDetailsViewShown());
    QTableView* details = w.view->tableViewDiscoverTabularData();
    QCoreApplication::processEvents();
    const QFontMetrics metrics(details->font());
    int markers = 0;
    for (int row = 0; row < details->model()->rowCount(); ++row) {
        const QString time = details->model()->index(row, 0).data().toString();
        if (!time.contains(QStringLiteral("•")))
            continue;
        ++markers;
        // The whole text fits the column, on one line of the row's height.
        EXPECT_LE(metrics.horizontalAdvance(time), details->columnWidth(0)) << qPrintable(time);
        EXPECT_LE(details->rowHeight(row), metrics.height() * 2 - 2) << qPrintable(time);
    }
    EXPECT_GE(markers, 3);
    EXPECT_FALSE(details->wordWrap());
}

TEST_F(ScannerWindowTest, ColumnTitlesFitAtFirstShowUnlessALayoutIsStored)
{
    {
        ScannerWindow w(sourceOf(mixedBands()));
        w.show();
        QHeaderView* header = w.view->tableViewMainDiscover()->horizontalHeader();
        const QFontMetrics metrics(header->font());
        const int margins = 2 * header->style()->pixelMetric(QStyle::PM_HeaderMargin, nullptr, header);
        for (int i = 0; i < header->count(); ++i) {
            if (header->isSectionHidden(i))
                continue;
            const QString title = header->model()->headerData(i, Qt::Horizontal).toString();
            EXPECT_GE(header->sectionSize(i), metrics.horizontalAdvance(title) + margins) << qPrintable(title);
        }
        // The rows, once in, get their room too.
        w.scanUntil(1);
        const int ssid = BriskenDiscoverColumns::indexOf(QStringLiteral("SSID"));
        EXPECT_GE(header->sectionSize(ssid), QFontMetrics(w.view->tableViewMainDiscover()->font()).horizontalAdvance(QStringLiteral("Office")));
        w.stopScanning();
    }
    // A layout the user made wins over the fitting.
    {
        ScannerWindow w(sourceOf(mixedBands()));
        QHeaderView* header = w.view->tableViewMainDiscover()->horizontalHeader();
        const int channel = BriskenDiscoverColumns::indexOf(QStringLiteral("CHANNEL"));
        header->resizeSection(channel, 31);
        ASSERT_EQ(header->sectionSize(channel), 31);
    }
    {
        ScannerWindow w(sourceOf(mixedBands()));
        w.show();
        QHeaderView* header = w.view->tableViewMainDiscover()->horizontalHeader();
        EXPECT_EQ(header->sectionSize(BriskenDiscoverColumns::indexOf(QStringLiteral("CHANNEL"))), 31);
    }
}

}

namespace {

QPushButton* buttonTitled(QWidget* in, const QString& title)
{
    for (QPushButton* button : in->findChildren<QPushButton*>())
        if (button->isVisible() && button->text() == title)
            return button;
    return nullptr;
}

// Activates a window as a window manager does when it is clicked.
void activate(QWidget* window)
{
    window->activateWindow();
    turnEventsUntil([window] { return QApplication::activeWindow() == window; });
}

TEST_F(ScannerWindowTest, TheFilterPanelStaysOpenWhileItIsUsed)
{
    ScannerWindow w(sourceOf(mixedBands()));
    w.show();
    w.scanUntil(1);
    QCursor::setPos(QPoint(3000, 3000));  // the pointer rests outside the panel
    BriskenFilterWindow* panel = w.filters;
    click(w.search);
    ASSERT_TRUE(turnEventsUntil([&] { return panel->isVisible(); }));
    // The panel opens without taking the focus from the field (the test platform activates every
    // window it shows; a window manager leaves the field's window active).
    activate(&w.window);
    QCoreApplication::processEvents();
    EXPECT_TRUE(w.search->hasFocus());
    EXPECT_TRUE(panel->isVisible());

    // A click on Band: the panel comes to the front, as a window manager brings it, and stays.
    activate(panel);
    QCoreApplication::processEvents();
    ASSERT_TRUE(panel->isVisible());
    ASSERT_TRUE(turnEventsUntil([&] { return buttonTitled(panel, QStringLiteral("Band")); }));
    click(buttonTitled(panel, QStringLiteral("Band")));
    QCoreApplication::processEvents();
    EXPECT_TRUE(panel->isVisible());
    ASSERT_EQ(panel->filterController()->filters().size(), 1);

    // The value menu: a choice in it leaves the panel open with the value set.
    QToolButton* value = nullptr;
    ASSERT_TRUE(turnEventsUntil([&] {
        for (QToolButton* button : panel->findChildren<QToolButton*>())
            if (button->isVisible() && button->menu() && button->text() != QStringLiteral("Add Filter") && button->text() != QStringLiteral("Other"))
                value = button;
        return value != nullptr;
    }));
    bool chose = false;
    QTimer::singleShot(0, [&chose] {
        if (auto* menu = qobject_cast<QMenu*>(QApplication::activePopupWidget())) {
            // "All", then the first band; the menu closes, then acts.
            QAction* first = menu->actions().value(1);
            menu->close();
            first->trigger();
            chose = true;
        }
    });
    click(value);
    ASSERT_TRUE(turnEventsUntil([&] { return chose; }));
    QCoreApplication::processEvents();
    EXPECT_TRUE(panel->isVisible());
    EXPECT_FALSE(panel->filterController()->filters().constFirst().values().isEmpty());
    EXPECT_TRUE(w.view->hasFilter());

    // Save keeps it open too.
    QPushButton* save = panel->saveButton();
    ASSERT_TRUE(save->isEnabled());
    click(save);
    QCoreApplication::processEvents();
    EXPECT_TRUE(panel->isVisible());
    EXPECT_EQ(panel->filterController()->savedFilters().size(), 1);

    // A click in the table, back in the main window, closes it.
    activate(&w.window);
    QTableView* table = w.view->tableViewMainDiscover();
    click(table->viewport(), QPoint(40, 10));
    ASSERT_TRUE(turnEventsUntil([&] { return !panel->isVisible(); }));

    // Escape in the panel closes it as well.
    click(w.search);
    ASSERT_TRUE(turnEventsUntil([&] { return panel->isVisible(); }));
    activate(panel);
    QTest::keyClick(QApplication::focusWidget() ? QApplication::focusWidget() : panel, Qt::Key_Escape);
    EXPECT_FALSE(panel->isVisible());

    // And Escape in the search field, where the typing goes, closing it and keeping what was typed
    // (the panel opened as the field's focus opens it).
    panel->showFiltersMenu();
    ASSERT_TRUE(panel->isVisible());
    QTest::keyClicks(w.search, QStringLiteral("Lob"));
    QTest::keyClick(w.search, Qt::Key_Escape);
    EXPECT_FALSE(panel->isVisible());
    EXPECT_EQ(w.search->text(), QStringLiteral("Lob"));
}

}

namespace {

// Networks whose signals turn round at every scan: sorted by signal, the order changes each time.
std::shared_ptr<ScriptedBackend> turningSignals(int count)
{
    struct Turning : ScriptedBackend {
        int count = 0;
        std::atomic<int> turn{0};
        std::optional<QList<WSScanEntry>> scan(const std::optional<QByteArray>&, bool, BriskenError*) override
        {
            const int t = turn++;
            QList<WSScanEntry> networks;
            for (int i = 0; i < count; ++i)
                networks << entry(QStringLiteral("AB:00:00:00:00:%1").arg(i, 2, 16, QLatin1Char('0')),
                                  QByteArray("Net ") + QByteArray::number(i), -30 - (i + t) % count);
            return networks;
        }
    };
    auto backend = std::make_shared<Turning>();
    backend->count = count;
    return backend;
}

QStringList listedOrder(BriskenDiscoverView* view)
{
    QStringList order;
    for (int row = 0; row < view->tableModel()->rowCount(); ++row) {
        if (const auto network = view->tableModel()->networkAtRow(row))
            order << network->bssid();
    }
    return order;
}

// A click on a column title, as a user sorts the table.
void clickColumnTitle(QTableView* table, const char* identifier)
{
    QHeaderView* header = table->horizontalHeader();
    const int column = BriskenDiscoverColumns::indexOf(QLatin1String(identifier));
    const int x = header->sectionViewportPosition(column) + header->sectionSize(column) / 2;
    ASSERT_GT(x, 0);
    ASSERT_LT(x, header->width());
    click(header, QPoint(x, header->height() / 2));
}

TEST_F(ScannerWindowTest, RowsHoldTheirOrderWhileThePointerIsOverTheTable)
{
    ScannerWindow w(sourceOf(turningSignals(12)));
    w.show();
    QTableView* table = w.view->tableViewMainDiscover();
    w.scanUntil(1);
    clickColumnTitle(table, "SIGNAL");
    // The pointer away from the table: every scan re-sorts.
    QTest::mouseMove(w.search);
    QStringList before = listedOrder(w.view);
    ASSERT_TRUE(turnEventsUntil([&] { return listedOrder(w.view) != before && !listedOrder(w.view).isEmpty(); }));

    // Over the table the rows stay as they are, neighbours of the row under the pointer too.
    QTest::mouseMove(table->viewport(), table->visualRect(table->model()->index(3, 1)).center());
    const QStringList held = listedOrder(w.view);
    const int scans = w.scans();
    ASSERT_TRUE(turnEventsUntil([&] { return w.scans() >= scans + 3; }));
    EXPECT_EQ(listedOrder(w.view), held);

    // Once it leaves they take their sorted places.
    QTest::mouseMove(w.search);
    ASSERT_TRUE(turnEventsUntil([&] { return listedOrder(w.view) != held; }));
}

TEST_F(ScannerWindowTest, KeepingTheSelectedRowNeverScrollsTheTableBack)
{
    ScannerWindow w(sourceOf(turningSignals(80)));
    w.show();
    QTableView* table = w.view->tableViewMainDiscover();
    w.scanUntil(1);
    clickColumnTitle(table, "SIGNAL");
    click(table->viewport(), table->visualRect(table->model()->index(1, 1)).center());
    const auto selected = w.view->tableModel()->networkAtRow(1);
    ASSERT_NE(selected, nullptr);
    ASSERT_TRUE(table->selectionModel()->isRowSelected(1, QModelIndex()));
    QTest::mouseMove(w.search);

    // The wheel turned over the table, three notches down.
    QScrollBar* bar = table->verticalScrollBar();
    ASSERT_GT(bar->maximum(), 0);
    const QPointF over(40, 40);
    QWheelEvent wheel(over, table->viewport()->mapToGlobal(over), QPoint(), QPoint(0, -360), Qt::NoButton, Qt::NoModifier,
                      Qt::NoScrollPhase, false);
    QCoreApplication::sendEvent(table->viewport(), &wheel);
    const int scrolled = bar->value();
    ASSERT_GT(scrolled, 0);

    // Scans arrive and the table refreshes between them: the view stays where it was put.
    const int scans = w.scans();
    ASSERT_TRUE(turnEventsUntil([&] { return w.scans() >= scans + 3; }));
    QCoreApplication::processEvents();
    EXPECT_EQ(bar->value(), scrolled);
    // The selected network is still the selected one.
    const QModelIndex current = table->currentIndex();
    ASSERT_TRUE(current.isValid());
    EXPECT_EQ(w.view->tableModel()->networkAtRow(current.row())->bssid(), selected->bssid());
}

TEST_F(ScannerWindowTest, TheSelectAllButtonComparesCounts)
{
    ScannerWindow w(sourceOf(mixedBands()));
    w.show();
    w.scanUntil(1);
    w.stopScanning();
    auto* button = w.view->findChild<QPushButton*>(QStringLiteral("buttonDiscoverSelectAll"));
    ASSERT_NE(button, nullptr);
    BriskenScannerModel& model = w.view->model();
    const auto checkedCount = [&] { return model.selectedNetBSSIDS().size(); };
    // Lobby checked, then hidden by the search; two of the ten listed checked as well.
    const auto rowOf = [&](const QString& bssid) { return int(model.listedIndexOfBSSID(bssid)); };
    w.view->setRowChecked(rowOf(QStringLiteral("AA:00:00:00:00:01")), true);
    click(w.search);
    QTest::keyClicks(w.search, QStringLiteral("Five"));
    ASSERT_EQ(model.scanResultArray().size(), 10);
    w.view->setRowChecked(0, true);
    w.view->setRowChecked(1, true);
    ASSERT_EQ(checkedCount(), 3);
    activate(&w.window);

    // 10 listed against 3 checked: every listed one is added, the hidden one stays (11).
    EXPECT_EQ(button->text(), QStringLiteral("Select all"));
    click(button);
    EXPECT_EQ(checkedCount(), 11);
    EXPECT_TRUE(model.selectedNetBSSIDS().contains(QStringLiteral("AA:00:00:00:00:01")));
    // 10 against 11 still: nothing more to add, and the title says so.
    EXPECT_EQ(button->text(), QStringLiteral("Select all"));
    click(button);
    EXPECT_EQ(checkedCount(), 11);

    // As many checked as listed (one listed unchecked): the press empties the whole set, the
    // network the search hides included.
    w.view->setRowChecked(0, false);
    EXPECT_EQ(button->text(), QStringLiteral("Deselect all"));
    click(button);
    EXPECT_EQ(checkedCount(), 0);
    EXPECT_EQ(button->text(), QStringLiteral("Select all"));
}

TEST_F(ScannerWindowTest, EscapeClosesThePanelOnceAndAClickInTheFieldOpensItAgain)
{
    ScannerWindow w(sourceOf(mixedBands()));
    w.show();
    w.scanUntil(1);
    QCursor::setPos(QPoint(3000, 3000));
    BriskenFilterWindow* panel = w.filters;
    BriskenDiscoverFiltersController* controller = panel->filterController();
    // A saved search of a band filter and a text.
    controller->addFilter(BriskenDiscoverFilterItem(BriskenDiscoverFilterTypeBand, {1}));
    controller->saveCurrentFilterWithStringFilterText(QStringLiteral("Lob"));
    controller->removeAllFilters();
    ASSERT_EQ(controller->savedFilters().size(), 1);

    click(w.search);
    ASSERT_TRUE(turnEventsUntil([&] { return panel->isVisible(); }));
    // The saved search's text lies over its row; a click on the text chooses it.
    ORNotClickableTextFiled* saved = nullptr;
    ASSERT_TRUE(turnEventsUntil([&] {
        // Rows of earlier rebuilds stay hidden until they are deleted.
        for (auto* label : panel->findChildren<ORNotClickableTextFiled*>(QStringLiteral("labelDiscoverSavedFilter")))
            if (label->isVisible())
                saved = label;
        return saved != nullptr;
    }));
    EXPECT_TRUE(saved->text().contains(QStringLiteral("Lob")));
    activate(panel);
    const QPoint onText = saved->mapTo(saved->window(), saved->rect().center());
    QTest::mouseClick(saved->window()->windowHandle(), Qt::LeftButton, {}, onText);
    QCoreApplication::processEvents();
    ASSERT_EQ(controller->filters().size(), 1);
    ASSERT_EQ(w.search->text(), QStringLiteral("Lob"));
    ASSERT_TRUE(panel->isVisible());

    // One Escape closes it, and the focus going back to the field does not bring it back.
    QTest::keyClick(QApplication::focusWidget() ? QApplication::focusWidget() : panel, Qt::Key_Escape);
    EXPECT_FALSE(panel->isVisible());
    ASSERT_TRUE(turnEventsUntil([&] { return QApplication::activeWindow() == &w.window && w.search->hasFocus(); }));
    QCoreApplication::processEvents();
    EXPECT_FALSE(panel->isVisible());

    // Escape in the field itself, then a click in the field that kept the focus: open again.
    click(w.search);
    ASSERT_TRUE(turnEventsUntil([&] { return panel->isVisible(); }));
    activate(&w.window);
    QTest::keyClick(w.search, Qt::Key_Escape);
    ASSERT_FALSE(panel->isVisible());
    ASSERT_TRUE(w.search->hasFocus());
    click(w.search);
    EXPECT_TRUE(turnEventsUntil([&] { return panel->isVisible(); }));

    // The field's clear button empties the search: its text and its filters.
    QToolButton* clear = nullptr;
    for (QToolButton* button : w.search->findChildren<QToolButton*>())
        if (button->isVisible())
            clear = button;
    ASSERT_NE(clear, nullptr);
    click(clear);
    EXPECT_TRUE(w.search->text().isEmpty());
    EXPECT_TRUE(controller->filters().isEmpty());
    EXPECT_FALSE(w.view->hasFilter());
    EXPECT_TRUE(w.search->labelString().isEmpty());
}

TEST_F(ScannerWindowTest, TheGraphSidebarsDividerKeepsBothPanesUsable)
{
    ScannerWindow w(sourceOf(mixedBands()));
    w.window.resize(1400, 800);
    w.show();
    w.scanUntil(1);
    click(w.modes->segmentButton(1));
    auto* split = w.view->findChild<ORCustomDrawnSplitView*>(QStringLiteral("splitViewDiscoverGraph"));
    ASSERT_NE(split, nullptr);
    ASSERT_TRUE(split->isVisible());
    ASSERT_EQ(split->count(), 2);
    // The sidebar on the left, the graphs on the right.
    EXPECT_TRUE(split->widget(0)->isAncestorOf(w.view->tableViewDiscoverGraphSidebar()));
    EXPECT_TRUE(split->widget(1)->isAncestorOf(w.view->signalGraphView()));
    EXPECT_EQ(split->sizes().value(0), 300);

    // The divider dragged as a user drags it: far left stops at 250, far right where the graph
    // keeps 785.
    QSplitterHandle* handle = split->handle(1);
    const auto drag = [&](int dx) {
        // The handle follows the pointer: each point is taken in the split view's coordinates.
        const QPoint from = handle->mapTo(split, handle->rect().center());
        const auto at = [&](int offset) { return handle->mapFrom(split, from + QPoint(offset, 0)); };
        QTest::mousePress(handle, Qt::LeftButton, {}, at(0));
        QTest::mouseMove(handle, at(dx / 2));
        QTest::mouseMove(handle, at(dx));
        QTest::mouseRelease(handle, Qt::LeftButton, {}, at(dx));
        QCoreApplication::processEvents();
    };
    drag(-200);
    EXPECT_EQ(split->sizes().value(0), 250);
    drag(1000);
    EXPECT_EQ(split->sizes().value(1), 785);
    drag(-100);
    const int left = split->sizes().value(0);
    // The handle is taken a point or two off its centre.
    EXPECT_NEAR(left, split->width() - split->handleWidth() - 785 - 100, 3);

    // A narrower window takes its width from the graph while it is wider than its minimum.
    const int wide = split->width();
    w.window.resize(1350, 800);
    ASSERT_TRUE(turnEventsUntil([&] { return split->width() == wide - 50; }));
    EXPECT_EQ(split->sizes().value(0), left);
    EXPECT_GE(split->sizes().value(1), 785);
}

}
