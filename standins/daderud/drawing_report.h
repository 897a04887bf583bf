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

// Prints "<what>: <path>" and the previews, or that no drawing was saved when the file is
// missing or older than since; answers whether it was saved.
bool ReportDrawing(const char* what, const std::filesystem::path& drawing,
                   std::filesystem::file_time_type since, std::ostream& out);
