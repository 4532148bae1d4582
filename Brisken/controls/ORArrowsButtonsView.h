#pragma once

#include <QWidget>

class QHBoxLayout;
class QSpinBox;

// A table cell that carries a stepper (the zones sidebar's stepper over the positions of a level
// within its building). What the cell shows besides the stepper sits on its leading side.
class ORArrowsButtonsView : public QWidget {
    Q_OBJECT
public:
    explicit ORArrowsButtonsView(QWidget* parent = nullptr);
    QSpinBox* stepper() const { return stepper_; }
    // Puts `view` before the stepper, taking the room the stepper leaves; the cell owns it.
    void setLeadingView(QWidget* view);
    QHBoxLayout* rowLayout() const { return row_; }

private:
    QHBoxLayout* row_;
    QSpinBox* stepper_;
};
