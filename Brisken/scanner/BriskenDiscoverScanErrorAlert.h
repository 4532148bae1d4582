#pragma once

#include "BriskenAlert.h"

#include <QString>

// The scan-error alert's countdown: "Try again" usable after 5 s, scanning resumed by itself
// after 30 s. The view ticks it once a second while the alert is up.
class BriskenDiscoverScanErrorAlert {
public:
    enum class Outcome { TryAgain, Cancel, Expired };

    static constexpr int kSeconds = 30;
    static constexpr int kTryAgainAfter = 5;

    explicit BriskenDiscoverScanErrorAlert(BriskenAlertRequest request) : request_(std::move(request)) {}

    // The alert's text with the countdown as its last line.
    QString informativeText() const;
    bool tryAgainEnabled() const { return count_ >= kTryAgainAfter; }
    // One second went by; true once the countdown ran out.
    bool tick();
    int secondsLeft() const { return kSeconds - count_; }
    const BriskenAlertRequest& request() const { return request_; }

    static bool restartsScanning(Outcome outcome) { return outcome != Outcome::Cancel; }

private:
    BriskenAlertRequest request_;
    int count_ = 0;
};
