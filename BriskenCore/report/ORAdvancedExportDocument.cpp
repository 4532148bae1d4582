#include "ORAdvancedExportDocument.h"
#include "BriskenLocalization.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QHash>
#include <QPageSize>
#include <QPainter>
#include <QPdfWriter>
#include <QTemporaryFile>

#include <qpdf/QPDF.hh>
#include <qpdf/QPDFObjectHandle.hh>
#include <qpdf/QPDFPageDocumentHelper.hh>
#include <qpdf/QPDFPageObjectHelper.hh>
#include <qpdf/QPDFWriter.hh>

#include <algorithm>
#include <cstring>
#include <cstdio>
#include <exception>
#include <memory>
#include <optional>

ORAdvancedExportDocument::ORAdvancedExportDocument()
    : measurer_(ORAdvancedExportTextMeasurer::standardMeasurer())
{
}

void ORAdvancedExportDocument::insertPage(const ORAdvancedExportDocumentPagePtr& page, qsizetype index)
{
    if (!page)
        return;
    pages_.insert(std::clamp<qsizetype>(index, 0, pages_.size()), page);
}

qsizetype ORAdvancedExportDocument::indexForPage(const ORAdvancedExportDocumentPage* page) const
{
    for (qsizetype i = 0; i < pages_.size(); ++i) {
        if (pages_.at(i).get() == page)
            return i;
    }
    return -1;
}

void ORAdvancedExportDocument::numberPages() const
{
    for (qsizetype i = 0; i < pages_.size(); ++i)
        pages_.at(i)->setPageIndex(static_cast<quint64>(i));
}

namespace {

QString temporaryPathBeside(const QString& target, const char* tag)
{
    QTemporaryFile file(QFileInfo(target).absolutePath() + QStringLiteral("/.") + QFileInfo(target).fileName()
                        + QString::fromLatin1(tag) + QStringLiteral("-XXXXXX"));
    file.setAutoRemove(false);
    if (!file.open())
        return QString();
    const QString path = file.fileName();
    file.close();
    return path;
}

void fail(BriskenError* error, qint64 code, const QString& message)
{
    BriskenError::set(error, kBriskenErrorDomain, code, message);
}

}

std::vector<std::vector<ORAdvancedExportDocument::WrittenLink>> ORAdvancedExportDocument::writtenLinks() const
{
    std::vector<std::vector<WrittenLink>> written(static_cast<size_t>(std::max<qsizetype>(0, linkedPageCount_)));
    if (linkedPageCount_ < 0)
        return written;
    for (const PageLink& link : links_) {
        if (link.page >= 0 && link.page < linkedPageCount_)
            written[static_cast<size_t>(link.page)].push_back({link.rect, link.target});
    }
    return written;
}

namespace {

// A link record of the links file: the rectangle's four numbers and the two page indexes, as
// they are in memory (the file lives only while this process writes the report).
constexpr qint64 kLinkRecordSize = 4 * sizeof(double) + 2 * sizeof(qint32);

bool writeLinkRecord(QFile& file, const QRectF& rect, qint32 page, qint32 target)
{
    char record[kLinkRecordSize];
    const double numbers[4] = {rect.x(), rect.y(), rect.width(), rect.height()};
    std::memcpy(record, numbers, sizeof(numbers));
    std::memcpy(record + sizeof(numbers), &page, sizeof(page));
    std::memcpy(record + sizeof(numbers) + sizeof(page), &target, sizeof(target));
    return file.write(record, kLinkRecordSize) == kLinkRecordSize;
}

bool readLinkRecord(QFile& file, QRectF* rect, qint32* page, qint32* target)
{
    char record[kLinkRecordSize];
    if (file.read(record, kLinkRecordSize) != kLinkRecordSize)
        return false;
    double numbers[4];
    std::memcpy(numbers, record, sizeof(numbers));
    std::memcpy(page, record + sizeof(numbers), sizeof(*page));
    std::memcpy(target, record + sizeof(numbers) + sizeof(*page), sizeof(*target));
    *rect = QRectF(numbers[0], numbers[1], numbers[2], numbers[3]);
    return true;
}

}

bool ORAdvancedExportDocument::drawPdf(const QString& path, QFile& linksFile, BriskenError* error)
{
    QPdfWriter writer(path);
    writer.setResolution(72);
    writer.setPageSize(QPageSize(QSize(595, 842), QStringLiteral("A4"), QPageSize::ExactMatch));
    writer.setPageMargins(QMarginsF(0, 0, 0, 0), QPageLayout::Point);
    writer.setCreator(QStringLiteral("Brisken"));
    writer.setTitle(title_);
    QPainter painter;
    if (!painter.begin(&writer)) {
        fail(error, 20, localized("REPORT_PDF_NOT_CREATED_ERROR_TEMPLATE", "The PDF file \"%1\" could not be created.").arg(QDir::toNativeSeparators(path)));
        return false;
    }
    numberPages();
    // Page indexes looked up once per write, not per link.
    QHash<const ORAdvancedExportDocumentPage*, qint32> index;
    for (qsizetype i = 0; i < pages_.size(); ++i)
        index.insert(pages_.at(i).get(), static_cast<qint32>(i));
    links_.clear();
    std::vector<ORAdvancedExportLink> pageLinks;
    for (qsizetype i = 0; i < pages_.size(); ++i) {
        if (i > 0 && !writer.newPage()) {
            painter.end();
            fail(error, 21, localized("REPORT_PDF_NOT_WRITTEN_ERROR_TEMPLATE", "The PDF file \"%1\" could not be written.").arg(QDir::toNativeSeparators(path)));
            return false;
        }
        painter.save();
        pageLinks.clear();
        ORAdvancedExportPageCanvas canvas(painter, *measurer_, &pageLinks);
        pages_.at(i)->drawPage(canvas);
        painter.restore();
        // A link to a page outside the document leads nowhere and is left out.
        for (const ORAdvancedExportLink& link : pageLinks) {
            const qint32 target = index.value(link.target, -1);
            if (target < 0)
                continue;
            if (!writeLinkRecord(linksFile, link.rect, static_cast<qint32>(i), target)) {
                painter.end();
                fail(error, 21, localized("REPORT_PDF_NOT_WRITTEN_ERROR_TEMPLATE", "The PDF file \"%1\" could not be written.").arg(QDir::toNativeSeparators(path)));
                return false;
            }
            if (keepsWrittenLinks_)
                links_.push_back({link.rect, static_cast<qint32>(i), target});
        }
    }
    if (!painter.end()) {
        fail(error, 21, localized("REPORT_PDF_NOT_WRITTEN_ERROR_TEMPLATE", "The PDF file \"%1\" could not be written.").arg(QDir::toNativeSeparators(path)));
        return false;
    }
    return true;
}

namespace {

// A PDF text string: UTF-16 big-endian with its byte-order mark, in hexadecimal.
QByteArray pdfTextString(const QString& text)
{
    QByteArray bytes("\xFE\xFF", 2);
    for (QChar c : text) {
        bytes.append(static_cast<char>(c.unicode() >> 8));
        bytes.append(static_cast<char>(c.unicode() & 0xFF));
    }
    return '<' + bytes.toHex().toUpper() + '>';
}

QByteArray number(double value)
{
    return QByteArray::number(value, 'f', 2);
}

// The incremental update, written to the file object by object as each is made: only the offsets
// stay in memory. qpdf objects cost kilobytes each, and a long report has tens of thousands of
// links and pages.
struct StreamedUpdate {
    explicit StreamedUpdate(QFile& target) : file(target) { }

    QFile& file;
    qint64 position = 0; // where `pending` starts in the file
    QByteArray pending;
    int nextNumber = 0;
    // Where each object was written, in the order written: one small record per object (a long
    // report has tens of thousands), sorted by number only for the cross-reference section.
    struct Offset {
        qint32 number;
        qint32 generation;
        qint64 offset;
    };
    std::deque<Offset> offsets;
    bool failed = false;

    int reserve() { return nextNumber++; }
    void write(int n, int generation, const QByteArray& body)
    {
        offsets.push_back({n, generation, position + pending.size()});
        pending += QByteArray::number(n) + ' ' + QByteArray::number(generation) + " obj\n" + body + "\nendobj\n";
        if (pending.size() > (1 << 20))
            flush();
    }
    int add(const QByteArray& body)
    {
        const int n = reserve();
        write(n, 0, body);
        return n;
    }
    void flush()
    {
        if (pending.isEmpty() || failed)
            return;
        if (file.write(pending) != pending.size())
            failed = true;
        position += pending.size();
        pending.clear();
    }
    static QByteArray reference(int n, int generation = 0)
    {
        return QByteArray::number(n) + ' ' + QByteArray::number(generation) + " R";
    }
};

// What a link or an outline item needs of a page: its object and the top-left corner of its box,
// as plain numbers.
struct PageSpot {
    QPDFObjGen object;
    double left = 0;
    double top = 0;
};

// "[page /XYZ left top null]": the top-left corner of the page.
QByteArray destinationOf(const PageSpot& spot)
{
    return '[' + StreamedUpdate::reference(spot.object.getObj(), spot.object.getGen()) + " /XYZ " + number(spot.left) + ' '
        + number(spot.top) + " null]";
}

// Writes the outline items below `parent` (an object number); returns the visible descendants and
// the first and last child numbers.
int addOutlineChildren(StreamedUpdate& update, int parent, const ORAdvancedExportDocument::OutlineNode& node,
                       const std::vector<PageSpot>& spots, const QHash<const ORAdvancedExportDocumentPage*, int>& index,
                       int* first, int* last)
{
    std::vector<int> numbers;
    for (size_t i = 0; i < node.children.size(); ++i)
        numbers.push_back(update.reserve());
    int visible = 0;
    for (size_t i = 0; i < node.children.size(); ++i) {
        const auto& child = node.children[i];
        QByteArray body = "<< /Title " + pdfTextString(child.label) + " /Parent " + StreamedUpdate::reference(parent);
        const int target = index.value(child.target, -1);
        if (target >= 0 && static_cast<size_t>(target) < spots.size())
            body += " /Dest " + destinationOf(spots[static_cast<size_t>(target)]);
        if (i > 0)
            body += " /Prev " + StreamedUpdate::reference(numbers[i - 1]);
        if (i + 1 < numbers.size())
            body += " /Next " + StreamedUpdate::reference(numbers[i + 1]);
        int childFirst = -1, childLast = -1;
        const int below = addOutlineChildren(update, numbers[i], child, spots, index, &childFirst, &childLast);
        if (childFirst >= 0) {
            body += " /First " + StreamedUpdate::reference(childFirst) + " /Last " + StreamedUpdate::reference(childLast)
                + " /Count " + QByteArray::number(child.isOpen ? below : -below);
        }
        body += " >>";
        update.write(numbers[i], 0, body);
        visible += 1 + (child.isOpen ? below : 0);
    }
    *first = numbers.empty() ? -1 : numbers.front();
    *last = numbers.empty() ? -1 : numbers.back();
    return visible;
}

// The offset of the last cross-reference section: the number after the last "startxref".
qint64 lastStartXref(QFile& file)
{
    const qint64 size = file.size();
    const qint64 tail = std::min<qint64>(size, 1024);
    if (!file.seek(size - tail))
        return -1;
    const QByteArray end = file.read(tail);
    const qsizetype at = end.lastIndexOf("startxref");
    if (at < 0)
        return -1;
    bool ok = false;
    const qint64 offset = end.mid(at + 9).trimmed().split('\n').first().trimmed().toLongLong(&ok);
    return ok ? offset : -1;
}

// The pages [from, to) of a file. QPdfWriter writes one flat page tree, whose kids can be taken
// without reading the others; any other tree is walked whole (nullopt when a kid is not a page
// there, so that the caller walks the whole tree instead).
std::optional<std::vector<QPDFObjectHandle>> flatPages(QPDF& pdf, size_t from, size_t to)
{
    QPDFObjectHandle tree = pdf.getRoot().getKey("/Pages");
    QPDFObjectHandle kids = tree.getKey("/Kids");
    if (!kids.isArray())
        return std::nullopt;
    std::vector<QPDFObjectHandle> pages;
    for (size_t i = from; i < to && i < static_cast<size_t>(kids.getArrayNItems()); ++i) {
        QPDFObjectHandle kid = kids.getArrayItem(static_cast<int>(i));
        if (!kid.isDictionary() || !kid.getKey("/Type").isNameAndEquals("/Page"))
            return std::nullopt;
        pages.push_back(kid);
    }
    return pages;
}

// The number of leaves of a flat page tree (its kids), or -1 when the tree is not flat as far
// as its count tells.
qsizetype flatPageCount(QPDF& pdf)
{
    QPDFObjectHandle tree = pdf.getRoot().getKey("/Pages");
    QPDFObjectHandle kids = tree.getKey("/Kids");
    QPDFObjectHandle count = tree.getKey("/Count");
    if (!kids.isArray() || !count.isInteger() || count.getIntValue() != kids.getArrayNItems())
        return -1;
    return kids.getArrayNItems();
}

}

bool ORAdvancedExportDocument::addLinksAndOutline(const QString& input, const QString& output, QFile& linksFile,
                                                  BriskenError* error)
{
    // The links and the outline are appended to QPdfWriter's file as an incremental update: qpdf
    // reads the page tree only, and the changed page dictionaries, the annotations, the outline
    // and the catalogue are written after the original bytes as they are made. A report of
    // thousands of pages is never loaded whole: pages are read in batches, each by a qpdf of its
    // own, and what the links need of a page is kept as plain numbers.
    try {
        // qpdf keeps the file name pointers: the encoded names must outlive it.
        const QByteArray inputName = QFile::encodeName(input);
        auto open = [&] {
            auto pdf = std::make_unique<QPDF>();
            pdf->processFile(inputName.constData());
            return pdf;
        };
        int firstFree = 0;
        qsizetype pageTotal = -1;
        QByteArray rootReference;
        QByteArray infoReference;
        {
            auto pdf = open();
            QPDFObjectHandle trailer = pdf->getTrailer();
            firstFree = static_cast<int>(trailer.getKey("/Size").isInteger() ? trailer.getKey("/Size").getIntValue() : 0);
            rootReference = QByteArray::fromStdString(pdf->getRoot().unparse());
            if (trailer.hasKey("/Info"))
                infoReference = QByteArray::fromStdString(trailer.getKey("/Info").unparse());
            pageTotal = flatPageCount(*pdf);
            if (pageTotal < 0)
                pageTotal = static_cast<qsizetype>(QPDFPageDocumentHelper(*pdf).getAllPages().size());
        }
        if (pageTotal != pages_.size()) {
            fail(error, 22, localized("EXPORT_PDF_PAGE_COUNT_TEMPLATE", "The PDF file holds %1 pages instead of %2.").arg(pageTotal).arg(pages_.size()));
            return false;
        }
        // The trailer's size names the first free number; asking qpdf to count the objects would
        // make it read them all.
        if (firstFree <= 0) {
            fail(error, 22, localized("EXPORT_PDF_NO_OBJECT_COUNT", "The PDF file has no object count."));
            return false;
        }
        const size_t pageCount = static_cast<size_t>(pageTotal);
        // qpdf keeps every object it has read until it is destroyed, so one instance over a long
        // report would hold all of its page dictionaries at once.
        const size_t batchSize = static_cast<size_t>(pagesPerPdfBatch_);
        // One batch of pages in a fresh qpdf; a tree that is not flat is walked whole each time.
        bool flat = true;
        auto withPages = [&](size_t from, size_t to, const auto& visit) {
            auto pdf = open();
            std::optional<std::vector<QPDFObjectHandle>> batch = flat ? flatPages(*pdf, from, to) : std::nullopt;
            if (!batch) {
                flat = false;
                std::vector<QPDFObjectHandle> all;
                for (const QPDFPageObjectHelper& page : QPDFPageDocumentHelper(*pdf).getAllPages())
                    all.push_back(page.getObjectHandle());
                batch = std::vector<QPDFObjectHandle>(all.begin() + static_cast<qsizetype>(std::min(from, all.size())),
                                                      all.begin() + static_cast<qsizetype>(std::min(to, all.size())));
            }
            for (size_t i = 0; i < batch->size(); ++i)
                visit(from + i, (*batch)[i]);
        };

        // What links and outline items need of every page: its object and its top-left corner.
        std::vector<PageSpot> spots(pageCount);
        for (size_t from = 0; from < pageCount; from += batchSize) {
            withPages(from, std::min(pageCount, from + batchSize), [&](size_t i, QPDFObjectHandle page) {
                const QPDFObjectHandle::Rectangle box = QPDFPageObjectHelper(page).getMediaBox().getArrayAsRectangle();
                spots[i] = {page.getObjGen(), box.llx, box.ury};
            });
        }
        // Page indexes of the outline's targets.
        QHash<const ORAdvancedExportDocumentPage*, int> index;
        for (qsizetype i = 0; i < pages_.size(); ++i)
            index.insert(pages_.at(i).get(), static_cast<int>(i));

        QFile::remove(output);
        if (!QFile::copy(input, output)) {
            fail(error, 23, localized("EXPORT_PDF_NOT_COPIED", "The PDF file could not be finished: it could not be copied."));
            return false;
        }
        QFile file(output);
        if (!file.open(QIODevice::ReadWrite)) {
            fail(error, 23, localized("EXPORT_PDF_NOT_FINISHED_TEMPLATE", "The PDF file could not be finished: %1").arg(file.errorString()));
            return false;
        }
        const qint64 previous = lastStartXref(file);
        if (previous < 0) {
            fail(error, 23, localized("EXPORT_PDF_NO_XREF", "The PDF file could not be finished: its cross-reference table was not found."));
            return false;
        }
        StreamedUpdate update(file);
        update.nextNumber = firstFree;
        update.position = file.size();
        file.seek(update.position);
        update.pending = "\n";

        // The links are read back in page order: each batch takes the run of links of its pages.
        if (!linksFile.seek(0)) {
            fail(error, 23, localized("EXPORT_PDF_NOT_FINISHED_TEMPLATE", "The PDF file could not be finished: %1").arg(linksFile.errorString()));
            return false;
        }
        std::optional<PageLink> next;
        auto readNext = [&] {
            PageLink link;
            if (readLinkRecord(linksFile, &link.rect, &link.page, &link.target) && link.page >= 0 && link.target >= 0
                && static_cast<size_t>(link.target) < pageCount)
                next = link;
            else
                next.reset();
        };
        readNext();
        for (size_t from = 0; from < pageCount; from += batchSize) {
            const size_t to = std::min(pageCount, from + batchSize);
            while (next && static_cast<size_t>(next->page) < from)
                readNext();
            if (!next || static_cast<size_t>(next->page) >= to)
                continue;
            withPages(from, to, [&](size_t i, QPDFObjectHandle pageObject) {
                QByteArray annots;
                for (; next && static_cast<size_t>(next->page) <= i; readNext()) {
                    if (static_cast<size_t>(next->page) < i)
                        continue;
                    const PageLink& link = *next;
                    const int n = update.add("<< /Type /Annot /Subtype /Link /Rect [" + number(link.rect.left()) + ' '
                                             + number(link.rect.top()) + ' ' + number(link.rect.right()) + ' '
                                             + number(link.rect.bottom()) + "] /Border [0 0 0] /Dest "
                                             + destinationOf(spots[static_cast<size_t>(link.target)]) + " >>");
                    annots += ' ' + StreamedUpdate::reference(n);
                }
                if (annots.isEmpty())
                    return;
                // Annotations QPdfWriter made itself are kept in front of ours.
                QPDFObjectHandle existing = pageObject.getKey("/Annots");
                if (existing.isArray()) {
                    QByteArray kept;
                    for (int k = 0; k < existing.getArrayNItems(); ++k)
                        kept += ' ' + QByteArray::fromStdString(existing.getArrayItem(k).unparse());
                    annots = kept + annots;
                }
                pageObject.removeKey("/Annots");
                QByteArray body = QByteArray::fromStdString(pageObject.unparseResolved());
                const qsizetype close = body.lastIndexOf(">>");
                if (close < 0)
                    return;
                body.insert(close, " /Annots [" + annots + " ] ");
                const QPDFObjGen og = pageObject.getObjGen();
                update.write(og.getObj(), og.getGen(), body);
            });
        }
        linkedPageCount_ = static_cast<qsizetype>(pageCount);
        if (hasOutline_ && !outline_.children.empty()) {
            const int outlines = update.reserve();
            int first = -1, last = -1;
            const int visible = addOutlineChildren(update, outlines, outline_, spots, index, &first, &last);
            update.write(outlines, 0, "<< /Type /Outlines /First " + StreamedUpdate::reference(first) + " /Last "
                                          + StreamedUpdate::reference(last) + " /Count " + QByteArray::number(visible) + " >>");
            auto pdf = open();
            QPDFObjectHandle root = pdf->getRoot();
            root.replaceKey("/PageMode", QPDFObjectHandle::newName("/UseOutlines"));
            root.removeKey("/Outlines");
            QByteArray body = QByteArray::fromStdString(root.unparseResolved());
            const qsizetype close = body.lastIndexOf(">>");
            if (close >= 0) {
                body.insert(close, " /Outlines " + StreamedUpdate::reference(outlines) + ' ');
                const QPDFObjGen og = root.getObjGen();
                update.write(og.getObj(), og.getGen(), body);
            }
        }

        update.flush();
        if (update.failed) {
            fail(error, 23, localized("EXPORT_PDF_NOT_FINISHED_TEMPLATE", "The PDF file could not be finished: %1").arg(file.errorString()));
            return false;
        }
        const qint64 xref = update.position;
        // By number; an object written twice counts as its last writing.
        auto& offsets = update.offsets;
        std::stable_sort(offsets.begin(), offsets.end(),
                         [](const StreamedUpdate::Offset& a, const StreamedUpdate::Offset& b) { return a.number < b.number; });
        QByteArray text = "xref\n";
        bool written = true;
        for (auto it = offsets.cbegin(); it != offsets.cend(); ++it) {
            if (std::next(it) != offsets.cend() && std::next(it)->number == it->number)
                continue;
            text += QByteArray::number(it->number) + " 1\n" + QByteArray::number(it->offset).rightJustified(10, '0') + ' '
                + QByteArray::number(it->generation).rightJustified(5, '0') + " n \n";
            if (text.size() > (1 << 20)) {
                written = written && file.write(text) == text.size();
                text.clear();
            }
        }
        if (!written) {
            fail(error, 23, localized("EXPORT_PDF_NOT_FINISHED_TEMPLATE", "The PDF file could not be finished: %1").arg(file.errorString()));
            return false;
        }
        text += "trailer\n<< /Size "
            + QByteArray::number(std::max(update.nextNumber, offsets.empty() ? 0 : offsets.back().number + 1))
            + " /Root " + rootReference;
        if (!infoReference.isEmpty())
            text += " /Info " + infoReference;
        text += " /Prev " + QByteArray::number(previous) + " >>\nstartxref\n" + QByteArray::number(xref) + "\n%%EOF\n";
        if (file.write(text) != text.size() || !file.flush()) {
            fail(error, 23, localized("EXPORT_PDF_NOT_FINISHED_TEMPLATE", "The PDF file could not be finished: %1").arg(file.errorString()));
            return false;
        }
        file.close();
    } catch (const std::exception& e) {
        fail(error, 23, localized("EXPORT_PDF_NOT_FINISHED_TEMPLATE", "The PDF file could not be finished: %1").arg(QString::fromUtf8(e.what())));
        return false;
    }
    return true;
}

bool ORAdvancedExportDocument::writeToFile(const QString& path, BriskenError* error)
{
    links_.clear();
    linkedPageCount_ = -1;
    const QString drawn = temporaryPathBeside(path, ".draw");
    const QString finished = temporaryPathBeside(path, ".pdf");
    const QString linksPath = temporaryPathBeside(path, ".links");
    QFile linksFile(linksPath);
    auto cleanUp = [&] {
        linksFile.close();
        for (const QString& file : {drawn, finished, linksPath}) {
            if (!file.isEmpty())
                QFile::remove(file);
        }
    };
    if (drawn.isEmpty() || finished.isEmpty() || linksPath.isEmpty()
        || !linksFile.open(QIODevice::ReadWrite | QIODevice::Truncate)) {
        cleanUp();
        fail(error, 24, localized("EXPORT_PDF_FOLDER_NOT_WRITABLE_TEMPLATE", "The PDF file \"%1\" could not be created: its folder cannot be written to.")
                            .arg(QDir::toNativeSeparators(path)));
        return false;
    }
    if (!drawPdf(drawn, linksFile, error) || !addLinksAndOutline(drawn, finished, linksFile, error)) {
        cleanUp();
        return false;
    }
    QFile::remove(drawn);
    linksFile.close();
    QFile::remove(linksPath);
    QFile::setPermissions(finished, QFileDevice::ReadOwner | QFileDevice::WriteOwner | QFileDevice::ReadGroup
                                        | QFileDevice::ReadOther);
    // rename() replaces an older report of the same name in one step.
    if (std::rename(QFile::encodeName(finished).constData(), QFile::encodeName(path).constData()) != 0) {
        cleanUp();
        fail(error, 25, localized("REPORT_PDF_NOT_WRITTEN_ERROR_TEMPLATE", "The PDF file \"%1\" could not be written.").arg(QDir::toNativeSeparators(path)));
        return false;
    }
    return true;
}
