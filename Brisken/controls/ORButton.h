#pragma once

#include <QColor>
#include <QMargins>
#include <QPushButton>
#include <QToolButton>

#include <cmath>

// A push button whose natural size grows by its content padding: one horizontal (and vertical)
// padding shared out on both sides, or explicit side paddings, which then rule.
class ORButton : public QPushButton {
    Q_OBJECT
public:
    explicit ORButton(const QString& text = QString(), QWidget* parent = nullptr);

    void setHorizontalPadding(double v);
    void setVerticalPadding(double v);
    void setLeftPadding(double v);
    void setRightPadding(double v);
    void setTopPadding(double v);
    void setBottomPadding(double v);
    double horizontalPadding() const { return horizontalPadding_; }
    bool hasHorizontalSidePadding() const { return hasHorizontalSidePadding_; }

    // (top, left, bottom, right) of the padding in use.
    struct Insets {
        double top = 0, left = 0, bottom = 0, right = 0;
    };
    Insets contentPadding() const;
    QSize sizeHint() const override;
    // How many times a padding change asked for a new size (unchanged values ask nothing).
    int paddingChanges() const { return paddingChanges_; }

private:
    bool store(double& slot, double v);
    void paddingDidChange();

    bool hasHorizontalSidePadding_ = false;
    bool hasVerticalSidePadding_ = false;
    double horizontalPadding_ = 0, verticalPadding_ = 0;
    double leftPadding_ = 0, rightPadding_ = 0, topPadding_ = 0, bottomPadding_ = 0;
    int paddingChanges_ = 0;
};

// A text button for toolbars: horizontal padding 8.
class ORTextToolbarButton : public ORButton {
    Q_OBJECT
public:
    explicit ORTextToolbarButton(const QString& text = QString(), QWidget* parent = nullptr);
};

// A flat rounded button with background colours for its normal, pressed-down and checked states:
// the tool buttons of the drawing, walls, crop and level-alignment groups. It is a tool button,
// so a group shows its icon or its text, checkable for the tool in use.
class ORFlatButton : public QToolButton {
    Q_OBJECT
public:
    explicit ORFlatButton(QWidget* parent = nullptr);
    explicit ORFlatButton(const QString& text, QWidget* parent = nullptr);
    QColor backgroundColor;
    QColor highlightBackgroundColor;
    QColor pressedBackgroundColor;
    double roundRadius = 6;
    // The colour for a state: highlighted (pressed down) first, then checked.
    QColor fillFor(bool highlighted, bool checked) const;
    // The colours of the program's tool groups, taken from the palette: clear at rest, a light
    // shade while pressed, the selection colour for the tool in use.
    void setToolGroupColours();

protected:
    void paintEvent(QPaintEvent* event) override;
};

// A level shown as a row of small rounded segments (2 wide, 3 apart, 11 high).
class ORLevelIndicatorCell {
public:
    QColor fillColor = QColor(52, 199, 89);
    QColor warningFillColor = QColor(255, 204, 0);
    QColor criticalFillColor = QColor(255, 59, 48);
    QColor emptyFillColor = QColor(0, 0, 0, 40);
    double minValue = 0, maxValue = 100, warningValue = 100, criticalValue = 100;

    static int segmentCount(double frameWidth) { return int(std::floor((frameWidth + 1) / 3)); }
    // How many segments a value lights, from the uncapped value.
    int litSegments(double value, double frameWidth) const;
    QColor levelColor(double value) const;
    void draw(QPainter& painter, const QRectF& frame, double value) const;
    static constexpr double kCellWidth = 100;
};
