/*
 * Builds a modal-style greeting whose one button ends it with a positive result. The constructor
 * lays out the icon, title, subtitle, Start button and consent line from top to bottom, taking its
 * texts from localization with English defaults. The consent line comes from eulaHtml, which puts
 * the two configured addresses into a translated sentence.
 */
#include "ORWelcomeWindow.h"

#include "BriskenApplicationIcon.h"
#include "BriskenLocalization.h"
#include "BriskenWebAddresses.h"

#include <QLabel>
#include <QPushButton>
#include <QStyle>
#include <QVBoxLayout>

ORWelcomeWindow::ORWelcomeWindow(QWidget* parent)
    : QDialog(parent)
{
    setObjectName(QStringLiteral("ORWelcomeWindow"));
    const QString title = localizedString(QStringLiteral("WELCOME_WINDOW_TITLE"), QStringLiteral("Welcome to Brisken"));
    setWindowTitle(title);
    auto* column = new QVBoxLayout(this);
    column->setContentsMargins(40, 32, 40, 28);
    column->setSpacing(14);

    auto* icon = new QLabel(this);
    icon->setPixmap(BriskenApplicationIcon::pixmap(96, devicePixelRatioF()));
    icon->setAlignment(Qt::AlignHCenter);
    column->addWidget(icon);

    labelTitle = new QLabel(title, this);
    labelTitle->setTextFormat(Qt::PlainText);
    labelTitle->setAlignment(Qt::AlignHCenter);
    QFont big = labelTitle->font();
    // Scales whatever size the label inherited, so a 10 point font becomes 18 points.
    big.setPointSizeF(big.pointSizeF() * 1.8);
    big.setBold(true);
    labelTitle->setFont(big);
    column->addWidget(labelTitle);

    labelSubTitle = new QLabel(localizedString(QStringLiteral("WELCOME_WINDOW_SUBTITLE"),
                                               QStringLiteral("Plan, survey and troubleshoot Wi-Fi networks:\nlive "
                                                              "scans, measured heat maps and predicted coverage.")),
                               this);
    // Plain text keeps a translation that contains markup characters from being read as HTML.
    labelSubTitle->setTextFormat(Qt::PlainText);
    labelSubTitle->setAlignment(Qt::AlignHCenter);
    column->addWidget(labelSubTitle);
    column->addSpacing(8);

    buttonStart = new QPushButton(
        localizedString(QStringLiteral("WELCOME_WINDOW_BUTTON_START_TITLE"), QStringLiteral("Start")), this);
    buttonStart->setDefault(true);
    buttonStart->setMinimumWidth(140);
    column->addWidget(buttonStart, 0, Qt::AlignHCenter);
    connect(buttonStart, &QPushButton::clicked, this, &ORWelcomeWindow::onButtonStart);

    labelEULA = new QLabel(this);
    labelEULA->setTextFormat(Qt::RichText);
    labelEULA->setText(eulaHtml());
    // The label opens a clicked link itself through the desktop, so no linkActivated handler is
    // needed.
    labelEULA->setOpenExternalLinks(true);
    labelEULA->setTextInteractionFlags(Qt::TextBrowserInteraction);
    labelEULA->setAlignment(Qt::AlignHCenter);
    column->addWidget(labelEULA);
}

ORWelcomeWindow* ORWelcomeWindow::welcomeWindow()
{
    // It has no parent and does not delete itself on closing, so the caller owns the window.
    return new ORWelcomeWindow;
}

QString ORWelcomeWindow::licenseAgreementUrl()
{
    // An empty address gives an empty string, which eulaHtml takes as "no link".
    return BriskenWebAddresses::configured(BriskenWebAddresses::kLicenseKey).toString(QUrl::FullyEncoded);
}

QString ORWelcomeWindow::privacyPolicyUrl()
{
    return BriskenWebAddresses::configured(BriskenWebAddresses::kPrivacyKey).toString(QUrl::FullyEncoded);
}

QString ORWelcomeWindow::eulaHtml()
{
    const QString agreement = localizedString(QStringLiteral("WELCOME_WINDOW_EULA_STR"), QStringLiteral("License Agreement"));
    const QString privacy = localizedString(QStringLiteral("WELCOME_WINDOW_PRIVACY_STR"), QStringLiteral("Privacy"));
    const QString sentence = localizedString(QStringLiteral("WELCOME_WINDOW_EULA_TEMPLATE_STR"),
                                             QStringLiteral("By proceeding, you agree to our %@ and %@"));
    // The template's slots are filled with markers first, so that the escaped texts and the links
    // never pass through the template's own escaping.
    // A name is a link only while its address is set; no address is built in.
    const auto linked = [](const QString& url, const QString& text) {
        // Both values go into one arg call. Chained calls would take an escape in the address,
        // such as %20, for a further place marker.
        return url.isEmpty() ? text.toHtmlEscaped()
                             : QStringLiteral("<a href=\"%1\">%2</a>").arg(url.toHtmlEscaped(), text.toHtmlEscaped());
    };
    // Escaping comes before the links go in, or their tags would show as text. It leaves "%@"
    // intact, so the slots can still be found.
    QString html = sentence.toHtmlEscaped();
    const qsizetype first = html.indexOf(QStringLiteral("%@"));
    if (first >= 0)
        html.replace(first, 2, linked(licenseAgreementUrl(), agreement));
    // The first slot is already filled, so searching from the start finds the next one. A
    // translation must therefore name the agreement before the privacy policy; with a single slot,
    // only the agreement appears.
    const qsizetype second = html.indexOf(QStringLiteral("%@"));
    if (second >= 0)
        html.replace(second, 2, linked(privacyPolicyUrl(), privacy));
    return QStringLiteral("<span style=\"color: palette(window-text)\">%1</span>").arg(html);
}

void ORWelcomeWindow::onButtonStart()
{
    // 1 equals QDialog::Accepted, so accepted is emitted as well as finished.
    done(1);
}
