#include "BriskenPdfPageImage.h"

#include <QFile>

#include <qpdf/QPDF.hh>
#include <qpdf/QPDFPageDocumentHelper.hh>

#include <cstdio>
#include <exception>

namespace {

// The page count, or -1 when the bytes are no PDF. Counted with qpdf, which turns damaged input
// into an exception, before any renderer sees the file.
long long pdfPageCount(const QByteArray& bytes)
{
    try {
        QPDF pdf;
        pdf.setSuppressWarnings(true);
        pdf.processMemoryFile("map", bytes.constData(), size_t(bytes.size()));
        return static_cast<long long>(QPDFPageDocumentHelper(pdf).getAllPages().size());
    } catch (const std::exception& error) {
        std::fprintf(stderr, "imageFromPdfWithPageNumber no readable PDF: %s\n", error.what());
        return -1;
    }
}

} // namespace

BriskenMapImage::Ptr imageFromPdfWithPageNumber(const QString& path, quint64 pageIndex)
{
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly)) {
        std::fprintf(stderr, "imageFromPdfWithPageNumber cannot read %s: %s\n", qUtf8Printable(path),
                     qUtf8Printable(file.errorString()));
        return nullptr;
    }
    const QByteArray bytes = file.readAll();
    file.close();

    const long long pageCount = pdfPageCount(bytes);
    if (pageCount < 0)
        return nullptr;
    if (pageCount < 2)
        return BriskenMapImage::imageWithData(bytes);
    if (pageIndex >= quint64(pageCount))
        return nullptr;
    return BriskenMapImage::imageWithPdfData(bytes, int(pageIndex));
}
