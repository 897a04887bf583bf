#include "platform/ui/message_transcript.h"

void WriteMessageShown(std::FILE* out, const CString& caption, const CString& text) {
    std::fprintf(out, "\n--- %s ---\n%s\n", caption.ToUtf8().c_str(), text.ToUtf8().c_str());
    std::fflush(out);
}

void WriteMessageAnswer(std::FILE* out, UINT buttons, int answer, const char* note) {
    std::fputs(MessageButtonsText(buttons), out);
    if (buttons != MB_OK) {
        std::fprintf(out, " %s", MessageAnswerText(answer));
    }
    if (note != nullptr) {
        std::fprintf(out, " %s", note);
    }
    std::fputc('\n', out);
    std::fflush(out);
}

const char* MessageButtonsText(UINT buttons) {
    switch (buttons) {
        case MB_OKCANCEL:
            return "[OK/Cancel]";
        case MB_YESNO:
            return "[Yes/No]";
        case MB_YESNOCANCEL:
            return "[Yes/No/Cancel]";
        default:
            return "[OK]";
    }
}

const char* MessageAnswerText(int answer) {
    switch (answer) {
        case IDYES:
            return "Yes";
        case IDNO:
            return "No";
        case IDCANCEL:
            return "Cancel";
        default:
            return "OK";
    }
}

namespace {

ScopedTranscript*& InnermostTranscript() {
    static ScopedTranscript* innermost = nullptr;
    return innermost;
}

}  // namespace

ScopedTranscript::ScopedTranscript() : m_outer(InnermostTranscript()) {
    InnermostTranscript() = this;
}

ScopedTranscript::~ScopedTranscript() {
    InnermostTranscript() = m_outer;
}

void RecordInTranscripts(const TranscriptEntry& entry) {
    for (ScopedTranscript* t = InnermostTranscript(); t != nullptr; t = t->m_outer) {
        t->m_entries.push_back(entry);
    }
}
