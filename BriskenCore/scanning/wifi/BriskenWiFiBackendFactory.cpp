/*
 * Chooses between a recorded scan and the real wireless interface. Both public entry points ask
 * configuredWiFiReplayFile first, so they agree on which recording is meant.
 */
#include "BriskenWiFiBackendFactory.h"

#include "BriskenDefaults.h"
#include "wifi/BriskenNl80211WiFiBackend.h"
#include "wifi/BriskenReplayWiFiBackend.h"

QString configuredWiFiReplayFile()
{
    const QString fromEnvironment = qEnvironmentVariable("BRISKEN_WIFI_REPLAY");
    // A variable that is set but empty counts as unset, and the setting decides.
    if (!fromEnvironment.isEmpty())
        return fromEnvironment;
    return BriskenDefaults::standard().stringForKey(QStringLiteral("BriskenWiFiReplayFile"));
}

std::unique_ptr<BriskenWiFiBackend> makeDefaultWiFiBackend(const std::optional<QString>& name)
{
    const QString replay = configuredWiFiReplayFile();
    // Once a recording is configured, the interface name is ignored and the real interface is not
    // tried, even if the recording fails to load.
    if (!replay.isEmpty())
        return BriskenReplayWiFiBackend::fromFile(replay);
    return BriskenNl80211WiFiBackend::open(name);
}

std::optional<BriskenError> configuredWiFiReplayProblem()
{
    const QString replay = configuredWiFiReplayFile();
    if (replay.isEmpty())
        return std::nullopt;
    BriskenError error;
    if (BriskenReplayWiFiBackend::fromFile(replay, &error))
        return std::nullopt;
    return error;
}
