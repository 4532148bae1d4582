#pragma once

#include <QColor>
#include <QWidget>

#include <functional>
#include <optional>

class ORBackgroundView;

// Told about hover, visibility and focus of a background view; every method is optional.
class ORBackgroundViewDelegate {
public:
    virtual ~ORBackgroundViewDelegate() = default;
    virtual void hoverViewMouseEntered(ORBackgroundView*) {}
    virtual void hoverViewmouseExited(ORBackgroundView*) {}
    virtual void viewDidHide(ORBackgroundView*) {}
    virtual void viewDidUnhide(ORBackgroundView*) {}
    virtual void resignFirstResponder(ORBackgroundView*) {}
};

// The rounded, bordered background most of the program's containers stand on. It can also act as
// a large button: with acceptMouse on, it answers clicks itself, sending its action on press or,
// with actionOnClick, on a release inside.
class ORBackgroundView : public QWidget {
    Q_OBJECT
public:
    using Action = std::function<void(ORBackgroundView*)>;

    explicit ORBackgroundView(QWidget* parent = nullptr);
    ~ORBackgroundView() override;

    const std::optional<QColor>& backgroundColor() const { return backgroundColor_; }
    void setBackgroundColor(const std::optional<QColor>& color);
    const std::optional<QColor>& borderColor() const { return borderColor_; }
    void setBorderColor(const std::optional<QColor>& color);
    double roundRadius() const { return roundRadius_; }
    void setRoundRadius(double radius);
    double borderWidth() const { return borderWidth_; }
    void setBorderWidth(double width);
    ORBackgroundViewDelegate* hoverDelegate() const { return hoverDelegate_; }
    void setHoverDelegate(ORBackgroundViewDelegate* delegate) { hoverDelegate_ = delegate; }
    bool acceptMouse() const { return acceptMouse_; }
    void setAcceptMouse(bool accept) { acceptMouse_ = accept; }
    bool actionOnClick() const { return actionOnClick_; }
    void setActionOnClick(bool onClick) { actionOnClick_ = onClick; }
    // The target and action in one: unset means none.
    void setAction(Action action) { action_ = std::move(action); }
    bool hasAction() const { return bool(action_); }
    bool isHighlighted() const { return highlighted_; }
    // A flipped view (the platform's y-down drawing) fills nothing and draws only its border;
    // Qt's widgets are not flipped in this sense unless asked.
    bool isFlipped() const { return flipped_; }
    void setFlipped(bool flipped);

    // The fill in use: the background colour, or while highlighted that colour blended with 5 %
    // of the text colour. None when no background colour is set.
    std::optional<QColor> effectiveFillColor() const;
    // The rectangle the border is stroked on: the bounds inset by half the border width.
    static QRectF borderRect(const QRectF& bounds, double borderWidth);
    // NSColor-style blend: each component moves `fraction` of the way towards `other`.
    static QColor blend(const QColor& color, double fraction, const QColor& other);

protected:
    void paintEvent(QPaintEvent* event) override;
    void mousePressEvent(QMouseEvent* event) override;
    void mouseReleaseEvent(QMouseEvent* event) override;
    void mouseMoveEvent(QMouseEvent* event) override;
    void enterEvent(QEnterEvent* event) override;
    void leaveEvent(QEvent* event) override;
    void hideEvent(QHideEvent* event) override;
    void showEvent(QShowEvent* event) override;
    void focusOutEvent(QFocusEvent* event) override;

private:
    std::optional<QColor> backgroundColor_;
    std::optional<QColor> borderColor_;
    double roundRadius_ = 0.0;
    double borderWidth_ = 1.0;
    ORBackgroundViewDelegate* hoverDelegate_ = nullptr;
    bool acceptMouse_ = false;
    bool actionOnClick_ = false;
    bool highlighted_ = false;
    bool flipped_ = false;
    Action action_;
};
