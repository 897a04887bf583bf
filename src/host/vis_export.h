#pragma once
// Marks what the component's shared library exports; everything else is hidden. On Windows the
// DLL exports what carries the mark (building it) and its users import it, unless they link the
// component's static archive (DADERUD_VIS_STATIC, the tests of its internals); elsewhere the
// mark makes a symbol visible in a library built with hidden visibility.

#if defined(_WIN32)
#if defined(DADERUD_VIS_BUILDING)
#define DADERUD_VIS_API __declspec(dllexport)
#elif defined(DADERUD_VIS_STATIC)
#define DADERUD_VIS_API
#else
#define DADERUD_VIS_API __declspec(dllimport)
#endif
#else
#define DADERUD_VIS_API __attribute__((visibility("default")))
#endif
