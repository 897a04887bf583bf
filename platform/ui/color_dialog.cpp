#include "platform/ui/color_dialog.h"

#include "platform/ui/ui_backend.h"

BOOL ChooseColor(LPCHOOSECOLOR lpcc) {
    if (lpcc == nullptr || lpcc->lStructSize != sizeof(CHOOSECOLOR) ||
        lpcc->lpCustColors == nullptr) {
        return FALSE;
    }
    ColorRequest request;
    request.owner = lpcc->hwndOwner;
    request.flags = lpcc->Flags;
    request.color = (lpcc->Flags & CC_RGBINIT) != 0 ? lpcc->rgbResult : RGB(0, 0, 0);
    request.customColors = lpcc->lpCustColors;
    if (!GetUiBackend().ChooseColor(request)) {
        return FALSE;
    }
    lpcc->rgbResult = request.color & 0x00FFFFFF;
    return TRUE;
}
