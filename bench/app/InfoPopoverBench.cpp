// The information popover of a place where 200 networks were heard: the rows built for the
// signal kind and the popover filled, sized and shown (target 200 ms).
#include "heatmapviews/ORBriskenPopupViewController.h"
#include "scanning/WSNetwork.h"
#include "scanning/WSWlanScanResult.h"
#include "workspace/BriskenNetworksOutlineModel.h"
#include "workspace/BriskenPointInfoRows.h"

#include <benchmark/benchmark.h>

#include <QApplication>

namespace {

// The scan, the row context and the popover are made once; each iteration builds the rows again
// and refills the same popover, so its construction is not timed.
void BM_PopoverFor200Networks(benchmark::State& state)
{
    std::vector<WSNetworkPtr> networks;
    QStringList selected;
    for (int i = 0; i < 200; ++i) {
        auto network = std::make_shared<WSNetwork>();
        network->setBssid(WSNetwork::bssidStringFromNumber(0x0011220000A0ULL + quint64(i)));
        network->setSsid(QStringLiteral("Network %1").arg(i));
        // Levels run from -40 down to -94 in a scattered order, so networks fall on both sides of
        // the -75 minimum set below: i = 5 gives -75 and i = 6 gives -82.
        network->setRssi(-40 - (i * 7) % 55);
        network->setChannel(i % 2 ? 36 : 6);
        network->setWifiBand(i % 2);
        network->setSecurityModes(WSCodeList {4});
        networks.push_back(network);
        selected << network->bssid();
    }
    const auto scan = WSWlanScanResult::wlanScanResultWithWSNetworkArray(networks);
    BriskenNetworksOutlineModel tooltips;
    BriskenPointInfoRows::NetworkContext context;
    context.selectedBSSIDs = QSet<QString>(selected.begin(), selected.end());
    context.vis.setMinSignalValue(-75);
    // The function refers to the tooltip model, which must outlive every use of the context.
    context.tooltipFor = [&tooltips](const WSNetwork& network) { return tooltips.tooltipFor(network); };
    ORBriskenPopupViewController popup;
    for (auto _ : state) {
        popup.setDataArray({BriskenPointInfoRows::dataArrayForScanResult(scan.get(), context)});
        popup.initialize();
        popup.setTitle(BriskenPointInfoRows::popoverCaptionStringForVisType(0));
        popup.showAt(QPoint(300, 300), ORBriskenPopupViewController::FitColumn::Values);
        // Turns the events caused by showing the popover within the timed pass.
        QApplication::processEvents();
        // Hiding makes the next pass show the popover anew, and its cost is part of the time.
        popup.hide();
    }
}
BENCHMARK(BM_PopoverFor200Networks)->Unit(benchmark::kMillisecond);

}
