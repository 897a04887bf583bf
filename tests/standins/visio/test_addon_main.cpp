// A test add-on: writes its arguments (after the program name) to the file named by
// DADERUD_TEST_ADDON_OUT, each as its length in bytes, a line break, the bytes and a line break,
// and exits with the status given by DADERUD_TEST_ADDON_EXIT (0 when not set).

#include <cstdio>
#include <cstdlib>
#include <cstring>

int main(int argc, char** argv) {
    if (const char* out = std::getenv("DADERUD_TEST_ADDON_OUT")) {
        if (std::FILE* f = std::fopen(out, "wb")) {
            for (int i = 1; i < argc; ++i) {
                std::fprintf(f, "%zu\n", std::strlen(argv[i]));
                std::fwrite(argv[i], 1, std::strlen(argv[i]), f);
                std::fputc('\n', f);
            }
            std::fclose(f);
        }
    }
    const char* status = std::getenv("DADERUD_TEST_ADDON_EXIT");
    return status == nullptr ? 0 : std::atoi(status);
}
