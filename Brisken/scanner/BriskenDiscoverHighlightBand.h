#pragma once

#include <QTimer>
#include <QWidget>

// The band of light that sweeps over the network table while the first scan is awaited: 400
// points wide, from fully left of the table to fully right of it in 4 s (a step of 0.0125 every
// 0.05 s), then again from the left. It covers its parent (the table's viewport), follows its
// size and lets every click through.
class BriskenDiscoverHighlightBand : public QWidget {
public:
    explicit BriskenDiscoverHighlightBand(QWidget* parent);

    void startShadowAnimation();
    void stopShadowAnimation();
    bool isRunning() const { return timer_.isActive(); }
    double gradientPosition() const { return position_; }
    // The band's left edge in points for a position (0 to 1) over a width: p × (w + 800) - 400,
    // so that the band starts fully left of the table and ends fully right of it.
    static double bandLeft(double position, double width);

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;
    void paintEvent(QPaintEvent* event) override;

private:
    QTimer timer_;
    double position_ = 0;
};
