#pragma once

#include <QDateTime>
#include <QList>
#include <QString>
#include <QtGlobal>

#include <memory>
#include <optional>
#include <utility>

class BriskenSurveyBuilding;
class BriskenWallMaterialCatalog;

// What buildings, zones and snapshots ask of the project that holds them. The project classes
// live above the model (they read and write the files); they implement this, and a building
// keeps its project as this interface, so the model never needs them.
class BriskenSurveyProjectInterface {
public:
    virtual ~BriskenSurveyProjectInterface() = default;

    virtual bool isPredictiveProject() const = 0;
    // Absorption and reflection of a material of the project's wall-material catalogue; none
    // without a catalogue or such a material.
    virtual std::optional<std::pair<double, double>> wallMaterialAttenuation(quint64 materialId) const = 0;
    // The wall-material catalogue zones match new walls against; none for a survey project.
    virtual std::shared_ptr<const BriskenWallMaterialCatalog> wallMaterialCatalog() const = 0;
    // The first building holds the free zones.
    virtual QList<std::shared_ptr<BriskenSurveyBuilding>> buildings() const = 0;
    // The project is the top of the modification chain.
    virtual void setTimeModified(const QDateTime& value) = 0;
    // The project's own names for access points, by BSSID: empty when it has none; a measurement
    // copies the program's names of the networks it heard into them.
    virtual QString aliasForBSSID(const QString& bssid) const = 0;
    virtual void setAliasForBSSID(const QString& alias, const QString& bssid) = 0;

protected:
    BriskenSurveyProjectInterface() = default;
    BriskenSurveyProjectInterface(const BriskenSurveyProjectInterface&) = default;
    BriskenSurveyProjectInterface& operator=(const BriskenSurveyProjectInterface&) = default;
};
