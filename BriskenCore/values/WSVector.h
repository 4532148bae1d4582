#pragma once

#include "WSPoint.h"

#include <memory>

// A directed segment between two point objects. Isoline pieces are oriented so that the higher
// values lie on the left of org -> dest; chaining matches their ends by coordinates, since each
// triangle makes its own crossing points.
class WSVector {
public:
    WSVector() = default;
    WSVector(WSPointPtr org, WSPointPtr dest) : org_(std::move(org)), dest_(std::move(dest)) {}
    static std::shared_ptr<WSVector> vectorWithOrgDest(WSPointPtr org, WSPointPtr dest);

    const WSPointPtr& org() const { return org_; }
    const WSPointPtr& dest() const { return dest_; }
    void setOrg(WSPointPtr org) { org_ = std::move(org); }
    void setDest(WSPointPtr dest) { dest_ = std::move(dest); }

    // Swaps the ends in place and answers the same segment.
    WSVector& flip();
    // Same end objects, or the same start and the same end within 1e-7. The reverse differs.
    bool isEqual(const WSVector& other) const;
    QString description() const;

private:
    WSPointPtr org_;
    WSPointPtr dest_;
};

using WSVectorPtr = std::shared_ptr<WSVector>;

// Distance from (px, py) to the closest point of the segment from (ax, ay) to (bx, by).
double distanceFromPointToVector(double px, double py, double ax, double ay, double bx, double by);
