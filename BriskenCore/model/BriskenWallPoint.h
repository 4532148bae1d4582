#pragma once

#include "BriskenCoding.h"

#include <QPointF>
#include <QtGlobal>
#include <memory>
#include <mutex>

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

    QPointF location() const { return read(location_); }
    void setLocation(const QPointF& value) { write(location_, value); }
    quint64 dbId() const { return read(dbId_); }
    void setDbId(quint64 value) { write(dbId_, value); }
    // Set once the joints of the walls meeting here are current; cleared whenever one of those
    // walls recomputes its shape.
    bool joinCalculated() const { return read(joinCalculated_); }
    void setJoinCalculated(bool value) { write(joinCalculated_, value); }
    // Whether that computation found two or more walls here.
    bool joined() const { return read(joined_); }
    void setJoined(bool value) { write(joined_, value); }

    // The same object, or a point within 1e-7 in x and in y.
    bool isEqual(const BriskenWallPoint* other) const;

    // Same location; row id 0 and both joint flags cleared.
    std::shared_ptr<BriskenWallPoint> copy() const;

    QString archiveClassName() const override { return QStringLiteral("BriskenWallPoint"); }
    void encodeWithCoder(BriskenKeyedArchiver& coder) const override;
    static std::shared_ptr<BriskenWallPoint> initWithCoder(BriskenKeyedUnarchiver& coder);

private:
    // Every undo state holds thousands of points, so they share one small lock per point
    // rather than one per property.
    template <typename T>
    T read(const T& field) const
    {
        std::lock_guard<std::mutex> lock(mutex_);
        return field;
    }
    template <typename T>
    void write(T& field, const T& value)
    {
        std::lock_guard<std::mutex> lock(mutex_);
        field = value;
    }

    mutable std::mutex mutex_;
    QPointF location_;
    quint64 dbId_ = 0;
    bool joinCalculated_ = false;
    bool joined_ = false;
};

using BriskenWallPointPtr = std::shared_ptr<BriskenWallPoint>;

// Where a wall end lies; a missing end counts as the origin.
inline QPointF wallPointLocation(const BriskenWallPointPtr& point)
{
    return point ? point->location() : QPointF();
}
