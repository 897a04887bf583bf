#pragma once
// Shared pieces of the option dialog tests: a fixture with the headless user and the
// component's templates, and a field-by-field comparison of two option records.

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "src/options/options.h"
#include "src/ui/templates/component_templates.h"
#include "tests/src/options/option_fields.h"
#include "tests/support/test_ui.h"

namespace ui_options_test {

class OptionsUiTest : public ::testing::Test {
protected:
    OptionsUiTest() { RegisterComponentTemplates(); }

    daderud_test::TestUi ui;
};

// The names of the fields in which the two records differ: every keyed field, then the two
// that have no key (m_preserve_positions, m_streams_present).
inline std::vector<std::string> DifferingFields(COptions a, COptions b) {
    std::vector<std::string> names;
    for (const options_test::Field& f : options_test::AllFields()) {
        bool same = true;
        switch (f.type) {
            case options_test::Type::Bool:
                same = f.AsBool(a) == f.AsBool(b);
                break;
            case options_test::Type::Int:
                same = f.AsInt(a) == f.AsInt(b);
                break;
            case options_test::Type::Double:
                same = f.AsDouble(a) == f.AsDouble(b);
                break;
        }
        if (!same) {
            names.push_back(CString(f.key.c_str()).ToUtf8());
        }
    }
    if (a.m_preserve_positions != b.m_preserve_positions) {
        names.push_back("m_preserve_positions");
    }
    for (int k = 0; k < kStreamKindCount; ++k) {
        if (a.m_streams_present[k] != b.m_streams_present[k]) {
            names.push_back("m_streams_present_" + std::to_string(k));
        }
    }
    return names;
}

}  // namespace ui_options_test
