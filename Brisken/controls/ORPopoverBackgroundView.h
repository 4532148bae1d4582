#pragma once

#include <QColor>
#include <QPointer>
#include <QWidget>

#include "ORBackgroundView.h"

// Gives the popover it is placed in a coloured background: once in a window, it puts a
// background view of its colour behind everything else of that window, as large as the window
// and resized with it. The view itself takes no room.
class ORPopoverBackgroundView : public QWidget {
    Q_OBJECT
public:
    explicit ORPopoverBackgroundView(QWidget* parent = nullptr);
    ~ORPopoverBackgroundView() override;

    QColor backgroundColor() const { return color_; }
    void setBackgroundColor(const QColor& color);

protected:
    bool event(QEvent* event) override;
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    void placeInWindow();

    QColor color_;
    QPointer<QWidget> frame_;
    QPointer<ORBackgroundView> background_;
};
