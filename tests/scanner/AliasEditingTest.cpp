// Editing an alias in the network table as a user does: a double-click on the Alias cell, the
// name typed, Return. The alias is stored once and the table's editor is closed cleanly.
#include "BriskenAliasStore.h"
#include "TableTestWindow.h"

#include <QHeaderView>
#include <QLineEdit>
#include <QTest>

#include <gtest/gtest.h>

using namespace scanner_test;

namespace {

// Qt's warnings while a test runs.
QStringList gAliasWarnings;
void collectAliasWarnings(QtMsgType type, const QMessageLogContext&, const QString& message)
{
    if (type == QtWarningMsg || type == QtCriticalMsg)
        gAliasWarnings << message;
}

std::shared_ptr<CWInterfaceWraper> twoNetworks()
{
    auto backend = std::make_unique<ScriptedBackend>();
    ScriptedBackend::Answer answer;
    answer.networks << entry(QStringLiteral("AA:00:00:00:00:01"), "Lobby", -40)
                    << entry(QStringLiteral("AA:00:00:00:00:02"), "Office", -60);
    backend->setFallback(answer);
    return std::shared_ptr<CWInterfaceWraper>(new CWInterfaceWraper(std::move(backend)));
}

class AliasEditingTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        resetScannerDefaults();
        disableScanPacing();
        gAliasWarnings.clear();
        previous = qInstallMessageHandler(collectAliasWarnings);
    }
    void TearDown() override { qInstallMessageHandler(previous); }
    QtMessageHandler previous = nullptr;
};

} // namespace

TEST_F(AliasEditingTest, ReturnStoresTheAliasAndClosesTheEditorCleanly)
{
    TableTestWindow w(twoNetworks());
    // Set-up: the Alias column shown, as the header's menu shows it.
    w.table()->horizontalHeader()->setSectionHidden(BriskenDiscoverColumns::indexOf(QStringLiteral("ALIAS")), false);
    w.view->startScan();
    ASSERT_TRUE(w.waitForScans(2));
    const QString bssid = w.bssidAt(1);

    TableTestWindow::doubleClick(w.table()->viewport(), w.cell(1, "ALIAS").center());
    QLineEdit* editor = nullptr;
    ASSERT_TRUE(brisken_test::turnEventsUntil([&] {
        editor = w.table()->viewport()->findChild<QLineEdit*>();
        return editor && editor->isVisible() && editor->hasFocus();
    }));
    QTest::keyClicks(editor, QStringLiteral("Front desk"));
    // Scans go on while the user types.
    ASSERT_TRUE(w.waitForScans(2));
    QTest::keyClick(editor, Qt::Key_Return);
    ASSERT_TRUE(brisken_test::turnEventsUntil([&] { return !w.view->isAliasEdited(); }));
    // The closing goes through queued calls; a scan after it shows that they have run.
    ASSERT_TRUE(w.waitForScans(1));

    EXPECT_EQ(globalAliasesValueForKey(bssid), QStringLiteral("Front desk"));
    EXPECT_EQ(w.table()->model()->index(w.rowOf(bssid), BriskenDiscoverColumns::indexOf(QStringLiteral("ALIAS"))).data().toString(),
              QStringLiteral("Front desk"));
    EXPECT_TRUE(gAliasWarnings.filter(QStringLiteral("does not belong to this view")).isEmpty()) << gAliasWarnings.join(QLatin1Char('\n')).toStdString();
}
