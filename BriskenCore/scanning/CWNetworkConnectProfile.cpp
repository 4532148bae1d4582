/*
 * Sorts a network's security-mode codes into the class that decides which credentials may be used
 * for it.
 */
#include "CWNetworkConnectProfile.h"

#include "BriskenWiFi.h"

BriskenSecurityClass securityClassForModes(const QList<qint64>& securityModes)
{
    // Only noted, not returned, because a later code may still be Enterprise, which wins; an empty
    // list ends as Open.
    bool personal = false;
    for (qint64 mode : securityModes) {
        switch (mode) {
        case ORSecurityModeWPAEnterprise:
        case ORSecurityModeWPAEnterpriseMixed:
        case ORSecurityModeWPA2Enterprise:
        case ORSecurityModeEnterprise:
        case ORSecurityModeWPA3Enterprise:
            return BriskenSecurityClass::Enterprise;
        case ORSecurityModeOpen:
        case ORSecurityModeEnhancedOpen:   // encrypted, but joined without credentials
        case ORSecurityModeUnknown:
            break;
        default:
            personal = true;
        }
    }
    return personal ? BriskenSecurityClass::Personal : BriskenSecurityClass::Open;
}
