#pragma once

#include "support/BriskenGetInfoWindowDelegate.h"

#include <functional>
#include <memory>

class BriskenSurveyProjectData;
class BriskenWorkspaceHost;
class BriskenWorkspaceSidebarController;

// The open project's side of the Get Info window: every accepted edit goes into the project's
// own objects (found by the records' names), marks the project changed and dates the records.
class BriskenWorkspaceGetInfo : public BriskenGetInfoWindowDelegate {
public:
    // `project` answers the open project; `changed` marks it changed; `zonesRenamed` is told
    // after a zone rename (what lists the zones reloads later).
    BriskenWorkspaceGetInfo(std::function<std::shared_ptr<BriskenSurveyProjectData>()> project, std::function<void()> changed,
                            std::function<void()> zonesRenamed = {});

    // Opens the Get Info window (the projects side sets it; the workspace cannot make the window).
    using Opener = std::function<void(const BriskenSurveyProjectInfoPtr& info, const BriskenGetInfoObject& selection,
                                      bool isMetrics, bool editable, BriskenGetInfoWindowDelegate* delegate)>;
    static void setOpener(Opener opener);
    // Get Info of the project open in `workspace` with `object` selected, its edits made through
    // the workspace's sidebar (when it has one); nothing without a project or an opener.
    static void openForWorkspace(BriskenWorkspaceHost& workspace, BriskenWorkspaceSidebarController* sidebars,
                                 const BriskenOpenProjectObject& object);

    // The record to select in the open project's records for one of its objects (the slab
    // itself for a slab); none when no record matches.
    static BriskenGetInfoObject selectionForObject(const BriskenSurveyProjectInfoPtr& info, const BriskenOpenProjectObject& object);

    std::optional<QString> validatedProjectName(Controller&, const QString&, const BriskenSurveyProjectInfoPtr&) override;
    std::optional<QString> validatedProjectDescription(Controller&, const QString&, const BriskenSurveyProjectInfoPtr&) override;
    std::optional<QString> validatedBuildingName(Controller&, const QString&, const BriskenSurveyBuildingInfoPtr&) override;
    std::optional<QString> validatedBuildingDescription(Controller&, const QString&, const BriskenSurveyBuildingInfoPtr&) override;
    std::optional<QString> validatedZoneName(Controller&, const QString&, const BriskenSurveyZoneInfoPtr&) override;
    std::optional<QString> validatedZoneDescription(Controller&, const QString&, const BriskenSurveyZoneInfoPtr&) override;
    BriskenGetInfoNumberAnswer validatedZoneHeight(Controller&, double, const BriskenSurveyZoneInfoPtr&) override;
    std::optional<QString> validatedSnapshotName(Controller&, const QString&, const BriskenSurveySnapshotInfoPtr&,
                                                 const BriskenSurveyZoneInfoPtr&) override;
    std::optional<QString> validatedSnapshotDescription(Controller&, const QString&, const BriskenSurveySnapshotInfoPtr&,
                                                        const BriskenSurveyZoneInfoPtr&) override;
    std::optional<QString> validatedFloorOverlapName(Controller&, const QString&, const BriskenFloorOverlapPtr&,
                                                     const BriskenSurveyZoneInfoPtr&) override;
    BriskenGetInfoNumberAnswer validatedFloorOverlapThickness(Controller&, double, const BriskenFloorOverlapPtr&,
                                                              const BriskenSurveyZoneInfoPtr&) override;
    BriskenGetInfoNumberAnswer validatedFloorOverlapAbsorption(Controller&, double, const BriskenFloorOverlapPtr&,
                                                               const BriskenSurveyZoneInfoPtr&) override;
    BriskenGetInfoNumberAnswer validatedFloorOverlapReflection(Controller&, double, const BriskenFloorOverlapPtr&,
                                                               const BriskenSurveyZoneInfoPtr&) override;
    std::optional<ORWallMaterialPtr> validatedFloorOverlapMaterialWithId(Controller&, quint64, const BriskenFloorOverlapPtr&,
                                                                         const BriskenSurveyZoneInfoPtr&) override;
    std::optional<QList<ORWallMaterialPtr>> floorOverlapMaterials(Controller&) override;
    std::optional<QString> materialNameForAbsorption(Controller&, double, double) override;
    std::optional<bool> didChangeProject(Controller&, const BriskenSurveyProjectInfoPtr&) override { return true; }
    std::optional<QString> formattedDate(Controller&, const QDateTime&) override;
    std::optional<QString> formattedDuration(Controller&, const QDateTime&, const QDateTime&) override;

    // The workspace's own operations, so that an edit here does what the same edit in the
    // sidebar does (refreshes, heat map, change mark). Unset ones fall back to plain model edits.
    struct Operations {
        // Each answers the name afterwards (the old one when refused).
        std::function<QString(const QString& oldName, const QString& text)> renameZone;
        std::function<QString(const BriskenSurveyBuildingPtr& building, const QString& text)> renameBuilding;
        std::function<QString(const BriskenSurveyZonePtr& zone, const QString& oldName, const QString& text)> renameSnapshot;
        std::function<QString(const BriskenSurveyZonePtr& zone, const QString& text)> renameSlab;
        // Store the value as given; true when it changed.
        std::function<bool(const BriskenSurveyZonePtr& zone, double height)> setZoneHeight;
        std::function<bool(const BriskenSurveyZonePtr& zone, std::optional<double> thickness, std::optional<double> absorption,
                           std::optional<double> reflection)>
            setSlabValues;
    };
    void setOperations(Operations operations) { operations_ = std::move(operations); }

    // The program's unique name for a typed project name (none: the trimmed text as it is).
    void setUniqueProjectName(std::function<QString(const QString&)> unique) { uniqueProjectName_ = std::move(unique); }
    // The records of the project the window shows (set by whoever opens it).
    void setProjectInfo(BriskenSurveyProjectInfoPtr info) { info_ = std::move(info); }

private:
    void slabChanged(const BriskenFloorOverlapPtr& slab, const BriskenSurveyZoneInfoPtr& zoneRecord);

    std::function<std::shared_ptr<BriskenSurveyProjectData>()> project_;
    std::function<void()> changed_;
    std::function<void()> zonesRenamed_;
    std::function<QString(const QString&)> uniqueProjectName_;
    BriskenSurveyProjectInfoPtr info_;
    Operations operations_;
};
