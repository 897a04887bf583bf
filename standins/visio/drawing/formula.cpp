#include "standins/visio/drawing/formula.h"

#include <array>
#include <charconv>
#include <cmath>
#include <cstdio>
#include <numbers>
#include <vector>

namespace drawing {

namespace {

// Deeper nesting than this is not a formula anyone writes; it ends evaluation.
constexpr int kMaxDepth = 64;

bool IsNameStart(char c) {
    return (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z') || c == '_';
}

bool IsNameChar(char c) {
    return IsNameStart(c) || (c >= '0' && c <= '9') || c == '.';
}

bool IsOperator(char c) {
    return c == '+' || c == '-' || c == '*' || c == '/' || c == '^' || c == '(' || c == ')' ||
           c == ',';
}

char Lower(char c) {
    return (c >= 'A' && c <= 'Z') ? static_cast<char>(c - 'A' + 'a') : c;
}

bool EqualNoCase(std::string_view a, std::string_view b) {
    if (a.size() != b.size()) {
        return false;
    }
    for (size_t i = 0; i < a.size(); ++i) {
        if (Lower(a[i]) != Lower(b[i])) {
            return false;
        }
    }
    return true;
}

struct Unit {
    std::string_view text;
    double factor;  // to inches or radians
};

// Longer spellings first, so that "in." is taken whole and "mm" before "m".
constexpr auto kUnits = std::to_array<Unit>({
    {"inches", 1.0},
    {"inch", 1.0},
    {"in.", 1.0},
    {"in", 1.0},
    {"\"", 1.0},
    {"feet", 12.0},
    {"ft.", 12.0},
    {"ft", 12.0},
    {"'", 12.0},
    {"mm", 1.0 / 25.4},
    {"cm", 1.0 / 2.54},
    {"m", 1000.0 / 25.4},
    {"pt", 1.0 / 72.0},
    {"deg", std::numbers::pi / 180.0},
    {"\xC2\xB0", std::numbers::pi / 180.0},
    {"rad", 1.0},
});

class Parser {
public:
    Parser(std::string_view text, const NameResolver& names) : m_text(text), m_names(names) {}

    std::optional<double> Whole() {
        std::optional<double> value = Expression();
        SkipSpace();
        if (!value || m_pos != m_text.size() || !std::isfinite(*value)) {
            return std::nullopt;
        }
        return value;
    }

private:
    void SkipSpace() {
        while (m_pos < m_text.size() && (m_text[m_pos] == ' ' || m_text[m_pos] == '\t')) {
            ++m_pos;
        }
    }

    bool Take(char c) {
        SkipSpace();
        if (m_pos < m_text.size() && m_text[m_pos] == c) {
            ++m_pos;
            return true;
        }
        return false;
    }

    std::optional<double> Expression() {
        if (++m_depth > kMaxDepth) {
            return std::nullopt;
        }
        std::optional<double> value = Term();
        while (value) {
            if (Take('+')) {
                std::optional<double> right = Term();
                value = right ? std::optional<double>(*value + *right) : std::nullopt;
            } else if (Take('-')) {
                std::optional<double> right = Term();
                value = right ? std::optional<double>(*value - *right) : std::nullopt;
            } else {
                break;
            }
        }
        --m_depth;
        return value;
    }

    std::optional<double> Term() {
        std::optional<double> value = Unary();
        while (value) {
            if (Take('*')) {
                std::optional<double> right = Unary();
                value = right ? std::optional<double>(*value * *right) : std::nullopt;
            } else if (Take('/')) {
                std::optional<double> right = Unary();
                if (!right || *right == 0.0) {
                    return std::nullopt;
                }
                value = *value / *right;
            } else {
                break;
            }
        }
        return value;
    }

    std::optional<double> Unary() {
        if (++m_depth > kMaxDepth) {
            return std::nullopt;
        }
        std::optional<double> value;
        if (Take('-')) {
            value = Unary();
            if (value) {
                value = -*value;
            }
        } else if (Take('+')) {
            value = Unary();
        } else {
            value = Power();
        }
        --m_depth;
        return value;
    }

    std::optional<double> Power() {
        std::optional<double> base = Primary();
        if (base && Take('^')) {
            std::optional<double> exponent = Unary();
            if (!exponent) {
                return std::nullopt;
            }
            return std::pow(*base, *exponent);
        }
        return base;
    }

    std::optional<double> Primary() {
        SkipSpace();
        if (m_pos >= m_text.size()) {
            return std::nullopt;
        }
        const char c = m_text[m_pos];
        if (c == '(') {
            ++m_pos;
            std::optional<double> value = Expression();
            if (!value || !Take(')')) {
                return std::nullopt;
            }
            return value;
        }
        if ((c >= '0' && c <= '9') || c == '.') {
            return Number();
        }
        if (IsNameStart(c)) {
            return NameOrCall();
        }
        return std::nullopt;
    }

    std::optional<double> Number() {
        double value = 0.0;
        const char* begin = m_text.data() + m_pos;
        auto [next, ec] = std::from_chars(begin, m_text.data() + m_text.size(), value,
                                          std::chars_format::general);
        if (ec != std::errc()) {
            return std::nullopt;
        }
        m_pos += static_cast<size_t>(next - begin);
        // A unit may follow, after spaces; none starts with an operator.
        const size_t afterNumber = m_pos;
        SkipSpace();
        if (m_pos == m_text.size() || IsOperator(m_text[m_pos])) {
            m_pos = afterNumber;
            return value;
        }
        for (const Unit& unit : kUnits) {
            std::string_view rest = m_text.substr(m_pos);
            if (rest.size() < unit.text.size() ||
                !EqualNoCase(rest.substr(0, unit.text.size()), unit.text)) {
                continue;
            }
            const size_t end = m_pos + unit.text.size();
            if (IsNameStart(unit.text.back()) && end < m_text.size() && IsNameChar(m_text[end])) {
                continue;  // the start of a longer word, not a unit
            }
            m_pos = end;
            return value * unit.factor;
        }
        m_pos = afterNumber;
        return value;
    }

    std::string_view Name() {
        const size_t start = m_pos;
        while (m_pos < m_text.size() && IsNameChar(m_text[m_pos])) {
            ++m_pos;
        }
        if (m_pos < m_text.size() && m_text[m_pos] == '!' && m_pos + 1 < m_text.size() &&
            IsNameStart(m_text[m_pos + 1])) {
            ++m_pos;
            while (m_pos < m_text.size() && IsNameChar(m_text[m_pos])) {
                ++m_pos;
            }
        }
        return m_text.substr(start, m_pos - start);
    }

    std::optional<double> NameOrCall() {
        const std::string_view name = Name();
        if (!Take('(')) {
            if (!m_names) {
                return std::nullopt;
            }
            return m_names(name);
        }
        std::vector<double> args;
        if (!Take(')')) {
            do {
                std::optional<double> arg = Expression();
                if (!arg) {
                    return std::nullopt;
                }
                args.push_back(*arg);
            } while (Take(','));
            if (!Take(')')) {
                return std::nullopt;
            }
        }
        return Call(name, args);
    }

    static std::optional<double> Call(std::string_view name, const std::vector<double>& args) {
        if (EqualNoCase(name, "GUARD") && args.size() == 1) {
            return args[0];
        }
        if (EqualNoCase(name, "SQRT") && args.size() == 1 && args[0] >= 0.0) {
            return std::sqrt(args[0]);
        }
        if (EqualNoCase(name, "ABS") && args.size() == 1) {
            return std::fabs(args[0]);
        }
        if (EqualNoCase(name, "INT") && args.size() == 1) {
            return std::floor(args[0]);
        }
        if (EqualNoCase(name, "ATAN2") && args.size() == 2) {
            return std::atan2(args[0], args[1]);
        }
        if (EqualNoCase(name, "PI") && args.empty()) {
            return std::numbers::pi;
        }
        if ((EqualNoCase(name, "MIN") || EqualNoCase(name, "MAX")) && !args.empty()) {
            double result = args[0];
            for (double a : args) {
                result = EqualNoCase(name, "MIN") ? std::min(result, a) : std::max(result, a);
            }
            return result;
        }
        return std::nullopt;
    }

    std::string_view m_text;
    const NameResolver& m_names;
    size_t m_pos = 0;
    int m_depth = 0;
};

std::string_view Trim(std::string_view text) {
    while (!text.empty() && (text.front() == ' ' || text.front() == '\t')) {
        text.remove_prefix(1);
    }
    while (!text.empty() && (text.back() == ' ' || text.back() == '\t')) {
        text.remove_suffix(1);
    }
    return text;
}

// The inside of "NAME( ... )" when text is exactly one call of NAME.
std::optional<std::string_view> CallArgument(std::string_view text, std::string_view name) {
    if (text.size() < name.size() + 2 || !EqualNoCase(text.substr(0, name.size()), name)) {
        return std::nullopt;
    }
    std::string_view rest = Trim(text.substr(name.size()));
    if (rest.size() < 2 || rest.front() != '(' || rest.back() != ')') {
        return std::nullopt;
    }
    // The closing parenthesis must close the opening one.
    int depth = 0;
    for (size_t i = 0; i < rest.size(); ++i) {
        depth += rest[i] == '(' ? 1 : rest[i] == ')' ? -1 : 0;
        if (depth == 0 && i + 1 < rest.size()) {
            return std::nullopt;
        }
    }
    return rest.substr(1, rest.size() - 2);
}

int HexDigit(char c) {
    if (c >= '0' && c <= '9') {
        return c - '0';
    }
    c = Lower(c);
    if (c >= 'a' && c <= 'f') {
        return c - 'a' + 10;
    }
    return -1;
}

// The arguments of a call's inside, split at the commas outside parentheses.
std::vector<std::string_view> Arguments(std::string_view inside) {
    std::vector<std::string_view> parts;
    int level = 0;
    size_t start = 0;
    for (size_t i = 0; i < inside.size(); ++i) {
        const char c = inside[i];
        level += c == '(' ? 1 : c == ')' ? -1 : 0;
        if (c == ',' && level == 0) {
            parts.push_back(inside.substr(start, i - start));
            start = i + 1;
        }
    }
    parts.push_back(inside.substr(start));
    return parts;
}

std::optional<std::uint32_t> ColourAt(std::string_view text, const NameResolver& names, int depth) {
    if (depth > kMaxDepth) {
        return std::nullopt;
    }
    text = Trim(text);
    for (std::string_view wrapper : {"GUARD", "THEMEGUARD"}) {
        if (std::optional<std::string_view> inside = CallArgument(text, wrapper)) {
            return ColourAt(*inside, names, depth + 1);
        }
    }
    if (text.size() == 7 && text.front() == '#') {
        std::uint32_t rgb = 0;
        for (char c : text.substr(1)) {
            const int digit = HexDigit(c);
            if (digit < 0) {
                return std::nullopt;
            }
            rgb = (rgb << 4) | static_cast<std::uint32_t>(digit);
        }
        return rgb;
    }
    if (std::optional<std::string_view> inside = CallArgument(text, "RGB")) {
        const std::vector<std::string_view> parts = Arguments(*inside);
        if (parts.size() != 3) {
            return std::nullopt;
        }
        std::uint32_t rgb = 0;
        for (std::string_view part : parts) {
            std::optional<double> value = EvaluateNumber(part, names);
            if (!value) {
                return std::nullopt;
            }
            const double clamped = std::clamp(std::round(*value), 0.0, 255.0);
            rgb = (rgb << 8) | static_cast<std::uint32_t>(clamped);
        }
        return rgb;
    }
    std::optional<double> index = EvaluateNumber(text, names);
    if (!index || *index != std::floor(*index) || *index < 0 || *index > 23) {
        return std::nullopt;
    }
    return StandardColour(static_cast<int>(*index));
}

}  // namespace

std::optional<double> EvaluateNumber(std::string_view formula, const NameResolver& names) {
    // Most cells hold a plain number ("1.5", "-0.25", "2e-3"), which reads as the parser would
    // read it without one.
    const std::size_t digit = !formula.empty() && formula.front() == '-' ? 1 : 0;
    if (digit < formula.size() &&
        ((formula[digit] >= '0' && formula[digit] <= '9') || formula[digit] == '.')) {
        double value = 0.0;
        const char* end = formula.data() + formula.size();
        const auto [next, ec] =
            std::from_chars(formula.data(), end, value, std::chars_format::general);
        if (ec == std::errc() && next == end) {
            return std::isfinite(value) ? std::optional<double>(value) : std::nullopt;
        }
    }
    Parser parser(formula, names);
    return parser.Whole();
}

std::optional<std::uint32_t> EvaluateColour(std::string_view formula, const NameResolver& names) {
    return ColourAt(formula, names, 0);
}

std::optional<Polyline> ParsePolyline(std::string_view formula) {
    const std::optional<std::string_view> inside = CallArgument(Trim(formula), "POLYLINE");
    if (!inside) {
        return std::nullopt;
    }
    const std::vector<std::string_view> parts = Arguments(*inside);
    if (parts.size() < 2 || parts.size() % 2 != 0) {
        return std::nullopt;
    }
    std::vector<double> numbers;
    numbers.reserve(parts.size());
    for (std::string_view part : parts) {
        // A number, not a reference: a polyline's points are its own.
        const std::optional<double> value = EvaluateNumber(part);
        if (!value) {
            return std::nullopt;
        }
        numbers.push_back(*value);
    }
    const auto type = [](double t) { return t == 0.0 || t == 1.0; };
    if (!type(numbers[0]) || !type(numbers[1])) {
        return std::nullopt;
    }
    Polyline polyline;
    polyline.xLocal = numbers[0] == 1.0;
    polyline.yLocal = numbers[1] == 1.0;
    for (size_t i = 2; i < numbers.size(); i += 2) {
        polyline.points.emplace_back(numbers[i], numbers[i + 1]);
    }
    return polyline;
}

std::optional<std::uint32_t> StandardColour(int index) {
    static constexpr std::array<std::uint32_t, 24> kStandard = {
        0x000000, 0xFFFFFF, 0xFF0000, 0x00FF00, 0x0000FF, 0xFFFF00, 0xFF00FF, 0x00FFFF,
        0x800000, 0x008000, 0x000080, 0x808000, 0x800080, 0x008080, 0xC0C0C0, 0xE6E6E6,
        0xCDCDCD, 0xB3B3B3, 0x9A9A9A, 0x808080, 0x666666, 0x4D4D4D, 0x333333, 0x1A1A1A,
    };
    if (index < 0 || index >= static_cast<int>(kStandard.size())) {
        return std::nullopt;
    }
    return kStandard[static_cast<size_t>(index)];
}

std::string ColourText(std::uint32_t rgb) {
    char buffer[8];
    std::snprintf(buffer, sizeof buffer, "#%06X", static_cast<unsigned>(rgb & 0xFFFFFF));
    return buffer;
}

}  // namespace drawing
