/*
 * Keeps two catalogues current from three sources: the shipped copy, a stored copy in the
 * parameters folder and a web service. Start-up settles shipped against stored on the calling
 * thread, then starts a worker thread that reads the service's version list and fetches what is
 * newer. The worker compares against its own copies of the catalogue pointers and hands results
 * back as queued calls, so it does not write the members itself. checking_ marks a running check,
 * workerMutex_ guards starting and joining the worker, and cancelled_ cuts downloads short at
 * destruction.
 */
#include "ORCatalogueInstaller.h"

#include "BriskenDefaults.h"
#include "BriskenError.h"
#include "BriskenFormatting.h"
#include "BriskenLocalization.h"
#include "ORCatalogueDownloader.h"

#include <QCoreApplication>
#include <QDateTime>
#include <QDir>
#include <QElapsedTimer>
#include <QFileInfo>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QPointer>
#include <QThread>

#include <cstdio>
#include <exception>
#include <tuple>

namespace {

quint64 versionOf(const ORWallMaterialsPtr& c)
{
    return c ? c->version() : 0;
}

quint64 versionOf(const ORRouterModelsPtr& c)
{
    return c ? c->version() : 0;
}

// Loads the stored copy when it is at least as new as the shipped one; otherwise writes the
// shipped copy over the stored file. Answers the catalogue to use.
template <typename Catalogue>
std::shared_ptr<Catalogue> installOne(const std::shared_ptr<Catalogue>& shipped, const QString& storedPath)
{
    // Equal versions keep the stored copy, so the file is not rewritten at every start. With
    // stored 7 and shipped 9 the file is overwritten and 9 is used, even if the write fails.
    // Without a shipped copy the stored one is taken, and the result is null when neither loaded.
    std::shared_ptr<Catalogue> stored = Catalogue::initWithContestOfFile(storedPath);
    if (stored && versionOf(stored) >= versionOf(shipped))
        return stored;
    if (shipped) {
        BriskenError error;
        if (!shipped->writeToFileAtPath(storedPath, &error))
            std::fprintf(stderr, "ORCatalogueInstaller::initWallsAndRouters %s\n", qUtf8Printable(error.message));
    }
    return shipped;
}

// One entry of the version list: downloads the catalogue when the list offers a higher version
// than `current`, and answers it (stored over the file, and now `current`) when its own version is
// higher too. None when nothing changed.
template <typename Catalogue>
std::shared_ptr<Catalogue> refreshOne(std::shared_ptr<Catalogue>& current, qint64 offered, const QString& base,
                                      const QString& name, const QString& folder,
                                      const ORCatalogueDownloader::Options& options)
{
    if (qint64(versionOf(current)) >= offered)
        return nullptr;
    QString error;
    const auto bytes = ORCatalogueDownloader::download(QUrl(base + QStringLiteral("/pjf/") + name), options, &error);
    if (!bytes) {
        std::fprintf(stderr, "ORCatalogueInstaller::tryUpdateJSONs %s\n", qUtf8Printable(error));
        return nullptr;
    }
    std::shared_ptr<Catalogue> fresh = Catalogue::initWithData(*bytes);
    // The number in the list only triggers the download; the file's own version decides. With 12
    // in use, an offered 13 whose file says 12 is dropped, and so is a null catalogue, which
    // counts as version 0.
    if (versionOf(fresh) <= versionOf(current))
        return nullptr;
    // This is runCheck's own pointer, so a later list entry of the same name is measured against
    // the new version. A failed write below still leaves the new catalogue in use for this run.
    current = fresh;
    BriskenError writeError;
    if (!fresh->writeToFileAtPath(QDir(folder).filePath(name), &writeError))
        std::fprintf(stderr, "ORCatalogueInstaller::tryUpdateJSONs %s\n", qUtf8Printable(writeError.message));
    return fresh;
}

}

ORCatalogueInstaller::ORCatalogueInstaller(Config config, QObject* parent)
    : QObject(parent)
    , config_(std::move(config))
{
}

ORCatalogueInstaller::~ORCatalogueInstaller()
{
    // Set before the join so that a running download stops soon instead of going on to its time
    // limit. The join itself is required: destroying a joinable std::thread ends the program.
    cancelled_ = true;
    std::lock_guard lock(workerMutex_);
    if (worker_.joinable())
        worker_.join();
}

QString ORCatalogueInstaller::parametersFolder() const
{
    if (!config_.parametersFolder.isEmpty())
        return config_.parametersFolder;
    const QString support = appSupportPath();
    return support.isNull() ? QString() : QDir(support).filePath(QStringLiteral("Parameters"));
}

QString ORCatalogueInstaller::serviceBaseUrl() const
{
    if (!config_.serviceBaseUrl.isEmpty())
        return config_.serviceBaseUrl;
    return configuredServiceUrl();
}

QString ORCatalogueInstaller::configuredServiceUrl()
{
    return BriskenDefaults::standard().stringForKey(kServiceUrlKey).trimmed();
}

bool ORCatalogueInstaller::programSatisfiesRequirement(const QString& program, const QString& required)
{
    qint64 a1 = 0, a2 = 0, a3 = 0, r1 = 0, r2 = 0, r3 = 0;
    splitVersionFromString(program, &a1, &a2, &a3);
    splitVersionFromString(required, &r1, &r2, &r3);
    // Compared as numbers, part by part: a required 4.10.0 is not met by 4.9.3, because 10 is
    // greater than 9. An equal version is enough.
    return std::make_tuple(r1, r2, r3) <= std::make_tuple(a1, a2, a3);
}

void ORCatalogueInstaller::initWallsAndRouters()
{
    // The shipped copies go in first, so there is something to use when the folder cannot be made;
    // in that case no check starts either.
    wallMaterials_ = ORWallMaterials::initWithContestOfFile(config_.shippedWallMaterials);
    routerModels_ = ORRouterModels::initWithContestOfFile(config_.shippedRouterModels);

    const QString folder = parametersFolder();
    if (folder.isEmpty() || !QDir().mkpath(folder)) {
        std::fprintf(stderr, "ORCatalogueInstaller::initWallsAndRouters cannot create the folder %s\n",
                     qUtf8Printable(folder));
        return;
    }
    wallMaterials_ = installOne(wallMaterials_, QDir(folder).filePath(ORWallMaterials::kFileName));
    routerModels_ = installOne(routerModels_, QDir(folder).filePath(ORRouterModels::kFileName));
    tryUpdateJSONs();
}

void ORCatalogueInstaller::tryUpdateJSONs()
{
    if (!config_.checkService || serviceBaseUrl().isEmpty())
        return;
    std::lock_guard lock(workerMutex_);
    if (checking_.load())
        return;
    // A finished worker stays joinable until it is joined, and assigning over a joinable
    // std::thread would end the program.
    if (worker_.joinable())
        worker_.join();
    const QString version =
        config_.programVersion.isEmpty() ? QCoreApplication::applicationVersion() : config_.programVersion;
    // Raised before the thread exists, so a waitForCheck called right after this does not return
    // too early.
    checking_ = true;
    worker_ = std::thread([this, walls = wallMaterials_, routers = routerModels_, base = serviceBaseUrl(), version] {
        // An exception leaving a thread's function would call std::terminate.
        try {
            runCheck(walls, routers, base, version);
        } catch (const std::exception& e) {
            std::fprintf(stderr, "ORCatalogueInstaller::tryUpdateJSONs %s\n", e.what());
        } catch (...) {
            std::fprintf(stderr, "ORCatalogueInstaller::tryUpdateJSONs unknown failure\n");
        }
        // Lowered before checkFinished is queued, so a slot of that signal can start the next
        // check.
        checking_ = false;
        QMetaObject::invokeMethod(this, [this] { emit checkFinished(); }, Qt::QueuedConnection);
    });
}

// Call this on the object's own thread, because that thread's event loop delivers the hand-overs.
// New catalogues are queued before checking_ falls, so the turn after the loop brings them in.
bool ORCatalogueInstaller::waitForCheck(int ms)
{
    QElapsedTimer timer;
    timer.start();
    while (checking_.load()) {
        if (timer.elapsed() > ms)
            return false;
        QCoreApplication::processEvents(QEventLoop::AllEvents, 10);
        QThread::msleep(5);
    }
    // Let the hand-overs queued by the check arrive.
    QCoreApplication::processEvents();
    return true;
}

void ORCatalogueInstaller::runCheck(ORWallMaterialsPtr walls, ORRouterModelsPtr routers, QString base, QString version)
{
    while (base.endsWith(QLatin1Char('/')))
        base.chop(1);
    ORCatalogueDownloader::Options listOptions;
    listOptions.maxBytes = config_.maxVersionListBytes;
    listOptions.cancelled = &cancelled_;
    QString error;
    const auto list = ORCatalogueDownloader::download(QUrl(base + QStringLiteral("/pjf/JsonVersions.json")), listOptions, &error);
    if (!list) {
        std::fprintf(stderr, "ORCatalogueInstaller::tryUpdateJSONs %s\n", qUtf8Printable(error));
        return;
    }
    const QJsonDocument document = QJsonDocument::fromJson(*list);
    if (!document.isArray())
        return;

    ORCatalogueDownloader::Options fileOptions = listOptions;
    fileOptions.maxBytes = config_.maxCatalogueBytes;
    const QString folder = parametersFolder();
    QPointer<ORCatalogueInstaller> self(this);
    for (const QJsonValue& value : document.array()) {
        if (cancelled_.load())
            return;
        const QJsonObject entry = value.toObject();
        const QString name = entry.value(QStringLiteral("Name")).toString();
        const QString required = entry.value(QStringLiteral("AppVersionRequired")).toString();
        const qint64 offered = entry.value(QStringLiteral("JsonVersion")).toInteger();
        if (!programSatisfiesRequirement(version, required))
            continue;
        if (name == ORWallMaterials::kFileName) {
            if (auto fresh = refreshOne(walls, offered, base, name, folder, fileOptions)) {
                QMetaObject::invokeMethod(this, [self, fresh] {
                    if (!self)
                        return;
                    // Set before the signal, so a slot that calls wallMaterials() gets the new
                    // catalogue.
                    self->wallMaterials_ = fresh;
                    emit self->wallMaterialsChanged();
                }, Qt::QueuedConnection);
            }
        } else if (name == ORRouterModels::kFileName) {
            if (auto fresh = refreshOne(routers, offered, base, name, folder, fileOptions)) {
                QMetaObject::invokeMethod(this, [self, fresh] {
                    if (!self)
                        return;
                    self->routerModels_ = fresh;
                    emit self->routerModelsChanged();
                }, Qt::QueuedConnection);
            }
        }
    }
    // Reached once the list has been gone through, also when nothing was newer or a catalogue's
    // download failed. A list that could not be fetched, or is not an array, returns earlier and
    // leaves the old time.
    BriskenDefaults::standard().setValue(kLastUpdateKey, QDateTime::currentDateTimeUtc());
}
