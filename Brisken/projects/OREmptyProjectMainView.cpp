/*
 * Builds and paints the screen that offers to create a building or a zone, in a planning and a
 * survey variant. Changing the variant runs applyVariant, which pushes the planning flag into both
 * cards, the texts, the sizes and the footer. The screen paints the backdrop (glow, grid, card
 * shadows) and each card paints its translucent body and icon above it, while child labels and
 * buttons supply the text and the clicks. A click runs the action stored in the card. The backdrop
 * is positioned from the card row's geometry, so it follows the layout.
 */
#include "OREmptyProjectMainView.h"

#include "BriskenLocalization.h"

#include <QEvent>
#include <QHBoxLayout>
#include <QLabel>
#include <QPainter>
#include <QPainterPath>
#include <QPushButton>
#include <QRadialGradient>
#include <QVBoxLayout>

#include <cmath>

namespace {

// Used for the card outline and also for the shadow's cut-out; the two must agree, or the shadow
// would show inside the corners or leave a gap there.
constexpr double kCardRadius = 20;
// Widths are applied as fixed and heights as minimums, so a longer translation makes a card
// taller, never wider.
constexpr int kSurveyCardWidth = 320;
constexpr int kSurveyCardHeight = 165;
constexpr int kPlanningCardWidth = 270;
constexpr int kPlanningCardHeight = 200;

// The text colour is given as a palette role and not as a fixed colour, so these labels follow a
// change between light and dark without further code. The parent owns the label.
QLabel* wrappedLabel(QWidget* parent, double pointSize, QFont::Weight weight, QPalette::ColorRole role)
{
    auto* l = new QLabel(parent);
    l->setWordWrap(true);
    l->setAlignment(Qt::AlignHCenter | Qt::AlignTop);
    l->setTextInteractionFlags(Qt::NoTextInteraction);
    QFont f = l->font();
    f.setPointSizeF(pointSize);
    f.setWeight(weight);
    l->setFont(f);
    l->setForegroundRole(role);
    return l;
}

// Lightness runs from 0 to 255, so a window colour in the lower half counts as dark.
bool paletteIsDark(const QPalette& palette)
{
    return palette.color(QPalette::Window).lightness() < 128;
}

} // namespace

// ---- card

OREmptyProjectActionCardView::OREmptyProjectActionCardView(QWidget* parent)
    : QWidget(parent)
{
    auto* column = new QVBoxLayout(this);
    column->setContentsMargins(8, 8, 8, 16);
    column->setSpacing(0);
    // An empty placeholder: it reserves a 50 by 50 place in the column, and the card's paintEvent
    // draws the icon at its geometry.
    iconView_ = new QWidget(this);
    iconView_->setFixedSize(50, 50);
    iconView_->setAttribute(Qt::WA_TransparentForMouseEvents);
    column->addWidget(iconView_, 0, Qt::AlignHCenter);
    title_ = wrappedLabel(this, 10, QFont::Medium, QPalette::WindowText);
    title_->setTextFormat(Qt::PlainText);
    column->addWidget(title_);
    column->addSpacing(8);
    subtitle_ = wrappedLabel(this, 8.5, QFont::Normal, QPalette::PlaceholderText);
    subtitle_->setTextFormat(Qt::PlainText);
    column->addWidget(subtitle_);
    column->addSpacing(16);
    // Takes up spare height, which keeps the button at the bottom when the card is taller than its
    // content; the 16 points above remain as the smallest gap.
    column->addStretch(1);
    button_ = new QPushButton(this);
    button_->setMinimumSize(120, 25);
    QPalette blue = button_->palette();
    blue.setColor(QPalette::Button, QColor(0x0A, 0x84, 0xFF));
    blue.setColor(QPalette::ButtonText, Qt::white);
    button_->setPalette(blue);
    column->addWidget(button_, 0, Qt::AlignHCenter);
    // The click goes through a slot that looks up the action at that moment, so the action may be
    // set or replaced after construction.
    connect(button_, &QPushButton::clicked, this, &OREmptyProjectActionCardView::actionButtonClicked);
}

// Fills the whole card in one call. An empty subtitle is accepted: the zone card starts that way
// and gets its text from applyVariant.
void OREmptyProjectActionCardView::configure(Icon icon, const QString& title, const QString& subtitle, const QString& actionTitle)
{
    setIcon(icon);
    title_->setText(title);
    subtitle_->setText(subtitle);
    button_->setText(actionTitle);
}

void OREmptyProjectActionCardView::setIcon(Icon icon)
{
    icon_ = icon;
    // The icon is painted by hand, so nothing shows the new one until a repaint is asked for.
    update();
}

void OREmptyProjectActionCardView::setSubtitle(const QString& subtitle)
{
    subtitle_->setText(subtitle);
}

// Relies on the constructor having installed a QVBoxLayout, since the cast is unchecked.
void OREmptyProjectActionCardView::setIsPlanning(bool planning)
{
    // A planning card leaves a little air between the icon and its title.
    auto* column = static_cast<QVBoxLayout*>(layout());
    column->setSpacing(0);
    column->setStretch(0, 0);
    // The gap is the title's own top margin, so going back to the survey variant removes it by
    // setting 0.
    title_->setContentsMargins(0, planning ? 8 : 0, 0, 0);
}

void OREmptyProjectActionCardView::actionButtonClicked()
{
    // Without an action the click does nothing; calling an empty std::function would throw.
    if (action_)
        action_();
}

// Mostly transparent in both themes, so the glow and grid painted by the screen show through the
// card.
QColor OREmptyProjectActionCardView::fillColor(bool dark)
{
    return dark ? QColor::fromRgbF(0, 0, 0, 0.15f) : QColor::fromRgbF(1, 1, 1, 0.3f);
}

QColor OREmptyProjectActionCardView::borderColor(bool dark)
{
    return dark ? QColor::fromRgbF(1, 1, 1, 0.12f) : QColor::fromRgbF(0, 0, 0, 0.12f);
}

void OREmptyProjectActionCardView::paintEvent(QPaintEvent*)
{
    QPainter p(this);
    p.setRenderHint(QPainter::Antialiasing);
    const bool dark = paletteIsDark(palette());
    // Moved in by half a pixel so that the 1-pixel border falls on whole pixels: on a 270-wide
    // card the line's centre runs from 0.5 to 269.5, and its stroke stays inside the widget.
    const QRectF card = QRectF(rect()).adjusted(0.5, 0.5, -0.5, -0.5);
    p.setPen(QPen(borderColor(dark), 1));
    p.setBrush(fillColor(dark));
    p.drawRoundedRect(card, kCardRadius, kCardRadius);

    // The icon: a stack of floors for a building, a floor plan for a zone, in the zone's colour.
    const QRectF icon = QRectF(iconView_->geometry()).adjusted(6, 6, -6, -6);
    const QColor accent = icon_ == AddBuilding ? QColor(0x0A, 0x84, 0xFF)
                        : icon_ == AddZonePlanning ? QColor(0x34, 0xC7, 0x59)
                                                    : QColor(0x8E, 0x5B, 0xE8);
    p.setPen(QPen(accent, 2, Qt::SolidLine, Qt::RoundCap, Qt::RoundJoin));
    p.setBrush(QColor(accent.red(), accent.green(), accent.blue(), 40));
    if (icon_ == AddBuilding) {
        // Drawn from the bottom floor up so that higher slabs overlap lower ones. In the 38-point
        // icon the slab centres lie 30, 19 and 8 points below its top; each slab is 12 high and
        // the step is 11, so neighbours overlap by one point.
        for (int level = 0; level < 3; ++level) {
            const double y = icon.bottom() - 8 - level * 11;
            QPolygonF slab({QPointF(icon.left() + 4, y), QPointF(icon.center().x(), y - 6),
                            QPointF(icon.right() - 4, y), QPointF(icon.center().x(), y + 6)});
            p.drawPolygon(slab);
        }
    } else {
        p.drawRoundedRect(icon.adjusted(2, 4, -2, -4), 3, 3);
        // The inner walls start on the outline just drawn. The horizontal one stops 6 points short
        // of the centre line, which leaves an opening beside the vertical wall.
        p.drawLine(QPointF(icon.center().x(), icon.top() + 4), QPointF(icon.center().x(), icon.center().y() + 3));
        p.drawLine(QPointF(icon.left() + 2, icon.center().y() + 3), QPointF(icon.center().x() - 6, icon.center().y() + 3));
        p.setBrush(accent);
        p.drawEllipse(QPointF(icon.right() - 10, icon.bottom() - 12), 3, 3);
    }
}

// ---- screen

OREmptyProjectMainView::OREmptyProjectMainView(QWidget* parent)
    : QWidget(parent)
{
    setObjectName(QStringLiteral("OREmptyProjectMainView"));
    auto* outer = new QVBoxLayout(this);
    outer->setContentsMargins(16, 16, 16, 16);
    outer->setSpacing(0);
    // Paired with the equal stretch at the end of the column; together they centre the content
    // vertically.
    outer->addStretch(1);

    title_ = wrappedLabel(this, 15, QFont::Bold, QPalette::WindowText);
    title_->setTextFormat(Qt::PlainText);
    title_->setText(localized("Text_EmptyStateHeader", "Where to start?"));
    outer->addWidget(title_, 0, Qt::AlignHCenter);
    outer->addSpacing(12);
    description_ = wrappedLabel(this, 10, QFont::Normal, QPalette::PlaceholderText);
    description_->setTextFormat(Qt::PlainText);
    outer->addWidget(description_, 0, Qt::AlignHCenter);
    outer->addSpacing(24);

    // The cards are children of this row, so their geometry is relative to it; painting on the
    // screen has to add the row's position.
    actions_ = new QWidget(this);
    auto* row = new QHBoxLayout(actions_);
    row->setContentsMargins(0, 0, 0, 0);
    // The planning text width in applyVariant counts this same 24, so the two must change
    // together.
    row->setSpacing(24);
    building_ = new OREmptyProjectActionCardView(actions_);
    building_->configure(OREmptyProjectActionCardView::AddBuilding,
                         localized("Text_EmptyStateAddBuildingTitle", "Multi-floor building"),
                         localized("Text_EmptyStateAddBuildingDescription",
                                   "Several levels stacked together. Wi-Fi passes between them. For homes and offices with multiple floors."),
                         localized("Button_CreateBuilding", "Create Building"));
    zone_ = new OREmptyProjectActionCardView(actions_);
    zone_->configure(OREmptyProjectActionCardView::AddZoneSurvey, localized("DEFAULT_ZONE_NAME", "Zone"), QString(),
                     localized("Button_CreateZone", "Create Zone"));
    row->addWidget(building_);
    row->addWidget(zone_);
    outer->addWidget(actions_, 0, Qt::AlignHCenter);
    outer->addSpacing(24);

    footer_ = wrappedLabel(this, 10, QFont::Normal, QPalette::PlaceholderText);
    // Rich text is needed for the emphasised phrase, which is why updateFooter escapes the
    // translated text it inserts.
    footer_->setTextFormat(Qt::RichText);
    outer->addWidget(footer_);
    outer->addStretch(1);
    // Called directly because setIsPlanning returns early when the value is unchanged and would
    // leave the first variant unapplied.
    applyVariant();
}

void OREmptyProjectMainView::setIsPlanning(bool planning)
{
    if (planning_ == planning)
        return;
    planning_ = planning;
    applyVariant();
}

void OREmptyProjectMainView::setOnAddBuildingBlock(std::function<void()> action)
{
    // Can be set in either variant; in survey mode the building card is hidden, so its button
    // cannot be clicked.
    building_->setOnActionBlock(std::move(action));
}

void OREmptyProjectMainView::setOnAddZoneBlock(std::function<void()> action)
{
    zone_->setOnActionBlock(std::move(action));
}

// Brings every part that depends on the planning flag up to date. The description's text and width
// must be set before fitDescription, which measures the height from both.
void OREmptyProjectMainView::applyVariant()
{
    building_->setVisible(planning_);
    building_->setIsPlanning(planning_);
    zone_->setIsPlanning(planning_);
    description_->setText(planning_ ? localized("Text_EmptyStateDescription",
                                                "A project can hold both buildings and standalone zones — add whatever you need.")
                                    : localized("EMPTY_PROJECT_SURVEY_MAIN_DESCRIPTION",
                                                "Create a zone to start building its Wi-Fi heatmap from real measurements."));
    zone_->setIcon(planning_ ? OREmptyProjectActionCardView::AddZonePlanning : OREmptyProjectActionCardView::AddZoneSurvey);
    zone_->setSubtitle(planning_ ? localized("Text_EmptyStateAddZoneDescription",
                                             "A single space or area: an apartment, one floor, a parking lot. If the site is single-level, start with a zone.")
                                 : localized("EMPTY_PROJECT_SURVEY_ZONE_SUBTITLE", "A single space you want to survey."));
    const int width = planning_ ? kPlanningCardWidth : kSurveyCardWidth;
    const int height = planning_ ? kPlanningCardHeight : kSurveyCardHeight;
    for (OREmptyProjectActionCardView* card : {building_, zone_}) {
        card->setFixedWidth(width);
        card->setMinimumHeight(height);
    }
    // The survey text reads as wide as its one card; planning's spans both.
    const int textWidth = planning_ ? 2 * kPlanningCardWidth + 24 : kSurveyCardWidth;
    description_->setFixedWidth(textWidth);
    fitDescription();
    updateFooter();
    update();
}

void OREmptyProjectMainView::fitDescription()
{
    // A wrapped label in a centred row gets one line unless its height is given.
    description_->ensurePolished();
    // The style and font must be settled before measuring, hence the polish first; otherwise the
    // height could belong to another font.
    description_->setFixedHeight(description_->heightForWidth(description_->width()));
}

void OREmptyProjectMainView::resizeEvent(QResizeEvent* event)
{
    fitDescription();
    QWidget::resizeEvent(event);
}

// Rebuilds the footer as HTML with one phrase emphasised. The phrase's colour is written into the
// HTML, so this must run again when the palette changes.
void OREmptyProjectMainView::updateFooter()
{
    footer_->setVisible(planning_);
    if (!planning_) {
        footer_->clear();
        return;
    }
    const QString text = localized("EMPTY_PROJECT_FOOTER_TEXT",
                                   "Not sure? Start with a zone — you can always combine zones into a building later.");
    const QString bold = localized("Text_EmptyStateHintBold", "Start with a zone");
    const QString strong = palette().color(QPalette::WindowText).name();
    // The phrase is searched for in the unescaped text, so the offsets fit the later cuts. With
    // the default texts it is found at 10 and is 17 long, so the rest starts at 27. A translation
    // whose sentence lacks the exact phrase is shown without emphasis.
    const qsizetype at = text.indexOf(bold);
    QString html;
    if (at < 0) {
        html = text.toHtmlEscaped();
    } else {
        // The three pieces are escaped one by one, leaving the span as the only markup. The colour
        // is filled in before joining, so a percent sign in a translation is not taken for a
        // placeholder.
        html = text.left(at).toHtmlEscaped() + QStringLiteral("<span style=\"font-weight:500; color:%1\">").arg(strong)
             + bold.toHtmlEscaped() + QStringLiteral("</span>") + text.mid(at + bold.size()).toHtmlEscaped();
    }
    footer_->setText(html);
}

bool OREmptyProjectMainView::isDark() const
{
    return paletteIsDark(palette());
}

QList<QColor> OREmptyProjectMainView::glowColors() const
{
    // A dark window gets about a third of the strength: the first colour's alpha falls from 0.16
    // to 0.056.
    const double factor = isDark() ? 0.35 : 1.0;
    return {QColor::fromRgbF(1.0f, 0.46f, 0.42f, float(0.16 * factor)), QColor::fromRgbF(1.0f, 0.84f, 0.38f, float(0.14 * factor)),
            QColor::fromRgbF(0.28f, 0.85f, 0.45f, float(0.14 * factor)), QColor::fromRgbF(0.25f, 0.58f, 1.0f, float(0.10 * factor))};
}

// At most 680 wide, narrower when the screen is; the height stays 420 even if the screen is lower.
QRectF OREmptyProjectMainView::gridRect() const
{
    // The grid lies behind the cards, centred across the screen and on the card row.
    const QRectF cards = actions_->geometry();
    const double w = std::min(double(width()), 680.0);
    const double h = 420.0;
    return QRectF(width() / 2.0 - w / 2.0, cards.center().y() - h / 2.0, w, h);
}

// Survey uses the grid's rectangle; planning enlarges it by a quarter, so 680 by 420 becomes 850
// by 525. On a screen 800 wide that is cut to 768. At 32 or less the result is empty, and
// paintEvent skips the glow.
QRectF OREmptyProjectMainView::glowRect() const
{
    const QRectF grid = gridRect();
    if (!planning_)
        return grid;
    QRectF glow(0, 0, grid.width() * 1.25, grid.height() * 1.25);
    glow.moveCenter(grid.center());
    // Kept 16 points inside the screen's sides.
    const double maxWidth = width() - 32.0;
    if (glow.width() > maxWidth) {
        // Setting the width keeps the left edge in place, so the rectangle has to be centred
        // again.
        glow.setWidth(maxWidth);
        glow.moveCenter(grid.center());
    }
    return glow;
}

void OREmptyProjectMainView::paintShadow(QPainter& painter, const QRectF& card)
{
    // Black, 6 points down, 12 points soft, at most a quarter strong; only outside the card, so
    // the glass of the card stays clear.
    QPainterPath card20;
    card20.addRoundedRect(card, kCardRadius, kCardRadius);
    QPainterPath outside;
    // The 40-point margin exceeds the shadow's furthest reach, 12 of growth plus 6 down, so the
    // clip cuts nothing but the card's own area.
    outside.addRect(card.adjusted(-40, -40, 40, 40));
    outside = outside.subtracted(card20);
    painter.save();
    painter.setClipPath(outside);
    painter.setPen(Qt::NoPen);
    const QRectF shadow = card.translated(0, 6);
    constexpr int steps = 12;
    // Twelve faint layers stacked from the widest inward imitate a blur: points near the card are
    // covered by more layers. Alpha rises from about 0.002 for the widest to 0.027 for the
    // narrowest, 0.175 in sum. Sideways the reach is 12, half the gap between the cards, so one
    // card's shadow does not touch the other.
    for (int i = steps; i >= 1; --i) {
        const double grow = i;
        const double alpha = 0.25 * (1.0 - double(i) / (steps + 1)) / steps * 1.4;
        painter.setBrush(QColor::fromRgbF(0, 0, 0, float(alpha)));
        painter.drawRoundedRect(shadow.adjusted(-grow, -grow, grow, grow), kCardRadius + grow, kCardRadius + grow);
    }
    painter.restore();
}

// The order matters: background, glow, grid, then shadows, each over the last. Qt paints the child
// cards afterwards, on top of everything here.
void OREmptyProjectMainView::paintEvent(QPaintEvent*)
{
    QPainter p(this);
    p.setRenderHint(QPainter::Antialiasing);
    p.fillRect(rect(), palette().color(QPalette::Window));

    // The glow: four soft spots of colour over the glow rectangle.
    const QRectF glow = glowRect();
    if (!glow.isEmpty()) {
        const QList<QColor> colors = glowColors();
        // Centres are fractions of the glow rectangle and radii fractions of its width, so the
        // spots stay round. At 680 by 420 the first has its centre at 176.8, 151.2 and a radius of
        // 312.8, so it reaches beyond the rectangle.
        const QPointF centres[] = {{0.26, 0.36}, {0.47, 0.53}, {0.72, 0.47}, {0.66, 0.75}};
        const double radii[] = {0.46, 0.44, 0.43, 0.38};
        p.save();
        for (int i = 0; i < 4; ++i) {
            const QPointF c(glow.left() + centres[i].x() * glow.width(), glow.top() + centres[i].y() * glow.height());
            const double r = radii[i] * glow.width();
            QRadialGradient gradient(c, r);
            // The outer stop keeps the same colour with no alpha, so only the strength fades and
            // the spot ends without an edge.
            QColor clear = colors[i];
            clear.setAlphaF(0);
            gradient.setColorAt(0, colors[i]);
            gradient.setColorAt(1, clear);
            p.setPen(Qt::NoPen);
            p.setBrush(gradient);
            p.drawEllipse(c, r, r);
        }
        p.restore();
    }

    // The grid: fine lines that fade out towards its edges.
    const QRectF grid = gridRect();
    const QColor line = isDark() ? QColor(255, 255, 255, 34) : QColor(0, 0, 0, 26);
    // An elliptical fade: a round gradient stretched to the grid's proportions.
    QRadialGradient fade(QPointF(0, 0), grid.height() / 2);
    QColor clearLine = line;
    clearLine.setAlpha(0);
    fade.setColorAt(0.0, line);
    fade.setColorAt(0.6, line);
    fade.setColorAt(1.0, clearLine);
    p.save();
    p.setClipRect(grid);
    QBrush fadeBrush(fade);
    // Points are scaled first and then moved to the grid's centre. For 680 by 420 the radius of
    // 210 stretches sideways to 340, so the lines vanish just at the edges; they keep full
    // strength over the inner 60 percent.
    fadeBrush.setTransform(QTransform::fromTranslate(grid.center().x(), grid.center().y()).scale(grid.width() / grid.height(), 1.0));
    p.setPen(QPen(fadeBrush, 1));
    constexpr double cell = 24;
    // The starting offset puts a line exactly on the centre: half of 680 is 340, the remainder by
    // 24 is 4, and 14 cells further comes 340. The horizontal lines do the same, starting at 18
    // and meeting 210.
    for (double x = grid.left() + std::fmod(grid.width() / 2, cell); x < grid.right(); x += cell)
        p.drawLine(QPointF(x, grid.top()), QPointF(x, grid.bottom()));
    for (double y = grid.top() + std::fmod(grid.height() / 2, cell); y < grid.bottom(); y += cell)
        p.drawLine(QPointF(grid.left(), y), QPointF(grid.right(), y));
    p.restore();

    // The visibility check keeps the hidden building card from leaving a shadow in survey mode.
    for (OREmptyProjectActionCardView* card : {building_, zone_})
        if (card->isVisible())
            paintShadow(p, QRectF(card->geometry().translated(actions_->pos())));
}

void OREmptyProjectMainView::changeEvent(QEvent* event)
{
    // The labels follow the palette by role, but the footer's HTML holds a fixed colour and the
    // glow and grid pick theirs while painting, so both are renewed here.
    if (event->type() == QEvent::PaletteChange) {
        updateFooter();
        update();
    }
    QWidget::changeEvent(event);
}
