#include "BriskenScanSounds.h"

#include <QSoundEffect>
#include <QUrl>

const char* const BriskenScanSounds::kOkSound = "qrc:/sounds/scan-ok.wav";
const char* const BriskenScanSounds::kErrorSound = "qrc:/sounds/scan-error.wav";

namespace {

std::unique_ptr<QSoundEffect> loadedEffect(const char* url)
{
    auto effect = std::make_unique<QSoundEffect>();
    effect->setSource(QUrl(QString::fromLatin1(url)));
    effect->setVolume(0.6f);
    return effect;
}

} // namespace

BriskenScanSounds& BriskenScanSounds::shared()
{
    // Made on first use, on the main thread, and kept for the run: loading a sound for every
    // point would make the first ones late.
    static BriskenScanSounds* sounds = new BriskenScanSounds();
    return *sounds;
}

BriskenScanSounds::BriskenScanSounds()
    : ok_(loadedEffect(kOkSound))
    , error_(loadedEffect(kErrorSound))
{
}

BriskenScanSounds::~BriskenScanSounds() = default;

void BriskenScanSounds::playFinishScanSoundHasErrors(bool hasErrors)
{
    QSoundEffect* effect = hasErrors ? error_.get() : ok_.get();
    effect->stop();
    effect->play();
}
