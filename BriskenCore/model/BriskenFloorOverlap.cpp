/*
 * Builds, duplicates and archives the slab between two levels. Both copy and initWithCoder start
 * from a fresh default slab and fill it through the locked setters, so a field added to the class
 * has to be added to copy, encodeWithCoder and initWithCoder alike.
 */
#include "BriskenFloorOverlap.h"

#include "BriskenNames.h"
#include "BriskenKeyedArchiver.h"
#include "BriskenKeyedUnarchiver.h"
#include "WSPath.h"

namespace {
// These strings are the archive format: renaming one, even to mend its spelling, would leave the
// value in existing archives unread.
const QString kOverlapThicknessKey = QStringLiteral("thickness");
const QString kOverlapAbsorbtionKey = QStringLiteral("absorbtion");
const QString kOverlapReflectionKey = QStringLiteral("reflection");
const QString kOverlapSlabNameKey = QStringLiteral("name");
const QString kOverlapCutoutsKey = QStringLiteral("cutouts");
}

BriskenFloorOverlap::BriskenFloorOverlap() = default;

BriskenFloorOverlap::~BriskenFloorOverlap() = default;

std::shared_ptr<BriskenFloorOverlap> BriskenFloorOverlap::create()
{
    return std::make_shared<BriskenFloorOverlap>();
}

std::shared_ptr<BriskenFloorOverlap> BriskenFloorOverlap::copy() const
{
    auto result = create();
    result->setThickness(thickness());
    result->setAbsorbtion(absorbtion());
    result->setReflection(reflection());
    result->setName(name());
    PathList paths;
    if (const auto source = cutouts()) {
        // An empty entry stays in the list as an empty entry, so the copy's cut-outs keep the
        // positions of the source's.
        for (const auto& path : *source)
            paths.append(path ? path->copy() : nullptr);
    }
    result->setCutouts(paths);
    return result;
}

void BriskenFloorOverlap::encodeWithCoder(BriskenKeyedArchiver& coder) const
{
    coder.encodeDouble(kOverlapThicknessKey, thickness());
    coder.encodeDouble(kOverlapAbsorbtionKey, absorbtion());
    coder.encodeDouble(kOverlapReflectionKey, reflection());
    const QString slabName = name();
    // Only a null name is left out; a name that is empty but not null is still written.
    if (!slabName.isNull())
        coder.encodeString(kOverlapSlabNameKey, slabName);
    if (const auto paths = cutouts())
        coder.encodeArrayOfObjects(kOverlapCutoutsKey, *paths);
}

std::shared_ptr<BriskenFloorOverlap> BriskenFloorOverlap::initWithCoder(BriskenKeyedUnarchiver& coder)
{
    auto slab = create();
    slab->setThickness(coder.decodeDouble(kOverlapThicknessKey));
    slab->setAbsorbtion(coder.decodeDouble(kOverlapAbsorbtionKey));
    slab->setReflection(coder.decodeDouble(kOverlapReflectionKey));
    slab->setName(coder.decodeString(kOverlapSlabNameKey, kMaxStoredNameLength));
    // A missing key or a stored null leaves the cut-outs unset, which stays distinct from a list
    // that was stored empty.
    if (coder.containsKey(kOverlapCutoutsKey) && !coder.decodeValue(kOverlapCutoutsKey).isNull()) {
        const auto paths = coder.decodeArrayOfObjectsOfClass<WSPath>(kOverlapCutoutsKey);
        slab->setCutouts(PathList(paths.begin(), paths.end()));
    }
    return slab;
}
