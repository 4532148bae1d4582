#include "BriskenAlert.h"
#include "BriskenDefaults.h"

#include <gtest/gtest.h>

#include <QDir>
#include <QFile>
#include <QSettings>
#include <thread>
#include <vector>

TEST(BriskenDefaults, KeepsValuesInTheFileUnderTheTestHome)
{
    auto& defaults = BriskenDefaults::standard();
    defaults.setValue(QStringLiteral("scanSamplesCount"), 5);
    defaults.setValue(QStringLiteral("BriskenLastState"), QStringLiteral("2"));
    defaults.synchronize();

    EXPECT_TRUE(defaults.fileName().startsWith(QString::fromLocal8Bit(qgetenv("XDG_CONFIG_HOME"))));
    EXPECT_TRUE(QFile::exists(defaults.fileName()));

    defaults.reload();
    EXPECT_EQ(defaults.integerForKey(QStringLiteral("scanSamplesCount")), 5);
    EXPECT_EQ(defaults.integerForKey(QStringLiteral("BriskenLastState")), 2);
    EXPECT_EQ(defaults.integerForKey(QStringLiteral("missingKey"), 7), 7);

    defaults.remove(QStringLiteral("scanSamplesCount"));
    EXPECT_FALSE(defaults.contains(QStringLiteral("scanSamplesCount")));
}

TEST(BriskenDefaults, RegisteredDefaultsAnswerUntilAValueIsWritten)
{
    auto& defaults = BriskenDefaults::standard();
    defaults.registerDefaults({{QStringLiteral("IperfServerPort3"), 5201}});
    EXPECT_EQ(defaults.integerForKey(QStringLiteral("IperfServerPort3")), 5201);
    defaults.setValue(QStringLiteral("IperfServerPort3"), 5300);
    EXPECT_EQ(defaults.integerForKey(QStringLiteral("IperfServerPort3")), 5300);
    defaults.remove(QStringLiteral("IperfServerPort3"));
    EXPECT_EQ(defaults.integerForKey(QStringLiteral("IperfServerPort3")), 5201);
}

TEST(BriskenDefaults, BooleansSurviveTheTextFile)
{
    auto& defaults = BriskenDefaults::standard();
    defaults.setValue(QStringLiteral("flagOn"), true);
    defaults.setValue(QStringLiteral("flagOff"), false);
    defaults.synchronize();
    defaults.reload();
    EXPECT_TRUE(defaults.boolForKey(QStringLiteral("flagOn")));
    EXPECT_FALSE(defaults.boolForKey(QStringLiteral("flagOff"), true));
    EXPECT_TRUE(defaults.boolForKey(QStringLiteral("flagMissing"), true));
}

TEST(BriskenDefaults, ConcurrentWritersDoNotLoseTheFile)
{
    auto& defaults = BriskenDefaults::standard();
    std::vector<std::thread> threads;
    for (int t = 0; t < 4; ++t)
        threads.emplace_back([t, &defaults] {
            for (int i = 0; i < 200; ++i)
                defaults.setValue(QStringLiteral("concurrent%1").arg(t), i);
        });
    for (auto& th : threads)
        th.join();
    for (int t = 0; t < 4; ++t)
        EXPECT_EQ(defaults.integerForKey(QStringLiteral("concurrent%1").arg(t)), 199);
}

TEST(BriskenAlert, ScriptedPresenterAnswersInOrderThenFallsBack)
{
    auto presenter = std::make_shared<BriskenScriptedAlertPresenter>(std::vector<int>{1, 0}, 2);
    BriskenAlertPresenter::setShared(presenter);
    BriskenAlertRequest request{QStringLiteral("Caption"), QStringLiteral("Text"),
                                {QStringLiteral("OK"), QStringLiteral("Cancel"), QStringLiteral("Other")}};
    EXPECT_EQ(runBriskenAlert(request), 1);
    EXPECT_EQ(runBriskenAlert(request), 0);
    EXPECT_EQ(runBriskenAlert(request), 2);
    ASSERT_EQ(presenter->shownAlerts().size(), 3u);
    EXPECT_EQ(presenter->shownAlerts()[0].messageText, QStringLiteral("Caption"));

    BriskenAlertPresenter::setShared(nullptr);
    EXPECT_EQ(runBriskenAlert(request), -1);
}
