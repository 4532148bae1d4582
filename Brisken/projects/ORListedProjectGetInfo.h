#pragma once

#include "support/BriskenGetInfoWindowDelegate.h"

#include <QVariantMap>
#include <functional>

class BriskenError;
class ORStartItemsList;

// Get Info of a listed project that is not open: each accepted edit is written into the project
// file in place, off the main thread, and the start item (with its card and backup) follows. An
// edit the file refuses keeps the old value and says why.
class ORListedProjectGetInfo : public BriskenGetInfoWindowDelegate {
public:
    ORListedProjectGetInfo(ORStartItemsList* list, QVariantMap item);

    const QVariantMap& item() const { return item_; }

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

private:
    using FileEdit = std::function<bool(const QString& path, int kind, BriskenError* error, QDateTime* modified)>;
    // Runs the edit on a worker and waits for it; on success the item takes `changes` and the
    // new date. Null date when the edit failed (after the alert).
    QDateTime edit(const FileEdit& fileEdit, const QVariantMap& changes = {});
    QDateTime editSlab(const BriskenSurveyZoneInfoPtr& zone, const BriskenFloorOverlapPtr& copy);
    void stampZone(Controller&, const BriskenSurveyZoneInfoPtr& zone, const QDateTime& date);
    QStringList zoneNamesExcept(Controller&, const BriskenSurveyZoneInfoPtr& zone) const;

    ORStartItemsList* list_;
    QVariantMap item_;
};
