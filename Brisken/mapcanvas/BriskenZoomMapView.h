#pragma once

#include "BriskenMapGeometry.h"
#include "BriskenMapTileCache.h"
#include "controls/ORSplitViewDelegate.h"

#include <QAbstractScrollArea>
#include <QColor>
#include <QPointer>
#include <QSet>

#include <memory>
#include <optional>

class BriskenMapImage;
class BriskenZoomMapView;

// One ruler of the map canvas: marks and numbers in metres or feet, 0 at the map's top-left
// corner, and a marker line that follows the pointer.
class BriskenMapRuler : public QWidget {
    Q_OBJECT
public:
    static constexpr int thickness = 22;

    BriskenMapRuler(Qt::Orientation orientation, BriskenZoomMapView* view);
    Qt::Orientation orientation() const { return orientation_; }
    // The marker's place in the ruler's own coordinates; -1 removes it.
    double mark() const { return mark_; }
    void setMark(double position);

    // The numbers the ruler shows, at their positions along it (for tests and pictures).
    QList<QPair<double, QString>> labels() const;

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    // Ruler position of the map's 0 and ruler points per unit.
    double origin() const;
    double pointsPerUnit() const;

    Qt::Orientation orientation_;
    BriskenZoomMapView* view_;
    double mark_ = -1;
};

// The base of every map canvas: one map image (a bitmap or a PDF page) in a scroll area with two
// rulers; zoom by wheel, keys and gestures; pan by dragging; the conversions between view points
// (the scrolled document) and plan points (map-image units). Subclasses paint over the map in
// paintContent, in view coordinates. It scrolls in the program's overlay scroll view: slim
// knob-only scroll bars over the map, each shown only while the map does not fit.
class BriskenZoomMapView : public OROverlayScrollView {
    Q_OBJECT
public:
    explicit BriskenZoomMapView(QWidget* parent = nullptr);
    ~BriskenZoomMapView() override;

    static QColor mapBackgroundColor();

    std::shared_ptr<BriskenMapImage> mapImage() const { return mapImage_; }
    // Stores the map; it neither zooms nor scrolls (callers follow it with zoomShowAll).
    void setMapImage(std::shared_ptr<BriskenMapImage> image);
    double pixelsPerMeter() const { return geometry_.pixelsPerMeter; }
    void setPixelsPerMeter(double value) { geometry_.pixelsPerMeter = value; }
    double zoomScale() const { return geometry_.zoomScale; }
    const BriskenMapGeometry& mapGeometry() const { return geometry_; }
    QRectF mapRect() const { return geometry_.mapRect(); }

    // View points <-> plan points (zero without a map).
    QPointF planPointFromViewPoint(const QPointF& p) const { return geometry_.planPointFromViewPoint(p); }
    QPointF viewPointFromPlanPoint(const QPointF& p) const { return geometry_.viewPointFromPlanPoint(p); }
    QRectF viewRectFromPlanRect(const QRectF& r) const { return geometry_.viewRectFromPlanRect(r); }
    QRectF planRectFromViewRect(const QRectF& r) const { return geometry_.planRectFromViewRect(r); }
    // The document point at the viewport's top-left corner, and the view point of a viewport point.
    QPointF scrollOffset() const;
    QPointF viewPointFromViewport(const QPointF& p) const { return p + scrollOffset(); }
    QPointF centredPointInDocView() const;

    // Zoom. `pointer` (viewport coordinates) is the point to keep in place; without one the
    // centre of the visible area stays.
    void zoomToAbsoluteScale(double scale, std::optional<QPointF> pointer = std::nullopt);
    void zoomWithScale(double factor, std::optional<QPointF> pointer = std::nullopt);
    void zoomIn();
    void zoomOut();
    // Fits the map in the view; a canvas showing more than its map fits that instead.
    virtual void zoomShowAll();
    // After the map scale changed: a scale of exactly 0 becomes 100, and the zoom is re-applied.
    void changeScale();
    void scrollPointToCentre(const QPointF& viewPoint);

    // Rulers in metres (the default where the locale measures in metres) or feet.
    bool isMetrics() const { return metric_; }
    void setRulerUnits(bool metric);
    static bool defaultRulerUnitsAreMetric();
    QString rulerUnitName() const;
    BriskenMapRuler* horizontalRuler() const { return hRuler_; }
    BriskenMapRuler* verticalRuler() const { return vRuler_; }
    // Set while the current press has panned the view; a release reads it to tell a click.
    bool isScrolled() const { return isScrolled_; }

    const BriskenMapTileCache& tileCache() const { return tiles_; }
    // Whether paints leave the map's tiles to another thread, or tiles they left are still on the
    // way: what a paint shows of the map is then not final.
    bool areMapTilesAway() const { return mapTilesAway_; }
    // How many tiles made on another thread were kept, for tests.
    int mapTilesMadeAway() const { return mapTilesMadeAway_; }
    // Drops the tiles made so far: the next paint makes them again, for tests.
    virtual void forgetMapTiles() { tiles_.clear(); }

Q_SIGNALS:
    void zoomScaleChanged(double scale);
    void unitsChanged(const QString& unitName);
    void boundsChanged();

protected:
    // Paints over the map, the painter in view (document) coordinates; `exposed` is the part of
    // the document being painted.
    virtual void paintContent(QPainter& painter, const QRectF& exposed);
    // Paints what lies under the content: the background, the map (or its white sheet) and the
    // map's border, painter and `exposed` as for paintContent. A canvas that keeps a picture of
    // these may draw that instead.
    virtual void paintBackground(QPainter& painter, const QRectF& exposed);
    // Called after the zoom or the map rectangle changed.
    virtual void mapLayoutChanged() {}
    // Whether the map image is painted (otherwise a white sheet of its size).
    virtual bool drawsMapImage() const { return true; }
    // The share of the viewport the map keeps at the smallest zoom (see BriskenMapGeometry).
    void setMinimumImageShare(double share) { geometry_.minimumImageShare = share; }
    // Whether a key press is one of the canvas's own zoom keys (then it was handled).
    bool handleZoomKey(QKeyEvent* event);

    // From now until the tiles it asks for arrived, paints leave the map's tiles not made yet
    // white and hand them to makeMapTilesAway: scaling a large map takes a first paint tens of
    // milliseconds. Each tile is asked for once.
    void leaveMapTilesAway();
    // Makes the tiles elsewhere and answers each with keepMapTile, made or not (a tile not made is
    // then made by the next paint).
    virtual void makeMapTilesAway(std::vector<BriskenMapTileCache::TileJob> jobs);
    void keepMapTile(const BriskenMapTileCache::TileJob& job, const QImage& tile);

    void paintEvent(QPaintEvent* event) override;
    void resizeEvent(QResizeEvent* event) override;
    void scrollContentsBy(int dx, int dy) override;
    void wheelEvent(QWheelEvent* event) override;
    void keyPressEvent(QKeyEvent* event) override;
    bool event(QEvent* event) override;
    bool viewportEvent(QEvent* event) override;
    void mousePressEvent(QMouseEvent* event) override;
    void mouseMoveEvent(QMouseEvent* event) override;
    void mouseReleaseEvent(QMouseEvent* event) override;
    void leaveEvent(QEvent* event) override;

private:
    void updateScrollBars();
    // The area inside the rulers, scroll bars included.
    QSizeF fullArea() const;
    void layoutRulers();
    void updateRulerMarks(const QPointF& viewportPoint);
    std::optional<QPointF> pointerInViewport() const;

    BriskenMapGeometry geometry_;
    std::shared_ptr<BriskenMapImage> mapImage_;
    BriskenMapTileCache tiles_;
    BriskenMapRuler* hRuler_ = nullptr;
    BriskenMapRuler* vRuler_ = nullptr;
    bool metric_ = true;
    bool mapTilesAway_ = false;
    QSet<quint64> mapTilesOnTheWay_;
    int mapTilesMadeAway_ = 0;
    std::optional<QPointF> panAnchor_;
    bool isScrolled_ = false;
};
