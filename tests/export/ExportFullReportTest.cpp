// The full report from the wizard's choice to the PDF on disk, read back.
#include "ExportTestSupport.h"

#include "BriskenDefaults.h"
#include "export/ExportProgressWindow.h"
#include "export/ORAdvancedExportAction.h"
#include "export/ORAdvancedExportSetupWindow.h"
#include "export/ORExportVisualizationChoice.h"
#include "ORAdvancedExportDataScale.h"

#include <QDir>
#include <QFileInfo>
#include <QLineEdit>
#include <QFile>
#include <QRegularExpression>
#include <QPushButton>
#include <QTest>

#include <gtest/gtest.h>

#include <atomic>

#include <sys/stat.h>

using namespace report_test;

namespace full_report_test {

// What a test needs to start an export. If the survey could not be read back, both members are
// empty, so callers check the project before they touch the wizard.
struct Ready {
    std::shared_ptr<BriskenSurveyProjectData> project;
    std::unique_ptr<ORAdvancedExportSetupWindow> wizard;
};

// A survey of two free zones read back from its file, and a wizard stepped through to Export
// with the signal map alone.
Ready readyWizard()
{
    Ready r;
    Fixture f = makeFixture(false);
    r.project = export_test::savedAndReopened(f.project);
    if (!r.project)
        return r;
    // One entry per kind of map, with export switched on for the first alone. The list goes into
    // the defaults before the wizard is made, so the choice is there when it loads its data.
    QVariantList kinds;
    for (int k = 0; k < ORExportVisualizationChoice::kKindCount; ++k)
        kinds.append(QVariantMap{{"export", k == 0}, {"perAPs", false}, {"perFreqBand", false}});
    BriskenDefaults::standard().setValue(ORExportVisualizationChoice::kDefaultsKey, kinds);
    r.wizard = std::make_unique<ORAdvancedExportSetupWindow>(0);
    r.wizard->setExportedProject(r.project);
    r.wizard->reloadData();
    // Three clicks on Next lead to the titles page, where the company is typed; the fourth
    // finishes the wizard. The tests that check its result expect Accepted.
    r.wizard->show();
    for (int i = 0; i < 3; ++i)
        QTest::mouseClick(r.wizard->buttonNext, Qt::LeftButton);
    QTest::keyClicks(r.wizard->viewTitles->textFieldCompany, "Acme Surveys");
    QTest::mouseClick(r.wizard->buttonNext, Qt::LeftButton);
    return r;
}

}

using namespace full_report_test;

TEST(ExportFullReport, AFolderHoldingAUsersFileIsRefusedAndKept)
{
    Ready r = readyWizard();
    ASSERT_TRUE(r.project);
    ASSERT_EQ(r.wizard->result(), QDialog::Accepted);
    const QString folder = brisken_test::makeTempFolder(QStringLiteral("report-target"));
    // The folder must hold something the export did not write, since an empty one would be
    // accepted.
    QFile mine(folder + QStringLiteral("/thesis.odt"));
    ASSERT_TRUE(mine.open(QIODevice::WriteOnly));
    mine.write("years of work");
    mine.close();

    ORAdvancedExportAction action(nullptr);
    BriskenError error;
    EXPECT_FALSE(action.start(r.project, *r.wizard, folder, false, false, &error));
    // The message has to name the folder, so that the user knows which one was refused.
    EXPECT_TRUE(error.message.contains(QDir(folder).dirName())) << error.message.toStdString();
    EXPECT_FALSE(action.isRunning());
    EXPECT_EQ(brisken_test::readAll(folder + QStringLiteral("/thesis.odt")), QByteArray("years of work"));
    // Hidden entries are listed too, so a working file left behind by the refused export would
    // show up here.
    EXPECT_EQ(QDir(folder).entryList(QDir::AllEntries | QDir::Hidden | QDir::NoDotAndDotDot), QStringList{"thesis.odt"});
}

TEST(ExportFullReport, TheReportIsWrittenShownInProgressAndOpened)
{
    Ready r = readyWizard();
    ASSERT_TRUE(r.project);
    ASSERT_EQ(r.wizard->result(), QDialog::Accepted);
    // The last part of the path does not exist yet; the export has to create it.
    const QString folder = brisken_test::makeTempFolder(QStringLiteral("report-out")) + QStringLiteral("/Harbour report");

    ORAdvancedExportAction action(nullptr);
    QStringList opened;
    // Replaces the real opening of the file, so that no viewer starts and the path can be
    // compared.
    action.setFileOpener([&opened](const QString& path) { opened.append(path); });
    QStringList started;
    QObject::connect(&action, &ORAdvancedExportAction::reportStarted, [&started](const QString& type) { started.append(type); });
    std::optional<ORAdvancedExportResult> result;
    QObject::connect(&action, &ORAdvancedExportAction::exportFinished, [&result](const ORAdvancedExportResult& r) { result = r; });
    BriskenError error;
    ASSERT_TRUE(action.start(r.project, *r.wizard, folder, true, false, &error)) << error.message.toStdString();
    // No events have been turned since start(), so the signal must have been sent from within that
    // call.
    EXPECT_EQ(started, QStringList{"Advanced"});
    ASSERT_TRUE(action.progressWindow());
    EXPECT_TRUE(action.progressWindow()->isVisible());
    // The end of the report reaches this thread through the event loop, so events have to be
    // turned while waiting. The progress window closes by the time the result is in.
    ASSERT_TRUE(brisken_test::turnEventsUntil([&] { return result.has_value(); }));
    ASSERT_TRUE(result->succeeded) << result->errorMessage.toStdString();
    EXPECT_FALSE(action.progressWindow()->isVisible());
    EXPECT_FALSE(action.isRunning());
    EXPECT_EQ(opened, QStringList{result->pdfPath});

    EXPECT_TRUE(QDir(folder).exists(QStringLiteral("images")));
    ASSERT_TRUE(hasTool(QStringLiteral("pdfinfo"))) << "poppler's tools are not installed (scripts/install-deps.sh)";
    const QString info = runTool(QStringLiteral("pdfinfo"), {result->pdfPath});
    // If pdfinfo prints no such line, the captured text is empty, toInt() gives 0 and the check
    // below fails with the output shown.
    static const QRegularExpression pagesLine(QStringLiteral("Pages:\\s+(\\d+)"));
    // Title, contents, general info, and per zone its page, its snapshot and the signal map.
    EXPECT_GE(pagesLine.match(info).captured(1).toInt(), 6) << info.toStdString();
    // -f 1 and -l 1 limit the text to the first page, and the final dash sends it to standard
    // output.
    const QString title = runTool(QStringLiteral("pdftotext"), {QStringLiteral("-f"), QStringLiteral("1"), QStringLiteral("-l"),
                                                               QStringLiteral("1"), result->pdfPath, QStringLiteral("-")});
    // The title page sets the project title in capitals.
    EXPECT_TRUE(title.contains(QStringLiteral("HARBOUR OFFICE"))) << title.toStdString();
    EXPECT_TRUE(title.contains(QStringLiteral("Acme Surveys"))) << title.toStdString();
    // /Outlines is the key under which a PDF's catalogue refers to its bookmarks, so finding it in
    // the raw bytes shows that the report has some.
    EXPECT_TRUE(brisken_test::readAll(result->pdfPath).contains("/Outlines"));
}

namespace full_report_test {

// Sets the process's file-creation mask for one case and puts the old one back.
struct Umask {
    mode_t old;
    // ::umask() sets the new mask and returns the previous one, so a single call does both.
    explicit Umask(mode_t mask) : old(::umask(mask)) { }
    ~Umask() { ::umask(old); }
};

}

// The report's folder keeps the mode of an empty folder the user chose, and a new one gets the
// mode the user's mask gives any new folder; neither is left private to the owner.
TEST(ExportFullReport, TheReportFolderKeepsItsModeOrTakesTheUsersUsualOne)
{
    struct Case {
        const char* what;
        bool existing;
        mode_t mask;
        mode_t expected;
    };
    // New folders start from 0777 less the mask: 027 leaves 0750 and 002 leaves 0775. The existing
    // folder has 0751, which mask 022 would not produce (it gives 0755), so a folder replaced by a
    // new one would be noticed.
    const Case cases[] = {
        {"an empty folder of mode 751", true, 022, 0751},
        {"a new folder under mask 027", false, 027, 0750},
        {"a new folder under mask 002", false, 002, 0775},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        Ready r = readyWizard();
        ASSERT_TRUE(r.project);
        const QString folder = brisken_test::makeTempFolder(QStringLiteral("report-mode")) + QStringLiteral("/Harbour report");
        // Set after the temporary folder is made and before the export starts. The action is
        // declared later in the loop body, so it is gone before the old mask returns.
        Umask mask(c.mask);
        if (c.existing) {
            ASSERT_TRUE(QDir().mkdir(folder));
            // mkdir() is subject to the mask while chmod() is not, so the mode is set exactly in a
            // second step.
            ASSERT_EQ(::chmod(QFile::encodeName(folder).constData(), c.expected), 0);
        }
        ORAdvancedExportAction action(nullptr);
        std::optional<ORAdvancedExportResult> result;
        QObject::connect(&action, &ORAdvancedExportAction::exportFinished, [&result](const ORAdvancedExportResult& r) { result = r; });
        BriskenError error;
        ASSERT_TRUE(action.start(r.project, *r.wizard, folder, false, false, &error)) << error.message.toStdString();
        ASSERT_TRUE(brisken_test::turnEventsUntil([&] { return result.has_value(); }));
        ASSERT_TRUE(result->succeeded) << result->errorMessage.toStdString();
        struct stat status {};
        ASSERT_EQ(::stat(QFile::encodeName(folder).constData(), &status), 0);
        // st_mode also holds the file type; 07777 keeps the permission bits together with the
        // set-id and sticky bits. The message prints in octal to match the table.
        EXPECT_EQ(status.st_mode & 07777, c.expected) << std::oct << (status.st_mode & 07777);
        EXPECT_TRUE(QFileInfo::exists(result->pdfPath));
    }
}

namespace full_report_test {

// A data scale that holds the report's first map until the test lets it go, so that a click lands
// while the report is certainly being made.
class HeldDataScale : public ORAdvancedExportDataScale {
public:
    // Announces that the first map has been reached, waits to be released and then returns the
    // real values, so the report goes on as usual. If the release does not come in time, the
    // expectation fails.
    std::optional<std::pair<double, double>> valuesForSnapshot(const std::shared_ptr<BriskenSurveyZoneSnapshot>& snapshot, int kind,
                                                               const std::optional<QStringList>& bssids,
                                                               const std::shared_ptr<BriskenSurveyProjectInterface>& project) const override
    {
        entered = true;
        EXPECT_TRUE(brisken_test::waitUntil([this] { return released.load(); }));
        return ORAdvancedExportDataScale::valuesForSnapshot(snapshot, kind, bssids, project);
    }
    // Mutable because the const method above sets it. Both flags are atomic, as the report is
    // built while the test's own thread waits on them.
    mutable std::atomic<bool> entered{false};
    std::atomic<bool> released{false};
};

// Lets the held map go when the test ends, however it ends.
struct LetGo {
    // Shared ownership keeps the scale alive until the flag has been set.
    std::shared_ptr<HeldDataScale> scale;
    ~LetGo() { scale->released = true; }
};

}

TEST(ExportFullReport, CancelInTheProgressWindowStopsTheReportAndLeavesNoFolder)
{
    Ready r = readyWizard();
    ASSERT_TRUE(r.project);
    const QString folder = brisken_test::makeTempFolder(QStringLiteral("report-cancel")) + QStringLiteral("/Cancelled");
    auto scale = std::make_shared<HeldDataScale>();
    ORAdvancedExportAction action(nullptr);
    // Declared after the action, so let go before the action waits for its builder.
    const LetGo letGo{scale};
    action.setDataScale(scale);
    QStringList opened;
    action.setFileOpener([&opened](const QString& path) { opened.append(path); });
    std::optional<ORAdvancedExportResult> result;
    QObject::connect(&action, &ORAdvancedExportAction::exportFinished, [&result](const ORAdvancedExportResult& r) { result = r; });
    ASSERT_TRUE(action.start(r.project, *r.wizard, folder, true, false, nullptr));
    // Without this wait the click could land before the report had begun its maps. A failure here
    // still releases the map, through the guard above.
    ASSERT_TRUE(brisken_test::waitUntil([&] { return scale->entered.load(); })) << "the report never reached its first map";

    QTest::mouseClick(action.progressWindow()->buttonCancel, Qt::LeftButton);
    // The window closes on the click itself, while the report is still held in its map and no
    // result has come.
    EXPECT_FALSE(action.progressWindow()->isVisible());
    // The builder can notice the cancel only after it gets out of the held call, so it is let go
    // before waiting for the result.
    scale->released = true;
    ASSERT_TRUE(brisken_test::turnEventsUntil([&] { return result.has_value(); }));
    // A cancelled report still sends its finished signal, marked as cancelled and not as
    // succeeded.
    EXPECT_TRUE(result->cancelled);
    EXPECT_FALSE(result->succeeded);
    EXPECT_FALSE(action.isRunning());
    // Nothing half-made stays, and nothing is opened.
    EXPECT_FALSE(QFileInfo::exists(folder));
    // The surrounding temporary folder must be empty as well, so a working folder placed beside
    // the target would also be caught.
    EXPECT_TRUE(QDir(QFileInfo(folder).absolutePath()).isEmpty());
    EXPECT_TRUE(opened.isEmpty());
}

TEST(ExportFullReport, CancelArrivingAfterTheReportIsWrittenKeepsIt)
{
    Ready r = readyWizard();
    ASSERT_TRUE(r.project);
    const QString folder = brisken_test::makeTempFolder(QStringLiteral("report-late-cancel")) + QStringLiteral("/Late");
    ORAdvancedExportAction action(nullptr);
    QStringList opened;
    action.setFileOpener([&opened](const QString& path) { opened.append(path); });
    std::optional<ORAdvancedExportResult> result;
    QObject::connect(&action, &ORAdvancedExportAction::exportFinished, [&result](const ORAdvancedExportResult& r) { result = r; });
    ASSERT_TRUE(action.start(r.project, *r.wizard, folder, true, false, nullptr));
    // The report is in its folder; the news of it has not reached the window yet (no events are
    // turned), so the click comes as a user's would, just too late.
    ASSERT_TRUE(brisken_test::waitUntil([&] { return !QDir(folder).entryList({QStringLiteral("*.pdf")}, QDir::Files).isEmpty(); }));
    QTest::mouseClick(action.progressWindow()->buttonCancel, Qt::LeftButton);
    ASSERT_TRUE(brisken_test::turnEventsUntil([&] { return result.has_value(); }));
    // The finished report wins over the late click: the result is a success, the PDF stays and it
    // is opened as usual.
    EXPECT_TRUE(result->succeeded) << result->errorMessage.toStdString();
    EXPECT_FALSE(result->cancelled);
    EXPECT_TRUE(QFileInfo(result->pdfPath).isFile());
    // The PDF lies directly in the chosen folder, not in a folder below it.
    EXPECT_EQ(QFileInfo(result->pdfPath).absolutePath(), folder);
    EXPECT_EQ(opened, QStringList{result->pdfPath});
    EXPECT_FALSE(action.progressWindow()->isVisible());
}
