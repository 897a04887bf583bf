#pragma once
// A drawing file as libvisio's vsd2xhtml or LibreOffice Draw sees it, for tests that check
// that other programs read the drawings this system saves: per page its size, how many boxes
// (closed outlines) and lines (open ones) it draws, and its texts.

#include <filesystem>
#include <string>
#include <vector>

namespace daderud_test {

struct PageView {
    std::string width;  // as vsd2xhtml writes it: "11.0000in"; empty from LibreOffice
    std::string height;
    int boxes = 0;
    int lines = 0;
    std::vector<std::string> texts;  // without spaces and line breaks, sorted
};

struct DrawingView {
    std::vector<PageView> pages;
    std::string output;  // what vsd2xhtml printed, or the SVG LibreOffice wrote
};

// The path of vsd2xhtml, empty when this machine does not have it.
std::string Vsd2xhtmlPath();

// Reads file with vsd2xhtml (run as a process, its output through files in scratch); false,
// with the reason, when it cannot.
bool ViewWithVsd2xhtml(const std::filesystem::path& file, const std::filesystem::path& scratch,
                       DrawingView& view, std::string& why);

// The path of LibreOffice's soffice, empty when this machine does not have it.
std::string SofficePath();

// Reads file with LibreOffice Draw, headless with a profile of its own in scratch, which
// converts it to SVG (all pages; in scratch too): a page's boxes are its polygon shapes with an
// outline, its lines its line, polyline and open curve shapes. False, with the reason, when it
// cannot.
bool ViewWithLibreOffice(const std::filesystem::path& file, const std::filesystem::path& scratch,
                         DrawingView& view, std::string& why);

// A text as the views keep it: without spaces and line breaks.
std::string WithoutSpaces(std::string text);

}  // namespace daderud_test
