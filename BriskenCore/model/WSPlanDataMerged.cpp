/*
 * Decodes a merged survey and answers scan queries over it. Each query takes the base plan's own
 * result first, asks the added plans for theirs at the same plan view point, and hands both to
 * reducedScanResult. Decoding fills the base fields before the added plans.
 */
#include "WSPlanDataMerged.h"

#include "BriskenKeyedUnarchiver.h"

std::shared_ptr<WSPlanDataMerged> WSPlanDataMerged::initWithCoder(BriskenKeyedUnarchiver& coder)
{
    auto self = std::make_shared<WSPlanDataMerged>();
    self->decodeFromCoder(coder);
    // A failed base decode returns here with addPlanData_ unset, so both queries then skip the
    // added plans.
    if (coder.hasFailed())
        return self;
    // Read last: each added plan is a whole plan of its own, decoded in full.
    if (coder.containsKey(QStringLiteral("addPlanData")) && !coder.isNullReferenceForKey(QStringLiteral("addPlanData")))
        self->addPlanData_ = coder.decodeArrayOfObjectsOfClass<WSPlanData>(QStringLiteral("addPlanData"));
    return self;
}

WSMathValue WSPlanDataMerged::valueForPointAtIndex(qint64 index)
{
    const WSMathValue base = WSPlanData::valueForPointAtIndex(index);
    if (!base)
        return nullptr;
    const QPointF place = pointAtIndex(index);
    std::vector<WSMathValue> more;
    if (addPlanData_) {
        for (const auto& plan : *addPlanData_) {
            if (plan)
                more.push_back(plan->valueForPoint(place));
        }
    }
    return reducedScanResult(base, more);
}

WSMathValue WSPlanDataMerged::valueForPoint(const QPointF& viewPoint)
{
    WSMathValue start = WSPlanData::valueForPoint(viewPoint);
    std::vector<WSMathValue> more;
    if (addPlanData_) {
        for (const auto& plan : *addPlanData_) {
            if (!plan)
                continue;
            // The first plan with a result becomes the start, so a place outside the base plan's
            // triangles can still be answered.
            WSMathValue answer = plan->valueForPoint(viewPoint);
            if (!start)
                start = answer;
            else if (answer)
                more.push_back(answer);
        }
    }
    return start ? reducedScanResult(start, more) : nullptr;
}
