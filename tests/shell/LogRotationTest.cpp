/*
 * Checks the rotation of the program's log: clearLog() keeps the current content in a ".old" copy
 * beside the log and leaves the log empty. SetUp() removes the whole support folder and works out
 * both paths; the tests then write files, rotate and compare bytes. The last test sends real
 * standard error output through the log instead.
 */
#include "../utilities/StderrCapture.h"
#include "shell/AppDelegate.h"
#include "BriskenLocalization.h"
#include "shell/BriskenEntryPoint.h"

#include <gtest/gtest.h>

#include <QDir>
#include <QFile>
#include <QFileInfo>

#include <cstdio>
#include <unistd.h>

namespace {

// Returns "<missing>" for a file that cannot be opened, so an absent log does not compare equal to
// an empty one.
QByteArray readAll(const QString& path)
{
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly))
        return QByteArray("<missing>");
    return file.readAll();
}

// Makes the folder first, since SetUp() removed it. The file is closed on return, so its bytes are
// written out before clearLog() reads them.
void writeAll(const QString& path, const QByteArray& bytes)
{
    QDir().mkpath(QFileInfo(path).absolutePath());
    QFile file(path);
    ASSERT_TRUE(file.open(QIODevice::WriteOnly | QIODevice::Truncate));
    file.write(bytes);
}

// Each test starts without the application-support folder, as on a first launch.
class LogRotation : public ::testing::Test {
protected:
    void SetUp() override
    {
        QDir(appSupportPath()).removeRecursively();
        log_ = logFilePath();
        old_ = log_ + QStringLiteral(".old");
    }
    QString log_;
    QString old_;
};

} // namespace

TEST_F(LogRotation, KeepsThePreviousRunAndEmptiesTheLog)
{
    writeAll(log_, "previous run\nfirst lines of this run\n");
    // A copy from an earlier rotation is already there, and it has to be replaced, not kept or
    // added to.
    writeAll(old_, "the run before\n");
    StderrCapture capture;
    AppDelegate().clearLog();
    EXPECT_EQ(capture.text(), QString()); // nothing went wrong, nothing to say
    EXPECT_EQ(readAll(old_), QByteArray("previous run\nfirst lines of this run\n"));
    EXPECT_TRUE(QFileInfo::exists(log_));
    EXPECT_EQ(readAll(log_), QByteArray());
}

TEST_F(LogRotation, WithoutALogTheCopyFailureIsLoggedAndAnEmptyLogIsMade)
{
    StderrCapture capture;
    AppDelegate().clearLog();
    const QString said = capture.text();
    EXPECT_TRUE(said.startsWith(QStringLiteral("AppDelegate::clearLog cannot copy"))) << qPrintable(said);
    EXPECT_FALSE(QFileInfo::exists(old_));
    EXPECT_TRUE(QFileInfo::exists(log_));
    EXPECT_EQ(readAll(log_), QByteArray());
}

TEST_F(LogRotation, TwiceInARowKeepsOnlyWhatCameBetween)
{
    writeAll(log_, "run one\n");
    AppDelegate delegate;
    delegate.clearLog();
    writeAll(log_, "between\n");
    // The first rotation put "run one" into the copy; this one replaces it with "between", so a
    // single earlier generation is kept.
    delegate.clearLog();
    EXPECT_EQ(readAll(old_), QByteArray("between\n"));
    EXPECT_EQ(readAll(log_), QByteArray());
}

TEST_F(LogRotation, StandardErrorKeepsAppendingAtTheNewEnd)
{
    // Keeps a second descriptor to the real standard error, so that the redirection can be undone
    // before the checks.
    const int saved = dup(STDERR_FILENO);
    ASSERT_GE(saved, 0);
    // The first launch: no folder yet; the entry point makes it and the log.
    const bool reopened = reopenStandardErrorOnLogFile();
    std::fprintf(stderr, "start-up line\n");
    AppDelegate().clearLog();
    std::fprintf(stderr, "after rotation\n");
    fflush(stderr);
    dup2(saved, STDERR_FILENO);
    close(saved);

    // Checked this late because a failing ASSERT leaves the test at once, which must not happen
    // while standard error still points at the log.
    ASSERT_TRUE(reopened);
    EXPECT_EQ(readAll(old_), QByteArray("start-up line\n"));
    // Written through the append-mode descriptor after the truncation: at offset 0, no hole.
    EXPECT_EQ(readAll(log_), QByteArray("after rotation\n"));
}
