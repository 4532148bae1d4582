/*
 * Gives the access-point editor's tests a small router catalogue and scripted alert answers. The
 * catalogue is written as JSON and passed through the program's own loader, so the tests work on
 * models read the usual way. ScriptedAlerts swaps the shared alert presenter for as long as the
 * object lives; code under test then gets its answers from the script, and the test reads back
 * which alerts were shown.
 */
#pragma once

#include "BriskenAlert.h"
#include "ORRouterModels.h"

#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>

#include <memory>
#include <vector>

namespace planning_editor_test {

// An empty channel array names no channels of its own; the catalogue uses it for the 5 and 6 GHz
// bands.
inline QJsonObject band(const QJsonArray& channels, const QJsonArray& modes)
{
    return QJsonObject {{"Channel", channels}, {"Mode", modes}};
}

// "Custom" (model 1, hidden from the vendor list); "Acme" with Dual (2.4 + 5 GHz, 22 dBm),
// Tri (three bands, every channel) and "acme Solo"; "Zeta" with Alpha and Beta.
inline ORRouterModelsPtr catalogue()
{
    const QJsonArray low {1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11, 12, 13, 14};
    const QJsonObject two {{"0", band(low, {"g", "n"})}, {"1", band({}, {"n", "ac"})}};
    QJsonObject three = two;
    three.insert("2", band({}, {"ax"}));
    const QJsonArray security {"Open", "WPA2 Personal", "WPA3 Personal"};
    // Vendors and models are out of name order on purpose: Zeta stands before Acme and Beta before
    // Alpha, so a list that comes out sorted was really sorted.
    const QJsonObject root {
        {"JsonVersion", 7},
        {"Vendor",
         QJsonArray {
             QJsonObject {{"Name", "Custom"}, {"BSSID", "02:42:00"},
                          {"Model", QJsonArray {QJsonObject {{"Id", 1}, {"Name", "Custom access point"}, {"Power", 20},
                                                             {"Security", security}, {"Band", three}}}}},
             QJsonObject {{"Name", "Zeta"}, {"BSSID", "02:42:02"},
                          {"Model", QJsonArray {QJsonObject {{"Id", 5}, {"Name", "Beta"}, {"Power", 18}, {"Band", two}},
                                                QJsonObject {{"Id", 6}, {"Name", "Alpha"}, {"Power", 18}, {"Band", two}}}}},
             QJsonObject {{"Name", "Acme"}, {"BSSID", "02:42:01"},
                          {"Model", QJsonArray {QJsonObject {{"Id", 2}, {"Name", "Dual"}, {"Power", 22}, {"Security", security}, {"Band", two}},
                                                QJsonObject {{"Id", 4}, {"Name", "Tri"}, {"Power", 24}, {"Security", security}, {"Band", three}},
                                                QJsonObject {{"Id", 3}, {"Name", "solo"}, {"Power", 15},
                                                             {"Band", QJsonObject {{"0", band(low, {"n"})}}}}}}},
         }},
    };
    return ORRouterModels::initWithData(QJsonDocument(root).toJson());
}

// Installs scripted answers for the test's alerts and puts the previous presenter back after.
class ScriptedAlerts {
public:
    // The previous presenter is fetched before the scripted one is installed, since afterwards it
    // could no longer be read from shared().
    explicit ScriptedAlerts(std::vector<int> answers = {}, int fallback = -1)
        : previous_(BriskenAlertPresenter::shared()),
          presenter_(std::make_shared<BriskenScriptedAlertPresenter>(std::move(answers), fallback))
    {
        BriskenAlertPresenter::setShared(presenter_);
    }
    // Runs as well when a failed ASSERT leaves the test early, so the scripted answers do not leak
    // into the next test.
    ~ScriptedAlerts() { BriskenAlertPresenter::setShared(previous_); }
    BriskenScriptedAlertPresenter& operator*() const { return *presenter_; }
    BriskenScriptedAlertPresenter* operator->() const { return presenter_.get(); }

private:
    std::shared_ptr<BriskenAlertPresenter> previous_;
    std::shared_ptr<BriskenScriptedAlertPresenter> presenter_;
};

} // namespace planning_editor_test
