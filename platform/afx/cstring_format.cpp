// The printf engine behind CString::Format. Numbers are rendered by the C library itself (one
// conversion at a time, with the flags, width and precision of the format), so the results are
// exactly the C library's; texts are padded here because they are UTF-16.

#include <cstdio>
#include <string>

#include "platform/afx/cstring.h"
#include "platform/afx/exceptions.h"

namespace afx_detail {

FormatArg MakeFormatArg(const CString& s) {
    FormatArg a;
    a.kind = FormatArg::Kind::Text;
    a.s = s.view();
    return a;
}

FormatArg MakeFormatArg(const char16_t* s) {
    FormatArg a;
    a.kind = FormatArg::Kind::Text;
    a.s = s == nullptr ? std::u16string_view(u"(null)") : std::u16string_view(s);
    return a;
}

FormatArg MakeFormatArg(const std::u16string& s) {
    return MakeFormatArg(std::u16string_view(s));
}

FormatArg MakeFormatArg(std::u16string_view s) {
    FormatArg a;
    a.kind = FormatArg::Kind::Text;
    a.s = s;
    return a;
}

namespace {

[[noreturn]] void Fail(const char16_t* what) {
    throw CInvalidArgException(CString(what));
}

// Runs snprintf for one conversion and appends its ASCII result.
template <typename T>
void AppendC(std::u16string& out, const std::string& spec, T value) {
    char small[128];
    const int n = std::snprintf(small, sizeof small, spec.c_str(), value);
    if (n < 0) {
        Fail(u"Format conversion failed.");
    }
    std::string text;
    if (static_cast<std::size_t>(n) < sizeof small) {
        text.assign(small, static_cast<std::size_t>(n));
    } else {
        text.resize(static_cast<std::size_t>(n) + 1);
        std::snprintf(text.data(), text.size(), spec.c_str(), value);
        text.resize(static_cast<std::size_t>(n));
    }
    out.append(text.begin(), text.end());
}

void Pad(std::u16string& out, std::u16string_view body, int width, bool left) {
    const int fill = width - static_cast<int>(body.size());
    if (!left && fill > 0) {
        out.append(static_cast<std::size_t>(fill), u' ');
    }
    out += body;
    if (left && fill > 0) {
        out.append(static_cast<std::size_t>(fill), u' ');
    }
}

}  // namespace

std::u16string FormatImpl(std::u16string_view format, const FormatArg* args, std::size_t count) {
    std::u16string out;
    std::size_t next = 0;
    auto take = [&]() -> const FormatArg& {
        if (next >= count) {
            Fail(u"Format has more conversions than arguments.");
        }
        return args[next++];
    };
    auto takeInt = [&]() -> int {
        const FormatArg& a = take();
        if (a.kind == FormatArg::Kind::Signed) {
            return static_cast<int>(a.i);
        }
        if (a.kind == FormatArg::Kind::Unsigned) {
            return static_cast<int>(a.u);
        }
        Fail(u"Format width or precision '*' needs an integer argument.");
    };

    const std::size_t n = format.size();
    std::size_t i = 0;
    while (i < n) {
        const char16_t c = format[i];
        if (c != u'%') {
            out += c;
            ++i;
            continue;
        }
        ++i;
        if (i < n && format[i] == u'%') {
            out += u'%';
            ++i;
            continue;
        }
        std::string flags;
        while (i < n && (format[i] == u'-' || format[i] == u'+' || format[i] == u' ' ||
                         format[i] == u'#' || format[i] == u'0')) {
            flags += static_cast<char>(format[i]);
            ++i;
        }
        int width = -1;
        if (i < n && format[i] == u'*') {
            width = takeInt();
            if (width < 0) {
                flags += '-';
                width = -width;
            }
            ++i;
        } else {
            while (i < n && format[i] >= u'0' && format[i] <= u'9') {
                width = (width < 0 ? 0 : width) * 10 + (format[i] - u'0');
                ++i;
            }
        }
        int precision = -1;
        if (i < n && format[i] == u'.') {
            ++i;
            precision = 0;
            if (i < n && format[i] == u'*') {
                precision = takeInt();
                ++i;
            } else {
                while (i < n && format[i] >= u'0' && format[i] <= u'9') {
                    precision = precision * 10 + (format[i] - u'0');
                    ++i;
                }
            }
        }
        // Length modifiers: h and hh narrow integers; the others only name wider types.
        int narrow = 0;
        while (i < n) {
            const char16_t m = format[i];
            if (m == u'h') {
                narrow = narrow == 0 ? 16 : 8;
                ++i;
            } else if (m == u'l' || m == u'L' || m == u'z' || m == u'j' || m == u't') {
                ++i;
            } else if (m == u'I' && i + 2 < n && format[i + 1] == u'6' && format[i + 2] == u'4') {
                i += 3;
            } else {
                break;
            }
        }
        if (i >= n) {
            Fail(u"Format ends inside a conversion.");
        }
        const char16_t conv = format[i++];
        std::string spec = "%" + flags;
        if (width >= 0) {
            spec += std::to_string(width);
        }
        if (precision >= 0) {
            spec += "." + std::to_string(precision);
        }
        const bool left = flags.find('-') != std::string::npos;
        switch (conv) {
            case u'd':
            case u'i': {
                const FormatArg& a = take();
                long long v = 0;
                if (a.kind == FormatArg::Kind::Signed) {
                    v = a.i;
                } else if (a.kind == FormatArg::Kind::Unsigned) {
                    v = static_cast<long long>(a.u);
                } else {
                    Fail(u"Format %d needs an integer argument.");
                }
                if (narrow == 16) {
                    v = static_cast<short>(v);
                } else if (narrow == 8) {
                    v = static_cast<signed char>(v);
                }
                AppendC(out, spec + "lld", v);
                break;
            }
            case u'u':
            case u'o':
            case u'x':
            case u'X': {
                const FormatArg& a = take();
                unsigned long long v = 0;
                if (a.kind == FormatArg::Kind::Unsigned) {
                    v = a.u;
                } else if (a.kind == FormatArg::Kind::Signed) {
                    // A negative value prints as the unsigned value of its own width, as it
                    // does when passed to printf as an int.
                    v = (a.i < 0 && a.i >= INT32_MIN) ? static_cast<std::uint32_t>(a.i)
                                                      : static_cast<unsigned long long>(a.i);
                } else {
                    Fail(u"Format integer conversion needs an integer argument.");
                }
                if (narrow == 16) {
                    v = static_cast<unsigned short>(v);
                } else if (narrow == 8) {
                    v = static_cast<unsigned char>(v);
                }
                AppendC(out, spec + "ll" + static_cast<char>(conv), v);
                break;
            }
            case u'f':
            case u'F':
            case u'e':
            case u'E':
            case u'g':
            case u'G':
            case u'a':
            case u'A': {
                const FormatArg& a = take();
                double v = 0.0;
                if (a.kind == FormatArg::Kind::Double) {
                    v = a.d;
                } else {
                    Fail(u"Format floating-point conversion needs a floating-point argument.");
                }
                AppendC(out, spec + static_cast<char>(conv), v);
                break;
            }
            case u'c': {
                const FormatArg& a = take();
                char16_t ch = 0;
                if (a.kind == FormatArg::Kind::Signed) {
                    ch = static_cast<char16_t>(a.i);
                } else if (a.kind == FormatArg::Kind::Unsigned) {
                    ch = static_cast<char16_t>(a.u);
                } else {
                    Fail(u"Format %c needs a character argument.");
                }
                Pad(out, std::u16string_view(&ch, 1), width, left);
                break;
            }
            case u's':
            case u'S': {
                const FormatArg& a = take();
                if (a.kind != FormatArg::Kind::Text) {
                    Fail(u"Format %s needs a text argument.");
                }
                std::u16string_view body = a.s;
                if (precision >= 0 && static_cast<std::size_t>(precision) < body.size()) {
                    body = body.substr(0, static_cast<std::size_t>(precision));
                }
                Pad(out, body, width, left);
                break;
            }
            case u'p': {
                const FormatArg& a = take();
                if (a.kind != FormatArg::Kind::Pointer) {
                    Fail(u"Format %p needs a pointer argument.");
                }
                AppendC(out, spec + "p", a.p);
                break;
            }
            default:
                Fail(u"Format has an unknown conversion.");
        }
    }
    return out;
}

}  // namespace afx_detail
