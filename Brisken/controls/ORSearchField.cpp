/*
 * Paints a label badge over a line edit and keeps the typed text clear of it. Setting a label or
 * resizing the field recomputes the text margin, and painting asks for the badge again; both go
 * through rectForLabel, which also refreshes the tool tip. Focus changes are passed to an optional
 * delegate after the base class has handled them.
 */
#include "ORSearchField.h"

#include <QFontMetricsF>
#include <QIcon>
#include <QPainter>
#include <QPainterPath>

#include <cmath>

ORSearchField::ORSearchField(QWidget* parent)
    : QLineEdit(parent)
{
    setClearButtonEnabled(true);
    QIcon icon = QIcon::fromTheme(QStringLiteral("edit-find"));
    if (!icon.isNull())
        addAction(icon, QLineEdit::LeadingPosition);
    setMinimumWidth(180);
}

ORSearchField::~ORSearchField()
{
    responderDelegate_ = nullptr;
}

QFont ORSearchField::labelFont()
{
    QFont font;
    font.setPointSizeF(11 * 0.75);
    font.setPixelSize(11);
    return font;
}

void ORSearchField::setLabelString(const QString& label)
{
    // Stored first, because updateMargins measures the stored label.
    labelString_ = label;
    updateMargins();
    update();
}

ORSearchFieldBadge ORSearchField::badgeForLabelWidth(double labelWidth, double fieldHeight)
{
    // A label 60.4 wide gives 60 + 8 = 68 and no tool tip. One 120 wide gives 128, which is cut to
    // 100 and turns the tool tip on. In a field 25 high the badge starts at y 5.
    const double w = std::round(labelWidth) + 8.0;
    ORSearchFieldBadge badge;
    badge.rect = QRectF(28.0, (fieldHeight - 15.0) / 2.0, std::min(w, 100.0), 15.0);
    badge.expansionToolTip = w > 100.0;
    return badge;
}

QRectF ORSearchField::rectForLabel()
{
    if (labelString_.isEmpty()) {
        expansionToolTip_ = false;
        setToolTip(QString());
        return QRectF();
    }
    const QFontMetricsF metrics(labelFont());
    const ORSearchFieldBadge badge = badgeForLabelWidth(metrics.horizontalAdvance(labelString_), height());
    expansionToolTip_ = badge.expansionToolTip;
    setToolTip(expansionToolTip_ ? labelString_ : QString());
    return badge.rect;
}

void ORSearchField::updateMargins()
{
    const QRectF badge = rectForLabel();
    // Covers the badge's width plus a gap of 4, not its x: a badge 68 wide gives a margin of 72.
    // With no label the margin returns to 0.
    setTextMargins(badge.isEmpty() ? 0 : int(std::ceil(badge.width())) + 4, 0, 0, 0);
}

void ORSearchField::resizeEvent(QResizeEvent* event)
{
    QLineEdit::resizeEvent(event);
    updateMargins();
}

void ORSearchField::paintEvent(QPaintEvent* event)
{
    QLineEdit::paintEvent(event);
    if (labelString_.isEmpty())
        return;
    QRectF badge = rectForLabel();
    // The leading search icon takes the first part of the field; the badge follows it.
    if (actions().isEmpty())
        badge.moveLeft(6);
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    QPainterPath path;
    path.addRoundedRect(badge, 4, 4);
    painter.fillPath(path, QColor(142, 142, 147));
    painter.setPen(Qt::white);
    painter.setFont(labelFont());
    const QFontMetricsF metrics(labelFont());
    // The 4 taken off at each side are the 8 that badgeForLabelWidth added to the label's width.
    painter.drawText(badge.adjusted(4, 0, -4, 0), Qt::AlignCenter,
                     metrics.elidedText(labelString_, Qt::ElideRight, badge.width() - 8));
}

void ORSearchField::focusInEvent(QFocusEvent* event)
{
    QLineEdit::focusInEvent(event);
    if (responderDelegate_)
        responderDelegate_->textFieldDidBecomeFirstResponder(this);
}

void ORSearchField::focusOutEvent(QFocusEvent* event)
{
    QLineEdit::focusOutEvent(event);
    if (responderDelegate_)
        responderDelegate_->textFieldDidResignFirstResponder(this);
}
