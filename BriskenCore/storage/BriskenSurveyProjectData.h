#pragma once

#include "BriskenAtomicProperty.h"
#include "BriskenCoding.h"
#include "BriskenError.h"
#include "BriskenMapImage.h"
#include "BriskenKeyedUnarchiver.h"
#include "BriskenSurveyBuilding.h"
#include "BriskenSurveyDatabaseSchema.h"
#include "BriskenSurveyProjectInfo.h"
#include "BriskenSurveyProjectInterface.h"
#include "BriskenSurveyZone.h"

#include <QDateTime>
#include <QImage>
#include <QList>
#include <QMap>
#include <QString>
#include <QStringList>
#include <QVariantList>
#include <QVariantMap>
#include <atomic>
#include <functional>
#include <future>
#include <memory>
#include <mutex>
#include <optional>
#include <utility>

class BriskenKeyedArchiver;
class BriskenProjectRowWriter;
class BriskenSqliteDatabase;
class BriskenSqliteStatement;
class BriskenKeyedUnarchiver;

// The root of a survey project: the project data (name, description, path, dates, aliases by
// BSSID), the buildings and the version the project was read with. The first building holds
// the free zones. The planning document derives from this class.
//
// Documents live in shared pointers (create(), initWithCoder()): buildings link back to them
// through weak pointers.
class BriskenSurveyProjectData : public BriskenCoding,
                                 public BriskenSurveyProjectInterface,
                                 public std::enable_shared_from_this<BriskenSurveyProjectData> {
public:
    using BuildingList = QList<BriskenSurveyBuildingPtr>;
    using ZoneList = QList<BriskenSurveyZonePtr>;

    static constexpr quint64 kSupportedVersion = 6;
    static inline const QString kNameKey = QStringLiteral("BriskenProjectDataName");
    static inline const QString kDescriptionKey = QStringLiteral("BriskenProjectDataDescriprion");
    static inline const QString kPathKey = QStringLiteral("BriskenProjectDataPath");
    static inline const QString kDateKey = QStringLiteral("BriskenProjectDataDate");
    static inline const QString kModifiedDateKey = QStringLiteral("BriskenProjectDataModifiedDate");
    static inline const QString kAliasesKey = QStringLiteral("BriskenProjectDataAliases");

    // A new document: version 6 and one empty (free-zones) building; no project data yet.
    static std::shared_ptr<BriskenSurveyProjectData> create();
    BriskenSurveyProjectData();
    ~BriskenSurveyProjectData() override;

    QString archiveClassName() const override { return QStringLiteral("BriskenSurveyProjectData"); }
    void encodeWithCoder(BriskenKeyedArchiver& coder) const override;
    static std::shared_ptr<BriskenSurveyProjectData> initWithCoder(BriskenKeyedUnarchiver& coder);
    // The classes a survey project archive may hold (the document, its buildings, zones, slabs,
    // snapshots, walls and paths); the planning document adds its own.
    static BriskenKeyedUnarchiver::AllowList archiveAllowList();

    // --- container storage (BriskenSurveyProjectDataContainer.cpp)
    // Application-support paths; nil (null) when that folder cannot be made.
    static QString tempProjectPath();
    static QString uniqueTempProjectPath();
    static QString surveyProjectsFolder();
    static QString uniqueProjectPath();
    static QString autosaveProjectPath();

    // Opens a ".brisku" container (or an old document) into this document.
    virtual bool loadProjectFromFileOnPath(const QString& path);
    bool loadUniversalProjectFromPath(const QString& path);
    // Imports an old single-file survey document into this new document; the file is never written.
    virtual bool loadOldProjectFromFileOnPath(const QString& path);
    // Writes the document as a container. Each save assembles its container in a work folder
    // of its own and replaces the target only once the new file is complete; saves of the same
    // target are serialized.
    bool saveProjectToPath(const QString& path);
    // Further container content (the planning document writes its catalogues).
    virtual bool writeAdditionalDataToPath(const QString& workFolder);
    // Writes an image as PNG, atomically; false (nothing written) on a cancelled thread.
    static bool saveImageToPath(const std::shared_ptr<BriskenMapImage>& image, const QString& path);
    std::shared_ptr<BriskenMapImage> mapImageForZoneWithName(const QString& zoneName) const;

    // Autosave: the keyed archive of a one-element list holding this document. One writer thread
    // for the whole program encodes the document when it gets to the write (the model's objects
    // encode under their own locks and scan values never change, so the caller goes on editing
    // meanwhile) and writes the bytes atomically. Writes and removals run in the order they were
    // asked for, so a removal is never undone by an earlier write that was still waiting.
    // Waits for the write; true when it reached the disk.
    bool saveCurrentState();
    // Queues the write and answers at once (or after the write, with wait); the answer turns true
    // when the file was written, false when it was not (no folder, encoding or disk failure).
    std::shared_future<bool> saveCurrentStateInBackground(bool wait = false);
    static std::shared_ptr<BriskenSurveyProjectData> restoreTempProject();
    // Queued behind the writes asked for before; the answer is true when no file remains.
    static std::shared_future<bool> removeAutosaveFileInBackground();
    // The same, waiting for it.
    static void removeAutosaveFile();
    // For tests: runs on the writer thread before each queued write or removal (so a test can
    // hold the writer); empty removes it.
    static void setAutosaveWriterHookForTesting(std::function<void()> hook);

    // --- database (BriskenSurveyProjectDataDatabase.cpp)
    virtual bool createDBAtPath(const QString& dbPath);
    virtual bool saveProjectDataToDatabaseAtPath(const QString& dbPath, const QString& mapsPath);
    // Reads an unpacked container folder ("database.db3" and "Maps").
    virtual bool loadProjectFromPath(const QString& folder);
    // `database` is a BriskenSqliteDatabase that is open.
    bool saveCropPathForZone(const BriskenSurveyZonePtr& zone, qint64 zoneId, BriskenSqliteDatabase& database,
                             QString* errorMessage);

    // --- project facts and in-place edits (BriskenSurveyProjectDataFacts.cpp)
    struct SQLCommand {
        QString sql;
        QVariantList parameters; // QString, double, qint64 or a null QVariant for NULL
    };
    static BriskenSurveyProjectInfoPtr infoForProjectAtPath(const QString& path);
    static bool executeSQLCommandsForProjectOnPath(const QList<SQLCommand>& commands, const QString& path,
                                                   BriskenError* error);
    static bool renameProjectOnPath(const QString& path, const QString& name, BriskenError* error, QDateTime* modifiedDate);
    static bool changeDescriptionOfProjectOnPath(const QString& path, const QString& description, BriskenError* error,
                                                 QDateTime* modifiedDate);
    static bool renameSnapshotInProjectOnPath(const QString& path, const QString& zoneName, const QString& fromName,
                                              const QString& toName, BriskenError* error, QDateTime* modifiedDate);
    static bool cahngeSnapshotDescriptionInProjectOnPath(const QString& path, const QString& zoneName,
                                                         const QString& snapshotName, const QString& description,
                                                         BriskenError* error, QDateTime* modifiedDate);
    static bool renameZoneInProjectOnPath(const QString& path, const QString& fromName, const QString& toName,
                                          BriskenError* error, QDateTime* modifiedDate);
    static bool changeZoneDescriptionInProjectOnPath(const QString& path, const QString& zoneName,
                                                     const QString& description, BriskenError* error,
                                                     QDateTime* modifiedDate);
    // A survey database has no buildings, heights or slabs: these refuse at once.
    static bool renameBuildingInProjectOnPath(const QString& path, const QString& fromName, const QString& toName,
                                              BriskenError* error, QDateTime* modifiedDate);
    static bool changeBuildingDescriptionInProjectOnPath(const QString& path, const QString& buildingName,
                                                         const QString& description, BriskenError* error,
                                                         QDateTime* modifiedDate);
    static bool changeZoneHeightInProjectOnPath(const QString& path, const QString& zoneName, double value,
                                                BriskenError* error, QDateTime* modifiedDate);
    static bool changeZoneOverlapInProjectOnPath(const QString& path, const QString& zoneName, double value,
                                                 BriskenError* error, QDateTime* modifiedDate);
    // Folder of the application's own read-only files (the shipped sample projects): never
    // migrated, written, backed up or deleted. Unset, it is "share/Brisken/Samples" beside the
    // program's folder.
    static void setApplicationBundlePath(const QString& path);
    static QString applicationBundlePath();
    // That folder for a program in `programFolder`: "../share/Brisken/Samples" from it.
    static QString samplesFolderForProgramFolder(const QString& programFolder);
    // Whether the file lies inside that folder (real paths, on a folder boundary).
    static bool isSampleProjectPath(const QString& path);
    // The real path of a file: links and ".." resolved when it exists, else cleaned.
    static QString realPath(const QString& path);
    // Whether `path` lies inside `folder`, compared as real paths on a folder boundary, so that
    // "/x/Samples2/a" is not inside "/x/Samples" and a link or ".." cannot make an outside file look
    // inside. The folder itself is not inside.
    static bool isPathInsideFolder(const QString& path, const QString& folder);

    quint64 supportedVersion() const { return kSupportedVersion; }
    void cancelLoadProject() { isCancelLoadProject_.store(true); }
    // Asked by a read at every step of its loops (virtual: a test counts the steps of a read this
    // way and cancels at a chosen one).
    virtual bool isCanceled() const { return isCancelLoadProject_.load(); }

    // --- kind of project; the planning document answers for itself
    bool isPredictiveProject() const override { return false; }
    // Absorption and reflection of a material of the project's wall-material catalogue; none
    // without a catalogue or such a material.
    std::optional<std::pair<double, double>> wallMaterialAttenuation(quint64 materialId) const override;
    // The wall-material catalogue zones match new walls against; none for a survey project.
    std::shared_ptr<const BriskenWallMaterialCatalog> wallMaterialCatalog() const override { return nullptr; }

    // --- buildings and zones
    BuildingList buildings() const override { return buildings_.get(); }
    void setBuildings(const BuildingList& buildings) { buildings_.set(buildings); }
    ZoneList allZones() const;
    QStringList zonesNames() const;
    // The undo histories of the content (each zone's walls, each snapshot's paths or radios)
    // against the project's file: whether every one shows the state last saved; marking the
    // states shown as saved (after a save or an open); and a count that grows with every change
    // any of them records. Any thread.
    bool isUndoClean() const;
    void markUndoClean();
    quint64 undoPushCount() const;
    BriskenSurveyZonePtr zoneWithName(const QString& name) const;
    BriskenSurveyBuildingPtr buildingWithName(const QString& name) const;
    bool isValidNewZoneName(const QString& name) const;
    virtual bool addZone(const BriskenSurveyZonePtr& zone);
    bool removeZone(const BriskenSurveyZonePtr& zone);
    bool renameZoneFromNameToName(const QString& oldName, const QString& newName);
    // The zone to show after opening: the top level of the first real building with levels,
    // else the first free zone.
    QString defaultActiveZoneName() const;

    // Not owned: the application sets and reads it.
    BriskenSurveyZonePtr activeZone() const { return activeZone_.get().lock(); }
    void setActiveZone(const BriskenSurveyZonePtr& zone) { activeZone_.set(zone); }

    // --- aliases and project data
    std::optional<QVariantMap> aliasDictionary() const;
    QString aliasForBSSID(const QString& bssid) const override;
    void setAliasForBSSID(const QString& alias, const QString& bssid) override;

    QString projectName() const { return dataString(kNameKey); }
    void setProjectName(const QString& value) { setDataValue(kNameKey, value.isNull() ? QVariant() : QVariant(value)); }
    QString projectDescription() const { return dataString(kDescriptionKey); }
    void setProjectDescription(const QString& value) { setDataValue(kDescriptionKey, value.isNull() ? QVariant() : QVariant(value)); }
    QString projectPath() const { return dataString(kPathKey); }
    void setProjectPath(const QString& value) { setDataValue(kPathKey, value.isNull() ? QVariant() : QVariant(value)); }
    QDateTime timeCreated() const { return dataDate(kDateKey); }
    void setTimeCreated(const QDateTime& value) { setDataValue(kDateKey, value.isValid() ? QVariant(value) : QVariant()); }
    QDateTime timeModified() const { return dataDate(kModifiedDateKey); }
    // Only stores the date: the document is the top of the modification chain.
    void setTimeModified(const QDateTime& value) override { setDataValue(kModifiedDateKey, value.isValid() ? QVariant(value) : QVariant()); }
    // The whole dictionary; none before the first write.
    std::optional<QVariantMap> projectData() const;

    virtual BriskenSurveyProjectInfoPtr projectInfo() const;

    // "#<number> <medium date>"; an invalid date means now.
    static QString nameForSurveyWithNumberDate(quint64 number, const QDateTime& date);
    // The integer before the first "." (the whole text's value when there is none).
    static qint64 majorVersionFromString(const QString& version);

    // --- application state
    bool isDefaultName() const { return isDefaultName_.load(); }
    void setIsDefaultName(bool value) { isDefaultName_.store(value); }
    bool isNew() const { return isNew_.load(); }
    void setIsNew(bool value) { isNew_.store(value); }
    bool isHeatmapShown() const { return isHeatmapShown_.load(); }
    void setIsHeatmapShown(bool value) { isHeatmapShown_.store(value); }
    bool needResave() const { return needResave_.load(); }
    void setNeedResave(bool value) { needResave_.store(value); }
    QString projectGuid() const { return projectGuid_.get(); }
    void setProjectGuid(const QString& value) { projectGuid_.set(value); }
    QDateTime lastOpenedDate() const { return lastOpenedDate_.get(); }
    void setLastOpenedDate(const QDateTime& value) { lastOpenedDate_.set(value); }
    QString savedName() const { return savedName_.get(); }
    void setSavedName(const QString& value) { savedName_.set(value); }
    QString lastErrStr() const { return lastErrStr_.get(); }
    void setLastErrStr(const QString& value) { lastErrStr_.set(value); }
    quint64 projectVersion() const { return projectVersion_.load(); }
    void setProjectVersion(quint64 value) { projectVersion_.store(value); }

protected:
    // Gives a document made by a factory its first (free-zones) building; derived documents
    // call it from their own factories.
    void addInitialBuilding();
    // Decodes the fields of this class into `self` (derived documents decode their own on top).
    static bool decodeBaseFields(const std::shared_ptr<BriskenSurveyProjectData>& self, BriskenKeyedUnarchiver& coder);
    void encodeBaseFields(BriskenKeyedArchiver& coder) const;
    // Creates a database at the path (replacing a file there) with the tables of `statements`, in
    // order; false with the database's message when one cannot be made.
    bool createDatabaseAtPath(const QString& dbPath, const BriskenSurveyDatabaseSchema::Statement* statements, size_t count,
                              const char* caller);
    // Writes the zone's map into the container's Maps folder under names made from the zone name:
    // the PDF when the map is one, and always a PNG. False with the message in lastErrStr (none for
    // a cancelled save).
    bool writeZoneMapFiles(const BriskenSurveyZonePtr& zone, const QString& mapsPath, QString* originalName,
                           QString* pngName);
    // The zone's map files (writeZoneMapFiles), the Maps row naming them and the zone row through
    // `insertZone`, whose own columns the caller has bound; false after the write is rolled back.
    bool writeZone(BriskenProjectRowWriter& rows, BriskenSqliteStatement& insertZone, const BriskenSurveyZonePtr& zone,
                   const QString& mapsPath, qint64 projectId, qint64* zoneId);
    // Inserts the project's own row (name, description, version, author, system, dates, guid) into
    // `table` ("SurveyData" or "PredictiveData"); false when the statement fails, *rowId otherwise.
    bool insertProjectDataRow(BriskenSqliteDatabase& db, const char* table, qint64 version, qint64* rowId) const;
    // --- shared by the facts readers and in-place edits of both kinds of project file
    // The current time as the database keeps it: whole seconds in UTC.
    static QDateTime storedNow();
    // Runs one statement with its bound parameters; logs a failure and gives its message.
    static bool runSQLCommand(BriskenSqliteDatabase& db, const SQLCommand& command, QString* message);
    // Tries each set of statements on the file until one runs through; the date slot gets `now`.
    static bool runEditSets(const QString& path, const QList<QList<SQLCommand>>& sets, BriskenError* error,
                            QDateTime* modifiedDate, const QDateTime& now);
    // Sets the project row's text `column` of `table` and stamps its modification time.
    static bool changeProjectTextOnPath(const QString& path, const char* table, const char* column, const QString& text,
                                        BriskenError* error, QDateTime* modifiedDate);
    // A white bitmap of the map's size with the map drawn over it; null for no map.
    static QImage mapThumbnail(const std::shared_ptr<BriskenMapImage>& image);
    // Clears the cancel flag at the start of a load (derived documents open files their own way).
    void resetCancelLoadProject() { isCancelLoadProject_.store(false); }

private:
    // The autosave archive of the document, made when called (on the writer); empty when the
    // document is not held by a shared pointer.
    std::function<QByteArray()> autosaveArchive() const;
    QString dataString(const QString& key) const;
    QDateTime dataDate(const QString& key) const;
    void setDataValue(const QString& key, const QVariant& value);

    mutable std::mutex projectDataMutex_;
    std::optional<QVariantMap> projectData_;
    std::atomic<bool> isCancelLoadProject_ { false };
    BriskenAtomicProperty<BuildingList> buildings_;
    BriskenAtomicProperty<std::weak_ptr<BriskenSurveyZone>> activeZone_;
    std::atomic<bool> isDefaultName_ { false };
    std::atomic<bool> isNew_ { false };
    std::atomic<bool> isHeatmapShown_ { false };
    std::atomic<bool> needResave_ { false };
    BriskenAtomicProperty<QString> projectGuid_;
    BriskenAtomicProperty<QDateTime> lastOpenedDate_;
    BriskenAtomicProperty<QString> savedName_;
    BriskenAtomicProperty<QString> lastErrStr_;
    std::atomic<quint64> projectVersion_ { kSupportedVersion };
};

using BriskenSurveyProjectDataPtr = std::shared_ptr<BriskenSurveyProjectData>;
