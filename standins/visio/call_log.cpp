#include "standins/visio/call_log.h"

#ifdef _WIN32
#include "standins/visio/visio_process_winapi.h"
#else
#include <fcntl.h>
#include <unistd.h>
#endif

#include <cstdio>

#include "platform/afx/settings.h"

namespace visio_standin {

CallLog CallLog::FromSettings() {
    return CallLog(GetSetting("DADERUD_VISIO_LOG"));
}

CallLog::CallLog(std::optional<std::string> file) : m_file(std::move(file)) {}

void CallLog::Write(std::string_view line) const {
    if (!m_file) {
        return;
    }
#ifdef _WIN32
    std::string text = std::to_string(visio_process::CurrentProcessId());
#else
    std::string text = std::to_string(getpid());
#endif
    text += ' ';
    text += line;
    text += '\n';
    // One write of a file opened for appending, so lines of several processes never mix.
#ifdef _WIN32
    visio_process::AppendToFile(*m_file, text);
#else
    const int fd = open(m_file->c_str(), O_WRONLY | O_CREAT | O_APPEND | O_CLOEXEC, 0644);
    if (fd < 0) {
        return;
    }
    std::size_t done = 0;
    while (done < text.size()) {
        const ssize_t n = write(fd, text.data() + done, text.size() - done);
        if (n <= 0) {
            break;
        }
        done += static_cast<std::size_t>(n);
    }
    close(fd);
#endif
}

std::string QuoteForLog(std::u16string_view text) {
    std::string out = "\"";
    for (std::size_t i = 0; i < text.size(); ++i) {
        const char16_t c = text[i];
        char buffer[16];
        if (c == u'\\') {
            out += "\\\\";
        } else if (c == u'"') {
            out += "\\\"";
        } else if (c == u'\n') {
            out += "\\n";
        } else if (c == u'\r') {
            out += "\\r";
        } else if (c == u'\t') {
            out += "\\t";
        } else if (c < 0x20 || c == 0x7F) {
            std::snprintf(buffer, sizeof buffer, "\\x%02X", static_cast<unsigned>(c));
            out += buffer;
        } else if (c < 0x80) {
            out += static_cast<char>(c);
        } else {
            std::snprintf(buffer, sizeof buffer, "\\u%04X", static_cast<unsigned>(c));
            out += buffer;
        }
    }
    return out + "\"";
}

}  // namespace visio_standin
