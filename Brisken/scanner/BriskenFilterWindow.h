#pragma once

#include "controls/ORSearchField.h"

#include <QWidget>

#include <memory>

class QKeyEvent;
class QLineEdit;
class QPushButton;
class QVBoxLayout;
class BriskenDiscoverFiltersController;

// The scanner's filter panel: the filter rows, the search field it shares with the toolbar and
// the saved searches. It owns the filter controller, whose delegate is the scanner view. It hangs
// under the search field from the moment the field takes the keyboard focus (the field's responder
// notices), or a click lands in the field, and stays while the focus or the pointer is in the field
// or the panel (or a menu of the panel is open); Escape closes it until the next click in the
// field or the field's next focus. The field's clear button clears the filters with the text.
class BriskenFilterWindow : public QWidget, public ORTextFieldResponderDelegate {
    Q_OBJECT
public:
    explicit BriskenFilterWindow(QWidget* parent = nullptr);
    ~BriskenFilterWindow() override;

    static BriskenFilterWindow* filtersWindow(QWidget* parent = nullptr);

    void setSearchFieldToolbarFilter(QLineEdit* field);
    QLineEdit* searchFieldToolbarFilter() const;

    // One-time set-up, after the search field was handed over.
    void initFilters();

    BriskenDiscoverFiltersController* filterController() const;

    // Whether the interface scans 6 GHz (the band menu offers it only then).
    void setSixGHzSupported(bool supported);

    void showFiltersMenu();
    void hideFiltersMenu();
    // Rebuilds the rows from the controller and fits the panel's height to them.
    void updateViews();
    QPushButton* saveButton() const { return saveButton_; }

    // Whether the focus, an open menu or the pointer is in the panel or its search field.
    bool isInUse() const;

    void textFieldDidBecomeFirstResponder(ORSearchField* field) override;
    void textFieldDidResignFirstResponder(ORSearchField* field) override;

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;
    void leaveEvent(QEvent* event) override;
    void keyPressEvent(QKeyEvent* event) override;
    void paintEvent(QPaintEvent* event) override;

private:
    void positionFilterPanel();
    void scheduleVisibilityCheck();
    void closeByKey();
    void fieldGotFocus();

    std::unique_ptr<BriskenDiscoverFiltersController> controller_;
    QLineEdit* searchField_ = nullptr;
    QVBoxLayout* rowsLayout_ = nullptr;
    QWidget* rowsHost_ = nullptr;
    QPushButton* saveButton_ = nullptr;
    bool sixGHz_ = true;
    bool initialised_ = false;
    bool checkPending_ = false;
    bool rebuildPending_ = false;
    // Escape closed the panel: the focus coming back to the field does not reopen it.
    bool closedByKey_ = false;
    QMetaObject::Connection focusWatch_;
};
