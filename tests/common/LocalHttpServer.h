/*
 * Listens on a loopback port from construction to destruction. One thread accepts connections and
 * hands each to a worker, which reads a single request, logs it, chooses an answer by method and
 * path, and then closes the socket. The log, the canned bodies and the worker list share one
 * mutex. Waits for input last at most 20 ms before stop_ is checked again, which is what lets the
 * destructor join the threads.
 */
#pragma once

#include <QByteArray>
#include <QHash>
#include <QList>
#include <QMap>
#include <QStringList>
#include <QUrlQuery>

#include <arpa/inet.h>
#include <netinet/in.h>
#include <poll.h>
#include <sys/socket.h>
#include <unistd.h>

#include <atomic>
#include <mutex>
#include <thread>
#include <vector>

// A small HTTP/1.1 server on 127.0.0.1 for the tests that talk HTTP (speed tests, catalogue
// refresh), one thread per connection. Paths given a body with serve() answer 200 with it; the
// others by their first segment:
//   /fast/...      200 with as many bytes as the query's "size" asks for
//   /slow/...      200 headers, then silence until the client gives up
//   /redirect/...  302 to http://127.0.0.1:<port>/login
//   /fileredirect/ 302 to file:///etc/passwd
//   /fail/...      500 with the asked-for number of bytes
//   /short/...     200 with 16 bytes whatever was asked
//   POST anything  reads the body and answers 200
class LocalHttpServer {
public:
    struct Request {
        QByteArray method;
        QByteArray target;
        QMap<QByteArray, QByteArray> headers; // names in lower case
        QByteArray body;
    };

    // The socket listens and port_ is set before the accepting thread starts, so a client can
    // connect as soon as the constructor returns and the threads read port_ without a lock.
    LocalHttpServer()
    {
        listener_ = ::socket(AF_INET, SOCK_STREAM | SOCK_CLOEXEC, 0);
        int one = 1;
        ::setsockopt(listener_, SOL_SOCKET, SO_REUSEADDR, &one, sizeof one);
        sockaddr_in addr{};
        addr.sin_family = AF_INET;
        addr.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
        // Port 0 lets the system pick a free port, so test programs running side by side do not
        // collide; getsockname() then tells which one it was.
        addr.sin_port = 0;
        ::bind(listener_, reinterpret_cast<sockaddr*>(&addr), sizeof addr);
        ::listen(listener_, 16);
        socklen_t len = sizeof addr;
        ::getsockname(listener_, reinterpret_cast<sockaddr*>(&addr), &len);
        port_ = ntohs(addr.sin_port);
        acceptor_ = std::thread([this] { acceptLoop(); });
    }
    // The order matters: stop_ ends the loops, and joining the acceptor first means nothing can
    // append to workers_ while it is walked without the lock. The listener is closed last because
    // the acceptor polls it.
    ~LocalHttpServer()
    {
        stop_ = true;
        acceptor_.join();
        for (std::thread& t : workers_)
            t.join();
        ::close(listener_);
    }

    int port() const { return port_; }
    QString base() const { return QStringLiteral("http://127.0.0.1:%1").arg(port_); }
    QString base(const char* path) const { return QStringLiteral("http://127.0.0.1:%1/%2").arg(port_).arg(QLatin1String(path)); }
    // Answers GETs of exactly this path (without query) with 200 and the body.
    void serve(const QByteArray& path, const QByteArray& body)
    {
        // Bodies may be added while workers run. A second call for the same path replaces the
        // first body.
        std::lock_guard l(mutex_);
        bodies_.insert(path, body);
    }
    // The targets asked for, in order.
    QStringList asked() const
    {
        std::lock_guard l(mutex_);
        QStringList targets;
        for (const Request& request : requests_)
            targets << QString::fromLatin1(request.target);
        return targets;
    }
    QList<Request> requests() const
    {
        // The caller gets its own list, taken under the lock, and can walk it while workers go on
        // logging.
        std::lock_guard l(mutex_);
        return requests_;
    }

private:
    static bool sendAll(int fd, const QByteArray& data)
    {
        // send() may take only part of the data, so the loop goes on from where it stopped.
        // MSG_NOSIGNAL turns a client that has gone away into an error return instead of a SIGPIPE
        // that would end the test program.
        qsizetype sent = 0;
        while (sent < data.size()) {
            const ssize_t n = ::send(fd, data.constData() + sent, size_t(data.size() - sent), MSG_NOSIGNAL);
            if (n <= 0)
                return false;
            sent += n;
        }
        return true;
    }

    void acceptLoop()
    {
        while (!stop_) {
            pollfd p{listener_, POLLIN, 0};
            if (::poll(&p, 1, 20) <= 0)
                continue;
            const int fd = ::accept4(listener_, nullptr, nullptr, SOCK_CLOEXEC);
            if (fd < 0)
                continue;
            std::lock_guard l(mutex_);
            // The worker closes the socket after serve() however that returns, so the early
            // returns there need no clean-up.
            workers_.emplace_back([this, fd] {
                serve(fd);
                ::close(fd);
            });
        }
    }

    // Reads until the predicate holds or the peer or the server stops.
    bool readMore(int fd, QByteArray& buffer)
    {
        // One successful call appends a single chunk of up to 65536 bytes, so callers loop until
        // they have enough.
        while (!stop_) {
            pollfd p{fd, POLLIN, 0};
            const int r = ::poll(&p, 1, 20);
            if (r < 0)
                return false;
            // A timeout is no failure: it only gives the loop a chance to see stop_.
            if (r == 0)
                continue;
            char chunk[65536];
            const ssize_t n = ::recv(fd, chunk, sizeof chunk, 0);
            if (n <= 0)
                return false;
            buffer.append(chunk, n);
            return true;
        }
        return false;
    }

    void serve(int fd)
    {
        QByteArray buffer;
        qsizetype headerEnd = -1;
        // The blank line that ends the headers can be split between two reads, so the whole buffer
        // is searched each time.
        while ((headerEnd = buffer.indexOf("\r\n\r\n")) < 0) {
            if (!readMore(fd, buffer))
                return;
        }
        Request request;
        // For "GET /fast/a?size=10 HTTP/1.1" the method is "GET" and the target "/fast/a?size=10".
        // trimmed() drops the carriage return, and value() gives empty parts for a short request
        // line instead of reading out of range.
        const QList<QByteArray> lines = buffer.left(headerEnd).split('\n');
        const QList<QByteArray> first = lines.value(0).trimmed().split(' ');
        request.method = first.value(0);
        request.target = first.value(1);
        for (qsizetype i = 1; i < lines.size(); ++i) {
            const qsizetype colon = lines[i].indexOf(':');
            // Lines without a name before the colon are skipped; of a repeated header the last one
            // stays.
            if (colon > 0)
                request.headers.insert(lines[i].left(colon).trimmed().toLower(), lines[i].mid(colon + 1).trimmed());
        }
        const qint64 length = request.headers.value("content-length", "0").toLongLong();
        // The last header read may already have brought the start of the body, so only the
        // remainder is waited for.
        QByteArray body = buffer.mid(headerEnd + 4);
        while (body.size() < length) {
            if (!readMore(fd, body))
                return;
        }
        request.body = body;
        {
            // Logging comes after the whole body and before any answer, so a client that has its
            // answer will find its request in the log. A request cut off midway is not logged.
            std::lock_guard l(mutex_);
            requests_ << request;
        }

        // This comes before the path is looked at, so a body given with serve() does not answer a
        // POST.
        if (request.method == "POST") {
            sendAll(fd, "HTTP/1.1 200 OK\r\nContent-Length: 2\r\nConnection: close\r\n\r\nok");
            return;
        }
        const qsizetype q = request.target.indexOf('?');
        const QByteArray path = q >= 0 ? request.target.left(q) : request.target;
        const QUrlQuery query(q >= 0 ? QString::fromLatin1(request.target.mid(q + 1)) : QString());
        const qint64 size = query.queryItemValue(QStringLiteral("size")).toLongLong();
        QByteArray served;
        bool isServed = false;
        {
            // The body is taken out under the lock and sent after it is released, so a slow client
            // does not hold up the other threads.
            std::lock_guard l(mutex_);
            isServed = bodies_.contains(path);
            served = bodies_.value(path);
        }
        if (isServed) {
            sendAll(fd, "HTTP/1.1 200 OK\r\nContent-Length: " + QByteArray::number(served.size())
                            + "\r\nConnection: close\r\n\r\n" + served);
        } else if (path.startsWith("/fast/") || path.startsWith("/fail/")) {
            const bool fail = path.startsWith("/fail/");
            if (!sendAll(fd, QByteArray(fail ? "HTTP/1.1 500 Internal Server Error" : "HTTP/1.1 200 OK")
                                 + "\r\nContent-Length: " + QByteArray::number(size) + "\r\nConnection: close\r\n\r\n"))
                return;
            const QByteArray chunk(64 * 1024, 'x');
            // A size of 100000 goes out as 65536 and then 34464 bytes. Checking stop_ lets the
            // destructor cut a huge body short.
            for (qint64 left = size; left > 0 && !stop_; left -= chunk.size()) {
                if (!sendAll(fd, chunk.left(qsizetype(std::min<qint64>(left, chunk.size())))))
                    return;
            }
        } else if (path.startsWith("/slow/")) {
            // Four bytes of body follow the headers; after that the worker only discards input
            // until the client closes or the server stops.
            sendAll(fd, "HTTP/1.1 200 OK\r\nContent-Length: " + QByteArray::number(size) + "\r\n\r\nsome");
            QByteArray ignored;
            while (readMore(fd, ignored)) {
            }
        } else if (path.startsWith("/redirect/")) {
            sendAll(fd, "HTTP/1.1 302 Found\r\nLocation: http://127.0.0.1:" + QByteArray::number(port_)
                            + "/login\r\nContent-Length: 0\r\nConnection: close\r\n\r\n");
        } else if (path.startsWith("/fileredirect/")) {
            sendAll(fd, "HTTP/1.1 302 Found\r\nLocation: file:///etc/passwd\r\nContent-Length: 0\r\nConnection: close\r\n\r\n");
        } else if (path.startsWith("/short/")) {
            sendAll(fd, "HTTP/1.1 200 OK\r\nContent-Length: 16\r\nConnection: close\r\n\r\n0123456789abcdef");
        } else {
            sendAll(fd, "HTTP/1.1 404 Not Found\r\nContent-Length: 0\r\nConnection: close\r\n\r\n");
        }
    }

    int listener_ = -1;
    int port_ = 0;
    // Set by the destroying thread and read by the acceptor and the workers, hence atomic.
    std::atomic<bool> stop_{false};
    std::thread acceptor_;
    mutable std::mutex mutex_;
    std::vector<std::thread> workers_;
    QList<Request> requests_;
    QHash<QByteArray, QByteArray> bodies_;
};
