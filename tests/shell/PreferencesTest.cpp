/*
 * Tests the preferences window through its widgets, its delegate and the stored defaults it shares
 * with the rest of the program. The fixture empties that state, then builds a window whose set-up
 * reads the defaults, picks the controls' values and writes the result back. Tests therefore store
 * their keys before making the window, and check afterwards both what the controls show and what
 * was stored. Alerts and delegate calls are recorded in the fixture, so nothing waits for a person
 * to answer.
 */
#include "ShellFakes.h"

#include "BriskenLocalization.h"
#include "shell/BriskenPreferencesWindow.h"
#include "shell/ORCatalogueInstaller.h"

#include <gtest/gtest.h>

#include <QAction>
#include <QCheckBox>
#include <QComboBox>
#include <QDir>
#include <QLabel>
#include <QPushButton>

using namespace shell_test;

namespace {

struct RecordingDelegate : BriskenPreferencesWindowDelegate {
    int backups = 0;
    QList<bool> aliasCalls;
    void backupProjects() override { ++backups; }
    void aliasChangedNeedShowColumn(bool show) override { aliasCalls << show; }
};

class Preferences : public ::testing::Test {
protected:
    void SetUp() override
    {
        // Defaults and the backup folder outlive a window, so both are cleared here; otherwise a
        // folder left by one test would satisfy the next one's check that the window created it.
        freshDefaults();
        QDir(projectsBackupPath()).removeRecursively();
    }
    std::unique_ptr<BriskenPreferencesWindow> make()
    {
        // The delegate and the alert hook must be in place before initPreferences, because the
        // set-up itself can ask for a backup. Both refer to the fixture, so the window must not
        // outlive it; the tests keep it in a local variable.
        auto window = std::make_unique<BriskenPreferencesWindow>();
        window->setPreferencesDelegate(&delegate);
        window->showErrorAlert = [this](const QString& message) { alerts << message; };
        window->initPreferences();
        return window;
    }
    RecordingDelegate delegate;
    QStringList alerts;
};

}

// With nothing stored, the getters give -1 for never and 12 x 3600 = 43200 seconds. The set-up
// also stores these choices, one as a number of seconds and the other as the item's title.
TEST_F(Preferences, BothIntervalKeysAbsentGiveNeverAndTwelveHours)
{
    auto w = make();
    EXPECT_EQ(w->autoclearOldNetsInterval(), -1.0);
    EXPECT_EQ(w->eraseOldDataTimeout(), 43200.0);
    EXPECT_EQ(BriskenDefaults::standard().integerForKey(QStringLiteral("BriskenDiscoverAutoclearOldTimeoutSeconds")), -1);
    EXPECT_EQ(BriskenDefaults::standard().stringForKey(QStringLiteral("BriskenDiscoverEraseOldaData")), QStringLiteral("12 hours"));
    EXPECT_EQ(w->popupButtonPrefsDiscoverClearInactive->count(), 6);
    EXPECT_EQ(w->popupButtonPrefsDiscoverClearInactive->itemText(1), QStringLiteral("5 min"));
}

TEST_F(Preferences, StoredIntervalSelectionRules)
{
    struct Case {
        QVariant seconds;
        QVariant title;
        double clearInactive;
    };
    // A stored number outranks the legacy title even when it matches no item: 120 with "5 min"
    // gives -1, not 300. The title counts only when the number is absent.
    const Case cases[] = {
        {600, QVariant(), 600},                        // a stored number
        {120, QStringLiteral("5 min"), -1},            // a number matching no item: the default
        {QVariant(), QStringLiteral("5 min"), 300},    // only the legacy title
        {QVariant(), QStringLiteral("nonsense"), -1},  // a title matching nothing
    };
    for (const Case& c : cases) {
        // The window made for the previous case wrote its selection under the seconds key. Without
        // a reset, the -1 left by the second case would hide the title that the third case relies
        // on.
        freshDefaults();
        // An invalid QVariant stands for a key that is left absent, which differs from storing an
        // empty value.
        if (c.seconds.isValid())
            BriskenDefaults::standard().setValue(QStringLiteral("BriskenDiscoverAutoclearOldTimeoutSeconds"), c.seconds);
        if (c.title.isValid())
            BriskenDefaults::standard().setValue(QStringLiteral("BriskenDiscoverAutoclearOldTimeout"), c.title);
        auto w = make();
        EXPECT_EQ(w->autoclearOldNetsInterval(), c.clearInactive);
        // The set-up writes the selection back under the seconds key.
        EXPECT_EQ(BriskenDefaults::standard().doubleForKey(QStringLiteral("BriskenDiscoverAutoclearOldTimeoutSeconds")),
                  c.clearInactive);
    }
}

TEST_F(Preferences, APopupWithoutTheDefaultItemClearsTheSelection)
{
    QComboBox popup;
    // Adding the first item to an empty QComboBox makes it current, index 0. The -1 expected below
    // therefore shows that the call cleared the selection, since neither key is stored and 43200
    // matches no item.
    popup.addItem(QStringLiteral("1 min"), 60);
    BriskenPreferencesWindow::SelectDiscoverIntervalItem(&popup, BriskenDefaults::standard(), QStringLiteral("k"),
                                                         QStringLiteral("t"), 43200);
    EXPECT_EQ(popup.currentIndex(), -1);
}

TEST_F(Preferences, PanesSwitchAndTitleTheWindow)
{
    auto w = make();
    EXPECT_EQ(w->currentPane(), w->viewPrefsDiscover);
    EXPECT_EQ(w->windowTitle(), QStringLiteral("Inspector"));
    w->toolbarItemPrivacy->trigger();
    EXPECT_EQ(w->currentPane(), w->viewPrefsPrivvacy);
    EXPECT_EQ(w->windowTitle(), QStringLiteral("Privacy"));
    // Switching to the pane already shown must leave the window where it is, with no move or
    // resize.
    const QRect before = w->geometry();
    w->switchTootbarOnView(w->viewPrefsPrivvacy);
    EXPECT_EQ(w->geometry(), before);
    // A widget that is not one of the panes yields an empty title instead of keeping the previous
    // one.
    QWidget stranger;
    w->switchTootbarOnView(&stranger);
    EXPECT_EQ(w->windowTitle(), QString());
}

TEST_F(Preferences, PaneGeometryKeepsTheTopEdgeAndStaysOnScreen)
{
    // The top edge stays put while the new height fits: from y 100, 400 rows end at 499. From y
    // 600 they would end at 999, so the top becomes 729 - 400 + 1 = 330. With 900 rows the same
    // sum gives -170, which is held at the visible top, 30; the height is not cut.
    const QRect visible(0, 30, 1000, 700); // y 30 to 729
    EXPECT_EQ(BriskenPreferencesWindow::paneWindowGeometry(QRect(100, 100, 500, 300), QSize(500, 400), visible),
              QRect(100, 100, 500, 400));
    // Too low: moved up so that its bottom meets the visible bottom.
    EXPECT_EQ(BriskenPreferencesWindow::paneWindowGeometry(QRect(100, 600, 500, 100), QSize(500, 400), visible),
              QRect(100, 330, 500, 400));
    // Taller than the screen: its top at the visible top.
    EXPECT_EQ(BriskenPreferencesWindow::paneWindowGeometry(QRect(100, 200, 500, 100), QSize(500, 900), visible),
              QRect(100, 30, 500, 900));
}

TEST_F(Preferences, BackupIsOnByDefaultAndAsksForABackup)
{
    auto w = make();
    EXPECT_TRUE(w->checkboxPrefsBackup->isChecked());
    EXPECT_TRUE(w->buttonPrefsBackupFolder->isEnabled());
    // The single request comes from the set-up alone, as nothing has been clicked yet.
    EXPECT_EQ(delegate.backups, 1);
    EXPECT_TRUE(QFileInfo(projectsBackupPath()).isDir());
    EXPECT_TRUE(BriskenDefaults::standard().boolForKey(QStringLiteral("BriskenBackupProjects")));
    QString revealed;
    w->revealInFileManager = [&revealed](const QString& path) { revealed = path; };
    w->buttonPrefsBackupFolder->click();
    EXPECT_EQ(revealed, projectsBackupPath());
}

TEST_F(Preferences, ABackupFolderThatCannotBeMadeTurnsTheBoxOff)
{
    // A file where the backup folder's parent should be.
    const QString parent = QFileInfo(projectsBackupPath()).absolutePath();
    // The parent may exist as a folder, and a folder cannot be opened as a file. It is removed
    // first, and its own parent is made because QFile creates no folders.
    QDir(parent).removeRecursively();
    QDir().mkpath(QFileInfo(parent).absolutePath());
    QFile blocker(parent);
    ASSERT_TRUE(blocker.open(QIODevice::WriteOnly));
    blocker.close();

    auto w = make();
    // During the set-up the failure shows no alert.
    EXPECT_TRUE(alerts.isEmpty());
    EXPECT_FALSE(w->checkboxPrefsBackup->isChecked());
    // The second argument is the fallback for an absent key, so false here can only be a value
    // that was really stored.
    EXPECT_FALSE(BriskenDefaults::standard().boolForKey(QStringLiteral("BriskenBackupProjects"), true));
    EXPECT_EQ(delegate.backups, 0);

    // The box is off after the failed set-up, so this click turns it on and tries again. A failure
    // that follows a click is reported once, and the box goes back to off.
    w->checkboxPrefsBackup->click();
    EXPECT_EQ(alerts.size(), 1);
    EXPECT_FALSE(w->checkboxPrefsBackup->isChecked());
    // The fixture clears only the backup folder itself, so a blocker left here would make later
    // tests fail to create it.
    QFile::remove(parent);
}

TEST_F(Preferences, TheAnalyticsBoxWritesTheOptOutAndAppliesIt)
{
    struct Context : ORAnalyticsServiceContextProvider {
        quint64 analyticsServiceCurrentMode() const override { return 0; }
        bool analyticsServiceIsCurrentProjectSampleSurvey() const override { return false; }
    } context;
    // The context, package and service are declared before the window, so they are destroyed after
    // it and its service pointer stays valid.
    auto package = std::make_shared<RecordingPackage>();
    ORAnalyticsService service(&context, package);
    auto w = make();
    w->setAnalyticsService(&service);
    EXPECT_TRUE(w->checkboxPrefsEnableAnalitics->isChecked());
    // The box is the inverse of the stored key: unticking stores true and configures nothing,
    // while ticking again stores false and configures the package once.
    w->checkboxPrefsEnableAnalitics->click();
    EXPECT_TRUE(BriskenDefaults::standard().boolForKey(QStringLiteral("disableAnalytics")));
    EXPECT_EQ(package->configured, 0);
    w->checkboxPrefsEnableAnalitics->click();
    EXPECT_FALSE(BriskenDefaults::standard().boolForKey(QStringLiteral("disableAnalytics"), true));
    EXPECT_EQ(package->configured, 1);
}

TEST_F(Preferences, TextsNameLinuxPlaces)
{
    auto w = make();
    EXPECT_EQ(w->buttonPrefsBackupFolder->text(), QStringLiteral("Show in File Manager"));
    EXPECT_EQ(w->toolbarItemSurvey->text(), QStringLiteral("Map View"));
}

// The Privacy pane says whether catalogue updates contact a server, and which.
TEST_F(Preferences, PrivacyPaneSaysWhetherCataloguesAreFetched)
{
    {
        auto w = make();
        auto* label = w->findChild<QLabel*>(QStringLiteral("labelPrefsCatalogueService"));
        ASSERT_NE(label, nullptr);
        EXPECT_TRUE(label->text().contains(QStringLiteral("no catalogue address is set"))) << label->text().toStdString();
    }
    // The address is stored before the second window is made, so its label is built with the key
    // present; the first window, already destroyed, covers the absent key.
    BriskenDefaults::standard().setValue(ORCatalogueInstaller::kServiceUrlKey, QStringLiteral("https://catalogues.test"));
    auto w = make();
    auto* label = w->findChild<QLabel*>(QStringLiteral("labelPrefsCatalogueService"));
    ASSERT_NE(label, nullptr);
    EXPECT_TRUE(label->text().contains(QStringLiteral("https://catalogues.test"))) << label->text().toStdString();
    BriskenDefaults::standard().remove(ORCatalogueInstaller::kServiceUrlKey);
}
