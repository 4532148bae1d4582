#pragma once

#include <QString>

// Registers the steps of every folder once (idempotent).
void registerAllScreenshots();

// The program's --screenshots mode: a private run (the welcome window accepted, no scanning
// thread beyond the replay) that writes every picture into `folder`. Returns the exit status.
int runScreenshotMode(const QString& folder, const QString& filter = QString());
