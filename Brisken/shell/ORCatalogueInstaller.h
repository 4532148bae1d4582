#pragma once

#include "ORRouterModels.h"
#include "ORWallMaterials.h"

#include <QObject>
#include <QString>

#include <atomic>
#include <mutex>
#include <thread>

// Where the catalogues come from and go to.
struct ORCatalogueInstallerConfig {
    QString shippedWallMaterials = ORWallMaterials::kResourcePath;
    QString shippedRouterModels = ORRouterModels::kResourcePath;
    // "<application support>/Parameters" when empty.
    QString parametersFolder;
    // The service's address; the setting "BriskenCatalogueServiceURL" or the maker's server
    // when empty.
    QString serviceBaseUrl;
    // Dotted major.minor.patch; the application's version when empty.
    QString programVersion;
    // False: the stored and shipped copies only, no look at the service (screenshots).
    bool checkService = true;
    qint64 maxVersionListBytes = 1024 * 1024;
    qint64 maxCatalogueBytes = 32 * 1024 * 1024;
};

// The planning catalogues in use (wall materials and router models): at start-up the newer of the
// shipped and the stored copy, the stored copy brought up to the shipped one; afterwards a check
// of the catalogue service on a worker thread that downloads a catalogue when the service offers a
// newer one this program version may use. A newer catalogue is written over the stored file
// atomically and then handed to the main thread, where it replaces the one in use; readers there
// always see one catalogue whole.
class ORCatalogueInstaller : public QObject {
    Q_OBJECT
public:
    using Config = ORCatalogueInstallerConfig;

    // The address of the catalogue service: a setting, empty until the user names a server, and
    // until then no check contacts anything.
    static inline const QString kServiceUrlKey = QStringLiteral("BriskenCatalogueServiceURL");
    static QString configuredServiceUrl();
    static inline const QString kLastUpdateKey = QStringLiteral("BriskenLastJSONUpdate");

    explicit ORCatalogueInstaller(Config config = Config(), QObject* parent = nullptr);
    ~ORCatalogueInstaller() override;

    // Loads the catalogues and starts the first check (start-up).
    void initWallsAndRouters();
    // Starts a check on the worker thread and returns at once; a check already running is left
    // to finish and no second one starts.
    void tryUpdateJSONs();
    // Waits (turning the event loop) until no check runs; false when `ms` passed first.
    bool waitForCheck(int ms);
    bool isChecking() const { return checking_.load(); }

    ORWallMaterialsPtr wallMaterials() const { return wallMaterials_; }
    ORRouterModelsPtr routerModels() const { return routerModels_; }
    QString parametersFolder() const;
    QString serviceBaseUrl() const;

    // Whether a catalogue that requires program version `required` may be used by `program`:
    // (major, minor, patch) compared in order, missing parts 0.
    static bool programSatisfiesRequirement(const QString& program, const QString& required);

signals:
    void wallMaterialsChanged();
    void routerModelsChanged();
    void checkFinished();

private:
    void runCheck(ORWallMaterialsPtr walls, ORRouterModelsPtr routers, QString base, QString version);

    Config config_;
    ORWallMaterialsPtr wallMaterials_;
    ORRouterModelsPtr routerModels_;
    std::thread worker_;
    std::atomic<bool> checking_{false};
    std::atomic<bool> cancelled_{false};
    std::mutex workerMutex_;
};
