#include "workspace/BriskenLivePreview.h"
#include "workspace/BriskenPlanningControls.h"
#include "workspace/BriskenSurveyMainVisualizationView.h"
#include "workspace/BriskenWorkspaceCanvas.h"

#include "catalogues/ORAntennaModel.h"
#include "catalogues/ORRouterModels.h"
#include "catalogues/ORWallMaterials.h"
#include "controls/ORSidebarWidgets.h"
#include "BriskenHeatmapDemoSurvey.h"
#include "heatmapviews/ORPreviewPaletteColorSelectionView.h"
#include "model/BriskenPredictiveSnapshot.h"
#include "model/BriskenSurveyZone.h"
#include "storage/BriskenPredictiveProjectData.h"
#include "BriskenScreenshotRegistry.h"

#include <QCheckBox>
#include <QMouseEvent>
#include <QPainter>
#include <QApplication>
#include <QToolButton>
#include <QWidgetAction>

#include <cmath>
#include <memory>

namespace {

// The planned office in the workspace's editing mode: the preview on, the first access point
// aimed by a directional antenna, the pointer over the map so that the legend names a level.
struct PlanningControlsScene {
    QWidgetAction buildItem { nullptr };
    std::unique_ptr<BriskenSurveyMainVisualizationView> workspace;

    bool make(BriskenScreenshotContext& context)
    {
        const auto demo = BriskenHeatmapDemoSurvey::makePlanning();
        const auto planning = std::dynamic_pointer_cast<BriskenPredictiveSnapshot>(demo.snapshot);
        if (!planning || planning->routers().isEmpty())
            return false;
        planning->setName(QStringLiteral("Plan"));
        QStringList chosen;
        for (const auto& radio : planning->routers())
            chosen << radio->bssid();
        planning->setSelectedNetworksBSSIDs(chosen);
        // The demo plans only where the radios hang: give them an office's channels and power,
        // and the first a directional antenna.
        int index = 0;
        for (const auto& radio : planning->routers()) {
            const bool fiveGHz = radio->name().endsWith(QStringLiteral("5G"));
            radio->setBand(fiveGHz ? 1 : 0);
            radio->setChannel(fiveGHz ? 36 + 4 * quint64(index) : 1 + 5 * quint64(index));
            radio->setChannelWidth(20);
            radio->setPower(fiveGHz ? 17 : 20);
            radio->setAntenna(ORAntennaModel::defaultOmnidirectionalAntenna());
            // Counted in the outline as the project's active access points.
            radio->setChecked(true);
            ++index;
        }
        const auto aimed = planning->routers().first();
        aimed->setDirectionType(1);
        aimed->setAntenna(ORAntennaModel::defaultDirectionalAntenna());
        aimed->setDirectionAngle(M_PI * 0.75);
        const auto project = BriskenPredictiveProjectData::create();
        project->setRouterModels(ORRouterModels::initWithContestOfFile(ORRouterModels::kResourcePath));
        project->setWallMaterials(ORWallMaterials::initWithContestOfFile(ORWallMaterials::kResourcePath));
        project->setProjectName(QStringLiteral("Office plan"));
        project->addZone(demo.zone);
        project->setActiveZone(demo.zone);
        // The build button is the toolbar's; a stand-in takes its place here.
        buildItem.setDefaultWidget(new QToolButton());
        workspace = std::make_unique<BriskenSurveyMainVisualizationView>();
        workspace->resize(1100, 720);
        BriskenSurveyWorkspaceHost::Handover handover;
        handover.toolbarItemButtonBuildHeatmap = &buildItem;
        workspace->initSurveyView(handover);
        workspace->show();
        workspace->setProjectData(project);
        workspace->visualizationView->setShowPreviewHeatmap(true);
        context.settle(300);
        // The preview's outlines are predicted in the background.
        for (int i = 0; i < 600 && !workspace->livePreview().isIdle(); ++i)
            context.settle(50);
        context.settle(200);
        BriskenWorkspaceCanvas* canvas = workspace->visualizationView;
        // Near the second access point, where the signal is strong.
        const auto near = planning->routers().value(1, aimed);
        const QPoint at = (canvas->layoutPointFromPlanPoint(near->position() + QPointF(0.8, 0.6)) - canvas->scrollOffset()).toPoint();
        QMouseEvent move(QEvent::MouseMove, QPointF(at), canvas->viewport()->mapToGlobal(QPointF(at)), Qt::NoButton, Qt::NoButton,
                         Qt::NoModifier);
        QApplication::sendEvent(canvas->viewport(), &move);
        context.settle(300);
        return workspace->planningControls != nullptr;
    }
};

QImage popupOverWindow(QWidget* window, QWidget* popup)
{
    QImage picture = window->grab().toImage();
    if (popup && popup->isVisible()) {
        QPainter painter(&picture);
        painter.drawPixmap(popup->mapToGlobal(QPoint()) - window->mapToGlobal(QPoint()), popup->grab());
    }
    return picture;
}

} // namespace

// The planning controls: the header's preview switch and add button, the preview legend, the
// direction handle, the palette chooser and the preview's help.
void registerPlanningControlsScreenshots(BriskenScreenshotRegistry& registry)
{
    registry.add(QStringLiteral("workspace-planning-editing"), [](BriskenScreenshotContext& context) {
        PlanningControlsScene scene;
        if (!scene.make(context)) {
            qWarning("workspace-planning-editing: no planned office to show");
            return;
        }
        context.grab(scene.workspace.get(), QStringLiteral("workspace-planning-editing"));
    });
    registry.add(QStringLiteral("workspace-planning-preview-palette"), [](BriskenScreenshotContext& context) {
        PlanningControlsScene scene;
        if (!scene.make(context))
            return;
        if (auto* legend = scene.workspace->findChild<QToolButton*>(QStringLiteral("imageViewHeatmapLegend")); legend && legend->isVisible())
            legend->click();
        context.settle(200);
        context.grab(scene.workspace.get(), QStringLiteral("workspace-planning-preview-palette"));
    });
    registry.add(QStringLiteral("workspace-planning-preview-help"), [](BriskenScreenshotContext& context) {
        PlanningControlsScene scene;
        if (!scene.make(context))
            return;
        BriskenPlanningControls* controls = scene.workspace->planningControls;
        controls->buttonPreviewModeHelp->click();
        context.settle(200);
        context.save(popupOverWindow(scene.workspace.get(), controls->previewHelpPopover()),
                     QStringLiteral("workspace-planning-preview-help"));
        if (controls->previewHelpPopover())
            controls->previewHelpPopover()->close();
    });
}
