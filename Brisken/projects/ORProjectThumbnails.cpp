/*
 * Draws project pictures in two stages and finds where they are stored. thumbnailImageFromImages
 * crops each map to its cell with maxFitImage and joins the cells into one composite; cardImage
 * later lays that composite on a card, with separators and a count drawn on top. The cell split
 * and the limit of four maps appear in both stages, so a change to one must be matched in the
 * other. uniqueThumbnailPath gives the name under which saveImage can write a picture, and an
 * empty path stands for failure along that route.
 */
#include "ORProjectThumbnails.h"

#include "BriskenLocalization.h"

#include <QDir>
#include <QFileInfo>
#include <QPainter>
#include <QUuid>

#include <cstdio>

namespace ORProjectThumbnails {

QImage maxFitImage(const QImage& image, QSize size)
{
    QImage target(size, QImage::Format_ARGB32_Premultiplied);
    target.fill(Qt::white);
    if (image.isNull() || image.width() < 1 || image.height() < 1 || size.isEmpty())
        return target;
    const double t = double(size.height()) / double(size.width());
    const double a = image.width();
    const double b = image.height();
    const double s = b / a;
    // The crop has the target's shape and the largest size that fits the image. An image of 400 ×
    // 100 for a cell of 115 × 184 has t = 1.6 and s = 0.25, so the crop is 62.5 wide and 100 high,
    // starting at x = 168.75.
    const double cropW = t > s ? b / t : a;
    const double cropH = t > s ? b : t * a;
    const QRectF crop(a / 2 - cropW / 2, b / 2 - cropH / 2, cropW, cropH);
    QPainter painter(&target);
    painter.setRenderHint(QPainter::SmoothPixmapTransform);
    // Source mode copies the map's alpha over the white instead of blending; transparent parts
    // turn white only when the composite is painted.
    painter.setCompositionMode(QPainter::CompositionMode_Source);
    painter.drawImage(QRectF(0, 0, size.width(), size.height()), image, crop);
    return target;
}

QImage thumbnailImageFromImages(const QList<QImage>& images, QSize size)
{
    if (size.width() < 1 || size.height() < 1)
        size = kDefaultSize;
    const int W = size.width();
    const int H = size.height();
    const int w = W / 2;
    const int h = H / 2;
    QImage result(size, QImage::Format_ARGB32_Premultiplied);
    result.fill(Qt::white);
    // Cells in picture coordinates (top-left origin).
    QList<QRect> cells;
    switch (images.size()) {
    case 0: break;
    case 1: cells = {QRect(0, 0, W, H)}; break;
    // The second cell takes W - w, so an odd size leaves no gap: a width of 231 splits into 115
    // and 116.
    case 2: cells = {QRect(0, 0, w, H), QRect(w, 0, W - w, H)}; break;
    case 3: cells = {QRect(0, 0, w, H), QRect(w, 0, W - w, h), QRect(w, h, W - w, H - h)}; break;
    default: cells = {QRect(0, 0, w, h), QRect(w, 0, W - w, h), QRect(0, h, w, H - h), QRect(w, h, W - w, H - h)}; break;
    }
    QPainter painter(&result);
    const qsizetype drawn = images.size() > 4 ? 3 : images.size();
    for (qsizetype i = 0; i < drawn; ++i)
        painter.drawImage(cells[i].topLeft(), maxFitImage(images[i], cells[i].size()));
    if (images.size() > 4) {
        // Clear mode is needed because painting a transparent colour normally would leave the
        // white in place.
        painter.setCompositionMode(QPainter::CompositionMode_Clear);
        painter.fillRect(cells[3], Qt::transparent);
    }
    return result;
}

QImage cardImage(const QImage& composite, qsizetype n, const QColor& separator, const QColor& text)
{
    const int W = kDefaultSize.width();
    const int H = kDefaultSize.height();
    QImage card(kDefaultSize, QImage::Format_ARGB32_Premultiplied);
    card.fill(Qt::transparent);
    QPainter painter(&card);
    painter.setRenderHint(QPainter::SmoothPixmapTransform);
    if (!composite.isNull()) {
        painter.setOpacity(0.6);
        painter.drawImage(QRect(0, 0, W, H), composite);
        // Full opacity must return before the lines and the count are drawn, or they would fade
        // like the composite.
        painter.setOpacity(1.0);
    }
    painter.setPen(QPen(separator, 2));
    if (n >= 2)
        painter.drawLine(QPointF(W / 2.0, 0), QPointF(W / 2.0, H));
    if (n == 3)
        painter.drawLine(QPointF(W / 2.0, H / 2.0), QPointF(W, H / 2.0));
    else if (n >= 4)
        painter.drawLine(QPointF(0, H / 2.0), QPointF(W, H / 2.0));
    if (n > 4) {
        QFont font = painter.font();
        font.setPixelSize(24);
        painter.setFont(font);
        painter.setPen(text);
        const QRect badge(W / 2, H / 2, W / 2, H / 2);
        // Three maps are visible once there are more than four, so 7 zones give "+4".
        const QString label = QStringLiteral("+%1").arg(n - 3);
        painter.drawText(badge, Qt::AlignCenter, painter.fontMetrics().elidedText(label, Qt::ElideRight, badge.width()));
    }
    return card;
}

QString thumbnailsFolder()
{
    const QString support = appSupportPath();
    return support.isEmpty() ? QString() : QDir(support).filePath(QStringLiteral("Thumbnails"));
}

QString uniqueThumbnailPath()
{
    const QString folder = thumbnailsFolder();
    if (folder.isEmpty())
        return QString();
    if (!QDir().mkpath(folder)) {
        std::fprintf(stderr, "uniqueThumbnailPath cannot create %s\n", qPrintable(folder));
        return QString();
    }
    QString path;
    // The loop only looks for an existing file; it creates none, so the name is not reserved.
    do {
        path = QDir(folder).filePath(QUuid::createUuid().toString(QUuid::WithoutBraces).toUpper() + QStringLiteral(".png"));
    } while (QFileInfo::exists(path));
    return path;
}

bool saveImage(const QImage& image, const QString& path)
{
    // An empty path is refused here, so a failed uniqueThumbnailPath can be passed straight in.
    return !path.isEmpty() && !image.isNull() && image.save(path, "PNG");
}

} // namespace ORProjectThumbnails
