#pragma once

#include "BriskenWiFiBackend.h"

#include <memory>
#include <optional>

// Picks the backend of a Wi-Fi interface: the replay of a recording when one is configured
// (environment variable BRISKEN_WIFI_REPLAY, else the setting "BriskenWiFiReplayFile"), else the
// system's wireless interface (the named one, or the first one). nullptr when there is none.
std::unique_ptr<BriskenWiFiBackend> makeDefaultWiFiBackend(const std::optional<QString>& name);

// The recording configured for replay, or an empty text.
QString configuredWiFiReplayFile();

// Why the configured recording cannot be played (a message naming the file and its fault), or
// nothing when none is configured or it plays.
std::optional<BriskenError> configuredWiFiReplayProblem();
