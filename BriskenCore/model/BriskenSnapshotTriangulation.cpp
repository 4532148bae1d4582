#include "BriskenSnapshotTriangulation.h"

#include "BriskenNumericPolicy.h"
#include "BriskenWorkQueue.h"
#include "WSTriangle.h"
#include "WSNetwork.h"
#include "WSVector.h"
#include "WSMathNumber.h"
#include "WSWlanScanResult.h"


#include <algorithm>
#include <array>
#include <cmath>
#include <map>
#include <unordered_map>
#include <limits>
#include <new>

namespace {

constexpr double kFloorDbm = BriskenNumeric::kSignalFloorDbm;

const WSWlanScanResult* scanResultOfPoint(const WSPointPtr& point)
{
    auto valued = std::dynamic_pointer_cast<WSPointWithValue>(point);
    return valued ? dynamic_cast<const WSWlanScanResult*>(valued->value().get()) : nullptr;
}

bool holdsPlaceholder(const WSPointPtr& point)
{
    auto valued = std::dynamic_pointer_cast<WSPointWithValue>(point);
    return valued && WSTriangle::isNullMarker(valued->value());
}

using PlainEnd = BriskenSnapshotTriangulation::LevelEnd;
using PlainSegment = BriskenSnapshotTriangulation::LevelSegment;

// Column numbers of BSSID texts for the value table: a small open-addressing map over the texts'
// UTF-16 units, since the table reads one look-up per record of every corner. With `grows`, an
// unknown text becomes a new column; without, the columns are fixed and an unknown text has none.
class ColumnMap {
public:
    ColumnMap(const QStringList& columns, bool grows)
        : grows_(grows)
    {
        slots_.assign(64, -1);
        for (const QString& column : columns)
            insert(column);
    }

    const QStringList& columns() const { return columns_; }
    // No more columns: look-ups then change nothing, and several threads may share the map.
    void freeze() { grows_ = false; }

    std::optional<size_t> columnFor(const QString& bssid)
    {
        size_t slot = hash(bssid) & (slots_.size() - 1);
        for (;; slot = (slot + 1) & (slots_.size() - 1)) {
            const int column = slots_[slot];
            if (column < 0)
                break;
            if (columns_[column] == bssid)
                return size_t(column);
        }
        if (!grows_)
            return std::nullopt;
        return insert(bssid);
    }

private:
    static size_t hash(const QString& text)
    {
        size_t h = 1469598103934665603ULL;
        for (const QChar c : text)
            h = (h ^ c.unicode()) * 1099511628211ULL;
        return h ^ (h >> 29);
    }

    size_t insert(const QString& text)
    {
        if (size_t(columns_.size() + 1) * 2 > slots_.size()) {
            slots_.assign(slots_.size() * 2, -1);
            for (int column = 0; column < columns_.size(); ++column)
                place(column);
        }
        columns_.append(text);
        place(int(columns_.size() - 1));
        return size_t(columns_.size() - 1);
    }

    void place(int column)
    {
        size_t slot = hash(columns_[column]) & (slots_.size() - 1);
        while (slots_[slot] >= 0)
            slot = (slot + 1) & (slots_.size() - 1);
        slots_[slot] = column;
    }

    bool grows_;
    QStringList columns_;
    std::vector<int> slots_;
};

// Rows and columns of the value table packed in one number while the width is not known yet.
constexpr size_t kRowStride = size_t(1) << 32;

// Objects of one kind made in place in one block of memory of a known size, each handed out
// through a pointer that shares ownership of the whole block.
template <class T>
class ObjectBlock {
public:
    explicit ObjectBlock(size_t capacity)
        : storage_(static_cast<T*>(::operator new(std::max<size_t>(capacity, 1) * sizeof(T), std::align_val_t(alignof(T)))))
        , capacity_(capacity)
    {
    }
    ~ObjectBlock()
    {
        for (size_t i = count_; i-- > 0;)
            storage_[i].~T();
        ::operator delete(storage_, std::align_val_t(alignof(T)));
    }
    ObjectBlock(const ObjectBlock&) = delete;
    ObjectBlock& operator=(const ObjectBlock&) = delete;

    template <class Base = T, class... Args>
    static std::shared_ptr<Base> emplace(const std::shared_ptr<ObjectBlock>& block, Args&&... args)
    {
        Q_ASSERT(block->count_ < block->capacity_);
        T* made = new (block->storage_ + block->count_) T(std::forward<Args>(args)...);
        ++block->count_;
        return std::shared_ptr<Base>(block, made);
    }

private:
    T* storage_;
    size_t capacity_;
    size_t count_ = 0;
};

// The segment objects of one network in three blocks (corner numbers, end points, vectors)
// instead of up to five small objects per segment; a dictionary holds some 150,000 segments.
// Ownership runs one way, vectors to points to numbers, so a caller that keeps only a segment or
// only one of its ends keeps what it reaches alive. Pieces stay as independent as separately made
// ones: flipping or moving one touches no other. Crossings share the level number, as before.
WSVectorArray makeSegments(const std::vector<PlainSegment>& segments, const WSMathValue& levelValue)
{
    size_t cornerEnds = 0;
    for (const PlainSegment& segment : segments)
        cornerEnds += size_t(segment.start.isCorner) + size_t(segment.end.isCorner);
    auto numbers = std::make_shared<ObjectBlock<WSMathNumber>>(cornerEnds);
    auto points = std::make_shared<ObjectBlock<WSPointWithValue>>(2 * segments.size());
    auto vectors = std::make_shared<ObjectBlock<WSVector>>(segments.size());
    auto end = [&](const PlainEnd& plain) {
        WSMathValue value = plain.isCorner ? ObjectBlock<WSMathNumber>::emplace<WSMathProtocol>(numbers, plain.value)
                                           : levelValue;
        return ObjectBlock<WSPointWithValue>::emplace<WSPoint>(points, plain.at.x(), plain.at.y(), std::move(value));
    };
    WSVectorArray result;
    result.reserve(segments.size());
    for (const PlainSegment& segment : segments) {
        WSPointPtr org = end(segment.start);
        WSPointPtr dest = end(segment.end);
        result.push_back(ObjectBlock<WSVector>::emplace(vectors, std::move(org), std::move(dest)));
    }
    return result;
}

} // namespace

std::vector<WSPointWithValuePtr> BriskenSnapshotTriangulation::cornerPoints(const BriskenScanPath& path, double margin,
                                                                            double width, double height)
{
    double minX = 0, minY = 0, maxX = width, maxY = height;
    if (!path.empty()) {
        minX = minY = std::numeric_limits<double>::max();
        maxX = maxY = 0;
        for (const auto& point : path) {
            minX = std::min(minX, point->x() - margin);
            minY = std::min(minY, point->y() - margin);
            maxX = std::max(maxX, point->x() + margin);
            maxY = std::max(maxY, point->y() + margin);
        }
    }
    std::vector<WSPointWithValuePtr> corners;
    for (const QPointF& place : {QPointF(minX, minY), QPointF(minX, maxY), QPointF(maxX, maxY), QPointF(maxX, minY)}) {
        WSPointWithValuePtr corner = WSPointWithValue::pointWithXY(place.x(), place.y());
        for (const auto& point : path) {
            if (point->isEqual(*corner)) {
                corner = point;
                break;
            }
        }
        corners.push_back(corner);
    }
    return corners;
}

namespace {

// What a point that did not hear a network completes it with: the list's record without
// measurements, at the signal floor.
void lowerCompletedToFloor(WSNetwork& copy)
{
    copy.setRssi(kFloorDbm);
    copy.setNoise(kFloorDbm);
    copy.setDownloadSpeed(std::nullopt);
    copy.setUploadSpeed(std::nullopt);
    copy.setTxRate(std::nullopt);
    copy.setIperfTCPDownloadSpeed(std::nullopt);
    copy.setIperfTCPUploadSpeed(std::nullopt);
    copy.setIperfUDPDownloadSpeed(std::nullopt);
    copy.setIperfUDPUploadSpeed(std::nullopt);
    copy.setIperfUDPDownloadRate(std::nullopt);
    copy.setIperfUDPUploadRate(std::nullopt);
    copy.setIperfUDPJitter(std::nullopt);
}

// The completed value for a point that heard heardAt[i] (or nothing) of networks[i]. Its records
// are made in one block of memory: one allocation per point rather than one per point and
// network, since a rebuild completes every point of a path. `unheard` (when given) holds, per
// network, the record of a point that did not hear it, made once and copied for each point, and
// `numbers` the number of each network's BSSID.
WSMathValue completedFromHeard(const BriskenNetworkList& networks, const std::vector<const WSNetwork*>& heardAt,
                               const std::vector<WSNetworkPtr>* unheard = nullptr,
                               const std::vector<quint64>* numbers = nullptr)
{
    auto block = std::make_shared<ObjectBlock<WSNetwork>>(networks.size());
    std::vector<WSNetworkPtr> list;
    list.reserve(networks.size());
    for (size_t i = 0; i < networks.size(); ++i) {
        const auto& expected = networks[i];
        if (const WSNetwork* heard = heardAt[i]) {
            // The heard record's BSSID is the list's record's, text for text.
            WSNetworkPtr copy = ObjectBlock<WSNetwork>::emplace(block);
            copy->takeFieldsOfCopy(*heard, numbers ? std::optional<quint64>((*numbers)[i]) : std::nullopt);
            copy->setIsIBSS(expected->isIBSS());
            copy->setSsid(expected->ssidValue());
            copy->setWifiBand(expected->wifiBand());
            copy->setChannel(expected->channel());
            copy->setCenterChannel(expected->centerChannel());
            copy->setCenterChannel1(expected->centerChannel1());
            copy->setFrequencyWidth(expected->frequencyWidth());
            copy->setIeData(expected->ieData());
            copy->setPhyModes(expected->phyModes());
            copy->setSecurityModes(expected->securityModes());
            list.push_back(std::move(copy));
        } else if (unheard) {
            list.push_back(ObjectBlock<WSNetwork>::emplace(block, *(*unheard)[i]));
        } else {
            WSNetworkPtr copy = ObjectBlock<WSNetwork>::emplace(block);
            copy->takeFieldsOfCopy(*expected);
            lowerCompletedToFloor(*copy);
            list.push_back(std::move(copy));
        }
    }
    auto result = WSWlanScanResult::wlanScanResultWithWSNetworkArray(std::move(list));
    if (numbers)
        result->calculateInterferenceValuesWithBSSIDNumbers(*numbers, true);
    else
        result->calculateInterferenceValuesSimilarBSSIDsAsOneDevice(true);
    return result;
}

// Completes many values against one list whose BSSIDs are all different: each point's records
// are read once in order through one column map (a later record of a BSSID wins, as in the
// point's index) instead of one index look-up per network of the list.
class Completer {
public:
    explicit Completer(const BriskenNetworkList& networks)
        : networks_(networks)
    {
        columns_.emplace(QStringList(), true);
        for (size_t i = 0; i < networks.size(); ++i) {
            if (columns_->columnFor(networks[i]->bssid()) != i) {
                columns_.reset(); // a repeated BSSID: each takes its own look-up
                return;
            }
        }
        columns_->freeze();
        // The record of a point that did not hear a network is the same at every point: made
        // once (its BSSID's number read now, so that no copy reads the text again) and copied.
        unheard_.reserve(networks.size());
        numbers_.reserve(networks.size());
        for (const auto& expected : networks) {
            auto floor = WSNetwork::networkWithWSNetwork(*expected);
            lowerCompletedToFloor(*floor);
            numbers_.push_back(floor->numberBSSID());
            unheard_.push_back(std::move(floor));
        }
    }

    WSMathValue complete(const WSMathValue& value) const
    {
        if (!columns_)
            return BriskenSnapshotTriangulation::completedValue(value, networks_);
        std::vector<const WSNetwork*> heardAt(networks_.size(), nullptr);
        if (const auto* scan = dynamic_cast<const WSWlanScanResult*>(value.get())) {
            for (const auto& network : scan->scanResultArray()) {
                if (!network || !network->bssidValue())
                    continue;
                if (const auto column = columns_->columnFor(*network->bssidValue()))
                    heardAt[*column] = network.get();
            }
        }
        return completedFromHeard(networks_, heardAt, &unheard_, &numbers_);
    }

private:
    const BriskenNetworkList& networks_;
    // Look-ups do not change a fixed map, so operations on several threads share it.
    mutable std::optional<ColumnMap> columns_;
    // Never changed once made, so that copies on several threads read them safely.
    std::vector<WSNetworkPtr> unheard_;
    std::vector<quint64> numbers_;
};

} // namespace

WSMathValue BriskenSnapshotTriangulation::completedValue(const WSMathValue& value, const BriskenNetworkList& networks)
{
    const auto* scan = dynamic_cast<const WSWlanScanResult*>(value.get());
    std::vector<WSNetworkPtr> kept; // the records looked up stay alive while they are copied
    std::vector<const WSNetwork*> heardAt;
    heardAt.reserve(networks.size());
    for (const auto& expected : networks) {
        kept.push_back(scan ? scan->networkWithNormalizedBSSID(expected->bssid()) : nullptr);
        heardAt.push_back(kept.back().get());
    }
    return completedFromHeard(networks, heardAt);
}

bool BriskenSnapshotTriangulation::completesAlike(const BriskenNetworkList& a, const BriskenNetworkList& b)
{
    if (a.size() != b.size())
        return false;
    for (size_t i = 0; i < a.size(); ++i) {
        const WSNetwork* x = a[i].get();
        const WSNetwork* y = b[i].get();
        if (x == y)
            continue;
        if (!x || !y)
            return false;
        // What a completed record takes from the list: the descriptive fields of a heard record,
        // the whole copy (measurements aside) of one not heard.
        const bool alike = x->bssidValue() == y->bssidValue() && x->bssidData() == y->bssidData() &&
                           x->ssidValue() == y->ssidValue() && x->isIBSS() == y->isIBSS() &&
                           x->hasProfile() == y->hasProfile() && x->userDefinedName() == y->userDefinedName() &&
                           x->wifiBand() == y->wifiBand() && x->channel() == y->channel() &&
                           x->centerChannel() == y->centerChannel() && x->centerChannel1() == y->centerChannel1() &&
                           x->frequencyWidth() == y->frequencyWidth() && x->ieData() == y->ieData() &&
                           x->phyModes() == y->phyModes() && x->securityModes() == y->securityModes();
        if (!alike)
            return false;
    }
    return true;
}

std::shared_ptr<WSDelauney> BriskenSnapshotTriangulation::build(const BriskenScanPath& path,
                                                                const std::vector<WSPointWithValuePtr>& corners,
                                                                const std::optional<BriskenNetworkList>& networks,
                                                                const CompletionsPtr& previous, CompletionsPtr* made)
{
    std::vector<WSPointPtr> copies;
    std::vector<WSPointWithValuePtr> valuedCopies;
    copies.reserve(path.size());
    for (const auto& point : path) {
        auto copy = std::static_pointer_cast<WSPointWithValue>(point->copy());
        copies.push_back(copy);
        valuedCopies.push_back(copy);
    }
    if (briskenCurrentWorkIsCancelled())
        return nullptr;

    auto triangulation = std::make_shared<WSDelauney>();
    triangulation->setPointsFromArray(copies);
    if (!copies.empty()) {
        triangulation->addPointsFromAray(std::vector<WSPointPtr>(corners.begin(), corners.end()));
        triangulation->triangulate();
    }
    if (briskenCurrentWorkIsCancelled())
        return nullptr;

    const Completions* reusable =
        networks && previous && completesAlike(previous->networks, *networks) ? previous.get() : nullptr;
    std::shared_ptr<Completions> completions;
    if (networks) {
        completions = std::make_shared<Completions>();
        completions->networks = *networks;
    }
    // Original scan results of the copies, by copy, before their values are replaced.
    std::vector<WSMathValue> originals;
    if (completions) {
        originals.reserve(valuedCopies.size());
        for (const auto& copy : valuedCopies)
            originals.push_back(copy->value());
    }
    std::optional<Completer> completer;
    if (networks)
        completer.emplace(*networks);
    // The copies whose values are completed here; the others take over a value completed before.
    std::vector<size_t> pending;
    pending.reserve(valuedCopies.size());
    for (size_t i = 0; i < valuedCopies.size(); ++i) {
        if (reusable && originals[i]) {
            const auto found = reusable->byOriginal.find(originals[i].get());
            if (found != reusable->byOriginal.end()) {
                valuedCopies[i]->setValue(found->second.second);
                continue;
            }
        }
        pending.push_back(i);
    }
    if (!pending.empty()) {
        // The copies are not published yet, so each operation owns the points it completes. An
        // operation takes a run of points: one per point would cost the queue's hand-over (a lock
        // and a wake-up) for every point, more than completing it.
        constexpr size_t kPointsPerOperation = 32;
        const auto completeRun = [&pending, &valuedCopies, &completer](size_t from, size_t to) {
            for (size_t k = from; k < to; ++k) {
                if (briskenCurrentWorkIsCancelled())
                    return;
                const auto& copy = valuedCopies[pending[k]];
                if (completer) {
                    copy->setValue(completer->complete(copy->value()));
                } else if (auto scan = std::dynamic_pointer_cast<WSWlanScanResult>(copy->value())) {
                    scan->calculateInterferenceValues();
                }
            }
        };
        if (pending.size() <= kPointsPerOperation) {
            // A few points, as after a measurement: starting the queue's threads costs more.
            completeRun(0, pending.size());
        } else {
            BriskenWorkQueue queue;
            for (size_t from = 0; from < pending.size(); from += kPointsPerOperation)
                queue.addOperation([from, &pending, &completeRun] {
                    completeRun(from, std::min(pending.size(), from + kPointsPerOperation));
                });
            if (!queue.waitUntilAllOperationsAreFinished(10))
                return nullptr;
        }
    }
    if (briskenCurrentWorkIsCancelled())
        return nullptr;
    if (completions) {
        // Only scan results are remembered: a point without one gets a value of its own each time.
        for (size_t i = 0; i < valuedCopies.size(); ++i) {
            if (dynamic_cast<const WSWlanScanResult*>(originals[i].get()))
                completions->byOriginal.emplace(originals[i].get(), std::make_pair(originals[i], valuedCopies[i]->value()));
        }
    }
    if (made)
        *made = std::move(completions);
    // The corners' values are not cleared here: readers of an older triangulation may share these
    // corner objects, so the caller clears them under the lock those readers take.
    return triangulation;
}

std::optional<BriskenSnapshotTriangulation::IsolineTable> BriskenSnapshotTriangulation::isolineTable(
    const WSTriangleArray& triangles, WSValueSelector selector, const std::optional<QStringList>& bssids)
{
    std::optional<QStringList> wanted;
    if (bssids) {
        wanted = normalizedBSSIDs(*bssids);
        wanted->removeDuplicates();
    }

    // The triangles that carry scan results at all three corners, and their corners as rows.
    IsolineTable out;
    out.rows.reserve(triangles.size());
    std::unordered_map<const WSPoint*, int> rowOf;
    std::vector<const WSWlanScanResult*> scans;
    for (const auto& triangle : triangles) {
        if (!triangle || !triangle->allVertexHasValues())
            continue;
        const std::shared_ptr<WSPointWithValue> corners[3] = {triangle->valuedVertex1(), triangle->valuedVertex2(),
                                                             triangle->valuedVertex3()};
        if (!corners[0] || WSTriangle::isNullMarker(corners[0]->value()))
            continue;
        std::array<int, 3> entry{0, 0, 0};
        bool ok = true;
        for (int i = 0; i < 3 && ok; ++i) {
            const auto* scan = corners[i] ? dynamic_cast<const WSWlanScanResult*>(corners[i]->value().get()) : nullptr;
            if (!scan) {
                ok = false;
                break;
            }
            const auto [found, added] = rowOf.try_emplace(corners[i].get(), int(scans.size()));
            if (added) {
                scans.push_back(scan);
                out.places.push_back(corners[i]->point());
            }
            entry[size_t(i)] = found->second;
        }
        if (ok)
            out.rows.push_back(entry);
    }

    // The values as one dense table of plain numbers (corners x networks), read once, so that the
    // level lines of every network come out of one pass over the triangles. Each corner's records
    // are read in order, so a later record of one BSSID wins, as in its index.
    ColumnMap columnOf(wanted ? *wanted : QStringList(), !wanted);
    const double fallback = WSValueSelectorDefaultValue(selector);
    std::vector<std::pair<size_t, const WSNetwork*>> cells; // column and record, per corner
    for (size_t row = 0; row < scans.size(); ++row) {
        if (briskenCurrentWorkIsCancelled())
            return std::nullopt;
        for (const auto& network : scans[row]->scanResultArray()) {
            if (!network || !network->bssidValue())
                continue;
            if (const auto column = columnOf.columnFor(*network->bssidValue()))
                cells.emplace_back(row * kRowStride + *column, network.get());
        }
    }
    out.columns = columnOf.columns();
    const size_t width = out.width();
    out.values.assign(scans.size() * width, fallback);
    out.heard.assign(scans.size() * width, 0);
    for (const auto& [place, record] : cells) {
        const size_t cell = (place / kRowStride) * width + place % kRowStride;
        out.heard[cell] = 1;
        out.values[cell] = record->valueForSelector(selector).value_or(fallback);
    }
    const double nothing = std::numeric_limits<double>::quiet_NaN();
    out.lows.assign(out.rows.size() * width, nothing);
    out.highs.assign(out.rows.size() * width, nothing);
    for (size_t t = 0; t < out.rows.size(); ++t) {
        const size_t base[3] = {size_t(out.rows[t][0]) * width, size_t(out.rows[t][1]) * width,
                                size_t(out.rows[t][2]) * width};
        for (size_t column = 0; column < width; ++column) {
            if (!out.heard[base[0] + column] && !out.heard[base[1] + column] && !out.heard[base[2] + column])
                continue;
            const double a = out.values[base[0] + column], b = out.values[base[1] + column],
                         c = out.values[base[2] + column];
            // A value that is not a number still takes part in the level rule: never skip it.
            const bool numbers = !std::isnan(a) && !std::isnan(b) && !std::isnan(c);
            const double infinity = std::numeric_limits<double>::infinity();
            out.lows[t * width + column] = numbers ? std::min({a, b, c}) : -infinity;
            out.highs[t * width + column] = numbers ? std::max({a, b, c}) : infinity;
        }
    }
    return out;
}

std::optional<std::vector<BriskenSnapshotTriangulation::LevelSegments>>
BriskenSnapshotTriangulation::levelSegments(const IsolineTable& table, double level, const std::vector<char>* onlyColumns)
{
    std::vector<LevelSegments> lines;
    if (!levelSegmentsInto(table, level, lines, onlyColumns))
        return std::nullopt;
    return lines;
}

bool BriskenSnapshotTriangulation::levelSegmentsInto(const IsolineTable& table, double level,
                                                     std::vector<LevelSegments>& lines,
                                                     const std::vector<char>* onlyColumns, size_t fromColumn,
                                                     size_t toColumn)
{
    const size_t width = table.width();
    toColumn = std::min(toColumn, width);
    lines.resize(width);
    for (auto& line : lines)
        line.clear();
    for (size_t t = 0; t < table.rows.size(); ++t) {
        // Looked at every few triangles: asking costs more than a triangle that no line crosses.
        if (t % 64 == 0 && briskenCurrentWorkIsCancelled())
            return false;
        const auto& rows = table.rows[t];
        const double* lows = table.lows.data() + t * width;
        const double* highs = table.highs.data() + t * width;
        const QPointF points[3] = {table.places[size_t(rows[0])], table.places[size_t(rows[1])],
                                   table.places[size_t(rows[2])]};
        const size_t base[3] = {size_t(rows[0]) * width, size_t(rows[1]) * width, size_t(rows[2]) * width};
        for (size_t column = fromColumn; column < toColumn; ++column) {
            if (onlyColumns && !(*onlyColumns)[column])
                continue;
            // No corner heard the network (NaN), or all three lie clearly on one side of the
            // level: no line here. Subtraction keeps order, so the test is the level rule's own.
            if (!(lows[column] - level < kWSMathValueTolerance) || !(highs[column] - level > -kWSMathValueTolerance))
                continue;
            const double values[3] = {table.values[base[0] + column], table.values[base[1] + column],
                                      table.values[base[2] + column]};
            const auto segment = WSMathNumber::levelSegment(level, points, values);
            if (!segment)
                continue;
            // Ends at a corner carry that corner's number, crossings the level, as the value
            // objects of a single network would.
            auto end = [&](int vertex, const QPointF& at) {
                return PlainEnd {at, vertex >= 0, vertex >= 0 ? values[vertex] : level};
            };
            lines[column].push_back({end(segment->startVertex, segment->start), end(segment->endVertex, segment->end)});
        }
    }
    return true;
}

std::optional<WSSegmentsDictionary> BriskenSnapshotTriangulation::isolineDictionary(
    const WSTriangleArray& triangles, double level, WSValueSelector selector, const std::optional<QStringList>& bssids)
{
    const auto table = isolineTable(triangles, selector, bssids);
    if (!table)
        return std::nullopt;
    return isolineDictionary(*table, level);
}

std::optional<WSSegmentsDictionary> BriskenSnapshotTriangulation::isolineDictionary(const IsolineTable& table,
                                                                                    double level)
{
    // The level lines as plain numbers first, so that each network's segment objects can be made
    // in one block of the right size.
    const auto lines = levelSegments(table, level);
    if (!lines)
        return std::nullopt;
    const WSMathValue levelValue = WSMathNumber::numberWithDouble(level); // numbers never change
    WSSegmentsDictionary result;
    for (size_t column = 0; column < table.width(); ++column) {
        if (briskenCurrentWorkIsCancelled())
            return std::nullopt;
        if (!(*lines)[column].empty())
            result.insert(table.columns[int(column)], makeSegments((*lines)[column], levelValue));
    }
    return result;
}

WSVectorArray BriskenSnapshotTriangulation::removeCounterVectors(const WSVectorArray& vectors)
{
    std::vector<bool> removed(vectors.size(), false);
    // Shared edges of neighbouring triangles appear once in each direction; index the segments
    // by their ends (on a 1e-6 grid, confirmed with the point tolerance) so the search stays
    // linear. Ends that two triangles compute for one edge differ by rounding at most.
    using EndsKey = std::array<qint64, 4>;
    auto key = [](const WSPointPtr& a, const WSPointPtr& b) {
        return EndsKey {std::llround(a->x() * 1e6), std::llround(a->y() * 1e6), std::llround(b->x() * 1e6),
                        std::llround(b->y() * 1e6)};
    };
    std::map<EndsKey, std::vector<size_t>> byEnds;
    for (size_t i = 0; i < vectors.size(); ++i) {
        const auto& v = vectors[i];
        if (v && v->org() && v->dest())
            byEnds[key(v->org(), v->dest())].push_back(i);
    }
    for (size_t i = 0; i < vectors.size(); ++i) {
        if (removed[i])
            continue;
        const auto& v = vectors[i];
        if (!v || !v->org() || !v->dest())
            continue;
        if (v->org()->isEqual(*v->dest())) {
            removed[i] = true;
            continue;
        }
        const auto found = byEnds.find(key(v->dest(), v->org()));
        if (found == byEnds.end())
            continue;
        bool paired = false;
        for (size_t j : found->second) {
            const auto& w = vectors[j];
            if (j >= i && !removed[j] && w->org()->isEqual(*v->dest()) && w->dest()->isEqual(*v->org())) {
                removed[j] = true;
                paired = true;
            }
        }
        if (paired)
            removed[i] = true;
    }
    WSVectorArray result;
    for (size_t i = 0; i < vectors.size(); ++i) {
        if (!removed[i] && vectors[i])
            result.push_back(vectors[i]);
    }
    return result;
}

double BriskenSnapshotTriangulation::floorForSelector(WSValueSelector selector)
{
    return WSValueSelectorRangeFloor(selector);
}

QStringList BriskenSnapshotTriangulation::normalizedBSSIDs(const QStringList& bssids)
{
    QStringList result;
    for (const QString& bssid : bssids) {
        if (const auto normal = WSNetwork::normalizedBSSIDFromBSSID(bssid))
            result.append(*normal);
    }
    return result;
}

std::optional<QHash<QString, double>> BriskenSnapshotTriangulation::minValues(const std::vector<WSPointPtr>& points,
                                                                             const QStringList& bssids,
                                                                             WSValueSelector selector)
{
    const double floor = floorForSelector(selector);
    QStringList remaining = normalizedBSSIDs(bssids);
    remaining.removeDuplicates();
    QHash<QString, double> result;
    for (const auto& point : points) {
        if (briskenCurrentWorkIsCancelled())
            return std::nullopt;
        if (remaining.isEmpty())
            break;
        if (holdsPlaceholder(point))
            continue;
        const WSWlanScanResult* scan = scanResultOfPoint(point);
        for (auto it = remaining.begin(); it != remaining.end();) {
            const WSNetworkPtr network = scan ? scan->networkWithNormalizedBSSID(*it) : nullptr;
            if (!network) {
                // Nothing can be lower than the floor: this network is settled.
                result.insert(*it, floor);
                it = remaining.erase(it);
                continue;
            }
            const double value = network->valueForSelector(selector).value_or(floor);
            const auto stored = result.constFind(*it);
            if (stored == result.constEnd() || *stored > value)
                result.insert(*it, value);
            ++it;
        }
    }
    return result;
}

std::optional<double> BriskenSnapshotTriangulation::maxValue(const std::vector<WSPointPtr>& points,
                                                             const QStringList& bssids, WSValueSelector selector)
{
    const QStringList wanted = normalizedBSSIDs(bssids);
    double result = floorForSelector(selector);
    for (const auto& point : points) {
        if (briskenCurrentWorkIsCancelled())
            return std::nullopt;
        if (holdsPlaceholder(point))
            continue;
        if (const WSWlanScanResult* scan = scanResultOfPoint(point)) {
            if (const auto value = scan->maxForValueForSelector(selector, wanted))
                result = std::max(result, *value);
        }
    }
    return result;
}

std::optional<double> BriskenSnapshotTriangulation::maxOfMinValues(const std::vector<WSPointPtr>& points,
                                                                   const QStringList& bssids, WSValueSelector selector)
{
    const auto minima = minValues(points, bssids, selector);
    if (!minima)
        return std::nullopt;
    double result = floorForSelector(selector);
    for (double value : *minima)
        result = std::max(result, value);
    return result;
}

std::optional<double> BriskenSnapshotTriangulation::minHeatmapValue(const std::vector<WSPointPtr>& points,
                                                                    const QStringList& bssids, WSValueSelector selector)
{
    if (bssids.isEmpty())
        return std::nullopt;
    const QStringList wanted = normalizedBSSIDs(bssids);
    std::optional<double> result;
    for (const auto& point : points) {
        if (briskenCurrentWorkIsCancelled())
            return std::nullopt;
        if (holdsPlaceholder(point))
            continue;
        const WSWlanScanResult* scan = scanResultOfPoint(point);
        if (!scan)
            continue;
        std::optional<double> strongest;
        for (const QString& bssid : wanted) {
            const WSNetworkPtr network = scan->networkWithNormalizedBSSID(bssid);
            const auto value = network ? network->valueForSelector(selector) : std::nullopt;
            if (value && (!strongest || *value > *strongest))
                strongest = value;
        }
        if (strongest && (!result || *strongest < *result))
            result = strongest;
    }
    return result;
}
