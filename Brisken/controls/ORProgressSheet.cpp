/*
 * Shows a window-modal sheet with an endless progress bar and an optional Cancel button. The owner
 * sets the texts and calls begin(), which returns at once, so the result comes through the
 * dialog's finished signal.
 */
#include "ORProgressSheet.h"

#include "utilities/BriskenLocalization.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QProgressBar>
#include <QPushButton>
#include <QVBoxLayout>

ORProgressSheet::ORProgressSheet(QWidget* parent)
    : QDialog(parent)
{
    setObjectName(QStringLiteral("windowProjectProgressSheet"));
    setWindowModality(Qt::WindowModal);
    setMinimumWidth(420);
    auto* column = new QVBoxLayout(this);
    column->setContentsMargins(20, 18, 20, 18);
    column->setSpacing(10);
    title_ = new QLabel(this);
    title_->setObjectName(QStringLiteral("labelProjectProgressTitle"));
    title_->setTextFormat(Qt::PlainText);
    QFont bold = title_->font();
    bold.setBold(true);
    title_->setFont(bold);
    title_->setWordWrap(true);
    description_ = new QLabel(this);
    description_->setObjectName(QStringLiteral("labelProjectProgressDescription"));
    description_->setTextFormat(Qt::PlainText);
    description_->setWordWrap(true);
    description_->hide();
    progress_ = new QProgressBar(this);
    progress_->setObjectName(QStringLiteral("progressProjectProgress"));
    // No known end: the bar keeps moving.
    progress_->setRange(0, 0);
    progress_->setTextVisible(false);
    cancel_ = new QPushButton(localized("Reporter_Button_Cancel", "Cancel"), this);
    cancel_->setObjectName(QStringLiteral("buttonCancelProjectProgress"));
    cancel_->setAutoDefault(false);
    cancel_->hide();
    column->addWidget(title_);
    column->addWidget(description_);
    column->addWidget(progress_);
    auto* buttons = new QHBoxLayout;
    buttons->addStretch(1);
    buttons->addWidget(cancel_);
    column->addLayout(buttons);
    connect(cancel_, &QPushButton::clicked, this, [this] {
        // Disabled before closing, so that a further reject() finds no Cancel to press.
        cancel_->setEnabled(false);
        done(0);
    });
}

void ORProgressSheet::setTitle(const QString& title)
{
    title_->setText(title);
    setWindowTitle(title);
}

void ORProgressSheet::setDescription(const QString& description)
{
    description_->setText(description);
    // An empty description hides its label, so it takes no room in the column.
    description_->setVisible(!description.isEmpty());
}

void ORProgressSheet::setCancelVisible(bool visible)
{
    cancel_->setVisible(visible);
    // Enables the button again too, since an earlier Cancel left it disabled.
    cancel_->setEnabled(visible);
}

void ORProgressSheet::begin()
{
    open();
}

// Escape and closing the window both arrive here. With Cancel hidden or disabled the sheet stays
// open; otherwise the click runs the same handler as the button, which ends with done(0) and so
// does not come back here.
void ORProgressSheet::reject()
{
    if (cancel_->isVisible() && cancel_->isEnabled())
        cancel_->click();
}
