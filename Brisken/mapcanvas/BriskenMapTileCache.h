#pragma once

#include <QHash>
#include <QImage>
#include <QPixmap>
#include <QRectF>

#include <functional>
#include <memory>
#include <vector>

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

    // A tile a paint left out, with all its making reads, so that another thread can make it.
    struct TileJob {
        quint64 key = 0;
        // The tile's part of the map scaled to `deviceSize`, in device pixels.
        QRectF clipped;
        QSizeF deviceSize;
        // The picture scaled (null: a white tile), and the map.
        QImage source;
        std::shared_ptr<BriskenMapImage> image;
        // The map's bitmap, not decoded when the job was made, is decoded by whoever makes it.
        bool decode = false;
        // The tiles this one belongs to: a change of the map or of the zoom since drops it.
        quint64 generation = 0;
    };
    // A tile's pixels as a paint shows them; safe on any thread when the job has no overlay.
    static QImage makeTile(const TileJob& job, const std::function<void(QPainter&)>& overlay = nullptr);

    // Paints the part of the map inside `exposed` (document coordinates) for a map lying at
    // `mapRect` (document coordinates) on a device of ratio `dpr`. With `leftOut`, tiles not made
    // yet are not made here: their place is left white, as a tile is before its map is drawn, and
    // their jobs are added to it (a map with an overlay, a PDF page, or missing tiles of a
    // tile's worth of pixels or fewer are still made here).
    void draw(QPainter& painter, const QRectF& mapRect, const QRectF& exposed, double dpr, std::vector<TileJob>* leftOut = nullptr);
    // Keeps a tile made for `job`, unless the map or the zoom changed since it was left out.
    bool keep(const TileJob& job, const QImage& tile);

    // For tests and benchmarks: how often the source was rendered and tiles made.
    int renderCount() const { return renders_; }
    int tileCount() const { return int(tiles_.size()); }

private:
    void prepareSource(const QSizeF& deviceSize);
    static quint64 keyOf(int tx, int ty);
    // The tile's part of the map, in device pixels of a map scaled to `deviceSize`.
    static QRectF clippedOf(int tx, int ty, const QSizeF& deviceSize);
    TileJob jobOf(int tx, int ty, const QSizeF& deviceSize) const;
    QPixmap tile(int tx, int ty, const QSizeF& deviceSize);

    std::shared_ptr<BriskenMapImage> image_;
    std::function<void(QPainter&)> overlay_;
    bool drawImage_ = true;
    QImage source_;
    QSizeF sourceForDeviceSize_;
    QSizeF tilesForDeviceSize_;
    QHash<quint64, QPixmap> tiles_;
    quint64 generation_ = 0;
    int renders_ = 0;
};
