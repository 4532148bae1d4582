#pragma once

#include <QByteArray>
#include <QString>
#include <QUrl>

#include <atomic>
#include <optional>

// Plain downloads of the catalogue service: one GET, HTTPS with the peer's certificate and host
// name checked, no redirects, time limits, and a cap on the size of the answer. Plain HTTP is
// taken only from the loopback address (a test server on this machine), never from the network.
class ORCatalogueDownloader {
public:
    struct Options {
        qint64 maxBytes = 4 * 1024 * 1024;
        long connectTimeoutSeconds = 10;
        long totalTimeoutSeconds = 60;
        // Set from another thread to end a download early.
        const std::atomic<bool>* cancelled = nullptr;
    };

    // The body of a 2xx answer, or none with `error` filled (refused address, network failure,
    // HTTP failure status, answer over the cap, cancelled).
    static std::optional<QByteArray> download(const QUrl& url, const Options& options, QString* error);

    // Whether the program may fetch from this address at all.
    static bool isAllowedUrl(const QUrl& url);
};
