#include "platform/ui/dialog.h"

#include "platform/ui/dialog_template.h"
#include "platform/ui/message_transcript.h"
#include "platform/ui/modal_request.h"
#include "platform/ui/ui_backend.h"
#include "platform/ui/ui_event.h"

namespace {

// The modal showing of a dialog: its windows come from the template.
class DialogRequest : public ModalRequest {
public:
    DialogRequest(CDialog& dialog, const DialogTemplate& dialogTemplate)
        : ModalRequest(dialog), m_dialog(dialog), m_template(dialogTemplate) {}

    UINT TemplateId() const override { return m_template.id; }

    CString Caption() const override {
        return m_root != nullptr ? m_root->text : CString(m_template.caption);
    }

    bool Create() override {
        if (m_root != nullptr) {
            return false;
        }
        m_root = CreateDialogWindow(m_template, false);
        if (m_dialog.m_pParentWnd != nullptr) {
            m_root->owner = m_dialog.m_pParentWnd->m_hWnd;
        }
        m_dialog.BeginModalState();
        m_dialog.SubclassWindow(m_root.get());
        ::SendMessage(m_root.get(), WM_INITDIALOG, 0, 0);
        return true;
    }

private:
    CDialog& m_dialog;
    const DialogTemplate& m_template;
};

}  // namespace

IMPLEMENT_DYNAMIC(CDialog, CWnd)

BEGIN_MESSAGE_MAP(CDialog, CWnd)
ON_MESSAGE(WM_INITDIALOG, &CDialog::HandleInitDialog)
ON_COMMAND(IDOK, &CDialog::OnOK)
ON_COMMAND(IDCANCEL, &CDialog::OnCancel)
END_MESSAGE_MAP()

CDialog::CDialog() : CDialog(0, nullptr) {}

CDialog::CDialog(UINT nIDTemplate, CWnd* pParentWnd)
    : m_nIDHelp(nIDTemplate), m_pParentWnd(pParentWnd), m_nIDTemplate(nIDTemplate) {}

CDialog::~CDialog() = default;

INT_PTR CDialog::DoModal() {
    if (Native() != nullptr) {
        return -1;
    }
    const DialogTemplate* dialogTemplate = FindDialogTemplate(m_nIDTemplate);
    if (dialogTemplate == nullptr) {
        return -1;
    }
    DialogRequest request(*this, *dialogTemplate);
    const INT_PTR result = GetUiBackend().RunModal(request);
    TranscriptEntry entry;
    entry.kind = TranscriptEntry::Kind::Dialog;
    entry.text = request.Caption();
    entry.templateId = m_nIDTemplate;
    entry.answer = static_cast<int>(result);
    RecordInTranscripts(entry);
    return result;
}

LRESULT CDialog::HandleInitDialog(WPARAM, LPARAM) {
    ReportUiEvent(UiEvent::Kind::Init, *this);
    return OnInitDialog();
}

BOOL CDialog::OnInitDialog() {
    UpdateData(FALSE);
    return TRUE;
}

void CDialog::OnOK() {
    if (!UpdateData(TRUE)) {
        return;
    }
    EndDialog(IDOK);
}

void CDialog::OnCancel() {
    EndDialog(IDCANCEL);
}

void CDialog::EndDialog(int nResult) {
    if (!ContinueModal()) {
        return;
    }
    ReportUiEvent(UiEvent::Kind::End, *this, nResult);
    EndModalLoop(nResult);
}
