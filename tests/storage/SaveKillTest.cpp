// A save killed at any moment leaves the project file it replaces readable: the old content or
// the new, never a mixture or a truncated file.
#include "StorageTestSupport.h"

#include <gtest/gtest.h>

#include <csignal>
#include <random>
#include <sys/types.h>
#include <sys/wait.h>
#include <unistd.h>

using namespace storagetest;

TEST(SaveKill, TheTargetAlwaysOpens)
{
    QTemporaryDir dir;
    const QString target = dir.filePath("survey.brisku");
    auto project = trickyProject();
    // A larger map makes each save long enough for kills to land in every step of it.
    project->zoneWithName("Ground")->setMapImage(bitmapMap(900, 700, Qt::darkGreen));
    project->setProjectName("Old");
    ASSERT_TRUE(project->saveProjectToPath(target)) << project->lastErrStr().toStdString();

    std::mt19937 random(20240301);
    std::uniform_int_distribution<int> delayMs(1, 120);
    constexpr int kRounds = 12;
    for (int round = 0; round < kRounds; ++round) {
        const pid_t child = ::fork();
        ASSERT_GE(child, 0);
        if (child == 0) {
            // The child saves again and again until it is killed.
            for (int i = 0;; ++i) {
                project->setProjectName(i % 2 ? QStringLiteral("Old") : QStringLiteral("New"));
                project->saveProjectToPath(target);
            }
            ::_exit(0);
        }
        ::usleep(useconds_t(delayMs(random)) * 1000);
        ::kill(child, SIGKILL);
        int status = 0;
        ASSERT_EQ(::waitpid(child, &status, 0), child);

        auto reopened = BriskenSurveyProjectData::create();
        ASSERT_TRUE(reopened->loadProjectFromFileOnPath(target)) << "round " << round << ": " << reopened->lastErrStr().toStdString();
        EXPECT_TRUE(reopened->projectName() == "Old" || reopened->projectName() == "New") << reopened->projectName().toStdString();
        ASSERT_TRUE(reopened->zoneWithName("Ground"));
        EXPECT_EQ(reopened->zoneWithName("Ground")->snapshotWithName("Walk")->pointsCount(), 3u);
    }
}
