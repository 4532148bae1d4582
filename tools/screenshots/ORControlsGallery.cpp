/*
 * Lays out one sample of each custom control in a two-column form, a dimmed caption on the left
 * and the control on the right, for a single picture of the whole kit. The constructor does all
 * the work: it creates the controls, puts them into states worth seeing and hands them to the
 * layout, through which the gallery comes to own them. Hovered and pressed looks are brought about
 * in code, as no pointer is involved. The registered shot then only shows the gallery, lets it
 * settle and grabs it.
 */
#include "ORControlsGallery.h"

#include "controls/ORActionView.h"
#include "controls/ORArrowsButtonsView.h"
#include "controls/ORBackgroundView.h"
#include "controls/ORBriskenVisualizationSettingsView.h"
#include "controls/ORMidAlignedTextLayer.h"
#include "controls/ORNotClickableTextFiled.h"
#include "controls/ORRangeSlider.h"
#include "controls/ORScrollableTextField.h"
#include "controls/ORSearchField.h"
#include "controls/ORSegmentedControl.h"
#include "controls/ORStringFormatter.h"
#include "controls/WSOnlineNumberFormatter.h"
#include "BriskenScreenshotRegistry.h"

#include <QRadioButton>
#include <QSlider>

#include <QCoreApplication>
#include <QEnterEvent>
#include <QFormLayout>
#include <QGridLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPainter>
#include <QSpinBox>
#include <QStyle>
#include <QVBoxLayout>

namespace {

// Paints one outlined and one plain text layer over a dark band, as heat maps show labels.
class TextLayerSample : public QWidget {
public:
    // The text, font and colours are set once here, and painting only places the two layers. Both
    // use the same bold 15 pixel font, so the outline is what tells them apart.
    explicit TextLayerSample(QWidget* parent = nullptr)
        : QWidget(parent)
    {
        setMinimumSize(260, 48);
        QFont font;
        font.setPixelSize(15);
        font.setBold(true);
        outlined_.setString(QStringLiteral("Office-AP 5 GHz"));
        outlined_.setFont(font);
        outlined_.setForegroundColor(Qt::white);
        outlined_.setStrokeColor(QColor(20, 20, 20));
        plain_.setString(QStringLiteral("-61 dBm"));
        plain_.setFont(font);
        plain_.setForegroundColor(QColor(20, 20, 20));
    }

protected:
    void paintEvent(QPaintEvent*) override
    {
        QPainter painter(this);
        // Runs from the left edge to the right, green through yellow to red, so the labels are
        // seen on different colours.
        QLinearGradient band(rect().topLeft(), rect().topRight());
        band.setColorAt(0.0, QColor(38, 166, 91));
        band.setColorAt(0.5, QColor(240, 200, 40));
        band.setColorAt(1.0, QColor(220, 70, 50));
        painter.fillRect(rect(), band);
        // The two parts always add up to the full width, with the outlined text getting 80 more
        // than the plain one. At the minimum width of 260 they are 170 and 90 wide.
        outlined_.draw(painter, QRectF(0, 0, width() / 2.0 + 40, height()));
        plain_.draw(painter, QRectF(width() / 2.0 + 40, 0, width() / 2.0 - 40, height()));
    }

private:
    ORMidAlignedTextLayer outlined_;
    ORMidAlignedTextLayer plain_;
};

// The caption takes the palette's placeholder colour as its text colour, so it looks dimmer than
// the controls and still follows the theme. Plain text format keeps Qt from reading a caption as
// rich text.
QLabel* caption(const QString& text)
{
    auto* label = new QLabel(text);
    label->setTextFormat(Qt::PlainText);
    QPalette p = label->palette();
    p.setColor(QPalette::WindowText, p.color(QPalette::PlaceholderText));
    label->setPalette(p);
    return label;
}

}

ORControlsGallery::ORControlsGallery(QWidget* parent)
    : QWidget(parent)
{
    setObjectName(QStringLiteral("ORControlsGallery"));
    setWindowTitle(QStringLiteral("Controls"));
    // Made with the gallery as parent, the layout gives every widget added to it to the gallery,
    // so nothing here is deleted by hand.
    auto* form = new QFormLayout(this);
    form->setContentsMargins(24, 20, 24, 20);
    form->setVerticalSpacing(14);
    form->setLabelAlignment(Qt::AlignRight | Qt::AlignVCenter);

    auto* backgrounds = new QWidget;
    auto* bgRow = new QHBoxLayout(backgrounds);
    bgRow->setContentsMargins(0, 0, 0, 0);
    const QColor fills[3] = {QColor(232, 240, 254), QColor(255, 244, 229), QColor(235, 235, 240)};
    // Radius and border grow together: 4, 8 and 12 for the radius with borders of 1, 2 and 3. The
    // border colour is a darker shade of each fill.
    for (int i = 0; i < 3; ++i) {
        auto* view = new ORBackgroundView;
        view->setBackgroundColor(fills[i]);
        view->setBorderColor(fills[i].darker(140));
        view->setRoundRadius(4.0 * (i + 1));
        view->setBorderWidth(i + 1);
        view->setMinimumSize(110, 44);
        bgRow->addWidget(view);
    }
    form->addRow(caption(QStringLiteral("Background views")), backgrounds);

    auto* cards = new QWidget;
    auto* cardRow = new QHBoxLayout(cards);
    cardRow->setContentsMargins(0, 0, 0, 0);
    const QString cardTexts[4] = {QStringLiteral("Normal card"), QStringLiteral("Selected card"), QStringLiteral("Hovered card"),
                                  QStringLiteral("Pressed card")};
    for (int i = 0; i < 4; ++i) {
        auto* card = new ORActionView;
        card->setMinimumSize(130, 52);
        auto* layout = new QVBoxLayout(card);
        layout->setContentsMargins(14, 8, 14, 8);
        layout->addWidget(new ORNotClickableTextFiled(cardTexts[i]));
        // Only the second card is in state 1. The hovered and pressed cards stay in state 0 and
        // get their looks below.
        card->setState(i == 1 ? 1 : 0);
        if (i == 2) {
            // As under the pointer: the card gets the enter event the pointer would send.
            QEnterEvent enter(QPointF(10, 10), QPointF(10, 10), QPointF(10, 10));
            // sendEvent delivers at once, so the event can live on the stack.
            QCoreApplication::sendEvent(card, &enter);
        }
        if (i == 3) {
            ORActionView::Colors colors = card->colors();
            // The card isn't really pressed. The fill that lookFor works out for these flags is
            // made its ordinary background, which keeps the look in place for the picture.
            colors.background = ORActionView::lookFor(colors, 0, false, true, card->palette().color(QPalette::WindowText)).fill;
            card->setColors(colors);
        }
        cardRow->addWidget(card);
    }
    form->addRow(caption(QStringLiteral("Action views")), cards);

    auto* segments = new ORSegmentedControl(3);
    segments->setLabel(0, QStringLiteral("Discover"));
    segments->setLabel(1, QStringLiteral("Survey"));
    segments->setLabel(2, QStringLiteral("Planning"));
    // Segments count from 0, so this selects "Survey".
    segments->setSelectedSegment(1);
    form->addRow(caption(QStringLiteral("Segmented control")), segments);

    auto* search = new ORSearchField;
    search->setPlaceholderText(QStringLiteral("Search"));
    search->setLabelString(QStringLiteral("5 GHz, WPA3"));
    search->setText(QStringLiteral("office"));
    form->addRow(caption(QStringLiteral("Search field with filter badge")), search);

    auto* name = new QLineEdit;
    // Attached before the text is set, so the sample name arrives in a field that already has its
    // formatter.
    ORTextFormatter::attach(std::make_shared<ORNameFormatter>(), name);
    name->setText(QStringLiteral("Floor 2 east wing"));
    form->addRow(caption(QStringLiteral("Name field (32, no / : …)")), name);

    auto* number = new QLineEdit;
    WSOnlineNumberFormatter numberFormatter;
    // The minimum is set before the formatter is passed to the validator.
    numberFormatter.setMinimum(0.0);
    number->setValidator(new WSOnlineNumberValidator(numberFormatter, number));
    // The formatter writes the sample value itself, so the text has the form it produces. If it
    // yields no string, the field is left empty.
    number->setText(numberFormatter.stringForObjectValue(12.5).value_or(QString()));
    form->addRow(caption(QStringLiteral("Number field")), number);

    auto* description = new ORScrollableTextField;
    description->setFormatter(std::make_shared<ORStringFormatter>());
    description->setStringValue(QStringLiteral("Second floor of the east wing, measured on a Tuesday morning "
                                               "with the meeting rooms in use. The lift shaft blocks most of the "
                                               "signal towards the stairs."));
    description->setMinimumHeight(64);
    form->addRow(caption(QStringLiteral("Scrollable text field")), description);

    // No string is set on this one, since it is there to show the placeholder.
    auto* empty = new ORScrollableTextField;
    empty->setPlaceholderString(QStringLiteral("Description"));
    empty->setMinimumHeight(44);
    form->addRow(caption(QStringLiteral("… with placeholder")), empty);

    form->addRow(caption(QStringLiteral("Text layers")), new TextLayerSample);

    auto* tools = new QWidget;
    auto* toolRow = new QHBoxLayout(tools);
    toolRow->setContentsMargins(0, 0, 0, 0);
    auto* arrows = new ORArrowsButtonsView;
    arrows->stepper()->setRange(1, 5);
    // 2 lies inside the range of 1 to 5 and at neither end, so there is a level to step to in both
    // directions.
    arrows->stepper()->setValue(2);
    toolRow->addWidget(arrows);
    // The stretch takes up the spare width and keeps the arrows at the left.
    toolRow->addStretch(1);
    form->addRow(caption(QStringLiteral("Level stepper")), tools);

    auto* range = new ORRangeSlider;
    range->setMinimumWidth(300);
    // Only the left value is set. The right one stays as the slider creates it.
    range->setLeftValue(30);
    form->addRow(caption(QStringLiteral("Range slider")), range);

    auto* row = new ORBriskenPreferencesVisualizationSettingsView;
    row->labelTitle->setText(QStringLiteral("Minimum signal level"));
    // The slider's range and the row's minimum and maximum are set separately and have to match.
    // The value of -67 lies within both.
    row->sliderValue->setRange(-96, -10);
    row->setMinValue(-96);
    row->setMaxValue(-10);
    row->setUnitString(QStringLiteral("dBm"));
    row->setValue(-67);
    form->addRow(caption(QStringLiteral("Setting row")), row);

    auto* legend = new ORBriskenPrefsVisualizationLegendTypeSettingsView;
    legend->labelTitle->setText(QStringLiteral("Legend"));
    legend->radioButton1->setText(QStringLiteral("Gradient"));
    legend->radioButton2->setText(QStringLiteral("Steps"));
    legend->radioButton3->setText(QStringLiteral("None"));
    legend->setSelectedItem(0);
    form->addRow(caption(QStringLiteral("Legend row")), legend);
    // A fixed size, so the picture doesn't depend on the size the layout would ask for.
    resize(760, 780);
}

void registerControlsScreenshots(BriskenScreenshotRegistry& registry)
{
    // The gallery lives on the stack and goes, with all its controls, when the callback ends.
    registry.add(QStringLiteral("controls-kit"), [](BriskenScreenshotContext& context) {
        ORControlsGallery gallery;
        gallery.show();
        context.settle(200);
        context.grab(&gallery, QStringLiteral("controls-kit"));
    });
}
