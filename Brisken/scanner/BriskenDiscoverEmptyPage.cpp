/*
 * Builds the messages that stand in for an empty network table and shows them with an image and at
 * most one button. The static functions only describe a state; showState() applies it to widgets
 * that the constructor created once and that are reused for each state. The single button has two
 * jobs, and a flag set by showState() decides at click time whether it opens the location settings
 * or emits tryAgainClicked().
 */
#include "BriskenDiscoverEmptyPage.h"

#include "BriskenLocalization.h"
#include "BriskenLocationAlerts.h"
#include "BriskenScannerImages.h"

#include <QLabel>
#include <QPushButton>
#include <QVBoxLayout>

// Both button flags are false, so this state shows no button: finding nothing is not treated as a
// failure.
BriskenDiscoverEmptyPage::State BriskenDiscoverEmptyPage::noNetworksState()
{
    return {localizedString(QStringLiteral("DISCOVER_NO_NETWORKS_STR"), QStringLiteral("No Networks found nearby.")),
            localizedString(QStringLiteral("DISCOVER_NO_NETWORKS_DESC_STR"), QStringLiteral("Check WiFi Connection or choose another Filters.")),
            QStringLiteral("emptyStateImageNotFound"), false};
}

// The text becomes the description unchanged; an empty one leaves that label blank under the
// title.
BriskenDiscoverEmptyPage::State BriskenDiscoverEmptyPage::errorState(const QString& text)
{
    return {localizedString(QStringLiteral("DISCOVER_ERROR_TITLE"), QStringLiteral("Unable to discover surrounding networks")), text,
            QStringLiteral("emptyStateImageNotFound"), true};
}

// Shares its title with errorState() but turns tryAgain off and openLocationSettings on, which
// gives the button its other job. The description is two lines, the reason and then the remedy.
BriskenDiscoverEmptyPage::State BriskenDiscoverEmptyPage::locationState()
{
    return {localizedString(QStringLiteral("DISCOVER_ERROR_TITLE"), QStringLiteral("Unable to discover surrounding networks")),
            QStringLiteral("%1\n%2").arg(localizedString(QStringLiteral("DISCOVER_LOCATION_ERROR_TEXT"),
                                                         QStringLiteral("Brisken needs access to Location Services to collect WiFi data.")),
                                         localizedString(QStringLiteral("DISCOVER_LOCATION_ERROR_HOWTO"),
                                                         QStringLiteral("Please allow Brisken in the system's location settings."))),
            QStringLiteral("emptyStateImageLocation"), false, true};
}

// Labels and button have no content until showState() runs, so call it before the page is shown.
BriskenDiscoverEmptyPage::BriskenDiscoverEmptyPage(QWidget* parent) : QWidget(parent)
{
    setObjectName(QStringLiteral("discoverEmptyView"));
    auto* emptyLayout = new QVBoxLayout(this);
    // One part of the spare height goes above the content and two parts below, which puts it a
    // little over the middle.
    emptyLayout->addStretch(1);
    image_ = new QLabel(this);
    image_->setObjectName(QStringLiteral("imageViewEmpty"));
    image_->setAlignment(Qt::AlignCenter);
    emptyLayout->addWidget(image_);
    title_ = new QLabel(this);
    title_->setTextFormat(Qt::PlainText);
    title_->setAlignment(Qt::AlignCenter);
    QFont titleFont = title_->font();
    titleFont.setPointSizeF(titleFont.pointSizeF() * 1.4);
    titleFont.setBold(true);
    title_->setFont(titleFont);
    description_ = new QLabel(this);
    description_->setTextFormat(Qt::PlainText);
    description_->setAlignment(Qt::AlignCenter);
    description_->setWordWrap(true);
    button_ = new QPushButton(this);
    button_->setObjectName(QStringLiteral("buttonEmptyOpenPrefs"));
    emptyLayout->addWidget(title_);
    emptyLayout->addWidget(description_);
    emptyLayout->addWidget(button_, 0, Qt::AlignCenter);
    emptyLayout->addStretch(2);
    // Connected once for both jobs. The flag is read on each click, so a change of state needs no
    // reconnecting.
    connect(button_, &QPushButton::clicked, this, [this] {
        if (opensLocationSettings_)
            openPreferenceLocation();
        else
            emit tryAgainClicked();
    });
}

// May be called repeatedly. Each branch sets the button's visibility itself, because the previous
// state may have left it shown or hidden.
void BriskenDiscoverEmptyPage::showState(const State& state)
{
    title_->setText(state.title);
    description_->setText(state.description);
    imageName_ = state.image;
    // The screen's pixel ratio is read at this moment; the image is not fetched again until the
    // next call.
    image_->setPixmap(BriskenScannerImages::pixmap(state.image, QSize(96, 96), devicePixelRatioF()));
    // If a state sets both flags, tryAgain wins. The flag has to agree with the button text chosen
    // below, or a click would do something other than what the button says.
    opensLocationSettings_ = !state.tryAgain && state.openLocationSettings;
    if (state.tryAgain) {
        button_->setText(localizedString(QStringLiteral("msg002"), localized("msg002", "Try again")));
        button_->show();
    } else if (opensLocationSettings_) {
        button_->setText(localizedString(QStringLiteral("DISCOVER_LOCATION_ERROR_BUTTON"), QStringLiteral("Open System Settings")));
        button_->show();
    } else {
        button_->hide();
    }
}

// Read back from the labels, so it is what the page shows. The line break is there even when the
// description is empty, and a location state gives three lines in its default texts.
QString BriskenDiscoverEmptyPage::text() const
{
    return title_->text() + QLatin1Char('\n') + description_->text();
}
