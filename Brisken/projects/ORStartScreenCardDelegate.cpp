/*
 * Draws the start-screen cards and turns mouse events on them into handler calls. Painting, hit
 * testing and editor placement all start from one card rectangle derived from the item's cell, so
 * what is seen and what is clickable stay in step. A press on the create card reaches editorEvent,
 * which remembers its index; eventFilter catches the release on the viewport, forgets the index
 * and may call the create handler. Pin and action clicks are settled on release in editorEvent. A
 * finished rename goes to its handler, not to the model. The parent has to be the item view for
 * the create card to work.
 */
#include "ORStartScreenCardDelegate.h"

#include "BriskenLocalization.h"
#include "ORBriskenProjectListView.h"
#include "ORProjectThumbnails.h"
#include "controls/ORStringFormatter.h"
#include "controls/WSBackGroundButton.h"

#include <QAbstractItemView>
#include <QApplication>
#include <QFileInfo>
#include <QLineEdit>
#include <QMouseEvent>
#include <QPainter>
#include <QPainterPath>

namespace {

// The picture takes the top 184 of the card's 248 pixels; the other 64 hold the title and the
// description.
constexpr int kPictureHeight = 184;
constexpr int kMargin = 8;

QRect cardRect(const QStyleOptionViewItem& option)
{
    const QRect r = option.rect;
    return QRect(r.x() + (r.width() - ORStartScreenCardDelegate::kCardWidth) / 2, r.y() + kMargin,
                 ORStartScreenCardDelegate::kCardWidth, ORStartScreenCardDelegate::kCardHeight);
}

} // namespace

// The cache holds up to 256 pictures, since each is inserted at the default cost of 1. The event
// filter goes on the viewport because that is where the view gets its mouse events.
ORStartScreenCardDelegate::ORStartScreenCardDelegate(QObject* parent)
    : QStyledItemDelegate(parent)
    , pictures_(256)
    , cardButton_(std::make_unique<WSBackGroundButton>())
{
    // Light, a shade darker while on (a pinned card's star).
    const WSBackGroundButton::Images pill =
        WSBackGroundButton::pillImages(QColor(255, 255, 255, 220), QColor(255, 244, 214, 235), 26);
    // The button only carries these images: paint() fetches them with images() and draws them at
    // the pin and action rectangles.
    cardButton_->setLeftBackgroundImage(pill.left);
    cardButton_->setBackgroundImage(pill.middle);
    cardButton_->setRightBackgroundImage(pill.right);
    cardButton_->setPressedLeftBackgroundImage(pill.pressedLeft);
    cardButton_->setPressedBackgroundImage(pill.pressedMiddle);
    cardButton_->setPressedRightBackgroundImage(pill.pressedRight);
    if (auto* view = qobject_cast<QAbstractItemView*>(parent))
        view->viewport()->installEventFilter(this);
}

// Defined here because the header only forward-declares WSBackGroundButton, and the unique_ptr
// needs the complete type to delete it.
ORStartScreenCardDelegate::~ORStartScreenCardDelegate() = default;

// Every card gets the same cell, 246 × 264: the gap is part of the width, and the margin is
// counted above and below the card.
QSize ORStartScreenCardDelegate::sizeHint(const QStyleOptionViewItem&, const QModelIndex&) const
{
    return QSize(kCardWidth + kGap, kCardHeight + 2 * kMargin);
}

// The zone count is part of the key because the picture is composed for it: the same thumbnail
// with 2 and with 3 zones makes two entries. The palette is not, so a cached picture keeps the
// colours it was made with until it is evicted or clearPictures() runs.
QImage ORStartScreenCardDelegate::cardPicture(const QString& thumbnailPath, int zones) const
{
    const QString key = thumbnailPath + QLatin1Char('|') + QString::number(zones);
    if (QImage* cached = pictures_.object(key))
        return *cached;
    // Counts cache misses, not distinct files: a picture evicted and shown again counts twice.
    ++decoded_;
    // A file that cannot be read gives a null image. It goes through cardImage and into the cache
    // like any other, so the file is not tried again while the entry lives.
    const QImage composite(thumbnailPath);
    const QPalette palette = QApplication::palette();
    auto* picture = new QImage(ORProjectThumbnails::cardImage(composite, zones, palette.color(QPalette::Window),
                                                              palette.color(QPalette::WindowText)));
    // The cache owns the picture from here on. Its cost of 1 is far below the limit, so insert()
    // does not delete it at once and the pointer can still be read for the return.
    pictures_.insert(key, picture);
    return *picture;
}

void ORStartScreenCardDelegate::paint(QPainter* painter, const QStyleOptionViewItem& option, const QModelIndex& index) const
{
    using View = ORBriskenProjectListView;
    const QPalette& palette = option.palette;
    const QRect card = cardRect(option);
    const int kind = index.data(View::CardKindRole).toInt();
    // The create card acts like a button: it is never shown as chosen.
    const bool selected = (option.state & QStyle::State_Selected) && kind != View::CreateCard;
    const bool hovered = option.state & QStyle::State_MouseOver;

    painter->save();
    painter->setRenderHint(QPainter::Antialiasing);
    QPainterPath outline;
    // The half-pixel inset puts the centre of the 1-pixel pen on pixel centres, which keeps the
    // antialiased border sharp.
    outline.addRoundedRect(QRectF(card).adjusted(0.5, 0.5, -0.5, -0.5), 8, 8);
    painter->fillPath(outline, palette.color(QPalette::Base));
    painter->setPen(QPen(selected ? palette.color(QPalette::Highlight) : palette.color(QPalette::Mid), selected ? 3 : 1));
    painter->drawPath(outline);

    const QRect picture(card.x(), card.y(), kCardWidth, kPictureHeight);
    // A second save, so that the clip, pen, brush and font of the picture area end with it and do
    // not reach the texts and buttons.
    painter->save();
    QPainterPath top;
    top.addRoundedRect(QRectF(picture), 8, 8);
    painter->setClipPath(top);
    const QColor text = palette.color(QPalette::WindowText);
    QFont titleFont = option.font;
    titleFont.setBold(true);
    if (kind == View::ProjectCard) {
        painter->drawImage(picture.topLeft(),
                           cardPicture(index.data(View::ThumbnailRole).toString(), index.data(View::ZoneCountRole).toInt()));
    } else if (kind == View::CreateCard) {
        // pressed_ is set by editorEvent and cleared by eventFilter; both request a repaint, which
        // is what makes this darker shade come and go.
        painter->fillRect(picture, pressed_ == index ? palette.color(QPalette::AlternateBase).darker(105)
                                                     : palette.color(QPalette::AlternateBase));
        QFont big = option.font;
        big.setPixelSize(96);
        painter->setFont(big);
        painter->setPen(palette.color(QPalette::Highlight));
        painter->drawText(picture, Qt::AlignCenter, QStringLiteral("+"));
    } else {
        // A document with a folded corner and an arrow into it: a file to bring in.
        painter->fillRect(picture, palette.color(QPalette::AlternateBase));
        const QPointF c = QRectF(picture).center();
        QPainterPath page;
        page.moveTo(c + QPointF(-32, -42));
        page.lineTo(c + QPointF(14, -42));
        page.lineTo(c + QPointF(32, -24));
        page.lineTo(c + QPointF(32, 42));
        page.lineTo(c + QPointF(-32, 42));
        page.closeSubpath();
        painter->setPen(QPen(palette.color(QPalette::Highlight), 3, Qt::SolidLine, Qt::RoundCap, Qt::RoundJoin));
        painter->setBrush(palette.color(QPalette::Base));
        painter->drawPath(page);
        painter->drawPolyline(QPolygonF({c + QPointF(14, -42), c + QPointF(14, -24), c + QPointF(32, -24)}));
        painter->drawLine(c + QPointF(0, -14), c + QPointF(0, 24));
        painter->drawPolyline(QPolygonF({c + QPointF(-12, 12), c + QPointF(0, 24), c + QPointF(12, 12)}));
        painter->setBrush(Qt::NoBrush);
    }
    painter->restore();
    painter->setPen(QPen(palette.color(QPalette::Mid), 1));
    // QRect::bottom() is the last row inside the rectangle, so one more is the first row under the
    // picture: with the card at y 8 the picture ends at 191 and the line lies at 192.
    painter->drawLine(picture.bottomLeft() + QPoint(0, 1), picture.bottomRight() + QPoint(0, 1));

    // Texts are plain: a name is never read as markup.
    const QRect titleRect(card.x() + 10, picture.bottom() + 8, kCardWidth - 20, 22);
    const QRect lineRect(card.x() + 10, titleRect.bottom() + 2, kCardWidth - 20, 20);
    painter->setFont(titleFont);
    painter->setPen(text);
    const QString title = index.data(Qt::DisplayRole).toString();
    painter->drawText(titleRect, Qt::AlignLeft | Qt::AlignVCenter,
                      QFontMetrics(titleFont).elidedText(title, Qt::ElideRight, titleRect.width()));
    painter->setFont(option.font);
    painter->setPen(palette.color(QPalette::PlaceholderText));
    // Elided in the middle, so that a long text keeps both its beginning and its end.
    painter->drawText(lineRect, Qt::AlignLeft | Qt::AlignVCenter,
                      option.fontMetrics.elidedText(index.data(View::DescriptionRole).toString(), Qt::ElideMiddle,
                                                    lineRect.width()));

    // The pin: always on a pinned card, on hover for the others.
    if (kind == View::ProjectCard && (index.data(View::FavoriteRole).toBool() || hovered)) {
        // The same rectangle that editorEvent tests for the click.
        const QRectF pin(pinRect(option.rect));
        WSBackGroundButton::drawBackground(*painter, pin, cardButton_->images(), index.data(View::FavoriteRole).toBool());
        QFont star = option.font;
        star.setPixelSize(18);
        painter->setFont(star);
        painter->setPen(index.data(View::FavoriteRole).toBool() ? QColor(0xE0, 0x9A, 0x00) : QColor(0x90, 0x90, 0x90));
        painter->drawText(pin, Qt::AlignCenter, index.data(View::FavoriteRole).toBool() ? QStringLiteral("★") : QStringLiteral("☆"));
    }
    if (kind == View::ProjectCard && hovered) {
        const QRectF action(actionRect(option.rect));
        WSBackGroundButton::drawBackground(*painter, action, cardButton_->images(), false);
        painter->setPen(QColor(0x50, 0x50, 0x50));
        QFont dots = option.font;
        dots.setPixelSize(16);
        dots.setBold(true);
        painter->setFont(dots);
        painter->drawText(action, Qt::AlignCenter, QStringLiteral("⋯"));
    }
    painter->restore();
}

// The other editor methods cast their widget to QLineEdit without checking, so the type made here
// must stay a QLineEdit or derive from it.
QWidget* ORStartScreenCardDelegate::createEditor(QWidget* parent, const QStyleOptionViewItem&, const QModelIndex&) const
{
    auto* editor = new QLineEdit(parent);
    editor->setObjectName(QStringLiteral("textFieldStartScreenCardName"));
    ORTextFormatter::attach(std::make_shared<ORNameFormatter>(), editor);
    return editor;
}

void ORStartScreenCardDelegate::setEditorData(QWidget* editor, const QModelIndex& index) const
{
    auto* line = static_cast<QLineEdit*>(editor);
    line->setText(index.data(Qt::DisplayRole).toString());
    // With everything selected, typing replaces the old name at once.
    line->selectAll();
}

void ORStartScreenCardDelegate::setModelData(QWidget* editor, QAbstractItemModel*, const QModelIndex& index) const
{
    // The list decides the name (unique among the kind, written into the file); the cards are
    // rebuilt from it, so the model is not written here.
    if (rename_)
        rename_(index, static_cast<QLineEdit*>(editor)->text());
}

// Lays the editor over the painted title, slightly larger on all sides: 4 pixels wider left and
// right, and rows 198 to 223 against the title's 199 to 220 for a card at y 8.
void ORStartScreenCardDelegate::updateEditorGeometry(QWidget* editor, const QStyleOptionViewItem& option, const QModelIndex&) const
{
    const QRect card = cardRect(option);
    editor->setGeometry(card.x() + 6, card.y() + kPictureHeight + 6, kCardWidth - 12, 26);
}

QRect ORStartScreenCardDelegate::pinRect(const QRect& cell)
{
    QStyleOptionViewItem option;
    option.rect = cell;
    const QRect card = cardRect(option);
    return QRect(card.x() + 8, card.y() + 8, 26, 26);
}

bool ORStartScreenCardDelegate::eventFilter(QObject* watched, QEvent* event)
{
    // The release is watched on the viewport: it may happen outside every card, where no item
    // hears it, and the pressed look must still go.
    auto* view = qobject_cast<QAbstractItemView*>(parent());
    if (view && watched == view->viewport()) {
        // A persistent index turns invalid when its row is removed or the model is reset; a
        // release after that creates nothing.
        if (event->type() == QEvent::MouseButtonRelease && pressed_.isValid()) {
            const QPoint at = static_cast<QMouseEvent*>(event)->position().toPoint();
            // Worked out before pressed_ is cleared, since the cell is looked up from it.
            // visualRect() and the event position are both in viewport coordinates.
            const bool inside = cardRectOfCell(view->visualRect(pressed_)).contains(at);
            // Cleared before the handler runs, so that whatever create_ sets off no longer finds a
            // pressed card.
            pressed_ = QPersistentModelIndex();
            view->viewport()->update();
            if (inside && create_)
                create_();
        }
        // The release is only observed: returning false lets the view go on to handle it.
        return false;
    }
    // Events of other watched objects, such as the open name editor, need the base class: it
    // commits or closes the editor on Enter, Escape and loss of focus.
    return QStyledItemDelegate::eventFilter(watched, event);
}

QRect ORStartScreenCardDelegate::cardRectOfCell(const QRect& cell)
{
    QStyleOptionViewItem option;
    option.rect = cell;
    return cardRect(option);
}

bool ORStartScreenCardDelegate::editorEvent(QEvent* event, QAbstractItemModel* model, const QStyleOptionViewItem& option,
                                            const QModelIndex& index)
{
    if (index.data(ORBriskenProjectListView::CardKindRole).toInt() == ORBriskenProjectListView::CreateCard) {
        // The cast comes before the type is known, so the pointer may only be used after the event
        // type check in the condition.
        auto* mouse = static_cast<QMouseEvent*>(event);
        if (event->type() == QEvent::MouseButtonPress && mouse->button() == Qt::LeftButton
            && cardRect(option).contains(mouse->position().toPoint())) {
            // Only remembers the press; the event still goes on to the base class below.
            pressed_ = index;
            if (auto* view = qobject_cast<QAbstractItemView*>(parent()))
                view->viewport()->update(option.rect);
        }
    }
    if (event->type() == QEvent::MouseButtonRelease && (pin_ || action_)
        && index.data(ORBriskenProjectListView::CardKindRole).toInt() == ORBriskenProjectListView::ProjectCard) {
        auto* mouse = static_cast<QMouseEvent*>(event);
        if (mouse->button() == Qt::LeftButton && pin_ && pinRect(option.rect).contains(mouse->position().toPoint())) {
            pin_(index);
            // Handled, and left at once: nothing after the handler depends on the index still
            // being valid.
            return true;
        }
        if (mouse->button() == Qt::LeftButton && action_ && actionRect(option.rect).contains(mouse->position().toPoint())) {
            // The point is passed in viewport coordinates, so the receiver has to map it to place
            // anything on the screen.
            action_(index, mouse->position().toPoint());
            return true;
        }
    }
    return QStyledItemDelegate::editorEvent(event, model, option, index);
}

QRect ORStartScreenCardDelegate::actionRect(const QRect& cell)
{
    QStyleOptionViewItem option;
    option.rect = cell;
    const QRect card = cardRect(option);
    // QRect::right() is the last column inside the card, x + 229, so the button covers x + 195 to
    // x + 220.
    return QRect(card.right() - 8 - 26, card.y() + 8, 26, 26);
}
