/*
 * Paints a push button from three images, two end caps and a stretched middle, and can generate
 * such images as a rounded pill. The paint event picks the normal or pressed set, draws it through
 * the static drawBackground, then lets the style add label and icon. The middle image decides
 * everything: when it is null, nothing is drawn and the standard button appears instead.
 */
#include "WSBackGroundButton.h"

#include <QPainter>
#include <QPainterPath>
#include <QStyleOptionButton>

#include <algorithm>

WSBackGroundButton::WSBackGroundButton(QWidget* parent)
    : QPushButton(parent)
{
    setFocusPolicy(Qt::StrongFocus);
}

void WSBackGroundButton::setBackgroundImage(const QImage& image)
{
    // The cache key identifies the image's data, not its look: setting the same image again skips
    // the repaint, while an identical picture loaded separately causes one.
    if (image.cacheKey() == images_.middle.cacheKey())
        return;
    images_.middle = image;
    update();
}

void WSBackGroundButton::setPressedBackgroundImage(const QImage& image)
{
    if (image.cacheKey() == images_.pressedMiddle.cacheKey())
        return;
    images_.pressedMiddle = image;
    update();
}

bool WSBackGroundButton::drawBackground(QPainter& painter, const QRectF& bounds, const Images& images, bool pressed)
{
    const QImage& left = pressed ? images.pressedLeft : images.left;
    const QImage& middle = pressed ? images.pressedMiddle : images.middle;
    const QImage& right = pressed ? images.pressedRight : images.right;
    if (middle.isNull() || bounds.isEmpty())
        return false;
    // A cap keeps its proportions at the height drawn; two caps wider than the bounds share them.
    auto capWidth = [&bounds](const QImage& cap) {
        if (cap.isNull() || cap.height() <= 0)
            return 0.0;
        // A cap of 10 by 20 pixels drawn 40 high becomes 20 wide.
        return bounds.height() * cap.width() / cap.height();
    };
    double leftWidth = capWidth(left), rightWidth = capWidth(right);
    if (leftWidth + rightWidth > bounds.width()) {
        // Two caps of 20 in bounds 30 wide scale by 0.75 to 15 each, leaving no room for the
        // middle.
        const double scale = bounds.width() / (leftWidth + rightWidth);
        leftWidth *= scale;
        rightWidth *= scale;
    }
    // Callers may be painting other things with this painter, so the changed hints, mode and
    // opacity are undone at the end.
    painter.save();
    painter.setRenderHint(QPainter::SmoothPixmapTransform);
    painter.setCompositionMode(QPainter::CompositionMode_SourceOver);
    painter.setOpacity(1.0);
    if (leftWidth > 0)
        painter.drawImage(QRectF(bounds.left(), bounds.top(), leftWidth, bounds.height()), left, QRectF(left.rect()));
    const QRectF stretch(bounds.left() + leftWidth, bounds.top(), bounds.width() - leftWidth - rightWidth, bounds.height());
    if (stretch.width() > 0)
        painter.drawImage(stretch, middle, QRectF(middle.rect()));
    if (rightWidth > 0)
        painter.drawImage(QRectF(bounds.right() - rightWidth, bounds.top(), rightWidth, bounds.height()), right, QRectF(right.rect()));
    painter.restore();
    return true;
}

WSBackGroundButton::Images WSBackGroundButton::pillImages(const QColor& fill, const QColor& pressedFill, int height)
{
    height = std::max(height, 2);
    // Rounded up so odd heights work: height 31 gives caps of 16 in a pill 33 wide, with columns
    // 0-15 left, 16 middle and 17-32 right. The minimum height of 2 keeps each cap at least one
    // pixel wide.
    const int cap = (height + 1) / 2;
    auto piece = [height, cap](const QColor& colour, int which) {
        // which: 0 left cap, 1 middle column, 2 right cap, cut from one pill two caps wide.
        QImage pill(2 * cap + 1, height, QImage::Format_ARGB32_Premultiplied);
        pill.fill(Qt::transparent);
        QPainter painter(&pill);
        painter.setRenderHint(QPainter::Antialiasing);
        QPainterPath path;
        path.addRoundedRect(QRectF(pill.rect()), cap, height / 2.0);
        painter.fillPath(path, colour);
        painter.end();
        const QRect part = which == 0 ? QRect(0, 0, cap, height) : which == 1 ? QRect(cap, 0, 1, height) : QRect(cap + 1, 0, cap, height);
        return pill.copy(part);
    };
    Images images;
    images.left = piece(fill, 0);
    images.middle = piece(fill, 1);
    images.right = piece(fill, 2);
    images.pressedLeft = piece(pressedFill, 0);
    images.pressedMiddle = piece(pressedFill, 1);
    images.pressedRight = piece(pressedFill, 2);
    return images;
}

void WSBackGroundButton::paintEvent(QPaintEvent* event)
{
    QPainter painter(this);
    if (!drawBackground(painter, QRectF(rect()), images_, isDown() || isChecked())) {
        // The base class opens its own painter on this widget, and Qt allows one at a time.
        painter.end();
        QPushButton::paintEvent(event);
        return;
    }
    // The title and icon over the images, without a bezel.
    QStyleOptionButton option;
    initStyleOption(&option);
    style()->drawControl(QStyle::CE_PushButtonLabel, &option, &painter, this);
}
