#pragma once

#include "BriskenWallEditor.h"
#include "BriskenZoomMapView.h"

#include <QHash>
#include <QPainterPath>

#include <optional>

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

protected:
    void paintContent(QPainter& painter, const QRectF& exposed) override;
    void paintWalls(QPainter& painter, const QRectF& exposed);
    void mapLayoutChanged() override;
    void mouseMoveEvent(QMouseEvent* event) override;
    void keyPressEvent(QKeyEvent* event) override;
    void keyReleaseEvent(QKeyEvent* event) override;
    // Copies the canvas's zoom and map rectangle into the editor.
    void syncGeometry();

private:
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
    };
    DrawnWall drawnWall(const BriskenWallPtr& wall, const BriskenWallPtr& source, const QTransform& transform) const;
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
    std::vector<DrawnWall> drawn_;
    QHash<const BriskenWall*, DrawnWall> outlineCache_;
    QList<BriskenWallPtr> outlinesZoneWalls_;
    // Whether drawn_ holds the zone's walls in order (no preview), and where each one is.
    bool drawnIsZone_ = false;
    QHash<const BriskenWall*, size_t> drawnIndex_;
    std::optional<quint64> outlinesGeneration_;
    QTransform outlinesTransform_;
    size_t outlinesPreview_ = 0;
    int outlineBuilds_ = 0;
    mutable int wallOutlinesMade_ = 0;
};
