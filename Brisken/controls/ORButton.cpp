/*
 * Sizes and paints the buttons and a segmented level display. In ORButton only a changed padding
 * reaches paddingDidChange(), which has the layout ask sizeHint() again, and that adds
 * contentPadding() to the base size. ORFlatButton paints its own fill, chosen by fillFor(), and
 * leaves the icon and text to the style. ORLevelIndicatorCell is no widget: its draw() paints into
 * a given frame, with litSegments() and levelColor() deciding how many segments light up and in
 * which colour.
 */
#include "ORButton.h"

#include <QPainter>
#include <QPainterPath>
#include <QStyleOptionButton>
#include <QStyleOptionToolButton>

#include <algorithm>

ORButton::ORButton(const QString& text, QWidget* parent)
    : QPushButton(text, parent)
{
}

bool ORButton::store(double& slot, double v)
{
    if (slot == v)
        return false; // a NaN never equals, so it is always stored
    slot = v;
    return true;
}

void ORButton::paddingDidChange()
{
    ++paddingChanges_;
    updateGeometry();
    update();
}

void ORButton::setHorizontalPadding(double v)
{
    if (store(horizontalPadding_, v))
        paddingDidChange();
}

void ORButton::setVerticalPadding(double v)
{
    if (store(verticalPadding_, v))
        paddingDidChange();
}

void ORButton::setLeftPadding(double v)
{
    // The flag goes up only with a changed value: setLeftPadding(0) on a new button leaves the
    // shared horizontal padding in force.
    if (store(leftPadding_, v)) {
        hasHorizontalSidePadding_ = true;
        paddingDidChange();
    }
}

void ORButton::setRightPadding(double v)
{
    if (store(rightPadding_, v)) {
        hasHorizontalSidePadding_ = true;
        paddingDidChange();
    }
}

void ORButton::setTopPadding(double v)
{
    if (store(topPadding_, v)) {
        hasVerticalSidePadding_ = true;
        paddingDidChange();
    }
}

void ORButton::setBottomPadding(double v)
{
    if (store(bottomPadding_, v)) {
        hasVerticalSidePadding_ = true;
        paddingDidChange();
    }
}

// One side padding switches its whole axis away from the shared value. With horizontal padding 8
// both sides get 4; after setLeftPadding(3) the left is 3 and the right is its own stored 0, not
// 4. Negative paddings count as 0.
ORButton::Insets ORButton::contentPadding() const
{
    Insets insets;
    if (hasHorizontalSidePadding_) {
        insets.left = std::max(leftPadding_, 0.0);
        insets.right = std::max(rightPadding_, 0.0);
    } else {
        insets.left = insets.right = std::max(horizontalPadding_, 0.0) / 2.0;
    }
    if (hasVerticalSidePadding_) {
        insets.top = std::max(topPadding_, 0.0);
        insets.bottom = std::max(bottomPadding_, 0.0);
    } else {
        insets.top = insets.bottom = std::max(verticalPadding_, 0.0) / 2.0;
    }
    return insets;
}

QSize ORButton::sizeHint() const
{
    const QSize base = QPushButton::sizeHint();
    const Insets p = contentPadding();
    // Rounds the sum, not each side: 1.3 and 1.3 add 3 pixels, where rounding them apart would add
    // 2.
    return QSize(base.width() + int(std::lround(p.left + p.right)), base.height() + int(std::lround(p.top + p.bottom)));
}

ORTextToolbarButton::ORTextToolbarButton(const QString& text, QWidget* parent)
    : ORButton(text, parent)
{
    setHorizontalPadding(8);
    setFlat(true);
}

ORFlatButton::ORFlatButton(QWidget* parent)
    : QToolButton(parent)
{
    setAutoRaise(true);
}

ORFlatButton::ORFlatButton(const QString& text, QWidget* parent)
    : ORFlatButton(parent)
{
    setText(text);
}

void ORFlatButton::setToolGroupColours()
{
    const QPalette colours = palette();
    backgroundColor = Qt::transparent;
    QColor shade = colours.color(QPalette::WindowText);
    shade.setAlphaF(0.16);
    highlightBackgroundColor = shade;
    QColor chosen = colours.color(QPalette::Highlight);
    chosen.setAlphaF(0.35);
    pressedBackgroundColor = chosen;
    update();
}

// An unset (invalid) colour falls through to the next choice, so a checked button held down
// without a highlight colour gets the checked one. The result may itself be invalid; paintEvent()
// then fills nothing.
QColor ORFlatButton::fillFor(bool highlighted, bool checked) const
{
    if (highlighted && highlightBackgroundColor.isValid())
        return highlightBackgroundColor;
    if (checked && pressedBackgroundColor.isValid())
        return pressedBackgroundColor;
    return backgroundColor;
}

void ORFlatButton::paintEvent(QPaintEvent*)
{
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    const QColor fill = fillFor(isDown(), isCheckable() && isChecked());
    if (fill.isValid()) {
        QPainterPath path;
        path.addRoundedRect(QRectF(rect()), roundRadius, roundRadius);
        painter.fillPath(path, fill);
    }
    // No bezel: only the icon and the title over the fill.
    QStyleOptionToolButton option;
    initStyleOption(&option);
    option.state &= ~(QStyle::State_Sunken | QStyle::State_On | QStyle::State_Raised);
    option.rect = style()->subControlRect(QStyle::CC_ToolButton, &option, QStyle::SC_ToolButton, this);
    style()->drawControl(QStyle::CE_ToolButtonLabel, &option, &painter, this);
    // A button with a menu keeps the small arrow that says so, in its lower right corner.
    if (option.features & QStyleOptionToolButton::HasMenu) {
        QStyleOptionToolButton arrow = option;
        const int size = style()->pixelMetric(QStyle::PM_MenuButtonIndicator, &option, this);
        // The size cancels out at the far edge: an indicator of 12 starts at right - 7, is 6 wide
        // and ends at right - 2, and likewise downwards.
        arrow.rect = QRect(rect().right() + 5 - size, rect().bottom() + 5 - size, size - 6, size - 6);
        style()->drawPrimitive(QStyle::PE_IndicatorArrowDown, &arrow, &painter, this);
    }
}

// Divides the value by the worth of one segment. A frame 100 wide holds 33 segments, so with the
// default 0 to 100 each is worth about 3.03 and a value of 40 lights 13. The count can pass the
// number of segments or be negative; draw() compares each index with it, so then all or none light
// up.
int ORLevelIndicatorCell::litSegments(double value, double frameWidth) const
{
    const int n = segmentCount(frameWidth);
    if (n <= 0)
        return 0;
    const float step = float(std::round(maxValue - minValue)) / float(n);
    if (step <= 0)
        return n;
    return int(std::lround(value / step));
}

// The value is capped first and both tests are strict, so with the default limits of 100 even 150
// becomes 100, passes neither and keeps fillColor.
QColor ORLevelIndicatorCell::levelColor(double value) const
{
    const double capped = std::min(value, maxValue);
    if (capped > warningValue)
        return criticalFillColor;
    if (capped > criticalValue)
        return warningFillColor;
    return fillColor;
}

void ORLevelIndicatorCell::draw(QPainter& painter, const QRectF& frame, double value) const
{
    const int n = segmentCount(frame.width());
    if (n <= 0)
        return;
    painter.save();
    painter.setRenderHint(QPainter::Antialiasing);
    painter.setRenderHint(QPainter::SmoothPixmapTransform);
    const double y = std::round(frame.y() + (frame.height() - 11) / 2.0);
    const int lit = litSegments(value, frame.width());
    const QColor level = levelColor(value);
    for (int i = 0; i < n; ++i) {
        QPainterPath segment;
        segment.addRoundedRect(QRectF(frame.x() + 3 * i, y, 2, 11), 1, 1);
        painter.fillPath(segment, i < lit ? level : emptyFillColor);
    }
    painter.restore();
}
