/* A Windows console program for the conformance test: it reads one UTF-8 path a line from its
   standard input and writes, for each, what the system's GetBinaryTypeW answers, as the line
   "<result> <type> <last error>" in decimal (result 1 or 0; type 4294967295 when untouched).
   It needs no C library: it is built freestanding and linked against kernel32 alone. */

typedef unsigned short WCHAR;
typedef unsigned long DWORD;
typedef int BOOL;
typedef void* HANDLE;

#define STD_INPUT_HANDLE ((DWORD)-10)
#define STD_OUTPUT_HANDLE ((DWORD)-11)
#define CP_UTF8 65001u

__declspec(dllimport) HANDLE __stdcall GetStdHandle(DWORD which);
__declspec(dllimport) BOOL __stdcall ReadFile(HANDLE file, void* buffer, DWORD size, DWORD* done,
                                              void* overlapped);
__declspec(dllimport) BOOL __stdcall WriteFile(HANDLE file, const void* buffer, DWORD size,
                                               DWORD* done, void* overlapped);
__declspec(dllimport) int __stdcall MultiByteToWideChar(unsigned codePage, DWORD flags,
                                                        const char* text, int length,
                                                        WCHAR* wide, int wideLength);
__declspec(dllimport) BOOL __stdcall GetBinaryTypeW(const WCHAR* name, DWORD* type);
__declspec(dllimport) DWORD __stdcall GetLastError(void);
__declspec(dllimport) void __stdcall SetLastError(DWORD error);
__declspec(dllimport) void __stdcall ExitProcess(unsigned code);

static char input[1 << 16];
static WCHAR path[4096];
static char line[64];

static int PutNumber(char* at, DWORD value) {
    char digits[16];
    int count = 0;
    int i;
    do {
        digits[count++] = (char)('0' + value % 10);
        value /= 10;
    } while (value != 0);
    for (i = 0; i < count; ++i) {
        at[i] = digits[count - 1 - i];
    }
    return count;
}

void ProbeMain(void) {
    HANDLE in = GetStdHandle(STD_INPUT_HANDLE);
    HANDLE out = GetStdHandle(STD_OUTPUT_HANDLE);
    DWORD total = 0;
    DWORD got = 0;
    DWORD written = 0;
    DWORD start = 0;
    DWORD i;
    while (total < sizeof(input) - 1 &&
           ReadFile(in, input + total, (DWORD)(sizeof(input) - 1 - total), &got, 0) && got > 0) {
        total += got;
    }
    for (i = 0; i < total; ++i) {
        int length;
        int n = 0;
        DWORD type = 0xFFFFFFFFu;
        DWORD error;
        BOOL result;
        if (input[i] != '\n') {
            continue;
        }
        length = i > start ? MultiByteToWideChar(CP_UTF8, 0, input + start, (int)(i - start),
                                                  path, 4095)
                           : 0;
        path[length] = 0;
        start = i + 1;
        SetLastError(0);
        result = GetBinaryTypeW(path, &type);
        error = GetLastError();
        n += PutNumber(line + n, result ? 1 : 0);
        line[n++] = ' ';
        n += PutNumber(line + n, type);
        line[n++] = ' ';
        n += PutNumber(line + n, error);
        line[n++] = '\n';
        WriteFile(out, line, (DWORD)n, &written, 0);
    }
    ExitProcess(0);
}
