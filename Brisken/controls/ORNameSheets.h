#pragma once

#include <QDialog>

class QGridLayout;
class QLabel;
class QLineEdit;
class QPushButton;
class ORScrollableTextField;

// What both name sheets share: a title, a name row, Cancel and the affirmative button. They end
// with 1 for the affirmative button and 0 for Cancel, and only while shown as a sheet.
class ORNameSheet : public QDialog {
    Q_OBJECT
public:
    QLabel* labelTitle() const { return title_; }
    QLabel* labelName() const { return nameLabel_; }
    QLineEdit* textFieldName() const { return name_; }
    QPushButton* buttonApply() const { return apply_; }
    QPushButton* buttonCancel() const { return cancel_; }

    virtual void onButtonApply() = 0;
    void onButtonCancel();

protected:
    explicit ORNameSheet(QWidget* parent);
    // The form under the title: the name in row 0; subclasses add their rows below.
    QGridLayout* form() const { return form_; }

private:
    QLabel* title_ = nullptr;
    QLabel* nameLabel_ = nullptr;
    QLineEdit* name_ = nullptr;
    QPushButton* apply_ = nullptr;
    QPushButton* cancel_ = nullptr;
    QGridLayout* form_ = nullptr;
};

// A sheet that asks for a name and a description (a new project, a new building). The caller
// sets the texts, reads the fields once it ended with 1, and checks the name itself.
class ORNameDescriptionWindow : public ORNameSheet {
    Q_OBJECT
public:
    explicit ORNameDescriptionWindow(QWidget* parent = nullptr);

    QLabel* labelDescription() const { return descriptionLabel_; }
    ORScrollableTextField* textFieldDescription() const { return description_; }
    // Put back when Apply finds the name empty.
    QString defaultName() const { return defaultName_; }
    void setDefaultName(const QString& name) { defaultName_ = name; }

    void onButtonApply() override;

private:
    QLabel* descriptionLabel_ = nullptr;
    ORScrollableTextField* description_ = nullptr;
    QString defaultName_;
};

// A sheet that asks for one name (renames, presets). Apply is enabled while the name, trimmed,
// is not empty; a name the caller set counts as it stands until the user edits it.
class OREnterNameWindow : public ORNameSheet {
    Q_OBJECT
public:
    explicit OREnterNameWindow(QWidget* parent = nullptr);
    // Sets the field as the caller's proposal (untrimmed for Apply's first state).
    void setName(const QString& name);

    void onButtonApply() override;
};
