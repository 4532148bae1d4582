/*
 * Feeds pointer positions and keys straight into BriskenPlanDrawing, without a window, and checks
 * the elements, selection, guides, rendered bitmap and undo history that result. The drawings are
 * set up so that view points and plan pixels are the same numbers. A click is a move, a press and
 * a release, while a drag needs an element already selected and goes press, drag steps, release.
 * Changes are undoable steps, and typing into a text stays open until a later press closes it as
 * one step.
 */
#include "mapcanvas/BriskenPlanDrawing.h"

#include <QImage>
#include <gtest/gtest.h>

#include <vector>

namespace {

// Viewport and image have the same size at zoom 1, so a view point such as (300, 100) is also the
// plan point (300, 100) and tests can compare them directly.
BriskenPlanDrawing drawingOn(QSizeF image)
{
    BriskenPlanDrawing drawing;
    drawing.geometry.imageSize = image;
    drawing.geometry.viewportSize = image;
    drawing.geometry.zoomScale = 1;
    return drawing;
}

// press and release take no modifiers, so Shift or Alt can act on a click only through the move
// before it.
void click(BriskenPlanDrawing& drawing, QPointF view, Qt::KeyboardModifiers modifiers = {})
{
    drawing.move(view, modifiers);
    drawing.press(view);
    drawing.release(view);
}

} // namespace

// Each click after the first ends a line at the point where the next begins, so three clicks give
// two lines sharing (300, 100).
TEST(PlanDrawing, ThreeLineClicksChainTwoLinesAndAKeyEndsTheChain)
{
    auto drawing = drawingOn({1000, 800});
    drawing.setTool(BriskenPlanDrawing::LineTool);
    click(drawing, {100, 100});
    click(drawing, {300, 100});
    click(drawing, {300, 300});
    ASSERT_EQ(drawing.elements().size(), 2);
    EXPECT_EQ(drawing.elements()[0].secondPoint, drawing.elements()[1].basePoint);
    drawing.key(Qt::Key_A, QStringLiteral("a"), {});
    // The chain's open start is gone after an ordinary letter key, so a further click would not
    // continue from (300, 300).
    EXPECT_FALSE(drawing.startPoint);
}

TEST(PlanDrawing, ShiftKeepsLinesHorizontalOrAt45Degrees)
{
    auto drawing = drawingOn({1000, 800});
    drawing.setTool(BriskenPlanDrawing::LineTool);
    click(drawing, {100, 100});
    // From (100, 100) the offset is (10, 4), about 22 degrees and nearer to level, so y goes back
    // to 100. The offset (10, 7) below is about 35 degrees and becomes the diagonal with the
    // smaller of the two lengths, giving (107, 107).
    drawing.move({110, 104}, Qt::ShiftModifier);
    EXPECT_EQ(drawing.pointer, QPointF(110, 100));
    drawing.move({110, 107}, Qt::ShiftModifier);
    EXPECT_EQ(drawing.pointer, QPointF(107, 107));
}

TEST(PlanDrawing, OptionSnapsWithinEightViewPointsButNotTwelve)
{
    auto drawing = drawingOn({1000, 800});
    drawing.setTool(BriskenPlanDrawing::RectangleTool);
    click(drawing, {100, 100});
    click(drawing, {300, 200});
    // The rectangle's right side is at x = 300. 308 is 8 away and snaps, with the guide shown; 312
    // is 12 away, keeps its own x and clears the guide.
    drawing.move({308, 500}, Qt::AltModifier);
    EXPECT_EQ(drawing.pointer.x(), 300);
    EXPECT_TRUE(drawing.verticalGuide);
    drawing.move({312, 500}, Qt::AltModifier);
    EXPECT_EQ(drawing.pointer.x(), 312);
    EXPECT_FALSE(drawing.verticalGuide);
}

TEST(PlanDrawing, TheLaterOfTwoLinesIsPickedAndBackspaceRemovesItWithUndo)
{
    auto drawing = drawingOn({1000, 800});
    BriskenDrawElement line;
    line.basePoint = {100, 100};
    line.secondPoint = {500, 100};
    drawing.addElement(line);
    line.secondPoint = {500, 102};
    drawing.addElement(line);
    drawing.setTool(BriskenPlanDrawing::Select);
    // At x = 300 the second line passes through y = 101, right under the click, and the first lies
    // 1 pixel above. Both are within reach, and the result is index 1, the later one.
    click(drawing, {300, 101});
    EXPECT_EQ(drawing.selected(), 1);
    drawing.key(Qt::Key_Backspace, {}, {});
    EXPECT_EQ(drawing.elements().size(), 1);
    drawing.undo();
    EXPECT_EQ(drawing.elements().size(), 2);
    drawing.redo();
    EXPECT_EQ(drawing.elements().size(), 1);
}

TEST(PlanDrawing, ReturnOnAnEmptySelectedTextRemovesIt)
{
    auto drawing = drawingOn({1000, 800});
    BriskenDrawElement text;
    text.shape = BriskenDrawElement::Text;
    text.basePoint = {100, 100};
    text.text = QStringLiteral("Hall");
    drawing.addElement(text);
    drawing.setTool(BriskenPlanDrawing::Select);
    click(drawing, {105, 105});
    ASSERT_EQ(drawing.selected(), 0);
    // Return leaves a text that still has letters as it is; only an empty one is removed.
    drawing.key(Qt::Key_Return, QStringLiteral("\r"), {});
    EXPECT_EQ(drawing.elements()[0].text, QStringLiteral("Hall"));
    click(drawing, {105, 105});
    // Four backspaces, one for each letter of "Hall", leave the text empty for the Return that
    // follows.
    for (int i = 0; i < 4; ++i)
        drawing.key(Qt::Key_Backspace, {}, {});
    drawing.key(Qt::Key_Return, QStringLiteral("\r"), {});
    EXPECT_TRUE(drawing.elements().isEmpty());
}

TEST(PlanDrawing, TheBitmapIsTransparentWithTheLineWidthsOfItsTypes)
{
    auto drawing = drawingOn({1000, 800});
    BriskenDrawElement thick;
    // The lines lie on .5 so that their middle falls on the centre of a pixel row. A width of 5
    // around y = 100.5 then covers rows 98 to 102 whole, with no half covered rows to blur the
    // count.
    thick.basePoint = {100, 100.5};
    thick.secondPoint = {900, 100.5};
    thick.lineType = 2;
    drawing.addElement(thick);
    BriskenDrawElement dashed = thick;
    dashed.basePoint = {100, 400.5};
    dashed.secondPoint = {900, 400.5};
    dashed.lineType = 3;
    drawing.addElement(dashed);
    const auto image = drawing.drawnPlanImage();
    ASSERT_TRUE(image);
    EXPECT_EQ(image->size(), QSize(1000, 800));
    EXPECT_EQ(image->format(), QImage::Format_RGBA8888);
    EXPECT_EQ(qAlpha(image->pixel(10, 10)), 0);
    int thickRows = 0;
    for (int y = 90; y < 110; ++y)
        thickRows += qAlpha(image->pixel(500, y)) > 128;
    EXPECT_EQ(thickRows, 5);
    int dashedRows = 0;
    // Column 102 lies within the first dash, which starts at x = 100 and is 5 pixels long; a
    // column in a gap would count no rows.
    for (int y = 390; y < 410; ++y)
        dashedRows += qAlpha(image->pixel(102, y)) > 128;
    EXPECT_EQ(dashedRows, 1);
    // 5 on, 2 off along the dashed line: one dash every 7 pixels.
    int dashes = 0;
    // Only the step from off to on counts as a new dash. The 70 columns from 100 to 169 hold 70 /
    // 7 = 10 dashes, give or take one at the ends.
    bool inDash = false;
    for (int x = 100; x < 170; ++x) {
        const bool on = qAlpha(image->pixel(x, 400)) > 200;
        dashes += on && !inDash;
        inDash = on;
    }
    EXPECT_NEAR(dashes, 10, 1);
}

// 5000 by 3000 is 15 million pixels. The refusal gives no image and must fill in the error text.
TEST(PlanDrawing, APlanBeyondTheMapPixelBudgetIsRefused)
{
    auto drawing = drawingOn({5000, 3000});
    QString error;
    EXPECT_FALSE(drawing.drawnPlanImage(&error));
    EXPECT_FALSE(error.isEmpty());
}

TEST(PlanDrawing, TheTextToolAddsTheTypedTextAtItsAnchor)
{
    auto drawing = drawingOn({1000, 800});
    drawing.setTool(BriskenPlanDrawing::TextTool);
    click(drawing, {200, 150});
    drawing.key(Qt::Key_H, QStringLiteral("H"), {});
    // The key delivers a control character after the "i"; it is dropped, so the text is "Hi" and
    // not three characters long.
    drawing.key(Qt::Key_I, QStringLiteral("i\x01"), {});
    drawing.key(Qt::Key_Return, QStringLiteral("\r"), {});
    ASSERT_EQ(drawing.elements().size(), 1);
    EXPECT_EQ(drawing.elements()[0].text, QStringLiteral("Hi"));
    EXPECT_EQ(drawing.elements()[0].basePoint, QPointF(200, 150));
    EXPECT_EQ(drawing.elements()[0].width, 22);
    // A second anchor with nothing typed adds nothing.
    click(drawing, {300, 300});
    // The second click closes the typing opened by the first one. Nothing was typed, so the count
    // stays at 1.
    click(drawing, {300, 300});
    EXPECT_EQ(drawing.elements().size(), 1);
}

namespace {

// The shape is left at its default, which is a line.
BriskenDrawElement lineFrom(QPointF a, QPointF b)
{
    BriskenDrawElement line;
    line.basePoint = a;
    line.secondPoint = b;
    return line;
}

// A rectangle keeps its origin and a size, not a second corner; secondPoint stays at its default.
BriskenDrawElement rectangleAt(QPointF origin, QSizeF size)
{
    BriskenDrawElement rect;
    rect.shape = BriskenDrawElement::Rectangle;
    rect.basePoint = origin;
    rect.size = size;
    return rect;
}

// Moves in equal steps, the last of which lands on the target itself. The element must be selected
// beforehand, because the press only takes hold of a handle of the selection.
void dragFromTo(BriskenPlanDrawing& drawing, QPointF from, QPointF to, int steps = 5,
                Qt::KeyboardModifiers modifiers = {})
{
    drawing.press(from);
    for (int i = 1; i <= steps; ++i)
        drawing.drag(from + (to - from) * (double(i) / steps), modifiers);
    drawing.release(to);
}

} // namespace

TEST(PlanDrawing, DraggingAHandleOfTheSelectedElementReshapesIt)
{
    // Each row runs on a fresh drawing: select the element, drag one handle, then compare the
    // geometry with the expected element, undo and redo.
    struct Case {
        const char* name;
        BriskenDrawElement element;
        QPointF selectAt, from, to;
        BriskenDrawElement expected;
    };
    BriskenDrawElement text;
    text.shape = BriskenDrawElement::Text;
    text.basePoint = {400, 400};
    text.text = QStringLiteral("Office");
    BriskenDrawElement movedText = text;
    movedText.basePoint = {460, 330};
    // Dragging a corner changes only the size: (350, 260) less the origin (100, 100) is 250 by
    // 160. Past the opposite corner the size turns negative and is kept so, here -50 by -40.
    // Dragging the origin holds the far corner at (300, 200), so an origin of (120, 90) leaves 180
    // by 110. A text moves by the pointer's offset, (60, -70), wherever in its box it was taken.
    const std::vector<Case> cases = {
        {"a line's start", lineFrom({100, 100}, {300, 100}), {200, 100}, {100, 100}, {150, 40},
         lineFrom({150, 40}, {300, 100})},
        {"a line's end", lineFrom({100, 100}, {300, 100}), {200, 100}, {300, 100}, {320, 250},
         lineFrom({100, 100}, {320, 250})},
        {"a rectangle's lower right corner", rectangleAt({100, 100}, {200, 100}), {200, 100}, {300, 200}, {350, 260},
         rectangleAt({100, 100}, {250, 160})},
        {"a rectangle's corner past the opposite one", rectangleAt({100, 100}, {200, 100}), {200, 100}, {300, 200},
         {50, 60}, rectangleAt({100, 100}, {-50, -40})},
        {"a rectangle's origin", rectangleAt({100, 100}, {200, 100}), {200, 100}, {100, 100}, {120, 90},
         rectangleAt({120, 90}, {180, 110})},
        {"a text by its box", text, {410, 410}, {410, 410}, {470, 340}, movedText},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        auto drawing = drawingOn({1000, 800});
        drawing.addElement(c.element);
        drawing.setTool(BriskenPlanDrawing::Select);
        click(drawing, c.selectAt);
        ASSERT_EQ(drawing.selected(), 0);
        dragFromTo(drawing, c.from, c.to);
        EXPECT_EQ(drawing.elements()[0].basePoint, c.expected.basePoint);
        EXPECT_EQ(drawing.elements()[0].secondPoint, c.expected.secondPoint);
        EXPECT_EQ(drawing.elements()[0].size, c.expected.size);
        EXPECT_EQ(drawing.selected(), 0) << "the release is no click: the element stays selected";
        drawing.undo();
        EXPECT_EQ(drawing.elements()[0], c.element) << "one undo step puts back the element as before the press";
        drawing.redo();
        EXPECT_EQ(drawing.elements()[0].basePoint, c.expected.basePoint);
    }
}

// press tells whether it took hold of a handle. When it returns false, the drag and release that
// follow must leave the element as it was.
TEST(PlanDrawing, APressOffTheHandlesDragsNothing)
{
    auto drawing = drawingOn({1000, 800});
    drawing.addElement(lineFrom({100, 100}, {300, 100}));
    drawing.setTool(BriskenPlanDrawing::Select);
    EXPECT_FALSE(drawing.press({100, 100})) << "nothing is selected";
    drawing.release({100, 100});
    click(drawing, {200, 100});
    EXPECT_FALSE(drawing.press({200, 100})) << "the middle of a line is no handle";
    drawing.drag({200, 300}, {});
    drawing.release({200, 300});
    EXPECT_EQ(drawing.elements()[0], lineFrom({100, 100}, {300, 100}));
    drawing.setTool(BriskenPlanDrawing::LineTool);
    EXPECT_FALSE(drawing.press({100, 100})) << "only the select tool drags";
}

TEST(PlanDrawing, ADraggedEndSnapsToOtherEdgePointsButNotToItself)
{
    auto drawing = drawingOn({1000, 800});
    drawing.addElement(lineFrom({100, 100}, {300, 100}));
    drawing.addElement(rectangleAt({500, 400}, {100, 100}));
    drawing.setTool(BriskenPlanDrawing::Select);
    click(drawing, {200, 100});
    // Alt has to come with the drag steps, as release takes no modifiers. The target x of 507 is 7
    // from the rectangle's side at 500 and snaps; y = 303 is about 100 from its nearest edge at
    // 400 and stays.
    dragFromTo(drawing, {300, 100}, {507, 303}, 5, Qt::AltModifier);
    EXPECT_EQ(drawing.elements()[0].secondPoint, QPointF(500, 303)) << "x onto the rectangle's side";
}

TEST(PlanDrawing, UndoAndRedoTellTheirDelegateAndTypingIntoATextIsOneStep)
{
    auto drawing = drawingOn({1000, 800});
    int told = 0;
    drawing.undoRedoStateChanged = [&] { ++told; };
    BriskenDrawElement text;
    text.shape = BriskenDrawElement::Text;
    text.basePoint = {100, 100};
    text.text = QStringLiteral("Hall");
    drawing.addElement(text);
    EXPECT_EQ(told, 1);
    EXPECT_TRUE(drawing.canUndo());
    drawing.setTool(BriskenPlanDrawing::Select);
    click(drawing, {105, 105});
    // The key code is the same each time, as the text passed along is what gets typed. The four
    // keys turn "Hall" into "Hall B!" and then "Hall B".
    for (const char* typed : {" ", "B", "!"})
        drawing.key(Qt::Key_A, QString::fromLatin1(typed), {});
    drawing.key(Qt::Key_Backspace, {}, {});
    EXPECT_TRUE(drawing.canUndo()) << "the open typing can be undone";
    // A press on an empty part of the plan closes the typing; until then it had sent no
    // notification.
    click(drawing, {900, 700});
    EXPECT_EQ(drawing.elements()[0].text, QStringLiteral("Hall B"));
    EXPECT_EQ(told, 2) << "the typing became one step at the next press";
    drawing.undo();
    EXPECT_EQ(drawing.elements()[0].text, QStringLiteral("Hall"));
    EXPECT_TRUE(drawing.canRedo());
    EXPECT_EQ(told, 3);
    // The second undo takes back the adding of the text itself, so nothing is left to undo.
    drawing.undo();
    EXPECT_TRUE(drawing.elements().isEmpty());
    EXPECT_FALSE(drawing.canUndo());
    drawing.redo();
    drawing.redo();
    EXPECT_EQ(drawing.elements()[0].text, QStringLiteral("Hall B"));
    drawing.resetUndoHistory();
    EXPECT_FALSE(drawing.canUndo());
    EXPECT_FALSE(drawing.canRedo());
    // One for the add, one for the typing, two undos, two redos and one for the reset make 7.
    EXPECT_EQ(told, 7);
}

TEST(PlanDrawing, UndoKeepsAThousandSteps)
{
    auto drawing = drawingOn({1000, 800});
    for (int i = 0; i < 1005; ++i)
        drawing.addElement(lineFrom({double(i % 900), 10}, {double(i % 900), 20}));
    int undone = 0;
    while (drawing.canUndo()) {
        drawing.undo();
        ++undone;
    }
    // Beyond the limit the oldest steps are forgotten: of 1005 adds the last 1000 can be undone,
    // and the first 5 lines stay for good.
    EXPECT_EQ(undone, BriskenPlanDrawing::maxUndoStates);
    EXPECT_EQ(drawing.elements().size(), 5);
}
