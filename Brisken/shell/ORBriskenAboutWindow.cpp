#include "ORBriskenAboutWindow.h"

#include "BriskenApplicationIcon.h"
#include "BriskenFormatting.h"
#include "BriskenLocalization.h"

#include <QCoreApplication>
#include <QFile>
#include <QFontDatabase>
#include <QFontMetrics>
#include <QKeyEvent>
#include <QLabel>
#include <QPlainTextEdit>
#include <QStyle>
#include <QVBoxLayout>

namespace {
// A resource that cannot be opened gives an empty string, so the dialog still opens with that part
// blank. Trimming leaves the gap between the two texts to bundledNotices alone.
QString bundledText(const QString& path)
{
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly))
        return QString();
    return QString::fromUtf8(file.readAll()).trimmed();
}
}

ORBriskenAboutWindow::ORBriskenAboutWindow(QWidget* parent)
    : QDialog(parent)
{
    setObjectName(QStringLiteral("ORBriskenAboutWindow"));
    setWindowTitle(localizedString(QStringLiteral("MENU_ITEM_ABOUT"), QStringLiteral("About Brisken")));
    // Closing destroys the dialog, so whoever keeps a pointer to it needs one that notices, such
    // as QPointer.
    setAttribute(Qt::WA_DeleteOnClose);
    auto* column = new QVBoxLayout(this);
    column->setContentsMargins(36, 28, 36, 24);
    column->setSpacing(10);
    auto* icon = new QLabel(this);
    icon->setPixmap(BriskenApplicationIcon::pixmap(96, devicePixelRatioF()));
    icon->setAlignment(Qt::AlignHCenter);
    column->addWidget(icon);
    auto* name = new QLabel(QStringLiteral("Brisken"), this);
    QFont big = name->font();
    big.setPointSizeF(big.pointSizeF() * 1.8);
    big.setBold(true);
    name->setFont(big);
    name->setAlignment(Qt::AlignHCenter);
    column->addWidget(name);

    labelVersion = new QLabel(versionText(QCoreApplication::applicationVersion(), QCoreApplication::applicationVersion()), this);
    // QLabel guesses the format by default; plain text keeps characters that look like markup from
    // being interpreted.
    labelVersion->setTextFormat(Qt::PlainText);
    labelVersion->setAlignment(Qt::AlignHCenter);
    labelVersion->setTextInteractionFlags(Qt::TextSelectableByMouse);
    column->addWidget(labelVersion);
    labelCopyright = new QLabel(localizedString(QStringLiteral("About_Text_CopyrightsFormat"),
                                                QStringLiteral("© The Brisken developers. All rights reserved.")),
                                this);
    labelCopyright->setTextFormat(Qt::PlainText);
    labelCopyright->setAlignment(Qt::AlignHCenter);
    column->addWidget(labelCopyright);
    labelThirdParty = new QLabel(thirdPartyHtml(), this);
    // thirdPartyHtml returns a span element, which would show as literal text in a plain label.
    labelThirdParty->setTextFormat(Qt::RichText);
    labelThirdParty->setWordWrap(true);
    labelThirdParty->setOpenExternalLinks(false);
    labelThirdParty->setAlignment(Qt::AlignHCenter);
    labelThirdParty->setMinimumWidth(380);
    column->addWidget(labelThirdParty);
    textNotices = new QPlainTextEdit(bundledNotices(), this);
    textNotices->setObjectName(QStringLiteral("textNotices"));
    textNotices->setReadOnly(true);
    // Keeps the line breaks of the licence texts as they are, which is why the width below is
    // worked out from the font.
    textNotices->setLineWrapMode(QPlainTextEdit::NoWrap);
    QFont fixed = QFontDatabase::systemFont(QFontDatabase::FixedFont);
    fixed.setPointSizeF(font().pointSizeF() * 0.9);
    textNotices->setFont(fixed);
    // Wide enough for the notices' 80 columns, so that no line needs the horizontal scroll bar.
    const int columns = QFontMetrics(fixed).horizontalAdvance(QString(80, QLatin1Char('0')));
    // Text width, the frame on both sides, the vertical scroll bar and 12 pixels to spare: with
    // digits 8 wide, a frame of 1 and a bar of 16 that is 640 + 2 + 16 + 12 = 670.
    textNotices->setMinimumSize(columns + 2 * textNotices->frameWidth() +
                                    textNotices->style()->pixelMetric(QStyle::PM_ScrollBarExtent) + 12,
                                220);
    // The stretch of 1 gives extra height to the notices when the window grows.
    column->addWidget(textNotices, 1);
}

QString ORBriskenAboutWindow::bundledNotices()
{
    return bundledText(QStringLiteral(":/legal/LICENSE.txt")) + QStringLiteral("\n\n\n") +
           bundledText(QStringLiteral(":/legal/ACKNOWLEDGEMENTS.txt"));
}

// Each call makes a new dialog without a parent; the caller has to show it.
ORBriskenAboutWindow* ORBriskenAboutWindow::aboutWindow()
{
    return new ORBriskenAboutWindow;
}

QString ORBriskenAboutWindow::versionText(const QString& shortVersion, const QString& buildVersion)
{
    // Starting at 0 means a part that the split leaves untouched shows as 0.
    qint64 major = 0, minor = 0, patch = 0;
    splitVersionFromString(shortVersion, &major, &minor, &patch);
    const QString twoNumbers = QStringLiteral("%1.%2").arg(major).arg(minor);
    QString format = localizedString(QStringLiteral("ABOUT_VERSION_TEMPLATE"), QStringLiteral("Version %@ (%@)"));
    const qsizetype first = format.indexOf(QStringLiteral("%@"));
    if (first >= 0)
        format.replace(first, 2, twoNumbers);
    // The search goes on behind the inserted number: with "Version %@ (%@)" and "2.5" the first
    // marker is at 8, so this one starts at 11. A translation with a single marker shows no build
    // version, and one with none comes back unchanged.
    const qsizetype second = format.indexOf(QStringLiteral("%@"), first >= 0 ? first + twoNumbers.size() : 0);
    if (second >= 0)
        format.replace(second, 2, buildVersion);
    return format;
}

QString ORBriskenAboutWindow::thirdPartyHtml()
{
    // Escaped before it goes into the span, so that "&" or "<" in a translation shows as written
    // while the span itself still works as markup.
    const QString text = localizedString(
        QStringLiteral("Text_ThirdPartyLibs_Mac"),
        QStringLiteral("Brisken is built with Qt, libcurl, SQLite, libzip, libplist, libnl, qpdf, Qhull, jsoncpp, libpng "
                       "and iperf3, each under its own licence; the notices are below."))
                             .toHtmlEscaped();
    // Secondary in size, not in colour: a light grey on the window is hard to read.
    return QStringLiteral("<span style=\"color: palette(window-text)\">%1</span>").arg(text);
}

void ORBriskenAboutWindow::keyPressEvent(QKeyEvent* event)
{
    // Hiding is not closing, so WA_DeleteOnClose does not act here and the dialog lives on, ready
    // to be shown again. Other keys go to QDialog.
    if (event->key() == Qt::Key_Escape) {
        hide();
        return;
    }
    QDialog::keyPressEvent(event);
}
