/*
 * Filters and completes usage events before handing them to a package. logEvent checks the
 * opt-out, drops most events of an open sample project, merges in the default parameters and
 * passes the result through normalizeParams. The setting is read again for every event, so a
 * change takes effect without a restart. The configured flag is shared by the whole process while
 * each wrapper holds its own package pointer, so initAnalytics does its work for the first wrapper
 * that gets there and returns early for later ones.
 */
#include "ORAnalyticsService.h"

#include "BriskenDefaults.h"
#include "BriskenLocalization.h"

#include <QCoreApplication>

#include <atomic>

namespace {
std::atomic<bool> gConfigured{false};
}

// A null package is replaced by the one that does nothing, so package_ is used without checks. The
// provider may be null and is not owned; it has to outlive the wrapper.
ORAnalyticsService::ORAnalyticsService(ORAnalyticsServiceContextProvider* provider,
                                       std::shared_ptr<ORAnalyticsPackage> package)
    : provider_(provider)
    , package_(package ? std::move(package) : std::make_shared<ORAnalyticsNullPackage>())
{
}

bool ORAnalyticsService::isConfigured()
{
    return gConfigured.load();
}

void ORAnalyticsService::resetConfiguredForTesting()
{
    gConfigured.store(false);
}

bool ORAnalyticsService::analyticsDisabled()
{
    const bool disabled = BriskenDefaults::standard().boolForKey(kDisableAnalyticsKey, false);
    // Before configuration the package is left alone and the setting is merely returned.
    if (gConfigured.load())
        package_->setCollectionEnabled(!disabled);
    return disabled;
}

void ORAnalyticsService::initAnalytics()
{
    // The opt-out is asked first on purpose: even when already configured, the call brings the
    // package's collection switch in line with the setting.
    if (analyticsDisabled() || gConfigured.load())
        return;
    gConfigured.store(true);
    package_->configure();
    package_->setCollectionEnabled(true);
    updateDefaultAnalyticsParams();
}

void ORAnalyticsService::updateDefaultAnalyticsParams()
{
    // The package gets no defaults of its own; logEvent merges them in per event, so the mode sent
    // is the one current at that moment.
    package_->setDefaultEventParameters(std::nullopt);
}

QString ORAnalyticsService::osVersionParameter(const QString& osVersion)
{
    // Replaced one for one: "A 1.2 B" becomes "A_1.2_B", and two blanks in a row give two
    // underscores.
    QString text = osVersion;
    for (QChar& c : text) {
        if (c.isSpace())
            c = QLatin1Char('_');
    }
    return text.isEmpty() ? QStringLiteral("_") : text;
}

QVariantMap ORAnalyticsService::eventDefaultParams() const
{
    QVariantMap params;
    const QString version = QCoreApplication::applicationVersion();
    params.insert(QStringLiteral("appVersion"), version.isEmpty() ? QStringLiteral("_") : version);
    params.insert(QStringLiteral("osVersion"), osVersionParameter(osVersionString()));
    // Without a provider, or with a mode above 2, the map has no "appMode" entry.
    if (provider_) {
        switch (provider_->analyticsServiceCurrentMode()) {
        case 0:
            params.insert(QStringLiteral("appMode"), QStringLiteral("inspector"));
            break;
        case 1:
            params.insert(QStringLiteral("appMode"), QStringLiteral("survey"));
            break;
        case 2:
            params.insert(QStringLiteral("appMode"), QStringLiteral("planning"));
            break;
        default:
            break;
        }
    }
    return params;
}

std::optional<QVariantMap> ORAnalyticsService::normalizeParams(const std::optional<QVariantMap>& parameters)
{
    if (!parameters)
        return std::nullopt;
    // Works on a copy, so the caller's map keeps its types; 3 becomes "3", while texts and other
    // types pass unchanged.
    QVariantMap result = *parameters;
    for (auto it = result.begin(); it != result.end(); ++it) {
        switch (it.value().typeId()) {
        case QMetaType::Int:
        case QMetaType::UInt:
        case QMetaType::LongLong:
        case QMetaType::ULongLong:
        case QMetaType::Long:
        case QMetaType::ULong:
        case QMetaType::Short:
        case QMetaType::UShort:
        case QMetaType::Double:
        case QMetaType::Float:
            it.value() = it.value().toString();
            break;
        // Kept apart from the numbers because QVariant would turn a bool into "true" or "false"
        // instead of "1" or "0".
        case QMetaType::Bool:
            it.value() = QString::number(it.value().toBool() ? 1 : 0);
            break;
        default:
            break;
        }
    }
    return result;
}

void ORAnalyticsService::logEvent(const QString& name, const std::optional<QVariantMap>& parameters)
{
    logEvent(name, parameters, true);
}

void ORAnalyticsService::logEvent(const QString& name, const std::optional<QVariantMap>& parameters,
                                  bool addDefaultParameters)
{
    if (analyticsDisabled())
        return;
    if (provider_) {
        const quint64 mode = provider_->analyticsServiceCurrentMode();
        // The sample project silences modes 1 and 2 only, and these two event names still get
        // through; mode 0 logs as usual.
        if ((mode == 1 || mode == 2) && provider_->analyticsServiceIsCurrentProjectSampleSurvey()
            && name != QLatin1String("openSampleProject") && name != QLatin1String("wizardNewProject"))
            return;
    }
    std::optional<QVariantMap> params;
    if (addDefaultParameters) {
        QVariantMap merged = eventDefaultParams();
        if (parameters) {
            // Inserted after the defaults, so a caller's value replaces a default with the same
            // key.
            for (auto it = parameters->begin(); it != parameters->end(); ++it)
                merged.insert(it.key(), it.value());
        }
        params = merged;
    } else {
        params = parameters;
    }
    package_->logEvent(name, normalizeParams(params));
}
