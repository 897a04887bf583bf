// The drawing file layer on the size of a large equipment diagram: 200 boxes with labels and
// colours, 400 glued lines between them. Writing the .vsdx package in memory and to a file,
// reading it back, and making the SVG preview of its page. Writing to a file is the reference
// a drawing made through automation is measured against.

#include <benchmark/benchmark.h>
#include <stdlib.h>

#include <filesystem>
#include <stdexcept>
#include <string>

#include "standins/visio/drawing/cells.h"
#include "standins/visio/drawing/svg.h"
#include "standins/visio/drawing/vsdx.h"

namespace {

using namespace drawing;

constexpr int kBoxes = 200;
constexpr int kLines = 400;

Drawing LargeDiagram() {
    Drawing drawing;
    DrawingPage page = MakePage("Equipment", 44, 34);
    for (int i = 0; i < kBoxes; ++i) {
        const double x = 1 + (i % 20) * 2.1;
        const double y = 1 + (i / 20) * 3.2;
        DrawingShape box = MakeRectangle(i + 1, x, y, x + 1.5, y + 1);
        box.name = "E-" + std::to_string(i + 1);
        box.text = "Equipment " + std::to_string(i + 1) + "\nType " + std::to_string(i % 7);
        box.cells[kFillForegnd] = "RGB(" + std::to_string(i % 256) + ",200,120)";
        box.cells[kLineWeight] = "1 pt";
        page.shapes.push_back(std::move(box));
    }
    for (int i = 0; i < kLines; ++i) {
        const int from = i % kBoxes;
        const int to = (i * 7 + 3) % kBoxes;
        const DrawingShape& a = page.shapes[static_cast<size_t>(from)];
        const DrawingShape& b =
            page.shapes[static_cast<size_t>(to == from ? (to + 1) % kBoxes : to)];
        DrawingShape line =
            MakeLine(kBoxes + i + 1, std::stod(*a.Formula(kPinX)), std::stod(*a.Formula(kPinY)),
                     std::stod(*b.Formula(kPinX)), std::stod(*b.Formula(kPinY)));
        line.text = "S" + std::to_string(i + 1);
        line.beginConnectedTo = a.id;
        line.endConnectedTo = b.id;
        line.cells[kLineColor] = std::to_string(i % 24);
        line.cells[kLinePattern] = std::to_string(1 + i % 4);
        page.shapes.push_back(std::move(line));
    }
    drawing.pages.push_back(std::move(page));
    return drawing;
}

const Drawing& Diagram() {
    static const Drawing drawing = LargeDiagram();
    return drawing;
}

class Folder {
public:
    Folder() {
        std::string pattern = (std::filesystem::temp_directory_path() / "daderud-bench-XXXXXX");
        if (::mkdtemp(pattern.data()) == nullptr) {
            throw std::runtime_error("mkdtemp failed");
        }
        m_path = pattern;
    }
    ~Folder() {
        std::error_code ignored;
        std::filesystem::remove_all(m_path, ignored);
    }
    const std::filesystem::path& path() const { return m_path; }

private:
    std::filesystem::path m_path;
};

void BM_WriteVsdxInMemory(benchmark::State& state) {
    std::string bytes;
    for (auto _ : state) {
        if (!WriteVsdx(Diagram(), bytes).ok()) {
            state.SkipWithError("write failed");
        }
        benchmark::DoNotOptimize(bytes.data());
    }
    state.counters["bytes"] = static_cast<double>(bytes.size());
}
BENCHMARK(BM_WriteVsdxInMemory)->Unit(benchmark::kMillisecond);

void BM_SaveVsdx(benchmark::State& state) {
    Folder folder;
    const std::string file = (folder.path() / "Equipment.vsd").string();
    for (auto _ : state) {
        if (!SaveVsdx(Diagram(), file).ok()) {
            state.SkipWithError("save failed");
        }
    }
}
BENCHMARK(BM_SaveVsdx)->Unit(benchmark::kMillisecond);

void BM_ReadVsdx(benchmark::State& state) {
    std::string bytes;
    if (!WriteVsdx(Diagram(), bytes).ok()) {
        state.SkipWithError("write failed");
        return;
    }
    for (auto _ : state) {
        Drawing drawing;
        if (!ReadVsdx(bytes, drawing).ok()) {
            state.SkipWithError("read failed");
        }
        benchmark::DoNotOptimize(drawing.pages.data());
    }
}
BENCHMARK(BM_ReadVsdx)->Unit(benchmark::kMillisecond);

void BM_PageSvg(benchmark::State& state) {
    for (auto _ : state) {
        std::string svg = PageSvg(Diagram().pages[0]);
        benchmark::DoNotOptimize(svg.data());
    }
}
BENCHMARK(BM_PageSvg)->Unit(benchmark::kMillisecond);

}  // namespace
