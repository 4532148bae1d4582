/*
 * Exercises the smaller views and controls: backgrounds, action cards, the search field, the text
 * layer, the segmented control and the layout helpers. Looks and sizes are checked where possible
 * through static functions that turn plain values into colours or rectangles. Behaviour is checked
 * by sending events directly to widgets, most of which are never shown, and drawing by rendering
 * into an image and reading pixels. The last test needs a shown window, because it waits for a
 * real hover.
 */
#include "controls/BriskenPrefsPaneLayout.h"
#include "controls/ORActionView.h"
#include "controls/ORBackgroundView.h"
#include "controls/ORMidAlignedTextLayer.h"
#include "controls/ORNibContent.h"
#include "controls/ORNotClickableTextFiled.h"
#include "controls/ORSearchField.h"
#include "controls/ORSegmentedControl.h"

#include "../utilities/StderrCapture.h"

#include <gtest/gtest.h>

#include <QApplication>
#include <QCursor>
#include <QFocusEvent>
#include <QHBoxLayout>
#include <QImage>
#include <QLabel>
#include <QMouseEvent>
#include <QPainter>
#include <QToolButton>
#include <QVBoxLayout>

namespace {

// A parent that counts the presses that reach it.
class PressCounter : public QWidget {
public:
    int presses = 0;

protected:
    // The event is neither ignored nor passed to the base class, so a press that arrives here
    // stops here and is counted once.
    void mousePressEvent(QMouseEvent*) override { ++presses; }
};

// Sends one left-button event straight to the widget, which need not be visible. The point may lie
// outside the widget, as it does in a real drag after the press. An event the widget ignores still
// travels up to its parent, since QApplication::sendEvent() applies the usual propagation.
void press(QWidget* w, QEvent::Type type, QPoint at)
{
    // buttons() describes the state after the event, so it is empty on a release while button()
    // still names the left one.
    QMouseEvent event(type, QPointF(at), w->mapToGlobal(QPointF(at)), Qt::LeftButton,
                      type == QEvent::MouseButtonRelease ? Qt::NoButton : Qt::LeftButton, Qt::NoModifier);
    QApplication::sendEvent(w, &event);
}

// Paints the widget onto a transparent image. Leaving out DrawWindowBackground keeps the palette's
// window colour away, so the pixels come from the widget's own painting. Resize the widget first,
// because the image takes its size.
QImage render(QWidget* w)
{
    QImage image(w->size(), QImage::Format_ARGB32_Premultiplied);
    image.fill(Qt::transparent);
    w->render(&image, QPoint(), QRegion(), QWidget::DrawChildren);
    return image;
}

}

TEST(BackgroundView, BorderRectIsInsetByHalfTheWidth)
{
    // A pen draws half its width on either side of the line. Moving the line in by 1 for a width
    // of 2 keeps the whole border inside the view: 100 by 50 becomes 98 by 48.
    EXPECT_EQ(ORBackgroundView::borderRect(QRectF(0, 0, 100, 50), 2), QRectF(1, 1, 98, 48));
    EXPECT_EQ(ORBackgroundView::borderRect(QRectF(10, 10, 20, 20), 1), QRectF(10.5, 10.5, 19, 19));
}

TEST(BackgroundView, PressAndClickModes)
{
    PressCounter parent;
    parent.resize(200, 200);
    // The view belongs to the parent on the stack, which deletes it at the end of the test.
    auto* view = new ORBackgroundView(&parent);
    view->setGeometry(10, 10, 100, 100);
    int actions = 0;

    // Accepting the mouse without an action: nothing happens and nothing reaches the parent.
    view->setAcceptMouse(true);
    press(view, QEvent::MouseButtonPress, QPoint(5, 5));
    press(view, QEvent::MouseButtonRelease, QPoint(5, 5));
    EXPECT_EQ(parent.presses, 0);
    EXPECT_FALSE(view->isHighlighted());

    // Press mode: the action on the press, none on the release.
    view->setAction([&actions](ORBackgroundView*) { ++actions; });
    press(view, QEvent::MouseButtonPress, QPoint(5, 5));
    EXPECT_EQ(actions, 1);
    EXPECT_TRUE(view->isHighlighted());
    press(view, QEvent::MouseButtonRelease, QPoint(5, 5));
    EXPECT_EQ(actions, 1);
    EXPECT_FALSE(view->isHighlighted());

    // Click mode: only a release inside counts.
    view->setActionOnClick(true);
    press(view, QEvent::MouseButtonPress, QPoint(5, 5));
    // The view is 100 wide, so x = 150 is outside and the count stays at 1.
    press(view, QEvent::MouseButtonRelease, QPoint(150, 5));
    EXPECT_EQ(actions, 1);
    press(view, QEvent::MouseButtonPress, QPoint(5, 5));
    // Any point inside will do; the release need not be where the press was.
    press(view, QEvent::MouseButtonRelease, QPoint(50, 50));
    EXPECT_EQ(actions, 2);

    // Not accepting the mouse: the press goes on to the parent.
    view->setAcceptMouse(false);
    press(view, QEvent::MouseButtonPress, QPoint(5, 5));
    // The counter stood at 0 until now, so none of the presses the view accepted leaked through.
    EXPECT_EQ(parent.presses, 1);
}

TEST(BackgroundView, FlippedViewsDrawTheirBorderButNoFill)
{
    ORBackgroundView view;
    view.resize(40, 40);
    view.setBackgroundColor(QColor(Qt::red));
    view.setBorderColor(QColor(Qt::blue));
    view.setBorderWidth(2);
    QImage plain = render(&view);
    // The view is 40 by 40 with a border of 2, so (20, 20) lies in the fill and (20, 1) in the top
    // border.
    EXPECT_EQ(QColor(plain.pixel(20, 20)), QColor(Qt::red));
    EXPECT_EQ(QColor(plain.pixel(20, 1)).blue(), 255);
    view.setFlipped(true);
    QImage flipped = render(&view);
    // The QColor made from a pixel drops its alpha, so an unpainted pixel reads as black, which is
    // enough to tell it from the red fill.
    EXPECT_NE(QColor(flipped.pixel(20, 20)), QColor(Qt::red));
    EXPECT_EQ(QColor(flipped.pixel(20, 1)).blue(), 255);
}

TEST(BackgroundView, HighlightBlendsFivePercentOfTheTextColour)
{
    // The third colour gets the 5 percent. It is black and adds nothing, which leaves 0.95 of each
    // channel: 200 becomes 190 and 100 becomes 95.
    const QColor blended = ORBackgroundView::blend(QColor(200, 100, 0), 0.05, QColor(0, 0, 0));
    EXPECT_NEAR(blended.redF(), 0.95 * 200 / 255.0, 1e-3);
    EXPECT_NEAR(blended.greenF(), 0.95 * 100 / 255.0, 1e-3);
}

TEST(ActionView, LookTable)
{
    const QColor text(Qt::black);
    // The default colours are made from the text colour and differ in their alpha, so they adapt
    // to light and dark palettes.
    ORActionView::Colors colors = ORActionView::defaultColors(text);
    EXPECT_NEAR(colors.background.alphaF(), 0.24, 0.01);
    EXPECT_NEAR(colors.border.alphaF(), 0.76, 0.01);
    EXPECT_NEAR(colors.selection.alphaF(), 0.36, 0.01);

    // The arguments after the colours are the state, then hovered, then pressed. A hovered view
    // gets an opaque fill even though the selection colour itself is translucent.
    const ORActionViewLook selectedHovered = ORActionView::lookFor(colors, 1, true, false, text);
    EXPECT_EQ(selectedHovered.fill.alphaF(), 1.0f);
    EXPECT_EQ(selectedHovered.border, colors.selectionBorder);
    // Pressed wins over hovered: the fill is the selection colour with 5 percent of the text
    // colour mixed in.
    const ORActionViewLook pressed = ORActionView::lookFor(colors, 1, true, true, text);
    EXPECT_EQ(pressed.fill, ORBackgroundView::blend(colors.selection, 0.05, text));
    // Once a highlight colour is set, a press uses it as it is instead of the blend.
    colors.highlight = QColor(Qt::green);
    EXPECT_EQ(ORActionView::lookFor(colors, 0, false, true, text).fill, QColor(Qt::green));
    const ORActionViewLook idle = ORActionView::lookFor(colors, 0, false, false, text);
    EXPECT_EQ(idle.fill, colors.background);
    EXPECT_EQ(idle.border, colors.border);
    EXPECT_EQ(ORActionView::lookFor(colors, 2, false, false, text).fill, colors.background); // only 1 selects
}

TEST(ActionView, ActsOnAReleaseInside)
{
    ORActionView view;
    view.resize(100, 60);
    int actions = 0;
    view.setAction([&actions](ORActionView*) { ++actions; });
    press(&view, QEvent::MouseButtonPress, QPoint(10, 10));
    EXPECT_TRUE(view.isPressed());
    // x = 200 is beyond the width of 100. The pressed state must end here as well, or the view
    // would go on looking held down.
    press(&view, QEvent::MouseButtonRelease, QPoint(200, 10));
    EXPECT_EQ(actions, 0);
    EXPECT_FALSE(view.isPressed());
    press(&view, QEvent::MouseButtonPress, QPoint(10, 10));
    press(&view, QEvent::MouseButtonRelease, QPoint(10, 10));
    EXPECT_EQ(actions, 1);
}

TEST(SearchField, BadgeTable)
{
    const ORSearchFieldBadge wide = ORSearchField::badgeForLabelWidth(200, 22);
    // The badge is 15 high and centred in 22: (22 - 15) / 2 = 3.5. A label of 200 is cut to a
    // badge of 100, and the tooltip then offers the full text.
    EXPECT_EQ(wide.rect, QRectF(28, 3.5, 100, 15));
    EXPECT_TRUE(wide.expansionToolTip);
    const ORSearchFieldBadge narrow = ORSearchField::badgeForLabelWidth(50, 22);
    // Short labels get 8 of padding, so 50 gives 58, and no tooltip is needed as nothing is cut.
    EXPECT_EQ(narrow.rect.width(), 58);
    EXPECT_FALSE(narrow.expansionToolTip);
    EXPECT_EQ(ORSearchField::badgeForLabelWidth(49.5, 22).rect.width(), 58); // halves away from zero
}

TEST(SearchField, ClearingTheLabelHidesTheBadgeAndFreesTheText)
{
    ORSearchField field;
    field.resize(240, 24);
    // Eighty wide letters are sure to exceed the widest badge, so the tooltip has to carry the
    // whole label.
    field.setLabelString(QString(80, QLatin1Char('W')));
    EXPECT_FALSE(field.rectForLabel().isEmpty());
    EXPECT_TRUE(field.expansionToolTipsEnabled());
    EXPECT_EQ(field.toolTip(), field.labelString());
    // The left text margin makes room for the badge, so that typed text starts after it. Without a
    // label it must return to 0 or a gap would remain.
    EXPECT_GT(field.textMargins().left(), 0);
    field.setLabelString(QString());
    EXPECT_TRUE(field.rectForLabel().isEmpty());
    EXPECT_FALSE(field.expansionToolTipsEnabled());
    EXPECT_EQ(field.textMargins().left(), 0);
}

TEST(SearchField, TellsItsDelegateAboutFocus)
{
    struct Delegate : ORTextFieldResponderDelegate {
        QStringList seen;
        void textFieldDidBecomeFirstResponder(ORSearchField*) override { seen << QStringLiteral("in"); }
        void textFieldDidResignFirstResponder(ORSearchField*) override { seen << QStringLiteral("out"); }
    } delegate;
    // The field is declared after the delegate it points to, so it is destroyed first and cannot
    // call a delegate that is gone.
    ORSearchField field;
    field.setResponderDelegate(&delegate);
    // Focus events are sent by hand, so the test depends on no active window.
    QFocusEvent in(QEvent::FocusIn);
    QApplication::sendEvent(&field, &in);
    QFocusEvent out(QEvent::FocusOut);
    QApplication::sendEvent(&field, &out);
    EXPECT_EQ(delegate.seen, (QStringList{QStringLiteral("in"), QStringLiteral("out")}));
}

TEST(TextLayer, StrokeColourRedrawsOnlyOnChange)
{
    ORMidAlignedTextLayer layer;
    EXPECT_EQ(layer.value(), ORMidAlignedTextLayer::kNoValue);
    // Requests are counted from here, so any made during construction do not matter.
    const int start = layer.displayRequests();
    layer.setStrokeColor(QColor(Qt::black));
    EXPECT_EQ(layer.displayRequests(), start + 1);
    layer.setStrokeColor(QColor(Qt::black));
    EXPECT_EQ(layer.displayRequests(), start + 1);
    // Taking the stroke away is a change like any other and asks for one more redraw.
    layer.setStrokeColor(std::nullopt);
    EXPECT_EQ(layer.displayRequests(), start + 2);
    // Half of the spare height goes above the text: (40 - 10) / 2 = 15.
    EXPECT_EQ(ORMidAlignedTextLayer::verticalOffset(40, 10), 15);
}

TEST(TextLayer, TextIsCentredVerticallyAndOutlinedWhenAsked)
{
    ORMidAlignedTextLayer layer;
    QFont font;
    font.setPixelSize(12);
    layer.setFont(font);
    layer.setString(QStringLiteral("HHHH"));
    layer.setForegroundColor(Qt::white);
    // Draws the layer as it is at the moment of the call and returns the first and last rows
    // holding any ink, or -1 for both if nothing was painted. The layer is captured by reference,
    // so the second call below sees the stroke colour set in between.
    auto inkRows = [&layer]() {
        QImage image(80, 60, QImage::Format_ARGB32_Premultiplied);
        image.fill(Qt::transparent);
        QPainter painter(&image);
        layer.draw(painter, QRectF(0, 0, 80, 60));
        // Painting has to be finished before the pixels are read.
        painter.end();
        int top = -1, bottom = -1;
        for (int y = 0; y < image.height(); ++y) {
            for (int x = 0; x < image.width(); ++x) {
                if (qAlpha(image.pixel(x, y)) > 0) {
                    if (top < 0)
                        top = y;
                    bottom = y;
                    // One inked pixel settles the row.
                    break;
                }
            }
        }
        return std::make_pair(top, bottom);
    };
    const auto [top, bottom] = inkRows();
    ASSERT_GE(top, 0);
    // The middle of the 60 rows is 30. Capital letters have no descenders, so their ink need not
    // sit exactly in the middle of the line; the 6 rows allow for that and for different fonts.
    EXPECT_NEAR((top + bottom) / 2.0, 30.0, 6.0);
    layer.setStrokeColor(QColor(Qt::black));
    const auto [sTop, sBottom] = inkRows();
    EXPECT_LE(sTop, top); // the outline reaches a little further
    EXPECT_GE(sBottom, bottom);
}

TEST(NotClickableTextField, ClicksGoToWhatLiesBelow)
{
    QWidget parent;
    parent.resize(100, 40);
    auto* label = new ORNotClickableTextFiled(QStringLiteral("label"), &parent);
    label->setGeometry(0, 0, 100, 40);
    EXPECT_EQ(parent.childAt(10, 10), nullptr);
}

TEST(SegmentedControl, SelectionAndNoSelection)
{
    ORSegmentedControl control(3);
    // -2 is neither a segment nor the -1 that means no selection, so any signal would show.
    int signalled = -2;
    QObject::connect(&control, &ORSegmentedControl::selectionChanged, [&signalled](int s) { signalled = s; });
    control.setSelectedSegment(2);
    EXPECT_EQ(control.selectedSegment(), 2);
    EXPECT_EQ(signalled, -2); // no signal for a programmatic selection
    control.segmentButton(1)->click();
    EXPECT_EQ(signalled, 1);
    control.setSelectedSegment(-1);
    EXPECT_EQ(control.selectedSegment(), -1);
}

TEST(NibContent, RegisteredContentFillsTheViewAndUnknownNamesAreLogged)
{
    QWidget receiver;
    receiver.resize(200, 100);
    {
        // The block ends the capture before the rest of the test runs.
        StderrCapture capture;
        ORNibContent::loadContentFromNibNamed(&receiver, QStringLiteral("NoSuchPane"));
        EXPECT_TRUE(capture.text().contains(QStringLiteral("Couldn't load nib named NoSuchPane")));
    }
    EXPECT_TRUE(receiver.findChildren<QWidget*>().isEmpty());
    // The content is made with the receiver as its owner, which keeps the controls it reads.
    QWidget* owner = nullptr;
    // The maker returns a label without a parent. Loading puts it into the receiver, which is why
    // findChildren() finds it there and the receiver deletes it.
    ORNibContent::registerContent(QStringLiteral("Pane"), [&owner](QWidget* made) {
        owner = made;
        return new QLabel(QStringLiteral("content"));
    });
    ORNibContent::loadContentFromNibNamed(&receiver, QStringLiteral("Pane"));
    // Registrations outlive a single load, so the name is removed again to keep it from other
    // tests.
    ORNibContent::unregisterContent(QStringLiteral("Pane"));
    EXPECT_EQ(owner, &receiver);
    ASSERT_EQ(receiver.findChildren<QLabel*>().size(), 1);
    receiver.show();
    receiver.resize(300, 120);
    // The layout follows the new size once events are processed.
    QApplication::processEvents();
    EXPECT_EQ(receiver.findChildren<QLabel*>().first()->geometry(), receiver.rect());
}

TEST(PrefsPaneLayout, TitleLabelsWrapAtTheirWidth)
{
    QLabel label(QStringLiteral("A rather long section title that needs two lines"));
    BriskenPrefsPaneLayout::configureTitleLabel(&label, 177);
    EXPECT_TRUE(label.wordWrap());
    EXPECT_EQ(label.maximumWidth(), 177);
    QWidget pane;
    auto* content = new QWidget;
    content->setMinimumHeight(80);
    BriskenPrefsPaneLayout::installContentView(content, &pane);
    // The content's minimum height of 80 is the floor for the pane, whatever the width asked
    // about. Installing also hands the content to the pane, so it needs no delete here.
    EXPECT_GE(BriskenPrefsPaneLayout::fittingHeightForView(&pane, 300), 80);
    EXPECT_EQ(content->parentWidget(), &pane);
}

// The tips cards: under the pointer a card lightens; its text stays readable.
TEST(ActionView, HoverUnderThePointerKeepsTheTextReadable)
{
    QWidget window;
    auto* layout = new QHBoxLayout(&window);
    auto* card = new ORActionView(&window);
    card->setMinimumSize(200, 80);
    auto* cardLayout = new QVBoxLayout(card);
    cardLayout->addWidget(new QLabel(QStringLiteral("Discover networks around you"), card));
    layout->addWidget(card);
    window.show();
    QCoreApplication::processEvents();
    // The pointer moves onto the card (the platform sends the enter event).
    QCursor::setPos(card->mapToGlobal(QPoint(6, card->height() / 2)));
    // The enter event comes with some delay, so events are turned for up to 50 rounds and the loop
    // stops as soon as the card reports the hover.
    for (int i = 0; i < 50 && !card->isHovered(); ++i)
        QCoreApplication::processEvents(QEventLoop::AllEvents, 10);
    ASSERT_TRUE(card->isHovered());
    const QColor text = card->palette().color(QPalette::WindowText);
    const QColor fill = card->currentLook().fill;
    EXPECT_EQ(fill.alphaF(), 1.0f);
    // Far from the text colour: the fill lies between window and text, nearer the window.
    EXPECT_GT(std::abs(fill.lightness() - text.lightness()), 100) << qPrintable(fill.name());
    const QImage picture = card->grab().toImage();
    // Reads what was really painted, not just the computed look. The point lies 8 pixels from the
    // right edge, away from the label's left-aligned text.
    const QColor middle = picture.pixelColor(card->width() - 8, card->height() / 2);
    EXPECT_GT(std::abs(middle.lightness() - text.lightness()), 100) << qPrintable(middle.name());
}
