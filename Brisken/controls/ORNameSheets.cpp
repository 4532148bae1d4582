/*
 * Builds two window-modal sheets that ask for a name, on a shared base. The base lays out the
 * title, the name row and the buttons, and passes a click on the affirmative button to the
 * subclass's onButtonApply(), which decides whether the sheet may close; Cancel closes it with 0.
 * One subclass checks the name only on Apply, the other also keeps the button disabled while there
 * is no name.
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
    // Without this a QLabel guesses the format, and a text that looks like markup would be
    // rendered as such.
    l->setTextFormat(Qt::PlainText);
    l->setAlignment(alignment);
    return l;
}

} // namespace

ORNameSheet::ORNameSheet(QWidget* parent)
    : QDialog(parent)
{
    setWindowFlags(Qt::Sheet | Qt::CustomizeWindowHint | Qt::WindowTitleHint);
    setWindowModality(Qt::WindowModal);
    auto* column = new QVBoxLayout(this);
    column->setContentsMargins(20, 18, 20, 14);
    column->setSpacing(14);
    title_ = plainLabel(this, Qt::AlignCenter);
    QFont f = title_->font();
    f.setBold(true);
    title_->setFont(f);
    column->addWidget(title_);
    form_ = new QGridLayout;
    form_->setHorizontalSpacing(8);
    form_->setVerticalSpacing(10);
    nameLabel_ = plainLabel(this, Qt::AlignRight | Qt::AlignVCenter);
    name_ = new QLineEdit(this);
    name_->setMinimumWidth(240);
    form_->addWidget(nameLabel_, 0, 0);
    form_->addWidget(name_, 0, 1);
    column->addLayout(form_);
    column->addStretch(1);
    auto* buttons = new QHBoxLayout;
    buttons->addStretch(1);
    cancel_ = new ORButton(localized("Reporter_Button_Cancel", "Cancel"), this);
    cancel_->setShortcut(QKeySequence(Qt::Key_Escape));
    // Keeps Return on the default button even while Cancel has the focus.
    cancel_->setAutoDefault(false);
    apply_ = new ORButton(QString(), this);
    apply_->setDefault(true);
    buttons->addWidget(cancel_);
    buttons->addWidget(apply_);
    column->addLayout(buttons);
    connect(apply_, &QPushButton::clicked, this, [this] { onButtonApply(); });
    connect(cancel_, &QPushButton::clicked, this, &ORNameSheet::onButtonCancel);
}

void ORNameSheet::onButtonCancel()
{
    if (isVisible())
        done(0);
}

ORNameDescriptionWindow::ORNameDescriptionWindow(QWidget* parent)
    : ORNameSheet(parent)
{
    setObjectName(QStringLiteral("ORNameDescriptionWindow"));
    descriptionLabel_ = plainLabel(this, Qt::AlignRight | Qt::AlignTop);
    description_ = new ORScrollableTextField(this);
    description_->setFixedHeight(72);
    form()->addWidget(descriptionLabel_, 1, 0);
    form()->addWidget(description_, 1, 1);
    buttonApply()->setText(localized("Button_Create", "Create"));
    setMinimumWidth(420);
}

// A name of blanks counts as empty: the default name is put back and the sheet stays open, so a
// second Apply is needed to accept it. On success the field keeps its untrimmed text for the
// caller.
void ORNameDescriptionWindow::onButtonApply()
{
    const QString name = textFieldName()->text().trimmed();
    if (name.isEmpty()) {
        if (!defaultName_.isEmpty())
            textFieldName()->setText(defaultName_);
        return;
    }
    if (isVisible())
        done(1);
}

OREnterNameWindow::OREnterNameWindow(QWidget* parent)
    : ORNameSheet(parent)
{
    setObjectName(QStringLiteral("OREnterNameWindow"));
    labelTitle()->setText(localized("NEW_PRESET_CREATE_TITLE", "Enter new custom model name"));
    labelName()->setText(localized("SurveyDetails_Text_ProjectName", "Name:"));
    buttonApply()->setText(localized("NEW_PRESET_CREATE_BUTTON_TITLE", "Save"));
    auto formatter = std::make_shared<ORStringFormatter>();
    formatter->setLengthLimit(32);
    ORTextFormatter::attach(formatter, textFieldName());
    buttonApply()->setEnabled(false);
    // textEdited fires for the user's edits but not for setText(), which is why setName() must set
    // the button's state itself.
    connect(textFieldName(), &QLineEdit::textEdited, this,
            [this](const QString& text) { buttonApply()->setEnabled(!text.trimmed().isEmpty()); });
}

void OREnterNameWindow::setName(const QString& name)
{
    textFieldName()->setText(name);
    buttonApply()->setEnabled(!name.isEmpty());
}

void OREnterNameWindow::onButtonApply()
{
    // Tests the untrimmed text, as setName() does, so a proposal of blanks left unedited is
    // accepted.
    if (!textFieldName()->text().isEmpty() && isVisible())
        done(1);
}
