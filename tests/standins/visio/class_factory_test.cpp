// The stand-in's class object answers its one application for Visio's interface, refuses
// aggregation and unknown interfaces, and holds the application only while it lives.

#include "standins/visio/class_factory.h"

#include <gtest/gtest.h>

#include "tests/support/visio_model_fixture.h"

namespace {

using daderud_test::VisioModelTest;

using VisioClassFactoryTest = VisioModelTest;

TEST_F(VisioClassFactoryTest, EveryInstanceIsTheOneApplication) {
    Start();
    const long before = visio_standin::CServedObject::LiveObjects();
    CComPtr<IClassFactory> factory;
    factory.Attach(new visio_standin::CVisioClassFactory(m_app.GetUnknown()));

    IDispatch* first = nullptr;
    ASSERT_EQ(S_OK, factory->CreateInstance(nullptr, IID_IVApplication,
                                            reinterpret_cast<void**>(&first)));
    IDispatch* second = nullptr;
    ASSERT_EQ(S_OK,
              factory->CreateInstance(nullptr, IID_IDispatch, reinterpret_cast<void**>(&second)));
    EXPECT_EQ(m_app.GetUnknown(), first);
    EXPECT_EQ(first, second);
    first->Release();
    second->Release();

    void* none = &none;
    EXPECT_EQ(CLASS_E_NOAGGREGATION,
              factory->CreateInstance(m_app.GetUnknown(), IID_IVApplication, &none));
    EXPECT_EQ(nullptr, none);
    none = &none;
    EXPECT_EQ(E_NOINTERFACE, factory->CreateInstance(nullptr, IID_IClassFactory, &none));
    EXPECT_EQ(nullptr, none);
    IUnknown* unknown = nullptr;
    EXPECT_EQ(S_OK, factory->QueryInterface(IID_IClassFactory, reinterpret_cast<void**>(&unknown)));
    unknown->Release();

    // The factory's reference is its own: the application outlives the wrapper while the
    // factory holds it, and goes with the factory.
    m_app.Release();
    EXPECT_EQ(before, visio_standin::CServedObject::LiveObjects());
    factory.Release();
    EXPECT_EQ(before - 1, visio_standin::CServedObject::LiveObjects());
}

}  // namespace
