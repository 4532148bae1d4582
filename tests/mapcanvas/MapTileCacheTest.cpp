#include "BriskenMapImage.h"
#include "mapcanvas/BriskenMapTileCache.h"

#include <gtest/gtest.h>

#include <QByteArray>
#include <QBuffer>
#include <QImage>
#include <QPainter>
#include <QRectF>

#include <functional>
#include <vector>

namespace {

// A map with detail everywhere, so that a tile scaled from the wrong part or size shows.
std::shared_ptr<BriskenMapImage> detailedMap(bool encoded = false)
{
    QImage image(2000, 1500, QImage::Format_RGB32);
    for (int y = 0; y < image.height(); ++y)
        for (int x = 0; x < image.width(); ++x)
            image.setPixel(x, y, qRgb((x * 3) % 256, (y * 7) % 256, ((x + y) / 5) % 2 ? 30 : 230));
    if (!encoded)
        return BriskenMapImage::imageWithBitmap(image);
    // Read from its file's bytes: decoded when its pixels are first needed.
    QByteArray png;
    QBuffer buffer(&png);
    buffer.open(QIODevice::WriteOnly);
    image.save(&buffer, "PNG");
    return BriskenMapImage::imageWithData(png);
}

constexpr QRectF kMapRect(0, 0, 1200, 900);

QImage paint(BriskenMapTileCache& cache, const QRectF& mapRect = kMapRect, std::vector<BriskenMapTileCache::TileJob>* leftOut = nullptr)
{
    QImage canvas(mapRect.size().toSize(), QImage::Format_RGB32);
    canvas.fill(Qt::black);
    QPainter painter(&canvas);
    cache.draw(painter, mapRect, mapRect, 1.0, leftOut);
    return canvas;
}

} // namespace

// Tiles left out of a paint and made on another thread show, once kept, what a paint that made
// them shows; the map read from its bytes is decoded by whoever makes them.
TEST(MapTileCache, TilesMadeElsewhereShowWhatAPaintMakes)
{
    for (const bool encoded : { false, true }) {
        SCOPED_TRACE(encoded ? "a map read from its bytes" : "a bitmap in memory");
        const auto map = detailedMap(encoded);
        BriskenMapTileCache inPaint;
        inPaint.setImage(map);
        const QImage reference = paint(inPaint);

        BriskenMapTileCache away;
        away.setImage(map);
        std::vector<BriskenMapTileCache::TileJob> leftOut;
        const QImage standIn = paint(away, kMapRect, &leftOut);
        // 1200 x 900 device pixels: three tiles across, two down, none made in the paint.
        ASSERT_EQ(leftOut.size(), 6u);
        EXPECT_EQ(away.tileCount(), 0);
        EXPECT_EQ(standIn.pixel(600, 450), qRgb(255, 255, 255));
        for (const auto& job : leftOut)
            EXPECT_TRUE(away.keep(job, BriskenMapTileCache::makeTile(job)));
        EXPECT_EQ(away.tileCount(), 6);
        EXPECT_EQ(paint(away), reference);
    }
}

// A tile arrives after its place changed: it is kept only while the map and the zoom it was left
// out for are shown, and once; a tile not made leaves its place to the next paint.
TEST(MapTileCache, ATileIsKeptOnlyForTheMapAndZoomItWasLeftOutFor)
{
    struct Case {
        const char* what;
        std::function<void(BriskenMapTileCache&)> meanwhile;
        bool made;
        bool kept;
    };
    const std::vector<Case> cases {
        { "nothing changed", [](BriskenMapTileCache&) {}, true, true },
        { "zoomed", [](BriskenMapTileCache& cache) { paint(cache, QRectF(0, 0, 1000, 750)); }, true, false },
        // Shown again at the same zoom, its tiles left out once more.
        { "another map",
          [](BriskenMapTileCache& cache) {
              cache.setImage(detailedMap(true));
              std::vector<BriskenMapTileCache::TileJob> again;
              paint(cache, kMapRect, &again);
          },
          true, false },
        { "cleared",
          [](BriskenMapTileCache& cache) {
              cache.clear();
              std::vector<BriskenMapTileCache::TileJob> again;
              paint(cache, kMapRect, &again);
          },
          true, false },
        { "made by a paint first", [](BriskenMapTileCache& cache) { paint(cache); }, true, false },
        { "not made", [](BriskenMapTileCache&) {}, false, false },
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        BriskenMapTileCache cache;
        cache.setImage(detailedMap());
        std::vector<BriskenMapTileCache::TileJob> leftOut;
        paint(cache, kMapRect, &leftOut);
        ASSERT_FALSE(leftOut.empty());
        const QImage tile = c.made ? BriskenMapTileCache::makeTile(leftOut.front()) : QImage();
        c.meanwhile(cache);
        const int before = cache.tileCount();
        EXPECT_EQ(cache.keep(leftOut.front(), tile), c.kept);
        EXPECT_EQ(cache.tileCount(), before + (c.kept ? 1 : 0));
    }
}

// Missing tiles of a tile's worth of pixels or fewer cost less than handing them over: the
// paint makes them.
TEST(MapTileCache, ASmallMapIsMadeInThePaint)
{
    BriskenMapTileCache cache;
    cache.setImage(detailedMap());
    std::vector<BriskenMapTileCache::TileJob> leftOut;
    paint(cache, QRectF(0, 0, 500, 375), &leftOut);
    EXPECT_TRUE(leftOut.empty());
    EXPECT_EQ(cache.tileCount(), 1);
}
