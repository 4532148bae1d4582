#pragma once

#include <QDialog>

class QLabel;
class QLineEdit;
class QPushButton;
class ORScrollableTextField;

// A sheet that asks for a name and a description (a new project, a new building). The caller
// sets the texts, reads the fields once it ended with 1, and checks the name itself.
class ORNameDescriptionWindow : public QDialog {
    Q_OBJECT
public:
    explicit ORNameDescriptionWindow(QWidget* parent = nullptr);

    QLabel* labelTitle() const { return title_; }
    QLabel* labelName() const { return nameLabel_; }
    QLineEdit* textFieldName() const { return name_; }
    QLabel* labelDescription() const { return descriptionLabel_; }
    ORScrollableTextField* textFieldDescription() const { return description_; }
    QPushButton* buttonApply() const { return apply_; }
    QPushButton* buttonCancel() const { return cancel_; }
    // Put back when Apply finds the name empty.
    QString defaultName() const { return defaultName_; }
    void setDefaultName(const QString& name) { defaultName_ = name; }

    void onButtonApply();
    void onButtonCancel();

private:
    QLabel* title_ = nullptr;
    QLabel* nameLabel_ = nullptr;
    QLineEdit* name_ = nullptr;
    QLabel* descriptionLabel_ = nullptr;
    ORScrollableTextField* description_ = nullptr;
    QPushButton* apply_ = nullptr;
    QPushButton* cancel_ = nullptr;
    QString defaultName_;
};

// A sheet that asks for one name (renames, presets). Apply is enabled while the name, trimmed,
// is not empty; a name the caller set counts as it stands until the user edits it.
class OREnterNameWindow : public QDialog {
    Q_OBJECT
public:
    explicit OREnterNameWindow(QWidget* parent = nullptr);

    QLabel* labelTitle() const { return title_; }
    QLabel* labelName() const { return nameLabel_; }
    QLineEdit* textFieldName() const { return name_; }
    QPushButton* buttonApply() const { return apply_; }
    QPushButton* buttonCancel() const { return cancel_; }
    // Sets the field as the caller's proposal (untrimmed for Apply's first state).
    void setName(const QString& name);

    void onButtonApply();
    void onButtonCancel();

private:
    QLabel* title_ = nullptr;
    QLabel* nameLabel_ = nullptr;
    QLineEdit* name_ = nullptr;
    QPushButton* apply_ = nullptr;
    QPushButton* cancel_ = nullptr;
};
