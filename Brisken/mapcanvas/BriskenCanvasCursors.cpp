/*
 * Draws the canvas's mouse pointers in code as vector paths and turns them into Qt cursors. A
 * request for a cursor takes its hot spot and its image, and the image is painted on first use by
 * a switch over the kind. Images and finished cursors sit in separate static caches indexed by
 * kind, so each kind is painted once per process. The arrow bypasses both caches and uses the
 * system pointer.
 */
#include "BriskenCanvasCursors.h"

#include <QPainter>
#include <QPainterPath>
#include <QPixmap>
#include <QTransform>

#include <algorithm>
#include <array>
#include <optional>

namespace {

// Side of the square drawing grid in logical units; path coordinates below run from 0 to 32 with
// the centre at (16, 16).
constexpr int kSize = 32;
constexpr qreal kRatio = 2;

// Black shapes with a white rim, so the pointer shows on a dark map as on a white one.
void filled(QPainter& painter, const QPainterPath& path)
{
    // The stroke straddles the outline and the black fill then hides its inner half, leaving a rim
    // of 1.25 units. Filling first would let the white eat into the shape.
    painter.strokePath(path, QPen(Qt::white, 2.5, Qt::SolidLine, Qt::RoundCap, Qt::RoundJoin));
    painter.fillPath(path, Qt::black);
}

void stroked(QPainter& painter, const QPainterPath& path, qreal width = 1.2)
{
    // Two units wider than the black line drawn over it, so one unit of white shows on either
    // side.
    painter.strokePath(path, QPen(Qt::white, width + 2, Qt::SolidLine, Qt::RoundCap, Qt::RoundJoin));
    painter.strokePath(path, QPen(Qt::black, width, Qt::SolidLine, Qt::RoundCap, Qt::RoundJoin));
}

// A double arrow through the centre, turned by `degrees` from east-west.
QPainterPath doubleArrow(qreal degrees)
{
    QPainterPath path;
    path.addPolygon(QPolygonF({{4, 16}, {10, 10}, {10, 14}, {22, 14}, {22, 10}, {28, 16}, {22, 22}, {22, 18}, {10, 18}, {10, 22}}));
    path.closeSubpath();
    // QTransform applies the last call first: the centre moves to the origin, the arrow turns,
    // then it moves back. Since y grows downwards, positive angles turn clockwise, so 45 gives
    // north-west to south-east.
    QTransform turn;
    turn.translate(16, 16);
    turn.rotate(degrees);
    turn.translate(-16, -16);
    return turn.map(path);
}

QPainterPath roundedRect(qreal x, qreal y, qreal w, qreal h, qreal r)
{
    QPainterPath path;
    path.addRoundedRect(QRectF(x, y, w, h), r, r);
    return path;
}

// A hand: the palm, four fingers of the given lengths (from the palm's top), and the thumb.
QPainterPath hand(const std::array<qreal, 4>& fingers, bool thumbOut)
{
    QPainterPath path = roundedRect(8.5, 14, 15, 13, 4.5);
    const qreal xs[] = {9, 12.6, 16.2, 19.8};
    // Every finger ends at y = 18, inside the palm that starts at y = 14, so the union leaves no
    // seam for the white rim to follow. A length of 9 puts the tip at y = 6.
    for (int i = 0; i < 4; ++i)
        path = path.united(roundedRect(xs[i], 15 - fingers[size_t(i)], 3.4, fingers[size_t(i)] + 3, 1.7));
    QTransform thumb;
    thumb.translate(9.5, 20);
    thumb.rotate(thumbOut ? -50 : -20);
    // The bar reaches one unit past its pivot at (9.5, 20), which keeps the thumb joined to the
    // palm at either angle.
    path = path.united(thumb.map(roundedRect(-8, -1.7, 9, 3.4, 1.7)));
    return path.simplified();
}

void crosshair(QPainter& painter)
{
    // The arms stop three units short of the centre, so the map under the hot spot stays visible.
    QPainterPath lines;
    lines.moveTo(16, 3);
    lines.lineTo(16, 13);
    lines.moveTo(16, 19);
    lines.lineTo(16, 29);
    lines.moveTo(3, 16);
    lines.lineTo(13, 16);
    lines.moveTo(19, 16);
    lines.lineTo(29, 16);
    stroked(painter, lines);
}

void draw(QPainter& painter, BriskenCanvasCursors::Kind kind)
{
    using Kind = BriskenCanvasCursors::Kind;
    switch (kind) {
    case Kind::Arrow:
        break;
    case Kind::ResizeEastWest:
        filled(painter, doubleArrow(0));
        break;
    case Kind::ResizeNorthSouth:
        filled(painter, doubleArrow(90));
        break;
    case Kind::ResizeNorthWestSouthEast:
        filled(painter, doubleArrow(45));
        break;
    case Kind::ResizeNorthEastSouthWest:
        filled(painter, doubleArrow(-45));
        break;
    case Kind::OpenHand:
        filled(painter, hand({7, 9, 9, 7}, true));
        break;
    case Kind::ClosedHand:
        filled(painter, hand({2.5, 3, 3, 2.5}, false));
        break;
    case Kind::PointingHand: {
        QPainterPath path = hand({2.5, 3, 3, 2.5}, false);
        // Lengthens the first finger of the closed hand up to y = 2; the hot spot (11, 3) lies in
        // this tip.
        path = path.united(roundedRect(9, 2, 3.4, 14, 1.7)).simplified();
        filled(painter, path);
        break;
    }
    case Kind::Ruler: {
        crosshair(painter);
        QPainterPath ruler;
        ruler.addRect(QRectF(19, 23, 11, 5));
        for (qreal x : {21.5, 24.5, 27.5}) {
            ruler.moveTo(x, 23);
            ruler.lineTo(x, 25.5);
        }
        stroked(painter, ruler, 1);
        break;
    }
    case Kind::Wall:
        crosshair(painter);
        filled(painter, roundedRect(19, 23, 11, 4, 0.5));
        break;
    case Kind::WallRectangle: {
        crosshair(painter);
        QPainterPath square;
        square.addRect(QRectF(20, 20, 9, 9));
        stroked(painter, square, 2);
        break;
    }
    case Kind::Window: {
        crosshair(painter);
        QPainterPath window;
        window.addRect(QRectF(19, 22, 11, 6));
        window.moveTo(19, 25);
        window.lineTo(30, 25);
        stroked(painter, window, 1);
        break;
    }
    case Kind::Door: {
        crosshair(painter);
        QPainterPath door;
        door.moveTo(20, 29);
        door.lineTo(20, 20);
        // Centred on the hinge (20, 29) with radius 9. The arc starts at (20, 20), where the line
        // ended, and sweeps clockwise to (29, 29).
        door.arcTo(QRectF(11, 20, 18, 18), 90, -90);
        stroked(painter, door, 1.2);
        break;
    }
    case Kind::Rack: {
        crosshair(painter);
        QPainterPath rack;
        rack.addRect(QRectF(20, 20, 9, 9));
        // Diagonals clipped to the square: 4.5 runs from (20, 24.5) to (24.5, 20), 9 from corner
        // to corner, 13.5 from (24.5, 29) to (29, 24.5).
        for (qreal d : {4.5, 9.0, 13.5}) {
            rack.moveTo(20 + std::max(0.0, d - 9), 20 + std::min(9.0, d));
            rack.lineTo(20 + std::min(9.0, d), 20 + std::max(0.0, d - 9));
        }
        stroked(painter, rack, 1);
        break;
    }
    case Kind::Handle: {
        crosshair(painter);
        QPainterPath ring;
        ring.addEllipse(QPointF(16, 16), 4, 4);
        stroked(painter, ring, 1.2);
        break;
    }
    }
}

} // namespace

QImage BriskenCanvasCursors::image(Kind kind)
{
    if (kind == Arrow)
        return QImage();
    static std::array<QImage, kindCount> drawn;
    QImage& image = drawn[size_t(kind)];
    if (image.isNull()) {
        image = QImage(int(kSize * kRatio), int(kSize * kRatio), QImage::Format_ARGB32_Premultiplied);
        // A new QImage holds uninitialised pixels, so it must be cleared before painting.
        image.fill(Qt::transparent);
        // Set before the painter opens, so the 64 x 64 pixels are addressed as 32 x 32 units.
        image.setDevicePixelRatio(kRatio);
        QPainter painter(&image);
        painter.setRenderHint(QPainter::Antialiasing);
        draw(painter, kind);
    }
    return image;
}

QPoint BriskenCanvasCursors::hotSpot(Kind kind)
{
    // The pointing hand points with its fingertip; everything else is centred.
    return kind == PointingHand ? QPoint(11, 3) : QPoint(kSize / 2, kSize / 2);
}

QCursor BriskenCanvasCursors::cursor(Kind kind)
{
    if (kind == Arrow)
        return QCursor(Qt::ArrowCursor);
    // Built on first use because QPixmap needs a running GUI application; the optional marks the
    // kinds not made yet.
    static std::array<std::optional<QCursor>, kindCount> made;
    auto& cursor = made[size_t(kind)];
    if (!cursor) {
        const QPoint hot = hotSpot(kind);
        // Hot spots are given in the pixmap's logical points.
        cursor = QCursor(QPixmap::fromImage(image(kind)), hot.x(), hot.y());
    }
    return *cursor;
}
