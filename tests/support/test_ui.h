#pragma once
// The headless user for one test: installed on construction, removed on destruction; every
// unexpected or unmet message box fails the running test.

#include "platform/ui/headless_ui.h"

namespace daderud_test {

class TestUi : public HeadlessUi {
public:
    TestUi();
    ~TestUi() override;

private:
    ScopedUiOverride m_override;
};

}  // namespace daderud_test
