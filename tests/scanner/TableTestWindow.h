#pragma once

// A window holding the scanner view above a plain button, for tests that point at, click and type
// into the network table as a user does (the button is somewhere else for the pointer to go).

#include "BriskenNetworkStatistic.h"
#include "ScannerTestSupport.h"
#include "TestSupport.h"
#include "scanner/BriskenDiscoverCellDelegate.h"
#include "scanner/BriskenDiscoverColumns.h"
#include "scanner/BriskenDiscoverView.h"
#include "scanner/BriskenScannerModel.h"

#include <QApplication>
#include <QImage>
#include <QPushButton>
#include <QTableView>
#include <QTest>
#include <QVBoxLayout>

#include <gtest/gtest.h>

namespace scanner_test {

struct TableTestWindow {
    QWidget window;
    QPushButton* elsewhere = nullptr;
    BriskenDiscoverView* view = nullptr;

    explicit TableTestWindow(std::shared_ptr<CWInterfaceWraper> iface)
    {
        auto* layout = new QVBoxLayout(&window);
        view = new BriskenDiscoverView(&window);
        elsewhere = new QPushButton(QStringLiteral("Elsewhere"), &window);
        layout->addWidget(view, 1);
        layout->addWidget(elsewhere);
        view->setInterfaceSource([iface] { return iface; });
        view->setScanErrorHandler([](const std::optional<BriskenError>&) {});
        view->initDiscover();
        view->setRepeatTimeout(0.05);
        window.resize(1200, 600);
        window.show();
        window.activateWindow();
        brisken_test::turnEventsUntil([this] { return QApplication::activeWindow() == &window; });
        // QTest moves the pointer through the window system (with its enter and leave events)
        // only while it holds no button down; a double-click elsewhere may have left one down.
        QTest::mouseRelease(elsewhere, Qt::LeftButton);
    }

    // A double-click as the mouse makes it: press, release, the second press, release.
    static void doubleClick(QWidget* widget, const QPoint& at)
    {
        QTest::mouseClick(widget, Qt::LeftButton, Qt::NoModifier, at);
        QTest::mouseDClick(widget, Qt::LeftButton, Qt::NoModifier, at);
        QTest::mouseRelease(widget, Qt::LeftButton, Qt::NoModifier, at);
    }

    ~TableTestWindow()
    {
        view->stopScan();
        brisken_test::turnEventsUntil([this] { return !view->isDiscoverScanning(); });
    }

    int scans() const
    {
        std::lock_guard guard(view->model().lock());
        int n = 0;
        for (const auto& v : view->model().historyDict())
            n += v.isMarker() ? 0 : 1;
        return n;
    }

    // Waits until `more` scans beyond those stored now are in.
    bool waitForScans(int more)
    {
        const int target = scans() + more;
        return brisken_test::turnEventsUntil([&] { return scans() >= target; });
    }

    // Scans once and stops, so that the rows hold still.
    void scanOnce()
    {
        view->startScan();
        ASSERT_TRUE(brisken_test::turnEventsUntil([this] { return view->model().isScanResults(); }));
        view->stopScan();
        ASSERT_TRUE(brisken_test::turnEventsUntil([this] { return !view->isDiscoverScanning(); }));
    }

    QTableView* table() const { return view->tableViewMainDiscover(); }

    QRect cell(int row, const char* column) const
    {
        return table()->visualRect(table()->model()->index(row, BriskenDiscoverColumns::indexOf(QLatin1String(column))));
    }
    QRect ssidCell(int row) const { return cell(row, "SSID"); }

    int rowOf(const QString& bssid) const { return int(view->model().listedIndexOfBSSID(bssid)); }
    QString bssidAt(int row) const
    {
        const auto& listed = view->model().scanResultArray();
        return row >= 0 && row < listed.size() ? listed.at(row)->bssid() : QString();
    }

    QImage pinPicture(int row) const
    {
        return table()->viewport()->grab(BriskenDiscoverCellDelegate::pinRect(ssidCell(row))).toImage();
    }
};

// A table test's ground: the scanner's settings as on a first start, and scans that are not held
// back to the platform's pace.
class ScannerTableTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        resetScannerDefaults();
        disableScanPacing();
    }
};

// An interface that hears three networks in every scan: "Strong" at -40, "Middle" at -60 and
// "Weak" at -80 dBm (AA:00:00:00:00:01 to 03), each over a noise of -92 dBm.
inline std::shared_ptr<CWInterfaceWraper> threeHeardNetworks()
{
    auto backend = std::make_unique<ScriptedBackend>();
    ScriptedBackend::Answer answer;
    answer.networks << entry(QStringLiteral("AA:00:00:00:00:01"), "Strong", -40)
                    << entry(QStringLiteral("AA:00:00:00:00:02"), "Middle", -60)
                    << entry(QStringLiteral("AA:00:00:00:00:03"), "Weak", -80);
    backend->setFallback(answer);
    return std::shared_ptr<CWInterfaceWraper>(new CWInterfaceWraper(std::move(backend)));
}

}
