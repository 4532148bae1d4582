#pragma once

#include <QByteArray>
#include <QList>
#include <QString>
#include <QtGlobal>

#include <optional>

// One network entry of one scan, as a Wi-Fi backend (nl80211, NetworkManager, a replayed
// recording) hands it over. It is deliberately dumb: no normalisation and no defaults beyond
// "not reported". WSNetwork turns it into the record the rest of the program shares, applying
// the signal floor, the BSSID normal form, the band fallback and the information-element pass.
struct WSScanEntry {
    // The band the radio reported for the channel. Unknown makes the record guess from the
    // channel number (15 and above is 5 GHz).
    enum class Band { Unknown = 0, GHz2 = 1, GHz5 = 2, GHz6 = 3 };

    // 802.11 capability-information bits the record looks at.
    static constexpr quint16 kCapabilityESS = 0x0001;
    static constexpr quint16 kCapabilityIBSS = 0x0002;
    static constexpr quint16 kCapabilityPrivacy = 0x0010;

    // SSID exactly as broadcast (up to 32 bytes, not necessarily UTF-8). Null when the beacon
    // carried no SSID element; empty for a hidden network.
    QByteArray ssid;
    // BSSID text as the backend spells it ("aa:bb:cc:dd:ee:ff" or upper case). Empty when the
    // backend could not tell (the record then has the empty BSSID and scan results drop it).
    QString bssid;
    // Primary channel number and its band.
    int channel = 0;
    Band band = Band::Unknown;
    // Centre frequency of the primary channel in MHz, 0 when unknown. Informational only.
    int frequencyMHz = 0;
    // Operating channel width in MHz: 20, 40, 80 or 160; anything else (0 = unknown) reads as 20.
    // The information elements may widen it further.
    int channelWidthMHz = 0;
    // Signal in dBm. 0 or more means "no reading" and is stored as -96 by the record.
    int rssi = 0;
    // Noise floor in dBm when the driver reports one. Absent or 0 or more is stored as -96.
    std::optional<int> noise;
    // Raw information elements of the beacon or probe response (ID, length, body, repeated).
    // Null when the backend has none; the record then skips the element pass.
    QByteArray informationElements;
    // 802.11 capability information field of the beacon.
    quint16 capability = 0;
    // Security-mode codes (0 open ... 13 WPA3 transition) when the backend already knows them,
    // e.g. from a recording. When absent the record derives them from the capability privacy
    // bit and the RSN / WPA elements.
    std::optional<QList<qint64>> securityModes;
    // PHY-mode codes (1 a ... 7 be) when the backend knows them. When absent they are derived
    // from the rate and HT/VHT/HE/EHT elements; when nothing can be derived the record has none.
    std::optional<QList<qint64>> phyModes;

    bool isIBSS() const { return (capability & kCapabilityIBSS) != 0; }
};
