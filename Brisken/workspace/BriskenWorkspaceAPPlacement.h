#pragma once

#include "BriskenPlannedAccessPointsEditing.h"
#include "heatmapviews/ORBriskenVisualizationViewDelegate.h"
#include "planning/ORPlanningRouterWindow.h"
#include "support/BriskenEditCommands.h"

#include <QObject>
#include <QPointer>

#include <functional>

class BriskenWorkspaceHost;
class BriskenWorkspaceCanvas;
class QKeyEvent;

// Planned access points on the workspace's canvas: it answers the canvas's access-point menu
// items and marker drags, takes the Delete, Backspace and duplicate keys (which the canvas's
// tools hand it) and the Edit menu's commands while the canvas has the focus, and points the access-point editing at the project,
// zone and snapshot on screen at the moment of each request.
class BriskenWorkspaceAPPlacement : public QObject, public ORBriskenVisualizationViewDelegate {
    Q_OBJECT
public:
    explicit BriskenWorkspaceAPPlacement(BriskenWorkspaceHost& view);
    ~BriskenWorkspaceAPPlacement() override;

    // What the view around it shows of the access points: the level's panel (its values against
    // the ceiling) and the click pop-over (of radios that may be gone).
    std::function<void()> showZoneInfo;
    std::function<void()> closeInfoPopover;

    BriskenPlannedAccessPointsEditing& editing() { return editing_; }
    // The editor sheet opened last (null once it closed).
    ORPlanningRouterWindow* openEditor() const { return editor_; }
    // The add button's request: a new access point at the centre of the visible map.
    void addAccessPointAtVisibleCentre();

    // ---- the canvas's requests
    void editRouters(const QList<BriskenRouterPtr>& routers, const QPointF& mapPoint) override;
    void addRoutersToPasteboard(const QList<BriskenRouterPtr>& routers) override;
    void removeRouters(const QList<BriskenRouterPtr>& routers) override;
    void addRoutersCopy(const QList<BriskenRouterPtr>& routers, const QPointF& position) override;
    QList<BriskenRouterPtr> routersFromPasteboard() override;
    void selectAPWithBSSID(const QString& bssid) override;
    void apPositionChanged() override;
    void routersChanged() override;

    bool handleKey(QKeyEvent* event);
    bool canPerformEditCommand(BriskenEditCommand command);
    void performEditCommand(BriskenEditCommand command);

Q_SIGNALS:
    // The editor sheet opened (tests and screenshots drive it from here).
    void editorOpened(ORPlanningRouterWindow* editor);

private:
    // The view point nearest `viewPoint` where a new marker covers none of the markers shown.
    QPointF freePlaceNear(const QPointF& viewPoint) const;
    // Points the editing at what the workspace shows now; false outside a planning snapshot.
    bool sync();
    bool isPlanningSnapshotShown() const;
    // Where a paste lands: the map point under the pointer in metres, else outside the zone
    // (the zone's centre then).
    QPointF pastePosition() const;

    BriskenWorkspaceHost& view_;
    BriskenPlannedAccessPointsEditing editing_;
    QPointer<ORPlanningRouterWindow> editor_;
    QPointer<BriskenWorkspaceCanvas> canvas_;
};
