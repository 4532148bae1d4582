#pragma once

#include "BriskenSurveyZoneSnapshot.h"
#include "WSPath.h"

#include <QPainterPath>
#include <QPointF>

#include <memory>
#include <optional>
#include <utility>
#include <vector>

// Outlines of one network at one level made straight from plain level segments: the same
// outlines the snapshot makes from segment objects (pairs that run both ways along one edge and
// zero-length pieces dropped, pieces chained end to end, open chains closed along the border),
// but the segments stay plain numbers until the chains are known, so a build that asks for many
// levels makes objects only for the points of the outlines it hands out.
class ORHeatMapPlainOutlines {
public:
    using Segments = BriskenSnapshotTriangulation::LevelSegments;
    using Piece = std::pair<QPointF, QPointF>;

    class Maker;
    // The working memory of outline(), kept from one line to the next by a caller that makes
    // many; one per thread.
    class Workspace {
    public:
        Workspace();
        ~Workspace();
        Workspace(const Workspace&) = delete;
        Workspace& operator=(const Workspace&) = delete;

    private:
        friend class ORHeatMapPlainOutlines;
        std::unique_ptr<Maker> maker_;
    };

    // The pieces left after dropping zero-length ones and pairs that run between the same ends
    // in opposite directions, in their order.
    static std::vector<Piece> withoutCounterPieces(const Segments& segments);
    // The pieces chained into paths by matching ends, in the order and direction the segment
    // objects' chaining gives; pieces with a non-finite end are skipped.
    static std::vector<WSPathPtr> chains(const std::vector<Piece>& pieces);
    // One Bezier path in view coordinates of every outline; none for no segments left.
    static std::optional<QPainterPath> outline(const Segments& segments,
                                               const BriskenSurveyZoneSnapshot::OutlineFrame& frame);
    static std::optional<QPainterPath> outline(const Segments& segments,
                                               const BriskenSurveyZoneSnapshot::OutlineFrame& frame,
                                               Workspace& workspace);
    // The same outline made by looking every end up by position, from chains() as path objects.
    // outline() gives the same paths; it takes this route itself only for lines whose ends do
    // not fall into clean places.
    static std::optional<QPainterPath> outlineByPosition(const Segments& segments,
                                                         const BriskenSurveyZoneSnapshot::OutlineFrame& frame);
};
