// POSIX regular expressions over std::regex (regex.h).

#include "regex.h"

#include <cstring>
#include <new>
#include <regex>

extern "C" int regcomp(regex_t* preg, const char* pattern, int cflags) {
    auto syntax = (cflags & REG_EXTENDED) != 0 ? std::regex::extended : std::regex::basic;
    if ((cflags & REG_ICASE) != 0) {
        syntax |= std::regex::icase;
    }
    if ((cflags & REG_NOSUB) != 0) {
        syntax |= std::regex::nosubs;
    }
    if ((cflags & REG_NEWLINE) != 0) {
        syntax |= std::regex::multiline;
    }
    try {
        auto* compiled = new std::regex(pattern, syntax);
        preg->re_impl = compiled;
        preg->re_nsub = compiled->mark_count();
        preg->re_cflags = cflags;
        return 0;
    } catch (const std::bad_alloc&) {
        return REG_ESPACE;
    } catch (const std::regex_error&) {
        return REG_BADPAT;
    }
}

extern "C" int regexec(const regex_t* preg, const char* string, size_t nmatch, regmatch_t pmatch[],
                       int eflags) {
    const auto* compiled = static_cast<const std::regex*>(preg->re_impl);
    auto flags = std::regex_constants::match_default;
    if ((eflags & REG_NOTBOL) != 0) {
        flags |= std::regex_constants::match_not_bol;
    }
    if ((eflags & REG_NOTEOL) != 0) {
        flags |= std::regex_constants::match_not_eol;
    }
    try {
        std::cmatch match;
        if (!std::regex_search(string, match, *compiled, flags)) {
            return REG_NOMATCH;
        }
        if ((preg->re_cflags & REG_NOSUB) == 0) {
            for (size_t i = 0; i < nmatch; ++i) {
                if (i < match.size() && match[i].matched) {
                    pmatch[i].rm_so = static_cast<regoff_t>(match[i].first - string);
                    pmatch[i].rm_eo = static_cast<regoff_t>(match[i].second - string);
                } else {
                    pmatch[i].rm_so = pmatch[i].rm_eo = -1;
                }
            }
        }
        return 0;
    } catch (const std::bad_alloc&) {
        return REG_ESPACE;
    } catch (const std::regex_error&) {
        return REG_ESPACE;
    }
}

extern "C" size_t regerror(int errcode, const regex_t*, char* errbuf, size_t errbuf_size) {
    const char* text = errcode == REG_NOMATCH  ? "no match"
                       : errcode == REG_BADPAT ? "invalid regular expression"
                       : errcode == REG_ESPACE ? "out of memory"
                                               : "regular expression error";
    const size_t length = std::strlen(text) + 1;
    if (errbuf_size > 0) {
        std::strncpy(errbuf, text, errbuf_size - 1);
        errbuf[errbuf_size - 1] = '\0';
    }
    return length;
}

extern "C" void regfree(regex_t* preg) {
    delete static_cast<std::regex*>(preg->re_impl);
    preg->re_impl = nullptr;
}
