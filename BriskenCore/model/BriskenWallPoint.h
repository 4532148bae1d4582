#pragma once

#include "BriskenAtomicProperty.h"
#include "BriskenCoding.h"

#include <QPointF>
#include <QtGlobal>
#include <memory>

class BriskenKeyedArchiver;
class BriskenKeyedUnarchiver;

// An end point of walls in a zone's plan, in metres. Walls that meet hold the same point object,
// so moving it moves all of them and the joint at it is computed once. The point does not know
// its walls; the zone finds them by identity.
class BriskenWallPoint : public BriskenCoding {
public:
    BriskenWallPoint() = default;
    explicit BriskenWallPoint(const QPointF& location);
    ~BriskenWallPoint() override = default;

    static std::shared_ptr<BriskenWallPoint> create();
    static std::shared_ptr<BriskenWallPoint> pointWithLocation(const QPointF& location);

    QPointF location() const { return location_.get(); }
    void setLocation(const QPointF& value) { location_.set(value); }
    quint64 dbId() const { return dbId_.get(); }
    void setDbId(quint64 value) { dbId_.set(value); }
    // Set once the joints of the walls meeting here are current; cleared whenever one of those
    // walls recomputes its shape.
    bool joinCalculated() const { return joinCalculated_.get(); }
    void setJoinCalculated(bool value) { joinCalculated_.set(value); }
    // Whether that computation found two or more walls here.
    bool joined() const { return joined_.get(); }
    void setJoined(bool value) { joined_.set(value); }

    // The same object, or a point within 1e-7 in x and in y.
    bool isEqual(const BriskenWallPoint* other) const;

    // Same location; row id 0 and both joint flags cleared.
    std::shared_ptr<BriskenWallPoint> copy() const;

    QString archiveClassName() const override { return QStringLiteral("BriskenWallPoint"); }
    void encodeWithCoder(BriskenKeyedArchiver& coder) const override;
    static std::shared_ptr<BriskenWallPoint> initWithCoder(BriskenKeyedUnarchiver& coder);

private:
    BriskenAtomicProperty<QPointF> location_;
    BriskenAtomicProperty<quint64> dbId_ {0};
    BriskenAtomicProperty<bool> joinCalculated_ {false};
    BriskenAtomicProperty<bool> joined_ {false};
};

using BriskenWallPointPtr = std::shared_ptr<BriskenWallPoint>;
