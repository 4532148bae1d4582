/*
 * Draws the cover from top to bottom in a space where y grows upward: the kind of report set into
 * a horizontal rule, the logo, the project name, the company, and a line with surveyor and date.
 * The variables y0, y1 and y2 each hold the lower edge of the block above, from which the next one
 * is placed. The logo's room is kept even without a logo, whereas a missing name or company lets
 * the later lines move up.
 */
#include "ORBriskenAdvancedExportTitlePage.h"

#include "BriskenLocalization.h"
#include "ORAdvancedExportFormat.h"
#include "ORAdvancedExportPageCanvas.h"

#include <QLocale>
#include <cmath>

QSizeF ORBriskenAdvancedExportTitlePage::logoSizeForImageSize(const QSizeF& size)
{
    if (size.width() <= 0 || size.height() <= 0)
        return QSizeF();
    // A wide image is scaled to width 150, any other to height 128: 300 x 200 becomes 150 x 100,
    // and 200 x 400 becomes 64 x 128.
    if (size.width() > size.height())
        return QSizeF(150, size.height() * 150 / size.width());
    return QSizeF(size.width() * 128 / size.height(), 128);
}

// An empty name keeps height 0, so drawPage gives it no room. The style returned must also be the
// one used for drawing, because the height was measured with it.
ORBriskenAdvancedExportTitlePage::NameLayout ORBriskenAdvancedExportTitlePage::projectNameLayout(const ORAdvancedExportTextMeasurer& m,
                                                                                              const QString& projectName)
{
    NameLayout layout;
    layout.style.pointSize = 40;
    layout.style.weight = QFont::Black;
    if (projectName.isEmpty())
        return layout;
    if (m.widthOfText(projectName, layout.style) <= kTextWidth) {
        layout.height = m.lineHeight(layout.style);
        return layout;
    }
    // A single word longer than the line cannot wrap at words; it wraps at characters.
    for (const QString& word : projectName.split(QLatin1Char(' '), Qt::SkipEmptyParts)) {
        // One word over the limit of 450 switches the whole name to breaking at characters, not
        // just that word.
        if (m.widthOfText(word, layout.style) > kTextWidth)
            layout.style.breakAtCharacters = true;
    }
    layout.height = m.wrappedHeightOfText(projectName, layout.style, kTextWidth);
    return layout;
}

void ORBriskenAdvancedExportTitlePage::drawPage(ORAdvancedExportPageCanvas& canvas)
{
    const QRectF b = boundsForBox();
    const ORAdvancedExportTextMeasurer& m = canvas.measurer();
    // On a page 595 wide this is 450, equal to kTextWidth. The two must agree, because the name's
    // height is measured with kTextWidth but the name is drawn in this width.
    const double room = b.width() - 87 - 58;
    QString kind = reportStyle == 1
        ? localizedString(QStringLiteral("EXPORT_TITLE_PAGE_COLONTITLE_PREDICTIVE_STRING"),
                          QStringLiteral("Wireless Planning & Prediction Report"))
        : QLocale().toUpper(localizedString(QStringLiteral("EXPORT_TITLE_PAGE_COLONTITLE_STRING"),
                                            QStringLiteral("Wireless Site Survey Report")));
    ORAdvancedExportTextStyle kindStyle;
    kindStyle.pointSize = 13;
    kindStyle.weight = QFont::ExtraBold;
    kindStyle.truncateTail = true;
    // A heading too wide at 13 points is set at 11; if it is still too wide, its rectangle is
    // limited to the room and its tail is truncated.
    if (std::ceil(m.widthOfText(kind, kindStyle)) > room)
        kindStyle.pointSize = 11;
    const QRectF bounds = m.lineBoundsOfText(kind, kindStyle);
    const double kindWidth = std::min(std::ceil(bounds.width()) + 1, room);
    const QRectF kindRect(b.x() + 87, b.y() + b.height() - (bounds.y() + bounds.height()) - 60, kindWidth, std::ceil(bounds.height()));
    canvas.drawTextOnLine(kind, kindStyle, kindRect);
    // The rule is drawn in two pieces that stop 10 short of the heading on either side, the left
    // one ending at 77 before text that starts at 87.
    const double ruleY = b.height() - 67;
    canvas.strokeLine(QPointF(0, ruleY), QPointF(77, ruleY), Qt::black, 2);
    canvas.strokeLine(QPointF(kindRect.x() + kindRect.width() + 10, ruleY), QPointF(b.width(), ruleY), Qt::black, 2);

    // The logo slot is 128 high and begins 150 below the page top. A lower logo stands on the
    // slot's bottom edge.
    const double y0 = b.y() + b.height() - 150 - 128;
    if (!logoImage.isNull()) {
        const QSizeF logo = logoSizeForImageSize(QSizeF(logoImage.size()));
        canvas.drawImage(QRectF(QPointF(b.x() + 87, y0), logo), logoImage);
    }

    const NameLayout name = projectNameLayout(m, projectName);
    const ORAdvancedExportTextStyle& nameStyle = name.style;
    const double h = name.height;
    const double y1 = y0 - 36 - h;
    if (!projectName.isEmpty())
        canvas.drawTextWrapped(projectName, nameStyle, QRectF(b.x() + 87, y1, room, h));

    // Without a company the surveyor line takes the company's place, 48 higher than it would
    // otherwise be.
    double y2 = y1;
    if (!companyName.isEmpty()) {
        ORAdvancedExportTextStyle company;
        company.pointSize = 16;
        company.weight = QFont::Bold;
        canvas.drawTextOnLine(companyName, company, QRectF(87, y1 - 48, room, 24));
        y2 = y1 - 48;
    }
    QString line;
    if (!surveyorName.isEmpty()) {
        line = ORAdvancedExportFormat::stringWithFormat(localizedString(QStringLiteral("EXPORT_TITLE_PAGE_BY_SURVEYOR"),
                                                                        QStringLiteral("by %@")),
                                                        {}, {surveyorName});
        // The two-argument form of arg replaces both places in one pass, so a %2 inside the
        // surveyor's name is not taken for a placeholder.
        if (!dateString.isEmpty())
            line = QStringLiteral("%1, %2").arg(line, dateString);
    } else {
        line = dateString;
    }
    // With neither surveyor nor date there is nothing to draw; a date alone stands without the
    // word for the surveyor.
    if (!line.isEmpty()) {
        ORAdvancedExportTextStyle surveyor;
        surveyor.pointSize = 16;
        surveyor.color = QColor(39, 39, 39);
        canvas.drawTextOnLine(line, surveyor, QRectF(87, y2 - 48, room, 24));
    }
}
