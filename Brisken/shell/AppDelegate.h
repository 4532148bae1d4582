#pragma once

#include <QObject>

// The application's delegate. For now it only keeps the log file in order; the windows, menus and
// launch steps join it later.
class AppDelegate : public QObject {
    Q_OBJECT
public:
    explicit AppDelegate(QObject* parent = nullptr);

    // Keeps the previous run's output as "Brisken.log.old" and empties "Brisken.log". Standard
    // error stays open in append mode on the log, so later lines land at the new end. Runs once
    // launching has finished; failures are logged and never stop the rotation.
    void clearLog();

    // What happens once the run loop is up: for now, the log rotation.
    void applicationDidFinishLaunching();
};
