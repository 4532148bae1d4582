/*
 * Writes walls into a clipboard payload under one private format and reads them back, handing out
 * either the complete list or nothing, so that a caller never has to deal with a partly usable
 * paste.
 */
#include "BriskenWallClipboard.h"

#include <QMimeData>

#include <cmath>

namespace {

// No plan holds a point further than this from its origin (metres); a payload that does was not
// made by a copy.
constexpr double kMaxPastedWallCoordinate = 1.0e6;

} // namespace

// The returned object has no parent, so the caller owns it until it passes it on, for instance to
// the clipboard.
QMimeData* BriskenWallClipboard::mimeDataForWalls(const QList<BriskenWallPtr>& walls)
{
    auto* data = new QMimeData;
    data->setData(QLatin1String(wallPasteboardType), BriskenWall::pasteboardDataForWalls(walls));
    return data;
}

std::optional<QList<BriskenWallPtr>> BriskenWallClipboard::wallsFromPayload(const QByteArray& data, qsizetype maxWalls)
{
    auto walls = BriskenWall::wallsFromPasteboardData(data);
    if (!walls || walls->isEmpty() || walls->size() > maxWalls)
        return std::nullopt;
    // The limit serves widths, angle, absorption and reflection as well as coordinates, so
    // infinities, NaN and absurdly large numbers are refused alike.
    auto finite = [](double v) { return std::isfinite(v) && std::abs(v) <= kMaxPastedWallCoordinate; };
    for (const auto& wall : *walls) {
        // The null checks must come first because the locations are read right after; the last
        // test compares the point objects, so a wall needs two separate ones.
        if (!wall || !wall->start() || !wall->end() || wall->start() == wall->end())
            return std::nullopt;
        for (const auto& point : {wall->start()->location(), wall->end()->location()})
            if (!finite(point.x()) || !finite(point.y()))
                return std::nullopt;
        if (!finite(wall->startWidth()) || !finite(wall->endWidth()) || wall->startWidth() <= 0 || wall->endWidth() <= 0)
            return std::nullopt;
        if (!finite(wall->curveAngle()) || !finite(wall->absorption()) || !finite(wall->reflection()))
            return std::nullopt;
        if (wall->type() < BriskenWall::TypeWall || wall->type() > BriskenWall::TypeRack)
            return std::nullopt;
    }
    return walls;
}

std::optional<QList<BriskenWallPtr>> BriskenWallClipboard::wallsFromMimeData(const QMimeData* data)
{
    if (!data || !data->hasFormat(QLatin1String(wallPasteboardType)))
        return std::nullopt;
    return wallsFromPayload(data->data(QLatin1String(wallPasteboardType)));
}
