/*
 * Routes alert requests to one process-wide presenter, held in a global that its mutex guards. The
 * scripted presenter answers from a queue under a mutex of its own, so pushing answers and running
 * alerts may happen on different threads.
 */
#include "BriskenAlert.h"

#include <cstdio>

namespace {
std::mutex g_presenterMutex;
std::shared_ptr<BriskenAlertPresenter> g_presenter;
}

std::shared_ptr<BriskenAlertPresenter> BriskenAlertPresenter::shared()
{
    std::lock_guard lock(g_presenterMutex);
    return g_presenter;
}

void BriskenAlertPresenter::setShared(std::shared_ptr<BriskenAlertPresenter> presenter)
{
    std::lock_guard lock(g_presenterMutex);
    g_presenter = std::move(presenter);
}

int runBriskenAlert(const BriskenAlertRequest& request)
{
    // This copy keeps the presenter alive while the alert runs, even if setShared replaces it
    // meanwhile. The global mutex is already released, so a long modal wait blocks nobody else.
    auto presenter = BriskenAlertPresenter::shared();
    if (presenter)
        return presenter->runModal(request);
    std::fprintf(stderr, "runBriskenAlert no presenter: %s %s\n", qUtf8Printable(request.messageText),
                 qUtf8Printable(request.informativeText));
    return -1;
}

BriskenScriptedAlertPresenter::BriskenScriptedAlertPresenter(std::vector<int> answers, int fallbackAnswer)
    : answers_(answers.begin(), answers.end()), fallback_(fallbackAnswer)
{
}

int BriskenScriptedAlertPresenter::runModal(const BriskenAlertRequest& request)
{
    std::lock_guard lock(mutex_);
    // Recorded before an answer is chosen, so requests that get the fallback are listed too.
    shown_.push_back(request);
    if (answers_.empty())
        return fallback_;
    int answer = answers_.front();
    answers_.pop_front();
    return answer;
}

void BriskenScriptedAlertPresenter::pushAnswer(int answer)
{
    std::lock_guard lock(mutex_);
    answers_.push_back(answer);
}

std::vector<BriskenAlertRequest> BriskenScriptedAlertPresenter::shownAlerts() const
{
    std::lock_guard lock(mutex_);
    return shown_;
}
