// The access-point table of 2,000 networks in 40 vendor groups: the rows and their heights are
// computed once for the series, then every page break is found and every page drawn (into a
// picture, as the PDF writer would draw it). Doubling the networks must roughly double the time.
#include "../tests/report/ReportTestSupport.h"

#include "ORAdvancedExportPageCanvas.h"
#include "ORBriskenAdvancedExportVisTablePage.h"

#include <benchmark/benchmark.h>

#include <QPainter>
#include <QPicture>

namespace {

class PlanningProject : public BriskenSurveyProjectData {
public:
    bool isPredictiveProject() const override { return true; }
};

void BM_AccessPointTable(benchmark::State& state)
{
    const int count = static_cast<int>(state.range(0));
    std::vector<WSNetworkPtr> networks;
    QList<ORBriskenAdvancedExportVisTablePage::CatalogueVendor> vendors;
    for (int v = 0; v < 40; ++v)
        vendors.append({QStringLiteral("Vendor %1").arg(v), QStringLiteral("02:00:%1").arg(v, 2, 16, QLatin1Char('0')), false});
    for (int i = 0; i < count; ++i) {
        auto n = std::make_shared<WSNetwork>();
        n->setBssid(QStringLiteral("02:00:%1:00:%2:%3").arg(i % 40, 2, 16, QLatin1Char('0')).arg((i / 256) % 256, 2, 16, QLatin1Char('0')).arg(i % 256, 2, 16, QLatin1Char('0')));
        n->setSsid(QStringLiteral("Network %1").arg(i));
        n->setRssi(-40 - i % 50);
        n->setChannel(1 + i % 11);
        networks.push_back(n);
    }
    auto project = std::make_shared<PlanningProject>();
    qsizetype pages = 0;
    for (auto _ : state) {
        ORBriskenAdvancedExportVisTablePage first;
        first.exportProject = project;
        first.catalogueVendors = vendors;
        first.colontitleItems = {QStringLiteral("Bench"), QStringLiteral("Zone"), QStringLiteral("Snapshot")};
        first.configureWithNetworks(networks, {}, true, *ORAdvancedExportTextMeasurer::standardMeasurer());
        first.firstRowNumber = 1;
        pages = 0;
        for (const auto& page : ORBriskenAdvancedExportVisTablePage::pagesOfSeries(std::make_shared<ORBriskenAdvancedExportVisTablePage>(first))) {
            QPicture picture;
            QPainter painter(&picture);
            ORAdvancedExportPageCanvas canvas(painter, *ORAdvancedExportTextMeasurer::standardMeasurer(), nullptr);
            page->drawPage(canvas);
            painter.end();
            ++pages;
        }
    }
    state.counters["pages"] = static_cast<double>(pages);
    state.SetComplexityN(count);
}

}

BENCHMARK(BM_AccessPointTable)->Arg(2000)->Arg(4000)->Unit(benchmark::kMillisecond)->Complexity(benchmark::oN);
