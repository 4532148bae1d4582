/*
 * Reads a drawing made of shapes and paints it into an image within a pixel budget. renderSize
 * works out a size that fits the budget, while drawElementsWithSize refuses a larger target
 * instead of shrinking it, so callers pass the result of the first to the second. Shapes that
 * cannot be read are counted and reported, and do not stop the rest.
 */
#include "ORPlanMakerData.h"

#include "BriskenKeyedUnarchiver.h"

#include <QPainter>
#include <QTransform>

#include <cmath>
#include <cstdio>

namespace {
// Infinity would pass the test against zero, so finiteness is checked as well.
bool isPositiveSize(const QSizeF& size)
{
    return std::isfinite(size.width()) && std::isfinite(size.height()) && size.width() > 0 && size.height() > 0;
}
}

std::shared_ptr<ORPlanMakerData> ORPlanMakerData::initWithCoder(BriskenKeyedUnarchiver& coder)
{
    auto self = std::make_shared<ORPlanMakerData>();
    const QPointF size = coder.decodePoint(QStringLiteral("size"));
    self->size_ = QSizeF(size.x(), size.y());
    self->scale_ = coder.decodeDouble(QStringLiteral("scale"));
    // A shape that cannot be read is left out of the drawing; the others still draw.
    int unreadable = 0;
    self->elements_ = coder.decodeReadableObjectsOfClass<ORPlanMakerElement>(QStringLiteral("elements"), &unreadable);
    if (unreadable > 0)
        std::fprintf(stderr, "ORPlanMakerData::initWithCoder: %d shapes that cannot be read left out\n", unreadable);
    return self;
}

QSizeF ORPlanMakerData::renderSize() const
{
    if (!isPositiveSize(size_))
        return {};
    const double area = size_.width() * size_.height();
    if (area <= kMaxRenderPixels)
        return size_;
    // The square root turns an area ratio into a ratio of sides: 8000 x 6000 is 48 million against
    // a budget of 12 million, so the factor is 2 and the result 4000 x 3000.
    const double factor = std::sqrt(area / kMaxRenderPixels);
    return QSizeF(size_.width() / factor, size_.height() / factor);
}

QImage ORPlanMakerData::drawElementsWithSize(QSizeF target, const ORPlanMakerElement* highlight,
                                             const std::unordered_set<const ORPlanMakerElement*>* skip) const
{
    if (!isPositiveSize(size_))
        return {};
    // The negated comparisons also catch NaN, which falls back to the drawing's own size. An
    // infinite side passes here and is refused by the next check.
    if (!(target.width() > 0) || !(target.height() > 0))
        target = size_;
    // A size shrunk to the budget can land a rounding error above it: within a part in a
    // billion it is the budget.
    if (!isPositiveSize(target) || target.width() * target.height() > kMaxRenderPixels * (1 + 1e-9)
        || target.width() > kMaxRenderPixels || target.height() > kMaxRenderPixels) {
        std::fprintf(stderr, "ORPlanMakerData::drawElementsWithSize: refused a drawing of %g x %g points\n",
                     target.width(), target.height());
        return {};
    }
    // The limit on each side above keeps the rounded values within int. A side of 0.3 rounds to 0
    // and is raised to 1, since an image without width or height would be null.
    const QSize pixels(qMax(1, int(std::lround(target.width()))), qMax(1, int(std::lround(target.height()))));
    QImage image(pixels, QImage::Format_ARGB32_Premultiplied);
    if (image.isNull())
        return {};
    image.fill(Qt::transparent);

    // Drawing points run y up from the bottom edge; the image runs y down.
    const double sx = target.width() / size_.width();
    const double sy = target.height() / size_.height();
    // Scales x by sx and maps y to the target height minus sy times y: for a drawing 100 high
    // rendered 50 high, y = 0 lands at 50 and y = 100 at 0.
    const QTransform toImage(sx, 0, 0, -sy, 0, target.height());

    QPainter painter(&image);
    painter.setRenderHint(QPainter::Antialiasing);
    int unreadable = 0;
    for (const auto& element : elements_) {
        if (!element || (skip && skip->count(element.get())))
            continue;
        if (!element->elementPath()) {
            ++unreadable;
            continue;
        }
        const QPainterPath path = toImage.map(*element->elementPath());
        QColor color = element->color().value_or(QColor(Qt::black));
        if (element.get() == highlight)
            color = QColor(Qt::red);
        if (element->needStroke()) {
            QPen pen(color, element->lineWidth());
            pen.setCapStyle(Qt::RoundCap);
            painter.strokePath(path, pen);
        }
        // The fill comes after the stroke and covers the inner half of the line.
        if (element->needFill())
            painter.fillPath(path, color);
    }
    painter.end();
    if (unreadable > 0)
        std::fprintf(stderr, "ORPlanMakerData::drawElementsWithSize: %d shapes without a readable outline left out\n",
                     unreadable);
    return image;
}
