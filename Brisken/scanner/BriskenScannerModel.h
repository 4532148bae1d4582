#pragma once

#include "BriskenDiscoverFilterItem.h"
#include "WSScanEntry.h"

#include <QColor>
#include <QDateTime>
#include <QHash>
#include <QList>
#include <QString>
#include <QStringList>

#include <functional>
#include <memory>
#include <mutex>
#include <optional>

class BriskenNetworkStatistic;
class DeviceMacToVendorsTranslator;

// What stays the same of a network from scan to scan; shared by its records.
struct BriskenDiscoverIdentity {
    QString ssid;
    QString bssid;
    QList<qint64> securityModes;
    std::optional<QList<qint64>> phyModes;
};

// One network as one scan of the history heard it. Its texts and code lists live in an identity
// shared with the other scans, so that a twelve-hour history of a busy office stays small.
struct BriskenDiscoverRecord {
    std::shared_ptr<const BriskenDiscoverIdentity> identity;
    qint16 rssi = -96;
    qint16 noise = -96;
    qint32 channel = 0;
    quint16 frequencyWidth = 20;
    quint8 wifiBand = 0;
    // For a 40 MHz 2.4 GHz network: +1 or -1, where the second channel lies; 0 otherwise.
    qint8 secondaryChannel = 0;

    const QString& ssid() const { return identity->ssid; }
    const QString& bssid() const { return identity->bssid; }
    const QList<qint64>& securityModes() const { return identity->securityModes; }
    const std::optional<QList<qint64>>& phyModes() const { return identity->phyModes; }
};

using BriskenDiscoverScan = std::shared_ptr<const QList<BriskenDiscoverRecord>>;

// A history entry: scanning started, scanning stopped, or the networks of one scan (possibly
// none). A stored scan array never changes; ageing replaces it with a new one.
struct BriskenDiscoverHistoryValue {
    enum Kind { Start, Pause, Scan };
    Kind kind = Scan;
    BriskenDiscoverScan records;

    bool isMarker() const { return kind != Scan; }
    // The record of a BSSID in a scan, or nullptr (markers have none).
    const BriskenDiscoverRecord* recordForBSSID(const QString& bssid) const;
};

using BriskenDiscoverHistoryDict = QHash<QString, BriskenDiscoverHistoryValue>;

// The details of one network over the history: average signal, noise and SNR ("-" while the
// history holds no record of it), whether it is secured (its oldest record decides).
struct BriskenDiscoverDetails {
    QString averageSignal = QStringLiteral("-");
    QString averageNoise = QStringLiteral("-");
    QString averageSNR = QStringLiteral("-");
    bool secured = false;
    int count = 0;
};

// A sort key and direction of the network list.
struct BriskenDiscoverSortDescriptor {
    QString key;
    bool ascending = true;
    bool operator==(const BriskenDiscoverSortDescriptor&) const = default;
};

// The scanner's data since launch, without any widget: the scan history (keys are Unix times
// written "%f", newest first), one statistic per BSSID in first-seen order, the listed networks
// (filtered and sorted, pinned first), the checked and pinned BSSIDs and the graph colours.
//
// Every change happens on the main thread under lock(); an export thread may take the lock to
// copy. BSSIDs are kept in the normalised upper-case form.
class BriskenScannerModel {
public:
    using Clock = std::function<double()>;  // Unix time in seconds
    using StatisticPtr = std::shared_ptr<BriskenNetworkStatistic>;

    BriskenScannerModel();
    ~BriskenScannerModel();

    // For tests: the clock every history key and age is read from.
    void setClock(Clock clock);
    double now() const;
    static QString historyKeyForTime(double unixSeconds);

    std::recursive_mutex& lock() const { return lock_; }

    void setVendorTranslator(std::shared_ptr<DeviceMacToVendorsTranslator> translator);
    // BSSIDs checked in the previous run; networks among them are checked when first heard.
    void setLastCheckedNets(QStringList bssids) { lastCheckedNets_ = std::move(bssids); }
    void setPinnedBSSIDs(QStringList bssids) { pinned_ = std::move(bssids); }
    // Ageing settings in seconds; negative means never.
    void setAutoclearOldNetsInterval(double seconds) { autoclearInterval_ = seconds; }
    void setEraseOldDataTimeout(double seconds) { eraseTimeout_ = seconds; }

    // ---- history
    // Scanning started: a start marker, or the removal of a pause marker made in the same instant.
    void markStart();
    // One scan's networks (nullopt: the pause marker). The SSIDs of remembered networks check a
    // network when it is first heard. Answers whether the network ageing ran.
    bool setScanResult(const std::optional<QList<WSScanEntry>>& scan, const QStringList& rememberedSSIDs = {});
    bool isScanResults() const;
    const QStringList& historyDatesArray() const { return historyDates_; }
    const BriskenDiscoverHistoryDict& historyDict() const { return history_; }
    // Drops unseen networks (setting above); true when it ran.
    bool clearOldNetworks(double now);
    void eraseOldDataWithDate(double now);
    std::optional<QDateTime> lastScanDate() const { return lastScanDate_; }

    BriskenDiscoverDetails detailsForBSSID(const QString& bssid) const;

    // ---- statistics and list
    const QList<StatisticPtr>& rawScanResultArray() const { return raw_; }
    const QList<StatisticPtr>& scanResultArray() const { return listed_; }
    StatisticPtr statisticForBSSID(const QString& bssid) const;
    qsizetype listedIndexOfBSSID(const QString& bssid) const;

    struct FilterInput {
        QString searchText;
        int graphBand = -1;  // 0, 1, 2 in the channel graphs; -1 otherwise
        QList<BriskenDiscoverFilterItem> filters;
    };
    static bool hasFilter(const FilterInput& input);
    static bool networkPassesSearch(BriskenNetworkStatistic& network, const QString& searchText);
    // Rebuilds the listed networks from every network heard, then sorts them.
    void filterScanResultArray(const FilterInput& input);

    const QList<BriskenDiscoverSortDescriptor>& sortDescriptors() const { return sort_; }
    void setSortDescriptors(QList<BriskenDiscoverSortDescriptor> descriptors) { sort_ = std::move(descriptors); }
    // Sorts the listed networks, then moves the pinned ones to the top in their sorted order.
    void sortScanResultArray();
    // A listed network the user is looking at, and the row it holds on screen.
    struct HeldRow {
        QString bssid;
        int row = 0;
    };
    // Moves each held network back to its row, the others keeping their sorted order around
    // them, so that a row does not move under the pointer or away from the keyboard. A held
    // row stays among its kind: pinned networks above the others. Networks no longer listed
    // are skipped.
    void holdRowsInPlace(const QList<HeldRow>& held);
    // Sort keys the list knows ("ssid", "rssi", "lastSeen", ...).
    static bool isKnownSortKey(const QString& key);

    // ---- checked, pinned, colours
    const QStringList& selectedNetBSSIDS() const { return checked_; }
    void setSelectedNetBSSIDS(QStringList bssids) { checked_ = std::move(bssids); }
    void setChecked(const QString& bssid, bool checked);
    bool isChecked(const QString& bssid) const { return checked_.contains(bssid); }
    const QStringList& pinnedBSSIDsArray() const { return pinned_; }
    // Pins or unpins; answers the new state.
    bool togglePinned(const QString& bssid);
    bool isPinned(const QString& bssid) const { return pinned_.contains(bssid); }
    const QHash<QString, QColor>& colorsDict() const { return colors_; }
    QColor colorForBSSID(const QString& bssid) const { return colors_.value(bssid); }
    // Checked networks that are listed, in checked order (what the graphs draw).
    QStringList graphedBSSIDs() const;
    // Whether every listed network is checked (true for an empty list), and checking or
    // unchecking all of them; networks the filters hide keep their state.
    bool allListedChecked() const;
    void setAllListedChecked(bool checked);
    // The select-all button under the table. It compares counts only: as many networks checked
    // as listed empties the whole checked set (networks the filters hide included), else every
    // listed network not checked yet is added. Its title says which of the two a press does.
    bool selectAllButtonDeselects() const;
    void pressSelectAllButton();
    // The selection commands: every listed network; none; the listed ones not checked (checked
    // networks the filters hide are dropped); the listed ones on a channel, alone or added to
    // those checked; and every network heard, hidden ones included.
    void selectAllListed();
    void deselectAll();
    void invertSelection();
    // A band (0 2.4 GHz, 1 5 GHz, 2 6 GHz) narrows the channel to that band: channel numbers
    // repeat across the bands.
    void selectByChannel(qint64 channel, bool addToSelection, std::optional<quint64> band = std::nullopt);
    void checkAllSeen();
    // Channels of the listed networks, ascending, each once.
    QList<qint64> listedChannels() const;
    // A channel of a band, with the band as the table names it ("2.4", "5", "6").
    struct BandChannel {
        quint64 band = 0;
        qint64 channel = 0;
        QString bandText;
        bool operator==(const BandChannel& other) const { return band == other.band && channel == other.channel; }
    };
    // The listed networks' channels, band by band, each ascending and once.
    QList<BandChannel> listedBandChannels() const;
    // Statistics whose BSSID is checked.
    qsizetype checkedStatisticsCount() const;

    // The counts text: "c of n networks selected" (+ ", l of n networks filtered"), or
    // "Searching networks..." while the first scan is awaited.
    QString selectedString(bool filtered, bool awaitingFirstScan) const;

    // Channels (ascending) and vendor names (case-sensitive order) of every network heard.
    void channelsAndVendors(QList<qint64>* channels, QStringList* vendors) const;

private:
    void rebuildIndex();
    void insertKeyAtFront(const QString& key);
    BriskenDiscoverRecord recordFromStatistic(BriskenNetworkStatistic& statistic);

    mutable std::recursive_mutex lock_;
    Clock clock_;
    std::shared_ptr<DeviceMacToVendorsTranslator> vendorTranslator_;
    BriskenDiscoverHistoryDict history_;
    QStringList historyDates_;
    QList<StatisticPtr> raw_;
    QHash<QString, qsizetype> rawIndex_;
    QHash<QString, std::shared_ptr<const BriskenDiscoverIdentity>> identities_;
    QList<StatisticPtr> listed_;
    QStringList checked_;
    QStringList pinned_;
    QStringList lastCheckedNets_;
    QHash<QString, QColor> colors_;
    std::optional<QDateTime> lastScanDate_;
    QList<BriskenDiscoverSortDescriptor> sort_;
    double autoclearInterval_ = -1;
    double eraseTimeout_ = 43200;
    double lastClearOld_ = 0;
};
