/*
 * Subscribes to logind's sleep signal on the system bus and passes it on as willSleep() or
 * didWake().
 */
#include "BriskenSleepWatcher.h"

#include <QDBusConnection>

BriskenSleepWatcher::BriskenSleepWatcher(QObject* parent)
    : QObject(parent)
{
    QDBusConnection bus = QDBusConnection::systemBus();
    // The slot is found by its text signature at run time, so renaming it or changing its
    // parameter breaks the connection without a compile error.
    if (bus.isConnected())
        connected_ = bus.connect(QStringLiteral("org.freedesktop.login1"), QStringLiteral("/org/freedesktop/login1"),
                                 QStringLiteral("org.freedesktop.login1.Manager"), QStringLiteral("PrepareForSleep"),
                                 this, SLOT(onPrepareForSleep(bool)));
}

void BriskenSleepWatcher::onPrepareForSleep(bool start)
{
    if (start)
        emit willSleep();
    else
        emit didWake();
}
