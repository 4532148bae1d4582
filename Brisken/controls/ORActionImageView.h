#pragma once

#include <QLabel>

#include <functional>

// An image that sends its action when it is clicked: a left-button release inside it.
class ORActionImageView : public QLabel {
    Q_OBJECT
public:
    explicit ORActionImageView(QWidget* parent = nullptr);
    void setAction(std::function<void(ORActionImageView*)> action) { action_ = std::move(action); }

protected:
    void mousePressEvent(QMouseEvent* event) override;
    void mouseReleaseEvent(QMouseEvent* event) override;

private:
    std::function<void(ORActionImageView*)> action_;
};
