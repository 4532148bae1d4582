/*
 * Pictures the antenna settings box and the walls inspector, each on a small made-up scene. The
 * wall shots share SidebarScene, which ties a zone with three walls to an editor and the editor to
 * an inspector. A shot then only picks the instrument and the selection on the editor, and the
 * inspector is grabbed as it follows. A new scene is built for every wall shot, so selections
 * don't carry over.
 */
#include "BriskenSurveyZone.h"
#include "BriskenWall.h"
#include "planning/ORAntennaSettingsBox.h"
#include "planning/ORWallsInspector.h"
#include "controls/ORSidebarWidgets.h"
#include "BriskenScreenshotRegistry.h"

#include <QMenu>
#include <QTemporaryDir>
#include <QToolButton>

#include <numbers>

namespace {

// The type picks the physical values: a wall gets absorption 4.01 and reflection 0.32, while every
// other type, here the door and the window, gets 1.2 and 0.2.
BriskenWallPtr sampleWall(QPointF a, QPointF b, double width, quint64 type, const QString& name, const QString& colour)
{
    auto w = BriskenWall::createBetween(a, b, width, type);
    w->setAbsorption(type == BriskenWall::TypeWall ? 4.01 : 1.2);
    w->setReflection(type == BriskenWall::TypeWall ? 0.32 : 0.2);
    w->setMaterial(type == BriskenWall::TypeWall ? 3 : 0);
    w->setColor(colour);
    w->setName(name);
    return w;
}

// A sidebar on a level with a brick wall, a door and a window, and two saved wall presets.
struct SidebarScene {
    SidebarScene()
    {
        zone = BriskenSurveyZone::create();
        zone->setScale(1);
        // The walls differ in length as well as type: 5.25 for this one, 0.9 for the door and 1.2
        // for the window, in plan coordinates.
        brick = sampleWall({1, 1}, {6.25, 1}, 0.24, BriskenWall::TypeWall, QStringLiteral("Wall 3"),
                           ORWallsInspector::kColours[0]);
        door = sampleWall({2, 4}, {2.9, 4}, 0.05, BriskenWall::TypeDoor, QStringLiteral("Door 1"), ORWallsInspector::kColours[2]);
        window = sampleWall({5, 4}, {6.2, 4}, 0.05, BriskenWall::TypeWindow, QStringLiteral("Window 2"),
                            ORWallsInspector::kColours[4]);
        zone->setWalls(BriskenSurveyZone::WallList {brick, door, window});
        editor.setActiveZone(zone);
        auto presets = ORMaterialPresets::create();
        presets->addPreset(ORMaterialPreset::create(QStringLiteral("Thin partition"), 1, 1.5, 0.55), 1);
        presets->addPreset(ORMaterialPreset::create(QStringLiteral("Glass block"), 1, 2.2, 0.4), 1);
        inspector.setProjectMaterials(ORWallMaterials::initWithContestOfFile(ORWallMaterials::kResourcePath));
        inspector.setPresets(presets, QString());
        inspector.setWallEditor(&editor);
        inspector.resize(330, 560);
        inspector.setWindowTitle(QStringLiteral("Walls"));
    }
    BriskenSurveyZonePtr zone;
    BriskenWallPtr brick, door, window;
    // Declared before the inspector, which holds a pointer to it, so the inspector is destroyed
    // first.
    BriskenWallEditor editor;
    ORWallsInspector inspector;
};

} // namespace

void registerAntennaAndWallsScreenshots(BriskenScreenshotRegistry& registry)
{
    // The antenna box of a radio aimed 30 degrees right and 10 down, with the directional antenna.
    registry.add(QStringLiteral("planning-antenna-box"), [](BriskenScreenshotContext& context) {
        ORAntennaSettingsBox box;
        auto radio = BriskenRouter::create();
        // The angles are in radians: pi / 6 is 30 degrees and pi / 18 is 10.
        radio->setDirectionAngle(std::numbers::pi / 6);
        radio->setVerticalAngle(std::numbers::pi / 18);
        box.setRadio(radio);
        box.selectAntenna(ORAntennaModel::defaultDirectionalAntenna());
        box.resize(500, 320);
        context.settle();
        context.grab(&box, QStringLiteral("planning-antenna-box"));
        // The same box serves a second picture: the click brings up the help hint, which is then
        // grabbed together with the box. The hint can be null, hence the test before it is closed.
        box.helpButton()->click();
        context.settle();
        context.grabWithPopup(&box, box.helpHint(), QStringLiteral("planning-antenna-help"));
        if (box.helpHint())
            box.helpHint()->close();
    });
    registry.add(QStringLiteral("planning-walls-sidebar-one-wall"), [](BriskenScreenshotContext& context) {
        SidebarScene scene;
        scene.editor.setWallInstrument(BriskenWallEditor::InstrumentSelect);
        // The selection holds the same wall objects that the zone has, not copies.
        scene.editor.setSelectedWalls({scene.brick});
        context.settle();
        context.grab(&scene.inspector, QStringLiteral("planning-walls-sidebar-one-wall"));
    });
    registry.add(QStringLiteral("planning-walls-sidebar-mixed"), [](BriskenScreenshotContext& context) {
        SidebarScene scene;
        scene.editor.setWallInstrument(BriskenWallEditor::InstrumentSelect);
        // Three walls of different type, width and colour, so the inspector has no single value to
        // show for these.
        scene.editor.setSelectedWalls({scene.brick, scene.door, scene.window});
        context.settle();
        context.grab(&scene.inspector, QStringLiteral("planning-walls-sidebar-mixed"));
    });
    // The materials menu of the wall tool, with the user's presets above the catalogue.
    registry.add(QStringLiteral("planning-materials-menu"), [](BriskenScreenshotContext& context) {
        SidebarScene scene;
        scene.editor.setWallInstrument(BriskenWallEditor::InstrumentWall);
        // Shown here, unlike in the other two wall shots, because the menu is placed by the global
        // position of one of its buttons.
        scene.inspector.show();
        context.settle();
        QMenu* menu = scene.inspector.materialsMenu();
        menu->popup(scene.inspector.materialsButton()->mapToGlobal(QPoint(0, scene.inspector.materialsButton()->height())));
        context.settle();
        context.grab(menu, QStringLiteral("planning-materials-menu"));
        // The picture holds the menu alone. The menu is closed while the scene it came from still
        // exists.
        menu->close();
    });
}
