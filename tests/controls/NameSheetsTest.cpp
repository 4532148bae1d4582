/*
 * Drives the two name sheets by keystrokes and clicks, and checks when Apply may end them. The
 * first sheet judges the name on the click and may put its default back, while the second enables
 * or disables Apply as the name is typed. A sheet that ended is hidden and has the result 1.
 */
#include <gtest/gtest.h>

#include "controls/ORNameSheets.h"

#include <QLineEdit>
#include <QPushButton>
#include <QTest>

TEST(NameSheetsTest, NameAndDescriptionPutsTheDefaultBackThenEnds)
{
    ORNameDescriptionWindow sheet;
    sheet.setDefaultName(QStringLiteral("Project 3"));
    sheet.show();
    // Blanks count as no name: the first click only restores the default, and the second accepts
    // it.
    QTest::keyClicks(sheet.textFieldName(), QStringLiteral("   "));
    QTest::mouseClick(sheet.buttonApply(), Qt::LeftButton);
    EXPECT_TRUE(sheet.isVisible());
    EXPECT_EQ(sheet.textFieldName()->text(), QStringLiteral("Project 3"));
    QTest::mouseClick(sheet.buttonApply(), Qt::LeftButton);
    EXPECT_FALSE(sheet.isVisible());
    EXPECT_EQ(sheet.result(), 1);

    // Without a default an empty name does nothing; nor does a sheet that is not shown.
    ORNameDescriptionWindow bare;
    bare.show();
    QTest::mouseClick(bare.buttonApply(), Qt::LeftButton);
    EXPECT_TRUE(bare.isVisible());
    bare.hide();
    bare.textFieldName()->setText(QStringLiteral("Warehouse"));
    // 5 serves as a marker: the name is valid now, so only the sheet being hidden keeps the click
    // from changing the result.
    bare.setResult(5);
    bare.buttonApply()->click();
    EXPECT_EQ(bare.result(), 5);
}

TEST(NameSheetsTest, EnterNameEnablesApplyForANonBlankName)
{
    struct Case {
        QString typed;
        bool enabled;
    };
    const Case cases[] = {{"   ", false}, {"Lobby", true}, {" Lobby ", true}, {"", false}};
    for (const Case& c : cases) {
        // A new sheet for each case, so that no text or button state carries over.
        OREnterNameWindow sheet;
        sheet.show();
        QTest::keyClicks(sheet.textFieldName(), c.typed);
        EXPECT_EQ(sheet.buttonApply()->isEnabled(), c.enabled) << c.typed.toStdString();
    }
    // The caller's own proposal counts as it stands, spaces and all.
    OREnterNameWindow proposed;
    proposed.setName(QStringLiteral("  "));
    EXPECT_TRUE(proposed.buttonApply()->isEnabled());
    proposed.show();
    QTest::mouseClick(proposed.buttonApply(), Qt::LeftButton);
    EXPECT_EQ(proposed.result(), 1);
    // Names are cut at 32 characters as they are typed.
    OREnterNameWindow longName;
    longName.show();
    QTest::keyClicks(longName.textFieldName(), QString(40, QLatin1Char('x')));
    EXPECT_EQ(longName.textFieldName()->text().size(), 32);
}
