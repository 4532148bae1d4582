#include "ORHeatMapPlainOutlines.h"

#include "WSPoint.h"

#include <QTransform>

#include <array>
#include <cmath>
#include <iterator>
#include <algorithm>

namespace {

// Points closer than this on both axes are one point, as for point objects.
constexpr double kPlainOutlineTolerance = 1e-7;

bool plainOutlineSamePlace(const QPointF& a, const QPointF& b)
{
    return std::fabs(b.x() - a.x()) < kPlainOutlineTolerance && std::fabs(b.y() - a.y()) < kPlainOutlineTolerance;
}

bool plainOutlineFinite(const QPointF& p)
{
    return std::isfinite(p.x()) && std::isfinite(p.y());
}

// Both ends of a piece on a 1e-6 grid: the two copies of a shared triangle edge differ by
// rounding at most, so an exact look-up finds the counterpart, which the tolerance then confirms.
using PlainOutlineEndsKey = std::array<qint64, 4>;

PlainOutlineEndsKey plainOutlineEndsKey(const QPointF& a, const QPointF& b)
{
    return {std::llround(a.x() * 1e6), std::llround(a.y() * 1e6), std::llround(b.x() * 1e6),
            std::llround(b.y() * 1e6)};
}

size_t plainOutlineMix(size_t h, qint64 part)
{
    h ^= size_t(part) + 0x9e3779b97f4a7c15ULL + (h << 6) + (h >> 2);
    return h * 0xff51afd7ed558ccdULL;
}

// Piece numbers by a key, in flat arrays: an open-addressing table of keys, each with a list of
// its pieces threaded through one array. A level line of one network has hundreds of pieces and
// a build asks for thousands of lines, so no small allocations per key.
template <class Key>
class PlainOutlineIndex {
public:
    explicit PlainOutlineIndex(size_t count)
        : next_(count, -1)
    {
        size_t size = 16;
        while (size < 2 * count)
            size *= 2;
        slots_.assign(size, Slot{Key{}, -1, -1});
    }

    // Pieces must be added in ascending order of their numbers; each key lists its pieces in
    // that order.
    void add(const Key& key, int index)
    {
        Slot& slot = slots_[slotOf(key)];
        if (slot.head < 0) {
            slot.key = key;
            slot.head = index;
        } else {
            next_[size_t(slot.tail)] = index;
        }
        slot.tail = index;
    }

    // The first piece of the key, or -1; then follow `next`.
    int first(const Key& key) const { return slots_[slotOf(key)].head; }
    int next(int index) const { return next_[size_t(index)]; }

private:
    struct Slot {
        Key key;
        int head, tail;
    };

    size_t slotOf(const Key& key) const
    {
        size_t h = 0;
        for (qint64 part : key)
            h = plainOutlineMix(h, part);
        const size_t mask = slots_.size() - 1;
        size_t slot = (h ^ (h >> 29)) & mask;
        while (slots_[slot].head >= 0 && !sameKey(slots_[slot].key, key))
            slot = (slot + 1) & mask;
        return slot;
    }
    static bool sameKey(const Key& a, const Key& b)
    {
        for (size_t i = 0; i < a.size(); ++i) {
            if (a[i] != b[i])
                return false;
        }
        return true;
    }

    std::vector<Slot> slots_;
    std::vector<int> next_;
};

// Piece numbers by the grid cell of one of their ends. Cells are much wider than the tolerance:
// a point at p's place lies in p's own cell unless p is within the tolerance of a cell's edge,
// and only then are the neighbours looked at.
class PlainOutlineCells {
public:
    template <class EndOf>
    PlainOutlineCells(int count, EndOf&& endOf)
        : index_(size_t(count))
    {
        for (int i = 0; i < count; ++i)
            index_.add(cellOf(endOf(i)), i);
    }

    // Every piece not yet used whose end (`endOf`) lies at p's place, passed to `visit` in no
    // particular order.
    template <class EndOf, class Visit>
    void forEachAt(const QPointF& p, const std::vector<char>& used, EndOf&& endOf, Visit&& visit) const
    {
        const Cell centre = cellOf(p);
        const int spanX[2] = {edgeNear(p.x(), centre[0], -1) ? -1 : 0, edgeNear(p.x(), centre[0], 1) ? 1 : 0};
        const int spanY[2] = {edgeNear(p.y(), centre[1], -1) ? -1 : 0, edgeNear(p.y(), centre[1], 1) ? 1 : 0};
        for (int dx = spanX[0]; dx <= spanX[1]; ++dx) {
            for (int dy = spanY[0]; dy <= spanY[1]; ++dy) {
                for (int i = index_.first(Cell{centre[0] + dx, centre[1] + dy}); i >= 0; i = index_.next(i)) {
                    if (!used[size_t(i)] && plainOutlineSamePlace(endOf(i), p))
                        visit(i);
                }
            }
        }
    }
    // The lowest such piece number, or -1.
    template <class EndOf>
    int firstAt(const QPointF& p, const std::vector<char>& used, EndOf&& endOf) const
    {
        int first = -1;
        forEachAt(p, used, endOf, [&](int index) {
            if (first < 0 || index < first)
                first = index;
        });
        return first;
    }

private:
    static constexpr double kCell = 1.0 / 8192.0;
    using Cell = std::array<qint64, 2>;

    static Cell cellOf(const QPointF& p)
    {
        return Cell{qint64(std::floor(p.x() / kCell)), qint64(std::floor(p.y() / kCell))};
    }
    // Whether a point within the tolerance of v could lie in the neighbouring cell on that side.
    static bool edgeNear(double v, qint64 cell, int side)
    {
        const double neighbour = v + double(side) * kPlainOutlineTolerance * 2;
        return qint64(std::floor(neighbour / kCell)) != cell;
    }

    PlainOutlineIndex<Cell> index_;
};

} // namespace

std::vector<ORHeatMapPlainOutlines::Piece> ORHeatMapPlainOutlines::withoutCounterPieces(const Segments& segments)
{
    const size_t count = segments.size();
    std::vector<char> removed(count, 0);
    PlainOutlineIndex<PlainOutlineEndsKey> byEnds(count);
    for (size_t i = 0; i < count; ++i)
        byEnds.add(plainOutlineEndsKey(segments[i].start.at, segments[i].end.at), int(i));
    for (size_t i = 0; i < count; ++i) {
        if (removed[i])
            continue;
        const QPointF& org = segments[i].start.at;
        const QPointF& dest = segments[i].end.at;
        if (plainOutlineSamePlace(org, dest)) {
            removed[i] = 1;
            continue;
        }
        bool paired = false;
        for (int found = byEnds.first(plainOutlineEndsKey(dest, org)); found >= 0; found = byEnds.next(found)) {
            const size_t j = size_t(found);
            if (j >= i && !removed[j] && plainOutlineSamePlace(segments[j].start.at, dest) &&
                plainOutlineSamePlace(segments[j].end.at, org)) {
                removed[j] = 1;
                paired = true;
            }
        }
        if (paired)
            removed[i] = 1;
    }
    std::vector<Piece> result;
    result.reserve(count);
    for (size_t i = 0; i < count; ++i) {
        if (!removed[i])
            result.emplace_back(segments[i].start.at, segments[i].end.at);
    }
    return result;
}

std::vector<WSPathPtr> ORHeatMapPlainOutlines::chains(const std::vector<Piece>& allPieces)
{
    const auto finite = [](const Piece& piece) {
        return plainOutlineFinite(piece.first) && plainOutlineFinite(piece.second);
    };
    // Level lines are finite as a rule: copy only to drop the exceptions.
    std::vector<Piece> finitePieces;
    const bool allFinite = std::all_of(allPieces.begin(), allPieces.end(), finite);
    if (!allFinite)
        std::copy_if(allPieces.begin(), allPieces.end(), std::back_inserter(finitePieces), finite);
    const std::vector<Piece>& pieces = allFinite ? allPieces : finitePieces;
    if (pieces.empty())
        return {};

    // A chain grows at every step by the lowest-numbered piece left that starts at its tail or
    // ends at its head; a piece taken takes every equal piece (same start, same end) with it.
    const int count = int(pieces.size());
    std::vector<char> used(size_t(count), 0);
    const auto orgOf = [&](int i) -> const QPointF& { return pieces[size_t(i)].first; };
    const auto destOf = [&](int i) -> const QPointF& { return pieces[size_t(i)].second; };
    const PlainOutlineCells byOrg(count, orgOf);
    const PlainOutlineCells byDest(count, destOf);
    const auto take = [&](int i) {
        const Piece piece = pieces[size_t(i)];
        byOrg.forEachAt(piece.first, used, orgOf, [&](int j) {
            if (plainOutlineSamePlace(pieces[size_t(j)].second, piece.second))
                used[size_t(j)] = 1;
        });
        used[size_t(i)] = 1;
    };

    std::vector<WSPathPtr> paths;
    int next = 0;
    while (true) {
        while (next < count && used[size_t(next)])
            ++next;
        if (next >= count)
            break;
        const Piece first = pieces[size_t(next)];
        take(next);
        // The chain is `before` read backwards, then `after`.
        std::vector<QPointF> before{first.first};
        std::vector<QPointF> after{first.second};
        bool closed = false;
        // The pieces at either end only ever get fewer, so the lowest one found at an end stays
        // the lowest while it is unused and that end has not moved; only then is it looked up.
        int fromTail = -2;
        int toHead = -2;
        while (true) {
            const QPointF tail = after.back();
            const QPointF head = before.back();
            if (fromTail == -2 || (fromTail >= 0 && used[size_t(fromTail)]))
                fromTail = byOrg.firstAt(tail, used, orgOf);
            if (toHead == -2 || (toHead >= 0 && used[size_t(toHead)]))
                toHead = byDest.firstAt(head, used, destOf);
            int g = fromTail;
            if (toHead >= 0 && (g < 0 || toHead < g))
                g = toHead;
            if (g < 0)
                break;
            const Piece piece = pieces[size_t(g)];
            const bool startsAtTail = plainOutlineSamePlace(piece.first, tail);
            if (startsAtTail && plainOutlineSamePlace(piece.second, head)) {
                take(g);
                closed = true;
                break;
            }
            if (startsAtTail) {
                after.push_back(piece.second);
                fromTail = -2;
            } else {
                before.push_back(piece.first);
                toHead = -2;
            }
            take(g);
        }
        std::vector<WSPointPtr> points;
        points.reserve(before.size() + after.size());
        for (auto at = before.rbegin(); at != before.rend(); ++at)
            points.push_back(WSPoint::pointWithXY(at->x(), at->y()));
        for (const QPointF& at : after)
            points.push_back(WSPoint::pointWithXY(at.x(), at.y()));
        auto path = WSPath::pathWithPoints(points);
        if (closed)
            path->closePath();
        paths.push_back(std::move(path));
    }
    return paths;
}

std::optional<QPainterPath> ORHeatMapPlainOutlines::outline(const Segments& segments,
                                                            const BriskenSurveyZoneSnapshot::OutlineFrame& frame)
{
    const auto paths = chains(withoutCounterPieces(segments));
    if (paths.empty())
        return std::nullopt;
    auto path = WSPath::bezierPathFromPaths(paths, frame.bounds, false);
    if (!path)
        return std::nullopt;
    return QTransform::fromScale(frame.viewFactor, frame.viewFactor).map(*path);
}
