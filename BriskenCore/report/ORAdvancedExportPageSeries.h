#pragma once

#include "BriskenError.h"
#include "ORAdvancedExportDocumentPage.h"

#include <QString>
#include <vector>

// Pages that a document counts and numbers from the start but that are made only while the
// document draws them, a group at a time, and let go once drawn: a report of thousands of maps
// holds none of their pages while it is laid out and written. The series stands in the document's
// page list for all of its pages; its own page index is that of its first page.
class ORAdvancedExportPageSeries : public ORAdvancedExportDocumentPage {
public:
    // How many pages the series stands for: the groups it makes add up to exactly this.
    virtual qsizetype seriesPageCount() const = 0;
    // Starts over at the first page; false (with the reason) when the pages cannot be made.
    virtual bool rewindSeries(BriskenError* error) = 0;
    // The next pages in order: a page and those that link to it (a map and its tables), so that a
    // group's links resolve while it is drawn. Empty after the last page, or on failure with
    // the reason set.
    virtual std::vector<ORAdvancedExportDocumentPagePtr> nextPageGroup(BriskenError* error) = 0;

    // The outline entries of the series' pages: the label and the page, counted from the first.
    struct OutlineEntry {
        QString label;
        qsizetype pageOffset = 0;
    };
    virtual bool outlineEntries(std::vector<OutlineEntry>* entries, BriskenError* error) = 0;

    // A series draws nothing of its own.
    void drawPage(ORAdvancedExportPageCanvas&) override { }
};
