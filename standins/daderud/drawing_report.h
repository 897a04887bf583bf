#pragma once
// After an action that leaves a drawing: where it is and where its SVG previews are. The
// previews are made from the saved file, one per page, beside it: "<drawing>.svg" for a
// one-page drawing, "<drawing>-<n>.svg" for page n of a longer one.

#include <filesystem>
#include <ostream>
#include <vector>

// Writes the previews of the drawing; answers their paths, or nothing when the file cannot be
// read (the reason in error).
std::vector<std::filesystem::path> WriteDrawingPreviews(const std::filesystem::path& drawing,
                                                        std::string& error);

// Whether the drawing was written at since or later.
bool WrittenSince(const std::filesystem::path& drawing, std::filesystem::file_time_type since);

// Prints "<what>: <path>" and the previews when the drawing was saved, else that none was.
void ReportDrawing(const char* what, const std::filesystem::path& drawing, bool saved,
                   std::ostream& out);
