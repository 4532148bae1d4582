/*
 * Shows a modal dialog about one project, with an outline of its records on the left and a form
 * for the selected record on the right. A tree of nodes is built from the project, and each
 * outline item stores the address of its node, so the tree must outlive the items. Selecting a row
 * replaces the detail view. The list of visible rows decides each row's height and card shape, so
 * it has to be rebuilt after every expand or collapse, before the outline is laid out. Before it
 * is shown, the window is sized for the tallest detail view.
 */
#include "BriskenGetInfoWindow.h"

#include "BriskenGetInfoDetailViews.h"
#include "BriskenLocalization.h"

#include <QApplication>
#include <QCloseEvent>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QPainter>
#include <QPainterPath>
#include <QPointer>
#include <QScreen>
#include <QHash>
#include <QSet>
#include <QStyledItemDelegate>
#include <cmath>

namespace {

// The sizes depend on each other: 772 less the 280 outline and two 16 margins leaves the 460
// detail width, and 540 plus the same margins gives 572.
constexpr int kContentWidth = 772;
constexpr int kContentHeight = 572;
constexpr int kOutlineWidth = 280;
constexpr int kRowHeight = 32;
constexpr int kMinimumDetailHeight = 540;

// A QPointer turns null by itself when the dialog is destroyed, so a stale controller is not
// handed out.
QPointer<BriskenGetInfoWindowController> g_current;

// Paints the row's icon: a small glyph per kind, tinted for survey or planning projects.
QIcon paintedIcon(bool predictive, const QString& kind)
{
    // Each combination is painted once and kept for the life of the process, under a key such as
    // "surveyZone".
    static QHash<QString, QIcon> painted;
    const QString key = (predictive ? QStringLiteral("predictive") : QStringLiteral("survey")) + kind;
    if (const auto it = painted.constFind(key); it != painted.constEnd())
        return *it;
    QPixmap pixmap(32, 32);
    // With a ratio of 2, the 32 pixel map is drawn in 16 by 16 logical units, which is the scale
    // of the coordinates below.
    pixmap.setDevicePixelRatio(2);
    pixmap.fill(Qt::transparent);
    QPainter p(&pixmap);
    p.setRenderHint(QPainter::Antialiasing);
    const QColor tint = predictive ? QColor(0x7a, 0x4d, 0xd8) : QColor(0x1f, 0x7a, 0xe0);
    p.setPen(QPen(tint, 1.4));
    p.setBrush(tint.lighter(175));
    if (kind == QLatin1String("Project")) {
        p.drawRoundedRect(QRectF(2, 3, 12, 10), 2, 2);
        p.drawLine(QPointF(2, 6), QPointF(14, 6));
    } else if (kind == QLatin1String("Building") || kind == QLatin1String("UngroupedZones")) {
        p.drawRect(QRectF(3, 2, 10, 12));
        if (kind == QLatin1String("Building"))
            for (int y = 4; y < 12; y += 3)
                p.drawLine(QPointF(5, y), QPointF(11, y));
    } else if (kind == QLatin1String("Zone")) {
        p.drawPolygon(QPolygonF({QPointF(2, 4), QPointF(6, 2), QPointF(10, 4), QPointF(14, 2), QPointF(14, 12),
                                 QPointF(10, 14), QPointF(6, 12), QPointF(2, 14)}));
    } else if (kind == QLatin1String("Floor")) {
        p.drawRect(QRectF(1.5, 9, 13, 4));
    } else {
        // A snapshot is a filled circle, hollow when it has no points, and a merged one gets a
        // second small circle inside.
        p.setBrush(kind == QLatin1String("SnapshotNoPoints") ? Qt::NoBrush : QBrush(tint.lighter(140)));
        p.drawEllipse(QRectF(3, 3, 10, 10));
        if (kind == QLatin1String("SnapshotMerged"))
            p.drawEllipse(QRectF(6, 6, 4, 4));
    }
    // Painting has to end before the pixmap is copied into the icon, because a pixmap should not
    // be shared while a painter is active on it.
    p.end();
    return painted[key] = QIcon(pixmap);
}

// Row text and icon; the extra height of a group's last row stays below them.
class RowDelegate : public QStyledItemDelegate {
public:
    // The outline becomes the delegate's parent and deletes it; both stored pointers are borrowed.
    RowDelegate(BriskenGetInfoWindowController* controller, BriskenGetInfoOutlineView* outline)
        : QStyledItemDelegate(outline)
        , controller_(controller)
        , outline_(outline)
    {
    }
    // Rows differ in height: 32 normally, 40 for the last row of a group or of a level, and 48
    // when a row ends both. The result depends on the controller's visible rows, so a layout made
    // before they are updated would use old heights.
    QSize sizeHint(const QStyleOptionViewItem& option, const QModelIndex& index) const override
    {
        const auto* node = outline_->nodeForItem(outline_->itemFromIndex(index));
        return {option.rect.width(), kRowHeight + controller_->rowGroupForNode(node).extraHeight()};
    }
    void paint(QPainter* painter, const QStyleOptionViewItem& option, const QModelIndex& index) const override
    {
        const auto* node = outline_->nodeForItem(outline_->itemFromIndex(index));
        const int extra = controller_->rowGroupForNode(node).extraHeight();
        QRect rect = option.rect.adjusted(0, 0, 0, -extra);
        // Level rows carry no icon and start their text at 16. Other rows start at 8 with a 16
        // wide icon and a gap of 4, so their text begins at 28.
        const bool level = node && node->nodeType == BriskenGetInfoTreeNode::Level;
        int x = rect.left() + (level ? 16 : 8);
        if (!level) {
            const QIcon icon = index.data(Qt::DecorationRole).value<QIcon>();
            icon.paint(painter, QRect(x, rect.center().y() - 8, 16, 16));
            x += 16 + 4;
        }
        QRect textRect(x, rect.top(), rect.right() - 12 - x, rect.height());
        QColor colour = option.palette.color(QPalette::Text);
        // The selection model is asked instead of the option's state, because drawRow clears the
        // selected flag in the option it passes on.
        if (outline_->selectionModel()->isSelected(index))
            colour = option.palette.color(QPalette::HighlightedText);
        else if (level)
            colour = option.palette.color(QPalette::PlaceholderText);
        painter->save();
        painter->setPen(colour);
        const QString text = option.fontMetrics.elidedText(index.data().toString(), Qt::ElideRight, textRect.width());
        painter->drawText(textRect, Qt::AlignVCenter | Qt::AlignLeft, text);
        painter->restore();
    }

private:
    BriskenGetInfoWindowController* controller_;
    BriskenGetInfoOutlineView* outline_;
};

// Item data role that holds the node's address as an integer.
constexpr int kNodeRole = Qt::UserRole + 1;

} // namespace

// --- outline -------------------------------------------------------------------------------

BriskenGetInfoOutlineView::BriskenGetInfoOutlineView(BriskenGetInfoWindowController* controller)
    : controller_(controller)
{
    setObjectName(QStringLiteral("GetInfoOutline"));
    setHeaderHidden(true);
    setColumnCount(1);
    setIndentation(16);
    setFrameShape(QFrame::NoFrame);
    setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    setVerticalScrollBarPolicy(Qt::ScrollBarAsNeeded);
    setSelectionMode(QAbstractItemView::SingleSelection);
    setEditTriggers(QAbstractItemView::NoEditTriggers);
    // Must stay off, since the delegate returns different heights; with uniform rows Qt would use
    // one height for them all.
    setUniformRowHeights(false);
    setAttribute(Qt::WA_TranslucentBackground);
    viewport()->setAutoFillBackground(false);
    setItemDelegate(new RowDelegate(controller, this));
    // The rows draw their own rounded selection; the style's own fill would run under the
    // indentation too.
    selectionColour_ = palette().color(QPalette::Active, QPalette::Highlight);
    // The palette is changed only after selectionColour_ has been taken from it; in the other
    // order drawRow would paint a transparent selection.
    QPalette pal = palette();
    pal.setColor(QPalette::Highlight, Qt::transparent);
    pal.setColor(QPalette::Inactive, QPalette::Highlight, Qt::transparent);
    setPalette(pal);
}

BriskenGetInfoTreeNode* BriskenGetInfoOutlineView::nodeForItem(const QTreeWidgetItem* item) const
{
    // The address is valid only while the tree that the item was made from exists, which is why
    // reloadData empties the outline before it replaces the tree. A null item gives a null node.
    return item ? reinterpret_cast<BriskenGetInfoTreeNode*>(item->data(0, kNodeRole).value<quintptr>()) : nullptr;
}

QTreeWidgetItem* BriskenGetInfoOutlineView::itemForNode(const BriskenGetInfoTreeNode* node) const
{
    return controller_->itemForNode(node);
}

// Looks the node up in the map that addItems fills, and gives null for a node without an item.
QTreeWidgetItem* BriskenGetInfoWindowController::itemForNode(const BriskenGetInfoTreeNode* node) const
{
    const auto it = items_.find(node);
    return it == items_.end() ? nullptr : it->second;
}

// Qt asks here what a click or key press should do to the selection. While a field is being
// validated the answer is to change nothing, which keeps the current record and its view in place.
QItemSelectionModel::SelectionFlags BriskenGetInfoOutlineView::selectionCommand(const QModelIndex& index,
                                                                                const QEvent* event) const
{
    if (controller_->isValidating())
        return QItemSelectionModel::NoUpdate;
    const auto* node = nodeForItem(itemFromIndex(index));
    // A building node without a record is only a heading for free zones. Like a level, it has no
    // detail view, so it must not become the selected row.
    const bool grouping = node && (node->nodeType == BriskenGetInfoTreeNode::Level
                                   || (node->nodeType == BriskenGetInfoTreeNode::Building && !node->hasRecord()));
    if (grouping) {
        // A level or the Other zones group stands for its first row.
        if (!node->children.empty())
            if (auto* child = itemForNode(node->children.front().get()))
                const_cast<BriskenGetInfoOutlineView*>(this)->setCurrentItem(child);
        // The child has been selected by now; any other flag would let the heading row change that
        // selection.
        return QItemSelectionModel::NoUpdate;
    }
    return QTreeWidget::selectionCommand(index, event);
}

// Paints from back to front: the level's fill, the group's outline, the selection, and then the
// item itself.
void BriskenGetInfoOutlineView::drawRow(QPainter* painter, const QStyleOptionViewItem& option, const QModelIndex& index) const
{
    const auto* node = nodeForItem(itemFromIndex(index));
    const BriskenGetInfoRowGroup group = controller_->rowGroupForNode(node);
    // The row is widened to the whole viewport so that cards line up at every indentation depth.
    const QRect row(0, option.rect.top(), viewport()->width(), option.rect.height());
    painter->save();
    painter->setRenderHint(QPainter::Antialiasing);
    // Builds one row's slice of a card. A top slice is open below and a bottom slice open above,
    // so the slices of neighbouring rows join into one outline without lines between them. A row
    // that is both gets a complete rounded rectangle.
    auto cardPath = [](QRectF r, bool top, bool bottom) {
        QPainterPath path;
        const double radius = 8;
        if (top && bottom) {
            path.addRoundedRect(r, radius, radius);
        } else if (top) {
            path.moveTo(r.bottomLeft());
            path.lineTo(r.left(), r.top() + radius);
            // Qt counts angles anticlockwise from three o'clock, so 180 with a sweep of -90 runs
            // from the left edge up to the top edge.
            path.arcTo(QRectF(r.left(), r.top(), 2 * radius, 2 * radius), 180, -90);
            path.lineTo(r.right() - radius, r.top());
            path.arcTo(QRectF(r.right() - 2 * radius, r.top(), 2 * radius, 2 * radius), 90, -90);
            path.lineTo(r.bottomRight());
        } else if (bottom) {
            path.moveTo(r.topLeft());
            path.lineTo(r.left(), r.bottom() - radius);
            path.arcTo(QRectF(r.left(), r.bottom() - 2 * radius, 2 * radius, 2 * radius), 180, 90);
            path.lineTo(r.right() - radius, r.bottom());
            path.arcTo(QRectF(r.right() - 2 * radius, r.bottom() - 2 * radius, 2 * radius, 2 * radius), 270, 90);
            path.lineTo(r.topRight());
        } else {
            // A middle slice is just two separate side lines and encloses no area.
            path.moveTo(r.topLeft());
            path.lineTo(r.bottomLeft());
            path.moveTo(r.topRight());
            path.lineTo(r.bottomRight());
        }
        return path;
    };
    // The level's card, filled; then the building group's outline over it.
    if (group.isLevelTop || group.isLevelBottom || group.isLevelMiddle) {
        // The fill stops 8 short on a level's last row and 8 more if the group ends there too. A
        // 48 high row is then filled for 32, and the group's outline closes 8 below the fill.
        QRectF level = QRectF(row).adjusted(16, 0, -16, group.isLevelBottom ? -8 : 0);
        if (group.isBottom)
            level.adjust(0, 0, 0, -8);
        painter->setPen(Qt::NoPen);
        painter->setBrush(palette().color(QPalette::AlternateBase).darker(104));
        // The middle path has no area to fill, so these rows are filled as a plain rectangle.
        if (group.isLevelMiddle)
            painter->drawRect(level);
        else
            painter->drawPath(cardPath(level, group.isLevelTop, group.isLevelBottom));
    }
    // The half pixels centre the 1 wide pen on a pixel, which keeps the line sharp under
    // antialiasing. In a 280 wide viewport the card runs from 8.5 to 271.5.
    const QRectF card = QRectF(row).adjusted(8.5, group.isTop ? 0.5 : 0, -8.5, group.isBottom ? -8.5 : 0);
    painter->setPen(QPen(palette().color(QPalette::Mid), 1));
    painter->setBrush(Qt::NoBrush);
    painter->drawPath(cardPath(card, group.isTop, group.isBottom));
    if (selectionModel()->isSelected(index)) {
        // The selection is as wide as the card it lies in, 16 from the edges inside a level and 8
        // elsewhere, and leaves out the extra height below the row.
        const int inset = (group.isLevelTop || group.isLevelBottom || group.isLevelMiddle) ? 16 : 8;
        QRectF selection = QRectF(row).adjusted(inset, 0, -inset, -group.extraHeight());
        painter->setPen(Qt::NoPen);
        // The full colour shows only while the outline has the focus in the active window;
        // otherwise a lighter shade marks the row.
        painter->setBrush(hasFocus() && window()->isActiveWindow() ? selectionColour_ : selectionColour_.lighter(150));
        painter->drawRoundedRect(selection, 8, 8);
    }
    // The painter is restored first so that the base class does not inherit this pen, brush and
    // antialiasing.
    painter->restore();
    // The item (disclosure arrow and text) over the cards, without the style's own selection.
    QStyleOptionViewItem plain = option;
    plain.state &= ~QStyle::State_Selected;
    plain.rect.adjust(0, 0, 0, -group.extraHeight());
    QTreeWidget::drawRow(painter, plain, index);
}

// --- controller ----------------------------------------------------------------------------

BriskenGetInfoWindowController::BriskenGetInfoWindowController(BriskenSurveyProjectInfoPtr projectInfo,
                                                               BriskenGetInfoObject selection, bool isMetrics,
                                                               bool editable, QWidget* parent)
    : QDialog(parent)
    , projectInfo_(std::move(projectInfo))
    , selection_(std::move(selection))
    , isMetrics_(isMetrics)
    , editable_(editable)
{
    setObjectName(QStringLiteral("GetInfoWindow"));
    setWindowFlags(Qt::Dialog | Qt::WindowTitleHint | Qt::WindowCloseButtonHint | Qt::CustomizeWindowHint);
    // The user cannot resize the window; resizeWindowForDetailHeight sets a new fixed size when
    // the height has to change.
    setFixedSize(kContentWidth, kContentHeight);
    setWindowTitle(titleText());
    auto* layout = new QHBoxLayout(this);
    layout->setContentsMargins(16, 16, 16, 16);
    layout->setSpacing(0);
    outline_ = new BriskenGetInfoOutlineView(this);
    outline_->setFixedWidth(kOutlineWidth);
    layout->addWidget(outline_);
    detailContainer_ = new QWidget(this);
    detailContainer_->setMinimumWidth(460);
    auto* detailLayout = new QVBoxLayout(detailContainer_);
    detailLayout->setContentsMargins(0, 0, 0, 0);
    layout->addWidget(detailContainer_, 1);
    connect(outline_, &QTreeWidget::itemSelectionChanged, this, &BriskenGetInfoWindowController::onSelectionChanged);
    // Expanding or collapsing changes which rows are first and last, so the rows are listed again
    // before the layout asks for their heights. If no row is selected afterwards, the last
    // selected one is chosen again, provided that each of its ancestors is expanded; a row inside
    // a collapsed branch is left alone.
    auto relayout = [this](QTreeWidgetItem*) {
        updateVisibleRows();
        outline_->doItemsLayout();
        if (outline_->selectedItems().isEmpty() && lastSelected_)
            if (auto* item = outline_->itemForNode(lastSelected_); item && !item->isHidden()) {
                bool visible = true;
                for (auto* p = item->parent(); p; p = p->parent())
                    visible = visible && p->isExpanded();
                if (visible)
                    outline_->setCurrentItem(item);
            }
    };
    connect(outline_, &QTreeWidget::itemExpanded, this, relayout);
    connect(outline_, &QTreeWidget::itemCollapsed, this, relayout);
    reloadData();
}

BriskenGetInfoWindowController::~BriskenGetInfoWindowController()
{
    // The views go first, while this is still a controller: a field that loses its focus as it
    // goes must find every commit refused.
    validating_ = true;
    delete detailContainer_;
    currentDetail_ = nullptr;
    // Only a pointer to this controller is cleared, so one opened in the meantime stays current.
    if (g_current == this)
        g_current = nullptr;
}

BriskenGetInfoWindowController* BriskenGetInfoWindowController::currentController() { return g_current; }

// Shows the dialog and returns only when it has been closed. A dialog that is already open is
// closed first, which also ends editing in its active field, so at most one is current.
void BriskenGetInfoWindowController::showInfoForProject(const BriskenSurveyProjectInfoPtr& projectInfo,
                                                        const BriskenGetInfoObject& selection, bool isMetrics,
                                                        bool editable, BriskenGetInfoWindowDelegate* delegate,
                                                        QWidget* parent)
{
    if (g_current) {
        g_current->close();
        g_current = nullptr;
    }
    auto* controller = new BriskenGetInfoWindowController(projectInfo, selection, isMetrics, editable, parent);
    controller->setAttribute(Qt::WA_DeleteOnClose);
    // The delegate has to be set before showWindow, because its date texts take part in measuring
    // the views there.
    controller->setDelegate(delegate);
    g_current = controller;
    controller->showWindow();
    // Runs a nested event loop. As the dialog deletes itself on close, the controller must not be
    // used after this returns.
    controller->exec();
}

QString BriskenGetInfoWindowController::titleText() const
{
    const QString name = getInfoDisplayName(projectInfo_);
    // A project named Office gives the title "Office" Info when the default text is used.
    return localized("PROJECT_INFO_WINDOW_TITLE_TEMPLATE", "\"%@\" Info").replace(QStringLiteral("%@"), name);
}

// Rebuilds the tree and the outline. The items, the map and lastSelected_ all hold addresses of
// nodes in the old tree, so they are cleared before root_ is replaced and the old nodes are freed.
void BriskenGetInfoWindowController::reloadData()
{
    outline_->clear();
    items_.clear();
    lastSelected_ = nullptr;
    root_ = buildGetInfoTree(projectInfo_);
    loadOutline();
}

void BriskenGetInfoWindowController::loadOutline()
{
    if (!root_)
        return;
    // With the outline's signals blocked, filling it opens no detail view and starts no relayout,
    // so the visible rows are listed by hand at the end.
    const QSignalBlocker block(outline_);
    for (auto& child : root_->children)
        addItems(nullptr, child.get());
    outline_->expandAll();
    updateVisibleRows();
}

// Adds a node and then its children, parents first, and records each item in items_ for the way
// back from node to item.
void BriskenGetInfoWindowController::addItems(QTreeWidgetItem* parentItem, BriskenGetInfoTreeNode* node)
{
    auto* item = parentItem ? new QTreeWidgetItem(parentItem) : new QTreeWidgetItem(outline_);
    item->setText(0, node->displayName);
    item->setToolTip(0, node->displayName);
    item->setData(0, kNodeRole, QVariant::fromValue(reinterpret_cast<quintptr>(node)));
    item->setIcon(0, iconForNode(node));
    items_[node] = item;
    for (auto& child : node->children)
        addItems(item, child.get());
}

QIcon BriskenGetInfoWindowController::iconForNode(const BriskenGetInfoTreeNode* node) const
{
    // Either condition is enough to give the whole outline the planning tint.
    const bool predictive = projectInfo_->projectType() == 1 || projectInfo_->isPredictive();
    switch (node->nodeType) {
    case BriskenGetInfoTreeNode::Project:
        return paintedIcon(predictive, QStringLiteral("Project"));
    case BriskenGetInfoTreeNode::Building:
        return paintedIcon(predictive, node->hasRecord() ? QStringLiteral("Building") : QStringLiteral("UngroupedZones"));
    case BriskenGetInfoTreeNode::Zone:
        return paintedIcon(predictive, QStringLiteral("Zone"));
    case BriskenGetInfoTreeNode::Snapshot: {
        // A snapshot node must hold a snapshot record; std::get throws on anything else. The
        // merged state is tested first, so a merged snapshot without points still gets the merged
        // icon.
        const auto& snapshot = std::get<BriskenSurveySnapshotInfoPtr>(node->representedObject);
        return paintedIcon(predictive, snapshot->isMerged()                  ? QStringLiteral("SnapshotMerged")
                                       : snapshot->samplingPointsCount() > 0 ? QStringLiteral("Snapshot")
                                                                             : QStringLiteral("SnapshotNoPoints"));
    }
    case BriskenGetInfoTreeNode::FloorSlab:
        return paintedIcon(predictive, QStringLiteral("Floor"));
    default:
        return {};
    }
}

// Lists the rows in the order seen on screen. itemBelow skips the children of collapsed items, so
// the list and the positions in rowOfNode_ hold only until the next expand or collapse.
void BriskenGetInfoWindowController::updateVisibleRows()
{
    visibleRows_.clear();
    rowOfNode_.clear();
    for (auto* item = outline_->topLevelItemCount() ? outline_->topLevelItem(0) : nullptr; item;
         item = outline_->itemBelow(item)) {
        const auto* node = outline_->nodeForItem(item);
        rowOfNode_[node] = int(visibleRows_.size());
        visibleRows_.push_back(node);
    }
}

BriskenGetInfoRowGroup BriskenGetInfoWindowController::rowGroupForNode(const BriskenGetInfoTreeNode* node) const
{
    const auto it = rowOfNode_.find(node);
    // A node that is not among the visible rows belongs to no card and gets no extra height.
    return it == rowOfNode_.end() ? BriskenGetInfoRowGroup{} : getInfoRowGroup(visibleRows_, it->second);
}

BriskenGetInfoTreeNode* BriskenGetInfoWindowController::selectedNode() const
{
    const auto selected = outline_->selectedItems();
    return selected.isEmpty() ? nullptr : outline_->nodeForItem(selected.front());
}

// Everything is expanded first, so the search below, which steps through visible rows, reaches
// every node.
void BriskenGetInfoWindowController::showWindow()
{
    outline_->expandAll();
    updateVisibleRows();
    resizeWindowForDetailHeight(maximumDetailHeight());
    QTreeWidgetItem* initial = nullptr;
    // An empty selection is excluded because two empty variants compare equal, and it would match
    // the first row without a record.
    if (root_ && selection_.index() != 0)
        for (auto* item = outline_->topLevelItemCount() ? outline_->topLevelItem(0) : nullptr; item && !initial;
             item = outline_->itemBelow(item))
            if (const auto* node = outline_->nodeForItem(item); node && node->representedObject == selection_)
                initial = item;
    // Without a match the first top-level row is used.
    if (!initial && outline_->topLevelItemCount())
        initial = outline_->topLevelItem(0);
    if (initial) {
        // This also creates the first detail view, through onSelectionChanged, before the window
        // appears.
        outline_->setCurrentItem(initial);
        outline_->scrollToItem(initial);
    }
    show();
    raise();
    activateWindow();
}

void BriskenGetInfoWindowController::onSelectionChanged()
{
    const auto* node = selectedNode();
    // When the selection becomes empty, the open view and lastSelected_ are kept, which lets the
    // relayout step select the row again.
    if (!node)
        return;
    lastSelected_ = node;
    showDetailForNode(node);
}

void BriskenGetInfoWindowController::showDetailForNode(const BriskenGetInfoTreeNode* node)
{
    if (currentDetail_) {
        // The old view is hidden at once, but deleted only when control returns to the event loop,
        // so a handler of that view that led here can still finish.
        currentDetail_->hide();
        currentDetail_->deleteLater();
        currentDetail_ = nullptr;
    }
    if (!node)
        return;
    currentDetail_ = detailViewForNode(node, detailContainer_);
    if (currentDetail_) {
        detailContainer_->layout()->addWidget(currentDetail_);
        currentDetail_->show();
    }
}

// Creates and fills the view for a node under the given parent, which is the detail container for
// display or a temporary widget for measuring. Headings and nodes without the expected record give
// null.
BriskenGetInfoDetailView* BriskenGetInfoWindowController::detailViewForNode(const BriskenGetInfoTreeNode* node,
                                                                             QWidget* parent)
{
    if (!node)
        return nullptr;
    const qint64 type = projectInfo_->projectType();
    const auto& object = node->representedObject;
    switch (node->nodeType) {
    case BriskenGetInfoTreeNode::Project: {
        auto* view = new BriskenProjectDetailView(this, parent);
        view->configureWithProject(projectInfo_);
        return view;
    }
    case BriskenGetInfoTreeNode::Building:
        if (auto* building = std::get_if<BriskenSurveyBuildingInfoPtr>(&object)) {
            auto* view = new BriskenBuildingDetailView(this, parent);
            view->configureWithBuilding(*building, type);
            return view;
        }
        return nullptr;
    case BriskenGetInfoTreeNode::Zone:
        if (auto* zone = std::get_if<BriskenSurveyZoneInfoPtr>(&object)) {
            auto* view = new BriskenZoneDetailView(this, parent);
            view->configureWithZone(*zone, type);
            return view;
        }
        return nullptr;
    case BriskenGetInfoTreeNode::Snapshot:
        if (auto* snapshot = std::get_if<BriskenSurveySnapshotInfoPtr>(&object)) {
            // The zone comes from the parent node and stays null when the parent is not a zone.
            BriskenSurveyZoneInfoPtr zone;
            if (node->parent)
                if (auto* z = std::get_if<BriskenSurveyZoneInfoPtr>(&node->parent->representedObject))
                    zone = *z;
            auto* view = new BriskenSnapshotDetailView(this, parent);
            view->configureWithSnapshot(*snapshot, zone, type);
            return view;
        }
        return nullptr;
    case BriskenGetInfoTreeNode::FloorSlab:
        if (auto* slab = std::get_if<BriskenFloorOverlapPtr>(&object)) {
            // A slab is a sibling of its zone, not a child, so the zone is found among the
            // parent's children by comparing its floor with this slab. If several match, the last
            // one is used.
            BriskenSurveyZoneInfoPtr zone;
            if (node->parent)
                for (const auto& sibling : node->parent->children)
                    if (auto* z = std::get_if<BriskenSurveyZoneInfoPtr>(&sibling->representedObject); z && (*z)->floor() == *slab)
                        zone = *z;
            auto* view = new BriskenFloorOverlapDetailView(this, parent);
            view->configureWithFloorOverlap(*slab, zone);
            return view;
        }
        return nullptr;
    default:
        return nullptr;
    }
}

QString BriskenGetInfoWindowController::heightSignature(const BriskenGetInfoTreeNode* node)
{
    // Views whose rows show the same texts are equally tall: only value texts wrap, names and
    // descriptions sit in fixed fields. Nodes with equal signatures are measured once.
    auto date = [this](const QDateTime& when) {
        if (!when.isValid())
            return QStringLiteral("-");
        // The delegate's wording comes first; the built-in format is used when there is no
        // delegate or it returns nothing.
        if (delegate_)
            if (auto text = delegate_->formattedDate(*this, when))
                return *text;
        return BriskenGetInfoUnits::dateText(when);
    };
    QStringList parts {QString::number(node->nodeType)};
    const auto& object = node->representedObject;
    if (auto* building = std::get_if<BriskenSurveyBuildingInfoPtr>(&object)) {
        parts << QString::number((*building)->zonesCount()) << QString::number((*building)->samplingPointsCount())
              << date((*building)->timeCreated()) << date((*building)->timeModified());
        // The count of each zone is listed separately, so two buildings with equal totals but
        // differently divided snapshots are measured apart. A null zone counts as 0.
        for (const auto& zone : (*building)->zonesInfo().value_or(BriskenSurveyBuildingInfo::ZoneInfoList{}))
            parts << QString::number(zone ? zone->snapshotsCount() : 0);
    } else if (auto* zone = std::get_if<BriskenSurveyZoneInfoPtr>(&object)) {
        const QImage map = (*zone)->mapImage();
        parts << QString::number(map.width()) << QString::number(map.height()) << QString::number((*zone)->scale())
              << QString::number((*zone)->snapshotsCount()) << QString::number((*zone)->samplingPointsCount())
              << date((*zone)->timeCreated()) << date((*zone)->timeModified());
    } else if (auto* snapshot = std::get_if<BriskenSurveySnapshotInfoPtr>(&object)) {
        parts << QString::number((*snapshot)->samplingPointsCount()) << date((*snapshot)->startDate())
              << date((*snapshot)->finishDate()) << date((*snapshot)->timeCreated()) << date((*snapshot)->timeModified());
    } else if (node->nodeType == BriskenGetInfoTreeNode::FloorSlab) {
        parts << QStringLiteral("slab");
    } else {
        return {}; // the project, measured on its own
    }
    // The separator keeps different lists apart: without it, 1 and 23 would give the same text as
    // 12 and 3.
    return parts.join(QChar(0x1F));
}

// Builds the views one after another without showing them and returns the greatest content height,
// with 540 as the least.
int BriskenGetInfoWindowController::maximumDetailHeight()
{
    int tallest = kMinimumDetailHeight;
    if (!root_)
        return tallest;
    QWidget scratch;
    // The width decides where texts wrap, so the temporary parent is given the real container's
    // width, or 460 if that has none.
    scratch.resize(detailContainer_->width() > 0 ? detailContainer_->width() : kContentWidth - kOutlineWidth - 32,
                   kMinimumDetailHeight);
    QSet<QString> measured;
    root_->forEach([&](BriskenGetInfoTreeNode* node) {
        if (node == root_.get())
            return;
        const QString signature = heightSignature(node);
        // An empty signature means that no equal view can be assumed, so such a node is measured
        // every time.
        if (!signature.isEmpty() && measured.contains(signature))
            return;
        measured.insert(signature);
        if (auto* view = detailViewForNode(node, &scratch)) {
            tallest = std::max(tallest, view->contentHeight());
            delete view;
        }
    });
    return tallest;
}

// Fits the window to a detail height plus the two 16 margins and returns whether its height
// changed. A height of 540 asks for 572, the initial size, and returns false; 600 gives 632.
bool BriskenGetInfoWindowController::resizeWindowForDetailHeight(int height)
{
    const int wanted = int(std::ceil(double(height))) + 32;
    if (std::abs(wanted - this->height()) < 1)
        return false;
    const QRect before = geometry();
    setFixedSize(kContentWidth, wanted);
    // A visible window keeps its top left corner unless it would reach below the screen's usable
    // area. The top is corrected last, so on a screen that is too low the upper edge stays in
    // view.
    if (isVisible()) {
        QRect after(before.topLeft(), QSize(kContentWidth, wanted));
        if (const QScreen* screen = this->screen() ? this->screen() : QGuiApplication::primaryScreen()) {
            const QRect available = screen->availableGeometry();
            if (after.bottom() > available.bottom())
                after.moveBottom(available.bottom());
            if (after.top() < available.top())
                after.moveTop(available.top());
        }
        setGeometry(after);
    }
    return true;
}

// Brings the title and the row text up to date after a record has changed, without rebuilding the
// outline, so the selection and the expanded rows stay as they are.
void BriskenGetInfoWindowController::refreshUIForObject(const BriskenGetInfoObject& object)
{
    if (std::holds_alternative<BriskenSurveyProjectInfoPtr>(object))
        setWindowTitle(titleText());
    if (!root_)
        return;
    BriskenGetInfoTreeNode* found = nullptr;
    root_->forEach([&](BriskenGetInfoTreeNode* node) {
        // forEach cannot be stopped early, so the test on found keeps the first match.
        if (!found && node != root_.get() && node->representedObject == object)
            found = node;
    });
    if (!found)
        return;
    const QString name = getInfoDisplayName(object);
    const bool named = found->nodeType == BriskenGetInfoTreeNode::Project || !name.isEmpty();
    if (named && found->nodeType != BriskenGetInfoTreeNode::Project) {
        // Only a record's own name replaces the row text; a nameless record keeps what it shows.
        QString own;
        // The empty alternative has no name to read, and the project is handled in the branch
        // below, so both are left out at compile time.
        std::visit([&](const auto& record) {
            if constexpr (!std::is_same_v<std::decay_t<decltype(record)>, std::monostate>)
                if constexpr (!std::is_same_v<std::decay_t<decltype(record)>, BriskenSurveyProjectInfoPtr>)
                    own = record ? record->name() : QString();
        }, object);
        if (!own.isEmpty())
            found->displayName = own;
    } else if (named) {
        found->displayName = name;
    }
    if (auto* item = outline_->itemForNode(found)) {
        item->setText(0, found->displayName);
        item->setToolTip(0, found->displayName);
    }
}

// Taking the focus away makes a text field finish its editing. The focus is cleared only if it
// lies inside this window, and then goes to the dialog itself, not to another field.
void BriskenGetInfoWindowController::commitActiveTextFieldEditing()
{
    QWidget* focus = QApplication::focusWidget();
    if (focus && isAncestorOf(focus))
        focus->clearFocus();
    setFocus();
}

void BriskenGetInfoWindowController::closeEvent(QCloseEvent* event)
{
    // The edit is finished while the detail view still exists and before the base class starts to
    // close the dialog.
    commitActiveTextFieldEditing();
    QDialog::closeEvent(event);
}

// Escape arrives here through reject without passing closeEvent first, so the active field has to
// be finished here as well.
void BriskenGetInfoWindowController::done(int result)
{
    commitActiveTextFieldEditing();
    // Cleared before the dialog ends, so currentController stops returning it even though the
    // object may live a little longer.
    if (g_current == this)
        g_current = nullptr;
    QDialog::done(result);
}
