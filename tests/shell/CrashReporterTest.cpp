#include "ShellFakes.h"

#include "BriskenLocalization.h"
#include "shell/ORCrashReporter.h"
#include "shell/ORFeedbackWindow.h"

#include <gtest/gtest.h>

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QPlainTextEdit>

#include <csignal>
#include <sys/wait.h>
#include <unistd.h>

using namespace shell_test;

namespace {

void writeFile(const QString& path, const QByteArray& bytes)
{
    QDir().mkpath(QFileInfo(path).absolutePath());
    QFile file(path);
    ASSERT_TRUE(file.open(QIODevice::WriteOnly | QIODevice::Truncate));
    file.write(bytes);
}

class CrashHook : public ::testing::Test {
protected:
    void SetUp() override
    {
        freshDefaults();
        QDir(appSupportPath()).removeRecursively();
    }
};

}

TEST_F(CrashHook, ConsoleTextFromTheLogs)
{
    EXPECT_FALSE(ORCrashReporter::consoleText().has_value());
    EXPECT_FALSE(ORCrashReporter::customParameters().has_value());

    writeFile(logFilePath(), "this run\n");
    EXPECT_EQ(ORCrashReporter::consoleText(), std::optional<QString>(QStringLiteral("this run\n")));

    writeFile(logFilePath() + QStringLiteral(".old"), "the run before");
    EXPECT_EQ(ORCrashReporter::consoleText(),
              std::optional<QString>(QStringLiteral("this run\n") + QString(32, QLatin1Char('=')) +
                                     QStringLiteral("\nthe run before")));
    // No line feed is added in front of the equals signs.
    writeFile(logFilePath(), "no newline");
    EXPECT_TRUE(ORCrashReporter::consoleText()->startsWith(QStringLiteral("no newline=")));
    EXPECT_EQ(ORCrashReporter::customParameters()->value(QStringLiteral("console")).toString(),
              *ORCrashReporter::consoleText());

    QFile::remove(logFilePath());
    EXPECT_EQ(ORCrashReporter::consoleText(), std::optional<QString>(QStringLiteral("the run before")));
}

TEST_F(CrashHook, ReportsCarryOnlyAllowedPreferences)
{
    const QVariantMap all{
        {QStringLiteral("BriskenLastState"), 2},
        {QStringLiteral("scanSamplesCount"), 3},
        {QStringLiteral("IperfServerHost3"), QStringLiteral("iperf.internal.example")},
        {QStringLiteral("DownloadSpeedURL3"), QStringLiteral("https://user:pw@speed.example/")},
        {QStringLiteral("BriskenGlobalAliases"), QStringLiteral("AA:BB:CC:00:11:22=Boss office")},
        {QStringLiteral("eulaAcceptedDate"), QStringLiteral("2026-01-01")},
        {QStringLiteral("BriskenWiFiReplayFile"), QStringLiteral("/home/someone/scan.json")},
    };
    const QVariantMap allowed = ORCrashReporter::preferencesForReport(all);
    EXPECT_EQ(allowed.keys(), (QStringList{QStringLiteral("BriskenLastState"), QStringLiteral("scanSamplesCount")}));

    BriskenDefaults::standard().setValue(QStringLiteral("IperfServerHost3"), QStringLiteral("iperf.internal.example"));
    BriskenDefaults::standard().setValue(QStringLiteral("scanSamplesCount"), 4);
    writeFile(logFilePath(), "log line\n");
    const QString report = ORCrashReporter::reportText(QStringLiteral("It froze."), false);
    EXPECT_TRUE(report.contains(QStringLiteral("It froze.")));
    EXPECT_TRUE(report.contains(QStringLiteral("scanSamplesCount = 4")));
    EXPECT_TRUE(report.contains(QStringLiteral("log line")));
    EXPECT_FALSE(report.contains(QStringLiteral("iperf.internal.example")));
}

TEST_F(CrashHook, TheCrashMarkerIsTakenOnceAndSetsTheFlag)
{
    EXPECT_FALSE(ORCrashReporter::takeCrashOfPreviousRun());
    ORCrashReporter::markCrashed();
    EXPECT_TRUE(BriskenDefaults::standard().boolForKey(QStringLiteral("crashed")));
    EXPECT_TRUE(QFileInfo::exists(ORCrashReporter::crashMarkerPath()));
    EXPECT_TRUE(ORCrashReporter::takeCrashOfPreviousRun());
    EXPECT_FALSE(ORCrashReporter::takeCrashOfPreviousRun());
}

TEST_F(CrashHook, AFatalSignalLeavesTheMarker)
{
    // The handler runs in a child so that the test program goes on.
    const pid_t child = fork();
    if (child == 0) {
        ORCrashReporter::installCrashHandlers();
        // SIGABRT, as a failed assertion sends; the address sanitizer keeps SIGSEGV for itself.
        raise(SIGABRT);
        _exit(0);
    }
    int status = 0;
    waitpid(child, &status, 0);
    EXPECT_TRUE(WIFSIGNALED(status));
    EXPECT_TRUE(ORCrashReporter::takeCrashOfPreviousRun());
}

TEST_F(CrashHook, TheFeedbackFormShowsAndSavesTheReport)
{
    writeFile(logFilePath(), "line of log\n");
    ORFeedbackWindow form(false);
    form.messageField()->setPlainText(QStringLiteral("Hello"));
    EXPECT_TRUE(form.reportField()->toPlainText().contains(QStringLiteral("Hello")));
    EXPECT_TRUE(form.reportField()->toPlainText().contains(QStringLiteral("line of log")));
    const QString path = brisken_test::makeTempFolder(QStringLiteral("report")) + QStringLiteral("/r.txt");
    ASSERT_TRUE(form.saveReportTo(path));
    QFile saved(path);
    ASSERT_TRUE(saved.open(QIODevice::ReadOnly));
    EXPECT_EQ(QString::fromUtf8(saved.readAll()), form.reportText());
}
