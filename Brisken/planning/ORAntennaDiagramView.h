#pragma once

#include "ORAntennaDiagramGeometry.h"

#include <QImage>
#include <QList>
#include <QPainterPath>
#include <QWidget>

// A polar diagram of one antenna pattern cut: rings every grid step, twelve spokes that turn with
// the marker, the pattern as a smooth closed curve and the dB of the outer ring and the centre at
// the right. When editable, the marker on the outer ring is dragged or turned with the wheel, and
// every change of the angle, also one made by the owner, is signalled once.
class ORAntennaDiagramView : public QWidget {
    Q_OBJECT
public:
    explicit ORAntennaDiagramView(QWidget* parent = nullptr);

    double angle() const { return angle_; }
    // Wraps or limits the angle, stores it, signals it and repaints.
    void setAngle(double angle);
    double minAngle() const { return minAngle_; }
    double maxAngle() const { return maxAngle_; }
    void setAngleLimits(double minAngle, double maxAngle);
    double diagrammStartAngle() const { return startAngle_; }
    void setDiagrammStartAngle(double angle);
    bool isEditable() const { return editable_; }
    void setEditable(bool editable);

    double minDbValue() const { return minDbValue_; }
    double maxDbValue() const { return maxDbValue_; }
    // An empty or inverted range keeps the previous drawing.
    void setDbRange(double minDbValue, double maxDbValue);
    double gridStepInDb() const { return gridStep_; }
    void setGridStepInDb(double step);
    const QList<double>& patternValues() const { return pattern_; }
    void setPatternValues(const QList<double>& values);

    // The rounded range drawn: outer ring and centre in dB.
    ORAntennaDiagramGeometry::Range drawnRange() const { return range_; }
    // Marker position in widget coordinates (y down).
    QPointF markerPosition() const;
    // How many times the pattern curve was built (once per pattern, range or size change).
    int curveBuilds() const { return curveBuilds_; }

    QSize sizeHint() const override { return {223, 200}; }

signals:
    void angleChanged(double angle);

protected:
    void paintEvent(QPaintEvent* event) override;
    void resizeEvent(QResizeEvent* event) override;
    void mousePressEvent(QMouseEvent* event) override;
    void mouseMoveEvent(QMouseEvent* event) override;
    void mouseReleaseEvent(QMouseEvent* event) override;
    void wheelEvent(QWheelEvent* event) override;

private:
    QPointF toDiagram(QPointF widgetPoint) const;
    void rebuildCurve();
    void updateCursor();

    double angle_ = 0;
    double minAngle_ = 0;
    double maxAngle_ = 0;
    double startAngle_ = 0;
    bool editable_ = false;
    bool dragging_ = false;
    double minDbValue_ = -20;
    double maxDbValue_ = 10;
    double gridStep_ = 10;
    QList<double> pattern_;
    ORAntennaDiagramGeometry::Range range_ = ORAntennaDiagramGeometry::roundedRange(-20, 10, 10);
    QPainterPath curve_;
    // The curve stroked once per build, centred in the image; painting only turns it.
    QImage curveImage_;
    int curveBuilds_ = 0;
};
