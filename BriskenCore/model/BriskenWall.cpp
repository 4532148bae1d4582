#include "BriskenWall.h"

#include "BriskenKeyedArchiver.h"
#include "BriskenKeyedUnarchiver.h"

namespace {
const QString kTypeKey = QStringLiteral("type");
const QString kStartWidthKey = QStringLiteral("startWidth");
const QString kEndWidthKey = QStringLiteral("endWidth");
const QString kNameKey = QStringLiteral("name");
}

BriskenWall::BriskenWall() = default;

BriskenWall::~BriskenWall() = default;

std::shared_ptr<BriskenWall> BriskenWall::create()
{
    return std::make_shared<BriskenWall>();
}

std::shared_ptr<BriskenWall> BriskenWall::copy() const
{
    auto result = create();
    result->setType(type());
    result->setStartWidth(startWidth());
    result->setEndWidth(endWidth());
    result->setName(name());
    return result;
}

void BriskenWall::encodeWithCoder(BriskenKeyedArchiver& coder) const
{
    coder.encodeInt64(kTypeKey, qint64(type()));
    coder.encodeDouble(kStartWidthKey, startWidth());
    coder.encodeDouble(kEndWidthKey, endWidth());
    coder.encodeString(kNameKey, name());
}

std::shared_ptr<BriskenWall> BriskenWall::initWithCoder(BriskenKeyedUnarchiver& coder)
{
    auto wall = create();
    wall->setType(quint64(coder.decodeInt64(kTypeKey)));
    wall->setStartWidth(coder.decodeDouble(kStartWidthKey));
    wall->setEndWidth(coder.decodeDouble(kEndWidthKey));
    wall->setName(coder.decodeString(kNameKey));
    return wall;
}
