/*
 * Shows a report's overall and current-step progress in a dialog with a Cancel button. Each update
 * sets both bars and the description, then grows the window if the wrapped text needs more height.
 * Measuring works only while the dialog is visible, so showing it repeats the fit.
 */
#include "ExportProgressWindow.h"

#include "BriskenLocalization.h"

#include <QHBoxLayout>
#include <QShowEvent>
#include <QLabel>
#include <QProgressBar>
#include <QPushButton>
#include <QVBoxLayout>

#include <cmath>

namespace {

void setBar(QProgressBar* bar, double value)
{
    // Values over 100 are capped and fractions rounded, so 99.6 shows as 100; -1, infinity and
    // not-a-number go to the other branch.
    if (value >= 0 && std::isfinite(value)) {
        // Set each time, because an earlier indeterminate value leaves the range empty.
        bar->setRange(0, 100);
        bar->setValue(static_cast<int>(std::lround(std::min(value, 100.0))));
    } else {
        // Qt's indeterminate bar is the empty range.
        bar->setRange(0, 0);
    }
}

}

ExportProgressWindow::ExportProgressWindow(QWidget* parent) : QDialog(parent)
{
    setObjectName(QStringLiteral("ExportProgressWindow"));
    setWindowTitle(localized("EXPORT_PROGRESS_WINDOW_TITLE", "Generating Advanced report…"));
    labelTitle = new QLabel(localized("EXPORT_PROGRESS_WINDOW_TITLE", "Generating Advanced report…"), this);
    QFont bold = labelTitle->font();
    bold.setBold(true);
    labelTitle->setFont(bold);
    progressTotal = new QProgressBar(this);
    progressTotal->setObjectName(QStringLiteral("progressTotal"));
    progressStep = new QProgressBar(this);
    progressStep->setObjectName(QStringLiteral("progressStep"));
    progressStep->setTextVisible(false);
    labelProgressDecription = new QLabel(this);
    labelProgressDecription->setWordWrap(true);
    buttonCancel = new QPushButton(localized("Reporter_Button_Cancel", "Cancel"), this);
    auto* layout = new QVBoxLayout(this);
    layout->addWidget(labelTitle);
    layout->addWidget(progressTotal);
    layout->addWidget(labelProgressDecription);
    layout->addWidget(progressStep);
    auto* buttons = new QHBoxLayout;
    buttons->addStretch(1);
    buttons->addWidget(buttonCancel);
    layout->addLayout(buttons);
    setMinimumWidth(460);
    connect(buttonCancel, &QPushButton::clicked, this, &QDialog::reject);
    // Comes last, as it writes to the bars and label created above.
    reset();
}

void ExportProgressWindow::reset()
{
    setProgress(0, 0, QString());
}

void ExportProgressWindow::setProgress(double total, double step, const QString& description)
{
    setBar(progressTotal, total);
    setBar(progressStep, step);
    // The step names its map as zone/snapshot/kind: long names may break after a slash as well
    // as between words.
    QString text = description;
    // A zero-width space after each slash lets the label wrap there without showing anything.
    text.replace(QLatin1Char('/'), QStringLiteral("/\u200B"));
    labelProgressDecription->setText(text);
    fitText();
}

void ExportProgressWindow::showEvent(QShowEvent* event)
{
    QDialog::showEvent(event);
    fitText();
}

void ExportProgressWindow::fitText()
{
    QLayout* column = layout();
    if (!column || !isVisible())
        return;
    // Applies pending layout changes first, so the height is computed from the new text.
    column->activate();
    const int needed = column->totalHeightForWidth(width());
    if (needed > height())
        resize(width(), needed);
}
