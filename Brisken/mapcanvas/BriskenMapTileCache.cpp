/*
 * Paints the exposed part of a map from square pixmaps that are cut from one source picture and
 * cached for a single zoom at a time. draw() fixes the device size, empties the cache when that
 * size changed, then either makes missing tiles at once or hands them out as jobs. A job goes
 * through makeTile(), possibly on another thread, and comes back to keep(), which stores it only
 * if the generation counter still matches. Changing the map or the overlay clears the tiles and
 * raises that counter, so late results are dropped.
 */
#include "BriskenMapTileCache.h"

#include "platform/BriskenMapImage.h"

#include <QPainter>

#include <cmath>

void BriskenMapTileCache::setImage(std::shared_ptr<BriskenMapImage> image)
{
    image_ = std::move(image);
    // prepareSource() does not fetch a bitmap again while a source is set, so a source left here
    // would go on showing the previous map.
    source_ = QImage();
    sourceForDeviceSize_ = QSizeF();
    clear();
}

// The source picture stays valid, as the overlay goes only into the tiles; those have it baked in
// and must be made again.
void BriskenMapTileCache::setOverlay(std::function<void(QPainter&)> overlay, bool drawImage)
{
    overlay_ = std::move(overlay);
    drawImage_ = drawImage;
    clear();
}

void BriskenMapTileCache::clear()
{
    tiles_.clear();
    // The empty size makes the next draw() see a new size, and until then keep() refuses the jobs
    // still under way.
    tilesForDeviceSize_ = QSizeF();
    ++generation_;
}

void BriskenMapTileCache::prepareSource(const QSizeF& deviceSize)
{
    if (!image_ || !drawImage_)
        return;
    if (!image_->isPdf()) {
        // A bitmap is taken once at its own size and serves every zoom, since makeTile() does the
        // scaling.
        if (source_.isNull())
            source_ = image_->bitmap();
        return;
    }
    if (!source_.isNull() && sourceForDeviceSize_ == deviceSize)
        return;
    QSizeF pixels = deviceSize;
    // Both sides shrink by the root of the excess, which keeps the proportions: 8000 x 6000 is 48
    // million pixels, twice the limit, so the factor is 0.707 and the render 5657 x 4243.
    const double area = pixels.width() * pixels.height();
    if (area > double(maxRenderPixels))
        pixels *= std::sqrt(double(maxRenderPixels) / area);
    source_ = image_->renderedImage(QSize(std::max(1, int(std::ceil(pixels.width()))), std::max(1, int(std::ceil(pixels.height())))));
    // The size asked for, not the reduced one: otherwise a capped render would never match and
    // each paint would render again.
    sourceForDeviceSize_ = deviceSize;
    ++renders_;
}

quint64 BriskenMapTileCache::keyOf(int tx, int ty)
{
    // The column fills the upper half and the row the lower. Going through quint32 keeps a
    // negative row from spreading its sign bits over the column.
    return (quint64(quint32(tx)) << 32) | quint32(ty);
}

QRectF BriskenMapTileCache::clippedOf(int tx, int ty, const QSizeF& deviceSize)
{
    // Tiles at the right and bottom edges are cut short: in a map 1300 pixels wide, column 2 spans
    // 1024 to 1300 and is 276 wide.
    return QRectF(tx * tileSize, ty * tileSize, tileSize, tileSize).intersected(QRectF(QPointF(0, 0), deviceSize));
}

BriskenMapTileCache::TileJob BriskenMapTileCache::jobOf(int tx, int ty, const QSizeF& deviceSize) const
{
    TileJob job;
    job.key = keyOf(tx, ty);
    job.clipped = clippedOf(tx, ty, deviceSize);
    job.deviceSize = deviceSize;
    job.image = image_;
    if (drawImage_)
        job.source = source_;
    job.generation = generation_;
    return job;
}

QImage BriskenMapTileCache::makeTile(const TileJob& job, const std::function<void(QPainter&)>& overlay)
{
    // Opaque: a white sheet under the map, as the map is drawn on paper.
    QImage tile(job.clipped.size().toSize().expandedTo(QSize(1, 1)), QImage::Format_RGB32);
    tile.fill(Qt::white);
    QImage source = job.source;
    if (job.decode && job.image)
        source = job.image->bitmap();
    if (!source.isNull()) {
        // Source pixels per device pixel: a source 2000 wide shown 1000 wide gives 2, so a tile
        // starting at 512 reads from 1024.
        const double sx = source.width() / job.deviceSize.width(), sy = source.height() / job.deviceSize.height();
        const QRectF sourceRect(job.clipped.x() * sx, job.clipped.y() * sy, job.clipped.width() * sx, job.clipped.height() * sy);
        QPainter painter(&tile);
        painter.setRenderHint(QPainter::SmoothPixmapTransform);
        painter.drawImage(QRectF(QPointF(0, 0), job.clipped.size()), source, sourceRect);
    }
    const QSizeF imageSize = job.image ? job.image->size() : QSizeF();
    if (overlay && !imageSize.isEmpty()) {
        QPainter painter(&tile);
        painter.setRenderHint(QPainter::Antialiasing);
        // The shift is in device pixels and so must come before the scale, after which the overlay
        // draws in map-image units.
        painter.translate(-job.clipped.topLeft());
        painter.scale(job.deviceSize.width() / imageSize.width(), job.deviceSize.height() / imageSize.height());
        overlay(painter);
    }
    return tile;
}

QPixmap BriskenMapTileCache::tile(int tx, int ty, const QSizeF& deviceSize)
{
    const TileJob job = jobOf(tx, ty, deviceSize);
    auto found = tiles_.constFind(job.key);
    if (found != tiles_.constEnd())
        return *found;
    // A full tile takes about 1 MB at four bytes a pixel, so the limit holds the cache near 384
    // MB. It is emptied whole, with no record of which tiles were used last.
    if (tiles_.size() >= maxTiles)
        tiles_.clear();
    QPixmap pixmap = QPixmap::fromImage(makeTile(job, overlay_));
    tiles_.insert(job.key, pixmap);
    return pixmap;
}

bool BriskenMapTileCache::keep(const TileJob& job, const QImage& tile)
{
    // A tile already present wins, as a paint may have made it or an earlier copy of the job may
    // have arrived first.
    if (job.generation != generation_ || job.deviceSize != tilesForDeviceSize_ || tile.isNull() || tiles_.contains(job.key))
        return false;
    if (tiles_.size() >= maxTiles)
        tiles_.clear();
    tiles_.insert(job.key, QPixmap::fromImage(tile));
    return true;
}

void BriskenMapTileCache::draw(QPainter& painter, const QRectF& mapRect, const QRectF& exposed, double dpr,
                               std::vector<TileJob>* leftOut)
{
    if (!image_ || mapRect.isEmpty())
        return;
    const QSizeF deviceSize(std::round(mapRect.width() * dpr), std::round(mapRect.height() * dpr));
    // Keys hold no size, so tiles of another zoom must go before any lookup. Jobs are made after
    // this and carry the new generation.
    if (deviceSize != tilesForDeviceSize_) {
        tiles_.clear();
        tilesForDeviceSize_ = deviceSize;
        ++generation_;
    }
    const QRectF visible = exposed.intersected(mapRect).translated(-mapRect.topLeft());
    const int x0 = int(std::floor(visible.left() * dpr / tileSize)), x1 = int(std::floor(visible.right() * dpr / tileSize));
    const int y0 = int(std::floor(visible.top() * dpr / tileSize)), y1 = int(std::floor(visible.bottom() * dpr / tileSize));
    auto eachTile = [&](const std::function<void(int, int)>& visit) {
        if (visible.isEmpty())
            return;
        // A visible edge lying exactly on a tile border yields one index too many; with a map 512
        // wide x1 is 1, and the width check below skips it.
        for (int ty = std::max(0, y0); ty <= y1; ++ty)
            for (int tx = std::max(0, x0); tx <= x1; ++tx)
                if (tx * tileSize < deviceSize.width() && ty * tileSize < deviceSize.height())
                    visit(tx, ty);
    };
    // An overlay is drawn only on this thread, and a PDF page is rendered for the zoom here; a
    // tile's worth of pixels or fewer costs less than handing it over.
    if (leftOut && !overlay_ && !(image_->isPdf() && drawImage_)) {
        double missing = 0;
        // Clipped areas are summed, so narrow edge tiles weigh little: three of 40 x 512 make
        // 61440 pixels, well under the 262144 of a full tile.
        eachTile([&](int tx, int ty) {
            if (!tiles_.contains(keyOf(tx, ty))) {
                const QRectF clipped = clippedOf(tx, ty, deviceSize);
                missing += clipped.width() * clipped.height();
            }
        });
        if (missing <= double(tileSize) * tileSize)
            leftOut = nullptr;
    } else {
        leftOut = nullptr;
    }
    // A bitmap not decoded yet is decoded by whoever makes the tiles.
    if (!leftOut || image_->bitmapIsDecoded())
        prepareSource(deviceSize);
    eachTile([&](int tx, int ty) {
        // Cached tiles are still painted when others are left out. A missing tile is listed again
        // by each such paint until keep() stores it.
        if (leftOut && !tiles_.contains(keyOf(tx, ty))) {
            TileJob job = jobOf(tx, ty, deviceSize);
            job.decode = drawImage_ && job.source.isNull();
            painter.fillRect(QRectF(mapRect.topLeft() + job.clipped.topLeft() / dpr, job.clipped.size() / dpr), Qt::white);
            leftOut->push_back(std::move(job));
            return;
        }
        const QPixmap pixmap = tile(tx, ty, deviceSize);
        // The pixmap's own size is used because edge tiles are smaller; dividing by dpr puts one
        // tile pixel on one device pixel.
        const QRectF target(mapRect.x() + tx * tileSize / dpr, mapRect.y() + ty * tileSize / dpr, pixmap.width() / dpr,
                            pixmap.height() / dpr);
        painter.drawPixmap(target, pixmap, QRectF(pixmap.rect()));
    });
}
