/*
 * Drives the new-project sheet through its tiles, fields and buttons and checks what it corrects,
 * refuses or hands on. Canvas sizes are corrected in the fields, unsuitable map files are refused
 * with an alert, and opening an existing project closes the sheet before its handler runs.
 */
#include "ProjectsTestSupport.h"

#include "BriskenAlert.h"
#include "projects/ORBriskenAreaCreationWindow.h"
#include "projects/ORBriskenNewProjectWindow.h"

#include <QComboBox>
#include <QLineEdit>
#include <QPushButton>
#include <QTest>

using namespace projects_test;

namespace {

using NewProjectSheetTest = ProjectsAlertsFixture;

TEST_F(NewProjectSheetTest, CanvasSizesAreCorrectedBeforeSelectEnds)
{
    struct Case {
        int unit;
        QString w, h;
        QString shownW, shownH;
        bool endsAtOnce;
    };
    // A size of 0 is replaced by 16 by 10 and the sheet ends at once, while a size that is too
    // large is cut and the sheet stays open to show it. The largest side is 2000 in unit 0 and
    // 6561.67 in feet: 2000 m is 6561.679 ft, cut and not rounded up, so it stays within the
    // limit.
    const Case cases[] = {
        {0, "0", "0", "16", "10", true},
        {0, "2500", "100", "2000", "100", false},
        {1, "10000", "1000", "6561.67", "1000", false},
        {1, "9.85", "40", "9.85", "40", true},
    };
    for (const Case& c : cases) {
        ORBriskenNewProjectWindow sheet;
        sheet.textFieldProjectName()->setText(QStringLiteral("Warehouse"));
        sheet.show();
        QTest::mouseClick(sheet.tile(ORBriskenNewProjectWindow::DrawTile), Qt::LeftButton);
        ASSERT_TRUE(sheet.textFieldWidth()->isEnabled());
        sheet.popupUnit()->setCurrentIndex(c.unit);
        sheet.textFieldWidth()->setText(c.w);
        sheet.textFieldHeight()->setText(c.h);
        QTest::mouseClick(sheet.buttonSelect(), Qt::LeftButton);
        EXPECT_EQ(sheet.textFieldWidth()->text(), c.shownW) << c.w.toStdString();
        EXPECT_EQ(sheet.textFieldHeight()->text(), c.shownH) << c.h.toStdString();
        EXPECT_EQ(!sheet.isVisible(), c.endsAtOnce) << c.w.toStdString();
        // Read whether or not the sheet has ended; the request has to be filled in both cases.
        const BriskenNewZoneRequest request = sheet.zoneRequest();
        EXPECT_EQ(request.mapType, 1);
        EXPECT_EQ(request.feet, c.unit == 1);
        EXPECT_EQ(request.name, QStringLiteral("Warehouse"));
    }
    EXPECT_TRUE(alerts->shownAlerts().empty());
}

TEST_F(NewProjectSheetTest, MapFilesAreVettedLikeTheZoneSheets)
{
    // Writes a white picture of the given size to a file of the test and returns its path.
    auto picture = [this](int w, int h, const QString& name) {
        QImage pixels(w, h, QImage::Format_RGB32);
        pixels.fill(Qt::white);
        const QString path = file(name);
        EXPECT_TRUE(pixels.save(path));
        return path;
    };
    struct Case {
        QString path;
        bool taken;
    };
    const Case cases[] = {{picture(255, 1000, QStringLiteral("small.png")), false},
                          {picture(256, 50000, QStringLiteral("long.png")), false},
                          {picture(400, 300, QStringLiteral("fine.png")), true}};
    for (const Case& c : cases) {
        ORBriskenNewProjectWindow sheet;
        sheet.textFieldProjectName()->setText(QStringLiteral("Warehouse"));
        sheet.chooseFile = [&] { return c.path; };
        sheet.show();
        // No tile was clicked, so Select acts on the sheet's initial choice, which takes a map
        // file.
        QTest::mouseClick(sheet.buttonSelect(), Qt::LeftButton);
        EXPECT_EQ(!sheet.isVisible(), c.taken) << c.path.toStdString();
        EXPECT_EQ(sheet.mapFilePath(), c.taken ? c.path : QString());
    }
    // One alert for each of the two refused pictures, none for the accepted one.
    EXPECT_EQ(alerts->shownAlerts().size(), 2u);
    EXPECT_FALSE(ORBriskenNewProjectWindow().buttonOpenExisting()->isVisibleTo(nullptr));
}

} // namespace

TEST_F(NewProjectSheetTest, OpenExistingEndsTheSheetBeforeTheImportStarts)
{
    ORBriskenNewProjectWindow plain;
    // isHidden() tells whether the button itself was hidden, so it works on a sheet that was never
    // shown. The button appears only once a handler is set.
    EXPECT_TRUE(plain.buttonOpenExisting()->isHidden());

    ORBriskenNewProjectWindow sheet;
    // Starts as true, so only a handler that ran after the sheet was closed can make it false.
    bool visibleWhenImporting = true;
    int imports = 0;
    sheet.setOpenExistingHandler([&] {
        ++imports;
        visibleWhenImporting = sheet.isVisible();
    });
    int code = -1;
    QObject::connect(&sheet, &QDialog::finished, [&](int result) { code = result; });
    sheet.show();
    ASSERT_TRUE(sheet.buttonOpenExisting()->isVisible());
    EXPECT_EQ(sheet.buttonOpenExisting()->text(), QStringLiteral("Open Existing Project…"));
    QTest::mouseClick(sheet.buttonOpenExisting(), Qt::LeftButton);
    EXPECT_EQ(imports, 1);
    EXPECT_FALSE(visibleWhenImporting);
    EXPECT_EQ(code, 0);
}
