#pragma once

#include "BriskenAtomicProperty.h"
#include "BriskenCoding.h"

#include <QList>
#include <QString>
#include <memory>
#include <optional>

class BriskenKeyedArchiver;
class BriskenKeyedUnarchiver;
class BriskenSurveyZone;
class WSPath;

// The floor-ceiling under a level of a planning building: its thickness, its radio attenuation
// and the cut-outs (stairwells, shafts) through which signals pass without the slab's loss.
// Cut-out outlines are in the data coordinates of the owning zone (metres).
class BriskenFloorOverlap : public BriskenCoding, public std::enable_shared_from_this<BriskenFloorOverlap> {
public:
    using PathList = QList<std::shared_ptr<WSPath>>;

    // Every number 0, every reference none.
    BriskenFloorOverlap();
    ~BriskenFloorOverlap() override;
    static std::shared_ptr<BriskenFloorOverlap> create();

    // Same thickness and attenuation, a copy of the name and a new list of copied cut-out paths
    // (an empty list when the source had none). Engine handles, zone link and row id stay behind.
    std::shared_ptr<BriskenFloorOverlap> copy() const;

    QString archiveClassName() const override { return QStringLiteral("BriskenFloorOverlap"); }
    void encodeWithCoder(BriskenKeyedArchiver& coder) const override;
    static std::shared_ptr<BriskenFloorOverlap> initWithCoder(BriskenKeyedUnarchiver& coder);

    double thickness() const { return thickness_.get(); }
    void setThickness(double value) { thickness_.set(value); }
    double absorbtion() const { return absorbtion_.get(); }
    void setAbsorbtion(double value) { absorbtion_.set(value); }
    double reflection() const { return reflection_.get(); }
    void setReflection(double value) { reflection_.set(value); }

    // None until a list is set; the list is the slab's own (callers edit it through setCutouts).
    std::optional<PathList> cutouts() const { return cutouts_.get(); }
    void setCutouts(std::optional<PathList> paths) { cutouts_.set(std::move(paths)); }

    QString name() const { return name_.get(); }
    void setName(const QString& name) { name_.set(name); }

    // Floors of the engine contexts; set by the propagation bridge, never owned or archived.
    void* contextFloor() const { return contextFloor_.get(); }
    void setContextFloor(void* floor) { contextFloor_.set(floor); }
    void* radiantContextFloor() const { return radiantContextFloor_.get(); }
    void setRadiantContextFloor(void* floor) { radiantContextFloor_.set(floor); }

    std::shared_ptr<BriskenSurveyZone> parentZone() const { return parentZone_.get().lock(); }
    void setParentZone(const std::weak_ptr<BriskenSurveyZone>& zone) { parentZone_.set(zone); }

    quint64 dbId() const { return dbId_.get(); }
    void setDbId(quint64 value) { dbId_.set(value); }

private:
    BriskenAtomicProperty<double> thickness_;
    BriskenAtomicProperty<double> absorbtion_;
    BriskenAtomicProperty<double> reflection_;
    BriskenAtomicProperty<std::optional<PathList>> cutouts_;
    BriskenAtomicProperty<QString> name_;
    BriskenAtomicProperty<void*> contextFloor_;
    BriskenAtomicProperty<void*> radiantContextFloor_;
    BriskenAtomicProperty<std::weak_ptr<BriskenSurveyZone>> parentZone_;
    BriskenAtomicProperty<quint64> dbId_;
};

using BriskenFloorOverlapPtr = std::shared_ptr<BriskenFloorOverlap>;
