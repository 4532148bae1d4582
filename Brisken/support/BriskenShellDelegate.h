#pragma once

#include <QString>
#include <QVariantMap>

#include <memory>

class ORWallMaterials;
class ORRouterModels;

// The way back from a mode host to the application delegate: what a host asks of the toolbar and
// the menus after its own state changed, and the catalogues, which the delegate makes after the
// hosts and which a host therefore takes only when it needs them (a project opens).
class BriskenShellDelegate {
public:
    virtual ~BriskenShellDelegate() = default;

    virtual void resetToolbarItemsToCurrentMode() = 0;
    virtual void updateFileMenu() = 0;
    virtual void setToolbarProjectActionsHidden(bool hidden) = 0;
    // Brings the survey (or planning) mode to the front, for a project opened from elsewhere.
    virtual void showProjectMode(bool /*planning*/) {}
    // The toolbar's title (the open project's name; empty without one).
    virtual void setToolbarTitle(const QString& /*title*/) {}
    // The walls of the zone under edit changed (the toolbar's Cancel then asks first).
    virtual void setZoneWallsEdited(bool /*edited*/) {}
    // What the focused view can undo, redo or copy changed without the focus moving (an edit was
    // made or undone): the Edit menu's items follow.
    virtual void updateEditMenu() {}
    // A usage event through the program's analytics service, which applies the user's opt-out
    // and (unless told not to) its default parameters.
    virtual void logAnalyticsEvent(const QString& /*name*/, const QVariantMap& /*parameters*/,
                                   bool /*addDefaultParameters*/)
    {
    }
    // Says how this program is updated (after a project of a newer version was refused).
    virtual void checkForUpdates() {}
    // None before the catalogues are installed, or in a run without them.
    virtual std::shared_ptr<ORWallMaterials> shellWallMaterials() const { return nullptr; }
    virtual std::shared_ptr<ORRouterModels> shellRouterModels() const { return nullptr; }
};
