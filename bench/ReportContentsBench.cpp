// The contents of a 3,000-page report with 600 entries: the entries, the outline, the page
// numbers and every contents page drawn. Must be linear in entries + pages.
#include "../tests/report/ReportTestSupport.h"

#include "ORAdvancedExportContents.h"
#include "ORAdvancedExportDocument.h"
#include "ORAdvancedExportPageCanvas.h"
#include "ORBriskenAdvancedExportContentsPage.h"
#include "ORBriskenAdvancedExportSnapshotInfoPage.h"
#include "ORBriskenAdvancedExportVisTablePage.h"
#include "ORBriskenAdvancedExportZoneInfoPage.h"

#include <benchmark/benchmark.h>

#include <QPainter>
#include <QPicture>

namespace {

void BM_Contents(benchmark::State& state)
{
    const int pages = static_cast<int>(state.range(0));
    // Each fifth page is a zone or snapshot page, so 3,000 pages give 600 here. This figure feeds
    // only the complexity fit; the "entries" counter reports the size of the list actually built.
    const int entries = pages / 5;
    auto zone = report_test::makeZone(QStringLiteral("Zone"));
    auto snapshot = report_test::addSnapshot(zone, QStringLiteral("S"), {});
    ORAdvancedExportDocument document;
    for (int i = 0; i < pages; ++i) {
        // The pages repeat in tens: i = 0 is zone page "1", i = 5 snapshot page "1.1", i = 10 zone
        // page "2", i = 15 snapshot page "2.1". Four table pages follow each of them.
        if (i % 5 == 0 && (i / 5) % 2 == 0) {
            auto page = std::make_shared<ORBriskenAdvancedExportZoneInfoPage>();
            page->zone = zone;
            page->zoneNumberString = QString::number(i / 10 + 1);
            document.appendPage(page);
        } else if (i % 5 == 0) {
            auto page = std::make_shared<ORBriskenAdvancedExportSnapshotInfoPage>();
            page->snapshot = snapshot;
            page->snapshotNumberString = QStringLiteral("%1.1").arg(i / 10 + 1);
            document.appendPage(page);
        } else {
            document.appendPage(std::make_shared<ORBriskenAdvancedExportVisTablePage>());
        }
    }
    for (auto _ : state) {
        const auto items = ORAdvancedExportContents::contentsItemsForDocument(document, false);
        // The outline gets its own list, built with the flag set to true, so each pass pays for
        // building the entries twice.
        const auto outline = ORAdvancedExportContents::outlineForDocument(document,
                                                                          ORAdvancedExportContents::contentsItemsForDocument(document, true));
        benchmark::DoNotOptimize(outline.children.size());
        document.numberPages();
        ORBriskenAdvancedExportContentsPage page;
        page.title = QStringLiteral("Contents");
        page.contentsItems = items;
        // The step is read after a page has been drawn and must be above zero, or the loop would
        // not end. An empty list draws nothing.
        for (quint64 first = 0; first < items.size(); first += page.numberOfRowfcanDraw()) {
            page.firstRowNumber = first;
            // Declared before its painter, since a paint device has to outlive the painter working
            // on it.
            QPicture picture;
            QPainter painter(&picture);
            ORAdvancedExportPageCanvas canvas(painter, *ORAdvancedExportTextMeasurer::standardMeasurer(), nullptr);
            page.drawPage(canvas);
            painter.end();
        }
        state.counters["entries"] = static_cast<double>(items.size());
    }
    // N is 3,600 for 3,000 pages and 7,200 for 6,000.
    state.SetComplexityN(pages + entries);
}

}

BENCHMARK(BM_Contents)->Arg(3000)->Arg(6000)->Unit(benchmark::kMillisecond)->Complexity(benchmark::oN);
