#include "BriskenScreenshotMode.h"

#include "shell/AppDelegate.h"
#include "BriskenDefaults.h"
#include "shell/ORCatalogueInstaller.h"
#include "BriskenScreenshotRegistry.h"

#include <QDateTime>
#include <QDir>

#include <cstdio>

namespace {
// The running program as the pictures see it: the application delegate itself, so that a step of
// the shell can still reach the delegate's own windows, answering the few questions every step asks.
class BriskenProgramUnderCamera final : public AppDelegate, public BriskenScreenshotProgram {
public:
    using AppDelegate::AppDelegate;

    void setCurrentMode(quint64 mode) override { AppDelegate::setCurrentMode(mode); }
    BriskenScannerHost* discoverMainView() const override { return AppDelegate::discoverMainView(); }
    BriskenProjectsHost* projectsHost() const override { return AppDelegate::projectsHost(); }
    QWidget* mainWindowView() const override { return AppDelegate::mainWindowView(); }
};
}

int runScreenshotMode(const QString& folder, const QString& filter)
{
    if (!QDir().mkpath(folder)) {
        std::fprintf(stderr, "runScreenshotMode cannot create %s\n", qUtf8Printable(folder));
        return 1;
    }
    registerAllScreenshots();
    // A first launch would ask for the welcome window; the pictures take it separately.
    BriskenDefaults::standard().setValue(QStringLiteral("eulaAcceptedDate"), QDateTime::currentDateTimeUtc());
    AppDelegateServices services = AppDelegateServices::programDefaults();
    services.slideDurationMs = 0;
    services.installCrashHandlers = nullptr;
    services.checkReporterIsCrashed = [] { return false; };
    services.makeCatalogues = [] {
        ORCatalogueInstaller::Config config;
        config.checkService = false;
        return std::make_unique<ORCatalogueInstaller>(config);
    };
    BriskenProgramUnderCamera app(services);
    if (!app.awakeFromNib())
        return 1;
    app.window()->show();
    app.applicationDidFinishLaunching();
    BriskenScreenshotContext context(app, folder);
    context.settle(300);
    BriskenScreenshotRegistry::shared().run(context, filter);
    for (const QString& path : context.written())
        std::printf("%s\n", qUtf8Printable(path));
    std::fflush(stdout);
    if (!context.failures().isEmpty()) {
        std::fprintf(stderr, "runScreenshotMode failed: %s\n", qUtf8Printable(context.failures().join(QStringLiteral(", "))));
        return 1;
    }
    return 0;
}
