#include "mapcanvas/BriskenPlanDrawing.h"

#include <QImage>
#include <gtest/gtest.h>

namespace {

BriskenPlanDrawing drawingOn(QSizeF image)
{
    BriskenPlanDrawing drawing;
    drawing.geometry.imageSize = image;
    drawing.geometry.viewportSize = image;
    drawing.geometry.zoomScale = 1;
    return drawing;
}

void click(BriskenPlanDrawing& drawing, QPointF view, Qt::KeyboardModifiers modifiers = {})
{
    drawing.move(view, modifiers);
    drawing.press(view);
    drawing.release(view);
}

} // namespace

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
    EXPECT_FALSE(drawing.startPoint);
}

TEST(PlanDrawing, ShiftKeepsLinesHorizontalOrAt45Degrees)
{
    auto drawing = drawingOn({1000, 800});
    drawing.setTool(BriskenPlanDrawing::LineTool);
    click(drawing, {100, 100});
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
    drawing.key(Qt::Key_Return, QStringLiteral("\r"), {});
    EXPECT_EQ(drawing.elements()[0].text, QStringLiteral("Hall"));
    click(drawing, {105, 105});
    for (int i = 0; i < 4; ++i)
        drawing.key(Qt::Key_Backspace, {}, {});
    drawing.key(Qt::Key_Return, QStringLiteral("\r"), {});
    EXPECT_TRUE(drawing.elements().isEmpty());
}

TEST(PlanDrawing, TheBitmapIsTransparentWithTheLineWidthsOfItsTypes)
{
    auto drawing = drawingOn({1000, 800});
    BriskenDrawElement thick;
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
    for (int y = 390; y < 410; ++y)
        dashedRows += qAlpha(image->pixel(102, y)) > 128;
    EXPECT_EQ(dashedRows, 1);
    // 5 on, 2 off along the dashed line: one dash every 7 pixels.
    int dashes = 0;
    bool inDash = false;
    for (int x = 100; x < 170; ++x) {
        const bool on = qAlpha(image->pixel(x, 400)) > 200;
        dashes += on && !inDash;
        inDash = on;
    }
    EXPECT_NEAR(dashes, 10, 1);
}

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
    drawing.key(Qt::Key_I, QStringLiteral("i\x01"), {});
    drawing.key(Qt::Key_Return, QStringLiteral("\r"), {});
    ASSERT_EQ(drawing.elements().size(), 1);
    EXPECT_EQ(drawing.elements()[0].text, QStringLiteral("Hi"));
    EXPECT_EQ(drawing.elements()[0].basePoint, QPointF(200, 150));
    EXPECT_EQ(drawing.elements()[0].width, 22);
    // A second anchor with nothing typed adds nothing.
    click(drawing, {300, 300});
    click(drawing, {300, 300});
    EXPECT_EQ(drawing.elements().size(), 1);
}
