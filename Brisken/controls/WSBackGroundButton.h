#pragma once

#include <QImage>
#include <QPushButton>

class QPainter;

// A button drawn from three-part images: a left cap, a middle stretched across and a right cap,
// with a second set while it is pressed or on. Without a middle image it draws as a plain button.
// The start screen's cards draw their action and favourite buttons through `drawBackground`, as
// an item delegate draws the cells of a list.
class WSBackGroundButton : public QPushButton {
    Q_OBJECT
public:
    struct Images {
        QImage left, middle, right;
        QImage pressedLeft, pressedMiddle, pressedRight;
    };

    explicit WSBackGroundButton(QWidget* parent = nullptr);

    const Images& images() const { return images_; }
    // A new middle image (plain or pressed) redraws the button; the caps are only stored.
    void setBackgroundImage(const QImage& image);
    void setPressedBackgroundImage(const QImage& image);
    void setLeftBackgroundImage(const QImage& image) { images_.left = image; }
    void setRightBackgroundImage(const QImage& image) { images_.right = image; }
    void setPressedLeftBackgroundImage(const QImage& image) { images_.pressedLeft = image; }
    void setPressedRightBackgroundImage(const QImage& image) { images_.pressedRight = image; }

    // Draws the set for the state over `bounds`: the caps at their widths scaled to the height,
    // the middle stretched between them. False when the set has no middle image (nothing drawn).
    static bool drawBackground(QPainter& painter, const QRectF& bounds, const Images& images, bool pressed);
    // The images of a rounded pill of `height` pixels in `fill`, and in `pressedFill` when pressed.
    static Images pillImages(const QColor& fill, const QColor& pressedFill, int height);

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    Images images_;
};
