#include "ShellFakes.h"

#include <gtest/gtest.h>

using namespace shell_test;

namespace {

struct Context : ORAnalyticsServiceContextProvider {
    quint64 mode = 0;
    bool sample = false;
    quint64 analyticsServiceCurrentMode() const override { return mode; }
    bool analyticsServiceIsCurrentProjectSampleSurvey() const override { return sample; }
};

class Analytics : public ::testing::Test {
protected:
    void SetUp() override { freshDefaults(); }
    Context context;
    std::shared_ptr<RecordingPackage> package = std::make_shared<RecordingPackage>();
    ORAnalyticsService service{&context, package};
};

}

TEST_F(Analytics, EventFilteringByOptOutModeAndSampleProject)
{
    struct Case {
        bool disabled;
        quint64 mode;
        bool sample;
        const char* event;
        bool arrives;
    };
    const Case cases[] = {
        {true, 0, false, "openScanner", false},
        {false, 0, false, "openScanner", true},
        {false, 0, true, "openScanner", true}, // the sample test is made only in project modes
        {false, 1, true, "openScanner", false},
        {false, 1, true, "openSampleProject", true},
        {false, 2, true, "wizardNewProject", true},
        {false, 2, false, "exportReport", true},
        {true, 1, true, "openSampleProject", false},
    };
    for (const Case& c : cases) {
        BriskenDefaults::standard().setValue(QStringLiteral("disableAnalytics"), c.disabled);
        context.mode = c.mode;
        context.sample = c.sample;
        package->events.clear();
        service.logEvent(QString::fromLatin1(c.event));
        EXPECT_EQ(package->events.size(), c.arrives ? 1u : 0u) << c.event << " mode " << c.mode;
    }
}

TEST_F(Analytics, ParametersAreNormalisedAndMergedOverTheDefaults)
{
    context.mode = 2;
    service.logEvent(QStringLiteral("e"), QVariantMap{{QStringLiteral("count"), 5},
                                                      {QStringLiteral("name"), QStringLiteral("x")},
                                                      {QStringLiteral("appMode"), QStringLiteral("mine")}});
    ASSERT_EQ(package->events.size(), 1u);
    const QVariantMap p = *package->events[0].parameters;
    EXPECT_EQ(p.value(QStringLiteral("count")), QVariant(QStringLiteral("5")));
    EXPECT_EQ(p.value(QStringLiteral("name")), QVariant(QStringLiteral("x")));
    EXPECT_EQ(p.value(QStringLiteral("appMode")), QVariant(QStringLiteral("mine")));
    EXPECT_TRUE(p.contains(QStringLiteral("appVersion")));
    EXPECT_FALSE(p.value(QStringLiteral("osVersion")).toString().contains(QLatin1Char(' ')));

    service.logEvent(QStringLiteral("bare"), std::nullopt, false);
    EXPECT_FALSE(package->events[1].parameters.has_value());

}

TEST_F(Analytics, DefaultParametersNameTheModeOnlyForTheThreeModes)
{
    const std::pair<quint64, const char*> modes[] = {{0, "inspector"}, {1, "survey"}, {2, "planning"}};
    for (const auto& [mode, name] : modes) {
        context.mode = mode;
        EXPECT_EQ(service.eventDefaultParams().value(QStringLiteral("appMode")), QVariant(QString::fromLatin1(name)));
    }
    context.mode = ~quint64(0);
    EXPECT_FALSE(service.eventDefaultParams().contains(QStringLiteral("appMode")));
    EXPECT_EQ(ORAnalyticsService::osVersionParameter(QStringLiteral("Linux  6.1.0")), QStringLiteral("Linux__6.1.0"));
    EXPECT_EQ(ORAnalyticsService::osVersionParameter(QString()), QStringLiteral("_"));
}

TEST_F(Analytics, ConfiguredOnceAndTheOptOutSwitchesCollection)
{
    BriskenDefaults::standard().setValue(QStringLiteral("disableAnalytics"), true);
    service.initAnalytics();
    EXPECT_EQ(package->configured, 0);
    EXPECT_FALSE(ORAnalyticsService::isConfigured());

    BriskenDefaults::standard().setValue(QStringLiteral("disableAnalytics"), false);
    service.initAnalytics();
    service.initAnalytics();
    EXPECT_EQ(package->configured, 1);
    EXPECT_EQ(package->collection, std::optional<bool>(true));
    EXPECT_GE(package->defaultsCleared, 1);
    EXPECT_FALSE(package->defaults.has_value());

    BriskenDefaults::standard().setValue(QStringLiteral("disableAnalytics"), true);
    service.initAnalytics();
    EXPECT_EQ(package->collection, std::optional<bool>(false));
    EXPECT_EQ(package->configured, 1);
}

TEST(AnalyticsNormalise, NoneStaysNone)
{
    EXPECT_FALSE(ORAnalyticsService::normalizeParams(std::nullopt).has_value());
    const auto p = ORAnalyticsService::normalizeParams(QVariantMap{{QStringLiteral("d"), 2.5}, {QStringLiteral("b"), true}});
    EXPECT_EQ(p->value(QStringLiteral("d")), QVariant(QStringLiteral("2.5")));
    EXPECT_EQ(p->value(QStringLiteral("b")), QVariant(QStringLiteral("1")));
}
