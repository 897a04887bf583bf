// The apartment's direct connections with other processes (com_apartment.h).
//
// On the server path, Connect() -> (i hr, ah socket): S_OK with one end of a new socket pair,
// bound to the caller's unique name; RPC_E_CALL_REJECTED with no socket when the process gives
// the caller none (it has or had one with the caller, is asking the caller for one itself, or
// direct connections are off), and the caller goes on over the bus. The asker speaks D-Bus
// between peers on its end (EXTERNAL authentication, no Hello), the server end being the
// server of that conversation.
//
// Why a socket pair handed through the bus rather than a listening socket: the bus delivers a
// reply to the connection that sent the call and to no other, so the socket reaches the name
// it is bound to without anything for the asker to claim or the server to check, and there is
// no socket file to protect, to find again, or to leave behind when a process dies.

#include <fcntl.h>
#include <sys/socket.h>
#include <unistd.h>

#include <systemd/sd-id128.h>

#include "platform/afx/settings.h"
#include "platform/com/com_apartment.h"

namespace com_internal {

namespace {

constexpr const char* kLocalDisconnected =
    "type='signal',path='/org/freedesktop/DBus/Local',interface='org.freedesktop.DBus.Local',"
    "member='Disconnected'";

bool IsUniqueName(const std::string& name) {
    return !name.empty() && name[0] == ':';
}

}  // namespace

bool DirectConnectionsOn() {
    return GetSetting("DADERUD_COM_DIRECT").value_or("1") != "0";
}

bool Apartment::HasDirectConnection(const std::string& peer) const {
    auto it = m_links.find(peer);
    return it != m_links.end() && it->second.state == Link::State::Direct;
}

std::string Apartment::SenderOf(sd_bus_message* m) const {
    sd_bus* bus = sd_bus_message_get_bus(m);
    if (bus != m_bus) {
        // Whatever the message says: the connection is the peer's it was handed to.
        auto it = m_linkPeers.find(bus);
        return it == m_linkPeers.end() ? std::string() : it->second;
    }
    const char* sender = sd_bus_message_get_sender(m);
    return sender == nullptr ? std::string() : sender;
}

sd_bus* Apartment::ConnectionTo(const std::string& owner, bool ask) {
    if (!IsUniqueName(owner) || owner == m_unique) {
        return m_bus;
    }
    auto it = m_links.find(owner);
    if (it == m_links.end() && ask && DirectConnectionsOn()) {
        AskForLink(owner);
        it = m_links.find(owner);
    }
    if (it == m_links.end()) {
        return m_bus;
    }
    switch (it->second.state) {
        case Link::State::Direct:
            return it->second.bus;
        case Link::State::Gone:
            return nullptr;
        default:
            return m_bus;
    }
}

HRESULT Apartment::NewObjectCall(const std::string& owner, const std::string& path,
                                 const char* member, MessagePtr& call, bool ask) {
    sd_bus* bus = ConnectionTo(owner, ask);
    if (bus == nullptr || !IsLive(bus)) {
        return RPC_E_DISCONNECTED;
    }
    // Between peers a call needs no destination: the connection is the peer's.
    return NewCall(bus, bus == m_bus ? owner.c_str() : nullptr, path, member, call);
}

void Apartment::AskForLink(const std::string& peer) {
    m_links[peer].state = Link::State::Asking;
    int fd = -1;
    MessagePtr call;
    if (SUCCEEDED(NewCall(m_bus, peer.c_str(), kServerPath, "Connect", call))) {
        MessagePtr reply;
        const std::chrono::milliseconds timeout = CallTimeout(u"", DISPATCH_PROPERTYGET);
        std::optional<Clock::time_point> deadline;
        if (timeout.count() > 0) {
            deadline = Clock::now() + timeout;
        }
        std::int32_t hr = E_FAIL;
        const char* from = nullptr;
        // The answer must be the peer's own, as the bus names its sender.
        if (SUCCEEDED(Send(call.get(), reply, deadline)) &&
            sd_bus_message_get_error(reply.get()) == nullptr &&
            (from = sd_bus_message_get_sender(reply.get())) != nullptr && peer == from &&
            sd_bus_message_read_basic(reply.get(), 'i', &hr) > 0 && hr == S_OK &&
            sd_bus_message_enter_container(reply.get(), 'a', "h") > 0) {
            int received = -1;
            if (sd_bus_message_read_basic(reply.get(), 'h', &received) > 0) {
                fd = ::fcntl(received, F_DUPFD_CLOEXEC, 3);
            }
        }
    }
    // The peer may have left while the apartment waited.
    auto it = m_links.find(peer);
    if (it == m_links.end() || it->second.state != Link::State::Asking) {
        if (fd >= 0) {
            ::close(fd);
        }
        return;
    }
    it->second.state = Link::State::Bus;
    if (fd >= 0) {
        OpenLink(fd, false, peer);
    }
}

bool Apartment::OpenLink(int fd, bool server, const std::string& peer) {
    sd_bus* bus = nullptr;
    int r = sd_bus_new(&bus);
    if (r < 0) {
        ::close(fd);
        return false;
    }
    r = sd_bus_set_fd(bus, fd, fd);
    if (r < 0) {
        ::close(fd);
    }
    if (r >= 0 && server) {
        sd_id128_t id;
        r = sd_id128_randomize(&id);
        if (r >= 0) {
            r = sd_bus_set_server(bus, 1, id);
        }
    }
    Link link;
    link.bus = bus;
    if (r >= 0) {
        r = sd_bus_add_fallback(bus, &link.objectSlot, kServerPath, OnMethodCall, this);
    }
    if (r >= 0) {
        r = sd_bus_add_match(bus, &link.closeSlot, kLocalDisconnected, OnLinkClosed, this);
    }
    if (r >= 0) {
        r = sd_bus_start(bus);
    }
    if (r < 0) {
        CloseLink(link);
        return false;
    }
    link.state = Link::State::Direct;
    m_links[peer] = link;
    m_linkPeers[bus] = peer;
    return true;
}

void Apartment::CloseLink(Link& link) {
    link.objectSlot = sd_bus_slot_unref(link.objectSlot);
    link.closeSlot = sd_bus_slot_unref(link.closeSlot);
    if (link.bus != nullptr) {
        m_linkPeers.erase(link.bus);
        std::erase(m_due, link.bus);
        // What is queued (releases, for one) is sent first, once the peers have greeted.
        if (sd_bus_is_ready(link.bus) > 0) {
            sd_bus_flush(link.bus);
        }
        link.bus = sd_bus_close_unref(link.bus);
    }
}

int Apartment::OnLinkClosed(sd_bus_message* m, void* self, sd_bus_error*) {
    // Handled once sd-bus is left, before the calls queued meanwhile: the peer is gone, and a
    // call that comes after its departure on another connection must find its counts dropped.
    static_cast<Apartment*>(self)->m_closedLinks.push_back(sd_bus_message_get_bus(m));
    return 0;
}

void Apartment::LinkClosed(sd_bus* bus) {
    auto peer = m_linkPeers.find(bus);
    if (peer == m_linkPeers.end()) {
        return;
    }
    const std::string name = peer->second;
    auto it = m_links.find(name);
    if (it != m_links.end()) {
        CloseLink(it->second);
        it->second.state = Link::State::Gone;
    }
    DropCountsOf(name);
}

void Apartment::ServeConnect(sd_bus_message* m, const std::string& sender) {
    auto it = m_links.find(sender);
    // Asked over the bus, by another connection that has none with this apartment and is not
    // being asked for one (two processes asking each other at once both stay on the bus).
    const bool give = DirectConnectionsOn() && sd_bus_message_get_bus(m) == m_bus &&
                      IsUniqueName(sender) && sender != m_unique &&
                      (it == m_links.end() || it->second.state == Link::State::Bus);
    int ends[2] = {-1, -1};
    if (give && ::socketpair(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC, 0, ends) == 0 &&
        !OpenLink(ends[0], true, sender)) {
        ::close(ends[1]);
        ends[1] = -1;
    }
    const auto answer = [&](std::int32_t hr, int fd) {
        sd_bus_message* reply = nullptr;
        if (sd_bus_message_new_method_return(m, &reply) < 0) {
            return false;
        }
        MessagePtr owned(reply);
        // sd-bus sends a copy of the descriptor.
        return sd_bus_message_append_basic(reply, 'i', &hr) >= 0 &&
               sd_bus_message_open_container(reply, 'a', "h") >= 0 &&
               (fd < 0 || sd_bus_message_append_basic(reply, 'h', &fd) >= 0) &&
               sd_bus_message_close_container(reply) >= 0 &&
               sd_bus_send(m_bus, reply, nullptr) >= 0;
    };
    if (ends[1] < 0) {
        answer(RPC_E_CALL_REJECTED, -1);
        return;
    }
    if (!answer(S_OK, ends[1])) {
        // A bus that carries no descriptors gives no direct connection.
        CloseLink(m_links[sender]);
        m_links.erase(sender);
        answer(RPC_E_CALL_REJECTED, -1);
    }
    ::close(ends[1]);
}

void Apartment::DropCountsOf(const std::string& peer) {
    std::vector<std::string> unused;
    for (auto& [path, e] : m_exports) {
        e.clients.erase(peer);
        if (e.clients.empty()) {
            unused.push_back(path);
        }
    }
    for (const std::string& path : unused) {
        DropExport(path);
    }
}

}  // namespace com_internal
