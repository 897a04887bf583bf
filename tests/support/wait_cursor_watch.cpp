#include "tests/support/wait_cursor_watch.h"

#include "platform/afx/wait_cursor.h"

namespace daderud_test {

WaitCursorWatch::WaitCursorWatch()
    : m_innerRegistry(GetRegistryBackend()),
      m_innerUi(GetUiBackend()),
      m_registryOverride(*this),
      m_uiOverride(*this) {}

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
    return m_innerUi.MessageBox(text, caption, type);
}

int WaitCursorWatch::RunModal(ModalRequest& request) {
    return m_innerUi.RunModal(request);
}

bool WaitCursorWatch::ChooseColor(ColorRequest& request) {
    return m_innerUi.ChooseColor(request);
}

void WaitCursorWatch::DisplayHelp(const CString& helpFile, long contextId) {
    m_innerUi.DisplayHelp(helpFile, contextId);
}

void WaitCursorWatch::OnUiEvent(const UiEvent& event) {
    m_innerUi.OnUiEvent(event);
}

}  // namespace daderud_test
