#pragma once

#include <QWidget>

class QSpinBox;

// A table cell that carries a stepper (the zones sidebar's stepper over the positions of a level
// within its building).
class ORArrowsButtonsView : public QWidget {
    Q_OBJECT
public:
    explicit ORArrowsButtonsView(QWidget* parent = nullptr);
    QSpinBox* stepper() const { return stepper_; }

private:
    QSpinBox* stepper_;
};
