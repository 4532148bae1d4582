/*
 * Starts the program in a prepared state and writes its pictures as PNG files. runScreenshotMode()
 * creates the folder, registers the steps, launches an AppDelegate with altered services and has
 * the registry pass one shared context to each step in turn. Steps write through grab() or save(),
 * which record every path written and every name that failed; those two lists give the output and
 * the exit status.
 */
#include "BriskenScreenshotRegistry.h"

#include "AppDelegate.h"
#include "BriskenDefaults.h"
#include "ORCatalogueInstaller.h"

#include <QApplication>
#include <QDateTime>
#include <QDir>
#include <QElapsedTimer>
#include <QThread>
#include <QWidget>

#include <cstdio>

BriskenScreenshotContext::BriskenScreenshotContext(AppDelegate& app, QString folder)
    : app_(app)
    , folder_(std::move(folder))
{
}

// Handles events for up to 20 ms and sleeps 5 ms per round, to avoid a busy loop. The test comes
// last, so even 0 ms gives one round, and the wait can run over.
void BriskenScreenshotContext::settle(int ms) const
{
    QElapsedTimer timer;
    timer.start();
    do {
        QApplication::processEvents(QEventLoop::AllEvents, 20);
        QThread::msleep(5);
    } while (timer.elapsed() < ms);
}

bool BriskenScreenshotContext::grab(QWidget* widget, const QString& name)
{
    if (!widget) {
        failures_ << name;
        std::fprintf(stderr, "BriskenScreenshotContext::grab %s: no window\n", qUtf8Printable(name));
        return false;
    }
    // A hidden widget has not been laid out for the screen yet, so it is shown and given time
    // first. It stays visible afterwards.
    if (!widget->isVisible()) {
        widget->show();
        settle();
    }
    return save(widget->grab().toImage(), name);
}

bool BriskenScreenshotContext::save(const QImage& image, const QString& name)
{
    const QString path = QDir(folder_).filePath(name + QStringLiteral(".png"));
    if (image.isNull() || !image.save(path, "PNG")) {
        failures_ << name;
        std::fprintf(stderr, "BriskenScreenshotContext::save cannot write %s\n", qUtf8Printable(path));
        return false;
    }
    written_ << path;
    return true;
}

BriskenScreenshotRegistry& BriskenScreenshotRegistry::shared()
{
    static BriskenScreenshotRegistry registry;
    return registry;
}

// A name already present gets the new step in its old place, so registering twice neither repeats
// a picture nor changes the order.
void BriskenScreenshotRegistry::add(const QString& name, Step step)
{
    for (Entry& entry : entries_) {
        if (entry.name == name) {
            entry.step = std::move(step);
            return;
        }
    }
    entries_.push_back(Entry{name, std::move(step)});
}

QStringList BriskenScreenshotRegistry::names() const
{
    QStringList result;
    for (const Entry& entry : entries_)
        result << entry.name;
    return result;
}

void BriskenScreenshotRegistry::run(BriskenScreenshotContext& context, const QString& filter) const
{
    for (const Entry& entry : entries_) {
        // The filter is a case-sensitive part of the name: "prefs" matches "prefs-aliases" but not
        // "Prefs".
        if (!filter.isEmpty() && !entry.name.contains(filter))
            continue;
        entry.step(context);
    }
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
    AppDelegate app(services);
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
    // One failed picture makes the status 1, but the steps after it have still run.
    if (!context.failures().isEmpty()) {
        std::fprintf(stderr, "runScreenshotMode failed: %s\n", qUtf8Printable(context.failures().join(QStringLiteral(", "))));
        return 1;
    }
    return 0;
}
