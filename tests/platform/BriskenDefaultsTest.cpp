#include "BriskenAlert.h"
#include "BriskenDefaults.h"
#include "TestSupport.h"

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

TEST(BriskenDefaults, ListsOfEveryLengthSurviveARestart)
{
    const QVariantMap one{{QStringLiteral("identifier"), QStringLiteral("SSID")}, {QStringLiteral("width"), 200}};
    const QVariantMap two{{QStringLiteral("identifier"), QStringLiteral("BSSID")}, {QStringLiteral("isHidden"), false}};
    struct Case {
        const char* name;
        QVariant stored;
        QVariantList expected;
    };
    const std::vector<Case> cases = {
        {"no strings", QStringList{}, {}},
        {"no items", QVariantList{}, {}},
        {"one string", QStringList{QStringLiteral("60:D0:2C:00:10:A1")}, {QStringLiteral("60:D0:2C:00:10:A1")}},
        {"one string as variants", QVariantList{QStringLiteral("Omni 5 dBi")}, {QStringLiteral("Omni 5 dBi")}},
        // Texts the file format quotes or escapes.
        {"one string with a comma", QStringList{QStringLiteral("Patch, 9 dBi")}, {QStringLiteral("Patch, 9 dBi")}},
        {"one empty string", QStringList{QString()}, {QString()}},
        {"one marker-like string", QStringList{QStringLiteral("@Invalid()")}, {QStringLiteral("@Invalid()")}},
        {"many strings", QStringList{QStringLiteral("a, b"), QStringLiteral(" lead"), QStringLiteral("@at"), QString()},
         {QStringLiteral("a, b"), QStringLiteral(" lead"), QStringLiteral("@at"), QString()}},
        {"one dictionary", QVariantList{one}, {one}},
        {"many dictionaries", QVariantList{one, two}, {one, two}},
    };
    auto& defaults = BriskenDefaults::standard();
    for (size_t i = 0; i < cases.size(); ++i)
        defaults.setValue(QStringLiteral("list%1").arg(i), cases[i].stored);
    brisken_test::reopenDefaultsFromDisk();
    for (size_t i = 0; i < cases.size(); ++i) {
        const QString key = QStringLiteral("list%1").arg(i);
        EXPECT_EQ(defaults.arrayForKey(key), cases[i].expected) << cases[i].name;
        // What was stored as a list reads as one through the plain value too.
        if (!cases[i].expected.isEmpty())
            EXPECT_EQ(defaults.value(key).toList(), cases[i].expected) << cases[i].name;
    }
    EXPECT_TRUE(defaults.arrayForKey(QStringLiteral("neverWritten")).isEmpty());
}

TEST(BriskenDefaults, ListsInAFileOfAnEarlierVersionReadAsLists)
{
    // Earlier versions stored string lists as such: one item was written as that item alone, no
    // item as "@Invalid()".
    brisken_test::reopenDefaultsFromFileContent(QByteArrayLiteral(
        "[General]\n"
        "BriskenDiscoverFavorites=60:D0:2C:00:10:A1\n"
        "BriskenDiscoverLastChecked=@Invalid()\n"
        "PlanningRecentAntennas=\"Patch, 9 dBi\"\n"
        "BriskenRecentProjectsToImport=/home/a/One.brisken, /home/a/Two.brisken\n"));
    const auto& defaults = BriskenDefaults::standard();
    EXPECT_EQ(defaults.arrayForKey(QStringLiteral("BriskenDiscoverFavorites")), QVariantList{QStringLiteral("60:D0:2C:00:10:A1")});
    EXPECT_TRUE(defaults.arrayForKey(QStringLiteral("BriskenDiscoverLastChecked")).isEmpty());
    EXPECT_EQ(defaults.arrayForKey(QStringLiteral("PlanningRecentAntennas")), QVariantList{QStringLiteral("Patch, 9 dBi")});
    EXPECT_EQ(defaults.arrayForKey(QStringLiteral("BriskenRecentProjectsToImport")),
              (QVariantList{QStringLiteral("/home/a/One.brisken"), QStringLiteral("/home/a/Two.brisken")}));

    // Stored again, the one-item list keeps its form across the next restart.
    BriskenDefaults::standard().setValue(QStringLiteral("BriskenDiscoverFavorites"),
                                         QStringList{QStringLiteral("60:D0:2C:00:10:A1")});
    brisken_test::reopenDefaultsFromDisk();
    EXPECT_EQ(defaults.value(QStringLiteral("BriskenDiscoverFavorites")).toList(), QVariantList{QStringLiteral("60:D0:2C:00:10:A1")});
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
