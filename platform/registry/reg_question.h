#pragma once
// The Yes/No question daderud-reg asks before it overwrites or deletes (reg_command.h), on its
// own terminal: the question is printed on out; the answer is read from in when in is a
// terminal (y, yes, n or no in any case; anything else asks again; the end of the input answers
// No), else taken from the setting DADERUD_ANSWER ("yes" or "no"). A question that gets no
// answer either way is answered No, the choice that changes nothing.

#include <istream>
#include <ostream>
#include <string>

class TerminalQuestion {
public:
    TerminalQuestion(std::istream& in, std::ostream& out, bool interactive)
        : m_in(&in), m_out(&out), m_interactive(interactive) {}

    // Asks and answers true for Yes.
    bool operator()(const std::string& question) const;

private:
    std::istream* m_in;
    std::ostream* m_out;
    bool m_interactive;
};
