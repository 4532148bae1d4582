/*
 * Paints the network table's cells and reports what the user does in them. Painting starts with
 * the style's background, then branches on the column id: placeholder bars first, then the level
 * bar, the sparkline, ordinary text and finally the composed SSID cell. The check box and pin
 * rectangles are shared between painting and mouse handling, so the clickable areas follow the
 * drawn ones. Opening and closing an alias editor is signalled, which lets the table be held still
 * in between.
 */
#include "BriskenDiscoverCellDelegate.h"

#include "BriskenDiscoverCellText.h"
#include "BriskenDiscoverTableModel.h"
#include "BriskenScannerModel.h"
#include "controls/ORButton.h"

#include <QApplication>
#include <QLineEdit>
#include <QMouseEvent>
#include <QPainter>
#include <QPainterPath>

#include <cmath>

namespace {
// Columns are told apart by id and not by position, so the branches do not depend on the column
// order.
QString columnId(const QModelIndex& index)
{
    return index.data(BriskenDiscoverTableModel::ColumnIdRole).toString();
}

void paintLock(QPainter* p, const QRectF& r, const QColor& colour)
{
    p->save();
    p->setRenderHint(QPainter::Antialiasing);
    p->setPen(QPen(colour, 1.2));
    p->setBrush(Qt::NoBrush);
    // For the 10 by 12 rectangle of the SSID cell the body is 8 wide and 7 high; it starts 5 below
    // the top and ends on the bottom edge.
    const QRectF body(r.left() + 1, r.center().y() - 1, r.width() - 2, r.height() / 2 + 1);
    QPainterPath shackle;
    shackle.moveTo(body.left() + 2, body.top());
    // Starts at the left (180 degrees) and sweeps clockwise over the top to the right; a positive
    // sweep would bend the shackle downwards.
    shackle.arcTo(QRectF(body.left() + 2, r.top() + 1, body.width() - 4, body.height()), 180, -180);
    p->drawPath(shackle);
    p->setBrush(colour);
    p->drawRoundedRect(body, 1.5, 1.5);
    p->restore();
}

void paintPin(QPainter* p, const QRectF& r, const QColor& colour, bool pinned)
{
    p->save();
    p->setRenderHint(QPainter::Antialiasing);
    p->setPen(QPen(colour, 1.2));
    // A filled head means pinned; a hollow one is the offer to pin, shown under the pointer.
    p->setBrush(pinned ? QBrush(colour) : QBrush(Qt::NoBrush));
    const QPointF c(r.center().x(), r.top() + r.height() * 0.38);
    p->drawEllipse(c, r.width() * 0.28, r.width() * 0.28);
    p->drawLine(QPointF(c.x(), c.y() + r.width() * 0.28), QPointF(c.x(), r.bottom() - 1));
    p->restore();
}
}

BriskenDiscoverCellDelegate::BriskenDiscoverCellDelegate(BriskenScannerModel& model, QObject* parent)
    : QStyledItemDelegate(parent), model_(model)
{
}

QRect BriskenDiscoverCellDelegate::checkboxRect(const QRect& cell)
{
    return QRect(cell.left() + 4, cell.center().y() - 7, 15, 15);
}

QRect BriskenDiscoverCellDelegate::pinRect(const QRect& cell)
{
    // QRect::right() is the last pixel inside the cell, so the pin covers right - 18 to right - 5.
    return QRect(cell.right() - 18, cell.center().y() - 7, 14, 15);
}

void BriskenDiscoverCellDelegate::paintCheckbox(QPainter* p, const QRect& box, const QColor& colour, bool checked)
{
    p->save();
    p->setRenderHint(QPainter::Antialiasing);
    // The inset turns the 15 pixel box into a 12 pixel square, and the tick below is placed in
    // fractions of it.
    const QRectF r = QRectF(box).adjusted(1.5, 1.5, -1.5, -1.5);
    // Without a valid colour the frame falls back to grey.
    p->setPen(QPen(colour.isValid() ? colour : QColor(128, 128, 128), 1));
    p->setBrush(checked ? QBrush(colour) : QBrush(QColor(255, 255, 255)));
    p->drawRoundedRect(r, 3, 3);
    if (checked) {
        p->setPen(QPen(Qt::white, 1.6, Qt::SolidLine, Qt::RoundCap, Qt::RoundJoin));
        QPainterPath tick;
        tick.moveTo(r.left() + r.width() * 0.22, r.top() + r.height() * 0.52);
        tick.lineTo(r.left() + r.width() * 0.43, r.top() + r.height() * 0.74);
        tick.lineTo(r.left() + r.width() * 0.80, r.top() + r.height() * 0.28);
        p->setBrush(Qt::NoBrush);
        p->drawPath(tick);
    }
    p->restore();
}

void BriskenDiscoverCellDelegate::paintLevel(QPainter* p, const QRect& rect, qint64 snr, bool placeholder)
{
    // The SNR out of 86 dB: red up to 20, orange up to 40, green above.
    ORLevelIndicatorCell level;
    level.minValue = 0;
    level.maxValue = 86;
    level.criticalValue = 20;
    level.warningValue = 40;
    // The names run against the meaning here: fillColor is the red of weak signals and
    // criticalFillColor the green of strong ones. Keep the limits and colours in step with
    // levelColorForSNR, which colours the sparkline.
    level.fillColor = QColor(255, 89, 81);
    level.warningFillColor = QColor(253, 138, 55);
    level.criticalFillColor = QColor(23, 181, 95);
    level.emptyFillColor = QColor(200, 200, 200, 110);
    // A negative SNR is drawn as an empty bar, just like a placeholder.
    level.draw(*p, QRectF(rect.adjusted(4, 0, -4, 0)), placeholder ? 0.0 : double(std::max<qint64>(0, snr)));
}

void BriskenDiscoverCellDelegate::paint(QPainter* p, const QStyleOptionViewItem& option, const QModelIndex& index) const
{
    const QString id = columnId(index);
    const QVariant placeholder = index.data(BriskenDiscoverTableModel::PlaceholderRole);
    // A copy, since its text is cleared for the background; the plain text branch below fills a
    // fresh one.
    QStyleOptionViewItem opt = option;
    initStyleOption(&opt, index);

    // Background and selection through the style, without text.
    opt.text.clear();
    const QWidget* widget = option.widget;
    QStyle* style = widget ? widget->style() : QApplication::style();
    style->drawPrimitive(QStyle::PE_PanelItemViewItem, &opt, p, widget);

    // Handled before the real columns, so a placeholder row never reaches the code that reads
    // network data.
    if (placeholder.isValid()) {
        if (id == QLatin1String("LEVEL")) {
            paintLevel(p, option.rect, 0, true);
            return;
        }
        // The role's number is the bar's length in space characters; zero leaves the cell blank.
        const int spaces = placeholder.toInt();
        if (spaces <= 0)
            return;
        QFont font = option.font;
        font.setPointSize(10);
        const int width = std::min(option.rect.width() - 8, QFontMetrics(font).horizontalAdvance(QString(spaces, QLatin1Char(' '))));
        const int left = option.rect.left() + (id == QLatin1String("SSID") ? 24 : 4);
        p->save();
        p->setRenderHint(QPainter::Antialiasing);
        p->setPen(Qt::NoPen);
        p->setBrush(QColor(160, 160, 160, 70));
        // The SSID bar starts 20 pixels further right and is 20 shorter, so both kinds end alike.
        // With spaces measuring 150 pixels in a wide cell, it runs from 24 to 154 and the others
        // from 4 to 154.
        p->drawRoundedRect(QRectF(left, option.rect.center().y() - 6, std::max(0, width - (left - option.rect.left() - 4)), 12), 3, 3);
        p->restore();
        return;
    }

    if (id == QLatin1String("LEVEL")) {
        paintLevel(p, option.rect, index.data(BriskenDiscoverTableModel::SNRRole).toLongLong(), false);
        return;
    }
    if (id == QLatin1String("GRAPH")) {
        const QString bssid = index.data(BriskenDiscoverTableModel::BSSIDRole).toString();
        // The history belongs to the model and is read under its lock. The guard lives until this
        // branch returns, so the SNR lookup and the drawing also run with the lock held.
        std::lock_guard guard(model_.lock());
        const QRectF bounds = QRectF(option.rect).adjusted(2, 3, -2, -3);
        const QPainterPath path = BriskenDiscoverCellText::sparklinePath(model_.historyDatesArray(), model_.historyDict(),
                                                                         bssid, bounds, sparklineInterval_);
        // Happens without dates, without a BSSID or with an interval of zero or less; the
        // background stays.
        if (path.isEmpty())
            return;
        const QColor colour =
            BriskenDiscoverCellText::levelColorForSNR(index.data(BriskenDiscoverTableModel::SNRRole).toLongLong());
        QColor light = colour;
        light.setAlphaF(0.2);
        p->save();
        p->setRenderHint(QPainter::Antialiasing);
        // The path can leave the cell, because its oldest sample may lie before the interval and
        // its level is not limited.
        p->setClipRect(option.rect);
        p->fillPath(path, light);
        p->setPen(QPen(colour, 1));
        p->setBrush(Qt::NoBrush);
        p->drawPath(path);
        p->restore();
        return;
    }
    if (id != QLatin1String("SSID")) {
        QStyleOptionViewItem textOpt = option;
        initStyleOption(&textOpt, index);
        style->drawControl(QStyle::CE_ItemViewItem, &textOpt, p, widget);
        return;
    }

    // The SSID cell: check box, lock, name, pin, connected mark.
    const QRect cell = option.rect;
    const QColor colour = index.data(BriskenDiscoverTableModel::ColorRole).value<QColor>();
    paintCheckbox(p, checkboxRect(cell), colour, index.data(BriskenDiscoverTableModel::CheckedRole).toBool());
    const QColor textColour = index.data(Qt::ForegroundRole).value<QColor>();
    const bool selected = option.state & QStyle::State_Selected;
    // The lock, pin and name share this colour, so they stay readable on the selection.
    const QColor ink = selected ? option.palette.color(QPalette::HighlightedText) : textColour;
    if (index.data(BriskenDiscoverTableModel::SecuredRole).toBool())
        paintLock(p, QRectF(cell.left() + 23, cell.center().y() - 6, 10, 12), ink);
    const bool pinned = index.data(BriskenDiscoverTableModel::PinnedRole).toBool();
    const bool hover = option.state & QStyle::State_MouseOver;
    const bool connected = index.data(BriskenDiscoverTableModel::ConnectedRole).toBool();
    // The limit for the name, moved left by each mark drawn. In a cell 200 wide starting at 0 it
    // is 195; a pin moves it to 179 and a connected mark then to 166, leaving 166 - 37 = 129
    // pixels for the name.
    int right = cell.right() - 4;
    if (pinned || hover) {
        paintPin(p, pinRect(cell), ink, pinned);
        right = pinRect(cell).left() - 2;
    }
    if (connected) {
        const QRectF mark(right - 10, cell.center().y() - 4, 8, 8);
        p->save();
        p->setRenderHint(QPainter::Antialiasing);
        p->setPen(Qt::NoPen);
        p->setBrush(QColor(23, 150, 230));
        p->drawEllipse(mark);
        p->restore();
        right = int(mark.left()) - 3;
    }
    // The name starts at 37 with or without a lock, which keeps names aligned between rows.
    const QRect textRect(cell.left() + 37, cell.top(), std::max(0, right - cell.left() - 37), cell.height());
    p->save();
    // Must precede the drawing call, whose eliding measures with the painter's current font.
    p->setFont(index.data(Qt::FontRole).value<QFont>());
    p->setPen(ink);
    const QString text = index.data(Qt::DisplayRole).toString();
    // Plain text, elided: a name from the air is never read as markup.
    p->drawText(textRect, Qt::AlignLeft | Qt::AlignVCenter | Qt::TextSingleLine,
                p->fontMetrics().elidedText(text, Qt::ElideRight, textRect.width()));
    p->restore();
}

QSize BriskenDiscoverCellDelegate::sizeHint(const QStyleOptionViewItem& option, const QModelIndex& index) const
{
    QSize size = QStyledItemDelegate::sizeHint(option, index);
    const QString id = columnId(index);
    // Adds room for the marks painted around the name, which the base class does not know about.
    if (id == QLatin1String("SSID"))
        size.rwidth() += 60;
    // A fixed row height, whatever the font asks for.
    size.setHeight(24);
    return size;
}

bool BriskenDiscoverCellDelegate::editorEvent(QEvent* event, QAbstractItemModel* model, const QStyleOptionViewItem& option,
                                              const QModelIndex& index)
{
    // Acts on release, and not on placeholder rows, which have no network to check or pin.
    if (event->type() == QEvent::MouseButtonRelease && columnId(index) == QLatin1String("SSID")
        && !index.data(BriskenDiscoverTableModel::PlaceholderRole).isValid()) {
        auto* mouse = static_cast<QMouseEvent*>(event);
        if (mouse->button() == Qt::LeftButton) {
            const QPoint at = mouse->position().toPoint();
            // Two pixels of slack on each side make the 15 pixel box a 19 pixel target. Returning
            // true keeps the click from the base class.
            if (checkboxRect(option.rect).adjusted(-2, -2, 2, 2).contains(at)) {
                emit checkboxClicked(index);
                return true;
            }
            if (pinRect(option.rect).adjusted(-2, -2, 2, 2).contains(at)) {
                emit pinClicked(index);
                return true;
            }
        }
    }
    return QStyledItemDelegate::editorEvent(event, model, option, index);
}

QWidget* BriskenDiscoverCellDelegate::createEditor(QWidget* parent, const QStyleOptionViewItem& option,
                                                   const QModelIndex& index) const
{
    // A null editor tells the view that the cell cannot be edited in place.
    if (columnId(index) != QLatin1String("ALIAS"))
        return nullptr;
    auto* field = new QLineEdit(parent);
    // 32 characters as the alias store counts them (UTF-16 units), never bytes.
    field->setMaxLength(32);
    field->setFrame(false);
    // Paired with the false sent by destroyEditor; BriskenDiscoverAliasEditing derives its edited
    // state from the two.
    emit aliasEditingChanged(true);
    return field;
}

// The view comes here whether the edit was committed or cancelled, so the table is released in
// both cases.
void BriskenDiscoverCellDelegate::destroyEditor(QWidget* editor, const QModelIndex& index) const
{
    QStyledItemDelegate::destroyEditor(editor, index);
    emit aliasEditingChanged(false);
}
