// The registry file reader over any bytes: it reads them or names the line it stopped at, and
// what it read writes out per hive, reads back to the same tree, and writes out again to the
// same bytes.

#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "fuzz/fuzz_check.h"
#include "platform/registry/reg_file.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    const std::string_view bytes(reinterpret_cast<const char*>(data), size);
    std::vector<RegFileSection> sections;
    RegFileError error;
    if (!ParseRegFile(bytes, "input.reg", sections, error)) {
        FuzzRequire(error.file == "input.reg", "a refusal names the file");
        FuzzRequire(error.line >= 1, "a refusal names a line");
        FuzzRequire(!error.message.empty(), "a refusal says what is wrong");
        return 0;
    }
    for (int h = 0; h < kRegHiveCount; ++h) {
        const RegHive hive = static_cast<RegHive>(h);
        RegTree tree;
        ApplyRegSections(tree, hive, sections);
        std::string written;
        std::string refusal;
        if (!FormatRegFile(hive, tree, u"", written, refusal)) {
            // A name the format cannot hold is refused, never written wrongly.
            FuzzRequire(!refusal.empty(), "a refused write says why");
            continue;
        }
        std::vector<RegFileSection> reread;
        FuzzRequire(ParseRegFile(written, "written.reg", reread, error),
                    "a written file reads back");
        RegTree back;
        ApplyRegSections(back, hive, reread);
        FuzzRequire(back == tree, "a written file reads back to the same tree");
        std::string again;
        FuzzRequire(FormatRegFile(hive, back, u"", again, refusal), "a tree read back writes out");
        FuzzRequire(again == written, "a tree read back writes out to the same bytes");
    }
    return 0;
}
