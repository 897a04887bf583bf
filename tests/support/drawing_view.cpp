#include "tests/support/drawing_view.h"

#include <pugixml.hpp>

#include <algorithm>

#include "tests/support/tool_run.h"

namespace daderud_test {

namespace {

void CollectText(const pugi::xml_node& node, std::string& text) {
    for (pugi::xml_node child : node.children()) {
        if (child.type() == pugi::node_pcdata) {
            text += child.value();
        } else {
            CollectText(child, text);
        }
    }
}

}  // namespace

std::string Vsd2xhtmlPath() {
    return DADERUD_VSD2XHTML;
}

std::string WithoutSpaces(std::string text) {
    text.erase(std::remove_if(text.begin(), text.end(),
                              [](unsigned char c) { return c == ' ' || c == '\n' || c == '\r'; }),
               text.end());
    return text;
}

bool ViewWithVsd2xhtml(const std::filesystem::path& file, const std::filesystem::path& scratch,
                       DrawingView& view, std::string& why) {
    const std::string program = Vsd2xhtmlPath();
    if (program.empty()) {
        why = "vsd2xhtml (libvisio-tools) is not installed";
        return false;
    }
    const ToolRun run = RunTool(program, {file.string()}, scratch);
    if (run.status != 0) {
        why = "vsd2xhtml failed: " + run.err;
        return false;
    }
    pugi::xml_document xhtml;
    if (!xhtml.load_string(run.out.c_str())) {
        why = "vsd2xhtml printed no XHTML: " + run.out.substr(0, 400);
        return false;
    }
    view = DrawingView{};
    view.output = run.out;
    // One SVG picture per page; a box's fill and outline are paths of their own (the fill
    // without a stroke), a line is an open path.
    for (pugi::xpath_node svg : xhtml.select_nodes("//*[local-name()='svg']")) {
        PageView page;
        page.width = svg.node().attribute("width").value();
        page.height = svg.node().attribute("height").value();
        for (pugi::xpath_node path : svg.node().select_nodes(".//*[local-name()='path']")) {
            const std::string d = path.node().attribute("d").value();
            const std::string style = path.node().attribute("style").value();
            if (style.find("stroke:") == std::string::npos) {
                continue;
            }
            (d.find('Z') != std::string::npos ? page.boxes : page.lines)++;
        }
        for (pugi::xpath_node text : svg.node().select_nodes(".//*[local-name()='text']")) {
            std::string all;
            CollectText(text.node(), all);
            page.texts.push_back(WithoutSpaces(all));
        }
        std::sort(page.texts.begin(), page.texts.end());
        view.pages.push_back(std::move(page));
    }
    return true;
}

std::string SofficePath() {
    return DADERUD_SOFFICE;
}

bool ViewWithLibreOffice(const std::filesystem::path& file, const std::filesystem::path& scratch,
                         DrawingView& view, std::string& why) {
    const std::string program = SofficePath();
    if (program.empty()) {
        why = "soffice (libreoffice-draw-nogui) is not installed";
        return false;
    }
    const std::filesystem::path out = scratch / "libreoffice";
    const std::string profile = "-env:UserInstallation=file://" + (scratch / "lo-profile").string();
    const ToolRun run = RunTool(
        program,
        {profile, "--headless", "--convert-to", "svg", "--outdir", out.string(), file.string()},
        scratch);
    const std::filesystem::path svgFile = out / (file.stem().string() + ".svg");
    pugi::xml_document svg;
    if (run.status != 0 || !svg.load_file(svgFile.c_str())) {
        why = "LibreOffice made no SVG of " + file.string() + ": " + run.out + run.err;
        return false;
    }
    view = DrawingView{};
    for (pugi::xpath_node pageNode : svg.select_nodes("//*[local-name()='g'][@class='Page']")) {
        PageView page;
        for (pugi::xpath_node g : pageNode.node().select_nodes(".//*[local-name()='g'][@class]")) {
            const std::string kind = g.node().attribute("class").value();
            // A line of two points, or one along a route (straight or curved pieces).
            if (kind == "com.sun.star.drawing.LineShape" ||
                kind == "com.sun.star.drawing.PolyLineShape" ||
                kind == "com.sun.star.drawing.OpenBezierShape") {
                ++page.lines;
            } else if (kind == "com.sun.star.drawing.PolyPolygonShape") {
                // A box is two shapes, its fill and its outline; the outline has the stroke.
                for (pugi::xpath_node path : g.node().select_nodes(".//*[local-name()='path']")) {
                    const std::string stroke = path.node().attribute("stroke").value();
                    const std::string d = path.node().attribute("d").value();
                    if (!stroke.empty() && stroke != "none" && d.find('Z') != std::string::npos) {
                        ++page.boxes;
                        break;
                    }
                }
            }
        }
        for (pugi::xpath_node text : pageNode.node().select_nodes(".//*[local-name()='text']")) {
            std::string all;
            CollectText(text.node(), all);
            page.texts.push_back(WithoutSpaces(all));
        }
        std::sort(page.texts.begin(), page.texts.end());
        view.pages.push_back(std::move(page));
    }
    return true;
}

}  // namespace daderud_test
