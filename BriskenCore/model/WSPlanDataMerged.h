#pragma once

#include "WSPlanData.h"

// A survey of the old document merged from several surveys of one floor plan: the base plan's
// own fields and points plus the added plans, each with points of its own. It converts into
// one snapshot with one scan path per plan.
class WSPlanDataMerged : public WSPlanData {
public:
    static std::shared_ptr<WSPlanDataMerged> initWithCoder(BriskenKeyedUnarchiver& coder);

    QString archiveClassName() const override { return QStringLiteral("WSPlanDataMerged"); }
    QStringList archiveClassChain() const override
    {
        return {archiveClassName(), QStringLiteral("WSPlanData"), QStringLiteral("NSObject")};
    }

    const std::optional<std::vector<WSPlanDataPtr>>& addPlanData() const { return addPlanData_; }
    void setAddPlanDataForTesting(std::optional<std::vector<WSPlanDataPtr>> plans) { addPlanData_ = std::move(plans); }

    // The base point's scan result combined with what every added plan gives at its place.
    WSMathValue valueForPointAtIndex(qint64 index) override;
    // The combined result of the base plan and the added plans at a plan view point.
    WSMathValue valueForPoint(const QPointF& viewPoint) override;

private:
    std::optional<std::vector<WSPlanDataPtr>> addPlanData_;
};
