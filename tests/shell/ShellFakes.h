#pragma once

#include "BriskenDefaults.h"
#include "TestSupport.h"
#include "shell/AppDelegate.h"
#include "support/BriskenProjectsHost.h"
#include "support/BriskenScannerHost.h"
#include "support/BriskenSurveyWorkspaceHost.h"
#include "shell/ORAnalyticsService.h"

#include <QDateTime>
#include <QElapsedTimer>
#include <QFile>
#include <QListWidget>
#include <QMenu>
#include <QSettings>
#include <QTableView>
#include <QTest>
#include <QVariantMap>
#include <QWidget>

#include <atomic>
#include <cstdlib>
#include <memory>
#include <optional>
#include <vector>

namespace shell_test {

// Every call the shell makes of its neighbours, in order, as short words.
struct CallLog {
    QStringList calls;
    // Matches whole entries only: with "discoverMode 0" in the log, asking for "discoverMode"
    // gives 0.
    int count(const QString& call) const { return int(calls.count(call)); }
};

class FakeScanner : public BriskenScannerHost {
public:
    // The table is a child of the view, so it is deleted together with it and needs no clean-up of
    // its own.
    explicit FakeScanner(std::shared_ptr<CallLog> log)
        : log_(std::move(log))
        , view_(new QWidget)
        , table_(new QTableView(view_))
    {
        view_->setObjectName(QStringLiteral("fakeScannerView"));
    }
    ~FakeScanner() override
    {
        if (view_ && !view_->parent())
            delete view_;
    }
    QWidget* view() override { return view_; }
    QWidget* focusView() override { return table_; }
    void initDiscover(const Handover& handover) override
    {
        // Kept so that a test can compare the controls handed over with those of the main window.
        handover_ = handover;
        log_->calls << QStringLiteral("initDiscover");
    }
    void setDiscoverMode(unsigned mode) override { log_->calls << QStringLiteral("discoverMode %1").arg(mode); }
    void startScan() override { log_->calls << QStringLiteral("startScan"); }
    void stopScan() override { log_->calls << QStringLiteral("stopScan"); }
    void startUpdateLastSeen(bool start) override
    {
        // On and off are logged as different entries, so count() can tell how often each was asked
        // for.
        log_->calls << (start ? QStringLiteral("lastSeen on") : QStringLiteral("lastSeen off"));
    }
    void aliasChangedNeedShowColumn(bool show) override
    {
        log_->calls << (show ? QStringLiteral("aliases show") : QStringLiteral("aliases reload"));
    }
    Handover handover_;

private:
    std::shared_ptr<CallLog> log_;
    QWidget* view_;
    QTableView* table_;
};

// One object plays both the projects host and the workspace host. Harness hands out the same
// instance for both, so a field set by a test is seen through either interface.
class FakeSurvey : public BriskenProjectsHost, public BriskenSurveyWorkspaceHost {
public:
    explicit FakeSurvey(std::shared_ptr<CallLog> log)
        : log_(std::move(log))
        , view_(new QWidget)
        , list_(new QListWidget(view_))
    {
    }
    ~FakeSurvey() override
    {
        if (view_ && !view_->parent())
            delete view_;
    }
    quint64 surveyMode() const override { return step; }
    // Only remembered, not logged; a test reads the mode back from `step`.
    void setSurveyMode(quint64 s) override { step = s; }
    void initSurvey() override { log_->calls << QStringLiteral("initSurvey"); }
    void restoreAutosaveIfNeeded() override { log_->calls << QStringLiteral("restoreAutosave"); }
    void closeSurveyWithCompletionHandler(std::function<void(bool)> completion) override
    {
        log_->calls << QStringLiteral("closeSurvey");
        // The answer comes before this call returns, so code that expects a later callback meets
        // it at once here. An empty completion is allowed and just skipped.
        if (completion)
            completion(closeAnswer);
    }
    bool closeWizard() override { return true; }
    void cancelEditZone() override { log_->calls << QStringLiteral("cancelEditZone"); }
    bool canSaveSurvey() const override { return canSave; }
    bool canExportSyrvey() const override { return canExport; }
    // These four commands do nothing and leave no entry in the log, so a test cannot tell from
    // this fake whether they were called.
    void saveCurrentProject() override {}
    void saveProjectWithPanel() override {}
    void startNewProject() override {}
    void exportCurrentZoneMap() override {}
    bool isCurrentProjectSampleSurvey() const override { return sample; }
    QWidget* surveyMainView() override { return view_; }
    QWidget* collectionViewStartScreen() override { return list_; }
    // The flag is written as a digit: true gives "showSurvey 1", false gives "showSurvey 0".
    void setShowSurveyProjects(bool show) override { log_->calls << QStringLiteral("showSurvey %1").arg(show); }
    void setShowPredictiveProjects(bool show) override { log_->calls << QStringLiteral("showPlanning %1").arg(show); }
    void updateStartScreenItems() override { log_->calls << QStringLiteral("refreshList"); }
    void setFilterString(const QString& filter) override { log_->calls << QStringLiteral("filter ") + filter; }
    quint64 surveyProjectsCount() const override { return surveyCount; }
    quint64 planningProjectsCount() const override { return planningCount; }
    void importProjectFromPath(const QString& path) override { log_->calls << QStringLiteral("import ") + path; }
    void backupAllProjects() override { log_->calls << QStringLiteral("backup"); }

    void initPreferences(BriskenPreferencesWindow*) override { log_->calls << QStringLiteral("workspacePrefs"); }
    void setScanSamplesCount(unsigned count) override { log_->calls << QStringLiteral("samples %1").arg(count); }
    bool isProjectEmpty() const override { return projectEmpty; }
    bool isSurveyHasChanges() const override { return hasChanges; }
    bool isScanning() const override { return scanning; }
    bool hasActiveZone() const override { return activeZone; }
    void updateUndoRedoButtons() override { log_->calls << QStringLiteral("undoRedo"); }
    void showProjectInfoWindowSelectObject(const BriskenOpenProjectObject&) override { log_->calls << QStringLiteral("projectInfo"); }

    // The answers of the getters above. The starting values describe an idle survey with no
    // projects: nothing to save or export, no changes, no scan running, and closing is agreed to.
    quint64 step = 0;
    bool closeAnswer = true;
    bool canSave = false;
    bool canExport = false;
    bool sample = false;
    bool projectEmpty = false;
    bool hasChanges = false;
    bool scanning = false;
    bool activeZone = false;
    quint64 surveyCount = 0;
    quint64 planningCount = 0;

private:
    std::shared_ptr<CallLog> log_;
    QWidget* view_;
    QListWidget* list_;
};

// Records what reaches the analytics package.
class RecordingPackage : public ORAnalyticsPackage {
public:
    struct Event {
        QString name;
        // Empty when the event was sent without parameters, which is different from an empty map.
        std::optional<QVariantMap> parameters;
    };
    void configure() override { ++configured; }
    void setCollectionEnabled(bool enabled) override { collection = enabled; }
    void setDefaultEventParameters(const std::optional<QVariantMap>& p) override
    {
        // Counts every call, with or without parameters; `defaults` shows what the latest one
        // passed.
        ++defaultsCleared;
        defaults = p;
    }
    void logEvent(const QString& name, const std::optional<QVariantMap>& parameters) override
    {
        events.push_back(Event{name, parameters});
    }
    int configured = 0;
    // Empty until the delegate's side has called setCollectionEnabled, so "not asked" and
    // "switched off" stay apart.
    std::optional<bool> collection;
    int defaultsCleared = 0;
    std::optional<QVariantMap> defaults;
    std::vector<Event> events;
};

// A private settings file and a fresh analytics state for every test.
inline void freshDefaults()
{
    // Qt keeps the settings folder it found first for the whole process, so the folder is
    // moved through Qt itself.
    const QString folder = brisken_test::makeTempFolder(QStringLiteral("config"));
    // setPath has no effect on QSettings objects that already exist, so it has to come before the
    // reload.
    QSettings::setPath(QSettings::IniFormat, QSettings::UserScope, folder);
    BriskenDefaults::standard().reload();
    ORAnalyticsService::resetConfiguredForTesting();
}

// An application delegate over fakes; `welcomeAnswer` is what the welcome window answers.
struct Harness {
    std::shared_ptr<CallLog> log = std::make_shared<CallLog>();
    // Built from `log`, which therefore must stay declared above it.
    std::shared_ptr<FakeSurvey> survey = std::make_shared<FakeSurvey>(log);
    std::shared_ptr<RecordingPackage> package = std::make_shared<RecordingPackage>();
    // Not owned: it is null until makeScanner has run, and is valid only as long as the scanner
    // handed to the delegate lives.
    FakeScanner* scanner = nullptr;
    // 1 accepts the welcome window; with 0 start() returns false.
    int welcomeAnswer = 1;
    bool previousRunCrashed = false;
    bool discardZoneAnswer = false;
    std::atomic<int> associatingWaits{0};
    // Delayed steps with their milliseconds, in the order they were asked for. Nothing runs them
    // by itself; a test that needs one calls it.
    std::vector<std::pair<int, std::function<void()>>> scheduled;
    int welcomeRuns = 0;
    // Declared last so that it is destroyed first, while the fields its callbacks use still exist.
    std::unique_ptr<AppDelegate> app;

    // The callbacks hold `this`, so the harness must outlive any delegate built from the result.
    // They read the answer fields when called, not now, so a test may change an answer after
    // start(). A caller may also replace single entries before building the delegate.
    AppDelegateServices services()
    {
        AppDelegateServices s;
        s.makeScanner = [this](QObject*) {
            auto fake = std::make_unique<FakeScanner>(log);
            // The pointer is taken before the move, because `fake` is empty afterwards.
            scanner = fake.get();
            return std::unique_ptr<BriskenScannerHost>(std::move(fake));
        };
        s.makeProjects = [this] { return std::shared_ptr<BriskenProjectsHost>(survey); };
        s.makeWorkspace = [this](const std::shared_ptr<BriskenProjectsHost>&) {
            return std::shared_ptr<BriskenSurveyWorkspaceHost>(survey);
        };
        s.runWelcomeWindow = [this] {
            ++welcomeRuns;
            log->calls << QStringLiteral("welcome");
            return welcomeAnswer;
        };
        s.analyticsPackage = package;
        s.requestLocationAuthorization = [this] { log->calls << QStringLiteral("location"); };
        s.openVendorTable = [] { return nullptr; };
        s.slideDurationMs = 0;
        s.scheduleAfter = [this](int ms, std::function<void()> step) { scheduled.push_back({ms, std::move(step)}); };
        // Returns at once instead of waiting, and only counts that it was asked.
        s.waitWhileAssociating = [this] {
            ++associatingWaits;
        };
        s.checkReporterIsCrashed = [this] { return previousRunCrashed; };
        s.showFeedbackForm = [this](bool crash) { log->calls << (crash ? QStringLiteral("crash report") : QStringLiteral("feedback")); };
        s.watchSleep = false;
        s.confirmDiscardZone = [this] {
            log->calls << QStringLiteral("ask discard");
            return discardZoneAnswer;
        };
        return s;
    }

    // Goes as far as awakeFromNib and passes on its answer. The launch step,
    // applicationDidFinishLaunching, is left to the test so that the state between the two can be
    // checked. The delegate stays in `app` even when the answer is false.
    bool start()
    {
        app = std::make_unique<AppDelegate>(services());
        return app->awakeFromNib();
    }
};

// Opens `menu` of the main window as from its menu bar and clicks `item`, as a user does; false
// (and the menu closed) when the item is disabled.
inline bool chooseFromWindowMenu(QWidget* window, QMenu* menu, QAction* item)
{
    // popup() returns at once, unlike exec(), so the code below can go on to drive the open menu.
    menu->popup(window->mapToGlobal(QPoint(20, 20)));
    if (!QTest::qWaitForWindowExposed(menu, brisken_test::eventCeilingMs()))
        return false;
    // Read before the click, since the chosen action may change the item's own state.
    const bool enabled = item->isEnabled();
    if (enabled)
        QTest::mouseClick(menu, Qt::LeftButton, {}, menu->actionGeometry(item).center());
    else
        menu->hide();
    // Lets the menu finish closing before the caller goes on. The value returned tells that the
    // item was enabled when the menu opened, not that its action has completed.
    brisken_test::turnEventsUntil([&] { return !menu->isVisible(); });
    return enabled;
}

}
