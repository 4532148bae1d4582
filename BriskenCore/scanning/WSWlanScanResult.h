#pragma once

#include "WSMathProtocol.h"
#include "WSNetwork.h"
#include "WSScanEntry.h"

#include <QDateTime>
#include <QHash>
#include <QString>
#include <QStringList>

#include <memory>
#include <mutex>
#include <optional>
#include <vector>

class BriskenKeyedArchiver;
class BriskenKeyedUnarchiver;
class WSWlanScanResult;

using WSWlanScanResultPtr = std::shared_ptr<WSWlanScanResult>;

// Everything heard at one place: the network records of one (merged) scan, an index by BSSID
// and the scan date. It is the value of every survey measurement point. Equality is identity.
class WSWlanScanResult : public WSMathProtocol {
public:
    WSWlanScanResult() = default;

    // Keeps each entry with a BSSID heard at -95 dBm or better, then runs the interference pass.
    static WSWlanScanResultPtr wlanScanResultWithCWNetworkArray(const std::vector<WSScanEntry>& entries);
    // Takes the records as they are (shared), without interference pass or date.
    static WSWlanScanResultPtr wlanScanResultWithWSNetworkArray(std::vector<WSNetworkPtr> networks);
    static WSWlanScanResultPtr initWithCoder(BriskenKeyedUnarchiver& coder);

    const std::vector<WSNetworkPtr>& scanResultArray() const { return scanResultArray_; }
    void setScanResultArray(std::vector<WSNetworkPtr> networks);
    void addNetwork(const WSNetworkPtr& network);
    const QDateTime& scanDate() const { return scanDate_; }
    void setScanDate(const QDateTime& date) { scanDate_ = date; }
    // Exact look-up by BSSID text; pass the normal form.
    WSNetworkPtr networkWithNormalizedBSSID(const QString& bssid) const;
    void removeNetsWithEmptyMac();

    // One record per BSSID, in the order of first sighting; with calculateMidValue the signal and
    // noise are means over the sightings above -96 dBm (the first sighting always counts).
    void removeDublicateNetworksWithCalculatingMidValue(bool calculateMidValue);
    // One record per BSSID with the largest of each measured field.
    void removeDublicateNetworksWithCalculatingMaxValue();
    void calculateInterferenceValues() { calculateInterferenceValuesSimilarBSSIDsAsOneDevice(true); }
    // Sorts the list strongest first and gives each record the signal of the strongest other
    // device overlapping its frequency range (-96 when none). With similarAsOneDevice, BSSIDs
    // that differ only in the last hexadecimal digit count as one device.
    void calculateInterferenceValuesSimilarBSSIDsAsOneDevice(bool similarAsOneDevice);
    // The same for a caller that knows the records' BSSIDs as numbers, one per record in the
    // present order: the records are not asked for them. Wrong in length, they are not used.
    void calculateInterferenceValuesWithBSSIDNumbers(const std::vector<quint64>& numbers, bool similarAsOneDevice);

    // Queries over the records whose BSSID is listed.
    std::optional<double> maxForValueForSelector(WSValueSelector selector, const QStringList& bssids) const;
    // An absent signal counts as the -96 dBm floor, an absent ratio as 0.
    qint64 networkCountWithMinRSSI(double minRSSI, const QStringList& bssids) const;
    qint64 networkCountWithMinSNR(double minSNR, const QStringList& bssids) const;

    // ---- WSMathProtocol
    QString description() const override;
    WSMathValue copyValue() const override;
    QString archiveClassName() const override { return QStringLiteral("WSWlanScanResult"); }
    void encodeWithCoder(BriskenKeyedArchiver& coder) const override;

    WSMathValue mathAdd(const WSMathValue& other) const override;
    WSMathValue mathDeduct(const WSMathValue& other) const override;
    WSMathValue mathMultiply(double factor) const override;
    WSMathValue mathDivide(double divisor) const override;
    double mathDivideOnObject(const WSMathValue&) const override { return 0.0; }
    int mathCompare(const WSMathValue&) const override { return 0; }
    int mathCompareWithSelector(const WSMathValue&, WSValueSelector) const override { return 0; }

    WSMathValue valueInPointBetweenPoints(const std::shared_ptr<WSPointWithValue>& p,
                                          const std::shared_ptr<WSPointWithValue>& a,
                                          const std::shared_ptr<WSPointWithValue>& b) const override;
    // Not offered for scan results: logs and answers nothing. Use segmentsDictionaryForValue.
    WSVectorArray segmentsForValue(double level, WSValueSelector selector, const WSTriangle& triangle) const override;
    WSSegmentsDictionary segmentsDictionaryForValue(double level, WSValueSelector selector,
                                                    const WSTriangle& triangle) const override;
    // Another scan result when all three bounds are scan results: each record clamped against the
    // records of its BSSID at the vertices (one heard at no vertex falls to the floor), the scan
    // date kept.
    WSMathValue valueByClampingToValues(const WSMathValue& bound1, const WSMathValue& bound2,
                                        const WSMathValue& bound3) const override;
    // Per-BSSID isoline segments; with bssids absent, every BSSID of the three vertices.
    static WSSegmentsDictionary segmentsDictionaryForValueBssidArray(double level, WSValueSelector selector,
                                                                     const WSTriangle& triangle,
                                                                     const std::optional<QStringList>& bssids);

    // The records by BSSID as stored (a later record of one BSSID wins); shared and never changed
    // once handed out, so loops over many look-ups take it once.
    std::shared_ptr<const QHash<QString, WSNetworkPtr>> index() const;

private:
    WSWlanScanResultPtr combine(const WSWlanScanResult* other, bool subtract) const;
    void interferencePass(bool similarAsOneDevice, const std::vector<quint64>* numbers);
    // Drops the index; the next look-up builds it from the records.
    void dropIndex();

    std::vector<WSNetworkPtr> scanResultArray_;
    QDateTime scanDate_;
    // Built on first look-up and replaced as a whole, so readers always see a complete index;
    // empty while no look-up has asked since the records last changed.
    mutable std::mutex indexMutex_;
    mutable std::shared_ptr<const QHash<QString, WSNetworkPtr>> bssidToNetDict_;
};
