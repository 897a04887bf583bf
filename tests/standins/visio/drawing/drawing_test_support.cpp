#include "tests/standins/visio/drawing/drawing_test_support.h"

#include <zip.h>

#include <stdexcept>

#include "standins/visio/drawing/cells.h"

namespace drawing_test {

using namespace drawing;

Drawing SampleDrawing() {
    Drawing drawing;
    drawing.title = "Sample plant";

    DrawingPage equipment = MakePage("Equipment", 11, 8.5);
    DrawingShape pump = MakeRectangle(1, 1, 1, 3, 2);
    pump.name = "P-101";
    pump.text = "Pump P-101";
    pump.cells[kFillForegnd] = "RGB(255,200,0)";
    pump.cells[kLineColor] = "2";
    pump.cells[{kSectionObject, 17, 3}] = "7";  // a cell without a name of its own
    DrawingShape tank = MakeRectangle(2, 6, 5, 8, 6.5);
    tank.name = "T-1";
    tank.text = "Tank\nT-1";
    tank.cells[kFillForegnd] = "#00FFFF";
    tank.cells[kCharColor] = "4";
    tank.cells[kCharSize] = "10 pt";
    tank.cells[kLineWeight] = "1.5 pt";
    DrawingShape exchanger = MakeRectangle(3, 6, 1, 9, 2.5);
    exchanger.name = "E-7";
    exchanger.text =
        "\xC3\x89"
        "changeur \xE2\x80\x93 E 7";
    exchanger.cells[kFillPattern] = "0";
    exchanger.cells[kLinePattern] = "3";
    exchanger.cells[{kSectionParagraph, 0, 6}] = "0";  // left aligned
    exchanger.cells[kTxtPinY] = "";                    // an empty formula
    DrawingShape feed = MakeLine(4, 3, 1.5, 6, 5.75);
    feed.name = "S1";
    feed.text = "S1";
    feed.beginConnectedTo = 1;
    feed.endConnectedTo = 2;
    feed.cells[kLineWeight] = "2 pt";
    feed.cells[kLineColor] = "#008000";
    feed.cells[kLinePattern] = "2";
    DrawingShape drain = MakeLine(5, 7.5, 5, 7.5, 2.5);
    drain.name = "S2";
    drain.text = "S2";
    drain.beginConnectedTo = 2;
    drain.endConnectedTo = 3;
    drain.cells[kLineColor] = "RGB(0,0,255)";
    DrawingShape title;
    title.id = 6;
    title.name = "Title";
    title.kind = ShapeKind::Other;
    title.text = "Plant overview";
    title.cells[kPinX] = "5.5 in";
    title.cells[kPinY] = "8 in";
    title.cells[kWidth] = "4 in";
    title.cells[kHeight] = "0.5 in";
    title.cells[kCharSize] = "18 pt";
    equipment.shapes = {pump, tank, exchanger, feed, drain, title};

    DrawingPage blocks = MakePage("Block diagram", 8.5, 11);
    DrawingShape first = MakeRectangle(1, 1, 9, 3, 10);
    first.text = "Step 1";
    DrawingShape second = MakeRectangle(2, 1, 6, 3, 7);
    second.text = "Step 2";
    DrawingShape arrow = MakeLine(3, 2, 9, 2, 7);
    arrow.endConnectedTo = 2;
    blocks.shapes = {first, second, arrow};

    drawing.pages = {equipment, blocks};
    return drawing;
}

namespace {

zip_t* OpenBytes(const std::string& bytes) {
    zip_error_t error;
    zip_error_init(&error);
    zip_source_t* source = zip_source_buffer_create(bytes.data(), bytes.size(), 0, &error);
    zip_t* archive = source ? zip_open_from_source(source, ZIP_RDONLY, &error) : nullptr;
    if (archive == nullptr) {
        if (source != nullptr) {
            zip_source_free(source);
        }
        zip_error_fini(&error);
        throw std::runtime_error("not a zip package");
    }
    zip_error_fini(&error);
    return archive;
}

}  // namespace

std::map<std::string, std::string> ReadParts(const std::string& packageBytes) {
    zip_t* archive = OpenBytes(packageBytes);
    std::map<std::string, std::string> parts;
    const zip_int64_t count = zip_get_num_entries(archive, 0);
    for (zip_int64_t i = 0; i < count; ++i) {
        zip_stat_t stat;
        zip_stat_index(archive, static_cast<zip_uint64_t>(i), 0, &stat);
        std::string content(static_cast<size_t>(stat.size), '\0');
        zip_file_t* file = zip_fopen_index(archive, static_cast<zip_uint64_t>(i), 0);
        zip_fread(file, content.data(), content.size());
        zip_fclose(file);
        parts[stat.name] = std::move(content);
    }
    zip_discard(archive);
    return parts;
}

std::string EditPackage(const std::string& packageBytes, const PackageEdit& edit) {
    std::map<std::string, std::string> parts = ReadParts(packageBytes);
    for (const std::string& name : edit.remove) {
        parts.erase(name);
    }
    for (const auto& [name, content] : edit.put) {
        parts[name] = content;
    }
    zip_error_t error;
    zip_error_init(&error);
    zip_source_t* buffer = zip_source_buffer_create(nullptr, 0, 0, &error);
    zip_source_keep(buffer);
    zip_t* archive = zip_open_from_source(buffer, ZIP_TRUNCATE, &error);
    for (const auto& [name, content] : parts) {
        zip_source_t* part = zip_source_buffer(archive, content.data(), content.size(), 0);
        zip_file_add(archive, name.c_str(), part, ZIP_FL_ENC_UTF_8);
    }
    zip_close(archive);
    zip_stat_t stat;
    zip_source_stat(buffer, &stat);
    std::string out(static_cast<size_t>(stat.size), '\0');
    zip_source_open(buffer);
    zip_source_read(buffer, out.data(), out.size());
    zip_source_close(buffer);
    zip_source_free(buffer);
    zip_error_fini(&error);
    return out;
}

pugi::xml_node CellNamed(const pugi::xml_node& node, const char* name) {
    return node.find_child_by_attribute("Cell", "N", name);
}

}  // namespace drawing_test
