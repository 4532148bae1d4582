#include "BriskenPrefsHeatmapRows.h"

#include "BriskenHeatmapDataScale.h"
#include "BriskenHeatmapDataScaleControlView.h"
#include "report/ORAdvancedExportVisualizationSettings.h"
#include "utilities/BriskenLocalization.h"
#include "utilities/BriskenVisualization.h"

#include <QCheckBox>
#include <QComboBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QVBoxLayout>

BriskenPrefsHeatmapRows::BriskenPrefsHeatmapRows(QWidget* parent)
    : QWidget(parent)
{
    setObjectName(QStringLiteral("prefsHeatmapRows"));
    auto* column = new QVBoxLayout(this);
    column->setContentsMargins(0, 0, 0, 0);
    column->setSpacing(12);

    auto* kindLine = new QHBoxLayout;
    auto* kindLabel = new QLabel(
        localizedString(QStringLiteral("PREFS_HEATMAP_SETTINGS_FOR_TITLE"), QStringLiteral("Heatmap settings for:")), this);
    kindLabel->setObjectName(QStringLiteral("visualizationTypeLabel"));
    kindPopup_ = new QComboBox(this);
    kindPopup_->setObjectName(QStringLiteral("visualizationTypePopup"));
    for (quint64 kind = 0; kind <= BriskenHeatmapLastVisualizationType; ++kind)
        kindPopup_->addItem(visualizationNameByIndex(kind).value_or(QString::number(kind)), QVariant::fromValue(kind));
    kindLine->addWidget(kindLabel);
    kindLine->addWidget(kindPopup_, 1);
    column->addLayout(kindLine);

    control_ = new BriskenHeatmapDataScaleControlView(BriskenHeatmapDataScaleControlView::Row, this);
    column->addWidget(control_);

    hideBox_ = new QCheckBox(
        localizedString(QStringLiteral("CheckBox_IsHideBelowMinimum"), QStringLiteral("Hide areas below minimum")), this);
    hideBox_->setObjectName(QStringLiteral("hideAreasBelowMinimumCheckbox"));
    column->addWidget(hideBox_);

    connect(kindPopup_, &QComboBox::currentIndexChanged, this, [this] { showStoredState(); });
    connect(control_, &BriskenHeatmapDataScaleControlView::scaleSelected, this,
            [this](int selection) { BriskenStoreDataScaleChoice(selection, visualizationType(), subscriber_); });
    connect(control_, &BriskenHeatmapDataScaleControlView::applyToAllClicked, this,
            [this] { BriskenApplyDataScaleChoiceToAll(control_->selectedScale(), visualizationType(), subscriber_); });
    connect(hideBox_, &QCheckBox::clicked, this, [this](bool checked) {
        BriskenStoredHeatmapSettings settings;
        settings.visualization.setHideAreasBelowMinimum(checked);
        settings.visualization.saveSettings();
        if (hideAreasChanged)
            hideAreasChanged(checked);
    });
    showStoredState();
}

quint64 BriskenPrefsHeatmapRows::visualizationType() const
{
    return kindPopup_->currentData().toULongLong();
}

void BriskenPrefsHeatmapRows::setVisualizationType(quint64 kind)
{
    const int index = kindPopup_->findData(QVariant::fromValue(kind));
    if (index >= 0)
        kindPopup_->setCurrentIndex(index);
}

void BriskenPrefsHeatmapRows::syncDataScaleSelection(int selection)
{
    control_->setSelectedScale(selection);
}

void BriskenPrefsHeatmapRows::showStoredState()
{
    const quint64 kind = visualizationType();
    control_->setActualScaleOptionEnabled(BriskenHeatmapDataScaleSettingsStore::isGradientVisualizationType(kind));
    control_->setSelectedScale(BriskenHeatmapDataScaleSettingsStore::selectionForVisualizationType(kind));
    hideBox_->setChecked(BriskenStoredHeatmapSettings().visualization.hideAreasBelowMinimum());
}
