/*
 * Checks how the application delegate starts, sleeps, wakes, quits, reports a crash and shows its
 * help, about and welcome windows. Most tests run on a harness of fakes: launch() starts it and
 * empties its call log, the test calls the delegate, and the log tells what the delegate did.
 * Delayed work does not wait for a clock; it lands in h.scheduled and the test runs it by hand.
 * Tests that need special conditions before the start, or no delegate at all, leave launch() out.
 * Settings come from the shared defaults, which are reset before a test uses them.
 */
#include "ShellFakes.h"
#include "TestSupport.h"

#include "BriskenLocalization.h"
#include "shell/BriskenMainWindow.h"
#include "shell/BriskenSleepWatcher.h"
#include "shell/ORBriskenAboutWindow.h"
#include "shell/ORWelcomeWindow.h"

#include <gtest/gtest.h>

#include <QAction>
#include <QApplication>
#include <QDesktopServices>
#include <QDir>
#include <QFile>
#include <QMenu>
#include <QPlainTextEdit>
#include <QThread>
#include <QToolButton>

using namespace shell_test;

namespace {

// Stands in for the desktop's browser: records the pages the program asked to open.
class OpenedPages : public QObject {
    Q_OBJECT
public:
    // Qt keeps URL handlers per scheme for the whole process and calls them by slot name, so
    // open() has to remain a slot that takes a QUrl and the name given here has to match it.
    OpenedPages()
    {
        for (const char* scheme : {"http", "https"})
            QDesktopServices::setUrlHandler(QLatin1String(scheme), this, "open");
    }
    // Unsets the same two schemes the constructor set, which hands web addresses back to the
    // desktop once the object leaves the test's scope.
    ~OpenedPages() override
    {
        for (const char* scheme : {"http", "https"})
            QDesktopServices::unsetUrlHandler(QLatin1String(scheme));
    }
    QList<QUrl> opened;
public slots:
    void open(const QUrl& url) { opened.append(url); }
};

// Holds one harness for each test. SetUp() only prepares the defaults and leaves the start to
// launch(), so that a test can still change the harness or the files before the program runs.
class Lifecycle : public ::testing::Test {
protected:
    void SetUp() override
    {
        freshDefaults();
        // Has to be stored before the start, so that the run finds the licence agreement already
        // accepted.
        BriskenDefaults::standard().setValue(QStringLiteral("eulaAcceptedDate"), QDateTime::currentDateTimeUtc());
    }
    void launch()
    {
        ASSERT_TRUE(h.start());
        h.app->applicationDidFinishLaunching();
        // Start-up logs calls of its own. Dropping them lets a test compare the whole log with
        // just the calls it caused.
        h.log->calls.clear();
    }
    Harness h;
};

}

TEST_F(Lifecycle, SleepStopsScanningOnlyInInspectorMode)
{
    launch();
    h.app->receiveSleepNote();
    // Compares the complete log, so sleeping in the mode entered at launch has to cause one
    // stopScan and nothing else.
    EXPECT_EQ(h.log->calls, QStringList{QStringLiteral("stopScan")});
    h.app->setCurrentMode(1);
    // Switching to mode 1 stops the scanner too, so the log is emptied between the switch and the
    // sleep; otherwise that stopScan would be taken for the sleep's.
    h.log->calls.clear();
    h.app->receiveSleepNote();
    EXPECT_TRUE(h.log->calls.isEmpty());
}

TEST_F(Lifecycle, WakeResumesScanningFiveSecondsLaterOnceAssociated)
{
    launch();
    h.app->receiveSleepNote();
    h.log->calls.clear();
    h.app->receiveWakeNote();
    // Waking starts no scan itself. It hands over one job, kept as a pair of the delay in
    // milliseconds and the function to run.
    ASSERT_EQ(h.scheduled.size(), 1u);
    EXPECT_EQ(h.scheduled[0].first, 5000);
    EXPECT_TRUE(h.log->calls.isEmpty()); // nothing before the delay has passed

    // Runs the job in place of five seconds passing. The scan starts after a wait for the
    // association, so the log is polled instead of being checked at once.
    h.scheduled[0].second();
    ASSERT_TRUE(brisken_test::turnEventsUntil([this] { return h.log->count(QStringLiteral("startScan")) > 0; }));
    EXPECT_EQ(h.associatingWaits.load(), 1);
    EXPECT_EQ(h.log->count(QStringLiteral("startScan")), 1);
}

TEST_F(Lifecycle, AWakeInSurveyModeStartsNothing)
{
    launch();
    h.app->setCurrentMode(1);
    h.log->calls.clear();
    h.app->receiveWakeNote();
    ASSERT_EQ(h.scheduled.size(), 1u);
    h.scheduled[0].second();
    // A call that must not come cannot be waited for. The test waits until the association wait
    // has been counted, then turns the event loop twice more, so that a startScan still on its way
    // would reach the log before the check.
    ASSERT_TRUE(brisken_test::turnEventsUntil([this] { return h.associatingWaits.load() > 0; }));
    QCoreApplication::processEvents();
    QCoreApplication::processEvents();
    EXPECT_EQ(h.log->count(QStringLiteral("startScan")), 0);
}

TEST_F(Lifecycle, LogindSignalsBecomeSleepAndWake)
{
    BriskenSleepWatcher watcher;
    QStringList seen;
    QObject::connect(&watcher, &BriskenSleepWatcher::willSleep, [&seen] { seen << QStringLiteral("sleep"); });
    QObject::connect(&watcher, &BriskenSleepWatcher::didWake, [&seen] { seen << QStringLiteral("wake"); });
    // Calls the slot directly, without a system bus. The argument follows logind's PrepareForSleep
    // signal: true before sleeping, false after waking.
    watcher.onPrepareForSleep(true);
    watcher.onPrepareForSleep(false);
    EXPECT_EQ(seen, (QStringList{QStringLiteral("sleep"), QStringLiteral("wake")}));
}

TEST_F(Lifecycle, QuittingClosesAnOpenProjectFirst)
{
    launch();
    // In the mode entered at launch no project has to be closed, so the reply is Now and no
    // callback is needed.
    EXPECT_EQ(h.app->applicationShouldTerminate(nullptr), AppDelegate::TerminateReply::Now);

    h.app->setCurrentMode(1);
    h.survey->closeAnswer = false; // the user chose Cancel in the unsaved-changes question
    // Starts without a value, so a callback that was not called differs from one that said false:
    // an empty optional equals neither true nor false.
    std::optional<bool> decided;
    // Later means that the verdict comes through the callback. The fake survey answers within this
    // call, so the verdict can be read right after it: false after a cancelled close, true once
    // the close is agreed.
    EXPECT_EQ(h.app->applicationShouldTerminate([&decided](bool yes) { decided = yes; }),
              AppDelegate::TerminateReply::Later);
    EXPECT_EQ(decided, std::optional<bool>(false));
    EXPECT_TRUE(h.log->calls.contains(QStringLiteral("closeSurvey")));

    h.survey->closeAnswer = true;
    h.app->applicationShouldTerminate([&decided](bool yes) { decided = yes; });
    EXPECT_EQ(decided, std::optional<bool>(true));
}

TEST_F(Lifecycle, ClosingTheWindowInAProjectModeWaitsForTheProjectToClose)
{
    launch();
    BriskenMainWindow* w = h.app->window();
    w->show();
    h.app->setCurrentMode(2);
    h.survey->closeAnswer = false;
    // close() returns false in both rounds, because the window refuses the event while the project
    // is being closed. Visibility tells the rounds apart: after Cancel the window stays, after an
    // agreed close it disappears in a later turn of the event loop.
    EXPECT_FALSE(w->close());
    EXPECT_TRUE(w->isVisible());

    h.survey->closeAnswer = true;
    EXPECT_FALSE(w->close()); // answered later, once the project is closed
    ASSERT_TRUE(brisken_test::turnEventsUntil([w] { return !w->isVisible(); }));
    EXPECT_FALSE(w->isVisible());
}

TEST_F(Lifecycle, ACrashOfThePreviousRunIsReportedAndTheLogKept)
{
    // The log file and the crash flag have to exist before the start, and the start's own calls
    // are what is checked, so launch() with its emptied log would not do.
    const QString log = logFilePath();
    QDir().mkpath(QFileInfo(log).absolutePath());
    QFile file(log);
    ASSERT_TRUE(file.open(QIODevice::WriteOnly | QIODevice::Truncate));
    file.write("the crashed run\n");
    file.close();
    h.previousRunCrashed = true;
    ASSERT_TRUE(h.start());
    h.app->applicationDidFinishLaunching();
    EXPECT_TRUE(BriskenDefaults::standard().boolForKey(QStringLiteral("crashed")));
    EXPECT_TRUE(h.log->calls.contains(QStringLiteral("crash report")));
    QFile again(log);
    ASSERT_TRUE(again.open(QIODevice::ReadOnly));
    // The same bytes as before the start: after a crash the log is neither rotated, emptied nor
    // appended to, so the crashed run can still be read.
    EXPECT_EQ(again.readAll(), QByteArray("the crashed run\n"));
}

TEST_F(Lifecycle, SheetsDisableTheModeItemsUntilTheyEnd)
{
    launch();
    BriskenMainWindow* w = h.app->window();
    h.app->windowWillBeginSheet();
    EXPECT_FALSE(w->menuItemMainViewSurvey->isEnabled());
    // Refreshing the toolbar while a sheet is open must not bring the items back; that is left to
    // windowDidEndSheet().
    h.app->resetToolbarItemsToCurrentMode();
    EXPECT_FALSE(w->menuItemMainViewSurvey->isEnabled());
    h.app->windowDidEndSheet();
    EXPECT_TRUE(w->menuItemMainViewSurvey->isEnabled());
}

TEST_F(Lifecycle, FeedbackItemsOpenTheForm)
{
    launch();
    for (QAction* a : h.app->window()->menuMainHelp->actions()) {
        // Looked up by object name, so the item's text plays no part. If no item had this name the
        // log would stay empty and the check below would fail.
        if (a->objectName() == QStringLiteral("menuItemSendFeedback"))
            a->trigger();
    }
    EXPECT_EQ(h.log->calls, QStringList{QStringLiteral("feedback")});
}

TEST(AboutWindow, VersionTextTable)
{
    // Two parts of the version are kept, with the build number in brackets: "4.2.7" becomes 4.2,
    // and "5", which has no second part, is filled up to 5.0.
    EXPECT_EQ(ORBriskenAboutWindow::versionText(QStringLiteral("4.2.7"), QStringLiteral("1234")),
              QStringLiteral("Version 4.2 (1234)"));
    EXPECT_EQ(ORBriskenAboutWindow::versionText(QStringLiteral("5"), QStringLiteral("77")), QStringLiteral("Version 5.0 (77)"));
}

TEST_F(Lifecycle, TheHelpItemsShowOnlyWithAHelpAddressAndOpenIt)
{
    launch();
    OpenedPages pages;
    BriskenMainWindow* w = h.app->window();
    QMenu* pulldown = w->popupButtonToolbarHelp->menu();
    const auto pulldownHelp = [pulldown] { return pulldown->actions().value(0); };
    // No address is built in: the items are hidden, and the key opens nothing.
    emit w->menuMainHelp->aboutToShow();
    EXPECT_FALSE(w->menuItemBriskenHelp->isVisible());
    EXPECT_FALSE(pulldownHelp()->isVisible());
    w->menuItemBriskenHelp->trigger();
    EXPECT_TRUE(pages.opened.isEmpty());

    BriskenDefaults::standard().setValue(QStringLiteral("BriskenHelpURL"), QStringLiteral("https://help.example.org/brisken"));
    // The address is read again when a menu is about to show, so no restart is needed. The
    // pull-down alone announces itself here, yet the item in the main Help menu has to follow as
    // well.
    emit pulldown->aboutToShow();
    EXPECT_TRUE(w->menuItemBriskenHelp->isVisible());
    ASSERT_TRUE(pulldownHelp()->isVisible());
    pulldownHelp()->trigger();
    EXPECT_EQ(pages.opened, QList<QUrl>{QUrl(QStringLiteral("https://help.example.org/brisken"))});
    BriskenDefaults::standard().remove(QStringLiteral("BriskenHelpURL"));
}

TEST_F(Lifecycle, TheAboutWindowShowsTheBundledLicenceAndAcknowledgementsWithoutLinks)
{
    launch();
    h.app->window()->menuItemAboutBrisken->trigger();
    ORBriskenAboutWindow* about = nullptr;
    // The window is searched for among the top-level widgets. That list also holds hidden windows,
    // so a match has to be visible to count.
    for (QWidget* top : QApplication::topLevelWidgets()) {
        if (auto* a = qobject_cast<ORBriskenAboutWindow*>(top); a && a->isVisible())
            about = a;
    }
    ASSERT_TRUE(about);
    EXPECT_FALSE(about->labelThirdParty->text().contains(QStringLiteral("href")));
    const QString notices = about->textNotices->toPlainText();
    EXPECT_TRUE(notices.contains(QStringLiteral("All rights reserved.")));
    EXPECT_TRUE(notices.contains(QStringLiteral("SQLite")));
    EXPECT_TRUE(notices.contains(QStringLiteral("iperf3")));
    EXPECT_FALSE(notices.contains(QStringLiteral("http")));
    about->close();
}

TEST(AboutWindow, OpeningTwiceLeavesOneWindow)
{
    // Without the fixture the same preparation is repeated here. start() is enough for
    // showAboutWindow(), so the launch step is left out.
    freshDefaults();
    BriskenDefaults::standard().setValue(QStringLiteral("eulaAcceptedDate"), QDateTime::currentDateTimeUtc());
    Harness h;
    ASSERT_TRUE(h.start());
    h.app->showAboutWindow();
    h.app->showAboutWindow();
    QCoreApplication::processEvents();
    int open = 0;
    for (QWidget* top : QApplication::topLevelWidgets()) {
        if (qobject_cast<ORBriskenAboutWindow*>(top) && top->isVisible())
            ++open;
    }
    EXPECT_EQ(open, 1);
    // Closes the window again, so that another test searching the top-level widgets for a visible
    // about window does not find this one.
    for (QWidget* top : QApplication::topLevelWidgets()) {
        if (qobject_cast<ORBriskenAboutWindow*>(top))
            top->close();
    }
}

TEST(WelcomeWindow, TheAgreementSentenceLinksOnlyThePagesWhoseAddressIsSet)
{
    freshDefaults();
    auto& defaults = BriskenDefaults::standard();
    // The sentence is built from the defaults at each call, so it is fetched anew after each
    // change of an address.
    QString html = ORWelcomeWindow::eulaHtml();
    EXPECT_FALSE(html.contains(QStringLiteral("href"))) << "no address is built in";
    EXPECT_TRUE(html.contains(QStringLiteral("License Agreement")));
    EXPECT_TRUE(html.contains(QStringLiteral("Privacy")));

    defaults.setValue(QStringLiteral("BriskenLicenseURL"), QStringLiteral("https://example.org/licence?a=1&b=2"));
    html = ORWelcomeWindow::eulaHtml();
    // The address is escaped for its attribute: "a=1&b=2" has to appear as "a=1&amp;b=2". The two
    // links are independent, so Privacy remains plain text until its own address is set.
    EXPECT_TRUE(html.contains(QStringLiteral("<a href=\"https://example.org/licence?a=1&amp;b=2\">License Agreement</a>")));
    EXPECT_FALSE(html.contains(QStringLiteral(">Privacy</a>")));
    defaults.setValue(QStringLiteral("BriskenPrivacyURL"), QStringLiteral("https://example.org/privacy"));
    EXPECT_TRUE(ORWelcomeWindow::eulaHtml().contains(QStringLiteral("<a href=\"https://example.org/privacy\">Privacy</a>")));
    defaults.remove(QStringLiteral("BriskenLicenseURL"));
    defaults.remove(QStringLiteral("BriskenPrivacyURL"));
    ORWelcomeWindow welcome;
    welcome.show();
    welcome.close(); // the close button declines
    EXPECT_EQ(welcome.result(), 0);
}

#include "LifecycleTest.moc"
