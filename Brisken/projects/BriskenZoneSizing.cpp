/*
 * Works out and checks the numbers behind a zone's map: blank canvas size, pixels per metre, side
 * and height limits, data point counts and the rescaling of walls. A map file goes through
 * refusalForMapFile, which measures it and then tests its smallest side and its aspect; an empty
 * result means it is accepted, and a refusal carries the texts that showRefusal puts in an alert.
 * Lengths are worked on in metres, and the metric flag converts feet where values are typed or
 * shown. The functions keep no state between calls apart from one number formatter, and
 * rescaleWalls alone changes an object handed to it.
 */
#include "BriskenZoneSizing.h"

#include "utilities/BriskenNumericPolicy.h"
#include "BriskenAlert.h"
#include "BriskenLocalization.h"
#include "BriskenSurveyZone.h"
#include "BriskenWall.h"
#include "BriskenWallPoint.h"

#include "controls/WSOnlineNumberFormatter.h"

#include <QFileInfo>
#include <QSet>

#include <algorithm>
#include <cmath>
#include <cmath>

namespace BriskenZoneSizing {

namespace {

// Hundredths that survive the binary fraction of a typed decimal: 2.5 m * 100 must stay 250.
constexpr double kHundredthSlack = BriskenNumeric::kSamePlace;

double roundUpHundredths(double value)
{
    // Without the slack, 1.1 * 100 comes out a hair above 110 and would be raised to 1.11.
    return std::ceil(value * 100.0 - kHundredthSlack) / 100.0;
}

double roundDownHundredths(double value)
{
    // The mirror case: 1.15 * 100 falls a hair below 115 and would drop to 1.14 without the slack.
    return std::floor(value * 100.0 + kHundredthSlack) / 100.0;
}

} // namespace

std::optional<BlankCanvas> blankCanvas(double widthMetres, double heightMetres)
{
    // The negated comparisons also turn away NaN, which a plain <= 0 test would let through.
    if (!(widthMetres > 0) || !(heightMetres > 0))
        return std::nullopt;
    double w = kDefaultPixelsPerMeter * widthMetres;
    double h = kDefaultPixelsPerMeter * heightMetres;
    BlankCanvas canvas;
    if (w * h > kBriskenMapPixelBudget) {
        // Dividing both sides by the root of the excess lands the area on the budget and keeps the
        // proportions. At four times the budget d is 2: both sides halve, and so do the pixels per
        // metre, so the canvas still spans the same metres.
        const double d = std::sqrt(w * h / kBriskenMapPixelBudget);
        w /= d;
        h /= d;
        canvas.pixelsPerMeter = kDefaultPixelsPerMeter / d;
    }
    // Whole pixels, to the nearest unless that would pass the budget.
    QSize pixels(std::max(1, int(std::lround(w))), std::max(1, int(std::lround(h))));
    // Rounding both sides up can push the product back over the budget; cutting the fractions
    // instead can't, as w * h was already within it.
    if (double(pixels.width()) * pixels.height() > kBriskenMapPixelBudget)
        pixels = QSize(std::max(1, int(w)), std::max(1, int(h)));
    canvas.pixels = pixels;
    return canvas;
}

double startingPixelsPerMeter(const QSizeF& imagePixels)
{
    const double shorter = std::min(imagePixels.width(), imagePixels.height());
    if (!(shorter > 0))
        return kDefaultPixelsPerMeter;
    // Dividing by 3 makes the shorter side span at least 3 metres: 300 pixels give at most 100
    // pixels per metre, less if the default is lower.
    return std::min(shorter / 3.0, kDefaultPixelsPerMeter);
}

ImageRefusal aspectRefusal()
{
    return {localized("ASPECT_RATIO_IMAGE_ALERT_TITLE", "Image aspect ratio is too big"),
            localizedString(QStringLiteral("ASPECT_RATIO_IMAGE_ALERT_MESSAGE_LIMIT"),
                            localized("ZONE_MAP_ASPECT_ERROR_TEMPLATE", "The longer side of the map must be less than %1 times its shorter side."))
                .arg(kMaxAspectRatio, 0, 'f', 0)};
}

ImageRefusal noImageRefusal(const QString& path)
{
    return {localized("NO_IMAGE_IN_FILE_ALERT_TITLE", "The file holds no image"),
            localizedString(QStringLiteral("NO_IMAGE_IN_FILE_ALERT_MESSAGE"),
                            localized("ZONE_MAP_UNREADABLE_TEMPLATE", "“%1” could not be read as an image or a PDF page. Choose another file."))
                .arg(QFileInfo(path).fileName())};
}

std::optional<ImageRefusal> refusalForAspect(double longer, double shorter)
{
    // A zero or negative side is refused before the division. A ratio exactly at the limit is
    // refused too, in step with the "less than" of the message.
    if (!(shorter > 0) || longer / shorter >= kMaxAspectRatio)
        return aspectRefusal();
    return std::nullopt;
}

std::optional<ImageRefusal> refusalForImageSides(const QSizeF& sides)
{
    // Only the shorter side loses its fraction, so 600 by 300.8 is judged as 600 / 300, a ratio of
    // 2.
    const double shorter = std::floor(std::min(sides.width(), sides.height()));
    const double longer = std::max(sides.width(), sides.height());
    // The message spells out its 256 as plain text, so a change of kMinImageSide has to be carried
    // into the string as well.
    if (!(shorter >= kMinImageSide))
        return ImageRefusal {localized("SMALL_IMAGE_ALERT_TITLE", "Image too small"),
                             localized("SMALL_IMAGE_ALERT_MESSAGE", "The minimum image dimensions should be 256 x 256 pixels")};
    return refusalForAspect(longer, shorter);
}

QString fieldText(double value)
{
    static const WSOnlineNumberFormatter formatter;
    return formatter.stringForObjectValue(value).value_or(QString());
}

// Checks both sides in metres and gives back values already clamped to the limits, with texts in
// the unit they were typed in. Acceptable turns false if either side was out of range, though its
// clamped value is still filled in for the caller to offer.
SideCheck checkSides(double width, double length, bool metric)
{
    const double toMetres = metric ? 1.0 : 1.0 / kFeetPerMetre;
    SideCheck check;
    check.acceptable = true;
    auto side = [&](double typed, double fallback, double& metres, QString& text) {
        // Zero, negative and NaN entries take the default before the range test, so they are
        // judged by the default and not as a side that is too small.
        metres = typed * toMetres;
        if (!(metres > 0))
            metres = fallback;
        if (metres < kMinSideMetres || metres > kMaxSideMetres || !std::isfinite(metres))
            check.acceptable = false;
        const bool lowered = !(metres <= kMaxSideMetres);
        metres = std::clamp(std::isfinite(metres) ? metres : kMaxSideMetres, kMinSideMetres, kMaxSideMetres);
        const double shown = metres / toMetres;
        // A side cut to the maximum is rounded down and the others up, so that the text's two
        // decimals don't step back over the limit just applied. Only the text is rounded: 2.341 m
        // shows as 2.35 while the metres stay 2.341.
        text = fieldText(lowered ? roundDownHundredths(shown) : roundUpHundredths(shown));
    };
    side(width, kDefaultWidthMetres, check.widthMetres, check.widthText);
    side(length, kDefaultLengthMetres, check.lengthMetres, check.lengthText);
    return check;
}

HeightCheck checkHeight(double value, bool metric)
{
    const double toMetres = metric ? 1.0 : 1.0 / kFeetPerMetre;
    const double metres = value * toMetres;
    // Up to a centimetre under the minimum passes and is returned as typed; the maximum has no
    // such margin. NaN fails here and gets the minimum, converted to the typed unit.
    if (!(metres >= kMinHeightMetres - 0.01))
        return {false, kMinHeightMetres / toMetres};
    if (metres > kMaxHeightMetres)
        return {false, kMaxHeightMetres / toMetres};
    return {true, value};
}

double pointDiameterForPosition(int position)
{
    // The order must match the cases of pointDescriptionForPosition, since one position picks from
    // both. Positions outside the range go to the nearest end, so -1 gives 3.
    static constexpr double diameters[kPointPositions] = {3, 5, 12, 15, 30, 60};
    return diameters[std::clamp(position, 0, kPointPositions - 1)];
}

QString pointDescriptionForPosition(int position)
{
    switch (std::clamp(position, 0, kPointPositions - 1)) {
    case 0: return localized("Survey_DataPointRadiusTypeDescription_Tiny", "Closed office space or apartment");
    case 1: return localized("Survey_DataPointRadiusTypeDescription_Small", "Office with privacy walls");
    case 2: return localized("Survey_DataPointRadiusTypeDescription_Medium", "Large open indoor area");
    case 3: return localized("Survey_DataPointRadiusTypeDescription_Large", "Outdoor restrained urban area");
    case 4: return localized("ZONE_TYPE_OUTDOR_MEDIUM_HOUSING", "Outdoor area with medium housing density");
    default: return localized("Survey_DataPointRadiusTypeDescription_Extra", "Large open outdoor area");
    }
}

// Counts the square cells of side D that cover the map, with a partly filled cell counting whole:
// 10 by 7 m at 3 m takes 4 * 3 = 12. Unusable sizes give 0.
qint64 dataPointCount(const QSizeF& mapMetres, double diameterMetres)
{
    if (!(diameterMetres > 0) || !(mapMetres.width() > 0) || !(mapMetres.height() > 0))
        return 0;
    // A side that is an exact multiple of D needs no extra cell for its last rounding error.
    const auto cells = [&](double side) { return qint64(std::ceil(side / diameterMetres - 1e-9)); };
    return cells(mapMetres.width()) * cells(mapMetres.height());
}

QString coverageText(const QSizeF& mapMetres, double diameterMetres, bool metric)
{
    // Feet are rounded to whole numbers for display only, so 5 m reads as 16; the count below
    // still uses the diameter in metres.
    const double shown = metric ? diameterMetres : std::round(diameterMetres * kFeetPerMetre);
    const QString unit = metric ? localized("METER_ABBREVATION_STRING", "m") : localized("FEETS_ABBREVATION_STRING", "ft");
    return localizedString(QStringLiteral("SCAN_POINT_COVERAGE_DESCRIPTION_TEMPLATE"), QStringLiteral("%1x%2%3 %4 data points to best cover"))
        .arg(shown, 0, 'f', 0)
        .arg(shown, 0, 'f', 0)
        .arg(unit)
        .arg(dataPointCount(mapMetres, diameterMetres));
}

// For scales in pixels per metre, going from 100 to 50 gives 2, as the same pixels now span twice
// the metres. Unusable scales give 1.0, on which rescaleWalls changes nothing.
double recalibrationFactor(double oldScale, double newScale)
{
    if (!(oldScale > 0) || !(newScale > 0) || !std::isfinite(oldScale / newScale))
        return 1.0;
    return oldScale / newScale;
}

// Scales the zone's walls in place. A missing end point is skipped, but the list must hold no null
// wall. Scaling down and back may not restore widths: 1.5 times the minimum, halved, is held at
// the minimum, and doubling then gives 2 times.
void rescaleWalls(BriskenSurveyZone& zone, double factor)
{
    const auto walls = zone.walls();
    if (!walls || factor == 1.0)
        return;
    // Walls share their end points: each point moves once.
    QSet<const BriskenWallPoint*> moved;
    for (const BriskenWallPtr& wall : *walls) {
        for (const BriskenWallPointPtr& point : {wall->start(), wall->end()}) {
            if (point && !moved.contains(point.get())) {
                moved.insert(point.get());
                point->setLocation(point->location() * factor);
            }
        }
        // Both ends scale on their own, so a tapered wall stays tapered.
        wall->setStartWidth(std::max(wall->startWidth() * factor, kMinWallWidthMetres));
        wall->setEndWidth(std::max(wall->endWidth() * factor, kMinWallWidthMetres));
    }
    // Rebuilding waits for a second pass, so that no wall is rebuilt while others sharing its
    // points are only half scaled.
    for (const BriskenWallPtr& wall : *walls)
        wall->rebuild();
}

} // namespace BriskenZoneSizing

#include "BriskenMapImage.h"

#include <QFile>
#include <QImageReader>

namespace BriskenZoneSizing {

std::optional<QSizeF> mapFileSides(const QString& path)
{
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly))
        return std::nullopt;
    // Peeking leaves the read position at the start, so readAll still hands over the whole PDF,
    // header included. Only the first page is measured.
    if (file.peek(5) == QByteArrayLiteral("%PDF-")) {
        const auto page = BriskenMapImage::imageWithPdfData(file.readAll(), 0);
        if (!page)
            return std::nullopt;
        return page->pdfPageSize();
    }
    file.close();
    QImageReader reader(path);
    // The format is taken from the file's bytes, so an image with the wrong suffix can still be
    // measured.
    reader.setDecideFormatFromContent(true);
    // Asking for the size first usually spares decoding the whole picture.
    const QSize size = reader.size();
    if (size.isValid() && !size.isEmpty())
        return QSizeF(size);
    // Formats that keep their size to themselves are read whole.
    const QImage image = reader.read();
    if (image.isNull())
        return std::nullopt;
    return QSizeF(image.size());
}

std::optional<ImageRefusal> refusalForMapFile(const QString& path)
{
    const auto sides = mapFileSides(path);
    if (!sides)
        return noImageRefusal(path);
    return refusalForImageSides(*sides);
}

void showRefusal(const ImageRefusal& refusal)
{
    BriskenAlertRequest request;
    request.messageText = refusal.title;
    request.informativeText = refusal.text;
    request.style = BriskenAlertStyle::Warning;
    runBriskenAlert(request);
}

} // namespace BriskenZoneSizing

namespace BriskenZoneSizing {

QString mapSizeClass(double areaSquareMetres, bool planning)
{
    // Rounding comes before the classes, and each lower bound belongs to its class: 99.4 is
    // "100m2_less", while 99.5 becomes 100 and falls in "100_300m2".
    const double area = std::round(areaSquareMetres);
    const char* size = area < 100    ? "100m2_less"
                       : area < 300  ? "100_300m2"
                       : area < 1000 ? "300_1000m2"
                       : area < 3000 ? "1000_3000m2"
                                     : "more3000m2";
    return (planning ? QStringLiteral("planning_") : QStringLiteral("survey_")) + QLatin1String(size);
}

} // namespace BriskenZoneSizing
