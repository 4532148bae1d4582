#pragma once

#include <QString>
#include <QtGlobal>

// The error that an operation which can fail fills in beside its return value: a domain, an
// integer code and a message the user can read.
inline const QString kBriskenErrorDomain = QStringLiteral("com.tarvo.Brisken.error");

struct BriskenError {
    QString domain;
    qint64 code = 0;
    QString message;

    bool isNull() const { return domain.isEmpty() && code == 0 && message.isEmpty(); }

    // Fills *slot when the caller passed one; callers that do not care pass nullptr.
    static void set(BriskenError* slot, const QString& domain, qint64 code, const QString& message)
    {
        if (slot) {
            slot->domain = domain;
            slot->code = code;
            slot->message = message;
        }
    }
};
