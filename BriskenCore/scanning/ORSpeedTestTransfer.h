#pragma once

#include "BriskenError.h"

#include <QByteArray>
#include <QList>
#include <QUrl>

#include <atomic>
#include <chrono>
#include <functional>
#include <memory>
#include <optional>

// Error domain of the HTTP speed transfers. Codes: the HTTP status of a refused answer, or the
// negative transfer-library code of a failed transfer.
inline const QString kORSpeedTestErrorDomain = QStringLiteral("com.tarvo.Brisken.speedtest.error");
inline constexpr qint64 kORSpeedTestCancelledCode = -999;
inline constexpr qint64 kORSpeedTestRedirectedCode = -1010;
inline constexpr qint64 kORSpeedTestWrongSizeCode = -1103;

// One HTTP transfer of the speed test, run on a thread of its own: a GET that counts the bytes
// of the answer, or a POST of a body. Nothing is kept on disk (no cookies, caches or stored
// credentials) and redirects are never followed: a redirect ends the transfer and is reported
// so that the caller can let the user sign in to a captive portal.
class ORSpeedTestTransfer : public std::enable_shared_from_this<ORSpeedTestTransfer> {
public:
    struct Request {
        QUrl url;
        bool upload = false;
        QByteArray body;                 // the upload body
        QList<QByteArray> headers;       // "Name: value"
        int idleTimeoutSeconds = 60;     // fails when no byte moves for this long
        std::optional<qint64> expectedSize; // a download counts only when about this size
    };
    struct Completion {
        std::optional<BriskenError> error;
        qint64 bytes = 0; // sent (upload) or received (download)
        std::chrono::steady_clock::time_point start;
        std::chrono::steady_clock::time_point end;
    };
    // Called on the transfer's thread when the server redirects; the transfer then ends with an
    // error. The target is absolute.
    std::function<void(const QUrl& target)> onRedirect;
    std::function<void(const Completion&)> onComplete;

    static std::shared_ptr<ORSpeedTestTransfer> make(Request request);
    void start();
    void cancel() { cancelled_.store(true); }
    bool isCancelled() const { return cancelled_.load(); }

private:
    explicit ORSpeedTestTransfer(Request request) : request_(std::move(request)) {}
    void run();

    Request request_;
    std::atomic<bool> cancelled_{false};
};
