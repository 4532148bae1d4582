/*
 * Ties two pattern diagrams and two degree fields to one radio. The diagram is the hub: a typed
 * value goes to it, and its angleChanged report sets the field and writes the radio through
 * diagramAngleChanged. The updating_ flag stops the field from feeding back into the diagram and
 * keeps loading a radio from being reported as a change. Diagrams work in radians with level at
 * pi/2, while the radio and the field count vertical angles from level, so each crossing shifts by
 * a quarter turn.
 */
#include "ORAntennaSettingsBox.h"

#include "BriskenFormatting.h"
#include "BriskenLocalization.h"
#include "controls/ORSidebarWidgets.h"

#include "ORAntennaList.h"

#include <QGridLayout>
#include <QLabel>
#include <QPushButton>
#include <QSpinBox>
#include <QToolButton>
#include <QToolTip>

#include <cmath>
#include <numbers>

namespace {

// Rounds to the nearest degree, halves away from zero: 89.6 becomes 90 and -89.6 becomes -90. The
// constant is the largest double below 0.5; adding 0.5 itself would push a value just under one
// half up to 1.
int roundedDegrees(double radians)
{
    const double d = radians * 180 / std::numbers::pi;
    return int(std::trunc(d + std::copysign(0.49999999999999994, d)));
}

} // namespace

ORAntennaSettingsBox::ORAntennaSettingsBox(QWidget* parent) : QWidget(parent)
{
    auto* grid = new QGridLayout(this);
    grid->addWidget(new QLabel(localized("ANTENNA_MODEL_TITLE", "Antenna model:"), this), 0, 0);
    name_ = new QLabel(this);
    grid->addWidget(name_, 0, 1, 1, 2);
    change_ = new QPushButton(localized("CHANGE_ANTENNA_BUTTON_TITLE", "Change"), this);
    grid->addWidget(change_, 0, 3);
    grid->addWidget(new QLabel(localized("ANTENNA_GAIN_TITLE", "Antenna gain:"), this), 1, 0);
    gain_ = new QLabel(this);
    grid->addWidget(gain_, 1, 1);
    help_ = new QToolButton(this);
    help_->setText(QStringLiteral("?"));
    grid->addWidget(help_, 1, 3);
    connect(change_, &QPushButton::clicked, this, &ORAntennaSettingsBox::changeRequested);
    connect(help_, &QToolButton::clicked, this, [this] {
        // Keeps at most one hint open. The hint deletes itself on closing, which clears the
        // QPointer, and deleting null does nothing.
        delete helpHint_.data();
        helpHint_ = new ORHintPopoverController(help_);
        helpHint_->setAttribute(Qt::WA_DeleteOnClose);
        helpHint_->setAttrString(localized("Text_PopupDefaultAntennaHint",
                                           "This antenna configurations are not specific to any AP brand.\nYou can either "
                                           "set the parameters manually or import the configuration file for your AP model."));
        helpHint_->labelHintText()->setAlignment(Qt::AlignCenter);
        helpHint_->showRelativeTo(help_);
    });

    horizontal_ = new ORAntennaDiagramView(this);
    vertical_ = new ORAntennaDiagramView(this);
    horizontal_->setEditable(true);
    vertical_->setEditable(true);
    vertical_->setAngleLimits(0, std::numbers::pi);
    horizontalField_ = new QSpinBox(this);
    // Wider than the -179 to 180 that is displayed, so a full turn can be typed either way: 270
    // goes to the diagram as 3*pi/2 and returns as -90.
    horizontalField_->setRange(-360, 360);
    horizontalField_->setSuffix(QStringLiteral("\u00b0"));
    verticalField_ = new QSpinBox(this);
    // Typed values beyond the limits are taken and then held at them by the diagram.
    verticalField_->setRange(-180, 180);
    verticalField_->setSuffix(QStringLiteral("\u00b0"));
    grid->addWidget(new QLabel(localized("ANTENNA_HORIZONTAL_ANGLE_TITLE", "Horizontal angle"), this), 2, 0, 1, 2);
    grid->addWidget(new QLabel(localized("ANTENNA_VERTICAL_ANGLE_TITLE", "Vertical angle"), this), 2, 2, 1, 2);
    grid->addWidget(horizontal_, 3, 0, 1, 2);
    grid->addWidget(vertical_, 3, 2, 1, 2);
    grid->addWidget(horizontalField_, 4, 0, 1, 2);
    grid->addWidget(verticalField_, 4, 2, 1, 2);

    connect(horizontal_, &ORAntennaDiagramView::angleChanged, this, [this](double a) { diagramAngleChanged(horizontal_, a); });
    connect(vertical_, &ORAntennaDiagramView::angleChanged, this, [this](double a) { diagramAngleChanged(vertical_, a); });
    // Typed and stepped values go to the diagram, which wraps or limits them and reports back.
    connect(horizontalField_, &QSpinBox::valueChanged, this, [this](int v) {
        // While updating_ is set, the value came from the diagram. Sending it back would replace
        // the exact angle with the rounded one, turning 30.4 degrees into 30.
        if (!updating_)
            horizontal_->setAngle(v * std::numbers::pi / 180);
    });
    connect(verticalField_, &QSpinBox::valueChanged, this, [this](int v) {
        if (!updating_)
            vertical_->setAngle((v + 90) * std::numbers::pi / 180);
    });
    // Gives the labels and diagrams a content before a radio is set; both must exist by now.
    showAntenna(ORAntennaModel::defaultOmnidirectionalAntenna());
}

// Expects an angle within one turn from 0. Up to 180 it is kept, above that a turn is taken off:
// 181 becomes -179, 270 becomes -90, and 359.6, rounded to 360, becomes 0.
int ORAntennaSettingsBox::horizontalDegrees(double angle)
{
    const int d = roundedDegrees(angle);
    return d > 180 ? d - 360 : d;
}

// Moves the diagram's 0 to pi onto -90 to 90: pi/2 gives 0 and pi gives 90.
int ORAntennaSettingsBox::verticalDegrees(double angle)
{
    return roundedDegrees(angle) - 90;
}

void ORAntennaSettingsBox::diagramAngleChanged(ORAntennaDiagramView* diagram, double angle)
{
    // The earlier state is saved rather than assumed false, because this can run inside setRadio,
    // where the flag must stay set until loading ends.
    const bool was = updating_;
    updating_ = true;
    if (diagram == horizontal_) {
        horizontalField_->setValue(horizontalDegrees(angle));
        if (radio_)
            radio_->setDirectionAngle(angle);
    } else {
        verticalField_->setValue(verticalDegrees(angle));
        // The radio gets the exact angle, not the field's whole degrees, counted from level: a
        // marker at 135 degrees is stored as pi/4 and shown as 45.
        if (radio_)
            radio_->setVerticalAngle(angle - std::numbers::pi / 2);
    }
    updating_ = was;
    // Checked after the flag is restored, so a change made by the user is reported and one made
    // while loading is not.
    if (radio_ && !updating_)
        emit radioChanged();
}

void ORAntennaSettingsBox::setRadio(const BriskenRouterPtr& radio)
{
    // Must come before the angles are set: the diagrams' reports are written to radio_, and a late
    // assignment would put the new radio's angles into the previous one. With a null radio the
    // default antenna is shown and the angles stay as they were.
    radio_ = radio;
    showAntenna(radio_ && radio_->antenna() ? radio_->antenna() : ORAntennaModel::defaultOmnidirectionalAntenna());
    if (!radio_)
        return;
    // Loading shows the radio's angles without reporting them as changes.
    updating_ = true;
    horizontal_->setAngle(radio_->directionAngle());
    // The reverse of the shift in diagramAngleChanged, from level-based to the diagram's angle.
    vertical_->setAngle(radio_->verticalAngle() + std::numbers::pi / 2);
    updating_ = false;
}

// Without a radio this changes the display alone and emits nothing. With one, radioChanged is
// emitted even if the antenna is the one it already had.
void ORAntennaSettingsBox::selectAntenna(const ORAntennaModelPtr& antenna)
{
    const auto chosen = antenna ? antenna : ORAntennaModel::defaultOmnidirectionalAntenna();
    if (radio_)
        ORAntennaList::giveAntenna(*radio_, chosen);
    showAntenna(chosen);
    if (radio_)
        emit radioChanged();
}

// Needs a non-null antenna; the callers put the default one in place of null. The marker angles
// are left alone.
void ORAntennaSettingsBox::showAntenna(const ORAntennaModelPtr& antenna)
{
    name_->setText(antenna->uiName());
    gain_->setText(localized("DBI_VALUE_TEMPLATE", "%1 dBi").arg(stringForDouble(antenna->gain())));
    help_->setVisible(antenna->isDefaultAntenna());
    double minDb = -20, maxDb = 10;
    ORAntennaDiagramGeometry::rangeForAntenna(antenna->minHorizontal(), antenna->maxHorizontal(), antenna->minVertical(),
                                              antenna->maxVertical(), minDb, maxDb);
    for (ORAntennaDiagramView* d : {horizontal_, vertical_}) {
        // Both diagrams share one dB range taken from the extremes of the two patterns.
        d->setDbRange(minDb, maxDb);
    }
    // An absent pattern becomes an empty list, which replaces the curve of the antenna shown
    // before.
    horizontal_->setPatternValues(antenna->horizontalDiagramValues().value_or(QList<double>()));
    vertical_->setPatternValues(antenna->verticalDiagramValues().value_or(QList<double>()));
}
