#pragma once

#include "BriskenAlert.h"

// Shows the core library's alerts as message boxes. Message boxes live on the main thread: a
// request from another thread waits there (blocking queued call) until the user has answered, so
// the caller must not hold anything the main thread is waiting for.
//
// The first button is the default one. With two or more buttons Escape presses the last, which
// is where the alerts put "Cancel" or "No, thanks"; a single button answers Escape too.
class BriskenMessageBoxPresenter : public BriskenAlertPresenter {
public:
    int runModal(const BriskenAlertRequest& request) override;

private:
    static int runOnThisThread(const BriskenAlertRequest& request);
};
