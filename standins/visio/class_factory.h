#pragma once
// The stand-in's class object: every instance asked for is its one application, as a Visio
// that is already running answers.

#include <atomic>

#include "platform/com/com_runtime.h"

namespace visio_standin {

class CVisioClassFactory final : public IClassFactory {
public:
    // Holds a reference to application.
    explicit CVisioClassFactory(IDispatch* application);

    HRESULT QueryInterface(REFIID iid, void** object) override;
    ULONG AddRef() override;
    ULONG Release() override;
    HRESULT CreateInstance(IUnknown* outer, REFIID iid, void** object) override;
    HRESULT LockServer(BOOL lock) override;

private:
    ~CVisioClassFactory();

    std::atomic<ULONG> m_refs{1};
    IDispatch* m_application;
};

}  // namespace visio_standin
