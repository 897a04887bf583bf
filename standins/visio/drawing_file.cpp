#include "standins/visio/drawing_file.h"

#include <cerrno>
#include <charconv>
#include <cstring>
#include <fstream>
#include <sstream>
#include <vector>

#include "platform/afx/cstring.h"

namespace visio_standin {

namespace {

constexpr const char* kHeader = "daderud-visio drawing 1";

HRESULT FromErrno(int error) {
    return static_cast<HRESULT>(0x80070000u | (static_cast<unsigned>(error) & 0xFFFFu));
}

std::string Quote(const std::u16string& text) {
    std::string utf8 = CString(text).ToUtf8();
    std::string out = "\"";
    for (char c : utf8) {
        switch (c) {
            case '\\':
                out += "\\\\";
                break;
            case '"':
                out += "\\\"";
                break;
            case '\n':
                out += "\\n";
                break;
            case '\r':
                out += "\\r";
                break;
            case '\t':
                out += "\\t";
                break;
            case '\0':
                out += "\\0";
                break;
            default:
                out += c;
        }
    }
    return out + "\"";
}

void WriteShape(std::ostream& out, const ShapeData& shape) {
    out << "shape " << shape.id() << ' ' << Quote(shape.name) << ' ' << Quote(shape.text) << '\n';
    for (const auto& [key, formula] : shape.written()) {
        out << "cell " << key.section << ' ' << key.row << ' ' << key.column << ' '
            << Quote(formula) << '\n';
    }
}

// Reads the items of one line: words and quoted texts, separated by single blanks.
class LineReader {
public:
    explicit LineReader(const std::string& line) : m_line(line) {}

    bool Word(std::string& word) {
        if (!Separator()) {
            return false;
        }
        const std::size_t start = m_pos;
        while (m_pos < m_line.size() && m_line[m_pos] != ' ') {
            ++m_pos;
        }
        word = m_line.substr(start, m_pos - start);
        return !word.empty();
    }

    bool Number(short& value) {
        std::string word;
        if (!Word(word)) {
            return false;
        }
        const auto [end, ec] = std::from_chars(word.data(), word.data() + word.size(), value);
        return ec == std::errc() && end == word.data() + word.size();
    }

    bool Text(std::u16string& text) {
        if (!Separator() || m_pos >= m_line.size() || m_line[m_pos] != '"') {
            return false;
        }
        std::string utf8;
        for (++m_pos; m_pos < m_line.size(); ++m_pos) {
            char c = m_line[m_pos];
            if (c == '"') {
                ++m_pos;
                text = CString::FromUtf8(utf8).str();
                return true;
            }
            if (c == '\\') {
                if (++m_pos >= m_line.size()) {
                    return false;
                }
                switch (m_line[m_pos]) {
                    case '\\':
                        c = '\\';
                        break;
                    case '"':
                        c = '"';
                        break;
                    case 'n':
                        c = '\n';
                        break;
                    case 'r':
                        c = '\r';
                        break;
                    case 't':
                        c = '\t';
                        break;
                    case '0':
                        c = '\0';
                        break;
                    default:
                        return false;
                }
            }
            utf8 += c;
        }
        return false;
    }

    bool AtEnd() const { return m_pos == m_line.size(); }

private:
    bool Separator() {
        if (m_pos == 0) {
            return true;
        }
        if (m_pos < m_line.size() && m_line[m_pos] == ' ') {
            ++m_pos;
            return true;
        }
        return false;
    }

    const std::string& m_line;
    std::size_t m_pos = 0;
};

}  // namespace

HRESULT SaveDrawing(const DrawingData& drawing, const std::filesystem::path& file,
                    std::string& error) {
    std::ostringstream out;
    out << kHeader << '\n';
    for (const auto& page : drawing.pages) {
        out << "page " << Quote(page->name) << '\n';
        WriteShape(out, *page->sheet());
        for (const auto& shape : page->shapes()) {
            WriteShape(out, *shape);
        }
    }
    out << "end\n";
    const std::string bytes = out.str();

    std::filesystem::path temporary = file;
    temporary += ".saving";
    {
        std::ofstream stream(temporary, std::ios::binary | std::ios::trunc);
        if (!stream) {
            const int e = errno;
            error = "cannot create " + temporary.string() + ": " + std::strerror(e);
            return FromErrno(e == 0 ? EIO : e);
        }
        stream.write(bytes.data(), static_cast<std::streamsize>(bytes.size()));
        stream.flush();
        if (!stream) {
            error = "cannot write " + temporary.string();
            std::error_code ignored;
            std::filesystem::remove(temporary, ignored);
            return FromErrno(EIO);
        }
    }
    std::error_code ec;
    std::filesystem::rename(temporary, file, ec);
    if (ec) {
        error = "cannot replace " + file.string() + ": " + ec.message();
        std::filesystem::remove(temporary, ec);
        return FromErrno(EIO);
    }
    return S_OK;
}

HRESULT LoadDrawing(const std::filesystem::path& file, DrawingData& drawing, std::string& error) {
    std::ifstream stream(file, std::ios::binary);
    if (!stream) {
        const int e = errno == 0 ? ENOENT : errno;
        error = "cannot open " + file.string() + ": " + std::strerror(e);
        return FromErrno(e);
    }
    std::vector<std::shared_ptr<PageData>> pages;
    std::shared_ptr<PageData> page;
    std::shared_ptr<ShapeData> shape;
    std::string line;
    int number = 0;
    bool ended = false;
    auto bad = [&](const char* why) {
        error = file.string() + " is not a drawing of this program (line " +
                std::to_string(number) + ": " + why + ")";
        return E_FAIL;
    };
    while (std::getline(stream, line)) {
        ++number;
        if (ended) {
            return bad("text after the end");
        }
        if (number == 1) {
            if (line != kHeader) {
                return bad("unknown header");
            }
            continue;
        }
        LineReader reader(line);
        std::string keyword;
        if (!reader.Word(keyword)) {
            return bad("empty line");
        }
        if (keyword == "page") {
            std::u16string name;
            if (!reader.Text(name) || !reader.AtEnd()) {
                return bad("malformed page");
            }
            page = std::make_shared<PageData>(name);
            pages.push_back(page);
            shape = nullptr;
        } else if (keyword == "shape") {
            short id = 0;
            std::u16string name;
            std::u16string text;
            if (page == nullptr || !reader.Number(id) || !reader.Text(name) || !reader.Text(text) ||
                !reader.AtEnd()) {
                return bad("malformed shape");
            }
            shape = id == 0 ? page->sheet() : page->AddShapeWithId(id);
            if (shape == nullptr) {
                return bad("shape number used twice");
            }
            shape->name = name;
            shape->text = text;
        } else if (keyword == "cell") {
            CellKey key;
            std::u16string formula;
            if (shape == nullptr || !reader.Number(key.section) || !reader.Number(key.row) ||
                !reader.Number(key.column) || !reader.Text(formula) || !reader.AtEnd() ||
                !shape->HasCell(key)) {
                return bad("malformed cell");
            }
            shape->SetFormula(key, formula);
        } else if (keyword == "end" && reader.AtEnd()) {
            ended = true;
        } else {
            return bad("unknown item");
        }
    }
    if (stream.bad()) {
        error = "cannot read " + file.string();
        return FromErrno(EIO);
    }
    if (number == 0) {
        return bad("empty file");
    }
    if (!ended) {
        return bad("the file ends early");
    }
    if (pages.empty()) {
        return bad("no page");
    }
    drawing.pages = std::move(pages);
    return S_OK;
}

}  // namespace visio_standin
