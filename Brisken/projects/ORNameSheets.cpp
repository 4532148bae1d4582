/*
 * Builds two window-modal sheets on a common frame: a title, a grid for the fields, Cancel and an
 * affirmative button. Each constructor first lets sheetFrame fill its title and button pointers,
 * then adds its rows to the returned grid and connects the buttons. A sheet ends through done,
 * with 1 for Apply and 0 for Cancel, and its fields stay readable afterwards because the dialog
 * owns them. The sheets treat an empty name differently: one looks at it when Apply is clicked,
 * the other disables Apply while the user types.
 */
#include "ORNameSheets.h"

#include "BriskenLocalization.h"

#include "controls/ORButton.h"
#include "controls/ORScrollableTextField.h"
#include "controls/ORStringFormatter.h"

#include <QGridLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QVBoxLayout>

namespace {

QLabel* plainLabel(QWidget* parent, Qt::Alignment alignment)
{
    auto* l = new QLabel(parent);
    // QLabel detects rich text by default; fixed to plain text, a title holding a name such as
    // "<b>" shows it literally.
    l->setTextFormat(Qt::PlainText);
    l->setAlignment(alignment);
    return l;
}

// Title above, the form in the middle, Cancel and the affirmative button at the bottom right.
QGridLayout* sheetFrame(QDialog* sheet, QLabel*& title, QPushButton*& apply, QPushButton*& cancel)
{
    // CustomizeWindowHint drops the default title bar hints, so the sheet gets a title but no
    // close button.
    sheet->setWindowFlags(Qt::Sheet | Qt::CustomizeWindowHint | Qt::WindowTitleHint);
    sheet->setWindowModality(Qt::WindowModal);
    auto* column = new QVBoxLayout(sheet);
    column->setContentsMargins(20, 18, 20, 14);
    column->setSpacing(14);
    title = plainLabel(sheet, Qt::AlignCenter);
    QFont f = title->font();
    f.setBold(true);
    title->setFont(f);
    column->addWidget(title);
    auto* form = new QGridLayout;
    form->setHorizontalSpacing(8);
    form->setVerticalSpacing(10);
    column->addLayout(form);
    column->addStretch(1);
    auto* buttons = new QHBoxLayout;
    buttons->addStretch(1);
    cancel = new ORButton(localized("Reporter_Button_Cancel", "Cancel"), sheet);
    cancel->setShortcut(QKeySequence(Qt::Key_Escape));
    // Push buttons in a QDialog are auto-default, and a focused one would take Enter; turning that
    // off here keeps Enter with the default button.
    cancel->setAutoDefault(false);
    apply = new ORButton(QString(), sheet);
    apply->setDefault(true);
    buttons->addWidget(cancel);
    buttons->addWidget(apply);
    column->addLayout(buttons);
    return form;
}

} // namespace

ORNameDescriptionWindow::ORNameDescriptionWindow(QWidget* parent)
    : QDialog(parent)
{
    setObjectName(QStringLiteral("ORNameDescriptionWindow"));
    QGridLayout* form = sheetFrame(this, title_, apply_, cancel_);
    nameLabel_ = plainLabel(this, Qt::AlignRight | Qt::AlignVCenter);
    name_ = new QLineEdit(this);
    name_->setMinimumWidth(260);
    descriptionLabel_ = plainLabel(this, Qt::AlignRight | Qt::AlignTop);
    description_ = new ORScrollableTextField(this);
    description_->setFixedHeight(72);
    form->addWidget(nameLabel_, 0, 0);
    form->addWidget(name_, 0, 1);
    form->addWidget(descriptionLabel_, 1, 0);
    form->addWidget(description_, 1, 1);
    apply_->setText(localized("Button_Create", "Create"));
    connect(apply_, &QPushButton::clicked, this, &ORNameDescriptionWindow::onButtonApply);
    connect(cancel_, &QPushButton::clicked, this, &ORNameDescriptionWindow::onButtonCancel);
    setMinimumWidth(420);
}

// The trimmed text serves only for the test: " A " ends the sheet with its spaces still in the
// field. A blank name keeps the sheet open, and the default put back lets a second click succeed.
void ORNameDescriptionWindow::onButtonApply()
{
    const QString name = name_->text().trimmed();
    if (name.isEmpty()) {
        if (!defaultName_.isEmpty())
            name_->setText(defaultName_);
        return;
    }
    // done hides the sheet, so a further click that still arrives cannot set a second result.
    if (isVisible())
        done(1);
}

void ORNameDescriptionWindow::onButtonCancel()
{
    if (isVisible())
        done(0);
}

OREnterNameWindow::OREnterNameWindow(QWidget* parent)
    : QDialog(parent)
{
    setObjectName(QStringLiteral("OREnterNameWindow"));
    QGridLayout* form = sheetFrame(this, title_, apply_, cancel_);
    nameLabel_ = plainLabel(this, Qt::AlignRight | Qt::AlignVCenter);
    name_ = new QLineEdit(this);
    name_->setMinimumWidth(240);
    form->addWidget(nameLabel_, 0, 0);
    form->addWidget(name_, 0, 1);
    title_->setText(localized("NEW_PRESET_CREATE_TITLE", "Enter new custom model name"));
    nameLabel_->setText(localized("SurveyDetails_Text_ProjectName", "Name:"));
    apply_->setText(localized("NEW_PRESET_CREATE_BUTTON_TITLE", "Save"));
    auto formatter = std::make_shared<ORStringFormatter>();
    formatter->setLengthLimit(32);
    ORTextFormatter::attach(formatter, name_);
    apply_->setEnabled(false);
    // textEdited fires for the user's typing but not for setText, which is why setName sets the
    // button's state itself.
    connect(name_, &QLineEdit::textEdited, this, [this](const QString& text) { apply_->setEnabled(!text.trimmed().isEmpty()); });
    connect(apply_, &QPushButton::clicked, this, &OREnterNameWindow::onButtonApply);
    connect(cancel_, &QPushButton::clicked, this, &OREnterNameWindow::onButtonCancel);
}

void OREnterNameWindow::setName(const QString& name)
{
    name_->setText(name);
    apply_->setEnabled(!name.isEmpty());
}

// Tests the untrimmed text, as setName does, so a name proposed by the caller is accepted as it
// stands.
void OREnterNameWindow::onButtonApply()
{
    if (!name_->text().isEmpty() && isVisible())
        done(1);
}

void OREnterNameWindow::onButtonCancel()
{
    if (isVisible())
        done(0);
}
