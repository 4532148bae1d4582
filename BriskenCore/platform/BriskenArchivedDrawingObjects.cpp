/*
 * Rebuilds colours and path line widths from archived drawing objects. A colour's space number and
 * the keys present decide which entry is read; its components then arrive as text or as a single
 * inline number and end up as a QColor, or as no colour when too few are usable.
 */
#include "BriskenArchivedDrawingObjects.h"

#include "BriskenKeyedUnarchiver.h"

#include <QList>

#include <algorithm>
#include <cmath>

namespace {
// Colour-space numbers the platform writes: calibrated and device RGB, calibrated and device grey.
constexpr qint64 kCalibratedRGB = 1;
constexpr qint64 kDeviceRGB = 2;
constexpr qint64 kCalibratedWhite = 3;
constexpr qint64 kDeviceWhite = 4;

// NaN and infinities become 0 before std::clamp, which would let a NaN through unchanged.
double clampedComponent(double value)
{
    return std::isfinite(value) ? std::clamp(value, 0.0, 1.0) : 0.0;
}
}

std::optional<QColor> BriskenArchivedColor::colorFromComponentText(const QByteArray& text, bool grey)
{
    // The text may end with a NUL; anything that is not a number ends the list.
    QByteArray cleaned = text;
    const qsizetype nul = cleaned.indexOf('\0');
    if (nul >= 0)
        cleaned.truncate(nul);
    QList<double> values;
    // simplified() turns runs of whitespace into single spaces, so split sees one separator
    // between numbers. Blank text still yields one empty part, which is skipped.
    for (const QByteArray& part : cleaned.simplified().split(' ')) {
        if (part.isEmpty())
            continue;
        bool ok = false;
        const double value = part.toDouble(&ok); // QByteArray::toDouble ignores the locale
        if (!ok)
            break;
        values.append(clampedComponent(value));
        // Four values are the most a colour uses: three components and an alpha. Further numbers
        // are ignored.
        if (values.size() == 4)
            break;
    }
    if (grey) {
        if (values.isEmpty())
            return std::nullopt;
        // The grey level fills all three channels and an optional second number is the alpha: "0.5
        // 0.8" gives mid grey at 0.8, while "0.5" alone is opaque.
        return QColor::fromRgbF(float(values[0]), float(values[0]), float(values[0]),
                                float(values.size() > 1 ? values[1] : 1.0));
    }
    // Fewer than three numbers make no colour. In "0.2 0.4 x 0.6" reading stops at x, so only two
    // are left and the result is none.
    if (values.size() < 3)
        return std::nullopt;
    return QColor::fromRgbF(float(values[0]), float(values[1]), float(values[2]),
                            float(values.size() > 3 ? values[3] : 1.0));
}

namespace {
// The components under a key in either of the forms archives hold them: component text as bytes
// (inline or by reference), or, for a grey, the value itself as an inline number.
std::optional<QColor> colorUnderKey(BriskenKeyedUnarchiver& coder, const QString& key, bool grey)
{
    // Inline numbers are tested first because they have no bytes to parse. A single number can
    // stand for a grey, but never for three components.
    if (coder.isInlineNumberForKey(key)) {
        const double value = clampedComponent(coder.decodeDouble(key));
        if (!grey)
            return std::nullopt;
        return QColor::fromRgbF(float(value), float(value), float(value), 1.0f);
    }
    const auto bytes = coder.decodeBytes(key);
    return bytes ? BriskenArchivedColor::colorFromComponentText(*bytes, grey) : std::nullopt;
}
}

std::shared_ptr<BriskenArchivedColor> BriskenArchivedColor::initWithCoder(BriskenKeyedUnarchiver& coder)
{
    auto self = std::make_shared<BriskenArchivedColor>();
    // A missing space number becomes 0, which matches none of the known spaces, so only
    // NSComponents can then supply the colour.
    const qint64 space = coder.decodeIntegerNumber(QStringLiteral("NSColorSpace")).value_or(0);
    // The key is part of the condition, so a known space whose own key is absent still falls
    // through to NSComponents. A key that is present but unreadable does not, and leaves the
    // colour unset.
    if ((space == kCalibratedRGB || space == kDeviceRGB) && coder.containsKey(QStringLiteral("NSRGB")))
        self->color_ = colorUnderKey(coder, QStringLiteral("NSRGB"), false);
    else if ((space == kCalibratedWhite || space == kDeviceWhite) && coder.containsKey(QStringLiteral("NSWhite")))
        self->color_ = colorUnderKey(coder, QStringLiteral("NSWhite"), true);
    else if (coder.containsKey(QStringLiteral("NSComponents")))
        self->color_ = colorUnderKey(coder, QStringLiteral("NSComponents"), false);
    return self;
}

std::shared_ptr<BriskenArchivedBezierPath> BriskenArchivedBezierPath::initWithCoder(BriskenKeyedUnarchiver& coder)
{
    auto self = std::make_shared<BriskenArchivedBezierPath>();
    if (coder.containsKey(QStringLiteral("NSLineWidth"))) {
        const double width = coder.decodeDouble(QStringLiteral("NSLineWidth"));
        // Negative, non-finite or huge widths (10000 and up) are dropped and lineWidth_ keeps its
        // initial value. Zero is accepted.
        if (std::isfinite(width) && width >= 0 && width < 1e4)
            self->lineWidth_ = width;
    }
    return self;
}

// Reads nothing from the coder; the result only marks that an image object stood here.
std::shared_ptr<BriskenArchivedImage> BriskenArchivedImage::initWithCoder(BriskenKeyedUnarchiver&)
{
    return std::make_shared<BriskenArchivedImage>();
}
