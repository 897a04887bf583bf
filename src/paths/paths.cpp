#include "src/paths/paths.h"

#include <climits>

#include "platform/afx/app.h"

namespace {

CString DerivedPath(const char16_t* suffix) {
    const CString home = GetHomeDir();
    return home.IsEmpty() ? CString() : home + suffix;
}

// The "%f" text of a value. It was once rendered into a 20-character buffer; values whose text
// is longer (from 10^12 upward, from -10^11 downward) are now rendered whole, so that no text
// ever shows a different magnitude than its value. FormatFixed cuts to its width afterwards.
CString FixedText(double value) {
    CString text;
    text.Format(u"%f", value);
    return text;
}

}  // namespace

CString GetHomeDir() {
    const CDaderudApp* app = GetDaderudApp();
    return app != nullptr ? app->m_strHomeDir : CString();
}

CString GetProjectFile() {
    const CDaderudApp* app = GetDaderudApp();
    return app != nullptr ? app->m_strProjectFile : CString();
}

CString GetDatabaseDir() {
    return DerivedPath(u"database\\");
}
CString GetExcelTemplateDir() {
    return DerivedPath(u"templates\\excel\\");
}
CString GetInstructionTemplateDir() {
    return DerivedPath(u"templates\\operating instructions\\");
}
CString GetRecipesDatabase() {
    return DerivedPath(u"database\\RURededev.mdb");
}
CString GetLanguageDir() {
    return DerivedPath(u"language");
}

CString FormatNumber(double value) {
    CString text;
    if (value >= static_cast<double>(INT_MIN) && value <= static_cast<double>(INT_MAX)) {
        const int whole = static_cast<int>(value);
        if (value == static_cast<double>(whole)) {
            text.Format(u"%d", whole);
            return text;
        }
    }
    if (value == 1e35) {
        text.Format(u"%0.2f", value);
        return text;
    }
    text = FixedText(value);
    while (text.GetLength() > 1 && text.GetAt(text.GetLength() - 1) == u'0') {
        text.Delete(text.GetLength() - 1);
    }
    return text;
}

CString FormatFixed(double value, short width) {
    if (width <= 0) {
        return CString();
    }
    CString text = FixedText(value);
    if (text.GetLength() < width) {
        text += CString(u'0', width - text.GetLength());
    }
    return text.Left(width);
}

CString FormatInt(int value) {
    CString text;
    text.Format(u"%d", value);
    return text;
}
