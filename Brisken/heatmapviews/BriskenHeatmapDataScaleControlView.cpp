/*
 * Builds a small form for choosing how a gradient's range is set, with explanatory texts that
 * appear for one of its three choices. The pop-up's item positions 0, 1 and 2 serve directly as
 * the selection numbers, so the order of the items is part of the class's contract. User picks and
 * calls from the host both run through setSelectedScale, which keeps the stored number, the pop-up
 * and the texts in step; a user pick alone goes on to emit a signal.
 */
#include "BriskenHeatmapDataScaleControlView.h"

#include "ORHeatMapAssets.h"

#include "utilities/BriskenLocalization.h"

#include <QComboBox>
#include <QGridLayout>
#include <QLabel>
#include <QListView>
#include <QPushButton>
#include <QVBoxLayout>

namespace {

// The palette is copied from the label, changed and set back, so roles other than WindowText keep
// their colours. The parent owns the label.
QLabel* wrappingLabel(const QString& text, const QColor& colour, QWidget* parent)
{
    auto* label = new QLabel(text, parent);
    label->setWordWrap(true);
    QFont font = label->font();
    font.setPixelSize(12);
    label->setFont(font);
    QPalette palette = label->palette();
    palette.setColor(QPalette::WindowText, colour);
    label->setPalette(palette);
    return label;
}

} // namespace

BriskenHeatmapDataScaleControlView::BriskenHeatmapDataScaleControlView(LayoutStyle style, QWidget* parent)
    : QWidget(parent)
    , style_(style)
{
    setObjectName(QStringLiteral("dataScaleControl"));
    title_ = new QLabel(localizedString(QStringLiteral("Text_DataScale"), QStringLiteral("Gradient Data Range:")), this);
    title_->setObjectName(QStringLiteral("titleLabel"));
    QFont titleFont = title_->font();
    titleFont.setPixelSize(13);
    title_->setFont(titleFont);
    popup_ = new QComboBox(this);
    popup_->setObjectName(QStringLiteral("scalePopUpButton"));
    // Later code addresses these items by position: row 1 is the one that
    // setActualScaleOptionEnabled hides, so inserting an item before the end would shift the
    // numbers.
    popup_->addItem(localizedString(QStringLiteral("DEFAULT_IPERF_VALUE_PLACEHOLDER"), QStringLiteral("Default")));
    popup_->addItem(localizedString(QStringLiteral("MenuItem_DataScaleActual"), QStringLiteral("Smart")));
    popup_->addItem(localizedString(QStringLiteral("GROUP_BY_CUSTOM_ITEM_TITLE"), QStringLiteral("Custom")));
    applyToAll_ = new QPushButton(
        localizedString(QStringLiteral("HeatmapSettings_ApplyToAll"), QStringLiteral("Apply to all visualizations")), this);
    applyToAll_->setObjectName(QStringLiteral("applyToAllButton"));
    description_ = wrappingLabel(
        localizedString(QStringLiteral("Text_DataScaleActualDescription"),
                        QStringLiteral("Smart Data Range applies the broad color spectrum to a heatmap with its "
                                       "weakest-to-strongest signal range to properly highlight even the slightest "
                                       "differences in signal level.")),
        palette().color(QPalette::WindowText), this);
    description_->setObjectName(QStringLiteral("actualScaleDescriptionLabel"));
    warning_ = wrappingLabel(localizedString(QStringLiteral("Text_DataScaleActualWarning"),
                                             QStringLiteral("Smart Data Range colors are specific to different heatmaps "
                                                            "and are there for visual contrast. Compare the values, not "
                                                            "the colors.")),
                             ORHeatMapAssets::colorNamed(QStringLiteral("data_scale_actual_warning_label_color")), this);
    warning_->setObjectName(QStringLiteral("actualScaleWarningLabel"));

    if (style_ == Stacked) {
        auto* column = new QVBoxLayout(this);
        column->setContentsMargins(0, 2, 0, 12);
        column->setSpacing(12);
        column->addWidget(title_);
        column->addWidget(popup_);
        column->addWidget(applyToAll_, 0, Qt::AlignLeft);
        column->addWidget(description_);
        column->addWidget(warning_);
    } else {
        title_->setAlignment(Qt::AlignRight | Qt::AlignVCenter);
        auto* grid = new QGridLayout(this);
        grid->setContentsMargins(0, 0, 0, 0);
        grid->setHorizontalSpacing(12);
        grid->setVerticalSpacing(8);
        grid->addWidget(title_, 0, 0);
        grid->addWidget(popup_, 0, 1);
        grid->addWidget(applyToAll_, 1, 1, Qt::AlignLeft);
        grid->addWidget(description_, 2, 1);
        grid->addWidget(warning_, 3, 1);
        grid->setColumnStretch(1, 1);
    }

    // QComboBox emits activated for user picks but not for setCurrentIndex, so calls to
    // setSelectedScale from the host raise no scaleSelected and cannot loop back. The state is
    // updated before the signal, so a slot that reads selectedScale() gets the new number.
    connect(popup_, &QComboBox::activated, this, [this](int index) {
        setSelectedScale(index);
        Q_EMIT scaleSelected(index);
    });
    connect(applyToAll_, &QPushButton::clicked, this, &BriskenHeatmapDataScaleControlView::applyToAllClicked);
    // Runs last because it needs the pop-up and both texts to exist; it selects Custom and hides
    // the two texts.
    setSelectedScale(2);
}

void BriskenHeatmapDataScaleControlView::setSelectedScale(int selection)
{
    // An index outside 0 to 2 is ignored and the former selection stays.
    if (selection < 0 || selection > 2)
        return;
    selectedScale_ = selection;
    popup_->setCurrentIndex(selection);
    updateActualScaleTextVisibility();
}

void BriskenHeatmapDataScaleControlView::setActualScaleOptionEnabled(bool enabled)
{
    actualScaleOptionEnabled_ = enabled;
    // Hiding the list row keeps item 1 in the model, so Custom stays at index 2 whether Smart is
    // offered or not.
    if (auto* list = qobject_cast<QListView*>(popup_->view()))
        list->setRowHidden(1, !enabled);
    if (!enabled && selectedScale_ == 1)
        setSelectedScale(0);
}

void BriskenHeatmapDataScaleControlView::updateActualScaleTextVisibility()
{
    const bool smart = selectedScale_ == 1;
    description_->setVisible(smart);
    warning_->setVisible(smart);
    // Hidden labels take no room in the layout, so the preferred height changes and the parent
    // layout is told to ask again.
    updateGeometry();
}
