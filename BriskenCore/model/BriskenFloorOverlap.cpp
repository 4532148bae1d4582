#include "BriskenFloorOverlap.h"

#include "BriskenKeyedArchiver.h"
#include "BriskenKeyedUnarchiver.h"
#include "WSPath.h"

namespace {
const QString kThicknessKey = QStringLiteral("thickness");
const QString kAbsorbtionKey = QStringLiteral("absorbtion");
const QString kReflectionKey = QStringLiteral("reflection");
const QString kSlabNameKey = QStringLiteral("name");
const QString kCutoutsKey = QStringLiteral("cutouts");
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
        for (const auto& path : *source)
            paths.append(path ? path->copy() : nullptr);
    }
    result->setCutouts(paths);
    return result;
}

void BriskenFloorOverlap::encodeWithCoder(BriskenKeyedArchiver& coder) const
{
    coder.encodeDouble(kThicknessKey, thickness());
    coder.encodeDouble(kAbsorbtionKey, absorbtion());
    coder.encodeDouble(kReflectionKey, reflection());
    const QString slabName = name();
    if (!slabName.isNull())
        coder.encodeString(kSlabNameKey, slabName);
    if (const auto paths = cutouts())
        coder.encodeArrayOfObjects(kCutoutsKey, *paths);
}

std::shared_ptr<BriskenFloorOverlap> BriskenFloorOverlap::initWithCoder(BriskenKeyedUnarchiver& coder)
{
    auto slab = create();
    slab->setThickness(coder.decodeDouble(kThicknessKey));
    slab->setAbsorbtion(coder.decodeDouble(kAbsorbtionKey));
    slab->setReflection(coder.decodeDouble(kReflectionKey));
    slab->setName(coder.decodeString(kSlabNameKey));
    if (coder.containsKey(kCutoutsKey) && !coder.decodeValue(kCutoutsKey).isNull()) {
        const auto paths = coder.decodeArrayOfObjectsOfClass<WSPath>(kCutoutsKey);
        slab->setCutouts(PathList(paths.begin(), paths.end()));
    }
    return slab;
}
