#pragma once

#include "BriskenMapImageValidation.h"

#include <QSize>
#include <QSizeF>
#include <QString>

#include <optional>

class BriskenSurveyZone;
class QLocale;

// The sizing rules of a new zone, free of widgets: the blank canvas, the starting scale of a map
// file, the checks of the typed dimensions, the data-point preview and the rescaling of walls
// when a map is calibrated again. Lengths are metres unless a name says otherwise.
namespace BriskenZoneSizing {

inline constexpr double kFeetPerMetre = 3.2808399;
inline constexpr double kDefaultPixelsPerMeter = 100.0;
// The smallest side of a map image in pixels.
inline constexpr int kMinImageSide = 256;
// The largest ratio of a map's longer side to its shorter one. A map brought within the pixel
// budget keeps a shorter side of 256 pixels up to budget / 256² (about 183.1); the round figure
// below it is the one the refusal can name.
inline constexpr double kMaxAspectRatio = 183.0;
static_assert(kMaxAspectRatio <= kBriskenMapPixelBudget / (256.0 * 256.0));

inline constexpr double kMinSideMetres = 3.0;
inline constexpr double kMaxSideMetres = 2000.0;
inline constexpr double kDefaultWidthMetres = 16.0;
inline constexpr double kDefaultLengthMetres = 10.0;
inline constexpr double kMinHeightMetres = 1.0;
inline constexpr double kMaxHeightMetres = 1000.0;
inline constexpr double kMinWallWidthMetres = 0.01;

// A blank canvas of w x h metres: 100 pixels a metre, both sides shrunk alike when that passes
// the pixel budget. None for a side that is not above 0.
struct BlankCanvas {
    QSize pixels;
    double pixelsPerMeter = kDefaultPixelsPerMeter;
};
std::optional<BlankCanvas> blankCanvas(double widthMetres, double heightMetres);

// Pixels per metre a map file starts at before calibration: a third of its shorter side, at
// most 100 (so an unknown plan first reads as at least 3 m across).
double startingPixelsPerMeter(const QSizeF& imagePixels);

// Whether an image of these pixel sides may become a map; the refusal's title and text when not.
struct ImageRefusal {
    QString title;
    QString text;
};
std::optional<ImageRefusal> refusalForImageSides(const QSizeF& sides);
// The refusal of a side ratio at or above the limit (blank canvases and images alike), or none.
std::optional<ImageRefusal> refusalForAspect(double longer, double shorter);
ImageRefusal aspectRefusal();
// A file that gives no picture at all.
ImageRefusal noImageRefusal(const QString& path);

// The typed width and length of a blank canvas, in the unit shown: each corrected into
// 3..2000 m (a side not above 0 takes its default and counts as acceptable), and the texts the
// fields show afterwards, in hundredths of the unit (rounded down only when lowered to 2000 m).
struct SideCheck {
    double widthMetres = 0;
    double lengthMetres = 0;
    QString widthText;
    QString lengthText;
    bool acceptable = false;
};
SideCheck checkSides(double width, double length, bool metric);

// A level height in the unit shown: acceptable within 1..1000 m (1 m allows 0.01 m less); out of
// range it is corrected to the nearer limit, with the field's new value in the unit.
struct HeightCheck {
    bool acceptable = true;
    double correctedValue = 0;
};
HeightCheck checkHeight(double value, bool metric);

// The number text of a length field: at most two decimals, no trailing zeros.
QString fieldText(double value);

// The data-point step: the slider's six diameters and their descriptions.
inline constexpr int kPointPositions = 6;
double pointDiameterForPosition(int position);
QString pointDescriptionForPosition(int position);
// Cells of diameter D needed to cover a map of the given metres: ceil(w / D) x ceil(h / D).
qint64 dataPointCount(const QSizeF& mapMetres, double diameterMetres);
// "5x5m 8 data points to best cover"; in feet the diameter is rounded to whole feet.
QString coverageText(const QSizeF& mapMetres, double diameterMetres, bool metric);

// Calibrating again changes pixels per metre while the map keeps its pixels: walls keep their
// place on the map when their points and both widths are multiplied by old scale / new scale.
double recalibrationFactor(double oldScale, double newScale);

// The size class a finished zone is counted under, by its area rounded to whole square metres:
// below 100, 100-299, 300-999, 1000-2999, 3000 and more; "planning_…" or "survey_…".
QString mapSizeClass(double areaSquareMetres, bool planning);
void rescaleWalls(BriskenSurveyZone& zone, double factor);

} // namespace BriskenZoneSizing

namespace BriskenZoneSizing {
// The sides of the picture a map file holds, read from its header where it can be (pixels of a
// bitmap, points of a PDF's first page); none when the file gives no picture.
std::optional<QSizeF> mapFileSides(const QString& path);
// Why a chosen map file cannot become a map (no picture, too small, too long), or none.
std::optional<ImageRefusal> refusalForMapFile(const QString& path);
// Shows a refusal as a warning with one OK button.
void showRefusal(const ImageRefusal& refusal);
}
