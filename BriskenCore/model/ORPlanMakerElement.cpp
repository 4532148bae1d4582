/*
 * Decodes one shape of a drawing. Outline and line width come from the same archived path, so
 * without it the outline stays empty and the width stays 1. A colour that is not decoded stays
 * unset, and drawElementsWithSize then uses black.
 */
#include "ORPlanMakerElement.h"

#include "BriskenArchivedDrawingObjects.h"
#include "BriskenKeyedUnarchiver.h"

std::shared_ptr<ORPlanMakerElement> ORPlanMakerElement::initWithCoder(BriskenKeyedUnarchiver& coder)
{
    auto self = std::make_shared<ORPlanMakerElement>();
    if (auto path = coder.decodeObjectOfClass<BriskenArchivedBezierPath>(QStringLiteral("elementPath"))) {
        self->elementPath_ = path->path();
        self->lineWidth_ = path->lineWidth();
    }
    self->elementType_ = quint64(coder.decodeInt64(QStringLiteral("elementType")));
    self->needFill_ = coder.decodeBool(QStringLiteral("needFill"));
    self->needStroke_ = coder.decodeBool(QStringLiteral("needStroke"));
    if (auto color = coder.decodeObjectOfClass<BriskenArchivedColor>(QStringLiteral("color")))
        self->color_ = color->color();
    return self;
}
