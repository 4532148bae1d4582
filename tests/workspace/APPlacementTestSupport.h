#pragma once

#include "ORRouterModels.h"
#include "TestSupport.h"
#include "planning/ORPlanningRouterWindow.h"
#include "workspace/BriskenSurveyMainVisualizationView.h"
#include "workspace/BriskenWorkspaceAPPlacement.h"
#include "workspace/BriskenWorkspaceCanvas.h"

#include <QAction>
#include <QDir>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QMenu>
#include <QPushButton>
#include <QRadioButton>
#include <QTableWidget>
#include <QTest>

#include <gtest/gtest.h>

namespace placement_test {

// A catalogue of one vendor with one dual-band model, "Acme Dual" (2.4 and 5 GHz).
inline ORRouterModelsPtr apPlacementCatalogue()
{
    static const ORRouterModelsPtr catalogue = [] {
        const QJsonObject bands {{"0", QJsonObject {{"Mode", QJsonArray {"n"}}}}, {"1", QJsonObject {{"Mode", QJsonArray {"ac"}}}}};
        const QJsonObject root {
            {"JsonVersion", 7},
            {"Vendor", QJsonArray {QJsonObject {{"Name", "Acme"}, {"BSSID", "02:42:01"},
                                                {"Model", QJsonArray {QJsonObject {{"Id", 2}, {"Name", "Dual"}, {"Band", bands}}}}}}},
        };
        return ORRouterModels::initWithData(QJsonDocument(root).toJson());
    }();
    return catalogue;
}

// The workspace's access-point placement, its editor keeping the presets in a fresh folder of
// the test's own rather than in the program's support folder.
inline BriskenWorkspaceAPPlacement* placementWithOwnPresets(BriskenSurveyMainVisualizationView& workspace)
{
    auto* placement = workspace.findChild<BriskenWorkspaceAPPlacement*>();
    if (placement)
        placement->editing().presetsPath =
            QDir(brisken_test::makeTempFolder(QStringLiteral("ap-placement"))).filePath(QStringLiteral("RouterModelPresets.json"));
    return placement;
}

// The editor sheet the placement opened, once it shows; null when none came.
inline ORPlanningRouterWindow* shownEditor(BriskenWorkspaceAPPlacement* placement)
{
    if (!brisken_test::turnEventsUntil([&] { return placement->openEditor() && placement->openEditor()->isVisible(); }))
        return nullptr;
    return placement->openEditor();
}

// In the editor of a new access point: the catalogue's list, its first model, then Next to the
// end, as a user adds one.
inline ::testing::AssertionResult addFirstCatalogueModel(ORPlanningRouterWindow* editor)
{
    QTest::mouseClick(editor->listButton(), Qt::LeftButton);
    QTableWidget* models = editor->modelTable();
    if (models->rowCount() == 0)
        return ::testing::AssertionFailure() << "the catalogue lists no models";
    QTest::mouseClick(models->viewport(), Qt::LeftButton, {}, models->visualItemRect(models->item(0, 0)).center());
    QTest::mouseClick(editor->nextButton(), Qt::LeftButton);
    QTest::mouseClick(editor->nextButton(), Qt::LeftButton);
    return ::testing::AssertionSuccess();
}

// Clicks the enabled item named `objectName` of the canvas's open menu, as a user does.
inline bool apPlacementChooseFromCanvasMenu(BriskenWorkspaceCanvas* canvas, const QString& objectName)
{
    QMenu* menu = nullptr;
    // Menus closed before may still wait for their deletion: the open one is the visible one.
    brisken_test::turnEventsUntil([&] {
        for (QMenu* candidate : canvas->findChildren<QMenu*>(QStringLiteral("heatmapCanvasMenu")))
            if (candidate->isVisible())
                menu = candidate;
        return menu != nullptr;
    });
    if (!menu)
        return false;
    for (QAction* action : menu->actions()) {
        if (action->objectName() == objectName && action->isEnabled()) {
            QTest::mouseClick(menu, Qt::LeftButton, {}, menu->actionGeometry(action).center());
            return true;
        }
    }
    menu->close();
    return false;
}

} // namespace placement_test
