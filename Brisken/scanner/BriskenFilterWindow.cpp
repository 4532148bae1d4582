#include "BriskenFilterWindow.h"

#include "BriskenDiscoverFiltersController.h"
#include "BriskenLocalization.h"
#include "CWInterfaceWraper.h"
#include "controls/ORNotClickableTextFiled.h"

#include <QAction>
#include <QCheckBox>
#include <QFocusEvent>
#include <QApplication>
#include <QCursor>
#include <QKeyEvent>
#include <QPainter>
#include <QPainterPath>
#include <QTimer>
#include <QComboBox>
#include <QPointer>
#include <QStandardItemModel>
#include <QEvent>
#include <QFrame>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QPushButton>
#include <QToolButton>
#include <QVBoxLayout>

namespace {
constexpr int kRowWidth = 350;
// The frame's width and the depth of the shadow along its lower and right edges. The window stays
// opaque: without a compositing window manager translucent corners would show black.
constexpr int kFrame = 1;
constexpr int kShadow = 5;

QWidget* fixedRow(QWidget* parent, int height)
{
    auto* row = new QWidget(parent);
    row->setFixedSize(kRowWidth, height);
    return row;
}

}

BriskenFilterWindow::BriskenFilterWindow(QWidget* parent)
    : QWidget(parent, Qt::Tool | Qt::FramelessWindowHint),
      controller_(std::make_unique<BriskenDiscoverFiltersController>())
{
    setObjectName(QStringLiteral("BriskenFilterWindow"));
    // The panel draws its own frame and shadow, so that it stands out from the table it covers.
    // Typing goes on in the search field while the panel opens under it.
    setAttribute(Qt::WA_ShowWithoutActivating);
    setFocusPolicy(Qt::StrongFocus);
    auto* outer = new QVBoxLayout(this);
    outer->setContentsMargins(kFrame + 2, kFrame + 2, kFrame + kShadow, kFrame + kShadow);
    outer->setSpacing(0);
    rowsHost_ = new QWidget(this);
    rowsLayout_ = new QVBoxLayout(rowsHost_);
    rowsLayout_->setContentsMargins(0, 0, 0, 0);
    rowsLayout_->setSpacing(0);
    outer->addWidget(rowsHost_);
    saveButton_ = new QPushButton(localized("msg019", "Save"), this);
    saveButton_->setObjectName(QStringLiteral("buttonDiscoverFiltersSave"));
    outer->addWidget(saveButton_, 0, Qt::AlignRight);
    connect(saveButton_, &QPushButton::clicked, this, [this] {
        controller_->saveCurrentFilterWithStringFilterText(searchField_ ? searchField_->text() : QString());
    });
    controller_->setPanelRefresh([this] { updateViews(); });
    // Focus moving anywhere may leave the panel unused; it is judged once the move is over.
    focusWatch_ = connect(qApp, &QApplication::focusChanged, this, [this] { scheduleVisibilityCheck(); });
}

BriskenFilterWindow::~BriskenFilterWindow()
{
    // Focus moves while the widget part goes; by then this is no panel any more.
    disconnect(focusWatch_);
    if (searchField_)
        searchField_->removeEventFilter(this);
    if (auto* search = qobject_cast<ORSearchField*>(searchField_); search && search->responderDelegate() == this)
        search->setResponderDelegate(nullptr);
    controller_->setPanelRefresh({});
}

BriskenFilterWindow* BriskenFilterWindow::filtersWindow(QWidget* parent)
{
    return new BriskenFilterWindow(parent);
}

void BriskenFilterWindow::setSearchFieldToolbarFilter(QLineEdit* field)
{
    if (auto* previous = qobject_cast<ORSearchField*>(searchField_); previous && previous->responderDelegate() == this)
        previous->setResponderDelegate(nullptr);
    searchField_ = field;
    if (auto* search = qobject_cast<ORSearchField*>(field))
        search->setResponderDelegate(this);
}

void BriskenFilterWindow::textFieldDidBecomeFirstResponder(ORSearchField*)
{
    fieldGotFocus();
}

void BriskenFilterWindow::textFieldDidResignFirstResponder(ORSearchField*)
{
    // The focus may have gone into the panel itself: judged once the move is over.
    scheduleVisibilityCheck();
}

void BriskenFilterWindow::fieldGotFocus()
{
    if (closedByKey_)
        return;
    showFiltersMenu();
}

void BriskenFilterWindow::closeByKey()
{
    closedByKey_ = true;
    hideFiltersMenu();
}

QLineEdit* BriskenFilterWindow::searchFieldToolbarFilter() const
{
    return searchField_;
}

void BriskenFilterWindow::setSixGHzSupported(bool supported)
{
    sixGHz_ = supported;
    updateViews();
}

void BriskenFilterWindow::initFilters()
{
    if (initialised_)
        return;
    initialised_ = true;
    // The band menu offers 6 GHz only on an interface that has it.
    if (const std::shared_ptr<CWInterfaceWraper> iface = CWInterfaceWraper::currentInterface())
        sixGHz_ = iface->supportedBands().contains(3);
    controller_->loadSavedFilters();
    if (searchField_) {
        QPointer<QLineEdit> field(searchField_);
        controller_->setSearchTextSource([field] { return field ? field->text() : QString(); });
        controller_->setSearchTextSink([field](const QString& value) {
            if (field)
                field->setText(value);
        });
        // Typing in the shared search field refilters like any filter change.
        connect(searchField_, &QLineEdit::textChanged, this, [this] { controller_->updateFilters(); });
        // The clear button empties the whole search: the text and the filters it shows as a badge.
        if (auto* clear = searchField_->findChild<QAction*>(QStringLiteral("_q_qlineeditclearaction")))
            connect(clear, &QAction::triggered, this, [this] { controller_->removeAllFilters(); });
        searchField_->installEventFilter(this);
    }
    updateViews();
}

BriskenDiscoverFiltersController* BriskenFilterWindow::filterController() const
{
    return controller_.get();
}

bool BriskenFilterWindow::eventFilter(QObject* watched, QEvent* event)
{
    if (watched == searchField_) {
        // A search field of our own tells its focus through its responder notices.
        const bool noticesFocus = qobject_cast<ORSearchField*>(searchField_) != nullptr;
        if (event->type() == QEvent::FocusIn && !noticesFocus) {
            fieldGotFocus();
        } else if (event->type() == QEvent::FocusOut) {
            if (!noticesFocus)
                scheduleVisibilityCheck();
            // Leaving the field ends what Escape decided.
            if (static_cast<QFocusEvent*>(event)->reason() != Qt::ActiveWindowFocusReason)
                closedByKey_ = false;
        } else if (event->type() == QEvent::MouseButtonPress && !isVisible()) {
            // A click in the field that already has the focus opens the panel again.
            closedByKey_ = false;
            showFiltersMenu();
        } else if (event->type() == QEvent::KeyPress && static_cast<QKeyEvent*>(event)->key() == Qt::Key_Escape
                   && isVisible()) {
            // Escape closes the open panel first; the field keeps its text and the focus.
            closeByKey();
            return true;
        }
    }
    return QWidget::eventFilter(watched, event);
}

bool BriskenFilterWindow::isInUse() const
{
    // A menu or list of the panel (a value menu, the type pop-up) is open.
    if (QApplication::activePopupWidget())
        return true;
    QWidget* focus = QApplication::focusWidget();
    if (focus && (focus == searchField_ || focus == this || isAncestorOf(focus)))
        return true;
    // With no window of the program active (another program in front, or a menu just gone) the
    // user has not gone anywhere in this one yet.
    if (QApplication::activeWindow() == this || !QApplication::activeWindow())
        return true;
    return frameGeometry().contains(QCursor::pos());
}

void BriskenFilterWindow::scheduleVisibilityCheck()
{
    if (!isVisible() || checkPending_)
        return;
    checkPending_ = true;
    QTimer::singleShot(0, this, [this] {
        checkPending_ = false;
        if (isVisible() && !isInUse())
            hideFiltersMenu();
    });
}

void BriskenFilterWindow::leaveEvent(QEvent* event)
{
    scheduleVisibilityCheck();
    QWidget::leaveEvent(event);
}

void BriskenFilterWindow::keyPressEvent(QKeyEvent* event)
{
    if (event->key() == Qt::Key_Escape) {
        // The focus goes back to the field, which must not open the panel again.
        closeByKey();
        if (searchField_) {
            searchField_->activateWindow();
            searchField_->setFocus(Qt::OtherFocusReason);
        }
        return;
    }
    QWidget::keyPressEvent(event);
}

void BriskenFilterWindow::paintEvent(QPaintEvent*)
{
    QPainter painter(this);
    painter.fillRect(rect(), palette().color(QPalette::Window));
    // The shadow: darkening towards the lower and right edges, as if the panel stood above the
    // window under it.
    for (int i = 0; i < kShadow; ++i) {
        const QColor shade(0, 0, 0, 10 + 9 * i);
        painter.fillRect(QRect(width() - kFrame - kShadow + i, kFrame + kShadow, 1, height() - 2 * kFrame - kShadow), shade);
        painter.fillRect(QRect(kFrame + kShadow, height() - kFrame - kShadow + i, width() - 2 * kFrame - kShadow - (kShadow - i), 1), shade);
    }
    QColor border = palette().color(QPalette::WindowText);
    border.setAlphaF(0.45f);
    painter.setPen(QPen(border, kFrame));
    painter.drawRect(QRectF(rect()).adjusted(0.5, 0.5, -0.5, -0.5));
}

void BriskenFilterWindow::showFiltersMenu()
{
    if (!searchField_ || !searchField_->window()->isVisible())
        return;
    updateViews();
    positionFilterPanel();
    show();
    raise();
}

void BriskenFilterWindow::hideFiltersMenu()
{
    if (isVisible())
        hide();
}

void BriskenFilterWindow::positionFilterPanel()
{
    if (!searchField_)
        return;
    // The panel's right edge 2 points right of the field's lower-right corner (its shadow beyond
    // that), its top 6 points below it.
    const QPoint corner = searchField_->mapToGlobal(QPoint(searchField_->width(), searchField_->height()));
    move(corner.x() - width() + 2 + kShadow, corner.y() + 6);
}

void BriskenFilterWindow::updateViews()
{
    // A menu of a row is open: the rows go once it has closed.
    if (QApplication::activePopupWidget()) {
        if (!rebuildPending_) {
            rebuildPending_ = true;
            QTimer::singleShot(100, this, [this] {
                rebuildPending_ = false;
                updateViews();
            });
        }
        return;
    }
    // The row with the focus goes away: the panel keeps the focus, so that it stays in use.
    const bool hadFocus = rowsHost_->isAncestorOf(QApplication::focusWidget());
    if (hadFocus)
        setFocus(Qt::OtherFocusReason);
    while (QLayoutItem* item = rowsLayout_->takeAt(0)) {
        if (QWidget* w = item->widget()) {
            // The row may hold the button being clicked: it goes once the click is over.
            w->hide();
            w->deleteLater();
        }
        delete item;
    }
    BriskenDiscoverFiltersController* c = controller_.get();
    const auto& filters = c->filters();
    for (const BriskenDiscoverFiltersController::RowView& row : c->rows()) {
        QWidget* view = fixedRow(rowsHost_, row.height);
        auto* layout = new QHBoxLayout(view);
        layout->setContentsMargins(10, 0, 10, 0);
        switch (row.kind) {
        case BriskenDiscoverFiltersController::Row::Start: {
            auto* grid = new QVBoxLayout;
            auto* quick = new QHBoxLayout;
            const std::pair<const char*, unsigned> starts[] = {
                {"App_FilterByBand", BriskenDiscoverFilterTypeBand},
                {"Discover_DataGridColumn_RecordRssi", BriskenDiscoverFilterTypeSignalStrength},
                {"VP_COL_SECURITY", BriskenDiscoverFilterTypeSecurity}};
            const char* defaults[] = {"Band", "Signal", "Security"};
            for (int i = 0; i < 3; ++i) {
                auto* button = new QPushButton(localized(starts[i].first, defaults[i]), view);
                const unsigned type = starts[i].second;
                connect(button, &QPushButton::clicked, this, [c, type] { c->addFilter(BriskenDiscoverFilterItem(type, {})); });
                quick->addWidget(button);
            }
            auto* other = new QToolButton(view);
            other->setText(localized("App_Button_OtherFilters", "Other"));
            other->setPopupMode(QToolButton::InstantPopup);
            auto* menu = new QMenu(other);
            for (unsigned type = BriskenDiscoverFilterTypePHYMode; type <= BriskenDiscoverFilterTypeVendor; ++type) {
                QAction* item = menu->addAction(BriskenDiscoverFilterItem::typeName(type));
                connect(item, &QAction::triggered, this, [c, type] { c->addFilter(BriskenDiscoverFilterItem(type, {})); });
            }
            other->setMenu(menu);
            quick->addWidget(other);
            grid->addLayout(quick);
            layout->addLayout(grid);
            break;
        }
        case BriskenDiscoverFiltersController::Row::Reset: {
            auto* label = new QLabel(localized("DISCOVER_FILTER_RESET_FILTERS_LABEL", "Filters"), view);
            auto* reset = new QPushButton(localized("Predictive_Button_ResetEditingLayout", "Reset"), view);
            connect(reset, &QPushButton::clicked, this, [c] { c->removeAllFilters(); });
            layout->addWidget(label);
            layout->addStretch(1);
            layout->addWidget(reset);
            break;
        }
        case BriskenDiscoverFiltersController::Row::Filter: {
            const qsizetype index = row.index;
            const BriskenDiscoverFilterItem& filter = filters[index];
            auto* type = new QComboBox(view);
            type->addItem(localized("App_Text_ChooseFilter", "Choose a filter"), 0);
            for (unsigned t = 1; t <= 7; ++t) {
                type->addItem(BriskenDiscoverFilterItem::typeName(t), t);
                // Each type serves one filter at most.
                if (!c->isTypeAvailable(t, index))
                    if (auto* model = qobject_cast<QStandardItemModel*>(type->model()))
                        model->item(int(t))->setEnabled(false);
            }
            type->setCurrentIndex(int(filter.type()));
            connect(type, &QComboBox::activated, this, [c, index, type](int at) {
                const unsigned chosen = type->itemData(at).toUInt();
                if (chosen >= 1)
                    c->chooseType(index, chosen);
            });
            auto* value = new QToolButton(view);
            value->setPopupMode(QToolButton::InstantPopup);
            const QString title = c->valueTitle(filter, sixGHz_);
            value->setText(title);
            value->setToolTip(title.toHtmlEscaped());
            auto* menu = new QMenu(value);
            QAction* all = menu->addAction(localized("FILTER_VALUE_ANY", "All"));
            connect(all, &QAction::triggered, this, [this, c, index] { c->chooseValue(index, 0, sixGHz_); });
            const auto items = c->valueItems(filter, sixGHz_);
            for (qsizetype i = 0; i < items.size(); ++i) {
                QAction* item = menu->addAction(items[i].first);
                item->setCheckable(true);
                item->setChecked(filter.containsValue(items[i].second));
                connect(item, &QAction::triggered, this, [this, c, index, i] { c->chooseValue(index, i + 1, sixGHz_); });
            }
            value->setMenu(menu);
            auto* remove = new QToolButton(view);
            remove->setText(QStringLiteral("\u2212"));
            connect(remove, &QToolButton::clicked, this, [c, index] { c->removeFilterAtIndex(index); });
            layout->addWidget(type, 1);
            layout->addWidget(value, 1);
            layout->addWidget(remove);
            break;
        }
        case BriskenDiscoverFiltersController::Row::AddFilter: {
            auto* add = new QToolButton(view);
            add->setText(localized("App_Button_AddFilter", "Add Filter"));
            add->setPopupMode(QToolButton::InstantPopup);
            auto* menu = new QMenu(add);
            for (unsigned t = 1; t <= 7; ++t) {
                QAction* item = menu->addAction(BriskenDiscoverFilterItem::typeName(t));
                item->setEnabled(c->isTypeAvailable(t, -1));
                connect(item, &QAction::triggered, this, [c, t] { c->addFilter(BriskenDiscoverFilterItem(t, {})); });
            }
            add->setMenu(menu);
            layout->addWidget(add);
            layout->addStretch(1);
            break;
        }
        case BriskenDiscoverFiltersController::Row::Separator: {
            auto* line = new QFrame(view);
            line->setFrameShape(QFrame::HLine);
            layout->setContentsMargins(0, 0, 0, 0);
            layout->addWidget(line);
            break;
        }
        case BriskenDiscoverFiltersController::Row::SavedCaption: {
            layout->addWidget(new QLabel(localized("DISCOVER_FILTER_SAVED_SEARCHES_LABEL", "Saved searches"), view));
            layout->addStretch(1);
            auto* edit = new QPushButton(c->isSavedEdited() ? localized("DRAW_MAP_DONE_BUTTON_TITLE", "Done")
                                                            : localized("DISCOVER_FILTER_BUTTON_EDIT_TITLE", "Edit"),
                                         view);
            connect(edit, &QPushButton::clicked, this, [c] { c->editFiltersChanged(); });
            layout->addWidget(edit);
            break;
        }
        case BriskenDiscoverFiltersController::Row::Saved: {
            const qsizetype index = row.index;
            const auto& saved = c->savedFilters()[index];
            const QString description = BriskenDiscoverFiltersController::filterStringFromFilters(saved);
            if (c->isSavedEdited()) {
                auto* tick = new QCheckBox(view);
                tick->setChecked(c->checkedSavedFilters().contains(saved));
                connect(tick, &QCheckBox::clicked, this, [c, index] { c->savedFilterAction(index); });
                layout->addWidget(tick);
            }
            // The whole row is the button; its text is a label over it that lets every click
            // through, plain (a saved search text came from the user) and cut to the row.
            auto* apply = new QPushButton(view);
            apply->setObjectName(QStringLiteral("buttonDiscoverSavedFilter"));
            apply->setFlat(true);
            apply->setToolTip(description.toHtmlEscaped());
            auto* title = new ORNotClickableTextFiled(QString(), apply);
            title->setObjectName(QStringLiteral("labelDiscoverSavedFilter"));
            title->setText(title->fontMetrics().elidedText(description, Qt::ElideRight, kRowWidth - 60));
            auto* inside = new QHBoxLayout(apply);
            inside->setContentsMargins(6, 0, 6, 0);
            inside->addWidget(title, 1);
            connect(apply, &QPushButton::clicked, this, [c, index] { c->savedFilterAction(index); });
            layout->addWidget(apply, 1);
            break;
        }
        case BriskenDiscoverFiltersController::Row::Delete: {
            auto* count = new QLabel(
                QString(localized("FILTERS_ELECTED_TEMPLATE", "%ld Selected")).replace(QLatin1String("%ld"), QString::number(c->checkedSavedFilters().size())),
                view);
            count->setTextFormat(Qt::PlainText);
            auto* remove = new QPushButton(localized("MENU_ITEM_DELETE_TITLE", "Delete"), view);
            connect(remove, &QPushButton::clicked, this, [c] { c->deleteCheckedSavedFilters(); });
            layout->addWidget(count);
            layout->addStretch(1);
            layout->addWidget(remove);
            break;
        }
        case BriskenDiscoverFiltersController::Row::NoSaved: {
            auto* none = new QLabel(localized("DISCOVER_FILTER_NO_SAVED_SEARCHES", "No saved searches"), view);
            none->setAlignment(Qt::AlignCenter);
            layout->addWidget(none);
            break;
        }
        case BriskenDiscoverFiltersController::Row::Spacer:
            break;
        }
        rowsLayout_->addWidget(view);
    }
    saveButton_->setEnabled(c->checkSaveAvailable());
    rowsHost_->setFixedSize(kRowWidth, c->panelHeight());
    adjustSize();
    if (isVisible())
        positionFilterPanel();
}
