#pragma once
// The outcome of reading or writing a drawing file: nothing wrong, or what went wrong and a
// sentence that says so, naming the file or the part of it.

#include <string>

namespace drawing {

enum class FileError {
    None,
    NotFound,        // no file at the path
    ReadFailed,      // the file is there but cannot be read (a folder, no permission)
    WriteFailed,     // the file or its temporary copy cannot be written
    NotAPackage,     // not a zip package, or a damaged one
    BadPartName,     // a part or a relationship names a path outside the package
    TooLarge,        // the file, a part, or all parts together exceed what is read
    MissingPart,     // a part the drawing needs is not in the package
    MalformedPart,   // a part is not well-formed XML or not what its place asks for
    InvalidDrawing,  // the drawing to write breaks a rule of the file (ids, texts, glue)
};

struct FileResult {
    FileError error = FileError::None;
    std::string message;

    bool ok() const { return error == FileError::None; }
    explicit operator bool() const { return ok(); }

    static FileResult Ok() { return {}; }
    static FileResult Fail(FileError error, std::string message) {
        return {error, std::move(message)};
    }
};

// The name of an error ("NotAPackage").
const char* FileErrorName(FileError error);

}  // namespace drawing
