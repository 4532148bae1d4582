#pragma once

#include <QObject>

// Tells when the machine is about to sleep and when it woke, from logind's PrepareForSleep signal
// on the system bus. Without a system bus or logind (containers, tests) it stays silent.
class BriskenSleepWatcher : public QObject {
    Q_OBJECT
public:
    explicit BriskenSleepWatcher(QObject* parent = nullptr);
    bool isConnected() const { return connected_; }

public slots:
    // logind's signal: true before the sleep, false after the wake.
    void onPrepareForSleep(bool start);

signals:
    void willSleep();
    void didWake();

private:
    bool connected_ = false;
};
