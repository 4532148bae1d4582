/*
 * Builds a small survey with fixed signal values and binds it to a heat map canvas. SmallSurvey
 * makes each point through network() and scanOf(), and bind() then shows the view and hands it the
 * zone and the snapshot. Both are plain members, so a test can put its own in their place first;
 * bind() takes whichever are set when it runs.
 */
#pragma once

#include "../common/TestSupport.h"
#include "../model/ModelTestSupport.h"
#include "../model/SnapshotTestFixtures.h"

#include "heatmapviews/ORBriskenVisualizationView.h"
#include "model/BriskenSurveyZone.h"
#include "model/BriskenSurveyZoneSnapshot.h"
#include "scanning/WSNetwork.h"
#include "scanning/WSWlanScanResult.h"
#include "values/WSPointWithValue.h"

#include <QCoreApplication>

#include <functional>

namespace canvas_test {

inline QString bssid(int n)
{
    return snapshot_test::bssidNumber(n);
}

// One network heard at a point; `edit` sets anything beyond the signal.
inline WSNetworkPtr network(int n, double rssi, quint64 band, const std::function<void(WSNetwork&)>& edit = {})
{
    auto net = snapshot_test::makeNetwork({ bssid(n), QStringLiteral("net%1").arg(n), rssi });
    net->setWifiBand(band);
    // Runs last, so an edit can override the band as well. The check is needed because calling an
    // empty std::function throws.
    if (edit)
        edit(*net);
    return net;
}

inline WSWlanScanResultPtr scanOf(std::vector<WSNetworkPtr> networks)
{
    auto scan = WSWlanScanResult::wlanScanResultWithWSNetworkArray(std::move(networks));
    // A fixed time keeps the scan date the same on every run.
    scan->setScanDate(QDateTime::fromSecsSinceEpoch(1'700'000'000));
    return scan;
}

// A 20 m x 10 m zone (2000 x 1000 map pixels) with a walk of 8 points and, when asked, a second
// walk of 3 points; every point hears three networks, one in each band.
struct SmallSurvey {
    BriskenSurveyZonePtr zone = model_test::makeZone(QStringLiteral("Floor"), 2000, 1000, 1.0);
    BriskenSurveyZoneSnapshotPtr snapshot = BriskenSurveyZoneSnapshot::create();
    QStringList bssids { bssid(0), bssid(1), bssid(2) };

    explicit SmallSurvey(bool secondPath = false)
    {
        zone->setScanDiameterCm(300);
        zone->addSnapshot(snapshot);
        snapshot->setParentZone(zone);
        // The walk zigzags while the signal falls by 3 a step: i = 0 gives (2, 6) at -45, i = 7
        // gives (17.4, 3) at -66.
        for (int i = 0; i < 8; ++i)
            add(0, QPointF(2 + i * 2.2, i % 2 ? 3 : 6), -45 - i * 3);
        if (secondPath)
            for (int i = 0; i < 3; ++i)
                add(1, QPointF(4 + i * 5, 8.5), -60);
        snapshot->setSelectedNetworksBSSIDs(bssids);
    }
    void add(quint64 path, QPointF at, double rssi)
    {
        // The numbers 0 to 2 match `bssids`, so the selection covers each network heard here. An
        // rssi of -45 gives -45, -53 and -60.
        auto scan = scanOf({ network(0, rssi, 0), network(1, rssi - 8, 1), network(2, rssi - 15, 2) });
        snapshot->addScanPointToPathWithNum(WSPointWithValue::pointWithXYValue(at.x(), at.y(), scan), path, false);
    }
};

// Records what the canvas tells its workspace.
struct RecordingDelegate : ORBriskenVisualizationViewDelegate {
    std::vector<QPointF> clicks;
    // Returned for every click; a test sets it to false to play a delegate that declines.
    bool answer = true;
    int scanPointsChangedCount = 0;
    bool pointClickedHitInMarker(const QPointF& mapPoint, bool) override
    {
        clicks.push_back(mapPoint);
        return answer;
    }
    void scanPointsChanged() override { ++scanPointsChangedCount; }
};

inline void bind(ORBriskenVisualizationView& view, const SmallSurvey& survey)
{
    view.resize(900, 600);
    view.show();
    brisken_test::turnEventsUntil([&] { return view.isVisible(); });
    view.setActiveZone(survey.zone);
    view.setActiveSnapshot(survey.snapshot);
}

}
