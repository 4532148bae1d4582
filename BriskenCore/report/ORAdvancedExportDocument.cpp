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

#include <cstdio>
#include <exception>
#include <map>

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

bool ORAdvancedExportDocument::drawPdf(const QString& path, std::vector<std::vector<ORAdvancedExportLink>>& links,
                                       BriskenError* error)
{
    QPdfWriter writer(path);
    writer.setResolution(72);
    writer.setPageSize(QPageSize(QSize(595, 842), QStringLiteral("A4"), QPageSize::ExactMatch));
    writer.setPageMargins(QMarginsF(0, 0, 0, 0), QPageLayout::Point);
    writer.setCreator(QStringLiteral("Brisken"));
    writer.setTitle(title_);
    QPainter painter;
    if (!painter.begin(&writer)) {
        fail(error, 20, QStringLiteral("The PDF file \"%1\" could not be created.").arg(QDir::toNativeSeparators(path)));
        return false;
    }
    numberPages();
    links.assign(static_cast<size_t>(pages_.size()), {});
    for (qsizetype i = 0; i < pages_.size(); ++i) {
        if (i > 0 && !writer.newPage()) {
            painter.end();
            fail(error, 21, QStringLiteral("The PDF file \"%1\" could not be written.").arg(QDir::toNativeSeparators(path)));
            return false;
        }
        painter.save();
        ORAdvancedExportPageCanvas canvas(painter, *measurer_, &links[static_cast<size_t>(i)]);
        pages_.at(i)->drawPage(canvas);
        painter.restore();
    }
    if (!painter.end()) {
        fail(error, 21, QStringLiteral("The PDF file \"%1\" could not be written.").arg(QDir::toNativeSeparators(path)));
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

// The objects of the update, written as text: qpdf objects cost kilobytes each, and a long report
// has tens of thousands of links.
struct Update {
    int nextNumber = 0;
    std::map<int, std::pair<int, QByteArray>> objects; // number -> generation, body

    int add(const QByteArray& body)
    {
        const int n = nextNumber++;
        objects[n] = {0, body};
        return n;
    }
    static QByteArray reference(int n, int generation = 0)
    {
        return QByteArray::number(n) + ' ' + QByteArray::number(generation) + " R";
    }
};

struct PageTargets {
    std::vector<QPDFPageObjectHelper>& pages;
    std::vector<QByteArray> destinations;

    // "[page /XYZ left top null]": the top-left corner of the page.
    const QByteArray& destination(size_t index)
    {
        if (destinations.empty())
            destinations.resize(pages.size());
        if (destinations[index].isEmpty()) {
            const QPDFObjectHandle::Rectangle box = pages[index].getMediaBox().getArrayAsRectangle();
            destinations[index] = '[' + QByteArray::fromStdString(pages[index].getObjectHandle().unparse()) + " /XYZ "
                + number(box.llx) + ' ' + number(box.ury) + " null]";
        }
        return destinations[index];
    }
};

// Writes the outline items below `parent` (an object number); returns the visible descendants and
// the first and last child numbers.
int addOutlineChildren(Update& update, int parent, const ORAdvancedExportDocument::OutlineNode& node, PageTargets& targets,
                       const QHash<const ORAdvancedExportDocumentPage*, int>& index, int* first, int* last)
{
    std::vector<int> numbers;
    for (size_t i = 0; i < node.children.size(); ++i)
        numbers.push_back(update.add(QByteArray()));
    int visible = 0;
    for (size_t i = 0; i < node.children.size(); ++i) {
        const auto& child = node.children[i];
        QByteArray body = "<< /Title " + pdfTextString(child.label) + " /Parent " + Update::reference(parent);
        const int target = index.value(child.target, -1);
        if (target >= 0 && static_cast<size_t>(target) < targets.pages.size())
            body += " /Dest " + targets.destination(static_cast<size_t>(target));
        if (i > 0)
            body += " /Prev " + Update::reference(numbers[i - 1]);
        if (i + 1 < numbers.size())
            body += " /Next " + Update::reference(numbers[i + 1]);
        int childFirst = -1, childLast = -1;
        const int below = addOutlineChildren(update, numbers[i], child, targets, index, &childFirst, &childLast);
        if (childFirst >= 0) {
            body += " /First " + Update::reference(childFirst) + " /Last " + Update::reference(childLast) + " /Count "
                + QByteArray::number(child.isOpen ? below : -below);
        }
        body += " >>";
        update.objects[numbers[i]].second = body;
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

}

bool ORAdvancedExportDocument::addLinksAndOutline(const QString& input, const QString& output,
                                                  const std::vector<std::vector<ORAdvancedExportLink>>& links,
                                                  BriskenError* error)
{
    // The links and the outline are appended to QPdfWriter's file as an incremental update: qpdf
    // reads the page tree only, and the changed page dictionaries, the annotations, the outline
    // and the catalogue are written after the original bytes. A report of thousands of pages is
    // never loaded whole.
    try {
        // qpdf keeps the file name pointers: the encoded names must outlive it.
        const QByteArray inputName = QFile::encodeName(input);
        QPDF pdf;
        pdf.processFile(inputName.constData());
        std::vector<QPDFPageObjectHelper> pages = QPDFPageDocumentHelper(pdf).getAllPages();
        if (pages.size() != static_cast<size_t>(pages_.size())) {
            fail(error, 22, localized("EXPORT_PDF_PAGE_COUNT_TEMPLATE", "The PDF file holds %1 pages instead of %2.").arg(pages.size()).arg(pages_.size()));
            return false;
        }
        // Page indexes looked up once per write, not per link.
        QHash<const ORAdvancedExportDocumentPage*, int> index;
        for (qsizetype i = 0; i < pages_.size(); ++i)
            index.insert(pages_.at(i).get(), static_cast<int>(i));
        QPDFObjectHandle trailer = pdf.getTrailer();
        Update update;
        update.nextNumber = static_cast<int>(trailer.getKey("/Size").isInteger() ? trailer.getKey("/Size").getIntValue() : 0);
        // The trailer's size names the first free number; asking qpdf to count the objects would
        // make it read them all.
        if (update.nextNumber <= 0) {
            fail(error, 22, localized("EXPORT_PDF_NO_OBJECT_COUNT", "The PDF file has no object count."));
            return false;
        }
        PageTargets targets{pages, {}};
        writtenLinks_.assign(pages.size(), {});
        for (size_t i = 0; i < links.size() && i < pages.size(); ++i) {
            QByteArray annots;
            for (const ORAdvancedExportLink& link : links[i]) {
                const int target = index.value(link.target, -1);
                if (target < 0)
                    continue;
                const int n = update.add("<< /Type /Annot /Subtype /Link /Rect [" + number(link.rect.left()) + ' '
                                         + number(link.rect.top()) + ' ' + number(link.rect.right()) + ' '
                                         + number(link.rect.bottom()) + "] /Border [0 0 0] /Dest "
                                         + targets.destination(static_cast<size_t>(target)) + " >>");
                annots += ' ' + Update::reference(n);
                writtenLinks_[i].push_back({link.rect, target});
            }
            if (annots.isEmpty())
                continue;
            QPDFObjectHandle pageObject = pages[i].getObjectHandle();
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
                continue;
            body.insert(close, " /Annots [" + annots + " ] ");
            const QPDFObjGen og = pageObject.getObjGen();
            update.objects[og.getObj()] = {og.getGen(), body};
        }
        if (hasOutline_ && !outline_.children.empty()) {
            const int outlines = update.add(QByteArray());
            int first = -1, last = -1;
            const int visible = addOutlineChildren(update, outlines, outline_, targets, index, &first, &last);
            update.objects[outlines].second = "<< /Type /Outlines /First " + Update::reference(first) + " /Last "
                + Update::reference(last) + " /Count " + QByteArray::number(visible) + " >>";
            QPDFObjectHandle root = pdf.getRoot();
            root.replaceKey("/PageMode", QPDFObjectHandle::newName("/UseOutlines"));
            root.removeKey("/Outlines");
            QByteArray body = QByteArray::fromStdString(root.unparseResolved());
            const qsizetype close = body.lastIndexOf(">>");
            if (close >= 0) {
                body.insert(close, " /Outlines " + Update::reference(outlines) + ' ');
                const QPDFObjGen og = root.getObjGen();
                update.objects[og.getObj()] = {og.getGen(), body};
            }
        }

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
        qint64 position = file.size();
        file.seek(position);
        QByteArray text("\n");
        std::vector<std::pair<int, std::pair<int, qint64>>> offsets;
        for (const auto& [n, entry] : update.objects) {
            offsets.push_back({n, {entry.first, position + text.size()}});
            text += QByteArray::number(n) + ' ' + QByteArray::number(entry.first) + " obj\n" + entry.second + "\nendobj\n";
            if (text.size() > (1 << 20)) {
                if (file.write(text) != text.size()) {
                    fail(error, 23, localized("EXPORT_PDF_NOT_FINISHED_TEMPLATE", "The PDF file could not be finished: %1").arg(file.errorString()));
                    return false;
                }
                position += text.size();
                text.clear();
            }
        }
        const qint64 xref = position + text.size();
        text += "xref\n";
        for (const auto& [n, entry] : offsets) {
            text += QByteArray::number(n) + " 1\n" + QByteArray::number(entry.second).rightJustified(10, '0') + ' '
                + QByteArray::number(entry.first).rightJustified(5, '0') + " n \n";
        }
        text += "trailer\n<< /Size " + QByteArray::number(std::max(update.nextNumber, offsets.empty() ? 0 : offsets.back().first + 1))
            + " /Root " + QByteArray::fromStdString(pdf.getRoot().unparse());
        if (trailer.hasKey("/Info"))
            text += " /Info " + QByteArray::fromStdString(trailer.getKey("/Info").unparse());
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
    writtenLinks_.clear();
    const QString drawn = temporaryPathBeside(path, ".draw");
    const QString finished = temporaryPathBeside(path, ".pdf");
    auto cleanUp = [&] {
        if (!drawn.isEmpty())
            QFile::remove(drawn);
        if (!finished.isEmpty())
            QFile::remove(finished);
    };
    if (drawn.isEmpty() || finished.isEmpty()) {
        cleanUp();
        fail(error, 24, localized("EXPORT_PDF_FOLDER_NOT_WRITABLE_TEMPLATE", "The PDF file \"%1\" could not be created: its folder cannot be written to.")
                            .arg(QDir::toNativeSeparators(path)));
        return false;
    }
    std::vector<std::vector<ORAdvancedExportLink>> links;
    if (!drawPdf(drawn, links, error) || !addLinksAndOutline(drawn, finished, links, error)) {
        cleanUp();
        return false;
    }
    QFile::remove(drawn);
    QFile::setPermissions(finished, QFileDevice::ReadOwner | QFileDevice::WriteOwner | QFileDevice::ReadGroup
                                        | QFileDevice::ReadOther);
    // rename() replaces an older report of the same name in one step.
    if (std::rename(QFile::encodeName(finished).constData(), QFile::encodeName(path).constData()) != 0) {
        cleanUp();
        fail(error, 25, QStringLiteral("The PDF file \"%1\" could not be written.").arg(QDir::toNativeSeparators(path)));
        return false;
    }
    return true;
}
