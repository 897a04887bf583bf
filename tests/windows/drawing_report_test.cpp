// Whether an action left its drawing, judged by daderud-vis.exe from the file's time, with the
// file times of Windows.

#include <gtest/gtest.h>

#include <chrono>
#include <filesystem>

#include "standins/daderud/drawing_report.h"
#include "tests/support/temp_dir.h"

namespace {

namespace fs = std::filesystem;
using daderud_test::TempDir;
using daderud_test::WriteFileBytes;

// A drawing saved the moment after its action started is the action's drawing, also when both
// fall in the same second of the file's time.
TEST(WrittenSince, ADrawingSavedRightAfterTheStartIsTheActionsDrawing) {
    TempDir dir;
    const fs::path drawing = dir.path() / "Process_1_Block_Diagram.vsd";
    const auto start = fs::file_time_type::clock::now();
    WriteFileBytes(drawing, "saved");
    EXPECT_TRUE(WrittenSince(drawing, start));
}

// A drawing an earlier action left, or none, is not.
TEST(WrittenSince, AnOlderDrawingOrNoneIsNot) {
    TempDir dir;
    const fs::path drawing = dir.path() / "Process_1_Block_Diagram.vsd";
    const auto start = fs::file_time_type::clock::now();
    EXPECT_FALSE(WrittenSince(drawing, start));
    WriteFileBytes(drawing, "saved before");
    fs::last_write_time(drawing, start - std::chrono::seconds(2));
    EXPECT_FALSE(WrittenSince(drawing, start));
}

}  // namespace
