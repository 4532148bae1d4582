/*
 * Tests the pop-up that shows access point details in pages of table rows. A test sets a delegate
 * and the pages, calls initialize, which shows the first page and reports its access point, and
 * then pages, clicks or measures. The delegate writes its calls into one list, so their order can
 * be checked as well as their content. Tests that click or measure cells first show the pop-up and
 * wait for its window, since cell widgets and column widths are settled by layout.
 */
#include "heatmapviews/ORBriskenPopupViewController.h"

#include "TestSupport.h"

#include <gtest/gtest.h>

#include <QCheckBox>
#include <QFontMetrics>
#include <QHeaderView>
#include <QLabel>
#include <QPushButton>
#include <QTableWidget>
#include <QTest>
#include <QTextDocument>
#include <QScrollBar>
#include <QToolButton>

namespace {

// What the popover told its owner, in order.
struct PopupDelegateLog : ORBriskenPopupViewControllerDelegate {
    QStringList events;
    // A page without an access point is logged as "select -", which keeps it apart from a missing
    // call.
    void selectAPWithBSSID(const std::optional<QString>& bssid) override { events << QStringLiteral("select ") + bssid.value_or(QStringLiteral("-")); }
    void manualPositionAP(bool on, const QString& bssid) override
    {
        events << QStringLiteral("manual %1 %2").arg(on ? QStringLiteral("on") : QStringLiteral("off"), bssid);
    }
    void changeConfigurationForAPWithBSSID(const QString& bssid) override { events << QStringLiteral("configure ") + bssid; }
};

// Nine visible rows: seven values, a separator and the check box. The check box row carries the
// BSSID, which is how the pop-up knows whose page this is.
ORBriskenPopupPage surveyPopupPage(const QString& bssid, bool checked)
{
    ORBriskenPopupPage page;
    for (int i = 0; i < 7; ++i)
        page << ORBriskenPopupRow::parameter(QStringLiteral("Name %1:").arg(i), QStringLiteral("value"), {}, ORBriskenPopupRow::Style::AccessPoint);
    page << ORBriskenPopupRow::separator() << ORBriskenPopupRow::checkState(checked, bssid);
    return page;
}

// Eleven rows, ten of them visible. There is no check box row here, so the hidden bookkeeping row
// at the end carries the BSSID.
ORBriskenPopupPage planningPopupPage(const QString& bssid)
{
    ORBriskenPopupPage page;
    for (int i = 0; i < 9; ++i)
        page << ORBriskenPopupRow::parameter(QStringLiteral("Name %1:").arg(i), QStringLiteral("value"), {}, ORBriskenPopupRow::Style::AccessPoint);
    page << ORBriskenPopupRow::changeConfiguration() << ORBriskenPopupRow::bookkeeping(bssid);
    return page;
}

// Cell widgets of a reloaded table are placed (and shown) by the view's next layout pass.
void clickPopupButton(QAbstractButton* button)
{
    // Clicking before that pass would miss the button. A failed assertion leaves this helper but
    // not the calling test, which goes on to its own checks.
    ASSERT_TRUE(brisken_test::turnEventsUntil([button] { return button->isVisibleTo(button->window()); }));
    QTest::mouseClick(button, Qt::LeftButton);
}

}

TEST(PopupViewController, OnePageHidesThePagingControls)
{
    ORBriskenPopupViewController popup;
    PopupDelegateLog log;
    // Set before initialize, because initialize already reports the first page; a delegate set
    // later would miss "select AA".
    popup.setPopoverDelegate(&log);
    popup.setDataArray({surveyPopupPage(QStringLiteral("AA"), false)});
    popup.initialize();
    // isVisibleTo asks whether the control would show if the pop-up did, so this test needs no
    // window on screen.
    EXPECT_FALSE(popup.labelPopoverPageNum->isVisibleTo(&popup));
    EXPECT_FALSE(popup.buttonPageForward->isVisibleTo(&popup));
    EXPECT_FALSE(popup.buttonPageBackward->isVisibleTo(&popup));
    EXPECT_EQ(popup.labelPopoverPageNum->text(), QStringLiteral("1/1"));
    // Seven values, the separator and the check box.
    EXPECT_EQ(popup.tableViewPopover->rowCount(), 9);
    EXPECT_EQ(log.events, QStringList{QStringLiteral("select AA")});
}

TEST(PopupViewController, ArrowsPageAndTellWhichAccessPointIsShown)
{
    ORBriskenPopupViewController popup;
    PopupDelegateLog log;
    popup.setPopoverDelegate(&log);
    popup.setDataArray({planningPopupPage(QStringLiteral("P1")), planningPopupPage(QStringLiteral("P2")), planningPopupPage(QStringLiteral("P3"))});
    popup.initialize();
    popup.showAt(QPoint(200, 200), ORBriskenPopupViewController::FitColumn::Names);
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&popup));
    struct Step {
        QAbstractButton* press;
        QString label;
        bool backward;
        bool forward;
    };
    // The first step presses nothing and checks the state after opening. The arrow leading out of
    // the pages is disabled at either end, and both work on the middle page.
    const Step steps[] = {
        {nullptr, QStringLiteral("1/3"), false, true},
        {popup.buttonPageForward, QStringLiteral("2/3"), true, true},
        {popup.buttonPageForward, QStringLiteral("3/3"), true, false},
        {popup.buttonPageBackward, QStringLiteral("2/3"), true, true},
    };
    for (const Step& step : steps) {
        if (step.press)
            clickPopupButton(step.press);
        EXPECT_EQ(popup.labelPopoverPageNum->text(), step.label);
        EXPECT_EQ(popup.buttonPageBackward->isEnabled(), step.backward) << step.label.toStdString();
        EXPECT_EQ(popup.buttonPageForward->isEnabled(), step.forward) << step.label.toStdString();
    }
    // Forward on the last page keeps it and still refreshes.
    popup.onButtonPageForward();
    // The steps ended on page 2/3. The first direct call moves to page 3/3 and the second stays
    // there, so P3 is logged twice. Calling the slot directly matters, as the disabled button
    // would not react to a click on the last page.
    popup.onButtonPageForward();
    // pageNumber counts from zero, so 2 is the page labelled 3/3.
    EXPECT_EQ(popup.pageNumber(), 2);
    EXPECT_EQ(log.events, (QStringList{"select P1", "select P2", "select P3", "select P2", "select P3", "select P3"}));
    // Nine values and the button; the bookkeeping row is not shown.
    EXPECT_EQ(popup.tableViewPopover->rowCount(), 10);
    // The shown row's own button: the rows of earlier pages are retired (hidden, deleted later)
    // and a search of the whole table could meet one of them first.
    QWidget* lastRow = popup.tableViewPopover->cellWidget(9, 0);
    // Rows 0 to 8 hold the nine values, which puts the button's widget in row 9.
    ASSERT_NE(lastRow, nullptr);
    auto* configure = lastRow->findChild<QPushButton*>(QStringLiteral("buttonChangeConfiguration"));
    ASSERT_NE(configure, nullptr);
    // The button row is the last one; it is on screen without scrolling.
    EXPECT_EQ(popup.tableViewPopover->verticalScrollBar()->maximum(), 0);
    clickPopupButton(configure);
    EXPECT_EQ(log.events.last(), QStringLiteral("configure P3"));
}

TEST(PopupViewController, CheckBoxShowsItsImageAndReportsBothWays)
{
    ORBriskenPopupViewController popup;
    PopupDelegateLog log;
    popup.setPopoverDelegate(&log);
    popup.setDataArray({surveyPopupPage(QStringLiteral("S1"), true)});
    popup.initialize();
    popup.showAt(QPoint(100, 100), ORBriskenPopupViewController::FitColumn::Names);
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&popup));
    // Searching the whole table by object name works here because the single page was loaded once
    // and leaves no retired rows behind.
    auto* box = popup.tableViewPopover->findChild<QCheckBox*>(QStringLiteral("checkBoxPositionManually"));
    auto* image = popup.tableViewPopover->findChild<QLabel*>(QStringLiteral("imageViewPositionManually"));
    ASSERT_TRUE(box && image);
    EXPECT_EQ(box->text(), QStringLiteral("Position manually"));
    EXPECT_TRUE(box->isChecked());
    EXPECT_TRUE(image->isVisibleTo(&popup));
    // The box starts checked, so the first click turns it off and hides the image, and the second
    // brings both back. Opening the page logs no "manual" event; just the clicks do.
    clickPopupButton(box);
    EXPECT_FALSE(image->isVisibleTo(&popup));
    clickPopupButton(box);
    EXPECT_TRUE(image->isVisibleTo(&popup));
    EXPECT_EQ(log.events, (QStringList{"select S1", "manual off S1", "manual on S1"}));
}

TEST(PopupViewController, HeightCountsAtMostFifteenRowsOfTheTallestPage)
{
    ORBriskenPopupViewController popup;
    // Measured from the pop-up rather than written as a number, since the height of a text row
    // depends on the font.
    const int rowHeight = popup.heightOfRow(ORBriskenPopupRow::parameter(QStringLiteral("a"), QStringLiteral("b")));
    ORBriskenPopupPage twenty;
    for (int i = 0; i < 20; ++i)
        twenty << ORBriskenPopupRow::parameter(QStringLiteral("n"), QStringLiteral("v"));
    ORBriskenPopupPage short_ {ORBriskenPopupRow::parameter(QStringLiteral("n"), QStringLiteral("v")), ORBriskenPopupRow::separator(),
                               ORBriskenPopupRow::changeConfiguration(), ORBriskenPopupRow::bookkeeping(QStringLiteral("B"))};
    popup.setDataArray({});
    // The height without rows is the share of the title and margins; subtracting it leaves the
    // height of the rows alone.
    const int empty = popup.sizeForFitContent().height();
    popup.setDataArray({short_});
    // One text row, 16 for the separator and 44 for the button; the bookkeeping row adds nothing.
    EXPECT_EQ(popup.sizeForFitContent().height() - empty, rowHeight + 16 + 44);
    popup.setDataArray({short_, twenty});
    // The page with 20 rows sets the height although it is not the first one, and is cut to 15
    // rows.
    EXPECT_EQ(popup.sizeForFitContent().height() - empty, 15 * rowHeight);
    EXPECT_EQ(ORBriskenPopupViewController::displayedRowCount(short_), 3);
}

TEST(PopupViewController, NamesAndTooltipsStayPlainText)
{
    // A network name may contain anything, including markup, and must not turn into an image in
    // the pop-up.
    const QString ssid = QStringLiteral("<img src=x>");
    ORBriskenPopupViewController popup;
    popup.setDataArray({{ORBriskenPopupRow::parameter(ssid, QStringLiteral("-50"), QStringLiteral("SSID: ") + ssid)}});
    popup.initialize();
    popup.setTitle(ssid);
    QTableWidgetItem* name = popup.tableViewPopover->item(0, 0);
    ASSERT_NE(name, nullptr);
    EXPECT_EQ(name->text(), ssid);
    EXPECT_EQ(popup.labelPopoverTitle->textFormat(), Qt::PlainText);
    // Qt renders a tooltip as markup when it guesses so; what it shows is the text as typed.
    QTextDocument shown;
    // Reads the tooltip the way Qt would show it. An unescaped name would become an image and drop
    // out of the plain text; an escaped one comes back exactly as typed.
    shown.setHtml(name->toolTip());
    EXPECT_EQ(shown.toPlainText(), QStringLiteral("SSID: ") + ssid);
}

TEST(PopupViewController, NoPageGivesAnEmptyTableAndNoAccessPoint)
{
    ORBriskenPopupViewController popup;
    PopupDelegateLog log;
    popup.setPopoverDelegate(&log);
    // No pages were set, so initialize has to cope with an empty list and still tells the delegate
    // that no access point is shown.
    popup.initialize();
    EXPECT_EQ(popup.tableViewPopover->rowCount(), 0);
    EXPECT_FALSE(popup.curNetworksBSSID().has_value());
    EXPECT_EQ(log.events, QStringList{QStringLiteral("select -")});
    // A column without cells needs no width, and neither does a column number the table does not
    // have.
    EXPECT_EQ(popup.sizeToFitWidthOfColumn(0), 0);
    EXPECT_EQ(popup.sizeToFitWidthOfColumn(5), 0);
}

// Names of any length, shown for values or for names: the pop-up stays within its widest size and
// the names give way, elided; every value keeps the room its text needs.
TEST(PopupViewController, LongNamesAreElidedAndValuesAlwaysFit)
{
    const QString longest = QStringLiteral("Wi-Fi 6E ceiling AP 4x4, 2.4 GHz");
    // The name comes once and four times over, and the long one is fitted to either column, so the
    // width limit is tested even when names are the preferred column.
    const struct {
        QString name;
        ORBriskenPopupViewController::FitColumn fit;
    } cases[] = {
        {longest, ORBriskenPopupViewController::FitColumn::Values},
        {longest.repeated(4), ORBriskenPopupViewController::FitColumn::Values},
        {longest.repeated(4), ORBriskenPopupViewController::FitColumn::Names},
    };
    for (const auto& c : cases) {
        // Adds the name's length to failure messages, to tell the cases of the loop apart.
        SCOPED_TRACE(c.name.size());
        ORBriskenPopupViewController popup;
        ORBriskenPopupPage page;
        for (const QString& value : {QStringLiteral("-48"), QStringLiteral("-61"), QStringLiteral("-95")})
            page << ORBriskenPopupRow::parameter(c.name + value, value);
        popup.setDataArray({page});
        popup.initialize();
        popup.showAt(QPoint(300, 200), c.fit);
        ASSERT_TRUE(QTest::qWaitForWindowExposed(&popup));
        QTableWidget* table = popup.tableViewPopover;
        EXPECT_LE(popup.width(), ORBriskenPopupViewController::kMaxWidth);
        // The viewport is the area left for cells, without frame or scroll bar, so a value ending
        // inside it is not cut off.
        const int tableWidth = table->viewport()->width();
        for (int row = 0; row < table->rowCount(); ++row) {
            const QTableWidgetItem* value = table->item(row, 1);
            const QRect cell = table->visualItemRect(value);
            EXPECT_LE(cell.right(), tableWidth) << "the value's cell ends inside the table; columns " << table->columnWidth(0) << " and " << table->columnWidth(1) << ", window " << popup.width() << " min " << table->horizontalHeader()->minimumSectionSize();
            // The cell must be at least as wide as the text in its own font; otherwise a value
            // like -95 would be elided and misread.
            EXPECT_GE(cell.width(), QFontMetrics(value->font()).horizontalAdvance(value->text()));
        }
        const QTableWidgetItem* name = table->item(0, 0);
        // Applies when the name is wider than its column. It is then shortened at the end, and the
        // column may not shrink below its minimum, so the start of the name stays readable.
        if (QFontMetrics(name->font()).horizontalAdvance(name->text()) > table->columnWidth(0)) {
            EXPECT_EQ(table->textElideMode(), Qt::ElideRight);
            EXPECT_GE(table->columnWidth(0), ORBriskenPopupViewController::kMinNameColumn);
        }
    }
}
