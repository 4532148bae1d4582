#include "BriskenMapTileCache.h"

#include "platform/BriskenMapImage.h"

#include <QPainter>

#include <cmath>

void BriskenMapTileCache::setImage(std::shared_ptr<BriskenMapImage> image)
{
    image_ = std::move(image);
    source_ = QImage();
    sourceForDeviceSize_ = QSizeF();
    clear();
}

void BriskenMapTileCache::setOverlay(std::function<void(QPainter&)> overlay, bool drawImage)
{
    overlay_ = std::move(overlay);
    drawImage_ = drawImage;
    clear();
}

void BriskenMapTileCache::clear()
{
    tiles_.clear();
    tilesForDeviceSize_ = QSizeF();
}

void BriskenMapTileCache::prepareSource(const QSizeF& deviceSize)
{
    if (!image_ || !drawImage_)
        return;
    if (!image_->isPdf()) {
        if (source_.isNull())
            source_ = image_->bitmap();
        return;
    }
    if (!source_.isNull() && sourceForDeviceSize_ == deviceSize)
        return;
    QSizeF pixels = deviceSize;
    const double area = pixels.width() * pixels.height();
    if (area > double(maxRenderPixels))
        pixels *= std::sqrt(double(maxRenderPixels) / area);
    source_ = image_->renderedImage(QSize(std::max(1, int(std::ceil(pixels.width()))), std::max(1, int(std::ceil(pixels.height())))));
    sourceForDeviceSize_ = deviceSize;
    ++renders_;
}

QPixmap BriskenMapTileCache::tile(int tx, int ty, const QSizeF& deviceSize)
{
    const quint64 key = (quint64(quint32(tx)) << 32) | quint32(ty);
    auto found = tiles_.constFind(key);
    if (found != tiles_.constEnd())
        return *found;
    if (tiles_.size() >= maxTiles)
        tiles_.clear();
    const QRectF deviceRect(tx * tileSize, ty * tileSize, tileSize, tileSize);
    const QRectF clipped = deviceRect.intersected(QRectF(QPointF(0, 0), deviceSize));
    QPixmap pixmap(clipped.size().toSize().expandedTo(QSize(1, 1)));
    pixmap.fill(Qt::white);
    if (drawImage_ && !source_.isNull()) {
        const double sx = source_.width() / deviceSize.width(), sy = source_.height() / deviceSize.height();
        const QRectF sourceRect(clipped.x() * sx, clipped.y() * sy, clipped.width() * sx, clipped.height() * sy);
        QPainter painter(&pixmap);
        painter.setRenderHint(QPainter::SmoothPixmapTransform);
        painter.drawImage(QRectF(QPointF(0, 0), clipped.size()), source_, sourceRect);
    }
    const QSizeF imageSize = image_ ? image_->size() : QSizeF();
    if (overlay_ && !imageSize.isEmpty()) {
        QPainter painter(&pixmap);
        painter.setRenderHint(QPainter::Antialiasing);
        painter.translate(-clipped.topLeft());
        painter.scale(deviceSize.width() / imageSize.width(), deviceSize.height() / imageSize.height());
        overlay_(painter);
    }
    tiles_.insert(key, pixmap);
    return pixmap;
}

void BriskenMapTileCache::draw(QPainter& painter, const QRectF& mapRect, const QRectF& exposed, double dpr)
{
    if (!image_ || mapRect.isEmpty())
        return;
    const QSizeF deviceSize(std::round(mapRect.width() * dpr), std::round(mapRect.height() * dpr));
    if (deviceSize != tilesForDeviceSize_) {
        tiles_.clear();
        tilesForDeviceSize_ = deviceSize;
    }
    prepareSource(deviceSize);
    const QRectF visible = exposed.intersected(mapRect).translated(-mapRect.topLeft());
    if (visible.isEmpty())
        return;
    const int x0 = int(std::floor(visible.left() * dpr / tileSize)), x1 = int(std::floor(visible.right() * dpr / tileSize));
    const int y0 = int(std::floor(visible.top() * dpr / tileSize)), y1 = int(std::floor(visible.bottom() * dpr / tileSize));
    for (int ty = std::max(0, y0); ty <= y1; ++ty) {
        for (int tx = std::max(0, x0); tx <= x1; ++tx) {
            if (tx * tileSize >= deviceSize.width() || ty * tileSize >= deviceSize.height())
                continue;
            const QPixmap pixmap = tile(tx, ty, deviceSize);
            const QRectF target(mapRect.x() + tx * tileSize / dpr, mapRect.y() + ty * tileSize / dpr,
                                pixmap.width() / dpr, pixmap.height() / dpr);
            painter.drawPixmap(target, pixmap, QRectF(pixmap.rect()));
        }
    }
}
