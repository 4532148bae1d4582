/*
 * Serves one Wi-Fi interface on Linux, reading its state from the kernel through nl80211 and
 * leaving joins and saved connections to NetworkManager. open() picks an interface from a kernel
 * dump. scan() asks for fresh results, through the service or else the kernel, and then reads the
 * kernel's result list with dumpScan; ssid, bssid and transmitRate use the same dump to find the
 * joined access point. Netlink requests use sockets of their own, so they share no socket state.
 * Credential lookups yield the object path of a saved connection, which a later join passes back
 * as the profile's identity.
 */
#include "BriskenNl80211WiFiBackend.h"

#include "BriskenLocalization.h"
#include "CWInterfaceWraper.h"
#include "WSNetwork.h"
#include "wifi/BriskenNl80211Parser.h"
#include "wifi/BriskenThreadCancellation.h"

#include <QHash>
#include <QFile>

#include <linux/nl80211.h>
#include <netlink/genl/ctrl.h>
#include <netlink/genl/genl.h>
#include <netlink/msg.h>
#include <netlink/netlink.h>
#include <poll.h>

#include <cerrno>
#include <cstdio>
#include <cstring>
#include <functional>

namespace {

// One generic-netlink socket bound to nl80211 for one request.
class Nl80211Socket {
public:
    // Failure is not thrown: it leaves a null socket or a negative family, so callers must ask
    // ok() before using the object.
    Nl80211Socket()
    {
        sock_ = nl_socket_alloc();
        if (!sock_)
            return;
        if (genl_connect(sock_) != 0) {
            nl_socket_free(sock_);
            sock_ = nullptr;
            return;
        }
        // Negative when the kernel offers no nl80211 family, for instance because no wireless
        // driver is loaded.
        family_ = genl_ctrl_resolve(sock_, "nl80211");
    }
    ~Nl80211Socket()
    {
        if (sock_)
            nl_socket_free(sock_);
    }
    // A copy would free the same socket a second time.
    Nl80211Socket(const Nl80211Socket&) = delete;
    Nl80211Socket& operator=(const Nl80211Socket&) = delete;

    bool ok() const { return sock_ && family_ >= 0; }
    nl_sock* sock() const { return sock_; }
    int family() const { return family_; }

    // Sends one command and feeds every answer to `handle`; answers 0 or a negative errno.
    int request(uint8_t cmd, int flags, const std::function<void(nl_msg*)>& fill,
                const std::function<void(nlmsghdr*)>& handle)
    {
        nl_msg* msg = nlmsg_alloc();
        if (!msg)
            return -ENOMEM;
        // Port and sequence number are left open here and filled in by nl_send_auto.
        genlmsg_put(msg, NL_AUTO_PORT, NL_AUTO_SEQ, family_, 0, flags, cmd, 0);
        if (fill)
            fill(msg);
        // Lives on the stack, which works because the callbacks run inside nl_recvmsgs below. For
        // the same reason handlers may capture the caller's locals by reference.
        State state{&handle, 1};
        nl_cb* cb = nl_cb_alloc(NL_CB_DEFAULT);
        // Answers with data go to onValid. A dump ends with a finish message and a plain command
        // with an acknowledgement, so both lead to onFinish.
        nl_cb_set(cb, NL_CB_VALID, NL_CB_CUSTOM, &Nl80211Socket::onValid, &state);
        nl_cb_set(cb, NL_CB_FINISH, NL_CB_CUSTOM, &Nl80211Socket::onFinish, &state);
        nl_cb_set(cb, NL_CB_ACK, NL_CB_CUSTOM, &Nl80211Socket::onFinish, &state);
        nl_cb_err(cb, NL_CB_CUSTOM, &Nl80211Socket::onError, &state);
        int rc = nl_send_auto(sock_, msg);
        // The kernel has its own copy once the send returns, whether it worked or not.
        nlmsg_free(msg);
        if (rc >= 0) {
            // One receive may bring only part of a dump, so reading goes on until a callback
            // changes pending.
            while (state.pending > 0) {
                rc = nl_recvmsgs(sock_, cb);
                if (rc < 0) {
                    state.pending = -EIO;
                    break;
                }
            }
        }
        nl_cb_put(cb);
        // A failed send leaves pending at 1, so rc has to be looked at as well; that case is
        // reported as -EIO.
        return rc < 0 && state.pending >= 0 ? -EIO : (state.pending < 0 ? state.pending : 0);
    }

private:
    // Holds a pointer to the caller's handler, not a copy, so the handler must outlive the receive
    // loop.
    struct State {
        const std::function<void(nlmsghdr*)>* handle;
        int pending; // 1 while waiting, 0 done, negative errno on failure
    };
    // The header points into the receive buffer and is gone after the callback, so handlers copy
    // what they keep. Commands without expected data pass an empty handler, which is skipped.
    static int onValid(nl_msg* msg, void* arg)
    {
        auto* state = static_cast<State*>(arg);
        if (*state->handle)
            (*state->handle)(nlmsg_hdr(msg));
        return NL_OK;
    }
    // Setting pending to 0 ends the loop in request; NL_STOP ends the current receive.
    static int onFinish(nl_msg*, void* arg)
    {
        static_cast<State*>(arg)->pending = 0;
        return NL_STOP;
    }
    static int onError(sockaddr_nl*, nlmsgerr* err, void* arg)
    {
        static_cast<State*>(arg)->pending = err->error < 0 ? err->error : -EIO;
        return NL_STOP;
    }

    nl_sock* sock_ = nullptr;
    int family_ = -1;
};

// Takes the negative errno of a request, hence the negated constants. Others, such as -EIO, become
// the general -3900.
int errnoToCode(int negErrno)
{
    if (negErrno == -EPERM || negErrno == -EACCES)
        return static_cast<int>(kBriskenWiFiErrorNotPermitted);
    if (negErrno == -EOPNOTSUPP)
        return static_cast<int>(kBriskenWiFiErrorNotSupported);
    return -3900;
}

} // namespace

// An empty list means either no wireless interface or no nl80211 at all.
QList<BriskenNl80211WiFiBackend::InterfaceInfo> BriskenNl80211WiFiBackend::wirelessInterfaces()
{
    QList<InterfaceInfo> result;
    Nl80211Socket s;
    if (!s.ok())
        return result;
    s.request(NL80211_CMD_GET_INTERFACE, NLM_F_DUMP, nullptr, [&](nlmsghdr* header) {
        nlattr* attrs[NL80211_ATTR_MAX + 1] = {};
        if (genlmsg_parse(header, 0, attrs, NL80211_ATTR_MAX, nullptr) != 0)
            return;
        // Some wireless devices, such as P2P devices, have no network interface behind them and
        // carry neither attribute; the rest of this class could not address them.
        if (!attrs[NL80211_ATTR_IFINDEX] || !attrs[NL80211_ATTR_IFNAME])
            return;
        InterfaceInfo info;
        info.ifindex = static_cast<int>(nla_get_u32(attrs[NL80211_ATTR_IFINDEX]));
        // The text lies in the message buffer; fromUtf8 makes the copy that outlives it.
        info.name = QString::fromUtf8(nla_get_string(attrs[NL80211_ATTR_IFNAME]));
        if (attrs[NL80211_ATTR_WIPHY])
            info.wiphy = static_cast<int>(nla_get_u32(attrs[NL80211_ATTR_WIPHY]));
        if (attrs[NL80211_ATTR_IFTYPE])
            info.iftype = static_cast<int>(nla_get_u32(attrs[NL80211_ATTR_IFTYPE]));
        result << info;
    });
    return result;
}

// Without a name the first interface in the kernel's order is taken; a name that matches none
// gives nullptr.
std::unique_ptr<BriskenNl80211WiFiBackend> BriskenNl80211WiFiBackend::open(const std::optional<QString>& name)
{
    for (const InterfaceInfo& info : wirelessInterfaces()) {
        if (!name || info.name == *name)
            return std::unique_ptr<BriskenNl80211WiFiBackend>(new BriskenNl80211WiFiBackend(info));
    }
    return nullptr;
}

// The service is looked for once, here. If it starts later, this object still behaves as if it
// were absent, and a new one has to be opened.
BriskenNl80211WiFiBackend::BriskenNl80211WiFiBackend(const InterfaceInfo& info)
    : info_(info), nm_(BriskenNetworkManagerClient::connect())
{
}

BriskenNl80211WiFiBackend::~BriskenNl80211WiFiBackend() = default;

QString BriskenNl80211WiFiBackend::interfaceName() const { return info_.name; }

bool BriskenNl80211WiFiBackend::powerOn() const
{
    // The administrative state of the link (IFF_UP); a radio switched off takes the link down.
    QFile flags(QStringLiteral("/sys/class/net/%1/flags").arg(info_.name));
    if (!flags.open(QIODevice::ReadOnly))
        return false;
    bool ok = false;
    // The file holds text such as "0x1003" and a newline; base 16 accepts the prefix. 0x1003 has
    // bit 0 set, so the link is up, while 0x1002 means down.
    const uint value = QString::fromLatin1(flags.readAll()).trimmed().toUInt(&ok, 16);
    return ok && (value & 0x1u) != 0;
}

// Uses the type read when the interface was listed, so a later change of mode does not show. A P2P
// group owner acts as an access point and shares its number.
int BriskenNl80211WiFiBackend::interfaceMode() const
{
    switch (info_.iftype) {
    case NL80211_IFTYPE_STATION: return 1;
    case NL80211_IFTYPE_ADHOC: return 2;
    case NL80211_IFTYPE_AP:
    case NL80211_IFTYPE_P2P_GO: return 3;
    default: return 0;
    }
}

// Reads what the kernel already holds and starts no scan. `current` is written only when an entry
// is marked as joined, so the caller must pass it in empty.
std::optional<QList<WSScanEntry>> BriskenNl80211WiFiBackend::dumpScan(BriskenError* error,
                                                                      std::optional<WSScanEntry>* current) const
{
    Nl80211Socket s;
    if (!s.ok()) {
        BriskenError::set(error, kBriskenWiFiErrorDomain, kBriskenWiFiErrorNotSupported,
                          localized("WIFI_NL80211_UNAVAILABLE_ERROR", "The kernel's Wi-Fi interface (nl80211) is not available"));
        return std::nullopt;
    }
    const int ifindex = info_.ifindex;
    auto fillIfindex = [ifindex](nl_msg* msg) { nla_put_u32(msg, NL80211_ATTR_IFINDEX, static_cast<uint32_t>(ifindex)); };

    QHash<int, int> noiseByFrequency;
    // Runs before the scan dump because its handler looks the noise up by frequency. The result is
    // ignored on purpose: a driver without survey data still gives entries, just without a noise.
    s.request(NL80211_CMD_GET_SURVEY, NLM_F_DUMP, fillIfindex, [&](nlmsghdr* header) {
        if (const auto survey = BriskenNl80211Parser::noiseFromSurveyMessage(header))
            noiseByFrequency.insert(survey->frequencyMHz, survey->noise);
    });

    QList<WSScanEntry> entries;
    const int rc = s.request(NL80211_CMD_GET_SCAN, NLM_F_DUMP, fillIfindex, [&](nlmsghdr* header) {
        bool associated = false;
        std::optional<WSScanEntry> entry = BriskenNl80211Parser::entryFromScanMessage(header, &associated);
        // A refused message costs only its own entry; the dump goes on.
        if (!entry)
            return;
        const auto noise = noiseByFrequency.constFind(entry->frequencyMHz);
        if (noise != noiseByFrequency.constEnd())
            entry->noise = noise.value();
        // Copied after the noise was filled in, so the joined entry carries it too.
        if (associated && current)
            *current = *entry;
        entries << *entry;
    });
    // Entries collected before the failure are dropped, so a caller does not mistake a partial
    // list for a full one. strerror wants the positive number.
    if (rc < 0) {
        BriskenError::set(error, kBriskenWiFiErrorDomain, errnoToCode(rc),
                          localized("WIFI_SCAN_RESULTS_FAILED_ERROR_TEMPLATE", "Reading the scan results failed: %1").arg(QString::fromLocal8Bit(strerror(-rc))));
        return std::nullopt;
    }
    return entries;
}

// Needs network administration rights, as the kernel lets no ordinary user trigger a scan. The
// second socket receives only events, so they do not mix with the answer to the command.
bool BriskenNl80211WiFiBackend::triggerKernelScan(const std::optional<QByteArray>& ssid, BriskenError* error) const
{
    Nl80211Socket s;
    Nl80211Socket events;
    if (!s.ok() || !events.ok()) {
        BriskenError::set(error, kBriskenWiFiErrorDomain, kBriskenWiFiErrorNotSupported,
                          localized("WIFI_NL80211_UNAVAILABLE_ERROR", "The kernel's Wi-Fi interface (nl80211) is not available"));
        return false;
    }
    // Listen before triggering so that the end of the scan cannot be missed.
    const int group = genl_ctrl_resolve_grp(events.sock(), "nl80211", "scan");
    // Joining the group makes the kernel send scan events to this socket.
    if (group >= 0)
        nl_socket_add_membership(events.sock(), group);
    // Event messages are not answers to a request, so their sequence numbers do not match what the
    // socket expects.
    nl_socket_disable_seq_check(events.sock());

    const int ifindex = info_.ifindex;
    const int rc = s.request(NL80211_CMD_TRIGGER_SCAN, 0, [&](nl_msg* msg) {
        nla_put_u32(msg, NL80211_ATTR_IFINDEX, static_cast<uint32_t>(ifindex));
        // The nested list makes this an active scan; without it the kernel would only listen
        // passively.
        nlattr* ssids = nla_nest_start(msg, NL80211_ATTR_SCAN_SSIDS);
        // Index 1: the wanted SSID, or the empty one, which also probes for hidden networks.
        const QByteArray wanted = ssid.value_or(QByteArray());
        nla_put(msg, 1, static_cast<int>(wanted.size()), wanted.constData());
        nla_nest_end(msg, ssids);
    }, nullptr);
    if (rc < 0) {
        BriskenError::set(error, kBriskenWiFiErrorDomain, errnoToCode(rc),
                          localized("WIFI_SCAN_START_FAILED_ERROR_TEMPLATE", "Starting a scan failed: %1").arg(QString::fromLocal8Bit(strerror(-rc))));
        return false;
    }
    // Without the event group the end of the scan cannot be observed, so the caller goes on at
    // once and may still read older results.
    if (group < 0)
        return true;

    bool done = false;
    nl_cb* cb = nl_cb_alloc(NL_CB_DEFAULT);
    // nl_recvmsgs uses this callback set in place of the socket's own, so the sequence check has
    // to be switched off here again.
    nl_cb_set(cb, NL_CB_SEQ_CHECK, NL_CB_CUSTOM, [](nl_msg*, void*) -> int { return NL_OK; }, nullptr);
    nl_cb_set(cb, NL_CB_VALID, NL_CB_CUSTOM, [](nl_msg* msg, void* arg) -> int {
        const auto* gnlh = static_cast<const genlmsghdr*>(nlmsg_data(nlmsg_hdr(msg)));
        // An aborted scan ends the wait as well, since no results will follow it.
        if (gnlh->cmd == NL80211_CMD_NEW_SCAN_RESULTS || gnlh->cmd == NL80211_CMD_SCAN_ABORTED)
            *static_cast<bool*>(arg) = true;
        return NL_OK;
    }, &done);
    pollfd pfd{nl_socket_get_fd(events.sock()), POLLIN, 0};
    // At most 150 rounds of 100 ms, about 15 seconds. Each round counts in full even when an event
    // ends its poll early, so the wait can be shorter. The short poll lets a cancellation take
    // effect quickly.
    for (int waited = 0; !done && waited < 15000; waited += 100) {
        if (briskenCurrentThreadCancelled())
            break;
        if (::poll(&pfd, 1, 100) > 0)
            nl_recvmsgs(events.sock(), cb);
    }
    nl_cb_put(cb);
    // True after a timeout, an abort or a cancellation too: the scan was started, and the caller
    // reads whatever the kernel holds.
    return true;
}

std::optional<QList<WSScanEntry>> BriskenNl80211WiFiBackend::scan(const std::optional<QByteArray>& ssid, bool includeHidden,
                                                                  BriskenError* error)
{
    // Lets one scan run at a time on this object and is held through the whole wait, so a second
    // caller may block for many seconds.
    std::lock_guard lock(mutex_);
    if (!powerOn()) {
        BriskenError::set(error, kBriskenWiFiErrorDomain, -3900, localized("WIFI_INTERFACE_DOWN_ERROR", "The Wi-Fi interface is down"));
        return std::nullopt;
    }
    // A fresh scan: through the network service when it runs, else by the kernel directly. When
    // neither is allowed the kernel's recent results (kept from the system's own scans) serve.
    BriskenError requestError;
    // A failure here leads to the kernel attempt, and a failure of both only costs freshness: it
    // goes to stderr, not to `error`, which reports problems of the dump.
    bool requested = nm_ && nm_->requestScan(info_.name, ssid, &requestError);
    if (!requested)
        requested = triggerKernelScan(ssid, &requestError);
    if (!requested)
        std::fprintf(stderr, "BriskenNl80211WiFiBackend::scan: %s; using the latest results\n",
                     qPrintable(requestError.message));

    std::optional<QList<WSScanEntry>> all = dumpScan(error, nullptr);
    if (!all)
        return std::nullopt;
    QList<WSScanEntry> result;
    for (const WSScanEntry& e : *all) {
        // Compared byte for byte, because two SSIDs can look alike as text and still differ.
        if (ssid && e.ssid != *ssid)
            continue;
        // Hidden networks send either an empty name or one made of zero bytes: five zeros give a
        // count of 5 equal to the size of 5.
        if (!includeHidden && (e.ssid.isEmpty() || e.ssid.count('\0') == e.ssid.size()))
            continue;
        result << e;
    }
    return result;
}

// Runs a complete survey and scan dump each time, so it is not cheap. Errors are not passed on: a
// failed dump looks the same as not being joined.
std::optional<QString> BriskenNl80211WiFiBackend::ssid() const
{
    std::optional<WSScanEntry> current;
    dumpScan(nullptr, &current);
    if (!current)
        return std::nullopt;
    return WSNetwork::ssidTextFromBytes(current->ssid);
}

// Makes a dump of its own, so after a roam its answer may belong to another access point than an
// earlier ssid().
std::optional<QString> BriskenNl80211WiFiBackend::bssid() const
{
    std::optional<WSScanEntry> current;
    dumpScan(nullptr, &current);
    if (!current)
        return std::nullopt;
    return current->bssid;
}

// Finds the joined BSSID in a dump, turns it back into bytes and asks the kernel for that
// station's rate in Mbit/s. 0.0 stands for not joined as well as for no reading.
double BriskenNl80211WiFiBackend::transmitRate() const
{
    std::optional<WSScanEntry> current;
    dumpScan(nullptr, &current);
    if (!current)
        return 0.0;
    QByteArray mac;
    for (const QString& octet : current->bssid.split(QLatin1Char(':')))
        mac.append(static_cast<char>(octet.toUInt(nullptr, 16)));
    // The request below copies exactly six bytes out of this array, so a shorter one must not get
    // there.
    if (mac.size() != 6)
        return 0.0;
    Nl80211Socket s;
    if (!s.ok())
        return 0.0;
    double rate = 0.0;
    const int ifindex = info_.ifindex;
    s.request(NL80211_CMD_GET_STATION, 0, [&](nl_msg* msg) {
        nla_put_u32(msg, NL80211_ATTR_IFINDEX, static_cast<uint32_t>(ifindex));
        nla_put(msg, NL80211_ATTR_MAC, 6, mac.constData());
    }, [&](nlmsghdr* header) {
        nlattr* attrs[NL80211_ATTR_MAX + 1] = {};
        if (genlmsg_parse(header, 0, attrs, NL80211_ATTR_MAX, nullptr) != 0 || !attrs[NL80211_ATTR_STA_INFO])
            return;
        // An all-zero policy tests no sizes; the only attribute used here is the nested rate,
        // whose parts are checked by the next policy.
        nla_policy staPolicy[NL80211_STA_INFO_MAX + 1] = {};
        nlattr* sta[NL80211_STA_INFO_MAX + 1] = {};
        if (nla_parse_nested(sta, NL80211_STA_INFO_MAX, attrs[NL80211_ATTR_STA_INFO], staPolicy) != 0
            || !sta[NL80211_STA_INFO_TX_BITRATE])
            return;
        nla_policy ratePolicy[NL80211_RATE_INFO_MAX + 1] = {};
        ratePolicy[NL80211_RATE_INFO_BITRATE].type = NLA_U16;
        // The 16-bit count ends at 65535, that is 6553.5 Mbit/s, so the 32-bit one is preferred
        // below. A count of 8667 gives 866.7.
        ratePolicy[NL80211_RATE_INFO_BITRATE32].type = NLA_U32;
        nlattr* r[NL80211_RATE_INFO_MAX + 1] = {};
        if (nla_parse_nested(r, NL80211_RATE_INFO_MAX, sta[NL80211_STA_INFO_TX_BITRATE], ratePolicy) != 0)
            return;
        // Both counts are in units of 100 kbit/s.
        if (r[NL80211_RATE_INFO_BITRATE32])
            rate = nla_get_u32(r[NL80211_RATE_INFO_BITRATE32]) / 10.0;
        else if (r[NL80211_RATE_INFO_BITRATE])
            rate = nla_get_u16(r[NL80211_RATE_INFO_BITRATE]) / 10.0;
    });
    return rate;
}

// Codes are 1 for 2.4 GHz, 2 for 5 GHz and 3 for 6 GHz, in the order in which the kernel lists
// them. The list is empty when the radio is unknown or the request brings no bands.
QList<int> BriskenNl80211WiFiBackend::supportedChannelBands() const
{
    QList<int> bands;
    Nl80211Socket s;
    if (!s.ok() || info_.wiphy < 0)
        return bands;
    const int wiphy = info_.wiphy;
    s.request(NL80211_CMD_GET_WIPHY, NLM_F_DUMP, [&](nl_msg* msg) {
        nla_put_u32(msg, NL80211_ATTR_WIPHY, static_cast<uint32_t>(wiphy));
        // Lets the kernel spread one radio over many messages; without it, details that do not fit
        // into a single message are left out.
        nla_put_flag(msg, NL80211_ATTR_SPLIT_WIPHY_DUMP);
    }, [&](nlmsghdr* header) {
        nlattr* attrs[NL80211_ATTR_MAX + 1] = {};
        // Most parts of a split dump may describe other things than bands, so a message without
        // them is normal.
        if (genlmsg_parse(header, 0, attrs, NL80211_ATTR_MAX, nullptr) != 0 || !attrs[NL80211_ATTR_WIPHY_BANDS])
            return;
        // Keeps out bands of another radio should the dump contain more than one.
        if (attrs[NL80211_ATTR_WIPHY] && static_cast<int>(nla_get_u32(attrs[NL80211_ATTR_WIPHY])) != wiphy)
            return;
        nlattr* band = nullptr;
        int rem = 0;
        nla_for_each_nested(band, attrs[NL80211_ATTR_WIPHY_BANDS], rem) {
            // -1 marks a band without a code here; 0 would not do as a test on the band number,
            // because the kernel's own numbering starts there.
            int code = -1;
            switch (nla_type(band)) {
            case NL80211_BAND_2GHZ: code = 1; break;
            case NL80211_BAND_5GHZ: code = 2; break;
            case NL80211_BAND_6GHZ: code = 3; break;
            default: break;
            }
            // Split messages repeat the same band with different details, so it would otherwise be
            // listed several times.
            if (code >= 0 && !bands.contains(code))
                bands << code;
        }
    });
    return bands;
}

// A network saved twice appears twice, and the list is empty when the service is absent.
QStringList BriskenNl80211WiFiBackend::rememberedNetworkSSIDs() const
{
    QStringList list;
    if (!nm_)
        return list;
    for (const auto& saved : nm_->savedWiFiConnections())
        list << WSNetwork::ssidTextFromBytes(saved.ssid);
    return list;
}

// Name, security class and scope must all match, and the first hit in the service's order wins.
// The list is read anew on each call, so connections that were just added or removed are taken
// into account.
std::optional<BriskenNetworkManagerClient::SavedConnection>
BriskenNl80211WiFiBackend::savedConnection(const QByteArray& ssid, BriskenSecurityClass cls,
                                           BriskenCredentialDomain domain) const
{
    if (!nm_)
        return std::nullopt;
    // System scope stands for a connection without a user permission list; any other domain asks
    // for one that has such a list.
    const bool wantSystem = domain == BriskenCredentialDomain::System;
    for (const auto& saved : nm_->savedWiFiConnections()) {
        if (saved.ssid == ssid && saved.securityClass == cls && saved.systemWide == wantSystem)
            return saved;
    }
    return std::nullopt;
}

// No password is returned, only the saved connection's path; the service supplies the secret when
// associate activates that path.
std::optional<BriskenSavedCredential> BriskenNl80211WiFiBackend::findWiFiPassword(const QByteArray& ssid,
                                                                                  BriskenSecurityClass cls,
                                                                                  BriskenCredentialDomain domain)
{
    const auto saved = savedConnection(ssid, cls, domain);
    if (!saved)
        return std::nullopt;
    BriskenSavedCredential found;
    found.savedConnection = saved->path;
    return found;
}

// Answers the saved connection's object path, not a user name. That path is what
// associateEnterprise expects as the profile's identity.
std::optional<QString> BriskenNl80211WiFiBackend::copyEAPIdentity(const QByteArray& ssid, BriskenCredentialDomain domain)
{
    const auto saved = savedConnection(ssid, BriskenSecurityClass::Enterprise, domain);
    if (!saved)
        return std::nullopt;
    return saved->path;
}

std::optional<BriskenSavedCredential> BriskenNl80211WiFiBackend::findEAPUsernameAndPassword(const QByteArray& ssid,
                                                                                            BriskenCredentialDomain domain)
{
    const auto saved = savedConnection(ssid, BriskenSecurityClass::Enterprise, domain);
    if (!saved)
        return std::nullopt;
    BriskenSavedCredential found;
    // Stays nullopt when the saved connection has no identity; the credential is returned all the
    // same.
    found.username = saved->eapIdentity;
    found.savedConnection = saved->path;
    return found;
}

bool BriskenNl80211WiFiBackend::associate(const WSScanEntry& network, const CWNetworkConnectProfile& profile,
                                          BriskenError* error)
{
    if (!nm_) {
        BriskenError::set(error, kBriskenWiFiErrorDomain, kBriskenWiFiErrorNotSupported,
                          localized("WIFI_JOIN_NEEDS_NETWORK_MANAGER_ERROR", "Joining networks needs the NetworkManager service"));
        return false;
    }
    // The identity is a connection path here. When it is set, the profile's password is not used.
    // Both ways of joining block until the device is up, has failed or about 30 seconds have
    // passed.
    if (profile.identity())
        return nm_->activate(*profile.identity(), info_.name, network.bssid, error);
    // Only the privacy bit decides: set means a Personal connection with the profile's password,
    // clear means an Open one without a security section.
    const bool secured = (network.capability & WSScanEntry::kCapabilityPrivacy) != 0;
    return nm_->addAndActivate(network.ssid, network.bssid,
                               secured ? BriskenSecurityClass::Personal : BriskenSecurityClass::Open,
                               profile.password(), info_.name, error);
}

bool BriskenNl80211WiFiBackend::associateEnterprise(const WSScanEntry& network, const CWNetworkConnectProfile& profile,
                                                    BriskenError* error)
{
    // 802.1X needs a saved connection with its certificates and method; it is joined by reference.
    if (!nm_ || !profile.identity()) {
        BriskenError::set(error, kBriskenWiFiErrorDomain, kBriskenWiFiErrorNotSupported,
                          localized("WIFI_JOIN_8021X_SAVED_ONLY_ERROR", "An 802.1X network is joined through its saved connection only"));
        return false;
    }
    // There is no fallback to addAndActivate, which builds no 802.1X section.
    return nm_->activate(*profile.identity(), info_.name, network.bssid, error);
}

// Does nothing without the service, and a failure is not returned to the caller.
void BriskenNl80211WiFiBackend::disassociate()
{
    if (nm_)
        nm_->disconnect(info_.name);
}
