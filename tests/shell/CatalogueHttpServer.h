#pragma once

#include <QByteArray>
#include <QHash>
#include <QStringList>

#include <arpa/inet.h>
#include <netinet/in.h>
#include <poll.h>
#include <sys/socket.h>
#include <unistd.h>

#include <atomic>
#include <mutex>
#include <thread>

// A tiny HTTP/1.1 server on 127.0.0.1 that answers GETs from a table of paths; unknown paths get
// 404. It records the paths asked for. One connection at a time is enough for the catalogue check.
class CatalogueHttpServer {
public:
    CatalogueHttpServer()
    {
        listener_ = ::socket(AF_INET, SOCK_STREAM | SOCK_CLOEXEC, 0);
        int one = 1;
        ::setsockopt(listener_, SOL_SOCKET, SO_REUSEADDR, &one, sizeof one);
        sockaddr_in addr{};
        addr.sin_family = AF_INET;
        addr.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
        ::bind(listener_, reinterpret_cast<sockaddr*>(&addr), sizeof addr);
        ::listen(listener_, 8);
        socklen_t len = sizeof addr;
        ::getsockname(listener_, reinterpret_cast<sockaddr*>(&addr), &len);
        port_ = ntohs(addr.sin_port);
        thread_ = std::thread([this] { run(); });
    }
    ~CatalogueHttpServer()
    {
        stop_ = true;
        thread_.join();
        ::close(listener_);
    }

    QString base() const { return QStringLiteral("http://127.0.0.1:%1").arg(port_); }
    void serve(const QByteArray& path, const QByteArray& body)
    {
        std::lock_guard lock(mutex_);
        bodies_.insert(path, body);
    }
    QStringList asked() const
    {
        std::lock_guard lock(mutex_);
        return asked_;
    }

private:
    void run()
    {
        while (!stop_) {
            pollfd p{listener_, POLLIN, 0};
            if (::poll(&p, 1, 20) <= 0)
                continue;
            const int fd = ::accept4(listener_, nullptr, nullptr, SOCK_CLOEXEC);
            if (fd >= 0) {
                answer(fd);
                ::close(fd);
            }
        }
    }

    void answer(int fd)
    {
        QByteArray request;
        while (!request.contains("\r\n\r\n") && !stop_) {
            pollfd p{fd, POLLIN, 0};
            if (::poll(&p, 1, 50) <= 0)
                continue;
            char chunk[4096];
            const ssize_t n = ::recv(fd, chunk, sizeof chunk, 0);
            if (n <= 0)
                return;
            request.append(chunk, n);
        }
        const QByteArray path = request.split(' ').value(1);
        QByteArray reply;
        {
            std::lock_guard lock(mutex_);
            asked_ << QString::fromLatin1(path);
            if (bodies_.contains(path)) {
                const QByteArray body = bodies_.value(path);
                reply = "HTTP/1.1 200 OK\r\nContent-Length: " + QByteArray::number(body.size())
                    + "\r\nConnection: close\r\n\r\n" + body;
            } else {
                reply = "HTTP/1.1 404 Not Found\r\nContent-Length: 0\r\nConnection: close\r\n\r\n";
            }
        }
        qsizetype sent = 0;
        while (sent < reply.size()) {
            const ssize_t n = ::send(fd, reply.constData() + sent, size_t(reply.size() - sent), MSG_NOSIGNAL);
            if (n <= 0)
                return;
            sent += n;
        }
    }

    int listener_ = -1;
    int port_ = 0;
    std::atomic<bool> stop_{false};
    std::thread thread_;
    mutable std::mutex mutex_;
    QHash<QByteArray, QByteArray> bodies_;
    QStringList asked_;
};
