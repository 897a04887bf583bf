#pragma once
// The memory store: the three hives in this process's memory, for tests. Every change is
// applied to a copy of the hive and kept only when it succeeds, so a failing change leaves the
// hive as it was. A test can switch faults on:
// - DenyCreate: every RegCreateKeyExW answers ERROR_ACCESS_DENIED, as for a key the user may
//   not create or open for writing;
// - DenySet: every RegSetValueExW answers ERROR_ACCESS_DENIED;
// - FailNthWrite(n): the n-th change from now (any kind, counting from 1; a change of several
//   hives counts once) fails with ERROR_CANTWRITE, as a store that cannot write would.

#include <mutex>

#include "platform/registry/registry_backend.h"

class MemoryRegistry : public RegistryBackend {
public:
    LONG Read(RegHive hive, const RegReadFn& read) override;
    LONG Update(RegHive hive, RegWriteKind kind, const RegUpdateFn& change) override;
    LONG UpdateHives(std::span<const RegHive> hives, RegWriteKind kind,
                     const RegHivesUpdateFn& change) override;

    void DenyCreate(bool deny = true);
    void DenySet(bool deny = true);
    // 0 switches the fault off.
    void FailNthWrite(int n);

    // The number of changes asked for so far, kept or not.
    int WriteCount() const;

private:
    mutable std::mutex m_mutex;
    RegTree m_hives[kRegHiveCount];
    bool m_denyCreate = false;
    bool m_denySet = false;
    int m_failAt = 0;  // the value of m_writes at which a change fails; 0 for none
    int m_writes = 0;
};
