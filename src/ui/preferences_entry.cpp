// VisInstance::InitEquipmentPreferences: the host's entry for editing the equipment-diagram
// preferences of one project.
//
// The preferences live in the project's layout database (table VisOptions), next to the saved
// equipment layout (table VisEquipment). The entry reads the options into the sheet's record by
// way of the string map, notes which stream kinds the saved layout holds, shows the options
// sheet and, when the user accepts it, writes every option back; Cancel writes nothing. The
// database is open only while it is read or written, never while the sheet is on screen.

#include <memory>

#include "platform/afx/module_state.h"
#include "platform/dao/dao.h"
#include "platform/ui/message_box.h"
#include "platform/win/file_api.h"
#include "src/host/vis_instance.h"
#include "src/layout/dao_vis_equipment.h"
#include "src/options/equip_serial_load.h"
#include "src/options/equip_serial_save.h"
#include "src/options/hash.h"
#include "src/options/visoptions_table.h"
#include "src/ui/options_dialog.h"

namespace {

bool FileExists(const CString& path) {
    return GetFileAttributesW(path.GetString()) != INVALID_FILE_ATTRIBUTES;
}

// The stream kind a saved shape of this ShapeType stands for, or Undefined.
int StreamKindOfShape(short shapeType) {
    switch (shapeType) {
        case 2:
        case 6:
            return Input;
        case 3:
        case 7:
            return Output;
        case 1:
            return Intermediate;
        case 4:
            return Utility;
        default:
            return Undefined;
    }
}

void OpenLayoutDatabase(CDaoDatabase& db, const CString& path) {
    db.Open(path, FALSE, FALSE, u"");
}

void CloseIfOpen(CDaoDatabase& db) {
    if (db.IsOpen()) {
        db.Close();
    }
}

void ShowDaoError(const CDaoException& e) {
    AfxMessageBox(e.m_pErrorInfo != nullptr ? e.m_pErrorInfo->m_strDescription : CString());
}

// Marks every stream kind of which the saved layout holds at least one shape.
void ReadSavedStreamKinds(CDaoDatabase& db, COptions& options) {
    CDaoVisEquipment shapes;
    if (!shapes.OpenOn(&db)) {
        return;
    }
    while (!shapes.IsEOF()) {
        const int kind = StreamKindOfShape(shapes.m_ShapeType);
        if (kind != Undefined) {
            options.m_streams_present[kind] = true;
        }
        shapes.MoveNext();
    }
    shapes.Close();
}

}  // namespace

void VisInstance::InitEquipmentPreferences(const CString& projectFolder,
                                           const CString& projectFileName, const CString&) {
    StringHash map;
    AfxGetModuleState()->m_dwVersion = 0x0601;
    CDaoDatabase db;
    auto sheet = std::make_unique<COptionsDialog>();

    const CString layoutDB = GetLayoutDBName(projectFileName, projectFolder);
    if (!FileExists(layoutDB)) {
        AfxMessageBox(u"Please open Equipment Diagram first!");
        return;
    }

    bool load = true;
    if (!FileExists(layoutDB)) {
        // A fresh copy of the template holds no previous layout.
        CopyFileW(m_layoutDBTemplate.GetString(), layoutDB.GetString(), FALSE);
        sheet->m_page_layout.m_saved_layout_available = false;
        if (!FileExists(layoutDB)) {
            load = false;
        }
    }

    if (load) {
        try {
            OpenLayoutDatabase(db, layoutDB);
            LoadVisOptions(db, map);
            db.Close();

            OpenLayoutDatabase(db, layoutDB);
            ReadSavedStreamKinds(db, sheet->m_options);
            db.Close();
        } catch (CDaoException& e) {
            CloseIfOpen(db);
            ShowDaoError(e);
        }
        CEquipSerialLoad restore;
        sheet->m_options.Exchange(map, restore);
    }

    if (sheet->DoModal() != IDOK) {
        AfxDaoTerm();
        return;
    }

    if (!FileExists(layoutDB)) {
        // The database went away while the sheet was open: start again from the template.
        if (!CopyFileW(m_layoutDBTemplate.GetString(), layoutDB.GetString(), FALSE)) {
            if (!layoutDB.IsEmpty() && !m_layoutDBTemplate.IsEmpty()) {
                CString message;
                message.Format(u"Failed to copy template file:\n   %s\ninto project path:\n   %s",
                               m_layoutDBTemplate, layoutDB);
                AfxMessageBox(message);
            }
            return;
        }
        SetFileAttributesW(layoutDB.GetString(), FILE_ATTRIBUTE_NORMAL);
    }

    CEquipSerialSave store;
    sheet->m_options.Exchange(map, store);

    try {
        OpenLayoutDatabase(db, layoutDB);
        WriteBackVisOptions(db, map);
        db.Close();
    } catch (CDaoException& e) {
        CloseIfOpen(db);
        ShowDaoError(e);
    }
}
