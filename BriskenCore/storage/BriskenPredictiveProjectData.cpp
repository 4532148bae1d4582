/*
 * Keeps a planning project's catalogues, antenna registry and BSSID map in step with the planned
 * radios in its zones. Zones that come in through addZone or an archive have their planning
 * snapshots register their antennas, so that radios share antenna objects and the count and
 * replace steps can compare pointers. The BSSID map sits behind a recursive mutex that a snapshot
 * may already hold. Validation corrects radios against the router models and reports whether there
 * is something to save, and writing the parameters fails unless both catalogues are present.
 */
#include "BriskenPredictiveProjectData.h"

#include "BriskenKeyedArchiver.h"
#include "BriskenKeyedUnarchiver.h"
#include "BriskenLocalization.h"
#include "BriskenPredictiveSnapshot.h"

#include <QDir>
#include <QFileInfo>
#include <QSet>
#include <QUuid>

#include <algorithm>
#include <cstdio>
#include <set>
#include <tuple>

namespace {
const QString kRouterModelsKey = QStringLiteral("routerModels");
const QString kWallMaterialsKey = QStringLiteral("wallMaterials");
// Counted in QString units (UTF-16), so validation cuts a 40-letter ASCII name to its first 32
// letters.
constexpr int kMaxSSIDLength = 32;
} // namespace

BriskenPredictiveProjectData::BriskenPredictiveProjectData() = default;
BriskenPredictiveProjectData::~BriskenPredictiveProjectData() = default;

// The first building and the version are set here and not in the constructor: initWithCoder uses
// the same constructor, and its document would otherwise start with a building that is not in the
// archive.
std::shared_ptr<BriskenPredictiveProjectData> BriskenPredictiveProjectData::create()
{
    auto document = std::make_shared<BriskenPredictiveProjectData>();
    document->addInitialBuilding();
    document->setProjectVersion(kSupportedVersion);
    return document;
}

// ---------------------------------------------------------------------------------------------
// Archive

void BriskenPredictiveProjectData::encodeWithCoder(BriskenKeyedArchiver& coder) const
{
    encodeBaseFields(coder);
    // Each catalogue is fetched once into a local, so the test and the encoding see the same
    // object even if another thread sets a new one in between.
    if (const auto models = routerModels())
        coder.encodeObject(kRouterModelsKey, models);
    if (const auto materials = wallMaterials())
        coder.encodeObject(kWallMaterialsKey, materials);
}

std::shared_ptr<BriskenPredictiveProjectData> BriskenPredictiveProjectData::initWithCoder(BriskenKeyedUnarchiver& coder)
{
    auto document = std::make_shared<BriskenPredictiveProjectData>();
    // A failed base decode still answers a document and not null; it holds what was read so far
    // and has no catalogues.
    if (!decodeBaseFields(document, coder))
        return document;
    // An archived catalogue that no longer reads decodes as an empty one: the document then has
    // none, as if the key were missing, and the application gives it its own.
    auto models = coder.decodeObjectOfClass<ORRouterModels>(kRouterModelsKey);
    document->setRouterModels(models && !models->vendors().isEmpty() ? models : nullptr);
    auto materials = coder.decodeObjectOfClass<ORWallMaterials>(kWallMaterialsKey);
    document->setWallMaterials(materials && !materials->materials().isEmpty() ? materials : nullptr);
    // The snapshots were decoded before they had a project: file their radios and antennas now.
    for (const auto& zone : document->allZones()) {
        for (const auto& snapshot : zone->snapshots()) {
            if (snapshot && snapshot->isPredictive())
                snapshot->registerAntennasWithProject();
        }
    }
    return document;
}

BriskenKeyedUnarchiver::AllowList BriskenPredictiveProjectData::archiveAllowList()
{
    BriskenKeyedUnarchiver::AllowList allow = BriskenSurveyProjectData::archiveAllowList();
    allow.allow<BriskenPredictiveProjectData>(QStringLiteral("BriskenPredictiveProjectData"))
        .allow<ORRouterModels>(QStringLiteral("ORRouterModels"))
        .allow<ORWallMaterials>(QStringLiteral("ORWallMaterials"))
        .merge(BriskenPredictiveSnapshot::archiveAllowList());
    return allow;
}

// The pair is absorption first, reflection second. Nothing is answered both when the project has
// no catalogue and when the catalogue lacks the id; the caller cannot tell the two apart.
std::optional<std::pair<double, double>> BriskenPredictiveProjectData::wallMaterialAttenuation(quint64 materialId) const
{
    const auto materials = wallMaterials();
    const auto material = materials ? materials->materialForId(materialId) : nullptr;
    if (!material)
        return std::nullopt;
    return std::make_pair(material->absorption(), material->reflection());
}

// ---------------------------------------------------------------------------------------------
// Registry and BSSID map

ORAntennaModelsPtr BriskenPredictiveProjectData::projectAntennas() const
{
    // The registry is created on demand in a const method, hence the mutable members. The mutex
    // makes two threads that ask at once get the same registry; it does not cover what they then
    // do with it.
    std::lock_guard<std::mutex> lock(antennasMutex_);
    if (!projectAntennas_)
        projectAntennas_ = ORAntennaModels::create();
    return projectAntennas_;
}

// Asks the registry for a stored match first and files the given antenna only when there is none.
// Callers have to go on with the returned object, which may be a different one from the one passed
// in. Null stays null.
ORAntennaModelPtr BriskenPredictiveProjectData::registeredAntennaForAntenna(const ORAntennaModelPtr& antenna) const
{
    if (!antenna)
        return nullptr;
    const auto registry = projectAntennas();
    if (auto stored = registry->modelEqualsModel(antenna))
        return stored;
    return registry->addModel(antenna);
}

// The copy is made under the lock, so the caller can walk it freely but does not see later
// changes. The mutex is recursive so that a snapshot holding routerMapLock can call this and the
// methods below on the same thread without a deadlock.
std::optional<BriskenPredictiveProjectData::RouterMap> BriskenPredictiveProjectData::routerForBSSIDs() const
{
    std::lock_guard<std::recursive_mutex> lock(routerMapMutex_);
    return routerForBSSIDs_;
}

void BriskenPredictiveProjectData::setRouterForBSSIDs(std::optional<RouterMap> value)
{
    std::lock_guard<std::recursive_mutex> lock(routerMapMutex_);
    routerForBSSIDs_ = std::move(value);
}

// An unknown BSSID gives a null pointer, just as a missing map does.
BriskenRouterPtr BriskenPredictiveProjectData::routerForBSSID(const QString& bssid) const
{
    std::lock_guard<std::recursive_mutex> lock(routerMapMutex_);
    return routerForBSSIDs_ ? routerForBSSIDs_->value(bssid) : nullptr;
}

// Walks the map and compares object addresses, so an equal copy of a radio is not found. The raw
// pointer is only compared, never dereferenced.
QString BriskenPredictiveProjectData::bssidOfRouter(const BriskenRouter* router) const
{
    std::lock_guard<std::recursive_mutex> lock(routerMapMutex_);
    if (!router || !routerForBSSIDs_)
        return QString();
    for (auto it = routerForBSSIDs_->cbegin(); it != routerForBSSIDs_->cend(); ++it) {
        if (it.value().get() == router)
            return it.key();
    }
    return QString();
}

bool BriskenPredictiveProjectData::containsBSSID(const QString& bssid) const
{
    std::lock_guard<std::recursive_mutex> lock(routerMapMutex_);
    return routerForBSSIDs_ && routerForBSSIDs_->contains(bssid);
}

// A radio already filed under this BSSID is replaced without notice. Other keys of the same router
// stay, so a radio that changes its BSSID needs its old key removed as well, or it remains filed
// under both.
void BriskenPredictiveProjectData::setRouterForBSSID(const BriskenRouterPtr& router, const QString& bssid)
{
    std::lock_guard<std::recursive_mutex> lock(routerMapMutex_);
    if (!routerForBSSIDs_)
        routerForBSSIDs_.emplace();
    routerForBSSIDs_->insert(bssid, router);
}

// Removing the last entry leaves an empty map, not a missing one. An unknown BSSID changes
// nothing.
void BriskenPredictiveProjectData::removeRouterForBSSID(const QString& bssid)
{
    std::lock_guard<std::recursive_mutex> lock(routerMapMutex_);
    if (routerForBSSIDs_)
        routerForBSSIDs_->remove(bssid);
}

// ---------------------------------------------------------------------------------------------
// Zones and antennas

bool BriskenPredictiveProjectData::addZone(const BriskenSurveyZonePtr& zone)
{
    // A zone that the base class refuses ends here, before its antennas can reach the registry.
    if (!BriskenSurveyProjectData::addZone(zone))
        return false;
    for (const auto& snapshot : zone->snapshots()) {
        if (snapshot && snapshot->isPredictive())
            snapshot->registerAntennasWithProject();
    }
    return true;
}

// The set collapses radios that share zone, snapshot and name. An access point AP1 with two radios
// on this antenna counts once; if a second snapshot also has an AP1 with the antenna, the result
// is 2.
quint64 BriskenPredictiveProjectData::countOfApsForAntennaModel(const ORAntennaModelPtr& antenna) const
{
    if (!antenna)
        return 0;
    std::set<std::tuple<QString, QString, QString>> triples;
    for (const QString& zoneName : zonesNames()) {
        const auto zone = zoneWithName(zoneName);
        if (!zone)
            continue;
        for (const auto& snapshot : zone->snapshots()) {
            const auto planning = std::dynamic_pointer_cast<BriskenPredictiveSnapshot>(snapshot);
            if (!planning)
                continue;
            for (const auto& router : planning->routers()) {
                if (router->antenna() == antenna)
                    triples.emplace(zoneName, planning->name(), router->name());
            }
        }
    }
    return quint64(triples.size());
}

void BriskenPredictiveProjectData::removeAntennaModel(const ORAntennaModelPtr& antenna)
{
    replaceAntennaModel(antenna, ORAntennaModel::defaultOmnidirectionalAntenna());
}

// Compares antenna objects and not their contents, so it reaches the radios that share this
// instance and leaves equal copies alone. With either argument null nothing changes, so no radio
// loses its antenna. The replacement is not filed in the registry here.
void BriskenPredictiveProjectData::replaceAntennaModel(const ORAntennaModelPtr& antenna, const ORAntennaModelPtr& replacement)
{
    if (!antenna || !replacement)
        return;
    for (const auto& zone : allZones()) {
        for (const auto& snapshot : zone->snapshots()) {
            const auto planning = std::dynamic_pointer_cast<BriskenPredictiveSnapshot>(snapshot);
            if (!planning)
                continue;
            for (const auto& router : planning->routers()) {
                if (router->antenna() == antenna)
                    router->setAntenna(replacement);
            }
        }
    }
}

BriskenSurveyProjectInfoPtr BriskenPredictiveProjectData::projectInfo() const
{
    // The base class fills the record; only then are it and its zone records, if it has a list of
    // them, marked as planning ones.
    auto info = BriskenSurveyProjectData::projectInfo();
    if (const auto records = info->zonesInfo()) {
        for (const auto& record : *records)
            record->setIsPredictive(true);
    }
    info->setProjectType(1);
    info->setIsPredictive(true);
    info->setWallMaterials(wallMaterials());
    return info;
}

// ---------------------------------------------------------------------------------------------
// Validation against the router-model catalogue

bool BriskenPredictiveProjectData::validatePredictiveRoutersInSnapshot(
    const std::shared_ptr<BriskenPredictiveSnapshot>& snapshot)
{
    // Radios with the same name are treated as one access point, and the model id of the first one
    // decides which catalogue model the whole group is held against. Without a catalogue, or with
    // a model id the catalogue lacks, nothing is corrected.
    if (!snapshot)
        return false;
    const auto models = routerModels();
    if (!models)
        return false;
    bool changed = false;
    for (const QString& name : snapshot->allRoutersNames()) {
        const auto group = snapshot->routersWithName(name).value_or(BriskenPredictiveSnapshot::RouterList());
        if (group.isEmpty())
            continue;
        const BriskenRouterPtr first = group.first();
        const ORRouterModelPtr model = models->modelForId(first->modelId());
        if (!model)
            continue;
        // A radio on a channel its model does not offer moves down to the nearest one it does;
        // that is the change the caller saves. A cut SSID or a filled-in power is brought in
        // line again at every load, so neither marks the project as changed.
        const auto examine = [&](const BriskenRouterPtr& router) {
            const QString ssid = router->ssid();
            if (ssid.size() > kMaxSSIDLength)
                router->setSsid(ssid.left(kMaxSSIDLength));
            // Without a channel list for the band the channel stays. Otherwise the last listed
            // channel below the current one is taken: with 36, 40, 44, 48 a radio on 46 moves to
            // 44, while one on 34 has nothing below it, stays there and does not count as a
            // change.
            if (const auto channels = model->channelsForBand(router->band());
                channels && !channels->contains(int(router->channel()))) {
                std::optional<int> lower;
                for (int channel : *channels) {
                    // The sign is tested before the cast, which would turn a negative channel into
                    // a huge unsigned number.
                    if (channel >= 0 && quint64(channel) < router->channel())
                        lower = channel;
                }
                if (lower) {
                    router->setChannel(quint64(*lower));
                    changed = true;
                }
            }
            if (router->power() < 0)
                router->setPower(model->power());
        };
        // Band by band, the radios are walked up to the first one of that band; radios that come
        // after the first radio of every band the model has are not looked at.
        for (quint64 band : model->supportedBands()) {
            bool present = false;
            for (const auto& router : group) {
                // A radio can be examined again for the next band; the second pass finds nothing
                // left to correct.
                examine(router);
                if (router->band() == band) {
                    present = true;
                    break;
                }
            }
            // A band that the model supports but no radio of the group covers gets a new radio,
            // except when the model id is below 2. With a model of three bands and radios on two
            // of them, one is added.
            if (present || first->modelId() < 2)
                continue;
            // The new radio takes the group's name, which makes it part of the same access point,
            // and the position and direction of the first radio. It goes into the snapshot but not
            // into the local group list, so this pass does not examine it.
            auto added = model->defaultRouterForBand(band);
            added->setName(name);
            added->setPosition(first->position());
            added->setDirectionType(first->directionType());
            added->setDirectionAngle(first->directionAngle());
            snapshot->addRouter(added);
            changed = true;
        }
    }
    return changed;
}

bool BriskenPredictiveProjectData::validatePredictiveRouters()
{
    bool changed = false;
    for (const QString& zoneName : zonesNames()) {
        const auto zone = zoneWithName(zoneName);
        if (!zone)
            continue;
        for (const auto& snapshot : zone->snapshots()) {
            // The call has to stand before "|| changed": the other way round, the first change
            // would short-circuit the expression and the remaining snapshots would not be
            // validated.
            if (const auto planning = std::dynamic_pointer_cast<BriskenPredictiveSnapshot>(snapshot))
                changed = validatePredictiveRoutersInSnapshot(planning) || changed;
        }
    }
    return changed;
}

// ---------------------------------------------------------------------------------------------
// Container

QString BriskenPredictiveProjectData::surveyProjectsFolder()
{
    const QString base = appSupportPath();
    return base.isEmpty() ? QString() : QDir(base).filePath(QStringLiteral("PredictiveProjects"));
}

// Draws random UUIDs until one names no existing file. Only the folder is created, not the file,
// so the path is known to be free only at the moment of the check. The result is null when the
// folder is missing and cannot be made.
QString BriskenPredictiveProjectData::uniqueProjectPath()
{
    if (appSupportPath().isEmpty())
        return QString();
    const QString folder = surveyProjectsFolder();
    if (folder.isEmpty() || (!QFileInfo(folder).isDir() && !QDir().mkpath(folder)))
        return QString();
    QString path;
    do {
        path = QDir(folder).filePath(QUuid::createUuid().toString(QUuid::WithoutBraces).toUpper() + QLatin1Char('.')
                                     + kFileExtension);
    } while (QFileInfo::exists(path));
    return path;
}

bool BriskenPredictiveProjectData::loadProjectFromFileOnPath(const QString& path)
{
    // The cancel state is reset first, so that a request from an earlier load does not carry over
    // into this one.
    resetCancelLoadProject();
    setLastOpenedDate(QDateTime::currentDateTimeUtc());
    // The suffix is what follows the last dot, so "House.v2.BRISKP" passes.
    if (QFileInfo(path).suffix().compare(kFileExtension, Qt::CaseInsensitive) != 0)
        return false;
    return loadUniversalProjectFromPath(path);
}

bool BriskenPredictiveProjectData::writeAdditionalDataToPath(const QString& workFolder)
{
    const QString folder = QDir(workFolder).filePath(kParametersFolderName);
    // Logs the message, keeps it as the project's last error and answers false, so that each
    // failing step below can leave with a single return.
    const auto fail = [this](const QString& message) {
        std::fprintf(stderr, "BriskenPredictiveProjectData::writeAdditionalDataToPath: %s\n", qPrintable(message));
        setLastErrStr(message);
        return false;
    };
    // mkdir makes a single level and also fails when the folder is already there, so the work
    // folder must exist and must not yet have a "Parameters" folder.
    if (!QDir(workFolder).mkdir(kParametersFolderName))
        return fail(localized("PROJECT_FOLDER_NOT_CREATED_ERROR_TEMPLATE", "The folder \"%1\" could not be created.").arg(folder));
    const auto materials = wallMaterials();
    const auto models = routerModels();
    // A planning project cannot be opened again without its catalogues, so a save without them
    // fails with a message rather than silently.
    if (!materials)
        return fail(localized("PROJECT_NO_MATERIALS_ERROR", "The project has no wall-material catalogue to save."));
    BriskenError error;
    // The writer's own message is preferred, and the general text stands in when it left none. A
    // failure from here on leaves the folder and what was already written in place; clearing the
    // work folder is up to the caller.
    if (!materials->writeToFileAtPath(QDir(folder).filePath(ORWallMaterials::kFileName), &error))
        return fail(error.message.isEmpty() ? localized("PROJECT_MATERIALS_NOT_SAVED_ERROR", "The wall-material catalogue could not be saved.") : error.message);
    if (!models)
        return fail(localized("PROJECT_NO_ROUTER_MODELS_ERROR", "The project has no router-model catalogue to save."));
    if (!models->writeToFileAtPath(QDir(folder).filePath(ORRouterModels::kFileName), &error))
        return fail(error.message.isEmpty() ? localized("PROJECT_ROUTER_MODELS_NOT_SAVED_ERROR", "The router-model catalogue could not be saved.") : error.message);
    return true;
}
