#pragma once

#include "ORBackgroundView.h"

#include <QAbstractButton>
#include <QFrame>
#include <QPainterPath>
#include <QPixmap>
#include <QPointer>
#include <QTimer>

#include <functional>

class QLabel;
class QPropertyAnimation;
class QPushButton;
class QGraphicsOpacityEffect;

// The sidebar's panel of an empty project: a title and, under it, what to do.
class ORSidebarEmptyProjectActionsView : public ORBackgroundView {
    Q_OBJECT
public:
    explicit ORSidebarEmptyProjectActionsView(QWidget* parent = nullptr);
    QString titleString() const;
    void setTitleString(const QString& text);
    QString descriptionString() const;
    void setDescriptionString(const QString& text);

private:
    QLabel* title_ = nullptr;
    QLabel* description_ = nullptr;
};

// A clickable card: an optional 20-point icon, a title and an optional subtitle. A press and a
// release inside runs the tap action; a release outside only clears the highlight.
class ORAddZoneCardButton : public QFrame {
    Q_OBJECT
public:
    ORAddZoneCardButton(const QPixmap& image, const QString& title, const QString& subtitle, QWidget* parent = nullptr);
    void setOnTapBlock(std::function<void()> block) { onTap_ = std::move(block); }
    bool isHighlighted() const { return highlighted_; }
    bool isHovered() const { return hovered_; }
    QLabel* imageView() const { return image_; }
    QLabel* titleLabel() const { return title_; }
    QLabel* subtitleLabel() const { return subtitle_; }

protected:
    void paintEvent(QPaintEvent* event) override;
    void mousePressEvent(QMouseEvent* event) override;
    void mouseReleaseEvent(QMouseEvent* event) override;
    void enterEvent(QEnterEvent* event) override;
    void leaveEvent(QEvent* event) override;

private:
    std::function<void()> onTap_;
    QLabel* image_ = nullptr;
    QLabel* title_ = nullptr;
    QLabel* subtitle_ = nullptr;
    bool highlighted_ = false;
    bool hovered_ = false;
};

// The dashed rounded "+ Add level" button at the end of a building's levels.
class ORAddLevelSidebarButton : public QAbstractButton {
    Q_OBJECT
public:
    explicit ORAddLevelSidebarButton(QWidget* parent = nullptr);
    bool isHighlighted() const { return highlighted_; }
    bool isHovered() const { return hovered_; }
    // The accent colour's alpha for the fill and the border in the button's state.
    std::pair<double, double> fillAndBorderAlpha() const;
    QSize sizeHint() const override { return { 160, 32 }; }

protected:
    void paintEvent(QPaintEvent* event) override;
    void mousePressEvent(QMouseEvent* event) override;
    void mouseReleaseEvent(QMouseEvent* event) override;
    void enterEvent(QEnterEvent* event) override;
    void leaveEvent(QEvent* event) override;
    void changeEvent(QEvent* event) override;

private:
    bool highlighted_ = false;
    bool hovered_ = false;
};

// The cell of the add-level row: the button from the leading edge to 24 points before the end.
class ORAddLevelSidebarCellView : public QWidget {
    Q_OBJECT
public:
    explicit ORAddLevelSidebarCellView(QWidget* parent = nullptr);
    ORAddLevelSidebarButton* button() const { return button_; }

private:
    ORAddLevelSidebarButton* button_ = nullptr;
};

// The add-level row's background: an open bracket (sides and a rounded bottom) around the cell.
struct ORAddLevelSidebarRowView {
    static QPainterPath bracketPath(const QRectF& bounds);
    static void draw(QPainter& painter, const QRectF& bounds, const QColor& separator);
};

// The cell between two levels: the align button with the connector line through it, reaching
// into the rows above and below.
class ORCellViewAlignZonesButton : public QWidget {
    Q_OBJECT
public:
    explicit ORCellViewAlignZonesButton(QWidget* parent = nullptr);
    QPushButton* button() const { return button_; }
    bool activeAlignment() const { return activeAlignment_; }
    void setActiveAlignment(bool active);
    // Fades the button in and out five times, to show which levels still need aligning.
    void blinkNotAlignedIcon();
    bool isBlinking() const;
    // Ready for another row: no blink, full opacity, no active alignment.
    void prepareForReuse();
    // The connector in the cell's coordinates: a vertical line through the button's centre that
    // stops 3 points short of the cell and turns 14 points left at either end, 50 points out.
    QPainterPath connectorPath() const;

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    QPushButton* button_ = nullptr;
    QGraphicsOpacityEffect* opacity_ = nullptr;
    QPointer<QPropertyAnimation> blink_;
    bool activeAlignment_ = false;
};

// A hint that pops up beside a control. With hideAfter above 0 it closes itself after that many
// seconds; closing earlier stops the timer. Unless preservesFocus, its text takes the focus.
class ORHintPopoverController : public QFrame {
    Q_OBJECT
public:
    explicit ORHintPopoverController(QWidget* parent = nullptr);
    void setAttrString(const QString& text);
    QString attrString() const;
    void setHideAfter(double seconds) { hideAfter_ = seconds; }
    double hideAfter() const { return hideAfter_; }
    void setMaxWidth(double points);
    double maxWidth() const { return maxWidth_; }
    void setPreservesFocus(bool preserve) { preservesFocus_ = preserve; }
    bool preservesFocus() const { return preservesFocus_; }
    // Shows the hint below `anchor`.
    void showRelativeTo(QWidget* anchor);
    const QTimer& hideTimer() const { return hideTimer_; }
    QLabel* labelHintText() const { return label_; }

public slots:
    // What the timer runs: the hint closes.
    void hideTimerFired();

protected:
    void hideEvent(QHideEvent* event) override;

private:
    QLabel* label_ = nullptr;
    QTimer hideTimer_;
    double hideAfter_ = 0;
    double maxWidth_ = 0;
    bool preservesFocus_ = false;
};
