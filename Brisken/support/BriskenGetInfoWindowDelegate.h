#pragma once

#include "BriskenGetInfoObject.h"
#include "ORWallMaterial.h"

#include <QDateTime>
#include <QList>
#include <QString>
#include <optional>

class BriskenGetInfoWindowController;

// A number validation's answer: no answer (the window keeps what was typed), an answer of none
// (the stored value stays) or the accepted number.
using BriskenGetInfoNumberAnswer = std::optional<std::optional<double>>;

// What the Get Info window asks of whoever owns the project it shows. The window never writes a
// project: each edit is handed here, stored where it belongs, and the answer is what the window
// then shows. Every operation is optional; the defaults answer "not answered" (std::nullopt).
// Text validations answer the text that now holds (the old one to refuse); number validations
// take and answer metres, stored absorption units and reflection fractions.
class BriskenGetInfoWindowDelegate {
public:
    using Controller = BriskenGetInfoWindowController;
    virtual ~BriskenGetInfoWindowDelegate() = default;

    virtual std::optional<QString> validatedProjectName(Controller&, const QString&, const BriskenSurveyProjectInfoPtr&) { return {}; }
    virtual std::optional<QString> validatedProjectDescription(Controller&, const QString&, const BriskenSurveyProjectInfoPtr&) { return {}; }
    virtual std::optional<QString> validatedBuildingName(Controller&, const QString&, const BriskenSurveyBuildingInfoPtr&) { return {}; }
    virtual std::optional<QString> validatedBuildingDescription(Controller&, const QString&, const BriskenSurveyBuildingInfoPtr&) { return {}; }
    virtual std::optional<QString> validatedZoneName(Controller&, const QString&, const BriskenSurveyZoneInfoPtr&) { return {}; }
    virtual std::optional<QString> validatedZoneDescription(Controller&, const QString&, const BriskenSurveyZoneInfoPtr&) { return {}; }
    virtual BriskenGetInfoNumberAnswer validatedZoneHeight(Controller&, double, const BriskenSurveyZoneInfoPtr&) { return {}; }
    virtual std::optional<QString> validatedSnapshotName(Controller&, const QString&, const BriskenSurveySnapshotInfoPtr&,
                                                         const BriskenSurveyZoneInfoPtr&) { return {}; }
    virtual std::optional<QString> validatedSnapshotDescription(Controller&, const QString&, const BriskenSurveySnapshotInfoPtr&,
                                                                const BriskenSurveyZoneInfoPtr&) { return {}; }
    virtual std::optional<QString> validatedFloorOverlapName(Controller&, const QString&, const BriskenFloorOverlapPtr&,
                                                             const BriskenSurveyZoneInfoPtr&) { return {}; }
    virtual BriskenGetInfoNumberAnswer validatedFloorOverlapThickness(Controller&, double, const BriskenFloorOverlapPtr&,
                                                                      const BriskenSurveyZoneInfoPtr&) { return {}; }
    virtual BriskenGetInfoNumberAnswer validatedFloorOverlapAbsorption(Controller&, double, const BriskenFloorOverlapPtr&,
                                                                       const BriskenSurveyZoneInfoPtr&) { return {}; }
    virtual BriskenGetInfoNumberAnswer validatedFloorOverlapReflection(Controller&, double, const BriskenFloorOverlapPtr&,
                                                                       const BriskenSurveyZoneInfoPtr&) { return {}; }
    // The outer optional is "answered"; an inner none refuses the material.
    virtual std::optional<ORWallMaterialPtr> validatedFloorOverlapMaterialWithId(Controller&, quint64, const BriskenFloorOverlapPtr&,
                                                                                 const BriskenSurveyZoneInfoPtr&) { return {}; }
    virtual std::optional<QList<ORWallMaterialPtr>> floorOverlapMaterials(Controller&) { return {}; }
    virtual std::optional<QString> materialNameForAbsorption(Controller&, double, double) { return {}; }
    // Answers nothing either way; std::nullopt only says the delegate does not listen.
    virtual std::optional<bool> didChangeProject(Controller&, const BriskenSurveyProjectInfoPtr&) { return {}; }
    virtual std::optional<QString> formattedDate(Controller&, const QDateTime&) { return {}; }
    virtual std::optional<QString> formattedDuration(Controller&, const QDateTime&, const QDateTime&) { return {}; }
};
