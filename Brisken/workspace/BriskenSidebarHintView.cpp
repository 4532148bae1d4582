/*
 * Builds a tinted card with a bold title, a close button and a wrapped description, and remembers
 * across runs whether the user closed it. The constructor lays out the widgets first and then
 * reads the stored state, which decides whether the card starts visible. Later changes go through
 * setClosedByUser, which keeps the flag, the stored setting, the visibility and the signal in
 * step.
 */
#include "BriskenSidebarHintView.h"

#include "platform/BriskenDefaults.h"
#include "utilities/BriskenLocalization.h"

#include <QGridLayout>
#include <QLabel>
#include <QToolButton>

BriskenSidebarHintView::BriskenSidebarHintView(const QString& objectName, const QString& settingsKey, QWidget* parent)
    : QFrame(parent)
    , settingsKey_(settingsKey)
{
    // The style sheet below selects by this name, so the background and rounded corners apply to
    // the card and not to the labels inside it.
    setObjectName(objectName);
    // A quiet tinted card: it explains, it does not ask for anything.
    setStyleSheet(QStringLiteral("#%1 { background: palette(alternate-base); border-radius: 6px; }").arg(objectName));
    title_ = new QLabel(this);
    QFont titleFont = title_->font();
    titleFont.setPixelSize(12);
    titleFont.setWeight(QFont::DemiBold);
    title_->setFont(titleFont);
    description_ = new QLabel(this);
    QFont bodyFont = description_->font();
    bodyFont.setPixelSize(11);
    description_->setFont(bodyFont);
    description_->setWordWrap(true);
    description_->setForegroundRole(QPalette::PlaceholderText);
    // The width follows the sidebar, never the text: a long description wraps instead of widening it.
    description_->setSizePolicy(QSizePolicy::Ignored, QSizePolicy::Preferred);
    close_ = new QToolButton(this);
    close_->setObjectName(QStringLiteral("buttonCloseSidebarHint"));
    close_->setAutoRaise(true);
    close_->setText(QStringLiteral("✕"));
    close_->setToolTip(localized("SIDEBAR_ZONES_HINT_HIDE_MENU_ITEM_TITLE", "Hide Hint"));
    auto* layout = new QGridLayout(this);
    layout->setContentsMargins(10, 6, 4, 8);
    layout->setHorizontalSpacing(4);
    layout->setVerticalSpacing(2);
    layout->addWidget(title_, 0, 0);
    layout->addWidget(close_, 0, 1, Qt::AlignRight | Qt::AlignTop);
    layout->addWidget(description_, 1, 0, 1, 2);
    // The title column takes all spare width, which keeps the close button at the right edge.
    layout->setColumnStretch(0, 1);
    connect(close_, &QToolButton::clicked, this, [this] { setClosedByUser(true); });
    // Without a stored value the card counts as open, so it shows on first use.
    closed_ = BriskenDefaults::standard().boolForKey(settingsKey_, false);
    setVisible(!closed_);
}

void BriskenSidebarHintView::setTexts(const QString& title, const QString& description)
{
    title_->setText(title);
    description_->setText(description);
}

QString BriskenSidebarHintView::title() const { return title_->text(); }
QString BriskenSidebarHintView::description() const { return description_->text(); }

void BriskenSidebarHintView::setClosedByUser(bool closed)
{
    // Repeating the current state writes no setting and emits no signal, so a slot that calls back
    // with the same value cannot loop.
    if (closed == closed_)
        return;
    closed_ = closed;
    BriskenDefaults::standard().setValue(settingsKey_, closed);
    setVisible(!closed);
    emit closedChanged(closed);
}
