/*
 * Shows measured values for one access point or several as a paged pop-up table beside a point on
 * the canvas. The owner hands over pages of rows, calls initialize() to go to the first page and
 * fill the table, then showAt() to size and place the window; showAt() measures the table's items,
 * so the table has to be filled first. Paging goes through updatePageData(), which rebuilds the
 * table and then tells the delegate which access point is current. That identity comes from the
 * last row of the current page, and the button and check box handlers look it up there as well.
 */
#include "ORBriskenPopupViewController.h"

#include "utilities/BriskenLocalization.h"

#include <QApplication>
#include <QCheckBox>
#include <QFontMetrics>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QKeyEvent>
#include <QLabel>
#include <QPainter>
#include <QPushButton>
#include <QScreen>
#include <QStyle>
#include <QTableWidget>
#include <QToolButton>
#include <QVBoxLayout>

#include <algorithm>

namespace {

QString popupText(const char* key, const char* fallback)
{
    return localizedString(QString::fromLatin1(key), QString::fromUtf8(fallback));
}

// The four text styles: strong, muted, and their two dimmed forms.
enum class PopupTextStyle { Text, Value, SecondaryText, SecondaryValue };

// Weight separates names from values: the two text styles are medium, the two value styles normal.
// Family and other traits come from the application font, while the size is fixed at 13 points.
QFont popupFont(PopupTextStyle style)
{
    QFont font = QApplication::font();
    font.setPointSize(13);
    const bool medium = style == PopupTextStyle::Text || style == PopupTextStyle::SecondaryText;
    font.setWeight(medium ? QFont::Medium : QFont::Normal);
    return font;
}

// Dimming changes the alpha of the palette's text colour instead of picking a grey, so it works on
// light and dark palettes alike.
QColor popupColor(const QPalette& palette, PopupTextStyle style)
{
    QColor color = palette.color(QPalette::WindowText);
    switch (style) {
    case PopupTextStyle::Text: break;
    case PopupTextStyle::Value: color.setAlphaF(0.6f); break;
    case PopupTextStyle::SecondaryText:
    // Both secondary styles share this alpha, so a dimmed name and its dimmed value differ by font
    // weight alone.
    case PopupTextStyle::SecondaryValue: color.setAlphaF(0.3f); break;
    }
    return color;
}

// A line across the popover between the values and the check box.
class ORBriskenPopupSeparatorView : public QWidget {
public:
    explicit ORBriskenPopupSeparatorView(QWidget* parent = nullptr)
        : QWidget(parent)
    {
        setObjectName(QStringLiteral("BriskenPopupSeparatorView"));
    }

protected:
    void paintEvent(QPaintEvent*) override
    {
        QPainter painter(this);
        QColor line = palette().color(QPalette::WindowText);
        line.setAlphaF(0.2f);
        painter.setPen(line);
        // In a row of kSeparatorRowHeight (16) the line falls at y = 8. Its ends are inset by 8
        // pixels, like the contents of the other group rows.
        const int y = height() / 2;
        painter.drawLine(8, y, width() - 8, y);
    }
};

}

ORBriskenPopupRow ORBriskenPopupRow::parameter(const QString& param, const QString& value, const QString& tooltip, Style style)
{
    ORBriskenPopupRow row;
    row.style = style;
    // A missing text is shown as an empty one.
    row.param = param.isNull() ? QStringLiteral("") : param;
    row.value = value.isNull() ? QStringLiteral("") : value;
    row.tooltip = tooltip;
    return row;
}

ORBriskenPopupRow ORBriskenPopupRow::separator()
{
    ORBriskenPopupRow row;
    row.kind = Kind::Separator;
    return row;
}

// Carries no BSSID of its own: a click on its button uses the one in the page's last row, so a
// page with this row also needs a closing CheckState or Bookkeeping row for the click to reach the
// delegate.
ORBriskenPopupRow ORBriskenPopupRow::changeConfiguration()
{
    ORBriskenPopupRow row;
    row.kind = Kind::ChangeConfiguration;
    return row;
}

// This row is both displayed and the carrier of the page's BSSID, so it must come last on its
// page; curNetworksBSSID() looks at no other row.
ORBriskenPopupRow ORBriskenPopupRow::checkState(bool checked, const QString& bssid)
{
    ORBriskenPopupRow row;
    row.kind = Kind::CheckState;
    row.checked = checked;
    row.bssid = bssid;
    return row;
}

// Put this row last. displayedRowCount() leaves it out in that position alone; anywhere else it
// would take up a blank table row and its BSSID would not be found.
ORBriskenPopupRow ORBriskenPopupRow::bookkeeping(const QString& bssid)
{
    ORBriskenPopupRow row;
    row.kind = Kind::Bookkeeping;
    row.bssid = bssid;
    return row;
}

// Builds the header and an empty table once; later showings reuse these widgets and replace just
// the texts, rows and sizes. The paging controls start hidden until initialize() knows how many
// pages there are.
ORBriskenPopupViewController::ORBriskenPopupViewController(QWidget* parent)
    : QFrame(parent, Qt::Popup)
{
    setObjectName(QStringLiteral("ORBriskenPopupViewController"));
    setFrameShape(QFrame::StyledPanel);
    // A pop-up is a window of its own, and windows do not inherit a parent's font and palette by
    // default. The row colours are derived from palette(), so they follow the parent through this
    // attribute.
    setAttribute(Qt::WA_WindowPropagation);
    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(4, 0, 4, 4);
    layout->setSpacing(0);

    auto* header = new QWidget(this);
    header->setFixedHeight(kHeaderHeight);
    auto* headerLayout = new QHBoxLayout(header);
    headerLayout->setContentsMargins(8, 0, 4, 0);
    labelPopoverTitle = new QLabel(header);
    labelPopoverTitle->setObjectName(QStringLiteral("labelPopoverTitle"));
    // Plain text keeps a title that contains something like a tag from being rendered as markup.
    labelPopoverTitle->setTextFormat(Qt::PlainText);
    QFont titleFont = popupFont(PopupTextStyle::Text);
    titleFont.setWeight(QFont::DemiBold);
    labelPopoverTitle->setFont(titleFont);
    headerLayout->addWidget(labelPopoverTitle, 1);
    labelPopoverPageNum = new QLabel(header);
    labelPopoverPageNum->setObjectName(QStringLiteral("labelPopoverPageNum"));
    labelPopoverPageNum->setTextFormat(Qt::PlainText);
    buttonPageBackward = new QToolButton(header);
    buttonPageBackward->setObjectName(QStringLiteral("buttonPageBackward"));
    buttonPageBackward->setArrowType(Qt::LeftArrow);
    buttonPageBackward->setAutoRaise(true);
    buttonPageForward = new QToolButton(header);
    buttonPageForward->setObjectName(QStringLiteral("buttonPageForward"));
    buttonPageForward->setArrowType(Qt::RightArrow);
    buttonPageForward->setAutoRaise(true);
    headerLayout->addWidget(buttonPageBackward);
    headerLayout->addWidget(labelPopoverPageNum);
    headerLayout->addWidget(buttonPageForward);
    layout->addWidget(header);
    connect(buttonPageForward, &QToolButton::clicked, this, &ORBriskenPopupViewController::onButtonPageForward);
    connect(buttonPageBackward, &QToolButton::clicked, this, &ORBriskenPopupViewController::onButtonPageBackward);

    tableViewPopover = new QTableWidget(0, 2, this);
    tableViewPopover->setObjectName(QStringLiteral("tableViewPopover"));
    tableViewPopover->horizontalHeader()->hide();
    tableViewPopover->verticalHeader()->hide();
    tableViewPopover->verticalHeader()->setSectionResizeMode(QHeaderView::Fixed);
    // heightOfRow() reads this value back for ordinary rows, so changing it here also changes the
    // computed height of the window.
    tableViewPopover->verticalHeader()->setDefaultSectionSize(22);
    tableViewPopover->setShowGrid(false);
    tableViewPopover->setFrameShape(QFrame::NoFrame);
    tableViewPopover->setSelectionMode(QAbstractItemView::NoSelection);
    tableViewPopover->setEditTriggers(QAbstractItemView::NoEditTriggers);
    tableViewPopover->setFocusPolicy(Qt::NoFocus);
    tableViewPopover->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    tableViewPopover->setWordWrap(false);
    tableViewPopover->setTextElideMode(Qt::ElideRight);
    tableViewPopover->horizontalHeader()->setStretchLastSection(true);
    // With a transparent base the table shows the frame's own background instead of a separate
    // box.
    QPalette transparent = tableViewPopover->palette();
    transparent.setColor(QPalette::Base, Qt::transparent);
    tableViewPopover->setPalette(transparent);
    layout->addWidget(tableViewPopover, 1);

    labelPopoverPageNum->hide();
    buttonPageForward->hide();
    buttonPageBackward->hide();
    // A provisional size; showAt() replaces both width and height.
    resize(300, kHeaderHeight + 40);
}

// Child widgets go with their Qt parent. The delegate is a plain pointer that is not owned, so it
// must stay valid, or be reset to null, for as long as this object can still call it.
ORBriskenPopupViewController::~ORBriskenPopupViewController() = default;

void ORBriskenPopupViewController::setTitle(const QString& title)
{
    labelPopoverTitle->setText(title);
}

// Wrapping the escaped text in a paragraph makes Qt treat every tooltip as rich text, so "<b>"
// arrives as "&lt;b&gt;" and is shown literally. The pre style keeps spaces and line breaks. Empty
// text is returned unwrapped, because a paragraph around nothing would no longer count as an empty
// tooltip.
QString ORBriskenPopupViewController::plainToolTip(const QString& text)
{
    if (text.isEmpty())
        return text;
    return QStringLiteral("<p style=\"white-space:pre\">%1</p>").arg(text.toHtmlEscaped());
}

// Call this after setDataArray(), which just stores the pages: it neither resets the page number
// nor refreshes the table.
void ORBriskenPopupViewController::initialize()
{
    pageNumber_ = 0;
    const bool paged = pages_.size() > 1;
    labelPopoverPageNum->setVisible(paged);
    buttonPageForward->setVisible(paged);
    buttonPageBackward->setVisible(paged);
    updatePageData();
}

// Brings label, arrows and table in line with pageNumber_. The delegate is told last, so it finds
// the new page already in place if it queries this object.
void ORBriskenPopupViewController::updatePageData()
{
    // The stored number counts from 0 and the label from 1: page 0 of 3 reads "1/3".
    labelPopoverPageNum->setText(QStringLiteral("%1/%2").arg(pageNumber_ + 1).arg(pages_.size()));
    buttonPageBackward->setEnabled(pageNumber_ > 0);
    // With no pages the right side is -1, and the signed comparison leaves the button disabled.
    buttonPageForward->setEnabled(pageNumber_ < pages_.size() - 1);
    reloadTable();
    if (delegate_)
        delegate_->selectAPWithBSSID(curNetworksBSSID());
}

std::optional<ORBriskenPopupPage> ORBriskenPopupViewController::curPageData() const
{
    // The range check covers an empty list as well as a page number left over from a longer list
    // after setDataArray().
    if (pageNumber_ < 0 || pageNumber_ >= pages_.size())
        return std::nullopt;
    return pages_[pageNumber_];
}

// Gives the BSSID from the page's last row, or nothing if there is no page, the page is empty, or
// it ends in another kind of row. A page of Parameter, Separator, CheckState("x") gives "x"; one
// that ends in a Parameter gives none.
std::optional<QString> ORBriskenPopupViewController::curNetworksBSSID() const
{
    const auto page = curPageData();
    if (!page || page->isEmpty())
        return std::nullopt;
    const ORBriskenPopupRow& last = page->last();
    if (last.kind != ORBriskenPopupRow::Kind::CheckState && last.kind != ORBriskenPopupRow::Kind::Bookkeeping)
        return std::nullopt;
    return last.bssid;
}

// The bound is checked here too, since this is public and can be called without the button. On the
// last page the number stays put, but the table is still rebuilt and the delegate told again.
void ORBriskenPopupViewController::onButtonPageForward()
{
    if (pageNumber_ < pages_.size() - 1)
        ++pageNumber_;
    updatePageData();
}

void ORBriskenPopupViewController::onButtonPageBackward()
{
    if (pageNumber_ > 0)
        --pageNumber_;
    updatePageData();
}

// Five rows ending in Bookkeeping count as 4; five ending in CheckState count as 5. The table and
// the height calculation both use this, so they agree on what is visible.
int ORBriskenPopupViewController::displayedRowCount(const ORBriskenPopupPage& page)
{
    if (!page.isEmpty() && page.last().kind == ORBriskenPopupRow::Kind::Bookkeeping)
        return int(page.size()) - 1;
    return int(page.size());
}

// Takes the row data and not a table index, so that sizeForFitContent() can measure pages that are
// not loaded in the table.
int ORBriskenPopupViewController::heightOfRow(const ORBriskenPopupRow& row) const
{
    switch (row.kind) {
    case ORBriskenPopupRow::Kind::Separator: return kSeparatorRowHeight;
    case ORBriskenPopupRow::Kind::ChangeConfiguration: return kChangeConfigurationRowHeight;
    default: return tableViewPopover->verticalHeader()->defaultSectionSize();
    }
}

void ORBriskenPopupViewController::reloadTable()
{
    QTableWidget* table = tableViewPopover;
    // Spans belong to positions, not contents: a separator at row 3 of the old page would
    // otherwise leave row 3 of the new page merged across both columns.
    table->clearSpans();
    table->clearContents();
    const auto page = curPageData();
    const int rows = page ? displayedRowCount(*page) : 0;
    table->setRowCount(rows);
    for (int row = 0; row < rows; ++row) {
        const ORBriskenPopupRow& data = page->at(row);
        table->setRowHeight(row, heightOfRow(data));
        // Group rows get one widget across both columns and no table items.
        // sizeToFitWidthOfColumn() relies on this and skips them, so a wide button does not widen
        // a column.
        if (data.isGroupRow()) {
            table->setSpan(row, 0, 1, 2);
            table->setCellWidget(row, 0, viewForGroupRow(data));
            continue;
        }
        PopupTextStyle nameStyle = PopupTextStyle::Text;
        PopupTextStyle valueStyle = PopupTextStyle::Value;
        Qt::Alignment valueAlignment = Qt::AlignRight | Qt::AlignVCenter;
        if (data.style == ORBriskenPopupRow::Style::Secondary) {
            nameStyle = PopupTextStyle::SecondaryText;
            valueStyle = PopupTextStyle::SecondaryValue;
        } else if (data.style == ORBriskenPopupRow::Style::AccessPoint) {
            nameStyle = PopupTextStyle::Value;
            valueStyle = PopupTextStyle::Text;
            valueAlignment = Qt::AlignLeft | Qt::AlignVCenter;
        }
        // Table items draw their text as typed; the tooltip is escaped because Qt would guess markup.
        auto* name = new QTableWidgetItem(data.param);
        name->setFont(popupFont(nameStyle));
        name->setForeground(popupColor(palette(), nameStyle));
        name->setTextAlignment(Qt::AlignLeft | Qt::AlignVCenter);
        name->setToolTip(plainToolTip(data.tooltip));
        auto* value = new QTableWidgetItem(data.value);
        value->setFont(popupFont(valueStyle));
        value->setForeground(popupColor(palette(), valueStyle));
        value->setTextAlignment(valueAlignment);
        table->setItem(row, 0, name);
        table->setItem(row, 1, value);
    }
    // A new page starts at its first row even if the previous one had been scrolled.
    if (rows > 0)
        table->scrollToTop();
}

// Expects a row for which isGroupRow() holds; whatever is not a separator or a configuration
// button gets the check box. The widgets are created without a parent because setCellWidget()
// hands them to the table.
QWidget* ORBriskenPopupViewController::viewForGroupRow(const ORBriskenPopupRow& row)
{
    if (row.kind == ORBriskenPopupRow::Kind::Separator)
        return new ORBriskenPopupSeparatorView();
    if (row.kind == ORBriskenPopupRow::Kind::ChangeConfiguration) {
        auto* container = new QWidget();
        auto* layout = new QHBoxLayout(container);
        layout->setContentsMargins(8, 0, 8, 0);
        auto* button = new QPushButton(popupText("PREDICTIVE_AP_POPUP_CHANGE_CONFIGURATION", "Change configuration"), container);
        button->setObjectName(QStringLiteral("buttonChangeConfiguration"));
        button->setFixedHeight(30);
        layout->addWidget(button);
        connect(button, &QPushButton::clicked, this, &ORBriskenPopupViewController::onButtonChangeConfiguration);
        return container;
    }
    // The check box of a measured access point's manual position, with a pin beside it while on.
    auto* container = new QWidget();
    container->setObjectName(QStringLiteral("BriskenPopupCheckBoxImageView"));
    auto* layout = new QHBoxLayout(container);
    layout->setContentsMargins(8, 0, 8, 0);
    auto* box = new QCheckBox(popupText("SurveyPopup_CheckBox_IsCustomPositionEnabled", "Position manually"), container);
    box->setObjectName(QStringLiteral("checkBoxPositionManually"));
    // Set before the signal is connected, so filling the table does not report a change to the
    // delegate as if the user had toggled the box.
    box->setChecked(row.checked);
    auto* image = new QLabel(container);
    image->setObjectName(QStringLiteral("imageViewPositionManually"));
    image->setPixmap(style()->standardIcon(QStyle::SP_DialogApplyButton).pixmap(14, 14));
    image->setVisible(row.checked);
    layout->addWidget(box);
    layout->addWidget(image);
    layout->addStretch(1);
    // The captured box and label are children of the same container, so they live and die
    // together, and the connection ends with the box.
    connect(box, &QCheckBox::toggled, this, [this, box, image] { onCheckBoxPositionManually(box, image); });
    return container;
}

// The pin follows the box even when there is no delegate or no BSSID; just the notification
// depends on those.
void ORBriskenPopupViewController::onCheckBoxPositionManually(QCheckBox* box, QLabel* image)
{
    image->setVisible(box->isChecked());
    const auto bssid = curNetworksBSSID();
    if (delegate_ && bssid)
        delegate_->manualPositionAP(box->isChecked(), *bssid);
}

void ORBriskenPopupViewController::onButtonChangeConfiguration()
{
    const auto bssid = curNetworksBSSID();
    if (delegate_ && bssid)
        delegate_->changeConfigurationForAPWithBSSID(*bssid);
}

// Measures each item in its own font, since weights differ between styles, and adds 12 pixels:
// texts 80 and 50 wide give 92. An invalid column, an empty table or a page of group rows gives 0.
int ORBriskenPopupViewController::sizeToFitWidthOfColumn(int column) const
{
    if (column < 0 || column >= tableViewPopover->columnCount() || tableViewPopover->rowCount() == 0)
        return 0;
    int widest = 0;
    for (int row = 0; row < tableViewPopover->rowCount(); ++row) {
        const QTableWidgetItem* item = tableViewPopover->item(row, column);
        if (!item)
            continue;
        widest = std::max(widest, QFontMetrics(item->font()).horizontalAdvance(item->text()) + 12);
    }
    return widest;
}

// Uses the tallest page, so the window keeps its height while paging. Three parameter rows, a
// separator and a check box need 3 * 22 + 16 + 22 = 104; twenty parameter rows count as 15 * 22 =
// 330. The width is passed through unchanged, so the caller must set it beforehand.
QSize ORBriskenPopupViewController::sizeForFitContent() const
{
    int tallest = 0;
    for (const ORBriskenPopupPage& page : pages_) {
        const int counted = std::min(displayedRowCount(page), kMaxRowsCounted);
        int height = 0;
        for (int row = 0; row < counted; ++row)
            height += heightOfRow(page[row]);
        tallest = std::max(tallest, height);
    }
    const QMargins margins = layout()->contentsMargins();
    // A few pixels more than the rows, so the last row is never cut by rounding in the layout.
    constexpr int kSlack = 4;
    return QSize(width(), kHeaderHeight + tallest + margins.top() + margins.bottom() + 2 * frameWidth()
                              + 2 * tableViewPopover->frameWidth() + kSlack);
}

void ORBriskenPopupViewController::showAt(const QPoint& globalPoint, FitColumn fit)
{
    QHeaderView* columns = tableViewPopover->horizontalHeader();
    const int names = sizeToFitWidthOfColumn(0);
    const int values = sizeToFitWidthOfColumn(1);
    // isVisibleTo() is needed because the pop-up is usually not on screen yet, when isVisible()
    // would be false even for controls that are about to appear.
    const int titleWidth = labelPopoverTitle->sizeHint().width() + 24
        + (labelPopoverPageNum->isVisibleTo(this) ? 90 : 0);
    int nameColumn = 0;
    int width = 0;
    // With names 80 and values 150 wide, Values gives a name column of 120 and a width of 275;
    // Names gives 90 and 240.
    if (fit == FitColumn::Values) {
        nameColumn = std::max(names, 120);
        width = nameColumn + values + 5;
    } else {
        nameColumn = names + 10;
        width = nameColumn + std::max(values, 120);
    }
    const QMargins margins = layout()->contentsMargins();
    // Room for the scroll bar is reserved as soon as one page is too long, even if the shown page
    // is short, because the width is not recalculated on paging.
    const int scrollBar = [&] {
        for (const ORBriskenPopupPage& page : pages_)
            if (displayedRowCount(page) > kMaxRowsCounted)
                return style()->pixelMetric(QStyle::PM_ScrollBarExtent);
        return 0;
    }();
    const int chrome = scrollBar + margins.left() + margins.right() + 2 * frameWidth();
    // Past the widest pop-up the names give way and are elided; a value is what was asked for,
    // so its column always keeps the room its text needs.
    const int tableRoom = kMaxWidth - chrome;
    // For example, with 630 of room, names of 500 and values of 200 make 705 in Values mode; the
    // excess of 75 brings the name column down to 425.
    if (width > tableRoom) {
        nameColumn = std::max(kMinNameColumn, nameColumn - (width - tableRoom));
        width = tableRoom;
    }
    if (fit == FitColumn::Values) {
        // The values keep their fitted width; the names take what is left of the table.
        columns->setStretchLastSection(false);
        columns->setSectionResizeMode(1, QHeaderView::Fixed);
        columns->resizeSection(1, values + 5);
        columns->setSectionResizeMode(0, QHeaderView::Stretch);
    } else {
        // An earlier showing may have left these columns on Stretch and Fixed. The name column has
        // to leave Stretch before resizeSection() can set its width.
        columns->setSectionResizeMode(0, QHeaderView::Interactive);
        columns->setSectionResizeMode(1, QHeaderView::Interactive);
        columns->resizeSection(0, nameColumn);
        columns->setStretchLastSection(true);
    }
    // The width goes first because sizeForFitContent() reads it back. The scroll bar is subtracted
    // from the title's width since chrome includes it, while the header does not sit beside it.
    resize(std::clamp(std::max(width, titleWidth - scrollBar) + chrome, 200, kMaxWidth), height());
    // The table takes the rows of the tallest page (15 at most); the window grows around it.
    const QSize fitted = sizeForFitContent();
    // What remains is the rows plus the slack. It is set before minimumSizeHint() is asked, so the
    // hint takes the table's new height into account.
    tableViewPopover->setMinimumHeight(std::max(0, fitted.height() - kHeaderHeight - margins.top() - margins.bottom() - 2 * frameWidth()));
    resize(fitted.expandedTo(minimumSizeHint()));
    // Below the point, kept on its screen; above it when there is no room below.
    QPoint origin(globalPoint.x() - this->width() / 2, globalPoint.y() + 6);
    // A point that lies on no screen gives null, and the position is then used without clamping.
    if (const QScreen* screen = QApplication::screenAt(globalPoint)) {
        const QRect area = screen->availableGeometry();
        // With the bottom at 1000, a point at y = 900 and a height of 200, the lower edge would
        // reach 1106, so the top moves to 900 - 6 - 200 = 694.
        if (origin.y() + height() > area.bottom())
            origin.setY(globalPoint.y() - 6 - height());
        // std::clamp needs its lower bound not to exceed the upper one. The inner max ensures that
        // when the pop-up is larger than the screen, and then pins it to the left edge; the next
        // line does the same for the top.
        origin.setX(std::clamp(origin.x(), area.left(), std::max(area.left(), area.right() - this->width())));
        origin.setY(std::clamp(origin.y(), area.top(), std::max(area.top(), area.bottom() - height())));
    }
    move(origin);
    show();
    raise();
}

// Closing is reported from here and not from close(), so Escape, a click outside and a plain
// hide() all end in the same notifications: the signal first, then the delegate.
void ORBriskenPopupViewController::hideEvent(QHideEvent* event)
{
    QFrame::hideEvent(event);
    Q_EMIT closed();
    if (delegate_)
        delegate_->popoverDidClose();
}

void ORBriskenPopupViewController::keyPressEvent(QKeyEvent* event)
{
    // close() hides the window and so reaches hideEvent(). Returning without the base class leaves
    // the key event accepted, so it does not travel on to a parent.
    if (event->key() == Qt::Key_Escape) {
        close();
        return;
    }
    QFrame::keyPressEvent(event);
}
