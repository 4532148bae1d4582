#pragma once

#include "BriskenRouter.h"
#include "ORAntennaDiagramView.h"
#include "controls/ORSidebarWidgets.h"

#include <QPointer>
#include <QWidget>

class QLabel;
class QPushButton;
class QSpinBox;
class QToolButton;

// The antenna half of the access-point editor's settings: the radio's antenna with its gain, and
// the horizontal and vertical pattern diagrams whose markers, fields and steppers aim it. Angles
// are written to the radio at once; the editor decides when the radio is kept.
class ORAntennaSettingsBox : public QWidget {
    Q_OBJECT
public:
    explicit ORAntennaSettingsBox(QWidget* parent = nullptr);

    // Shows the radio's antenna (the default omnidirectional one when it has none) and angles.
    void setRadio(const BriskenRouterPtr& radio);
    BriskenRouterPtr radio() const { return radio_; }
    // Gives the radio the antenna (none: the default omnidirectional one) and shows it.
    void selectAntenna(const ORAntennaModelPtr& antenna);

    // Degrees shown for a marker angle: horizontal -179..180, vertical -90..90 (0 is level).
    static int horizontalDegrees(double angle);
    static int verticalDegrees(double angle);

    ORAntennaDiagramView* horizontalDiagram() const { return horizontal_; }
    ORAntennaDiagramView* verticalDiagram() const { return vertical_; }
    QSpinBox* horizontalField() const { return horizontalField_; }
    QSpinBox* verticalField() const { return verticalField_; }
    QLabel* nameLabel() const { return name_; }
    QLabel* gainLabel() const { return gain_; }
    QPushButton* changeButton() const { return change_; }
    QToolButton* helpButton() const { return help_; }
    // The help shown by the help button (none while closed).
    ORHintPopoverController* helpHint() const { return helpHint_.data(); }

signals:
    void changeRequested();
    void radioChanged();

private:
    void showAntenna(const ORAntennaModelPtr& antenna);
    void diagramAngleChanged(ORAntennaDiagramView* diagram, double angle);

    BriskenRouterPtr radio_;
    bool updating_ = false;
    ORAntennaDiagramView* horizontal_ = nullptr;
    ORAntennaDiagramView* vertical_ = nullptr;
    QSpinBox* horizontalField_ = nullptr;
    QSpinBox* verticalField_ = nullptr;
    QLabel* name_ = nullptr;
    QLabel* gain_ = nullptr;
    QPushButton* change_ = nullptr;
    QToolButton* help_ = nullptr;
    QPointer<ORHintPopoverController> helpHint_;
};
