#include "ORAdvancedExportDocument.h"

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

QPDFObjectHandle destinationForPage(QPDFPageObjectHelper& page)
{
    const QPDFObjectHandle::Rectangle box = page.getMediaBox().getArrayAsRectangle();
    QPDFObjectHandle destination = QPDFObjectHandle::newArray();
    destination.appendItem(page.getObjectHandle());
    destination.appendItem(QPDFObjectHandle::newName("/XYZ"));
    destination.appendItem(QPDFObjectHandle::newReal(box.llx, 2));
    destination.appendItem(QPDFObjectHandle::newReal(box.ury, 2));
    destination.appendItem(QPDFObjectHandle::newNull());
    return destination;
}

// Adds the children of an outline node below `parent`; returns the number of visible descendants.
int addOutlineChildren(QPDF& pdf, QPDFObjectHandle parent, const ORAdvancedExportDocument::OutlineNode& node,
                       std::vector<QPDFPageObjectHelper>& pages, const QHash<const ORAdvancedExportDocumentPage*, int>& index,
                       std::vector<QPDFObjectHandle>& made)
{
    QPDFObjectHandle previous;
    QPDFObjectHandle first;
    int visible = 0;
    for (const auto& child : node.children) {
        QPDFObjectHandle item = pdf.makeIndirectObject(QPDFObjectHandle::newDictionary());
        made.push_back(item);
        item.replaceKey("/Title", QPDFObjectHandle::newUnicodeString(child.label.toStdString()));
        item.replaceKey("/Parent", parent);
        const int target = index.value(child.target, -1);
        if (target >= 0 && static_cast<size_t>(target) < pages.size())
            item.replaceKey("/Dest", destinationForPage(pages[static_cast<size_t>(target)]));
        const int below = addOutlineChildren(pdf, item, child, pages, index, made);
        if (!child.children.empty())
            item.replaceKey("/Count", QPDFObjectHandle::newInteger(child.isOpen ? below : -below));
        if (previous.isInitialized()) {
            previous.replaceKey("/Next", item);
            item.replaceKey("/Prev", previous);
        } else {
            first = item;
        }
        previous = item;
        visible += 1 + (child.isOpen ? below : 0);
    }
    if (first.isInitialized()) {
        parent.replaceKey("/First", first);
        parent.replaceKey("/Last", previous);
    }
    return visible;
}

}

namespace {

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
            fail(error, 22, QStringLiteral("The PDF file holds %1 pages instead of %2.").arg(pages.size()).arg(pages_.size()));
            return false;
        }
        // Page indexes looked up once per write, not per link.
        QHash<const ORAdvancedExportDocumentPage*, int> index;
        for (qsizetype i = 0; i < pages_.size(); ++i)
            index.insert(pages_.at(i).get(), static_cast<int>(i));
        std::vector<QPDFObjectHandle> changed;
        writtenLinks_.assign(pages.size(), {});
        for (size_t i = 0; i < links.size() && i < pages.size(); ++i) {
            if (links[i].empty())
                continue;
            QPDFObjectHandle pageObject = pages[i].getObjectHandle();
            QPDFObjectHandle annots = pageObject.getKey("/Annots");
            if (!annots.isArray()) {
                annots = QPDFObjectHandle::newArray();
                pageObject.replaceKey("/Annots", annots);
            }
            for (const ORAdvancedExportLink& link : links[i]) {
                const int target = index.value(link.target, -1);
                if (target < 0)
                    continue;
                QPDFObjectHandle annotation = QPDFObjectHandle::newDictionary();
                annotation.replaceKey("/Type", QPDFObjectHandle::newName("/Annot"));
                annotation.replaceKey("/Subtype", QPDFObjectHandle::newName("/Link"));
                annotation.replaceKey("/Rect", QPDFObjectHandle::newArray(QPDFObjectHandle::Rectangle(
                                                   link.rect.left(), link.rect.top(), link.rect.right(), link.rect.bottom())));
                QPDFObjectHandle border = QPDFObjectHandle::newArray();
                for (int k = 0; k < 3; ++k)
                    border.appendItem(QPDFObjectHandle::newInteger(0));
                annotation.replaceKey("/Border", border);
                annotation.replaceKey("/Dest", destinationForPage(pages[static_cast<size_t>(target)]));
                QPDFObjectHandle indirect = pdf.makeIndirectObject(annotation);
                annots.appendItem(indirect);
                changed.push_back(indirect);
                writtenLinks_[i].push_back({link.rect, target});
            }
            // QPdfWriter may keep the list as an object of its own; it is written again then.
            if (annots.isIndirect())
                changed.push_back(annots);
            changed.push_back(pageObject);
        }
        if (hasOutline_ && !outline_.children.empty()) {
            QPDFObjectHandle outlines = pdf.makeIndirectObject(QPDFObjectHandle::newDictionary());
            outlines.replaceKey("/Type", QPDFObjectHandle::newName("/Outlines"));
            const int visible = addOutlineChildren(pdf, outlines, outline_, pages, index, changed);
            outlines.replaceKey("/Count", QPDFObjectHandle::newInteger(visible));
            changed.push_back(outlines);
            QPDFObjectHandle root = pdf.getRoot();
            root.replaceKey("/Outlines", outlines);
            root.replaceKey("/PageMode", QPDFObjectHandle::newName("/UseOutlines"));
            changed.push_back(root);
        }

        QFile::remove(output);
        if (!QFile::copy(input, output)) {
            fail(error, 23, QStringLiteral("The PDF file could not be finished: it could not be copied."));
            return false;
        }
        QFile file(output);
        if (!file.open(QIODevice::ReadWrite)) {
            fail(error, 23, QStringLiteral("The PDF file could not be finished: %1").arg(file.errorString()));
            return false;
        }
        const qint64 previous = lastStartXref(file);
        if (previous < 0) {
            fail(error, 23, QStringLiteral("The PDF file could not be finished: its cross-reference table was not found."));
            return false;
        }
        file.seek(file.size());
        QByteArray update("\n");
        std::map<int, std::pair<int, qint64>> offsets; // object number -> generation, offset
        qint64 position = file.size();
        int highest = 0;
        for (QPDFObjectHandle& object : changed) {
            const QPDFObjGen og = object.getObjGen();
            if (offsets.count(og.getObj()))
                continue;
            const QByteArray text = QByteArray::number(og.getObj()) + ' ' + QByteArray::number(og.getGen()) + " obj\n"
                + QByteArray::fromStdString(object.unparseResolved()) + "\nendobj\n";
            offsets[og.getObj()] = {og.getGen(), position + update.size()};
            update += text;
            highest = std::max(highest, og.getObj());
        }
        const qint64 xref = position + update.size();
        update += "xref\n";
        for (const auto& [number, entry] : offsets) {
            update += QByteArray::number(number) + " 1\n";
            update += QByteArray::number(entry.second).rightJustified(10, '0') + ' '
                + QByteArray::number(entry.first).rightJustified(5, '0') + " n \n";
        }
        QPDFObjectHandle trailer = pdf.getTrailer();
        const int size = std::max(highest + 1, static_cast<int>(trailer.getKey("/Size").isInteger() ? trailer.getKey("/Size").getIntValue() : 0));
        update += "trailer\n<< /Size " + QByteArray::number(size) + " /Root " + QByteArray::fromStdString(pdf.getRoot().unparse());
        if (trailer.hasKey("/Info"))
            update += " /Info " + QByteArray::fromStdString(trailer.getKey("/Info").unparse());
        update += " /Prev " + QByteArray::number(previous) + " >>\nstartxref\n" + QByteArray::number(xref) + "\n%%EOF\n";
        if (file.write(update) != update.size() || !file.flush()) {
            fail(error, 23, QStringLiteral("The PDF file could not be finished: %1").arg(file.errorString()));
            return false;
        }
        file.close();
    } catch (const std::exception& e) {
        fail(error, 23, QStringLiteral("The PDF file could not be finished: %1").arg(QString::fromUtf8(e.what())));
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
        fail(error, 24, QStringLiteral("The PDF file \"%1\" could not be created: its folder cannot be written to.")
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
