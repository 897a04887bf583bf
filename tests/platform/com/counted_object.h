#pragma once
// An IDispatch whose references a test can count: it records its reference count and whether it
// was destroyed in a tally that outlives it.

#include <memory>

#include "platform/com/dispatch_object.h"

namespace com_test {

struct Tally {
    int refs = 0;
    bool destroyed = false;
};

class CountedObject : public CDispatchObject {
public:
    // A new object with its creator's one reference, counted in tally.
    static CountedObject* Create(std::shared_ptr<Tally> tally) {
        return new CountedObject(std::move(tally));
    }

    ULONG AddRef() override {
        const ULONG n = CDispatchObject::AddRef();
        m_tally->refs = static_cast<int>(n);
        return n;
    }
    ULONG Release() override {
        auto tally = m_tally;
        const ULONG n = CDispatchObject::Release();
        if (n > 0) {
            tally->refs = static_cast<int>(n);
        }
        return n;
    }

private:
    explicit CountedObject(std::shared_ptr<Tally> tally) : m_tally(std::move(tally)) {
        m_tally->refs = 1;
        AddProperty(u"Answer", [](VARIANT* result) {
            PutLong(result, 42);
            return S_OK;
        });
    }
    ~CountedObject() override {
        m_tally->refs = 0;
        m_tally->destroyed = true;
    }

    std::shared_ptr<Tally> m_tally;
};

}  // namespace com_test
