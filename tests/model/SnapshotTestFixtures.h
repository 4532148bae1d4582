/*
 * Builds survey data for tests in a chain: a plain description of heard networks becomes network
 * objects, these become a scan result, and the scan becomes the value of a point at plan
 * coordinates. A test therefore only writes lists of Heard entries and gets finished points back.
 * The random survey feeds the same chain from one seeded generator, so equal arguments repeat the
 * same signals and positions.
 */
#pragma once

#include "WSNetwork.h"
#include "WSPointWithValue.h"
#include "WSWlanScanResult.h"

#include <QDateTime>
#include <algorithm>
#include <cmath>
#include <QString>

#include <optional>
#include <random>
#include <vector>

namespace snapshot_test {

// Tests fill this by position, as in {bssid, "a", -50, -90, 4e6}, so moving a member silently
// changes what those lists mean.
struct Heard {
    QString bssid;
    QString ssid;
    double rssi;
    double noise = -92;
    std::optional<double> downloadSpeed = std::nullopt;
    qint64 channel = 6;
};

inline WSNetworkPtr makeNetwork(const Heard& heard)
{
    auto network = std::make_shared<WSNetwork>();
    network->setBssid(heard.bssid);
    network->setSsid(heard.ssid);
    network->setRssi(heard.rssi);
    network->setNoise(heard.noise);
    network->setChannel(heard.channel);
    network->setWifiBand(0);
    network->setFrequencyWidth(20);
    network->setCenterChannel(quint64(heard.channel));
    network->setDownloadSpeed(heard.downloadSpeed);
    return network;
}

inline WSWlanScanResultPtr makeScan(const std::vector<Heard>& heard, QDateTime date = QDateTime())
{
    std::vector<WSNetworkPtr> networks;
    for (const auto& h : heard)
        networks.push_back(makeNetwork(h));
    auto scan = WSWlanScanResult::wlanScanResultWithWSNetworkArray(std::move(networks));
    // Without a valid date the scan gets a fixed instant instead of the current time, which keeps
    // results the same from run to run.
    scan->setScanDate(date.isValid() ? date : QDateTime::fromSecsSinceEpoch(1'700'000'000));
    return scan;
}

inline WSPointWithValuePtr makePoint(double x, double y, const std::vector<Heard>& heard,
                                     QDateTime date = QDateTime())
{
    return WSPointWithValue::pointWithXYValue(x, y, makeScan(heard, date));
}

inline QString bssidNumber(int i)
{
    // Steps of 16 leave the last hex digit at 0: i = 1 gives 0x001122000010.
    return WSNetwork::bssidStringFromNumber(0x001122000000ULL + quint64(i) * 16);
}

// `count` points on a jittered grid inside a 40 m x 30 m area, each hearing `networks`
// networks with seeded random signals.
inline std::vector<WSPointWithValuePtr> randomSurvey(int count, int networks, unsigned seed = 7)
{
    std::mt19937 random(seed);
    std::uniform_real_distribution<double> jitter(-0.2, 0.2);
    std::uniform_real_distribution<double> signal(-90, -30);
    // For 200 points, sqrt(266.7) gives 16 columns and 200 / 16 = 12 sets the row step to 28 / 12
    // m. Index 199 falls in row 12, at y = 29 plus jitter, still inside the 30 m.
    const int columns = std::max(1, int(std::sqrt(double(count) * 4.0 / 3.0)));
    std::vector<WSPointWithValuePtr> points;
    for (int i = 0; i < count; ++i) {
        const double x = 1 + (i % columns) * (38.0 / columns) + jitter(random);
        const double y = 1 + (i / columns) * (28.0 / std::max(1, count / columns)) + jitter(random);
        std::vector<Heard> heard;
        for (int n = 0; n < networks; ++n)
            heard.push_back({bssidNumber(n), QStringLiteral("net%1").arg(n), signal(random)});
        points.push_back(makePoint(x, y, heard));
    }
    return points;
}

} // namespace snapshot_test
