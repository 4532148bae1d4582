#pragma once

#include "ORBriskenAdvancedExportPage.h"

#include <QGradientStops>
#include <QImage>
#include <optional>
#include <utility>

// One heat map of one kind: the caption, a framed box with the value line (scale minimum and
// maximum, coverage threshold or the critical and acceptable thresholds beside good and bad
// icons), the map image, the legend strip of the kind and, when the kind was also exported per
// access point, a note naming the folder of those images.
//
// The page refers to its map by the PNG file in the report folder and reads it only while it is
// drawn, so a report of many maps does not hold them all in memory. When the file could not be
// written the page keeps the image itself instead.
class ORBriskenAdvancedExportVisMapPage : public ORBriskenAdvancedExportPage {
public:
    QString visualizationName;
    QString visualizationNumberString; // null: no "#" part
    QString visualizationImagePath;
    QImage visualizationImage;
    QGradientStops legendGradient;
    qint64 minValue = 0;
    qint64 maxValue = 0;
    qint64 minVisValue = 0;
    qint64 maxVisValue = 0;
    quint64 visualizationType = 0;
    QColor color2GHZ;
    QColor color5GHZ;
    QColor color6GHZ;
    QString perAPsFolder; // null: no note

    ORAdvancedExportPageKind pageKind() const override { return ORAdvancedExportPageKind::VisMap; }

    ORAdvancedExportTextStyle attrDictText() const override;
    ORAdvancedExportTextStyle attrDictTextSemiBold() const override;
    ORAdvancedExportTextStyle attrDictForMinMax() const;
    ORAdvancedExportTextStyle legendTextAttrDictionary() const;

    // The map image: the kept one, else the file read now.
    QImage mapImage() const;

    // ---- layout
    struct Layout {
        QRectF titleRect;
        QRectF mapImageRect;
        QRectF mapBorderRect;
    };
    Layout layoutForImageSize(const QSizeF& imageSize, const ORAdvancedExportTextMeasurer& measurer) const;
    QRectF mapInnerRectForContentRect(const QRectF& content, double titleHeight, bool includePerAPs) const;
    static QRectF mapImageRectForImageSize(const QSizeF& imageSize, const QRectF& innerMapRect);
    static QRectF mapBorderRectForInnerMapRect(const QRectF& innerMapRect, const QRectF& mapImageRect);
    // The rectangle an image of the size gets on a page of this kind with a two-line caption and
    // no per-access-point note; the builder sizes its export images by it.
    static QRectF mapRectForImageSize(const QSizeF& imageSize);

    // ---- texts
    QString visualizationTitlePrefix() const;
    // The captions of the value line; an empty optional leaves that side out.
    static void getMinValueString(int kind, std::optional<QString>* minCaption, std::optional<QString>* maxCaption);
    static QString leftIconNameForVisualizationType(int kind);
    static QString rightIconNameForVisualizationType(int kind);

    // ---- legend
    enum class LegendKind { None, Gradient, ReversedGradient, AccessPointCount, Bands, PHYModes, Troubleshooting };
    static LegendKind legendKindForVisualizationType(int kind);
    // The coloured span of the gradient bar inside a bar of the width: offset and width.
    static std::pair<double, double> gradientSpanForBarWidth(double barWidth, double minValue, double maxValue,
                                                             double minVisValue, double maxVisValue);
    QImage legendImageForSize(const QSize& pixelSize, double pointsToPixels) const;

    void drawPage(ORAdvancedExportPageCanvas& canvas) override;
};
