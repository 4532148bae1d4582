#pragma once

#include "BriskenCoding.h"
#include "BriskenError.h"
#include "BriskenKeyedUnarchiver.h"
#include "BriskenWallPoint.h"

#include <QByteArray>
#include <QList>
#include <QPainterPath>
#include <QPointF>
#include <QRectF>
#include <QString>
#include <QStringList>
#include <atomic>
#include <memory>
#include <mutex>
#include <optional>
#include <utility>

class BriskenKeyedArchiver;
class BriskenWall;

using BriskenWallPtr = std::shared_ptr<BriskenWall>;

// One wall, door, window or rack of a planning zone: a straight segment or a circular arc
// between two shared wall points, with its thickness, material and display settings.
//
// Besides the stored settings a wall keeps derived geometry: the simple shape (chord, arc and
// the four outline corners of the wall on its own), the joint geometry that BriskenWallJoint
// moves into place where walls meet, and the drawing paths BriskenWallOutline builds from
// both. Setting a stored property never recomputes anything; whoever changes end points,
// widths or curves sends rebuild(). The stored settings are safe to read from any thread; the
// derived geometry belongs to the thread that edits and draws the walls.
class BriskenWall : public BriskenCoding, public std::enable_shared_from_this<BriskenWall> {
public:
    enum Type : quint64 { TypeWall = 1, TypeDoor = 2, TypeWindow = 3, TypeRack = 4 };

    // The clipboard type of copied walls.
    static const QString kPasteboardType;

    // Every number 0, every reference absent.
    BriskenWall();
    ~BriskenWall() override;
    static BriskenWallPtr create();
    // A straight wall of one width from `start` to `end`, on two new end points of its own.
    static BriskenWallPtr createBetween(QPointF start, QPointF end, double width, quint64 type = TypeWall);

    // A new wall with new copies of both end points and the same settings; row id 0 and no
    // derived geometry. Keeping points shared across a list of walls is the zone's task.
    virtual BriskenWallPtr copy() const;
    // A new wall from `start` to `end` with this wall's settings, read under one lock (undo states
    // copy every wall of a plan); row id 0 and no derived geometry.
    BriskenWallPtr copyBetween(BriskenWallPointPtr start, BriskenWallPointPtr end) const;

    // --- stored settings
    BriskenWallPointPtr start() const { return read(start_); }
    void setStart(BriskenWallPointPtr value) { write(start_, std::move(value)); }
    BriskenWallPointPtr end() const { return read(end_); }
    void setEnd(BriskenWallPointPtr value) { write(end_, std::move(value)); }
    // Both end points read at once (passes over a whole plan read every wall's ends).
    std::pair<BriskenWallPointPtr, BriskenWallPointPtr> ends() const
    {
        std::lock_guard<std::mutex> lock(mutex_);
        return {start_, end_};
    }
    // Whether `point` is the start or the end, by identity.
    bool hasEnd(const BriskenWallPoint* point) const
    {
        std::lock_guard<std::mutex> lock(mutex_);
        return point && (start_.get() == point || end_.get() == point);
    }
    // Thickness at the start in metres; an arc wall has it along its whole length.
    double startWidth() const { return read(startWidth_); }
    void setStartWidth(double value) { write(startWidth_, value); }
    // Thickness at the end; straight walls only.
    double endWidth() const { return read(endWidth_); }
    void setEndWidth(double value) { write(endWidth_, value); }
    // Signed sweep of the arc in degrees; 0.5 or less in magnitude is straight. Positive puts the
    // centre on the up side of the chord.
    double curveAngle() const { return read(curveAngle_); }
    void setCurveAngle(double value) { write(curveAngle_, value); }
    QString name() const { return read(name_); }
    void setName(const QString& value) { write(name_, value); }
    QString wallDescription() const { return read(wallDescription_); }
    void setWallDescription(const QString& value) { write(wallDescription_, value); }
    qint64 material() const { return read(material_); }
    void setMaterial(qint64 value) { write(material_, value); }
    quint64 type() const { return read(type_); }
    void setType(quint64 value) { write(type_, value); }
    // "#AARRGGBB", or a null text when the wall has no colour of its own.
    QString color() const { return read(color_); }
    void setColor(const QString& value) { write(color_, value); }
    double absorption() const { return read(absorption_); }
    void setAbsorption(double value) { write(absorption_, value); }
    double reflection() const { return read(reflection_); }
    void setReflection(double value) { write(reflection_, value); }
    // Which way a door opens, 0 to 3.
    quint64 openDirection() const { return read(openDirection_); }
    void setOpenDirection(quint64 value) { write(openDirection_, value); }
    qint64 dbId() const { return read(dbId_); }
    void setDbId(qint64 value) { write(dbId_, value); }

    // --- simple shape
    // Computes chord, arc and the corners of the wall on its own, and marks both end points for
    // a new joint computation. Add points and cached paths stay.
    void calculateSimpleShape();
    // Back to a fresh simple shape: no add points, no cached paths, both points not joined.
    void rebuild();
    void clearPaths();
    bool shapeCalculated() const { return geometryOrEmpty().shapeCalculated_; }
    // Moves on whenever a drawing of the wall may change: a setting written (not the row id), the
    // shape computed, the paths cleared (as a joint does). A canvas that keeps an outline of the
    // wall compares it to know the outline is still current, whichever editor changed the wall.
    quint64 shapeSerial() const { return shapeSerial_.load(std::memory_order_relaxed); }
    // Rises with every shape serial change of any wall: while it stands still, no wall changed.
    static quint64 shapeChangeCount() { return shapeChanges_.load(std::memory_order_relaxed); }
    // Read the derived fields as the last simple shape left them.
    double length() const { return geometryOrEmpty().length_; }
    double angle() const { return geometryOrEmpty().angle_; }
    bool bent() const { return geometryOrEmpty().bent_; }
    double curvedLength() const;
    double radius() const { return geometryOrEmpty().radius_; }
    QPointF bendCenter() const { return geometryOrEmpty().bendCenter_; }

    // Outline corners and add points as they stand (after joints), for editors and tests.
    QPointF startUp() const { return geometryOrEmpty().startUp_; }
    QPointF startDown() const { return geometryOrEmpty().startDown_; }
    QPointF endUp() const { return geometryOrEmpty().endUp_; }
    QPointF endDown() const { return geometryOrEmpty().endDown_; }
    std::optional<QPointF> startUpAdd() const { return geometryOrEmpty().startUpAdd_; }
    std::optional<QPointF> startDownAdd() const { return geometryOrEmpty().startDownAdd_; }
    std::optional<QPointF> endUpAdd() const { return geometryOrEmpty().endUpAdd_; }
    std::optional<QPointF> endDownAdd() const { return geometryOrEmpty().endDownAdd_; }

    // The smallest rectangle holding the walls' end points, and for arc walls their centre lines.
    static QRectF boundingRectForWalls(const QList<BriskenWallPtr>& walls);

    // End points by point equality, type, material and door direction exactly, sizes, curve
    // and attenuation within 1e-7. A colour is compared only when `other` has one, so the test
    // is not symmetric. Names, descriptions and row ids play no part.
    bool isEqual(const BriskenWall* other) const;
    // Every setting copyBetween copies is exactly the same (names and colours as texts, null
    // apart from empty); the end points play no part. A copy of this wall has the same settings.
    bool hasSameSettings(const BriskenWall& other) const;

    // --- joints and paths
    // Joins the walls that start or end at `point` (the caller collects them by identity).
    static void joinWallsAtPoint(const QList<BriskenWallPtr>& walls, const BriskenWallPointPtr& point);

    // Sets the four cached paths from the corners and add points.
    void calculateContour();
    // Copies of the cached paths, built first when missing; the joints are the caller's to run.
    QPainterPath contourShape();
    // Whether the point lies inside or on the contour. Meant for testing every wall of a plan on
    // each mouse move: a point outside the contour's bounds costs one rectangle test.
    bool contourContainsPoint(const QPointF& point);
    QPainterPath centerLine();
    QPainterPath strokeShape();
    std::optional<QPainterPath> decorationShape();
    // Rack hatching 15 view points apart at `scale` view points per metre; none for other types.
    std::optional<QPainterPath> strokeWithScale(double scale) const;

    // --- archive and clipboard
    QString archiveClassName() const override { return QStringLiteral("BriskenWall"); }
    void encodeWithCoder(BriskenKeyedArchiver& coder) const override;
    static BriskenWallPtr initWithCoder(BriskenKeyedUnarchiver& coder);
    // The classes a wall archive may hold: walls and wall points (values such as texts and
    // lists need no entry).
    static BriskenKeyedUnarchiver::AllowList archiveAllowList();

    static QStringList writableTypesForPasteboard();
    static QStringList readableTypesForPasteboard();
    // This wall alone as the root of a keyed archive; none for any other type.
    std::optional<QByteArray> pasteboardPropertyListForType(const QString& type) const;
    // The wall decoded from such data; nullptr with an error for another type, a damaged
    // archive, a class outside the allow-list or a root that is not a wall.
    static BriskenWallPtr initWithPasteboardPropertyList(const QByteArray& data, const QString& type,
                                                         BriskenError* error = nullptr);
    // The clipboard payload of a selection: one archive whose root is the list, so walls that
    // share a point still share it when pasted.
    static QByteArray pasteboardDataForWalls(const QList<BriskenWallPtr>& walls);
    // The walls of such a payload; none (and an error) unless the root is a list of walls.
    static std::optional<QList<BriskenWallPtr>> wallsFromPasteboardData(const QByteArray& data,
                                                                        BriskenError* error = nullptr);

private:
    friend class BriskenWallJoint;
    friend class BriskenWallOutline;

    // Undo states hold full copies of every wall, so a wall keeps one lock for all its stored
    // settings and allocates its derived geometry only when something computes it.
    template <typename T>
    T read(const T& field) const
    {
        std::lock_guard<std::mutex> lock(mutex_);
        return field;
    }
    template <typename T>
    void write(T& field, T value)
    {
        {
            std::lock_guard<std::mutex> lock(mutex_);
            std::swap(field, value);
        }
        // Every save writes the row id, which shows nowhere.
        if (static_cast<const void*>(&field) != static_cast<const void*>(&dbId_))
            shapeChanged();
    }
    void shapeChanged() { shapeSerial_.store(shapeChanges_.fetch_add(1, std::memory_order_relaxed) + 1, std::memory_order_relaxed); }
    std::atomic<quint64> shapeSerial_ {0};
    static std::atomic<quint64> shapeChanges_;

    mutable std::mutex mutex_;
    BriskenWallPointPtr start_;
    BriskenWallPointPtr end_;
    double startWidth_ = 0;
    double endWidth_ = 0;
    double curveAngle_ = 0;
    QString name_;
    QString wallDescription_;
    qint64 material_ = 0;
    quint64 type_ = 0;
    QString color_;
    double absorption_ = 0;
    double reflection_ = 0;
    quint64 openDirection_ = 0;
    qint64 dbId_ = 0;

    // Derived geometry; see the class comment.
    struct Geometry {
        double length_ = 0;
        double angle_ = 0;
        double bend_ = 0;
        bool bent_ = false;
        double halfThick_ = 0;
        double radius_ = 0;
        QPointF bendCenter_;
        QPointF startUp_, startDown_, endUp_, endDown_;
        QPointF baseStartUp_, baseStartDown_, baseEndUp_, baseEndDown_;
        QPointF decorStartUp_, decorStartDown_, decorEndUp_, decorEndDown_;
        std::optional<QPointF> startUpAdd_, startDownAdd_, endUpAdd_, endDownAdd_;
        std::optional<QPainterPath> contourPath_, centerLine_, decorationPath_, strokePath_;
        // The contour's control-point rectangle, widened by the hit tolerance.
        QRectF contourBounds_;
        bool shapeCalculated_ = false;
    };
    Geometry& geometry();
    const Geometry& geometryOrEmpty() const;
    std::unique_ptr<Geometry> geometry_;
};
