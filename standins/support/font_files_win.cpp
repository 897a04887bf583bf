// The Windows font lookup (font_files.h): the regular faces of the fonts in the system's Fonts
// folder and then in a folder "fonts" beside the program, read once for the process with FreeType
// (their family names as the fonts' own name tables give them); a family is the first of them
// that has its name.

#include <ft2build.h>
#include FT_FREETYPE_H

#include <algorithm>
#include <cctype>
#include <cstdio>
#include <filesystem>
#include <system_error>
#include <vector>

#include "standins/support/font_files.h"
#include "standins/support/font_files_winapi.h"
#include "standins/support/text_metrics.h"

namespace text_metrics {

namespace {

namespace fs = std::filesystem;

struct NamedFace {
    std::string family;
    FontFace face;
};

std::string Utf8(const fs::path& path) {
    const std::u8string text = path.u8string();
    return std::string(text.begin(), text.end());
}

fs::path PathOf(const std::u16string& text) {
    return fs::path(std::wstring(text.begin(), text.end()));
}

bool IsFontFile(const fs::path& file) {
    std::string extension = Utf8(file.extension());
    std::transform(extension.begin(), extension.end(), extension.begin(),
                   [](unsigned char c) { return static_cast<char>(std::tolower(c)); });
    return extension == ".ttf" || extension == ".otf" || extension == ".ttc" || extension == ".otc";
}

// FreeType reads the file through the C library's wide open, which takes any name; the faces are
// opened only to read their names, so nothing but the name tables is read.
unsigned long ReadStream(FT_Stream stream, unsigned long offset, unsigned char* buffer,
                         unsigned long count) {
    std::FILE* file = static_cast<std::FILE*>(stream->descriptor.pointer);
    if (_fseeki64(file, static_cast<long long>(offset), SEEK_SET) != 0) {
        return count == 0 ? 1 : 0;  // a seek answers non-zero on failure, a read how much it read
    }
    return count == 0 ? 0 : static_cast<unsigned long>(std::fread(buffer, 1, count, file));
}

void CloseStream(FT_Stream stream) {
    std::fclose(static_cast<std::FILE*>(stream->descriptor.pointer));
}

// The regular faces of one file, added to the list.
void AddFaces(FT_Library library, const fs::path& file, std::vector<NamedFace>& faces) {
    long count = 1;
    for (long index = 0; index < count; ++index) {
        std::FILE* handle = _wfopen(file.c_str(), L"rb");
        if (handle == nullptr) {
            return;
        }
        std::error_code error;
        FT_StreamRec stream{};
        stream.descriptor.pointer = handle;
        stream.size = static_cast<unsigned long>(fs::file_size(file, error));
        stream.read = ReadStream;
        stream.close = CloseStream;
        FT_Open_Args args{};
        args.flags = FT_OPEN_STREAM;
        args.stream = &stream;
        FT_Face face = nullptr;
        if (error || FT_Open_Face(library, &args, index, &face) != 0) {
            if (face == nullptr) {
                std::fclose(handle);
            }
            return;
        }
        count = face->num_faces;
        if (face->family_name != nullptr &&
            (face->style_flags & (FT_STYLE_FLAG_BOLD | FT_STYLE_FLAG_ITALIC)) == 0) {
            faces.push_back({face->family_name, FontFace{Utf8(file), index}});
        }
        FT_Done_Face(face);  // closes the stream
    }
}

void AddFolder(FT_Library library, const fs::path& folder, std::vector<NamedFace>& faces) {
    std::error_code error;
    std::vector<fs::path> files;
    for (fs::directory_iterator it(folder, error), end; !error && it != end; it.increment(error)) {
        if (it->is_regular_file(error) && IsFontFile(it->path())) {
            files.push_back(it->path());
        }
    }
    std::sort(files.begin(), files.end());
    for (const fs::path& file : files) {
        AddFaces(library, file, faces);
    }
}

std::vector<NamedFace> ReadFaces() {
    FT_Library library = nullptr;
    if (FT_Init_FreeType(&library) != 0) {
        throw TextMetricsError("FreeType could not be started to read the fonts");
    }
    std::vector<NamedFace> faces;
    if (const std::u16string system = font_winapi::SystemFontsFolder(); !system.empty()) {
        AddFolder(library, PathOf(system), faces);
    }
    if (const std::u16string program = font_winapi::ProgramFolder(); !program.empty()) {
        AddFolder(library, PathOf(program) / "fonts", faces);
    }
    FT_Done_FreeType(library);
    return faces;
}

}  // namespace

FontFace FindFontFace(const std::string& family) {
    static const std::vector<NamedFace> faces = ReadFaces();
    for (const NamedFace& named : faces) {
        if (SameFamily(named.family, family)) {
            return named.face;
        }
    }
    return FontFace{};
}

}  // namespace text_metrics
