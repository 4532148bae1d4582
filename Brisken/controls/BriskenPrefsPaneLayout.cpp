#include "BriskenPrefsPaneLayout.h"

#include <QFontMetrics>
#include <QFrame>
#include <QLabel>
#include <QLayout>
#include <QVBoxLayout>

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
