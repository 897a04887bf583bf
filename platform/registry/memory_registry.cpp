#include "platform/registry/memory_registry.h"

#include <optional>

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

LONG MemoryRegistry::UpdateHives(std::span<const RegHive> hives, RegWriteKind kind,
                                 const RegHivesUpdateFn& change) {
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
    std::array<std::optional<RegTree>, kRegHiveCount> copies;
    RegHiveTrees trees{};
    for (const RegHive hive : hives) {
        const int h = static_cast<int>(hive);
        copies[h].emplace(m_hives[h]);
        trees[h] = &*copies[h];
    }
    bool changed = false;
    const LONG result = change(trees, changed);
    if (result == ERROR_SUCCESS && changed) {
        for (int h = 0; h < kRegHiveCount; ++h) {
            if (copies[h]) {
                m_hives[h] = std::move(*copies[h]);
            }
        }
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
