#pragma once

#include "BriskenError.h"
#include "ORAdvancedExportDocumentPage.h"
#include "ORAdvancedExportPageCanvas.h"
#include "ORAdvancedExportTextMeasurer.h"

#include <QList>
#include <QString>
#include <algorithm>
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
    const std::vector<std::vector<WrittenLink>>& writtenLinks() const { return writtenLinks_; }

private:
    bool drawPdf(const QString& path, std::vector<std::vector<ORAdvancedExportLink>>& links, BriskenError* error);
    bool addLinksAndOutline(const QString& input, const QString& output,
                            const std::vector<std::vector<ORAdvancedExportLink>>& links, BriskenError* error);

    QList<ORAdvancedExportDocumentPagePtr> pages_;
    OutlineNode outline_;
    bool hasOutline_ = false;
    QString title_;
    ORAdvancedExportTextMeasurerPtr measurer_;
    std::vector<std::vector<WrittenLink>> writtenLinks_;
    qsizetype pagesPerPdfBatch_ = 1024;
};
