#pragma once

#include <QPointer>
#include <QWidget>

class QParallelAnimationGroup;

// The container of the current mode's view. Putting a new view in place pushes it in from the
// right or the left while the old one leaves; every view stays a child, only one is visible.
class BriskenSlideView : public QWidget {
    Q_OBJECT
public:
    explicit BriskenSlideView(QWidget* parent = nullptr);

    QWidget* currentView() const { return current_; }
    // Puts `view` in place (none removes the current view). A push of `durationMs` from the right
    // or the left; 0 puts it in place at once.
    void setView(QWidget* view, bool fromRight, int durationMs);
    bool isAnimating() const;
    void finishAnimation();

protected:
    void resizeEvent(QResizeEvent* event) override;

private:
    QPointer<QWidget> current_;
    QPointer<QWidget> leaving_;
    QPointer<QParallelAnimationGroup> animation_;
};
