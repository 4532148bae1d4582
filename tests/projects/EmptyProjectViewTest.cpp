/*
 * Exercises the view shown for an empty project: its two variants, the card buttons, the colours
 * in light and dark palettes and the wrapping of the description. The tests read live widget
 * geometry, so the view is shown and pending events are processed before sizes are compared.
 * Shadow painting is checked apart from the view, on an image.
 */
#include "ProjectsTestSupport.h"

#include "projects/OREmptyProjectMainView.h"

#include <QLabel>
#include <QPushButton>
#include <QTest>

TEST(EmptyProjectViewTest, VariantsShowTheirCardsAndFooter)
{
    struct Case {
        bool planning;
        bool buildingShown;
        int cardWidth;
        int minHeight;
        bool footer;
    };
    // The last row repeats the first on the same view, so switching back must undo all that the
    // planning variant changed.
    const Case cases[] = {{false, false, 320, 165, false}, {true, true, 270, 200, true}, {false, false, 320, 165, false}};
    OREmptyProjectMainView view;
    view.resize(1100, 700);
    view.show();
    for (const Case& c : cases) {
        view.setIsPlanning(c.planning);
        // Lets the pending layout events run; without this the sizes read below could still be
        // those of the previous variant.
        QTest::qWait(0);
        EXPECT_EQ(view.addBuildingView()->isVisible(), c.buildingShown) << c.planning;
        EXPECT_EQ(view.addZoneView()->width(), c.cardWidth) << c.planning;
        EXPECT_GE(view.addZoneView()->height(), c.minHeight) << c.planning;
        EXPECT_EQ(view.footerLabel()->isVisible(), c.footer) << c.planning;
        if (c.buildingShown) {
            EXPECT_EQ(view.addBuildingView()->width(), c.cardWidth);
            EXPECT_EQ(view.addBuildingView()->height(), view.addZoneView()->height());
            // The phrase in the footer is set apart in a heavier weight.
            EXPECT_TRUE(view.footerLabel()->text().contains(QStringLiteral("font-weight:500")));
            EXPECT_TRUE(view.footerLabel()->text().contains(QStringLiteral("Start with a zone")));
            // With two cards the glow reaches beyond the grid but stays at least 32 short of the
            // view's width, at most 1068 here. With one card the two rectangles are equal.
            EXPECT_GT(view.glowRect().width(), view.gridRect().width());
            EXPECT_LE(view.glowRect().width(), view.width() - 32.0);
        } else {
            EXPECT_TRUE(view.footerLabel()->text().isEmpty());
            EXPECT_EQ(view.glowRect(), view.gridRect());
        }
    }
}

TEST(EmptyProjectViewTest, CardButtonsRunTheirActions)
{
    OREmptyProjectMainView view;
    view.setIsPlanning(true);
    view.resize(900, 640);
    view.show();
    int zones = 0, buildings = 0;
    // Without an action a button does nothing.
    QTest::mouseClick(view.addZoneView()->actionButton(), Qt::LeftButton);
    view.setOnAddZoneBlock([&] { ++zones; });
    view.setOnAddBuildingBlock([&] { ++buildings; });
    QTest::mouseClick(view.addZoneView()->actionButton(), Qt::LeftButton);
    QTest::mouseClick(view.addBuildingView()->actionButton(), Qt::LeftButton);
    QTest::mouseClick(view.addBuildingView()->actionButton(), Qt::LeftButton);
    // One click counted, not two: the click made before the action was set is not kept for later.
    EXPECT_EQ(zones, 1);
    EXPECT_EQ(buildings, 2);
}

TEST(EmptyProjectViewTest, DarkPaletteWeakensTheGlowAndDarkensTheCards)
{
    OREmptyProjectMainView view;
    view.resize(800, 600);
    QPalette light = view.palette();
    light.setColor(QPalette::Window, QColor(0xEC, 0xEC, 0xEC));
    view.setPalette(light);
    // Taken before the palette changes, as the reference for the dark colours, whose alpha must be
    // 0.35 times as large.
    const QList<QColor> bright = view.glowColors();
    QPalette dark = light;
    dark.setColor(QPalette::Window, QColor(0x1E, 0x1E, 0x1E));
    view.setPalette(dark);
    ASSERT_TRUE(view.isDark());
    const QList<QColor> dim = view.glowColors();
    ASSERT_EQ(dim.size(), 4);
    for (int i = 0; i < 4; ++i)
        EXPECT_NEAR(dim[i].alphaF(), bright[i].alphaF() * 0.35, 0.01) << i;
    EXPECT_NE(OREmptyProjectActionCardView::fillColor(true), OREmptyProjectActionCardView::fillColor(false));

    // The shadow shows outside the card only: the card's own pixels stay untouched.
    QImage canvas(200, 200, QImage::Format_ARGB32_Premultiplied);
    canvas.fill(Qt::white);
    QPainter painter(&canvas);
    // The card covers x 50 to 150 and y 50 to 130. Pixel (100, 90) is its centre and must stay
    // white; (100, 134) lies 4 below its lower edge and must be darkened.
    OREmptyProjectMainView::paintShadow(painter, QRectF(50, 50, 100, 80));
    painter.end();
    EXPECT_EQ(canvas.pixelColor(100, 90), QColor(Qt::white));
    EXPECT_LT(canvas.pixelColor(100, 134).lightness(), 255);
}

TEST(EmptyProjectViewTest, DescriptionShowsAllItsLines)
{
    OREmptyProjectMainView view;
    view.resize(1100, 700);
    view.show();
    QTest::qWait(0);
    QLabel* description = view.descriptionLabel();
    EXPECT_GE(description->height(), description->heightForWidth(description->width()));
    // More than one and a half line heights means the text really wraps, so the height check above
    // is made on several lines.
    EXPECT_GT(description->height(), description->fontMetrics().height() * 3 / 2);
}
