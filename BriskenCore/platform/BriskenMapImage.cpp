#include "BriskenMapImage.h"

#include <QBuffer>
#include <QFile>
#include <QImageReader>
#include <QImageWriter>
#include <QPdfDocument>

#include <qpdf/QPDF.hh>
#include <qpdf/QPDFMatrix.hh>
#include <qpdf/QPDFObjectHandle.hh>
#include <qpdf/QPDFPageDocumentHelper.hh>
#include <qpdf/QPDFPageObjectHelper.hh>
#include <qpdf/QPDFWriter.hh>

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <exception>

namespace {

// A single rendering larger than this (about 1 GiB of ARGB) is refused instead of exhausting
// memory; maps are normalised to 12 million pixels long before they get near it.
constexpr qint64 kMaxRenderPixels = 256LL * 1024 * 1024;
// The largest rendering drawInRect makes of a PDF page.
constexpr double kMaxDrawPixels = 24000000.0;
// Files of this size or larger are not maps: they are refused before being read whole.
constexpr qint64 kMaxFileBytes = 1024LL * 1024 * 1024;

bool isPdfData(const QByteArray& data)
{
    // Readers accept the header anywhere in the first kilobyte; so do we.
    return data.left(1024).contains("%PDF-");
}

bool renderableSize(const QSize& pixels)
{
    return pixels.width() > 0 && pixels.height() > 0
           && qint64(pixels.width()) * qint64(pixels.height()) <= kMaxRenderPixels;
}

struct PdfPage {
    bool ok = false;
    int pageCount = 0;
    QSizeF pointSize;
};

// The number of pages qpdf finds, or -1 when it cannot read the document. QtPdf leaks memory
// on every document it fails to open, so what qpdf already refuses never gets that far.
int qpdfPageCount(const QByteArray& pdf)
{
    try {
        QPDF document;
        document.setSuppressWarnings(true);
        document.processMemoryFile("map", pdf.constData(), static_cast<size_t>(pdf.size()));
        return static_cast<int>(QPDFPageDocumentHelper(document).getAllPages().size());
    } catch (const std::exception&) {
        return -1;
    }
}

// Opens the document with QtPdf, which is also what draws it, so "readable" means "drawable".
PdfPage inspectPdf(const QByteArray& pdf, int pageIndex)
{
    PdfPage result;
    const int pages = qpdfPageCount(pdf);
    if (pages < 1 || pageIndex < 0 || pageIndex >= pages)
        return result;
    QByteArray copy(pdf);
    QBuffer buffer(&copy);
    if (!buffer.open(QIODevice::ReadOnly))
        return result;
    QPdfDocument document;
    document.load(&buffer);
    if (document.status() != QPdfDocument::Status::Ready)
        return result;
    result.pageCount = document.pageCount();
    if (pageIndex < 0 || pageIndex >= result.pageCount)
        return result;
    result.pointSize = document.pagePointSize(pageIndex);
    result.ok = result.pointSize.width() > 0 && result.pointSize.height() > 0;
    return result;
}

// A new one-page PDF whose page is (0, 0, w, h) points and shows page pageIndex of the source
// stretched to fill it. The page is carried over as a form XObject, so it stays vector data.
QByteArray pdfWithPageStretchedTo(const QByteArray& source, int pageIndex, const QSizeF& size)
{
    try {
        QPDF input;
        input.setSuppressWarnings(true);
        input.processMemoryFile("map", source.constData(), static_cast<size_t>(source.size()));
        std::vector<QPDFPageObjectHelper> pages = QPDFPageDocumentHelper(input).getAllPages();
        if (pageIndex < 0 || pageIndex >= static_cast<int>(pages.size()))
            return QByteArray();
        QPDFObjectHandle form = pages[static_cast<size_t>(pageIndex)].getFormXObjectForPage(true);

        // Where the form lands in its own space once its /Matrix (rotation, user unit) is applied.
        QPDFMatrix formMatrix;
        if (form.getDict().getKey("/Matrix").isMatrix())
            formMatrix = QPDFMatrix(form.getDict().getKey("/Matrix").getArrayAsMatrix());
        const QPDFObjectHandle::Rectangle box =
            formMatrix.transformRectangle(form.getDict().getKey("/BBox").getArrayAsRectangle());
        const double boxWidth = box.urx - box.llx;
        const double boxHeight = box.ury - box.lly;
        if (!(boxWidth > 0) || !(boxHeight > 0))
            return QByteArray();
        const double sx = size.width() / boxWidth;
        const double sy = size.height() / boxHeight;
        const QPDFMatrix placement(sx, 0, 0, sy, -box.llx * sx, -box.lly * sy);

        QPDF output;
        output.emptyPDF();
        QPDFObjectHandle copiedForm = output.copyForeignObject(form);
        QPDFObjectHandle xobjects = QPDFObjectHandle::newDictionary();
        xobjects.replaceKey("/Fx0", copiedForm);
        QPDFObjectHandle resources = QPDFObjectHandle::newDictionary();
        resources.replaceKey("/XObject", xobjects);
        const std::string content = "q " + placement.unparse() + " cm /Fx0 Do Q\n";

        QPDFObjectHandle page = QPDFObjectHandle::newDictionary();
        page.replaceKey("/Type", QPDFObjectHandle::newName("/Page"));
        page.replaceKey("/MediaBox", QPDFObjectHandle::newArray(
                                         QPDFObjectHandle::Rectangle(0, 0, size.width(), size.height())));
        page.replaceKey("/Resources", resources);
        page.replaceKey("/Contents", output.newStream(content));
        QPDFPageDocumentHelper(output).addPage(QPDFPageObjectHelper(output.makeIndirectObject(page)), false);

        QPDFWriter writer(output);
        writer.setOutputMemory();
        writer.setDeterministicID(true);
        writer.write();
        std::shared_ptr<Buffer> bytes = writer.getBufferSharedPointer();
        return QByteArray(reinterpret_cast<const char*>(bytes->getBuffer()), static_cast<qsizetype>(bytes->getSize()));
    } catch (const std::exception& e) {
        std::fprintf(stderr, "pdfWithPageStretchedTo: %s\n", e.what());
        return QByteArray();
    }
}

QImage newTransparentBitmap(const QSize& pixels)
{
    if (!renderableSize(pixels))
        return QImage();
    QImage bitmap(pixels, QImage::Format_ARGB32_Premultiplied);
    if (!bitmap.isNull())
        bitmap.fill(Qt::transparent);
    return bitmap;
}

// The bitmap to encode, marked with the resolution that gives it the size in points: a reader
// then finds the same size (72 dots per inch when points and pixels are equal).
QImage withResolutionFor(QImage bitmap, const QSizeF& points)
{
    const double pointsPerMeter = 72.0 / 0.0254;
    double dpmX = pointsPerMeter;
    double dpmY = pointsPerMeter;
    if (points.width() > 0 && points.height() > 0 && std::isfinite(points.width()) && std::isfinite(points.height())) {
        dpmX = pointsPerMeter * bitmap.width() / points.width();
        dpmY = pointsPerMeter * bitmap.height() / points.height();
    }
    bitmap.setDotsPerMeterX(std::clamp(qRound(dpmX), 1, 1000000));
    bitmap.setDotsPerMeterY(std::clamp(qRound(dpmY), 1, 1000000));
    return bitmap;
}

QSize truncatedPixels(const QSizeF& size)
{
    // Truncation as the platform does when it makes a bitmap; NaN and huge values give 0.
    const auto truncate = [](double v) {
        return (std::isfinite(v) && v >= 1.0 && v < 2147483647.0) ? static_cast<int>(v) : 0;
    };
    return QSize(truncate(size.width()), truncate(size.height()));
}

} // namespace

BriskenMapImage::BriskenMapImage(const BriskenMapImage& other)
    : m_kind(other.m_kind)
    , m_size(other.m_size)
    , m_bitmap(other.m_bitmap)
    , m_pdf(other.m_pdf)
    , m_page(other.m_page)
    , m_pageSize(other.m_pageSize)
    , m_pdfPixels(other.m_pdfPixels)
{
    std::lock_guard<std::mutex> lock(other.m_cacheMutex);
    m_tiffData = other.m_tiffData;
    m_pngData = other.m_pngData;
}

void BriskenMapImage::setSize(const QSizeF& size)
{
    if (size == m_size)
        return;
    m_size = size;
    forgetEncodedData();
}

void BriskenMapImage::forgetEncodedData()
{
    std::lock_guard<std::mutex> lock(m_cacheMutex);
    m_tiffData.clear();
    m_pngData.clear();
}

BriskenMapImage::Ptr BriskenMapImage::imageWithBitmap(const QImage& bitmap)
{
    return imageWithBitmap(bitmap, QSizeF(bitmap.size()));
}

BriskenMapImage::Ptr BriskenMapImage::imageWithBitmap(const QImage& bitmap, const QSizeF& pointSize)
{
    if (bitmap.isNull())
        return nullptr;
    auto image = std::make_shared<BriskenMapImage>();
    image->m_kind = Kind::Bitmap;
    image->m_bitmap = bitmap;
    image->m_size = pointSize;
    return image;
}

BriskenMapImage::Ptr BriskenMapImage::imageWithPdfData(const QByteArray& pdf, int pageIndex)
{
    const PdfPage page = inspectPdf(pdf, pageIndex);
    if (!page.ok)
        return nullptr;
    auto image = std::make_shared<BriskenMapImage>();
    image->m_kind = Kind::Pdf;
    image->m_pdf = pdf;
    image->m_page = pageIndex;
    image->m_pageSize = page.pointSize;
    image->m_size = page.pointSize;
    if (page.pageCount > 1) {
        const QByteArray single = pdfWithPageStretchedTo(pdf, pageIndex, page.pointSize);
        const PdfPage check = inspectPdf(single, 0);
        if (check.ok) {
            image->m_pdf = single;
            image->m_page = 0;
            image->m_pageSize = check.pointSize;
        } else {
            std::fprintf(stderr, "BriskenMapImage::imageWithPdfData: page %d could not be cut out; keeping the whole document\n",
                         pageIndex);
        }
    }
    return image;
}

BriskenMapImage::Ptr BriskenMapImage::imageWithData(const QByteArray& data)
{
    if (data.isEmpty())
        return nullptr;
    if (isPdfData(data))
        return imageWithPdfData(data, 0);
    QByteArray copy(data);
    QBuffer buffer(&copy);
    if (!buffer.open(QIODevice::ReadOnly))
        return nullptr;
    QImageReader reader(&buffer);
    reader.setAutoTransform(true);
    const QByteArray format = reader.format();
    QImage bitmap = reader.read();
    if (bitmap.isNull())
        return nullptr;
    // A file that records its resolution has a size in points apart from its pixels, as on
    // the platform; 72 dots per inch make points and pixels equal. Readers leave Qt's default
    // resolution on files that record none, and those count as 72 dots per inch.
    QSizeF points(bitmap.size());
    const int defaultDpm = QImage(1, 1, QImage::Format_ARGB32).dotsPerMeterX();
    const int dpmX = bitmap.dotsPerMeterX();
    const int dpmY = bitmap.dotsPerMeterY();
    if (dpmX > 0 && dpmY > 0 && !(dpmX == defaultDpm && dpmY == defaultDpm)) {
        // Files store whole dots per metre; whole dots per inch undo that rounding.
        const int dpiX = std::max(1, qRound(dpmX * 0.0254));
        const int dpiY = std::max(1, qRound(dpmY * 0.0254));
        points = QSizeF(bitmap.width() * 72.0 / dpiX, bitmap.height() * 72.0 / dpiY);
    }
    auto image = imageWithBitmap(bitmap, points);
    // The bytes just read are that form of this image: a TIFF records the size in points it
    // was read with; a PNG stands for the map file only when its points are its pixels.
    if (image && format == "tiff")
        image->m_tiffData = data;
    else if (image && format == "png" && points == QSizeF(bitmap.size()))
        image->m_pngData = data;
    return image;
}

BriskenMapImage::Ptr BriskenMapImage::imageWithContentsOfFile(const QString& path)
{
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly)) {
        std::fprintf(stderr, "BriskenMapImage::imageWithContentsOfFile: %s: %s\n", qPrintable(path),
                     qPrintable(file.errorString()));
        return nullptr;
    }
    if (file.size() >= kMaxFileBytes) {
        std::fprintf(stderr, "BriskenMapImage::imageWithContentsOfFile: %s is too large\n", qPrintable(path));
        return nullptr;
    }
    return imageWithData(file.readAll());
}

BriskenMapImage::Ptr BriskenMapImage::createImageWithPixelDimensions(const QSizeF& pixels)
{
    const QImage bitmap = newTransparentBitmap(truncatedPixels(pixels));
    if (bitmap.isNull())
        return nullptr;
    return imageWithBitmap(bitmap);
}

bool BriskenMapImage::isValid() const
{
    switch (m_kind) {
    case Kind::Bitmap: return !m_bitmap.isNull();
    case Kind::Pdf: return !m_pdf.isEmpty();
    case Kind::None: return false;
    }
    return false;
}

QSize BriskenMapImage::pixelSize() const
{
    switch (m_kind) {
    case Kind::Bitmap: return m_bitmap.size();
    case Kind::Pdf: return m_pdfPixels;
    case Kind::None: return QSize(0, 0);
    }
    return QSize(0, 0);
}

void BriskenMapImage::setPixelSize(const QSize& pixels)
{
    if (m_kind == Kind::Pdf && pixels != m_pdfPixels) {
        m_pdfPixels = pixels;
        forgetEncodedData();
    }
}

QImage BriskenMapImage::renderPdf(const QSize& pixels) const
{
    if (!renderableSize(pixels))
        return QImage();
    {
        std::lock_guard<std::mutex> lock(m_cacheMutex);
        if (!m_cache.isNull() && m_cache.size() == pixels)
            return m_cache;
    }
    QByteArray copy(m_pdf);
    QBuffer buffer(&copy);
    if (!buffer.open(QIODevice::ReadOnly))
        return QImage();
    QPdfDocument document;
    document.load(&buffer);
    if (document.status() != QPdfDocument::Status::Ready)
        return QImage();
    QImage rendered = document.render(m_page, pixels);
    if (rendered.isNull())
        return QImage();
    if (rendered.format() != QImage::Format_ARGB32_Premultiplied)
        rendered = rendered.convertToFormat(QImage::Format_ARGB32_Premultiplied);
    std::lock_guard<std::mutex> lock(m_cacheMutex);
    m_cache = rendered;
    return rendered;
}

QImage BriskenMapImage::renderedImage(const QSize& pixels) const
{
    if (!renderableSize(pixels))
        return QImage();
    if (m_kind == Kind::Pdf)
        return renderPdf(pixels);
    if (m_kind != Kind::Bitmap || m_bitmap.isNull())
        return QImage();
    if (m_bitmap.size() == pixels)
        return m_bitmap.convertToFormat(QImage::Format_ARGB32_Premultiplied);
    // Replace, not blend: the new bitmap holds exactly the scaled source.
    return m_bitmap.scaled(pixels, Qt::IgnoreAspectRatio, Qt::SmoothTransformation)
        .convertToFormat(QImage::Format_ARGB32_Premultiplied);
}

void BriskenMapImage::drawInRect(QPainter& painter, const QRectF& target) const
{
    if (!isValid() || target.isEmpty())
        return;
    if (m_kind == Kind::Bitmap) {
        const bool smooth = painter.testRenderHint(QPainter::SmoothPixmapTransform);
        painter.setRenderHint(QPainter::SmoothPixmapTransform, true);
        painter.drawImage(target, m_bitmap);
        painter.setRenderHint(QPainter::SmoothPixmapTransform, smooth);
        return;
    }
    // Render the page at the resolution it will have on the device, not at its point size.
    const QTransform& world = painter.worldTransform();
    const double scaleX = std::hypot(world.m11(), world.m12());
    const double scaleY = std::hypot(world.m21(), world.m22());
    double ratio = 1.0;
    if (painter.device())
        ratio = painter.device()->devicePixelRatioF();
    double width = std::ceil(target.width() * scaleX * ratio);
    double height = std::ceil(target.height() * scaleY * ratio);
    if (!std::isfinite(width) || !std::isfinite(height) || width < 1 || height < 1)
        return;
    // Printing and PDF devices report resolutions far beyond what a map holds; past twice the
    // map budget a finer rendering only costs memory.
    const double area = width * height;
    if (area > kMaxDrawPixels) {
        const double shrink = std::sqrt(kMaxDrawPixels / area);
        width = std::max(1.0, std::floor(width * shrink));
        height = std::max(1.0, std::floor(height * shrink));
    }
    const QSize pixels(static_cast<int>(std::min(width, 1.0e9)), static_cast<int>(std::min(height, 1.0e9)));
    const QImage rendered = renderPdf(pixels);
    if (rendered.isNull())
        return;
    painter.drawImage(target, rendered);
}

QByteArray BriskenMapImage::tiffData() const
{
    {
        std::lock_guard<std::mutex> lock(m_cacheMutex);
        if (!m_tiffData.isEmpty())
            return m_tiffData;
    }
    QImage bitmap;
    if (m_kind == Kind::Bitmap)
        bitmap = m_bitmap;
    else if (m_kind == Kind::Pdf)
        bitmap = renderPdf(m_pdfPixels.isEmpty() ? truncatedPixels(m_size) : m_pdfPixels);
    if (bitmap.isNull())
        return QByteArray();
    QByteArray bytes;
    QBuffer buffer(&bytes);
    buffer.open(QIODevice::WriteOnly);
    QImageWriter writer(&buffer, "tiff");
    writer.setCompression(1); // LZW
    // A PDF page rendered at its pixel size stands for an image of its size in points.
    if (!writer.write(withResolutionFor(bitmap, m_size))) {
        std::fprintf(stderr, "BriskenMapImage::tiffData: %s\n", qPrintable(writer.errorString()));
        return QByteArray();
    }
    std::lock_guard<std::mutex> lock(m_cacheMutex);
    m_tiffData = bytes;
    return bytes;
}

QByteArray BriskenMapImage::pngData() const
{
    {
        std::lock_guard<std::mutex> lock(m_cacheMutex);
        if (!m_pngData.isEmpty())
            return m_pngData;
    }
    QImage bitmap;
    if (m_kind == Kind::Bitmap)
        bitmap = m_bitmap;
    else if (m_kind == Kind::Pdf)
        bitmap = renderPdf(truncatedPixels(m_size));
    if (bitmap.isNull()) {
        std::fprintf(stderr, "BriskenMapImage::pngData: no bitmap could be made\n");
        return QByteArray();
    }
    QByteArray bytes;
    QBuffer buffer(&bytes);
    buffer.open(QIODevice::WriteOnly);
    QImageWriter writer(&buffer, "png");
    if (!writer.write(withResolutionFor(bitmap, QSizeF(bitmap.size())))) {
        std::fprintf(stderr, "BriskenMapImage::pngData: %s\n", qPrintable(writer.errorString()));
        return QByteArray();
    }
    std::lock_guard<std::mutex> lock(m_cacheMutex);
    m_pngData = bytes;
    return bytes;
}

BriskenMapImage::Ptr BriskenMapImage::resizedToPixelDimensions(const QSizeF& pixels) const
{
    if (!isValid())
        return nullptr;
    const QSize whole = truncatedPixels(pixels);
    if (whole.isEmpty())
        return nullptr;

    if (m_kind == Kind::Pdf) {
        const QSizeF pageSize(pixels.width(), pixels.height());
        const QByteArray pdf = pdfWithPageStretchedTo(m_pdf, m_page, pageSize);
        const PdfPage check = pdf.isEmpty() ? PdfPage() : inspectPdf(pdf, 0);
        auto image = std::make_shared<BriskenMapImage>();
        image->m_kind = Kind::Pdf;
        if (check.ok) {
            image->m_pdf = pdf;
            image->m_page = 0;
            image->m_pageSize = check.pointSize;
        } else {
            // The page could not be rewritten; keep the document so nothing the user made is
            // lost, and let the sizes carry the new dimensions.
            std::fprintf(stderr, "BriskenMapImage::resizedToPixelDimensions: the PDF page could not be re-rendered\n");
            image->m_pdf = m_pdf;
            image->m_page = m_page;
            image->m_pageSize = m_pageSize;
        }
        image->m_pdfPixels = whole;
        image->m_size = pageSize;
        return image;
    }

    const QImage bitmap = renderedImage(whole);
    if (bitmap.isNull()) {
        std::fprintf(stderr, "BriskenMapImage::resizedToPixelDimensions: no bitmap of %d x %d pixels could be made\n",
                     whole.width(), whole.height());
        return nullptr;
    }
    return imageWithBitmap(bitmap);
}

BriskenMapImage::Ptr BriskenMapImage::copy() const
{
    return std::make_shared<BriskenMapImage>(*this);
}
