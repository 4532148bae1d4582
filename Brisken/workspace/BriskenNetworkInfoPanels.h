#pragma once

#include "scanning/WSNetwork.h"

#include <QString>
#include <QWidget>

#include <functional>
#include <initializer_list>
#include <memory>
#include <optional>
#include <vector>

class BriskenNetworksOutlineModel;
class BriskenRouter;
class BriskenSurveyProjectData;
class BriskenSurveyZoneSnapshot;
class ORRouterModel;
class QLabel;
class QModelIndex;
class QToolButton;

// What the information panels under the networks list show, as plain texts. A value that is not
// known reads "-"; the all-zero BSSID of a radio without an address names no vendor and no security.
namespace BriskenNetworkInfoValues {

struct Network {
    QString name;
    QString bssid;
    QString alias;
    QString vendor;
    QString phy;
    QString security;
    QString channel;
};

struct Planned {
    QString name;
    QString ssid;
    QString bssid;
    QString vendor;
    QString model;
    QString phy;
    QString security;
    QString channel;
    QString power;
    QString antenna;
};

Network forNetwork(const WSNetwork& network, const QString& alias, const std::optional<QString>& vendor);
// `router` and `model` may be missing (a network no planned radio stands behind, an unknown model).
Planned forPlanned(const WSNetwork& network, const BriskenRouter* router, const ORRouterModel* model,
                   const std::optional<QString>& vendor);

}

// The panel under the networks list that tells about the selected row: a heard network, a planned
// access point (in a planning snapshot) or a group or level with its counts. One panel shows at a
// time; the details switch beside the list hides them all. Names and aliases are shown as typed,
// never as markup.
class BriskenNetworkInfoPanels : public QWidget {
    Q_OBJECT
public:
    explicit BriskenNetworkInfoPanels(QWidget* parent = nullptr);

    QWidget* networkPanel() const { return network_; }
    QWidget* plannedPanel() const { return planned_; }
    QWidget* groupPanel() const { return group_; }
    // On: the panels are hidden. It lives in the list's bar, so it shows only on the networks side.
    QToolButton* detailsSwitch() const { return switch_; }

    // What the panels look up: the project (aliases, the planning catalogue) and the vendor names
    // of the list, so that panel and grouping name a vendor alike.
    void setProject(const std::shared_ptr<BriskenSurveyProjectData>& project) { project_ = project; }
    std::function<std::optional<QString>(const QString& bssid)> vendorFor;

    // Fills the panel that suits the row of the list (none: an empty group panel).
    void showInfoForRow(const BriskenNetworksOutlineModel& model, const QModelIndex& index);
    void showSidebarInfoForNetwork(const WSNetwork& network, BriskenSurveyZoneSnapshot* snapshot);
    void showSidebarInfoForGroup(const QString& name, const std::vector<WSNetworkPtr>& networks,
                                 const std::function<bool(const QString& bssid)>& isTicked);
    // Shows one of the three panels and hides the others, then applies the details switch.
    void showNetworkSidebarInfoView(QWidget* panel);
    void onButtonSidebarNetworkDetailsSwitch();

private:
    QWidget* makePanel(const QString& objectName, const QString& title,
                       const QList<QPair<QString, QString>>& rows);
    // Value label (by its name) -> text.
    void setValues(std::initializer_list<std::pair<const char*, QString>> values);

    std::shared_ptr<BriskenSurveyProjectData> project_;
    QWidget* network_ = nullptr;
    QWidget* planned_ = nullptr;
    QWidget* group_ = nullptr;
    QToolButton* switch_ = nullptr;
};
