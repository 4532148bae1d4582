// The optional columns shown from the header's menu as a user shows them: each title fits its
// column, and with every column shown the last one is whole once the table is scrolled right.
#include "TableTestWindow.h"
#include "TestSupport.h"

#include <QAction>
#include <QContextMenuEvent>
#include <QHeaderView>
#include <QMenu>
#include <QScrollBar>
#include <QStyle>
#include <QTimer>

#include <gtest/gtest.h>

using namespace scanner_test;

namespace {

std::shared_ptr<CWInterfaceWraper> oneNetwork()
{
    auto backend = std::make_unique<ScriptedBackend>();
    ScriptedBackend::Answer answer;
    answer.networks << entry(QStringLiteral("AA:00:00:00:00:01"), "Lobby", -40);
    backend->setFallback(answer);
    return std::shared_ptr<CWInterfaceWraper>(new CWInterfaceWraper(std::move(backend)));
}

// Opens the header's menu with a right-click and chooses the item titled `title`.
bool chooseFromHeaderMenu(QHeaderView* header, const QString& title)
{
    bool chosen = false;
    QTimer::singleShot(0, [&] {
        if (auto* menu = qobject_cast<QMenu*>(QApplication::activePopupWidget())) {
            for (QAction* action : menu->actions()) {
                if (action->text() == title && action->isEnabled()) {
                    menu->close();
                    action->trigger();
                    chosen = true;
                    return;
                }
            }
            menu->close();
        }
    });
    const QPoint at(10, header->height() / 2);
    QContextMenuEvent event(QContextMenuEvent::Mouse, at, header->viewport()->mapToGlobal(at));
    QApplication::sendEvent(header->viewport(), &event);
    brisken_test::turnEventsUntil([&] { return chosen || !QApplication::activePopupWidget(); });
    return chosen;
}

class ColumnTitlesTest : public ScannerTableTest {};

} // namespace

TEST_F(ColumnTitlesTest, ShownOptionalColumnsFitTheirTitlesAndTheLastColumnIsWholeScrolledRight)
{
    TableTestWindow w(oneNetwork());
    w.scanOnce();
    QHeaderView* header = w.table()->horizontalHeader();
    const QFontMetrics metrics(header->font());
    const int margins = 2 * header->style()->pixelMetric(QStyle::PM_HeaderMargin, nullptr, header);
    for (const BriskenDiscoverColumn& column : BriskenDiscoverColumns::columns()) {
        const int logical = BriskenDiscoverColumns::indexOf(column.id());
        if (!header->isSectionHidden(logical))
            continue;
        SCOPED_TRACE(column.id().toStdString());
        ASSERT_TRUE(chooseFromHeaderMenu(header, column.title()));
        ASSERT_FALSE(header->isSectionHidden(logical));
        EXPECT_GE(header->sectionSize(logical), std::min(column.maxWidth, metrics.horizontalAdvance(column.title()) + margins));
    }
    // Every column shown; scrolled fully right, the last one ends inside the table. The header lays
    // its sections out and the table sets its scroll range when their posted layouts run, which on a
    // busy machine can come after a first scroll to the end: that range was still the old one.
    QScrollBar* bar = w.table()->horizontalScrollBar();
    ASSERT_GT(bar->maximum(), 0);
    const int last = header->logicalIndex(header->count() - 1);
    const auto lastEnd = [&] { return header->sectionViewportPosition(last) + header->sectionSize(last); };
    EXPECT_TRUE(brisken_test::turnEventsUntil([&] {
        bar->setValue(bar->maximum());
        return lastEnd() <= w.table()->viewport()->width();
    })) << lastEnd() << " past " << w.table()->viewport()->width();
    EXPECT_GE(header->sectionSize(last), metrics.horizontalAdvance(BriskenDiscoverColumns::columns().at(last).title()) + margins);
}
