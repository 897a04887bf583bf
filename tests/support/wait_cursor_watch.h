#pragma once
// Watches whether the wait cursor is shown while an operation writes to the registry and while
// it shows message boxes. Installed over the registry backend and the user-interface backend in
// use (both stay in charge: every call is passed on to them), it notes the number of live wait
// cursors at every registry change and every message box.

#include <vector>

#include "platform/registry/registry_backend.h"
#include "tests/support/forwarding_ui.h"

namespace daderud_test {

class WaitCursorWatch : public RegistryBackend, public ForwardingUi {
public:
    WaitCursorWatch();
    ~WaitCursorWatch() override;

    // The wait cursor counts seen at registry changes and at message boxes, in order.
    const std::vector<int>& AtRegistryChanges() const { return m_registry; }
    const std::vector<int>& AtMessageBoxes() const { return m_boxes; }
    void Clear();

    LONG Read(RegHive hive, const RegReadFn& read) override;
    LONG Update(RegHive hive, RegWriteKind kind, const RegUpdateFn& change) override;
    LONG UpdateHives(std::span<const RegHive> hives, RegWriteKind kind,
                     const RegHivesUpdateFn& change) override;

    int MessageBox(const CString& text, const CString& caption, UINT type) override;

private:
    RegistryBackend& m_innerRegistry;
    ScopedRegistryOverride m_registryOverride;
    std::vector<int> m_registry;
    std::vector<int> m_boxes;
};

}  // namespace daderud_test
