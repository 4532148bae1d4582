#pragma once

#include <QWidget>

// One example of every control of the kit, side by side, for the screenshot of the kit and as a
// quick visual check of a change to a control.
class ORControlsGallery : public QWidget {
    Q_OBJECT
public:
    explicit ORControlsGallery(QWidget* parent = nullptr);
};
