#pragma once

#include "BriskenMapImage.h"

#include <memory>

// Brings a map image that enters a project within the pixel budget of 12,000,000 pixels:
// a bitmap's size in points becomes its pixel size, a PDF page gets a pixel size of about
// 12,000,000 pixels, and anything larger than factor x the budget is scaled down to the budget.
//
// image: the map (nullptr gives nullptr). scaleOut (optional) receives the factor by which the
// map's pixel coordinates changed, 1 when they did not; a caller that keeps a zone multiplies
// the zone's scale by it. factor: tolerance of the budget, 1 when not positive. The result is
// the same image object, resized in place, or a new image of the new pixel dimensions.
std::shared_ptr<BriskenMapImage> validMapImageFromImage(const std::shared_ptr<BriskenMapImage>& image,
                                                        double* scaleOut, double factor);

inline constexpr double kBriskenMapPixelBudget = 12000000.0;
