/*
 * Holds a two-pane horizontal splitter to its width limits and paints slim scroll bars. The free
 * functions are plain arithmetic without state; the splitter calls them after a divider drag and
 * after a resize, and puts the result back with setSizes(). The scroll area installs two knob-only
 * bars, whose hover and press flags pick the opacity at the next paint.
 */
#include "ORSplitViewDelegate.h"

#include <QMouseEvent>
#include <QPainter>
#include <QPainterPath>
#include <QResizeEvent>
#include <QStyleOptionSlider>

#include <algorithm>

namespace ORSplitViewDelegate {

int constrainMinCoordinate(int proposed, int divider)
{
    return divider == 0 ? kMinimumLeft : proposed;
}

int constrainMaxCoordinate(int proposed, int divider, int splitWidth)
{
    return divider == 0 ? splitWidth - kMinimumRight : proposed;
}

int constrainSplitPosition(int proposed, int divider)
{
    return divider == 0 && proposed < kMinimumLeft ? kMinimumLeft : proposed;
}

// The left pane keeps its width until the right would fall under 785. At width 900, divider 1 and
// left 250, the right would get 649, so the result is 114 and 785. Below 786 the left is 0 and the
// sum exceeds the width.
std::pair<int, int> resizedWidths(int width, int thickness, int left)
{
    int right = width - thickness - left;
    if (right < kMinimumRight) {
        right = kMinimumRight;
        left = std::max(width - thickness - kMinimumRight, 0);
    }
    return {left, right};
}

}

ORCustomDrawnSplitView::ORCustomDrawnSplitView(QWidget* parent)
    : QSplitter(Qt::Horizontal, parent)
{
    setChildrenCollapsible(false);
    setHandleWidth(1);
    setStyleSheet(QStringLiteral("QSplitter::handle { background: %1; }").arg(dividerColor(palette()).name()));
    connect(this, &QSplitter::splitterMoved, this, &ORCustomDrawnSplitView::onSplitterMoved);
}

QColor ORCustomDrawnSplitView::dividerColor(const QPalette& palette)
{
    return palette.color(QPalette::Mid);
}

void ORCustomDrawnSplitView::onSplitterMoved(int position, int index)
{
    if (index != 1 || count() < 2)
        return;
    const int lo = ORSplitViewDelegate::constrainMinCoordinate(position, 0);
    // The divider's own width is not the right pane's: measured without it, the right pane
    // keeps its whole minimum.
    const int hi = ORSplitViewDelegate::constrainMaxCoordinate(position, 0, width() - handleWidth());
    // At width 1200 with a 1-wide divider `hi` is 414, so a drag to 600 ends at 414 and 785. If
    // both minimums cannot fit, `max(hi, lo)` keeps the left at 250.
    const int clamped = std::min(std::max(ORSplitViewDelegate::constrainSplitPosition(position, 0), lo), std::max(hi, lo));
    if (clamped != position)
        setSizes({clamped, width() - handleWidth() - clamped});
    lastLeft_ = sizes().value(0);
}

void ORCustomDrawnSplitView::resizeEvent(QResizeEvent* event)
{
    // The left pane's width before the splitter shares out the change itself.
    const int before = sizes().value(0);
    QSplitter::resizeEvent(event);
    if (count() != 2)
        return;
    // On the first resize the old width is not valid, so there is no earlier left width to keep
    // and the splitter's own share is taken.
    const int left = event->oldSize().width() > 0 ? before : sizes().value(0);
    const auto [l, r] = ORSplitViewDelegate::resizedWidths(event->size().width(), handleWidth(), left);
    setSizes({l, r});
    lastLeft_ = l;
}

OROverlayScrollView::OROverlayScrollView(QWidget* parent)
    : QAbstractScrollArea(parent)
{
    setHorizontalScrollBarPolicy(Qt::ScrollBarAsNeeded);
    setVerticalScrollBarPolicy(Qt::ScrollBarAsNeeded);
    setHorizontalScrollBar(new OROverlayScroller(Qt::Horizontal, this));
    setVerticalScrollBar(new OROverlayScroller(Qt::Vertical, this));
    setFrameShape(QFrame::NoFrame);
}

// A vertical ruler narrows the room for the width: content 800 wide in bounds of 810 with a ruler
// of 20 has 790, so the horizontal bar shows. An exact fit hides it.
OROverlayScrollView::Hidden OROverlayScrollView::hiddenScrollers(const QSizeF& document, const QSizeF& bounds,
                                                                 double verticalRuler, double horizontalRuler)
{
    return Hidden{document.width() <= bounds.width() - verticalRuler, document.height() <= bounds.height() - horizontalRuler};
}

OROverlayScroller::OROverlayScroller(Qt::Orientation orientation, QWidget* parent)
    : QScrollBar(orientation, parent)
{
    setAttribute(Qt::WA_Hover);
}

void OROverlayScroller::paintEvent(QPaintEvent*)
{
    QStyleOptionSlider option;
    initStyleOption(&option);
    const QRect knob = style()->subControlRect(QStyle::CC_ScrollBar, &option, QStyle::SC_ScrollBarSlider, this);
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    // Half the knob's thickness before the inset; Qt caps it at half the smaller rectangle, so the
    // ends stay fully round.
    const double radius = orientation() == Qt::Vertical ? knob.width() / 2.0 : knob.height() / 2.0;
    QColor color = knobColor_;
    color.setAlphaF(float(knobAlpha(mouseInteracted_, highlight_)));
    QPainterPath path;
    path.addRoundedRect(QRectF(knob).adjusted(2, 2, -2, -2), radius, radius);
    painter.fillPath(path, color);
}

void OROverlayScroller::enterEvent(QEnterEvent* event)
{
    highlight_ = true;
    update();
    QScrollBar::enterEvent(event);
}

void OROverlayScroller::leaveEvent(QEvent* event)
{
    highlight_ = false;
    update();
    QScrollBar::leaveEvent(event);
}

void OROverlayScroller::mousePressEvent(QMouseEvent* event)
{
    mouseInteracted_ = true;
    QScrollBar::mousePressEvent(event);
}

void OROverlayScroller::mouseReleaseEvent(QMouseEvent* event)
{
    // The base handler ends the drag first; the flag falls afterwards, so the update paints the
    // released state.
    QScrollBar::mouseReleaseEvent(event);
    mouseInteracted_ = false;
    update();
}
