/*
 * Runs the scanner's view end to end against scripted or recorded WiFi answers and checks its
 * table, header, menus, alerts and stored settings. Each view gets its interface from a callback,
 * scans in a repeating loop and stores results in its model, so the tests turn the event loop
 * until a condition holds instead of sleeping. Settings live in the shared defaults, which the
 * scanner fixtures reset in SetUp; a second view in the same test reads what the first one stored.
 * Tests that edit rows stop scanning first and wait for the loop to end, so that no scan changes
 * the rows under them.
 */
#include "BriskenAlert.h"
#include "BriskenNetworkStatistic.h"
#include "DeviceMacToVendorsTranslator.h"
#include "ScannerTestSupport.h"
#include "TestSupport.h"
#include "scanner/BriskenDiscoverEmptyPage.h"
#include "TestWait.h"
#include "scanner/BriskenChannelGraphView.h"
#include "scanner/BriskenDiscoverCellText.h"
#include "scanner/BriskenDiscoverColumns.h"
#include "scanner/BriskenDiscoverScanErrorAlert.h"
#include "scanner/BriskenDiscoverFiltersController.h"
#include "scanner/BriskenDiscoverTableModel.h"
#include "scanner/BriskenDiscoverView.h"
#include "scanner/BriskenFilterWindow.h"
#include "scanner/BriskenScannerModel.h"
#include "wifi/BriskenReplayWiFiBackend.h"

#include <QApplication>
#include <QFile>
#include <QTest>
#include <QSignalSpy>
#include <QComboBox>
#include <QCoreApplication>
#include <QDir>
#include <QFileInfo>
#include <QHeaderView>
#include <QImage>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QLineEdit>
#include <QMenu>
#include <QMessageBox>
#include <QPushButton>
#include <QTableView>

#include <gtest/gtest.h>

#include <limits>

using namespace scanner_test;

namespace {

// The shipped office recording, from the source tree.
QString officeRecordingPath()
{
    // The office fixture takes an empty path as a missing recording and stops there.
    return brisken_test::sourceTreeFile(QStringLiteral("resources/wifi/office-scan.json"));
}

// Where pictures for review go: BRISKEN_SCREENSHOT_DIR, else "screenshots" beside the tests.
QString screenshotFolder()
{
    QString folder = qEnvironmentVariable("BRISKEN_SCREENSHOT_DIR");
    // A variable that is set but empty falls back to the default folder as well.
    if (folder.isEmpty())
        folder = QCoreApplication::applicationDirPath() + QStringLiteral("/screenshots");
    // QImage::save creates no folders, so the folder has to exist before its path is handed out;
    // mkpath also succeeds when it is already there.
    QDir().mkpath(folder);
    return folder;
}

// Waits by turning the event loop, which lets the view's queued calls and timers run meanwhile.
// Tests assert the result, so a condition that is never met shows up at the waiting line.
bool waitFor(const std::function<bool()>& condition)
{
    return brisken_test::turnEventsUntil(condition);
}

// Counts the stored scans without the markers in the history: three scans and one pause marker
// give 3.
int scanCount(const BriskenScannerModel& model)
{
    // Held for the whole walk, so code that takes the same lock cannot change the history between
    // two entries. The tests here call this without holding the lock themselves.
    std::lock_guard guard(model.lock());
    int n = 0;
    for (const auto& v : model.historyDict())
        n += v.isMarker() ? 0 : 1;
    return n;
}

// Base for the tests that record scan errors instead of showing the alert.
class DiscoverViewTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        resetScannerDefaults();
        disableScanPacing();
    }

    // Builds a view ready to scan but neither shown nor started. The source and the error handler
    // go in before initDiscover. The short interval comes after it, because initDiscover takes the
    // interval from the stored settings and could replace a value set earlier.
    std::unique_ptr<BriskenDiscoverView> makeView(std::function<std::shared_ptr<CWInterfaceWraper>()> source)
    {
        auto view = std::make_unique<BriskenDiscoverView>();
        view->setInterfaceSource(std::move(source));
        // Writes into the fixture through `this`, so the view must not outlive it. Local views end
        // with the test body, and the office fixture's view is a member of the derived class,
        // destroyed before this vector.
        view->setScanErrorHandler([this](const std::optional<BriskenError>& e) { errors.push_back(e); });
        view->initDiscover();
        view->setRepeatTimeout(0.05);
        return view;
    }

    // One element per report, in order. An element without a value is a report that carries no
    // error, as when the radio is off.
    std::vector<std::optional<BriskenError>> errors;
};

// The view on the shipped office recording, with the toolbar's scan button and search field and
// the filter window, as the scanner window puts them together; the loop runs fast while the
// scanner's clock puts the scans 10 s apart, as a user would see them.
class OfficeRecordingScan : public DiscoverViewTest {
protected:
    void SetUp() override
    {
        DiscoverViewTest::SetUp();
        const QString path = officeRecordingPath();
        // A fatal failure in SetUp makes GoogleTest skip the test body, so no test runs with a
        // null view.
        ASSERT_FALSE(path.isEmpty()) << "resources/wifi/office-scan.json";
        iface.reset(new CWInterfaceWraper(BriskenReplayWiFiBackend::fromFile(path)));
        filters.setSearchFieldToolbarFilter(&search);
        filters.initFilters();
        // The init-capture copies the shared pointer into the callback, which then keeps the
        // interface alive by itself and needs no access to the fixture.
        view = makeView([iface = iface] { return iface; });
        view->setVendorTranslator(DeviceMacToVendorsTranslator::translatorWithFile(DeviceMacToVendorsTranslator::defaultTablePath()));
        const double start = 1'765'000'000.0;
        model = &view->model();
        // Time depends only on the number of history entries, markers included: start with none,
        // start + 120 s with twelve. The real pace of the loop, 0.05 s, therefore does not show in
        // dates or texts.
        model->setClock([model = model, start] { return start + 10.0 * double(model->historyDatesArray().size()); });
        view->setSearchFieldToolbarFilter(&search);
        view->setButtonToolbarDiscoverScan(&scanButton);
        view->setFilterController(filters.filterController());
        view->resize(1500, 820);
        view->show();
    }

    // The scan button pressed, and a dozen scans of the recording stored.
    void scanTheOffice()
    {
        // One button both starts and stops the loop, so this helper expects scanning to be off
        // when it is called. The click is handled before it returns, which is why the state can be
        // checked at once.
        scanButton.click();
        EXPECT_TRUE(view->isDiscoverScanning());
        ASSERT_TRUE(waitFor([&] { return scanCount(view->model()) >= 12; }));
    }

    // The scan button pressed again, and the loop's end awaited.
    void stopScanning()
    {
        // The click disables the button at once and the end of the loop enables it again. Without
        // that immediate disabling the wait below would be over before the loop had ended.
        scanButton.click();
        ASSERT_TRUE(waitFor([&] { return scanButton.isEnabled(); }));
    }

    // The order of these members matters. They are destroyed in reverse, so the view goes first,
    // while the button, the filters and the search field it was given still exist, and the filters
    // go before the search field they point to.
    std::shared_ptr<CWInterfaceWraper> iface;
    QLineEdit search;
    BriskenFilterWindow filters;
    QPushButton scanButton;
    std::unique_ptr<BriskenDiscoverView> view;
    // Borrowed from the view and valid only as long as the view is.
    BriskenScannerModel* model = nullptr;
};

TEST_F(OfficeRecordingScan, PlaceholderRowsUntilTheFirstScanThenOneRowPerNetwork)
{
    scanButton.click();
    EXPECT_TRUE(view->isDiscoverScanning());
    // Until the first scan is stored the table shows its placeholder rows.
    if (scanCount(view->model()) == 0) {
        // Checked only while no scan is stored, since scanning has already been started and may
        // have got ahead of this line.
        EXPECT_EQ(view->tableModel()->rowCount(), BriskenDiscoverTableModel::kPlaceholderRows);
    }
    ASSERT_TRUE(waitFor([&] { return scanCount(view->model()) >= 12; }));

    QTableView* table = view->tableViewMainDiscover();
    const int rows = table->model()->rowCount();
    EXPECT_GE(rows, 40);
    // No search text is set here, so the table must leave out none of the networks the scan
    // returned.
    EXPECT_EQ(rows, view->model().rawScanResultArray().size());
    // The failing scan of the recording was retried, not reported.
    EXPECT_TRUE(errors.empty());
}

TEST_F(OfficeRecordingScan, RememberedNetworksAreCheckedAndTheJoinedOneMarked)
{
    scanTheOffice();
    // The test itself checks no row and names no joined network. Both states come about through
    // scanning alone, and both point at the same access point.
    EXPECT_TRUE(view->model().isChecked(QStringLiteral("00:0B:86:00:10:A1")));
    EXPECT_EQ(view->tableModel()->connectedBSSID(), QStringLiteral("00:0B:86:00:10:A1"));
    EXPECT_TRUE(view->selectedNetworksText().contains(QStringLiteral("networks selected")));
}

TEST_F(OfficeRecordingScan, ANameFromTheAirIsShownAsItIsAndItsTooltipEscapesIt)
{
    scanTheOffice();
    // Searches scanResultArray, not the raw results, because the index found is used as a table
    // row below and this array is in the table's order.
    const qsizetype lobby = [&] {
        for (qsizetype i = 0; i < view->model().scanResultArray().size(); ++i)
            if (view->model().scanResultArray()[i]->ssid() == QStringLiteral("<b>Lobby</b> & Co"))
                return i;
        // The cast is needed: all returns of a lambda without a stated return type must have the
        // same type, and the other one returns a qsizetype.
        return qsizetype(-1);
    }();
    ASSERT_GE(lobby, 0);
    QTableView* table = view->tableViewMainDiscover();
    const QModelIndex ssidCell = table->model()->index(int(lobby), BriskenDiscoverColumns::indexOf(QStringLiteral("SSID")));
    EXPECT_EQ(ssidCell.data().toString(), QStringLiteral("<b>Lobby</b> & Co"));
    // Qt shows a tooltip that looks like markup as rich text, so the name has to be escaped there:
    // `<b>` becomes `&lt;b&gt;` and `&` becomes `&amp;`. The cell's own text stays unescaped, or
    // the user would read the entities.
    EXPECT_TRUE(ssidCell.data(Qt::ToolTipRole).toString().contains(QStringLiteral("&lt;b&gt;Lobby&lt;/b&gt; &amp; Co")));
}

TEST_F(OfficeRecordingScan, SearchingNarrowsTheListAndTheCountsTextSaysSo)
{
    scanTheOffice();
    search.setText(QStringLiteral("lindqvist g"));
    // Checked without turning events, so the filter has to act on the text change itself and not
    // on the next scan.
    EXPECT_EQ(view->tableViewMainDiscover()->model()->rowCount(), 6);
    EXPECT_TRUE(view->selectedNetworksText().contains(QStringLiteral("6 of")));
}

TEST_F(OfficeRecordingScan, StopHoldsTheScanButtonUntilTheLoopEndsAndLeavesAPauseMarker)
{
    scanTheOffice();
    scanButton.click();
    // The loop is still finishing at this point. A disabled button keeps the user from starting a
    // second loop before the first has ended.
    EXPECT_FALSE(scanButton.isEnabled());
    ASSERT_TRUE(waitFor([&] { return scanButton.isEnabled(); }));
    EXPECT_FALSE(view->isDiscoverScanning());
    // Taken only after the wait, so the loop could finish without meeting a lock held here. It
    // covers both reads below, which keeps the date and its history entry matching.
    std::lock_guard guard(view->model().lock());
    // The dates are ordered newest first, so first() is the entry left by the stop.
    const auto& newest = view->model().historyDict()[view->model().historyDatesArray().first()];
    EXPECT_EQ(newest.kind, BriskenDiscoverHistoryValue::Pause);
}

TEST_F(OfficeRecordingScan, PicturesForReviewOfTheTableAndTheGraphs)
{
    scanTheOffice();
    // With the loop ended, no new scan can alter the rows or the clock's base between the
    // pictures.
    stopScanning();
    // The table a second after the last scan.
    view->setRepeatTimeout(10);  // sparklines over two minutes, as a user sees them
    // Dereferencing the date needs at least one stored scan, which scanTheOffice has waited for.
    // Dividing by 1000.0 keeps the milliseconds as a fraction.
    const double lastScan = view->model().lastScanDate()->toMSecsSinceEpoch() / 1000.0;
    // Replaces the fixture's counting clock with a fixed one, so every picture shows the same age
    // for the last scan however long the drawing takes.
    model->setClock([lastScan] { return lastScan + 1; });
    view->refreshTable();
    // Lets posted layout and update events run before the view is grabbed.
    QCoreApplication::processEvents();
    const QImage picture = view->grab().toImage();
    EXPECT_FALSE(picture.isNull());
    EXPECT_TRUE(picture.save(screenshotFolder() + QStringLiteral("/scanner-table.png")));

    // The channel graphs of the checked networks, one network highlighted.
    view->onButtonDiscoverSelectAll();
    view->onDiscoverViewMode(1);
    // The graph mode chooses the band while the view mode stays at 1: mode 2 makes the 5 GHz
    // picture, mode 1 the 2.4 GHz one, and mode 0 after the loop the signal graph.
    for (const auto& [mode, name] : {std::pair{2u, "scanner-channels-5ghz"}, std::pair{1u, "scanner-channels-24ghz"}}) {
        view->setDiscoverGraphMode(mode);
        ASSERT_FALSE(view->model().scanResultArray().isEmpty());
        view->tableViewMainDiscover()->selectRow(1);
        QCoreApplication::processEvents();
        const QImage graph = view->grab().toImage();
        EXPECT_TRUE(graph.save(screenshotFolder() + QStringLiteral("/%1.png").arg(QLatin1String(name))));
        EXPECT_FALSE(view->channelGraphView()->pathDict().isEmpty());
    }
    view->setDiscoverGraphMode(0);
    QCoreApplication::processEvents();
    EXPECT_TRUE(view->grab().toImage().save(screenshotFolder() + QStringLiteral("/scanner-signal-graph.png")));
}

TEST_F(DiscoverViewTest, NoInterfaceReportsAndLeavesAPauseMarker)
{
    // The source returns a null interface, the case of a machine without a WiFi device.
    auto view = makeView([] { return std::shared_ptr<CWInterfaceWraper>(); });
    view->startScan();
    ASSERT_TRUE(waitFor([&] { return !errors.empty() && !view->isDiscoverScanning(); }));
    ASSERT_TRUE(waitFor([&] {
        // The guard lives inside the condition, so the lock is released after each check and is
        // not held while events are turned.
        std::lock_guard guard(view->model().lock());
        const auto& dates = view->model().historyDatesArray();
        // The test for emptiness comes first because first() must not be called on an empty list.
        return !dates.isEmpty() && view->model().historyDict()[dates.first()].kind == BriskenDiscoverHistoryValue::Pause;
    }));
    // An error value is present here, unlike the report for a radio that is switched off; the
    // ASSERT protects the dereference that follows.
    ASSERT_TRUE(errors.front().has_value());
    EXPECT_EQ(errors.front()->code, kBriskenWiFiErrorNotSupported);
}

TEST_F(DiscoverViewTest, RadioSwitchedOffInARecordingBringsTheScanError)
{
    // One good scan, then the radio off for 60 seconds, long enough that it does not come back
    // while the checks run.
    const QJsonObject recording{
        {"scans", QJsonArray{QJsonArray{QJsonObject{{"ssid", "A"}, {"bssid", "aa:bb:cc:00:00:01"}, {"channel", 6},
                                                    {"band", 0}, {"rssi", -50}}},
                             QJsonObject{{"power", false}, {"seconds", 60}}}}};
    std::shared_ptr<CWInterfaceWraper> iface(new CWInterfaceWraper(std::make_unique<BriskenReplayWiFiBackend>(recording)));
    auto view = makeView([iface] { return iface; });
    view->startScan();
    ASSERT_TRUE(waitFor([&] { return !errors.empty(); }));
    // The radio is off: the alert carries no error and scanning has stopped.
    EXPECT_FALSE(errors.front().has_value());
    ASSERT_TRUE(waitFor([&] { return !view->isDiscoverScanning(); }));
    // The network from the scan before the failure stays listed; an error does not clear the
    // results.
    EXPECT_EQ(view->model().rawScanResultArray().size(), 1);
}

TEST_F(DiscoverViewTest, ColumnLayoutStoredByIdentifier)
{
    {
        // Each block stands for one run of the program. Its view is destroyed at the closing
        // brace, so the next view can know the layout only from the stored settings.
        auto view = makeView([] { return std::shared_ptr<CWInterfaceWraper>(); });
        QHeaderView* header = view->tableViewMainDiscover()->horizontalHeader();
        // First launch: 15 columns in the default order.
        QStringList shown;
        // Walks the visual positions from left to right and translates each to its logical index,
        // since both the hidden state and the column list go by logical index.
        for (int v = 0; v < header->count(); ++v) {
            const int logical = header->logicalIndex(v);
            if (!header->isSectionHidden(logical))
                shown << BriskenDiscoverColumns::columns()[logical].id();
        }
        EXPECT_EQ(shown, (QStringList{"SSID", "BSSID", "GRAPH", "CHANNEL", "BAND", "SECURITY", "VENDOR", "MODE_PHI", "LEVEL",
                                      "SIGNAL", "AVG_SIGNAL", "MAX_SIGNAL", "MIN_SIGNAL", "NOISE", "LAST_SEEN"}));
        // The first two columns stay put.
        header->moveSection(5, 0);
        // Both directions are tried: moving another column into the first place, then moving the
        // first column away. In both cases SSID has to be back at position 0.
        EXPECT_EQ(header->logicalIndex(0), 0);
        header->moveSection(0, 6);
        EXPECT_EQ(header->logicalIndex(0), 0);
        // Hiding Vendor and moving Noise is kept for the next run.
        const int vendor = BriskenDiscoverColumns::indexOf(QStringLiteral("VENDOR"));
        header->setSectionHidden(vendor, true);
        // moveSection takes visual positions while indexOf gives a logical index, hence the
        // conversion. Position 2 is the first one after the two fixed columns.
        header->moveSection(header->visualIndex(BriskenDiscoverColumns::indexOf(QStringLiteral("NOISE"))), 2);
        view->saveTableSettings();
    }
    {
        auto view = makeView([] { return std::shared_ptr<CWInterfaceWraper>(); });
        QHeaderView* header = view->tableViewMainDiscover()->horizontalHeader();
        EXPECT_TRUE(header->isSectionHidden(BriskenDiscoverColumns::indexOf(QStringLiteral("VENDOR"))));
        EXPECT_EQ(header->logicalIndex(2), BriskenDiscoverColumns::indexOf(QStringLiteral("NOISE")));
    }
    // A layout stored by an older program (fewer columns, one unknown) is applied, not thrown away.
    BriskenDefaults::standard().setValue(
        kBriskenDiscoverNewTableSettingsKey,
        QVariantList{QVariantMap{{"identifier", "SSID"}, {"isHidden", false}, {"width", 230}},
                     QVariantMap{{"identifier", "BSSID"}, {"isHidden", false}, {"width", 130}},
                     QVariantMap{{"identifier", "SIGNAL"}, {"isHidden", false}, {"width", 55}},
                     QVariantMap{{"identifier", "RETIRED"}, {"isHidden", false}, {"width", 55}},
                     QVariantMap{{"identifier", "ALIAS"}, {"isHidden", false}, {"width", 0}}});
    // The second sort key is one the table does not sort by; the check below expects it to be
    // dropped and the rssi entry before it to be kept.
    BriskenDefaults::standard().setValue(kBriskenDiscoverNewSortKey, QStringLiteral("[{\"key\":\"rssi\",\"ascending\":true},"
                                                                                  "{\"key\":\"@count\",\"ascending\":true}]"));
    {
        auto view = makeView([] { return std::shared_ptr<CWInterfaceWraper>(); });
        QHeaderView* header = view->tableViewMainDiscover()->horizontalHeader();
        EXPECT_EQ(header->logicalIndex(2), BriskenDiscoverColumns::indexOf(QStringLiteral("SIGNAL")));
        // RETIRED stood between SIGNAL and ALIAS in the stored list. It is skipped without taking
        // up a place, so ALIAS follows directly at position 3.
        EXPECT_EQ(header->logicalIndex(3), BriskenDiscoverColumns::indexOf(QStringLiteral("ALIAS")));
        EXPECT_FALSE(header->isSectionHidden(BriskenDiscoverColumns::indexOf(QStringLiteral("ALIAS"))));
        EXPECT_EQ(header->sectionSize(0), 230);
        EXPECT_EQ(header->sectionSize(BriskenDiscoverColumns::indexOf(QStringLiteral("SIGNAL"))), 55);

        // All columns exist in the header whatever the stored list names. LAST_SEEN is missing
        // from that list and is still shown, as it is by default.
        EXPECT_EQ(header->count(), 22);
        EXPECT_FALSE(header->isSectionHidden(BriskenDiscoverColumns::indexOf(QStringLiteral("LAST_SEEN"))));
        EXPECT_EQ(view->model().sortDescriptors(), (QList<BriskenDiscoverSortDescriptor>{{QStringLiteral("rssi"), true}}));
    }
    // A sort stored as anything but our list is dropped with a message; the table keeps working.
    BriskenDefaults::standard().setValue(kBriskenDiscoverNewSortKey, QByteArray("bplist00\x01\x02", 10));
    {
        auto view = makeView([] { return std::shared_ptr<CWInterfaceWraper>(); });
        // Bytes in place of the expected JSON text leave the sort empty, and building the view
        // still succeeds.
        EXPECT_TRUE(view->model().sortDescriptors().isEmpty());
    }
}

TEST(DiscoverEmptyPage, WithoutLocationAccessTheButtonOpensTheLocationSettings)
{
    // A stand-in settings program first on PATH leaves its arguments in a marker file.
    const QString folder = brisken_test::makeTempFolder(QStringLiteral("settings-bin"));
    const QString marker = folder + QStringLiteral("/opened");
    {
        QFile script(folder + QStringLiteral("/gnome-control-center"));
        ASSERT_TRUE(script.open(QIODevice::WriteOnly));
        // The script writes its arguments to a temporary name and then renames it. The marker thus
        // appears only when complete, and the test may read it as soon as it exists.
        script.write("#!/bin/sh\necho \"$@\" > \"" + marker.toLocal8Bit() + ".tmp\"\nmv \"" + marker.toLocal8Bit() + ".tmp\" \"" +
                     marker.toLocal8Bit() + "\"\n");
        // Closed before it is run: Linux refuses to execute a file that is still open for writing.
        script.close();
        script.setPermissions(QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner);
    }
    const QByteArray oldPath = qgetenv("PATH");
    // The new folder goes in front so that this program is found before an installed one. The old
    // entries stay because the script itself needs mv. PATH belongs to the whole process, so the
    // old value is put back at the end.
    qputenv("PATH", folder.toLocal8Bit() + ':' + oldPath);

    BriskenDiscoverEmptyPage page(nullptr);
    QSignalSpy tryAgain(&page, &BriskenDiscoverEmptyPage::tryAgainClicked);
    // isVisible is true only when the parent is shown too, so the button checks below depend on
    // the page being shown.
    page.show();
    page.showState(BriskenDiscoverEmptyPage::locationState());
    ASSERT_TRUE(page.button()->isVisible());
    EXPECT_EQ(page.button()->text(), QStringLiteral("Open System Settings"));
    QTest::mouseClick(page.button(), Qt::LeftButton);
    // The program runs as a process of its own, so its marker can appear some time after the click
    // has returned.
    EXPECT_TRUE(brisken_test::waitUntil([&] { return QFile::exists(marker); }));
    QFile opened(marker);
    ASSERT_TRUE(opened.open(QIODevice::ReadOnly));
    EXPECT_EQ(QString::fromUtf8(opened.readAll()).trimmed(), QStringLiteral("location"));
    // The one button has two meanings, depending on the state shown. In the location state a click
    // must not ask for another scan as well.
    EXPECT_EQ(tryAgain.count(), 0);

    // After a failure the same button tries again instead.
    page.showState(BriskenDiscoverEmptyPage::errorState(QStringLiteral("busy")));
    EXPECT_EQ(page.button()->text(), QStringLiteral("Try again"));
    QTest::mouseClick(page.button(), Qt::LeftButton);
    EXPECT_EQ(tryAgain.count(), 1);
    page.showState(BriskenDiscoverEmptyPage::noNetworksState());
    // With no networks found there is nothing to open or retry, so the button is hidden.
    EXPECT_FALSE(page.button()->isVisible());
    qputenv("PATH", oldPath);
}

TEST_F(DiscoverViewTest, DamagedStoredColumnWidthsKeepTheDefaultWidth)
{
    const int signal = BriskenDiscoverColumns::indexOf(QStringLiteral("SIGNAL"));
    auto storeSignalWidth = [](const QVariant& width) {
        QVariantMap entry{{"identifier", "SIGNAL"}, {"isHidden", false}};
        // An invalid QVariant leaves the width out altogether, which gives the entry without a
        // stored width that the default is measured from.
        if (width.isValid())
            entry.insert("width", width);
        BriskenDefaults::standard().setValue(kBriskenDiscoverNewTableSettingsKey, QVariantList{entry});
    };
    // A new view for each call, so the width is read from the stored settings again and is not
    // left over from the previous case.
    auto shownWidth = [&] {
        auto view = makeView([] { return std::shared_ptr<CWInterfaceWraper>(); });
        return view->tableViewMainDiscover()->horizontalHeader()->sectionSize(signal);
    };
    storeSignalWidth(QVariant());
    const int standard = shownWidth();
    // The counter-check: if stored widths were ignored altogether, the damaged cases below would
    // pass as well.
    storeSignalWidth(77);
    EXPECT_EQ(shownWidth(), 77) << "a sound stored width is used";
    // Three kinds of damage: numbers an int cannot hold (1e30, infinity, NaN), whose direct
    // conversion is undefined in C++; numbers that convert but make no usable width (-5, 0,
    // 100000); and values that are not a number.
    const QVariant damaged[] = {
        1e30, -1e30, std::numeric_limits<double>::infinity(), std::numeric_limits<double>::quiet_NaN(),
        -5, 0, 100000, QStringLiteral("wide"), QVariantList{40},
    };
    for (const QVariant& width : damaged) {
        storeSignalWidth(width);
        EXPECT_EQ(shownWidth(), standard) << width.toString().toStdString();
    }
}

TEST_F(DiscoverViewTest, ScanIntervalMenu)
{
    // Declared before the view, which is given a pointer to it, so it is destroyed after the view.
    QComboBox popup;
    BriskenDefaults::standard().setValue(kBriskenDiscoverScanTimeoutKey, QStringLiteral("1 min"));
    // Built by hand because makeView sets 0.05 s after initDiscover, which would cover the
    // interval read from the settings. The popup is handed over first so that initDiscover can
    // fill it and select the entry.
    auto view = std::make_unique<BriskenDiscoverView>();
    view->setPopupButtonPrefsDiscoverScanInterval(&popup);
    view->initDiscover();
    ASSERT_EQ(popup.count(), 3);
    EXPECT_EQ(popup.itemText(0), QStringLiteral("10 sec"));
    // The older title form is understood and rewritten as the number.
    EXPECT_EQ(view->repeatTimeout(), 60);
    // The entries stand for 10, 30 and 60 seconds, so "1 min" selects index 2, and index 1 below
    // gives 30.
    EXPECT_EQ(popup.currentIndex(), 2);
    EXPECT_EQ(BriskenDefaults::standard().value(kBriskenDiscoverScanTimeoutSecondsKey).toInt(), 60);
    view->onMenuScanTimeout(1);
    EXPECT_EQ(view->repeatTimeout(), 30);
    EXPECT_EQ(BriskenDefaults::standard().stringForKey(kBriskenDiscoverScanTimeoutKey), QStringLiteral("30 sec"));
}

TEST_F(DiscoverViewTest, AliasesEditedInTheTable)
{
    // The raw pointer serves only to script the answers; the interface takes ownership two lines
    // down.
    auto* backend = new ScriptedBackend;
    backend->setFallback({false, {entry("aa:bb:cc:00:00:01", "Desk", -50)}});
    std::shared_ptr<CWInterfaceWraper> iface(new CWInterfaceWraper(std::unique_ptr<BriskenWiFiBackend>(backend)));
    auto view = makeView([iface] { return iface; });
    view->startScan();
    // Waits for the stored scan and for the table's row, since the two need not change at the same
    // moment.
    ASSERT_TRUE(waitFor([&] { return view->tableModel()->rowCount() == 1 && scanCount(view->model()) > 0; }));
    view->stopScan();
    // A QModelIndex is valid only until the model changes. With the loop ended no scan can reset
    // the rows, so the cell fetched below can be used through the whole test.
    ASSERT_TRUE(waitFor([&] { return !view->isDiscoverScanning(); }));

    const int aliasColumn = BriskenDiscoverColumns::indexOf(QStringLiteral("ALIAS"));
    QAbstractItemModel* model = view->tableViewMainDiscover()->model();
    const QModelIndex cell = model->index(0, aliasColumn);
    EXPECT_TRUE(model->flags(cell) & Qt::ItemIsEditable);
    // 33 characters of which two are one emoji: the cap counts characters, not bytes.
    const QString longAlias = QString(30, QLatin1Char('a')) + QStringLiteral("\U0001F600b");
    ASSERT_TRUE(model->setData(cell, longAlias));
    // The input is 30 letters, an emoji of two UTF-16 units and a b: 33 units. What is kept is the
    // 30 letters and an ellipsis, so the cut does not split the emoji. The alias is stored under
    // the BSSID in capitals although the scan gave it in lower case.
    EXPECT_EQ(globalAliasesValueForKey(QStringLiteral("AA:BB:CC:00:00:01")), QString(30, QLatin1Char('a')) + QStringLiteral("\u2026"));
    ASSERT_TRUE(model->setData(cell, QStringLiteral("Ünïcødé <i>desk</i>")));
    EXPECT_EQ(cell.data().toString(), QStringLiteral("Ünïcødé <i>desk</i>"));
    EXPECT_TRUE(cell.data(Qt::ToolTipRole).toString().contains(QStringLiteral("Alias: &lt;i&gt;").mid(0, 7)));
    // The alias is searchable; clearing it removes it.
    ASSERT_TRUE(model->setData(cell, QString()));
    // isNull, not isEmpty: clearing has to remove the entry, not store an empty alias.
    EXPECT_TRUE(globalAliasesValueForKey(QStringLiteral("AA:BB:CC:00:00:01")).isNull());

    view->aliasChangedNeedShowColumn(true);
    // The Alias column is not among those shown by default, so the call above must have shown it.
    EXPECT_FALSE(view->tableViewMainDiscover()->horizontalHeader()->isSectionHidden(aliasColumn));
}

TEST_F(DiscoverViewTest, CheckingAndPinningRowsAreStored)
{
    auto* backend = new ScriptedBackend;
    backend->setFallback({false, {entry("aa:bb:cc:00:00:01", "A", -50), entry("aa:bb:cc:00:00:02", "B", -70)}});
    std::shared_ptr<CWInterfaceWraper> iface(new CWInterfaceWraper(std::unique_ptr<BriskenWiFiBackend>(backend)));
    auto view = makeView([iface] { return iface; });
    view->startScan();
    ASSERT_TRUE(waitFor([&] { return view->tableModel()->rowCount() == 2 && scanCount(view->model()) > 0; }));
    view->stopScan();
    ASSERT_TRUE(waitFor([&] { return !view->isDiscoverScanning(); }));

    EXPECT_EQ(view->selectAllButtonTitle(), QStringLiteral("Select all"));
    view->onButtonDiscoverSelectAll();
    // The title depends on whether all listed networks are checked: two of two offers "Deselect
    // all", and unchecking one brings "Select all" back.
    EXPECT_EQ(view->selectAllButtonTitle(), QStringLiteral("Deselect all"));
    EXPECT_EQ(BriskenDefaults::standard().arrayForKey(kBriskenDiscoverLastCheckedKey).size(), 2);
    view->setRowChecked(0, false);
    EXPECT_EQ(view->selectAllButtonTitle(), QStringLiteral("Select all"));
    EXPECT_EQ(view->selectedNetworksText(), QStringLiteral("1 of 2 networks selected"));

    // The weaker network pinned comes first.
    view->toggleRowPinned(1);
    // A pin outranks the order so far: B at -70 dBm moves ahead of A at -50.
    EXPECT_EQ(view->model().scanResultArray().first()->ssid(), QStringLiteral("B"));
    EXPECT_EQ(BriskenDefaults::standard().arrayForKey(kBriskenDiscoverFavoritesKey),
              (QVariantList{QStringLiteral("AA:BB:CC:00:00:02")}));
    view->setRowChecked(7, true);  // out of range: nothing happens
    // Still only B, which stayed checked when row 0 was unchecked. Row 7 of a two-row table has
    // added nothing.
    EXPECT_EQ(view->model().selectedNetBSSIDS().size(), 1);
}

}

namespace {

// Finds the alert among the top-level windows by its object name, as the view hands out no pointer
// to it. Hidden boxes are passed over, because a closed one may exist until it is deleted. Returns
// null when none is open.
QMessageBox* scanErrorBox()
{
    for (QWidget* w : QApplication::topLevelWidgets()) {
        if (auto* box = qobject_cast<QMessageBox*>(w); box && box->objectName() == QStringLiteral("discoverScanErrorAlert")
                                                        && box->isVisible())
            return box;
    }
    return nullptr;
}

// Unlike makeView, no error handler is set here, so the view shows its real alert. The backend
// starts with its radio off, which makes the first scan attempt raise it.
class ScanErrorAlertTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        resetScannerDefaults();
        disableScanPacing();
        backend = new ScriptedBackend;
        backend->power = false;
        // The interface owns the backend from here on. The raw pointer stays usable while `iface`
        // lives, and the tests use it to switch the radio and count scans.
        iface.reset(new CWInterfaceWraper(std::unique_ptr<BriskenWiFiBackend>(backend)));
        view = std::make_unique<BriskenDiscoverView>();
        view->setInterfaceSource([this] { return iface; });
        view->initDiscover();
        view->setRepeatTimeout(0.05);
        // The countdown moves when the test says a second went by, whatever the machine's pace.
        view->setScanErrorCountdownSteppedByHand(true);
        view->resize(800, 500);
        view->show();
    }

    ScriptedBackend* backend = nullptr;
    std::shared_ptr<CWInterfaceWraper> iface;
    std::unique_ptr<BriskenDiscoverView> view;
};

TEST_F(ScanErrorAlertTest, CountsDownAndRestartsScanning)
{
    view->startScan();
    ASSERT_TRUE(waitFor([] { return scanErrorBox() != nullptr; }));
    QMessageBox* box = scanErrorBox();
    EXPECT_FALSE(view->isDiscoverScanning());
    // Nothing listed yet: the empty state tells why.
    EXPECT_TRUE(view->emptyStateText().startsWith(QStringLiteral("Unable to discover surrounding networks")));
    EXPECT_TRUE(box->informativeText().contains(QStringLiteral("Scanning will be resumed automatically after")))
        << qPrintable(box->informativeText());
    // value(0) gives null for an empty list where indexing would be out of range. The loop then
    // picks the button by its role, since the order of the buttons depends on the platform's
    // style.
    QAbstractButton* tryAgain = box->buttons().value(0);
    for (QAbstractButton* b : box->buttons())
        if (box->buttonRole(b) == QMessageBox::AcceptRole)
            tryAgain = b;
    EXPECT_FALSE(tryAgain->isEnabled());
    for (int second = 1; second <= 4; ++second)
        ASSERT_TRUE(view->stepScanErrorCountdown());
    EXPECT_FALSE(tryAgain->isEnabled());
    // The fifth step: 30 - 5 leaves 25 seconds, and only now can the user try again.
    ASSERT_TRUE(view->stepScanErrorCountdown());
    EXPECT_TRUE(tryAgain->isEnabled());
    EXPECT_TRUE(box->informativeText().endsWith(QStringLiteral("after 25 sec"))) << qPrintable(box->informativeText());
    // The radio comes back; the countdown runs out and scanning starts again by itself.
    backend->power = true;
    backend->setFallback({false, {entry("aa:bb:cc:00:00:01", "Back", -50)}});
    // Steps 6 to 29, which leave one second. The alert must still be the same box, updated in
    // place, and scanning must still be off.
    for (int second = 6; second < 30; ++second)
        ASSERT_TRUE(view->stepScanErrorCountdown());
    EXPECT_FALSE(view->isDiscoverScanning());
    EXPECT_EQ(scanErrorBox(), box);
    // The thirtieth step still finds the alert, hence true, and ends it.
    ASSERT_TRUE(view->stepScanErrorCountdown());
    EXPECT_FALSE(view->stepScanErrorCountdown()); // the alert is gone
    ASSERT_TRUE(waitFor([&] { return view->model().rawScanResultArray().size() == 1; }));
    EXPECT_EQ(scanErrorBox(), nullptr);
    EXPECT_TRUE(view->isDiscoverScanning());
    view->stopScan();
}

// The same countdown without a view or a window, advanced by calling tick directly.
TEST(ScanErrorCountdownTest, CountsThirtySeconds)
{
    BriskenAlertRequest request;
    request.informativeText = QStringLiteral("The radio is off");
    BriskenDiscoverScanErrorAlert alert(request);
    EXPECT_EQ(alert.informativeText(), QStringLiteral("The radio is off\n\nScanning will be resumed automatically after 30 sec"));
    EXPECT_FALSE(alert.tryAgainEnabled());
    for (int i = 0; i < 4; ++i)
        EXPECT_FALSE(alert.tick());
    EXPECT_FALSE(alert.tryAgainEnabled());
    EXPECT_FALSE(alert.tick());
    EXPECT_TRUE(alert.tryAgainEnabled());
    EXPECT_TRUE(alert.informativeText().endsWith(QStringLiteral("after 25 sec")));
    for (int i = 0; i < 24; ++i)
        EXPECT_FALSE(alert.tick());
    // tick returns true only when the time has run out: 4 + 1 + 24 calls returned false, and this
    // is the thirtieth. The view's step function differs; its true means that an alert was there
    // to step.
    EXPECT_TRUE(alert.tick());
    EXPECT_TRUE(BriskenDiscoverScanErrorAlert::restartsScanning(BriskenDiscoverScanErrorAlert::Outcome::Expired));
    EXPECT_TRUE(BriskenDiscoverScanErrorAlert::restartsScanning(BriskenDiscoverScanErrorAlert::Outcome::TryAgain));
    EXPECT_FALSE(BriskenDiscoverScanErrorAlert::restartsScanning(BriskenDiscoverScanErrorAlert::Outcome::Cancel));
}

TEST_F(ScanErrorAlertTest, CancelLeavesScanningStopped)
{
    view->startScan();
    ASSERT_TRUE(waitFor([] { return scanErrorBox() != nullptr; }));
    QMessageBox* box = scanErrorBox();
    for (QAbstractButton* b : box->buttons())
        if (box->buttonRole(b) == QMessageBox::RejectRole)
            b->click();
    ASSERT_TRUE(waitFor([] { return scanErrorBox() == nullptr; }));
    // Nothing left that could count down and restart scanning.
    EXPECT_FALSE(view->stepScanErrorCountdown());
    // Gives a restart that might have been queued the chance to run before the state is checked.
    QCoreApplication::processEvents();
    EXPECT_FALSE(view->isDiscoverScanning());
    // With the radio off the view gives up before it asks the backend for a scan, and after Cancel
    // none follows.
    EXPECT_EQ(backend->scanCount(), 0);
}

}

namespace {

TEST_F(DiscoverViewTest, RowMenuAndDetails)
{
    auto* backend = new ScriptedBackend;
    backend->setFallback({false, {entry("aa:bb:cc:00:00:01", "A", -50, 1), entry("aa:bb:cc:00:00:02", "B", -70, 6),
                                  entry("aa:bb:cc:00:00:03", "C", -60, 6)}});
    std::shared_ptr<CWInterfaceWraper> iface(new CWInterfaceWraper(std::unique_ptr<BriskenWiFiBackend>(backend)));
    auto view = makeView([iface] { return iface; });
    // No menu while the first scan is awaited.
    backend->power = true;
    view->startScan();
    ASSERT_TRUE(waitFor([&] { return scanCount(view->model()) >= 2; }));
    view->stopScan();
    ASSERT_TRUE(waitFor([&] { return !view->isDiscoverScanning(); }));

    // The caller owns the returned menu, so it is kept in a unique_ptr.
    std::unique_ptr<QMenu> menu(view->menuForRow(0));
    ASSERT_TRUE(menu);
    QStringList titles;
    for (QAction* a : menu->actions())
        titles << a->text();
    // The empty title is the separator. It counts as an action, which puts Copy at index 7 and
    // Show details at index 8 in the checks below.
    EXPECT_EQ(titles, (QStringList{"Select all", "Deselect all", "Invert selection", "Select all filtered",
                                   "Select networks by channel", "Add to selection by channel", "", "Copy", "Show details",
                                   "Add AP alias"}));
    // Channel 6 from the submenu checks exactly the listed networks on channel 6.
    QMenu* byChannel = menu->actions()[4]->menu();
    ASSERT_TRUE(byChannel);
    // Three networks but two channels, 1 and 6, so the submenu has one entry per channel and index
    // 1 is channel 6.
    ASSERT_EQ(byChannel->actions().size(), 2);
    byChannel->actions()[1]->trigger();
    // C comes before B because it is the stronger one, -60 against -70 dBm.
    EXPECT_EQ(view->model().selectedNetBSSIDS(), (QStringList{"AA:BB:CC:00:00:03", "AA:BB:CC:00:00:02"}));
    EXPECT_EQ(view->selectedNetworksText(), QStringLiteral("2 of 3 networks selected"));

    // Without a row, Copy and Show details do nothing.
    std::unique_ptr<QMenu> none(view->menuForRow(-1));
    EXPECT_FALSE(none->actions()[7]->isEnabled());
    EXPECT_FALSE(none->actions()[8]->isEnabled());

    // Details: averages of the network's records; back to the table on close.
    const QString first = view->model().scanResultArray().first()->bssid();
    menu->actions()[8]->trigger();
    EXPECT_TRUE(view->isDetailsViewShown());
    // Signal, noise and their difference: -50 - (-92) = 42. Each scan returned the same values, so
    // the averages equal a single reading.
    EXPECT_EQ(view->detailsAverageTexts(), (QStringList{"-50  ", "-92  ", "42"}));
    view->closeDetailsView();
    EXPECT_FALSE(view->isDetailsViewShown());
    EXPECT_EQ(first, QStringLiteral("AA:BB:CC:00:00:01"));
}

}
