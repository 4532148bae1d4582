#pragma once

#include "../model/ModelTestSupport.h"
#include "../model/SnapshotTestFixtures.h"
#include "BriskenSurveyProjectData.h"
#include "BriskenSurveyZoneSnapshot.h"

#include <QString>
#include <QStringList>

namespace navigation_test {

// A snapshot of `zone` named `name` holding one walk: `points` points in a zigzag, each hearing
// two networks.
inline BriskenSurveyZoneSnapshotPtr addWalk(const BriskenSurveyZonePtr& zone, const QString& name, int points = 4,
                                            double y = 2.0, const QStringList& selected = {})
{
    auto snapshot = BriskenSurveyZoneSnapshot::create();
    snapshot->setName(name);
    zone->addSnapshot(snapshot);
    for (int i = 0; i < points; ++i) {
        snapshot->addScanPointToPathWithNum(
            snapshot_test::makePoint(1.0 + i * 1.5, y + (i % 2) * 1.5,
                                     {{snapshot_test::bssidNumber(0), QStringLiteral("Office"), -50.0 - i},
                                      {snapshot_test::bssidNumber(1), QStringLiteral("Guest"), -65.0 + i}}),
            0);
    }
    if (!selected.isEmpty())
        snapshot->setSelectedNetworksBSSIDs(selected);
    return snapshot;
}

// A zone with a map of 800 x 600 pixels at 20 pixels per metre.
inline BriskenSurveyZonePtr mappedZone(const QString& name)
{
    auto zone = model_test::makeZone(name, 800, 600, 0.2);
    zone->setScanDiameterCm(150);
    return zone;
}

}
