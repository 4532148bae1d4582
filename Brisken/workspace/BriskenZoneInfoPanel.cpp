#include "BriskenZoneInfoPanel.h"

#include "controls/ORStringFormatter.h"
#include "model/BriskenFloorOverlap.h"
#include "model/BriskenPredictiveSnapshot.h"
#include "model/BriskenRouter.h"
#include "model/BriskenSurveyBuilding.h"
#include "model/BriskenSurveyZone.h"
#include "model/BriskenSurveyZoneSnapshot.h"
#include "utilities/BriskenFormatting.h"
#include "utilities/BriskenLocalization.h"
#include "platform/BriskenAlert.h"

#include <QComboBox>
#include <QFormLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QLocale>
#include <QToolButton>
#include <QVBoxLayout>

#include <cmath>

namespace values = BriskenZonePanelValues;

namespace {

QString unitText(bool metric)
{
    return metric ? localizedString(QStringLiteral("METER_ABBREVATION_STRING"), QStringLiteral("m"))
                  : localizedString(QStringLiteral("FEETS_ABBREVATION_STRING"), QStringLiteral("ft"));
}

QString withUnit(const char* key, const char* fallback, const QString& unit)
{
    return localizedString(QString::fromLatin1(key), QString::fromUtf8(fallback)).replace(QStringLiteral("%@"), unit);
}

// The locale's decimal separator is read as a point, so "2,5" and "2.5" mean the same.
double numberOf(const QString& text, bool* ok = nullptr)
{
    QString plain = text.trimmed();
    plain.replace(QLocale().decimalPoint(), QStringLiteral("."));
    return plain.toDouble(ok);
}

QLineEdit* zonePanelNumberField(QWidget* parent)
{
    auto* edit = new QLineEdit(parent);
    edit->setAlignment(Qt::AlignRight);
    return edit;
}

}

BriskenZoneInfoPanel::BriskenZoneInfoPanel(QWidget* parent)
    : QWidget(parent)
{
    zonePage_ = new QWidget(this);
    zoneName_ = new QLineEdit(zonePage_);
    ORTextFormatter::attach(std::make_shared<ORNameFormatter>(), zoneName_);
    height_ = zonePanelNumberField(zonePage_);
    heightTitle_ = new QLabel(zonePage_);
    auto* zoneForm = new QFormLayout(zonePage_);
    zoneForm->addRow(pageTitleRow(zonePage_, localizedString(QStringLiteral("Text_ZoneSettings"), QStringLiteral("Zone settings")),
                                  &buttonZoneInfoInfo, &buttonZoneInfoMenu, false));
    zoneForm->addRow(localizedString(QStringLiteral("Text_ZoneName_Mac"), QStringLiteral("Name:")), zoneName_);
    zoneForm->addRow(heightTitle_, height_);

    slabPage_ = new QWidget(this);
    slabName_ = new QLineEdit(slabPage_);
    ORTextFormatter::attach(std::make_shared<ORNameFormatter>(), slabName_);
    thickness_ = zonePanelNumberField(slabPage_);
    thicknessTitle_ = new QLabel(slabPage_);
    material_ = new QComboBox(slabPage_);
    absorption_ = zonePanelNumberField(slabPage_);
    absorptionTitle_ = new QLabel(slabPage_);
    reflection_ = zonePanelNumberField(slabPage_);
    auto* slabForm = new QFormLayout(slabPage_);
    slabForm->addRow(pageTitleRow(slabPage_, localizedString(QStringLiteral("Text_OverlapSettings"), QStringLiteral("Floor slab settings")),
                                  &buttonZoneOverlapInfoInfo, &buttonZoneOverlapInfoMenu, true));
    slabForm->addRow(localizedString(QStringLiteral("Text_ZoneName_Mac"), QStringLiteral("Name:")), slabName_);
    slabForm->addRow(thicknessTitle_, thickness_);
    slabForm->addRow(localizedString(QStringLiteral("Text_Material_Mac"), QStringLiteral("Material:")), material_);
    slabForm->addRow(absorptionTitle_, absorption_);
    slabForm->addRow(localizedString(QStringLiteral("Text_OverlapReflection_Mac"), QStringLiteral("Reflection, %:")), reflection_);

    setSizePolicy(QSizePolicy::Preferred, QSizePolicy::Maximum);
    // One page at a time, and the panel only as tall as the page shown.
    auto* pages = new QVBoxLayout(this);
    pages->setContentsMargins(0, 4, 0, 4);
    pages->addWidget(zonePage_);
    pages->addWidget(slabPage_);

    connect(zoneName_, &QLineEdit::editingFinished, this, [this] {
        if (!zone_ || !renameZone)
            return;
        zoneName_->setText(renameZone(zone_->name(), zoneName_->text()));
    });
    connect(height_, &QLineEdit::editingFinished, this, [this] { applyHeight(); });
    connect(slabName_, &QLineEdit::editingFinished, this, [this] {
        const QString name = slabName_->text().trimmed();
        if (zone_ && zone_->floor() && !name.isEmpty() && name != zone_->floor()->name()) {
            zone_->floor()->setName(name);
            zone_->setTimeModified(QDateTime::currentDateTime());
            if (markChanged)
                markChanged();
        }
        refreshSlab();
    });
    connect(thickness_, &QLineEdit::editingFinished, this, [this] { applyThickness(); });
    connect(absorption_, &QLineEdit::editingFinished, this, [this] { applyAbsorptionAndReflection(); });
    connect(reflection_, &QLineEdit::editingFinished, this, [this] { applyAbsorptionAndReflection(); });
    connect(absorption_, &QLineEdit::textEdited, this, [this] { followTyping(); });
    connect(reflection_, &QLineEdit::textEdited, this, [this] { followTyping(); });
    connect(material_, &QComboBox::activated, this, [this](int index) {
        const int id = material_->itemData(index).toInt();
        for (const auto& preset : presets_) {
            if (preset.id != id)
                continue;
            absorption_->setText(QString::number(values::absorptionForDisplay(preset.absorption, metric_), 'f', 1));
            reflection_->setText(QString::number(values::reflectionForDisplay(preset.reflection)));
            applyAbsorptionAndReflection();
        }
    });
    setPresets({}, {});
    hideDetails();
}

QWidget* BriskenZoneInfoPanel::pageTitleRow(QWidget* page, const QString& title, QToolButton** info, QToolButton** menu, bool slab)
{
    auto* row = new QWidget(page);
    auto* layout = new QHBoxLayout(row);
    layout->setContentsMargins(0, 0, 0, 0);
    auto* label = new QLabel(title, row);
    QFont bold = label->font();
    bold.setBold(true);
    label->setFont(bold);
    layout->addWidget(label);
    layout->addStretch(1);
    auto button = [row, layout](const QString& glyph, const QString& tip) {
        auto* made = new QToolButton(row);
        made->setText(glyph);
        made->setToolTip(tip);
        made->setAutoRaise(true);
        layout->addWidget(made);
        return made;
    };
    *info = button(QStringLiteral("ⓘ"), localizedString(QStringLiteral("GET_INFO_PROJECT_MENU_TITLE"), QStringLiteral("Get Info")));
    *menu = button(QStringLiteral("⋯"), QString());
    connect(*info, &QToolButton::clicked, this, [this, slab] {
        if (zone_ && (!slab || zone_->floor()))
            emit infoRequested(zone_, slab);
    });
    connect(*menu, &QToolButton::clicked, this, [this, slab, at = *menu] {
        if (zone_ && (!slab || zone_->floor()))
            emit menuRequested(zone_, slab, at);
    });
    return row;
}

void BriskenZoneInfoPanel::setMetric(bool metric)
{
    metric_ = metric;
    refreshZone();
    refreshSlab();
}

void BriskenZoneInfoPanel::setPresets(const QList<BriskenZonePanelValues::Preset>& presets, const QStringList& names)
{
    presets_ = presets;
    material_->clear();
    material_->addItem(localizedString(QStringLiteral("PLANNING_EDIT_AP_TYPE_CUSTOM"), QStringLiteral("Custom")), 0);
    if (!presets.isEmpty())
        material_->insertSeparator(1);
    for (qsizetype i = 0; i < presets.size(); ++i)
        material_->addItem(i < names.size() ? names[i] : QString::number(presets[i].id), presets[i].id);
}

bool BriskenZoneInfoPanel::isShowingSlab() const { return isVisible() && slabPage_->isVisibleTo(this); }

void BriskenZoneInfoPanel::showZone(const std::shared_ptr<BriskenSurveyZone>& zone)
{
    zone_ = zone;
    if (!zone)
        return hideDetails();
    slabPage_->hide();
    zonePage_->show();
    refreshZone();
    show();
}

void BriskenZoneInfoPanel::showSlab(const std::shared_ptr<BriskenSurveyZone>& zone)
{
    zone_ = zone;
    if (!zone || !zone->floor())
        return hideDetails();
    zonePage_->hide();
    slabPage_->show();
    refreshSlab();
    show();
}

void BriskenZoneInfoPanel::hideDetails()
{
    zone_.reset();
    hide();
}

void BriskenZoneInfoPanel::refreshZone()
{
    heightTitle_->setText(withUnit("Text_ZoneHeight_Mac", "Height, %@:", unitText(metric_)));
    if (!zone_)
        return;
    zoneName_->setText(zone_->name());
    height_->setText(QString::number(values::lengthForDisplay(zone_->height(), metric_), 'g', 4));
}

void BriskenZoneInfoPanel::refreshSlab()
{
    thicknessTitle_->setText(withUnit("THICKNESS_WITH_UNITS_TEMPLATE", "Thickness, %@:", unitText(metric_)));
    absorptionTitle_->setText(withUnit("Text_OverlapAbsorption_Mac", "Absorption, %@:",
                                       metric_ ? localizedString(QStringLiteral("DB_PER_M_STR"), QStringLiteral("dB/m"))
                                               : localizedString(QStringLiteral("DB_PER_IN_STR"), QStringLiteral("dB/in"))));
    if (!zone_ || !zone_->floor())
        return;
    const auto slab = zone_->floor();
    slabName_->setText(slab->name());
    thickness_->setText(QString::number(values::lengthForDisplay(slab->thickness(), metric_), 'g', 4));
    absorption_->setText(slab->absorbtion() < 0 ? QString() : QString::number(values::absorptionForDisplay(slab->absorbtion(), metric_), 'g', 4));
    reflection_->setText(slab->reflection() < 0 ? QString() : QString::number(values::reflectionForDisplay(slab->reflection())));
    material_->setCurrentIndex(std::max(0, material_->findData(values::matchingPreset(presets_, slab->absorbtion(), slab->reflection(), metric_))));
}

void BriskenZoneInfoPanel::applyHeight()
{
    bool ok = false;
    const double shown = numberOf(height_->text(), &ok);
    if (!zone_ || !ok)
        return refreshZone();
    // The same way as a height typed in Get Info: access points above the new ceiling are asked about.
    setZoneHeight(zone_, values::zoneHeightFromDisplay(shown, metric_));
    refreshZone();
}

BriskenZoneInfoPanel::CeilingChoice BriskenZoneInfoPanel::askAboutAccessPointsAbove()
{
    BriskenAlertRequest alert;
    alert.messageText = localizedString(QStringLiteral("ZONE_HEIGHT_ALERT_TITLE"),
                                        QStringLiteral("You’re reducing the zone height. Some access points are currently set higher than the new ceiling."));
    alert.informativeText = localizedString(
        QStringLiteral("ZONE_HEIGHT_ALERT_TEXT"),
        QStringLiteral("You can keep them as they are (their height will be capped at the zone ceiling), or set those APs to the new ceiling height."));
    alert.buttons = { localizedString(QStringLiteral("Reporter_Button_Cancel"), QStringLiteral("Cancel")),
                      localizedString(QStringLiteral("Button_SetHeight"), QStringLiteral("Set to ceiling height")),
                      localizedString(QStringLiteral("Button_KeepLimited"), QStringLiteral("Keep limited")) };
    alert.defaultButton = 1;
    alert.escapeButton = 0;
    switch (runBriskenAlert(alert)) {
    case 1: return CeilingChoice::SetToCeiling;
    case 2: return CeilingChoice::KeepLimited;
    default: return CeilingChoice::Cancel;
    }
}

void BriskenZoneInfoPanel::applyThickness()
{
    bool ok = false;
    const double shown = numberOf(thickness_->text(), &ok);
    if (!zone_ || !zone_->floor() || !ok)
        return refreshSlab();
    const double thickness = values::slabThicknessFromDisplay(shown, metric_);
    if (std::abs(thickness - zone_->floor()->thickness()) > 0.001) {
        stopMapWorkOf(zone_);
        zone_->floor()->setThickness(thickness);
        slabChanged();
    }
    refreshSlab();
}

void BriskenZoneInfoPanel::applyAbsorptionAndReflection()
{
    if (!zone_ || !zone_->floor())
        return;
    const auto slab = zone_->floor();
    const double absorption = values::absorptionFromDisplay(numberOf(absorption_->text()), metric_);
    const double reflection = values::reflectionFromDisplay(numberOf(reflection_->text()));
    const bool differs = std::abs(absorption - slab->absorbtion()) >= 0.001 || std::abs(reflection - slab->reflection()) >= 0.001;
    if (differs)
        stopMapWorkOf(zone_);
    slab->setAbsorbtion(absorption);
    slab->setReflection(reflection);
    if (differs)
        slabChanged();
    refreshSlab();
}

void BriskenZoneInfoPanel::slabChanged() { slabChangedOf(zone_); }

void BriskenZoneInfoPanel::stopMapWorkOf(const std::shared_ptr<BriskenSurveyZone>& zone)
{
    // A running build reads the building's radio model: it stops before the model is dropped, so
    // that no calculation goes on over a model half thrown away or the values being changed.
    if (cancelHeatmapBuild)
        cancelHeatmapBuild();
    // The building's radio model depends on its levels' heights and slabs: it is computed again.
    if (auto building = zone->parentBuilding())
        building->resetBuildingCalculations();
}

void BriskenZoneInfoPanel::slabChangedOf(const std::shared_ptr<BriskenSurveyZone>& zone)
{
    zone->setTimeModified(QDateTime::currentDateTime());
    if (markChanged)
        markChanged();
    if (heatmapInputChanged)
        heatmapInputChanged();
}

bool BriskenZoneInfoPanel::setZoneHeight(const std::shared_ptr<BriskenSurveyZone>& zone, double height)
{
    if (!zone || std::abs(height - zone->height()) <= 0.001)
        return false;
    if (zone->maxRouterHeight() - height > 0.001) {
        const CeilingChoice choice = askAboutAccessPointsAbove();
        if (choice == CeilingChoice::Cancel) {
            if (zone == zone_ && !isShowingSlab())
                refreshZone();
            return false;
        }
        if (choice == CeilingChoice::SetToCeiling) {
            if (cancelHeatmapBuild)
                cancelHeatmapBuild();
            if (const auto shown = zone->activeSnapshot())
                shown->clearPointsCache();
            for (const auto& snapshot : zone->snapshots()) {
                const auto planning = std::dynamic_pointer_cast<BriskenPredictiveSnapshot>(snapshot);
                for (const auto& radio : planning ? planning->routers() : BriskenPredictiveSnapshot::RouterList()) {
                    if (radio->height() > height)
                        radio->setHeight(height);
                }
            }
        }
    }
    // Only a planned snapshot's model uses the height.
    const auto snapshot = zone->activeSnapshot();
    const bool planned = snapshot && snapshot->isPredictive();
    if (planned)
        stopMapWorkOf(zone);
    zone->setHeight(height);
    zone->setTimeModified(QDateTime::currentDateTime());
    if (markChanged)
        markChanged();
    if (planned && heatmapInputChanged)
        heatmapInputChanged();
    if (zone == zone_ && !isShowingSlab())
        refreshZone();
    return true;
}

bool BriskenZoneInfoPanel::setSlabValues(const std::shared_ptr<BriskenSurveyZone>& zone, const SlabValues& changes)
{
    const auto slab = zone ? zone->floor() : nullptr;
    if (!slab)
        return false;
    const bool changing = (changes.thickness && std::abs(*changes.thickness - slab->thickness()) > 0.001)
        || (changes.absorption && std::abs(*changes.absorption - slab->absorbtion()) >= 0.00001)
        || (changes.reflection && std::abs(*changes.reflection - slab->reflection()) >= 0.0005);
    if (changing)
        stopMapWorkOf(zone);
    bool changed = false;
    if (changes.thickness && std::abs(*changes.thickness - slab->thickness()) > 0.001) {
        slab->setThickness(*changes.thickness);
        changed = true;
    }
    if (changes.absorption && std::abs(*changes.absorption - slab->absorbtion()) >= 0.00001) {
        slab->setAbsorbtion(*changes.absorption);
        changed = true;
    }
    if (changes.reflection && std::abs(*changes.reflection - slab->reflection()) >= 0.0005) {
        slab->setReflection(*changes.reflection);
        changed = true;
    }
    if (changed)
        slabChangedOf(zone);
    if (zone == zone_ && isShowingSlab())
        refreshSlab();
    return changed;
}

void BriskenZoneInfoPanel::followTyping()
{
    const double absorption = values::absorptionFromDisplay(numberOf(absorption_->text()), metric_);
    const double reflection = values::reflectionFromDisplay(numberOf(reflection_->text()));
    material_->setCurrentIndex(std::max(0, material_->findData(values::matchingPreset(presets_, absorption, reflection, metric_))));
}
