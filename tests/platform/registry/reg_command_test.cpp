// daderud-reg's questions: asked through the caller's question and never through the user
// interface (the test's headless user fails the test on any message box), and the terminal
// question the program itself asks with.

#include <sstream>

#include "platform/afx/settings.h"
#include "platform/registry/reg_command.h"
#include "platform/registry/reg_question.h"
#include "tests/platform/registry/reg_test_support.h"

namespace {

using namespace reg_test;

class RegCommandQuestionTest : public FileStoreTest {
protected:
    // Runs a command whose questions are answered with answer and recorded.
    int Run(const std::vector<std::string>& args, bool answer) {
        std::ostringstream out;
        std::ostringstream err;
        return RunRegCommand(args, out, err, [&](const std::string& question) {
            m_asked.push_back(question);
            return answer;
        });
    }

    std::vector<std::string> m_asked;
};

TEST_F(RegCommandQuestionTest, OverwritingOrDeletingAsksTheCallersQuestion) {
    ASSERT_EQ(Run({"add", "HKCU\\Software\\Ask", "/v", "v", "/d", "first"}, false), 0);
    EXPECT_TRUE(m_asked.empty());
    const struct {
        std::vector<std::string> args;
        const char* question;
    } cases[] = {
        {{"add", "HKCU\\Software\\Ask", "/v", "v", "/d", "second"}, "Value v exists, overwrite?"},
        {{"delete", "HKCU\\Software\\Ask", "/v", "v"}, "Delete the registry value v?"},
        {{"delete", "HKCU\\Software\\Ask", "/va"},
         "Delete all values under the registry key HKEY_CURRENT_USER\\Software\\Ask?"},
        {{"delete", "HKCU\\Software\\Ask"},
         "Permanently delete the registry key HKEY_CURRENT_USER\\Software\\Ask?"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.question);
        m_asked.clear();
        EXPECT_EQ(Run(c.args, false), 1);
        EXPECT_EQ(m_asked, std::vector<std::string>{c.question});
        EXPECT_EQ(Read(HKEY_CURRENT_USER, u"Software\\Ask", u"v"), Sz(u"first"));
    }
    m_asked.clear();
    EXPECT_EQ(Run({"add", "HKCU\\Software\\Ask", "/v", "v", "/d", "second"}, true), 0);
    EXPECT_EQ(m_asked.size(), 1u);
    EXPECT_EQ(Read(HKEY_CURRENT_USER, u"Software\\Ask", u"v"), Sz(u"second"));
    EXPECT_EQ(Run({"delete", "HKCU\\Software\\Ask"}, true), 0);
    EXPECT_FALSE(Read(HKEY_CURRENT_USER, u"Software\\Ask", u"v"));
}

TEST(TerminalQuestion, ReadsTheTerminalElseTheSettingElseAnswersNo) {
    const struct {
        const char* label;
        bool interactive;
        const char* typed;
        std::optional<std::string> setting;
        bool yes;
        const char* shown;
    } cases[] = {
        {"yes typed", true, "yes\n", std::nullopt, true, "Go? [Yes/No] "},
        {"asked again", true, "maybe\nN\n", "yes", false, "Go? [Yes/No] Go? [Yes/No] "},
        {"short and upper case", true, "Y\n", std::nullopt, true, "Go? [Yes/No] "},
        {"end of input", true, "", "yes", false, "Go? [Yes/No] \n"},
        {"no terminal, setting yes", false, "yes\n", "YES", true,
         "Go? [Yes/No] Yes (no terminal)\n"},
        {"no terminal, setting no", false, "", "no", false, "Go? [Yes/No] No (no terminal)\n"},
        {"no terminal, setting unclear", false, "", "ok", false, "Go? [Yes/No] No (no terminal)\n"},
        {"no terminal, no setting", false, "yes\n", std::nullopt, false,
         "Go? [Yes/No] No (no terminal)\n"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.label);
        ScopedSetting answer("DADERUD_ANSWER", c.setting);
        std::istringstream in(c.typed);
        std::ostringstream out;
        EXPECT_EQ(TerminalQuestion(in, out, c.interactive)("Go?"), c.yes);
        EXPECT_EQ(out.str(), c.shown);
    }
}

}  // namespace
