#pragma once

#include <QImage>
#include <QList>
#include <QSize>
#include <QString>

// Pictures of projects for the start screen: the stored composite of up to four zone maps, and
// the card image drawn from it. Pure functions; they run on any thread.
namespace ORProjectThumbnails {

inline constexpr QSize kDefaultSize { 230, 184 };

// Up to four maps on white: one fills the picture, two side by side, three as one half and two
// quarters, four in quarters; with five or more the first three and a transparent fourth quarter
// (the card writes the count of the rest there). A size under 1 on either side means the default.
QImage thumbnailImageFromImages(const QList<QImage>& images, QSize size = kDefaultSize);
// `image` scaled to fill exactly `size`, cropped evenly at the sides that stick out. A source
// with no area gives a white picture of the size.
QImage maxFitImage(const QImage& image, QSize size);
// The card picture, 230 × 184: the composite at 60 % opacity, separator lines between the map
// cells and "+n" for the zones not shown. A null composite gives a blank picture.
QImage cardImage(const QImage& composite, qsizetype numberOfZones, const QColor& separator, const QColor& text);

// The thumbnails folder ("Thumbnails" in the application-support folder) and a new file name
// there that no file has yet; null when the folder cannot be made.
QString thumbnailsFolder();
QString uniqueThumbnailPath();
bool saveImage(const QImage& image, const QString& path);

} // namespace ORProjectThumbnails
