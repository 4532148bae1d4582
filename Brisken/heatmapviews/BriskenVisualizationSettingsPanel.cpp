#include "BriskenVisualizationSettingsPanel.h"

#include "BriskenHeatmapDataScale.h"
#include "BriskenHeatmapDataScaleControlView.h"
#include "BriskenHeatmapLegend.h"
#include "report/ORAdvancedExportTroubleSettings.h"
#include "report/ORAdvancedExportVisualizationSettings.h"

#include <QCheckBox>
#include <QGridLayout>
#include <QLabel>
#include <QPainter>
#include <QSpinBox>
#include <QVBoxLayout>

#include <cmath>

namespace {

using Records = BriskenStoredHeatmapSettings;

// A rounded card behind a group of rows.
class Card : public QWidget {
public:
    explicit Card(QWidget* parent)
        : QWidget(parent)
    {
    }

protected:
    void paintEvent(QPaintEvent*) override
    {
        QPainter painter(this);
        painter.setRenderHint(QPainter::Antialiasing);
        painter.setPen(QPen(palette().color(QPalette::Mid), 1));
        painter.setBrush(palette().color(QPalette::Base));
        painter.drawRoundedRect(QRectF(rect()).adjusted(0.5, 0.5, -0.5, -0.5), 10, 10);
    }
};

} // namespace

BriskenDataScaleRowsDescriptor BriskenDataScaleRowsForVisualizationType(quint64 kind)
{
    BriskenDataScaleRowsDescriptor d;
    d.kind = kind;
    ORHeatmapScaleMetadata meta;
    if (kind > BriskenHeatmapLastVisualizationType || !ORBriskenSignalValuesCalculator::heatmapScaleMetadataForVisualizationType(kind, &meta))
        return d;
    const BriskenLegendKind legend = BriskenLegendKindForVisualizationType(kind);
    const bool speed = kind == 8 || kind == 9 || (kind >= 11 && kind <= 14) || kind == 21 || kind == 22;
    d.factor = speed ? 1e-6 : kind == 15 ? 1000 : 1;
    d.unit = !legend.unit.isEmpty() ? legend.unit
             : speed                ? QStringLiteral("Mbps")
             : (kind == 16 || kind == 19) ? QStringLiteral("dB")
                                          : QStringLiteral("dBm");
    d.lower = int(std::lround(meta.lowerBound * d.factor));
    d.upper = int(std::lround(meta.upperBound * d.factor));
    if (BriskenHeatmapDataScaleSettingsStore::isSingleThresholdVisualizationType(kind)) {
        d.rows = 1;
        d.firstTitle = QStringLiteral("Min signal level for coverage:");
    } else if (kind >= 16) {
        d.rows = 2;
        // The noise pair runs good below critical.
        d.firstTitle = kind == 18 ? QStringLiteral("Good below:") : QStringLiteral("Critical below:");
        d.secondTitle = kind == 18 ? QStringLiteral("Critical from:") : QStringLiteral("Good from:");
    } else {
        d.rows = 2;
        d.firstTitle = QStringLiteral("Minimum:");
        d.secondTitle = QStringLiteral("Maximum:");
    }
    return d;
}

BriskenVisualizationSettingsPanel::BriskenVisualizationSettingsPanel(QWidget* parent)
    : QWidget(parent)
{
    setObjectName(QStringLiteral("visualizationSettingsPanel"));
    setFixedWidth(350);
    auto* column = new QVBoxLayout(this);
    column->setContentsMargins(16, 16, 16, 16);
    column->setSpacing(12);

    auto* scaleCard = new Card(this);
    auto* scaleLayout = new QVBoxLayout(scaleCard);
    scaleLayout->setContentsMargins(10, 10, 10, 10);
    control_ = new BriskenHeatmapDataScaleControlView(BriskenHeatmapDataScaleControlView::Stacked, scaleCard);
    scaleLayout->addWidget(control_);
    hideBox_ = new QCheckBox(QStringLiteral("Hide areas below minimum"), scaleCard);
    hideBox_->setObjectName(QStringLiteral("hideAreasBelowMinimumCheckbox"));
    scaleLayout->addWidget(hideBox_);
    column->addWidget(scaleCard);

    rowsCard_ = new Card(this);
    auto* grid = new QGridLayout(rowsCard_);
    grid->setContentsMargins(10, 10, 10, 10);
    firstTitle_ = new QLabel(rowsCard_);
    secondTitle_ = new QLabel(rowsCard_);
    first_ = new QSpinBox(rowsCard_);
    first_->setObjectName(QStringLiteral("firstValueRow"));
    second_ = new QSpinBox(rowsCard_);
    second_->setObjectName(QStringLiteral("secondValueRow"));
    // A value is taken when the user confirms it, not at every keystroke on the way.
    first_->setKeyboardTracking(false);
    second_->setKeyboardTracking(false);
    grid->addWidget(firstTitle_, 0, 0);
    grid->addWidget(first_, 0, 1);
    grid->addWidget(secondTitle_, 1, 0);
    grid->addWidget(second_, 1, 1);
    column->addWidget(rowsCard_);
    column->addStretch(1);

    connect(control_, &BriskenHeatmapDataScaleControlView::scaleSelected, this, [this](int selection) {
        BriskenStoreDataScaleChoice(selection, kind_, subscriber_);
        refresh();
    });
    connect(control_, &BriskenHeatmapDataScaleControlView::applyToAllClicked, this,
            [this] { BriskenApplyDataScaleChoiceToAll(control_->selectedScale(), kind_, subscriber_); });
    connect(first_, &QSpinBox::valueChanged, this, [this] { rowEdited(); });
    connect(second_, &QSpinBox::valueChanged, this, [this] { rowEdited(); });
    connect(hideBox_, &QCheckBox::clicked, this, [this](bool checked) {
        Records records;
        records.visualization.setHideAreasBelowMinimum(checked);
        records.visualization.saveSettings();
        if (hideAreasChanged)
            hideAreasChanged(checked);
    });
    refresh();
}

void BriskenVisualizationSettingsPanel::setVisualizationType(quint64 kind)
{
    kind_ = kind;
    refresh();
}

void BriskenVisualizationSettingsPanel::refresh()
{
    refreshing_ = true;
    const BriskenDataScaleRowsDescriptor d = BriskenDataScaleRowsForVisualizationType(kind_);
    const bool gradient = BriskenHeatmapDataScaleSettingsStore::isGradientVisualizationType(kind_);
    control_->setVisible(d.rows > 0);
    control_->setActualScaleOptionEnabled(gradient);
    int selection = BriskenHeatmapDataScaleSettingsStore::selectionForVisualizationType(kind_);
    // A Smart choice stored for a kind that has no Smart reads as Default, told once.
    if (!gradient && selection == HeatmapDataScaleSelectionSmart) {
        selection = HeatmapDataScaleSelectionDefault;
        BriskenStoreDataScaleChoice(selection, kind_, subscriber_);
    }
    control_->setSelectedScale(selection);
    Records records;
    hideBox_->setChecked(records.visualization.hideAreasBelowMinimum());
    double lo = 0, hi = 0;
    const bool hasRange = BriskenCurrentDataScaleRange(records.visualization, records.trouble, kind_, &lo, &hi);
    rowsCard_->setVisible(hasRange && d.rows > 0 && selection != HeatmapDataScaleSelectionSmart);
    firstTitle_->setText(d.firstTitle);
    secondTitle_->setText(d.secondTitle);
    secondTitle_->setVisible(d.rows == 2);
    second_->setVisible(d.rows == 2);
    const int first = int(std::lround(lo * d.factor));
    const int second = int(std::lround(hi * d.factor));
    for (QSpinBox* row : {first_, second_})
        row->setSuffix(QLatin1Char(' ') + d.unit);
    // Each row stops one short of its partner, so the pair never meets.
    first_->setRange(d.lower, d.rows == 2 ? std::max(d.lower, second - 1) : d.upper);
    second_->setRange(std::min(d.upper, first + 1), d.upper);
    first_->setValue(first);
    second_->setValue(second);
    refreshing_ = false;
}

void BriskenVisualizationSettingsPanel::rowEdited()
{
    if (refreshing_)
        return;
    const BriskenDataScaleRowsDescriptor d = BriskenDataScaleRowsForVisualizationType(kind_);
    Records records;
    const double lo = first_->value() / d.factor;
    const double hi = d.rows == 2 ? second_->value() / d.factor : lo;
    BriskenHeatmapDataScaleController controller(records.visualization, records.trouble);
    if (!controller.setSignalScaleValues(BriskenDataScaleRange(lo, hi), kind_))
        return;
    records.visualization.saveSettings();
    records.trouble.saveSettings();
    controller.saveManualDataScaleChangeAsCustomForVisualizationType(kind_);
    refresh();
    if (rangeChangedByHand)
        rangeChangedByHand(kind_);
}

void BriskenVisualizationSettingsPanel::paintEvent(QPaintEvent*)
{
    QPainter painter(this);
    painter.fillRect(rect(), palette().color(QPalette::Window));
}
