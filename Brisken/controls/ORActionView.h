#pragma once

#include <QColor>
#include <QWidget>

#include <functional>
#include <optional>

// The colours an action view is drawn with at one moment.
struct ORActionViewLook {
    QColor fill;
    QColor border;
};

// A clickable card with hover, press and selected looks (the main window's three mode cards).
// Its action runs on a release inside the card.
class ORActionView : public QWidget {
    Q_OBJECT
public:
    struct Colors {
        QColor background;
        QColor border;
        QColor selection;
        QColor selectionBorder;
        std::optional<QColor> highlight;
    };

    explicit ORActionView(QWidget* parent = nullptr);

    const Colors& colors() const { return colors_; }
    void setColors(const Colors& colors);
    // The defaults taken from a text colour: background at alpha 0.24, border 0.76, selection
    // 0.36, selection border the text colour itself; no highlight colour.
    static Colors defaultColors(const QColor& textColor);

    int state() const { return state_; }
    void setState(int state);
    bool isHovered() const { return hovered_; }
    bool isPressed() const { return pressed_; }
    void setAction(std::function<void(ORActionView*)> action) { action_ = std::move(action); }

    // The look for a state, hover and press: selected (state 1) takes the selection colours;
    // pressed fills with the highlight colour or the selection colour blended with 5 % of the
    // text colour; hovered fills with the selection colour at full opacity, that is as it shows
    // over the window colour, made opaque.
    static ORActionViewLook lookFor(const Colors& colors, int state, bool hovered, bool pressed, const QColor& textColor,
                                    const QColor& windowColor = QColor(Qt::white));
    ORActionViewLook currentLook() const;

protected:
    void paintEvent(QPaintEvent* event) override;
    void mousePressEvent(QMouseEvent* event) override;
    void mouseMoveEvent(QMouseEvent* event) override;
    void mouseReleaseEvent(QMouseEvent* event) override;
    void enterEvent(QEnterEvent* event) override;
    void leaveEvent(QEvent* event) override;

private:
    Colors colors_;
    int state_ = 0;
    bool hovered_ = false;
    bool pressed_ = false;
    std::function<void(ORActionView*)> action_;
};
