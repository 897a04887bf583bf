#include "platform/registry/memory_registry.h"

LONG MemoryRegistry::Read(RegHive hive, const RegReadFn& read) {
    std::lock_guard lock(m_mutex);
    return read(m_hives[static_cast<int>(hive)]);
}

LONG MemoryRegistry::Update(RegHive hive, RegWriteKind kind, const RegUpdateFn& change) {
    std::lock_guard lock(m_mutex);
    ++m_writes;
    if (m_failAt != 0 && m_writes == m_failAt) {
        SetRegistryErrorText("the memory registry was told to fail this write");
        return ERROR_CANTWRITE;
    }
    if ((kind == RegWriteKind::CreateKey && m_denyCreate) ||
        (kind == RegWriteKind::SetValue && m_denySet)) {
        return ERROR_ACCESS_DENIED;
    }
    RegTree& tree = m_hives[static_cast<int>(hive)];
    RegTree copy(tree);
    bool changed = false;
    const LONG result = change(copy, changed);
    if (result == ERROR_SUCCESS && changed) {
        tree = std::move(copy);
    }
    return result;
}

void MemoryRegistry::DenyCreate(bool deny) {
    std::lock_guard lock(m_mutex);
    m_denyCreate = deny;
}

void MemoryRegistry::DenySet(bool deny) {
    std::lock_guard lock(m_mutex);
    m_denySet = deny;
}

void MemoryRegistry::FailNthWrite(int n) {
    std::lock_guard lock(m_mutex);
    m_failAt = n > 0 ? m_writes + n : 0;
}

int MemoryRegistry::WriteCount() const {
    std::lock_guard lock(m_mutex);
    return m_writes;
}
