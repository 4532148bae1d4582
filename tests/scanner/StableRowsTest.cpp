// Rows hold still while the user points at them or has one selected, though every scan would
// sort them anew: a double-click opens the network it was aimed at, Down moves to the row below
// the one the user sees. Once the pointer leaves, the rows take their sorted places.
#include "TableTestWindow.h"

#include <QLabel>
#include <QTest>

#include <gtest/gtest.h>

using namespace scanner_test;

namespace {

// Five networks whose signals swap places from scan to scan: every scan reverses the order.
std::shared_ptr<CWInterfaceWraper> swappingNetworks()
{
    auto backend = std::make_unique<ScriptedBackend>();
    ScriptedBackend::Answer strongFirst;
    ScriptedBackend::Answer weakFirst;
    for (int i = 0; i < 5; ++i) {
        const QString bssid = QStringLiteral("AA:00:00:00:00:0%1").arg(i + 1);
        const QByteArray ssid = "Net" + QByteArray::number(i + 1);
        strongFirst.networks << entry(bssid, ssid, -40 - 10 * i);
        weakFirst.networks << entry(bssid, ssid, -80 + 10 * i);
    }
    for (int s = 0; s < 2000; ++s)
        backend->push(s % 2 == 0 ? strongFirst : weakFirst);
    backend->setFallback(strongFirst);
    return std::shared_ptr<CWInterfaceWraper>(new CWInterfaceWraper(std::move(backend)));
}

// Whether the rows stand in the sort's order (signal-to-noise ratio, largest first).
bool rowsSorted(const BriskenScannerModel& model)
{
    std::lock_guard guard(model.lock());
    const auto& listed = model.scanResultArray();
    for (qsizetype i = 1; i < listed.size(); ++i) {
        if (listed[i - 1]->snr().value_or(-1000) < listed[i]->snr().value_or(-1000))
            return false;
    }
    return true;
}

class StableRowsTest : public ScannerTableTest {};

} // namespace

TEST_F(StableRowsTest, TheRowUnderThePointerHoldsStillAndADoubleClickOpensIt)
{
    TableTestWindow w(swappingNetworks());
    w.view->startScan();
    ASSERT_TRUE(w.waitForScans(2));

    QTest::mouseMove(w.table()->viewport(), w.cell(3, "BSSID").center());
    const QString aimed = w.bssidAt(3);
    ASSERT_FALSE(aimed.isEmpty());
    // Scans reverse the order again and again; the row under the pointer stays.
    for (int i = 0; i < 3; ++i) {
        ASSERT_TRUE(w.waitForScans(1));
        EXPECT_EQ(w.bssidAt(3), aimed) << "after scan " << i;
    }
    TableTestWindow::doubleClick(w.table()->viewport(), w.cell(3, "BSSID").center());
    ASSERT_TRUE(w.view->isDetailsViewShown());
    bool detailsOfAimed = false;
    for (const QLabel* label : w.view->findChild<QWidget*>(QStringLiteral("discoverTabularDataView"))->findChildren<QLabel*>())
        detailsOfAimed = detailsOfAimed || label->text() == aimed;
    EXPECT_TRUE(detailsOfAimed);
}

TEST_F(StableRowsTest, RowsTakeTheirSortedPlacesWhenThePointerLeaves)
{
    TableTestWindow w(swappingNetworks());
    w.view->startScan();
    ASSERT_TRUE(w.waitForScans(2));
    QTest::mouseMove(w.table()->viewport(), w.cell(0, "BSSID").center());
    const QString held = w.bssidAt(0);
    // A scan that sorts the held network lower keeps it on the first row, out of the sort.
    const int scans = w.scans();
    ASSERT_TRUE(brisken_test::turnEventsUntil([&] { return !rowsSorted(w.view->model()) || w.scans() >= scans + 6; }));
    EXPECT_FALSE(rowsSorted(w.view->model()));
    EXPECT_EQ(w.bssidAt(0), held);
    // Leaving sorts at once.
    QTest::mouseMove(w.elsewhere, w.elsewhere->rect().center());
    EXPECT_TRUE(rowsSorted(w.view->model()));
}

TEST_F(StableRowsTest, TheSelectedRowHoldsStillSoDownMovesToTheRowBelowIt)
{
    TableTestWindow w(swappingNetworks());
    w.view->startScan();
    ASSERT_TRUE(w.waitForScans(2));
    QTest::mouseClick(w.table()->viewport(), Qt::LeftButton, Qt::NoModifier, w.cell(1, "BSSID").center());
    QTest::mouseMove(w.elsewhere, w.elsewhere->rect().center());
    const QString selected = w.bssidAt(1);
    ASSERT_EQ(w.table()->currentIndex().row(), 1);
    for (int i = 0; i < 3; ++i) {
        ASSERT_TRUE(w.waitForScans(1));
        EXPECT_EQ(w.bssidAt(1), selected) << "after scan " << i;
        EXPECT_EQ(w.table()->currentIndex().row(), 1);
    }
    w.view->stopScan();
    ASSERT_TRUE(brisken_test::turnEventsUntil([&] { return !w.view->isDiscoverScanning(); }));
    const QString below = w.bssidAt(2);
    w.table()->setFocus();
    QTest::keyClick(w.table(), Qt::Key_Down);
    EXPECT_EQ(w.table()->currentIndex().row(), 2);
    EXPECT_EQ(w.table()->selectionModel()->selectedRows().value(0).row(), 2);
    EXPECT_EQ(w.bssidAt(2), below);
}
