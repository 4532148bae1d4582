#pragma once

#include <QRectF>
#include <memory>

class ORAdvancedExportPageCanvas;

// The kinds of report pages, for the builder's bookkeeping and for the contents.
enum class ORAdvancedExportPageKind {
    Title,
    Contents,
    ProjectInfo,
    BuildingsProjectInfo,
    ProjectTable,
    BuildingTable,
    BuildingInfo,
    OtherAreasInfo,
    ZoneInfo,
    ZoneTable,
    SnapshotInfo,
    VisMap,
    VisTable,
};

// One page of a report document: A4 portrait, 595 x 842 points, that draws itself when the
// document is written. The document tells every page its index just before it writes.
class ORAdvancedExportDocumentPage {
public:
    virtual ~ORAdvancedExportDocumentPage() = default;

    virtual ORAdvancedExportPageKind pageKind() const = 0;
    virtual void drawPage(ORAdvancedExportPageCanvas& canvas) = 0;

    static QRectF boundsForBox() { return QRectF(0, 0, 595, 842); }

    // The 1-based number of the page in its document as of the last write (0 before).
    quint64 pageNumber() const { return pageIndex_ + 1; }
    void setPageIndex(quint64 index) { pageIndex_ = index; }

private:
    quint64 pageIndex_ = 0;
};

using ORAdvancedExportDocumentPagePtr = std::shared_ptr<ORAdvancedExportDocumentPage>;
