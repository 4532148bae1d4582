#include "BriskenSurveyZone.h"
#include "heatmapviews/ORBriskenAPMarkers.h"
#include "planning/ORPlanningRouterWindow.h"
#include "controls/ORSegmentedControl.h"
#include "controls/ORSidebarWidgets.h"
#include "BriskenScreenshotRegistry.h"

#include <QComboBox>
#include <QCoreApplication>
#include <QEnterEvent>
#include <QDir>
#include <QLabel>
#include <QLineEdit>
#include <QPainter>
#include <QRadioButton>
#include <QTableWidget>
#include <QTemporaryDir>
#include <QToolButton>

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

// A level plan with planned access points as the heat-map canvas draws their markers: two close
// together merge into a "2 AP" cluster, one mounted above the 2.7 m ceiling carries the warning.
QImage plannedMarkersPicture()
{
    QImage picture(900, 560, QImage::Format_RGB32);
    picture.fill(QColor(0xFB, 0xFB, 0xF8));
    QPainter painter(&picture);
    painter.setRenderHint(QPainter::Antialiasing);
    painter.setPen(QPen(QColor(0x30, 0x30, 0x30), 7));
    painter.drawRect(QRect(40, 40, 820, 480));
    painter.setPen(QPen(QColor(0x50, 0x50, 0x50), 4));
    painter.drawLine(330, 40, 330, 230);
    painter.drawLine(330, 300, 330, 520);
    painter.drawLine(600, 40, 600, 380);
    painter.drawLine(40, 300, 280, 300);
    painter.drawLine(600, 380, 860, 380);

    const auto images = ORBriskenAPMarkerImages::forMarkerType(2);
    ORBriskenAPMarkerSettings settings;
    settings.currentZoomScale = 1;
    settings.maxImageScale = 4;
    const double zoneHeight = 2.7;
    struct Planned {
        const char* name;
        QPointF at;
        double height;
    };
    const Planned planned[] = {{"Lobby", {180, 170}, 2.5}, {"Reception", {205, 185}, 2.5}, {"Attic", {470, 150}, 3.1},
                               {"Office", {740, 250}, 2.4}, {"Lab", {470, 420}, 2.4}};
    std::vector<ORBriskenAPMarkerItem> items;
    int bssid = 1;
    for (const Planned& ap : planned) {
        QList<BriskenRouterPtr> radios;
        for (quint64 band : {0u, 1u}) {
            auto router = BriskenRouter::create();
            router->setName(QString::fromLatin1(ap.name));
            router->setBand(band);
            router->setHeight(ap.height);
            router->setChecked(true);
            router->setSsid(QStringLiteral("%1 %2 GHz").arg(QString::fromLatin1(ap.name), band == 0 ? QStringLiteral("2.4") : QStringLiteral("5")));
            router->setBssid(QStringLiteral("02:42:00:00:00:%1").arg(bssid++, 2, 10, QLatin1Char('0')));
            radios.append(router);
        }
        for (const BriskenRouterPtr& router : radios) {
            ORBriskenAPMarkerSource source;
            source.bssid = router->bssid();
            source.ssid = router->ssid();
            source.wifiBand = router->band();
            source.snapshot = &picture;
            source.router = router;
            source.accessPointRouters = radios;
            source.viewPoint = ap.at;
            if (auto item = ORBriskenAPMarkerLayout::makeItem(source, settings, images, zoneHeight, QRectF(picture.rect())))
                items.push_back(*item);
        }
    }
    ORBriskenAPMarkerLayout layout;
    layout.layoutClustered(items, settings, 0);
    layout.paint(painter);
    return picture;
}

} // namespace

void registerAntennaAndWallsScreenshots(BriskenScreenshotRegistry& registry);

void registerPlanningScreenshots(BriskenScreenshotRegistry& registry)
{
    // Pane 0: the catalogue with a pinned model, as a user browsing the models sees it.
    registry.add(QStringLiteral("planning-ap-editor-models"), [](BriskenScreenshotContext& context) {
        QTemporaryDir folder;
        auto window = makeEditor(folder);
        window->show();
        if (window->vendorTable()->rowCount() > 1)
            window->vendorTable()->selectRow(1);
        // The user's favourite, pinned through its pin: first in its vendor and its vendor first.
        const int last = window->modelTable()->rowCount() - 1;
        if (last > 0)
            emit window->modelTable()->cellClicked(last, 2);
        window->modelTable()->selectRow(1);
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
        // Higher than the level, the pointer resting on the field: its advice opens beside it.
        window->heightField()->setText(QStringLiteral("40"));
        emit window->heightField()->textEdited(QStringLiteral("40"));
        const QPointF inside = QRectF(window->heightField()->rect()).center();
        QEnterEvent enter(inside, inside, QPointF(window->heightField()->mapToGlobal(inside.toPoint())));
        QCoreApplication::sendEvent(window->heightField(), &enter);
        context.settle();
        context.grabWithPopup(window.get(), window->heightHintPopover(), QStringLiteral("planning-ap-editor-height-hint"));
    });
    // The same radio with the switch on "Antenna": its antenna aimed on the two diagrams.
    registry.add(QStringLiteral("planning-ap-editor-antenna"), [](BriskenScreenshotContext& context) {
        QTemporaryDir folder;
        auto window = makeEditor(folder);
        window->show();
        window->modelTable()->selectRow(0);
        window->nextButton()->click();
        window->routerAntennaSwitch()->segmentButton(1)->click();
        context.settle();
        context.grab(window.get(), QStringLiteral("planning-ap-editor-antenna"));
    });
    // Markers of planned access points on the canvas: a cluster badge and a height warning.
    registry.add(QStringLiteral("planning-ap-markers"), [](BriskenScreenshotContext& context) {
        context.save(plannedMarkersPicture(), QStringLiteral("planning-ap-markers"));
    });
    registerAntennaAndWallsScreenshots(registry);
}
