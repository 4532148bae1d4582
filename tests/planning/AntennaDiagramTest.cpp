// The antenna pattern diagram: angle wrapping and limits, the rounded dB range, the geometry of
// the circle, and the real widget driven by mouse and wheel.
#include "planning/ORAntennaDiagramGeometry.h"
#include "planning/ORAntennaDiagramView.h"
#include "planning/ORAntennaSettingsBox.h"
#include "controls/ORSidebarWidgets.h"

#include <QLabel>
#include <QSpinBox>
#include <QToolButton>

#include <QSignalSpy>
#include <QTest>
#include <QWheelEvent>

#include <gtest/gtest.h>

#include <cmath>
#include <numbers>

namespace {
constexpr double kPi = std::numbers::pi;
}

TEST(AntennaDiagramGeometry, AnglesWrapOrStopAtTheNearerLimit)
{
    struct Case {
        double in, minAngle, maxAngle, out;
    };
    const Case cases[] = {
        {-kPi / 2, 0, 0, 3 * kPi / 2}, // no limit: 0..2pi
        {7, 0, 0, 7 - 2 * kPi},
        {2 * kPi, 0, 0, 0},
        {-0.1, 0, kPi, 0}, // limit 0..pi: nearer end around the circle
        {-3, 0, kPi, kPi},
        {3.5, 0, kPi, kPi},
        {1.0, 0, kPi, 1.0},
    };
    for (const Case& c : cases)
        EXPECT_NEAR(ORAntennaDiagramGeometry::wrappedAngle(c.in, c.minAngle, c.maxAngle), c.out, 1e-12) << c.in;
}

TEST(AntennaDiagramGeometry, RangeRoundsOutwardsByTheGridStep)
{
    struct Case {
        double minDb, maxDb, step, centre, outer;
    };
    const Case cases[] = {
        {-20, 10, 10, -30, 10}, // a minimum on a grid line gets 10 dB of room
        {-35, 10, 10, -40, 10},
        {-20, 12, 10, -30, 20},
        {-20, 10, 0, -30, 10}, // a step of 0 counts as 10
    };
    for (const Case& c : cases) {
        const auto r = ORAntennaDiagramGeometry::roundedRange(c.minDb, c.maxDb, c.step);
        EXPECT_EQ(r.minDb, c.centre) << c.minDb << ".." << c.maxDb;
        EXPECT_EQ(r.maxDb, c.outer) << c.minDb << ".." << c.maxDb;
    }
    const auto defaults = ORAntennaDiagramGeometry::roundedRange(-20, 10, 10);
    EXPECT_DOUBLE_EQ(ORAntennaDiagramGeometry::radiusOfValue(0, defaults, 100), 75); // 0 dB at 3/4
    EXPECT_DOUBLE_EQ(ORAntennaDiagramGeometry::radiusOfValue(-30, defaults, 100), 100); // held on the ring
    EXPECT_DOUBLE_EQ(ORAntennaDiagramGeometry::radiusOfValue(45, defaults, 100), 0); // deeper: centre
    const auto deep = ORAntennaDiagramGeometry::roundedRange(-35, 10, 10);
    EXPECT_DOUBLE_EQ(ORAntennaDiagramGeometry::radiusOfValue(35, deep, 50), 5); // 5 dB from the centre
}

TEST(AntennaDiagramGeometry, RangeForAnAntennaShowsItsWholePattern)
{
    double minDb = 0, maxDb = 0;
    ORAntennaDiagramGeometry::rangeForAntenna(0, 35, 0, 35, minDb, maxDb);
    EXPECT_EQ(minDb, -35);
    EXPECT_EQ(maxDb, 10);
    ORAntennaDiagramGeometry::rangeForAntenna(-3, 12, -3, 12, minDb, maxDb);
    EXPECT_EQ(minDb, -20);
    EXPECT_EQ(maxDb, 10);
    ORAntennaDiagramGeometry::rangeForAntenna(-13, 17, -13, 17, minDb, maxDb);
    EXPECT_EQ(minDb, -20);
    EXPECT_EQ(maxDb, 13);
}

TEST(AntennaDiagramGeometry, CentreRadiusAndDragAngles)
{
    const QSizeF size(223, 200);
    EXPECT_EQ(ORAntennaDiagramGeometry::centre(size), QPointF(100, 100));
    EXPECT_EQ(ORAntennaDiagramGeometry::radius(size), 98);
    EXPECT_NEAR(ORAntennaDiagramGeometry::angleOfPoint(size, {100, 198}), 0, 1e-12);
    EXPECT_NEAR(ORAntennaDiagramGeometry::angleOfPoint(size, {198, 100}), kPi / 2, 1e-12);
    EXPECT_TRUE(ORAntennaDiagramGeometry::patternCurve({1.0}, {}, 98, 0).isEmpty());
    EXPECT_FALSE(ORAntennaDiagramGeometry::patternCurve({0, 0, 0, 0}, {}, 98, 0).isEmpty());
}

TEST(AntennaDiagramView, DragAndWheelTurnTheMarkerAndEveryChangeIsSignalledOnce)
{
    ORAntennaDiagramView view;
    view.resize(223, 200);
    view.setEditable(true);
    view.setPatternValues(QList<double>(360, -3.0));
    view.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&view));
    QSignalSpy spy(&view, &ORAntennaDiagramView::angleChanged);

    view.setAngle(-kPi / 2);
    ASSERT_EQ(spy.count(), 1);
    EXPECT_NEAR(spy.takeFirst().at(0).toDouble(), 3 * kPi / 2, 1e-12);

    // Grab the marker (now at the left of the circle) and drag it to the right edge: y is down
    // on the screen, so the diagram's (198, 100) is the widget's (198, 100) as well.
    const int builds = view.curveBuilds();
    const QPoint marker = view.markerPosition().toPoint();
    EXPECT_EQ(marker, QPoint(2, 100));
    QTest::mousePress(&view, Qt::LeftButton, Qt::NoModifier, marker);
    QTest::mouseMove(&view, QPoint(100, 2));
    QTest::mouseMove(&view, QPoint(198, 100));
    QTest::mouseRelease(&view, Qt::LeftButton, Qt::NoModifier, QPoint(198, 100));
    ASSERT_EQ(spy.count(), 2);
    EXPECT_NEAR(spy.at(0).at(0).toDouble(), 0, 1e-9); // top of the circle
    EXPECT_NEAR(view.angle(), kPi / 2, 1e-9);
    EXPECT_EQ(view.curveBuilds(), builds); // dragging turns the curve, never rebuilds it
    spy.clear();

    // Five wheel units turn by five degrees.
    QWheelEvent wheel(QPointF(100, 100), view.mapToGlobal(QPointF(100, 100)), QPoint(), QPoint(0, 5 * 120),
                      Qt::NoButton, Qt::NoModifier, Qt::NoScrollPhase, false);
    QCoreApplication::sendEvent(&view, &wheel);
    ASSERT_EQ(spy.count(), 1);
    EXPECT_NEAR(view.angle(), kPi / 2 + 5 * kPi / 180, 1e-9);

    // A read-only diagram ignores the wheel and the mouse.
    view.setEditable(false);
    spy.clear();
    QCoreApplication::sendEvent(&view, &wheel);
    QTest::mousePress(&view, Qt::LeftButton, Qt::NoModifier, view.markerPosition().toPoint());
    QTest::mouseMove(&view, QPoint(100, 198));
    QTest::mouseRelease(&view, Qt::LeftButton, Qt::NoModifier, QPoint(100, 198));
    EXPECT_EQ(spy.count(), 0);
}

namespace {

void typeAngle(QSpinBox* field, const QString& text)
{
    field->setFocus();
    field->selectAll();
    QTest::keyClicks(field, text);
    QTest::keyClick(field, Qt::Key_Return);
}

} // namespace

TEST(AntennaSettingsBox, AngleFieldsAimTheRadioThroughTheDiagrams)
{
    ORAntennaSettingsBox box;
    auto radio = BriskenRouter::create();
    box.setRadio(radio);
    box.show();

    struct Case {
        bool horizontal;
        const char* typed;
        int shown;
        double stored; // directionAngle, or verticalAngle
    };
    const Case cases[] = {
        {true, "270", -90, 3 * kPi / 2},
        {true, "-45", -45, 7 * kPi / 4},
        {true, "180", 180, kPi},
        {false, "120", 90, kPi / 2}, // the marker at the bottom
        {false, "-100", -90, -kPi / 2},
        {false, "30", 30, kPi / 6},
    };
    for (const Case& c : cases) {
        QSpinBox* field = c.horizontal ? box.horizontalField() : box.verticalField();
        typeAngle(field, c.typed);
        EXPECT_EQ(field->value(), c.shown) << c.typed;
        EXPECT_NEAR(c.horizontal ? radio->directionAngle() : radio->verticalAngle(), c.stored, 1e-9) << c.typed;
    }

    // The default directional antenna: direction type 1 and the help; an imported one: neither.
    box.selectAntenna(ORAntennaModel::defaultDirectionalAntenna());
    EXPECT_EQ(radio->directionType(), 1u);
    EXPECT_FALSE(box.helpButton()->isHidden());
    // Its help opens as a hint next to the button.
    box.show();
    QTest::mouseClick(box.helpButton(), Qt::LeftButton);
    ASSERT_TRUE(box.helpHint());
    EXPECT_TRUE(box.helpHint()->isVisible());
    EXPECT_TRUE(box.helpHint()->attrString().startsWith("This antenna configurations are not specific to any AP brand."));
    box.helpHint()->close();
    auto imported = ORAntennaModel::create();
    imported->setName("Panel");
    imported->setGain(9);
    imported->setHorizontalDiagramValues(QList<double> {0, 35, 10});
    imported->setVerticalDiagramValues(QList<double> {0, 35, 10});
    box.selectAntenna(imported);
    EXPECT_EQ(radio->antenna(), imported);
    EXPECT_EQ(radio->directionType(), 0u);
    EXPECT_TRUE(box.helpButton()->isHidden());
    EXPECT_EQ(box.gainLabel()->text(), "9 dBi");
    EXPECT_EQ(box.horizontalDiagram()->minDbValue(), -35);
    EXPECT_EQ(box.horizontalDiagram()->maxDbValue(), 10);
}
