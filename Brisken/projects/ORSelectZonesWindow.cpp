/*
 * Shows a list of zones with previews and collects the ticked ones in selectedZones_, which is the
 * state that the boxes reflect. Control runs two ways: a row's box changes the selection through
 * onCheckBoxSelectZone, while "Select all" replaces the selection and has updateData rebuild the
 * rows from it. Both ways end in updateSelectAllCheckbox, which brings the common box and the
 * Select button in line. Callers set the zones, call updateData, run the dialog and read
 * selectedZones.
 */
#include "ORSelectZonesWindow.h"

#include "model/BriskenSurveyZone.h"
#include "platform/BriskenMapImage.h"
#include "utilities/BriskenLocalization.h"

#include <QCheckBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QListWidget>
#include <QPainter>
#include <QPushButton>
#include <QVBoxLayout>

#include <cmath>

namespace {

constexpr QSize kPreviewPlace(64, 48);

}

ORSelectZonesWindow::ORSelectZonesWindow(QWidget* parent)
    : QDialog(parent)
{
    setWindowTitle(localizedString(QStringLiteral("Text_MergeZonesToBuilding"), QStringLiteral("Select zones to combine into building")));
    title_ = new QLabel(windowTitle(), this);
    QFont bold = title_->font();
    bold.setBold(true);
    title_->setFont(bold);
    table_ = new QListWidget(this);
    table_->setSelectionMode(QAbstractItemView::NoSelection);
    table_->setMinimumSize(360, 240);
    selectAll_ = new QCheckBox(localizedString(QStringLiteral("EXPORT_SELECT_ALL_MENU_ITEM_TITLE"), QStringLiteral("Select all")), this);
    apply_ = new QPushButton(localizedString(QStringLiteral("SELECT_BUTTON_TITLE"), QStringLiteral("Select")), this);
    cancel_ = new QPushButton(localizedString(QStringLiteral("Reporter_Button_Cancel"), QStringLiteral("Cancel")), this);
    apply_->setDefault(true);

    auto* buttons = new QHBoxLayout;
    buttons->addWidget(selectAll_);
    buttons->addStretch(1);
    buttons->addWidget(cancel_);
    buttons->addWidget(apply_);
    auto* layout = new QVBoxLayout(this);
    layout->addWidget(title_);
    layout->addWidget(table_, 1);
    layout->addLayout(buttons);

    connect(apply_, &QPushButton::clicked, this, [this] { done(1); });
    connect(cancel_, &QPushButton::clicked, this, [this] { done(0); });
    // Connected to clicked, not toggled: updateSelectAllCheckbox sets this box from code, which
    // emits toggled, and that would run the select-all handler and replace the user's selection.
    connect(selectAll_, &QCheckBox::clicked, this, &ORSelectZonesWindow::onCheckboxSelectAll);
    updateSelectAllCheckbox();
}

ORSelectZonesWindow::~ORSelectZonesWindow() = default;

// Replaces only the list; the rows on show, the selection and the cached pictures stay.
void ORSelectZonesWindow::setZones(const QList<ZonePtr>& zones)
{
    zones_ = zones;
}

QSize ORSelectZonesWindow::previewSize(const QSizeF& map, const QSizeF& view)
{
    if (map.isEmpty() || view.isEmpty())
        return view.toSize();
    // The smaller ratio makes the picture cover the place and overhang on one side. A map of 800 ×
    // 400 in 64 × 48 has ratios 12.5 and 8.33, which gives 96 × 48; the centred label then shows
    // the middle part.
    const double ratio = std::min(map.width() / view.width(), map.height() / view.height());
    return QSize(int(std::lround(map.width() / ratio)), int(std::lround(map.height() / ratio)));
}

QPixmap ORSelectZonesWindow::previewForZone(const ZonePtr& zone)
{
    // The name alone is the cache key, so names must tell the zones apart. Pictures are kept as
    // long as the dialog, which spares redrawing them at each rebuild of the rows.
    const QString key = zone->name();
    auto found = previewImageDictionary_.constFind(key);
    if (found != previewImageDictionary_.constEnd())
        return *found;
    const auto map = zone->mapImage();
    const QSizeF mapSize = map ? map->size() : QSizeF();
    const QSize size = previewSize(mapSize, kPreviewPlace);
    QPixmap picture(size.expandedTo(QSize(1, 1)));
    picture.fill(Qt::white);
    {
        // The inner block ends the painter before the pixmap is copied into the cache and
        // returned.
        QPainter painter(&picture);
        painter.setRenderHint(QPainter::SmoothPixmapTransform);
        if (map)
            painter.drawImage(QRect(QPoint(0, 0), size), map->bitmap());
        if (!mapSize.isEmpty()) {
            // Map points per preview point: 800 / 96 = 8.33, so walls at 40 pixels per metre are
            // drawn at 4.8 and stay aligned with the shrunken map.
            const double ratio = mapSize.width() / std::max(1, size.width());
            zone->drawWallsWithScale(painter, zone->mapToPixel().pixelsPerMetre() / ratio, true, 0.25);
        }
        painter.setPen(palette().color(QPalette::Mid));
        painter.drawRect(QRectF(picture.rect()).adjusted(0.5, 0.5, -0.5, -0.5));
    }
    previewImageDictionary_.insert(key, picture);
    return picture;
}

QCheckBox* ORSelectZonesWindow::checkBoxForRow(int row) const
{
    QListWidgetItem* item = table_->item(row);
    QWidget* cell = item ? table_->itemWidget(item) : nullptr;
    // The box is found by its type, so a row's cell must hold just one QCheckBox.
    return cell ? cell->findChild<QCheckBox*>() : nullptr;
}

void ORSelectZonesWindow::updateData()
{
    table_->clear();
    for (const ZonePtr& zone : zones_) {
        auto* item = new QListWidgetItem(table_);
        auto* cell = new QWidget;
        auto* box = new QCheckBox(cell);
        // Set before the signal is connected, so restoring a tick does not reach
        // onCheckBoxSelectZone and change the order of the selection.
        box->setChecked(selectedZones_.contains(zone));
        auto* picture = new QLabel(cell);
        picture->setFixedSize(kPreviewPlace);
        picture->setAlignment(Qt::AlignCenter);
        picture->setPixmap(previewForZone(zone));
        auto* name = new QLabel(zone->name(), cell);
        name->setTextFormat(Qt::PlainText);
        auto* row = new QHBoxLayout(cell);
        row->setContentsMargins(8, 4, 8, 4);
        row->addWidget(box);
        row->addWidget(picture);
        row->addWidget(name, 1);
        // Taken after the layout is filled, since the row's height comes from it.
        item->setSizeHint(cell->sizeHint());
        table_->setItemWidget(item, cell);
        // The connection holds the zone weakly, so a row does not prolong its life; a toggle for a
        // zone that is gone does nothing.
        std::weak_ptr<BriskenSurveyZone> weak = zone;
        connect(box, &QCheckBox::toggled, this, [this, weak](bool on) {
            if (auto zone = weak.lock())
                onCheckBoxSelectZone(zone, on);
        });
    }
    updateSelectAllCheckbox();
}

// Removing first keeps a zone from being listed twice and moves a zone ticked again to the end: A,
// B, C becomes B, C, A. The rows are not rebuilt here, because that would delete the box whose
// signal is being handled.
void ORSelectZonesWindow::onCheckBoxSelectZone(const ZonePtr& zone, bool on)
{
    selectedZones_.removeAll(zone);
    if (on)
        selectedZones_.append(zone);
    updateSelectAllCheckbox();
}

void ORSelectZonesWindow::onCheckboxSelectAll(bool on)
{
    selectedZones_.clear();
    // The order of ticking is dropped for the order of the list.
    if (on)
        selectedZones_ = zones_;
    updateData();
}

void ORSelectZonesWindow::updateSelectAllCheckbox()
{
    const bool all = std::all_of(zones_.begin(), zones_.end(), [this](const ZonePtr& zone) { return selectedZones_.contains(zone); });
    selectAll_->setChecked(all);
    apply_->setEnabled(!selectedZones_.isEmpty());
}
