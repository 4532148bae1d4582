/*
 * Keeps one process-wide holder of a constant authorization status and passes accepted change
 * reports on to a listener. The stored status is atomic and the listener pointer sits behind a
 * mutex, so different threads can use them.
 */
#include "ORBriskenLocationManager.h"

ORBriskenLocationManager& ORBriskenLocationManager::sharedManager()
{
    static ORBriskenLocationManager manager;
    return manager;
}

qint32 ORBriskenLocationManager::authorizationStatus() const
{
    // Nothing on Linux withholds scan results, so the answer never changes.
    return AuthorizedAlways;
}

qint32 ORBriskenLocationManager::requestAutorization()
{
    status_.store(authorizationStatus());
    return status_.load();
}

ORBriskenLocationManagerDelagate* ORBriskenLocationManager::locationDelegate() const
{
    std::lock_guard lock(mutex_);
    return locationDelegate_;
}

void ORBriskenLocationManager::setLocationDelegate(ORBriskenLocationManagerDelagate* delegate)
{
    std::lock_guard lock(mutex_);
    locationDelegate_ = delegate;
}

void ORBriskenLocationManager::locationManagerDidChangeAuthorization(const void* reportingSource)
{
    if (reportingSource != sourceToken())
        return;
    status_.store(authorizationStatus());
    // locationDelegate() releases the mutex before this call, so the listener may call
    // setLocationDelegate() from inside it without a deadlock.
    if (ORBriskenLocationManagerDelagate* delegate = locationDelegate())
        delegate->locationManagerDidChangeAuthorizationStatus(this, status_.load());
}
