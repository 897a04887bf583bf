#pragma once
// Marks what the component's shared library exports; everything else is hidden. On Windows the
// DLL exports what carries the mark (building it) and its users import it; elsewhere the mark
// makes a symbol visible in a library built with hidden visibility.

#if defined(_WIN32)
#if defined(DADERUD_VIS_BUILDING)
#define DADERUD_VIS_API __declspec(dllexport)
#else
#define DADERUD_VIS_API __declspec(dllimport)
#endif
#else
#define DADERUD_VIS_API __attribute__((visibility("default")))
#endif
