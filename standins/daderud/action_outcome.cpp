#include "standins/daderud/action_outcome.h"

#include <deque>
#include <fstream>

#include "platform/afx/runtime_folder.h"

namespace {

bool StartsWith(const CString& text, std::u16string_view start) {
    return text.view().substr(0, start.size()) == start;
}

// Messages of the launch sequence the host tells apart.
constexpr std::u16string_view kNoVisio = u"Failed to find an instance of Visio.";
constexpr std::u16string_view kNoAddon = u"Could not get add-on: ";
constexpr std::u16string_view kRunFailed = u"Visio has an unexpected error";
constexpr std::u16string_view kRestart = u"The add-ons path has been updated.";
// A notice, not a failure: the window step did not find Visio's window.
constexpr std::u16string_view kNoWindow = u"Couldn't find Visio window";

std::string FirstLine(const CString& text) {
    std::string line = text.ToUtf8();
    if (const std::size_t end = line.find('\n'); end != std::string::npos) {
        line.resize(end);
    }
    return line;
}

}  // namespace

bool ToldOfFailure(const std::vector<TranscriptEntry>& told) {
    for (const TranscriptEntry& e : told) {
        if (e.kind == TranscriptEntry::Kind::Message && !StartsWith(e.text, kNoWindow) &&
            !StartsWith(e.text, kRestart)) {
            return true;
        }
    }
    return false;
}

ActionOutcome JudgeDiagramAction(const std::vector<TranscriptEntry>& told, bool done) {
    if (done) {
        return {};
    }
    // The most telling message wins: the user's choice first, then the failures in the order
    // the launch sequence meets them.
    for (const TranscriptEntry& e : told) {
        if (e.kind == TranscriptEntry::Kind::Dialog && e.templateId == kLaunchDialogId &&
            e.answer != 1) {
            return {kExitCancelled, "the launch dialog was cancelled"};
        }
    }
    for (const TranscriptEntry& e : told) {
        if (e.kind == TranscriptEntry::Kind::Message && StartsWith(e.text, kNoVisio)) {
            return {kExitNoVisio, "Visio could not be found or started"};
        }
    }
    for (const TranscriptEntry& e : told) {
        if (e.kind != TranscriptEntry::Kind::Message) {
            continue;
        }
        if (StartsWith(e.text, kNoAddon)) {
            return {kExitAddonFailed, "the add-on was not found (" + FirstLine(e.text) + ")"};
        }
        if (StartsWith(e.text, kRunFailed)) {
            return {kExitAddonFailed, "the add-on's run failed"};
        }
    }
    for (const TranscriptEntry& e : told) {
        if (e.kind == TranscriptEntry::Kind::Message && StartsWith(e.text, kRestart) &&
            e.answer != 6) {
            return {kExitCancelled, "Visio was not restarted"};
        }
    }
    for (const TranscriptEntry& e : told) {
        if (e.kind == TranscriptEntry::Kind::Message && !StartsWith(e.text, kNoWindow) &&
            !StartsWith(e.text, kRestart)) {
            return {kExitComponentError, "the component reported: " + FirstLine(e.text)};
        }
    }
    return {kExitNothingDone, "the drawing was not saved"};
}

ActionOutcome JudgePreferencesAction(const std::vector<TranscriptEntry>& told) {
    for (const TranscriptEntry& e : told) {
        if (e.kind == TranscriptEntry::Kind::Dialog && e.templateId == 0 &&
            (e.answer == 1 || e.answer == 2)) {
            return {};
        }
    }
    for (const TranscriptEntry& e : told) {
        if (e.kind == TranscriptEntry::Kind::Message) {
            return {kExitComponentError, "the component reported: " + FirstLine(e.text)};
        }
    }
    return {kExitNothingDone, "the options sheet was not shown"};
}

ServerLogWatch::ServerLogWatch() : m_file(ServerLogFile()) {
    std::error_code ec;
    m_start = m_file.empty() ? 0 : std::filesystem::file_size(m_file, ec);
    if (ec) {
        m_start = 0;
    }
}

std::vector<std::string> ServerLogWatch::NewLines(std::size_t limit) const {
    std::ifstream in(m_file, std::ios::binary);
    if (!in) {
        return {};
    }
    std::error_code ec;
    const std::uintmax_t size = std::filesystem::file_size(m_file, ec);
    // A log that shrank was started anew: all of it is new.
    in.seekg(static_cast<std::streamoff>(!ec && size >= m_start ? m_start : 0));
    std::deque<std::string> lines;
    std::string line;
    while (std::getline(in, line)) {
        lines.push_back(line);
        if (lines.size() > limit) {
            lines.pop_front();
        }
    }
    return {lines.begin(), lines.end()};
}
