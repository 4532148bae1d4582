#pragma once

#include "BriskenWallEditor.h"
#include "BriskenZoomMapView.h"

#include <QHash>
#include <QImage>
#include <QPainterPath>

#include <memory>
#include <optional>
#include <vector>

// The wall editor's canvas: the zone's map with its walls, doors, windows and racks, and the
// marks of the edit in progress (selection, handles, joins, splits, group frame, size label,
// alignment guides). The editing model is the BriskenWallEditor it owns; later canvases (the
// heat map, the new-zone sheet's map, level alignment) derive from this view.
class ORBriskenZoneView : public BriskenZoomMapView {
    Q_OBJECT
public:
    explicit ORBriskenZoneView(QWidget* parent = nullptr);
    ~ORBriskenZoneView() override;

    static QColor wallSelectColor();

    BriskenWallEditor& editor() { return editor_; }
    const BriskenWallEditor& editor() const { return editor_; }
    std::shared_ptr<BriskenSurveyZone> activeZone() const { return editor_.activeZone(); }
    // Shows the zone's map and walls; pixels per metre follow the zone's scale.
    void setActiveZone(std::shared_ptr<BriskenSurveyZone> zone);

    bool isShowWalls() const { return showWalls_; }
    void setIsShowWalls(bool show);
    bool isShowMap() const { return showMap_; }
    void setIsShowMap(bool show);
    // The modifier that switches snapping off while held (Alt by default; window managers often
    // take Alt-drags, so Meta can be chosen). Stored under "wallNoSnapModifier".
    Qt::KeyboardModifier noSnapModifier() const { return noSnapModifier_; }
    void setNoSnapModifier(Qt::KeyboardModifier modifier);

    // The topmost wall whose outline holds the view point, and the end within 5 view points.
    BriskenWallPtr wallAtViewPoint(const QPointF& viewPoint) const;
    // What the pointer is over at a viewport point: updates the hovered wall and end.
    void hoverAtViewportPoint(const QPointF& viewportPoint);

    // Paints the walls and the edit marks (view coordinates), as a paint of the canvas does.
    void paintWalls(QPainter& painter);
    // Outlines are rebuilt only when the walls, their shapes or the zoom changed; for tests.
    int outlineBuilds() const { return outlineBuilds_; }
    // How many single-wall outlines were made, and where a wall's outline was last drawn.
    int wallOutlinesMade() const { return wallOutlinesMade_; }
    QRectF drawnBounds(const BriskenWallPtr& wall) const;
    // Whether the last paint drew the map and the wall bodies from the kept picture; for tests.
    bool keptPictureUsed() const { return bodiesInLayer_; }
    // The kept picture holds the map too: it goes with the tiles.
    void forgetMapTiles() override;

protected:
    void paintContent(QPainter& painter, const QRectF& exposed) override;
    void paintBackground(QPainter& painter, const QRectF& exposed) override;
    // `onViewport`: the painter paints the viewport (a canvas paint), so wall bodies may come
    // from the kept layer.
    void paintWalls(QPainter& painter, const QRectF& exposed, bool onViewport = false);
    void mapLayoutChanged() override;
    void mouseMoveEvent(QMouseEvent* event) override;
    void keyPressEvent(QKeyEvent* event) override;
    void keyReleaseEvent(QKeyEvent* event) override;
    // Copies the canvas's zoom and map rectangle into the editor.
    void syncGeometry();

private:
    // What a wall's outline is made from. A wall whose shape was computed afresh (a canvas that
    // opened the zone rebuilds every shape) keeps its outline while this stays the same.
    struct WallLook {
        QPointF start, end, startUp, startDown, endUp, endDown;
        std::optional<QPointF> startUpAdd, startDownAdd, endUpAdd, endDownAdd;
        double startWidth = 0, endWidth = 0, curveAngle = 0;
        quint64 type = 0, openDirection = 0;
        QString color;
        bool operator==(const WallLook&) const = default;
    };
    static std::optional<WallLook> lookOf(const BriskenWall& wall);
    struct DrawnWall {
        BriskenWallPtr wall;
        BriskenWallPtr source;
        QPainterPath body;
        QPainterPath stroke;
        QPainterPath decoration;
        QPainterPath hatch;
        QPainterPath centre;
        QPointF start, end;
        QRectF bounds;
        QColor color;
        quint64 type = 0;
        // Which outline this is: every outline made gets a new number.
        quint64 serial = 0;
        // The wall's shape serial and look the outline was made from.
        quint64 shapeSerial = 0;
        std::optional<WallLook> look;
    };
    DrawnWall drawnWall(const BriskenWallPtr& wall, const BriskenWallPtr& source, const QTransform& transform) const;
    // Body, outline stroke and marks of one wall (the first passes of a paint).
    void paintWallBody(QPainter& painter, const DrawnWall& d) const;
    bool isFaded(const DrawnWall& d) const;
    // Brings the kept layer (background, map and wall bodies) up to date for a viewport paint and
    // answers whether it may be drawn: while the view holds still, a paint redraws the layer only
    // around the walls whose outlines changed, came or went, so a drag step on a large plan costs
    // what it moved.
    bool updateWallLayer(const QPainter& painter);
    // A label in the style of the size label, centred at `centre` (view points), turned by `angle`.
    void paintLabel(QPainter& painter, const QString& text, const QPointF& anchorMetres, double angle, double halfWidthMetres);
    void rebuildOutlines();
    QTransform dataToView() const;

    BriskenWallEditor editor_;
    bool showWalls_ = true;
    bool showMap_ = true;
    Qt::KeyboardModifier noSnapModifier_ = Qt::AltModifier;
    // Shift held: the chain of walls connected to the hovered one is highlighted.
    bool chainHeld_ = false;
    // Outlines are shared between the drawn list and the cache: a step that keeps most of them
    // passes pointers along, not their paths.
    std::vector<std::shared_ptr<DrawnWall>> drawn_;
    QHash<const BriskenWall*, std::shared_ptr<DrawnWall>> outlineCache_;
    // The drawn walls as references, for loops over them. A plain iterator rather than a ranges
    // view: the header check's compiler does not take this library's ranges.
    class DrawnWalls {
    public:
        using List = std::vector<std::shared_ptr<DrawnWall>>;
        struct Iterator {
            List::const_iterator at;
            const DrawnWall& operator*() const { return **at; }
            Iterator& operator++()
            {
                ++at;
                return *this;
            }
            bool operator!=(const Iterator& other) const { return at != other.at; }
        };
        explicit DrawnWalls(const List& list) : list_(list) { }
        Iterator begin() const { return {list_.begin()}; }
        Iterator end() const { return {list_.end()}; }

    private:
        const List& list_;
    };
    DrawnWalls drawnWalls() const { return DrawnWalls(drawn_); }
    QList<BriskenWallPtr> outlinesZoneWalls_;
    // Whether drawn_ holds the zone's walls in order (no preview), and where each one is.
    bool drawnIsZone_ = false;
    QHash<const BriskenWall*, size_t> drawnIndex_;
    // Points joined while a preview was drawn; joined again with the zone's walls after it.
    QHash<const BriskenWallPoint*, BriskenWallPointPtr> previewJoints_;
    std::optional<quint64> outlinesGeneration_;
    quint64 outlinesShapeChanges_ = 0;
    // Outlines (drawn_, outlineCache_) are in view units less this whole-unit shift of the map.
    QPointF outlinesShift_;
    QTransform outlinesTransform_;
    size_t outlinesPreview_ = 0;
    int outlineBuilds_ = 0;
    mutable int wallOutlinesMade_ = 0;
    mutable quint64 outlineSerial_ = 0;

    // The kept layer: wall bodies in viewport pixels, for one scroll position, zoom and size.
    struct WallLayerEntry {
        quint64 serial = 0;
        bool faded = false;
        QRectF bounds;
        quint64 stamp = 0;
    };
    struct WallLayerKey {
        QTransform world;
        QSize size;
        qreal ratio = 1;
        QRectF clip;
        // What the background depends on besides the view.
        const void* map = nullptr;
        bool drawsMap = true;
        QRgb background = 0, border = 0;
        bool operator==(const WallLayerKey&) const = default;
    };
    // Whether this paint's wall bodies came with the kept layer.
    bool bodiesInLayer_ = false;
    QImage wallLayer_;
    std::optional<WallLayerKey> wallLayerKey_;
    // The previous viewport paint's key: a layer is made only once two paints agree, so scrolling
    // and zooming paint directly and pay nothing for it.
    std::optional<WallLayerKey> lastPaintKey_;
    QHash<const BriskenWall*, WallLayerEntry> wallLayerEntries_;
    quint64 wallLayerStamp_ = 0;
};
