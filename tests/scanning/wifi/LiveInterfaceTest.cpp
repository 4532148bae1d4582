#include "CWInterfaceWraper.h"
#include "WSNetwork.h"
#include "wifi/BriskenNl80211WiFiBackend.h"

#include <gtest/gtest.h>

#include <cstdio>

namespace {

// Lists the networks around the machine through the real interface. Needs a wireless
// interface; on machines without one (build servers) it is skipped, which ctest reports as a
// test that did not run (tests/CMakeLists.txt).
TEST(LiveInterface, ListsRealNetworks)
{
    if (BriskenNl80211WiFiBackend::wirelessInterfaces().isEmpty())
        GTEST_SKIP() << "no wireless interface on this machine";
    auto backend = BriskenNl80211WiFiBackend::open(std::nullopt);
    ASSERT_NE(backend, nullptr);
    CWInterfaceWraper wrapper(std::move(backend));
    std::printf("interface %s, power %d, mode %d\n", qPrintable(wrapper.interfaceName()), wrapper.power(),
                wrapper.interfaceMode());
    if (!wrapper.power())
        GTEST_SKIP() << "the wireless interface is down";
    BriskenError error;
    const auto networks = wrapper.scanNetworksSetError(&error);
    ASSERT_TRUE(networks.has_value()) << qPrintable(error.message);
    for (const WSScanEntry& entry : *networks) {
        const WSNetworkPtr record = WSNetwork::networkWithNetwork(entry);
        EXPECT_FALSE(record->bssid().isEmpty());
        std::printf("%-32s %s ch %3lld %4.0f dBm\n", qPrintable(record->ssid()), qPrintable(record->bssid()),
                    static_cast<long long>(record->channel().value_or(0)), record->rssi().value_or(-96));
    }
    EXPECT_FALSE(wrapper.supportedBands().isEmpty());
}

} // namespace
