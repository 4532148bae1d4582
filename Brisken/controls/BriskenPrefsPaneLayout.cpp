/*
 * Stateless helpers that size and place the contents of a preferences pane. A title label passes
 * through two of them in order: configureTitleLabel sets wrapping and the size caps, then, once
 * the label has its text, keepTitleWithinTwoLines measures that text and sets a minimum width.
 */
#include "BriskenPrefsPaneLayout.h"

#include <QFontMetrics>
#include <QFrame>
#include <QLabel>
#include <QLayout>
#include <QVBoxLayout>

#include <algorithm>
#include <cmath>

QFrame* BriskenPrefsPaneLayout::separator()
{
    auto* line = new QFrame;
    line->setFrameShape(QFrame::HLine);
    line->setFrameShadow(QFrame::Sunken);
    return line;
}

double BriskenPrefsPaneLayout::fittingHeightForView(QWidget* view, double width)
{
    if (!view)
        return 0.0;
    if (QLayout* layout = view->layout()) {
        // Pending layout changes are applied first, so the sizes read below are not stale.
        layout->activate();
        if (layout->hasHeightForWidth())
            return layout->totalHeightForWidth(int(std::ceil(width)));
        return layout->totalSizeHint().height();
    }
    if (view->hasHeightForWidth())
        return view->heightForWidth(int(std::ceil(width)));
    return view->sizeHint().height();
}

void BriskenPrefsPaneLayout::installContentView(QWidget* content, QWidget* pane)
{
    if (!content || !pane)
        return;
    auto* layout = qobject_cast<QVBoxLayout*>(pane->layout());
    if (!layout) {
        // Qt refuses a second layout on a widget that has one, so a layout of another kind goes
        // first; its widgets stay children of the pane.
        delete pane->layout();
        layout = new QVBoxLayout(pane);
        layout->setContentsMargins(0, 0, 0, 0);
    }
    layout->addWidget(content);
    layout->addStretch(1);
}

void BriskenPrefsPaneLayout::configureTitleLabel(QLabel* label, double maxWidth)
{
    if (!label)
        return;
    label->setWordWrap(true);
    label->setMaximumWidth(int(std::ceil(maxWidth)));
    const QFontMetrics metrics(label->font());
    label->setMaximumHeight(metrics.lineSpacing() * 2 + 2);
}

void BriskenPrefsPaneLayout::keepTitleWithinTwoLines(QLabel* label, double maxWidth)
{
    if (!label)
        return;
    const QFontMetrics metrics(label->font());
    const int limit = int(std::ceil(maxWidth));
    const auto linesAt = [&](int width) {
        return metrics.boundingRect(QRect(0, 0, width, 10000), Qt::TextWordWrap, label->text()).height() / std::max(1, metrics.lineSpacing());
    };
    // The number of lines only falls as the width grows: look for the narrowest width that holds two.
    int low = 1, high = limit;
    // The search below needs a `high` that fits, so text too long even for the full width just
    // gets that width.
    if (linesAt(high) > 2) {
        label->setMinimumWidth(limit);
        return;
    }
    // `high` fits throughout and widths below `low` do not: with a limit of 248, 124 is tried
    // first, leaving 1 to 124 or 125 to 248.
    while (low < high) {
        const int middle = (low + high) / 2;
        if (linesAt(middle) <= 2)
            high = middle;
        else
            low = middle + 1;
    }
    label->setMinimumWidth(high);
}
