/*
 * Finds the IPv4 address of an interface by walking the linked list that getifaddrs allocates,
 * which can hold several entries for one name, and frees the list before returning.
 */
#include "BriskenWiFiBackend.h"

#include <arpa/inet.h>
#include <ifaddrs.h>
#include <netinet/in.h>
#include <sys/socket.h>

std::optional<QString> BriskenWiFiBackend::ipv4AddressForInterface(const QString& name) const
{
    ifaddrs* list = nullptr;
    if (getifaddrs(&list) != 0)
        return std::nullopt;
    std::optional<QString> found;
    const QByteArray wanted = name.toLocal8Bit();
    for (ifaddrs* it = list; it; it = it->ifa_next) {
        // An entry may carry no address at all, so ifa_addr is tested before its family is read.
        if (!it->ifa_addr || !it->ifa_name || wanted != it->ifa_name || it->ifa_addr->sa_family != AF_INET)
            continue;
        char text[INET_ADDRSTRLEN] = {};
        const auto* sin = reinterpret_cast<const sockaddr_in*>(it->ifa_addr);
        if (inet_ntop(AF_INET, &sin->sin_addr, text, sizeof text))
            found = QString::fromLatin1(text); // the last match wins
    }
    freeifaddrs(list);
    return found;
}
