/*
 * Drives the zone selection sheet with real mouse clicks and checks which zones it reports, in
 * which order, and when its buttons follow. Zones must be set and updateData called before the row
 * boxes are used. The last test checks the preview size rule on its own, without a window.
 */
#include "ProjectsTestSupport.h"

#include "projects/ORSelectZonesWindow.h"

#include <QCheckBox>
#include <QListWidget>
#include <QPushButton>
#include <QSignalSpy>
#include <QTest>

namespace {

QStringList names(const QList<ORSelectZonesWindow::ZonePtr>& zones)
{
    QStringList out;
    for (const auto& zone : zones)
        out << zone->name();
    return out;
}

std::shared_ptr<BriskenSurveyZone> namedZone(const QString& name)
{
    auto zone = BriskenSurveyZone::create();
    zone->setName(name);
    zone->setMapImage(projects_test::solidMap(200, 100, Qt::gray));
    return zone;
}

void clickBox(QCheckBox* box)
{
    ASSERT_TRUE(box);
    // Half the height on both axes lands on the tick mark at the left end. A click at the centre
    // of a wide box could fall on empty space beside the label.
    QTest::mouseClick(box, Qt::LeftButton, {}, QPoint(box->height() / 2, box->height() / 2));
}

}

TEST(SelectZonesWindow, TicksKeepTheirOrderAndSelectAllFollows)
{
    ORSelectZonesWindow sheet;
    sheet.setZones({ namedZone("A"), namedZone("B"), namedZone("C") });
    sheet.updateData();
    sheet.show();
    EXPECT_FALSE(sheet.buttonApply()->isEnabled());
    EXPECT_FALSE(sheet.checkBoxSelectAll()->isChecked());

    clickBox(sheet.checkBoxForRow(1));
    clickBox(sheet.checkBoxForRow(0));
    // The selection keeps the order of the clicks, not of the rows; row 1 was ticked first, so B
    // leads. Select all, below, puts it back in row order.
    EXPECT_EQ(names(sheet.selectedZones()), QStringList({ "B", "A" }));
    EXPECT_TRUE(sheet.buttonApply()->isEnabled());

    clickBox(sheet.checkBoxSelectAll());
    EXPECT_EQ(names(sheet.selectedZones()), QStringList({ "A", "B", "C" }));
    EXPECT_TRUE(sheet.checkBoxForRow(2)->isChecked());

    clickBox(sheet.checkBoxForRow(1));
    EXPECT_FALSE(sheet.checkBoxSelectAll()->isChecked());
    EXPECT_EQ(names(sheet.selectedZones()), QStringList({ "A", "C" }));

    // The spy must exist before the click, or the signal would be missed. The code 1 checked below
    // is QDialog::Accepted.
    QSignalSpy finished(&sheet, &QDialog::finished);
    QTest::mouseClick(sheet.buttonApply(), Qt::LeftButton);
    ASSERT_EQ(finished.count(), 1);
    EXPECT_EQ(finished.first().first().toInt(), 1);
}

TEST(SelectZonesWindow, NoZonesCountsAsAllSelected)
{
    ORSelectZonesWindow sheet;
    sheet.updateData();
    // With no rows there is none left unticked, so the box shows as ticked, yet Apply stays off
    // because nothing is selected.
    EXPECT_TRUE(sheet.checkBoxSelectAll()->isChecked());
    EXPECT_FALSE(sheet.buttonApply()->isEnabled());
}

TEST(SelectZonesWindow, PreviewSizeTable)
{
    struct Case {
        QSizeF map;
        QSizeF view;
        QSize expected;
    };
    // The preview covers the view, so the larger scale counts. For the last case 60/30 is 2 and
    // 60/20 is 3, and 3 gives 90 by 60.
    const Case cases[] = {
        { { 1000, 500 }, { 50, 50 }, { 100, 50 } },
        { { 500, 1000 }, { 50, 50 }, { 50, 100 } },
        { { 30, 20 }, { 60, 60 }, { 90, 60 } },
    };
    for (const Case& c : cases)
        EXPECT_EQ(ORSelectZonesWindow::previewSize(c.map, c.view), c.expected);
}
