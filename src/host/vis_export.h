#pragma once
// Marks what the component's shared library exports; everything else is hidden.

#define DADERUD_VIS_API __attribute__((visibility("default")))
