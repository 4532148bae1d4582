#include "BriskenMapImage.h"
#include "BriskenMapImageHeader.h"
#include "BriskenScaledPngDecoder.h"

#include <QBuffer>
#include <QColorSpace>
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
#include <atomic>
#include <cmath>
#include <cstdio>
#include <exception>
#include <system_error>

namespace {

// A single rendering larger than this (about 1 GiB of ARGB) is refused instead of exhausting
// memory; maps are normalised to 12 million pixels long before they get near it.
constexpr qint64 kMaxRenderPixels = 256LL * 1024 * 1024;
// The largest rendering drawInRect makes of a PDF page.
constexpr double kMaxDrawPixels = 24000000.0;
// Files of this size or larger are not maps: they are refused before being read whole.
constexpr qint64 kMaxFileBytes = 1024LL * 1024 * 1024;
// A TIFF this large or larger has its image data checked on a thread of its own when the reader
// can wait; a smaller one is checked sooner than a thread is started.
constexpr qint64 kCheckLaterBytes = 64 * 1024;

std::atomic<quint64> g_decodes{0};
std::atomic<quint64> g_encodes{0};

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
// then finds the same size (72 dots per inch when points and pixels are equal). Setting the
// resolution on a QImage whose pixels are shared copies all of them (48 MB for a large map), so
// it is set on a read-only view of the same pixels that carries the rest of the bitmap's
// description. The view must not outlive the bitmap.
QImage markedWithResolution(const QImage& bitmap, const QSizeF& points)
{
    QImage view(bitmap.constBits(), bitmap.width(), bitmap.height(), bitmap.bytesPerLine(), bitmap.format());
    view.setColorTable(bitmap.colorTable());
    view.setColorSpace(bitmap.colorSpace());
    view.setOffset(bitmap.offset());
    view.setDevicePixelRatio(bitmap.devicePixelRatio());
    const QStringList keys = bitmap.textKeys();
    for (const QString& key : keys)
        view.setText(key, bitmap.text(key));

    const double pointsPerMeter = 72.0 / 0.0254;
    double dpmX = pointsPerMeter;
    double dpmY = pointsPerMeter;
    if (points.width() > 0 && points.height() > 0 && std::isfinite(points.width()) && std::isfinite(points.height())) {
        dpmX = pointsPerMeter * bitmap.width() / points.width();
        dpmY = pointsPerMeter * bitmap.height() / points.height();
    }
    view.setDotsPerMeterX(std::clamp(qRound(dpmX), 1, 1000000));
    view.setDotsPerMeterY(std::clamp(qRound(dpmY), 1, 1000000));
    return view;
}

// One data form of a bitmap: format "tiff" (LZW) or "png", recording the size in points.
QByteArray encodedBitmap(const QImage& bitmap, const QSizeF& points, const char* format)
{
    g_encodes.fetch_add(1, std::memory_order_relaxed);
    QByteArray bytes;
    QBuffer buffer(&bytes);
    buffer.open(QIODevice::WriteOnly);
    QImageWriter writer(&buffer, format);
    if (qstrcmp(format, "tiff") == 0)
        writer.setCompression(1); // LZW
    if (!writer.write(markedWithResolution(bitmap, points))) {
        std::fprintf(stderr, "BriskenMapImage: the %s form cannot be written: %s\n", format, qPrintable(writer.errorString()));
        return QByteArray();
    }
    return bytes;
}

// The size in points of a bitmap file's pixels at the resolution it records (0: none recorded).
// Readers leave Qt's default resolution on files that record none, and those count as 72 dots
// per inch, as does a file at exactly that default; 72 dots per inch make points and pixels
// equal.
QSizeF pointSizeAtResolution(const QSize& pixels, int dpmX, int dpmY)
{
    const QImage probe(1, 1, QImage::Format_ARGB32);
    const int defaultDpm = probe.dotsPerMeterX();
    if (dpmX <= 0)
        dpmX = probe.dotsPerMeterX();
    if (dpmY <= 0)
        dpmY = probe.dotsPerMeterY();
    if (dpmX > 0 && dpmY > 0 && !(dpmX == defaultDpm && dpmY == defaultDpm)) {
        // Files store whole dots per metre; whole dots per inch undo that rounding.
        const int dpiX = std::max(1, qRound(dpmX * 0.0254));
        const int dpiY = std::max(1, qRound(dpmY * 0.0254));
        return QSizeF(pixels.width() * 72.0 / dpiX, pixels.height() * 72.0 / dpiY);
    }
    return QSizeF(pixels);
}

QSize truncatedPixels(const QSizeF& size)
{
    // Truncation as the platform does when it makes a bitmap; NaN and huge values give 0.
    const auto truncate = [](double v) {
        return (std::isfinite(v) && v >= 1.0 && v < 2147483647.0) ? static_cast<int>(v) : 0;
    };
    return QSize(truncate(size.width()), truncate(size.height()));
}

// The bitmap Qt reads from the bytes (turned upright as the file says), with the format it
// found; a null image, and the reader's complaint in `error`, when they do not decode.
QImage readBitmap(const QByteArray& data, QByteArray* format, QString* error)
{
    g_decodes.fetch_add(1, std::memory_order_relaxed);
    QByteArray copy(data);
    QBuffer buffer(&copy);
    if (!buffer.open(QIODevice::ReadOnly))
        return QImage();
    QImageReader reader(&buffer);
    reader.setAutoTransform(true);
    if (format)
        *format = reader.format();
    const QImage bitmap = reader.read();
    if (bitmap.isNull() && error)
        *error = reader.errorString();
    return bitmap;
}

// The rest of the check of a TIFF whose structure is whole, on a thread of its own: whether its
// coded image data holds its rows, and if not, whether it decodes at all, as a file that is not
// whole is decoded at once.
std::shared_future<bool> checkedLater(const QByteArray& data)
{
    const auto check = [data] {
        return BriskenMapImageHeader::read(data).isWhole() || !readBitmap(data, nullptr, nullptr).isNull();
    };
    try {
        return std::async(std::launch::async, check).share();
    } catch (const std::system_error&) {
        // No thread to be had: the check runs here.
        std::promise<bool> done;
        done.set_value(check());
        return done.get_future().share();
    }
}

// Whether bytes read as `header` can wait to be decoded: they are whole, and nothing is to be
// refused for its size at decoding, so that decoding later gives what decoding now would. No
// image reader is opened for that: opening a TIFF reader costs more than the whole check.
bool canDecodeLater(const BriskenMapImageHeader& header)
{
    if (!header.isWhole())
        return false;
    const qint64 limit = qint64(QImageReader::allocationLimit()) * 1024 * 1024;
    const qint64 bytes = qint64(header.pixelSize().width()) * header.pixelSize().height() * 4;
    return limit <= 0 || bytes <= limit;
}

} // namespace

// The pixels of a bitmap image: a bitmap, or the bytes of a file whose header has been read,
// decoded once, by whichever thread first needs them while the others wait. Once decoded (or
// refused) the state is published and read without the lock, so asking whether the image is
// valid never waits for a decoding on another thread.
struct BriskenMapImage::Pixels {
    enum State { Undecoded, Decoded, Failed };

    explicit Pixels(const QImage& image)
        : size(image.size())
        , m_bitmap(image)
        , m_state(Decoded)
    {
    }
    Pixels(const QByteArray& bytes, const QSize& pixels)
        : encoded(bytes)
        , size(pixels)
    {
    }

    QImage get()
    {
        if (m_state.load(std::memory_order_acquire) == Decoded)
            return m_bitmap;
        std::lock_guard<std::mutex> lock(m_mutex);
        if (m_state.load(std::memory_order_relaxed) == Undecoded) {
            m_bitmap = decode();
            m_state.store(m_bitmap.isNull() ? Failed : Decoded, std::memory_order_release);
        }
        return m_bitmap;
    }

    State state() const { return m_state.load(std::memory_order_acquire); }

    const QByteArray encoded;
    const QSize size;

private:
    QImage decode() const
    {
        QString error;
        const QImage image = readBitmap(encoded, nullptr, &error);
        // The header promised a whole file; what breaks that promise draws nothing, and says so.
        if (image.isNull()) {
            std::fprintf(stderr, "BriskenMapImage::bitmap: the map's %lld bytes do not decode: %s\n",
                         static_cast<long long>(encoded.size()), qPrintable(error));
            return QImage();
        }
        if (image.size() != size) {
            std::fprintf(stderr, "BriskenMapImage::bitmap: the map decodes to %d x %d pixels, not the %d x %d of its header\n",
                         image.width(), image.height(), size.width(), size.height());
            return QImage();
        }
        return image;
    }

    std::mutex m_mutex;
    // Written once, under the lock, before the state says Decoded.
    QImage m_bitmap;
    std::atomic<State> m_state{Undecoded};
};

struct BriskenMapImage::EncodedForms {
    std::mutex mutex;
    QByteArray tiff;
    QByteArray png;
    // Held while a form is made, so that threads asking at once wait for one encoding instead of
    // each making its own (seconds for a large map).
    std::mutex making;
};

BriskenMapImage::BriskenMapImage()
    : m_forms(std::make_shared<EncodedForms>())
{
}

BriskenMapImage::BriskenMapImage(const BriskenMapImage& other)
    : m_kind(other.m_kind)
    , m_size(other.m_size)
    , m_pixels(other.m_pixels)
    , m_pdf(other.m_pdf)
    , m_page(other.m_page)
    , m_pageSize(other.m_pageSize)
    , m_pdfPixels(other.m_pdfPixels)
    , m_forms(other.m_forms)
{
}

quint64 BriskenMapImage::decodeCount()
{
    return g_decodes.load(std::memory_order_relaxed);
}

quint64 BriskenMapImage::encodeCount()
{
    return g_encodes.load(std::memory_order_relaxed);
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
    // Copies made before the change keep the forms of what they still are.
    m_forms = std::make_shared<EncodedForms>();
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
    image->m_pixels = std::make_shared<Pixels>(bitmap);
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
    return imageWithData(data, nullptr);
}

BriskenMapImage::Ptr BriskenMapImage::imageWithData(const QByteArray& data, std::shared_future<bool>* restOfCheck)
{
    if (restOfCheck)
        *restOfCheck = std::shared_future<bool>();
    if (data.isEmpty())
        return nullptr;
    if (isPdfData(data))
        return imageWithPdfData(data, 0);
    Ptr image;
    QByteArray format;
    const bool checkingLater = restOfCheck != nullptr && data.size() >= kCheckLaterBytes;
    const BriskenMapImageHeader header = BriskenMapImageHeader::read(data, !checkingLater);
    if (canDecodeLater(header)) {
        const bool tiff = header.format() == BriskenMapImageHeader::Format::Tiff;
        format = tiff ? "tiff" : "png";
        image = std::make_shared<BriskenMapImage>();
        image->m_kind = Kind::Bitmap;
        image->m_pixels = std::make_shared<Pixels>(data, header.pixelSize());
        image->m_size = pointSizeAtResolution(header.pixelSize(), header.dotsPerMeterX(), header.dotsPerMeterY());
        if (checkingLater && tiff)
            *restOfCheck = checkedLater(data);
    } else {
        const QImage bitmap = readBitmap(data, &format, nullptr);
        if (bitmap.isNull())
            return nullptr;
        // A file that records its resolution has a size in points apart from its pixels, as on
        // the platform.
        image = imageWithBitmap(bitmap, pointSizeAtResolution(bitmap.size(), bitmap.dotsPerMeterX(), bitmap.dotsPerMeterY()));
    }
    // The bytes just read are that form of this image: a TIFF records the size in points it
    // was read with, and is kept when LZW-coded (an uncompressed or PackBits map would make every
    // autosave many times larger); a PNG stands for the map file only when its points are its pixels.
    if (image && format == "tiff" && header.tiffCompression() == BriskenMapImageHeader::kTiffLzw)
        image->m_forms->tiff = data;
    else if (image && format == "png" && image->m_size == QSizeF(image->pixelSize()))
        image->m_forms->png = data;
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

BriskenMapImage::Ptr BriskenMapImage::imageWithContentsOfFile(const QString& path, double pixelBudget)
{
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly) || file.size() >= kMaxFileBytes || !(pixelBudget > 0))
        return imageWithContentsOfFile(path);
    const QByteArray data = file.readAll();
    if (const auto pixels = BriskenScaledPngDecoder::pixelSize(data)) {
        const double count = double(pixels->width()) * double(pixels->height());
        if (count > pixelBudget) {
            const double s = std::sqrt(pixelBudget / count);
            const QSize target(int(std::round(pixels->width() * s)), int(std::round(pixels->height() * s)));
            if (!target.isEmpty())
                if (const auto scaled = BriskenScaledPngDecoder::decodedAtSize(data, target))
                    return imageWithBitmap(*scaled);
        }
    }
    return imageWithData(data);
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
    case Kind::Bitmap: return m_pixels && m_pixels->state() != Pixels::Failed;
    case Kind::Pdf: return !m_pdf.isEmpty();
    case Kind::None: return false;
    }
    return false;
}

QSize BriskenMapImage::pixelSize() const
{
    switch (m_kind) {
    case Kind::Bitmap: return m_pixels ? m_pixels->size : QSize(0, 0);
    case Kind::Pdf: return m_pdfPixels;
    case Kind::None: return QSize(0, 0);
    }
    return QSize(0, 0);
}

QImage BriskenMapImage::bitmap() const
{
    return m_kind == Kind::Bitmap && m_pixels ? m_pixels->get() : QImage();
}

bool BriskenMapImage::bitmapIsDecoded() const
{
    return m_kind == Kind::Bitmap && m_pixels && m_pixels->state() == Pixels::Decoded;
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
    const QImage source = bitmap();
    if (source.isNull())
        return QImage();
    if (source.size() == pixels)
        return source.convertToFormat(QImage::Format_ARGB32_Premultiplied);
    // Replace, not blend: the new bitmap holds exactly the scaled source.
    return source.scaled(pixels, Qt::IgnoreAspectRatio, Qt::SmoothTransformation)
        .convertToFormat(QImage::Format_ARGB32_Premultiplied);
}

void BriskenMapImage::drawInRect(QPainter& painter, const QRectF& target) const
{
    if (!isValid() || target.isEmpty())
        return;
    if (m_kind == Kind::Bitmap) {
        const QImage source = bitmap();
        if (source.isNull())
            return;
        const bool smooth = painter.testRenderHint(QPainter::SmoothPixmapTransform);
        painter.setRenderHint(QPainter::SmoothPixmapTransform, true);
        painter.drawImage(target, source);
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
    // A PDF page rendered at its pixel size stands for an image of its size in points.
    return keptForm(&EncodedForms::tiff, "tiff", false, [this] {
        return m_kind == Kind::Pdf ? renderPdf(m_pdfPixels.isEmpty() ? truncatedPixels(m_size) : m_pdfPixels) : bitmap();
    });
}

QByteArray BriskenMapImage::pngData() const
{
    return keptForm(&EncodedForms::png, "png", true,
                     [this] { return m_kind == Kind::Pdf ? renderPdf(truncatedPixels(m_size)) : bitmap(); });
}

QByteArray BriskenMapImage::keptForm(QByteArray EncodedForms::*slot, const char* format, bool onePointPerPixel,
                                     const std::function<QImage()>& source) const
{
    const std::shared_ptr<EncodedForms> forms = m_forms;
    const auto kept = [&] {
        std::lock_guard<std::mutex> lock(forms->mutex);
        return (*forms).*slot;
    };
    if (QByteArray bytes = kept(); !bytes.isEmpty())
        return bytes;
    std::lock_guard<std::mutex> making(forms->making);
    if (QByteArray bytes = kept(); !bytes.isEmpty())
        return bytes;
    const QImage bitmap = m_kind == Kind::None ? QImage() : source();
    if (bitmap.isNull()) {
        std::fprintf(stderr, "BriskenMapImage::keptForm: no bitmap could be made for the %s form\n", format);
        return QByteArray();
    }
    const QByteArray bytes = encodedBitmap(bitmap, onePointPerPixel ? QSizeF(bitmap.size()) : m_size, format);
    if (bytes.isEmpty())
        return bytes;
    std::lock_guard<std::mutex> lock(forms->mutex);
    (*forms).*slot = bytes;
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
