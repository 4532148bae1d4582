// The end of a CSV export as the user meets it: the folder opens in the file manager, or, where
// none can open it (as here, without a desktop), a notice says the export is done and where.
#include "BriskenAlert.h"
#include "TableTestWindow.h"

#include <QDir>
#include <QFileInfo>

#include <gtest/gtest.h>

using namespace scanner_test;

namespace {

class ExportConfirmationTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        resetScannerDefaults();
        disableScanPacing();
        alerts = std::make_shared<BriskenScriptedAlertPresenter>();
        BriskenAlertPresenter::setShared(alerts);
    }
    void TearDown() override { BriskenAlertPresenter::setShared(nullptr); }
    std::shared_ptr<BriskenScriptedAlertPresenter> alerts;
};

std::shared_ptr<CWInterfaceWraper> exportedNetworks()
{
    auto backend = std::make_unique<ScriptedBackend>();
    ScriptedBackend::Answer answer;
    answer.networks << entry(QStringLiteral("AA:00:00:00:00:01"), "Lobby", -40);
    backend->setFallback(answer);
    return std::shared_ptr<CWInterfaceWraper>(new CWInterfaceWraper(std::move(backend)));
}

} // namespace

TEST_F(ExportConfirmationTest, AnExportThatNoFileManagerShowsIsConfirmed)
{
    TableTestWindow w(exportedNetworks());
    w.scanOnce();
    const QString folder = brisken_test::makeTempFolder(QStringLiteral("csv"));
    w.view->exportCSVFilesInFolder(folder);
    ASSERT_TRUE(brisken_test::turnEventsUntil([&] { return !alerts->shownAlerts().empty(); }));
    const BriskenAlertRequest shown = alerts->shownAlerts().front();
    EXPECT_EQ(shown.style, BriskenAlertStyle::Informational);
    EXPECT_EQ(shown.informativeText, QDir::toNativeSeparators(folder));
    EXPECT_TRUE(QFileInfo::exists(folder + QStringLiteral("/all_networks.csv")));
}
