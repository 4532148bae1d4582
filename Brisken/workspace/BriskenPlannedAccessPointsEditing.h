#pragma once

#include "BriskenPlannedAccessPoints.h"
#include "BriskenRouter.h"
#include "planning/ORPlanningRouterEditorModel.h"

#include <QHash>
#include <QPointF>
#include <QPointer>
#include <QString>
#include <QVariantMap>

#include <functional>
#include <memory>

class BriskenPredictiveProjectData;
class BriskenPredictiveSnapshot;
class BriskenSurveyZone;
class ORPlanningRouterWindow;
class QWidget;

// The workspace's handling of planned access points of the active planning snapshot: it opens
// the access-point editor and answers it, and adds, replaces, removes, copies, pastes and
// duplicates access points. The workspace view owns one, points it at the open project, zone and
// snapshot, and hands it the hooks for what only the view can do (undo history, selection, the
// heat-map build, analytics).
class BriskenPlannedAccessPointsEditing : public ORPlanningRouterWindowDelegate {
public:
    struct Hooks {
        std::function<void()> saveUndoState;
        std::function<void()> cancelHeatMapBuild;
        std::function<void()> markProjectChanged;
        std::function<void()> routersChanged;
        // Highlight and select the access point of this BSSID (the view queues it).
        std::function<void(const QString& bssid)> selectAccessPoint;
        std::function<void(const QString& event, const QVariantMap& parameters)> logEvent;
        std::function<void()> updateZoneInfo;
        std::function<void()> closeInfoPopup;
    };

    explicit BriskenPlannedAccessPointsEditing(Hooks hooks);

    std::shared_ptr<BriskenPredictiveProjectData> project;
    std::shared_ptr<BriskenSurveyZone> zone;
    std::shared_ptr<BriskenPredictiveSnapshot> snapshot;
    // Where the editor keeps its custom models (the application-support file when empty).
    QString presetsPath;

    // ---- the editor's questions
    QString routerNameForRouters(const QList<BriskenRouterPtr>& sourceRouters, const QString& proposedName,
                                 const ORRouterModel* model, const ORModelPreset* preset) override;
    quint64 countOfApsForAntennaModel(const ORAntennaModelPtr& antenna) override;
    void removeAntennaModel(const ORAntennaModelPtr& antenna) override;
    void replaceAntennaModel(const ORAntennaModelPtr& antenna, const ORAntennaModelPtr& replacement) override;
    void antennasChanged() override;

    // Opens the editor as a sheet on `parent` for these radios (none: a new access point at the
    // map point, in map pixels). The result is applied when the sheet ends; the window is
    // answered for those who drive it.
    ORPlanningRouterWindow* editRouters(QWidget* parent, const QList<BriskenRouterPtr>& routers, const QPointF& mapPoint,
                                        double pixelsPerMeter, bool isMetrics);

    void addRouters(const QList<BriskenRouterPtr>& routers);
    void replaceRouters(const QList<BriskenRouterPtr>& oldRouters, const QList<BriskenRouterPtr>& newRouters);
    void removeRouters(const QList<BriskenRouterPtr>& routers, bool closePopup);
    // Delete from the menu, cut, the sidebar and the keys: one undo state first.
    void removeRoutersWithUndo(const QList<BriskenRouterPtr>& routers);
    // Paste and duplicate: copies at a vacant place near the position, one undo state.
    void addRoutersCopy(const QList<BriskenRouterPtr>& routers, const QPointF& position);

    // The Edit commands on the selected access point (the one whose radio the canvas highlights).
    void copySelection(const QString& highlightedBSSID) const;
    void cutSelection(const QString& highlightedBSSID);
    // Copies of the clipboard's access point near the position (metres); false when it holds none.
    bool paste(const QPointF& position);
    // A key press in the workspace: deletes or duplicates the selected access point itself and
    // answers what it decided, so the view does undo, redo and shape duplication, refuses the
    // key (Refuse) or hands it on (None).
    BriskenPlannedAccessPoints::KeyAction handleKey(const BriskenPlannedAccessPoints::KeyState& state, int key,
                                                    Qt::KeyboardModifiers modifiers, const QString& highlightedBSSID);

    void copyToClipboard(const QList<BriskenRouterPtr>& routers) const;
    // The radios on the clipboard; empty when it holds none of ours or they do not read whole.
    QList<BriskenRouterPtr> routersFromClipboard() const;

    QHash<QString, BriskenRouterPtr> lastVisibleBandByRouterName;

private:
    void sendAddRouterEvent(const QList<BriskenRouterPtr>& routers);
    QString keyForName(const QString& name) const;

    Hooks hooks_;
};
