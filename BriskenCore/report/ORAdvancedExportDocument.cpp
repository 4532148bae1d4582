#include "ORAdvancedExportDocument.h"
#include "ORAdvancedExportPdfPages.h"
#include "BriskenLocalization.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QHash>
#include <QPageSize>
#include <QPainter>
#include <QPdfWriter>
#include <QTemporaryFile>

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

namespace {

qsizetype spanOf(const ORAdvancedExportDocumentPage& page)
{
    const auto* series = dynamic_cast<const ORAdvancedExportPageSeries*>(&page);
    return series ? std::max<qsizetype>(0, series->seriesPageCount()) : 1;
}

}

void ORAdvancedExportDocument::insertPage(const ORAdvancedExportDocumentPagePtr& page, qsizetype index)
{
    if (!page)
        return;
    // The entry before which the page of the index stands.
    qsizetype entry = 0;
    for (qsizetype first = 0; entry < pages_.size() && first < index; ++entry)
        first += spanOf(*pages_.at(entry));
    pages_.insert(entry, page);
    pageCount_ += spanOf(*page);
}

qsizetype ORAdvancedExportDocument::indexForPage(const ORAdvancedExportDocumentPage* page) const
{
    qsizetype first = 0;
    for (const auto& entry : pages_) {
        if (entry.get() == page)
            return first;
        first += spanOf(*entry);
    }
    return -1;
}

void ORAdvancedExportDocument::numberPages() const
{
    qsizetype first = 0;
    for (const auto& entry : pages_) {
        entry->setPageIndex(static_cast<quint64>(first));
        first += spanOf(*entry);
    }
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
    writtenKinds_.clear();
    // Page indexes looked up once per write, not per link; a series' pages while they are drawn.
    QHash<const ORAdvancedExportDocumentPage*, qint32> index;
    for (const auto& entry : pages_) {
        if (!dynamic_cast<const ORAdvancedExportPageSeries*>(entry.get()))
            index.insert(entry.get(), static_cast<qint32>(entry->pageNumber() - 1));
    }
    links_.clear();
    std::vector<ORAdvancedExportLink> pageLinks;
    const QString notWritten = localized("REPORT_PDF_NOT_WRITTEN_ERROR_TEMPLATE", "The PDF file \"%1\" could not be written.").arg(QDir::toNativeSeparators(path));
    qsizetype i = 0;
    // Draws the page as page i; false when the file cannot take it.
    auto draw = [&](ORAdvancedExportDocumentPage& page) {
        if (i > 0 && !writer.newPage()) {
            fail(error, 21, notWritten);
            return false;
        }
        painter.save();
        pageLinks.clear();
        ORAdvancedExportPageCanvas canvas(painter, *measurer_, &pageLinks);
        page.drawPage(canvas);
        painter.restore();
        writtenKinds_.push_back(page.pageKind());
        // A link to a page outside the document leads nowhere and is left out.
        for (const ORAdvancedExportLink& link : pageLinks) {
            const qint32 target = index.value(link.target, -1);
            if (target < 0)
                continue;
            if (!writeLinkRecord(linksFile, link.rect, static_cast<qint32>(i), target)) {
                fail(error, 21, notWritten);
                return false;
            }
            if (keepsWrittenLinks_)
                links_.push_back({link.rect, static_cast<qint32>(i), target});
        }
        ++i;
        return true;
    };
    for (const auto& entry : pages_) {
        auto* series = dynamic_cast<ORAdvancedExportPageSeries*>(entry.get());
        if (!series) {
            if (!draw(*entry)) {
                painter.end();
                return false;
            }
            continue;
        }
        // The series' pages, a group at a time; they must be as many as were counted, or every
        // later page number, link and outline entry would be wrong.
        const qsizetype end = i + std::max<qsizetype>(0, series->seriesPageCount());
        bool made = series->rewindSeries(error);
        while (made && i < end) {
            const auto group = series->nextPageGroup(error);
            if (group.empty() || i + static_cast<qsizetype>(group.size()) > end) {
                made = false;
                break;
            }
            for (size_t k = 0; k < group.size(); ++k) {
                group[k]->setPageIndex(static_cast<quint64>(i + static_cast<qsizetype>(k)));
                index.insert(group[k].get(), static_cast<qint32>(i + static_cast<qsizetype>(k)));
            }
            for (const auto& page : group) {
                if (!draw(*page)) {
                    painter.end();
                    return false;
                }
            }
            for (const auto& page : group)
                index.remove(page.get());
        }
        if (!made) {
            painter.end();
            if (!error || error->message.isEmpty())
                fail(error, 21, notWritten);
            return false;
        }
    }
    if (!painter.end()) {
        fail(error, 21, notWritten);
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

// The incremental update, written to the file object by object as each is made. Where each
// object went is written to a second file at the place of its number (8 bytes each), so that
// nothing per object stays in memory and the cross-reference section is read from it in number
// order. The text waits in one small buffer that is used again after each write.
struct StreamedUpdate {
    static constexpr qsizetype kBufferSize = 64 * 1024;

    StreamedUpdate(QFile& target, QFile& offsetsFile) : file(target), offsets(offsetsFile) { }

    QFile& file;
    QFile& offsets;
    qint64 position = 0; // where `pending` starts in the file
    QByteArray pending;
    int nextNumber = 0;
    int largestWritten = -1;
    qint64 offsetsEnd = 0; // the end of the places written so far
    bool failed = false;

    // An object's place: its offset in the high 48 bits, its generation in the low 16. Zero is
    // no object (the update's objects all lie after the original file's first bytes).
    static quint64 place(qint64 offset, int generation)
    {
        return (static_cast<quint64>(offset) << 16) | static_cast<quint64>(generation & 0xFFFF);
    }

    int reserve() { return nextNumber++; }
    void write(int n, int generation, const QByteArray& body)
    {
        // A number written twice keeps its last writing. The numbers between the last one
        // written and this one read as zeros: no object.
        const quint64 at = place(position + pending.size(), generation);
        const qint64 slot = static_cast<qint64>(n) * 8;
        if (n < 0 || (slot > offsetsEnd && !offsets.resize(slot)) || (offsets.pos() != slot && !offsets.seek(slot))
            || offsets.write(reinterpret_cast<const char*>(&at), sizeof(at)) != sizeof(at))
            failed = true;
        offsetsEnd = std::max(offsetsEnd, slot + 8);
        largestWritten = std::max(largestWritten, n);
        pending += QByteArray::number(n) + ' ' + QByteArray::number(generation) + " obj\n" + body + "\nendobj\n";
        if (pending.size() > kBufferSize)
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
        pending.truncate(0);
    }
    static QByteArray reference(int n, int generation = 0)
    {
        return QByteArray::number(n) + ' ' + QByteArray::number(generation) + " R";
    }
};

// What a link or an outline item needs of a page: its object and the top-left corner of its box,
// as plain numbers.
struct PageSpot {
    int number = 0;
    int generation = 0;
    double left = 0;
    double top = 0;
};

// The spots of every page: the object number alone where the page has generation 0 and the box of
// the first page, as a written report's pages do, so that a long report keeps 4 bytes a page.
class PageSpots {
public:
    void assign(size_t count) { numbers_.assign(count, 0); others_.clear(); }
    size_t size() const { return numbers_.size(); }
    void set(size_t i, const PageSpot& spot)
    {
        if (i == 0) {
            left_ = spot.left;
            top_ = spot.top;
        }
        numbers_[i] = spot.number;
        if (spot.generation != 0 || spot.left != left_ || spot.top != top_)
            others_.insert(i, spot);
        else
            others_.remove(i);
    }
    PageSpot operator[](size_t i) const
    {
        const auto other = others_.constFind(i);
        return other != others_.constEnd() ? *other : PageSpot{numbers_[i], 0, left_, top_};
    }

private:
    std::vector<qint32> numbers_;
    double left_ = 0;
    double top_ = 0;
    QHash<size_t, PageSpot> others_;
};

// "[page /XYZ left top null]": the top-left corner of the page.
QByteArray destinationOf(const PageSpot& spot)
{
    return '[' + StreamedUpdate::reference(spot.number, spot.generation) + " /XYZ " + number(spot.left) + ' '
        + number(spot.top) + " null]";
}

// Writes the outline items below `parent` (an object number); returns the visible descendants and
// the first and last child numbers, or -1 when a series could not give its entries. A series node
// is replaced by its series' entries, which have no children.
int addOutlineChildren(StreamedUpdate& update, int parent, const ORAdvancedExportDocument::OutlineNode& node,
                       const PageSpots& spots, const QHash<const ORAdvancedExportDocumentPage*, int>& index,
                       int* first, int* last, BriskenError* error)
{
    struct Child {
        QString label;
        int target = -1;
        const ORAdvancedExportDocument::OutlineNode* node = nullptr;
    };
    std::vector<Child> children;
    std::vector<ORAdvancedExportPageSeries::OutlineEntry> entries;
    for (const auto& child : node.children) {
        if (!child.series) {
            children.push_back({child.label, index.value(child.target, -1), &child});
            continue;
        }
        if (!child.series->outlineEntries(&entries, error))
            return -1;
        const int start = static_cast<int>(child.series->pageNumber()) - 1;
        for (const auto& entry : entries)
            children.push_back({entry.label, start + static_cast<int>(entry.pageOffset), nullptr});
    }
    std::vector<int> numbers;
    for (size_t i = 0; i < children.size(); ++i)
        numbers.push_back(update.reserve());
    int visible = 0;
    for (size_t i = 0; i < children.size(); ++i) {
        const Child& child = children[i];
        QByteArray body = "<< /Title " + pdfTextString(child.label) + " /Parent " + StreamedUpdate::reference(parent);
        if (child.target >= 0 && static_cast<size_t>(child.target) < spots.size())
            body += " /Dest " + destinationOf(spots[static_cast<size_t>(child.target)]);
        if (i > 0)
            body += " /Prev " + StreamedUpdate::reference(numbers[i - 1]);
        if (i + 1 < numbers.size())
            body += " /Next " + StreamedUpdate::reference(numbers[i + 1]);
        int below = 0;
        const bool isOpen = !child.node || child.node->isOpen;
        if (child.node) {
            int childFirst = -1, childLast = -1;
            below = addOutlineChildren(update, numbers[i], *child.node, spots, index, &childFirst, &childLast, error);
            if (below < 0)
                return -1;
            if (childFirst >= 0) {
                body += " /First " + StreamedUpdate::reference(childFirst) + " /Last " + StreamedUpdate::reference(childLast)
                    + " /Count " + QByteArray::number(isOpen ? below : -below);
            }
        }
        body += " >>";
        update.write(numbers[i], 0, body);
        visible += 1 + (isOpen ? below : 0);
    }
    *first = numbers.empty() ? -1 : numbers.front();
    *last = numbers.empty() ? -1 : numbers.back();
    return visible;
}

}

bool ORAdvancedExportDocument::addLinksAndOutline(const QString& input, const QString& output, QFile& linksFile,
                                                  QFile& offsetsFile, BriskenError* error)
{
    // The links and the outline are appended to QPdfWriter's file as an incremental update: the
    // page tree is read a batch of pages at a time, and the changed page dictionaries, the
    // annotations, the outline and the catalogue are written after the original bytes as they are
    // made. What the links need of a page is kept as plain numbers, so a report of thousands of
    // pages is never held whole.
    const QString pagesUnreadable = localized("EXPORT_PDF_PAGES_UNREADABLE", "The PDF file could not be finished: its page tree could not be read.");
    try {
        const size_t batchSize = static_cast<size_t>(pagesPerPdfBatch_);
        std::unique_ptr<ORAdvancedExportPdfPages> source;
        std::vector<ORAdvancedExportPdfPages::Page> batch;
        // What links and outline items need of every page: its object and its top-left corner.
        PageSpots spots;
        auto readSpots = [&] {
            spots.assign(static_cast<size_t>(source->pageCount()));
            for (size_t from = 0; from < spots.size(); from += batchSize) {
                if (!source->readPages(from, std::min(spots.size(), from + batchSize), false, &batch))
                    return false;
                for (size_t i = 0; i < batch.size(); ++i)
                    spots.set(from + i, {batch[i].number, batch[i].generation, batch[i].left, batch[i].top});
            }
            return true;
        };
        // QPdfWriter's own layout is read directly, holding only the batch; a file laid out
        // otherwise is read through qpdf, which holds the file's whole cross-reference table.
        source = ORAdvancedExportPdfPages::openPlain(input);
        if (!source || source->pageCount() != pageCount_ || !readSpots()) {
            source = ORAdvancedExportPdfPages::openWithQpdf(input);
            if (source->pageCount() == pageCount_ && !readSpots()) {
                fail(error, 22, pagesUnreadable);
                return false;
            }
        }
        if (source->pageCount() != pageCount_) {
            fail(error, 22, localized("EXPORT_PDF_PAGE_COUNT_TEMPLATE", "The PDF file holds %1 pages instead of %2.").arg(source->pageCount()).arg(pageCount_));
            return false;
        }
        if (source->firstFreeNumber() <= 0) {
            fail(error, 22, localized("EXPORT_PDF_NO_OBJECT_COUNT", "The PDF file has no object count."));
            return false;
        }
        const size_t pageCount = spots.size();
        // Page indexes of the outline's targets (a series' entries know their own).
        QHash<const ORAdvancedExportDocumentPage*, int> index;
        for (const auto& entry : pages_)
            index.insert(entry.get(), static_cast<int>(entry->pageNumber()) - 1);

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
        const qint64 previous = ORAdvancedExportPdfPages::lastCrossReferenceOffset(file);
        if (previous < 0) {
            fail(error, 23, localized("EXPORT_PDF_NO_XREF", "The PDF file could not be finished: its cross-reference table was not found."));
            return false;
        }
        StreamedUpdate update(file, offsetsFile);
        update.nextNumber = source->firstFreeNumber();
        update.position = file.size();
        file.seek(update.position);
        update.pending = "\n";

        // The links are read back in page order: each batch takes the run of links of its pages.
        if (!linksFile.seek(0)) {
            fail(error, 23, localized("EXPORT_PDF_NOT_FINISHED_TEMPLATE", "The PDF file could not be finished: %1").arg(linksFile.errorString()));
            return false;
        }
        PageLink next;
        bool hasNext = false;
        auto readNext = [&] {
            hasNext = readLinkRecord(linksFile, &next.rect, &next.page, &next.target) && next.page >= 0
                && next.target >= 0 && static_cast<size_t>(next.target) < pageCount;
        };
        readNext();
        for (size_t from = 0; from < pageCount; from += batchSize) {
            const size_t to = std::min(pageCount, from + batchSize);
            while (hasNext && static_cast<size_t>(next.page) < from)
                readNext();
            if (!hasNext || static_cast<size_t>(next.page) >= to)
                continue;
            if (!source->readPages(from, to, true, &batch)) {
                fail(error, 23, pagesUnreadable);
                return false;
            }
            for (size_t k = 0; k < batch.size(); ++k) {
                const size_t i = from + k;
                QByteArray annots;
                for (; hasNext && static_cast<size_t>(next.page) <= i; readNext()) {
                    if (static_cast<size_t>(next.page) < i)
                        continue;
                    const PageLink& link = next;
                    const int n = update.add("<< /Type /Annot /Subtype /Link /Rect [" + number(link.rect.left()) + ' '
                                             + number(link.rect.top()) + ' ' + number(link.rect.right()) + ' '
                                             + number(link.rect.bottom()) + "] /Border [0 0 0] /Dest "
                                             + destinationOf(spots[static_cast<size_t>(link.target)]) + " >>");
                    annots += ' ' + StreamedUpdate::reference(n);
                }
                if (annots.isEmpty())
                    continue;
                // Annotations QPdfWriter made itself are kept in front of ours.
                const ORAdvancedExportPdfPages::Page& page = batch[k];
                QByteArray body = page.dictionary;
                const qsizetype close = body.lastIndexOf(">>");
                if (close < 0)
                    continue;
                body.insert(close, " /Annots [" + (page.annotations.isEmpty() ? QByteArray() : ' ' + page.annotations.join(' '))
                                       + annots + " ] ");
                update.write(page.number, page.generation, body);
            }
        }
        linkedPageCount_ = static_cast<qsizetype>(pageCount);
        if (hasOutline_ && !outline_.children.empty()) {
            const int outlines = update.reserve();
            int first = -1, last = -1;
            const int visible = addOutlineChildren(update, outlines, outline_, spots, index, &first, &last, error);
            if (visible < 0)
                return false;
            update.write(outlines, 0, "<< /Type /Outlines /First " + StreamedUpdate::reference(first) + " /Last "
                                          + StreamedUpdate::reference(last) + " /Count " + QByteArray::number(visible) + " >>");
            QByteArray body;
            if (!source->rootDictionary({QByteArrayLiteral("/PageMode"), QByteArrayLiteral("/Outlines")}, &body)) {
                fail(error, 23, pagesUnreadable);
                return false;
            }
            const qsizetype close = body.lastIndexOf(">>");
            if (close >= 0) {
                body.insert(close, " /PageMode /UseOutlines /Outlines " + StreamedUpdate::reference(outlines) + ' ');
                update.write(source->rootNumber(), source->rootGeneration(), body);
            }
        }

        update.flush();
        if (update.failed) {
            fail(error, 23, localized("EXPORT_PDF_NOT_FINISHED_TEMPLATE", "The PDF file could not be finished: %1").arg(file.errorString()));
            return false;
        }
        const qint64 xref = update.position;
        // In number order, as the places file holds them, a part at a time.
        QByteArray text = "xref\n";
        bool written = offsetsFile.flush() && offsetsFile.seek(0);
        std::vector<quint64> places(8192);
        for (qint64 first = 0; written && first <= update.largestWritten; first += static_cast<qint64>(places.size())) {
            const qint64 count = std::min<qint64>(static_cast<qint64>(places.size()), update.largestWritten + 1 - first);
            const qint64 bytes = count * 8;
            if (offsetsFile.read(reinterpret_cast<char*>(places.data()), bytes) != bytes) {
                written = false;
                break;
            }
            for (qint64 k = 0; k < count; ++k) {
                const quint64 at = places[static_cast<size_t>(k)];
                if (at == 0)
                    continue;
                text += QByteArray::number(first + k) + " 1\n" + QByteArray::number(static_cast<qint64>(at >> 16)).rightJustified(10, '0')
                    + ' ' + QByteArray::number(static_cast<int>(at & 0xFFFF)).rightJustified(5, '0') + " n \n";
            }
            if (text.size() > StreamedUpdate::kBufferSize) {
                written = file.write(text) == text.size();
                text.truncate(0);
            }
        }
        if (!written) {
            fail(error, 23, localized("EXPORT_PDF_NOT_FINISHED_TEMPLATE", "The PDF file could not be finished: %1").arg(file.errorString()));
            return false;
        }
        text += "trailer\n<< /Size "
            + QByteArray::number(std::max(update.nextNumber, update.largestWritten + 1))
            + " /Root " + source->rootReference();
        if (!source->infoReference().isEmpty())
            text += " /Info " + source->infoReference();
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
    const QString offsetsPath = temporaryPathBeside(path, ".offsets");
    QFile linksFile(linksPath);
    QFile offsetsFile(offsetsPath);
    auto cleanUp = [&] {
        linksFile.close();
        offsetsFile.close();
        for (const QString& file : {drawn, finished, linksPath, offsetsPath}) {
            if (!file.isEmpty())
                QFile::remove(file);
        }
    };
    if (drawn.isEmpty() || finished.isEmpty() || linksPath.isEmpty() || offsetsPath.isEmpty()
        || !linksFile.open(QIODevice::ReadWrite | QIODevice::Truncate)
        || !offsetsFile.open(QIODevice::ReadWrite | QIODevice::Truncate)) {
        cleanUp();
        fail(error, 24, localized("EXPORT_PDF_FOLDER_NOT_WRITABLE_TEMPLATE", "The PDF file \"%1\" could not be created: its folder cannot be written to.")
                            .arg(QDir::toNativeSeparators(path)));
        return false;
    }
    if (!drawPdf(drawn, linksFile, error) || !addLinksAndOutline(drawn, finished, linksFile, offsetsFile, error)) {
        cleanUp();
        return false;
    }
    QFile::remove(drawn);
    linksFile.close();
    QFile::remove(linksPath);
    offsetsFile.close();
    QFile::remove(offsetsPath);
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
