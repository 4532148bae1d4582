#pragma once

#include "BriskenCoding.h"
#include "ORPlanMakerElement.h"

#include <QImage>
#include <QSizeF>

#include <memory>
#include <optional>
#include <unordered_set>
#include <vector>

class BriskenKeyedArchiver;
class BriskenKeyedUnarchiver;

// A floor plan drawn from simple shapes in the old survey document, used by a survey plan that
// has no imported image. Rendered once into the plan's map image.
class ORPlanMakerData : public BriskenCoding {
public:
    // Rendering is held to the same pixel budget as every map that enters a project, whatever
    // size the document claims.
    static constexpr double kMaxRenderPixels = 12000000.0;

    ORPlanMakerData() = default;
    static std::shared_ptr<ORPlanMakerData> initWithCoder(BriskenKeyedUnarchiver& coder);

    QString archiveClassName() const override { return QStringLiteral("ORPlanMakerData"); }
    void encodeWithCoder(BriskenKeyedArchiver&) const override {}

    QSizeF size() const { return size_; }
    void setSize(const QSizeF& size) { size_ = size; }
    double scale() const { return scale_; }
    void setScale(double scale) { scale_ = scale; }
    const std::vector<ORPlanMakerElementPtr>& elements() const { return elements_; }
    void setElements(std::vector<ORPlanMakerElementPtr> elements) { elements_ = std::move(elements); }

    // A transparent image of the target size (the drawing's own size when the target has no
    // positive width or height) with every element not left out drawn over the earlier ones,
    // scaled from drawing points; the highlighted element is drawn red. A null image when the
    // drawing has no positive size, or when the target exceeds the pixel budget or Qt's limits.
    QImage drawElementsWithSize(QSizeF targetSize, const ORPlanMakerElement* highlight,
                                const std::unordered_set<const ORPlanMakerElement*>* skip) const;

    // The size the drawing is rendered at for a map: its own size, shrunk by one factor on
    // both sides when it exceeds the pixel budget. Empty when it has no positive, finite size.
    QSizeF renderSize() const;

private:
    QSizeF size_;
    double scale_ = 0.0;
    std::vector<ORPlanMakerElementPtr> elements_;
};

using ORPlanMakerDataPtr = std::shared_ptr<ORPlanMakerData>;
