/*
 * Shows the project model in the outline and turns what the user does there into signals: choosing
 * a zone or slab, and adding, aligning or moving a level. The delegate paints frames and names,
 * while level titles, align buttons and add-level buttons are real widgets laid over their rows.
 * Rebuilding the model loses folds, widgets and selection, so a reload puts them back in that
 * order. A flag silences the selection handler while code sets the selection, and a list of weak
 * pointers remembers which buildings the user folded. A selection by the user is first corrected
 * by the model, then checked against open editors, and only then announced.
 */
#include "BriskenProjectSidebar.h"

#include "BriskenBuildingCommands.h"
#include "BriskenProjectOutlineView.h"

#include "controls/ORArrowsButtonsView.h"
#include "controls/ORSidebarWidgets.h"
#include "controls/ORStringFormatter.h"
#include "controls/ORTableRowView.h"
#include "model/BriskenSurveyBuilding.h"
#include "model/BriskenSurveyZone.h"
#include "storage/BriskenSurveyProjectData.h"
#include "utilities/BriskenLocalization.h"

#include <QHBoxLayout>
#include <QHeaderView>
#include <QLabel>
#include <QLineEdit>
#include <QPainter>
#include <QPushButton>
#include <QSpinBox>
#include <QStyledItemDelegate>
#include <QTimer>
#include <QVBoxLayout>

namespace {

using Kind = BriskenProjectOutlineModel::RowKind;

// Paints the building and level frames under each row, then the row's text.
class ProjectRowDelegate : public QStyledItemDelegate {
public:
    using QStyledItemDelegate::QStyledItemDelegate;

    void paint(QPainter* painter, const QStyleOptionViewItem& option, const QModelIndex& index) const override
    {
        const auto kind = Kind(index.data(BriskenProjectOutlineModel::KindRole).toInt());
        // Several bits may be set together: 7 is a level row that is both the first and the last
        // of its level.
        const int flags = index.data(BriskenProjectOutlineModel::FrameFlagsRole).toInt();
        ORBuildingGroupFrameRowView frame;
        frame.isLevel = flags & BriskenProjectOutlineModel::IsLevel;
        frame.isFirstRowInLevel = flags & BriskenProjectOutlineModel::IsFirstRowInLevel;
        frame.isLastRowInLevel = flags & BriskenProjectOutlineModel::IsLastRowInLevel;
        frame.isFirstRowInBuilding = flags & BriskenProjectOutlineModel::IsFirstRowInBuilding;
        frame.isLastRowInBuilding = flags & BriskenProjectOutlineModel::IsLastRowInBuilding;
        frame.isBuilding = flags & BriskenProjectOutlineModel::IsBuilding;
        const QPalette& palette = option.palette;
        const bool selected = option.state & QStyle::State_Selected;
        painter->save();
        painter->setRenderHint(QPainter::Antialiasing);
        QRectF row = option.rect;
        // Frames start at the left edge of the outline, whatever indent the item's rectangle has.
        row.setLeft(0);
        frame.draw(*painter, row, palette.color(QPalette::AlternateBase), palette.color(QPalette::Mid), selected,
                   palette.color(QPalette::Highlight).lighter(170));
        if (kind == Kind::AddLevel)
            ORAddLevelSidebarRowView::draw(*painter, row, palette.color(QPalette::Mid));
        painter->restore();

        // Level, align and add-level rows get their text or button from the widgets set by
        // installRowWidgets, so only these three kinds are written here.
        if (kind != Kind::Zone && kind != Kind::Slab && kind != Kind::Building)
            return;
        QRectF text = frame.isLevel ? frame.selectionRect(row).adjusted(10, 0, -6, 0) : row.adjusted(16, 0, -8, 0);
        painter->save();
        QFont font = option.font;
        if (kind == Kind::Building)
            font.setBold(true);
        painter->setFont(font);
        painter->setPen(palette.color(QPalette::Text));
        const QString count = index.data(BriskenProjectOutlineModel::AccessPointsRole).toString();
        if (!count.isEmpty()) {
            painter->setPen(palette.color(QPalette::PlaceholderText));
            painter->drawText(text, Qt::AlignVCenter | Qt::AlignRight, count);
            // The name gets what the count leaves, less a gap of 8: in 200 pixels with a count 50
            // wide, 142 remain and a longer name is elided.
            text.setRight(text.right() - painter->fontMetrics().horizontalAdvance(count) - 8);
            painter->setPen(palette.color(QPalette::Text));
        }
        const QString prefix = kind == Kind::Slab ? QStringLiteral("▭  ") : (kind == Kind::Zone ? QStringLiteral("▦  ") : QString());
        const QString shown = painter->fontMetrics().elidedText(prefix + index.data().toString(), Qt::ElideRight, int(text.width()));
        painter->drawText(text, Qt::AlignVCenter | Qt::AlignLeft, shown);
        painter->restore();
    }

    // Names typed in place lose the characters no name may hold and stop at the name limit.
    QWidget* createEditor(QWidget* parent, const QStyleOptionViewItem& option, const QModelIndex& index) const override
    {
        QWidget* editor = QStyledItemDelegate::createEditor(parent, option, index);
        if (auto* field = qobject_cast<QLineEdit*>(editor))
            ORTextFormatter::attach(std::make_shared<ORNameFormatter>(), field);
        return editor;
    }

    QSize sizeHint(const QStyleOptionViewItem&, const QModelIndex& index) const override
    {
        // A row for which the model gives no size would yield an invalid one of -1 by -1; this
        // keeps it at 1 by 1 or more.
        return index.data(Qt::SizeHintRole).toSize().expandedTo(QSize(1, 1));
    }
};

}

BriskenProjectSidebar::BriskenProjectSidebar(QWidget* parent)
    : QWidget(parent)
{
    outline_ = new BriskenProjectOutlineView(model_, this);
    outline_->setObjectName(QStringLiteral("outlineViewSidebarZones"));
    // The view makes its selection model here, so the selection signal can be connected only
    // afterwards. Another call to setModel would replace that selection model and lose the
    // connection.
    outline_->setModel(&model_);
    outline_->setMenuDelegate(this);
    outline_->setItemDelegate(new ProjectRowDelegate(outline_));
    outline_->setHeaderHidden(true);
    outline_->setIndentation(0);
    outline_->setRootIsDecorated(false);
    outline_->setSelectionMode(QAbstractItemView::ExtendedSelection);
    outline_->setEditTriggers(QAbstractItemView::DoubleClicked | QAbstractItemView::EditKeyPressed);
    // A double click already starts editing a name, so it must not fold the row too.
    outline_->setExpandsOnDoubleClick(false);
    outline_->setFrameShape(QFrame::NoFrame);
    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->addWidget(outline_);

    connect(outline_->selectionModel(), &QItemSelectionModel::selectionChanged, this, [this] { onSelectionChanged(); });
    connect(outline_, &QTreeView::expanded, this, [this](const QModelIndex& index) { onExpansionChanged(index, true); });
    connect(outline_, &QTreeView::collapsed, this, [this](const QModelIndex& index) { onExpansionChanged(index, false); });
}

void BriskenProjectSidebar::setProject(const std::shared_ptr<BriskenSurveyProjectData>& project)
{
    // The same project shown again keeps the buildings the user folded; another starts open.
    if (project != model_.project())
        folded_.clear();
    // The comparison above needs the model's old project, so the new one is set only after it.
    model_.setProject(project);
    activeZone_ = project ? project->activeZone() : nullptr;
    // Everything starts open: buildings of a survey never fold, and a planning project opens on its levels.
    for (const auto& building : project ? project->buildings() : QList<BriskenSurveyBuildingPtr>())
        model_.setBuildingExpanded(building, true);
    // The buildings are marked as expanded before this call, because the kind of a building's
    // bottom row, and so whether it gets an add-level button, depends on that mark.
    reloadZones();
}

void BriskenProjectSidebar::reloadZones()
{
    // Rebuilding and reselecting are not choices by the user, so the handler stays silent until
    // the end. This is a plain flag, not a count: a nested call that sets it back to true would
    // end the silence early.
    handleZoneSelection_ = false;
    model_.reload();
    // Opening everything reports each building as opened: the user's folds are kept aside first.
    const bool planning = model_.project() && model_.project()->isPredictiveProject();
    const auto folded = folded_;
    outline_->expandAll();
    for (const auto& weak : folded) {
        // Only planning projects get their folds back. Collapsing a row reaches
        // onExpansionChanged, which erases from and appends to folded_, so the loop has to run
        // over the copy.
        const QModelIndex index = planning ? model_.indexForBuilding(weak.lock()) : QModelIndex();
        if (index.isValid())
            outline_->collapse(index);
    }
    // Comes after the folds are restored, since a folded building has no add-level row and would
    // otherwise get a button for it.
    installRowWidgets();
    if (activeZone_) {
        const QModelIndex row = model_.indexForZoneName(activeZone_->name());
        if (row.isValid())
            outline_->selectionModel()->setCurrentIndex(row, QItemSelectionModel::ClearAndSelect);
    }
    handleZoneSelection_ = true;
}

void BriskenProjectSidebar::setActiveZone(const std::shared_ptr<BriskenSurveyZone>& zone)
{
    // Sends no signal. A null zone, or one without a row, still becomes the active zone but leaves
    // the selection as it was.
    activeZone_ = zone;
    handleZoneSelection_ = false;
    const QModelIndex row = zone ? model_.indexForZoneName(zone->name()) : QModelIndex();
    if (row.isValid()) {
        revealRow(row);
        outline_->selectionModel()->setCurrentIndex(row, QItemSelectionModel::ClearAndSelect);
    }
    handleZoneSelection_ = true;
}

void BriskenProjectSidebar::selectSlab(const std::shared_ptr<BriskenSurveyZone>& zone)
{
    // The active zone stays the same and no signal is sent; a slab without a row changes nothing.
    const QModelIndex row = model_.indexForSlab(zone);
    if (!row.isValid())
        return;
    handleZoneSelection_ = false;
    revealRow(row);
    outline_->selectionModel()->setCurrentIndex(row, QItemSelectionModel::ClearAndSelect);
    handleZoneSelection_ = true;
}

void BriskenProjectSidebar::revealRow(const QModelIndex& row)
{
    for (QModelIndex above = row.parent(); above.isValid(); above = above.parent()) {
        // Opening a building here goes through onExpansionChanged like a click, so it also leaves
        // folded_ and stays open at the next reload.
        if (!outline_->isExpanded(above))
            outline_->expand(above);
    }
}

void BriskenProjectSidebar::setControlsEnabled(bool enabled)
{
    controlsEnabled_ = enabled;
    // The widgets read the enabled state when they are made, so all are made anew; setIndexWidget
    // deletes the ones they replace.
    installRowWidgets();
}

void BriskenProjectSidebar::installRowWidgets()
{
    // Held in a std::function so that it can call itself. It walks the model rather than the
    // visible rows, so rows inside folded buildings get their widgets too.
    std::function<void(const QModelIndex&)> visit = [&](const QModelIndex& parent) {
        for (int row = 0; row < model_.rowCount(parent); ++row) {
            const QModelIndex index = model_.index(row, 0, parent);
            switch (model_.kindOf(index)) {
            case Kind::AddLevel: {
                auto* cell = new ORAddLevelSidebarCellView;
                cell->setContentsMargins(8, 0, 0, 0);
                cell->button()->setText(index.data().toString());
                cell->button()->setToolTip(index.data(Qt::ToolTipRole).toString());
                cell->button()->setEnabled(controlsEnabled_);
                const auto building = model_.buildingAt(index);
                // The button holds the building weakly: it neither keeps a removed building alive
                // nor sends a signal for one that is gone.
                connect(cell->button(), &QAbstractButton::clicked, this, [this, weak = std::weak_ptr(building)] {
                    if (auto building = weak.lock())
                        emit addLevelRequested(building);
                });
                outline_->setIndexWidget(index, cell);
                break;
            }
            case Kind::AlignButton: {
                auto* cell = new ORCellViewAlignZonesButton;
                // Relies on the model's rule that an align row carries a level, whose state picks
                // the button's colour below.
                const auto level = model_.zoneAt(index);
                cell->button()->setToolTip(index.data(Qt::ToolTipRole).toString());
                cell->button()->setEnabled(controlsEnabled_);
                // An aligned pair shows a plain button; one still to align is drawn in the highlight.
                cell->button()->setStyleSheet(level->isAligned() ? QString() : QStringLiteral("color: #f08a24;"));
                connect(cell->button(), &QPushButton::clicked, this, [this, weak = std::weak_ptr(level)] {
                    if (auto level = weak.lock())
                        emit alignLevelRequested(level);
                });
                outline_->setIndexWidget(index, cell);
                break;
            }
            case Kind::Level: {
                auto* header = new ORArrowsButtonsView;
                auto* title = new QLabel(index.data().toString());
                QFont bold = title->font();
                bold.setBold(true);
                title->setFont(bold);
                // A click on the title selects the row below it in the outline.
                title->setAttribute(Qt::WA_TransparentForMouseEvents);
                header->setLeadingView(title);
                QSpinBox* stepper = header->stepper();
                const int count = index.data(BriskenProjectOutlineModel::LevelCountRole).toInt();
                // Three levels give the range 0 to 2; the lower bound of 0 keeps an empty count
                // from giving -1.
                stepper->setRange(0, std::max(0, count - 1));
                // Range and value are set before valueChanged is connected, so filling in the
                // stepper does not move the level.
                stepper->setValue(index.data(BriskenProjectOutlineModel::LevelIndexRole).toInt());
                stepper->setVisible(count >= 2);
                stepper->setEnabled(controlsEnabled_);
                stepper->setToolTip(localizedString(QStringLiteral("TOOLTIP_STEPPER_CHANGE_LEVEL"),
                                                    localized("SIDEBAR_FLOOR_MOVE_TOOLTIP", "Move this floor up or down in the building")));
                header->rowLayout()->setContentsMargins(26, 0, 40, 0);
                const auto level = model_.zoneAt(index);
                connect(stepper, &QSpinBox::valueChanged, this, [this, weak = std::weak_ptr(level)](int value) {
                    // Moved after the click is handled: the move rebuilds the rows, this one included.
                    QTimer::singleShot(0, this, [this, weak, value] {
                        // By the time this runs the level may have been removed or taken out of
                        // its building.
                        auto level = weak.lock();
                        if (!level || !level->parentBuilding())
                            return;
                        // The stepper gives a target place, and the distance is taken from where
                        // the level stands now. If 1 and 2 are queued for a level at 0, the first
                        // moves it by +1 and the second, then measured from 1, by +1 again.
                        const qint64 current = level->levelNumber();
                        if (BriskenBuildingCommands::moveLevel(level, int(value - current))) {
                            // The rows are rebuilt before the signal, so its receivers find the
                            // level at its new place.
                            reloadZones();
                            emit levelMoved(level);
                        }
                    });
                });
                outline_->setIndexWidget(index, header);
                break;
            }
            default: break;
            }
            visit(index);
        }
    };
    visit(QModelIndex());
}

void BriskenProjectSidebar::onExpansionChanged(const QModelIndex& index, bool expanded)
{
    const Kind kind = model_.kindOf(index);
    if (kind == Kind::Level && !expanded) {
        // This calls the handler again with expanded set to true, which passes this test and
        // returns at the next one, so it does not loop.
        outline_->expand(index); // levels never fold
        return;
    }
    if (kind != Kind::Building)
        return;
    const auto building = model_.buildingAt(index);
    // Removing the building before it may be added keeps it in the list at most once, and entries
    // of deleted buildings go at the same time. This comes before the early return below, so the
    // fold is remembered even when the model already agrees.
    std::erase_if(folded_, [&building](const auto& weak) { return weak.expired() || weak.lock() == building; });
    if (!expanded && building)
        folded_.push_back(building);
    // The model may have been told first, as setProject does before the rows open; the bottom row
    // is then left alone.
    if (model_.isBuildingExpanded(building) == expanded)
        return;
    model_.setBuildingExpanded(building, expanded);
    const int bottom = model_.bottomRowOfBuilding(building);
    const QModelIndex bottomRow = model_.index(bottom, 0);
    // The old button is removed whatever comes next: after a fold the bottom row is a plain one
    // and must not keep it.
    outline_->setIndexWidget(bottomRow, nullptr);
    // The kind is asked only after the model has the new state, since the same row turns from
    // spacer to add-level row and back.
    if (model_.kindOf(bottomRow) == Kind::AddLevel) {
        auto* cell = new ORAddLevelSidebarCellView;
        cell->setContentsMargins(8, 0, 0, 0);
        cell->button()->setText(bottomRow.data().toString());
        cell->button()->setEnabled(controlsEnabled_);
        connect(cell->button(), &QAbstractButton::clicked, this, [this, weak = std::weak_ptr(building)] {
            if (auto building = weak.lock())
                emit addLevelRequested(building);
        });
        outline_->setIndexWidget(bottomRow, cell);
    }
    // The bottom row has changed its kind and its widget, so the rows are laid out anew at once.
    outline_->doItemsLayout();
}

void BriskenProjectSidebar::expandBuilding(const std::shared_ptr<BriskenSurveyBuilding>& building)
{
    const QModelIndex row = model_.indexForBuilding(building);
    // The view's signal does the rest: onExpansionChanged updates the fold list, the model and the
    // add-level button.
    if (row.isValid())
        outline_->expand(row);
}

void BriskenProjectSidebar::expandAddedBuilding(const std::shared_ptr<BriskenSurveyBuilding>& building)
{
    // The first building beside the free levels opens the whole outline, so that both show
    // what they hold; a later one opens itself and leaves the others as they were.
    const auto project = model_.project();
    if (project && project->buildings().size() == 2) {
        for (const auto& each : project->buildings())
            model_.setBuildingExpanded(each, true);
        outline_->expandAll();
        return;
    }
    // The model must already hold the new building's row; without it nothing opens. Opening
    // recursively shows the rows within its levels too, not just the levels.
    const QModelIndex row = model_.indexForBuilding(building);
    if (row.isValid())
        outline_->expandRecursively(row);
}

void BriskenProjectSidebar::onSelectionChanged()
{
    if (!handleZoneSelection_)
        return;
    const QModelIndexList proposed = outline_->selectionModel()->selectedRows();
    const QModelIndex clicked = outline_->currentIndex();
    // The active zone's row is passed as the current selection, so the model knows what was chosen
    // before this click.
    const QModelIndex currentRow = activeZone_ ? model_.indexForZoneName(activeZone_->name()) : QModelIndex();
    const QModelIndexList current = currentRow.isValid() ? QModelIndexList { currentRow } : QModelIndexList();
    QModelIndexList chosen = model_.selectionForProposal(proposed, clicked, current, [this](const QModelIndex& index) {
        outline_->expand(index);
    });
    handleZoneSelection_ = false;
    // A click on a building, for example, proposes the building's row and comes back as its first
    // zone row. Writing that back changes the selection again, hence the flag around it.
    if (chosen != proposed) {
        QItemSelection selection;
        for (const QModelIndex& index : chosen)
            selection.select(index, index);
        // Selecting does not move the current row, so that is done in a second step; NoUpdate
        // leaves the selection just made as it is, even with several rows.
        outline_->selectionModel()->select(selection, QItemSelectionModel::ClearAndSelect);
        if (!chosen.isEmpty())
            outline_->selectionModel()->setCurrentIndex(chosen.first(), QItemSelectionModel::NoUpdate);
    }
    handleZoneSelection_ = true;
    // Several free zones selected together do not switch the zone.
    if (chosen.size() != 1)
        return;
    const QModelIndex row = chosen.first();
    const auto zone = model_.zoneAt(row);
    if (!zone)
        return;
    // Choosing the active zone again is no switch. It is reported as such unless shapes are being
    // edited; a callback that is not set counts as not editing.
    if (zone == activeZone_ && model_.kindOf(row) == Kind::Zone) {
        if (!isShapeEditing || !isShapeEditing()) {
            emit zoneRowChosenAgain();
            return;
        }
        // The zone's own row, chosen while its shapes are edited: the editor closes first.
        if (canCloseShapeEditor && !canCloseShapeEditor()) {
            // The click has already moved the selection, so a refusal puts it back on the row
            // being edited, the slab or the zone, without a signal.
            if (isEditingActiveSlab && isEditingActiveSlab())
                selectSlab(activeZone_);
            else
                setActiveZone(activeZone_);
            return;
        }
        emit zoneSelected(zone->name());
        return;
    }
    // Asked only when the zone really changes: going from a zone to its own slab skips it. A
    // callback that is not set counts as consent.
    if (zone != activeZone_ && canCloseCurrentZone && !canCloseCurrentZone()) {
        if (isEditingActiveSlab && isEditingActiveSlab())
            selectSlab(activeZone_);
        else
            setActiveZone(activeZone_);
        return;
    }
    // Set before the signal, so a receiver that reloads the sidebar finds the new zone as the
    // active one.
    activeZone_ = zone;
    if (model_.kindOf(row) == Kind::Slab)
        emit slabSelected(zone);
    else
        emit zoneSelected(zone->name());
}

void BriskenProjectSidebar::blinkNotAlignedZones(const std::shared_ptr<BriskenSurveyBuilding>& building)
{
    if (!building || building->isFreeZones())
        return;
    // A building without a list of zones is treated as having no levels.
    for (const auto& level : building->zones().value_or(BriskenSurveyBuilding::ZoneList())) {
        if (level->isAligned())
            continue;
        // The cast gives null for a missing widget or one of another type, so a level without an
        // align button is passed over.
        if (auto* cell = qobject_cast<ORCellViewAlignZonesButton*>(rowWidget(model_.alignRowForLevel(level))))
            cell->blinkNotAlignedIcon();
    }
}

QMenu* BriskenProjectSidebar::outlineViewMenuForRow(OROutlineViewWithContextMenu*, const QModelIndex& index)
{
    return contextMenuProvider ? contextMenuProvider(index) : nullptr;
}
