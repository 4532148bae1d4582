#pragma once

#include <QByteArray>
#include <QImage>
#include <QSize>

#include <optional>

// Decodes a PNG straight to a smaller size: each row is averaged into the target as it is
// inflated, so a scanned plan of 48 million pixels never exists whole in memory and is not
// decoded first and scaled after. Each target pixel is the mean of the source area it covers
// (premultiplied, so transparent pixels lend no colour).
//
// Only what this reads exactly as a full decoding would is taken: a non-interlaced PNG of any
// colour type and depth, with or without transparency, and no orientation chunk. Anything else
// answers none, and the caller decodes it the usual way. Damage is found by the CRC of every
// chunk; zlib's own checksum over the same image data is not computed.
class BriskenScaledPngDecoder {
public:
    // The pixel size the PNG header records; none when the bytes are no PNG this reads.
    static std::optional<QSize> pixelSize(const QByteArray& png);
    // The image at `size` (each side no larger than the source's), as premultiplied ARGB32;
    // none when the bytes are not such a PNG, are damaged or cut short.
    static std::optional<QImage> decodedAtSize(const QByteArray& png, const QSize& size);
};
