// The apartment's calls with retries for busy servers, and the other services of its
// connection (com_apartment.h).

#include <cstdio>
#include <cstring>

#include "platform/com/busy_server.h"
#include "platform/com/com_apartment.h"

namespace com_internal {

bool Apartment::AskToKeepWaiting() {
    return com_busy::AskToKeepWaiting();
}

HRESULT Apartment::CallRetrying(const Build& build, MessagePtr& reply, bool& replied,
                                std::chrono::milliseconds timeout, std::string_view what) {
    replied = false;
    Clock::time_point deadline = Clock::now() + RetryTimeout();
    std::chrono::milliseconds pause = com_busy::kFirstRetryPause;
    for (;;) {
        MessagePtr call;
        HRESULT hr = build(call);
        if (FAILED(hr)) {
            return hr;
        }
        std::optional<Clock::time_point> replyBy;
        if (timeout.count() > 0) {
            replyBy = Clock::now() + timeout;
        }
        hr = Send(call.get(), reply, replyBy);
        if (hr == RPC_E_TIMEOUT) {
            std::fprintf(stderr,
                         "daderud: %.*s got no answer within %lld ms; the call failed "
                         "(DADERUD_COM_CALL_TIMEOUT_MS sets how long calls wait)\n",
                         static_cast<int>(what.size()), what.data(),
                         static_cast<long long>(timeout.count()));
            std::fflush(stderr);
        }
        if (FAILED(hr)) {
            return hr;
        }
        if (const sd_bus_error* error = sd_bus_message_get_error(reply.get())) {
            return FromBusError(error);
        }
        std::int32_t code = 0;
        if (sd_bus_message_read_basic(reply.get(), 'i', &code) <= 0) {
            return E_UNEXPECTED;
        }
        if (code != RPC_E_SERVERCALL_RETRYLATER) {
            replied = true;
            return code;
        }
        // The server is busy: try again after a pause, until the time is up; then the user
        // may choose to wait once more.
        const Clock::time_point now = Clock::now();
        if (now >= deadline) {
            if (!AskToKeepWaiting()) {
                com_busy::ReportRejected(what);
                return RPC_E_CALL_REJECTED;
            }
            deadline = Clock::now() + RetryTimeout();
            continue;
        }
        const Clock::time_point resume = std::min(deadline, now + pause);
        pause = std::min(pause * 2, com_busy::kLongestRetryPause);
        if (Wait([] { return false; }, resume) == WaitEnd::Broken) {
            return RPC_E_DISCONNECTED;
        }
    }
}

bool Apartment::AddService(const std::string& path, const std::string& interface,
                           ServiceHandler handle) {
    if (m_bus == nullptr || m_broken) {
        return false;
    }
    RemoveService(path);
    auto service = std::make_unique<Service>();
    service->apartment = this;
    service->path = path;
    service->interface = interface;
    service->handle = std::move(handle);
    if (sd_bus_add_fallback(m_bus, &service->slot, path.c_str(), OnServiceCall, service.get()) <
        0) {
        return false;
    }
    m_services[path] = std::move(service);
    return true;
}

void Apartment::RemoveService(const std::string& path) {
    auto it = m_services.find(path);
    if (it != m_services.end()) {
        sd_bus_slot_unref(it->second->slot);
        m_services.erase(it);
    }
}

int Apartment::OnServiceCall(sd_bus_message* m, void* service, sd_bus_error*) {
    auto* s = static_cast<Service*>(service);
    const char* interface = sd_bus_message_get_interface(m);
    if (interface == nullptr || s->interface != interface) {
        return 0;
    }
    s->apartment->m_incoming.emplace_back(sd_bus_message_ref(m));
    return 1;
}

bool Apartment::ServeService(sd_bus_message* m, const char* path) {
    for (auto& [prefix, service] : m_services) {
        const std::size_t n = prefix.size();
        if (std::strncmp(path, prefix.c_str(), n) == 0 && (path[n] == 0 || path[n] == '/')) {
            // A copy: the handler may remove its own service.
            ServiceHandler handle = service->handle;
            handle(m);
            return true;
        }
    }
    return false;
}

}  // namespace com_internal
