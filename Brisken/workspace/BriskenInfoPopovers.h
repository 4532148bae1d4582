#pragma once

#include "BriskenPointInfoRows.h"

#include "heatmapviews/ORBriskenPopupViewController.h"

#include <QObject>
#include <QPointF>
#include <QPointer>

#include <functional>
#include <memory>

class BriskenNetworksSidebar;
class BriskenRouter;
class BriskenSurveyChangeTracker;
class BriskenWorkspaceHost;
class BriskenSurveyZoneSnapshot;
class QTimer;

// The workspace's information popover in heat-map mode: the networks heard at a clicked place,
// or one page per access point under a clicked marker. It reveals each page's network in the
// networks sidebar, stores a measured access point's manual position from the page's check box
// (and closes 3 s after, so the user can drag the marker) and opens a planned access point's
// editor from its page. It lives as a child of the workspace.
class BriskenInfoPopovers : public QObject, public ORBriskenPopupViewControllerDelegate {
    Q_OBJECT
public:
    static constexpr int kHideAfterManualPositionMs = 3000;

    // The view makes one and keeps it.
    explicit BriskenInfoPopovers(BriskenWorkspaceHost& view);
    ~BriskenInfoPopovers() override;

    // The networks list the pages' networks are revealed in (none before the sidebar is made).
    std::function<BriskenNetworksSidebar*()> networksSidebar;

    // Opens the popover at a map-image point; false when there is nothing to show there.
    bool showNetworksInfoForPoint(const QPointF& planPoint);
    bool showAPsInfoOnPoint(const QPointF& planPoint);
    bool isShown() const;
    void close();

    // The pages of the access points whose markers are at the point (building zones, paths,
    // selected BSSIDs in that order).
    QList<ORBriskenPopupPage> accessPointPagesAtPoint(const QPointF& planPoint) const;
    // What the survey rows know of the workspace now (kind, selection, thresholds, aliases).
    BriskenPointInfoRows::NetworkContext networkContext() const;

    ORBriskenPopupViewController* popover() const { return popover_; }
    // The pending close after a manual placement (inactive when none); tests fire it.
    QTimer* hideAPInfoTimer() const { return hideTimer_; }
    // A sample-project notice waiting for the popover to close.
    std::function<void()> sampleAlertWhenClosed;
    // Opens the access-point editor on these radios, the clicked one first, at a map-image point.
    std::function<void(const QList<std::shared_ptr<BriskenRouter>>& radios, const std::shared_ptr<BriskenRouter>& clicked,
                       const QPointF& mapPoint)>
        editRouters;

    // ---- the popover's questions
    void selectAPWithBSSID(const std::optional<QString>& bssid) override;
    void manualPositionAP(bool on, const QString& bssid) override;
    void changeConfigurationForAPWithBSSID(const QString& bssid) override;
    void popoverDidClose() override;

    // Selects the network alone in the networks sidebar, its zone and group expanded.
    void showNetworkInListWithBSSID(const QString& bssid);
    void hideAPInfoWindowAfterDelay();
    void disableHideAPInfoTimer();

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    QPointer<BriskenSurveyChangeTracker> tracker_;
    void uncheckPositionBox();

    BriskenWorkspaceHost& view_;
    QPointer<ORBriskenPopupViewController> popover_;
    QTimer* hideTimer_ = nullptr;
};
