#pragma once

#include <QColor>
#include <QFont>
#include <QRectF>
#include <QString>

class QPaintDevice;
#include <memory>

// One text attribute set of the report: the system sans-serif font at a size and weight, a
// colour, an alignment and how the last line ends.
struct ORAdvancedExportTextStyle {
    double pointSize = 9;
    QFont::Weight weight = QFont::Normal;
    bool italic = false;
    QColor color = Qt::black;
    Qt::Alignment alignment = Qt::AlignLeft;
    bool truncateTail = false;
    bool breakAtCharacters = false;

    QFont font() const;
};

// Measures report texts. Pages lay out through this interface so that layout tests can inject
// fixed widths; the default measures with the font's real metrics. Heights and rectangles are in
// points; a line's bounds are relative to its baseline, y upwards (y is the descent, negative).
class ORAdvancedExportTextMeasurer {
public:
    virtual ~ORAdvancedExportTextMeasurer() = default;
    // The natural width of the text on one line.
    virtual double widthOfText(const QString& text, const ORAdvancedExportTextStyle& style) const = 0;
    // The bounds of one line of text: x 0, y = -descent, width, height = ascent + descent.
    virtual QRectF lineBoundsOfText(const QString& text, const ORAdvancedExportTextStyle& style) const;
    // The height of the text wrapped at the width, rounded up to a whole point; 0 for an empty
    // text or a width that is not positive.
    virtual double wrappedHeightOfText(const QString& text, const ORAdvancedExportTextStyle& style, double width) const = 0;
    // The height of one line of the style.
    virtual double lineHeight(const ORAdvancedExportTextStyle& style) const = 0;
    virtual double ascent(const ORAdvancedExportTextStyle& style) const = 0;

    // The measurer every page uses unless one is set on the document.
    static std::shared_ptr<ORAdvancedExportTextMeasurer> standardMeasurer();
    // A paint device of 72 dots per inch: fonts measured or laid out for it work in points.
    static QPaintDevice* pointPaintDevice();
};

using ORAdvancedExportTextMeasurerPtr = std::shared_ptr<ORAdvancedExportTextMeasurer>;
