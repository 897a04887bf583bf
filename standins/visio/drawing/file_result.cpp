#include "standins/visio/drawing/file_result.h"

namespace drawing {

namespace {

const char* FileErrorNames[] = {
    "None",        "NotFound", "ReadFailed",  "WriteFailed",   "NotAPackage",
    "BadPartName", "TooLarge", "MissingPart", "MalformedPart", "InvalidDrawing",
};

}  // namespace

const char* FileErrorName(FileError error) {
    return FileErrorNames[static_cast<int>(error)];
}

}  // namespace drawing
