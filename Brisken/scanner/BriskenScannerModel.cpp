/*
 * Collects successive Wi-Fi scans and derives the scanner's list, selection and summary texts from
 * them. setScanResult() feeds a scan into the statistics in raw_ and into the timed history, then
 * ages both. filterScanResultArray() rebuilds listed_ from raw_ and sorts it, after which
 * holdRowsInPlace() may move rows. A scan alone adds nothing to listed_, so filtering has to
 * follow it. The history is a map keyed by time text, and historyDates_ holds the same keys newest
 * first; the two must change together. Methods call each other while holding lock_, so it has to
 * be recursive.
 */
#include "BriskenScannerModel.h"

#include "BriskenAliasStore.h"
#include "BriskenDiscoverCellText.h"
#include "BriskenLocalization.h"
#include "BriskenNetworkStatistic.h"
#include "BriskenVisualization.h"
#include "WSNetwork.h"

#include <QHash>
#include <QSet>

#include <algorithm>
#include <cmath>
#include <cstdio>

// The pointer leads into the shared record list and is good only as long as something still owns
// that list. If a scan holds the same BSSID twice, the first record wins.
const BriskenDiscoverRecord* BriskenDiscoverHistoryValue::recordForBSSID(const QString& bssid) const
{
    if (kind != Scan || !records)
        return nullptr;
    for (const BriskenDiscoverRecord& r : *records) {
        if (r.bssid() == bssid)
            return &r;
    }
    return nullptr;
}

BriskenScannerModel::BriskenScannerModel()
    : clock_([] { return double(QDateTime::currentMSecsSinceEpoch()) / 1000.0; })
{
    // Signal-to-noise ratio, largest first, until the user picks another sort.
    sort_ = {{QStringLiteral("snr"), false}};
}

BriskenScannerModel::~BriskenScannerModel() = default;

void BriskenScannerModel::setClock(Clock clock)
{
    // An empty function brings back the system clock, so that now() has something to call.
    clock_ = clock ? std::move(clock) : Clock([] { return double(QDateTime::currentMSecsSinceEpoch()) / 1000.0; });
}

double BriskenScannerModel::now() const
{
    return clock_();
}

QString BriskenScannerModel::historyKeyForTime(double unixSeconds)
{
    return QString::asprintf("%f", unixSeconds);
}

void BriskenScannerModel::setVendorTranslator(std::shared_ptr<DeviceMacToVendorsTranslator> translator)
{
    vendorTranslator_ = std::move(translator);
}

void BriskenScannerModel::insertKeyAtFront(const QString& key)
{
    // Looks only at the front, where the newest key belongs; this keeps a start that replaces a
    // scan of the same instant from listing its key twice.
    if (historyDates_.isEmpty() || historyDates_.constFirst() != key)
        historyDates_.prepend(key);
}

void BriskenScannerModel::markStart()
{
    std::lock_guard guard(lock_);
    const QString key = historyKeyForTime(now());
    const auto it = history_.constFind(key);
    // A scan stored under this very key is overwritten by the start marker, while a start that is
    // already there is left as it is.
    if (it == history_.constEnd() || !it->isMarker()) {
        history_.insert(key, BriskenDiscoverHistoryValue{BriskenDiscoverHistoryValue::Start, nullptr});
        insertKeyAtFront(key);
    } else if (it->kind == BriskenDiscoverHistoryValue::Pause) {
        // A start in the same instant as a stop cancels it.
        history_.remove(key);
        historyDates_.removeOne(key);
    }
}

bool BriskenScannerModel::isScanResults() const
{
    std::lock_guard guard(lock_);
    // Start and pause markers alone do not count as results; a scan that found no networks does.
    for (const BriskenDiscoverHistoryValue& v : history_) {
        if (!v.isMarker())
            return true;
    }
    return false;
}

void BriskenScannerModel::rebuildIndex()
{
    // Positions in raw_ shift when entries are removed, so this has to follow a removal before the
    // index is used again. It takes no lock itself; clearOldNetworks() calls it with lock_ held.
    rawIndex_.clear();
    rawIndex_.reserve(raw_.size());
    for (qsizetype i = 0; i < raw_.size(); ++i)
        rawIndex_.insert(raw_[i]->bssid(), i);
}

BriskenScannerModel::StatisticPtr BriskenScannerModel::statisticForBSSID(const QString& bssid) const
{
    const auto it = rawIndex_.constFind(bssid);
    return it == rawIndex_.constEnd() ? nullptr : raw_.at(*it);
}

qsizetype BriskenScannerModel::listedIndexOfBSSID(const QString& bssid) const
{
    for (qsizetype i = 0; i < listed_.size(); ++i) {
        if (listed_[i]->bssid() == bssid)
            return i;
    }
    return -1;
}

BriskenDiscoverRecord BriskenScannerModel::recordFromStatistic(BriskenNetworkStatistic& s)
{
    // Records of one network share a single identity object, which saves repeating the texts in
    // each scan. When the name, security or PHY modes change, a new object is made, and older
    // records keep the identity they were stored with.
    std::shared_ptr<const BriskenDiscoverIdentity>& identity = identities_[s.bssid()];
    if (!identity || identity->ssid != s.ssid() || identity->securityModes != s.securityModes()
        || identity->phyModes != s.phyModes())
        identity = std::make_shared<const BriskenDiscoverIdentity>(
            BriskenDiscoverIdentity{s.ssid(), s.bssid(), s.securityModes(), s.phyModes()});
    BriskenDiscoverRecord r;
    r.identity = identity;
    // Clamping keeps an out-of-range reading at the limit: -40000 is stored as -32768, where a
    // plain cast would wrap to 25536.
    r.rssi = qint16(std::clamp<qint64>(s.rssi(), -32768, 32767));
    r.noise = qint16(std::clamp<qint64>(s.noise(), -32768, 32767));
    r.channel = qint32(s.channel());
    r.wifiBand = quint8(s.wifiBand());
    r.frequencyWidth = quint16(s.frequencyWidth());
    // Tells on which side the second half of a 40 MHz channel lies in the 2.4 GHz band: a centre
    // of 2447 against a channel frequency of 2437 gives 1, a centre at or below the channel
    // frequency gives -1.
    if (s.wifiBand() == 0 && s.frequencyWidth() == 40)
        r.secondaryChannel = s.centerChannelFrequency() > s.channelFrequency() ? 1 : -1;
    return r;
}

// No value means that scanning stopped and stores a pause marker; an empty list is still a scan.
// The answer is true when clearOldNetworks() got past its age checks, even if it found nothing to
// remove.
bool BriskenScannerModel::setScanResult(const std::optional<QList<WSScanEntry>>& scan, const QStringList& remembered)
{
    std::lock_guard guard(lock_);
    const double t = now();
    const QString key = historyKeyForTime(t);

    if (!scan) {
        const auto it = history_.constFind(key);
        // A pause already stored for this instant stays as it is. Either way the call ends here,
        // without ageing.
        if (it != history_.constEnd() && it->isMarker()) {
            if (it->kind == BriskenDiscoverHistoryValue::Start) {
                // A stop in the same instant as a start: neither happened.
                history_.remove(key);
                historyDates_.removeOne(key);
            }
            return false;
        }
        // A scan of the same instant gives way to the pause, and its key, already listed, must not
        // be added again.
        const bool existed = it != history_.constEnd();
        history_.insert(key, BriskenDiscoverHistoryValue{BriskenDiscoverHistoryValue::Pause, nullptr});
        if (!existed)
            historyDates_.prepend(key);
    }

    bool aged = false;
    auto runAgeing = [&] {
        // Networks are checked for staleness at most once in 60 seconds, whereas old history is
        // trimmed on each run. The time is noted even if clearOldNetworks() then decides to do
        // nothing.
        if (t - lastClearOld_ > 60.0) {
            lastClearOld_ = t;
            aged = clearOldNetworks(t);
        }
        eraseOldDataWithDate(t);
    };
    if (!scan) {
        runAgeing();
        return aged;
    }

    // Statistics first, so that the history's records share their texts.
    // In UTC: the table compares these dates at every paint, and a local date would read the
    // zone file for each comparison.
    const QDateTime seen = QDateTime::fromMSecsSinceEpoch(qint64(std::llround(t * 1000.0)), Qt::UTC);
    QStringList checked = checked_;
    // Runs parallel to raw_ and must grow with it, since the pass after the loop reads it by raw_
    // index.
    QList<bool> heard(raw_.size(), false);
    auto records = std::make_shared<QList<BriskenDiscoverRecord>>();
    records->reserve(scan->size());
    for (const WSScanEntry& entry : *scan) {
        const QString bssid = WSNetwork::normalizedBSSIDFromBSSID(entry.bssid).value_or(QString());
        if (bssid.isEmpty()) {
            std::fprintf(stderr, "BriskenScannerModel::setScanResult: network without BSSID skipped (%s)\n",
                         entry.ssid.toHex().constData());
            continue;
        }
        // A BSSID that occurs twice in one scan is found in the index the second time, so it feeds
        // the same statistic again and adds a second record.
        StatisticPtr statistic;
        const auto it = rawIndex_.constFind(bssid);
        if (it != rawIndex_.constEnd()) {
            statistic = raw_.at(*it);
            statistic->addCWNetworkToStatistic(entry);
            heard[*it] = true;
        } else {
            statistic = BriskenNetworkStatistic::networkStatisticWithCWNetwork(entry);
            statistic->setVendorTranslator(vendorTranslator_);
            rawIndex_.insert(bssid, raw_.size());
            raw_ << statistic;
            heard << true;
            // The colour number is the count of colours given so far: 0 for the first network, 1
            // for the next. clearOldNetworks() leaves colors_ alone, so a network that aged out
            // and returns keeps its colour and is not checked automatically a second time.
            if (!colors_.contains(bssid)) {
                colors_.insert(bssid, colorsForIndex(quint64(colors_.size())));
                if (!checked.contains(bssid)
                    && (remembered.contains(statistic->ssid()) || lastCheckedNets_.contains(bssid)))
                    checked << bssid;
            }
        }
        statistic->setLastSeen(seen);
        records->append(recordFromStatistic(*statistic));
    }
    // Networks this scan did not hear get an empty result, so their statistics also reflect the
    // scans that missed them.
    for (qsizetype i = 0; i < raw_.size(); ++i) {
        if (!heard[i])
            raw_[i]->addEmptyResult();
    }

    // The scan replaces a marker of the same instant, whose key is then already in historyDates_.
    const bool existed = history_.contains(key);
    history_.insert(key, BriskenDiscoverHistoryValue{BriskenDiscoverHistoryValue::Scan, records});
    if (!existed)
        historyDates_.prepend(key);
    // Ageing has to come after the scan is stored: the networks just heard are then found at age
    // zero and kept.
    runAgeing();

    checked_ = checked;
    lastScanDate_ = seen;
    return aged;
}

bool BriskenScannerModel::clearOldNetworks(double t)
{
    std::lock_guard guard(lock_);
    const double interval = autoclearInterval_;
    // A negative interval turns the clearing off.
    if (interval < 0 || historyDates_.isEmpty())
        return false;
    // Until the history reaches back a whole interval, a missing network cannot be told from one
    // not yet looked for long enough.
    if (t - historyDates_.constLast().toDouble() < interval)
        return false;
    // Begins with all known networks as stale and strikes out those heard recently, going from the
    // newest scan back. With an interval of 300 and t at 1000, scans at 900 and 750 count, and one
    // at 690 ends the walk.
    QSet<QString> stale;
    for (const StatisticPtr& s : raw_)
        stale.insert(s->bssid());
    for (const QString& key : historyDates_) {
        const BriskenDiscoverHistoryValue& v = history_[key];
        if (v.isMarker())
            continue;
        if (t - key.toDouble() > interval)
            break;
        for (const BriskenDiscoverRecord& r : *v.records)
            stale.remove(r.bssid());
        if (stale.isEmpty())
            break;
    }
    if (!stale.isEmpty()) {
        for (auto it = history_.begin(); it != history_.end(); ++it) {
            if (it->isMarker())
                continue;
            // Scans without a stale network keep their list. For the others a new list is put in
            // place of the old one, so whoever still shares the old list sees it unchanged.
            const bool affected = std::any_of(it->records->begin(), it->records->end(),
                                              [&](const BriskenDiscoverRecord& r) { return stale.contains(r.bssid()); });
            if (!affected)
                continue;
            auto kept = std::make_shared<QList<BriskenDiscoverRecord>>();
            for (const BriskenDiscoverRecord& r : *it->records) {
                if (!stale.contains(r.bssid()))
                    kept->append(r);
            }
            it->records = kept;
        }
        // The BSSIDs must leave identities_, raw_ and listed_ together, or a forgotten network
        // would stay on screen. Its check mark, pin and colour are kept for its return.
        for (const QString& bssid : stale)
            identities_.remove(bssid);
        raw_.removeIf([&](const StatisticPtr& s) { return stale.contains(s->bssid()); });
        listed_.removeIf([&](const StatisticPtr& s) { return stale.contains(s->bssid()); });
        rebuildIndex();
    }
    return true;
}

void BriskenScannerModel::eraseOldDataWithDate(double t)
{
    std::lock_guard guard(lock_);
    if (eraseTimeout_ < 0)
        return;
    // Takes keys from the oldest end, which relies on the newest-first order. With a timeout of
    // 600 and t at 1000, key 399 goes and key 400 stays. A negative timeout keeps everything, and
    // the statistics in raw_ are not touched.
    while (!historyDates_.isEmpty() && t - historyDates_.constLast().toDouble() > eraseTimeout_) {
        history_.remove(historyDates_.constLast());
        historyDates_.removeLast();
    }
}

// ---- filtering

bool BriskenScannerModel::hasFilter(const FilterInput& input)
{
    return input.graphBand >= 0 || !input.filters.isEmpty() || !input.searchText.isEmpty();
}

bool BriskenScannerModel::networkPassesSearch(BriskenNetworkStatistic& n, const QString& text)
{
    if (text.isEmpty())
        return true;
    // A hidden network is searched by the text shown in place of its name, so typing part of that
    // text finds it.
    const QString shownSSID = n.ssid().isEmpty()
                                  ? localizedString(QStringLiteral("HIDDEN_NETWORK_SSID_STR"), QStringLiteral("[Hidden SSID]"))
                                  : n.ssid();
    if (shownSSID.contains(text, Qt::CaseInsensitive))
        return true;
    // The address matches with or without its colons: both "aabb" and "aa:bb" find
    // AA:BB:CC:DD:EE:FF.
    QString bare = n.bssid();
    bare.remove(QLatin1Char(':'));
    if (bare.contains(text, Qt::CaseInsensitive) || n.bssid().contains(text, Qt::CaseInsensitive))
        return true;
    const QString alias = globalAliasesValueForKey(n.bssid());
    return !alias.isNull() && alias.contains(text, Qt::CaseInsensitive);
}

// Starts again from raw_ each time, so loosening a filter brings networks back. A network must
// pass the search, the graph's band (a negative one means no limit) and all the filters.
void BriskenScannerModel::filterScanResultArray(const FilterInput& input)
{
    std::lock_guard guard(lock_);
    QList<StatisticPtr> list;
    list.reserve(raw_.size());
    for (const StatisticPtr& n : raw_) {
        if (!networkPassesSearch(*n, input.searchText))
            continue;
        if (input.graphBand >= 0 && n->wifiBand() != quint64(input.graphBand))
            continue;
        bool passes = true;
        for (const BriskenDiscoverFilterItem& f : input.filters) {
            if (!f.acceptsNetwork(*n)) {
                passes = false;
                break;
            }
        }
        if (passes)
            list << n;
    }
    listed_ = list;
    sortScanResultArray();
}

// ---- sorting

namespace {
enum class Compare { Number, Text, TextCaseInsensitive, Localized, Date };

struct SortKeyInfo {
    const char* key;
    Compare compare;
};

// Keys missing from this table are ignored by the sort. A new key needs a row here and an answer
// from valueForKey(), unless sortValue() handles it itself as it does the alias and the last-seen
// date.
const SortKeyInfo kSortKeys[] = {
    {"ssid", Compare::Localized},        {"bssid", Compare::TextCaseInsensitive}, {"alias", Compare::TextCaseInsensitive},
    {"rssi", Compare::Number},           {"channel", Compare::Number},            {"channelFrequency", Compare::Number},
    {"frequencyWidth", Compare::Number}, {"band", Compare::Text},                 {"securityMode", Compare::Text},
    {"vendor", Compare::Text},           {"type", Compare::TextCaseInsensitive},  {"phyMode", Compare::Number},
    {"snr", Compare::Number},            {"signalPercent", Compare::Number},      {"avgRSSI", Compare::Number},
    {"maxRSSI", Compare::Number},        {"minRSSI", Compare::Number},            {"noise", Compare::Number},
    {"noisePercent", Compare::Number},   {"lastSeen", Compare::Date},
};

const SortKeyInfo* sortKeyInfo(const QString& key)
{
    for (const SortKeyInfo& info : kSortKeys) {
        if (key == QLatin1String(info.key))
            return &info;
    }
    return nullptr;
}

// One network's value under one key, worked out once per sort.
struct SortValue {
    bool present = false;
    double number = 0;
    QString text;
};

SortValue sortValue(BriskenNetworkStatistic& n, const QString& key, Compare compare)
{
    SortValue v;
    if (compare == Compare::Date) {
        v.present = n.lastSeen().isValid();
        v.number = double(n.lastSeen().toMSecsSinceEpoch());
        return v;
    }
    if (key == QLatin1String("alias")) {
        v.text = globalAliasesValueForKey(n.bssid());
        v.present = !v.text.isNull();
        return v;
    }
    const QVariant value = n.valueForKey(key);
    if (!value.isValid())
        return v;
    v.present = true;
    // With band value 1, channel 36 becomes 1036 and so follows channel 13 of band value 0, which
    // stays 13.
    if (key == QLatin1String("channel")) {
        // Channel numbers repeat across the bands: 2.4 GHz first, then 5 and 6 GHz, each in order.
        v.number = double(n.wifiBand()) * 1000.0 + value.toDouble();
        return v;
    }
    if (compare == Compare::Number)
        v.number = value.toDouble();
    else
        v.text = value.toString();
    return v;
}

// Answers negative, zero or positive for ascending order; the caller reverses it for descending.
// Networks without a value therefore end up last in a descending sort, and two missing values
// count as equal.
int compareValues(const SortValue& a, const SortValue& b, Compare compare)
{
    // A missing value sorts before any value.
    if (!a.present || !b.present)
        return int(a.present) - int(b.present);
    switch (compare) {
    case Compare::Number:
    case Compare::Date: return a.number < b.number ? -1 : (a.number > b.number ? 1 : 0);
    case Compare::Text: return a.text.compare(b.text);
    case Compare::TextCaseInsensitive: return a.text.compare(b.text, Qt::CaseInsensitive);
    case Compare::Localized: return a.text.localeAwareCompare(b.text);
    }
    return 0;
}
}

bool BriskenScannerModel::isKnownSortKey(const QString& key)
{
    return sortKeyInfo(key) != nullptr;
}

// Sorts by the descriptors in order, a later one deciding only where the earlier ones tie. If no
// descriptor has a known key, the rows keep their order and only the pinned ones move up.
void BriskenScannerModel::sortScanResultArray()
{
    std::lock_guard guard(lock_);
    struct Effective {
        QString key;
        Compare compare;
        bool ascending;
    };
    QList<Effective> effective;
    for (const BriskenDiscoverSortDescriptor& d : sort_) {
        const SortKeyInfo* info = sortKeyInfo(d.key);
        if (!info)
            continue;
        // "Last seen" shows elapsed time: descending lists the longest-unseen first.
        const bool ascending = info->compare == Compare::Date ? !d.ascending : d.ascending;
        // Ascending thus puts a network seen 5 seconds ago above one seen 60 seconds ago.
        effective << Effective{d.key, info->compare, ascending};
    }
    if (!effective.isEmpty()) {
        struct Row {
            StatisticPtr network;
            QList<SortValue> values;
        };
        // Values are read once per row, before sorting, so that comparisons neither repeat the
        // lookups nor see a value change midway.
        std::vector<Row> rows;
        rows.reserve(size_t(listed_.size()));
        for (const StatisticPtr& n : listed_) {
            Row row{n, {}};
            for (const Effective& e : effective)
                row.values << sortValue(*n, e.key, e.compare);
            rows.push_back(std::move(row));
        }
        // A stable sort leaves full ties in the order they came in, so equal rows do not jump
        // about.
        std::stable_sort(rows.begin(), rows.end(), [&](const Row& a, const Row& b) {
            for (qsizetype i = 0; i < effective.size(); ++i) {
                const int c = compareValues(a.values[i], b.values[i], effective[i].compare);
                if (c != 0)
                    return effective[i].ascending ? c < 0 : c > 0;
            }
            return false;
        });
        for (size_t i = 0; i < rows.size(); ++i)
            listed_[qsizetype(i)] = rows[i].network;
    }
    if (!pinned_.isEmpty()) {
        // Has to follow the sort; being stable, it keeps the sorted order both among the pinned
        // networks and among the rest.
        std::stable_partition(listed_.begin(), listed_.end(),
                              [&](const StatisticPtr& n) { return pinned_.contains(n->bssid()); });
    }
}

// Call this after filtering or sorting, as either one undoes the placement. Held networks that are
// no longer listed are ignored, and the first row given for a BSSID counts.
void BriskenScannerModel::holdRowsInPlace(const QList<HeldRow>& held)
{
    std::lock_guard guard(lock_);
    if (held.isEmpty())
        return;
    // The whole table may be held (the pointer rests over it): one pass, no search per row.
    QSet<QString> listed;
    listed.reserve(listed_.size());
    for (const StatisticPtr& n : listed_)
        listed.insert(n->bssid());
    QHash<QString, qsizetype> target;
    for (const HeldRow& h : held) {
        if (listed.contains(h.bssid) && !target.contains(h.bssid))
            target.insert(h.bssid, h.row);
    }
    if (target.isEmpty())
        return;
    QList<StatisticPtr> pinned;
    QList<StatisticPtr> others;
    // The pointers are moved out, which leaves null entries in listed_ until it is cleared and
    // refilled below.
    for (StatisticPtr& n : listed_)
        (pinned_.contains(n->bssid()) ? pinned : others).append(std::move(n));
    // Within its kind (pinned networks above the others) each held network takes its row; the
    // free ones fill the rows between in their sorted order.
    const auto place = [&target](const QList<StatisticPtr>& group, qsizetype first, QList<StatisticPtr>& out) {
        QList<std::pair<qsizetype, StatisticPtr>> kept;
        QList<StatisticPtr> free;
        for (const StatisticPtr& n : group) {
            // Table rows become rows within the group. With two pinned networks and four others,
            // held row 3 becomes 1 among the others, and held row 9 is cut to 3.
            if (const auto it = target.constFind(n->bssid()); it != target.cend())
                kept.append({std::clamp<qsizetype>(*it - first, 0, group.size() - 1), n});
            else
                free.append(n);
        }
        std::stable_sort(kept.begin(), kept.end(), [](const auto& a, const auto& b) { return a.first < b.first; });
        qsizetype k = 0;
        qsizetype f = 0;
        // With A, B, C, D sorted, C held at row 0 and A at row 2, the result is C, B, A, D. If two
        // networks want the same row, the second takes the next one. Once the free networks run
        // out, held ones move up, so there are no gaps.
        for (qsizetype row = 0; row < group.size(); ++row) {
            if (k < kept.size() && (kept[k].first <= row || f == free.size()))
                out.append(kept[k++].second);
            else
                out.append(free[f++]);
        }
    };
    listed_.clear();
    place(pinned, 0, listed_);
    place(others, pinned.size(), listed_);
}

// ---- checked, pinned

void BriskenScannerModel::setChecked(const QString& bssid, bool on)
{
    std::lock_guard guard(lock_);
    if (on && !checked_.contains(bssid))
        checked_ << bssid;
    else if (!on)
        checked_.removeAll(bssid);
}

// Answers whether the network is pinned now. The row moves only at the next sort.
bool BriskenScannerModel::togglePinned(const QString& bssid)
{
    std::lock_guard guard(lock_);
    if (pinned_.removeAll(bssid) > 0)
        return false;
    pinned_ << bssid;
    return true;
}

QStringList BriskenScannerModel::graphedBSSIDs() const
{
    std::lock_guard guard(lock_);
    QSet<QString> listed;
    for (const StatisticPtr& n : listed_)
        listed.insert(n->bssid());
    // Keeps the order in which networks were checked, and leaves out checked networks that the
    // filter hides.
    QStringList out;
    for (const QString& b : checked_) {
        if (listed.contains(b))
            out << b;
    }
    return out;
}

bool BriskenScannerModel::allListedChecked() const
{
    std::lock_guard guard(lock_);
    // An empty list answers true.
    return std::all_of(listed_.begin(), listed_.end(), [&](const StatisticPtr& n) { return checked_.contains(n->bssid()); });
}

void BriskenScannerModel::setAllListedChecked(bool on)
{
    std::lock_guard guard(lock_);
    for (const StatisticPtr& n : listed_)
        setChecked(n->bssid(), on);
}

bool BriskenScannerModel::selectAllButtonDeselects() const
{
    std::lock_guard guard(lock_);
    return listed_.size() == checked_.size();
}

void BriskenScannerModel::pressSelectAllButton()
{
    std::lock_guard guard(lock_);
    if (listed_.size() == checked_.size()) {
        checked_.clear();
        return;
    }
    // Adds to the selection, so checked networks that are not listed stay checked, unlike in
    // selectAllListed().
    for (const StatisticPtr& n : listed_) {
        if (!checked_.contains(n->bssid()))
            checked_ << n->bssid();
    }
}

void BriskenScannerModel::selectAllListed()
{
    std::lock_guard guard(lock_);
    checked_.clear();
    for (const StatisticPtr& n : listed_)
        checked_ << n->bssid();
}

void BriskenScannerModel::deselectAll()
{
    std::lock_guard guard(lock_);
    checked_.clear();
}

// Builds the new selection from the listed networks alone, so checked networks outside the list
// lose their check mark.
void BriskenScannerModel::invertSelection()
{
    std::lock_guard guard(lock_);
    QStringList inverted;
    for (const StatisticPtr& n : listed_) {
        if (!checked_.contains(n->bssid()))
            inverted << n->bssid();
    }
    checked_ = inverted;
}

void BriskenScannerModel::selectByChannel(qint64 channel, bool add, std::optional<quint64> band)
{
    std::lock_guard guard(lock_);
    QStringList chosen;
    for (const StatisticPtr& n : listed_) {
        // Without a band, the same channel number matches in each band.
        if (n->channel() == channel && (!band || n->wifiBand() == *band))
            chosen << n->bssid();
    }
    if (add) {
        for (const QString& b : checked_) {
            if (!chosen.contains(b))
                chosen << b;
        }
    }
    // Without add, a channel that matches nothing clears the selection.
    checked_ = chosen;
}

void BriskenScannerModel::checkAllSeen()
{
    std::lock_guard guard(lock_);
    // Goes through raw_, so networks hidden by the filter are checked too.
    for (const StatisticPtr& n : raw_)
        setChecked(n->bssid(), true);
}

QList<qint64> BriskenScannerModel::listedChannels() const
{
    std::lock_guard guard(lock_);
    QList<qint64> channels;
    for (const StatisticPtr& n : listed_) {
        // A number used in two bands appears once here; listedBandChannels() keeps the bands
        // apart.
        if (!channels.contains(n->channel()))
            channels << n->channel();
    }
    std::sort(channels.begin(), channels.end());
    return channels;
}

QList<BriskenScannerModel::BandChannel> BriskenScannerModel::listedBandChannels() const
{
    std::lock_guard guard(lock_);
    QList<BandChannel> channels;
    for (const StatisticPtr& n : listed_) {
        const BandChannel c{n->wifiBand(), n->channel(), n->band()};
        if (!channels.contains(c))
            channels << c;
    }
    std::sort(channels.begin(), channels.end(), [](const BandChannel& a, const BandChannel& b) {
        return a.band != b.band ? a.band < b.band : a.channel < b.channel;
    });
    return channels;
}

BriskenDiscoverDetails BriskenScannerModel::detailsForBSSID(const QString& bssid) const
{
    std::lock_guard guard(lock_);
    BriskenDiscoverDetails details;
    qint64 signal = 0;
    qint64 noise = 0;
    for (const QString& key : historyDates_) {
        // The record stays reachable while it is read, because history_ still owns its list and
        // lock_ is held.
        const BriskenDiscoverRecord* r = history_[key].recordForBSSID(bssid);
        if (!r)
            continue;
        signal += r->rssi;
        noise += r->noise;
        details.count++;
        details.secured = !r->securityModes().contains(0);
    }
    // No record, no average: nothing is divided by zero.
    if (details.count == 0)
        return details;
    // Rounds halves away from zero: -60 and -65 average to -62.5 and give -63. The SNR is the
    // difference of the two rounded averages, so -63 against a noise of -92 shows 29.
    auto average = [&](qint64 sum) { return qint64(std::llround(double(sum) / details.count)); };
    auto text = [](qint64 v) { return QString::number(v) + (v < 0 ? QStringLiteral("  ") : QString()); };
    const qint64 s = average(signal);
    const qint64 n = average(noise);
    details.averageSignal = text(s);
    details.averageNoise = text(n);
    details.averageSNR = text(s - n);
    return details;
}

qsizetype BriskenScannerModel::checkedStatisticsCount() const
{
    std::lock_guard guard(lock_);
    // checked_ may still name networks that have aged out of raw_. Counting over raw_ leaves them
    // out, so the count cannot exceed the number of known networks.
    const QSet<QString> checked(checked_.begin(), checked_.end());
    return std::count_if(raw_.begin(), raw_.end(), [&](const StatisticPtr& n) { return checked.contains(n->bssid()); });
}

QString BriskenScannerModel::selectedString(bool filtered, bool awaitingFirstScan) const
{
    std::lock_guard guard(lock_);
    if (awaitingFirstScan)
        return localizedString(QStringLiteral("DISCOVER_SEARCHING_STRING"), QStringLiteral("Searching networks..."));
    // Both parts of the text use the number of known networks as their total; the filtered part
    // sets the number of listed ones against it.
    const qsizetype n = raw_.size();
    QString text = localizedString(QStringLiteral("DISCOVER_SELECTED_NETWORKS_TEMPLATE"),
                                   QStringLiteral("%ld of %ld networks selected"));
    text = BriskenDiscoverCellText::fillTemplate(text, {QString::number(checkedStatisticsCount()), QString::number(n)});
    if (filtered) {
        const QString f = BriskenDiscoverCellText::fillTemplate(
            localizedString(QStringLiteral("DISCOVER_FILTERED_NETWORKS_TEMPLATE"), QStringLiteral("%ld of %ld networks filtered")),
            {QString::number(listed_.size()), QString::number(n)});
        text = QStringLiteral("%1, %2").arg(text, f);
    }
    return text;
}

void BriskenScannerModel::channelsAndVendors(QList<qint64>* channels, QStringList* vendors) const
{
    std::lock_guard guard(lock_);
    QSet<qint64> seenChannels;
    QSet<QString> seenVendors;
    // Collected from raw_ and not from listed_, so the choices do not shrink as filters are
    // applied. Either pointer may be null if the caller needs only the other list.
    for (const StatisticPtr& n : raw_) {
        seenChannels.insert(n->channel());
        seenVendors.insert(n->vendor());
    }
    if (channels) {
        *channels = QList<qint64>(seenChannels.begin(), seenChannels.end());
        std::sort(channels->begin(), channels->end());
    }
    if (vendors) {
        *vendors = QStringList(seenVendors.begin(), seenVendors.end());
        std::sort(vendors->begin(), vendors->end());
    }
}
