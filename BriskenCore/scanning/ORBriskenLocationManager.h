#pragma once

#include <QtGlobal>
#include <atomic>
#include <mutex>

class ORBriskenLocationManager;

// Told when the location authorization that scans need changes.
class ORBriskenLocationManagerDelagate {
public:
    virtual ~ORBriskenLocationManagerDelagate() = default;
    virtual void locationManagerDidChangeAuthorizationStatus(ORBriskenLocationManager* manager, qint32 status) = 0;
};

// The one holder of the location authorization that Wi-Fi scans need. Linux does not gate
// scan results behind a location service, so the status is always "authorized always" (3);
// the listener interface stays so that callers are written the same way everywhere.
class ORBriskenLocationManager {
public:
    enum AuthorizationStatus : qint32 {
        NotDetermined = 0,
        Restricted = 1,
        Denied = 2,
        AuthorizedAlways = 3,
    };

    static ORBriskenLocationManager& sharedManager();

    // The current status, read afresh.
    qint32 authorizationStatus() const;
    // Asks for authorization and answers the status read right after asking.
    qint32 requestAutorization();

    // The listener; not owned. Setting a new one replaces the old one.
    ORBriskenLocationManagerDelagate* locationDelegate() const;
    void setLocationDelegate(ORBriskenLocationManagerDelagate* delegate);

    // The location service reports a change. Only reports from this object's own source count;
    // the source is the opaque token returned by sourceToken().
    void locationManagerDidChangeAuthorization(const void* reportingSource);
    const void* sourceToken() const { return this; }

private:
    ORBriskenLocationManager() = default;
    std::atomic<qint32> status_{NotDetermined};
    mutable std::mutex mutex_;
    ORBriskenLocationManagerDelagate* locationDelegate_ = nullptr;
};
