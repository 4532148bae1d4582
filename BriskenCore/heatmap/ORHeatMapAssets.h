#pragma once

#include <QColor>
#include <QImage>
#include <QString>

// The core library's named pictures and colours for heat-map overlays: the access-point marker
// icons ("router_small", "router_middle", "router_large", "router_large_5G", "router_large_6G"
// and the three "..._group" icons) and the colour "apMarkerNotificationMarkerColor".
class ORHeatMapAssets {
public:
    // The icon rendered at its own size (device pixels = its points); null for an unknown name.
    static QImage imageNamed(const QString& name);
    // An invalid colour for an unknown name.
    static QColor colorNamed(const QString& name);
};
