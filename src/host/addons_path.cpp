#include "src/host/addons_path.h"

#include <utility>

CString DevelopmentAddonsEntry(const CString& baseFolder) {
    return baseFolder + u"Debug;";
}

CString ProductAddonsEntry(const CString& baseFolder) {
    return baseFolder + u"bin;";
}

AddonsPathUpdate UpdateAddonsPath(CString path, const CString& baseFolder, bool reset) {
    const CString development = DevelopmentAddonsEntry(baseFolder);
    CString product = ProductAddonsEntry(baseFolder);

    bool removed = false;
    const int at = path.Find(development);
    if (at >= 0) {
        path.Delete(at, development.GetLength());
        removed = true;
    }

    // CString lower-cases A to Z only, as the C library does in its default locale.
    path.MakeLower();
    product.MakeLower();

    bool added = false;
    if (path.Find(product) < 0) {
        if (!path.IsEmpty() && path[path.GetLength() - 1] != u';') {
            path += u';';
        }
        path += product;
        added = true;
    }

    AddonsPathUpdate update;
    if (reset) {
        path.Empty();
        update.restartNeeded = true;
    } else {
        update.restartNeeded = removed;
    }
    update.write = reset || removed || added;
    update.path = std::move(path);
    return update;
}
