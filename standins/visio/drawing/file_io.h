#pragma once
// Whole files in and out: a bounded read, and a write that replaces the file in one step (a
// temporary file beside it, flushed, then renamed over it), so that a reader sees the old file
// or the new one and a failed write leaves the old one as it was.

#include <cstddef>
#include <string>
#include <string_view>

#include "standins/visio/drawing/file_result.h"

namespace drawing {

FileResult ReadWholeFile(const std::string& nativePath, std::size_t maxBytes, std::string& bytes);
FileResult WriteFileAtomically(const std::string& nativePath, std::string_view bytes);

}  // namespace drawing
