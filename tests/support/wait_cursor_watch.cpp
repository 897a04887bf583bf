#include "tests/support/wait_cursor_watch.h"

#include "platform/afx/wait_cursor.h"

namespace daderud_test {

WaitCursorWatch::WaitCursorWatch()
    : m_innerRegistry(GetRegistryBackend()), m_registryOverride(*this) {}

WaitCursorWatch::~WaitCursorWatch() = default;

void WaitCursorWatch::Clear() {
    m_registry.clear();
    m_boxes.clear();
}

LONG WaitCursorWatch::Read(RegHive hive, const RegReadFn& read) {
    return m_innerRegistry.Read(hive, read);
}

LONG WaitCursorWatch::Update(RegHive hive, RegWriteKind kind, const RegUpdateFn& change) {
    m_registry.push_back(CWaitCursor::GetActiveCount());
    return m_innerRegistry.Update(hive, kind, change);
}

LONG WaitCursorWatch::UpdateHives(std::span<const RegHive> hives, RegWriteKind kind,
                                  const RegHivesUpdateFn& change) {
    m_registry.push_back(CWaitCursor::GetActiveCount());
    return m_innerRegistry.UpdateHives(hives, kind, change);
}

int WaitCursorWatch::MessageBox(const CString& text, const CString& caption, UINT type) {
    m_boxes.push_back(CWaitCursor::GetActiveCount());
    return ForwardingUi::MessageBox(text, caption, type);
}

}  // namespace daderud_test
