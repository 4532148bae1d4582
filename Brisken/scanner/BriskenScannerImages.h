#pragma once

#include <QIcon>
#include <QPixmap>
#include <QSize>
#include <QString>

// The scanner's own pictures (the scan button's start and stop images, the empty states), drawn
// from the SVG files under ":/icons/scanner/" at the size asked for. An unknown name gives a
// null picture.
namespace BriskenScannerImages {

QPixmap pixmap(const QString& name, const QSize& size, qreal devicePixelRatio = 1.0);
QIcon icon(const QString& name);

}
