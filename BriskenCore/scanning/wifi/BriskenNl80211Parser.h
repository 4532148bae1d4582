#pragma once

#include "WSScanEntry.h"

#include <QByteArray>
#include <QHash>
#include <optional>

struct nlmsghdr;

// Reads the kernel's nl80211 answers into scan entries. Every attribute is checked against its
// expected size before it is read; a message whose attributes run past its end, or whose
// fixed-size attributes are short, is refused as a whole.
class BriskenNl80211Parser {
public:
    // One NL80211_CMD_NEW_SCAN_RESULTS message of a scan dump. `associated` is set when the
    // kernel marks this BSS as the one the interface is joined to.
    static std::optional<WSScanEntry> entryFromScanMessage(const nlmsghdr* header, bool* associated = nullptr);
    // The same from raw bytes (a complete netlink message); refused when the header's length
    // does not fit the bytes.
    static std::optional<WSScanEntry> entryFromMessageBytes(const QByteArray& bytes, bool* associated = nullptr);

    // One NL80211_CMD_NEW_SURVEY_RESULTS message: the channel's frequency (MHz) and its noise
    // (dBm), when the driver reported a noise.
    struct SurveyNoise {
        int frequencyMHz = 0;
        int noise = 0;
    };
    static std::optional<SurveyNoise> noiseFromSurveyMessage(const nlmsghdr* header);
    static std::optional<SurveyNoise> noiseFromMessageBytes(const QByteArray& bytes);

    // Channel number and band of a centre frequency in MHz (0 and Unknown when unknown).
    static int channelForFrequency(int frequencyMHz);
    static WSScanEntry::Band bandForFrequency(int frequencyMHz);
    // The SSID element (ID 0) of an element list, read without leaving the buffer; nullopt when
    // there is none.
    static std::optional<QByteArray> ssidFromInformationElements(const QByteArray& elements);
};
