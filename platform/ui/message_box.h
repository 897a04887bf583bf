#pragma once
// AfxMessageBox: the class library's modal message box, captioned with the application's name
// and shown through the user-interface backend.

#include "platform/ui/ui_backend.h"

// The caption of every message box of the product.
inline constexpr const char16_t* kMessageBoxCaption = u"Daderud";

int AfxMessageBox(const CString& text, UINT type = MB_OK, UINT helpId = 0);
