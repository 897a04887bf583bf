#include "src/options/visoptions_table.h"

#include "src/options/dao_options.h"

namespace {

// Reads the rows from where the set stands to its end into map; calls onRow after each row and
// stops early when it answers false. Answers whether the walk reached the end.
template <class OnRow>
bool ReadRows(CDaoOptions& set, StringHash& map, OnRow onRow) {
    while (!set.IsEOF()) {
        map.GetOrInsert(set.m_Property) = set.m_Value;
        if (!onRow(set)) {
            return false;
        }
        set.MoveNext();
    }
    return true;
}

}  // namespace

bool LoadVisOptions(CDaoDatabase& db, StringHash& map) {
    CDaoOptions set;
    if (!set.OpenOn(&db)) {
        return false;
    }
    ReadRows(set, map, [](CDaoOptions&) { return true; });
    set.Close();
    return true;
}

bool ScanLaunchOption(CDaoDatabase& db, StringHash& map,
                      const std::function<bool()>& onShowLaunch) {
    CDaoOptions set;
    if (!set.OpenOn(&db)) {
        return true;
    }
    const bool goOn = ReadRows(set, map, [&](CDaoOptions& row) {
        if (row.m_Property == u"m_show_launch" && row.m_Value == u"TRUE") {
            return onShowLaunch();
        }
        return true;
    });
    set.Close();
    return goOn;
}

bool WriteBackVisOptions(CDaoDatabase& db, StringHash& map) {
    // Deleting the old rows and adding the new ones is one unit: a failure anywhere leaves the
    // table as it was, rather than emptied or half written. The transaction begins before the
    // set opens, so the set reads under the write lock: no read lock has to be raised to a write
    // lock later (which SQLite refuses at once, without waiting, while another writer holds it),
    // and the open takes no lock of its own.
    db.BeginTrans();
    CDaoOptions set;
    try {
        if (!set.OpenOn(&db)) {
            db.Rollback();
            return false;
        }
        while (!set.IsEOF()) {
            set.Delete();
            set.MoveNext();
        }
        const int count = map.GetCount();
        for (int i = 0; i < count; ++i) {
            set.AddNew();
            set.m_Property = map.KeyAt(i);
            set.m_Value = map.ValueAt(i);
            set.Update();
        }
        set.Close();
        db.CommitTrans();
    } catch (...) {
        set.Close();
        db.Rollback();
        throw;
    }
    return true;
}
