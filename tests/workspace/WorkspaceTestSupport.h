#pragma once

#include "BriskenAlert.h"
#include "BriskenMapImage.h"
#include "BriskenSurveyProjectData.h"
#include "BriskenSurveyZone.h"
#include "BriskenSurveyZoneSnapshot.h"
#include "CWInterfaceWraper.h"
#include "TestSupport.h"
#include "wifi/BriskenReplayWiFiBackend.h"
#include "workspace/BriskenSurveyMainVisualizationView.h"

#include <QImage>
#include <QJsonArray>
#include <QJsonObject>
#include <QTest>
#include <QToolButton>
#include <QWidgetAction>

#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <memory>

namespace workspace_test {

// A survey project with one free zone "Office" (a 1200 x 800 pixel plan at the scale) holding
// one empty survey snapshot "Walk", which is active.
struct SurveyProject {
    BriskenSurveyProjectDataPtr project;
    BriskenSurveyZonePtr zone;
    BriskenSurveyZoneSnapshotPtr snapshot;
};

inline SurveyProject makeSurveyProject(double scale = 0.5)
{
    SurveyProject made;
    made.project = BriskenSurveyProjectData::create();
    made.project->setProjectName(QStringLiteral("Office survey"));
    made.zone = BriskenSurveyZone::create();
    made.zone->setName(QStringLiteral("Office"));
    QImage plan(1200, 800, QImage::Format_ARGB32);
    plan.fill(Qt::white);
    made.zone->setMapImage(BriskenMapImage::imageWithBitmap(plan));
    made.zone->setScale(scale);
    made.project->addZone(made.zone);
    made.snapshot = BriskenSurveyZoneSnapshot::create();
    made.snapshot->setName(QStringLiteral("Walk"));
    made.zone->addSnapshot(made.snapshot);
    made.snapshot->setParentZone(made.zone);
    made.project->setActiveZone(made.zone);
    return made;
}

// One recorded network of a scan.
inline QJsonObject heard(const QString& ssid, const QString& bssid, int rssi, QJsonArray security = {4})
{
    return QJsonObject{{"ssid", ssid}, {"bssid", bssid}, {"channel", 6}, {"band", 0}, {"width", 20},
                       {"rssi", rssi}, {"noise", -92}, {"capability", 17}, {"security", security}};
}

inline QJsonObject failedScan()
{
    return QJsonObject{{"error", QJsonObject{{"domain", kBriskenWiFiErrorDomain}, {"code", -3931}, {"message", "Busy"}}}};
}

// A list of one scan (braces around a single array would copy it instead).
inline QJsonArray oneScan(const QJsonArray& networks)
{
    QJsonArray scans;
    scans.append(networks);
    return scans;
}

// A recording of the scans in order; the interface remembers `remembered` and is joined to
// `joinedBSSID` when one is given.
inline QJsonObject recording(const QJsonArray& scans, const QStringList& remembered = {},
                             const QString& joinedSSID = QString(), const QString& joinedBSSID = QString())
{
    QJsonObject object{{"interface", "replay0"}, {"power", true}, {"mode", 1}, {"bands", QJsonArray{1, 2}},
                       {"remembered", QJsonArray::fromStringList(remembered)}, {"scans", scans}};
    if (!joinedBSSID.isEmpty())
        object.insert("connected", QJsonObject{{"ssid", joinedSSID}, {"bssid", joinedBSSID}, {"txRate", 144.4}});
    return object;
}

// A Wi-Fi interface that forwards to one replayed recording, so that every wrapper the program
// makes (one per measurement) plays the same recording onwards instead of starting over.
class SharedReplayBackend : public BriskenWiFiBackend {
public:
    explicit SharedReplayBackend(std::shared_ptr<BriskenReplayWiFiBackend> replay) : replay_(std::move(replay)) {}

    QString interfaceName() const override { return replay_->interfaceName(); }
    bool powerOn() const override { return replay_->powerOn(); }
    int interfaceMode() const override { return replay_->interfaceMode(); }
    std::optional<QString> ssid() const override { return replay_->ssid(); }
    std::optional<QString> bssid() const override { return replay_->bssid(); }
    double transmitRate() const override { return replay_->transmitRate(); }
    QList<int> supportedChannelBands() const override { return replay_->supportedChannelBands(); }
    QStringList rememberedNetworkSSIDs() const override { return replay_->rememberedNetworkSSIDs(); }
    std::optional<QList<WSScanEntry>> scan(const std::optional<QByteArray>& ssid, bool hidden, BriskenError* error) override
    {
        return replay_->scan(ssid, hidden, error);
    }
    bool associate(const WSScanEntry& n, const CWNetworkConnectProfile& p, BriskenError* e) override { return replay_->associate(n, p, e); }
    bool associateEnterprise(const WSScanEntry& n, const CWNetworkConnectProfile& p, BriskenError* e) override
    {
        return replay_->associateEnterprise(n, p, e);
    }
    void disassociate() override { replay_->disassociate(); }
    std::optional<BriskenSavedCredential> findWiFiPassword(const QByteArray& s, BriskenSecurityClass c,
                                                           BriskenCredentialDomain d) override
    {
        return replay_->findWiFiPassword(s, c, d);
    }
    std::optional<QString> copyEAPIdentity(const QByteArray& s, BriskenCredentialDomain d) override { return replay_->copyEAPIdentity(s, d); }
    std::optional<BriskenSavedCredential> findEAPUsernameAndPassword(const QByteArray& s, BriskenCredentialDomain d) override
    {
        return replay_->findEAPUsernameAndPassword(s, d);
    }

private:
    std::shared_ptr<BriskenReplayWiFiBackend> replay_;
};

// Installs the recording as the program's Wi-Fi interface and lets scans follow each other at
// once (the pacing clock jumps 20 s on every reading). Undone by the destructor.
class ReplayInstall {
public:
    explicit ReplayInstall(const QJsonObject& recorded)
    {
        auto replay = std::make_shared<BriskenReplayWiFiBackend>(recorded);
        CWInterfaceWraper::setBackendFactory([replay](const std::optional<QString>&) {
            return std::make_unique<SharedReplayBackend>(replay);
        });
        static std::atomic<long long> tick { 0 };
        CWInterfaceWraper::setClockForTesting(
            [] { return std::chrono::system_clock::time_point(std::chrono::seconds(2'000'000'000 + 20 * tick++)); });
        CWInterfaceWraper::setLastSuccessfulScanTimeForTesting(std::nullopt);
    }
    ~ReplayInstall()
    {
        CWInterfaceWraper::setBackendFactory({});
        CWInterfaceWraper::setClockForTesting({});
        CWInterfaceWraper::setLastSuccessfulScanTimeForTesting(std::nullopt);
    }
};

// Installs a scripted alert presenter for the scope.
class ScriptedAlerts {
public:
    explicit ScriptedAlerts(std::vector<int> answers = {}, int fallback = 1)
        : presenter_(std::make_shared<BriskenScriptedAlertPresenter>(std::move(answers), fallback))
        , previous_(BriskenAlertPresenter::shared())
    {
        BriskenAlertPresenter::setShared(presenter_);
    }
    ~ScriptedAlerts() { BriskenAlertPresenter::setShared(previous_); }
    BriskenScriptedAlertPresenter& operator*() { return *presenter_; }
    BriskenScriptedAlertPresenter* operator->() { return presenter_.get(); }

private:
    std::shared_ptr<BriskenScriptedAlertPresenter> presenter_;
    std::shared_ptr<BriskenAlertPresenter> previous_;
};

// The main window's toolbar controls, as the application hands them over.
struct WorkspaceToolbar {
    QWidget owner;
    QToolButton* add = new QToolButton(&owner);
    QToolButton* build = new QToolButton(&owner);
    QToolButton* edit = new QToolButton(&owner);
    QWidgetAction* buildItem = new QWidgetAction(&owner);
    QWidgetAction* editItem = new QWidgetAction(&owner);
    WorkspaceToolbar()
    {
        add->setPopupMode(QToolButton::InstantPopup);
        buildItem->setDefaultWidget(build);
        editItem->setDefaultWidget(edit);
        owner.show();
    }
    BriskenSurveyWorkspaceHost::Handover handover() const
    {
        BriskenSurveyWorkspaceHost::Handover handover;
        handover.popupButtonToolbarSurveyAdd = add;
        handover.toolbarItemButtonBuildHeatmap = buildItem;
        handover.toolbarItemButtonEditSnapshot = editItem;
        return handover;
    }
};

// A workspace set up with `handover` and shown, with scripted alerts while it lives; an alert
// the script has no answer for gets `alertAnswer`.
struct ShownWorkspace {
    ScriptedAlerts alerts;
    BriskenSurveyMainVisualizationView view;
    explicit ShownWorkspace(const BriskenSurveyWorkspaceHost::Handover& handover = {}, int alertAnswer = 0,
                            QSize size = QSize(1000, 700))
        : alerts({}, alertAnswer)
    {
        view.resize(size);
        view.initSurveyView(handover);
        view.show();
        EXPECT_TRUE(QTest::qWaitForWindowExposed(&view, brisken_test::eventCeilingMs()));
    }
};

}
