#pragma once

#include <memory>

class QSoundEffect;

// The two short sounds at the end of a measurement: "scan-ok" when the point was stored,
// "scan-error" when the scan or the speed tests failed. Main thread.
class BriskenScanSounds {
public:
    static BriskenScanSounds& shared();
    void playFinishScanSoundHasErrors(bool hasErrors);

    // The resources behind them (WAV files of our own).
    static const char* const kOkSound;
    static const char* const kErrorSound;

private:
    BriskenScanSounds();
    ~BriskenScanSounds();
    std::unique_ptr<QSoundEffect> ok_;
    std::unique_ptr<QSoundEffect> error_;
};
