#include "BriskenMapImageValidation.h"

#include <cmath>
#include <cstdio>

namespace {

// A PDF page whose point size already lands within this much of the budget is drawn at its
// point size rather than re-rendered.
constexpr double kPdfTolerance = 0.1;

double roundHalfAway(double value)
{
    return std::round(value);
}

} // namespace

std::shared_ptr<BriskenMapImage> validMapImageFromImage(const std::shared_ptr<BriskenMapImage>& input,
                                                        double* scaleOut, double factor)
{
    const double tolerance = factor > 0 ? factor : 1.0;
    double scale = 1.0;
    if (scaleOut)
        *scaleOut = scale;
    if (!input)
        return nullptr;

    std::shared_ptr<BriskenMapImage> image = input;
    const QSizeF points = image->size();
    const QSize pixels = image->pixelSize();

    if (image->isPdf()) {
        if (points.width() == pixels.width()) {
            // Already sized by an earlier pass.
        } else if (pixels.width() != 0 && pixels.height() != 0) {
            image->setSize(QSizeF(pixels));
        } else {
            image->setPixelSize(QSize(static_cast<int>(points.width()), static_cast<int>(points.height())));
            const double area = points.width() * points.height();
            const double s = area > 0 ? std::sqrt(kBriskenMapPixelBudget / area) : 1.0;
            if (std::isfinite(s) && std::fabs(s - 1.0) > kPdfTolerance) {
                const QSizeF target(roundHalfAway(points.width() * s), roundHalfAway(points.height() * s));
                auto resized = image->resizedToPixelDimensions(target);
                if (resized) {
                    resized->setPixelSize(QSize(static_cast<int>(target.width()), static_cast<int>(target.height())));
                    image = resized;
                    scale = s;
                } else {
                    std::fprintf(stderr, "validMapImageFromImage: the PDF page could not be resized\n");
                }
            }
        }
    } else if (points.width() != pixels.width()) {
        image->setSize(QSizeF(pixels));
    }

    // The budget: target B itself; the tolerance only raises the threshold.
    const QSize now = image->pixelSize();
    const double count = double(now.width()) * double(now.height());
    if (count > tolerance * kBriskenMapPixelBudget) {
        const double s = std::sqrt(kBriskenMapPixelBudget / count);
        const QSizeF target(roundHalfAway(now.width() * s), roundHalfAway(now.height() * s));
        // A PDF page sized for the budget a moment ago may lie above it by the rounding of its
        // sides; shrinking it to the same pixels would report a factor for a change that did
        // not happen and lose the factor of the sizing itself.
        if (target.toSize() != now) {
            auto resized = image->resizedToPixelDimensions(target);
            if (resized) {
                image = resized;
                scale *= s;
            } else {
                std::fprintf(stderr, "validMapImageFromImage: the map could not be resized to %d x %d pixels\n",
                             target.toSize().width(), target.toSize().height());
            }
        }
    }

    if (scaleOut)
        *scaleOut = scale;
    return image;
}
