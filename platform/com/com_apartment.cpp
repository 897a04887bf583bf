#include "platform/com/com_apartment.h"

#include <poll.h>

#include <algorithm>
#include <atomic>
#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <ctime>

#include "platform/afx/settings.h"
#include "platform/com/busy_server.h"
#include "platform/com/com_bus.h"
#include "platform/com/com_proxy.h"

namespace com_internal {

namespace {

// The thread's apartment. The pointer and the flag are trivially destructible, so they may be
// read at any time, also by static destructors that run after the thread's objects are gone;
// the holder owns the apartment and ends it with the thread (for the main thread, before
// static objects are destroyed). After that, CoUninitialize does nothing and CoInitialize
// fails.
thread_local Apartment* t_current = nullptr;
thread_local bool t_holderGone = false;

struct ApartmentHolder {
    std::shared_ptr<Apartment> apartment;
    ~ApartmentHolder() {
        t_holderGone = true;
        t_current = nullptr;
        // Moved out first, so that what the teardown releases finds no apartment.
        std::shared_ptr<Apartment> ending = std::move(apartment);
        ending.reset();
    }
};
thread_local ApartmentHolder t_holder;

std::chrono::milliseconds SettingMs(const char* name, long long fallback) {
    if (auto text = GetSetting(name)) {
        char* end = nullptr;
        const long long value = std::strtoll(text->c_str(), &end, 10);
        if (end != text->c_str() && *end == 0 && value >= 0) {
            return std::chrono::milliseconds(value);
        }
    }
    return std::chrono::milliseconds(fallback);
}

// Generations are unique across the apartments of the process, so that a new apartment's
// connection is never taken for an ended one's.
std::uint64_t NextGeneration() {
    static std::atomic<std::uint64_t> next{1};
    return next++;
}

int OnReply(sd_bus_message* m, void* slot, sd_bus_error*) {
    *static_cast<sd_bus_message**>(slot) = sd_bus_message_ref(m);
    return 1;
}

}  // namespace

std::chrono::milliseconds ActivationTimeout() {
    return SettingMs("DADERUD_COM_ACTIVATION_TIMEOUT_MS", 30000);
}

std::chrono::milliseconds RetryTimeout() {
    return com_busy::RetryTimeout();
}

bool IsPeerGone(const sd_bus_error* error) {
    static const char* const kGone[] = {
        "org.freedesktop.DBus.Error.NoReply",        "org.freedesktop.DBus.Error.ServiceUnknown",
        "org.freedesktop.DBus.Error.NameHasNoOwner", "org.freedesktop.DBus.Error.Disconnected",
        "org.freedesktop.DBus.Error.UnknownObject",
    };
    for (const char* name : kGone) {
        if (sd_bus_error_has_name(error, name)) {
            return true;
        }
    }
    return false;
}

HRESULT FromBusError(const sd_bus_error* error) {
    if (IsPeerGone(error)) {
        return RPC_E_DISCONNECTED;
    }
    if (sd_bus_error_has_name(error, "org.freedesktop.DBus.Error.AccessDenied")) {
        return E_ACCESSDENIED;
    }
    if (sd_bus_error_has_name(error, "org.freedesktop.DBus.Error.NoMemory")) {
        return E_OUTOFMEMORY;
    }
    return E_FAIL;
}

Apartment::Apartment() = default;

Apartment::~Apartment() {
    Disconnect();
}

Apartment* Apartment::Current() {
    return t_current;
}

HRESULT Apartment::Enter() {
    if (t_holderGone) {
        return E_UNEXPECTED;  // the thread is ending: its COM state is gone
    }
    if (t_current != nullptr) {
        ++t_current->m_initCount;
        return S_FALSE;
    }
    t_holder.apartment = std::make_shared<Apartment>();
    t_current = t_holder.apartment.get();
    t_current->m_initCount = 1;
    return S_OK;
}

void Apartment::Leave() {
    if (t_current != nullptr && --t_current->m_initCount == 0) {
        // Moved out first, so that what the teardown releases finds no apartment.
        std::shared_ptr<Apartment> ending = std::move(t_holder.apartment);
        t_current = nullptr;
        ending.reset();
    }
}

void Apartment::Disconnect() {
    // What was served and registered ends with the connection; proxies of this connection
    // answer RPC_E_DISCONNECTED from now on.
    m_generation = NextGeneration();
    m_incoming.clear();
    std::map<std::string, Export> exports;
    exports.swap(m_exports);
    m_exportsByObject.clear();
    std::map<DWORD, Registration> registrations;
    registrations.swap(m_registrations);
    m_ownedNames.clear();
    m_proxies.clear();
    // The direct connections first, so that what they still carry goes out before the bus
    // tells the peers that this connection left.
    for (auto& [peer, link] : m_links) {
        CloseLink(link);
    }
    m_links.clear();
    m_linkPeers.clear();
    m_closedLinks.clear();
    m_due.clear();
    for (auto& [path, e] : exports) {
        e.object->Release();
    }
    for (auto& [cookie, r] : registrations) {
        if (r.holdsReference) {
            r.object->Release();
        }
    }
    for (auto& [path, service] : m_services) {
        sd_bus_slot_unref(service->slot);
    }
    m_services.clear();
    m_departureSlot = sd_bus_slot_unref(m_departureSlot);
    m_objectSlot = sd_bus_slot_unref(m_objectSlot);
    if (m_bus != nullptr) {
        // Sends what is still queued (the releases of proxies, for one) before closing.
        m_bus = sd_bus_flush_close_unref(m_bus);
    }
    m_broken = false;
    m_unique.clear();
}

HRESULT Apartment::Connect() {
    if (m_bus != nullptr && !m_broken) {
        return S_OK;
    }
    if (m_bus != nullptr) {
        Disconnect();
    }
    std::string error;
    sd_bus* bus = OpenBus(m_address, error);
    if (bus == nullptr) {
        if (!m_reportedFailure) {
            std::fprintf(stderr, "daderud: %s\n", error.c_str());
            m_reportedFailure = true;
        }
        return E_FAIL;
    }
    m_bus = bus;
    const char* unique = nullptr;
    sd_bus_get_unique_name(m_bus, &unique);
    m_unique = unique == nullptr ? "" : unique;
    const int r = sd_bus_add_fallback(m_bus, &m_objectSlot, kServerPath, OnMethodCall, this);
    if (r < 0) {
        Disconnect();
        return E_FAIL;
    }
    m_generation = NextGeneration();
    return S_OK;
}

int Apartment::OnMethodCall(sd_bus_message* m, void* self, sd_bus_error*) {
    const char* interface = sd_bus_message_get_interface(m);
    if ((interface == nullptr || std::strcmp(interface, kInterface) != 0) && !IsIntrospection(m)) {
        return 0;  // Peer, Properties and the like are sd-bus's own
    }
    static_cast<Apartment*>(self)->m_incoming.emplace_back(sd_bus_message_ref(m));
    return 1;
}

int Apartment::OnSignal(sd_bus_message* m, void* self, sd_bus_error*) {
    static_cast<Apartment*>(self)->m_incoming.emplace_back(sd_bus_message_ref(m));
    return 0;
}

bool Apartment::ProcessBus(const std::function<bool()>& done) {
    for (;;) {
        const int r = sd_bus_process(m_bus, nullptr);
        if (r < 0) {
            m_broken = true;
            return false;
        }
        if (r == 0 || done()) {
            return true;
        }
    }
}

void Apartment::ProcessConnections(const std::function<bool()>& done) {
    // A connection is read when the last poll found it ready, or when messages wait in its
    // queue (a synchronous call queues those that came before its reply); poll tells of
    // everything else, so an idle connection costs no read.
    const auto due = [this](sd_bus* bus) {
        std::uint64_t queued = 0;
        return std::find(m_due.begin(), m_due.end(), bus) != m_due.end() ||
               (sd_bus_get_n_queued_read(bus, &queued) >= 0 && queued > 0);
    };
    if (m_bus != nullptr && !m_broken && due(m_bus)) {
        ProcessBus(done);
    }
    // The callbacks sd-bus runs only queue, so the connections stay as they are meanwhile.
    for (const auto& [bus, peer] : m_linkPeers) {
        if (done()) {
            break;
        }
        if (!due(bus)) {
            continue;
        }
        for (;;) {
            const int r = sd_bus_process(bus, nullptr);
            if (r < 0) {
                m_closedLinks.push_back(bus);
                break;
            }
            if (r == 0 || done()) {
                break;
            }
        }
    }
    m_due.clear();
    while (!m_closedLinks.empty()) {
        sd_bus* bus = m_closedLinks.back();
        m_closedLinks.pop_back();
        LinkClosed(bus);
    }
}

bool Apartment::IsLive(sd_bus* bus) const {
    if (bus == nullptr) {
        return false;
    }
    if (bus == m_bus) {
        return !m_broken;
    }
    return m_linkPeers.count(bus) != 0 && sd_bus_is_open(bus) > 0;
}

void Apartment::DispatchNext() {
    MessagePtr m = std::move(m_incoming.front());
    m_incoming.pop_front();
    Serve(m.get());
}

Apartment::WaitEnd Apartment::Wait(const std::function<bool()>& done,
                                   std::optional<Clock::time_point> deadline,
                                   std::span<const int> fds, std::size_t* ready) {
    std::vector<pollfd> polls;
    for (;;) {
        ProcessConnections(done);
        if (done()) {
            // What arrived before the awaited event is handled before it: a release the peer
            // sent before its answer, for one.
            while (!m_incoming.empty()) {
                DispatchNext();
            }
            return WaitEnd::Done;
        }
        if (!m_incoming.empty()) {
            DispatchNext();
            continue;
        }
        const bool connected = m_bus != nullptr && !m_broken;
        if (!connected && fds.empty() && m_watches.empty() && !deadline) {
            return WaitEnd::Broken;
        }
        // How long poll may wait: until the deadline, or what the bus asks for.
        int timeoutMs = -1;
        const Clock::time_point now = Clock::now();
        if (deadline) {
            if (now >= *deadline) {
                return WaitEnd::Timeout;
            }
            const auto left = std::chrono::ceil<std::chrono::milliseconds>(*deadline - now).count();
            timeoutMs = static_cast<int>(std::min<long long>(left, 1 << 30));
        }
        polls.clear();
        // Each connection's descriptor, and what its library waits for (a deadline of its own
        // included).
        std::vector<sd_bus*> buses;
        std::vector<bool> timed;
        const auto watchConnection = [&](sd_bus* bus) {
            std::uint64_t busTimeout = UINT64_MAX;
            sd_bus_get_timeout(bus, &busTimeout);
            buses.push_back(bus);
            timed.push_back(busTimeout != UINT64_MAX);
            if (busTimeout != UINT64_MAX) {
                timespec ts{};
                clock_gettime(CLOCK_MONOTONIC, &ts);
                const std::uint64_t nowUs = static_cast<std::uint64_t>(ts.tv_sec) * 1000000 +
                                            static_cast<std::uint64_t>(ts.tv_nsec) / 1000;
                const long long busMs =
                    busTimeout <= nowUs ? 0
                                        : static_cast<long long>((busTimeout - nowUs + 999) / 1000);
                timeoutMs = timeoutMs < 0 ? static_cast<int>(std::min<long long>(busMs, 1 << 30))
                                          : std::min<int>(timeoutMs, static_cast<int>(busMs));
            }
            polls.push_back(
                pollfd{sd_bus_get_fd(bus), static_cast<short>(sd_bus_get_events(bus)), 0});
        };
        if (connected) {
            watchConnection(m_bus);
        }
        for (const auto& [bus, peer] : m_linkPeers) {
            watchConnection(bus);
        }
        const std::size_t first = polls.size();
        for (int fd : fds) {
            polls.push_back(pollfd{fd, POLLIN, 0});
        }
        const std::size_t watched = polls.size();
        for (const auto& [fd, handler] : m_watches) {
            polls.push_back(pollfd{fd, POLLIN, 0});
        }
        const int n = ::poll(polls.data(), polls.size(), timeoutMs);
        if (n < 0 && errno != EINTR) {
            return WaitEnd::Broken;
        }
        // A connection that waits for a time of its own is processed each turn: few do, and
        // only briefly (while two peers greet each other).
        for (std::size_t i = 0; i < first; ++i) {
            if (polls[i].revents != 0 || timed[i]) {
                m_due.push_back(buses[i]);
            }
        }
        for (std::size_t i = first; n > 0 && i < watched; ++i) {
            if (polls[i].revents != 0) {
                if (ready != nullptr) {
                    *ready = i - first;
                }
                return WaitEnd::Ready;
            }
        }
        // A handler may add or remove watches, its own included.
        std::vector<std::shared_ptr<WatchHandler>> due;
        for (std::size_t i = watched; n > 0 && i < polls.size(); ++i) {
            if (polls[i].revents != 0) {
                auto it = m_watches.find(polls[i].fd);
                if (it != m_watches.end()) {
                    due.push_back(it->second);
                }
            }
        }
        for (const auto& handler : due) {
            const bool still = std::any_of(m_watches.begin(), m_watches.end(),
                                           [&](const auto& w) { return w.second == handler; });
            if (still) {
                (*handler)();
            }
        }
    }
}

void Apartment::AddWatch(int fd, WatchHandler onReady) {
    m_watches[fd] = std::make_shared<WatchHandler>(std::move(onReady));
}

void Apartment::RemoveWatch(int fd) {
    m_watches.erase(fd);
}

HRESULT Apartment::Send(sd_bus_message* call, MessagePtr& reply,
                        std::optional<Clock::time_point> deadline) {
    reply.reset();
    // The call goes on the connection it was made for: the bus, or a direct connection.
    sd_bus* bus = sd_bus_message_get_bus(call);
    if (!IsLive(bus)) {
        return RPC_E_DISCONNECTED;
    }
    sd_bus_message* answer = nullptr;
    sd_bus_slot* slot = nullptr;
    // The bus sets no timeout: the deadline is the caller's, kept by Wait, which serves
    // incoming calls meanwhile; the bus (or sd-bus, for a direct connection that closes)
    // answers at once when the server goes.
    if (sd_bus_call_async(bus, &slot, call, OnReply, &answer, UINT64_MAX) < 0) {
        if (bus == m_bus) {
            m_broken = true;
        } else {
            m_closedLinks.push_back(bus);
        }
        return RPC_E_DISCONNECTED;
    }
    const WaitEnd end = Wait([&] { return answer != nullptr || !IsLive(bus); }, deadline);
    sd_bus_slot_unref(slot);
    if (answer == nullptr) {
        return end == WaitEnd::Timeout ? RPC_E_TIMEOUT : RPC_E_DISCONNECTED;
    }
    reply.reset(answer);
    return S_OK;
}

int Apartment::ServeUntilStopped() {
    if (FAILED(Connect())) {
        return -1;
    }
    const WaitEnd end = Wait([this] { return m_stop; }, std::nullopt);
    m_stop = false;
    if (m_bus != nullptr && !m_broken) {
        sd_bus_flush(m_bus);
    }
    return end == WaitEnd::Done ? m_exitCode : -1;
}

void Apartment::StopServing(int exitCode) {
    m_stop = true;
    m_exitCode = exitCode;
}

}  // namespace com_internal
