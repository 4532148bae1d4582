#include "BriskenSurveyZone.h"
#include "ORPlanningRouterWindow.h"
#include "support/BriskenScreenshotRegistry.h"

#include <QComboBox>
#include <QDir>
#include <QLineEdit>
#include <QTableWidget>
#include <QTemporaryDir>

namespace {

// An editor as the workspace opens it on a level 2.7 m high, with a store of its own so the
// pictures never touch the user's custom models.
std::unique_ptr<ORPlanningRouterWindow> makeEditor(const QTemporaryDir& folder)
{
    auto window = std::make_unique<ORPlanningRouterWindow>(nullptr, QDir(folder.path()).filePath(ORModelPresets::kFileName));
    ORPlanningRouterEditorModel& editor = window->editor();
    editor.routerModels = ORRouterModels::initWithContestOfFile(ORRouterModels::kResourcePath);
    auto zone = BriskenSurveyZone::create();
    zone->setHeight(2.7);
    editor.zone = zone;
    editor.routerPosition = QPointF(12, 8);
    window->listButton()->click();
    window->refreshData();
    return window;
}

} // namespace

void registerPlanningScreenshots(BriskenScreenshotRegistry& registry)
{
    // Pane 0: the catalogue with its second vendor chosen, as a user browsing the models sees it.
    registry.add(QStringLiteral("planning-ap-editor-models"), [](BriskenScreenshotContext& context) {
        QTemporaryDir folder;
        auto window = makeEditor(folder);
        window->show();
        if (window->vendorTable()->rowCount() > 1)
            window->vendorTable()->selectRow(1);
        window->modelTable()->selectRow(0);
        context.settle();
        context.grab(window.get(), QStringLiteral("planning-ap-editor-models"));
    });
    // Pane 1: a dual-band model's 5 GHz radio at 80 MHz, named, mounted above the level's ceiling.
    registry.add(QStringLiteral("planning-ap-editor-radio-settings"), [](BriskenScreenshotContext& context) {
        QTemporaryDir folder;
        auto window = makeEditor(folder);
        window->show();
        window->modelTable()->selectRow(0);
        window->nextButton()->click();
        window->nameField()->setText(QStringLiteral("Lobby AP"));
        emit window->nameField()->returnPressed();
        if (window->radioTable()->rowCount() > 1)
            window->radioTable()->selectRow(1);
        const int width = window->widthPopup()->findText(QStringLiteral("80"));
        if (width >= 0) {
            window->widthPopup()->setCurrentIndex(width);
            emit window->widthPopup()->activated(width);
        }
        window->heightField()->setText(QStringLiteral("3"));
        emit window->heightField()->textEdited(QStringLiteral("3"));
        context.settle();
        context.grab(window.get(), QStringLiteral("planning-ap-editor-radio-settings"));
    });
}
