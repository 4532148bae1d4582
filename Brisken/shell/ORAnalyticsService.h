#pragma once

#include <QString>
#include <QVariantMap>

#include <memory>
#include <optional>

// Tells the analytics wrapper the current mode and whether the open project is the sample survey.
class ORAnalyticsServiceContextProvider {
public:
    virtual ~ORAnalyticsServiceContextProvider() = default;
    virtual quint64 analyticsServiceCurrentMode() const = 0;
    virtual bool analyticsServiceIsCurrentProjectSampleSurvey() const = 0;
};

// The usage-analytics package the wrapper feeds: configured once, its collection switched on or
// off, its default parameters set, events logged.
class ORAnalyticsPackage {
public:
    virtual ~ORAnalyticsPackage() = default;
    virtual void configure() = 0;
    virtual void setCollectionEnabled(bool enabled) = 0;
    virtual void setDefaultEventParameters(const std::optional<QVariantMap>& parameters) = 0;
    virtual void logEvent(const QString& name, const std::optional<QVariantMap>& parameters) = 0;
};

// The program's package: it keeps nothing and sends nothing anywhere. Usage data never leave the
// machine; the wrapper's rules (opt-out, sample-project silence, parameters) still run so that a
// real sink could take its place.
class ORAnalyticsNullPackage : public ORAnalyticsPackage {
public:
    void configure() override {}
    void setCollectionEnabled(bool) override {}
    void setDefaultEventParameters(const std::optional<QVariantMap>&) override {}
    void logEvent(const QString&, const std::optional<QVariantMap>&) override {}
};

// The one object through which usage events are sent. It honours the user's opt-out
// ("disableAnalytics"), adds the default parameters (program version, system version, mode),
// turns numbers into texts, and keeps quiet while the sample project is open.
class ORAnalyticsService {
public:
    // The setting that turns collection off (the Privacy pane writes it).
    static inline const QString kDisableAnalyticsKey = QStringLiteral("disableAnalytics");
    explicit ORAnalyticsService(ORAnalyticsServiceContextProvider* provider,
                                std::shared_ptr<ORAnalyticsPackage> package = nullptr);

    ORAnalyticsServiceContextProvider* contextProvider() const { return provider_; }

    // Reads "disableAnalytics"; when the package is configured, switches its collection to match.
    bool analyticsDisabled();
    // Configures the package once, unless analytics are disabled.
    void initAnalytics();
    void updateDefaultAnalyticsParams();
    QVariantMap eventDefaultParams() const;
    static std::optional<QVariantMap> normalizeParams(const std::optional<QVariantMap>& parameters);

    void logEvent(const QString& name, const std::optional<QVariantMap>& parameters = std::nullopt);
    void logEvent(const QString& name, const std::optional<QVariantMap>& parameters, bool addDefaultParameters);

    // The process-wide configured flag (shared by every wrapper, as the package is one per process).
    static bool isConfigured();
    static void resetConfiguredForTesting();

    // The text of `osVersion` with every whitespace character replaced by "_"; "_" when empty.
    static QString osVersionParameter(const QString& osVersion);

private:
    ORAnalyticsServiceContextProvider* provider_;
    std::shared_ptr<ORAnalyticsPackage> package_;
};
