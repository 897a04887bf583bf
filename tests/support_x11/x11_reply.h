#pragma once
// An xcb reply, freed with free() as xcb asks, when it goes out of scope.

#include <cstdlib>
#include <memory>

namespace daderud_test {

template <typename T>
struct Freed {
    void operator()(T* p) const { std::free(p); }
};
template <typename T>
using Reply = std::unique_ptr<T, Freed<T>>;

}  // namespace daderud_test
