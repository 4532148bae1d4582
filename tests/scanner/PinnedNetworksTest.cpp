// Pinning and checking networks as a user finds them: the pin shows under the pointer, a click on
// it pins, and what was pinned and checked is there again after a restart of the program, which
// reads the settings file from disk.
#include "TableTestWindow.h"

#include <QTest>

#include <gtest/gtest.h>

using namespace scanner_test;

namespace {

class PinnedNetworksTest : public ScannerTableTest {};

} // namespace

TEST_F(PinnedNetworksTest, ThePinShowsUnderThePointerAndOnePinnedNetworkSurvivesARestart)
{
    const QString weak = QStringLiteral("AA:00:00:00:00:03");
    const QString middle = QStringLiteral("AA:00:00:00:00:02");
    {
        TableTestWindow w(threeHeardNetworks());
        w.scanOnce();
        ASSERT_EQ(w.rowOf(weak), 2);

        // Nothing marks the pin's place until the pointer is over the row's name.
        const QImage before = w.pinPicture(2);
        QTest::mouseMove(w.table()->viewport(), w.ssidCell(2).center());
        ASSERT_TRUE(brisken_test::turnEventsUntil([&] { return w.pinPicture(2) != before; }));
        // The pointer on another row shows that row's pin instead.
        QTest::mouseMove(w.table()->viewport(), w.ssidCell(1).center());
        ASSERT_TRUE(brisken_test::turnEventsUntil([&] { return w.pinPicture(2) == before; }));

        // A click on the pin pins the network, which moves to the top and keeps its pin shown.
        QTest::mouseMove(w.table()->viewport(), w.ssidCell(2).center());
        QTest::mouseClick(w.table()->viewport(), Qt::LeftButton, Qt::NoModifier,
                          BriskenDiscoverCellDelegate::pinRect(w.ssidCell(2)).center());
        ASSERT_TRUE(w.view->model().isPinned(weak));
        EXPECT_EQ(w.rowOf(weak), 0);
        // And a click on another row's box checks that network: one item in each list.
        QTest::mouseClick(w.table()->viewport(), Qt::LeftButton, Qt::NoModifier,
                          BriskenDiscoverCellDelegate::checkboxRect(w.ssidCell(w.rowOf(middle))).center());
        ASSERT_EQ(w.view->model().selectedNetBSSIDS(), QStringList{middle});
    }

    // The program starts again and reads its settings file.
    brisken_test::reopenDefaultsFromDisk();
    TableTestWindow again(threeHeardNetworks());
    again.scanOnce();
    EXPECT_TRUE(again.view->model().isPinned(weak));
    EXPECT_EQ(again.rowOf(weak), 0);
    EXPECT_EQ(again.view->model().selectedNetBSSIDS(), QStringList{middle});
    // A pinned network's pin shows without the pointer.
    QTest::mouseMove(again.elsewhere, again.elsewhere->rect().center());
    QTest::mouseMove(again.table()->viewport(), again.ssidCell(2).center());
    const QImage pinned = again.pinPicture(0);
    QTest::mouseMove(again.table()->viewport(), again.ssidCell(0).center());
    EXPECT_EQ(again.pinPicture(0), pinned);
}

TEST_F(PinnedNetworksTest, UnpinningTheLastPinnedNetworkSurvivesARestart)
{
    const QString strong = QStringLiteral("AA:00:00:00:00:01");
    BriskenDefaults::standard().setValue(kBriskenDiscoverFavoritesKey, QStringList{strong});
    brisken_test::reopenDefaultsFromDisk();
    {
        TableTestWindow w(threeHeardNetworks());
        w.scanOnce();
        ASSERT_TRUE(w.view->model().isPinned(strong));
        QTest::mouseMove(w.table()->viewport(), w.ssidCell(0).center());
        QTest::mouseClick(w.table()->viewport(), Qt::LeftButton, Qt::NoModifier,
                          BriskenDiscoverCellDelegate::pinRect(w.ssidCell(0)).center());
        ASSERT_FALSE(w.view->model().isPinned(strong));
    }
    brisken_test::reopenDefaultsFromDisk();
    TableTestWindow again(threeHeardNetworks());
    again.scanOnce();
    EXPECT_FALSE(again.view->model().isPinned(strong));
    EXPECT_TRUE(BriskenDefaults::standard().arrayForKey(kBriskenDiscoverFavoritesKey).isEmpty());
}
