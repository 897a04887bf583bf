// The engine's process-wide state: start and shutdown, open-object counters, the module's DAO
// version at the last open, and the fault injection hook.

#include "platform/dao/dao_engine.h"

#include <sodium.h>
#include <sqlite3.h>

#include "platform/afx/module_state.h"
#include "platform/dao/dao_fault_injection.h"
#include "platform/dao/dao_internal.h"

namespace {

struct EngineState {
    bool running = false;
    long initCount = 0;
    long termCount = 0;
    int openDatabases = 0;
    int openRecordsets = 0;
    DWORD lastVersion = 0;
};

EngineState& Engine() {
    static EngineState state;
    return state;
}

struct FaultState {
    long counts[2] = {0, 0};  // any operation, mutating
    long armedAt = 0;         // 0: disarmed
    DaoFaultScope scope = DaoFaultScope::AnyOperation;
};

FaultState& Faults() {
    static FaultState state;
    return state;
}

int ScopeIndex(DaoFaultScope scope) {
    return scope == DaoFaultScope::Mutating ? 1 : 0;
}

}  // namespace

void AfxDaoInit() {
    EngineState& e = Engine();
    if (e.running) {
        return;
    }
    if (sodium_init() < 0 || sqlite3_initialize() != SQLITE_OK) {
        dao_detail::Raise(DAO_ERR_RESOURCES, dao_detail::kSourceEngine,
                          u"The database engine could not be started.",
                          AFX_DAO_ERROR_ENGINE_INITIALIZATION);
    }
    e.running = true;
    ++e.initCount;
}

void AfxDaoTerm() {
    EngineState& e = Engine();
    ++e.termCount;
    if (!e.running) {
        return;
    }
    e.running = false;
    // Give back the memory SQLite keeps for reuse; connections still open stay usable.
    sqlite3_release_memory(1 << 30);
}

bool AfxDaoIsRunning() {
    return Engine().running;
}

long AfxDaoGetTermCount() {
    return Engine().termCount;
}

long AfxDaoGetInitCount() {
    return Engine().initCount;
}

int DaoOpenDatabaseCount() {
    return Engine().openDatabases;
}

int DaoOpenRecordsetCount() {
    return Engine().openRecordsets;
}

DWORD DaoLastOpenEngineVersion() {
    return Engine().lastVersion;
}

void DaoFaultInjection::FailAt(long n, DaoFaultScope scope) {
    FaultState& f = Faults();
    f.counts[0] = f.counts[1] = 0;
    f.armedAt = n > 0 ? n : 0;
    f.scope = scope;
}

void DaoFaultInjection::Disarm() {
    Faults().armedAt = 0;
}

bool DaoFaultInjection::IsArmed() {
    return Faults().armedAt != 0;
}

long DaoFaultInjection::OperationCount(DaoFaultScope scope) {
    return Faults().counts[ScopeIndex(scope)];
}

void DaoFaultInjection::ResetCounts() {
    FaultState& f = Faults();
    f.counts[0] = f.counts[1] = 0;
}

namespace dao_detail {

void CountOperation(bool mutating, const char16_t* source) {
    FaultState& f = Faults();
    ++f.counts[0];
    if (mutating) {
        ++f.counts[1];
    }
    if (f.armedAt == 0 || (f.scope == DaoFaultScope::Mutating && !mutating)) {
        return;
    }
    const long n = f.counts[ScopeIndex(f.scope)];
    if (n == f.armedAt) {
        f.armedAt = 0;
        CString text;
        text.Format(u"Simulated failure of database operation %ld.", n);
        Raise(DAO_ERR_SIMULATED_FAILURE, source, text);
    }
}

void EnsureEngine() {
    AfxDaoInit();
    Engine().lastVersion = AfxGetModuleState()->m_dwVersion;
}

void AddOpenDatabase(int delta) {
    Engine().openDatabases += delta;
}

void AddOpenRecordset(int delta) {
    Engine().openRecordsets += delta;
}

}  // namespace dao_detail
