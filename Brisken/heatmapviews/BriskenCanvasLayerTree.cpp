#include "BriskenCanvasLayerTree.h"

#include <QPainter>
#include <QStringList>

#include <algorithm>
#include <array>
#include <cmath>

BriskenCanvasLayer* BriskenCanvasLayer::find(const QString& layerName)
{
    if (name == layerName)
        return this;
    for (auto& sub : sublayers)
        if (auto* hit = sub.find(layerName))
            return hit;
    return nullptr;
}

const BriskenCanvasLayer* BriskenCanvasLayer::find(const QString& layerName) const
{
    return const_cast<BriskenCanvasLayer*>(this)->find(layerName);
}

std::vector<const BriskenCanvasLayer*> BriskenCanvasLayer::ordered() const
{
    std::vector<const BriskenCanvasLayer*> result;
    result.reserve(sublayers.size());
    for (const auto& sub : sublayers)
        result.push_back(&sub);
    std::stable_sort(result.begin(), result.end(), [](auto* a, auto* b) { return a->z < b->z; });
    return result;
}

std::optional<QRectF> BriskenCanvasLayer::extent() const
{
    switch (kind) {
    case Kind::Shape:
        if (!background.isValid() && sublayers.empty())
            return path.controlPointRect().adjusted(-stroke.widthF() - 4, -stroke.widthF() - 4, stroke.widthF() + 4,
                                                    stroke.widthF() + 4);
        return std::nullopt;
    case Kind::Text:
        return bounds.adjusted(-2, -2, 2, 2);
    case Kind::Image:
    case Kind::Group:
        if (bounds.isValid() && !bounds.isEmpty() && (rasterize || kind == Kind::Image))
            return bounds;
        return std::nullopt;
    }
    return std::nullopt;
}

namespace {

// A path with elements of its own: a plain copy shares them, and the caches painting fills.
QPainterPath ownPath(const QPainterPath& path)
{
    QPainterPath own;
    own.setFillRule(path.fillRule());
    own.addPath(path);
    return own;
}

} // namespace

BriskenCanvasLayer BriskenCanvasLayer::detachedCopy() const
{
    BriskenCanvasLayer copy = *this;
    copy.path = ownPath(path);
    if (clip)
        copy.clip = ownPath(*clip);
    for (auto& sublayer : copy.sublayers)
        sublayer = sublayer.detachedCopy();
    return copy;
}

bool BriskenCanvasLayer::holdsText() const
{
    if (kind == Kind::Text || text)
        return true;
    return std::any_of(sublayers.begin(), sublayers.end(), [](const BriskenCanvasLayer& layer) { return layer.holdsText(); });
}

void BriskenCanvasLayer::paint(QPainter& painter) const
{
    if (hidden || opacity <= 0)
        return;
    painter.save();
    painter.setTransform(transform, true);
    // Layers wholly outside what is being painted cost nothing.
    if (const auto area = extent(); area && painter.hasClipping() &&
        !painter.combinedTransform().mapRect(*area).intersects(painter.combinedTransform().mapRect(painter.clipBoundingRect()))) {
        painter.restore();
        return;
    }
    if (rasterize && bounds.isValid() && !bounds.isEmpty()) {
        if (!cache)
            cache = std::make_shared<const QImage>(composePicture(painter.renderHints()));
        painter.setOpacity(painter.opacity() * opacity);
        painter.setRenderHint(QPainter::SmoothPixmapTransform, true);
        painter.drawImage(bounds, *cache);
        painter.restore();
        return;
    }
    const bool offscreen = kind == Kind::Group && opacity < 1 && !sublayers.empty();
    if (!offscreen) {
        painter.setOpacity(painter.opacity() * opacity);
        paintContent(painter);
        painter.restore();
        return;
    }
    // Group opacity: compose the group offscreen at the device's resolution, then lay it down
    // once. Worked in the painter's logical coordinates (a widget painter's device transform also
    // holds the widget's offset in its window, which a reset would apply twice).
    const QTransform world = painter.combinedTransform();
    QRectF target = world.mapRect(bounds.isValid() ? bounds : QRectF());
    if (painter.hasClipping())
        target &= world.mapRect(painter.clipBoundingRect());
    const QPaintDevice* device = painter.device();
    const double ratio = device ? device->devicePixelRatioF() : 1.0;
    if (device)
        target &= QRectF(0, 0, device->width(), device->height());
    const QRect area = target.toAlignedRect();
    if (area.isEmpty()) {
        painter.restore();
        return;
    }
    // The outermost group reuses one buffer from paint to paint: a fresh screen-sized image costs
    // its allocation and the first touch of every page again. Groups inside it get their own.
    static thread_local QImage reused;
    static thread_local int composing = 0;
    QImage own;
    QImage& buffer = composing == 0 ? reused : own;
    const QSize pixels = area.size() * ratio;
    if (buffer.size() != pixels || buffer.devicePixelRatio() != ratio) {
        buffer = QImage(pixels, QImage::Format_ARGB32_Premultiplied);
        buffer.setDevicePixelRatio(ratio);
    }
    buffer.fill(Qt::transparent);
    ++composing;
    {
        QPainter inner(&buffer);
        inner.setRenderHints(painter.renderHints());
        inner.setTransform(world * QTransform::fromTranslate(-area.left(), -area.top()));
        paintContent(inner);
    }
    --composing;
    painter.resetTransform();
    painter.setOpacity(painter.opacity() * opacity);
    painter.drawImage(area.topLeft(), buffer);
    painter.restore();
}

QSize BriskenCanvasLayer::picturePixels() const
{
    return (bounds.size() * cacheScale).toSize().expandedTo(QSize(1, 1));
}

QImage BriskenCanvasLayer::composePicture(QPainter::RenderHints hints) const
{
    QImage image(picturePixels(), QImage::Format_ARGB32_Premultiplied);
    if (image.isNull())
        return image;
    image.fill(Qt::transparent);
    QPainter inner(&image);
    inner.setRenderHints(hints);
    inner.scale(cacheScale, cacheScale);
    inner.translate(-bounds.topLeft());
    paintContent(inner);
    inner.end();
    return image;
}

void BriskenCanvasLayer::paintContent(QPainter& painter) const
{
    if (clip)
        painter.setClipPath(*clip, painter.hasClipping() ? Qt::IntersectClip : Qt::ReplaceClip);
    if (background.isValid() && background.alpha() > 0 && !bounds.isEmpty() && kind != Kind::Text)
        painter.fillRect(bounds, background);
    switch (kind) {
    case Kind::Shape:
        if (path.isEmpty() || paintDiscs(painter))
            break;
        if (shadowOpacity > 0) {
            // A soft rim under the shape, in place of a blurred shadow.
            QColor shade(0, 0, 0, int(std::lround(255 * shadowOpacity * 0.6)));
            painter.setPen(QPen(shade, shadowRadius * 0.8));
            painter.setBrush(Qt::NoBrush);
            painter.drawPath(path);
        }
        painter.setPen(stroke);
        painter.setBrush(fill);
        if (fill.style() == Qt::NoBrush && stroke.style() == Qt::SolidLine && stroke.color().alpha() == 255) {
            // An opaque open line: drawn segment by segment (round caps make the joins), which the
            // rasteriser does far faster than one long self-crossing path; a translucent walk is
            // drawn opaque inside a group that carries its alpha.
            // (One call per segment: a batch of lines is stroked as one path again.)
            // Round caps cost the rasteriser several times what flat ones do: the segments go
            // flat and a disc of the pen's width at every vertex gives the same round ends.
            const bool round = stroke.capStyle() == Qt::RoundCap;
            if (round) {
                QPen flat = stroke;
                flat.setCapStyle(Qt::FlatCap);
                painter.setPen(flat);
            }
            const auto lines = path.toSubpathPolygons();
            for (const QPolygonF& line : lines)
                for (qsizetype i = 1; i < line.size(); ++i)
                    painter.drawLine(line[i - 1], line[i]);
            if (round) {
                const double radius = stroke.widthF() / 2;
                painter.setPen(Qt::NoPen);
                painter.setBrush(stroke.color());
                for (const QPolygonF& line : lines)
                    for (const QPointF& vertex : line)
                        painter.drawEllipse(vertex, radius, radius);
            }
        } else {
            painter.drawPath(path);
        }
        break;
    case Kind::Image:
        if (!image.isNull() && !bounds.isEmpty()) {
            painter.setRenderHint(QPainter::SmoothPixmapTransform, smooth);
            painter.drawImage(bounds, image);
        }
        break;
    case Kind::Text:
        if (shadowOpacity > 0) {
            painter.setPen(Qt::NoPen);
            painter.setBrush(QColor(0, 0, 0, int(std::lround(255 * shadowOpacity))));
            painter.drawRoundedRect(bounds.adjusted(-1, -1, 1, 1), cornerRadius + 1, cornerRadius + 1);
        }
        if (background.isValid()) {
            painter.setPen(Qt::NoPen);
            painter.setBrush(background);
            painter.drawRoundedRect(bounds, cornerRadius, cornerRadius);
        }
        if (text)
            text->draw(painter, bounds);
        break;
    case Kind::Group:
        break;
    }
    for (const auto* sub : ordered())
        sub->paint(painter);
}

bool BriskenCanvasLayer::paintDiscs(QPainter& painter) const
{
    const QTransform world = painter.deviceTransform();
    if (discs.empty() || stroke.style() != Qt::NoPen || world.type() > QTransform::TxScale ||
        std::abs(world.m11() - world.m22()) > 1e-9 || world.m11() <= 0)
        return false;
    const double scale = world.m11();
    // A stamp per quarter pixel of the centre's position in each direction: a disc lands within
    // an eighth of a pixel of where the joined path would put it, with the same soft edge.
    constexpr int kPhases = 4;
    const QColor shade(0, 0, 0, int(std::lround(255 * shadowOpacity * 0.6)));
    const double rim = shadowOpacity > 0 ? shadowRadius * 0.8 : 0;
    struct Stamps {
        double radius = -1;
        int half = 0;
        std::array<QImage, kPhases * kPhases> rim, fill;
    };
    std::vector<Stamps> made;
    auto stampsFor = [&](double radius) -> const Stamps& {
        for (const auto& s : made)
            if (s.radius == radius)
                return s;
        Stamps s;
        s.radius = radius;
        s.half = int(std::ceil((radius + rim / 2) * scale)) + 2;
        const QSize size(2 * s.half + 1, 2 * s.half + 1);
        for (int k = 0; k < kPhases * kPhases; ++k) {
            const QPointF centre(s.half + double(k % kPhases) / kPhases, s.half + double(k / kPhases) / kPhases);
            auto stamp = [&](const QPen& pen, const QBrush& brush) {
                QImage image(size, QImage::Format_ARGB32_Premultiplied);
                image.fill(Qt::transparent);
                QPainter inner(&image);
                inner.setRenderHints(painter.renderHints());
                inner.translate(centre);
                inner.scale(scale, scale);
                inner.setPen(pen);
                inner.setBrush(brush);
                QPainterPath one;
                one.addEllipse(QPointF(0, 0), radius, radius);
                inner.drawPath(one);
                return image;
            };
            if (rim > 0)
                s.rim[size_t(k)] = stamp(QPen(shade, rim), Qt::NoBrush);
            s.fill[size_t(k)] = stamp(Qt::NoPen, fill);
        }
        made.push_back(std::move(s));
        return made.back();
    };
    for (const Disc& d : discs)
        stampsFor(d.radius);
    painter.save();
    painter.resetTransform();
    const double ratio = painter.device() ? painter.device()->devicePixelRatioF() : 1.0;
    painter.scale(1 / ratio, 1 / ratio);
    auto lay = [&](bool rims) {
        for (const Disc& d : discs) {
            const Stamps& s = stampsFor(d.radius);
            const QPointF at = world.map(d.centre);
            int x = int(std::floor(at.x())), y = int(std::floor(at.y()));
            int px = int(std::lround((at.x() - x) * kPhases)), py = int(std::lround((at.y() - y) * kPhases));
            if (px == kPhases) { px = 0; ++x; }
            if (py == kPhases) { py = 0; ++y; }
            const QImage& image = (rims ? s.rim : s.fill)[size_t(py * kPhases + px)];
            painter.drawImage(QPoint(x - s.half, y - s.half), image);
        }
    };
    // Every rim first and every disc over them, as the joined shape is drawn.
    if (rim > 0)
        lay(true);
    lay(false);
    painter.restore();
    return true;
}

BriskenCanvasLayer& BriskenCanvasLayerTree::add(BriskenCanvasLayer layer)
{
    root_.sublayers.push_back(std::move(layer));
    return root_.sublayers.back();
}

void BriskenCanvasLayerTree::removeWithPrefix(const QString& prefix)
{
    auto& list = root_.sublayers;
    list.erase(std::remove_if(list.begin(), list.end(), [&](const auto& l) { return l.name.startsWith(prefix); }),
               list.end());
}

QStringList BriskenCanvasLayerTree::visibleNames() const
{
    QStringList names;
    for (const auto* layer : root_.ordered())
        if (!layer->hidden)
            names.append(layer->name);
    return names;
}
