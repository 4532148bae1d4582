#pragma once

#include <QAbstractScrollArea>
#include <QColor>
#include <QScrollArea>
#include <QScrollBar>
#include <QSplitter>

#include <utility>

// The rules that keep a side-by-side split usable: the left pane at least 250 wide, the right at
// least 785; resizing the whole changes the right pane until it reaches its minimum.
namespace ORSplitViewDelegate {

constexpr int kMinimumLeft = 250;
constexpr int kMinimumRight = 785;

int constrainMinCoordinate(int proposed, int divider);
int constrainMaxCoordinate(int proposed, int divider, int splitWidth);
int constrainSplitPosition(int proposed, int divider);
// The pane widths after the split view became `width` wide (divider `thickness`), the left pane
// having been `left` wide. When even the left minimum cannot stay, the left pane gives way down
// to nothing.
std::pair<int, int> resizedWidths(int width, int thickness, int left);

}

// The split view that follows those rules and draws its divider in the separator colour.
class ORCustomDrawnSplitView : public QSplitter {
    Q_OBJECT
public:
    explicit ORCustomDrawnSplitView(QWidget* parent = nullptr);
    static QColor dividerColor(const QPalette& palette);

protected:
    void resizeEvent(QResizeEvent* event) override;

private:
    void onSplitterMoved(int position, int index);
    int lastLeft_ = -1;
};

// A scroll view whose scroll bars show only when the content does not fit (the rulers' thickness
// taken off the other axis).
class OROverlayScrollView : public QAbstractScrollArea {
    Q_OBJECT
public:
    explicit OROverlayScrollView(QWidget* parent = nullptr);

    struct Hidden {
        bool horizontal = false;
        bool vertical = false;
    };
    static Hidden hiddenScrollers(const QSizeF& document, const QSizeF& bounds, double verticalRuler,
                                  double horizontalRuler);
};

// A slim scroll bar that draws only its knob, brighter while hovered or dragged.
class OROverlayScroller : public QScrollBar {
    Q_OBJECT
public:
    explicit OROverlayScroller(Qt::Orientation orientation, QWidget* parent = nullptr);
    QColor knobColor() const { return knobColor_; }
    void setKnobColor(const QColor& color) { knobColor_ = color; }
    static double knobAlpha(bool interacted, bool highlighted) { return interacted || highlighted ? 0.5 : 0.25; }

protected:
    void paintEvent(QPaintEvent* event) override;
    void enterEvent(QEnterEvent* event) override;
    void leaveEvent(QEvent* event) override;
    void mousePressEvent(QMouseEvent* event) override;
    void mouseReleaseEvent(QMouseEvent* event) override;

private:
    QColor knobColor_ = Qt::black;
    bool highlight_ = false;
    bool mouseInteracted_ = false;
};
