#include "src/host/addons_path.h"

#include <utility>

namespace {

// The path without the entries that name folder (compared without regard to case), each
// removed with the ";" that ends it; the other entries and separators stay as they are.
CString WithoutEntries(const CString& path, const CString& folder, bool& removed) {
    CString kept;
    int start = 0;
    while (start < path.GetLength()) {
        const int separator = path.Find(u';', start);
        const int end = separator < 0 ? path.GetLength() : separator + 1;
        const int length = (separator < 0 ? path.GetLength() : separator) - start;
        if (path.Mid(start, length).CompareNoCase(folder) == 0) {
            removed = true;
        } else {
            kept += path.Mid(start, end - start);
        }
        start = end;
    }
    return kept;
}

}  // namespace

CString DevelopmentAddonsFolder(const CString& baseFolder) {
    return baseFolder + u"Debug";
}

CString ProductAddonsEntry(const CString& baseFolder) {
    return baseFolder + u"bin;";
}

AddonsPathUpdate UpdateAddonsPath(CString path, const CString& baseFolder, bool reset) {
    CString product = ProductAddonsEntry(baseFolder);
    // CString lower-cases A to Z only, as the C library does in its default locale.
    product.MakeLower();

    AddonsPathUpdate update;
    if (reset) {
        update.path = product;
        update.write = true;
        update.restartNeeded = true;
        return update;
    }

    bool removed = false;
    path = WithoutEntries(path, DevelopmentAddonsFolder(baseFolder), removed);
    path.MakeLower();

    bool added = false;
    if (path.Find(product) < 0) {
        if (!path.IsEmpty() && path[path.GetLength() - 1] != u';') {
            path += u';';
        }
        path += product;
        added = true;
    }

    update.write = removed || added;
    update.restartNeeded = update.write;
    update.path = std::move(path);
    return update;
}
