/*
 * Lays out the Preferences column for heat-map settings and keeps its height in step with what it
 * shows. The constructor builds fixed slots, which the owner fills through placeCommonRows and
 * placeValueRows. Choosing a kind in the pop-up first shows that kind's stored data scale and then
 * calls visualizationTypeChosen, so that the owner can swap the value rows. A data scale picked in
 * the control goes to the store first and then to the subscriber. Placing rows or changing the
 * scale ends in fitContent, which measures the column again and resizes a visible window around
 * it.
 */
#include "BriskenPrefsHeatmapRows.h"

#include "BriskenHeatmapDataScale.h"
#include "BriskenHeatmapDataScaleControlView.h"
#include "controls/BriskenPrefsPaneLayout.h"
#include "utilities/BriskenLocalization.h"
#include "utilities/BriskenVisualization.h"

#include <QCheckBox>
#include <QComboBox>
#include <QGuiApplication>
#include <QScreen>
#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>
#include <QPainter>
#include <QStandardItemModel>
#include <QStyledItemDelegate>
#include <QVBoxLayout>

#include <algorithm>
#include <cmath>

namespace {

// Kinds stand indented under their headers in the open list; the closed pop-up shows the name alone.
class PrefsKindIndentDelegate : public QStyledItemDelegate {
public:
    using QStyledItemDelegate::QStyledItemDelegate;
    static constexpr int kIndent = 14;
    // The pop-up keeps an entry's tag under Qt::UserRole: headers bear -1, kinds their own number
    // from 0 up.
    static bool isKind(const QModelIndex& index) { return index.data(Qt::UserRole).toLongLong() >= 0; }
    // A kind is drawn in two passes: an empty item over the whole row for the background and
    // highlight, then the text in a rectangle whose left edge stands 14 pixels further in. A
    // header takes the last pass alone, without the indent.
    void paint(QPainter* painter, const QStyleOptionViewItem& option, const QModelIndex& index) const override
    {
        QStyleOptionViewItem indented(option);
        if (isKind(index)) {
            // The selection still spans the row; only the text moves in.
            QStyledItemDelegate::paint(painter, option, QModelIndex());
            indented.rect.adjust(kIndent, 0, 0, 0);
            // Without this the second pass would paint its own highlight over the indented part.
            // Dropping the state also drops the highlighted text colour, so that colour is carried
            // over through the palette.
            indented.state &= ~QStyle::State_Selected;
            if (option.state & QStyle::State_Selected)
                indented.palette.setColor(QPalette::Text, option.palette.color(QPalette::HighlightedText));
        }
        QStyledItemDelegate::paint(painter, indented, index);
    }
    QSize sizeHint(const QStyleOptionViewItem& option, const QModelIndex& index) const override
    {
        QSize size = QStyledItemDelegate::sizeHint(option, index);
        // The text moves right by kIndent, so the row must ask for that much more width or long
        // names would be cut short.
        if (isKind(index))
            size.rwidth() += kIndent;
        return size;
    }
};

}

// Walks the kinds in order and puts a header before kinds 0, 8 and 16. An entry's position
// therefore differs from its kind: kind 0 stands at index 1, kind 8 at index 10 and kind 16 at
// index 19. Look entries up by tag, not by index.
QList<BriskenVisualizationPopupEntry> BriskenVisualizationPopupEntries()
{
    QList<BriskenVisualizationPopupEntry> entries;
    auto header = [&entries](const char* key, const char* text, const char* name) {
        entries.append({localizedString(QString::fromLatin1(key), QString::fromLatin1(text)), -1, QString::fromLatin1(name)});
    };
    for (quint64 kind = 0; kind < quint64(kORVisualizationTypeCount); ++kind) {
        if (kind == 0)
            header("POPUP_PASSIVE_STR", "Passive scanning", "passiveScanningHeader");
        else if (kind == 8)
            header("POPUP_ACTIVE_STR", "Active scanning", "activeScanningHeader");
        else if (kind == 16)
            header("TROUBLE_NAME_STR", "Troubleshooting", "troubleshootingHeader");
        // A kind without a name shows its number, so the list keeps an entry for it.
        entries.append({visualizationNameByIndex(kind).value_or(QString::number(kind)), qint64(kind), QString()});
    }
    return entries;
}

BriskenPrefsHeatmapSlotView::BriskenPrefsHeatmapSlotView(int height, QWidget* parent)
    : QWidget(parent)
{
    setMinimumHeight(height);
    auto* fill = new QVBoxLayout(this);
    fill->setContentsMargins(0, 0, 0, 0);
}

// The slot keeps a weak pointer, so a row deleted elsewhere counts as an empty slot. A row taken
// out has no parent afterwards and is no longer deleted with the slot; its holder has to look
// after it. Null just empties the slot.
void BriskenPrefsHeatmapSlotView::setRow(QWidget* row)
{
    if (row_ == row)
        return;
    if (row_) {
        layout()->removeWidget(row_);
        row_->hide();
        row_->setParent(nullptr);
    }
    row_ = row;
    if (row) {
        layout()->addWidget(row);
        // A row that was taken out earlier was hidden explicitly, and the layout would not bring
        // it back by itself.
        row->show();
    }
}

BriskenPrefsHeatmapRows::BriskenPrefsHeatmapRows(QWidget* parent)
    : QWidget(parent)
{
    setObjectName(QStringLiteral("prefsHeatmapRows"));
    column_ = new QVBoxLayout(this);
    column_->setContentsMargins(0, 10, 0, 14);
    column_->setSpacing(0);

    apDetectSlot_ = new BriskenPrefsHeatmapSlotView(44, this);
    apDetectSlot_->setObjectName(QStringLiteral("apDetectSlot"));
    detailLevelSlot_ = new BriskenPrefsHeatmapSlotView(41, this);
    detailLevelSlot_->setObjectName(QStringLiteral("detailLevelSlot"));
    legendSlot_ = new BriskenPrefsHeatmapSlotView(44, this);
    legendSlot_->setObjectName(QStringLiteral("legendSlot"));
    minValueSlot_ = new BriskenPrefsHeatmapSlotView(44, this);
    minValueSlot_->setObjectName(QStringLiteral("minValueSlot"));
    maxValueSlot_ = new BriskenPrefsHeatmapSlotView(44, this);
    maxValueSlot_->setObjectName(QStringLiteral("maxValueSlot"));

    auto* kindRow = new QWidget(this);
    auto* kindLine = new QHBoxLayout(kindRow);
    kindLine->setContentsMargins(2, 0, 20, 0);
    kindLine->setSpacing(12);
    kindLabel_ = new QLabel(
        localizedString(QStringLiteral("PREFS_HEATMAP_SETTINGS_FOR_TITLE"), QStringLiteral("Heatmap settings for:")), kindRow);
    kindLabel_->setObjectName(QStringLiteral("visualizationTypeLabel"));
    kindLabel_->setAlignment(Qt::AlignRight | Qt::AlignVCenter);
    BriskenPrefsPaneLayout::configureTitleLabel(kindLabel_, 248);
    kindPopup_ = new QComboBox(kindRow);
    kindPopup_->setObjectName(QStringLiteral("visualizationTypePopup"));
    // Disabled headers, each followed by its kinds indented under it.
    auto* model = qobject_cast<QStandardItemModel*>(kindPopup_->model());
    QFont headerFont = kindPopup_->font();
    headerFont.setBold(true);
    for (const BriskenVisualizationPopupEntry& entry : BriskenVisualizationPopupEntries()) {
        kindPopup_->addItem(entry.title, QVariant::fromValue(entry.tag));
        // The item just added is the last one. Going through the model allows a single entry to be
        // disabled, so that the user cannot pick a header.
        QStandardItem* item = model ? model->item(kindPopup_->count() - 1) : nullptr;
        if (item && entry.isHeader()) {
            item->setEnabled(false);
            item->setFont(headerFont);
        }
    }
    kindPopup_->setItemDelegate(new PrefsKindIndentDelegate(kindPopup_));
    // Index 0 is a disabled header, so index 1 is kind 0. The change signal is not connected yet;
    // the constructor's last line shows kind 0's data scale instead.
    kindPopup_->setCurrentIndex(1);
    kindLine->addWidget(kindLabel_);
    kindLine->addWidget(kindPopup_, 1);

    control_ = new BriskenHeatmapDataScaleControlView(BriskenHeatmapDataScaleControlView::Row, this);
    // Custom until the workspace shows a kind's own choice.
    control_->setSelectedScale(HeatmapDataScaleSelectionCustom);

    auto* hideHolder = new QWidget(this);
    auto* hideLine = new QHBoxLayout(hideHolder);
    // 262 is 2 + 248 + 12: the left margin of the kind's row, the 248 given for its title and the
    // spacing. The check box thus starts under the pop-up; change these numbers together.
    hideLine->setContentsMargins(262, 0, 20, 0);
    hideBox_ = new QCheckBox(
        localizedString(QStringLiteral("CheckBox_IsHideBelowMinimum"), QStringLiteral("Hide areas below minimum")), hideHolder);
    hideBox_->setObjectName(QStringLiteral("hideAreasBelowMinimumCheckbox"));
    hideLine->addWidget(hideBox_);
    hideLine->addStretch(1);
    resetButton_ = new QPushButton(localizedString(QStringLiteral("Button_Reset"), QStringLiteral("Reset")), hideHolder);
    resetButton_->setObjectName(QStringLiteral("buttonPrefsHeatmapReset"));
    resetButton_->setToolTip(localizedString(QStringLiteral("PREFS_HEATMAP_RESET_TOOLTIP"),
                                             localized("HEATMAP_SETTINGS_RESET_TOOLTIP", "Restore the default settings of the heat map on screen")));
    hideLine->addWidget(resetButton_);
    connect(resetButton_, &QPushButton::clicked, this, [this] {
        if (resetRequested)
            resetRequested();
    });

    // The column and the space after each element.
    const std::pair<QWidget*, int> elements[] = {
        {apDetectSlot_, 17}, {BriskenPrefsPaneLayout::separator(), 20}, {detailLevelSlot_, 17},
        {BriskenPrefsPaneLayout::separator(), 10}, {legendSlot_, 15}, {kindRow, 20},
        {control_, 24}, {minValueSlot_, 21}, {maxValueSlot_, 17}, {hideHolder, 0},
    };
    // The gaps are items of the column and not part of the slots, so they remain when Smart hides
    // the two value slots.
    for (const auto& [element, after] : elements) {
        column_->addWidget(element);
        if (after)
            column_->addSpacing(after);
    }

    // The scale is synced before the owner is called, so the control already shows the new kind's
    // choice when the value rows are swapped. A header's negative tag skips the sync but is still
    // reported.
    connect(kindPopup_, &QComboBox::currentIndexChanged, this, [this] {
        const qint64 kind = visualizationType();
        if (kind >= 0)
            syncDataScaleSelectionForVisualizationType(quint64(kind));
        if (visualizationTypeChosen)
            visualizationTypeChosen(kind);
    });
    connect(control_, &BriskenHeatmapDataScaleControlView::scaleSelected, this,
            [this](int selection) { applyDataScaleSelection(selection); });
    connect(control_, &BriskenHeatmapDataScaleControlView::applyToAllClicked, this, [this] {
        const qint64 kind = visualizationType();
        if (kind < 0)
            return;
        const int selection = control_->selectedScale();
        const QList<quint64> changed =
            BriskenHeatmapDataScaleSettingsStore::applySelectionToAllVisualizationTypesExceptType(selection, quint64(kind));
        // The subscriber hears of the kinds the store returned as changed, one call for each; the
        // kind on screen is left out of the operation.
        if (subscriber_)
            for (quint64 k : changed)
                subscriber_->heatmapDataScaleSelectionDidChangeForVisualizationType(k, selection);
    });
    // clicked comes from the user alone, so the setChecked below neither saves nor reports.
    connect(hideBox_, &QCheckBox::clicked, this, [this] {
        // Only the on state counts as on; stored first, then reported.
        const bool hide = hideBox_->checkState() == Qt::Checked;
        BriskenStoredHeatmapSettings settings;
        settings.visualization.setHideAreasBelowMinimum(hide);
        settings.visualization.saveSettings();
        if (hideAreasChanged)
            hideAreasChanged(hide);
    });
    hideBox_->setChecked(BriskenStoredHeatmapSettings().visualization.hideAreasBelowMinimum());
    syncDataScaleSelectionForVisualizationType(0);
}

qint64 BriskenPrefsHeatmapRows::visualizationType() const
{
    return kindPopup_->currentData().toLongLong();
}

// The value searched for is a qint64, the type the entries were added with. An unknown kind leaves
// the selection alone, and choosing the current kind again reports nothing because the index does
// not change.
void BriskenPrefsHeatmapRows::setVisualizationType(quint64 kind)
{
    const int index = kindPopup_->findData(QVariant::fromValue(qint64(kind)));
    if (index >= 0)
        kindPopup_->setCurrentIndex(index);
}

void BriskenPrefsHeatmapRows::syncDataScaleSelectionForVisualizationType(quint64 kind)
{
    const bool gradient = BriskenHeatmapDataScaleSettingsStore::isGradientVisualizationType(kind);
    control_->setActualScaleOptionEnabled(gradient);
    int selection = BriskenHeatmapDataScaleSettingsStore::selectionForVisualizationType(kind);
    // A kind without a gradient cannot stay on Smart. The correction is stored and told before the
    // control shows it, so store, subscriber and control agree on Default.
    if (!gradient && selection == HeatmapDataScaleSelectionSmart) {
        BriskenHeatmapDataScaleSettingsStore::setSelection(HeatmapDataScaleSelectionDefault, kind);
        if (subscriber_)
            subscriber_->heatmapDataScaleSelectionDidChangeForVisualizationType(kind, HeatmapDataScaleSelectionDefault);
        selection = HeatmapDataScaleSelectionDefault;
    }
    syncDataScaleSelection(selection);
}

void BriskenPrefsHeatmapRows::syncDataScaleSelection(int selection)
{
    control_->setSelectedScale(selection);
    // Visibility goes first, because fitContent measures the slots that are showing.
    updateSlidersVisibility();
    fitContent();
}

void BriskenPrefsHeatmapRows::applyDataScaleSelection(int selection)
{
    const qint64 kind = visualizationType();
    // The subscriber is tested last, so the choice is stored even when nobody listens. It is told
    // only if the store reports a change.
    if (kind >= 0 && BriskenHeatmapDataScaleSettingsStore::setSelection(selection, quint64(kind)) && subscriber_)
        subscriber_->heatmapDataScaleSelectionDidChangeForVisualizationType(quint64(kind), selection);
    updateSlidersVisibility();
    fitContent();
}

void BriskenPrefsHeatmapRows::placeCommonRows(QWidget* apDetection, QWidget* detailLevel, QWidget* legend)
{
    apDetectSlot_->setRow(apDetection);
    detailLevelSlot_->setRow(detailLevel);
    legendSlot_->setRow(legend);
    fitContent();
}

// With a null second row the slot stays in place at its minimum of 44, so a kind with one row does
// not shrink the pane.
void BriskenPrefsHeatmapRows::placeValueRows(QWidget* first, QWidget* second)
{
    minValueSlot_->setRow(first);
    maxValueSlot_->setRow(second);
    fitContent();
}

void BriskenPrefsHeatmapRows::updateSlidersVisibility()
{
    // Smart takes its range from the data: there is nothing to type.
    const bool smart = control_->selectedScale() == HeatmapDataScaleSelectionSmart;
    minValueSlot_->setVisible(!smart);
    maxValueSlot_->setVisible(!smart);
}

// Measures by really switching the control and the slots to the asked selection and then putting
// the shown one back. The slots' visibility follows the control, so it must be updated after both
// switches. Fractions round up: 500.2 gives 501.
int BriskenPrefsHeatmapRows::fittingStackHeightForSelection(int selection)
{
    const int shown = control_->selectedScale();
    control_->setSelectedScale(selection);
    updateSlidersVisibility();
    const double height = BriskenPrefsPaneLayout::fittingHeightForView(this, kFittingWidth);
    control_->setSelectedScale(shown);
    updateSlidersVisibility();
    return int(std::ceil(height));
}

int BriskenPrefsHeatmapRows::fittingPaneHeight()
{
    // Smart hides the value rows, yet the pane keeps the room it has with Default, so that
    // switching between them does not make the window jump; Smart's own texts may ask for more.
    const int withDefault = fittingStackHeightForSelection(HeatmapDataScaleSelectionDefault) + 16;
    // If Default measures 560, the pane gets 576. Smart at 540 still gives 576, while Smart at 590
    // gives 590, since the extra 16 belongs to Default alone.
    if (control_->selectedScale() == HeatmapDataScaleSelectionSmart)
        return std::max(fittingStackHeightForSelection(HeatmapDataScaleSelectionSmart), withDefault);
    return withDefault;
}

void BriskenPrefsHeatmapRows::fitContent()
{
    const int wanted = fittingPaneHeight();
    // height() has to be read before setFixedHeight changes it. A pane going from 560 to 600 gives
    // 40, which the window then grows by.
    const int delta = wanted - height();
    setFixedHeight(wanted);
    QWidget* window = this->window();
    if (delta == 0 || !window || window == this || !window->isVisible())
        return;
    // The window follows the pane: its top edge stays, and it is kept on the screen's usable area.
    QRect frame = window->geometry();
    frame.setHeight(frame.height() + delta);
    QScreen* screen = window->screen() ? window->screen() : QGuiApplication::primaryScreen();
    if (screen) {
        const QRect visible = screen->availableGeometry();
        // geometry() leaves out the title bar and borders, so their height is added to keep the
        // title bar on screen. With a usable area from 0 to 1079 and a decoration of 30, a window
        // 700 high that reaches too low moves to top 379; one 1100 high would need -21 and stops
        // at 30.
        const int decoration = window->frameGeometry().height() - window->geometry().height();
        if (frame.bottom() > visible.bottom())
            frame.moveTop(std::max(visible.top() + decoration, visible.bottom() - frame.height()));
    }
    // A minimum height left from a taller pane would keep setGeometry from shrinking the window.
    window->setMinimumHeight(0);
    window->setGeometry(frame);
}
