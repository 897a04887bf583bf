// A test add-on: writes its arguments (after the program name) to the file named by
// DADERUD_TEST_ADDON_OUT, each as its length in bytes, a line break, the bytes and a line break,
// and exits with the status given by an argument text "exit:<status>", else by
// DADERUD_TEST_ADDON_EXIT, else 0. With
// DADERUD_TEST_ADDON_CALLBACK set it first calls back into the running Visio, as add-ons do,
// and writes one more record: "callback " followed by Visio's add-ons path.

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>
#include <vector>

#include "platform/afx/cstring.h"
#include "platform/com/com_runtime.h"
#include "platform/com/variant.h"
#include "src/visio/visio_unknown.h"

namespace {

std::string CallBack() {
    if (FAILED(CoInitialize(nullptr))) {
        return "callback: no COM";
    }
    std::string answer = "callback: no Visio";
    IUnknown* unknown = nullptr;
    if (SUCCEEDED(GetActiveObject(CLSID_VisioApplication, nullptr, &unknown))) {
        IDispatch* app = nullptr;
        if (SUCCEEDED(unknown->QueryInterface(IID_IDispatch, reinterpret_cast<void**>(&app)))) {
            CComVariant paths;
            if (SUCCEEDED(app->Invoke(u"AddonPaths", DISPATCH_PROPERTYGET, nullptr, 0, &paths,
                                      nullptr)) &&
                paths.vt == VT_BSTR) {
                answer = "callback " + CString(paths.bstrVal).ToUtf8();
            }
            app->Release();
        }
        unknown->Release();
    }
    CoUninitialize();
    return answer;
}

}  // namespace

int main(int argc, char** argv) {
    std::vector<std::string> records(argv + 1, argv + argc);
    if (std::getenv("DADERUD_TEST_ADDON_CALLBACK") != nullptr) {
        records.push_back(CallBack());
    }
    if (const char* out = std::getenv("DADERUD_TEST_ADDON_OUT")) {
        if (std::FILE* f = std::fopen(out, "wb")) {
            for (const std::string& r : records) {
                std::fprintf(f, "%zu\n", r.size());
                std::fwrite(r.data(), 1, r.size(), f);
                std::fputc('\n', f);
            }
            std::fclose(f);
        }
    }
    if (argc > 1 && std::strncmp(argv[1], "exit:", 5) == 0) {
        return std::atoi(argv[1] + 5);
    }
    const char* status = std::getenv("DADERUD_TEST_ADDON_EXIT");
    return status == nullptr ? 0 : std::atoi(status);
}
