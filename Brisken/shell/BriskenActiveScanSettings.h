#pragma once

#include <QString>

#include <optional>

// The rules of the Scan pane's settings, free of widgets: what a typed value becomes before it is
// stored, and how the two optional iperf3 settings keep their last number while off.
namespace BriskenActiveScanSettings {

inline const QString kDownloadURL = QStringLiteral("DownloadSpeedURL3");
inline const QString kUploadURL = QStringLiteral("UploadSpeedURL3");
inline const QString kDownloadSize = QStringLiteral("HttpDownloadFileSize3");
inline const QString kUploadSize = QStringLiteral("HttpUploadFileSize3");
inline const QString kEnableHTTP = QStringLiteral("EnableHTTPSpeedTest3");
inline const QString kEnableTCP = QStringLiteral("EnableIperfTCPSpeedTest3");
inline const QString kEnableUDP = QStringLiteral("EnableIperfUDPSpeedTest3");
inline const QString kUseTCPForUDP = QStringLiteral("IperfUseTcpSpeedForUDP3");
inline const QString kIperfHost = QStringLiteral("IperfServerHost3");
inline const QString kIperfPort = QStringLiteral("IperfServerPort3");
inline const QString kIperfDuration = QStringLiteral("IperfTestDuration3");
inline const QString kIperfUDPRate = QStringLiteral("IperfUdpSpeed3");
inline const QString kConnectDelay = QStringLiteral("ActiveScanConnectDelay3");
inline const QString kIperfStreams = QStringLiteral("IperfStreams");
inline const QString kIperfBufferSize = QStringLiteral("IperfBufferSize");
inline const QString kIperfAdditionalParams = QStringLiteral("IperfAdditionalParams3");

constexpr int kDefaultDownloadSize = 10240;
constexpr int kDefaultUploadSize = 2048;
constexpr int kDefaultPort = 5201;
constexpr int kDefaultDuration = 10;
constexpr int kDefaultUDPRate = 10;
constexpr int kDefaultDelay = 1000;
constexpr int kMaximumDelay = 10000;
constexpr int kDefaultStreams = 1;
constexpr int kDefaultBufferSize = 64;

// A typed address: empty stays empty (no server), one without a scheme gets "https://".
QString normalizedUrl(const QString& typed);
// Sizes, duration and UDP rate below 1 become their defaults.
int atLeastOne(int typed, int fallback);
// The port: 1 to 65535, anything else refused (none).
std::optional<int> validPort(qint64 typed);
// The delay: negative gives the default, over 10000 gives 10000, 0 is kept.
int clampedDelay(int typed);

// The sign rule of the streams and buffer settings: positive means on with that value; zero,
// negative or absent means off, a negative keeping the last chosen number.
struct SignedOption {
    bool on = false;
    int shown = 0;
};
SignedOption readSignedOption(std::optional<qint64> stored, int fallback);
qint64 storedSignedValue(int magnitude, bool on, int fallback);

}
