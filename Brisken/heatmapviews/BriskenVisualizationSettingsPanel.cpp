/*
 * Shows the heat-map settings in a side panel, sorting the rows it is handed into up to three
 * cards: legend, common settings and values. Each call of setSettingsViews takes the old cards
 * down and builds new ones, so rows are only lent to a card and must leave it before it is
 * deleted. The data-scale control and the hide-areas row belong to the panel, are made at first
 * use and move from card to card. A newly picked scale is stored first; then either the subscriber
 * is told or the panel lays out its present rows again.
 */
#include "BriskenVisualizationSettingsPanel.h"

#include "BriskenHeatmapDataScale.h"
#include "BriskenHeatmapDataScaleControlView.h"
#include "controls/ORBriskenVisualizationSettingsView.h"
#include "utilities/BriskenLocalization.h"

#include <QCheckBox>
#include <QEvent>
#include <QLabel>
#include <QPainter>
#include <QScrollArea>
#include <QVBoxLayout>

// ---- cards

BriskenCardView::BriskenCardView(QWidget* parent)
    : QWidget(parent)
{
}

void BriskenCardView::setCornerRadius(double radius)
{
    if (radius == cornerRadius_)
        return;
    cornerRadius_ = radius;
    update();
}

// An invalid colour brings back the palette's own card colour, which paintEvent falls back to.
void BriskenCardView::setBackgroundColor(const QColor& color)
{
    if (color == backgroundColor_)
        return;
    backgroundColor_ = color;
    update();
}

void BriskenCardView::paintEvent(QPaintEvent*)
{
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    painter.setPen(Qt::NoPen);
    // The palette is read at every paint, so a change of appearance shows at once.
    painter.setBrush(backgroundColor_.isValid() ? backgroundColor_ : palette().color(QPalette::AlternateBase));
    painter.drawRoundedRect(QRectF(rect()), cornerRadius_, cornerRadius_);
}

BriskenSurveyVisualizationSettingsCardView::BriskenSurveyVisualizationSettingsCardView(QWidget* parent)
    : BriskenCardView(parent)
{
    auto* column = new QVBoxLayout(this);
    column->setContentsMargins(10, 10, 10, 10);
    column->setSpacing(0);
}

void BriskenSurveyVisualizationSettingsCardView::setShowsSeparators(bool shows)
{
    if (shows == showsSeparators_)
        return;
    showsSeparators_ = shows;
    // A separate list is passed because setContentViews clears content_ before it walks its
    // argument.
    setContentViews(QList<QWidget*>(content_.begin(), content_.end()));
}

// Empties the card and fills it again in the given order, skipping null views without leaving a
// gap for them. The gap between two rows is 8 either way: plain spacing, or 4 + a line of 1 + 3.
void BriskenSurveyVisualizationSettingsCardView::setContentViews(const QList<QWidget*>& views)
{
    auto* column = static_cast<QVBoxLayout*>(layout());
    while (QLayoutItem* item = column->takeAt(0)) {
        if (QWidget* w = item->widget()) {
            // Separators are the card's own and are deleted. Rows are merely unparented, and only
            // while they are still this card's children, so a row already moved elsewhere keeps
            // its new parent.
            if (qobject_cast<BriskenSurveyVisualizationSettingsSeparatorView*>(w))
                delete w;
            else if (w->parentWidget() == this)
                w->setParent(nullptr);
        }
        // takeAt hands over the layout item, spacers included, but deleting it does not delete the
        // widget it held.
        delete item;
    }
    content_.clear();
    bool first = true;
    for (QWidget* view : views) {
        if (!view)
            continue;
        if (!first) {
            if (showsSeparators_) {
                column->addSpacing(4);
                auto* separator = new BriskenSurveyVisualizationSettingsSeparatorView(this);
                column->addWidget(separator);
                column->addSpacing(3);
            } else {
                column->addSpacing(8);
            }
        }
        column->addWidget(view);
        // Rows that were unparented or hidden earlier do not reappear by being added to the
        // layout.
        view->show();
        content_ << view;
        first = false;
    }
}

BriskenSurveyVisualizationSettingsSeparatorView::BriskenSurveyVisualizationSettingsSeparatorView(QWidget* parent)
    : QWidget(parent)
{
    setFixedHeight(1);
}

void BriskenSurveyVisualizationSettingsSeparatorView::paintEvent(QPaintEvent*)
{
    QPainter painter(this);
    painter.fillRect(rect(), palette().color(QPalette::Mid));
}

// ---- panel

BriskenVisualizationSettingsPanel::BriskenVisualizationSettingsPanel(QWidget* parent)
    : QWidget(parent)
{
    setObjectName(QStringLiteral("visualizationSettingsPanel"));
    setFixedWidth(350);
    auto* outer = new QVBoxLayout(this);
    outer->setContentsMargins(0, 12, 0, 0);
    outer->setSpacing(12);
    titleLabel_ = new QLabel(localizedString(QStringLiteral("App_ToolTip_HeatmapSettings"), QStringLiteral("Heatmap settings")), this);
    titleLabel_->setObjectName(QStringLiteral("titleLabel"));
    titleLabel_->setTextFormat(Qt::PlainText);
    QFont font = titleLabel_->font();
    font.setPointSizeF(13);
    font.setWeight(QFont::Medium);
    titleLabel_->setFont(font);
    titleLabel_->setContentsMargins(12, 0, 12, 0);
    outer->addWidget(titleLabel_);
    // A short window scrolls the cards instead of squeezing their rows.
    scrollArea_ = new QScrollArea(this);
    scrollArea_->setObjectName(QStringLiteral("settingsScrollArea"));
    scrollArea_->setFrameShape(QFrame::NoFrame);
    scrollArea_->setWidgetResizable(true);
    scrollArea_->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    content_ = new QWidget(scrollArea_);
    content_->setObjectName(QStringLiteral("settingsContent"));
    content_->setAutoFillBackground(false);
    // The cards take the panel's width; only the height scrolls.
    content_->setSizePolicy(QSizePolicy::Ignored, QSizePolicy::Preferred);
    column_ = new QVBoxLayout(content_);
    column_->setContentsMargins(12, 0, 12, 12);
    column_->setSpacing(12);
    // The stretch stays last and takes the spare height, so the cards keep to the top. New cards
    // are inserted before it.
    column_->addStretch(1);
    scrollArea_->setWidget(content_);
    scrollArea_->viewport()->setAutoFillBackground(false);
    outer->addWidget(scrollArea_, 1);
}

// Rows still in a card when the panel goes are deleted with it; their maker holds them weakly.
BriskenVisualizationSettingsPanel::~BriskenVisualizationSettingsPanel() = default;

// Made at the first call and hidden until a card takes it in. Its handlers read kind_ when they
// run, so one control serves whichever kind the panel shows.
BriskenHeatmapDataScaleControlView* BriskenVisualizationSettingsPanel::dataScaleControl()
{
    if (!control_) {
        control_ = new BriskenHeatmapDataScaleControlView(BriskenHeatmapDataScaleControlView::Stacked, this);
        control_->hide();
        connect(control_, &BriskenHeatmapDataScaleControlView::scaleSelected, this,
                [this](int selection) { applyDataScaleSelection(selection); });
        connect(control_, &BriskenHeatmapDataScaleControlView::applyToAllClicked, this, [this] {
            // The current kind is left out; the others that the store changed are told to the
            // subscriber one by one.
            const QList<quint64> changed = BriskenHeatmapDataScaleSettingsStore::applySelectionToAllVisualizationTypesExceptType(
                control_->selectedScale(), kind_);
            if (subscriber_)
                for (quint64 kind : changed)
                    subscriber_->heatmapDataScaleSelectionDidChangeForVisualizationType(kind, control_->selectedScale());
        });
    }
    return control_;
}

// Creates the row and its check box together, so hideBox_ may be used only after this has been
// called once.
QWidget* BriskenVisualizationSettingsPanel::settingsViewHideBelowMinimumCheckbox()
{
    if (!hideRow_) {
        hideRow_ = new QWidget(this);
        hideRow_->hide();
        auto* line = new QVBoxLayout(hideRow_);
        line->setContentsMargins(0, 10, 0, 3);
        hideBox_ = new QCheckBox(localizedString(QStringLiteral("CheckBox_IsHideBelowMinimum"), QStringLiteral("Hide areas below minimum")),
                                 hideRow_);
        hideBox_->setObjectName(QStringLiteral("hideAreasBelowMinimumCheckbox"));
        line->addWidget(hideBox_);
        // clicked is not sent by setChecked, so filling in the stored state later does not save it
        // again.
        connect(hideBox_, &QCheckBox::clicked, this, [this](bool checked) {
            BriskenStoredHeatmapSettings records;
            records.visualization.setHideAreasBelowMinimum(checked);
            records.visualization.saveSettings();
            if (hideAreasChanged)
                hideAreasChanged(checked);
        });
    }
    return hideRow_;
}

QCheckBox* BriskenVisualizationSettingsPanel::hideAreasBelowMinimumCheckbox()
{
    settingsViewHideBelowMinimumCheckbox();
    return hideBox_;
}

// A row is recognised by its translated title, compared with the same keys and texts used here. If
// the title of such a row is worded differently, the row lands in the value card and disappears
// with Smart.
bool BriskenVisualizationSettingsPanel::isCommonHeatmapSettingsView(const QWidget* view)
{
    const auto* row = qobject_cast<const ORBriskenVisualizationSettingsView*>(view);
    if (!row || !row->labelTitle)
        return false;
    const QString title = row->labelTitle->text();
    return title == localizedString(QStringLiteral("Text_HeatmapDetailLevel"), QStringLiteral("Heatmap detail level"))
           || title == localizedString(QStringLiteral("MIN_SHOW_AP_VALUE_CAPTION_TEMPLATE_Mac"), QStringLiteral("AP detection sensitivity:"));
}

QList<BriskenSurveyVisualizationSettingsCardView*> BriskenVisualizationSettingsPanel::cards() const
{
    QList<BriskenSurveyVisualizationSettingsCardView*> list;
    for (const auto& card : cards_)
        if (card)
            list << card.data();
    return list;
}

// Reads the stored scale of kind_, so the kind must be set before its rows are handed in.
void BriskenVisualizationSettingsPanel::setSettingsViews(const QList<QWidget*>& rows)
{
    setSettingsViews(rows, BriskenHeatmapDataScaleSettingsStore::selectionForVisualizationType(kind_));
}

// Sorts the rows, settles the scale, takes the old cards down and only then builds the new ones.
// The caller's order is kept within a group, and null rows are skipped.
void BriskenVisualizationSettingsPanel::setSettingsViews(const QList<QWidget*>& rows, int selectedScale)
{
    currentSettingsViews_.clear();
    for (QWidget* row : rows)
        currentSettingsViews_ << row;
    QList<QWidget*> legend, common, values;
    for (QWidget* row : rows) {
        if (!row)
            continue;
        // The panel is narrow: each row's title stands above its slider.
        if (auto* valueRow = qobject_cast<ORBriskenPreferencesVisualizationSettingsView*>(row))
            valueRow->setTitleAbove(true);
        if (qobject_cast<ORBriskenPrefsVisualizationLegendTypeSettingsView*>(row))
            legend << row;
        else if (isCommonHeatmapSettingsView(row))
            common << row;
        else
            values << row;
    }
    BriskenHeatmapDataScaleControlView* control = dataScaleControl();
    // A legend row among the rows is the sign that the kind has a colour scale.
    control->setActualScaleOptionEnabled(!legend.isEmpty());
    // Smart needs a colour scale; a kind without one reads Default, and the store is told once.
    if (legend.isEmpty() && selectedScale == HeatmapDataScaleSelectionSmart) {
        BriskenHeatmapDataScaleSettingsStore::setSelection(HeatmapDataScaleSelectionDefault, kind_);
        if (subscriber_)
            subscriber_->heatmapDataScaleSelectionDidChangeForVisualizationType(kind_, HeatmapDataScaleSelectionDefault);
        selectedScale = HeatmapDataScaleSelectionDefault;
    }
    control->setSelectedScale(selectedScale);
    // This must come before the new cards are filled, since it unparents the rows in the old cards
    // and hides the control and the hide row.
    removeSettingsSubviews();
    // removeSettingsSubviews forgot them; they are still the panel's rows.
    for (QWidget* row : rows)
        currentSettingsViews_ << row;
    // Without value rows there is no value card, and so no scale control. For a kind with a legend
    // and two sliders, Default gives control, slider, slider, check box, while Smart gives control
    // and check box. Without a legend the check box is left out.
    if (!values.isEmpty()) {
        if (control->selectedScale() == HeatmapDataScaleSelectionSmart)
            values.clear();
        if (!legend.isEmpty()) {
            values << settingsViewHideBelowMinimumCheckbox();
            // The line above has made sure that hideBox_ exists; the state is read from the store
            // at each layout.
            hideBox_->setChecked(BriskenStoredHeatmapSettings().visualization.hideAreasBelowMinimum());
        }
        values.prepend(control);
    }
    int at = 0;
    for (const QList<QWidget*>& group : {legend, common, values}) {
        if (group.isEmpty())
            continue;
        auto* card = new BriskenSurveyVisualizationSettingsCardView(content_);
        card->setShowsSeparators(true);
        card->setContentViews(group);
        // Empty groups do not advance the position, so the next card moves up. The index also
        // keeps the cards ahead of the stretch.
        column_->insertWidget(at++, card);
        cards_ << card;
    }
}

void BriskenVisualizationSettingsPanel::relayoutSettingsViews()
{
    if (currentSettingsViews_.isEmpty())
        return;
    // The rows are copied because setSettingsViews clears currentSettingsViews_ at once. Rows
    // deleted in the meantime are dropped here.
    QList<QWidget*> rows;
    for (const auto& row : currentSettingsViews_)
        if (row)
            rows << row.data();
    setSettingsViews(rows);
}

void BriskenVisualizationSettingsPanel::syncDataScaleSelection()
{
    syncDataScaleSelection(BriskenHeatmapDataScaleSettingsStore::selectionForVisualizationType(kind_));
}

// Only the control changes; nothing is stored and the cards are not rebuilt.
void BriskenVisualizationSettingsPanel::syncDataScaleSelection(int selection)
{
    dataScaleControl()->setSelectedScale(selection);
}

void BriskenVisualizationSettingsPanel::applyDataScaleSelection(int selection)
{
    // A changed choice goes to the workspace, which hands the panel fresh rows.
    if (BriskenHeatmapDataScaleSettingsStore::setSelection(selection, kind_) && subscriber_) {
        subscriber_->heatmapDataScaleSelectionDidChangeForVisualizationType(kind_, selection);
        return;
    }
    // Reached when the choice was already stored or nobody subscribes. The layout reads the scale
    // back from the store, which is why setSelection has to come first.
    relayoutSettingsViews();
}

void BriskenVisualizationSettingsPanel::removeSettingsSubviews()
{
    for (const auto& card : cards_) {
        if (!card)
            continue;
        // Deleting a card deletes its children, so the borrowed rows, the control and the hide row
        // have to be taken out first.
        card->setContentViews({});
        delete card.data();
    }
    cards_.clear();
    // The control and the hide row are the panel's own; they wait hidden for the next kind.
    for (QWidget* own : {static_cast<QWidget*>(control_.data()), hideRow_.data()}) {
        if (own) {
            // Emptying the card left these two without a parent. Taking them back ties their
            // lifetime to the panel again until a card needs them.
            own->setParent(this);
            own->hide();
        }
    }
    // The rows are forgotten, not deleted. A caller that wants to lay them out again has to note
    // them anew, as setSettingsViews does.
    currentSettingsViews_.clear();
}

void BriskenVisualizationSettingsPanel::paintEvent(QPaintEvent*)
{
    QPainter painter(this);
    painter.fillRect(rect(), palette().color(QPalette::Window));
}
