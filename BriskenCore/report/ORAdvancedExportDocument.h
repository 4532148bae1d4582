#pragma once

#include "BriskenError.h"
#include "ORAdvancedExportDocumentPage.h"
#include "ORAdvancedExportPageCanvas.h"
#include "ORAdvancedExportTextMeasurer.h"

#include <QList>
#include <QString>
#include <algorithm>
#include <deque>
#include <vector>

// The report document: its ordered pages and its outline. Writing draws every page with QPainter
// on QPdfWriter (A4 portrait, one unit a point), then adds the link annotations the pages recorded
// while drawing and the outline with qpdf, and renames the finished file over the target only
// when every step succeeded.
class ORAdvancedExportDocument {
public:
    struct OutlineNode {
        QString label;
        const ORAdvancedExportDocumentPage* target = nullptr;
        bool isOpen = true;
        std::vector<OutlineNode> children;
    };

    ORAdvancedExportDocument();

    qsizetype pageCount() const { return pages_.size(); }
    ORAdvancedExportDocumentPagePtr pageAt(qsizetype index) const { return pages_.value(index); }
    const QList<ORAdvancedExportDocumentPagePtr>& pages() const { return pages_; }
    void insertPage(const ORAdvancedExportDocumentPagePtr& page, qsizetype index);
    void appendPage(const ORAdvancedExportDocumentPagePtr& page) { insertPage(page, pages_.size()); }
    // -1 when the page is not in the document.
    qsizetype indexForPage(const ORAdvancedExportDocumentPage* page) const;
    // Tells every page its index (page numbers follow from it).
    void numberPages() const;

    void setOutlineRoot(const OutlineNode& root) { outline_ = root; hasOutline_ = true; }
    bool hasOutline() const { return hasOutline_; }
    const OutlineNode& outlineRoot() const { return outline_; }

    // The PDF's Title entry; none when empty.
    void setTitle(const QString& title) { title_ = title; }
    const QString& title() const { return title_; }

    void setTextMeasurer(ORAdvancedExportTextMeasurerPtr measurer) { measurer_ = std::move(measurer); }
    const ORAdvancedExportTextMeasurer& textMeasurer() const { return *measurer_; }

    bool writeToFile(const QString& path, BriskenError* error);
    // How many pages qpdf reads at a time while the links and the outline are added; each batch
    // is read by a qpdf of its own, so the memory held does not grow with the report.
    void setPagesPerPdfBatch(qsizetype pages) { pagesPerPdfBatch_ = std::max<qsizetype>(1, pages); }

    // The links of the last write, per page index: rectangle in PDF points and target page index.
    struct WrittenLink {
        QRectF rect;
        qsizetype targetIndex = -1;
    };
    std::vector<std::vector<WrittenLink>> writtenLinks() const;

private:
    // A link as drawn, by page index: every page of a long report has a few, so they are kept as
    // one run of small records rather than a list per page.
    struct PageLink {
        QRectF rect;
        qint32 page = -1;
        qint32 target = -1;
    };

    bool drawPdf(const QString& path, BriskenError* error);
    bool addLinksAndOutline(const QString& input, const QString& output, BriskenError* error);

    QList<ORAdvancedExportDocumentPagePtr> pages_;
    OutlineNode outline_;
    bool hasOutline_ = false;
    QString title_;
    ORAdvancedExportTextMeasurerPtr measurer_;
    // In page order; a deque grows without copying what it holds.
    std::deque<PageLink> links_;
    // The pages of the last write whose links were added; -1 before.
    qsizetype linkedPageCount_ = -1;
    qsizetype pagesPerPdfBatch_ = 1024;
};
