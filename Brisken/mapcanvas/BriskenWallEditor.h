#pragma once

#include "BriskenMapGeometry.h"

#include "model/BriskenSurveyZone.h"
#include "model/BriskenWall.h"

#include <QHash>
#include <QList>
#include <QLocale>
#include <QPointF>
#include <QRectF>
#include <QSet>
#include <QSizeF>
#include <QString>

#include <array>
#include <functional>
#include <memory>
#include <utility>

// What the walls inspector hears from the wall editor.
class BriskenZoneViewDrawWallDelegate {
public:
    virtual ~BriskenZoneViewDrawWallDelegate() = default;
    virtual void instrumentChanged(quint64 instrument) = 0;
    virtual void selectedWallsChanged(const QList<BriskenWallPtr>& walls) = 0;
    virtual void wallsModified() = 0;
};

// The settings new walls of each type receive, with their user-defaults keys. Stored values are
// read through the same validators as the setters, so a hand-edited or damaged defaults file can
// not give a wall a width of 0 or an unreadable colour.
struct BriskenWallTypeSettings {
    // Indexed by wall type - 1 (wall, door, window, rack).
    std::array<double, 4> width {0.32, 0.05, 0.05, 0.48};
    std::array<qint64, 4> material {3, 4, 5, 20};
    std::array<QString, 4> color;
    std::array<double, 4> absorption {4, 0.5, 1, 2.5};
    std::array<double, 4> reflection {0.31, 0.31, 0.11, 0.21};

    BriskenWallTypeSettings();
    static BriskenWallTypeSettings builtIn() { return BriskenWallTypeSettings(); }

    static const std::array<const char*, 4> widthKeys;
    static const std::array<const char*, 4> materialKeys; // the wall's key has a lower-case m
    static const std::array<const char*, 4> colorKeys;
    static const std::array<const char*, 4> absorptionKeys;
    static const std::array<const char*, 4> reflectionKeys;

    // Built-in values, replaced by every stored value that exists (validated).
    void load();
    void saveWidths() const;
    void saveMaterials() const;
    void saveColors() const;
    void saveAbsorption() const;
    void saveReflection() const;

    static double validatedWidth(double metres);
    // "#AARRGGBB" in upper case, or none for a text that is not one.
    static std::optional<QString> validatedColor(const QString& text);
    static qint64 validatedMaterial(qint64 id) { return id < 0 ? 0 : id; }
};

// The wall editor of a zone without its widget: the instrument, the selection, the per-type
// settings, the setters the inspector calls, point snapping, moving and resizing, and the merge
// and split of walls after an edit, with the preview state a canvas draws. Every geometric limit
// is in metres; pointer tolerances are in view points of the geometry the canvas hands in.
class BriskenWallEditor {
public:
    enum Instrument : quint64 {
        InstrumentNone = 0,
        InstrumentSelect = 1,
        InstrumentRuler = 2,
        InstrumentWall = 3,
        InstrumentWallRectangle = 4,
        InstrumentWindow = 5,
        InstrumentDoor = 6,
        InstrumentRack = 7,
    };
    // Sides of a group resize.
    enum Side : quint64 { SideMinX = 1, SideMaxX = 2, SideMinY = 4, SideMaxY = 8 };

    static constexpr double minWallLength = 0.05;
    static constexpr double pointerTolerance = 10.0; // view points

    BriskenWallEditor();

    // --- binding
    std::shared_ptr<BriskenSurveyZone> activeZone() const { return zone_; }
    // Drops every per-zone reference when the zone changes.
    void setActiveZone(std::shared_ptr<BriskenSurveyZone> zone);
    QList<BriskenWallPtr> walls() const;
    // The canvas keeps this current (zoom, map rectangle, pixels per metre).
    BriskenMapGeometry geometry;
    BriskenZoneViewDrawWallDelegate* drawWallDelegate = nullptr;
    // Called after any change that needs a repaint.
    std::function<void()> onChanged;

    // --- plain state
    quint64 wallInstrument() const { return instrument_; }
    void setWallInstrument(quint64 instrument);
    QList<BriskenWallPtr> selectedWalls() const { return selected_; }
    void setSelectedWalls(const QList<BriskenWallPtr>& walls);
    BriskenWallPtr currentEditedWall() const { return currentEditedWall_; }
    void setCurrentEditedWall(const BriskenWallPtr& wall);

    // --- per-type settings and the setters of the selected walls
    BriskenWallTypeSettings& typeSettings() { return settings_; }
    const BriskenWallTypeSettings& typeSettings() const { return settings_; }
    // The type the current instrument draws (wall for the instruments that draw nothing).
    quint64 instrumentType() const;
    double wallWidth() const { return settings_.width[instrumentType() - 1]; }
    double wallAbsorption() const { return settings_.absorption[instrumentType() - 1]; }
    double wallReflection() const { return settings_.reflection[instrumentType() - 1]; }
    QString wallColor() const { return settings_.color[instrumentType() - 1]; }
    qint64 wallMaterialId() const { return settings_.material[instrumentType() - 1]; }
    double wallBend() const { return wallBend_; }
    quint64 openDirection() const;

    void setWallWidth(double metres);
    void setWallAbsorption(double value);
    void setWallReflection(double value);
    void setWallColor(const QString& color);
    void setWallMaterialId(qint64 id);
    void setWallAngle(double radians);
    void setWallLength(double metres);
    void setWallCenter(const QPointF& centre);
    void moveWallsToCenter(const QList<BriskenWallPtr>& walls, const QPointF& centre);
    void setWallBend(double degrees);
    void setOpenDirection(quint64 direction);
    void flipDirectionHorizontaly();
    void flipDirectionVerticaly();

    // --- queries
    void resetWallShapes();
    bool isWallsInMapBounds(const QList<BriskenWallPtr>& walls);
    // The bounds test of isWallsInMapBounds on shapes that are already current (a drag step that
    // refreshed the walls it moved need not rebuild the plan).
    bool wallsInsideZone(const QList<BriskenWallPtr>& walls) const;
    bool isWallsValid(const QList<BriskenWallPtr>& walls);
    static QList<BriskenWallPtr> wallsWithWallPoint(const BriskenWallPointPtr& point, const QList<BriskenWallPtr>& walls);
    static QList<BriskenWallPtr> wallsChainForPoint(const BriskenWallPointPtr& point, const QList<BriskenWallPtr>& walls);
    QList<BriskenWallPtr> wallsConectedToWall(const BriskenWallPtr& wall, std::optional<QList<BriskenWallPtr>> walls = std::nullopt) const;
    static QList<BriskenWallPointPtr> allPointsFromWalls(const QList<BriskenWallPtr>& walls);
    // The walls' box in view points relative to the map's top-left corner.
    QRectF rectForWalls(const QList<BriskenWallPtr>& walls) const;
    quint64 resizeSidesForPoint(const QPointF& viewPoint) const;
    static bool canResizeWallsGroup(const QList<BriskenWallPtr>& walls);

    // --- point snapping; `noSnap` is the state of the no-snap modifier
    QPointF proposedPointForPoint(const QPointF& viewPoint, bool selfAlign = true, bool alignOther = true, bool noSnap = false);

    // --- moving and resizing (offsets in metres, answers in plan units)
    QSizeF moveWall(const BriskenWallPtr& wall, const QSizeF& offset, bool snap = true);
    QSizeF moveWalls(const QList<BriskenWallPtr>& walls, const QSizeF& offset, bool snap);
    void resetMoveAccumulator();
    // Target in view points relative to the map's top-left corner.
    QSizeF resizeWallsToRect(const QList<BriskenWallPtr>& walls, const QRectF& rect);
    // Target in metres. The walls may be zone walls or walls not yet in the zone (a paste being
    // fitted); either way every wall that takes part is tested.
    QSizeF resizeWallsToDataRect(const QList<BriskenWallPtr>& walls, const QRectF& rect);
    // One step of a side drag of the selection's box; `resizeSide` is updated when the group
    // mirrors.
    void resizeDragStep(const QPointF& viewPoint, quint64& resizeSide, bool noSnap);

    // --- merging and splitting
    QSet<BriskenWall*> wallsToRemoveForWall(const BriskenWallPtr& wall);
    void updateWallsForModifiedWall(const BriskenWallPtr& wall);
    // What the release of a select-instrument drag does; `realDrag` when the pointer moved at
    // least one view point.
    void releaseMergeAndCut(bool realDrag);

    // --- preview of the edit in progress: copies of the zone's walls with the pending joins,
    // splits and removals applied; `sources` gets the zone wall behind each copy. Empty when
    // nothing is pending.
    QList<BriskenWallPtr> previewWallsForProposedJoins(QList<BriskenWallPtr>* sources) const;

    // --- the size label of the selection
    struct SizeLabel {
        QString text;
        double angle = 0;   // readable rotation, radians
        QPointF anchor;     // metres
        double length = 0, width = 0;
    };
    static QString sizeLabelText(double lengthMetres, double widthMetres, bool metric, const QLocale& locale = QLocale());
    // The ruler instrument's distance: "%.1f" in centimetres or inches.
    static QString distanceLabelText(double metres, bool metric, const QLocale& locale = QLocale());
    static double readableAngle(double angle);
    std::optional<SizeLabel> sizeLabel(bool metric, const QLocale& locale = QLocale()) const;
    // Centre of a label of `labelSize` view points beside a segment: the first choice side, moved
    // per coordinate across the segment near an edge of the zone, then clamped inside it. Metres.
    QPointF labelCentre(const QPointF& anchor, double angle, double halfWidth, const QSizeF& labelSize) const;

    // --- edit state (read by the canvas and the mouse handling)
    BriskenWallPointPtr currentEditedWallPoint;
    BriskenWallPointPtr joinWallPoint, joinWallPointSecond;
    BriskenWallPtr hoveredWall;
    BriskenWallPointPtr hoveredWallPoint;
    QList<BriskenWallPtr> wallsToSplit;
    QList<BriskenWallPointPtr> pointsToSplit;
    BriskenWallPtr wallSplitStart, wallSplitEnd;
    QSet<BriskenWall*> wallsToRemove;
    QList<BriskenWallPointPtr> proposedJoinPoints;
    QList<BriskenWallPtr> framedWalls;
    bool vertcalAlign = false, horizontalAlign = false;
    QPointF alignPoint, alignPointAdd {-1, -1};
    QPointF moveWallPoint {-1, -1};
    // The ruler instrument's points, metres.
    std::optional<QPointF> rullerStartPoint, rullerEndPoint;
    // A frame selection in progress, plan pixels.
    std::optional<QRectF> selectionRect;

    // Bumped on every change of the walls or their shapes, so a canvas can cache outlines.
    quint64 wallsGeneration() const { return generation_; }
    void markWallsChanged();
    // After the given points moved: rebuilds the walls that end there and the joints at their
    // ends, and marks only those walls changed. A drag step costs what it touches, not the plan.
    void refreshWallsAt(const QList<BriskenWallPointPtr>& points);
    // The zone's walls and their end points at one moment, so that after an edit that adds,
    // removes or re-links walls only the walls it touched get new shapes.
    struct WallSetSnapshot {
        QList<BriskenWallPtr> walls;
        QHash<const BriskenWall*, std::pair<BriskenWallPointPtr, BriskenWallPointPtr>> ends;
    };
    WallSetSnapshot wallSetSnapshot() const;
    // Refreshes the walls at every end point of a wall that came, went or changed an end since
    // `before`: the same shapes and joints as resetWallShapes, for what the edit touched.
    void refreshWallsChangedSince(const WallSetSnapshot& before);
    // The walls changed since the last call (none: all of them may have), then forgets them.
    std::optional<QSet<BriskenWall*>> takeChangedWalls();

private:
    void clearPreviewState();
    // No guides, joins, splits or removals pending.
    void clearSnapState();
    void flipSelectedDoors(quint64 mask);
    void storeForTypes(const std::function<void(int)>& store);
    void finishSettingUndo(bool changed);
    void changed();
    // Moves the end of the current edited wall to `length` along `angle`, shortened at the zone's
    // edge, and commits or rolls back.
    void placeEditedWallEnd(double angle, double length, bool commitFirst);
    BriskenWallPtr wallNamedInZone(const QString& name) const;
    QSizeF zoneSize() const;
    bool isPredictive() const;
    // The walls at a point in zone order, and the zone's distinct points; from the index while one
    // is held, else by scanning the zone.
    QList<BriskenWallPtr> wallsAt(const BriskenWallPointPtr& point) const;
    QList<BriskenWallPointPtr> zonePoints() const;

public:
    // Holds an index of the walls at each point for its lifetime (nested holders share it). Only
    // for spans in which walls keep their points; locations may change.
    class PointIndexScope {
    public:
        explicit PointIndexScope(const BriskenWallEditor& editor);
        ~PointIndexScope();
        PointIndexScope(const PointIndexScope&) = delete;
        PointIndexScope& operator=(const PointIndexScope&) = delete;

    private:
        const BriskenWallEditor& editor_;
        bool owner_;
    };

private:
    struct PointIndex {
        QHash<const BriskenWallPoint*, QList<BriskenWallPtr>> walls;
        QList<BriskenWallPointPtr> points;
    };
    mutable std::optional<PointIndex> pointIndex_;
    void addPiece(const BriskenWallPtr& source, const BriskenWallPointPtr& from, const BriskenWallPointPtr& to);
    // updateWallsForModifiedWall without refreshing any shape.
    void mergeModifiedWall(const BriskenWallPtr& wall);

    std::shared_ptr<BriskenSurveyZone> zone_;
    quint64 instrument_ = InstrumentNone;
    QList<BriskenWallPtr> selected_;
    BriskenWallPtr currentEditedWall_;
    BriskenWallTypeSettings settings_;
    double wallBend_ = 0;
    quint64 openDirection_ = 0;
    quint64 generation_ = 0;
    QSet<BriskenWall*> changedWalls_;
    bool allWallsChanged_ = true;

    // The part of the current drag's requested offset not applied yet, and what it belongs to.
    QSizeF addMoveSize_;
    BriskenWall* lastMovedWall_ = nullptr;
    const void* lastMovedWalls_ = nullptr;
};
