#pragma once

#include <QIcon>
#include <QPixmap>

// The program's own icon (resources/icons/app/brisken.svg): the window's icon, the Welcome and
// About windows' picture, and the desktop entry's icon once installed.
namespace BriskenApplicationIcon {
// Drawn from the SVG at the usual sizes, so it needs no icon-engine plug-in.
QIcon icon();
// The picture at `size` device-independent pixels for a screen of `devicePixelRatio`.
QPixmap pixmap(int size, qreal devicePixelRatio = 1.0);
// Where the SVG is inside the program's resources.
inline constexpr const char* kResourcePath = ":/icons/app/brisken.svg";
}
