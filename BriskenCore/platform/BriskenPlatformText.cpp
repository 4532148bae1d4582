/*
 * Holds the look-up in one atomic pointer, which the setter replaces and each request for a text
 * reads afresh.
 */
#include "BriskenPlatformText.h"

#include <atomic>

namespace {
std::atomic<BriskenPlatformTextLookup> gBriskenPlatformTextLookup {nullptr};
}

void setBriskenPlatformTextLookup(BriskenPlatformTextLookup lookup)
{
    gBriskenPlatformTextLookup.store(lookup, std::memory_order_release);
}

QString platformText(const char* key, const char* englishText)
{
    const QString english = QString::fromUtf8(englishText);
    // One load serves both test and call, so a concurrent reset to null cannot come between them.
    if (const BriskenPlatformTextLookup lookup = gBriskenPlatformTextLookup.load(std::memory_order_acquire))
        return lookup(QString::fromLatin1(key), english);
    return english;
}
