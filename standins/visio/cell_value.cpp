#include "standins/visio/cell_value.h"

#include <cctype>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <optional>

#include "platform/afx/cstring.h"

namespace visio_standin {

namespace {

std::string Trimmed(std::string text) {
    while (!text.empty() && std::isspace(static_cast<unsigned char>(text.back()))) {
        text.pop_back();
    }
    std::size_t start = 0;
    while (start < text.size() && std::isspace(static_cast<unsigned char>(text[start]))) {
        ++start;
    }
    return text.substr(start);
}

std::string Number(double value) {
    char buffer[64];
    std::snprintf(buffer, sizeof buffer, "%.10g", value);
    return buffer;
}

std::optional<double> Evaluate(const ShapeData& shape, const std::string& formula, int depth);

// A number followed by an optional unit.
std::optional<double> Measure(const std::string& text) {
    const char* begin = text.c_str();
    char* end = nullptr;
    const double value = std::strtod(begin, &end);
    if (end == begin) {
        return std::nullopt;
    }
    const std::string unit = Trimmed(end);
    if (unit.empty() || unit == "in") {
        return value;
    }
    if (unit == "mm") {
        return value / 25.4;
    }
    if (unit == "cm") {
        return value / 2.54;
    }
    if (unit == "pt") {
        return value / 72;
    }
    if (unit == "ft") {
        return value * 12;
    }
    if (unit == "deg") {
        return value * 3.14159265358979323846 / 180;
    }
    return std::nullopt;
}

std::optional<double> Evaluate(const ShapeData& shape, const std::string& formula, int depth) {
    const std::string text = Trimmed(formula);
    if (auto value = Measure(text)) {
        return value;
    }
    const auto star = text.find('*');
    if (star == std::string::npos || depth > 4) {
        return std::nullopt;
    }
    const auto key = CellNamed(shape.isPageSheet(), Trimmed(text.substr(0, star)));
    const auto factor = Measure(Trimmed(text.substr(star + 1)));
    if (!key || !factor) {
        return std::nullopt;
    }
    const auto base = Evaluate(shape, CString(shape.Formula(*key)).ToUtf8(), depth + 1);
    return base ? std::optional<double>(*base * *factor) : std::nullopt;
}

}  // namespace

std::string CellValue(const ShapeData& shape, CellKey key) {
    const std::string formula = Trimmed(CString(shape.Formula(key)).ToUtf8());
    int r = 0;
    int g = 0;
    int b = 0;
    char close = 0;
    if (std::sscanf(formula.c_str(), "RGB(%d,%d,%d%c", &r, &g, &b, &close) == 4 && close == ')') {
        char colour[16];
        std::snprintf(colour, sizeof colour, "#%02x%02x%02x", r & 0xFF, g & 0xFF, b & 0xFF);
        return colour;
    }
    const auto value = Evaluate(shape, formula, 0);
    return Number(value ? *value : 0);
}

}  // namespace visio_standin
