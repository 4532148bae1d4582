/*
 * Provides the sidebar's small widgets: the text for an empty project, a card and a dashed button
 * to click, the lines drawn around and between rows, and a hint popover that can close itself. The
 * two painted buttons keep their own hover and press flags; the event handlers set a flag and ask
 * for a repaint, and painting picks its colours from the flags and the palette. A press counts
 * only if the release falls inside the widget. The align button's blink and the popover's hide
 * timer are stopped when their widget is reset or hidden.
 */
#include "ORSidebarWidgets.h"
#include "ORPopoverBackgroundView.h"

#include "utilities/BriskenLocalization.h"
#include "utilities/BriskenVisualization.h"

#include <QApplication>
#include <QEnterEvent>
#include <QGraphicsOpacityEffect>
#include <QHBoxLayout>
#include <QLabel>
#include <QMouseEvent>
#include <QPainter>
#include <QPropertyAnimation>
#include <QPushButton>
#include <QVBoxLayout>

#include <cmath>

namespace {

QColor accentColor(const QWidget* widget) { return widget->palette().color(QPalette::Highlight); }

QColor separatorColor(const QWidget* widget) { return widget->palette().color(QPalette::Mid); }

// The colour of an align connector while its pair of levels is being aligned.
QColor alignHighlightColor() { return QColor(0xF0, 0x8A, 0x24); }

// Sizes are in device-independent pixels, as the sidebar's other texts are.
QLabel* centredLabel(int pixelSize, bool secondary, QWidget* parent, bool medium = false)
{
    auto* label = new QLabel(parent);
    QFont font = label->font();
    font.setPixelSize(pixelSize);
    if (medium)
        font.setWeight(QFont::Medium);
    label->setFont(font);
    label->setAlignment(Qt::AlignCenter);
    // Plain text shows characters such as < as typed instead of reading them as markup.
    label->setTextFormat(Qt::PlainText);
    if (secondary) {
        QPalette palette = label->palette();
        palette.setColor(QPalette::WindowText, palette.color(QPalette::PlaceholderText));
        label->setPalette(palette);
    }
    return label;
}

}

// ---------------------------------------------------------------------------------------------

ORSidebarEmptyProjectActionsView::ORSidebarEmptyProjectActionsView(QWidget* parent)
    : ORBackgroundView(parent)
{
    title_ = centredLabel(13, false, this, true);
    description_ = centredLabel(11, true, this);
    for (QLabel* label : { title_, description_ }) {
        label->setWordWrap(true);
        // The labels' preferred width is ignored, so a long text wraps to the width it is given
        // instead of widening the sidebar.
        label->setSizePolicy(QSizePolicy::Ignored, QSizePolicy::Preferred);
    }
    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(24, 30, 24, 0);
    layout->setSpacing(8);
    layout->addWidget(title_);
    layout->addWidget(description_);
    // Takes up the spare height, which keeps both texts at the top.
    layout->addStretch(1);
    setTitleString(localizedString(QStringLiteral("Text_SidePanelHeader"), QStringLiteral("Project is empty")));
    setDescriptionString(localizedString(QStringLiteral("Text_SidePanelDescription"),
                                         QStringLiteral("Add a zone or building using the buttons above.")));
}

QString ORSidebarEmptyProjectActionsView::titleString() const { return title_->text(); }
void ORSidebarEmptyProjectActionsView::setTitleString(const QString& text) { title_->setText(text); }
QString ORSidebarEmptyProjectActionsView::descriptionString() const { return description_->text(); }
void ORSidebarEmptyProjectActionsView::setDescriptionString(const QString& text) { description_->setText(text); }

// ---------------------------------------------------------------------------------------------

ORAddZoneCardButton::ORAddZoneCardButton(const QPixmap& image, const QString& title, const QString& subtitle, QWidget* parent)
    : QFrame(parent)
{
    setAttribute(Qt::WA_Hover);
    setCursor(Qt::PointingHandCursor);
    setMinimumHeight(48);
    const int side = image.isNull() ? 16 : 12;
    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(side, 4, side, 4);
    layout->setSpacing(0);
    layout->addStretch(1);
    image_ = new QLabel(this);
    image_->setAlignment(Qt::AlignCenter);
    if (!image.isNull()) {
        // The aspect ratio is kept: a 40 by 20 image becomes 20 by 10, centred in the label's
        // fixed height of 20.
        image_->setPixmap(image.scaled(20, 20, Qt::KeepAspectRatio, Qt::SmoothTransformation));
        image_->setFixedHeight(20);
        layout->addWidget(image_);
        layout->addSpacing(4);
    } else {
        // Without an image the label still exists, but it is hidden and not in the layout, so it
        // takes no space.
        image_->hide();
    }
    title_ = centredLabel(13, false, this);
    layout->addWidget(title_);
    subtitle_ = centredLabel(11, true, this);
    layout->addWidget(subtitle_);
    layout->addStretch(1);
    // One line each; a long text is cut at the end and shown whole in the tooltip.
    title_->setText(title);
    title_->setToolTip(title);
    subtitle_->setText(subtitle);
    // A hidden subtitle takes no height, so the two stretches centre the title alone.
    subtitle_->setVisible(!subtitle.isEmpty());
    for (QLabel* label : { title_, subtitle_ })
        label->setSizePolicy(QSizePolicy::Ignored, QSizePolicy::Preferred);
}

void ORAddZoneCardButton::paintEvent(QPaintEvent*)
{
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    QColor fill = palette().color(QPalette::Base);
    // Pressed is tested before hovered, as the pointer is normally over the card during a press.
    if (highlighted_)
        fill = palette().color(QPalette::Midlight);
    else if (hovered_)
        fill = palette().color(QPalette::AlternateBase);
    painter.setPen(QPen(palette().color(QPalette::Mid), 1));
    painter.setBrush(fill);
    // The pen is 1 wide and centred on the path. The half-pixel inset therefore puts the outline
    // on whole pixels inside the widget: at a width of 100 the path runs from 0.5 to 99.5.
    painter.drawRoundedRect(QRectF(rect()).adjusted(0.5, 0.5, -0.5, -0.5), 12, 12);
}

void ORAddZoneCardButton::mousePressEvent(QMouseEvent* event)
{
    // Other buttons go to the base class, which lets the parent have them. A left press is kept
    // here, so that the matching release comes to this card.
    if (event->button() != Qt::LeftButton)
        return QFrame::mousePressEvent(event);
    highlighted_ = true;
    update();
}

void ORAddZoneCardButton::mouseReleaseEvent(QMouseEvent* event)
{
    if (!highlighted_)
        return QFrame::mouseReleaseEvent(event);
    highlighted_ = false;
    update();
    // The callback runs last, after the press state is cleared, so the card touches none of its
    // own members once it returns. Letting go outside the card cancels the tap.
    if (rect().contains(event->position().toPoint()) && onTap_)
        onTap_();
}

void ORAddZoneCardButton::enterEvent(QEnterEvent* event)
{
    hovered_ = true;
    update();
    QFrame::enterEvent(event);
}

void ORAddZoneCardButton::leaveEvent(QEvent* event)
{
    hovered_ = false;
    update();
    QFrame::leaveEvent(event);
}

// ---------------------------------------------------------------------------------------------

ORAddLevelSidebarButton::ORAddLevelSidebarButton(QWidget* parent)
    : QAbstractButton(parent)
{
    setAttribute(Qt::WA_Hover);
    QFont font = this->font();
    font.setPixelSize(13);
    setFont(font);
    setCursor(Qt::PointingHandCursor);
}

std::pair<double, double> ORAddLevelSidebarButton::fillAndBorderAlpha() const
{
    // The order ranks the states: disabled wins over pressed, and pressed over hovered. A button
    // both pressed and hovered gets 0.22 and 0.55.
    if (!isEnabled())
        return { 0.06, 0.18 };
    if (highlighted_)
        return { 0.22, 0.55 };
    if (hovered_)
        return { 0.16, 0.35 };
    return { 0.12, 0.35 };
}

void ORAddLevelSidebarButton::paintEvent(QPaintEvent*)
{
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    const auto [fillAlpha, borderAlpha] = fillAndBorderAlpha();
    const QColor accent = accentColor(this);
    QPen pen(withAlpha(accent, borderAlpha), 1);
    // Dash lengths count in pen widths; with a pen of 1 that is 3 pixels drawn and 2 left out.
    pen.setDashPattern({ 3, 2 });
    painter.setPen(pen);
    painter.setBrush(withAlpha(accent, fillAlpha));
    painter.drawRoundedRect(QRectF(rect()).adjusted(0.5, 0.5, -0.5, -0.5), 8, 8);
    painter.setPen(isEnabled() ? accent : palette().color(QPalette::Disabled, QPalette::ButtonText));
    // The same inset rectangle serves for eliding and drawing, so a button 200 wide cuts its text,
    // plus sign included, at 176.
    const QRect textRect = rect().adjusted(12, 0, -12, 0);
    const QString text = fontMetrics().elidedText(QStringLiteral("+ %1").arg(this->text()), Qt::ElideRight, textRect.width());
    painter.drawText(textRect, Qt::AlignCenter, text);
}

void ORAddLevelSidebarButton::mousePressEvent(QMouseEvent* event)
{
    // The button keeps its own press state, so that a disabled one never highlights.
    if (!isEnabled() || event->button() != Qt::LeftButton)
        return;
    highlighted_ = true;
    update();
}

void ORAddLevelSidebarButton::mouseReleaseEvent(QMouseEvent* event)
{
    if (!highlighted_)
        return;
    highlighted_ = false;
    update();
    // The base class never saw the press, so the clicked signal has to be raised here. click()
    // does nothing on a disabled button, so one disabled between press and release sends no
    // signal.
    if (rect().contains(event->position().toPoint()))
        click();
}

void ORAddLevelSidebarButton::enterEvent(QEnterEvent* event)
{
    hovered_ = true;
    update();
    QAbstractButton::enterEvent(event);
}

void ORAddLevelSidebarButton::leaveEvent(QEvent* event)
{
    hovered_ = false;
    update();
    QAbstractButton::leaveEvent(event);
}

void ORAddLevelSidebarButton::changeEvent(QEvent* event)
{
    // The alphas and the text colour depend on the enabled state, and the colours on the palette.
    if (event->type() == QEvent::EnabledChange || event->type() == QEvent::PaletteChange)
        update();
    QAbstractButton::changeEvent(event);
}

// ---------------------------------------------------------------------------------------------

ORAddLevelSidebarCellView::ORAddLevelSidebarCellView(QWidget* parent)
    : QWidget(parent)
{
    button_ = new ORAddLevelSidebarButton(this);
    button_->setObjectName(QStringLiteral("AddLevelSidebarButton"));
    button_->setFixedHeight(32);
    auto* layout = new QHBoxLayout(this);
    layout->setContentsMargins(0, 0, 24, 0);
    // Only a vertical alignment is given, so the button fills the row's width up to the right
    // margin while its fixed height is centred.
    layout->addWidget(button_, 1, Qt::AlignVCenter);
}

// ---------------------------------------------------------------------------------------------

QPainterPath ORAddLevelSidebarRowView::bracketPath(const QRectF& bounds)
{
    // The second adjustment puts a 1 wide line on whole pixels. Bounds of 200 by 40 at the origin
    // give sides at 8.5 and 191.5, a top at 0.5 and a bottom at 39.5.
    const QRectF r = bounds.adjusted(8, 0, -8, 0).adjusted(0.5, 0.5, -0.5, -0.5);
    constexpr double radius = 8;
    // About 0.5523 times the radius, the usual handle length for drawing a quarter circle as a
    // cubic curve. It must change along with the radius.
    constexpr double control = 4.418278;
    QPainterPath path;
    path.moveTo(r.left(), r.top());
    path.lineTo(r.left(), r.bottom() - radius);
    path.cubicTo(r.left(), r.bottom() - radius + control, r.left() + radius - control, r.bottom(), r.left() + radius, r.bottom());
    path.lineTo(r.right() - radius, r.bottom());
    path.cubicTo(r.right() - radius + control, r.bottom(), r.right(), r.bottom() - radius + control, r.right(), r.bottom() - radius);
    // The path ends at the top right and is not closed, so the bracket stays open at the top.
    path.lineTo(r.right(), r.top());
    return path;
}

void ORAddLevelSidebarRowView::draw(QPainter& painter, const QRectF& bounds, const QColor& separator)
{
    // The painter belongs to the caller, so its pen, brush and hints are put back afterwards.
    painter.save();
    painter.setRenderHint(QPainter::Antialiasing);
    painter.setPen(QPen(separator, 1));
    // A brush left set by the caller would fill the open path as if it were closed.
    painter.setBrush(Qt::NoBrush);
    painter.drawPath(bracketPath(bounds));
    painter.restore();
}

// ---------------------------------------------------------------------------------------------

ORCellViewAlignZonesButton::ORCellViewAlignZonesButton(QWidget* parent)
    : QWidget(parent)
{
    button_ = new QPushButton(this);
    button_->setFlat(true);
    button_->setFixedSize(20, 20);
    button_->setText(QStringLiteral("⇅"));
    // The effect sits on the button alone, so a blink fades the icon but not the connector, which
    // this widget paints itself.
    opacity_ = new QGraphicsOpacityEffect(button_);
    opacity_->setOpacity(1.0);
    button_->setGraphicsEffect(opacity_);
    auto* layout = new QHBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->addStretch(1);
    layout->addWidget(button_, 0, Qt::AlignVCenter);
    layout->addSpacing(28);
}

void ORCellViewAlignZonesButton::setActiveAlignment(bool active)
{
    if (activeAlignment_ == active)
        return;
    activeAlignment_ = active;
    update();
}

void ORCellViewAlignZonesButton::blinkNotAlignedIcon()
{
    // Two animations running together would both write the same opacity.
    if (blink_)
        blink_->stop();
    // Stopping leaves the opacity wherever the blink had got to, so it is set back to full.
    opacity_->setOpacity(1.0);
    auto* animation = new QPropertyAnimation(opacity_, "opacity", this);
    animation->setObjectName(QStringLiteral("ORNotAlignedBlinkAnimation"));
    // Half a second out to faint and half a second back, five times over.
    animation->setDuration(1000);
    animation->setStartValue(1.0);
    animation->setKeyValueAt(0.5, 0.18);
    animation->setEndValue(1.0);
    // The curve spans the whole second, not each half, so the fade is slow near full opacity and
    // fastest around the faint point.
    animation->setEasingCurve(QEasingCurve::InOutQuad);
    animation->setLoopCount(5);
    blink_ = animation;
    animation->start(QAbstractAnimation::DeleteWhenStopped);
}

bool ORCellViewAlignZonesButton::isBlinking() const
{
    return blink_ && blink_->state() == QAbstractAnimation::Running;
}

void ORCellViewAlignZonesButton::prepareForReuse()
{
    // A cell taken over for another row must not carry on the old row's blink, faded icon or
    // highlight.
    if (blink_)
        blink_->stop();
    opacity_->setOpacity(1.0);
    setActiveAlignment(false);
}

QPainterPath ORCellViewAlignZonesButton::connectorPath() const
{
    // The integer centre of a button 20 wide at x 100 is 109; adding 0.5 puts the line in the
    // middle of that pixel column.
    const double x = button_->geometry().center().x() + 0.5;
    const double top = -50;
    const double bottom = height() + 50;
    // Two hooks, each with its open side to the left, leave a gap for the cell itself. At a height
    // of 24 the upper line runs from -50 to -3 and the lower one from 27 to 74, each with an arm
    // of 14 at its far end.
    QPainterPath path;
    path.moveTo(x - 14, top);
    path.lineTo(x, top);
    path.lineTo(x, -3);
    path.moveTo(x, height() + 3);
    path.lineTo(x, bottom);
    path.lineTo(x - 14, bottom);
    return path;
}

void ORCellViewAlignZonesButton::paintEvent(QPaintEvent*)
{
    // The connector reaches into the neighbouring rows; the outline draws this cell over them
    // with clipping off, so here only the part inside the cell shows.
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    QPen pen(activeAlignment_ ? alignHighlightColor() : separatorColor(this), activeAlignment_ ? 1.5 : 1.0);
    pen.setCapStyle(Qt::SquareCap);
    painter.setPen(pen);
    painter.drawPath(connectorPath());
}

// ---------------------------------------------------------------------------------------------

ORHintPopoverController::ORHintPopoverController(QWidget* parent)
    : QFrame(parent, Qt::Popup)
{
    setFrameShape(QFrame::StyledPanel);
    // The hint stands on the window's own colour, behind its frame and text.
    auto* background = new ORPopoverBackgroundView(this);
    background->setBackgroundColor(palette().color(QPalette::Window));
    label_ = new QLabel(this);
    label_->setWordWrap(true);
    label_->setTextInteractionFlags(Qt::TextSelectableByMouse | Qt::TextSelectableByKeyboard);
    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(12, 10, 12, 10);
    layout->addWidget(label_);
    hideTimer_.setSingleShot(true);
    connect(&hideTimer_, &QTimer::timeout, this, &ORHintPopoverController::hideTimerFired);
}

void ORHintPopoverController::setAttrString(const QString& text) { label_->setText(text); }
QString ORHintPopoverController::attrString() const { return label_->text(); }

void ORHintPopoverController::setMaxWidth(double points)
{
    maxWidth_ = points;
    // The width is fixed, so that the wrapped text decides the height: 240.6 becomes 241. Zero or
    // less is stored but leaves the label's width as it is.
    if (points > 0)
        label_->setFixedWidth(int(std::lround(points)));
}

void ORHintPopoverController::showRelativeTo(QWidget* anchor)
{
    // A hint that leaves the focus where it is must not take the keyboard as a popup would.
    const Qt::WindowFlags type = preservesFocus_ ? Qt::ToolTip : Qt::Popup;
    // Changing window flags hides a visible window, so it is done only when the type differs and
    // before show().
    if ((windowFlags() & Qt::WindowType_Mask) != type)
        setWindowFlags((windowFlags() & ~Qt::WindowType_Mask) | type);
    adjustSize();
    // Places the hint's top left corner at the anchor's bottom left in screen coordinates. Without
    // an anchor the hint is not moved.
    if (anchor)
        move(anchor->mapToGlobal(QPoint(0, anchor->height())));
    show();
    if (!preservesFocus_)
        label_->setFocus(Qt::PopupFocusReason);
    // The delay is in seconds, so 2.5 starts a timer of 2500 ms; zero or less starts none. Showing
    // the hint again while the timer runs restarts the count.
    if (hideAfter_ > 0)
        hideTimer_.start(int(std::lround(hideAfter_ * 1000)));
}

void ORHintPopoverController::hideTimerFired() { close(); }

void ORHintPopoverController::hideEvent(QHideEvent* event)
{
    // Stopped however the hint was hidden; a timer left running could close a hint shown again
    // soon after.
    hideTimer_.stop();
    QFrame::hideEvent(event);
}
