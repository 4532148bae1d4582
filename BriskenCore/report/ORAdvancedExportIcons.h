#pragma once

#include <QImage>
#include <QSizeF>
#include <QString>

// The report's own icons ("pdfExportCalendar", "pdfExportGood", ...), SVG files compiled in under
// ":/report". An icon is rendered at four times its size in points so that it stays sharp in the
// PDF; a name without a file gives a null image, which draws nothing.
namespace ORAdvancedExportIcons {

QImage iconImage(const QString& name, const QSizeF& pointSize = QSizeF(16, 16));

}
