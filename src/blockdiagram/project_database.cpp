#include "src/blockdiagram/project_database.h"

#include "platform/ui/message_box.h"
#include "src/host/component_module.h"

namespace {

// The longest engine message shown, terminating zero included.
constexpr UINT kMaxErrorMessage = 512;

void CloseIfOpen(CDaoDatabase* database) {
    if (database->IsOpen()) {
        database->Close();
    }
}

}  // namespace

bool OpenProjectsDatabase(CString path, CDaoDatabase* database) {
    try {
        const CString connect =
            u";DATABASE=" + path + u";PWD=" + ComponentModule::ProjectsDatabasePassword();
        database->Open(path, FALSE, FALSE, connect);
        return true;
    } catch (CDaoException& e) {
        CloseIfOpen(database);
        char16_t message[kMaxErrorMessage] = {};
        e.GetErrorMessage(message, kMaxErrorMessage);
        AfxMessageBox(CString(message) + u"\n\n     failed to open projects database " + path);
        return false;
    }
}

bool OpenDatabase(CString path, CDaoDatabase* database) {
    try {
        database->Open(path, FALSE, FALSE, u"");
        return true;
    } catch (CDaoException&) {
        CloseIfOpen(database);
        AfxMessageBox(u"Failed to open " + path);
        return false;
    }
}
