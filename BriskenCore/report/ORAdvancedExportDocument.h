#pragma once

#include "BriskenError.h"
#include "ORAdvancedExportDocumentPage.h"
#include "ORAdvancedExportPageCanvas.h"
#include "ORAdvancedExportPageSeries.h"
#include "ORAdvancedExportTextMeasurer.h"

#include <QList>
#include <QString>
#include <algorithm>
#include <deque>
#include <memory>
#include <vector>

// The report document: its ordered pages and its outline. A page series (see
// ORAdvancedExportPageSeries) stands in the list for all of its pages: page counts and indexes
// count its pages, and its pages are made only while they are drawn. Writing draws every page with QPainter
// on QPdfWriter (A4 portrait, one unit a point), then adds the link annotations the pages recorded
// while drawing and the outline as an update appended to that file, and renames the finished file over the target only
// when every step succeeded.
class QFile;

class ORAdvancedExportDocument {
public:
    struct OutlineNode {
        QString label;
        const ORAdvancedExportDocumentPage* target = nullptr;
        bool isOpen = true;
        std::vector<OutlineNode> children;
        // A node that stands for the outline entries of a page series: they take its place among
        // its siblings when the outline is written (its label, target and children are unused).
        std::shared_ptr<ORAdvancedExportPageSeries> series;
    };

    ORAdvancedExportDocument();

    // Every page, each page of a series counted.
    qsizetype pageCount() const { return pageCount_; }
    // The pages as laid out: a series once, for all of its pages.
    const QList<ORAdvancedExportDocumentPagePtr>& pages() const { return pages_; }
    // Inserts before the page of the index (counting every page of a series); an index inside a
    // series places the page after it.
    void insertPage(const ORAdvancedExportDocumentPagePtr& page, qsizetype index);
    void appendPage(const ORAdvancedExportDocumentPagePtr& page) { insertPage(page, pageCount_); }
    // The index of the page (of a series: its first page); -1 when the page is not in the document.
    qsizetype indexForPage(const ORAdvancedExportDocumentPage* page) const;
    // Tells every page its index (page numbers follow from it); a series its first page's.
    void numberPages() const;
    // The kind of every page of the last write, in order (pages of a series included).
    const std::vector<ORAdvancedExportPageKind>& writtenPageKinds() const { return writtenKinds_; }

    void setOutlineRoot(const OutlineNode& root) { outline_ = root; hasOutline_ = true; }
    bool hasOutline() const { return hasOutline_; }
    const OutlineNode& outlineRoot() const { return outline_; }

    // The PDF's Title entry; none when empty.
    void setTitle(const QString& title) { title_ = title; }
    const QString& title() const { return title_; }

    void setTextMeasurer(ORAdvancedExportTextMeasurerPtr measurer) { measurer_ = std::move(measurer); }
    const ORAdvancedExportTextMeasurer& textMeasurer() const { return *measurer_; }

    bool writeToFile(const QString& path, BriskenError* error);
    // How many pages are read at a time while the links and the outline are added, so that the
    // memory held does not grow with the report.
    void setPagesPerPdfBatch(qsizetype pages) { pagesPerPdfBatch_ = std::max<qsizetype>(1, pages); }

    // The links of the last write, per page index: rectangle in PDF points and target page index.
    struct WrittenLink {
        QRectF rect;
        qsizetype targetIndex = -1;
    };
    // Empty unless the document keeps them (it does unless told not to): while a report is written
    // its links wait in a file beside it, so that a long report does not hold them all.
    std::vector<std::vector<WrittenLink>> writtenLinks() const;
    void setKeepsWrittenLinks(bool keep) { keepsWrittenLinks_ = keep; }

private:
    // A link as drawn, by page index.
    struct PageLink {
        QRectF rect;
        qint32 page = -1;
        qint32 target = -1;
    };

    // The links go to `links` in page order as the pages are drawn, one fixed-size record each.
    bool drawPdf(const QString& path, QFile& links, BriskenError* error);
    // Where each object of the update lies goes to `offsets`, at the place of its number.
    bool addLinksAndOutline(const QString& input, const QString& output, QFile& links, QFile& offsets, BriskenError* error);

    QList<ORAdvancedExportDocumentPagePtr> pages_;
    qsizetype pageCount_ = 0;
    std::vector<ORAdvancedExportPageKind> writtenKinds_;
    OutlineNode outline_;
    bool hasOutline_ = false;
    QString title_;
    ORAdvancedExportTextMeasurerPtr measurer_;
    bool keepsWrittenLinks_ = true;
    // The links of the last write, in page order, when kept.
    std::deque<PageLink> links_;
    // The pages of the last write whose links were added; -1 before.
    qsizetype linkedPageCount_ = -1;
    qsizetype pagesPerPdfBatch_ = 1024;
};
