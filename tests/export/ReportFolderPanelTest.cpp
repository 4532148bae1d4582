// The full report's folder panel, driven as a user would: a folder selected or typed, then Return.
#include "TestSupport.h"

#include "export/ORReportFolderPanel.h"

#include <QDir>
#include <QFile>
#include <QLineEdit>
#include <QTest>

#include <gtest/gtest.h>

// Types into the folder panel's own name field and presses Return, with a new panel opened on the
// same temporary folder for each case. An empty folder, one with contents, a name that does not
// exist yet and an emptied field must each close the panel as accepted with the expected path. The
// disk is checked last, since choosing a new name must only return a path.
TEST(ReportFolderPanel, AnExistingFolderANewNameOrTheFolderShownIsChosen)
{
    const QString root = brisken_test::makeTempFolder(QStringLiteral("folder-panel"));
    ASSERT_TRUE(QDir(root).mkpath(QStringLiteral("Empty")));
    ASSERT_TRUE(QDir(root).mkpath(QStringLiteral("Earlier report/images")));
    struct Case {
        const char* typed;
        QString expected;
    };
    const Case cases[] = {
        {"Empty", root + QStringLiteral("/Empty")},
        {"Earlier report", root + QStringLiteral("/Earlier report")},
        {"New report", root + QStringLiteral("/New report")},
        {"", root},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.typed);
        ORReportFolderPanel panel(nullptr, QStringLiteral("Select folder for saving report"), QStringLiteral("Proposed"));
        panel.setDirectory(root);
        panel.open();
        ASSERT_TRUE(QTest::qWaitForWindowExposed(&panel, brisken_test::eventCeilingMs()));
        auto* name = panel.findChild<QLineEdit*>(QStringLiteral("fileNameEdit"));
        ASSERT_NE(name, nullptr);
        EXPECT_EQ(panel.windowTitle(), QStringLiteral("Select folder for saving report"));
        name->setFocus();
        name->selectAll();
        // Typing an empty text would send no keys and leave the selected proposal in the field, so
        // this case clears it outright.
        if (*c.typed)
            QTest::keyClicks(name, QString::fromUtf8(c.typed));
        else
            name->clear();
        QTest::keyClick(name, Qt::Key_Return);
        // The result and the folder are read only once the panel has closed.
        ASSERT_TRUE(brisken_test::turnEventsUntil([&] { return !panel.isVisible(); }));
        EXPECT_EQ(panel.result(), QDialog::Accepted);
        EXPECT_EQ(panel.chosenFolder(), c.expected);
    }
    // Choosing does not make or touch anything: the report does that.
    EXPECT_FALSE(QFileInfo::exists(root + QStringLiteral("/New report")));
}
