#pragma once
// A test hook that makes one database operation fail, as a disk or engine failure would.
//
// Every engine operation of the DAO classes counts, in call order, in two process-wide counters:
//
//   any operation:  CDaoDatabase::Open, Create, Execute, ExecuteScript, BeginTrans, CommitTrans,
//                   NewPassword; CDaoRecordset::Open, Requery, MoveFirst, MoveNext, FindFirst,
//                   AddNew, Edit, Update, Delete; CDaoQueryDef::Create, Execute
//   mutating:       the ones of those that change data or end a transaction: CDaoDatabase::Create,
//                   Execute, ExecuteScript, CommitTrans, NewPassword; CDaoRecordset::Update,
//                   Delete; CDaoQueryDef::Execute
//
// Close, Rollback, CancelUpdate and the state queries (IsOpen, IsEOF, ...) never count and
// never fail, so a caller can always clean up after an injected failure.
//
// FailAt(n) arms the hook: the n-th counted operation from then on (1 = the next one) raises
// CDaoException with code DAO_ERR_SIMULATED_FAILURE and the description "Simulated failure of
// database operation n.", before it does anything; the hook then disarms itself. A typical test
// counts the operations of a routine once (ResetCounts, run, OperationCount), then runs it again
// with FailAt(n) for every n from 1 to that count and checks what was stored each time.

enum class DaoFaultScope { AnyOperation, Mutating };

class DaoFaultInjection {
public:
    // Arms the hook for the n-th (n >= 1) operation of the scope, counted from now on.
    static void FailAt(long n, DaoFaultScope scope = DaoFaultScope::AnyOperation);
    // Disarms it without a failure.
    static void Disarm();
    static bool IsArmed();

    // Operations counted since the last ResetCounts (or FailAt), armed or not.
    static long OperationCount(DaoFaultScope scope = DaoFaultScope::AnyOperation);
    static void ResetCounts();
};

// Arms the hook for a scope and disarms it at the end of the scope.
class ScopedDaoFault {
public:
    explicit ScopedDaoFault(long n, DaoFaultScope scope = DaoFaultScope::AnyOperation) {
        DaoFaultInjection::FailAt(n, scope);
    }
    ~ScopedDaoFault() { DaoFaultInjection::Disarm(); }
    ScopedDaoFault(const ScopedDaoFault&) = delete;
    ScopedDaoFault& operator=(const ScopedDaoFault&) = delete;
};
