#pragma once

#include "BriskenRouter.h"

#include <QColor>
#include <QFont>
#include <QHash>
#include <QImage>
#include <QPointF>
#include <QRectF>
#include <QSet>
#include <QSizeF>
#include <QString>
#include <QStringList>

#include <limits>
#include <optional>
#include <vector>

class QPainter;

// Access-point markers of the heat-map canvas: one marker per access point drawn, markers close
// on screen merged into clusters with a count badge, titles placed so that they never overlap,
// the height warning of planned access points, and the zoom that breaks a cluster. Everything
// here is plain geometry on canvas view points (top-down, like the canvas): the canvas hands in
// what it walked from the snapshot, runs a layout in its layout pass, paints the result and asks
// the hit tests from its pointer handling.

// The largest finite single-precision value: what the canvas puts highlighted markers on.
inline constexpr double kAPMarkerTopZ = double(std::numeric_limits<float>::max());

// One marker: a network of the snapshot (or a radio of a planned access point) at a view point.
struct ORBriskenAPMarkerItem {
    QString bssid;
    QString ssid;
    // 0 2.4 GHz, 1 5 GHz, 2 6 GHz: chooses the image.
    quint64 wifiBand = 0;
    QImage icon;
    // The snapshot the access point belongs to; compared by identity only.
    const void* snapshot = nullptr;
    // The planned radio with this BSSID (planning snapshots only).
    BriskenRouterPtr router;
    // Every radio of that planned access point (the snapshot's radios of its name): the title
    // lists their SSIDs.
    QList<BriskenRouterPtr> accessPointRouters;
    QPointF viewPoint;
    bool otherFloor = false;
    bool highlighted = false;
    bool dragged = false;
    bool needHeightNotification = false;
    double opacity = 1.0;

    // What the marker stands for: all radios of one named planned access point share a key, so
    // they count as one access point; every other marker is its own.
    QString representedKey() const;
};

// Markers shown as one.
class ORBriskenAPMarkerCluster {
public:
    std::vector<ORBriskenAPMarkerItem> items;
    QSet<QString> representedAPKeys;
    QPointF viewPoint;
    bool containsCurrentFloorItem = false;
    bool containsHighlightedItem = false;
    // Filled by the layout: where the marker and (when drawn) its badge are, in view points.
    QRectF markerFrame;
    QRectF badgeFrame;

    // The point is the mean over the first marker of every distinct key; further radios of a
    // key already present do not move it.
    void addItem(const ORBriskenAPMarkerItem& item);
    qsizetype representedAPCount() const { return representedAPKeys.size(); }
    bool isClustered() const { return representedAPCount() > 1; }
    // Dragged, else highlighted, else on the current level, else the first.
    const ORBriskenAPMarkerItem* representativeItem() const;
};

using ORBriskenAPMarkerClusters = std::vector<ORBriskenAPMarkerCluster>;

// The images of one marker size; absent images are null.
struct ORBriskenAPMarkerImages {
    QImage icon, iconSel, icon5, icon5Sel, icon6, icon6Sel, group, groupSel;

    // The row of the marker-size table (0 small, 1 medium, 2 large; nothing for other sizes).
    static ORBriskenAPMarkerImages forMarkerType(int markerType);
    const QImage& iconFor(quint64 band, bool highlighted) const;
};

// What the canvas walked from a snapshot for one marker (a selected network with a position).
struct ORBriskenAPMarkerSource {
    QString bssid;
    QString ssid;
    quint64 wifiBand = 0;
    const void* snapshot = nullptr;
    BriskenRouterPtr router;
    QPointF viewPoint;
    bool otherFloor = false;
    // Every radio of the planned access point, for its title.
    QList<BriskenRouterPtr> accessPointRouters;
};

// A drawn marker, cluster or planned access point.
struct ORBriskenAPMarkerLayer {
    QRectF frame;
    QImage image;
    // Where the image sits in the frame (the badge of a cluster hangs below it).
    QRectF imageRect;
    double z = 0;
    double opacity = 1.0;
    // Cluster badges: "2 AP" in a rounded rectangle, relative to the frame; empty for none.
    QString badgeText;
    QRectF badgeRect;
    // The height warning dot, relative to the frame; empty for none.
    QRectF warningRect;
    // The planned radio whose height tooltip the frame shows; none for no tooltip.
    BriskenRouterPtr tooltipRouter;
    // Index into clusters() (clustered layout) or -1.
    int cluster = -1;
};

// A title block: the name line (may be empty) over the SSID lines (may be empty).
struct ORBriskenAPTitleLayer {
    QString name;
    QString ssid;
    QRectF frame;
    double z = 0;
    double opacity = 1.0;
    bool planning = false;
    int priority = 1;
};

// A line of an access point's title whose stamp (the line stroked and filled at the device's
// resolution) is not made yet. Stamps are shared by every canvas and thread; `key` names one.
struct ORBriskenAPTitleStampRequest {
    QString key;
    QString line;
    QFont font;
    QColor colour;
    QColor outline;
    double ratio = 1.0;
};

// What the canvas knows of its state for one layout.
struct ORBriskenAPMarkerSettings {
    int markerType = 2;
    bool showTitles = true;
    bool showName = true;
    QString highlightedBSSID;
    QString draggedBSSID;
    bool dragging = false;
    double currentZoomScale = 1.0;
    double maxImageScale = 1.0;
    // BSSID to the user's alias.
    QHash<QString, QString> aliases;
};

// A planned access point of the planning layout: its radios (one name, one position).
struct ORBriskenPlannedAPMarker {
    QList<BriskenRouterPtr> routers;
    QPointF viewPoint;
};

// The aim of a planned access point with a directional antenna: a line from its marker to the
// handle the user turns it by.
struct ORBriskenAPDirectionHandle {
    QString name;
    QPointF centre;
    QPointF handle;
    bool highlighted = false;
};

class ORBriskenAPMarkerLayout {
public:
    static constexpr double kClusterSpread = 1.25;
    static constexpr double kMinClusterRadius = 32.0;
    static constexpr double kHeightTolerance = 0.001;

    // max(w, h) x 1.25, at least 32.
    static double clusterRadiusForMarkerSize(const QSizeF& size);
    // The greedy single-link pass: each item joins the cluster of its nearest member within the
    // radius (distances scaled), a tie going to the earlier member, else starts a cluster.
    static ORBriskenAPMarkerClusters clustersForItems(const std::vector<ORBriskenAPMarkerItem>& items, double radius,
                                                      double distanceScale = 1.0);
    // The same, keeping every access point being dragged out of the clusters, each in one of
    // its own after the others.
    static ORBriskenAPMarkerClusters clustersForItemsSeparatingDragged(const std::vector<ORBriskenAPMarkerItem>& items,
                                                                       double radius, bool separate);
    // The zoom scale at which the cluster falls apart (bisection between the current and the
    // largest scale, plus 0.001), the largest scale when nothing smaller does it.
    static double targetZoomScaleForBreakingCluster(const ORBriskenAPMarkerCluster& cluster, double currentScale,
                                                    double maxScale, const QSizeF& markerSize);
    // The direction handle: 52 view points from the marker's centre along the aim (radians,
    // clockwise from up, y down), taken by a press within the 10-point square around it.
    static constexpr double kDirectionHandleDistance = 52.0;
    static constexpr double kDirectionHandleSide = 10.0;
    static QPointF directionHandleCentre(const QPointF& centre, double angle);
    // A planned access point higher than its level by more than 1 mm.
    static bool needsHeightNotification(double routerHeight, double zoneHeight);
    // "Zone height: 2,50 m, access point: 3,10 m. …" in the display unit and the locale's
    // decimal separator.
    static QString heightTooltip(double routerHeight, double zoneHeight, bool isMetrics);
    // The SSIDs (or BSSIDs) of the enabled radios, one per line.
    static QString ssidTitleForRouters(const QList<BriskenRouterPtr>& routers);
    // The queued title to place next: lowest priority, then highest on screen, then earliest.
    static qsizetype indexOfTopRect(const std::vector<QRectF>& rects, const std::vector<int>& priorities);
    // Moves the rectangle down below every placed rectangle it overlaps, pass after pass.
    static QRectF titleRectAvoidingIntersections(QRectF rect, const std::vector<QRectF>& placed);

    // The marker for a walked network, or none: without a BSSID, or on another level outside the
    // map rectangle (its border counts as inside). Highlight, drag, opacity, image and the height
    // warning (current level only) come from the settings and the level's height.
    static std::optional<ORBriskenAPMarkerItem> makeItem(const ORBriskenAPMarkerSource& source,
                                                         const ORBriskenAPMarkerSettings& settings,
                                                         const ORBriskenAPMarkerImages& images, double zoneHeight,
                                                         const QRectF& mapRect);

    // Heat-map mode: every marker item, clustered; titles for singles (and for every member at
    // the largest zoom, where clusters draw without a badge).
    void layoutClustered(const std::vector<ORBriskenAPMarkerItem>& items, const ORBriskenAPMarkerSettings& settings,
                         double baseZ);
    // Editing mode of a planning snapshot: one marker per planned access point, never clustered.
    void layoutPlanning(const std::vector<ORBriskenPlannedAPMarker>& accessPoints, const ORBriskenAPMarkerSettings& settings,
                        double baseZ);
    // The handles of the planned access points whose first radio has a direction (drawn under
    // the markers, in either mode).
    void layoutDirectionHandles(const std::vector<ORBriskenPlannedAPMarker>& accessPoints,
                                const ORBriskenAPMarkerSettings& settings);
    void clear();

    const std::vector<ORBriskenAPMarkerLayer>& markers() const { return markers_; }
    const std::vector<ORBriskenAPTitleLayer>& titles() const { return titles_; }
    const ORBriskenAPMarkerClusters& clusters() const { return clusters_; }
    const std::vector<ORBriskenAPDirectionHandle>& directionHandles() const { return directions_; }
    // The handle whose square holds the point; the last drawn wins.
    const ORBriskenAPDirectionHandle* directionHandleAtPoint(const QPointF& point) const;

    // Hit tests in view points; the last drawn wins.
    const ORBriskenAPMarkerCluster* clusterAtPoint(const QPointF& point) const;
    const ORBriskenAPMarkerLayer* markerAtPoint(const QPointF& point) const;
    bool isPointInBadge(const ORBriskenAPMarkerCluster& cluster, const QPointF& point) const;
    const ORBriskenAPMarkerCluster* badgeClusterAtPoint(const QPointF& point) const;
    // A click on a cluster's badge: the cluster and the zoom scale that breaks it; none when the
    // point is not on the badge of a real cluster. The canvas checks that the cluster's point lies
    // on the map, zooms, centres that point and lays out again.
    struct ClusterZoom {
        const ORBriskenAPMarkerCluster* cluster = nullptr;
        double scale = 1.0;
    };
    std::optional<ClusterZoom> zoomToBreakClusterAtPoint(const QPointF& point, double currentScale, double maxScale,
                                                         const QSizeF& markerSize) const;
    // Whether the cluster at the point holds this snapshot's network of that BSSID.
    bool isAPMarkerRepresentedAtPoint(const void* snapshot, const QString& bssid, const QPointF& point) const;
    // The canvas answers QEvent::ToolTip with this: the height warning of the marker under the
    // point, or null.
    QString toolTipAtPoint(const QPointF& point, double zoneHeight, bool isMetrics) const;

    // With `missingStamps`, a title line whose stamp is not made yet is left out and asked for
    // there instead of being made in the paint (a first paint hands them to a worker).
    void paint(QPainter& painter, std::vector<ORBriskenAPTitleStampRequest>* missingStamps = nullptr) const;

    // Text styles.
    static QFont ssidFont();
    static QFont nameFont();
    static QFont badgeFont();
    static QColor nameColor(bool planning);

private:
    void queueTitle(const ORBriskenAPMarkerItem& item, const QSizeF& markerSize, const ORBriskenAPMarkerSettings& settings,
                    bool planning, QSet<QString>& drawnKeys, std::vector<ORBriskenAPTitleLayer>& queue) const;
    void placeTitles(std::vector<ORBriskenAPTitleLayer> queue, double baseZ);

    std::vector<ORBriskenAPMarkerLayer> markers_;
    std::vector<ORBriskenAPTitleLayer> titles_;
    ORBriskenAPMarkerClusters clusters_;
    std::vector<ORBriskenAPDirectionHandle> directions_;
};

// Makes the stamps asked for and keeps them for every later paint; any thread.
void makeAPTitleStamps(const std::vector<ORBriskenAPTitleStampRequest>& requests);
// Drops every stamp kept, so that the next paints make them again (tests compare both).
void forgetAPTitleStamps();

// Title block sizes, shared by the layout and the painting.
QSizeF apTitleBlockSize(const QString& name, const QString& ssid);
