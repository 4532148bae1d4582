#pragma once

#include "BriskenPredictiveProjectInterface.h"
#include "BriskenRouter.h"
#include "BriskenSurveyProjectData.h"
#include "ORAntennaModels.h"
#include "ORRouterModels.h"
#include "ORWallMaterials.h"

#include <QHash>
#include <QString>

#include <atomic>
#include <memory>
#include <mutex>
#include <optional>

class BriskenPredictiveSnapshot;

// A planning project ("briskp"): the survey document's projects, buildings and container, plus
// the project's own router-model and wall-material catalogues (kept in the container's
// "Parameters" folder), the registry of the antenna models its planned access points use, and
// the project-wide map from BSSID to planned radio that keeps BSSIDs unique.
class BriskenPredictiveProjectData : public BriskenSurveyProjectData, public BriskenPredictiveProjectInterface {
public:
    using RouterMap = BriskenPredictiveProjectInterface::RouterMap;

    static inline const QString kFileExtension = QStringLiteral("briskp");
    static inline const QString kParametersFolderName = QStringLiteral("Parameters");

    // A new planning document: version 6, one empty free-zones building, no catalogues.
    static std::shared_ptr<BriskenPredictiveProjectData> create();
    BriskenPredictiveProjectData();
    ~BriskenPredictiveProjectData() override;

    QString archiveClassName() const override { return QStringLiteral("BriskenPredictiveProjectData"); }
    QStringList archiveClassChain() const override
    {
        return {archiveClassName(), QStringLiteral("BriskenSurveyProjectData"), QStringLiteral("NSObject")};
    }
    // The base keys, then "routerModels" and "wallMaterials" when present.
    void encodeWithCoder(BriskenKeyedArchiver& coder) const override;
    static std::shared_ptr<BriskenPredictiveProjectData> initWithCoder(BriskenKeyedUnarchiver& coder);
    // The survey project's classes plus the planning ones (snapshots, routers, antennas,
    // catalogues).
    static BriskenKeyedUnarchiver::AllowList archiveAllowList();

    bool isPredictiveProject() const override { return true; }
    std::optional<std::pair<double, double>> wallMaterialAttenuation(quint64 materialId) const override;

    // --- catalogues and registry
    ORRouterModelsPtr routerModels() const override { return routerModels_.get(); }
    void setRouterModels(ORRouterModelsPtr value) { routerModels_.set(std::move(value)); }
    ORWallMaterialsPtr wallMaterials() const override { return wallMaterials_.get(); }
    void setWallMaterials(ORWallMaterialsPtr value) { wallMaterials_.set(std::move(value)); }
    // The wall-material catalogue as zones match materials with it; none without a catalogue.
    std::shared_ptr<const BriskenWallMaterialCatalog> wallMaterialCatalog() const override
    {
        return ORWallMaterials::wallCatalogOf(wallMaterials());
    }
    // Created empty on first use.
    ORAntennaModelsPtr projectAntennas() const;

    // --- the project-wide BSSID map of planned radios
    // A copy of the map; none until a planning snapshot first used it.
    std::optional<RouterMap> routerForBSSIDs() const override;
    void setRouterForBSSIDs(std::optional<RouterMap> value);
    // Held by planning snapshots while they read and change the map in several steps.
    std::recursive_mutex& routerMapLock() const override { return routerMapMutex_; }
    BriskenRouterPtr routerForBSSID(const QString& bssid) const override;
    // The key under which this very router object is filed; null when it is not.
    QString bssidOfRouter(const BriskenRouter* router) const override;
    bool containsBSSID(const QString& bssid) const override;
    // Files the router under the BSSID, creating the map when missing.
    void setRouterForBSSID(const BriskenRouterPtr& router, const QString& bssid) override;
    void removeRouterForBSSID(const QString& bssid) override;

    quint64 skipUpdateWallsVersion() const { return skipUpdateWallsVersion_.load(); }
    void setSkipUpdateWallsVersion(quint64 value) { skipUpdateWallsVersion_.store(value); }
    bool needShowHintPlanningAddBand() const { return needShowHintPlanningAddBand_.load(); }
    void setNeedShowHintPlanningAddBand(bool value) { needShowHintPlanningAddBand_.store(value); }

    // --- zones and antennas
    // The base addZone, then every non-built-in antenna of the zone's radios is replaced by the
    // registry's instance (filed first when new).
    bool addZone(const BriskenSurveyZonePtr& zone) override;
    // Distinct (zone, snapshot, access point) names whose radios use this very antenna object.
    quint64 countOfApsForAntennaModel(const ORAntennaModelPtr& antenna) const;
    // Radios using this very antenna object get the built-in omnidirectional one; the registry
    // is left to the caller.
    void removeAntennaModel(const ORAntennaModelPtr& antenna);
    // Every access point that uses the antenna gets the replacement instead.
    void replaceAntennaModel(const ORAntennaModelPtr& antenna, const ORAntennaModelPtr& replacement);
    // The antenna the registry holds for the model: the radio's instance from now on.
    ORAntennaModelPtr registeredAntennaForAntenna(const ORAntennaModelPtr& antenna) const override;

    BriskenSurveyProjectInfoPtr projectInfo() const override;

    // --- validation of planned access points against the router-model catalogue
    // Both answer whether anything changed (channel, radio added, SSID cut, power replaced), so
    // that the caller can mark the project changed.
    bool validatePredictiveRoutersInSnapshot(const std::shared_ptr<BriskenPredictiveSnapshot>& snapshot);
    bool validatePredictiveRouters();

    // --- container
    // "PredictiveProjects" under the application-support folder; null without one.
    static QString surveyProjectsFolder();
    // A new ".briskp" path in that folder (created when missing) at which nothing exists yet.
    static QString uniqueProjectPath();
    // Opens a ".briskp" container (extension compared ignoring case); any other extension
    // answers false without an error text.
    bool loadProjectFromFileOnPath(const QString& path) override;
    // Writes "Parameters" with both catalogues into the work folder; false with a message when
    // a catalogue is missing or cannot be written.
    bool writeAdditionalDataToPath(const QString& workFolder) override;

    // --- the planning database (BriskenPredictiveProjectDataWriter.cpp, ...Reader.cpp)
    // A new empty database of the planning schema at the path (a file there is replaced).
    bool createDBAtPath(const QString& dbPath) override;
    // Writes the whole project in one transaction and the zone maps into the Maps folder.
    bool saveProjectDataToDatabaseAtPath(const QString& dbPath, const QString& mapsPath) override;
    // Reads an unpacked planning container: catalogues, database (any older column set), maps.
    bool loadProjectFromPath(const QString& folder) override;

    // --- facts, migration and in-place edits of closed files (BriskenPredictiveProjectDataFacts.cpp)
    // The summary record of a planning file; none when it cannot be read. An older file outside
    // the application's own folder is brought up to the current columns and written back.
    static BriskenSurveyProjectInfoPtr infoForProjectAtPath(const QString& path);
    static bool renameProjectOnPath(const QString& path, const QString& name, BriskenError* error, QDateTime* modifiedDate);
    static bool changeDescriptionOfProjectOnPath(const QString& path, const QString& description, BriskenError* error,
                                                 QDateTime* modifiedDate);
    static bool renameZoneInProjectOnPath(const QString& path, const QString& fromName, const QString& toName,
                                          BriskenError* error, QDateTime* modifiedDate);
    static bool renameSnapshotInProjectOnPath(const QString& path, const QString& zoneName, const QString& fromName,
                                              const QString& toName, BriskenError* error, QDateTime* modifiedDate);
    static bool cahngeSnapshotDescriptionInProjectOnPath(const QString& path, const QString& zoneName,
                                                         const QString& snapshotName, const QString& description,
                                                         BriskenError* error, QDateTime* modifiedDate);
    static bool changeZoneDescriptionInProjectOnPath(const QString& path, const QString& zoneName,
                                                     const QString& description, BriskenError* error,
                                                     QDateTime* modifiedDate);
    static bool renameBuildingInProjectOnPath(const QString& path, const QString& fromName, const QString& toName,
                                              BriskenError* error, QDateTime* modifiedDate);
    static bool changeBuildingDescriptionInProjectOnPath(const QString& path, const QString& buildingName,
                                                         const QString& description, BriskenError* error,
                                                         QDateTime* modifiedDate);
    static bool changeZoneHeightInProjectOnPath(const QString& path, const QString& zoneName, double value,
                                                BriskenError* error, QDateTime* modifiedDate);
    static bool changeZoneOverlapInProjectOnPath(const QString& path, const QString& zoneName,
                                                 const BriskenFloorOverlapPtr& slab, BriskenError* error,
                                                 QDateTime* modifiedDate);

private:
    // Reads the walls of one zone row into the zone: the form with shared points, or the oldest
    // form with joints. The loader and the facts reader read walls alike.
    enum class WallsRead { Read, PrepareFailed, MissingPoint };
    static WallsRead readZoneWalls(BriskenSqliteDatabase& db, qint64 zoneId, const BriskenSurveyZonePtr& zone,
                                   QString* message);

    BriskenAtomicProperty<ORRouterModelsPtr> routerModels_;
    BriskenAtomicProperty<ORWallMaterialsPtr> wallMaterials_;
    mutable std::mutex antennasMutex_;
    mutable ORAntennaModelsPtr projectAntennas_;
    mutable std::recursive_mutex routerMapMutex_;
    std::optional<RouterMap> routerForBSSIDs_;
    std::atomic<quint64> skipUpdateWallsVersion_ { 0 };
    std::atomic<bool> needShowHintPlanningAddBand_ { false };
};

using BriskenPredictiveProjectDataPtr = std::shared_ptr<BriskenPredictiveProjectData>;
