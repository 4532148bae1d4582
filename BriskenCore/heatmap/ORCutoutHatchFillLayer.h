#pragma once

#include <QBrush>
#include <QImage>
#include <QPainterPath>
#include <QRectF>

// The diagonal hatch that marks floor cut-outs (stairwells, atriums) wherever they appear: one
// shared 180 x 180 tile, made on first use and kept for the run.
class ORCutoutHatchFillLayer {
public:
    // Transparent, with stripes of black at alpha 0.3 rising to the right at 45 degrees, 30
    // units wide with 30-unit gaps; the tile repeats seamlessly.
    static QImage floorCutoutPatternImage();
    // A brush that tiles the hatch; flat black at alpha 0.3 when there is no tile.
    static QBrush floorCutoutPatternColor();
    // A brush tiling the image; a no-brush for a null or empty image.
    static QBrush newPatternColorWithImage(const QImage& image);
    // The hatch for a shape shown over the plan: the closed copy of the path filled with the
    // tile, placed in `frame`.
    static QImage fillLayerForBezierPath(const QPainterPath& path, const QRectF& frame, const QImage& hatchImage);
};
