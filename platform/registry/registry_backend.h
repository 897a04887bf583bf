#pragma once
// The registry backend: where the hives are kept. The Win32-shaped calls of registry.h check
// their arguments, handles and access rights and then read or change a hive through the backend
// in use, which offers exactly these operations: read a hive's content, and change one hive or
// several as one indivisible step. The file store (file_registry.h) is in use unless a test
// installs another backend, usually the memory store (memory_registry.h), with
// ScopedRegistryOverride:
//
//     MemoryRegistry memory;
//     ScopedRegistryOverride reg(memory);

#include <array>
#include <functional>
#include <span>
#include <string>

#include "platform/registry/reg_tree.h"

// What a change does, so that a backend can refuse one kind of change (the memory store's
// faults) or skip work for changes that often change nothing.
enum class RegWriteKind { CreateKey, SetValue, DeleteValue, DeleteKey, Import };

// The trees of the hives taking part in a change of several hives, by hive; null for the others.
using RegHiveTrees = std::array<RegTree*, kRegHiveCount>;

// Reads a hive's content and answers a Win32 error code.
using RegReadFn = std::function<LONG(const RegTree& tree)>;
// Changes a hive's content and answers a Win32 error code; sets changed when it changed
// anything. Whatever a change that answers an error did to the tree is discarded.
using RegUpdateFn = std::function<LONG(RegTree& tree, bool& changed)>;
// The same for several hives.
using RegHivesUpdateFn = std::function<LONG(const RegHiveTrees& trees, bool& changed)>;

class RegistryBackend {
public:
    virtual ~RegistryBackend() = default;

    // Calls read with the hive's current content; answers read's result, or the backend's own
    // error when the hive cannot be read (then GetRegistryErrorText says why).
    virtual LONG Read(RegHive hive, const RegReadFn& read) = 0;

    // Calls change with the hive's current content and keeps what it made of it, as one step no
    // other change of the same hive can come between, in this process or another. Nothing is
    // kept when change answers an error or the backend fails to store the result.
    virtual LONG Update(RegHive hive, RegWriteKind kind, const RegUpdateFn& change) = 0;

    // The same for several hives at once (each named once): what change made of them is kept
    // for all of them or for none, also when the process dies part way.
    virtual LONG UpdateHives(std::span<const RegHive> hives, RegWriteKind kind,
                             const RegHivesUpdateFn& change) = 0;
};

// The backend in use: the file store unless an override is active.
RegistryBackend& GetRegistryBackend();

// Installs a backend for the lifetime of the object; overrides nest.
class ScopedRegistryOverride {
public:
    explicit ScopedRegistryOverride(RegistryBackend& backend);
    ~ScopedRegistryOverride();
    ScopedRegistryOverride(const ScopedRegistryOverride&) = delete;
    ScopedRegistryOverride& operator=(const ScopedRegistryOverride&) = delete;

private:
    RegistryBackend* m_previous;
};

// The reason for the last failure of a registry call on this thread, in words (UTF-8), such as
// the registry file and line that cannot be read; empty when the call gave no more than its
// error code. Every registry call clears it first.
const std::string& GetRegistryErrorText();
void SetRegistryErrorText(std::string text);
