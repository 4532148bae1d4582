#pragma once

#include <QByteArray>
#include <QImage>
#include <QPainter>
#include <QRectF>
#include <QSize>
#include <QSizeF>
#include <QString>

#include <functional>
#include <future>
#include <memory>
#include <mutex>

// A floor-plan image: either a bitmap or one page of a PDF document. Like the platform image it
// stands in for, it has a size in points that is kept apart from the pixel size of its (only)
// representation: a bitmap's pixels are those of its QImage; a PDF page has a pixel size that
// starts at (0, 0) and is set by whoever decides how finely the page is to be drawn.
//
// Data forms: tiffData() (LZW-compressed TIFF, the zone's archived bitmap), pngData() (the map
// file of a project), pdfData() (the raw PDF of a PDF map). The bitmap forms are encoded once
// and kept; an image read from LZW-coded TIFF or from PNG data keeps those bytes as its form of
// that kind (a TIFF coded otherwise is encoded anew when its TIFF form is asked for).
// Copies share the pixels and the encoded forms until one of them changes size.
//
// A bitmap read from TIFF or PNG bytes is decoded when its pixels are first needed (drawing,
// rendering, another encoding), not when it is read: opening a project or restoring an autosave
// only checks the file (its structure and checksums, and that a TIFF's coded image data holds
// all its rows) and reads its size and resolution from the header. Files that do not pass that
// check, and other formats, are decoded at once, so a damaged map is still refused where it is
// read.
//
// An image is not locked: it is set up (sized, normalised) by one thread before it is shared;
// drawing, the first decoding and the data forms only read it and may run on any thread.
class BriskenMapImage {
public:
    using Ptr = std::shared_ptr<BriskenMapImage>;

    // A bitmap whose size in points equals its pixel size; nullptr for a null image.
    static Ptr imageWithBitmap(const QImage& bitmap);
    // A bitmap with its own size in points (as read from files that carry a resolution).
    static Ptr imageWithBitmap(const QImage& bitmap, const QSizeF& pointSize);
    // One page of a PDF document; nullptr when the data is no readable PDF or the page does not
    // exist. A page of a multi-page document is cut out into a one-page document, so the data
    // written back out is that page alone.
    static Ptr imageWithPdfData(const QByteArray& pdf, int pageIndex = 0);
    // A PDF (by its header) or any bitmap format Qt reads; nullptr when it is neither.
    static Ptr imageWithData(const QByteArray& data);
    // The same for a reader that can wait for part of the check: the LZW image data of a large
    // TIFF is then checked on a thread of its own, and `restOfCheck` answers whether the map
    // decodes (invalid when everything was checked at once). Decoding many large maps, the checks then
    // run beside the reading of the rest.
    static Ptr imageWithData(const QByteArray& data, std::shared_future<bool>* restOfCheck);
    static Ptr imageWithContentsOfFile(const QString& path);
    // The same for a map that is to be brought within `pixelBudget` pixels anyway: a PNG of more
    // pixels is decoded straight to the size that budget gives (each side times the square root
    // of budget over pixels, rounded), without its full-size pixels ever being made.
    static Ptr imageWithContentsOfFile(const QString& path, double pixelBudget);
    // A new transparent RGBA bitmap of w x h pixels (doubles truncated), size in points the same.
    static Ptr createImageWithPixelDimensions(const QSizeF& pixels);

    bool isValid() const;
    // The platform test "the first representation is a PDF".
    bool isPdf() const { return m_kind == Kind::Pdf; }

    QSizeF size() const { return m_size; }
    // A new size in points changes the resolution the data forms record, so they are made anew.
    void setSize(const QSizeF& size);
    // Pixel size of the representation.
    QSize pixelSize() const;
    // Only a PDF page's pixel size can be set; a bitmap's is that of its pixels.
    void setPixelSize(const QSize& pixels);

    // The bitmap of a bitmap image (null for a PDF page, or when its bytes do not decode).
    // Decodes the bytes the image was read from on first use.
    QImage bitmap() const;
    // Whether the pixels of a bitmap image are in memory (false for a PDF page).
    bool bitmapIsDecoded() const;
    // The document of a PDF image (empty for a bitmap) and the page shown.
    QByteArray pdfData() const { return m_pdf; }
    int pdfPageIndex() const { return m_page; }
    // The PDF page's own size in points.
    QSizeF pdfPageSize() const { return m_pageSize; }

    // The whole image drawn into a new ARGB32 premultiplied bitmap of the given pixels,
    // stretched to fill; a null image when it cannot be made.
    QImage renderedImage(const QSize& pixels) const;
    // The whole image drawn into target, stretched to fill, with the painter's current
    // composition mode and opacity. A PDF page is rendered at the painter's resolution.
    void drawInRect(QPainter& painter, const QRectF& target) const;

    // LZW-compressed TIFF of the bitmap (a PDF page is rendered at its pixel size first); its
    // resolution records the size in points, so imageWithData reads the same size back.
    QByteArray tiffData() const;
    // PNG of the map as a project stores it: a bitmap at its pixel size, a PDF page rendered at
    // its size in points, at one point per pixel. Empty when the bitmap cannot be made.
    QByteArray pngData() const;

    // The image at exactly the given pixel dimensions: a PDF page becomes a one-page PDF whose
    // page is w x h points, drawn as the old page stretched to fill, with pixel size (w, h)
    // truncated; a bitmap becomes a new bitmap of w x h pixels (truncated) into which the whole
    // image is drawn scaled to fill. The result's size in points is (w, h). nullptr for an
    // invalid image or dimensions below one pixel.
    Ptr resizedToPixelDimensions(const QSizeF& pixels) const;

    Ptr copy() const;

    // Bitmaps decoded from bytes and bitmap forms encoded, counted over the whole process, so that
    // tests and benchmarks can tell that a path did neither.
    static quint64 decodeCount();
    static quint64 encodeCount();

    BriskenMapImage(const BriskenMapImage& other);
    BriskenMapImage& operator=(const BriskenMapImage&) = delete;
    BriskenMapImage();

private:
    enum class Kind { None, Bitmap, Pdf };
    struct Pixels;
    struct EncodedForms;
    QImage renderPdf(const QSize& pixels) const;
    // The data form kept in `slot` of the shared forms, or the bitmap `source` makes, encoded in
    // `format` at the image's size in points (or one point per pixel) and kept there.
    QByteArray keptForm(QByteArray EncodedForms::*slot, const char* format, bool onePointPerPixel,
                        const std::function<QImage()>& source) const;

    Kind m_kind = Kind::None;
    QSizeF m_size;
    // The pixels of a bitmap image; never changed once made, so copies share them.
    std::shared_ptr<Pixels> m_pixels;
    QByteArray m_pdf;
    int m_page = 0;
    QSizeF m_pageSize;
    QSize m_pdfPixels = QSize(0, 0);

    void forgetEncodedData();

    // The last rendering of a PDF page, so that repeated draws at one size do not re-render.
    mutable std::mutex m_cacheMutex;
    mutable QImage m_cache;
    // The data forms, made once (or kept as read from a file) and reused until the image's size
    // changes: every autosave writes every map, and encoding a large map takes seconds. Copies
    // share them, so the copy an autosave archives encodes for the original as well; a change of
    // size gives the changed image a block of its own.
    std::shared_ptr<EncodedForms> m_forms;
};
