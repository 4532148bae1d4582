#include "ORAdvancedExportTextMeasurer.h"

#include <QFontMetricsF>
#include <QPaintDevice>
#include <QTextLayout>
#include <QTextOption>
#include <cmath>

QFont ORAdvancedExportTextStyle::font() const
{
    QFont f(QStringLiteral("Sans Serif"));
    f.setStyleHint(QFont::SansSerif);
    f.setPointSizeF(pointSize);
    f.setWeight(weight);
    f.setItalic(italic);
    // Layout in points must not depend on the screen's hinting.
    f.setHintingPreference(QFont::PreferNoHinting);
    // No ligatures: a reader searching the PDF for "Office" must find it, not "O" and an "ffi"
    // glyph. Latin text needs no shaping to read right.
    f.setStyleStrategy(QFont::PreferNoShaping);
    return f;
}

QRectF ORAdvancedExportTextMeasurer::lineBoundsOfText(const QString& text, const ORAdvancedExportTextStyle& style) const
{
    const double h = lineHeight(style);
    const double a = ascent(style);
    return QRectF(0, -(h - a), widthOfText(text, style), h);
}

namespace {

// Font metrics of a QFont are given in pixels of the device they are made for; the report lays out
// in points, so every measurement is made for a 72 dpi paint device.
class PointDevice : public QPaintDevice {
public:
    QPaintEngine* paintEngine() const override { return nullptr; }

protected:
    int metric(PaintDeviceMetric metric) const override
    {
        switch (metric) {
        case PdmDpiX: case PdmDpiY: case PdmPhysicalDpiX: case PdmPhysicalDpiY:
            return 72;
        case PdmWidth: case PdmHeight:
            return 1000;
        case PdmDevicePixelRatio: case PdmDevicePixelRatioScaled:
            return 1;
        case PdmDepth:
            return 32;
        default:
            return 0;
        }
    }
};

PointDevice& pointDevice()
{
    static PointDevice device;
    return device;
}

class FontTextMeasurer : public ORAdvancedExportTextMeasurer {
public:
    double widthOfText(const QString& text, const ORAdvancedExportTextStyle& style) const override
    {
        return QFontMetricsF(style.font(), &pointDevice()).horizontalAdvance(text);
    }
    double wrappedHeightOfText(const QString& text, const ORAdvancedExportTextStyle& style, double width) const override
    {
        if (text.isEmpty() || !(width > 0))
            return 0;
        QTextLayout layout(text, style.font(), &pointDevice());
        QTextOption option;
        option.setWrapMode(style.breakAtCharacters ? QTextOption::WrapAnywhere : QTextOption::WrapAtWordBoundaryOrAnywhere);
        layout.setTextOption(option);
        double height = 0;
        layout.beginLayout();
        for (QTextLine line = layout.createLine(); line.isValid(); line = layout.createLine()) {
            line.setLineWidth(width);
            line.setPosition(QPointF(0, height));
            height += line.height();
        }
        layout.endLayout();
        return std::ceil(height);
    }
    double lineHeight(const ORAdvancedExportTextStyle& style) const override
    {
        return QFontMetricsF(style.font(), &pointDevice()).height();
    }
    double ascent(const ORAdvancedExportTextStyle& style) const override
    {
        return QFontMetricsF(style.font(), &pointDevice()).ascent();
    }
};

}

QPaintDevice* ORAdvancedExportTextMeasurer::pointPaintDevice()
{
    return &pointDevice();
}

std::shared_ptr<ORAdvancedExportTextMeasurer> ORAdvancedExportTextMeasurer::standardMeasurer()
{
    static const auto measurer = std::make_shared<FontTextMeasurer>();
    return measurer;
}
