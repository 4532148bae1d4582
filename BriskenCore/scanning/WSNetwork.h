#pragma once

#include "BriskenNumericPolicy.h"
#include "WSMathProtocol.h"
#include "WSScanEntry.h"

#include <QByteArray>
#include <QList>
#include <QString>

#include <limits>
#include <memory>
#include <optional>

class BriskenKeyedArchiver;
class BriskenKeyedUnarchiver;
class WSNetwork;

using WSNetworkPtr = std::shared_ptr<WSNetwork>;
using WSCodeList = QList<qint64>;

// One network (one BSS) as the Wi-Fi interface heard it at one place and time.
//
// Absent values: texts and byte arrays are std::optional where "absent" and "empty" differ
// (the null network has no SSID at all, a scanned hidden network has the empty SSID); the
// plain accessors ssid()/bssid() give the empty text for both. Measured numbers are
// std::optional<double>.
//
// Records have identity: lists match them by their BSSID text, never by value.
class WSNetwork : public WSMathProtocol {
public:
    // The getter and setter of one optional number field, for code that treats several
    // measured fields alike (merges, clamping, arithmetic).
    struct NumberField {
        std::optional<double> (WSNetwork::*get)() const;
        void (WSNetwork::*set)(std::optional<double>);
    };
    // The signal floor: a reading at or below it is no signal, and an absent signal counts as it.
    static constexpr double kSignalFloor = BriskenNumeric::kSignalFloorDbm;
    // The "unknown" security code of old archives.
    static constexpr qint64 kSecurityUnknown = std::numeric_limits<qint64>::max();

    // An empty record: width 20, no centre channels, counts 0, every object field absent.
    WSNetwork();

    static WSNetworkPtr networkWithNetwork(const WSScanEntry& entry);
    static WSNetworkPtr networkWithWSNetwork(const WSNetwork& source);
    // Makes this record, fresh from the default constructor and not shared yet, what
    // networkWithWSNetwork(source) answers: for records made in place, many to one block. A
    // caller that knows the number of the source's BSSID passes it, saving the copy reading it.
    void takeFieldsOfCopy(const WSNetwork& source, std::optional<quint64> knownNumberBSSID = std::nullopt);
    // An empty record whose identity fields are absent; the arithmetic pairs it with a BSSID
    // that one side lacks.
    static WSNetworkPtr nullNetwork();
    // Reads a record written by encodeWithCoder or by earlier versions (legacy keys).
    static WSNetworkPtr initWithCoder(BriskenKeyedUnarchiver& coder);

    // ---- class operations
    // Six upper-case hexadecimal octets joined by ":"; nullopt when the text cannot be read.
    static std::optional<QString> normalizedBSSIDFromBSSID(const std::optional<QString>& bssid);
    static quint64 numberBSSIDFromString(const QString& bssid);
    static QString bssidStringFromNumber(quint64 number);
    static WSCodeList secModesOfNetwotk(const WSScanEntry& entry);
    static std::optional<WSCodeList> phyModesForNetwork(const WSScanEntry& entry);
    static QString stringForSecurityModes(const WSCodeList& modes);
    static QString stringForPHYModes(const WSCodeList& modes);
    static QString stringForMaxPHYMode(const WSCodeList& modes);
    static QString shortStringForPHYMode(qint64 mode);
    static QString frequencyStringFromChanelNumber(qint64 channel);
    // SSID text with every control and format character removed.
    static QString cleanedSSID(const QString& ssid);
    // The text shown and stored for SSID bytes as broadcast. Valid UTF-8 is its text (cleaned as
    // above). Anything else keeps each valid character and writes every other byte as "\xHH" and a
    // backslash as "\\", so that two different byte strings never give the same text.
    static QString ssidTextFromBytes(const QByteArray& bytes);
    // True when the bytes are not UTF-8 and have to be kept beside the text.
    static bool ssidNeedsBytes(const QByteArray& bytes);

    // ---- instance operations
    // Reads the information elements into width, centre channels, PHY and security modes.
    void parseIEData(const std::optional<QByteArray>& data);
    // The BSSID as a 48-bit number, computed on first use and kept.
    quint64 numberBSSID() const;
    double channelFrequency() const;
    // Works the centre channels out on first use when they are unknown.
    double centerChannelFrequency();
    QString frequencyBandString() const;
    std::optional<double> rssiToNoise() const;
    double rssiToInterference() const;
    std::optional<double> maxSNR() const;
    std::optional<double> maxSIR() const;
    void setMaxSNR(std::optional<double> value);
    void setMaxSIR(std::optional<double> value);

    // The number a field selector names; nullopt when the field is absent or the selector is
    // not one the record answers.
    std::optional<double> valueForSelector(WSValueSelector selector) const;
    bool respondsToSelector(WSValueSelector selector) const;

    // ---- fields
    QString ssid() const { return ssid_.value_or(QString()); }
    const std::optional<QString>& ssidValue() const { return ssid_; }
    void setSsid(std::optional<QString> ssid) { ssid_ = std::move(ssid); ssidBytes_.reset(); }
    // The SSID as broadcast: the kept bytes of an SSID that is not UTF-8, else the text's UTF-8.
    QByteArray ssidBytes() const { return ssidBytes_ ? *ssidBytes_ : ssid().toUtf8(); }
    // Sets both the bytes and the text made from them.
    void setSsidBytes(const QByteArray& bytes);
    QString bssid() const { return bssid_.value_or(QString()); }
    const std::optional<QString>& bssidValue() const { return bssid_; }
    void setBssid(std::optional<QString> bssid) { bssid_ = std::move(bssid); }
    const std::optional<QByteArray>& bssidData() const { return bssidData_; }
    void setBssidData(std::optional<QByteArray> data) { bssidData_ = std::move(data); }
    const std::optional<WSCodeList>& securityModes() const { return securityModes_; }
    void setSecurityModes(std::optional<WSCodeList> modes) { securityModes_ = std::move(modes); }
    const std::optional<WSCodeList>& phyModes() const { return phyModes_; }
    void setPhyModes(std::optional<WSCodeList> modes) { phyModes_ = std::move(modes); }
    std::optional<qint64> channel() const { return channel_; }
    void setChannel(std::optional<qint64> channel) { channel_ = channel; }
    std::optional<double> rssi() const { return rssi_; }
    void setRssi(std::optional<double> rssi) { rssi_ = rssi; }
    std::optional<double> noise() const { return noise_; }
    void setNoise(std::optional<double> noise) { noise_ = noise; }
    const std::optional<QByteArray>& ieData() const { return ieData_; }
    void setIeData(std::optional<QByteArray> data) { ieData_ = std::move(data); }
    bool isIBSS() const { return isIBSS_; }
    void setIsIBSS(bool value) { isIBSS_ = value; }
    bool hasProfile() const { return hasProfile_; }
    void setHasProfile(bool value) { hasProfile_ = value; }
    quint64 wifiBand() const { return wifiBand_; }
    void setWifiBand(quint64 band) { wifiBand_ = band; }
    std::optional<double> downloadSpeed() const { return downloadSpeed_; }
    void setDownloadSpeed(std::optional<double> v) { downloadSpeed_ = v; }
    std::optional<double> uploadSpeed() const { return uploadSpeed_; }
    void setUploadSpeed(std::optional<double> v) { uploadSpeed_ = v; }
    std::optional<double> txRate() const { return txRate_; }
    void setTxRate(std::optional<double> v) { txRate_ = v; }
    std::optional<double> iperfTCPDownloadSpeed() const { return iperfTCPDownloadSpeed_; }
    void setIperfTCPDownloadSpeed(std::optional<double> v) { iperfTCPDownloadSpeed_ = v; }
    std::optional<double> iperfTCPUploadSpeed() const { return iperfTCPUploadSpeed_; }
    void setIperfTCPUploadSpeed(std::optional<double> v) { iperfTCPUploadSpeed_ = v; }
    std::optional<double> iperfUDPDownloadSpeed() const { return iperfUDPDownloadSpeed_; }
    void setIperfUDPDownloadSpeed(std::optional<double> v) { iperfUDPDownloadSpeed_ = v; }
    std::optional<double> iperfUDPUploadSpeed() const { return iperfUDPUploadSpeed_; }
    void setIperfUDPUploadSpeed(std::optional<double> v) { iperfUDPUploadSpeed_ = v; }
    std::optional<double> iperfUDPDownloadRate() const { return iperfUDPDownloadRate_; }
    void setIperfUDPDownloadRate(std::optional<double> v) { iperfUDPDownloadRate_ = v; }
    std::optional<double> iperfUDPUploadRate() const { return iperfUDPUploadRate_; }
    void setIperfUDPUploadRate(std::optional<double> v) { iperfUDPUploadRate_ = v; }
    std::optional<double> iperfUDPJitter() const { return iperfUDPJitter_; }
    void setIperfUDPJitter(std::optional<double> v) { iperfUDPJitter_ = v; }
    const std::optional<QString>& userDefinedName() const { return userDefinedName_; }
    void setUserDefinedName(std::optional<QString> name) { userDefinedName_ = std::move(name); }
    std::optional<double> maxInterferenceRSSI() const { return maxInterferenceRSSI_; }
    void setMaxInterferenceRSSI(std::optional<double> v) { maxInterferenceRSSI_ = v; }
    quint64 frequencyWidth() const { return frequencyWidth_; }
    void setFrequencyWidth(quint64 width) { frequencyWidth_ = width; }
    quint64 totalCount() const { return totalCount_; }
    void setTotalCount(quint64 count) { totalCount_ = count; }
    quint64 successCount() const { return successCount_; }
    void setSuccessCount(quint64 count) { successCount_ = count; }
    quint64 centerChannel() const { return centerChannel_; }
    void setCenterChannel(quint64 channel) { centerChannel_ = channel; }
    quint64 centerChannel1() const { return centerChannel1_; }
    void setCenterChannel1(quint64 channel) { centerChannel1_ = channel; }
    bool isSecondaryChannelLower() const { return isSecondaryChannelLower_; }
    // The centre channel of the second 80 MHz segment of an 80+80 MHz network; nothing for a
    // network on one contiguous channel.
    std::optional<quint64> secondSegmentCentreChannel() const;

    // ---- WSMathProtocol
    QString description() const override;
    WSMathValue copyValue() const override;
    QString archiveClassName() const override { return QStringLiteral("WSNetwork"); }
    void encodeWithCoder(BriskenKeyedArchiver& coder) const override;

    WSMathValue mathAdd(const WSMathValue& other) const override;
    WSMathValue mathDeduct(const WSMathValue& other) const override;
    WSMathValue mathMultiply(double factor) const override;
    WSMathValue mathDivide(double divisor) const override;
    double mathDivideOnObject(const WSMathValue& other) const override;
    int mathCompare(const WSMathValue& other) const override;
    int mathCompareWithSelector(const WSMathValue& other, WSValueSelector selector) const override;

    WSMathValue valueInPointBetweenPoints(const std::shared_ptr<WSPointWithValue>& p,
                                          const std::shared_ptr<WSPointWithValue>& a,
                                          const std::shared_ptr<WSPointWithValue>& b) const override;
    WSVectorArray segmentsForValue(double level, WSValueSelector selector, const WSTriangle& triangle) const override;
    WSSegmentsDictionary segmentsDictionaryForValue(double level, WSValueSelector selector,
                                                    const WSTriangle& triangle) const override;
    // Another record when all three bounds are records (WSTriangleNetworkByClampingToVertexValues).
    WSMathValue valueByClampingToValues(const WSMathValue& bound1, const WSMathValue& bound2,
                                        const WSMathValue& bound3) const override;

private:
    WSNetworkPtr combine(const WSNetwork* other, bool subtract) const;
    WSNetworkPtr scaled(double factor, bool divide) const;

    std::optional<QString> ssid_;
    // Only for SSIDs that are not UTF-8: the bytes the text was made from.
    std::optional<QByteArray> ssidBytes_;
    std::optional<QString> bssid_;
    std::optional<QByteArray> bssidData_;
    std::optional<WSCodeList> securityModes_;
    std::optional<WSCodeList> phyModes_;
    std::optional<qint64> channel_;
    std::optional<double> rssi_;
    std::optional<double> noise_;
    std::optional<QByteArray> ieData_;
    bool isIBSS_ = false;
    bool hasProfile_ = false;
    quint64 wifiBand_ = 0;
    std::optional<double> downloadSpeed_;
    std::optional<double> uploadSpeed_;
    std::optional<double> txRate_;
    std::optional<double> iperfTCPDownloadSpeed_;
    std::optional<double> iperfTCPUploadSpeed_;
    std::optional<double> iperfUDPDownloadSpeed_;
    std::optional<double> iperfUDPUploadSpeed_;
    std::optional<double> iperfUDPDownloadRate_;
    std::optional<double> iperfUDPUploadRate_;
    std::optional<double> iperfUDPJitter_;
    std::optional<QString> userDefinedName_;
    std::optional<double> maxInterferenceRSSI_;
    mutable std::optional<double> maxSNR_;
    mutable std::optional<double> maxSIR_;
    mutable quint64 numberBSSID_ = std::numeric_limits<quint64>::max();
    quint64 frequencyWidth_ = 20;
    quint64 totalCount_ = 0;
    quint64 successCount_ = 0;
    bool isSecondaryChannelLower_ = false;
    quint64 centerChannel_ = 0;
    quint64 centerChannel1_ = 0;
};

// A copy of the record with every measured field clamped against the same field of the three
// vertex records (absent records or fields count as -96 dBm / 0). Absent fields stay absent.
std::shared_ptr<WSNetwork> WSTriangleNetworkByClampingToVertexValues(const WSNetwork* network, const WSNetwork* vertex1,
                                                                     const WSNetwork* vertex2, const WSNetwork* vertex3);

// The centre channel of the second 80 MHz segment of an 80+80 MHz channel: a 160 MHz width whose
// two centres lie more than 16 channels apart. Nothing for a contiguous channel (160 MHz written
// with both centres has them 8 apart; otherwise the second centre is 0 or the first one).
std::optional<quint64> secondSegmentCentreForWidth(quint64 width, quint64 centre, quint64 centre1);
// Centre frequency in MHz of a channel in a band (0 2.4, 1 5, 2 6 GHz); 0 for an unknown band.
double frequencyForChannelAndBand(qint64 channel, quint64 band);
// "6, -1" / "1, +1" for 40 MHz 2.4 GHz records, the primary channel otherwise.
// The channel text of a 2.4 GHz network 40 MHz wide: its primary channel in use and "+1" or "-1"
// for the side of its secondary, from the channel it was heard on and the centre frequency.
QString fortyMegahertzChannelText(qint64 heard, double heardFrequency, double centreFrequency);
QString channelStringsForNetwork(WSNetwork& network);
