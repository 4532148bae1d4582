#pragma once

#include <QString>

// Registers the steps of every folder once (idempotent).
void registerAllScreenshots();

// A private run of the program (the welcome window accepted, no scanning thread beyond the replay)
// that writes every picture into `folder`, or those whose name contains `filter`. Needs a
// QApplication. Returns the exit status.
int runScreenshotMode(const QString& folder, const QString& filter = QString());
