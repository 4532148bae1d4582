#pragma once

#include "BriskenMapImage.h"

#include <QString>
#include <QtGlobal>

// One page of a PDF file as a map image, for zones made from PDF floor plans. A file with a single
// page is taken whole, whatever the index. Null when the file is no readable PDF or the index is
// at or beyond the page count.
BriskenMapImage::Ptr imageFromPdfWithPageNumber(const QString& path, quint64 pageIndex);
