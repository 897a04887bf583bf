// The Windows form of the file steps of a database open (dao_files.h), through the bridge of
// dao_files_winapi.h.

#include <string>

#include "platform/dao/dao_files.h"
#include "platform/dao/dao_files_winapi.h"

namespace dao_detail {

std::u16string Utf16Path(const std::filesystem::path& path) {
    const std::wstring& native = path.native();
    return std::u16string(native.begin(), native.end());
}

int CreateNewFile(const std::filesystem::path& file, bool ownerOnly) {
    return dao_winapi::CreateNewFile(Utf16Path(file).c_str(), ownerOnly);
}

int ReadFileFacts(const std::filesystem::path& file, FileFacts& facts) {
    return dao_winapi::FileFacts(Utf16Path(file).c_str(), &facts.folder, &facts.size);
}

}  // namespace dao_detail
