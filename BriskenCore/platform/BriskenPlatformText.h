#pragma once

#include <QString>

// Texts of this folder that a person reads: the messages its errors carry into alerts (a damaged
// project container, an unreadable archive). The string tables live in a folder above this one,
// so the look-up is handed down: the localization installs it when the library loads, and until
// then (or in a program without it) the English text is used as it is.
using BriskenPlatformTextLookup = QString (*)(const QString& key, const QString& englishText);

void setBriskenPlatformTextLookup(BriskenPlatformTextLookup lookup);

// The text for `key`, or `englishText` when no look-up is installed.
QString platformText(const char* key, const char* englishText);
