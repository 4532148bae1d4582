/*
 * Fetches one address into memory with libcurl and gives back either the whole body or an error
 * text. The address is checked before libcurl is touched; then a Sink on the stack collects the
 * body through writeBody and carries the size cap and the cancel flag to the callbacks.
 * performCancellable drives the transfer on the calling thread, so download blocks until the
 * transfer ends, fails or is cancelled. The outcome is judged from both the libcurl code and the
 * Sink's overCap mark.
 */
#include "ORCatalogueDownloader.h"

#include <QHostAddress>

#include <curl/curl.h>

#include <mutex>

namespace {

struct Sink {
    QByteArray data;
    qint64 maxBytes = 0;
    bool overCap = false;
    const std::atomic<bool>* cancelled = nullptr;
};

// Checks the cap before appending, so the data never grows past maxBytes: with a cap of 100 and 90
// bytes held, a chunk of 10 is taken and one of 11 is refused. overCap lets download tell this
// refusal from other write errors.
size_t writeBody(char* chunk, size_t size, size_t count, void* user)
{
    auto* sink = static_cast<Sink*>(user);
    const size_t bytes = size * count;
    if (sink->data.size() + qint64(bytes) > sink->maxBytes) {
        sink->overCap = true;
        return 0; // ends the transfer with a write error
    }
    sink->data.append(chunk, qsizetype(bytes));
    return bytes;
}

int progress(void* user, curl_off_t, curl_off_t, curl_off_t, curl_off_t)
{
    const auto* sink = static_cast<Sink*>(user);
    return sink->cancelled && sink->cancelled->load() ? 1 : 0;
}

bool isCancelled(const std::atomic<bool>* cancelled)
{
    return cancelled && cancelled->load();
}

// curl_easy_perform, but between polls of at most 50 ms it checks `cancelled`; a cancelled
// transfer ends with CURLE_ABORTED_BY_CALLBACK, as the progress callback would end it.
CURLcode performCancellable(CURL* curl, const std::atomic<bool>* cancelled)
{
    CURLM* multi = curl_multi_init();
    if (!multi)
        return CURLE_OUT_OF_MEMORY;
    CURLcode result = CURLE_OK;
    if (curl_multi_add_handle(multi, curl) != CURLM_OK) {
        curl_multi_cleanup(multi);
        return CURLE_FAILED_INIT;
    }
    for (;;) {
        if (isCancelled(cancelled)) {
            result = CURLE_ABORTED_BY_CALLBACK;
            break;
        }
        int running = 0;
        if (curl_multi_perform(multi, &running) != CURLM_OK) {
            result = CURLE_FAILED_INIT;
            break;
        }
        // With no transfer left, the outcome waits in the message queue. CURLE_GOT_NOTHING stands
        // if no finished message for this handle turns up. The messages must be read before the
        // handle is removed, which invalidates them.
        if (running == 0) {
            int queued = 0;
            result = CURLE_GOT_NOTHING;
            while (CURLMsg* message = curl_multi_info_read(multi, &queued)) {
                if (message->msg == CURLMSG_DONE && message->easy_handle == curl)
                    result = message->data.result;
            }
            break;
        }
        if (curl_multi_poll(multi, nullptr, 0, 50, nullptr) != CURLM_OK) {
            result = CURLE_FAILED_INIT;
            break;
        }
    }
    curl_multi_remove_handle(multi, curl);
    curl_multi_cleanup(multi);
    return result;
}

bool isLoopback(const QString& host)
{
    if (host.compare(QLatin1String("localhost"), Qt::CaseInsensitive) == 0)
        return true;
    // QHostAddress parses literal addresses and looks up no names, so another host name gives a
    // null address and counts as not loopback.
    const QHostAddress address(host);
    return !address.isNull() && address.isLoopback();
}

}

bool ORCatalogueDownloader::isAllowedUrl(const QUrl& url)
{
    if (!url.isValid() || url.host().isEmpty() || !url.userInfo().isEmpty())
        return false;
    const QString scheme = url.scheme().toLower();
    if (scheme == QLatin1String("https"))
        return true;
    return scheme == QLatin1String("http") && isLoopback(url.host());
}

std::optional<QByteArray> ORCatalogueDownloader::download(const QUrl& url, const Options& options, QString* error)
{
    auto fail = [error](const QString& message) -> std::optional<QByteArray> {
        if (error)
            *error = message;
        return std::nullopt;
    };
    if (!isAllowedUrl(url))
        return fail(QStringLiteral("refused address %1: only https (or http on this machine) is fetched")
                        .arg(url.toDisplayString(QUrl::RemoveUserInfo)));

    static std::once_flag once;
    // Global set-up has to be done before the first handle is made; call_once also makes a second
    // thread wait for it.
    std::call_once(once, [] { curl_global_init(CURL_GLOBAL_DEFAULT); });

    CURL* curl = curl_easy_init();
    if (!curl)
        return fail(QStringLiteral("cannot start a download"));
    Sink sink;
    sink.maxBytes = options.maxBytes;
    sink.cancelled = options.cancelled;
    const QByteArray address = url.toEncoded();
    // Starts empty because a transfer can fail without libcurl writing here; the error text below
    // then falls back to curl_easy_strerror.
    char message[CURL_ERROR_SIZE] = {0};
    curl_easy_setopt(curl, CURLOPT_URL, address.constData());
    curl_easy_setopt(curl, CURLOPT_PROTOCOLS_STR, url.scheme().toLower() == QLatin1String("http") ? "http" : "https");
    // A redirect could lead to an address that isAllowedUrl has not checked.
    curl_easy_setopt(curl, CURLOPT_FOLLOWLOCATION, 0L);
    curl_easy_setopt(curl, CURLOPT_SSL_VERIFYPEER, 1L);
    curl_easy_setopt(curl, CURLOPT_SSL_VERIFYHOST, 2L);
    curl_easy_setopt(curl, CURLOPT_NOSIGNAL, 1L);
    curl_easy_setopt(curl, CURLOPT_FAILONERROR, 1L);
    curl_easy_setopt(curl, CURLOPT_CONNECTTIMEOUT, options.connectTimeoutSeconds);
    curl_easy_setopt(curl, CURLOPT_TIMEOUT, options.totalTimeoutSeconds);
    // Stops early when the server announces a size over the cap; writeBody covers an answer whose
    // size is not known beforehand.
    curl_easy_setopt(curl, CURLOPT_MAXFILESIZE_LARGE, curl_off_t(options.maxBytes));
    curl_easy_setopt(curl, CURLOPT_WRITEFUNCTION, writeBody);
    curl_easy_setopt(curl, CURLOPT_WRITEDATA, &sink);
    curl_easy_setopt(curl, CURLOPT_XFERINFOFUNCTION, progress);
    curl_easy_setopt(curl, CURLOPT_XFERINFODATA, &sink);
    // libcurl calls the progress function only when this is 0.
    curl_easy_setopt(curl, CURLOPT_NOPROGRESS, 0L);
    curl_easy_setopt(curl, CURLOPT_ERRORBUFFER, message);
    curl_easy_setopt(curl, CURLOPT_USERAGENT, "Brisken catalogue check");
    // A cancelled download must end at once (the program is quitting): the transfer runs in
    // short polls that look at the flag, and a host name still being looked up is left to its
    // resolver thread instead of being waited for.
    curl_easy_setopt(curl, CURLOPT_QUICK_EXIT, 1L);
    const CURLcode code = performCancellable(curl, options.cancelled);
    curl_easy_cleanup(curl);
    // Tested first because a transfer stopped by writeBody also has a failing code, whose text
    // would speak of a write error instead of the size.
    if (sink.overCap || code == CURLE_FILESIZE_EXCEEDED)
        return fail(QStringLiteral("the answer of %1 is larger than %2 bytes").arg(url.path()).arg(options.maxBytes));
    if (code != CURLE_OK)
        return fail(QStringLiteral("%1: %2").arg(url.path(), QString::fromUtf8(message[0] ? message : curl_easy_strerror(code))));
    return sink.data;
}
