#include "tests/support/test_ui.h"

#include <gtest/gtest.h>

namespace daderud_test {

TestUi::TestUi()
    : HeadlessUi([](const CString& problem) { ADD_FAILURE() << problem.ToUtf8(); }),
      m_override(*this) {}

TestUi::~TestUi() {
    Verify();
}

}  // namespace daderud_test
