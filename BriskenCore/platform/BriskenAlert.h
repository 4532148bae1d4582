#pragma once

#include <QString>
#include <QStringList>
#include <deque>
#include <memory>
#include <mutex>
#include <vector>

// Alerts that the core library asks for. The core never draws a window: it hands the request to
// the presenter that the program installed (message boxes on the main thread) or that a test
// installed (scripted answers).
enum class BriskenAlertStyle { Warning, Informational, Critical };

struct BriskenAlertRequest {
    QString messageText;      // the bold first line
    QString informativeText;  // the explanation under it
    QStringList buttons;      // first button is the default one; empty means a single "OK"
    BriskenAlertStyle style = BriskenAlertStyle::Warning;
    int defaultButton = 0;    // the button Return presses
    int escapeButton = -1;    // the button Esc presses; -1: the last one
};

class BriskenAlertPresenter {
public:
    virtual ~BriskenAlertPresenter() = default;
    // Shows the alert and waits for the answer: the index of the pressed button (0 for the
    // first). May be called from any thread; implementations move to their own thread.
    virtual int runModal(const BriskenAlertRequest& request) = 0;

    // The presenter in use. Without one, alerts are written to standard error and answered
    // with -1, which no caller takes as consent.
    static std::shared_ptr<BriskenAlertPresenter> shared();
    static void setShared(std::shared_ptr<BriskenAlertPresenter> presenter);
};

// Runs an alert through the shared presenter.
int runBriskenAlert(const BriskenAlertRequest& request);

// Answers alerts from a script, in order, and keeps every request it was shown. Tests use it;
// when the script runs out, it answers with the fallback answer.
class BriskenScriptedAlertPresenter : public BriskenAlertPresenter {
public:
    explicit BriskenScriptedAlertPresenter(std::vector<int> answers = {}, int fallbackAnswer = 0);
    int runModal(const BriskenAlertRequest& request) override;

    void pushAnswer(int answer);
    std::vector<BriskenAlertRequest> shownAlerts() const;

private:
    mutable std::mutex mutex_;
    std::deque<int> answers_;
    int fallback_;
    std::vector<BriskenAlertRequest> shown_;
};
