#pragma once

#include <QHash>
#include <QImage>
#include <QPixmap>
#include <QRectF>

#include <functional>
#include <memory>

class BriskenMapImage;
class QPainter;

// The map as the canvas paints it: tiles of the map scaled to the current zoom and device pixel
// ratio, made when first shown and kept until the zoom changes, so a paint only copies pixmaps.
// A PDF map is rendered once per zoom step (at most maxRenderPixels) and tiled from that render;
// it is never scaled whole inside a paint.
class BriskenMapTileCache {
public:
    static constexpr int tileSize = 512;                     // device pixels
    static constexpr qint64 maxRenderPixels = 24'000'000;    // of a PDF render
    static constexpr int maxTiles = 384;

    void setImage(std::shared_ptr<BriskenMapImage> image);
    // Drawn into every tile after the map, the painter in map-image units (y down). Without
    // `drawImage` the tiles hold the overlay on white alone and the map is never read.
    void setOverlay(std::function<void(QPainter&)> overlay, bool drawImage = true);
    void clear();
    // Paints the part of the map inside `exposed` (document coordinates) for a map lying at
    // `mapRect` (document coordinates) on a device of ratio `dpr`.
    void draw(QPainter& painter, const QRectF& mapRect, const QRectF& exposed, double dpr);

    // For tests and benchmarks: how often the source was rendered and tiles made.
    int renderCount() const { return renders_; }
    int tileCount() const { return int(tiles_.size()); }

private:
    void prepareSource(const QSizeF& deviceSize);
    QPixmap tile(int tx, int ty, const QSizeF& deviceSize);

    std::shared_ptr<BriskenMapImage> image_;
    std::function<void(QPainter&)> overlay_;
    bool drawImage_ = true;
    QImage source_;
    QSizeF sourceForDeviceSize_;
    QSizeF tilesForDeviceSize_;
    QHash<quint64, QPixmap> tiles_;
    int renders_ = 0;
};
