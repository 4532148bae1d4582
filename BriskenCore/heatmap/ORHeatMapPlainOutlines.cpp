#include "ORHeatMapPlainOutlines.h"

#include "BriskenNumericPolicy.h"
#include "WSPath.h"
#include "WSPoint.h"
#include "WSVector.h"

#include <QPainterPath>
#include <QPointF>
#include <QRectF>
#include <QTransform>

#include <algorithm>
#include <array>
#include <cmath>
#include <iterator>
#include <memory>
#include <optional>
#include <vector>

// ---------------------------------------------------------------------------------------------
// Level outlines from plain segments

namespace {

// Points closer than this on both axes are one point, as for point objects.
constexpr double kPlainOutlineTolerance = BriskenNumeric::kSamePlace;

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

// ---------------------------------------------------------------------------------------------
// Outlines from numbered places
//
// A level line of a survey has about a thousand pieces, and a build asks for thousands of lines.
// Looking every end up by position (above) costs a grid look-up per step; here every end is given
// the number of its place once, and chaining, the test for opposite pairs and the test for equal
// pieces compare numbers. That is only the same as comparing positions where the ends fall into
// clean groups: each end within the tolerance of every end of its group and of no other end. Level
// lines are like that (the two copies of a crossing differ by rounding), and a line that is not
// takes the positional route.

namespace {

// Cells of the place grid; 8192 is a power of two, so x * 8192 is exact and a point within the
// tolerance of p lies less than 8192 x tolerance from p on the scaled axes.
constexpr double kPlainPlaceCellsPerUnit = 8192.0;
constexpr double kPlainPlaceReach = 2 * kPlainOutlineTolerance * kPlainPlaceCellsPerUnit;
// Beyond this a coordinate takes the positional route (the cell number must fit 32 bits).
constexpr double kPlainPlaceLargestCoordinate = 2e5;

quint64 plainPlaceCellKey(qint64 x, qint64 y)
{
    return (quint64(quint32(qint32(x))) << 32) | quint64(quint32(qint32(y)));
}

size_t plainPlaceCellHash(quint64 key)
{
    key *= 0x9e3779b97f4a7c15ULL;
    return size_t(key ^ (key >> 31));
}

// A closed outline of the result, with what the test for holes needs of it.
struct PlainOutlineLoop {
    size_t begin = 0, end = 0; // its points
    double area = 0;           // the path's signed area
    double minX = 0, minY = 0, maxX = 0, maxY = 0;
    std::optional<QPainterPath> path; // its Bezier path, made when a hole asks
};

} // namespace

// The working memory of a caller's outlines, kept from line to line.
class ORHeatMapPlainOutlines::Maker {
public:
    using Segments = ORHeatMapPlainOutlines::Segments;

    // None when the line must take the positional route; else what outline() answers.
    std::optional<std::optional<QPainterPath>> outline(const Segments& segments,
                                                       const BriskenSurveyZoneSnapshot::OutlineFrame& frame)
    {
        segments_ = &segments;
        if (!placeEnds())
            return std::nullopt;
        indexPlaces();
        dropCounterPieces();
        chainPieces();
        return assemble(frame);
    }

private:
    struct Chain {
        size_t begin = 0, end = 0;
        bool closed = false;
    };

    const QPointF& endAt(int end) const { return ends_[size_t(end)]; }
    int orgPlace(int piece) const { return endPlace_[size_t(2 * piece)]; }
    int destPlace(int piece) const { return endPlace_[size_t(2 * piece + 1)]; }

    // The list of ends filed under a cell. Cells share a list when their hashes meet; that only
    // adds ends to compare, since every match is confirmed by position.
    int& cellHead(qint64 x, qint64 y) { return cellHeads_[plainPlaceCellHash(plainPlaceCellKey(x, y)) & (cellHeads_.size() - 1)]; }

    // Gives each end the number of its place; false when the ends do not fall into clean groups
    // or a coordinate is not a moderate finite number.
    bool placeEnds()
    {
        const size_t pieces = segments_->size();
        const int ends = int(2 * pieces);
        ends_.resize(size_t(ends));
        for (size_t i = 0; i < pieces; ++i) {
            ends_[2 * i] = (*segments_)[i].start.at;
            ends_[2 * i + 1] = (*segments_)[i].end.at;
        }
        size_t size = 64;
        while (size < 2 * size_t(ends))
            size *= 2;
        cellHeads_.assign(size, -1);
        endNext_.assign(size_t(ends), -1);
        endPlace_.resize(size_t(ends));
        placeSize_.clear();
        for (int e = 0; e < ends; ++e) {
            const QPointF& p = ends_[size_t(e)];
            if (!(std::fabs(p.x()) < kPlainPlaceLargestCoordinate && std::fabs(p.y()) < kPlainPlaceLargestCoordinate))
                return false;
            const double sx = p.x() * kPlainPlaceCellsPerUnit;
            const double sy = p.y() * kPlainPlaceCellsPerUnit;
            qint64 cx = qint64(sx);
            cx -= double(cx) > sx ? 1 : 0;
            qint64 cy = qint64(sy);
            cy -= double(cy) > sy ? 1 : 0;
            const double fx = sx - double(cx);
            const double fy = sy - double(cy);
            int place = -1;
            int met = 0;
            bool clean = true;
            const auto meet = [&](int head) {
                for (int other = head; other >= 0; other = endNext_[size_t(other)]) {
                    if (!plainOutlineSamePlace(endAt(other), p))
                        continue;
                    if (place >= 0 && endPlace_[size_t(other)] != place)
                        clean = false;
                    place = endPlace_[size_t(other)];
                    ++met;
                }
            };
            int& own = cellHead(cx, cy);
            meet(own);
            // Near a cell's edge the neighbours may hold ends at p's place too. A neighbour that
            // shares the own cell's list is not walked twice.
            const int fromX = fx < kPlainPlaceReach ? -1 : 0, toX = fx > 1 - kPlainPlaceReach ? 1 : 0;
            const int fromY = fy < kPlainPlaceReach ? -1 : 0, toY = fy > 1 - kPlainPlaceReach ? 1 : 0;
            if (fromX || toX || fromY || toY) {
                int walked[9];
                int walkedCount = 0;
                walked[walkedCount++] = int(&own - cellHeads_.data());
                for (int dx = fromX; dx <= toX; ++dx) {
                    for (int dy = fromY; dy <= toY; ++dy) {
                        int& head = cellHead(cx + dx, cy + dy);
                        const int slot = int(&head - cellHeads_.data());
                        if (std::find(walked, walked + walkedCount, slot) != walked + walkedCount)
                            continue;
                        walked[walkedCount++] = slot;
                        meet(head);
                    }
                }
            }
            if (!clean)
                return false;
            if (place < 0) {
                place = int(placeSize_.size());
                placeSize_.push_back(0);
            } else if (met != placeSize_[size_t(place)]) {
                return false;
            }
            ++placeSize_[size_t(place)];
            endPlace_[size_t(e)] = place;
            endNext_[size_t(e)] = own;
            own = e;
        }
        return true;
    }

    // The pieces of each place by their start and by their end, in ascending order.
    void indexPlaces()
    {
        const size_t places = placeSize_.size();
        const int pieces = int(segments_->size());
        const auto fill = [&](std::vector<int>& begin, std::vector<int>& items, int side) {
            begin.assign(places + 1, 0);
            for (int i = 0; i < pieces; ++i)
                ++begin[size_t(endPlace_[size_t(2 * i + side)]) + 1];
            for (size_t place = 0; place < places; ++place)
                begin[place + 1] += begin[place];
            items.resize(size_t(pieces));
            cursor_.assign(begin.begin(), begin.end() - 1);
            for (int i = 0; i < pieces; ++i)
                items[size_t(cursor_[size_t(endPlace_[size_t(2 * i + side)])]++)] = i;
        };
        fill(orgBegin_, orgItems_, 0);
        fill(destBegin_, destItems_, 1);
        orgCursor_.assign(orgBegin_.begin(), orgBegin_.end() - 1);
        destCursor_.assign(destBegin_.begin(), destBegin_.end() - 1);
    }

    // Zero-length pieces and opposite pairs are marked used before chaining begins, which keeps
    // the order of the rest as removing them would.
    void dropCounterPieces()
    {
        const int pieces = int(segments_->size());
        used_.assign(size_t(pieces), 0);
        for (int i = 0; i < pieces; ++i) {
            if (used_[size_t(i)])
                continue;
            if (orgPlace(i) == destPlace(i)) {
                used_[size_t(i)] = 1;
                continue;
            }
            bool paired = false;
            const int place = destPlace(i);
            for (int k = orgBegin_[size_t(place)]; k < orgBegin_[size_t(place) + 1]; ++k) {
                const int j = orgItems_[size_t(k)];
                if (j < i || used_[size_t(j)] || destPlace(j) != orgPlace(i))
                    continue;
                // The positional route pairs pieces whose ends agree on the 1e-6 grid as well.
                if (plainOutlineEndsKey(endAt(2 * j), endAt(2 * j + 1)) == plainOutlineEndsKey(endAt(2 * i + 1), endAt(2 * i))) {
                    used_[size_t(j)] = 1;
                    paired = true;
                }
            }
            if (paired)
                used_[size_t(i)] = 1;
        }
    }

    int firstUnused(std::vector<int>& cursor, const std::vector<int>& begin, const std::vector<int>& items, int place)
    {
        int& at = cursor[size_t(place)];
        const int end = begin[size_t(place) + 1];
        while (at < end && used_[size_t(items[size_t(at)])])
            ++at;
        return at < end ? items[size_t(at)] : -1;
    }

    // A piece taken takes every unused equal piece (same start place, same end place) with it.
    void take(int piece)
    {
        const int place = orgPlace(piece);
        for (int k = orgCursor_[size_t(place)]; k < orgBegin_[size_t(place) + 1]; ++k) {
            const int j = orgItems_[size_t(k)];
            if (!used_[size_t(j)] && destPlace(j) == destPlace(piece))
                used_[size_t(j)] = 1;
        }
        used_[size_t(piece)] = 1;
    }

    // The positional chaining, step for step: a chain grows by the lowest-numbered piece left
    // that starts at its tail or ends at its head.
    void chainPieces()
    {
        points_.clear();
        chains_.clear();
        const int pieces = int(segments_->size());
        int next = 0;
        while (true) {
            while (next < pieces && used_[size_t(next)])
                ++next;
            if (next >= pieces)
                break;
            take(next);
            before_.assign(1, endAt(2 * next));
            after_.assign(1, endAt(2 * next + 1));
            int tail = destPlace(next);
            int head = orgPlace(next);
            bool closed = false;
            while (true) {
                const int fromTail = firstUnused(orgCursor_, orgBegin_, orgItems_, tail);
                const int toHead = firstUnused(destCursor_, destBegin_, destItems_, head);
                int g = fromTail;
                if (toHead >= 0 && (g < 0 || toHead < g))
                    g = toHead;
                if (g < 0)
                    break;
                const bool startsAtTail = orgPlace(g) == tail;
                if (startsAtTail && destPlace(g) == head) {
                    take(g);
                    closed = true;
                    break;
                }
                if (startsAtTail) {
                    after_.push_back(endAt(2 * g + 1));
                    tail = destPlace(g);
                } else {
                    before_.push_back(endAt(2 * g));
                    head = orgPlace(g);
                }
                take(g);
            }
            Chain chain;
            chain.begin = points_.size();
            points_.insert(points_.end(), before_.rbegin(), before_.rend());
            points_.insert(points_.end(), after_.begin(), after_.end());
            chain.end = points_.size();
            chain.closed = closed;
            chains_.push_back(chain);
        }
    }

    // The signed area as the path objects compute it, edge by edge from the closing one.
    double signedArea(size_t begin, size_t end) const
    {
        double area = 0;
        for (size_t i = begin; i < end; ++i) {
            const QPointF& previous = points_[i == begin ? end - 1 : i - 1];
            const QPointF& current = points_[i];
            area += (previous.y() + current.y()) * (current.x() - previous.x()) / 2.0;
        }
        return area;
    }

    QPainterPath bezierOf(size_t begin, size_t end) const
    {
        QPainterPath path;
        path.setFillRule(Qt::WindingFill);
        path.moveTo(points_[begin]);
        for (size_t i = begin + 1; i < end; ++i)
            path.lineTo(points_[i]);
        path.closeSubpath();
        return path;
    }

    // Whether the closed outline holds q the way a path object's containsPoint answers: one of
    // its points, inside its Bezier path, or within half a unit of an edge.
    bool holds(PlainOutlineLoop& loop, const QPointF& q) const
    {
        if (!loop.path)
            loop.path = bezierOf(loop.begin, loop.end);
        if (loop.path->contains(q))
            return true;
        for (size_t i = loop.begin; i < loop.end; ++i) {
            if (plainOutlineSamePlace(points_[i], q))
                return true;
        }
        return WSPath::strokeHoldsPoint(points_.data() + loop.begin, loop.end - loop.begin, true, q);
    }

    // Whether every point of the hole is held by the outline. No point further than half a unit
    // (and a margin for rounding) from the outline's box can be, which settles most pairs.
    bool holdsAll(PlainOutlineLoop& outline, const PlainOutlineLoop& hole) const
    {
        const double scale = std::max({std::fabs(outline.minX), std::fabs(outline.maxX), std::fabs(outline.minY),
                                       std::fabs(outline.maxY), std::fabs(hole.minX), std::fabs(hole.maxX),
                                       std::fabs(hole.minY), std::fabs(hole.maxY)});
        const double reach = 0.5 + 1e-6 * (1.0 + scale);
        if (hole.minX < outline.minX - reach || hole.maxX > outline.maxX + reach || hole.minY < outline.minY - reach ||
            hole.maxY > outline.maxY + reach)
            return false;
        for (size_t i = hole.begin; i < hole.end; ++i) {
            if (!holds(outline, points_[i]))
                return false;
        }
        return true;
    }

    // What the path objects' bezierPathFromPaths makes of the chains (counter-clockwise), in
    // view coordinates.
    std::optional<QPainterPath> assemble(const BriskenSurveyZoneSnapshot::OutlineFrame& frame)
    {
        if (chains_.empty())
            return std::nullopt;
        const auto onBorder = [&](const QPointF& p) {
            const WSPoint point(p);
            return borderSideOfPointWithRect(&point, frame.bounds) >= 0;
        };
        // Open chains that run into the border are walked round it after every closed one, and
        // then no hole needs the border; the path objects do that walk.
        std::vector<WSPathPtr> open;
        for (const Chain& chain : chains_) {
            if (chain.closed || !onBorder(points_[chain.begin]) || !onBorder(points_[chain.end - 1]))
                continue;
            std::vector<WSPointPtr> points;
            points.reserve(chain.end - chain.begin);
            for (size_t i = chain.begin; i < chain.end; ++i)
                points.push_back(WSPoint::pointWithXY(points_[i].x(), points_[i].y()));
            open.push_back(WSPath::pathWithPoints(points));
        }
        QPainterPath result = closedOutlines(frame.bounds, open.empty());
        if (!open.empty()) {
            if (const auto walked = WSPath::bezierPathFromPaths(open, frame.bounds, false))
                result.addPath(*walked);
        }
        return QTransform::fromScale(frame.viewFactor, frame.viewFactor).map(result);
    }

    // Every closed chain with an area, and (when asked) the border round them if some hole lies
    // in no outline (the holes run clockwise, the outlines the other way).
    QPainterPath closedOutlines(const QRectF& bounds, bool holesMayNeedBorder)
    {
        QPainterPath result;
        result.setFillRule(Qt::WindingFill);
        loops_.clear();
        bool anyHole = false;
        for (const Chain& chain : chains_) {
            if (!chain.closed || chain.end - chain.begin < 2)
                continue;
            const double area = signedArea(chain.begin, chain.end);
            if (area == 0.0)
                continue;
            // The chain's Bezier path added to the result, drawn straight into it: moving to the
            // first point and closing give the same elements either way, and a path left with its
            // move alone (Qt drops a point equal to the one before) would add nothing.
            const QPointF& first = points_[chain.begin];
            bool moveAlone = true;
            for (size_t i = chain.begin + 1; i < chain.end && moveAlone; ++i)
                moveAlone = points_[i] == first;
            if (!moveAlone) {
                result.moveTo(first);
                for (size_t i = chain.begin + 1; i < chain.end; ++i)
                    result.lineTo(points_[i]);
                result.closeSubpath();
            }
            PlainOutlineLoop loop;
            loop.begin = chain.begin;
            loop.end = chain.end;
            loop.area = area;
            loop.minX = loop.maxX = points_[chain.begin].x();
            loop.minY = loop.maxY = points_[chain.begin].y();
            for (size_t i = chain.begin + 1; i < chain.end; ++i) {
                loop.minX = std::min(loop.minX, points_[i].x());
                loop.maxX = std::max(loop.maxX, points_[i].x());
                loop.minY = std::min(loop.minY, points_[i].y());
                loop.maxY = std::max(loop.maxY, points_[i].y());
            }
            anyHole = anyHole || area > 0;
            loops_.push_back(std::move(loop));
        }
        if (!anyHole || !holesMayNeedBorder)
            return result;
        bool borderNeeded = false;
        for (const PlainOutlineLoop& hole : loops_) {
            if (hole.area <= 0)
                continue;
            bool inside = false;
            for (PlainOutlineLoop& outline : loops_) {
                if (outline.area < 0 && holdsAll(outline, hole)) {
                    inside = true;
                    break;
                }
            }
            if (!inside) {
                borderNeeded = true;
                break;
            }
        }
        if (!borderNeeded)
            return result;
        QPainterPath withBorder = WSPath::borderPathWithBounds(bounds, false, nullptr);
        withBorder.setFillRule(Qt::WindingFill);
        withBorder.addPath(result);
        return withBorder;
    }

    const Segments* segments_ = nullptr;
    std::vector<QPointF> ends_; // start and end of every piece
    std::vector<int> cellHeads_;
    std::vector<int> endNext_, endPlace_, placeSize_;
    std::vector<int> orgBegin_, orgItems_, destBegin_, destItems_, orgCursor_, destCursor_, cursor_;
    std::vector<char> used_;
    std::vector<QPointF> before_, after_, points_;
    std::vector<Chain> chains_;
    std::vector<PlainOutlineLoop> loops_;
};

ORHeatMapPlainOutlines::Workspace::Workspace()
    : maker_(std::make_unique<Maker>())
{
}

ORHeatMapPlainOutlines::Workspace::~Workspace() = default;

std::optional<QPainterPath> ORHeatMapPlainOutlines::outline(const Segments& segments,
                                                            const BriskenSurveyZoneSnapshot::OutlineFrame& frame)
{
    Workspace workspace;
    return outline(segments, frame, workspace);
}

std::optional<QPainterPath> ORHeatMapPlainOutlines::outline(const Segments& segments,
                                                            const BriskenSurveyZoneSnapshot::OutlineFrame& frame,
                                                            Workspace& workspace)
{
    if (auto made = workspace.maker_->outline(segments, frame))
        return std::move(*made);
    return outlineByPosition(segments, frame);
}

std::optional<QPainterPath> ORHeatMapPlainOutlines::outlineByPosition(const Segments& segments,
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
