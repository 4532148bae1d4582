/*
 * Runs one HTTP GET or POST through libcurl on a detached thread and hands back the byte count
 * with start and end times, or an error. While curl_easy_perform blocks that thread, the callbacks
 * write into one TransferState on its stack: the header callback notes the status, the body
 * callback counts or refuses bytes, and the progress callback ends a cancelled or stalled
 * transfer. Afterwards those flags are turned into a single error. onRedirect and onComplete must
 * be set before start(), since the new thread reads them without a lock.
 */
#include "ORSpeedTestTransfer.h"
#include "BriskenLocalization.h"

#include <curl/curl.h>

#include <chrono>
#include <cstdio>
#include <mutex>
#include <thread>

namespace {

void initCurlOnce()
{
    // Global setup may not be safe to run concurrently, so transfers starting at the same moment
    // wait here until the first has finished it.
    static std::once_flag once;
    std::call_once(once, [] { curl_global_init(CURL_GLOBAL_DEFAULT); });
}

struct TransferState {
    ORSpeedTestTransfer* transfer = nullptr;
    std::chrono::steady_clock::duration idleLimit{};
    std::chrono::steady_clock::time_point lastActivity;
    // Starts at -1, so the first progress call, even with 0 bytes moved, counts as activity and
    // sets the idle clock.
    curl_off_t lastTotal = -1;
    bool idleTimedOut = false;
    long status = 0;
    bool refused = false; // the answer is not a 2xx one: its body is not measured
    qint64 received = 0;
};

size_t onHeader(char* data, size_t size, size_t count, void* user)
{
    auto* state = static_cast<TransferState*>(user);
    const QByteArray line(data, static_cast<qsizetype>(size * count));
    // An interim answer such as 100 marks the transfer refused until the next status line
    // overwrites both fields, so the last one decides. "HTTP/1.1 404 Not Found" gives status 404
    // and refused.
    if (line.startsWith("HTTP/")) {
        const QList<QByteArray> parts = line.split(' ');
        state->status = parts.size() > 1 ? parts.at(1).toLong() : 0;
        state->refused = state->status < 200 || state->status >= 300;
    }
    return size * count;
}

size_t onBody(char*, size_t size, size_t count, void* user)
{
    auto* state = static_cast<TransferState*>(user);
    if (state->refused)
        return 0; // ends the transfer: a redirect or error page is not the test data
    state->received += static_cast<qint64>(size * count);
    return size * count;
}

// Called about once a second even when nothing moves: ends a cancelled transfer, and one in
// which no byte moved for the idle limit.
int onProgress(void* user, curl_off_t, curl_off_t dlnow, curl_off_t, curl_off_t ulnow)
{
    auto* state = static_cast<TransferState*>(user);
    if (state->transfer->isCancelled())
        return 1;
    const auto now = std::chrono::steady_clock::now();
    const curl_off_t total = dlnow + ulnow;
    if (total != state->lastTotal) {
        // Both directions share one sum, so a byte sent or received restarts the idle clock.
        state->lastTotal = total;
        state->lastActivity = now;
    } else if (now - state->lastActivity >= state->idleLimit) {
        state->idleTimedOut = true;
        return 1;
    }
    return 0;
}

} // namespace

std::shared_ptr<ORSpeedTestTransfer> ORSpeedTestTransfer::make(Request request)
{
    return std::shared_ptr<ORSpeedTestTransfer>(new ORSpeedTestTransfer(std::move(request)));
}

void ORSpeedTestTransfer::start()
{
    initCurlOnce();
    // The captured pointer keeps the object, with its request and callbacks, alive until run()
    // returns, even if the caller drops its own. It requires an object owned by a shared_ptr,
    // which make() ensures.
    std::thread([self = shared_from_this()] { self->run(); }).detach();
}

void ORSpeedTestTransfer::run()
{
    Completion completion;
    TransferState state;
    state.transfer = this;
    state.idleLimit = std::chrono::seconds(request_.idleTimeoutSeconds);
    state.lastActivity = std::chrono::steady_clock::now();

    CURL* curl = curl_easy_init();
    if (!curl) {
        completion.error = BriskenError{kORSpeedTestErrorDomain, -1, localized("SPEED_TEST_HTTP_NOT_STARTED", "The HTTP client could not start")};
        if (onComplete)
            onComplete(completion);
        return;
    }
    const QByteArray url = request_.url.toEncoded();
    curl_easy_setopt(curl, CURLOPT_URL, url.constData());
    curl_easy_setopt(curl, CURLOPT_PROTOCOLS_STR, "http,https");
    curl_easy_setopt(curl, CURLOPT_FOLLOWLOCATION, 0L);
    // Keeps libcurl from using signals for timeouts, which is unsafe in a program with several
    // threads.
    curl_easy_setopt(curl, CURLOPT_NOSIGNAL, 1L);
    curl_easy_setopt(curl, CURLOPT_CONNECTTIMEOUT, static_cast<long>(request_.idleTimeoutSeconds));
    // The timeout counts idle time (see onProgress), not the length of the whole transfer: a
    // slow network still gets measured as long as data keeps moving.
    curl_easy_setopt(curl, CURLOPT_HEADERFUNCTION, &onHeader);
    curl_easy_setopt(curl, CURLOPT_HEADERDATA, &state);
    curl_easy_setopt(curl, CURLOPT_WRITEFUNCTION, &onBody);
    curl_easy_setopt(curl, CURLOPT_WRITEDATA, &state);
    curl_easy_setopt(curl, CURLOPT_XFERINFOFUNCTION, &onProgress);
    curl_easy_setopt(curl, CURLOPT_XFERINFODATA, &state);
    // Progress calls are off by default; without this line neither cancelling nor the idle limit
    // would take effect.
    curl_easy_setopt(curl, CURLOPT_NOPROGRESS, 0L);

    curl_slist* headers = nullptr;
    for (const QByteArray& h : request_.headers)
        headers = curl_slist_append(headers, h.constData());
    if (request_.upload) {
        headers = curl_slist_append(headers, "Content-Type: application/octet-stream");
        // An empty value removes the Expect header, so curl does not pause for a 100 answer before
        // sending the body, which would add to the measured time.
        headers = curl_slist_append(headers, "Expect:");
        curl_easy_setopt(curl, CURLOPT_POST, 1L);
        // The explicit size lets the body contain zero bytes. curl keeps only the pointer to it,
        // so request_ must stay unchanged until the transfer ends.
        curl_easy_setopt(curl, CURLOPT_POSTFIELDSIZE_LARGE, static_cast<curl_off_t>(request_.body.size()));
        curl_easy_setopt(curl, CURLOPT_POSTFIELDS, request_.body.constData());
    } else {
        curl_easy_setopt(curl, CURLOPT_HTTPGET, 1L);
    }
    curl_easy_setopt(curl, CURLOPT_HTTPHEADER, headers);

    completion.start = std::chrono::steady_clock::now();
    const CURLcode rc = curl_easy_perform(curl);
    completion.end = std::chrono::steady_clock::now();

    char* redirect = nullptr;
    curl_easy_getinfo(curl, CURLINFO_REDIRECT_URL, &redirect);
    // The redirect string belongs to the curl handle, so it is copied before the cleanup below.
    const QUrl redirectTarget = redirect ? QUrl(QString::fromUtf8(redirect)) : QUrl();
    curl_off_t uploaded = 0;
    curl_easy_getinfo(curl, CURLINFO_SIZE_UPLOAD_T, &uploaded);
    const QString curlText = QString::fromUtf8(curl_easy_strerror(rc));
    curl_slist_free_all(headers);
    curl_easy_cleanup(curl);

    completion.bytes = request_.upload ? static_cast<qint64>(uploaded) : state.received;
    // The specific causes come before the curl code, because a callback that stops the transfer
    // also makes rc an error. A 3xx answer without a usable target, such as 304, falls through to
    // the refused branch.
    if (state.status >= 300 && state.status < 400 && redirectTarget.isValid()) {
        if (onRedirect)
            onRedirect(redirectTarget);
        completion.error = BriskenError{kORSpeedTestErrorDomain, kORSpeedTestRedirectedCode,
                                        localized("SPEED_TEST_REDIRECTED", "The server redirected the request")};
    } else if (state.idleTimedOut) {
        completion.error = BriskenError{kORSpeedTestErrorDomain, -static_cast<qint64>(CURLE_OPERATION_TIMEDOUT),
                                        localized("SPEED_TEST_STALLED_TEMPLATE", "No data arrived for %1 seconds").arg(request_.idleTimeoutSeconds)};
    } else if (isCancelled()) {
        completion.error = BriskenError{kORSpeedTestErrorDomain, kORSpeedTestCancelledCode, QStringLiteral("cancelled")};
    } else if (state.refused) {
        completion.error = BriskenError{kORSpeedTestErrorDomain, state.status,
                                        localized("SPEED_TEST_HTTP_STATUS_TEMPLATE", "The server answered with HTTP status %1").arg(state.status)};
    } else if (rc != CURLE_OK) {
        // Negated to stay apart from HTTP statuses: a failed connection, curl code 7, becomes -7.
        completion.error = BriskenError{kORSpeedTestErrorDomain, -static_cast<qint64>(rc), curlText};
    } else if (request_.expectedSize && *request_.expectedSize > 0) {
        // Only about the requested amount measures the link; a short answer (an error page with
        // status 200, a proxy notice) would give a meaningless speed.
        const double ratio = static_cast<double>(completion.bytes) / static_cast<double>(*request_.expectedSize);
        // With 1,000,000 bytes expected, 900,000 to 1,100,000 pass; 850,000 gives 0.85 and fails.
        if (ratio < 0.9 || ratio > 1.1)
            completion.error = BriskenError{kORSpeedTestErrorDomain, kORSpeedTestWrongSizeCode,
                                            localized("SPEED_TEST_SHORT_ANSWER_TEMPLATE", "The server sent %1 bytes instead of %2")
                                                .arg(completion.bytes)
                                                .arg(*request_.expectedSize)};
    }
    if (onComplete)
        onComplete(completion);
}
