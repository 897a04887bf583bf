/* POSIX regular expressions (regcomp, regexec, regfree) for a C library that has none, as the
 * Windows build's Graphviz needs them: extended and basic syntax, REG_ICASE, REG_NOSUB,
 * REG_NEWLINE, and the match offsets of regexec. Made over the C++ library's std::regex
 * (regex.cpp); scripts/build-windows-deps.sh builds it. */
#ifndef DADERUD_WINDOWS_REGEX_H
#define DADERUD_WINDOWS_REGEX_H

#include <stddef.h>

#ifdef __cplusplus
extern "C" {
#endif

typedef long regoff_t;

typedef struct {
    size_t re_nsub; /* the number of parenthesised subexpressions */
    void* re_impl;  /* the compiled expression */
    int re_cflags;
} regex_t;

typedef struct {
    regoff_t rm_so; /* the start of a match, or -1 */
    regoff_t rm_eo; /* one past its end */
} regmatch_t;

#define REG_EXTENDED 1
#define REG_ICASE 2
#define REG_NOSUB 4
#define REG_NEWLINE 8

#define REG_NOTBOL 1
#define REG_NOTEOL 2

#define REG_NOMATCH 1
#define REG_BADPAT 2
#define REG_ESPACE 12

int regcomp(regex_t* preg, const char* pattern, int cflags);
int regexec(const regex_t* preg, const char* string, size_t nmatch, regmatch_t pmatch[],
            int eflags);
size_t regerror(int errcode, const regex_t* preg, char* errbuf, size_t errbuf_size);
void regfree(regex_t* preg);

#ifdef __cplusplus
}
#endif

#endif
