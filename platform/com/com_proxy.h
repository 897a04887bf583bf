#pragma once
// A proxy: the IDispatch of an object served by another process. Internal to the runtime.
//
// Its interface list came with the reference, so QueryInterface for IUnknown, IDispatch and
// the listed interfaces is answered here without a call; only an incomplete list makes it ask
// the server. Invoke is one bus call. When the last local reference goes, the server is told
// (see com_apartment.h). A proxy whose apartment has ended, or whose bus connection has been
// replaced, answers RPC_E_DISCONNECTED.

#include <atomic>
#include <memory>

#include "platform/com/com_wire.h"

namespace com_internal {

class Apartment;

class ComProxy final : public IDispatch {
public:
    ComProxy(const std::shared_ptr<Apartment>& apartment, WireRef ref);

    HRESULT QueryInterface(REFIID iid, void** object) override;
    ULONG AddRef() override;
    ULONG Release() override;
    HRESULT Invoke(LPCOLESTR name, WORD flags, const VARIANT* args, UINT argCount, VARIANT* result,
                   EXCEPINFO* excepInfo) override;

    const WireRef& Ref() const { return m_ref; }
    std::uint64_t Generation() const { return m_generation; }
    // Another reference from the server arrived for this proxy.
    void AddRemoteReference() { ++m_remoteRefs; }
    std::uint32_t RemoteReferences() const { return m_remoteRefs; }

private:
    ~ComProxy() = default;
    // The apartment, when it still lives and uses the connection this proxy came from.
    std::shared_ptr<Apartment> Live() const;

    std::weak_ptr<Apartment> m_apartment;
    std::uint64_t m_generation;
    WireRef m_ref;
    std::atomic<ULONG> m_refs{1};
    std::uint32_t m_remoteRefs = 1;
};

}  // namespace com_internal
