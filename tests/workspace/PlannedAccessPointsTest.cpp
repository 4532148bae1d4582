/*
 * Tests the handling of planned access points, where one access point is a set of radios, one for
 * each band, sharing a name and a place. The first half checks free functions for names, places,
 * keys, clipboard data and selection. The second half runs the editing object on a bench with a
 * project, a zone and a snapshot, and counts undo states and events through its hooks. Radios come
 * from a small catalogue, go into the snapshot through addRouter and are found again by BSSID.
 * Copies are made first and added afterwards, so names and places are worked out against what the
 * snapshot holds at that time.
 */
#include "BriskenMapImage.h"
#include "BriskenPredictiveProjectData.h"
#include "BriskenPredictiveSnapshot.h"
#include "BriskenSurveyZone.h"
#include "ORAntennaModel.h"
#include "ORModelPreset.h"
#include "ORRouterModels.h"
#include "TestSupport.h"
#include "planning/ORPlanningRouterWindow.h"
#include "workspace/BriskenPlannedAccessPoints.h"
#include "workspace/BriskenPlannedAccessPointsEditing.h"

#include <QApplication>
#include <QClipboard>
#include <QCoreApplication>
#include <QDir>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QLineEdit>
#include <QMimeData>
#include <QPushButton>
#include <QRadioButton>
#include <QTableWidget>
#include <QTest>

#include <gtest/gtest.h>

namespace BPA = BriskenPlannedAccessPoints;

namespace {

ORRouterModelsPtr plannedCatalogue()
{
    // Built once and shared by the tests, so models looked up by id come from the same catalogue
    // object.
    static const ORRouterModelsPtr catalogue = [] {
        // Both models offer bands "0" and "1"; adding one access point of either model therefore
        // means two radios.
        const QJsonObject bands {{"0", QJsonObject {{"Mode", QJsonArray {"n"}}}}, {"1", QJsonObject {{"Mode", QJsonArray {"ac"}}}}};
        const QJsonObject root {
            {"JsonVersion", 7},
            {"Vendor", QJsonArray {QJsonObject {{"Name", "Custom"}, {"BSSID", "02:42:00"},
                                                {"Model", QJsonArray {QJsonObject {{"Id", 1}, {"Name", "Custom access point"}, {"Band", bands}}}}},
                                   QJsonObject {{"Name", "Acme"}, {"BSSID", "02:42:01"},
                                                {"Model", QJsonArray {QJsonObject {{"Id", 2}, {"Name", "Dual"}, {"Band", bands}}}}}}},
        };
        return ORRouterModels::initWithData(QJsonDocument(root).toJson());
    }();
    return catalogue;
}

BriskenRouterPtr plannedRadio(const QString& name, QPointF at, quint64 band = 0)
{
    // Model 2 is "Acme Dual". The band argument picks which of its two radios is made, so an
    // access point takes two calls with the same name and place.
    auto radio = plannedCatalogue()->modelForId(2)->defaultRouterForBand(band);
    radio->setName(name);
    radio->setPosition(at);
    radio->setHeight(2);
    return radio;
}

std::shared_ptr<BriskenPredictiveSnapshot> snapshotWith(const QList<BriskenRouterPtr>& radios)
{
    auto snapshot = BriskenPredictiveSnapshot::create();
    for (const auto& radio : radios)
        snapshot->addRouter(radio);
    return snapshot;
}

} // namespace

// The name is taken from the first source that has one: the proposal, the radios' own name, the
// preset's name for the custom model, or vendor and model. It is then compared with the names in
// the snapshot, leaving out the radios being named.
TEST(PlannedAccessPoints, NamesAreUniqueWithoutRegardToCase)
{
    auto hall = plannedRadio("Hall", {1, 1});
    auto vendorModel = plannedRadio("Acme Dual", {2, 2});
    auto snapshot = snapshotWith({hall, vendorModel});
    const auto dual = plannedCatalogue()->modelForId(2);
    const auto custom = plannedCatalogue()->modelForId(1);
    auto preset = std::make_shared<ORModelPreset>();
    preset->name = QStringLiteral("Lobby kit");

    struct Case {
        const char* what;
        QList<BriskenRouterPtr> routers;
        QString proposed;
        const ORRouterModel* model;
        const ORModelPreset* preset;
        QString expected;
    };
    // "  hall " is trimmed and clashes with "Hall", giving "hall (2)". With no proposal, "Acme
    // Dual" is taken by the second radio and becomes "Acme Dual 2", without brackets.
    const Case cases[] = {
        {"a case variant of a taken name", {}, "  hall ", dual.get(), nullptr, "hall (2)"},
        {"its own name is kept", {hall}, "Hall", dual.get(), nullptr, "Hall"},
        {"the radios' own name", {hall}, "", dual.get(), nullptr, "Hall"},
        {"vendor and model, plainly numbered", {}, "", dual.get(), nullptr, "Acme Dual 2"},
        {"the custom model's name", {}, "", custom.get(), preset.get(), "Lobby kit"},
        {"no model", {}, "", nullptr, nullptr, "Custom model"},
    };
    for (const Case& c : cases)
        EXPECT_EQ(BPA::routerNameForRouters(snapshot.get(), c.routers, c.proposed, c.model, c.preset), c.expected) << c.what;
    // isNull is stricter than isEmpty: without a snapshot the result is a null string, not just an
    // empty one.
    EXPECT_TRUE(BPA::routerNameForRouters(nullptr, {}, "x", nullptr, nullptr).isNull());

    // A copy gets the "(copy)" suffix when its name is taken. "Kitchen" is free and stays as it
    // is, which is what lets a cut and paste keep the name.
    EXPECT_EQ(BPA::copyRouterNameForRouters(snapshot.get(), plannedCatalogue().get(), {}, "Hall"), QStringLiteral("Hall (copy)"));
    EXPECT_EQ(BPA::copyRouterNameForRouters(snapshot.get(), plannedCatalogue().get(), {}, "Kitchen"), QStringLiteral("Kitchen"));
}

TEST(PlannedAccessPoints, CopiesWalkDiagonallyToAVacantPlace)
{
    const QSizeF zone(10, 8);
    struct Case {
        const char* what;
        QPointF start;
        QList<QPointF> occupied;
        QPointF expected;
    };
    // Each step adds 0.1 m on both axes. A coordinate outside the 10 by 8 zone is replaced by the
    // centre on that axis alone: (-1, 3) gives (5, 3). From 9.95 the next step is 10.05, beyond
    // the width of 10, so the walk gives up and returns the start even though it is occupied.
    const Case cases[] = {
        {"free", {2, 3}, {}, {2, 3}},
        {"first copy", {2, 3}, {{2, 3}}, {2.1, 3.1}},
        {"second copy", {2, 3}, {{2, 3}, {2.1, 3.1}}, {2.2, 3.2}},
        {"outside on x starts at the centre", {-1, 3}, {}, {5, 3}},
        {"outside on y starts at the centre", {2, 9}, {}, {2, 4}},
        {"the walk leaves the zone", {9.95, 3}, {{9.95, 3}, {10.05, 3.1}}, {9.95, 3}},
    };
    for (const Case& c : cases) {
        const QPointF got = BPA::vacantPlaceForCopy(c.start, zone, c.occupied);
        // Sums of 0.1 are not exact in binary, so the places are compared with a tolerance.
        EXPECT_NEAR(got.x(), c.expected.x(), 1e-9) << c.what;
        EXPECT_NEAR(got.y(), c.expected.y(), 1e-9) << c.what;
    }

    // Duplicating twice: 0.1 m and 0.2 m away, each under a copy name, each without a BSSID.
    auto radios = QList<BriskenRouterPtr> {plannedRadio("Hall", {2, 3}, 0), plannedRadio("Hall", {2, 3}, 1)};
    auto snapshot = snapshotWith(radios);
    // The copies are not yet in the snapshot. The place (2, 3) is taken by the originals, so both
    // copies land on (2.1, 3.1) together.
    const auto first = BPA::copiesForPlacement(*snapshot, plannedCatalogue().get(), radios, {2, 3}, zone);
    ASSERT_EQ(first.size(), 2);
    EXPECT_EQ(first[0]->name(), QStringLiteral("Hall (copy)"));
    EXPECT_TRUE(first[0]->bssid().isEmpty());
    EXPECT_NEAR(first[1]->position().x(), 2.1, 1e-9);
    // Adding the copies takes both the name "Hall (copy)" and the place (2.1, 3.1). The second
    // round below therefore has to move on to "Hall (copy) (2)" and (2.2, 3.2).
    for (const auto& copy : first)
        snapshot->addRouter(copy);
    EXPECT_NE(first[0]->bssid(), radios[0]->bssid()) << "the snapshot gives copies new BSSIDs";
    const auto second = BPA::copiesForPlacement(*snapshot, plannedCatalogue().get(), radios, {2, 3}, zone);
    EXPECT_EQ(second[0]->name(), QStringLiteral("Hall (copy) (2)"));
    EXPECT_NEAR(second[0]->position().y(), 3.2, 1e-9);
    EXPECT_TRUE(BPA::copiesForPlacement(*snapshot, plannedCatalogue().get(), {}, {2, 3}, zone).isEmpty());
}

TEST(PlannedAccessPoints, KeysDeleteOnlyWithBackspaceOrDelete)
{
    // The base state has an access point selected in planning mode; the variants further down each
    // change it from there.
    BPA::KeyState state;
    state.planning = true;
    state.accessPointSelected = true;
    using A = BPA::KeyAction;
    struct Case {
        const char* what;
        int key;
        Qt::KeyboardModifiers modifiers;
        A expected;
    };
    // Ctrl+Z gives None here because the state is not in heat map mode, the mode in which the Redo
    // check below gets its answer.
    const Case cases[] = {
        {"Backspace", Qt::Key_Backspace, {}, A::DeleteSelected},
        {"Delete", Qt::Key_Delete, {}, A::DeleteSelected},
        {"M is a letter", Qt::Key_M, {}, A::None},
        {"Ctrl+D", Qt::Key_D, Qt::ControlModifier, A::DuplicateSelected},
        {"Ctrl+Z outside the heat map", Qt::Key_Z, Qt::ControlModifier, A::None},
    };
    for (const Case& c : cases)
        EXPECT_EQ(BPA::keyActionFor(state, c.key, c.modifiers), c.expected) << c.what;

    BPA::KeyState dragging = state;
    dragging.dragging = true;
    // Refuse is a result of its own, distinct from None: the key is recognised, but deleting is
    // turned down while a drag is going on.
    EXPECT_EQ(BPA::keyActionFor(dragging, Qt::Key_Delete, {}), A::Refuse);
    BPA::KeyState shapes = state;
    shapes.shapeTool = 1;
    shapes.shapeSelected = true;
    // With a shape tool active and a shape selected, the access point is still selected as well.
    // Backspace must not delete it, and Ctrl+D goes to the shape instead.
    EXPECT_EQ(BPA::keyActionFor(shapes, Qt::Key_Backspace, {}), A::Refuse);
    EXPECT_EQ(BPA::keyActionFor(shapes, Qt::Key_D, Qt::ControlModifier), A::DuplicateShape);
    BPA::KeyState heatMap = state;
    heatMap.heatMapMode = true;
    EXPECT_EQ(BPA::keyActionFor(heatMap, Qt::Key_Z, Qt::ControlModifier | Qt::ShiftModifier), A::Redo);
    BPA::KeyState nothing = state;
    nothing.accessPointSelected = false;
    EXPECT_EQ(BPA::keyActionFor(nothing, Qt::Key_D, Qt::ControlModifier), A::None);
    // Without planning mode even Delete does nothing.
    EXPECT_EQ(BPA::keyActionFor(BPA::KeyState {}, Qt::Key_Delete, {}), A::None);
}

TEST(PlannedAccessPoints, TheClipboardCarriesOurPayloadAndRefusesAnythingElseWhole)
{
    auto omni = plannedRadio("Hall", {2, 3}, 0);
    // The second radio differs from the defaults in antenna, direction type and angle, so the
    // round trip shows that these fields are carried too.
    auto aimed = plannedRadio("Hall", {2, 3}, 1);
    aimed->setAntenna(ORAntennaModel::defaultDirectionalAntenna());
    aimed->setDirectionType(1);
    aimed->setDirectionAngle(1.5);
    const QByteArray data = BPA::pasteboardDataForRouters({omni, aimed});
    const auto back = BPA::routersFromPasteboardData(data);
    ASSERT_TRUE(back);
    ASSERT_EQ(back->size(), 2);
    EXPECT_TRUE((*back)[0]->isEqual(omni));
    EXPECT_TRUE((*back)[1]->isEqual(aimed));
    // This compares the antenna pointers, so reading the data has to yield the shared built-in
    // antenna and not an equal copy.
    EXPECT_EQ((*back)[1]->antenna(), ORAntennaModel::defaultDirectionalAntenna()) << "the built-in object again";
    EXPECT_TRUE(BPA::pasteboardDataForRouters({}).isEmpty());

    // Every fault refuses the whole payload, however good the other radios are.
    auto tampered = [&](const char* key, const QJsonValue& value) {
        // QJsonObject and QJsonArray hand out values, not references. The changed radio therefore
        // has to be put back into the array, and the array into the root. The first radio is left
        // intact, so one bad radio must be enough to refuse both.
        QJsonObject root = QJsonDocument::fromJson(data).object();
        QJsonArray radios = root["radios"].toArray();
        QJsonObject second = radios[1].toObject();
        second[key] = value;
        radios[1] = second;
        root["radios"] = radios;
        return QJsonDocument(root).toJson();
    };
    struct Case {
        const char* what;
        QByteArray data;
    };
    // The tampered cases change one field of the second radio, which is on band 1. Channel 14 and
    // width 30 are refused there for not belonging to that band.
    const Case cases[] = {
        {"not JSON", QByteArray("\x01\x02 bplist00", 11)},
        {"someone else's JSON", QByteArray("{\"radios\": []}")},
        {"power out of range", tampered("power", 400)},
        {"a channel off the band", tampered("channel", 14)},
        {"an unknown PHY code", tampered("phyModes", QJsonArray {99})},
        {"no PHY mode", tampered("phyModes", QJsonArray {})},
        {"a long name", tampered("name", QString(40, QLatin1Char('x')))},
        {"a height as text", tampered("height", "high")},
        {"an antenna without patterns", tampered("antenna", QJsonObject {{"Name", "Odd"}, {"Gain", 3}})},
        {"a width the band lacks", tampered("channelWidth", 30)},
    };
    for (const Case& c : cases) {
        // A new error object for each case, so a message left by an earlier case cannot satisfy
        // the check.
        BriskenError error;
        EXPECT_FALSE(BPA::routersFromPasteboardData(c.data, &error)) << c.what;
        EXPECT_FALSE(error.message.isEmpty()) << c.what;
    }
}

TEST(PlannedAccessPoints, SelectionAntennaTypeAndKeys)
{
    auto a = plannedRadio("Hall", {2, 3}, 0);
    auto b = plannedRadio("Hall", {2, 3}, 1);
    auto c = plannedRadio("Desk", {5, 5}, 0);
    auto snapshot = snapshotWith({a, b, c});
    ASSERT_FALSE(b->bssid().isEmpty());
    // One radio's BSSID selects the whole access point: b brings a along, and "Desk" stays out.
    EXPECT_EQ(BPA::selectedRouters(*snapshot, b->bssid()).size(), 2) << b->bssid().toStdString();
    EXPECT_TRUE(BPA::selectedRouters(*snapshot, QString()).isEmpty());
    EXPECT_TRUE(BPA::selectedRouters(*snapshot, QStringLiteral("02:00:00:00:00:99")).isEmpty());
    // Three radios, but a and b share (2, 3), so two places are occupied.
    EXPECT_EQ(BPA::occupiedPlaces(*snapshot).size(), 2);

    EXPECT_EQ(BPA::antennaTypeForRouters({a, b}), QStringLiteral("omnidirectional"));
    EXPECT_EQ(BPA::antennaTypeForRouters({}), QStringLiteral("omnidirectional"));
    b->setAntenna(ORAntennaModel::defaultDirectionalAntenna());
    // The radios are judged together: one directional antenna outweighs the omnidirectional one
    // beside it, and below a custom one outweighs a directional one. An empty list counts as
    // omnidirectional.
    EXPECT_EQ(BPA::antennaTypeForRouters({a, b}), QStringLiteral("directional"));
    auto own = ORAntennaModel::create();
    own->setName(QStringLiteral("Panel"));
    own->setGain(9);
    c->setAntenna(own);
    EXPECT_EQ(BPA::antennaTypeForRouters({b, c}), QStringLiteral("custom"));

    // The parts are joined with line breaks, in the order zone, snapshot, access point name.
    EXPECT_EQ(BPA::lastVisibleBandRouterKey("Level 1", "#1", "Hall"), QStringLiteral("Level 1\n#1\nHall"));
}

// ---------------------------------------------------------------- the workspace's editing

namespace {

// The hooks capture this, so a bench must not be moved. The editing object is declared last and so
// destroyed first, while the counters its hooks write to still exist.
struct PlannedEditingBench {
    std::shared_ptr<BriskenPredictiveProjectData> project = BriskenPredictiveProjectData::create();
    std::shared_ptr<BriskenSurveyZone> zone = BriskenSurveyZone::create();
    std::shared_ptr<BriskenPredictiveSnapshot> snapshot = BriskenPredictiveSnapshot::create();
    int undoStates = 0;
    int changes = 0;
    QStringList events;
    QVariantMap lastParameters;
    QString selected;
    std::unique_ptr<BriskenPlannedAccessPointsEditing> editing;

    PlannedEditingBench()
    {
        // The project gets the same catalogue that plannedRadio uses, so model ids agree on both
        // sides.
        project->setRouterModels(plannedCatalogue());
        zone->setName(QStringLiteral("Ground"));
        QImage plan(1000, 800, QImage::Format_ARGB32);
        plan.fill(Qt::white);
        zone->setMapImage(BriskenMapImage::imageWithBitmap(plan));
        zone->setScale(1.0); // 100 px per metre: 10 m x 8 m
        project->addZone(zone);
        snapshot->setName(QStringLiteral("Plan"));
        zone->addSnapshot(snapshot);
        BriskenPlannedAccessPointsEditing::Hooks hooks;
        hooks.saveUndoState = [this] { ++undoStates; };
        hooks.markProjectChanged = [this] { ++changes; };
        hooks.selectAccessPoint = [this](const QString& bssid) { selected = bssid; };
        hooks.logEvent = [this](const QString& event, const QVariantMap& parameters) {
            events.append(event);
            lastParameters = parameters;
        };
        // The hooks are passed at construction; project, zone and snapshot are plain fields set
        // afterwards and have to be in place before the first edit.
        editing = std::make_unique<BriskenPlannedAccessPointsEditing>(hooks);
        editing->project = project;
        editing->zone = zone;
        editing->snapshot = snapshot;
        // The presets file is placed in a folder made for the test, away from the presets of
        // whoever runs it.
        editing->presetsPath = QDir(brisken_test::makeTempFolder("ws-presets")).filePath("RouterModelPresets.json");
    }
};

} // namespace

TEST(PlannedAccessPointsEditing, AddingThroughTheEditorNamesAndPlacesTheAccessPoint)
{
    PlannedEditingBench bench;
    QWidget parent;
    parent.resize(800, 600);
    parent.show();
    // The point is in pixels and comes with the scale: (300, 200) at 100 pixels per metre is the
    // (3, 2) expected below.
    ORPlanningRouterWindow* window = bench.editing->editRouters(&parent, {}, QPointF(300, 200), 100, true);
    ASSERT_TRUE(window);
    EXPECT_EQ(bench.events, QStringList {"clickToAddRouter"});
    QTest::mouseClick(window->listButton(), Qt::LeftButton);
    QTableWidget* models = window->modelTable();
    ASSERT_GT(models->rowCount(), 0);
    // Item views take mouse events on their viewport, and visualItemRect is in viewport
    // coordinates, so the click is sent there and not to the table itself.
    QTest::mouseClick(models->viewport(), Qt::LeftButton, {}, models->visualItemRect(models->item(0, 0)).center());
    QTest::mouseClick(window->nextButton(), Qt::LeftButton);
    EXPECT_EQ(window->nameField()->text(), QStringLiteral("Acme Dual"));
    QTest::mouseClick(window->nextButton(), Qt::LeftButton);
    // The event loop is run until the radios appear, because the last click need not add them
    // before it returns.
    ASSERT_TRUE(brisken_test::turnEventsUntil([&] { return !bench.snapshot->routers().isEmpty(); }));

    const auto radios = bench.snapshot->routers();
    // One radio for each band of the model, added as a single step: two radios, one undo state.
    ASSERT_EQ(radios.size(), 2);
    EXPECT_EQ(radios[0]->name(), QStringLiteral("Acme Dual"));
    EXPECT_EQ(radios[0]->position(), QPointF(3, 2));
    EXPECT_EQ(bench.undoStates, 1);
    EXPECT_GE(bench.changes, 1);
    EXPECT_EQ(bench.selected, radios[0]->bssid());
    EXPECT_EQ(bench.events.last(), QStringLiteral("addRouter"));
    EXPECT_EQ(bench.lastParameters.value("routerModelId").toULongLong(), 2u);
    EXPECT_EQ(bench.lastParameters.value("antennaType").toString(), QStringLiteral("omnidirectional"));
    // The two radios share one entry, since the key is built from names and not from BSSIDs.
    EXPECT_EQ(bench.editing->lastVisibleBandByRouterName.size(), 1);

    // A second access point of the same model is numbered plainly.
    EXPECT_EQ(bench.editing->routerNameForRouters({}, QString(), plannedCatalogue()->modelForId(2).get(), nullptr),
              QStringLiteral("Acme Dual 2"));
}

TEST(PlannedAccessPointsEditing, CopyPasteDuplicateAndDeleteThroughTheClipboard)
{
    PlannedEditingBench bench;
    auto radios = QList<BriskenRouterPtr> {plannedRadio("Hall", {2, 3}, 0), plannedRadio("Hall", {2, 3}, 1)};
    // Plain addRouters saves no undo state; that is why the count is 1 after the paste and not 2.
    bench.editing->addRouters(radios);
    bench.editing->copyToClipboard(radios);
    const auto pasted = bench.editing->routersFromClipboard();
    ASSERT_EQ(pasted.size(), 2);
    // Pasting outside the zone starts at its centre.
    bench.editing->addRoutersCopy(pasted, QPointF(-5, 40));
    ASSERT_EQ(bench.snapshot->routers().size(), 4);
    const auto copy = bench.snapshot->routers().last();
    EXPECT_EQ(copy->name(), QStringLiteral("Hall (copy)"));
    // Both coordinates of (-5, 40) are outside, so both are replaced by the centre of the 10 by 8
    // zone.
    EXPECT_EQ(copy->position(), QPointF(5, 4));
    EXPECT_NE(copy->bssid(), radios[1]->bssid());
    EXPECT_EQ(bench.undoStates, 1);

    bench.editing->addRoutersCopy(radios, radios[0]->position());
    // The originals still occupy (2, 3), so the copy moves one step to 2.1. The pasted pair at (5,
    // 4) does not get in the way.
    EXPECT_NEAR(bench.snapshot->routers().last()->position().x(), 2.1, 1e-9);
    EXPECT_EQ(bench.undoStates, 2);

    bench.editing->removeRoutersWithUndo(BPA::selectedRouters(*bench.snapshot, radios[0]->bssid()));
    // Two originals, two pasted and two duplicated radios make six; removing the original access
    // point takes two of them away.
    EXPECT_EQ(bench.snapshot->routers().size(), 4);
    EXPECT_EQ(bench.undoStates, 3);

    // Anything else under our type is refused whole: nothing to paste.
    auto* hostile = new QMimeData;
    hostile->setData(BPA::kPasteboardType, QByteArray("bplist00\xd4\x01\x02garbage"));
    // The clipboard takes ownership of the object, so it is not deleted here.
    QApplication::clipboard()->setMimeData(hostile);
    EXPECT_TRUE(bench.editing->routersFromClipboard().isEmpty());
    QApplication::clipboard()->setText(QStringLiteral("plain text"));
    EXPECT_TRUE(bench.editing->routersFromClipboard().isEmpty());
}

TEST(PlannedAccessPointsEditing, KeysAndEditCommandsActOnTheSelectedAccessPoint)
{
    PlannedEditingBench bench;
    auto hall = QList<BriskenRouterPtr> {plannedRadio("Hall", {2, 3}, 0), plannedRadio("Hall", {2, 3}, 1)};
    auto desk = QList<BriskenRouterPtr> {plannedRadio("Desk", {6, 6}, 0)};
    bench.editing->addRouters(hall);
    bench.editing->addRouters(desk);
    // Read after addRouters, because a radio added without a BSSID is given one by the snapshot.
    const QString selected = hall[1]->bssid();
    BPA::KeyState state;
    state.planning = true;
    state.accessPointSelected = true;

    EXPECT_EQ(bench.editing->handleKey(state, Qt::Key_M, {}, selected), BPA::KeyAction::None);
    EXPECT_EQ(bench.snapshot->routers().size(), 3);
    // handleKey carries the action out as well as returning it, unlike keyActionFor. Duplicating
    // "Hall" adds both of its radios, so three become five.
    EXPECT_EQ(bench.editing->handleKey(state, Qt::Key_D, Qt::ControlModifier, selected), BPA::KeyAction::DuplicateSelected);
    EXPECT_EQ(bench.snapshot->routers().size(), 5);
    EXPECT_EQ(bench.snapshot->routers().last()->name(), QStringLiteral("Hall (copy)"));

    // Cutting copies the radio to the clipboard and then removes it, which frees both its name and
    // its place for the paste that follows.
    bench.editing->cutSelection(desk[0]->bssid());
    EXPECT_EQ(bench.snapshot->routers().size(), 4);
    EXPECT_TRUE(bench.editing->paste(QPointF(6, 6)));
    EXPECT_EQ(bench.snapshot->routers().last()->name(), QStringLiteral("Desk")) << "the cut name is free again";
    EXPECT_EQ(bench.snapshot->routers().last()->position(), QPointF(6, 6));

    EXPECT_EQ(bench.editing->handleKey(state, Qt::Key_Delete, {}, selected), BPA::KeyAction::DeleteSelected);
    // Five radios after the paste, less the two of "Hall". Its duplicate has BSSIDs of its own and
    // stays.
    EXPECT_EQ(bench.snapshot->routers().size(), 3);
    // The two addRouters calls at the start and the ignored M key add nothing to this count.
    EXPECT_EQ(bench.undoStates, 4) << "duplicate, cut, paste and delete each add one";
}
