#pragma once

#include "BriskenCoding.h"

#include <QColor>
#include <QPainterPath>

#include <memory>
#include <optional>

class BriskenKeyedArchiver;
class BriskenKeyedUnarchiver;

// One shape of a floor plan drawn in the old survey document's plan maker: an outline in
// drawing points (y up), whether it is stroked and/or filled, and its colour. Only ever read
// from old documents and rendered once into a map image; nothing edits or writes it.
class ORPlanMakerElement : public BriskenCoding {
public:
    ORPlanMakerElement() = default;
    static std::shared_ptr<ORPlanMakerElement> initWithCoder(BriskenKeyedUnarchiver& coder);

    QString archiveClassName() const override { return QStringLiteral("ORPlanMakerElement"); }
    // Old documents are never written.
    void encodeWithCoder(BriskenKeyedArchiver&) const override {}

    // None when the document held no outline or one in a form this program cannot read.
    const std::optional<QPainterPath>& elementPath() const { return elementPath_; }
    void setElementPath(std::optional<QPainterPath> path) { elementPath_ = std::move(path); }
    // Line width the outline was drawn with (1 when the document does not say).
    double lineWidth() const { return lineWidth_; }
    void setLineWidth(double width) { lineWidth_ = width; }
    quint64 elementType() const { return elementType_; }
    void setElementType(quint64 type) { elementType_ = type; }
    bool needFill() const { return needFill_; }
    void setNeedFill(bool value) { needFill_ = value; }
    bool needStroke() const { return needStroke_; }
    void setNeedStroke(bool value) { needStroke_ = value; }
    const std::optional<QColor>& color() const { return color_; }
    void setColor(std::optional<QColor> color) { color_ = std::move(color); }

private:
    std::optional<QPainterPath> elementPath_;
    double lineWidth_ = 1.0;
    quint64 elementType_ = 0;
    bool needFill_ = false;
    bool needStroke_ = false;
    std::optional<QColor> color_;
};

using ORPlanMakerElementPtr = std::shared_ptr<ORPlanMakerElement>;
